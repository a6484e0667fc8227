/*
 * Gives the progress dialog base a start function that sets the scanning text and then runs the
 * owner's scan.
 */
#include "cutui/controllers/NuboHpglAutoScanProgressDialog.h"

#include "cutui/controllers/ControllerStrings.h"

CZR_NuboHpglAutoScanProgressDialog::CZR_NuboHpglAutoScanProgressDialog(
    std::function<void(CZR_NuboProgress*)> startMarkScan)
    : CZR_NuboProgressDialog(
          nullptr,
          [this, scan = std::move(startMarkScan)]() {
              SetTextById(controller_strings::kScanning);
              // Calling an empty std::function would throw.
              if (scan)
                  scan(this);
              return true;
          },
          false)
{
}
