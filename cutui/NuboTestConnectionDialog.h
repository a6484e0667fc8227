#pragma once
// "Test Connection": tells the user what the test does and asks before it runs. The test itself
// runs the driver's connection test on a worker thread under a wait window that the user can
// cancel and that gives up after a time-out, so a cutter that never answers cannot hold the
// dialog.

#include "ui/framework/Dialog.h"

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

// Runs driver->TestConnection(document) under the wait window over owner; the driver is asked to
// stop on Cancel or after timeoutMs and is always finished with when this returns.
int RunConnectionTest(HWND owner, CZR_NuboDevice* driver, CZR_NuboDocument* document, int timeoutMs);
