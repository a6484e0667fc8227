/*
 * Ties the two buttons and the bar to their template items, starts the marquee and ends the dialog
 * with 1 or 2 by the button pressed.
 */
#include "cutui/controllers/NuboProgressScanMarksDialog.h"

#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

bool CZR_NuboProgressScanMarksDialog::OnInitDialog()
{
    HWND window = GetWindow();
    okButton.AttachToDialogItem(kOkItem, &window, 0);
    cancelButton.AttachToDialogItem(kCancelItem, &window, 0);
    bar.AttachToDialogItem(kBarItem, &window, 0);
    if (HWND barWindow = bar.GetWindow()) {
        // PBM_SETMARQUEE animates a bar only if it has the PBS_MARQUEE style, so the style goes on
        // first.
        SetWindowLongPtrW(barWindow, GWL_STYLE, GetWindowLongPtrW(barWindow, GWL_STYLE) | PBS_MARQUEE);
        SendMessageW(barWindow, PBM_SETMARQUEE, TRUE, kMarqueeStepMs);
    }
    return true;
}

bool CZR_NuboProgressScanMarksDialog::OnCommand(int id, const DialogMessage&)
{
    if (id == kOkItem) {
        End(1);
        return true;
    }
    // Id 2 is IDCANCEL, which Windows sends for Escape.
    if (id == kCancelItem || id == 2) {
        End(2);
        return true;
    }
    return false;
}
