/*
 * Turns collected document objects into new outlines by sending them through the clipping bridge,
 * then hands the result to the caller or puts it in the inputs' place. The two-object operations
 * first sort their inputs into front and back; intersection and both differences then share one
 * path that merges a compound cutter, cuts the kept object piece by piece and gathers the pieces
 * in a container. Union and exclude yield a single shape instead. Subtracting from many objects
 * runs its own loop and places each result itself. m_anchor must be set before a result is
 * delivered, because GetResult reports it as the place to insert at.
 */
#include "operations/boolean/NuboObjectUtilsBoolOp.h"

#include "document/NuboObject.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectShape.h"
#include "operations/clipper/ClipperBridge.h"
#include "operations/knockout/NuboObjectUtilsMerge.h"
#include "operations/simplify/NuboShapeSet.h"

namespace {

constexpr double kRefitTolerance = 0.1;
constexpr uint32_t kPieceStyle = kCopyStroke | kCopyFill | kCopyLayerAttributes;

// The path-bearing objects of object's subtree, children before their parent.
NuboObjectList PathObjectsOf(CZR_NuboObject* object)
{
    CZR_NuboObjectUtilsBase walk;
    walk.AddObject(object, 0);
    NuboObjectList out;
    walk.CollectPathObjects(out);
    return out;
}

bool IsCompound(const CZR_NuboObject& object)
{
    // One object without children still counts as compound when it has several outlines, for
    // example a ring drawn as two sub-paths.
    return object.GetChildCount() > 0 || object.CountSubPaths(true) > 1;
}

bool HasSubPaths(const CZR_NuboObject& object)
{
    // Looks at the object's own list only; outlines held by children do not count.
    return object.OwnPathList().Count() > 0;
}

std::unique_ptr<CZR_NuboObject> MakeContainer(bool group, const char16_t* name)
{
    std::unique_ptr<CZR_NuboObject> container;
    if (group)
        container = std::make_unique<CZR_NuboObjectGroup>();
    else
        container = std::make_unique<CZR_NuboObjectGroupFolder>();
    if (name)
        container->SetName(WideStringBuffer(name));
    return container;
}

// Cuts every piece with the cutter (the piece as the first operand when piecesFirst), styles each
// result like its piece and collects the results in the container. Pieces that give nothing are
// left out.
void CutPieces(const NuboObjectList& pieces, CZR_NuboObject* cutter, int32_t code, bool piecesFirst, uint32_t flags,
               CZR_NuboObject& container)
{
    for (CZR_NuboObject* piece : pieces) {
        // The clipping codes name their operands by position, A first and B second, so piecesFirst
        // has to match the code: kClipAMinusB needs the piece first to give piece minus cutter,
        // kClipBMinusA needs it second for the same result.
        std::unique_ptr<CZR_NuboObject> result =
            piecesFirst ? BooleanOpToShape(piece, cutter, code, false) : BooleanOpToShape(cutter, piece, code, false);
        if (!result)
            continue;
        // The curve-fitted copy of a piece is the shape set's refit of it.
        if (flags & CZR_NuboObjectUtilsBoolOp::kRefit)
            RefitResult(*result);
        // BooleanOpObjects has already given the result the stroke and fill of its first operand,
        // which is the cutter unless piecesFirst; this puts the piece's own look back.
        piece->CopyAppearance(*result, kPieceStyle);
        container.AddChild(std::move(result));
    }
}

} // namespace

void RefitResult(CZR_NuboObject& result)
{
    CZR_NuboShapeSet set;
    set.Build({&result}, nullptr, kRefitTolerance);
}

CZR_NuboObject* CZR_NuboObjectUtilsBoolOp::GetResult()
{
    return m_anchor;
}

bool CZR_NuboObjectUtilsBoolOp::PickFrontAndBack(CZR_NuboObject*& front, CZR_NuboObject*& back)
{
    // A null entry among the two is treated like a wrong count, so callers may use both pointers
    // unchecked after true.
    if (m_collected.size() != 2 || !m_collected[0] || !m_collected[1]) {
        m_status = kStatusObjectCount;
        return false;
    }
    front = m_collected[0];
    back = m_collected[1];
    // Only a strictly larger number swaps: orders 3 and 7 make the second object the front, 5 and
    // 5 leave the first one there.
    if (back->GetOrderNumber() > front->GetOrderNumber())
        std::swap(front, back);
    return true;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectUtilsBoolOp::MergedCopy(CZR_NuboObject* object, bool mergeOnly)
{
    // Null means the caller goes on with the original object, so it is no failure.
    if (!object || !IsCompound(*object))
        return nullptr;
    // The union needs two path objects; a lone object with several sub-paths gets null from it and
    // falls through to the merge below, as does a union that fails.
    if (!mergeOnly)
        if (std::unique_ptr<CZR_NuboObjectShape> united = UnionPathObjects(object))
            return united;
    CZR_NuboObjectUtilsMerge merge;
    merge.AddObject(object, 0);
    return merge.Merge(0);
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectUtilsBoolOp::Deliver(std::unique_ptr<CZR_NuboObject> result,
                                                                   uint32_t flags)
{
    // Ownership ends here with kReplaceInputs, so naming, styling and refitting must be done
    // before this call.
    if (flags & kReplaceInputs) {
        ReplaceInputs(std::move(result));
        return nullptr;
    }
    return result;
}

std::unique_ptr<CZR_NuboObjectShape> CZR_NuboObjectUtilsBoolOp::UnionPathObjects(CZR_NuboObject* object)
{
    const NuboObjectList paths = PathObjectsOf(object);
    if (paths.size() < 2)
        return nullptr;
    return UnionToShape(paths, false);
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectUtilsBoolOp::Union(uint32_t flags)
{
    NuboObjectList paths;
    CollectPathObjects(paths);
    if (paths.empty()) {
        m_status = kStatusNoPaths;
        return nullptr;
    }
    CZR_NuboObject* style = paths.front();
    // The strict comparison keeps the earliest collected path when several share the lowest order
    // number.
    for (CZR_NuboObject* object : paths)
        if (object->GetOrderNumber() < style->GetOrderNumber())
            style = object;
    m_anchor = m_inputs.front();
    // UnionObjects answers null for fewer than two objects, so a single path passes the empty
    // check above but ends without a result and with m_status untouched.
    std::unique_ptr<CZR_NuboObject> result = UnionToShape(paths, false);
    if (!m_anchor)
        return nullptr;
    if (!result)
        return nullptr;
    // Replaces the stroke and fill that UnionObjects took from the first path in the list.
    style->CopyAppearance(*result, kPieceStyle);
    if (flags & kKeepFirstName)
        result->SetName(m_anchor->GetName());
    else
        result->SetName(WideStringBuffer(u"<Union>"));
    if (flags & kRefit)
        RefitResult(*result);
    return Deliver(std::move(result), flags);
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectUtilsBoolOp::CutPiecesOf(CZR_NuboObject* kept, CZR_NuboObject* cutter,
                                                                       int32_t code, bool piecesFirst, bool group,
                                                                       const char16_t* name, uint32_t flags)
{
    m_anchor = kept;
    // Owns the temporary outline that tool may point to, so it has to live until CutPieces is
    // done.
    std::unique_ptr<CZR_NuboObject> merged = MergedCopy(cutter, false);
    CZR_NuboObject* tool = merged ? merged.get() : cutter;
    const NuboObjectList pieces = PathObjectsOf(kept);
    if (pieces.empty())
        return nullptr;
    std::unique_ptr<CZR_NuboObject> container = MakeContainer(group, name);
    // The container is delivered even if no piece ends up in it.
    CutPieces(pieces, tool, code, piecesFirst, flags, *container);
    return Deliver(std::move(container), flags);
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectUtilsBoolOp::Intersection(uint32_t flags)
{
    CZR_NuboObject* front = nullptr;
    CZR_NuboObject* back = nullptr;
    if (!PickFrontAndBack(front, back))
        return nullptr;
    // The back object is the one cut, so the pieces keep its styles and its place; the front
    // serves only as the area to cut with.
    return CutPiecesOf(back, front, kClipIntersection, false, flags & kPiecesInGroup, u"<Intersection>", flags);
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectUtilsBoolOp::Exclude(uint32_t flags)
{
    CZR_NuboObject* front = nullptr;
    CZR_NuboObject* back = nullptr;
    if (!PickFrontAndBack(front, back))
        return nullptr;
    m_anchor = front;
    // Both operands are merged to one outline each, because the exclusive-or is computed once for
    // the whole pair and not per piece.
    std::unique_ptr<CZR_NuboObject> mergedFront = MergedCopy(front, true);
    std::unique_ptr<CZR_NuboObject> mergedBack = MergedCopy(back, true);
    CZR_NuboObject* a = mergedFront ? mergedFront.get() : front;
    CZR_NuboObject* b = mergedBack ? mergedBack.get() : back;
    std::unique_ptr<CZR_NuboObject> result = BooleanOpToShape(a, b, kClipXor, false);
    if (!result)
        return nullptr;
    if (flags & kRefit)
        RefitResult(*result);
    front->CopyAppearance(*result, kPieceStyle);
    result->SetName(WideStringBuffer(u"<Exclude>"));
    return Deliver(std::move(result), flags);
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectUtilsBoolOp::FrontMinusBack(uint32_t flags)
{
    CZR_NuboObject* front = nullptr;
    CZR_NuboObject* back = nullptr;
    if (!PickFrontAndBack(front, back))
        return nullptr;
    return CutPiecesOf(front, back, kClipAMinusB, true, false, u"<F-B>", flags);
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectUtilsBoolOp::BackMinusFront(uint32_t flags)
{
    CZR_NuboObject* front = nullptr;
    CZR_NuboObject* back = nullptr;
    if (!PickFrontAndBack(front, back))
        return nullptr;
    // With kClipBLinesMinusA the bridge reads the closed outlines of the second operand as open
    // lines, so a square half under the cutter leaves the part of its border outside the cutter
    // and no closed area.
    const int32_t code = (flags & kCutAsLines) ? kClipBLinesMinusA : kClipBMinusA;
    return CutPiecesOf(back, front, code, false, flags & kPiecesInGroup, u"<B-F>", flags);
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectUtilsBoolOp::SubtractFrontFromEach(uint32_t flags)
{
    if (m_collected.size() < 2 || !m_collected[0] || !m_collected[1]) {
        m_status = kStatusObjectCount;
        return nullptr;
    }
    CZR_NuboObject* cutter = m_collected[0];
    // The cutter is the further forward of the first two collected objects only; with orders 4 and
    // 9 it is the second, and later objects are not considered.
    if (m_collected[1]->GetOrderNumber() > cutter->GetOrderNumber())
        cutter = m_collected[1];
    std::unique_ptr<CZR_NuboObject> merged = MergedCopy(cutter, false);
    CZR_NuboObject* cutterShape = merged ? merged.get() : cutter;
    const bool replace = flags & kReplaceInputs;
    std::unique_ptr<CZR_NuboObject> resultFolder;
    if (!replace)
        resultFolder = std::make_unique<CZR_NuboObjectGroupFolder>();

    ClipperPathOptions options;
    options.refitCurves = 0;
    // The bridge keeps the cutter's simplified polygons in options and reuses them while the first
    // operand is the same pointer. Both options and cutterShape must therefore stay the same
    // through the whole loop.
    options.keepFirstSimplified = 1;
    const int32_t code = (flags & kCutAsLines) ? kClipBLinesMinusA : kClipBMinusA;
    // Snapshot: replacing an object must not disturb the walk.
    const NuboObjectList targets = m_collected;
    for (CZR_NuboObject* target : targets) {
        // The cutter is never cut by itself, wherever it was collected.
        if (!target || target == cutter)
            continue;
        m_anchor = target;
        const NuboObjectList paths = PathObjectsOf(target);
        if (paths.empty())
            continue;
        std::unique_ptr<CZR_NuboObject> folder;
        // A target with one path yields a bare shape; only several paths need a folder, which then
        // carries the target's name.
        if (paths.size() >= 2) {
            folder = std::make_unique<CZR_NuboObjectGroupFolder>();
            folder->SetName(target->GetName());
        }
        std::unique_ptr<CZR_NuboObject> single;
        bool failed = false;
        for (CZR_NuboObject* path : paths) {
            std::unique_ptr<CZR_NuboObject> piece = BooleanOpObjects(cutterShape, path, code, options);
            if (!piece) {
                // A piece that cannot be computed leaves its object as it was.
                failed = true;
                break;
            }
            // An empty piece is a valid answer, the path having been cut away completely, and is
            // merely left out; a null piece above abandons the whole target.
            if (!HasSubPaths(*piece))
                continue;
            path->CopyAppearance(*piece, kPieceStyle | kCopyNames);
            if (folder)
                folder->AddChild(std::move(piece));
            else
                single = std::move(piece);
        }
        if (failed)
            continue;
        if (flags & kRefit) {
            if (folder)
                RefitResult(*folder);
            else if (single)
                RefitResult(*single);
        }
        std::unique_ptr<CZR_NuboObject> result = std::move(single);
        // When nothing survives, the empty folder is dropped and result stays null, which below
        // means the target was cut away.
        if (folder && folder->GetChildCount() > 0)
            result = std::move(folder);
        if (replace) {
            if (result)
                ReplaceObject(target, std::move(result));
            else if (target->GetParent()) {
                // Forget needs the object still alive, so it runs before the detached object is
                // destroyed. A target without a parent is left alone.
                Forget(target);
                target->Detach().reset();
            }
        } else if (result) {
            resultFolder->AddChild(std::move(result));
        }
    }
    // Null when replacing, since the results are already in the document; otherwise the folder,
    // which may be empty.
    return resultFolder;
}
