#pragma once
// The dialogs of two appearance settings that objects carry and rebuild from their outline: the
// lattice (crossing bars) and the line fill (hatch lines). "Preview" gives the settings to the
// selected objects so that the canvas shows them, "OK" keeps that as one step, "Cancel" takes the
// objects back to their former appearance.

#include "dialogs/effects/NuboItemStepDialog.h"
#include "document/services/EffectSettings.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/ControlLists.h"
#include "ui/controls/NuboControlLatticePreview.h"

#include <memory>
#include <vector>

class CZR_NuboLatticeDialog : public CZR_NuboItemStepDialog {
public:
    static constexpr unsigned kTemplate = 392;
    static constexpr int kWidthItem = 1352;
    static constexpr int kGapItem = 1353;
    static constexpr int kAngleItem = 1354;
    static constexpr int kRotateItem = 1355;
    static constexpr int kPreviewButtonItem = 1356;
    static constexpr int kPreviewItem = 1357;
    static constexpr int kWidthSliderItem = 1407;
    static constexpr int kGapSliderItem = 1408;
    static constexpr int kAngleSliderItem = 1409;
    static constexpr int kRotateSliderItem = 1410;
    static constexpr int kLinesItem = 1742;
    static constexpr int kInverseItem = 1169;

    CZR_NuboLatticeDialog(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection);
    ~CZR_NuboLatticeDialog() override;

    bool AttachControls() override;
    bool InitControls() override;
    void LoadSettings() override;
    // False for a width or gap of 0 or less, which keeps "OK" and "Preview" from going on.
    bool SaveSettings() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override;
    bool OnHScroll(WPARAM wParam, HWND control) override;

    bool Apply();
    bool PreviewOnObjects();
    // The bars of the settings over the preview's area.
    void RebuildPreview();

    const CZR_NuboLatticeSettings& GetSettings() const { return m_settings; }
    const NuboObjectList& GetPreviewObjects() const { return m_previewList; }
    // An angle brought into 0..359 (-30 is 330, 725 is 5).
    static int WrapDegrees(long long value);

private:
    void SetUnits();
    void ShowLength(CZR_ControlEditBoxMeasure& box, double inches, int decimals);
    bool OnLengthBox(bool width);
    bool OnAngleBox(bool angle);
    void OnLengthSlider(bool width);
    void OnAngleSlider(bool angle);
    void GiveObjectsTheSettings();

    CZR_NuboLatticeSettings m_settings;
    CZR_ControlEditBoxMeasure m_width, m_gap;
    CZR_ControlEditBox m_angle, m_rotate;
    CZR_ControlSlider m_widthSlider, m_gapSlider, m_angleSlider, m_rotateSlider;
    CZR_ControlDropList m_lines;
    CZR_ControlCheckBox m_inverse;
    CZR_NuboControlLatticePreview m_preview;
    std::vector<std::unique_ptr<CZR_NuboObject>> m_previewObjects;
    NuboObjectList m_previewList;
};

class CZR_NuboLineFillDialog : public CZR_NuboItemStepDialog {
public:
    static constexpr unsigned kTemplate = 862;
    static constexpr int kSpacingItem = 1599;
    static constexpr int kAngleItem = 2017;
    static constexpr int kCrossHatchItem = 2104;
    static constexpr int kAlternateItem = 1169;
    static constexpr int kKeepOutlineItem = 2040;
    static constexpr int kAutoPreviewItem = 2070;
    static constexpr int kPreviewItem = 2039;

    CZR_NuboLineFillDialog(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection);

    bool AttachControls() override;
    bool InitControls() override;
    void LoadSettings() override;
    // False for a spacing of 0 or less, or one that gives a selected object more lines in one
    // direction than the fill allows.
    bool SaveSettings() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override;

    bool Apply();
    bool PreviewOnObjects();

    const CZR_NuboLineFillSettings& GetSettings() const { return m_settings; }

private:
    bool SpacingFits(double spacing) const;
    void GiveObjectsTheSettings();

    CZR_NuboLineFillSettings m_settings;
    CZR_ControlEditBoxMeasure m_spacing;
    CZR_ControlEditBox m_angle, m_crossHatch;
    CZR_ControlCheckBox m_alternate, m_keepOutline, m_autoPreviewBox;
    bool m_autoPreview = false;
};
