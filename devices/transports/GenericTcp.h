#pragma once
// A cutter on the network reached over TCP, and the slot kept for the macOS USB transport, which
// has no counterpart on this system.

#include "devices/transports/TCPSocket.h"
#include "devices/base/GenericBase.h"

#include <memory>

class CZR_NuboDevice_GenericTcp : public CZR_NuboDevice_GenericBase {
public:
    explicit CZR_NuboDevice_GenericTcp(CZR_NuboCutter* ownerCutter) : CZR_NuboDevice_GenericBase(ownerCutter) {}
    ~CZR_NuboDevice_GenericTcp() override;

    // A TCP cutter is named by its address, never found by USB ids.
    bool FindDevice(int vendorId, int productId, const char16_t* text) override;
    // Connects to the record's host (its path) on the record's networkPort; a record without a host
    // or port keeps what SetHostAndPort gave.
    [[nodiscard]] bool Open(const CZR_DeviceCommSettings& commSettings) override;
    bool Close() override;
    // All bytes or false; a short send is logged.
    [[nodiscard]] bool Write(const uint8_t* data, int length, int* written) override;
    // What arrived within the read time-out (possibly nothing); false when the connection failed.
    [[nodiscard]] bool Read(uint8_t* buffer, int length, int* read) override;

    bool SetHostAndPort(const char16_t* host, int hostPort);
    bool FindByText(CZR_NuboCutter* ownerCutter, const char16_t* text);
    CZR_TCPSocket* GetSocket() const { return m_socket.get(); }

private:
    std::unique_ptr<CZR_TCPSocket> m_socket;
};

class CZR_NuboDevice_GenericIOKit : public CZR_NuboDevice_GenericBase {
public:
    explicit CZR_NuboDevice_GenericIOKit(CZR_NuboCutter* ownerCutter) : CZR_NuboDevice_GenericBase(ownerCutter) {}

    bool FindDevice(int, int, const char16_t*) override { return false; }
    [[nodiscard]] bool Open(const CZR_DeviceCommSettings& commSettings) override
    {
        settings = commSettings;
        return true;
    }
    bool Close() override { return true; }
    [[nodiscard]] bool Write(const uint8_t*, int, int* written) override
    {
        if (written)
            *written = 0;
        return false;
    }
    [[nodiscard]] bool Read(uint8_t*, int, int* read) override
    {
        if (read)
            *read = 0;
        return false;
    }
};
