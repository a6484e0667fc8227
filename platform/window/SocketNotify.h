#pragma once
// Socket readiness delivered as window messages, so a server can run on the user-interface thread's
// message loop instead of a thread of its own. The loop polls the watched descriptors whenever it
// looks for messages and posts `message` to the window with wParam the descriptor and lParam
// WSAMAKESELECTREPLY(event, error).
//
// FD_READ comes when data arrives and again whenever the amount waiting changes (the handler read
// some, or more arrived) or after WSAAsyncSelectReenable (which a socket wrapper calls after each
// receive); a handler that leaves the data unread is not flooded. FD_ACCEPT and FD_OOB come again
// once the previous one has been taken from the queue and the descriptor is still ready;
// FD_CONNECT and FD_CLOSE come once (FD_CLOSE after the waiting data has been read); FD_WRITE comes
// once when the descriptor first becomes writable after each WSAAsyncSelect call (call it again
// after a send that would have blocked).

#include "platform/window/WindowConstants.h"
#include "platform/window/WindowTypes.h"

// events 0 stops watching. Answers 0, or -1 for a bad window or descriptor.
int WSAAsyncSelect(int fd, HWND hwnd, UINT message, long events);
void WSAAsyncSelectReenable(int fd);
constexpr LPARAM WSAMAKESELECTREPLY(WORD event, WORD error)
{
    return MAKELPARAM(event, error);
}
