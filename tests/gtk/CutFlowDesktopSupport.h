#pragma once
// Shared by the desktop tests that cut through the real main window: a driver clock without pauses,
// a main window that counts finished cuts and keeps their outcome codes, and a rectangle shape.

#include "devices/base/DriverClock.h"
#include "document/NuboObjectShape.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <atomic>
#include <memory>
#include <vector>

namespace cutflowtest {

// The drivers' pauses cost nothing here; the cutter's pace is the reader's.
class NoPauseClock : public CZR_DriverClock {
public:
    bool Sleep(int, const std::atomic<bool>* cancel) override { return !(cancel && cancel->load()); }
};

class CountingWorkspace : public CZR_NuboWorkspaceDialog {
public:
    bool OnCutDone3() override
    {
        ++ended;
        return CZR_NuboWorkspaceDialog::OnCutDone3();
    }
    void ReportCutResult(int brand, int code, HWND owner) override
    {
        reports.push_back(code);
        CZR_NuboWorkspaceDialog::ReportCutResult(brand, code, owner);
    }
    std::atomic<int> ended{0};
    std::vector<int> reports;
};

inline std::unique_ptr<CZR_NuboObject> Rectangle(double left, double top, double right, double bottom)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    auto path = std::make_unique<CZR_NuboSubPath>();
    path->MoveTo(left, top);
    path->LineTo(right, top);
    path->LineTo(right, bottom);
    path->LineTo(left, bottom);
    path->Close();
    if (shape->OwnPathList().AddSubPath(path.get()))
        path.release();
    shape->SetMatrix(CZR_Matrix2D(), kMatrixCommit);
    return shape;
}

} // namespace cutflowtest
