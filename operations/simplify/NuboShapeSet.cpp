#include "operations/simplify/NuboShapeSet.h"

#include "document/NuboObjectLivarot.h"
#include "document/services/UndoRecorder.h"
#include "operations/simplify/NuboSimplifiedCopy.h"

#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"

#include <cmath>

namespace {

// Points of a refit that lie this close to the outline they replace (document units, about a
// millionth of an inch) leave the outline as it was.
constexpr double kUnchangedDistance = 1e-4;

// Whether the refit copy is the leaf's own outline over again: the same sub-paths and nodes, each
// point where the leaf has it within the distance. An outline already as simple as the tolerance
// allows comes back so, moved only by the rounding of the fit, and is better left alone than
// replaced by a copy no one could tell from it (which would make a step that changes nothing).
bool SameOutline(const CZR_NuboPathList& own, const CZR_NuboPathList& refit)
{
    const auto& ownPaths = own.SubPaths();
    const auto& refitPaths = refit.SubPaths();
    if (ownPaths.size() != refitPaths.size())
        return false;
    for (size_t i = 0; i < ownPaths.size(); ++i) {
        const CZR_NuboSubPath& a = *ownPaths[i];
        const CZR_NuboSubPath& b = *refitPaths[i];
        if (a.closed != b.closed || a.role != b.role || a.Nodes().size() != b.Nodes().size())
            return false;
        for (size_t n = 0; n < a.Nodes().size(); ++n) {
            const CZR_NuboPathNode& p = *a.Nodes()[n];
            const CZR_NuboPathNode& q = *b.Nodes()[n];
            // The leaf keeps its outline in base points; the copy's current points become them.
            if (p.kind != q.kind || p.nodeType != q.nodeType || !(std::fabs(p.baseX - q.x) <= kUnchangedDistance) ||
                !(std::fabs(p.baseY - q.y) <= kUnchangedDistance))
                return false;
        }
    }
    return true;
}

} // namespace

CZR_NuboShapeSet::CZR_NuboShapeSet() = default;

CZR_NuboShapeSet::~CZR_NuboShapeSet() = default;

void CZR_NuboShapeSet::Clear()
{
    m_pairs.clear();
    m_copies.clear();
}

void CZR_NuboShapeSet::CollectLeaves(CZR_NuboObject* object)
{
    // An explicit stack keeps the walk safe on a deep tree; children are visited in order.
    std::vector<CZR_NuboObject*> pending{object};
    while (!pending.empty()) {
        CZR_NuboObject* next = pending.back();
        pending.pop_back();
        if (!next)
            continue;
        const auto& children = next->GetChildren();
        if (children.empty()) {
            if (next->GetKind() != kObjectKindPath)
                m_leaves.push_back(next);
            continue;
        }
        // The guide path of a text laid on a path is left alone.
        CZR_NuboObject* text = nullptr;
        CZR_NuboObject* other = nullptr;
        next->GetTextOnPathParts(text, other);
        if (text) {
            pending.push_back(text);
            continue;
        }
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back(it->get());
    }
}

int32_t CZR_NuboShapeSet::Build(const NuboObjectList& objects, NuboUndoRecorder* undoAction, double tolerance)
{
    m_leaves.clear();
    Clear();
    if (undoAction)
        undoAction->BeginAction(1);
    for (CZR_NuboObject* object : objects)
        CollectLeaves(object);
    for (CZR_NuboObject* leaf : m_leaves) {
        std::unique_ptr<CZR_NuboObjectLivarot> copy = MakeSimplifiedCopy(leaf, tolerance);
        if (!copy)
            continue;
        copy->AddFonts(leaf->GetFonts());
        m_copies.push_back(copy.get());
        m_pairs.push_back({leaf, std::move(copy)});
    }
    for (Pair& pair : m_pairs) {
        CZR_NuboPathList& outline = pair.leaf->OwnPathList();
        if (SameOutline(outline, pair.copy->OwnPathList()))
            continue;
        outline.Clear();
        outline.AppendCopies(&pair.copy->OwnPathList(), CZR_NuboPathList::kBaseFromCurrent);
        // A shadow is grown from the outline: it follows the refit outline, as it does when the
        // page is read back.
        int32_t style = kStyleNormal;
        pair.leaf->GetStyle(style);
        if (style == kStyleShadow || style == kStyleShadowBlackout)
            pair.leaf->RebuildShadowOutline();
        CZR_NuboObject* layer = pair.leaf->GetLayerObject();
        layer->ApplyMatrix(CZR_Matrix2D(), 0);
    }
    return undoAction ? undoAction->EndAction(1) : 0;
}
