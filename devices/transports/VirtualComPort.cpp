/*
 * Opens a serial port from a port record and passes reads and writes on to the shared serial
 * helpers. Open comes first; it finishes with a port that has taken the settings, or returns
 * false.
 */
#include "devices/transports/VirtualComPort.h"

#include "devices/base/NuboLog.h"
#include "devices/transports/SerialIo.h"

bool VirtualComPort::Open(const CZR_DevicePortInfo& record, const CZR_DeviceCommSettings& settings, CZR_NuboLog* log)
{
    // Closing first lets Open be called again on an object that still holds a port.
    m_port.Close();
    if (!OpenSerialForRecord(m_port, record, log))
        return false;
    std::string refusal;
    // The settings go to an open port, so this step must follow OpenSerialForRecord.
    if (!ApplyToHandle(settings, m_port, &refusal)) {
        if (log)
            log->Printf("Port settings refused: %s", refusal.c_str());
        m_port.Close();
        return false;
    }
    return true;
}

bool VirtualComPort::SetTimeouts(const CZR_DeviceCommSettings& settings)
{
    if (!m_port.IsOpen())
        return false;
    ApplyCommTimeouts(m_port, settings);
    return true;
}

bool VirtualComPort::Write(const uint8_t* data, int length, int* written, const std::atomic<bool>* cancel)
{
    return SerialWriteAll(m_port, data, length, written, cancel);
}

bool VirtualComPort::Read(uint8_t* buffer, int length, int* read, const std::atomic<bool>* cancel)
{
    return SerialReadSome(m_port, buffer, length, read, cancel);
}
