// Trimming an imported page's artwork to the page.

#include "formats/common/OffPageTrim.h"

#include "document/NuboClipGroup.h"
#include "document/NuboDeferredBounds.h"
#include "document/NuboObject.h"
#include "document/NuboObjectShape.h"
#include "formats/common/ShadedArea.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"
#include "operations/clipper/ClipperBridge.h"

#include <memory>
#include <vector>

namespace {

bool Overlaps(const PathBox& a, const PathBox& b)
{
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

bool ReachesPast(const PathBox& box, const PathBox& limit, double slack)
{
    return box.minX < limit.minX - slack || box.minY < limit.minY - slack || box.maxX > limit.maxX + slack ||
           box.maxY > limit.maxY + slack;
}

// The part of a shape inside the box, with the shape's appearance; null when that cannot be made
// or the trim's work is spent (the shape then stays as it is).
std::unique_ptr<CZR_NuboObjectShape> CutToBox(CZR_NuboObject& shape, const PathBox& box, TrimWork& work)
{
    if (!TakeCutWork(shape, work))
        return nullptr;
    const double identity[6] = {1, 0, 0, 1, 0, 0};
    std::unique_ptr<CZR_NuboObjectShape> area = PolygonShapeOf(
        {{box.minX, box.minY}, {box.maxX, box.minY}, {box.maxX, box.maxY}, {box.minX, box.maxY}}, identity);
    if (!area)
        return nullptr;
    // The cut outline stays as Clipper gives it: fitting curves to it again costs far more.
    ClipperPathOptions options;
    options.refitCurves = 0;
    std::unique_ptr<CZR_NuboObjectShape> cut = ClipObjectToArea(&shape, area.get(), options);
    if (cut)
        cut->UpdateBounds();
    return cut;
}

// The clip path of a clip group, as the shapes it is made of (itself, or the shapes of a folder).
std::vector<CZR_NuboObject*> ClipShapes(CZR_NuboObject& clip)
{
    std::vector<CZR_NuboObject*> shapes;
    if (dynamic_cast<CZR_NuboObjectShape*>(&clip))
        shapes.push_back(&clip);
    else
        for (const auto& child : clip.GetChildren())
            if (dynamic_cast<CZR_NuboObjectShape*>(child.get()))
                shapes.push_back(child.get());
    return shapes;
}

long IndexOf(const CZR_NuboObject& parent, const CZR_NuboObject& child)
{
    for (long i = 0; i < static_cast<long>(parent.GetChildCount()); ++i)
        if (parent.GetChild(i) == &child)
            return i;
    return 0;
}

// Cuts the pieces of a clip path that reach past the page to it; false when no piece is left,
// and the clip lets nothing through.
bool CutClipToPage(CZR_NuboObject& clip, const PathBox& page, double slack, TrimWork& work,
                   std::unordered_set<const CZR_NuboObject*>& removed)
{
    const std::vector<CZR_NuboObject*> pieces = ClipShapes(clip);
    size_t gone = 0;
    for (CZR_NuboObject* piece : pieces) {
        CZR_NuboObject* holder = piece->GetParent();
        if (!holder || !ReachesPast(piece->GetCurveBox(), page, slack))
            continue;
        std::unique_ptr<CZR_NuboObjectShape> cut = CutToBox(*piece, page, work);
        if (!cut)
            continue;
        const bool empty = cut->OwnPathList().Count() == 0;
        gone += empty ? 1 : 0;
        // The last piece stays while the clip group does; the group goes without it.
        if (empty && gone == pieces.size())
            break;
        if (!empty && !holder->InsertChild(std::move(cut), IndexOf(*holder, *piece)))
            continue;
        removed.insert(piece);
        (void)holder->RemoveChild(piece, true);
    }
    return pieces.empty() || gone < pieces.size();
}

} // namespace

bool TakeCutWork(const CZR_NuboObject& shape, TrimWork& work)
{
    size_t nodes = 0;
    for (const CZR_NuboSubPath* subPath : shape.OwnPathList().SubPaths()) {
        for (const auto& node : subPath->Nodes())
            if (node->IsControl())
                return false;
        nodes += subPath->Nodes().size();
        if (nodes > work.nodesPerShape || nodes > work.nodesLeft)
            return false;
    }
    work.nodesLeft -= nodes;
    return true;
}

void TrimToPage(CZR_NuboObject& parent, const PathBox& page, double slack, TrimWork& work,
                std::unordered_set<const CZR_NuboObject*>& removed)
{
    // The children are taken out and put back in one pass, and the boxes above are united once at
    // the end, so that pages of many objects stay linear.
    NuboDeferredAncestorBounds deferBounds;
    CZR_NuboObject* ownClip = ClipPathOf(parent);
    NuboOwnedObjectList children = parent.ReleaseChildren();
    for (std::unique_ptr<CZR_NuboObject>& owned : children) {
        CZR_NuboObject* child = owned.get();
        if (!child)
            continue;
        if (child == ownClip) {
            (void)parent.AddChild(std::move(owned));
            continue;
        }
        if (child->GetChildCount() > 0) {
            if (CZR_NuboObject* clip = ClipPathOf(*child)) {
                // A clip that lies wholly off the page shows nothing of what it holds.
                if (!Overlaps(clip->GetCurveBox(), page) || !CutClipToPage(*clip, page, slack, work, removed)) {
                    removed.insert(child);
                    continue;
                }
                // The clip path may have been replaced by its cut: clip points nowhere now.
            }
            TrimToPage(*child, page, slack, work, removed);
            child->UpdateBoundsFromChildren();
            if (IsClipPathGroup(*child) && child->GetChildCount() <= 1) {
                removed.insert(child);
                continue;
            }
            (void)parent.AddChild(std::move(owned));
            continue;
        }
        const PathBox box = child->GetCurveBox();
        if (!Overlaps(box, page)) {
            removed.insert(child);
            continue;
        }
        if (dynamic_cast<CZR_NuboObjectShape*>(child) && ReachesPast(box, page, slack)) {
            if (std::unique_ptr<CZR_NuboObjectShape> cut = CutToBox(*child, page, work)) {
                removed.insert(child);
                if (cut->OwnPathList().Count() > 0)
                    (void)parent.AddChild(std::move(cut));
                continue;
            }
        }
        (void)parent.AddChild(std::move(owned));
    }
    parent.UpdateBoundsFromChildren();
}
