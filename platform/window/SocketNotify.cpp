// Socket readiness as window messages.

#include "platform/window/SocketNotify.h"

#include "platform/window/Window.h"
#include "platform/window/WindowInternal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>

namespace winsys {

namespace {

bool IsListening(int fd)
{
    int accepting = 0;
    socklen_t len = sizeof(accepting);
    return getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &accepting, &len) == 0 && accepting != 0;
}

WORD SocketError(int fd)
{
    int err = 0;
    socklen_t len = sizeof(err);
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
        return 0;
    return static_cast<WORD>(err);
}

} // namespace

void PollSockets(ThreadState& ts)
{
    if (ts.sockets.empty())
        return;
    std::vector<SocketWatch> snapshot = ts.sockets;
    for (const SocketWatch& s : snapshot) {
        pollfd p{s.fd, static_cast<short>(POLLIN | POLLPRI | POLLOUT | POLLRDHUP), 0};
        if (poll(&p, 1, 0) <= 0)
            continue;
        auto it =
            std::find_if(ts.sockets.begin(), ts.sockets.end(), [&](const SocketWatch& w) { return w.key == s.key; });
        if (it == ts.sockets.end())
            continue;
        SocketWatch& w = *it;
        auto post = [&](long event, WORD error) {
            w.pending |= event;
            PostSocketNote(ts, w.hwnd, w.message, static_cast<WPARAM>(w.fd),
                           WSAMAKESELECTREPLY(static_cast<WORD>(event), error), w.key);
        };
        if (p.revents & POLLNVAL)
            continue;
        bool hangup = (p.revents & (POLLHUP | POLLRDHUP | POLLERR)) != 0;
        if ((w.events & FD_CONNECT) && !w.connectSent && (p.revents & (POLLOUT | POLLERR | POLLHUP))) {
            w.connectSent = true;
            post(FD_CONNECT, SocketError(w.fd));
        }
        if ((p.revents & POLLIN) && !(w.pending & (FD_READ | FD_ACCEPT))) {
            if (IsListening(w.fd)) {
                if (w.events & FD_ACCEPT)
                    post(FD_ACCEPT, 0);
            } else if (w.events & FD_READ) {
                int available = 0;
                if (ioctl(w.fd, FIONREAD, &available) != 0)
                    available = 0;
                if (available <= 0) {
                    w.lastAvailable = 0;
                } else if (w.readArmed || available != w.lastAvailable) {
                    w.readArmed = false;
                    w.lastAvailable = available;
                    post(FD_READ, 0);
                }
            }
        }
        if ((p.revents & POLLPRI) && (w.events & FD_OOB) && !(w.pending & FD_OOB))
            post(FD_OOB, 0);
        if ((p.revents & POLLOUT) && (w.events & FD_WRITE) && !(w.pending & FD_WRITE) && !w.writeSent) {
            w.writeSent = true;
            post(FD_WRITE, 0);
        }
        if (hangup && (w.events & FD_CLOSE) && !w.closeSent) {
            char probe;
            // Data still waiting is read before the close is reported.
            if (!((w.events & FD_READ) && recv(w.fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT) > 0)) {
                w.closeSent = true;
                post(FD_CLOSE, SocketError(w.fd));
            }
        }
    }
}

void SocketMessageTaken(ThreadState& ts, uint64_t key, long events)
{
    for (SocketWatch& w : ts.sockets)
        if (w.key == key)
            w.pending &= ~events;
}

void SocketWindowDestroyed(ThreadState& ts, HWND hwnd)
{
    ts.sockets.erase(
        std::remove_if(ts.sockets.begin(), ts.sockets.end(), [&](const SocketWatch& w) { return w.hwnd == hwnd; }),
        ts.sockets.end());
}

} // namespace winsys

using namespace winsys;

void WSAAsyncSelectReenable(int fd)
{
    for (SocketWatch& w : CurrentThread().sockets)
        if (w.fd == fd)
            w.readArmed = true;
}

int WSAAsyncSelect(int fd, HWND hwnd, UINT message, long events)
{
    if (fd < 0)
        return -1;
    ThreadState& ts = CurrentThread();
    ts.sockets.erase(
        std::remove_if(ts.sockets.begin(), ts.sockets.end(), [&](const SocketWatch& w) { return w.fd == fd; }),
        ts.sockets.end());
    if (events == 0)
        return 0;
    Window* w = FromHandle(hwnd);
    if (!w || w->thread.get() != &ts)
        return -1;
    SocketWatch watch;
    watch.fd = fd;
    watch.hwnd = hwnd;
    watch.message = message;
    watch.events = events;
    watch.key = ts.nextSocketKey++;
    ts.sockets.push_back(watch);
    return 0;
}
