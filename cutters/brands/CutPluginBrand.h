#pragma once
// A cutter that a plug-in library drives, described by an XML file beside the library in the
// user's plug-in folder. One brand per description, with one model.

#include "core/FilePath.h"
#include "cutters/brands/CutterBrands.h"

#include <memory>

class CZR_NuboCutMaterialPreset;
class CZR_NuboCutMaterialPresetManager;

class CZR_NuboCutter_CutPlugin : public TableCutterBrand {
public:
    CZR_NuboCutter_CutPlugin();
    ~CZR_NuboCutter_CutPlugin() override;

    // Reads the first "nubo_cut_plugin" element under the description's root. False when the file
    // does not parse or has none, and (so the brand is dropped) when the plug-in takes the name of
    // a built-in brand, or its library lies outside the description's folder or may be changed by
    // other users.
    bool ReadDescription(const FilePath& path);

    int32_t GetOriginCorner() override { return origin_corner; }
    CZR_NuboCutMaterialPresetManager* GetMaterialPresets() override;
    void GetBrandDisplayName(WideStringBuffer& name) override;
    void FillModelCombo(CZR_ControlDropList* list) override;
    virtual CZR_NuboCutMaterialPreset* GetMaterialPreset();

    std::unique_ptr<CZR_NuboCutMaterialPresetManager> material_presets;
    std::unique_ptr<CZR_NuboCutMaterialPreset> material_preset;
    WideStringBuffer model_name;
    FilePath library_path;
    int32_t origin_corner = 0;
};
