// The node selection and the selection's operations that fill it.

#include "document/NuboSelection.h"

#include "geometry/path/NuboPathHit.h"
#include "geometry/path/NuboPathList.h"

#include <algorithm>

namespace {

bool UsesBlackout(const CZR_NuboObject& object)
{
    int32_t style = kStyleNormal;
    object.GetStyle(style);
    return style == kStyleBlackout || style == kStyleShadowBlackout;
}

// The outline whose nodes the node tool edits: the shadow's for the shadow styles.
CZR_NuboPathList* EditedOutline(CZR_NuboObject& object)
{
    return object.GetStylePathList();
}

} // namespace

// ---- Node selection -----------------------------------------------------------------------------------

CZR_NuboNodeSelectionEntry::CZR_NuboNodeSelectionEntry(CZR_NuboObject* owner, CZR_NuboPathNode* node,
                                                       CZR_NuboSubPath* path)
    : object(owner), subPath(path)
{
    if (!node)
        return;
    if (node->IsAnchor()) {
        anchor = node;
        return;
    }
    control = node;
    if (node->next && node->next->IsAnchor())
        anchor = node->next;
    else if (node->prev && node->prev->IsAnchor())
        anchor = node->prev;
}

CZR_NuboNodeSelectionEntry* CZR_NuboNodeSelection::Select(CZR_NuboObject* object, CZR_NuboPathNode* node,
                                                          CZR_NuboSubPath* subPath, uint32_t flags)
{
    if (!node || !object || ((flags & kRefuseControls) && node->IsControl()))
        return nullptr;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i]->anchor != node)
            continue;
        if (!(flags & kToggle))
            return m_entries[i].get();
        node->selected = 0;
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
        return nullptr;
    }
    auto entry = std::make_unique<CZR_NuboNodeSelectionEntry>(object, node, subPath);
    if (!entry->anchor)
        return nullptr;
    entry->anchor->selected = 1;
    m_entries.push_back(std::move(entry));
    return m_entries.back().get();
}

void CZR_NuboNodeSelection::Clear()
{
    for (auto& entry : m_entries)
        if (entry->anchor)
            entry->anchor->selected = 0;
    m_entries.clear();
}

void CZR_NuboNodeSelection::RemoveEntriesOf(const CZR_NuboObject* object)
{
    auto below = [object](const CZR_NuboObject* owner) {
        for (const CZR_NuboObject* step = owner; step; step = step->GetParent())
            if (step == object)
                return true;
        return false;
    };
    auto end = std::remove_if(m_entries.begin(), m_entries.end(), [&](const auto& entry) {
        if (!below(entry->object))
            return false;
        if (entry->anchor)
            entry->anchor->selected = 0;
        return true;
    });
    m_entries.erase(end, m_entries.end());
}

// ---- Filling it from the selection ---------------------------------------------------------------------

void CZR_NuboSelection::SelectFlaggedNodes(const std::vector<std::pair<CZR_NuboSubPath*, CZR_NuboObject*>>& list)
{
    for (const auto& [subPath, object] : list) {
        if (!subPath)
            continue;
        const auto& nodes = subPath->Nodes();
        // Collected first: selecting sets flags on the nodes being looked at.
        std::vector<CZR_NuboPathNode*> flagged;
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (i == 0 && subPath->closed && nodes.size() >= 2)
                continue;
            if (nodes[i]->selected)
                flagged.push_back(nodes[i].get());
        }
        for (CZR_NuboPathNode* node : flagged)
            m_nodeSelection.Select(object, node, subPath, CZR_NuboNodeSelection::kRefuseControls);
    }
}

void CZR_NuboSelection::SelectFlaggedNodesOfSelection()
{
    std::vector<std::pair<CZR_NuboSubPath*, CZR_NuboObject*>> list;
    for (CZR_NuboObject* object : m_objects)
        if (CZR_NuboPathList* outline = EditedOutline(*object))
            for (CZR_NuboSubPath* subPath : outline->SubPaths())
                list.emplace_back(subPath, object);
    SelectFlaggedNodes(list);
}

void CZR_NuboSelection::SelectNodesInRect(double width, double height, double x, double y)
{
    m_nodeSelection.Clear();
    if (width < 0.0) {
        x += width;
        width = -width;
    }
    if (height < 0.0) {
        y += height;
        height = -height;
    }
    for (CZR_NuboObject* object : m_objects) {
        CZR_NuboPathList* outline = EditedOutline(*object);
        if (!outline)
            continue;
        std::vector<CZR_NuboPathNode*> found;
        const int flags = kPickAnchorsOnly | (UsesBlackout(*object) ? kPickSkipHoles : 0);
        outline->CollectNodesInRect(found, flags, x, y, width, height);
        for (CZR_NuboPathNode* node : found)
            m_nodeSelection.Select(object, node, node->owner, CZR_NuboNodeSelection::kRefuseControls);
    }
}
