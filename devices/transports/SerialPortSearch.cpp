#include "devices/transports/SerialPortSearch.h"

#include "core/TextConversion.h"
#include "devices/base/Device.h"
#include "devices/transports/BluetoothDevice.h"
#include "platform/print/CupsPrinters.h"
#include "platform/usb/DeviceTree.h"

std::vector<SerialPortCandidate> ListSerialPortCandidates()
{
    std::vector<SerialPortCandidate> candidates;
    int number = 0;
    for (const nubo::devtree::SerialPortEntry& entry : nubo::devtree::ListSerialPorts()) {
        SerialPortCandidate candidate;
        candidate.number = ++number;
        candidate.path = entry.path;
        candidate.description = Utf8ToUtf16(entry.description);
        candidate.driver = entry.driver;
        candidate.isUsb = entry.isUsb;
        candidate.isBluetooth = entry.isBluetooth;
        candidate.vendorId = entry.vendorId;
        candidate.productId = entry.productId;
        candidates.push_back(std::move(candidate));
    }
    return candidates;
}

namespace {

void TakeCandidate(const SerialPortCandidate& candidate, CZR_DevicePortInfo& port)
{
    port.number = candidate.number;
    port.path.Assign(Utf8ToUtf16(candidate.path).c_str());
    port.name.Assign(candidate.description.c_str());
}

} // namespace

bool ContainsNoCase(const std::u16string& text, const std::u16string& part)
{
    return CZR_Device::ToLowerW(text.c_str()).find(CZR_Device::ToLowerW(part.c_str())) != std::u16string::npos;
}

bool FindSerialPortByIds(int vendorId, int productId, CZR_DevicePortInfo& port)
{
    port.Clear();
    for (const SerialPortCandidate& candidate : ListSerialPortCandidates()) {
        if (candidate.isUsb && candidate.vendorId == vendorId && candidate.productId == productId) {
            TakeCandidate(candidate, port);
            return true;
        }
    }
    return false;
}

bool FindSerialPortByDescription(const char16_t* text, CZR_DevicePortInfo& port)
{
    port.Clear();
    const std::u16string part = text ? text : u"";
    for (const SerialPortCandidate& candidate : ListSerialPortCandidates()) {
        if (ContainsNoCase(candidate.description, part)) {
            TakeCandidate(candidate, port);
            return true;
        }
    }
    return false;
}

bool ListPortsOfKind(CZR_DevicePortList& list, int32_t kind)
{
    if (kind == kConnectionPrinter)
        return ListPrinters(list);
    if (kind == kConnectionParallel) {
        int number = 0;
        for (const nubo::devtree::ParallelPortEntry& entry : nubo::devtree::ListParallelPorts()) {
            auto record = std::make_unique<CZR_DevicePortInfo>(kind);
            record->number = ++number;
            record->path.Assign(Utf8ToUtf16(entry.path).c_str());
            record->name.Assign(Utf8ToUtf16(entry.description).c_str());
            list.Add(std::move(record));
        }
        return true;
    }
    for (const SerialPortCandidate& candidate : ListSerialPortCandidates()) {
        auto record = std::make_unique<CZR_DevicePortInfo>(kind);
        record->number = candidate.number;
        record->path.Assign(Utf8ToUtf16(candidate.path).c_str());
        list.Add(std::move(record));
    }
    FillComPortNames(list);
    return true;
}

bool ListComPortsForBluetooth(CZR_DevicePortList& list)
{
    int number = 0;
    for (const nubo::bluetooth::SerialLink& link : BluetoothSerialLinks()) {
        CZR_DevicePortInfo port(kConnectionBluetooth);
        BluetoothLinkToPort(link, ++number, port);
        list.Add(std::make_unique<CZR_DevicePortInfo>(port));
    }
    return true;
}

void FillComPortNames(CZR_DevicePortList& list)
{
    const std::vector<SerialPortCandidate> candidates = ListSerialPortCandidates();
    for (size_t i = 0; i < list.Count(); ++i) {
        CZR_DevicePortInfo* record = list.Get(i);
        const std::string path = record->path.ToUtf8String();
        for (const SerialPortCandidate& candidate : candidates) {
            if (path.empty() ? candidate.number == record->number : candidate.path == path) {
                record->name.Assign(candidate.description.c_str());
                break;
            }
        }
    }
}

bool ListPrinters(CZR_DevicePortList& list)
{
    std::vector<std::string> names;
    if (!nubo::print::ListPrinters(names))
        return false;
    int number = 0;
    for (const std::string& name : names) {
        auto record = std::make_unique<CZR_DevicePortInfo>(kConnectionPrinter);
        record->number = ++number;
        record->name.Assign(Utf8ToUtf16(name).c_str());
        list.Add(std::move(record));
    }
    return true;
}

bool IsAllDigitsW(const char16_t* text)
{
    return CZR_Device::IsDigitsW(text, false);
}
