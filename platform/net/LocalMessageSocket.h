#pragma once
// Messages between two copies of the program on one machine: a listening Unix socket in the
// user's runtime folder ($XDG_RUNTIME_DIR, else the private temporary folder). A message is a
// 4-byte kind (little-endian) followed by its data, up to the end of the connection. Only peers
// running as the allowed user (this process's own by default) are heard; a message larger than
// kMaxLocalMessage or slower than the read time-out is dropped.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <sys/types.h>

inline constexpr size_t kMaxLocalMessage = 1u << 20;

// "<runtime folder>/nubovant-<name>.sock"; empty when no private folder can be had.
std::string LocalMessageSocketPath(const char* name);

class LocalMessageServer {
public:
    LocalMessageServer() = default;
    LocalMessageServer(const LocalMessageServer&) = delete;
    LocalMessageServer& operator=(const LocalMessageServer&) = delete;
    ~LocalMessageServer() { Close(); }

    // Listens at path. A socket left there by a copy that ended is replaced; a running copy's, or
    // anything that is not a socket of this user, is not: false.
    bool Listen(const std::string& path);
    void Close();
    int GetDescriptor() const { return m_fd; }
    void SetAllowedUser(uid_t uid) { m_allowed = uid; }

    // Takes one waiting connection and reads its message. False (with the reason) for no
    // connection, another user's peer, a short, oversized or slow message.
    bool Receive(uint32_t& kind, std::vector<uint8_t>& data, std::string* reason = nullptr);

private:
    int m_fd = -1;
    std::string m_path;
    uid_t m_allowed = static_cast<uid_t>(-1);
};

// Connects to path and sends one message; false when no one listens there.
bool SendLocalMessage(const std::string& path, uint32_t kind, const void* data, size_t size);
