/*
 * Opens one TCP socket by trying a host's addresses in order, and moves bytes over it through the
 * io helpers, which do the waiting. Connect must succeed before Send and Receive have a descriptor
 * to work on, and it stores the socket only once the connection stands. It first closes an earlier
 * connection. Close may be called in any state, since -1 marks that there is nothing to close.
 */
#include "platform/net/TcpConnection.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nubo::net {

TcpConnection::~TcpConnection()
{
    Close();
}

bool TcpConnection::Connect(const std::string& host, uint16_t port, uint32_t timeoutMs, const io::CancelFlag* cancel,
                            int& error)
{
    Close();
    error = 0;
    if (host.empty() || port == 0) {
        error = EINVAL;
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    int lookup = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    if (lookup != 0) {
        // Lookup codes are kept negative and errno values are positive, so one int can carry both
        // without overlap.
        error = lookup < 0 ? lookup : -lookup;
        return false;
    }
    for (addrinfo* entry = found; entry; entry = entry->ai_next) {
        int fd = ::socket(entry->ai_family, entry->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, entry->ai_protocol);
        if (fd < 0) {
            error = errno;
            continue;
        }
        int result = ::connect(fd, entry->ai_addr, entry->ai_addrlen);
        if (result != 0 && errno == EINPROGRESS) {
            // The time limit starts anew for each address: with 3000 ms and two silent addresses
            // the call can take about 6 seconds.
            io::IoStatus status = io::WaitWritable(fd, timeoutMs, cancel, error);
            if (status == io::IoStatus::Ok) {
                // Writable means just that the attempt has ended; SO_ERROR tells whether it
                // succeeded.
                int socketError = 0;
                socklen_t size = sizeof(socketError);
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &socketError, &size);
                result = socketError == 0 ? 0 : -1;
                if (socketError)
                    error = socketError;
            } else {
                if (error == 0)
                    error = status == io::IoStatus::Cancelled ? ECANCELED : ETIMEDOUT;
                result = -1;
            }
        } else if (result != 0) {
            error = errno;
        }
        if (result == 0) {
            // Small writes go out at once instead of waiting for earlier data to be acknowledged.
            int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
            m_fd = fd;
            // An earlier address may have left its errno here.
            error = 0;
            break;
        }
        ::close(fd);
        if (io::IsCancelled(cancel))
            break;
    }
    ::freeaddrinfo(found);
    return m_fd >= 0;
}

io::IoStatus TcpConnection::Send(const void* data, size_t length, size_t& sent, uint32_t timeoutMs,
                                 const io::CancelFlag* cancel, int& error)
{
    return io::WriteAll(m_fd, data, length, sent, timeoutMs, cancel, error, true);
}

io::IoStatus TcpConnection::Receive(void* buffer, size_t length, size_t& got, uint32_t timeoutMs,
                                    const io::CancelFlag* cancel, int& error)
{
    io::ReadBounds bounds;
    bounds.totalMs = timeoutMs;
    bounds.returnOnData = true;
    return io::ReadUpTo(m_fd, buffer, length, got, bounds, cancel, error, true);
}

void TcpConnection::ShutdownSend()
{
    // Only the sending half ends: the peer reads end of stream, while Receive can still take its
    // answer.
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_WR);
}

void TcpConnection::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

} // namespace nubo::net
