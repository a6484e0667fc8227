#pragma once
// "Add Blade Preset": names a holder (blade or pen) built from the cut controls' offsets and adds it
// to the current model's user blade presets, or, after asking, gives a user preset of that name the
// new values.

#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/ControlLists.h"
#include "ui/framework/Dialog.h"

#include <memory>

class CZR_NuboBladePreset;
class CZR_NuboBladePresetManager;
class CZR_NuboCutterSettings;
class CZR_NuboDocument;

inline constexpr unsigned kAddBladePresetTemplate = 844;

class CZR_NuboCutAddBladePreset4Dialog : public CZR_Dialog {
public:
    static constexpr int kNameItem = 2010;
    static constexpr int kTypeCaptionItem = 2012;
    static constexpr int kTypeItem = 2011;
    static constexpr int kTypeListItem = 1807;
    static constexpr int kOffsetCaptionItem = 2013;
    static constexpr int kOffsetItem = 2014;
    static constexpr int kOvercutCaptionItem = 2015;
    static constexpr int kOvercutItem = 1374;

    CZR_NuboCutAddBladePreset4Dialog(CZR_NuboDocument* document, CZR_NuboCutterSettings* model,
                                     std::unique_ptr<CZR_NuboBladePreset> preset);
    ~CZR_NuboCutAddBladePreset4Dialog() override;

    bool OnInitDialog() override;
    bool AttachControls() override;
    bool InitControls() override;
    void LoadSettings() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    // OK: true when the preset was added or replaced and the dialog ended.
    bool OnOk();

private:
    CZR_NuboDocument* m_document; // kept for the owner's sake; the blade presets belong to no document
    CZR_NuboCutterSettings* m_model;
    CZR_NuboBladePresetManager* m_manager;
    std::unique_ptr<CZR_NuboBladePreset> m_preset;
    CZR_ControlEditBox m_name;
    CZR_ControlStaticText m_typeCaption, m_type, m_offsetCaption, m_offset, m_overcutCaption, m_overcut;
    CZR_ControlDropList m_typeList;
};

// Runs the dialog over parent; 1 when a preset was added or replaced, 2 otherwise.
int RunAddBladePresetDialog(HWND parent, CZR_NuboDocument* document, CZR_NuboCutterSettings* model,
                            std::unique_ptr<CZR_NuboBladePreset> preset);
