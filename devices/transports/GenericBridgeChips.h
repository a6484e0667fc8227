#pragma once
// Cutters behind the Silicon Labs CP210x, a USB CDC serial function and the WCH CH375 chip. The
// first two are serial ports of the kernel's cp210x and cdc_acm drivers; the CH375 is driven with
// bulk transfers, each packet answered by the cutter with 0x11.

#include "devices/base/GenericBase.h"
#include "devices/transports/VirtualComPort.h"
#include "platform/usb/UsbChannel.h"

#include <memory>

class CZR_SiliconLabsCP210 : public CZR_Device {
public:
    static constexpr const char16_t* kPortDescription = u"cp210x usb to uart";

    ~CZR_SiliconLabsCP210() override;
    // The first serial port whose description names the bridge; the ids are not needed.
    bool FindDevice(int vendorId, int productId, const char16_t* text) override;
    [[nodiscard]] bool Open(const CZR_DeviceCommSettings& commSettings) override;
    bool Close() override;
    [[nodiscard]] bool Write(const uint8_t* data, int length, int* written) override;
    [[nodiscard]] bool Read(uint8_t* buffer, int length, int* read) override;
    [[nodiscard]] bool SetTimeouts(const CZR_DeviceCommSettings& commSettings)
    {
        return m_port.SetTimeouts(commSettings);
    }

private:
    VirtualComPort m_port;
};

class CZR_NuboDevice_GenericSiliconLabsCP210 : public CZR_NuboDevice_GenericBase {
public:
    explicit CZR_NuboDevice_GenericSiliconLabsCP210(CZR_NuboCutter* ownerCutter)
        : CZR_NuboDevice_GenericBase(ownerCutter)
    {
    }
    ~CZR_NuboDevice_GenericSiliconLabsCP210() override;

    bool FindDevice(int vendorId, int productId, const char16_t* text) override;
    [[nodiscard]] bool Open(const CZR_DeviceCommSettings& commSettings) override;
    bool Close() override;
    [[nodiscard]] bool Write(const uint8_t* data, int length, int* written) override;
    [[nodiscard]] bool Read(uint8_t* buffer, int length, int* read) override;
    [[nodiscard]] bool SetTimeouts(const CZR_DeviceCommSettings& commSettings);

private:
    CZR_SiliconLabsCP210 m_channel;
    CZR_SiliconLabsCP210* m_active = nullptr;
};

class CZR_UsbDeviceCdc : public CZR_Device {
public:
    ~CZR_UsbDeviceCdc() override;
    // The first serial port on a USB device with these ids.
    bool FindDevice(int vendorId, int productId, const char16_t* text) override;
    // Applies the record, then waits up to 500 ms for read replies and 500 ms for writes.
    [[nodiscard]] bool Open(const CZR_DeviceCommSettings& commSettings) override;
    bool Close() override;
    [[nodiscard]] bool Write(const uint8_t* data, int length, int* written) override;
    [[nodiscard]] bool Read(uint8_t* buffer, int length, int* read) override;
    [[nodiscard]] bool SetTimeouts(const CZR_DeviceCommSettings& commSettings)
    {
        return m_port.SetTimeouts(commSettings);
    }

private:
    VirtualComPort m_port;
};

class CZR_NuboDevice_GenericCDC : public CZR_NuboDevice_GenericBase {
public:
    static constexpr int kVendorId = 0x04D8;
    static constexpr int kProductId = 0x000A;

    explicit CZR_NuboDevice_GenericCDC(CZR_NuboCutter* ownerCutter) : CZR_NuboDevice_GenericBase(ownerCutter) {}
    ~CZR_NuboDevice_GenericCDC() override;

    bool FindDevice(int vendorId, int productId, const char16_t* text) override;
    [[nodiscard]] bool Open(const CZR_DeviceCommSettings& commSettings) override;
    bool Close() override;
    [[nodiscard]] bool Write(const uint8_t* data, int length, int* written) override;
    [[nodiscard]] bool Read(uint8_t* buffer, int length, int* read) override;
    [[nodiscard]] bool SetTimeouts(const CZR_DeviceCommSettings& commSettings);

private:
    void MakeChannel();
    std::unique_ptr<CZR_UsbDeviceCdc> m_channel;
};

class CZR_UsbDeviceCh375 : public CZR_Device {
public:
    static constexpr int kPacketSize = 64;
    static constexpr uint8_t kAcknowledge = 0x11;
    static constexpr int kAcknowledgeReads = 5;
    static constexpr uint32_t kTimeoutMs = 1000;
    static constexpr uint32_t kFirstWritePauseMs = 200;

    ~CZR_UsbDeviceCh375() override;
    // Counts the USB devices with a vendor-specific interface that no kernel driver holds; the
    // first with these ids is kept with its position.
    bool FindDevice(int vendorId, int productId, const char16_t* text) override;
    [[nodiscard]] bool Open(const CZR_DeviceCommSettings& commSettings) override;
    bool Close() override;
    // Sends the data in packets of at most 64 bytes; each must be answered with 0x11 within five
    // reads, or the write fails (the packet may still have reached the cutter).
    [[nodiscard]] bool Write(const uint8_t* data, int length, int* written) override;
    [[nodiscard]] bool Read(uint8_t* buffer, int length, int* read) override;

    int GetIndex() const { return m_index; }
    bool IsOpen() const { return m_channel.IsOpen(); }

private:
    [[nodiscard]] bool WritePacket(const uint8_t* data, int length);

    int m_index = -1;
    nubo::usb::UsbChannel m_channel;
    int m_acknowledged = 0;
    uint8_t m_packet[70] = {};
    uint8_t m_reply[64] = {};
};

class CZR_NuboDevice_GenericCh375 : public CZR_NuboDevice_GenericBase {
public:
    explicit CZR_NuboDevice_GenericCh375(CZR_NuboCutter* ownerCutter) : CZR_NuboDevice_GenericBase(ownerCutter) {}
    ~CZR_NuboDevice_GenericCh375() override;

    bool FindDevice(int vendorId, int productId, const char16_t* text) override;
    [[nodiscard]] bool Open(const CZR_DeviceCommSettings& commSettings) override;
    bool Close() override;
    [[nodiscard]] bool Write(const uint8_t* data, int length, int* written) override;
    [[nodiscard]] bool Read(uint8_t* buffer, int length, int* read) override;
    bool HasChannel() const { return m_channel != nullptr; }

private:
    void MakeChannel();
    std::unique_ptr<CZR_UsbDeviceCh375> m_channel;
};
