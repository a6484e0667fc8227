#pragma once
// Cutters behind an FTDI bridge chip: through the kernel's serial port for the chip when the
// ftdi_sio driver holds it (found by USB ids, else by its "USB Serial Port" description), else
// directly over USB with libftdi.

#include "devices/base/GenericBase.h"
#include "devices/transports/VirtualComPort.h"
#include "platform/usb/FtdiChannel.h"

#include <memory>

class CZR_FtdiBase : public CZR_Device {
public:
    // Flow-control modes of SetFlowControl.
    enum { FlowNone = 0, FlowRtsCts = 1, FlowDtrDsr = 2, FlowXonXoff = 4 };

    [[nodiscard]] virtual bool LoadDriver() { return true; }
    virtual bool UnloadDriver() { return true; }
    [[nodiscard]] virtual bool SetBaudRate(int) { return false; }
    [[nodiscard]] virtual bool SetFlowControl(int, uint8_t, uint8_t) { return false; }
    [[nodiscard]] virtual bool SetDataCharacteristics(int, int, char) { return false; }
    [[nodiscard]] virtual bool SetTimeouts(int, int) { return false; }
    virtual bool GetStatus(int* receiveQueue) const
    {
        if (receiveQueue)
            *receiveQueue = 0;
        return false;
    }
    [[nodiscard]] virtual bool WriteBytesPaced(const uint8_t*, int, int* written)
    {
        if (written)
            *written = 0;
        return false;
    }
};

// The chip's serial port under the ftdi_sio driver.
class CZR_FtdiDeviceIO : public CZR_FtdiBase {
public:
    ~CZR_FtdiDeviceIO() override;

    bool FindDevice(int vendorId, int productId, const char16_t* text) override;
    bool FindByDescription(const char16_t* text);
    [[nodiscard]] bool Open(const CZR_DeviceCommSettings& commSettings) override;
    bool Close() override;
    [[nodiscard]] bool Write(const uint8_t* data, int length, int* written) override;
    [[nodiscard]] bool Read(uint8_t* buffer, int length, int* read) override;
    bool IsOpen() const { return m_port.IsOpen(); }

private:
    VirtualComPort m_port;
};

// The chip over USB through libftdi.
class CZR_FtdiDll : public CZR_FtdiBase {
public:
    static constexpr int kDefaultBaud = 38400;
    static constexpr int kByteDelayMicroseconds = 1000;

    ~CZR_FtdiDll() override;

    [[nodiscard]] bool LoadDriver() override;
    bool UnloadDriver() override;
    // The first attached FTDI device with these ids (and, with a text, only when its product text
    // equals it without regard to case); its position is kept.
    bool FindDevice(int vendorId, int productId, const char16_t* text) override;
    [[nodiscard]] bool Open(const CZR_DeviceCommSettings& commSettings) override;
    [[nodiscard]] bool OpenDevice();
    bool Close() override;
    [[nodiscard]] bool Write(const uint8_t* data, int length, int* written) override;
    [[nodiscard]] bool Read(uint8_t* buffer, int length, int* read) override;
    [[nodiscard]] bool SetBaudRate(int baudRate) override;
    [[nodiscard]] bool SetFlowControl(int mode, uint8_t xonChar, uint8_t xoffChar) override;
    [[nodiscard]] bool SetDataCharacteristics(int dataBits, int stopBits, char parity) override;
    [[nodiscard]] bool SetTimeouts(int readMs, int writeMs) override;
    // Bytes received and waiting to be read.
    [[nodiscard]] bool GetQueueStatus(int* receiveQueue);
    // Transfer sizes in bytes for reading and writing.
    [[nodiscard]] bool SetUSBParameters(int inTransferSize, int outTransferSize);
    [[nodiscard]] bool SetChars(uint8_t eventChar, uint8_t eventEnable, uint8_t errorChar, uint8_t errorEnable);
    [[nodiscard]] bool SetLatencyTimer(uint8_t milliseconds);
    [[nodiscard]] bool SetBitMode(uint8_t mask, uint8_t mode);

    int GetIndex() const { return m_index; }

private:
    nubo::usb::FtdiChannel m_channel;
    int m_index = -1;
    uint16_t m_vendorId = 0;
    uint16_t m_productId = 0;
};

class CZR_NuboDevice_GenericFtdi : public CZR_NuboDevice_GenericBase {
public:
    static constexpr const char16_t* kPortDescription = u"usb serial port";
    static constexpr int kD2xxTimeoutMs = 200;

    explicit CZR_NuboDevice_GenericFtdi(CZR_NuboCutter* ownerCutter) : CZR_NuboDevice_GenericBase(ownerCutter) {}
    ~CZR_NuboDevice_GenericFtdi() override;

    bool FindDevice(int vendorId, int productId, const char16_t* text) override;
    [[nodiscard]] bool Open(const CZR_DeviceCommSettings& commSettings) override;
    bool Close() override;
    [[nodiscard]] bool Write(const uint8_t* data, int length, int* written) override;
    [[nodiscard]] bool Read(uint8_t* buffer, int length, int* read) override;
    void SetCancelFlag(const CZR_DeviceCancelFlag* flag) override;

    // The chip's flow control for the record's flow bits: DSR/DTR, then RTS/CTS, then XON/XOFF,
    // the last one present winning; FlowNone when none is asked for (the chip keeps its own).
    static int FlowModeFor(int32_t flow);

    bool UsesSerialPort() const { return m_active && m_active == m_serial.get(); }
    bool UsesUsbLibrary() const { return m_active && m_active == m_usb.get(); }

private:
    std::unique_ptr<CZR_FtdiDeviceIO> m_serial;
    std::unique_ptr<CZR_FtdiDll> m_usb;
    CZR_FtdiBase* m_active = nullptr;
};
