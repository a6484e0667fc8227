#pragma once
// A page's prepared objects grouped by the material preset they are cut with: one node per preset,
// ordered by preset name, a node for the objects without their own preset and one for images.
// Colour-layer keys join every group.

#include "cutters/CutMaterialPresetManager.h"
#include "document/NuboObject.h"

#include <memory>
#include <vector>

class CZR_NuboCutByMaterialPreset {
public:
    struct CUT_MATERIAL_PRESET_NODE {
        CZR_NuboCutMaterialPreset preset; // the default preset has an empty name
        uint8_t isImageNode = 0;
        uint8_t checked = 1;
        CZR_NuboObject* object = nullptr; // null for a group node
        CUT_MATERIAL_PRESET_NODE* parent = nullptr;
        std::vector<std::unique_ptr<CUT_MATERIAL_PRESET_NODE>> children;

        // The node and its children take a copy of preset; null empties the preset name.
        void ApplyPreset(const CZR_NuboCutMaterialPreset* preset);
    };

    class CUT_MATERIAL_PRESET_GROUPS {
    public:
        CUT_MATERIAL_PRESET_GROUPS() = default;
        CUT_MATERIAL_PRESET_GROUPS(const CUT_MATERIAL_PRESET_GROUPS&) = delete;
        CUT_MATERIAL_PRESET_GROUPS& operator=(const CUT_MATERIAL_PRESET_GROUPS&) = delete;
        virtual ~CUT_MATERIAL_PRESET_GROUPS() = default;

        virtual bool AddObject(CZR_NuboObject* object);
        void Build(const NuboObjectList& list);
        void Clear();

        const std::vector<std::unique_ptr<CUT_MATERIAL_PRESET_NODE>>& Groups() const { return m_groups; }
        const NuboObjectList& KeyObjects() const { return m_keys; }

    private:
        CUT_MATERIAL_PRESET_NODE& InsertByName(std::unique_ptr<CUT_MATERIAL_PRESET_NODE> node);
        static void AddChild(CUT_MATERIAL_PRESET_NODE& group, CZR_NuboObject* object,
                             const CZR_NuboCutMaterialPreset& preset);

        std::vector<std::unique_ptr<CUT_MATERIAL_PRESET_NODE>> m_groups;
        NuboObjectList m_keys;
        CUT_MATERIAL_PRESET_NODE* m_images = nullptr;
        CUT_MATERIAL_PRESET_NODE* m_default = nullptr;
    };
};
