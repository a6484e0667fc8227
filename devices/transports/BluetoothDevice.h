#pragma once
// The serial link to a Bluetooth cutter and the lists of Bluetooth devices the connection choices
// show. A link is an RFCOMM tty that BlueZ has bound (/dev/rfcommN) or, for a paired device that
// offers the serial port profile, an RFCOMM socket to its address. Only links BlueZ reports as
// Bluetooth serial links are ever probed.

#include "devices/base/Device.h"
#include "platform/bluetooth/BluetoothPorts.h"
#include "platform/serial/SerialPort.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The Bluetooth serial links that are present. The lister can be replaced (null restores BlueZ),
// so the link search can run against stand-in links.
using BluetoothLinkLister = std::vector<nubo::bluetooth::SerialLink> (*)();
std::vector<nubo::bluetooth::SerialLink> BluetoothSerialLinks();
void SetBluetoothLinkLister(BluetoothLinkLister lister);

// A port record for a link: a tty keeps its path and its position (from 1) as the number; a
// socket link keeps the device address as the path and its RFCOMM channel as the number. The
// name is the description the search compares.
void BluetoothLinkToPort(const nubo::bluetooth::SerialLink& link, int position, CZR_DevicePortInfo& port);

class CZR_BluetoothDevice : public CZR_Device {
public:
    // Pause before the second attempt to open a link that failed to open.
    static constexpr uint32_t kReopenDelayMs = 2000;
    static constexpr int kWriteAttempts = 10;
    static constexpr uint32_t kFailedWritePauseMs = 100;

    CZR_BluetoothDevice() = default;
    ~CZR_BluetoothDevice() override;

    // Takes the first link whose description contains text (ASCII letters without regard to case;
    // an empty text matches all) that opens and accepts the test byte ";".
    bool FindDevice(int vendorId, int productId, const char16_t* text) override;
    // 9600 baud, 8 data bits, no parity, one stop bit, flow from bits 2, 1 and 4; short time-outs.
    [[nodiscard]] bool Open(const CZR_DeviceCommSettings& commSettings) override;
    bool Close() override;
    // Writes everything, retrying the rest after short writes; at most kWriteAttempts failed tries.
    [[nodiscard]] bool Write(const uint8_t* data, int length, int* written) override;
    [[nodiscard]] bool Read(uint8_t* buffer, int length, int* read) override;

    bool IsOpen() const;
    // One write; a failed or short write is logged and asks the log to continue in a dated file.
    [[nodiscard]] bool WriteOnce(const uint8_t* data, int length, int* written);

private:
    [[nodiscard]] bool OpenOnce(int& error);

    nubo::serial::SerialPort m_tty;
    int m_socket = -1;
};

// Bluetooth devices seen by a discovery, one list for classic devices and one for LE devices.
// Nothing on this system discovers LE devices; a discovery that does adds entries with Add.
class BluetoothDeviceList {
public:
    struct Entry {
        std::u16string address;
        int32_t number = 0;
        std::u16string name;
    };

    static BluetoothDeviceList& GetClassic();
    static BluetoothDeviceList& GetLE();

    // The connection choices set these while they show Bluetooth ports.
    void* owner = nullptr;
    std::function<bool()> query;
    std::function<void(const Entry&)> deviceFound;
    std::function<void()> other;

    // Keeps the entry and tells deviceFound.
    void Add(const Entry& entry);
    void Clear() { m_entries.clear(); }
    const Entry* FindByName(const char16_t* name) const;
    const Entry* FindByNameAndAddress(const char16_t* name, const char16_t* address) const;
    static void MakePortRecord(const Entry& entry, int32_t kind, CZR_DevicePortInfo& port);
    size_t Count() const { return m_entries.size(); }
    const std::vector<Entry>& Entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};
