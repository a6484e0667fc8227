#include "devices/transports/BluetoothDevice.h"

#include "core/TextConversion.h"
#include "devices/base/NuboLog.h"
#include "devices/transports/SerialIo.h"
#include "devices/transports/SerialPortSearch.h"
#include "platform/system/FileSystem.h"
#include "platform/usb/DeviceTree.h"

namespace {

BluetoothLinkLister g_linkLister = nullptr;

// How long a socket link may take to connect.
constexpr uint32_t kConnectTimeoutMs = 10000;

nubo::serial::Timeouts LinkTimeouts()
{
    nubo::serial::Timeouts timeouts;
    timeouts.readInterval = 10;
    timeouts.readTotalMultiplier = 10;
    timeouts.readTotalConstant = 10;
    timeouts.writeTotalMultiplier = 10;
    timeouts.writeTotalConstant = 50;
    return timeouts;
}

uint32_t Total(uint32_t multiplier, uint32_t constant, int length)
{
    return multiplier * static_cast<uint32_t>(length > 0 ? length : 0) + constant;
}

} // namespace

std::vector<nubo::bluetooth::SerialLink> BluetoothSerialLinks()
{
    return g_linkLister ? g_linkLister() : nubo::bluetooth::ListSerialLinks();
}

void SetBluetoothLinkLister(BluetoothLinkLister lister)
{
    g_linkLister = lister;
}

void BluetoothLinkToPort(const nubo::bluetooth::SerialLink& link, int position, CZR_DevicePortInfo& port)
{
    if (!link.path.empty()) {
        port.path.Assign(Utf8ToUtf16(link.path).c_str());
        port.number = position;
    } else {
        port.path.Assign(Utf8ToUtf16(link.address).c_str());
        port.number = link.channel > 0 ? link.channel : 1;
    }
    port.name.Assign(Utf8ToUtf16(nubo::devtree::DescribeSerialPort("rfcomm", link.name)).c_str());
}

CZR_BluetoothDevice::~CZR_BluetoothDevice()
{
    Close();
}

bool CZR_BluetoothDevice::IsOpen() const
{
    return m_tty.IsOpen() || m_socket >= 0;
}

bool CZR_BluetoothDevice::FindDevice(int, int, const char16_t* text)
{
    const std::u16string part = text ? text : u"";
    int position = 0;
    for (const nubo::bluetooth::SerialLink& link : BluetoothSerialLinks()) {
        ++position;
        CZR_DevicePortInfo candidate(port.kind);
        BluetoothLinkToPort(link, position, candidate);
        if (!ContainsNoCase(candidate.name.ToWString(), part))
            continue;
        port.number = candidate.number;
        port.path = candidate.path;
        port.name = candidate.name;
        CZR_DeviceCommSettings defaults;
        if (Open(defaults)) {
            const uint8_t probe = ';';
            int written = 0;
            bool accepted = WriteOnce(&probe, 1, &written) && written == 1;
            Close();
            if (accepted)
                return true;
        }
    }
    port.Clear();
    return false;
}

bool CZR_BluetoothDevice::OpenOnce(int& error)
{
    const std::string path = port.path.ToUtf8String();
    if (nubo::bluetooth::IsAddress(path)) {
        m_socket =
            nubo::bluetooth::ConnectRfcomm(path, port.number > 0 ? port.number : 1, kConnectTimeoutMs, cancel, error);
        return m_socket >= 0;
    }
    error = path.empty() ? ENOENT : m_tty.Open(path);
    return error == 0;
}

bool CZR_BluetoothDevice::Open(const CZR_DeviceCommSettings& commSettings)
{
    Close();
    settings = commSettings;
    int error = 0;
    if (!OpenOnce(error)) {
        if (!nubo::io::SleepFor(kReopenDelayMs, cancel) || !OpenOnce(error))
            return false;
    }
    if (m_tty.IsOpen()) {
        // Bluetooth serial links run at 9600 baud whatever the model's record says.
        nubo::serial::LineSettings line =
            ComLineSettings(settings.flow & (kFlowRtsCts | kFlowDsrDtr | kFlowXonXoff), 9600);
        std::string refusal;
        if (!m_tty.Apply(line, refusal)) {
            LogLine("BT port settings refused: %s", refusal.c_str());
            m_tty.Close();
            return false;
        }
        m_tty.SetTimeouts(LinkTimeouts());
    }
    return true;
}

bool CZR_BluetoothDevice::Close()
{
    m_tty.Close();
    if (m_socket >= 0)
        (void)nubo::system::CloseFile(m_socket);
    m_socket = -1;
    return true;
}

bool CZR_BluetoothDevice::WriteOnce(const uint8_t* data, int length, int* written)
{
    if (written)
        *written = 0;
    if (!IsOpen() || length < 0 || (!data && length > 0))
        return false;
    size_t moved = 0;
    int error = 0;
    nubo::io::IoStatus status;
    if (m_tty.IsOpen()) {
        status = m_tty.Write(data, static_cast<size_t>(length), moved, cancel, error);
    } else {
        const nubo::serial::Timeouts timeouts = LinkTimeouts();
        status = nubo::io::WriteAll(m_socket, data, static_cast<size_t>(length), moved,
                                    Total(timeouts.writeTotalMultiplier, timeouts.writeTotalConstant, length), cancel,
                                    error, true);
    }
    if (written)
        *written = static_cast<int>(moved);
    if (status != nubo::io::IoStatus::Ok && status != nubo::io::IoStatus::TimedOut) {
        if (log) {
            log->Printf("BT Write failed: %d -> %d", length, static_cast<int>(moved));
            log->RequestDatedSwitch();
        }
        return false;
    }
    if (static_cast<int>(moved) < length && log) {
        log->Printf("BT Write incomplete: %d -> %d", length, static_cast<int>(moved));
        log->RequestDatedSwitch();
    }
    return true;
}

bool CZR_BluetoothDevice::Write(const uint8_t* data, int length, int* written)
{
    if (written)
        *written = 0;
    if (!IsOpen() || length < 0 || (!data && length > 0))
        return false;
    int sent = 0;
    int failures = 0;
    while (sent < length) {
        if (nubo::io::IsCancelled(cancel))
            return false;
        int moved = 0;
        bool ok = WriteOnce(data + sent, length - sent, &moved);
        if (moved > 0) {
            sent += moved;
            if (written)
                *written = sent;
        }
        if (!ok || moved == 0) {
            if (++failures >= kWriteAttempts) {
                nubo::io::SleepFor(kFailedWritePauseMs, cancel);
                return false;
            }
        }
    }
    return true;
}

bool CZR_BluetoothDevice::Read(uint8_t* buffer, int length, int* read)
{
    if (m_tty.IsOpen())
        return SerialReadSome(m_tty, buffer, length, read, cancel);
    if (read)
        *read = 0;
    if (m_socket < 0 || length < 0 || (!buffer && length > 0))
        return false;
    const nubo::serial::Timeouts timeouts = LinkTimeouts();
    nubo::io::ReadBounds bounds;
    bounds.totalMs = Total(timeouts.readTotalMultiplier, timeouts.readTotalConstant, length);
    bounds.intervalMs = timeouts.readInterval;
    size_t got = 0;
    int error = 0;
    nubo::io::IoStatus status =
        nubo::io::ReadUpTo(m_socket, buffer, static_cast<size_t>(length), got, bounds, cancel, error, true);
    if (read)
        *read = static_cast<int>(got);
    return status == nubo::io::IoStatus::Ok || status == nubo::io::IoStatus::TimedOut;
}

BluetoothDeviceList& BluetoothDeviceList::GetClassic()
{
    static BluetoothDeviceList* list = new BluetoothDeviceList(); // kept for the whole process
    return *list;
}

BluetoothDeviceList& BluetoothDeviceList::GetLE()
{
    static BluetoothDeviceList* list = new BluetoothDeviceList();
    return *list;
}

void BluetoothDeviceList::Add(const Entry& entry)
{
    m_entries.push_back(entry);
    if (deviceFound)
        deviceFound(entry);
}

const BluetoothDeviceList::Entry* BluetoothDeviceList::FindByName(const char16_t* name) const
{
    const std::u16string wanted = name ? name : u"";
    for (const Entry& entry : m_entries) {
        if (entry.name == wanted)
            return &entry;
    }
    return nullptr;
}

const BluetoothDeviceList::Entry* BluetoothDeviceList::FindByNameAndAddress(const char16_t* name,
                                                                            const char16_t* address) const
{
    const std::u16string wantedName = name ? name : u"";
    const std::u16string wantedAddress = address ? address : u"";
    for (const Entry& entry : m_entries) {
        if (entry.name == wantedName && entry.address == wantedAddress)
            return &entry;
    }
    return nullptr;
}

void BluetoothDeviceList::MakePortRecord(const Entry& entry, int32_t kind, CZR_DevicePortInfo& port)
{
    port.kind = kind;
    port.name.Assign(entry.name.c_str());
    port.path.Assign(entry.address.c_str());
    port.number = entry.number;
}
