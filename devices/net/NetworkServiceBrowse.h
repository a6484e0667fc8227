#pragma once
// Fills one of the program's service browsers (the cutter services or the AirPrint printers) off
// the user-interface thread: the browser is made when missing, browses for a bounded time on a
// thread of its own, and the window named gets a posted message when the list is complete. The
// owner keeps the object alive while the thread may run; destruction stops and joins it.

#include "platform/window/WindowTypes.h"

#include <atomic>
#include <cstdint>
#include <thread>

class CZR_LocalNetworkServer;

namespace nubo::devices {

enum class NetworkBrowser { CutterServices, AirPrint };

// Whether service discovery can be used here (the DNS-SD library is installed).
bool NetworkBrowsingAvailable();
// The process-wide browser, made (not started) when missing; null when it cannot be made.
CZR_LocalNetworkServer* MakeNetworkBrowser(NetworkBrowser which);

class NetworkServiceBrowse {
public:
    static constexpr uint32_t kBrowseTimeMs = 2000;

    NetworkServiceBrowse() = default;
    NetworkServiceBrowse(const NetworkServiceBrowse&) = delete;
    NetworkServiceBrowse& operator=(const NetworkServiceBrowse&) = delete;
    ~NetworkServiceBrowse() { Stop(); }

    // Starts a browse unless one runs; the message is posted to the window when it ends, whether
    // or not the browse could run (Ran says). False when nothing was started.
    bool Start(NetworkBrowser which, HWND notify, UINT message, WPARAM wParam, LPARAM lParam,
               uint32_t timeoutMs = kBrowseTimeMs);
    // Asks the browse to end early and waits for it.
    void Stop();
    bool Running() const { return m_running.load(); }
    // Whether the last browse that ended could reach the discovery service.
    bool Ran() const { return m_ran.load(); }

private:
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_ran{false};
};

} // namespace nubo::devices
