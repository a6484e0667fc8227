#include "devices/transports/GenericTcp.h"

#include "devices/transports/GenericUsb.h"

CZR_NuboDevice_GenericTcp::~CZR_NuboDevice_GenericTcp()
{
    Close();
}

bool CZR_NuboDevice_GenericTcp::FindDevice(int, int, const char16_t*)
{
    return false;
}

bool CZR_NuboDevice_GenericTcp::FindByText(CZR_NuboCutter* ownerCutter, const char16_t* text)
{
    owner = ownerCutter;
    return FindDevice(0, 0, text);
}

bool CZR_NuboDevice_GenericTcp::SetHostAndPort(const char16_t* host, int hostPort)
{
    m_socket = std::make_unique<CZR_TCPSocket>();
    m_socket->SetHost(host);
    m_socket->SetPort(static_cast<uint16_t>(hostPort > 0 && hostPort <= 0xFFFF ? hostPort : 0));
    return true;
}

bool CZR_NuboDevice_GenericTcp::Open(const CZR_DeviceCommSettings& commSettings)
{
    settings = commSettings;
    if (!m_socket && port.HasPort())
        m_socket = std::make_unique<CZR_TCPSocket>();
    if (m_socket) {
        m_socket->Close();
        if (!port.path.IsEmpty())
            m_socket->SetHost(port.path.GetText());
        if (settings.networkPort > 0 && settings.networkPort <= 0xFFFF)
            m_socket->SetPort(static_cast<uint16_t>(settings.networkPort));
        if (m_socket->Connect(cancel))
            return true;
    }
    m_socket.reset();
    LogLine("Failed open TCP");
    return false;
}

bool CZR_NuboDevice_GenericTcp::Close()
{
    if (!m_socket)
        return false;
    m_socket->Close();
    return true;
}

bool CZR_NuboDevice_GenericTcp::Write(const uint8_t* data, int length, int* written)
{
    if (written)
        *written = 0;
    if (!m_socket || length < 0 || (!data && length > 0))
        return false;
    size_t sent = 0;
    bool ok =
        m_socket->Send(data, static_cast<size_t>(length), sent,
                       TransferTimeout(settings.writeTotalMultiplier, settings.writeTotalConstant, length), cancel);
    if (written)
        *written = static_cast<int>(sent);
    if (!ok)
        LogLine("Write TCP Failed: %d, %d", length, static_cast<int>(sent));
    return ok;
}

bool CZR_NuboDevice_GenericTcp::Read(uint8_t* buffer, int length, int* read)
{
    if (read)
        *read = 0;
    if (!m_socket || length < 0 || (!buffer && length > 0))
        return false;
    size_t got = 0;
    bool ok =
        m_socket->Receive(buffer, static_cast<size_t>(length), got,
                          TransferTimeout(settings.readTotalMultiplier, settings.readTotalConstant, length), cancel);
    if (read)
        *read = static_cast<int>(got);
    return ok;
}
