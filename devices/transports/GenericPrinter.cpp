#include "devices/transports/GenericPrinter.h"

#include "core/TextConversion.h"
#include "devices/base/NuboLog.h"
#include "devices/transports/GenericUsb.h"
#include "devices/transports/SerialIo.h"
#include "platform/usb/DeviceTree.h"

#include <cerrno>

namespace {

constexpr int kPrinterInterfaceClass = 7;
// What the search reports when it ran out of devices (the system's "no more items").
constexpr int kNoMoreItems = 259;

bool IsUsbDeviceNode(const std::string& path)
{
    std::string prefix = nubo::devtree::DevRoot();
    if (!prefix.empty() && prefix.back() == '/')
        prefix.pop_back();
    return path.rfind(prefix + "/bus/usb/", 0) == 0;
}

} // namespace

CZR_NuboDevice_GenericPrinter::~CZR_NuboDevice_GenericPrinter()
{
    Close();
}

bool CZR_NuboDevice_GenericPrinter::FindDevice(int vendorId, int productId, const char16_t*)
{
    return FindPrinterDevice(vendorId, productId);
}

bool CZR_NuboDevice_GenericPrinter::FindPrinterDevice(int vendorId, int productId)
{
    LogLine("FindPrinterDevice %04X; %04X", static_cast<unsigned>(vendorId), static_cast<unsigned>(productId));
    for (const nubo::devtree::UsbDevice& device : nubo::devtree::ListUsbDevices()) {
        for (const nubo::devtree::UsbInterface& interface : device.interfaces) {
            if (interface.interfaceClass != kPrinterInterfaceClass)
                continue;
            const std::string node = interface.printerNodes.empty() ? device.node : interface.printerNodes.front();
            LogLine("Try %s vid_%04x&pid_%04x", node.c_str(), device.vendorId, device.productId);
            if (device.vendorId != vendorId || (productId >= 1 && device.productId != productId) || node.empty())
                continue;
            port.name.Assign(Utf8ToUtf16(node).c_str());
            LogLine("Found %s", node.c_str());
            m_deviceProperty = device.product;
            return true;
        }
    }
    LogLine("SetupDiFailed: %d", kNoMoreItems);
    return false;
}

bool CZR_NuboDevice_GenericPrinter::Open(const CZR_DeviceCommSettings& commSettings)
{
    Close();
    settings = commSettings;
    const std::string node = port.name.ToUtf8String();
    if (node.empty())
        return false;
    int error = 0;
    std::string detail;
    if (IsUsbDeviceNode(node)) {
        nubo::usb::ChannelOptions options;
        options.interfaceClass = kPrinterInterfaceClass;
        error = m_usb.Open(node, options, detail);
    } else {
        error = m_file.Open(node);
    }
    if (error != 0) {
        LogLine("Opening: %s", node.c_str());
        LogLine("Br %d", settings.baudRate);
        LogLine("Fl %d", settings.flow);
        LogLine("Opening failed; %d", error);
        return false;
    }
    if (!(settings.flow & kFlowLeavePortState) && m_file.IsTerminal()) {
        nubo::serial::LineSettings line;
        if (settings.flow != 0)
            line = ComLineSettings(settings.flow & (kFlowRtsCts | kFlowDsrDtr | kFlowXonXoff),
                                   static_cast<uint32_t>(settings.baudRate));
        else
            line.baudRate = static_cast<uint32_t>(settings.baudRate);
        std::string refusal;
        if (!m_file.Apply(line, refusal)) {
            LogLine("Port settings refused: %s", refusal.c_str());
            Close();
            return false;
        }
    }
    if (!(settings.flow & kFlowLeavePortState)) {
        nubo::serial::Timeouts timeouts;
        timeouts.readInterval = 500;
        timeouts.readTotalConstant = 500;
        m_file.SetTimeouts(timeouts);
    }
    return true;
}

bool CZR_NuboDevice_GenericPrinter::Close()
{
    m_file.Close();
    m_usb.Close();
    return true;
}

bool CZR_NuboDevice_GenericPrinter::Write(const uint8_t* data, int length, int* written)
{
    if (written)
        *written = 0;
    if (!IsOpen())
        return false;
    bool ok = false;
    int moved = 0;
    int error = 0;
    if (m_usb.IsOpen()) {
        size_t count = 0;
        nubo::io::IoStatus status =
            length < 0
                ? nubo::io::IoStatus::Failed
                : m_usb.Write(data, static_cast<size_t>(length), count,
                              TransferTimeout(settings.writeTotalMultiplier, settings.writeTotalConstant, length),
                              cancel, error);
        moved = static_cast<int>(count);
        ok = status == nubo::io::IoStatus::Ok;
    } else {
        ok = SerialWriteAll(m_file, data, length, &moved, cancel, &error);
    }
    if (written)
        *written = moved;
    if (!ok)
        LogLine("Write failed (%x, %d): %d -> %d", static_cast<unsigned>(error), error, length, moved);
    return ok;
}

bool CZR_NuboDevice_GenericPrinter::Read(uint8_t* buffer, int length, int* read)
{
    if (m_file.IsOpen())
        return SerialReadSome(m_file, buffer, length, read, cancel);
    if (read)
        *read = 0;
    if (!m_usb.IsOpen() || length < 0)
        return false;
    size_t got = 0;
    int error = 0;
    nubo::io::IoStatus status = m_usb.Read(buffer, static_cast<size_t>(length), got, 500, cancel, error);
    if (read)
        *read = static_cast<int>(got);
    return status == nubo::io::IoStatus::Ok || status == nubo::io::IoStatus::TimedOut;
}

CZR_NuboDevice_GenericPrinterRaw::~CZR_NuboDevice_GenericPrinterRaw()
{
    Close();
}

bool CZR_NuboDevice_GenericPrinterRaw::FindDevice(int vendorId, int productId, const char16_t*)
{
    LogLine("FindDevice %04X; %04X", static_cast<unsigned>(vendorId), static_cast<unsigned>(productId));
    return false;
}

bool CZR_NuboDevice_GenericPrinterRaw::StartDocument()
{
    std::string detail;
    if (m_connection.StartJob(kDocumentName, detail))
        return true;
    LogLine("Opening: %s", port.name.ToUtf8String().c_str());
    LogLine("Opening failed; %d", static_cast<int>(EIO));
    LogLine("%s", detail.c_str());
    return false;
}

bool CZR_NuboDevice_GenericPrinterRaw::Open(const CZR_DeviceCommSettings& commSettings)
{
    const std::string printer = port.name.ToUtf8String();
    LogLine("Opening: %s", printer.c_str());
    settings = commSettings;
    std::string detail;
    if (!m_connection.Open(printer, cancel, detail))
        return false;
    if (settings.documentPerWrite)
        return true;
    if (!StartDocument()) {
        m_connection.Close();
        return false;
    }
    return true;
}

bool CZR_NuboDevice_GenericPrinterRaw::SetCommSettings(const CZR_DeviceCommSettings& commSettings)
{
    // A document that cannot be started (StartDocument logs why) fails the change; the settings are
    // taken all the same, and the writes that follow fail for want of a job.
    bool started = true;
    if (!commSettings.documentPerWrite && settings.documentPerWrite && m_connection.IsOpen() && !m_connection.HasJob())
        started = StartDocument();
    settings = commSettings;
    return started;
}

bool CZR_NuboDevice_GenericPrinterRaw::Close()
{
    if (!m_connection.IsOpen())
        return true;
    bool ok = true;
    if (m_connection.HasJob()) {
        std::string detail;
        ok = m_connection.FinishJob(detail);
        if (!ok)
            LogLine("Print job refused: %s", detail.c_str());
    }
    m_connection.Close();
    return ok;
}

bool CZR_NuboDevice_GenericPrinterRaw::Write(const uint8_t* data, int length, int* written)
{
    if (written)
        *written = 0;
    if (!m_connection.IsOpen() || length < 0 || (!data && length > 0))
        return false;
    std::string detail;
    bool ok = false;
    if (settings.documentPerWrite) {
        if (StartDocument()) {
            ok = m_connection.Write(data, static_cast<size_t>(length), detail);
            std::string finishDetail;
            ok = m_connection.FinishJob(finishDetail) && ok;
            if (detail.empty())
                detail = finishDetail;
        }
    } else {
        ok = m_connection.Write(data, static_cast<size_t>(length), detail);
    }
    if (!ok && !detail.empty())
        LogLine("Write failed: %s", detail.c_str());
    if (ok && written)
        *written = length;
    return ok;
}

bool CZR_NuboDevice_GenericPrinterRaw::Read(uint8_t*, int, int* read)
{
    if (read)
        *read = 0;
    return false;
}
