#pragma once
// "Detecting Registration Marks...": shown while a cutter looks for the printed marks on its own.
// The program cannot see when the cutter is done, so the user presses OK (1) once it has finished,
// or Cancel (2); the bar runs a marquee meanwhile.

#include "ui/framework/ControlButtons.h"
#include "ui/framework/Dialog.h"

class CZR_NuboProgressScanMarksDialog : public CZR_Dialog {
public:
    static constexpr unsigned kTemplateId = 560;
    static constexpr int kBarItem = 1751;
    static constexpr int kOkItem = 1750;
    static constexpr int kCancelItem = 1755;
    static constexpr unsigned kMarqueeStepMs = 100;

    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;

private:
    CZR_ControlButton okButton, cancelButton;
    CZR_ControlProgressBar bar;
};
