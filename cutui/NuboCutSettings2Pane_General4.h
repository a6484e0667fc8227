#pragma once
// The General tab of "Cut Settings": a child dialog that carries the general cut controls and ties
// them to the cut dialog's preview, job and end codes. Brand subclasses add the controls of their
// cutter families (KNK Force, KNK Zing Orbit, Silhouette).

#include "cutui/NuboCutSettingsGeneralControls4.h"
#include "ui/framework/Dialog.h"

class CZR_NuboCutSettings2Dialog;

inline constexpr unsigned kGeneralPaneTemplate = 845;
inline constexpr unsigned kEcraftPaneTemplate = 628;
inline constexpr unsigned kKnkForcePaneTemplate = 908;
inline constexpr unsigned kKnkOrbitPaneTemplate = 939;

class CZR_NuboCutSettings2Pane_General4 : public CZR_Dialog, public CZR_NuboCutSettingsGeneralControls4 {
public:
    explicit CZR_NuboCutSettings2Pane_General4(CZR_NuboCutSettings2Dialog* owner);

    // Dialog side.
    bool AttachControls() override;
    bool InitControls() override;
    virtual void LoadValues();
    virtual bool SaveValues();
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnHScroll(WPARAM wParam, HWND control) override;
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override;
    // The committed value of an edit box.
    virtual bool OnValueChanged(int code, HWND window);

    // Hooks of the general controls.
    void OnToolValuesShown() override;
    void OnMaterialChanged() override;
    CZR_NuboControlCutPreviewData* GetPreviewData() override;
    CZR_NuboCutJob* GetCutJob() override;
    void OnSettingsButton() override;
    void OnTestCut() override;
    void SetModelIndex(int index) override;
    void SelectCurrentModel() override;
    void OnCutSelectionOnly() override;
    void OnMirrorH() override;
    void OnMirrorV() override;

    CZR_NuboCutSettings2Dialog* GetCutDialog() const { return m_cutDialog; }

protected:
    CZR_NuboCutSettings2Dialog* m_cutDialog;
};

class CZR_NuboCutSettings2Pane_General4_Ecraft : public CZR_NuboCutSettings2Pane_General4 {
public:
    static constexpr int kFirmwareItem = 1785;
    static constexpr int kCutDrawItem = 1362;
    static constexpr int kPaperModeItem = 1808;

    using CZR_NuboCutSettings2Pane_General4::CZR_NuboCutSettings2Pane_General4;
    bool AttachControls() override;
    bool InitControls() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    void LoadValues() override;
    bool SaveValues() override;

    CZR_ControlDropList firmware, cutDraw, paperMode;
};

class CZR_NuboCutSettings2Pane_General4_KnkForce : public CZR_NuboCutSettings2Pane_General4 {
public:
    using CZR_NuboCutSettings2Pane_General4::CZR_NuboCutSettings2Pane_General4;
    bool AttachControls() override;
    void OnReplaceTool() override;

    CZR_ControlButton replaceTool;
};

class CZR_NuboCutSettings2Pane_General4_KnkOrbit : public CZR_NuboCutSettings2Pane_General4 {
public:
    static constexpr int kModeItem = 2282;
    static constexpr int kDiameterCaptionItem = 2283;
    static constexpr int kDiameterItem = 2104;
    static constexpr int kMotorItem = 2264;

    using CZR_NuboCutSettings2Pane_General4::CZR_NuboCutSettings2Pane_General4;
    bool AttachControls() override;
    bool InitControls() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    void LoadValues() override;
    bool SaveValues() override;
    bool OnValueChanged(int code, HWND window) override;
    int SetUnits(int unitCode) override;
    void OnModeSelected();

    CZR_ControlDropList mode;
    CZR_ControlStaticText diameterCaption;
    CZR_ControlEditBoxMeasure diameter;
    CZR_ControlCheckBox motor;
};

class CZR_NuboCutSettings2Pane_General_Silhouette4 : public CZR_NuboCutSettings2Pane_General4 {
public:
    static constexpr int kCuttingMatItem = 2269;

    using CZR_NuboCutSettings2Pane_General4::CZR_NuboCutSettings2Pane_General4;
    bool AttachControls() override;
    bool InitControls() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    void LoadValues() override;
    bool SaveValues() override;
    // The test cut runs from the pane and the cut dialog stays open.
    void OnTestCut() override;

    CZR_ControlCheckBox cuttingMat;
    // How many test cuts the pane started (each one ran with the sliders' values).
    int testCutsRun = 0;
};
