#pragma once
// The "3D Extrude" dialog: the extrusion of the selected shapes along an offset and a depth is
// previewed under the page's objects and, on "OK", added under the lowest selected object as a
// new object "3D Extrude" in one step; the selected shapes stay as they are. Typed offsets and
// depth are held to the ranges of their spin arrows.

#include "dialogs/effects/NuboItemStepDialog.h"
#include "operations/effects/NuboFxExtrude.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"

class CZR_NuboPage;

class CZR_NuboFxExtrudeDialog : public CZR_NuboItemStepDialog {
public:
    static constexpr unsigned kTemplate = 497;
    static constexpr int kXOffsetItem = 1510;
    static constexpr int kYOffsetItem = 1509;
    static constexpr int kDepthItem = 1511;
    static constexpr int kFourthItem = 1512;
    static constexpr int kPerspectiveItem = 1169;
    static constexpr int kRemoveForegroundItem = 2076;
    static constexpr int kAutoPreviewItem = 1516;
    static constexpr int kUpdatePreviewItem = 1515;

    CZR_NuboFxExtrudeDialog(CZR_NuboFxDialogHost& host, CZR_NuboPage& page);
    ~CZR_NuboFxExtrudeDialog() override;

    bool AttachControls() override;
    bool InitControls() override;
    void LoadSettings() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override;

    // 0 inch, 1 millimetre, 2 centimetre: the factor, the boxes' unit and their spin ranges.
    void SetUnits(int unit);
    // False, storing nothing, when a box does not read as a number. showAgain shows the
    // lengths as they were taken.
    bool ReadControls(bool showAgain);
    bool RefreshPreview();
    bool ApplyExtrude();

    const CZR_NuboExtrudeParams& GetParams() const { return m_params; }

private:
    void DropPreview();

    CZR_NuboPage& m_page;
    CZR_NuboExtrudeParams m_params;
    bool m_autoPreview = true;
    double m_offsetLimit = 100.0;
    double m_depthLimit = 100.0;
    CZR_ControlEditBoxMeasure m_xOffset, m_yOffset, m_depth;
    CZR_ControlEditBox m_fourth;
    CZR_ControlCheckBox m_perspective, m_autoPreviewBox, m_removeForeground;
};
