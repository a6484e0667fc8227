#pragma once
// Which port of which connection kind a cutter was last reached through. Every cutter model keeps
// one record per connection kind; the record is stored in the brand settings file (the "devport"
// element) and in the settings store. The transports that use it belong to the device layer.

#include "core/WideStringBuffer.h"

#include <cstdint>

class CZR_XmlWriter;
class CZR_RegistryKey;
class XmlElement;

// Connection kinds, numbered as the model settings store them.
enum : int32_t {
    kConnectionUsb = 0,
    kConnectionSerial = 1,
    kConnectionBluetooth = 2,
    kConnectionParallel = 3,
    kConnectionPrinter = 4,
    kConnectionLocalNetwork = 5,
    kConnectionAirPrint = 6,
    kConnectionTcp = 7,
    kConnectionBluetoothLE = 8,
};

// Kind words of the settings-store value names and of the "devport" element's "t" attribute:
// "usb", "serial", "bluetooth", "parallel", "printer", "localnet", "airprint", "tcp",
// "bluetoothle"; "usb" for an unknown kind.
const char* ConnectionRegistryWord(int32_t kind);
const char* ConnectionXmlWord(int32_t kind);
// The kind of an XML word (exact comparison); false for an unknown word.
[[nodiscard]] bool ConnectionKindFromXmlWord(const char16_t* word, int32_t& kind);

class CZR_DevicePortInfo {
public:
    CZR_DevicePortInfo() = default;
    explicit CZR_DevicePortInfo(int32_t portKind) : kind(portKind) {}

    // A TCP/IP record needs a host; any other kind a port number above 0.
    bool HasPort() const;
    // Number 0, both texts empty; the kind stays.
    void Clear();

    // "<key>_last_com_port_<word>" (DWORD), "<key>_last_bsd_path_<word>", "<key>_last_name_<word>".
    // False when a value could not be written.
    bool SaveToRegistry(CZR_RegistryKey& key, const char16_t* modelKey) const;
    // Values that are missing leave their fields.
    void LoadFromRegistry(CZR_RegistryKey& key, const char16_t* modelKey);

    // <devport t="usb" p="0" path="" n="" /> on a line of its own.
    void WriteXml(CZR_XmlWriter& writer) const;
    // Attributes that are missing, and a kind word that is unknown, leave their fields.
    void ReadXml(const XmlElement& element);

    int32_t kind = kConnectionUsb;
    int32_t number = 0;
    WideStringBuffer path; // device path, host name or Bluetooth address
    WideStringBuffer name; // display or device name
};
