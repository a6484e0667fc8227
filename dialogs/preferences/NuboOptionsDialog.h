#pragma once
// The "Preferences" dialog (template 859): the General (238) and Edit (353) panes in a tab
// control. Values reach the preferences only on OK; "Restore Defaults" shows the defaults without
// applying them.

#include "dialogs/preferences/NuboPreferences.h"
#include "dialogs/preferences/PreferenceCheckBoxes.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/ControlLists.h"
#include "ui/framework/Dialog.h"

class CZR_NuboPreferencesHost;

inline constexpr unsigned kOptionsDialogTemplate = 859;
inline constexpr unsigned kOptionsGeneralPaneTemplate = 238;
inline constexpr unsigned kOptionsEditPaneTemplate = 353;

class CZR_NuboOptionsGeneralPane : public CZR_Dialog {
public:
    explicit CZR_NuboOptionsGeneralPane(CZR_NuboPreferences& prefs);

    bool AttachControls() override;
    bool InitControls() override;
    bool OnInitDialog() override;
    using CZR_Dialog::LoadSettings;
    void LoadSettings(const CZR_NuboPreferences& values);
    // Into the dialog's preferences.
    bool SaveSettings() override;

private:
    CZR_NuboPreferences& m_prefs;
    CZR_ControlDropList m_svgDpi;
    PreferenceCheckBoxes m_checks;
};

class CZR_NuboOptionsEditPane : public CZR_Dialog {
public:
    CZR_NuboOptionsEditPane(CZR_NuboPreferencesHost* host, CZR_NuboPreferences& prefs);

    bool AttachControls() override;
    bool InitControls() override;
    bool OnInitDialog() override;
    using CZR_Dialog::LoadSettings;
    // Takes the document's unit, then shows the values.
    void LoadSettings(const CZR_NuboPreferences& values);
    // Into the dialog's preferences; a box without a number keeps its preference. True.
    bool SaveSettings() override;
    // A nudge, arrow-key or shadow distance that was typed is shown again with three decimals.
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override;

    double GetUnitFactor() const { return m_factor; }

private:
    void ApplyDocumentUnit();
    void OnBoxChanged(CZR_ControlEditBox* box);

    CZR_NuboPreferencesHost* m_host;
    CZR_NuboPreferences& m_prefs;
    double m_factor = 1.0;
    CZR_ControlEditBox m_angle;
    CZR_ControlEditBoxMeasure m_nudge;
    CZR_ControlEditBoxMeasure m_arrowKey;
    CZR_ControlEditBoxMeasure m_shadowSize;
    CZR_ControlEditBox m_threshold;
    CZR_ControlCheckBox m_defaultShadowing;
    PreferenceCheckBoxes m_checks;
};

class CZR_NuboOptionsDialog : public CZR_Dialog {
public:
    CZR_NuboOptionsDialog(CZR_NuboPreferencesHost* host, CZR_NuboPreferences& prefs, int initialTab);
    ~CZR_NuboOptionsDialog() override;

    bool OnInitDialog() override;
    void LoadSettings() override;
    bool SaveSettings() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnNotify(int id, NMHDR* header) override;
    // The close box cancels.
    bool OnClose() override;

    CZR_NuboOptionsGeneralPane& GetGeneralPane() { return m_general; }
    CZR_NuboOptionsEditPane& GetEditPane() { return m_edit; }

private:
    void RestoreDefaults();

    CZR_NuboPreferencesHost* m_host;
    CZR_NuboPreferences& m_prefs;
    int m_initialTab;
    CZR_ControlTab m_tab;
    CZR_NuboOptionsGeneralPane m_general;
    CZR_NuboOptionsEditPane m_edit;
};
