#pragma once
// The gradient dialog: its own copy of a gradient in a large strip, a "Settings" page where the
// type and the colour stops are edited and a "Presets" page of named gradients to pick or remove.
// "Add Preset" keeps the current gradient as a ".grad" file in the user's "Gradients" folder,
// under a name that is a plain file name. "OK" gives the gradient to every selected object as one
// step and makes it the fill gradient of new objects; "Cancel" changes no object.

#include "core/Gradient.h"
#include "ui/controls/NuboControlFillGradient.h"
#include "ui/controls/NuboControlFillGradientSlider.h"
#include "ui/controls/NuboControlGradientPresets.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/ControlLists.h"
#include "ui/framework/ControlScrollBar.h"
#include "ui/framework/Dialog.h"

#include <functional>
#include <memory>

class CZR_NuboFxDialogHost;
class CZR_NuboGradientDialog;

class CZR_NuboGradientSettingsPane : public CZR_Dialog {
public:
    static constexpr unsigned kTemplate = 813;
    static constexpr int kTypeItem = 1807;
    static constexpr int kStripItem = 1965;
    static constexpr int kSliderItem = 1760;
    static constexpr int kPositionItem = 1599;
    static constexpr int kColorItem = 1964;
    static constexpr int kReverseItem = 1966;

    CZR_NuboGradientSettingsPane(CZR_NuboGradient& gradient, CZR_NuboControlFillGradient& dialogStrip);

    bool AttachControls() override;
    bool InitControls() override;
    void LoadSettings() override;
    bool OnCommand(int id, const DialogMessage& message) override;

    CZR_NuboControlFillGradient& GetStrip() { return m_strip; }

private:
    CZR_NuboGradient& m_gradient;
    CZR_ControlColorButton m_color;
    CZR_ControlEditBox m_position;
    CZR_NuboControlFillGradientSlider m_slider;
    CZR_NuboControlFillGradient m_strip;
    CZR_ControlDropList m_type;
};

class CZR_NuboGradientPresetsPane : public CZR_Dialog {
public:
    static constexpr unsigned kTemplate = 814;
    static constexpr int kGridItem = 1961;
    static constexpr int kScrollItem = 1962;
    static constexpr int kRemoveItem = 1963;

    explicit CZR_NuboGradientPresetsPane(GradientPresetsOwner* owner);

    bool AttachControls() override;
    bool InitControls() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    // Deletes the picked preset's file and takes it off the list; built-in presets and presets
    // without a file stay.
    bool RemovePreset();
    // The scroll range after the list changed.
    void PresetsChanged();
    void EnableRemove(bool enable) { m_remove.Enable(enable); }

    CZR_NuboControlGradientPresets& GetGrid() { return m_grid; }

private:
    CZR_NuboControlGradientPresets m_grid;
    CZR_ControlScrollBar m_scroll;
    CZR_ControlButton m_remove;
};

class CZR_NuboGradientDialog : public CZR_Dialog, public GradientPresetsOwner {
public:
    static constexpr unsigned kTemplate = 576;
    static constexpr int kTabItem = 1958;
    static constexpr int kStripItem = 1959;
    static constexpr int kAddPresetItem = 1960;
    static constexpr int kSettingsPageId = 4400;
    static constexpr int kPresetsPageId = 4401;

    // chosen is called on "OK" with the gradient given to the objects (the section that opened
    // the dialog shows it); gradient none starts from black to white.
    CZR_NuboGradientDialog(CZR_NuboFxDialogHost& host, const CZR_NuboGradient* gradient,
                           std::function<void(const CZR_NuboGradient&)> chosen);
    ~CZR_NuboGradientDialog() override;

    bool AttachControls() override;
    void LoadSettings() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnNotify(int id, NMHDR* header) override;
    bool OnClose() override;
    bool Finish(int result);

    void ApplyPreset(CZR_NuboGradient* preset) override;
    // Asks a name and keeps the gradient as a preset of that name; false when none was kept.
    bool AddPreset();
    // Adds the gradient as a preset named name, written to the "Gradients" folder; false for a
    // name refused by ValidatePresetName (nothing added).
    bool AddPresetNamed(const char16_t* name);
    // 0 when the name may name a new preset, else the string that says why not: an empty name, a
    // name taken (letter case ignored), or one that is no plain file name.
    static unsigned ValidatePresetName(const char16_t* name);

    CZR_NuboGradient& GetGradient() { return m_gradient; }
    CZR_NuboGradientSettingsPane& GetSettingsPane() { return m_settings; }
    CZR_NuboGradientPresetsPane& GetPresetsPane() { return m_presets; }

private:
    CZR_NuboFxDialogHost& m_host;
    std::function<void(const CZR_NuboGradient&)> m_chosen;
    CZR_NuboGradient m_gradient;
    CZR_NuboControlFillGradient m_strip;
    CZR_NuboGradientSettingsPane m_settings;
    CZR_NuboGradientPresetsPane m_presets;
    CZR_ControlTab m_tab;
};
