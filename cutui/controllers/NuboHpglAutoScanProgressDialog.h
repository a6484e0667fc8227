#pragma once
// The window an automatic print-and-cut dialog shows while the cutter searches the marks: the cut
// progress window (template 223) with another owner. When it opens it shows "Scanning..." and
// hands itself, as the progress report, to the owner's mark scan, which runs the search on a
// thread and ends the window through Finish; found or not, the window ends with 1 and the owner
// tells the two apart by its own result. It never notifies the main window.

#include "dialogs/progress/NuboProgressDialog.h"

#include <functional>

class CZR_NuboHpglAutoScanProgressDialog : public CZR_NuboProgressDialog {
public:
    static constexpr unsigned kTemplateId = kProgressDialogTemplate;

    // startMarkScan: the owner's scan, called on the user-interface thread once the window is up.
    explicit CZR_NuboHpglAutoScanProgressDialog(std::function<void(CZR_NuboProgress*)> startMarkScan);
};
