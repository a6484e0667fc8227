#include "devices/transports/GenericBluetooth.h"

#include "core/TextConversion.h"

namespace {

std::unique_ptr<CZR_BluetoothDevice> NewChannel(CZR_NuboLog* log, const CZR_DeviceCancelFlag* cancel)
{
    auto channel = std::make_unique<CZR_BluetoothDevice>();
    channel->SetLog(log);
    channel->SetCancelFlag(cancel);
    return channel;
}

// A channel made from a saved port when there is none yet, then opened; dropped when it fails.
bool OpenChannel(std::unique_ptr<CZR_BluetoothDevice>& channel, const CZR_DevicePortInfo& port, CZR_NuboLog* log,
                 const CZR_DeviceCancelFlag* cancel, const CZR_DeviceCommSettings& settings)
{
    if (port.HasPort() && !channel) {
        channel = NewChannel(log, cancel);
        channel->SetPort(&port);
    }
    if (!channel)
        return false;
    if (channel->Open(settings))
        return true;
    channel.reset();
    return false;
}

// The channel's own search; the channel is dropped when it finds nothing.
bool SearchChannel(std::unique_ptr<CZR_BluetoothDevice>& channel, int vendorId, int productId, const char16_t* text)
{
    if (channel->FindDevice(vendorId, productId, text))
        return true;
    channel.reset();
    return false;
}

template <typename Channel> bool ReadThrough(Channel* channel, uint8_t* buffer, int length, int* read)
{
    if (!channel) {
        if (read)
            *read = 0;
        return false;
    }
    return channel->Read(buffer, length, read);
}

} // namespace

// --- Bluetooth

CZR_NuboDevice_GenericBluetooth::~CZR_NuboDevice_GenericBluetooth()
{
    Close();
}

void CZR_NuboDevice_GenericBluetooth::SetLog(CZR_NuboLog* newLog)
{
    log = newLog;
    if (m_channel)
        m_channel->SetLog(newLog);
}

void CZR_NuboDevice_GenericBluetooth::SetCancelFlag(const CZR_DeviceCancelFlag* flag)
{
    cancel = flag;
    if (m_channel)
        m_channel->SetCancelFlag(flag);
}

bool CZR_NuboDevice_GenericBluetooth::FindDevice(int vendorId, int productId, const char16_t* text)
{
    m_channel = NewChannel(log, cancel);
    return SearchChannel(m_channel, vendorId, productId, text);
}

bool CZR_NuboDevice_GenericBluetooth::FindByText(CZR_NuboCutter* ownerCutter, const char16_t* text)
{
    owner = ownerCutter;
    return FindDevice(0, 0, text);
}

bool CZR_NuboDevice_GenericBluetooth::Open(const CZR_DeviceCommSettings& commSettings)
{
    return OpenChannel(m_channel, port, log, cancel, commSettings);
}

bool CZR_NuboDevice_GenericBluetooth::Close()
{
    return m_channel ? m_channel->Close() : false;
}

bool CZR_NuboDevice_GenericBluetooth::Write(const uint8_t* data, int length, int* written)
{
    if (!m_channel) {
        if (written)
            *written = 0;
        return false;
    }
    return m_channel->Write(data, length, written);
}

bool CZR_NuboDevice_GenericBluetooth::Read(uint8_t* buffer, int length, int* read)
{
    return ReadThrough(m_channel.get(), buffer, length, read);
}

// --- Bluetooth LE

CZR_NuboDevice_GenericBluetoothLE::~CZR_NuboDevice_GenericBluetoothLE()
{
    Close();
}

void CZR_NuboDevice_GenericBluetoothLE::SetCancelFlag(const CZR_DeviceCancelFlag* flag)
{
    cancel = flag;
    if (m_channel)
        m_channel->SetCancelFlag(flag);
}

bool CZR_NuboDevice_GenericBluetoothLE::FindDevice(int vendorId, int productId, const char16_t* text)
{
    m_channel = NewChannel(nullptr, cancel);
    if (const BluetoothDeviceList::Entry* entry = BluetoothDeviceList::GetLE().FindByName(text ? text : u"")) {
        CZR_DevicePortInfo record;
        BluetoothDeviceList::MakePortRecord(*entry, kConnectionBluetoothLE, record);
        m_channel->SetPort(&record);
        SetPort(&record);
        return true;
    }
    return SearchChannel(m_channel, vendorId, productId, text);
}

bool CZR_NuboDevice_GenericBluetoothLE::FindByText(CZR_NuboCutter* ownerCutter, const char16_t* text)
{
    owner = ownerCutter;
    return FindDevice(0, 0, text);
}

bool CZR_NuboDevice_GenericBluetoothLE::Open(const CZR_DeviceCommSettings& commSettings)
{
    // The LE link keeps no log of its own.
    return OpenChannel(m_channel, port, nullptr, cancel, commSettings);
}

bool CZR_NuboDevice_GenericBluetoothLE::Close()
{
    return m_channel ? m_channel->Close() : true;
}

bool CZR_NuboDevice_GenericBluetoothLE::Write(const uint8_t* data, int length, int* written)
{
    if (written)
        *written = 0;
    if (!m_channel || length < 0 || (!data && length > 0))
        return false;
    int sent = 0;
    int retries = 0;
    while (sent < length) {
        const int piece = std::min(kPieceSize, length - sent);
        int moved = 0;
        if (m_channel->Write(data + sent, piece, &moved) && moved > 0) {
            sent += moved;
            if (written)
                *written = sent;
            retries = 0;
        } else if (++retries > kPieceRetries || nubo::io::IsCancelled(cancel)) {
            return false;
        }
        // Only whole pieces are followed by the pause; the last short piece ends the write.
        if (piece == kPieceSize && !nubo::io::SleepFor(kPiecePauseMs, cancel))
            return false;
    }
    return true;
}

bool CZR_NuboDevice_GenericBluetoothLE::Read(uint8_t* buffer, int length, int* read)
{
    return ReadThrough(m_channel.get(), buffer, length, read);
}
