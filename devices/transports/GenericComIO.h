#pragma once
// Serial (COM) and parallel (LPT) port transports on their device files.

#include "devices/base/GenericBase.h"
#include "platform/serial/SerialPort.h"

class CZR_NuboDevice_GenericComIO : public CZR_NuboDevice_GenericBase {
public:
    explicit CZR_NuboDevice_GenericComIO(CZR_NuboCutter* ownerCutter) : CZR_NuboDevice_GenericBase(ownerCutter) {}
    ~CZR_NuboDevice_GenericComIO() override;

    // The first present serial port on a USB device with these ids.
    bool FindDevice(int vendorId, int productId, const char16_t* text) override;
    // Opens the port's device file and applies the record's speed, flow bits and time-outs; a
    // port that refuses them is closed again and the open fails.
    [[nodiscard]] bool Open(const CZR_DeviceCommSettings& commSettings) override;
    bool Close() override;
    [[nodiscard]] bool Write(const uint8_t* data, int length, int* written) override;
    [[nodiscard]] bool Read(uint8_t* buffer, int length, int* read) override;

    nubo::serial::SerialPort& GetSerialPort() { return m_port; }

private:
    nubo::serial::SerialPort m_port;
};

class CZR_NuboDevice_GenericLptIO : public CZR_NuboDevice_GenericBase {
public:
    explicit CZR_NuboDevice_GenericLptIO(CZR_NuboCutter* ownerCutter) : CZR_NuboDevice_GenericBase(ownerCutter) {}
    ~CZR_NuboDevice_GenericLptIO() override;

    // Nothing to search: the record names the port.
    bool FindDevice(int vendorId, int productId, const char16_t* text) override;
    // Opens /dev/lpN (or the record's device path); a port that is a terminal also gets the flow
    // bits. Reads wait 500 ms between bytes.
    [[nodiscard]] bool Open(const CZR_DeviceCommSettings& commSettings) override;
    bool Close() override;
    [[nodiscard]] bool Write(const uint8_t* data, int length, int* written) override;
    [[nodiscard]] bool Read(uint8_t* buffer, int length, int* read) override;

private:
    nubo::serial::SerialPort m_port;
};
