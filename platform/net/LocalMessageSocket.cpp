/*
 * Passes short messages between local processes over a Unix stream socket, one message to a
 * connection. LocalMessageSocketPath chooses the socket's file name, Listen binds it, and Receive
 * then accepts, checks and reads one sender at a time. SendLocalMessage is the other end: it
 * connects, writes the kind and the data, and closes, and that close marks the end of the message.
 * The server keeps its descriptor and path together; Listen sets both and Close clears both.
 */
#include "platform/net/LocalMessageSocket.h"

#include "platform/system/SystemFolders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int kReadTimeoutMs = 2000;

bool FillAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The path must leave room for its terminator, which the copy below takes along: on Linux
    // sun_path holds 108 bytes, so 107 characters fit and 108 are refused.
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Whether someone answers at path.
bool SomeoneListens(const std::string& path)
{
    sockaddr_un address;
    if (!FillAddress(path, address))
        return false;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool answered = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return answered;
}

void SetReason(std::string* reason, const char* text)
{
    if (reason)
        *reason = text;
}

} // namespace

std::string LocalMessageSocketPath(const char* name)
{
    std::string folder;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    // lstat does not follow a link, so a link in place of the folder is refused. No permission bit
    // may be set for group or others: 0700 passes, while 0750 & 077 leaves 050 and sends the
    // choice to the temporary folder.
    if (runtime && runtime[0] == '/' && lstat(runtime, &info) == 0 && S_ISDIR(info.st_mode) &&
        info.st_uid == getuid() && (info.st_mode & 077) == 0)
        folder = runtime;
    else if (nubo::system::PrivateTempFolder(folder) != 0)
        return {};
    return folder + "/nubovant-" + (name ? name : "copydata") + ".sock";
}

bool LocalMessageServer::Listen(const std::string& path)
{
    Close();
    sockaddr_un address;
    if (!FillAddress(path, address))
        return false;
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode) || info.st_uid != getuid() || SomeoneListens(path))
            return false;
        unlink(path.c_str());
    }
    m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_fd < 0)
        return false;
    // The umask applies to the whole process, so it is narrowed just around bind, which creates
    // the socket file, and put back at once.
    const mode_t old = umask(077);
    const bool bound = bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    umask(old);
    if (!bound || listen(m_fd, 8) != 0) {
        close(m_fd);
        m_fd = -1;
        return false;
    }
    m_path = path;
    // -1 marks that no user was set; a uid given to SetAllowedUser beforehand is kept.
    if (m_allowed == static_cast<uid_t>(-1))
        m_allowed = getuid();
    return true;
}

void LocalMessageServer::Close()
{
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
        struct stat info {};
        if (!m_path.empty() && lstat(m_path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode))
            unlink(m_path.c_str());
    }
    m_path.clear();
}

bool LocalMessageServer::Receive(uint32_t& kind, std::vector<uint8_t>& data, std::string* reason)
{
    data.clear();
    kind = 0;
    if (m_fd < 0) {
        SetReason(reason, "not listening");
        return false;
    }
    // The listening socket is non-blocking, so with nobody waiting this fails at once. The
    // accepted socket is blocking, which is why poll goes before each read.
    const int peer = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) {
        SetReason(reason, "no connection");
        return false;
    }
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || credentials.uid != m_allowed) {
        close(peer);
        SetReason(reason, "another user's peer");
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t buffer[16384];
    bool ok = true;
    for (;;) {
        pollfd waiting{peer, POLLIN, 0};
        const int ready = poll(&waiting, 1, kReadTimeoutMs);
        if (ready <= 0) {
            SetReason(reason, "the peer is too slow");
            ok = false;
            break;
        }
        const ssize_t got = read(peer, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            break;
        // The 4 bytes are the kind: 1048576 bytes of data make 1048580 in all and are taken, one
        // byte more is not.
        if (bytes.size() + static_cast<size_t>(got) > kMaxLocalMessage + 4) {
            SetReason(reason, "the message is too large");
            ok = false;
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    close(peer);
    if (!ok)
        return false;
    if (bytes.size() < 4) {
        SetReason(reason, "the message is too short");
        return false;
    }
    // Bytes 2A 01 00 00 give 0x2A + 0x100 = 298.
    kind = uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
    data.assign(bytes.begin() + 4, bytes.end());
    return true;
}

bool SendLocalMessage(const std::string& path, uint32_t kind, const void* data, size_t size)
{
    sockaddr_un address;
    if (!FillAddress(path, address) || size > kMaxLocalMessage)
        return false;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return false;
    }
    std::vector<uint8_t> bytes(4 + size);
    for (int i = 0; i < 4; ++i)
        bytes[size_t(i)] = uint8_t(kind >> (8 * i));
    if (size)
        std::memcpy(bytes.data() + 4, data, size);
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a peer that hung up into an EPIPE error instead of a SIGPIPE, which
        // by default ends the process.
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        sent += size_t(n);
    }
    close(fd);
    // True means that the kernel took every byte, not that the server accepted the message:
    // Receive may still refuse it.
    return sent == bytes.size();
}
