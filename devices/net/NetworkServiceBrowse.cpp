#include "devices/net/NetworkServiceBrowse.h"

#include "devices/net/LocalNetworkServer.h"
#include "platform/net/DnsSd.h"
#include "platform/window/MessageLoop.h"

namespace nubo::devices {

bool NetworkBrowsingAvailable()
{
    return nubo::net::DnsSdAvailable();
}

CZR_LocalNetworkServer* MakeNetworkBrowser(NetworkBrowser which)
{
    if (which == NetworkBrowser::AirPrint)
        return StartAirPrintBrowser() ? GetAirPrintBrowser() : nullptr;
    return StartCutterBrowser() ? GetCutterBrowser() : nullptr;
}

bool NetworkServiceBrowse::Start(NetworkBrowser which, HWND notify, UINT message, WPARAM wParam, LPARAM lParam,
                                 uint32_t timeoutMs)
{
    if (m_running.load())
        return false;
    if (m_thread.joinable())
        m_thread.join();
    CZR_LocalNetworkServer* browser = MakeNetworkBrowser(which);
    if (!browser)
        return false;
    m_stop = false;
    m_running = true;
    // The browsers live until the exit hook, which runs after every dialog is gone.
    m_thread = std::thread([this, browser, notify, message, wParam, lParam, timeoutMs] {
        m_ran = browser->BrowseFor(timeoutMs, m_stop);
        m_running = false;
        if (!m_stop.load() && notify)
            PostMessageW(notify, message, wParam, lParam);
    });
    return true;
}

void NetworkServiceBrowse::Stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace nubo::devices
