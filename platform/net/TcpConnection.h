#pragma once
// A TCP client connection with bounded connect, send and receive; every wait watches the cancel
// flag. Host names and numeric IPv4/IPv6 addresses are both accepted.

#include "platform/serial/FdIo.h"

#include <cstdint>
#include <string>

namespace nubo::net {

class TcpConnection {
public:
    TcpConnection() = default;
    ~TcpConnection();
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    // Tries each address of host in turn. error: 0, an errno, or EAI_* from name lookup
    // (negative, as getaddrinfo gives them).
    [[nodiscard]] bool Connect(const std::string& host, uint16_t port, uint32_t timeoutMs, const io::CancelFlag* cancel,
                               int& error);
    bool IsConnected() const { return m_fd >= 0; }

    [[nodiscard]] io::IoStatus Send(const void* data, size_t length, size_t& sent, uint32_t timeoutMs,
                                    const io::CancelFlag* cancel, int& error);
    // Returns as soon as some bytes arrived (like recv), or when the time is up.
    [[nodiscard]] io::IoStatus Receive(void* buffer, size_t length, size_t& got, uint32_t timeoutMs,
                                       const io::CancelFlag* cancel, int& error);
    void ShutdownSend();
    void Close();

    int Descriptor() const { return m_fd; }

private:
    int m_fd = -1;
};

} // namespace nubo::net
