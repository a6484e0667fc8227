#include "devices/transports/GenericBridgeChips.h"

#include "core/TextConversion.h"
#include "devices/transports/SerialPortSearch.h"
#include "platform/usb/DeviceTree.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kVendorSpecificClass = 0xFF;

template <typename Channel> bool ForwardWrite(Channel* channel, const uint8_t* data, int length, int* written)
{
    if (!channel) {
        if (written)
            *written = 0;
        return false;
    }
    return channel->Write(data, length, written);
}

template <typename Channel> bool ForwardRead(Channel* channel, uint8_t* buffer, int length, int* read)
{
    if (!channel) {
        if (read)
            *read = 0;
        return false;
    }
    return channel->Read(buffer, length, read);
}

} // namespace

// --- CP210x

CZR_SiliconLabsCP210::~CZR_SiliconLabsCP210()
{
    Close();
}

bool CZR_SiliconLabsCP210::FindDevice(int, int, const char16_t*)
{
    return FindSerialPortByDescription(kPortDescription, port);
}

bool CZR_SiliconLabsCP210::Open(const CZR_DeviceCommSettings& commSettings)
{
    settings = commSettings;
    if (!m_port.Open(port, settings, log))
        return false;
    return m_port.SetTimeouts(settings);
}

bool CZR_SiliconLabsCP210::Close()
{
    m_port.Close();
    return true;
}

bool CZR_SiliconLabsCP210::Write(const uint8_t* data, int length, int* written)
{
    return m_port.Write(data, length, written, cancel);
}

bool CZR_SiliconLabsCP210::Read(uint8_t* buffer, int length, int* read)
{
    return m_port.Read(buffer, length, read, cancel);
}

CZR_NuboDevice_GenericSiliconLabsCP210::~CZR_NuboDevice_GenericSiliconLabsCP210()
{
    Close();
}

bool CZR_NuboDevice_GenericSiliconLabsCP210::FindDevice(int vendorId, int productId, const char16_t* text)
{
    if (!m_channel.FindDevice(vendorId, productId, text))
        return false;
    m_active = &m_channel;
    return true;
}

bool CZR_NuboDevice_GenericSiliconLabsCP210::Open(const CZR_DeviceCommSettings& commSettings)
{
    if (!m_active)
        m_active = &m_channel;
    settings = commSettings;
    if (port.HasPort())
        m_channel.SetPort(&port);
    m_channel.SetLog(log);
    m_channel.SetCancelFlag(cancel);
    return m_channel.Open(settings);
}

bool CZR_NuboDevice_GenericSiliconLabsCP210::Close()
{
    m_channel.Close();
    m_active = nullptr;
    return true;
}

bool CZR_NuboDevice_GenericSiliconLabsCP210::Write(const uint8_t* data, int length, int* written)
{
    return ForwardWrite(m_active, data, length, written);
}

bool CZR_NuboDevice_GenericSiliconLabsCP210::Read(uint8_t* buffer, int length, int* read)
{
    return ForwardRead(m_active, buffer, length, read);
}

bool CZR_NuboDevice_GenericSiliconLabsCP210::SetTimeouts(const CZR_DeviceCommSettings& commSettings)
{
    return m_channel.SetTimeouts(commSettings);
}

// --- CDC

CZR_UsbDeviceCdc::~CZR_UsbDeviceCdc()
{
    Close();
}

bool CZR_UsbDeviceCdc::FindDevice(int vendorId, int productId, const char16_t*)
{
    return FindSerialPortByIds(vendorId, productId, port);
}

bool CZR_UsbDeviceCdc::Open(const CZR_DeviceCommSettings& commSettings)
{
    settings = commSettings;
    if (!m_port.Open(port, settings, log))
        return false;
    nubo::serial::Timeouts timeouts = m_port.Port().GetTimeouts();
    timeouts.readInterval = 500;
    timeouts.readTotalConstant = 500;
    timeouts.writeTotalConstant = 500;
    m_port.Port().SetTimeouts(timeouts);
    return true;
}

bool CZR_UsbDeviceCdc::Close()
{
    m_port.Close();
    return true;
}

bool CZR_UsbDeviceCdc::Write(const uint8_t* data, int length, int* written)
{
    return m_port.Write(data, length, written, cancel);
}

bool CZR_UsbDeviceCdc::Read(uint8_t* buffer, int length, int* read)
{
    return m_port.Read(buffer, length, read, cancel);
}

CZR_NuboDevice_GenericCDC::~CZR_NuboDevice_GenericCDC()
{
    Close();
}

void CZR_NuboDevice_GenericCDC::MakeChannel()
{
    if (!m_channel)
        m_channel = std::make_unique<CZR_UsbDeviceCdc>();
    m_channel->SetLog(log);
    m_channel->SetCancelFlag(cancel);
}

bool CZR_NuboDevice_GenericCDC::FindDevice(int vendorId, int productId, const char16_t* text)
{
    MakeChannel();
    if (m_channel->FindDevice(vendorId, productId, text))
        return true;
    m_channel.reset();
    return false;
}

bool CZR_NuboDevice_GenericCDC::Open(const CZR_DeviceCommSettings& commSettings)
{
    MakeChannel();
    settings = commSettings;
    if (port.HasPort())
        m_channel->SetPort(&port);
    return m_channel->Open(settings);
}

bool CZR_NuboDevice_GenericCDC::Close()
{
    if (m_channel)
        m_channel->Close();
    m_channel.reset();
    return true;
}

bool CZR_NuboDevice_GenericCDC::Write(const uint8_t* data, int length, int* written)
{
    return ForwardWrite(m_channel.get(), data, length, written);
}

bool CZR_NuboDevice_GenericCDC::Read(uint8_t* buffer, int length, int* read)
{
    return ForwardRead(m_channel.get(), buffer, length, read);
}

bool CZR_NuboDevice_GenericCDC::SetTimeouts(const CZR_DeviceCommSettings& commSettings)
{
    return m_channel && m_channel->SetTimeouts(commSettings);
}

// --- CH375

CZR_UsbDeviceCh375::~CZR_UsbDeviceCh375()
{
    Close();
}

bool CZR_UsbDeviceCh375::FindDevice(int vendorId, int productId, const char16_t*)
{
    m_index = -1;
    if (!nubo::usb::LibraryAvailable())
        return false;
    int index = 0;
    for (const nubo::devtree::UsbDevice& device : nubo::devtree::ListUsbDevices()) {
        bool vendorClass = std::any_of(
            device.interfaces.begin(), device.interfaces.end(), [](const nubo::devtree::UsbInterface& interface) {
                // No kernel driver knows the chip: a bound interface is
                // some other vendor's device.
                return interface.interfaceClass == kVendorSpecificClass && interface.driver.empty();
            });
        if (!vendorClass || device.node.empty())
            continue;
        if (device.vendorId == vendorId && device.productId == productId) {
            m_index = index;
            port.number = index + 1;
            port.name.Assign(Utf8ToUtf16(device.node).c_str());
            return true;
        }
        ++index;
    }
    return false;
}

bool CZR_UsbDeviceCh375::Open(const CZR_DeviceCommSettings& commSettings)
{
    settings = commSettings;
    m_channel.Close();
    const std::string node = port.name.ToUtf8String();
    nubo::usb::ChannelOptions options;
    options.interfaceClass = kVendorSpecificClass;
    std::string detail;
    if (node.empty() || m_channel.Open(node, options, detail) != 0)
        return false;
    m_acknowledged = 0;
    return true;
}

bool CZR_UsbDeviceCh375::Close()
{
    m_channel.Close();
    m_acknowledged = 0;
    return true;
}

bool CZR_UsbDeviceCh375::WritePacket(const uint8_t* data, int length)
{
    std::memset(m_packet, 0, sizeof(m_packet));
    std::memcpy(m_packet, data, static_cast<size_t>(length));
    size_t moved = 0;
    int error = 0;
    if (m_channel.Write(m_packet, static_cast<size_t>(length), moved, kTimeoutMs, cancel, error) !=
        nubo::io::IoStatus::Ok)
        return false;
    if (m_acknowledged == 0 && !nubo::io::SleepFor(kFirstWritePauseMs, cancel))
        return false;
    for (int attempt = 0; attempt < kAcknowledgeReads; ++attempt) {
        size_t got = 0;
        nubo::io::IoStatus status = m_channel.Read(m_reply, sizeof(m_reply), got, kTimeoutMs, cancel, error);
        if (status == nubo::io::IoStatus::Cancelled || status == nubo::io::IoStatus::Closed)
            return false;
        if (got >= 1 && m_reply[0] == kAcknowledge) {
            ++m_acknowledged;
            return true;
        }
    }
    return false;
}

bool CZR_UsbDeviceCh375::Write(const uint8_t* data, int length, int* written)
{
    if (written)
        *written = 0;
    if (!m_channel.IsOpen() || length < 0 || (!data && length > 0))
        return false;
    int sent = 0;
    while (sent < length) {
        const int piece = std::min(kPacketSize, length - sent);
        if (!WritePacket(data + sent, piece))
            return false;
        sent += piece;
        if (written)
            *written = sent;
    }
    return true;
}

bool CZR_UsbDeviceCh375::Read(uint8_t* buffer, int length, int* read)
{
    if (read)
        *read = 0;
    if (!m_channel.IsOpen() || length < 0 || (!buffer && length > 0))
        return false;
    size_t got = 0;
    int error = 0;
    nubo::io::IoStatus status = m_channel.Read(buffer, static_cast<size_t>(length), got, kTimeoutMs, cancel, error);
    if (read)
        *read = static_cast<int>(got);
    return status == nubo::io::IoStatus::Ok || status == nubo::io::IoStatus::TimedOut;
}

CZR_NuboDevice_GenericCh375::~CZR_NuboDevice_GenericCh375()
{
    Close();
}

void CZR_NuboDevice_GenericCh375::MakeChannel()
{
    if (!m_channel)
        m_channel = std::make_unique<CZR_UsbDeviceCh375>();
    m_channel->SetLog(log);
    m_channel->SetCancelFlag(cancel);
}

bool CZR_NuboDevice_GenericCh375::FindDevice(int vendorId, int productId, const char16_t* text)
{
    MakeChannel();
    if (m_channel->FindDevice(vendorId, productId, text))
        return true;
    m_channel.reset();
    return false;
}

bool CZR_NuboDevice_GenericCh375::Open(const CZR_DeviceCommSettings& commSettings)
{
    MakeChannel();
    settings = commSettings;
    if (port.HasPort())
        m_channel->SetPort(&port);
    return m_channel->Open(settings);
}

bool CZR_NuboDevice_GenericCh375::Close()
{
    if (m_channel)
        m_channel->Close();
    m_channel.reset();
    return true;
}

bool CZR_NuboDevice_GenericCh375::Write(const uint8_t* data, int length, int* written)
{
    return ForwardWrite(m_channel.get(), data, length, written);
}

bool CZR_NuboDevice_GenericCh375::Read(uint8_t* buffer, int length, int* read)
{
    return ForwardRead(m_channel.get(), buffer, length, read);
}
