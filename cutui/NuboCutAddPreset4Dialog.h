#pragma once
// "Add Preset": names a material preset built from the cut controls' values, lets the user drop
// values it should not carry, and adds it to the current model's user presets (or, after asking,
// overwrites the user preset of that name).

#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/Dialog.h"

#include <memory>

class CZR_NuboCutMaterialPreset;
class CZR_NuboCutMaterialPresetManager;
class CZR_NuboCutterSettings;
class CZR_NuboDocument;

inline constexpr unsigned kAddPresetTemplate = 843;

class CZR_NuboCutAddPreset4Dialog : public CZR_Dialog {
public:
    static constexpr int kNameItem = 1371;
    static constexpr int kTypeItem = 2016;
    static constexpr int kPairCount = 11;

    CZR_NuboCutAddPreset4Dialog(CZR_NuboDocument* document, CZR_NuboCutterSettings* model,
                                std::unique_ptr<CZR_NuboCutMaterialPreset> preset);
    ~CZR_NuboCutAddPreset4Dialog() override;

    bool OnInitDialog() override;
    bool AttachControls() override;
    void LoadSettings() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    // OK: true when the preset was added or replaced and the dialog ended.
    bool OnOk();

private:
    CZR_NuboDocument* m_document;
    CZR_NuboCutterSettings* m_model;
    CZR_NuboCutMaterialPresetManager* m_manager;
    std::unique_ptr<CZR_NuboCutMaterialPreset> m_preset;
    CZR_ControlEditBox m_name;
    CZR_ControlStaticText m_type;
    CZR_ControlCheckBox m_boxes[kPairCount];
    CZR_ControlStaticText m_values[kPairCount];
};

// Runs the dialog over parent; 1 when a preset was added or replaced, 2 otherwise.
int RunAddMaterialPresetDialog(HWND parent, CZR_NuboDocument* document, CZR_NuboCutterSettings* model,
                               std::unique_ptr<CZR_NuboCutMaterialPreset> preset);
// Tells the user that the presets file could not be written; the presets stay for this run.
void ReportPresetSaveFailure(HWND parent, bool saved);
