#pragma once
// The serial port a USB bridge chip's kernel driver provides (ftdi_sio, cp210x, cdc_acm ttys),
// opened from a port record and set up from the model's serial parameters.

#include "cutters/DeviceCommSettings.h"
#include "cutters/DevicePortInfo.h"
#include "platform/serial/SerialPort.h"

#include <atomic>

class CZR_NuboLog;

class VirtualComPort {
public:
    // Opens the record's device file and applies the parameters (ApplyToHandle); a port that
    // refuses them is closed again (the refusal is logged).
    [[nodiscard]] bool Open(const CZR_DevicePortInfo& record, const CZR_DeviceCommSettings& settings, CZR_NuboLog* log);
    bool IsOpen() const { return m_port.IsOpen(); }
    void Close() { m_port.Close(); }
    // The record's five time-outs.
    [[nodiscard]] bool SetTimeouts(const CZR_DeviceCommSettings& settings);
    [[nodiscard]] bool Write(const uint8_t* data, int length, int* written, const std::atomic<bool>* cancel);
    [[nodiscard]] bool Read(uint8_t* buffer, int length, int* read, const std::atomic<bool>* cancel);
    nubo::serial::SerialPort& Port() { return m_port; }

private:
    nubo::serial::SerialPort m_port;
};
