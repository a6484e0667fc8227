#pragma once
// The device side of port records: the text a record shows in the connection choices, the device
// file it names, and the list of records the choices are filled from.

#include "cutters/DevicePortInfo.h"

#include <memory>
#include <string>
#include <vector>

// Room for a display name, terminator included.
constexpr size_t kPortDisplayNameUnits = 128;

// The name alone for a printer ("<>" without one); "LPT%d" / "COM%d" followed by " (name)" for
// numbered ports, with the device path in place of the number when the record has one.
std::u16string GetDisplayName(const CZR_DevicePortInfo& record);
// The same into out (kPortDisplayNameUnits units), cut to fit.
void GetDisplayName(const CZR_DevicePortInfo& record, char16_t* out);

// The device file a serial or parallel record names: its path, else the numbered port
// (COMn is /dev/ttyS<n-1>, LPTn is /dev/lp<n-1>); empty when it names none.
std::string SerialDevicePathOf(const CZR_DevicePortInfo& record);

class CZR_DevicePortList {
public:
    CZR_DevicePortList() = default;
    CZR_DevicePortList(const CZR_DevicePortList&) = delete;
    CZR_DevicePortList& operator=(const CZR_DevicePortList&) = delete;
    ~CZR_DevicePortList() { Clear(); }

    // Takes the record unless one with the same number is there already (then true and the
    // record is dropped). False for null.
    bool Add(std::unique_ptr<CZR_DevicePortInfo> record);
    // The first record with record's number and its position counted from 1.
    CZR_DevicePortInfo* FindByNumber(const CZR_DevicePortInfo& record, int* position) const;
    CZR_DevicePortInfo* Get(size_t index) const;
    size_t Count() const { return m_records.size(); }
    void Clear() { m_records.clear(); }

private:
    std::vector<std::unique_ptr<CZR_DevicePortInfo>> m_records;
};
