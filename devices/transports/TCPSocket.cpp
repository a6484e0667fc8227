/*
 * Keeps one TcpConnection for a host and port that must be set before Connect reads them. Send and
 * Receive zero their count first and answer false at once while no connection stands; the calls on
 * the connection share lastError.
 */
#include "devices/transports/TCPSocket.h"

#include "core/TextConversion.h"

CZR_TCPSocket::~CZR_TCPSocket()
{
    Close();
}

bool CZR_TCPSocket::SetHost(const char16_t* text)
{
    // A null text gives an empty host.
    host = Utf16ToUtf8(text ? text : u"");
    return true;
}

bool CZR_TCPSocket::Connect(const std::atomic<bool>* cancel)
{
    return m_connection.Connect(host, port, kConnectTimeoutMs, cancel, lastError);
}

bool CZR_TCPSocket::Send(const uint8_t* data, size_t length, size_t& sent, uint32_t timeoutMs,
                         const std::atomic<bool>* cancel)
{
    sent = 0;
    if (!m_connection.IsConnected())
        return false;
    return m_connection.Send(data, length, sent, timeoutMs, cancel, lastError) == nubo::io::IoStatus::Ok;
}

bool CZR_TCPSocket::Receive(uint8_t* buffer, size_t length, size_t& got, uint32_t timeoutMs,
                            const std::atomic<bool>* cancel)
{
    got = 0;
    if (!m_connection.IsConnected())
        return false;
    nubo::io::IoStatus status = m_connection.Receive(buffer, length, got, timeoutMs, cancel, lastError);
    // A time-out is a success here, so the caller must look at got to tell silence from data.
    return status == nubo::io::IoStatus::Ok || status == nubo::io::IoStatus::TimedOut;
}

void CZR_TCPSocket::Close()
{
    if (!m_connection.IsConnected())
        return;
    m_connection.ShutdownSend();
    m_connection.Close();
}
