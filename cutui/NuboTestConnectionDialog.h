#pragma once
// "Test Connection": tells the user what the test does and asks before it runs. The test itself
// runs the driver's connection test on a worker thread under a wait window that the user can
// cancel and that gives up after a time-out, so a cutter that never answers cannot hold the
// dialog.

#include "ui/framework/Dialog.h"

class CZR_NuboCutterSettings;
class CZR_NuboDevice;
class CZR_NuboDocument;

inline constexpr unsigned kTestConnectionTemplate = 553;

class CZR_NuboTestConnectionDialog : public CZR_Dialog {
public:
    bool OnCommand(int id, const DialogMessage& message) override;
};

// What RunConnectionTest ends with.
inline constexpr int kConnectionTestDone = 1;
inline constexpr int kConnectionTestCancelled = 2;
inline constexpr int kConnectionTestTimedOut = 3;
// Not run: the chosen serial port is not a serial device (the user was told).
inline constexpr int kConnectionTestPortRefused = 4;

// Runs driver->TestConnection(document) under the wait window over owner; the driver is asked to
// stop on Cancel or after timeoutMs and is always finished with when this returns.
int RunConnectionTest(HWND owner, CZR_NuboDevice* driver, CZR_NuboDocument* document, int timeoutMs);

// Before a connection test or a cut: a model on a serial line must name a device that is a
// terminal, or the user is told so over owner (under caption) and false comes back; so a typed
// path to a file or to /dev/null never reaches the driver. A device that cannot be opened (not
// plugged in) is refused only with refuseUnopened: a cut leaves it to the driver, which reports
// a cutter it cannot find. Other connections are not looked at.
bool ConfirmSerialPort(HWND owner, CZR_NuboCutterSettings* model, const char16_t* caption, bool refuseUnopened);
