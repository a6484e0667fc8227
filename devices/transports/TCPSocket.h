#pragma once
// The TCP client socket of the TCP and network-printer transports: a host and a port, connected on
// demand. Connecting, sending and receiving are bounded in time and watch the cancel flag.

#include "platform/net/TcpConnection.h"

#include <atomic>
#include <cstdint>
#include <string>

class CZR_TCPSocket {
public:
    static constexpr uint32_t kConnectTimeoutMs = 5000;

    CZR_TCPSocket() = default;
    ~CZR_TCPSocket();
    CZR_TCPSocket(const CZR_TCPSocket&) = delete;
    CZR_TCPSocket& operator=(const CZR_TCPSocket&) = delete;

    // The host as UTF-8: a name or a numeric address. True.
    bool SetHost(const char16_t* text);
    void SetPort(uint16_t newPort) { port = newPort; }
    [[nodiscard]] bool Connect(const std::atomic<bool>* cancel = nullptr);
    bool IsConnected() const { return m_connection.IsConnected(); }

    // All bytes or false (sent tells how many went).
    [[nodiscard]] bool Send(const uint8_t* data, size_t length, size_t& sent, uint32_t timeoutMs,
                            const std::atomic<bool>* cancel);
    // True with what arrived before the time-out (possibly nothing); false when the connection
    // failed or the peer closed it.
    [[nodiscard]] bool Receive(uint8_t* buffer, size_t length, size_t& got, uint32_t timeoutMs,
                               const std::atomic<bool>* cancel);
    // Ends sending, then closes.
    void Close();

    std::string host;
    uint16_t port = 0;
    int lastError = 0;

private:
    nubo::net::TcpConnection m_connection;
};
