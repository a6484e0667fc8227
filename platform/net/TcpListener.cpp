/*
 * Wraps the IPv4 socket calls a service needs and hands plain descriptors to the caller, who owns
 * them and ends them with CloseSocket. ListenTcp makes the listener, AcceptTcp takes peers from
 * it, and ReceiveNow reads what has arrived from one. The outcome is in the return value and,
 * where there is one, the error argument.
 */
#include "platform/net/TcpListener.h"

#include <cerrno>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nubo::net {

int ListenTcp(uint16_t port, int backlog, int& error)
{
    error = 0;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    // Without this, bind can fail with EADDRINUSE after a restart while old connections linger in
    // TIME_WAIT.
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, backlog) != 0) {
        error = errno;
        ::close(fd);
        return -1;
    }
    return fd;
}

uint16_t LocalPortOf(int fd)
{
    sockaddr_in address{};
    socklen_t size = sizeof(address);
    if (fd < 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0 || address.sin_family != AF_INET)
        return 0;
    return ntohs(address.sin_port);
}

int AcceptTcp(int listenFd, int& error)
{
    error = 0;
    int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    // -1 with error still 0 tells the caller that nobody is waiting, which is no failure.
    if (fd < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
        error = errno;
    return fd;
}

std::string PeerAddressOf(int fd)
{
    sockaddr_in peer{};
    socklen_t size = sizeof(peer);
    char text[INET_ADDRSTRLEN] = {};
    if (fd < 0 || ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0 || peer.sin_family != AF_INET ||
        !::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof(text)))
        return std::string();
    return text;
}

// length must be above 0: a receive of zero bytes returns 0, which reads as a closed peer.
long ReceiveNow(int fd, void* buffer, size_t length, int& error)
{
    error = 0;
    for (;;) {
        ssize_t got = ::recv(fd, buffer, length, MSG_DONTWAIT);
        if (got >= 0)
            return static_cast<long>(got);
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            error = errno;
        return -1;
    }
}

void CloseSocket(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

} // namespace nubo::net
