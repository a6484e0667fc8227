#pragma once
// The Silhouette CAMEO 3 and Curio, with two tool holders, and the Portrait 2, built the same way
// but offering one. The single-tool Silhouette and the Xyron are table models (ModelClasses.h).

#include "cutters/models/TwoToolSettings.h"

#include <memory>

class CZR_NuboRegMarksSilhouette;

class SilhouetteTwoToolSettings : public TwoToolSettings<CZR_NuboCutterSettings> {
public:
    class SAVE_STATE_CURIO : public SAVE_STATE {};

    ~SilhouetteTwoToolSettings() override;

    void ResetDefaults(uint32_t mask) override;
    int32_t GetRegMarksMode() override { return 2; }
    CZR_NuboRegMarksBase* GetRegMarks() override;
    void FillToolCombo(CZR_ControlDropList* list) override;
    void CreateFactoryBladePresets() override;
    void CreateFactoryMaterialPresets() override;
    void WriteToolRegistry(CZR_RegistryKey& key, const char16_t* key_name) override;
    std::unique_ptr<SAVE_STATE> NewSaveState() override;

    std::unique_ptr<CZR_NuboRegMarksSilhouette> regmarks;

protected:
    // The Curio resets like the single-tool Silhouette and lists its blade presets for both holders.
    SilhouetteTwoToolSettings(CZR_NuboCutter* owner, const char16_t* modelKey, const char* className, int32_t tools,
                              bool curio);

    const char* class_name; // names the reset row
    bool is_curio;
};

class CZR_NuboCutterSettings_SilhouetteCameo3 : public SilhouetteTwoToolSettings {
public:
    explicit CZR_NuboCutterSettings_SilhouetteCameo3(CZR_NuboCutter* owner, const char16_t* = nullptr)
        : SilhouetteTwoToolSettings(owner, u"Silhouette CAMEO 3", "SilhouetteCameo3", 2, false)
    {
    }
};

class CZR_NuboCutterSettings_SilhouetteCurio : public SilhouetteTwoToolSettings {
public:
    explicit CZR_NuboCutterSettings_SilhouetteCurio(CZR_NuboCutter* owner, const char16_t* = nullptr)
        : SilhouetteTwoToolSettings(owner, u"Silhouette Curio", "SilhouetteCurio", 2, true)
    {
    }
};

class CZR_NuboCutterSettings_SilhouettePortrait2 : public SilhouetteTwoToolSettings {
public:
    explicit CZR_NuboCutterSettings_SilhouettePortrait2(CZR_NuboCutter* owner, const char16_t* = nullptr)
        : SilhouetteTwoToolSettings(owner, u"Silhouette Portrait 2", "SilhouettePortrait2", 1, false)
    {
    }
};
