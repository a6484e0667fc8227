#include "cutui/NuboTestConnectionDialog.h"

#include "core/NuboProgress.h"
#include "cutters/CutterSettings.h"
#include "devices/base/NuboDevice.h"
#include "devices/transports/SerialIo.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/MessageBoxRequest.h"
#include "ui/framework/PleaseWaitDialog.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

bool CZR_NuboTestConnectionDialog::OnCommand(int id, const DialogMessage&)
{
    if (id == IDOK || id == IDCANCEL) {
        End(id);
        return true;
    }
    return false;
}

int RunConnectionTest(HWND owner, CZR_NuboDevice* driver, CZR_NuboDocument* document, int timeoutMs)
{
    if (!driver)
        return 0;
    // The driver polls this flag between writes; the wait window sets it when it gives up.
    CZR_NuboProgress stopper;
    CZR_NuboProgress* previous = driver->progress;
    driver->progress = &stopper;
    CZR_PleaseWaitDialog wait;
    wait.SetCancelEnabled(true);
    std::mutex lock;
    std::condition_variable wake;
    bool finished = false;
    bool stopWatching = false;
    std::thread worker([&] {
        driver->TestConnection(document);
        {
            std::lock_guard<std::mutex> hold(lock);
            finished = true;
        }
        wake.notify_all();
        wait.End(kConnectionTestDone);
    });
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> hold(lock);
        if (!wake.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] { return finished || stopWatching; }))
            wait.End(kConnectionTestTimedOut);
    });
    int result = wait.RunModal(CZR_PleaseWaitDialog::kTemplateId, owner);
    stopper.SetCancelled(true);
    {
        std::lock_guard<std::mutex> hold(lock);
        stopWatching = true;
        if (finished && result != kConnectionTestTimedOut)
            result = kConnectionTestDone;
    }
    wake.notify_all();
    worker.join();
    watchdog.join();
    driver->progress = previous;
    if (result != kConnectionTestDone && result != kConnectionTestTimedOut)
        result = kConnectionTestCancelled;
    return result;
}

bool ConfirmSerialPort(HWND owner, CZR_NuboCutterSettings* model, const char16_t* caption, bool refuseUnopened)
{
    if (!model || model->connection_type != kConnectionSerial)
        return true;
    const CZR_DevicePortInfo& port = model->GetCurrentPort();
    // "<Auto Detect>" leaves the search to the driver, which reports a cutter it cannot find.
    if (!port.HasPort())
        return true;
    std::u16string problem;
    const SerialPortCheck check = CheckSerialPortUsable(port, problem);
    if (check == SerialPortCheck::Usable || (check == SerialPortCheck::CannotOpen && !refuseUnopened))
        return true;
    MessageBoxText(owner, caption, u"%s", problem.c_str());
    return false;
}
