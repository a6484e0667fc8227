#pragma once
// "Tablet Server" (template 609): starts and stops the local-network server through which the
// companion app sends cut jobs, and shows its settings (start with the program, require a
// password, the password). The settings apply as each box changes.

#include "ui/framework/Dialog.h"

inline constexpr unsigned kWifiManagerDialogTemplate = 609;

// What the dialog asks of the main window: the server is the program's one local-network server.
class CZR_NuboWifiManagerHost {
public:
    virtual ~CZR_NuboWifiManagerHost() = default;
    // Creates the server when there is none yet and starts it on the main window; true when it runs.
    virtual bool StartLocalServer() = 0;
    virtual void StopLocalServer() = 0;
    virtual bool IsLocalServerRunning() = 0;
};

class CZR_NuboWifiManagerDialog : public CZR_Dialog {
public:
    explicit CZR_NuboWifiManagerDialog(CZR_NuboWifiManagerHost& host) : m_host(host) {}

    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;

    bool AttachControls() override;
    void ValuesToControls();
    // The boxes into the preferences: the password only while it is required.
    bool ControlsToValues();

private:
    void StartServer();

    CZR_NuboWifiManagerHost& m_host;
};
