/*
 * Drives a cutter through a device file, serial or parallel, with a SerialPort member in each
 * transport doing the actual input and output. Open comes first: it stores the settings, opens the
 * file and sets up the line, and it leaves the port closed when the line settings are refused.
 * Write and Read hand over the inherited cancel flag on every call, so a flag changed between two
 * calls counts from the next one.
 */
#include "devices/transports/GenericComIO.h"

#include "devices/transports/SerialIo.h"
#include "devices/transports/SerialPortSearch.h"

CZR_NuboDevice_GenericComIO::~CZR_NuboDevice_GenericComIO()
{
    Close();
}

bool CZR_NuboDevice_GenericComIO::FindDevice(int vendorId, int productId, const char16_t*)
{
    return FindSerialPortByIds(vendorId, productId, port);
}

bool CZR_NuboDevice_GenericComIO::Open(const CZR_DeviceCommSettings& commSettings)
{
    // Closing first lets Open be called again on a port that is still open, for example with a new
    // speed.
    m_port.Close();
    settings = commSettings;
    if (!OpenSerialForRecord(m_port, port, log))
        return false;
    std::string refusal;
    // A negative speed becomes 0 before the cast; -1 would otherwise turn into 4294967295.
    nubo::serial::LineSettings line =
        ComLineSettings(settings.flow, static_cast<uint32_t>(settings.baudRate > 0 ? settings.baudRate : 0));
    if (!m_port.Apply(line, refusal)) {
        LogLine("Opening: %s", m_port.GetPath().c_str());
        LogLine("Port settings refused: %s", refusal.c_str());
        m_port.Close();
        return false;
    }
    ApplyCommTimeouts(m_port, settings);
    return true;
}

bool CZR_NuboDevice_GenericComIO::Close()
{
    m_port.Close();
    return true;
}

bool CZR_NuboDevice_GenericComIO::Write(const uint8_t* data, int length, int* written)
{
    return SerialWriteAll(m_port, data, length, written, cancel);
}

bool CZR_NuboDevice_GenericComIO::Read(uint8_t* buffer, int length, int* read)
{
    return SerialReadSome(m_port, buffer, length, read, cancel);
}

CZR_NuboDevice_GenericLptIO::~CZR_NuboDevice_GenericLptIO()
{
    Close();
}

bool CZR_NuboDevice_GenericLptIO::FindDevice(int, int, const char16_t*)
{
    return true;
}

bool CZR_NuboDevice_GenericLptIO::Open(const CZR_DeviceCommSettings& commSettings)
{
    m_port.Close();
    settings = commSettings;
    // The kind is changed on a copy, so the transport's own port record stays as it was set.
    CZR_DevicePortInfo record = port;
    record.kind = kConnectionParallel;
    if (!OpenSerialForRecord(m_port, record, log))
        return false;
    if (m_port.IsTerminal()) {
        // A parallel port has no handshake lines of its own; the bits map as on a serial port.
        std::string refusal;
        // The mask passes on just the three handshake choices and drops every other flow bit of
        // the record.
        nubo::serial::LineSettings line = ComLineSettings(settings.flow & (kFlowRtsCts | kFlowDsrDtr | kFlowXonXoff),
                                                          static_cast<uint32_t>(settings.baudRate));
        if (!m_port.Apply(line, refusal)) {
            LogLine("Port settings refused: %s", refusal.c_str());
            m_port.Close();
            return false;
        }
    }
    // The time-outs of the settings are not used here; apart from the read interval, the values
    // keep their defaults.
    nubo::serial::Timeouts timeouts;
    timeouts.readInterval = 500;
    m_port.SetTimeouts(timeouts);
    return true;
}

bool CZR_NuboDevice_GenericLptIO::Close()
{
    m_port.Close();
    return true;
}

bool CZR_NuboDevice_GenericLptIO::Write(const uint8_t* data, int length, int* written)
{
    return SerialWriteAll(m_port, data, length, written, cancel);
}

bool CZR_NuboDevice_GenericLptIO::Read(uint8_t* buffer, int length, int* read)
{
    return SerialReadSome(m_port, buffer, length, read, cancel);
}
