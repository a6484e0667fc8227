#pragma once
// The selected path nodes of a page: an ordered list of entries, each naming an object, one of
// its sub-paths and the anchor the entry selects (and the control point when a control point was
// picked). An anchor's own selected flag is set while an entry selects it. The selection owns its
// entries, not the objects, sub-paths or nodes.
//
// Only the membership is here; deleting, moving and retyping the selected nodes belong to the
// node editing code, which works on these entries.

#include <cstdint>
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

    size_t Count() const { return m_entries.size(); }
    const std::vector<std::unique_ptr<CZR_NuboNodeSelectionEntry>>& Entries() const { return m_entries; }

private:
    std::vector<std::unique_ptr<CZR_NuboNodeSelectionEntry>> m_entries;
};
