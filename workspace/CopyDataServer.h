#pragma once
// What another copy of the program hands over (a name to import, a project to open) arrives at
// the main window as WM_COPYDATA of kind 1000 or 1002, over the per-user local socket.

#include "platform/net/LocalMessageSocket.h"
#include "platform/window/WindowTypes.h"

// The private message the socket's readiness arrives as.
inline constexpr UINT kCopyDataSocketMessage = 0x8000 + 0x33;

class CopyDataServer {
public:
    // Listens at path (LocalMessageSocketPath when empty) for window; false when another copy
    // listens there or the socket cannot be made.
    bool Start(HWND window, const std::string& path = {});
    void Stop();
    // On kCopyDataSocketMessage: reads one message and sends it to the window as WM_COPYDATA.
    // False when nothing was delivered.
    bool OnSocketReady();
    LocalMessageServer& GetServer() { return m_server; }

private:
    LocalMessageServer m_server;
    HWND m_window = nullptr;
};
