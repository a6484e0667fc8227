/*
 * Reaches a cutter behind an FTDI chip by one of two routes and hides the choice from the caller.
 * The transport's FindDevice must run first: it builds the serial or the USB object and points
 * m_active at the one that found the chip. Open, Close, Write and Read then go to m_active and
 * fail while it is null. The serial route hands the whole settings record to its port, while the
 * USB route has its line settings made one by one after the chip is open.
 */
#include "devices/transports/GenericFtdi.h"

#include "core/TextConversion.h"
#include "devices/transports/SerialPortSearch.h"

#include <algorithm>
#include <cstdint>

// --- The chip's serial port

CZR_FtdiDeviceIO::~CZR_FtdiDeviceIO()
{
    Close();
}

bool CZR_FtdiDeviceIO::FindDevice(int vendorId, int productId, const char16_t*)
{
    return FindSerialPortByIds(vendorId, productId, port);
}

bool CZR_FtdiDeviceIO::FindByDescription(const char16_t* text)
{
    return FindSerialPortByDescription(text, port);
}

bool CZR_FtdiDeviceIO::Open(const CZR_DeviceCommSettings& commSettings)
{
    settings = commSettings;
    return m_port.Open(port, settings, log);
}

bool CZR_FtdiDeviceIO::Close()
{
    m_port.Close();
    return true;
}

bool CZR_FtdiDeviceIO::Write(const uint8_t* data, int length, int* written)
{
    return m_port.Write(data, length, written, cancel);
}

bool CZR_FtdiDeviceIO::Read(uint8_t* buffer, int length, int* read)
{
    return m_port.Read(buffer, length, read, cancel);
}

// --- The chip over USB

CZR_FtdiDll::~CZR_FtdiDll()
{
    // The channel is closed while its driver is still loaded; unloading comes last.
    Close();
    UnloadDriver();
}

bool CZR_FtdiDll::LoadDriver()
{
    return m_channel.Load();
}

bool CZR_FtdiDll::UnloadDriver()
{
    m_channel.Unload();
    return true;
}

bool CZR_FtdiDll::FindDevice(int vendorId, int productId, const char16_t* text)
{
    // The old position is dropped before any check, so a failed search cannot leave Open a stale
    // index. The range check matters because ids are cut to 16 bits below: 0x10403 would become
    // 0x0403 and match a different device.
    m_index = -1;
    if (!m_channel.IsLoaded() || vendorId < 0 || vendorId > 0xFFFF || productId < 0 || productId > 0xFFFF)
        return false;
    m_vendorId = static_cast<uint16_t>(vendorId);
    m_productId = static_cast<uint16_t>(productId);
    m_index = m_channel.Find(m_vendorId, m_productId, Utf16ToUtf8(text ? text : u""));
    return m_index >= 0;
}

bool CZR_FtdiDll::OpenDevice()
{
    std::string detail;
    // Uses the ids and position kept by the last FindDevice. The detail text of a failure is not
    // passed on; the caller sees just false.
    return m_channel.Open(m_vendorId, m_productId, m_index, detail);
}

bool CZR_FtdiDll::Open(const CZR_DeviceCommSettings& commSettings)
{
    settings = commSettings;
    return OpenDevice();
}

bool CZR_FtdiDll::Close()
{
    m_channel.Close();
    return true;
}

bool CZR_FtdiDll::Write(const uint8_t* data, int length, int* written)
{
    // The count is cleared before the checks, so a refused call reports 0 bytes. A null buffer is
    // accepted only with length 0.
    if (written)
        *written = 0;
    if (length < 0 || (!data && length > 0))
        return false;
    size_t moved = 0;
    int error = 0;
    nubo::io::IoStatus status = m_channel.Write(data, static_cast<size_t>(length), moved, cancel, error);
    // The count is stored whatever the status, so a write that timed out or was cancelled returns
    // false and still tells how many bytes went.
    if (written)
        *written = static_cast<int>(moved);
    return status == nubo::io::IoStatus::Ok;
}

bool CZR_FtdiDll::Read(uint8_t* buffer, int length, int* read)
{
    if (read)
        *read = 0;
    if (length < 0 || (!buffer && length > 0))
        return false;
    size_t got = 0;
    int error = 0;
    nubo::io::IoStatus status = m_channel.Read(buffer, static_cast<size_t>(length), got, cancel, error);
    if (read)
        *read = static_cast<int>(got);
    // Unlike in Write, a time-out counts as success here, because a silent cutter is normal.
    // Callers must look at the read count, which can be less than length or 0, and not take true
    // to mean that data came.
    return status == nubo::io::IoStatus::Ok || status == nubo::io::IoStatus::TimedOut;
}

bool CZR_FtdiDll::SetBaudRate(int baudRate)
{
    return baudRate > 0 && m_channel.SetBaudRate(static_cast<uint32_t>(baudRate));
}

bool CZR_FtdiDll::SetFlowControl(int mode, uint8_t xonChar, uint8_t xoffChar)
{
    // The cast carries the number over unchecked, so the mode values in CZR_FtdiBase have to stay
    // equal to those of FtdiChannel::Flow.
    return m_channel.SetFlowControl(static_cast<nubo::usb::FtdiChannel::Flow>(mode), xonChar, xoffChar);
}

bool CZR_FtdiDll::SetDataCharacteristics(int dataBits, int stopBits, char parity)
{
    return m_channel.SetDataCharacteristics(dataBits, stopBits, parity);
}

bool CZR_FtdiDll::SetTimeouts(int readMs, int writeMs)
{
    // Negative times become 0; cast directly, -1 would be a wait of about 49 days.
    m_channel.SetTimeouts(static_cast<uint32_t>(readMs > 0 ? readMs : 0),
                          static_cast<uint32_t>(writeMs > 0 ? writeMs : 0));
    return true;
}

bool CZR_FtdiDll::GetQueueStatus(int* receiveQueue)
{
    uint32_t waiting = 0;
    const bool ok = m_channel.GetQueueStatus(waiting);
    // The count is capped to fit an int: 3000000000 waiting bytes are reported as 2147483647. It
    // is stored even when the query fails, so check the result before using it.
    if (receiveQueue)
        *receiveQueue = static_cast<int>(std::min<uint32_t>(waiting, INT32_MAX));
    return ok;
}

bool CZR_FtdiDll::SetUSBParameters(int inTransferSize, int outTransferSize)
{
    // The chip moves whole 64-byte packets; a size outside 64 bytes to 64 KiB is not one it takes.
    auto usable = [](int size) { return size >= 64 && size <= 65536 && size % 64 == 0; };
    // An output size of 0 is let through to the channel, but an input size of 0 is refused. For
    // example 4096 passes, while 100 fails because it leaves a remainder of 36.
    if (!usable(inTransferSize) || (outTransferSize != 0 && !usable(outTransferSize)))
        return false;
    return m_channel.SetUSBParameters(static_cast<uint32_t>(inTransferSize), static_cast<uint32_t>(outTransferSize));
}

bool CZR_FtdiDll::SetChars(uint8_t eventChar, uint8_t eventEnable, uint8_t errorChar, uint8_t errorEnable)
{
    return m_channel.SetChars(eventChar, eventEnable != 0, errorChar, errorEnable != 0);
}

bool CZR_FtdiDll::SetLatencyTimer(uint8_t milliseconds)
{
    return m_channel.SetLatencyTimer(milliseconds);
}

bool CZR_FtdiDll::SetBitMode(uint8_t mask, uint8_t mode)
{
    return m_channel.SetBitMode(mask, mode);
}

// --- The transport

int CZR_NuboDevice_GenericFtdi::FlowModeFor(int32_t flow)
{
    // Each later test overwrites the earlier choice, so the order of the tests is the priority. A
    // record with both RTS/CTS and XON/XOFF ends as FlowXonXoff (4), not as the sum 5.
    int mode = CZR_FtdiBase::FlowNone;
    if (flow & kFlowDsrDtr)
        mode = CZR_FtdiBase::FlowDtrDsr;
    if (flow & kFlowRtsCts)
        mode = CZR_FtdiBase::FlowRtsCts;
    if (flow & kFlowXonXoff)
        mode = CZR_FtdiBase::FlowXonXoff;
    return mode;
}

CZR_NuboDevice_GenericFtdi::~CZR_NuboDevice_GenericFtdi()
{
    Close();
}

void CZR_NuboDevice_GenericFtdi::SetCancelFlag(const CZR_DeviceCancelFlag* flag)
{
    // The base keeps the flag for transports made later by FindDevice; the one that already exists
    // must be told separately, since it holds its own pointer.
    CZR_NuboDevice_GenericBase::SetCancelFlag(flag);
    if (m_serial)
        m_serial->SetCancelFlag(flag);
    if (m_usb)
        m_usb->SetCancelFlag(flag);
}

bool CZR_NuboDevice_GenericFtdi::FindDevice(int vendorId, int productId, const char16_t* text)
{
    // Cleared first because it points into the objects replaced below. If neither route finds the
    // chip it stays null, and Open, Write and Read then fail cleanly.
    m_active = nullptr;
    m_usb.reset();
    m_serial = std::make_unique<CZR_FtdiDeviceIO>();
    m_serial->SetCancelFlag(cancel);
    // The ids are tried before the description, so a port with the right ids wins over one that
    // merely has the general name.
    if (m_serial->FindDevice(vendorId, productId, text) || m_serial->FindByDescription(kPortDescription)) {
        m_active = m_serial.get();
        SetPort(&m_serial->GetPort());
        return true;
    }
    m_serial.reset();
    m_usb = std::make_unique<CZR_FtdiDll>();
    m_usb->SetCancelFlag(cancel);
    // The driver has to be loaded before the search, as CZR_FtdiDll::FindDevice refuses to look
    // while the channel is not loaded.
    if (m_usb->LoadDriver() && m_usb->FindDevice(vendorId, productId, text)) {
        m_active = m_usb.get();
        return true;
    }
    m_usb.reset();
    return false;
}

bool CZR_NuboDevice_GenericFtdi::Open(const CZR_DeviceCommSettings& commSettings)
{
    if (m_active) {
        // Log and cancel flag are handed over again at each open, since either may have been set
        // after FindDevice made the object.
        m_active->SetLog(log);
        m_active->SetCancelFlag(cancel);
        if (m_active->Open(commSettings)) {
            if (m_active == m_usb.get()) {
                // The chip's own line settings; the record's byte size and time-outs do not apply.
                // A setting the chip refuses would garble every byte, so the open fails instead.
                bool applied = m_usb->SetBaudRate(commSettings.baudRate);
                // The call stands before "&& applied" so that it runs even after an earlier
                // refusal; the other way round, short-circuiting would skip it. One refusal is
                // enough to keep applied false to the end.
                applied = m_usb->SetDataCharacteristics(8, 1, 'N') && applied;
                if (int mode = FlowModeFor(commSettings.flow); mode != CZR_FtdiBase::FlowNone)
                    applied = m_usb->SetFlowControl(mode, commSettings.xonChar, commSettings.xoffChar) && applied;
                applied = m_usb->SetTimeouts(kD2xxTimeoutMs, kD2xxTimeoutMs) && applied;
                if (!applied) {
                    LogLine("Line settings refused");
                    // Just the chip is closed; m_active stays set, so Open can be tried again with
                    // other settings without a new search.
                    m_usb->Close();
                    return false;
                }
            }
            return true;
        }
    }
    LogLine("Open failed");
    return false;
}

bool CZR_NuboDevice_GenericFtdi::Close()
{
    return m_active ? m_active->Close() : false;
}

bool CZR_NuboDevice_GenericFtdi::Write(const uint8_t* data, int length, int* written)
{
    if (!m_active) {
        if (written)
            *written = 0;
        return false;
    }
    return m_active->Write(data, length, written);
}

bool CZR_NuboDevice_GenericFtdi::Read(uint8_t* buffer, int length, int* read)
{
    if (!m_active) {
        if (read)
            *read = 0;
        return false;
    }
    return m_active->Read(buffer, length, read);
}
