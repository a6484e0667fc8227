#pragma once
// The knockout dialog: the frontmost selected object, widened or narrowed by a gap, is cut out of
// the objects behind it. "Preview" shows the result over the subdued page; "OK" replaces the
// selected objects by it as one step. With fewer than two objects "OK" changes nothing.

#include "dialogs/effects/NuboItemStepDialog.h"
#include "ui/framework/ControlEditBox.h"

#include <memory>

class CZR_NuboObject;
class CZR_NuboObjectGroupFolder;

class CZR_NuboKnockoutDialog : public CZR_NuboItemStepDialog {
public:
    static constexpr unsigned kTemplate = 867;
    static constexpr int kGapItem = 1599;
    static constexpr int kPreviewItem = 2055;

    CZR_NuboKnockoutDialog(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection);
    ~CZR_NuboKnockoutDialog() override;

    bool AttachControls() override;
    bool InitControls() override;
    void LoadSettings() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override;
    bool Finish(int result) override;

    bool Apply();
    bool Preview();

    double GetGap() const { return m_gap; }
    const CZR_NuboObject* GetPreviewResult() const;

private:
    // True when the box gave a new gap.
    bool ReadGap();
    std::unique_ptr<CZR_NuboObjectGroupFolder> Run(double gap) const;
    void DropOverlay();

    CZR_ControlEditBoxMeasure m_gapBox;
    std::unique_ptr<CZR_NuboObjectGroupFolder> m_result;
    double m_gap = 0.0;
};
