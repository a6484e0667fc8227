#pragma once
// The rows of the cut dialog's cut-by-colour pane: a page's prepared objects grouped by fill
// colour, pattern or gradient (or by stroke colour), with a group for objects without colour and
// one for images. Colour-layer keys belong to no group of their own: they are cut with every
// colour, so they join every group.

#include "document/NuboObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZR_NuboFillPattern;
class CZR_NuboGradient;

class CZR_NuboCutByColor {
public:
    static constexpr int32_t kGroupNoColour = 0;
    static constexpr int32_t kGroupColour = 1;
    static constexpr int32_t kGroupPattern = 2;
    static constexpr int32_t kGroupGradient = 3;
    static constexpr int32_t kGroupImages = 4095;

    struct CUT_COLOR_GROUP {
        int32_t kind = kGroupNoColour;
        int32_t fromStroke = 0;
        int32_t colour = 0; // 0x00BBGGRR
        const CZR_NuboFillPattern* pattern = nullptr; // compared by identity
        const CZR_NuboGradient* gradient = nullptr; // compared by identity
        uint8_t isImageGroup = 0;
        uint8_t checked = 1;
        uint8_t spare = 0;
        NuboObjectList objects; // not owned, in the order added
    };

    class CUT_COLOR_GROUPS {
    public:
        CUT_COLOR_GROUPS() = default;
        CUT_COLOR_GROUPS(const CUT_COLOR_GROUPS&) = delete;
        CUT_COLOR_GROUPS& operator=(const CUT_COLOR_GROUPS&) = delete;
        virtual ~CUT_COLOR_GROUPS() = default;

        // Puts the object into its group, made at the end when new; false for null or a fill or
        // stroke kind that is not grouped.
        virtual bool AddObject(CZR_NuboObject* object, bool byStroke);
        // Groups every object of list (kept for regrouping), then adds the keys to every group.
        bool Rebuild(const NuboObjectList& list);
        // Regroups the kept list by stroke or by fill; false when the choice did not change.
        bool SetByStroke(bool byStroke);
        // Forgets the groups and keys; the kept list stays.
        void Clear();
        void CollectCheckedObjects(NuboObjectList& out) const;
        void CopyGroups(std::vector<CUT_COLOR_GROUP*>& out) const;
        // The pane's drag reorder: the group goes before the one that stood at position to.
        bool MoveGroup(int32_t from, int32_t to);
        // The keys are then cut once in a single-job cut.
        void RemoveKeyObjectsAfterFirst();

        size_t GroupCount() const { return m_groups.size(); }
        CUT_COLOR_GROUP* GroupAt(size_t index) const
        {
            return index < m_groups.size() ? m_groups[index].get() : nullptr;
        }
        const NuboObjectList& KeyObjects() const { return m_keys; }
        bool ByStroke() const { return m_byStroke != 0; }

    private:
        CUT_COLOR_GROUP& FindOrAdd(int32_t kind, int32_t colour, const void* key, int32_t fromStroke);

        std::vector<std::unique_ptr<CUT_COLOR_GROUP>> m_groups;
        NuboObjectList m_keys;
        CUT_COLOR_GROUP* m_images = nullptr;
        NuboObjectList m_source;
        uint8_t m_byStroke = 0;
    };
};
