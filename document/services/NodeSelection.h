#pragma once
// The selected path nodes of a page: an ordered list of entries, each naming an object, one of
// its sub-paths and the anchor the entry selects (and the control point when a control point was
// picked). An anchor's own selected flag is set while an entry selects it. The selection owns its
// entries, not the objects, sub-paths or nodes.
//
// Besides the membership it deletes, moves and retypes the selected nodes.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CZR_NuboObject;
class CZR_NuboPathNode;
class CZR_NuboSubPath;

class CZR_NuboNodeSelectionEntry {
public:
    // An anchor selects itself; a control point selects the anchor after it, else the one before.
    CZR_NuboNodeSelectionEntry(CZR_NuboObject* object, CZR_NuboPathNode* node, CZR_NuboSubPath* subPath);

    CZR_NuboObject* object = nullptr;
    CZR_NuboSubPath* subPath = nullptr;
    CZR_NuboPathNode* anchor = nullptr;
    CZR_NuboPathNode* control = nullptr;
};

class CZR_NuboNodeSelection {
public:
    static constexpr uint32_t kToggle = 1; // a second select of an anchor deselects it
    static constexpr uint32_t kRefuseControls = 2; // control points select nothing

    CZR_NuboNodeSelection() = default;
    // Frees the entries only: the nodes they name may be gone already.
    ~CZR_NuboNodeSelection() = default;
    CZR_NuboNodeSelection(const CZR_NuboNodeSelection&) = delete;
    CZR_NuboNodeSelection& operator=(const CZR_NuboNodeSelection&) = delete;

    // The entry selecting the node's anchor, or none (refused, toggled off, or no anchor found).
    CZR_NuboNodeSelectionEntry* Select(CZR_NuboObject* object, CZR_NuboPathNode* node, CZR_NuboSubPath* subPath,
                                       uint32_t flags);
    // Deletes every entry and clears the anchors' selected flags.
    void Clear();
    // Deletes the entries of object and of the objects below it (their anchors' flags cleared).
    void RemoveEntriesOf(const CZR_NuboObject* object);

    // Once for each object owning a selected node: its style applied, so nodes edited on a shown
    // shadow outline become the object's own outline.
    void RefreshOwners();
    // Deletes every selected anchor with its control points. A sub-path left with fewer than two
    // anchors is removed; an object whose shown outline is then empty joins emptied (once), for
    // the caller to delete. With a map, each entry's sub-path is recorded with its object (and
    // erased again when the sub-path goes). The selection is cleared.
    void DeleteSelectedNodes(std::vector<CZR_NuboObject*>& emptied,
                             std::map<CZR_NuboSubPath*, CZR_NuboObject*>* owners = nullptr);
    // Makes the selected anchors cusps (an end anchor together with its twin end); the number of
    // anchors changed.
    long ConvertToCusps();
    // Gives every selected anchor the node type; the number that changed.
    long ApplyNodeType(int32_t type);
    // Moves each entry's picked node (its control point when one was picked) by dx, dy inches,
    // the twin end of a closed sub-path along with it.
    void MoveSelectedNodes(double dx, double dy);

    size_t Count() const { return m_entries.size(); }
    const std::vector<std::unique_ptr<CZR_NuboNodeSelectionEntry>>& Entries() const { return m_entries; }

private:
    std::vector<std::unique_ptr<CZR_NuboNodeSelectionEntry>> m_entries;
};

// Moves one node by dx, dy document units with the handles that belong to it: an anchor that ends
// a curve takes its control points along; a moved control point of a smooth or symmetric anchor
// turns (and for symmetric, mirrors) the opposite one. A control point lying on its anchor leaves
// the opposite one where it is.
void MoveNodeBy(CZR_NuboPathNode* node, double dx, double dy);
