#include "devices/transports/GenericUsb.h"

#include "core/TextConversion.h"
#include "platform/usb/DeviceTree.h"

#include <algorithm>

uint32_t TransferTimeout(int32_t multiplier, int32_t constant, int length)
{
    int64_t total = static_cast<int64_t>(std::max(multiplier, 0)) * std::max(length, 0) + std::max(constant, 0);
    return static_cast<uint32_t>(std::min<int64_t>(total, UINT32_MAX));
}

CZR_NuboDevice_GenericUsb::CZR_NuboDevice_GenericUsb(CZR_NuboCutter* ownerCutter)
    : CZR_NuboDevice_GenericBase(ownerCutter)
{
    // The outcome stays in m_libraryLoaded, which Open looks at.
    (void)LoadWinUsb();
}

CZR_NuboDevice_GenericUsb::~CZR_NuboDevice_GenericUsb()
{
    Close();
}

bool CZR_NuboDevice_GenericUsb::LoadWinUsb()
{
    if (!m_libraryLoaded)
        m_libraryLoaded = nubo::usb::LibraryAvailable();
    return m_libraryLoaded;
}

bool CZR_NuboDevice_GenericUsb::FindDevice(int vendorId, int productId, const char16_t*)
{
    port.Clear();
    for (const nubo::devtree::UsbDevice& device : nubo::devtree::ListUsbDevices()) {
        if (device.vendorId == vendorId && device.productId == productId && !device.node.empty()) {
            port.name.Assign(Utf8ToUtf16(device.node).c_str());
            return true;
        }
    }
    return false;
}

bool CZR_NuboDevice_GenericUsb::Open(const CZR_DeviceCommSettings& commSettings)
{
    m_channel.Close();
    settings = commSettings;
    if (!m_libraryLoaded)
        return false;
    nubo::usb::ChannelOptions options;
    options.preferredOut = static_cast<uint8_t>(settings.preferredOutPipe > 0 ? settings.preferredOutPipe : 0);
    options.preferredIn = static_cast<uint8_t>(settings.preferredInPipe > 0 ? settings.preferredInPipe : 0);
    const std::string node = port.name.ToUtf8String();
    std::string detail;
    int error = node.empty() ? ENOENT : m_channel.Open(node, options, detail);
    if (error != 0) {
        LogLine("Opening: %s", node.c_str());
        LogLine("Opening failed; %d", error);
        return false;
    }
    return true;
}

bool CZR_NuboDevice_GenericUsb::Close()
{
    m_channel.Close();
    return true;
}

bool CZR_NuboDevice_GenericUsb::Write(const uint8_t* data, int length, int* written)
{
    if (written)
        *written = 0;
    if (length < 0 || (!data && length > 0))
        return false;
    size_t moved = 0;
    int error = 0;
    nubo::io::IoStatus status = m_channel.Write(
        data, static_cast<size_t>(length), moved,
        TransferTimeout(settings.writeTotalMultiplier, settings.writeTotalConstant, length), cancel, error);
    if (written)
        *written = static_cast<int>(moved);
    return status == nubo::io::IoStatus::Ok;
}

bool CZR_NuboDevice_GenericUsb::Read(uint8_t* buffer, int length, int* read)
{
    if (read)
        *read = 0;
    if (length < 0 || (!buffer && length > 0))
        return false;
    size_t got = 0;
    int error = 0;
    nubo::io::IoStatus status = m_channel.Read(
        buffer, static_cast<size_t>(length), got,
        TransferTimeout(settings.readTotalMultiplier, settings.readTotalConstant, length), cancel, error);
    if (read)
        *read = static_cast<int>(got);
    return status == nubo::io::IoStatus::Ok || status == nubo::io::IoStatus::TimedOut;
}
