// Editing the selected path nodes: deleting, moving and retyping them.

#include "document/NuboObject.h"
#include "document/services/NodeSelection.h"
#include "geometry/path/NuboPathList.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Appends in first-seen order after a linear search. Null items are dropped here, which is why the
// loops over updated, objects and subPaths can call through their pointers untested.
template <class T> void AddOnce(std::vector<T*>& list, T* item)
{
    if (item && std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

// Control points are not counted. A closed triangle listed as A, B, C, A has four anchors and
// gives 3; a closed sub-path without anchors stays at 0.
long AnchorsLeft(const CZR_NuboSubPath& subPath)
{
    long anchors = 0;
    for (const auto& node : subPath.Nodes())
        if (node->IsAnchor())
            ++anchors;
    // A closed sub-path repeats its first anchor at its end.
    if (subPath.closed && anchors > 0)
        --anchors;
    return anchors;
}

void MoveBoth(CZR_NuboPathNode& node, double dx, double dy)
{
    node.x += dx;
    node.y += dy;
    node.baseX += dx;
    node.baseY += dy;
}

} // namespace

// A moved control point turns the node across its anchor so the two stay in line; a moved anchor
// carries its adjacent control points along. Bounds, and the repeated end node of a closed
// sub-path, are left to the caller.
void MoveNodeBy(CZR_NuboPathNode* node, double dx, double dy)
{
    if (!node)
        return;
    MoveBoth(*node, dx, dy);
    if (node->IsControl()) {
        CZR_NuboPathNode* anchor = nullptr;
        CZR_NuboPathNode* opposite = nullptr;
        if (node->prev && node->prev->IsAnchor()) {
            anchor = node->prev;
            opposite = anchor->prev;
        } else if (node->next && node->next->IsAnchor()) {
            anchor = node->next;
            opposite = anchor->next;
        }
        // The dragged control point has already moved here. Without a node on the anchor's far
        // side, or with an anchor neither smooth nor symmetric, nothing else follows it.
        if (!anchor || !opposite ||
            (anchor->nodeType != CZR_NuboPathNode::kSmooth && anchor->nodeType != CZR_NuboPathNode::kSymmetric))
            return;
        const double ux = anchor->baseX - node->baseX;
        const double uy = anchor->baseY - node->baseY;
        const double handle = std::hypot(ux, uy);
        // A control point on its anchor gives no direction: the opposite one stays.
        if (!(handle > 0.0) || !std::isfinite(handle))
            return;
        // Distance from the dragged point through the anchor to the opposite point's new place.
        // With the anchor at (0,0) and the control at (3,4), handle is 5: symmetric gives reach 10
        // and (-3,-4); smooth with an opposite handle 10 long gives reach 15 and (-6,-8), so that
        // handle keeps its length.
        const double reach =
            anchor->nodeType == CZR_NuboPathNode::kSymmetric
                ? 2.0 * handle
                : handle + std::hypot(opposite->baseX - anchor->baseX, opposite->baseY - anchor->baseY);
        const double x = node->baseX + ux / handle * reach;
        const double y = node->baseY + uy / handle * reach;
        if (std::isfinite(x) && std::isfinite(y))
            opposite->SetBoth(x, y);
        return;
    }
    if (node->TouchesCurve()) {
        // MoveBoth, not MoveNodeBy: the latter would realign the control point on the other side
        // for each one moved.
        if (node->next && node->next->IsControl())
            MoveBoth(*node->next, dx, dy);
        if (node->prev && node->prev->IsControl())
            MoveBoth(*node->prev, dx, dy);
    }
}

// Sorting puts equal owners side by side for unique, so ApplyStyle runs once per object however
// many of its nodes are selected.
void CZR_NuboNodeSelection::RefreshOwners()
{
    std::vector<CZR_NuboObject*> owners;
    for (const auto& entry : m_entries)
        owners.push_back(entry->object);
    std::sort(owners.begin(), owners.end());
    owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
    for (CZR_NuboObject* owner : owners)
        if (owner)
            owner->ApplyStyle();
}

// The first loop deletes nodes and notes the sub-paths left too short; the second removes those
// sub-paths. Removal has to wait because later entries may refer to the same sub-path. Objects
// that end up without an outline are reported in emptied, not deleted, so updated still points at
// live objects in the last loop.
void CZR_NuboNodeSelection::DeleteSelectedNodes(std::vector<CZR_NuboObject*>& emptied,
                                                std::map<CZR_NuboSubPath*, CZR_NuboObject*>* owners)
{
    std::vector<CZR_NuboObject*> updated;
    std::vector<CZR_NuboNodeSelectionEntry*> removals;
    std::vector<CZR_NuboSubPath*> removedPaths;
    for (const auto& entry : m_entries) {
        CZR_NuboSubPath* subPath = entry->subPath;
        if (owners && subPath)
            (*owners)[subPath] = entry->object;
        if (!subPath || !entry->anchor || entry->anchor->owner != subPath)
            continue;
        entry->anchor->selected = 0;
        subPath->DeleteNode(entry->anchor);
        entry->anchor = nullptr;
        entry->control = nullptr;
        // Two anchors are the least a sub-path may keep: a closed A, B, A counts 2 and stays,
        // while a single remaining anchor marks it for removal.
        if (AnchorsLeft(*subPath) >= 2) {
            AddOnce(updated, entry->object);
        } else {
            if (owners)
                owners->erase(subPath);
            if (std::find(removedPaths.begin(), removedPaths.end(), subPath) == removedPaths.end()) {
                removedPaths.push_back(subPath);
                removals.push_back(entry.get());
            }
        }
        if (entry->object)
            entry->object->Refresh(0);
    }
    // removals points into m_entries, so the selection must not be cleared before this loop ends.
    for (CZR_NuboNodeSelectionEntry* entry : removals) {
        CZR_NuboSubPath* subPath = entry->subPath;
        CZR_NuboObject* object = entry->object;
        if (subPath->ownerList)
            subPath->ownerList->RemoveSubPath(subPath);
        entry->subPath = nullptr;
        if (object && object->GetStylePathList()->Count() == 0)
            AddOnce(emptied, object);
        if (object)
            object->Refresh(0);
    }
    Clear();
    for (CZR_NuboObject* object : updated)
        object->UpdateTextOnPath();
}

long CZR_NuboNodeSelection::ConvertToCusps()
{
    long changed = 0;
    for (const auto& entry : m_entries) {
        CZR_NuboPathNode* anchor = entry->anchor;
        CZR_NuboSubPath* subPath = entry->subPath;
        if (!anchor || !anchor->IsAnchor() || !subPath || subPath->NodeCount() < 3)
            continue;
        std::vector<CZR_NuboPathNode*> nodes;
        // An anchor at either end of the node list stands for both ends. In a closed sub-path
        // these are the two copies of one point, which must get the same type.
        if (anchor->prev && anchor->next)
            nodes = {anchor};
        else
            nodes = {subPath->LastNode(), subPath->FirstNode()};
        if (subPath->FindNode(nodes.front()) >= subPath->NodeCount())
            continue;
        for (CZR_NuboPathNode* node : nodes)
            node->SetTypeFlags(CZR_NuboPathNode::kCusp);
        subPath->UpdateBounds();
        ++changed;
    }
    return changed;
}

namespace {

struct NodeState {
    double x, y;
    int32_t kind, nodeType;
    bool operator==(const NodeState&) const = default;
};

// Copies the values of all nodes, since SetNodeType works on them in place and may move handles
// beside the given anchor. The comparison is exact, without a tolerance.
std::vector<NodeState> StateOf(const CZR_NuboSubPath& subPath)
{
    std::vector<NodeState> out;
    out.reserve(subPath.NodeCount());
    for (size_t i = 0; i < subPath.NodeCount(); ++i) {
        const CZR_NuboPathNode* node = subPath.NodeAt(i);
        out.push_back({node->x, node->y, node->kind, node->nodeType});
    }
    return out;
}

} // namespace

long CZR_NuboNodeSelection::ApplyNodeType(int32_t type)
{
    // Only a node whose type or handles really changed counts, and it counts as a change of the
    // document too: the edit step around this records nothing when nothing changed, and a type
    // given to a node that already had it must not become a step that undoes nothing.
    long changed = 0;
    for (const auto& entry : m_entries) {
        if (!entry->subPath || !entry->anchor)
            continue;
        const std::vector<NodeState> before = StateOf(*entry->subPath);
        // The second snapshot is taken only when SetNodeType reports success. Each entry is
        // compared with the state its predecessors left, so two nodes of one sub-path are judged
        // separately.
        if (entry->subPath->SetNodeType(entry->anchor, type) && StateOf(*entry->subPath) != before) {
            ++changed;
            CountObjectChange();
        }
    }
    return changed;
}

void CZR_NuboNodeSelection::MoveSelectedNodes(double dx, double dy)
{
    // Inches to document units: 0.5 becomes 48. The finite test comes after the scaling so that it
    // also catches an overflow.
    dx *= 96.0;
    dy *= 96.0;
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return;
    std::vector<CZR_NuboSubPath*> subPaths;
    std::vector<CZR_NuboObject*> objects;
    for (const auto& entry : m_entries) {
        // A selected control point takes precedence, leaving its anchor in place.
        CZR_NuboPathNode* node = entry->control ? entry->control : entry->anchor;
        if (!node)
            continue;
        MoveNodeBy(node, dx, dy);
        CZR_NuboSubPath* subPath = node->owner;
        if (subPath && subPath->closed) {
            CZR_NuboPathNode* twin = nullptr;
            if (!node->next)
                twin = subPath->FirstNode();
            else if (!node->prev)
                twin = subPath->LastNode();
            if (twin && twin != node) {
                MoveNodeBy(twin, dx, dy);
                // Copied from the moved node so the two ends coincide exactly, whatever rounding
                // or alignment did to the twin; MoveNodeBy was still needed for the twin's own
                // control point.
                twin->x = node->x;
                twin->y = node->y;
                twin->baseX = node->baseX;
                twin->baseY = node->baseY;
            }
        }
        AddOnce(subPaths, subPath);
        AddOnce(objects, entry->object);
    }
    std::sort(subPaths.begin(), subPaths.end());
    for (CZR_NuboSubPath* subPath : subPaths)
        subPath->UpdateBounds();
    for (CZR_NuboObject* object : objects)
        object->UpdateTextOnPath();
}
