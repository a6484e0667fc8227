#pragma once
// Print Setup: the user picks a print queue and a paper for it. A test script answers first (key
// "printsetup": no entry cancels; the entries are the queue, then optionally the paper as
// "<width>x<height>" in inches, then optionally its margins as "<left>,<top>,<right>,<bottom>" in
// inches); then the desktop back end's dialog; without either the dialog reports a cancel.

#include "platform/window/WindowTypes.h"

#include <functional>
#include <string>

struct PrintSetupChoice {
    std::u16string printer; // the queue; on entry the one to preselect (may be empty)
    // The chosen paper in inches; 0 when the queue's default page stands.
    double paperWidth = 0, paperHeight = 0;
    // The paper's unprintable border in inches, valid when hasMargins is set.
    bool hasMargins = false;
    double marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
};

// True when the user confirmed; choice then holds the queue (never empty) and what was chosen.
[[nodiscard]] bool RunPrintSetup(HWND owner, PrintSetupChoice& choice);

// The desktop's dialog: answers whether the user confirmed, filling choice.
using PrintSetupPresenter = std::function<bool(HWND owner, PrintSetupChoice& choice)>;
void SetPrintSetupPresenter(PrintSetupPresenter presenter);
