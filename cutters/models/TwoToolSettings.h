#pragma once
// Models with a second tool head or holder. The second tool has its own current blade preset over
// the first tool's blade lists, and its own copies of the material presets kept in step with the
// first tool's; choosing a tool points the settings' preset managers at that tool's.

#include "cutters/CutterDropList.h"
#include "cutters/CutterSettings.h"

#include <initializer_list>

template <class Base> class TwoToolSettings : public Base {
public:
    TwoToolSettings(CZR_NuboCutter* owner, const char16_t* modelKey)
        : Base(owner, modelKey),
          second_material_presets(&this->own_material_presets),
          second_blade_presets(&this->own_blade_presets),
          second_tool(this)
    {
        this->own_material_presets.AddLinkedRef(&second_material_presets);
        this->own_blade_presets.AddLinkedRef(&second_blade_presets);
    }

    bool SetCurrentTool(int32_t index) override
    {
        if (index < 0 || index >= this->tool_count)
            return false;
        this->current_tool = index;
        this->material_presets = index == 1 ? &second_material_presets : &this->own_material_presets;
        this->blade_presets = index == 1 ? &second_blade_presets : &this->own_blade_presets;
        return true;
    }
    CZR_NuboCutterSettingsToolData* GetTool(int32_t index) override { return index == 1 ? &second_tool : &this->tool; }
    CZR_NuboBladePresetManager* GetOwnBladePresets(int32_t index) override
    {
        return index == 1 ? static_cast<CZR_NuboBladePresetManager*>(&second_blade_presets) : &this->own_blade_presets;
    }
    CZR_NuboCutMaterialPresetManager* GetOwnMaterialPresets(int32_t index) override
    {
        return index == 1 ? static_cast<CZR_NuboCutMaterialPresetManager*>(&second_material_presets)
                          : &this->own_material_presets;
    }

    CZR_NuboCutMaterialPresetManagerRef second_material_presets;
    CZR_NuboBladePresetManagerRef second_blade_presets;
    CZR_NuboCutterSettingsToolData second_tool;

protected:
    // Empties the list and adds the texts in order.
    static void FillTexts(CZR_ControlDropList* list, std::initializer_list<const char16_t*> texts)
    {
        CutterDropListAccess& access = GetCutterDropListAccess();
        access.ResetContent(list);
        for (const char16_t* text : texts)
            access.AddString(list, text);
    }
    // The second tool's copies of the standard material presets are made again with the first's.
    void ClearSecondMaterialPresets()
    {
        if (second_material_presets.standardPresets.empty())
            return;
        if (second_tool.material_preset != &second_material_presets.custom)
            second_tool.material_preset = nullptr;
        second_material_presets.Clear();
    }
};
