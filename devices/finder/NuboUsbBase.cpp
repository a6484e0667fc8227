#include "devices/finder/NuboUsbBase.h"

#include "devices/base/DriverClock.h"
#include "devices/base/NuboLog.h"
#include "devices/transports/GenericBluetooth.h"
#include "devices/transports/GenericBridgeChips.h"
#include "devices/transports/GenericComIO.h"
#include "devices/transports/GenericFtdi.h"
#include "devices/transports/GenericLocalNetwork.h"
#include "devices/net/LocalNetworkServer.h"
#include "devices/transports/GenericPrinter.h"
#include "devices/transports/GenericTcp.h"
#include "devices/transports/GenericUsb.h"

#include <utility>

namespace {

using Slot = CZR_NuboUsb_Base::Slot;

// The order in which the finder looks for the transport it forwards to.
constexpr Slot kForwardOrder[] = {
    CZR_NuboUsb_Base::SlotCdc,          CZR_NuboUsb_Base::SlotUsbPrinter, CZR_NuboUsb_Base::SlotPrinterRaw,
    CZR_NuboUsb_Base::SlotSerial,       CZR_NuboUsb_Base::SlotBluetooth,  CZR_NuboUsb_Base::SlotBluetoothLE,
    CZR_NuboUsb_Base::SlotCh375,        CZR_NuboUsb_Base::SlotFtdi,       CZR_NuboUsb_Base::SlotCp210x,
    CZR_NuboUsb_Base::SlotLocalNetwork, CZR_NuboUsb_Base::SlotAirPrint,   CZR_NuboUsb_Base::SlotTcp,
    CZR_NuboUsb_Base::SlotParallel,     CZR_NuboUsb_Base::SlotWinUsb,     CZR_NuboUsb_Base::SlotSummaUsb,
    CZR_NuboUsb_Base::SlotIOKit,
};

constexpr int kCh341VendorId = 0x1A86;
constexpr int kCh341ProductId = 0x5523;

} // namespace

CZR_NuboUsb_Base::~CZR_NuboUsb_Base()
{
    Close();
    port.Clear();
}

bool CZR_NuboUsb_Base::FindDevice(CZR_NuboCutter*)
{
    return false;
}

void CZR_NuboUsb_Base::SetCancelFlag(const CZR_DeviceCancelFlag* flag)
{
    m_cancel = flag;
    for (auto& slot : m_slots) {
        if (slot)
            slot->SetCancelFlag(flag);
    }
}

CZR_Device* CZR_NuboUsb_Base::GetTransport() const
{
    return m_current;
}

void CZR_NuboUsb_Base::UpdateCurrent()
{
    m_current = nullptr;
    for (Slot slot : kForwardOrder) {
        if (m_slots[slot]) {
            m_current = m_slots[slot].get();
            return;
        }
    }
}

CZR_NuboDevice_GenericBase* CZR_NuboUsb_Base::Store(Slot slot, std::unique_ptr<CZR_NuboDevice_GenericBase> transport)
{
    // The finder holds one transport at a time.
    Close();
    transport->SetCancelFlag(m_cancel);
    m_slots[slot] = std::move(transport);
    UpdateCurrent();
    return m_slots[slot].get();
}

void CZR_NuboUsb_Base::DropSlot(Slot slot)
{
    m_slots[slot].reset();
    UpdateCurrent();
}

bool CZR_NuboUsb_Base::Open(const CZR_DeviceCommSettings& commSettings)
{
    CZR_Device* transport = GetTransport();
    if (!transport)
        return false;
    transport->SetLog(log);
    transport->SetCancelFlag(m_cancel);
    return transport->Open(commSettings);
}

bool CZR_NuboUsb_Base::Reopen(const CZR_DeviceCommSettings& commSettings)
{
    if (m_slots[SlotPrinterRaw])
        return m_slots[SlotPrinterRaw]->SetCommSettings(commSettings);
    return true;
}

bool CZR_NuboUsb_Base::Close()
{
    for (auto& slot : m_slots) {
        if (slot) {
            slot->Close();
            slot.reset();
        }
    }
    m_current = nullptr;
    return true;
}

bool CZR_NuboUsb_Base::Write(const uint8_t* data, int length, int* written)
{
    CZR_Device* transport = GetTransport();
    if (!transport) {
        if (written)
            *written = 0;
        return false;
    }
    return transport->Write(data, length, written);
}

bool CZR_NuboUsb_Base::Read(uint8_t* buffer, int length, int* read)
{
    CZR_Device* transport = GetTransport();
    if (!transport) {
        if (read)
            *read = 0;
        return false;
    }
    return transport->Read(buffer, length, read);
}

bool CZR_NuboUsb_Base::HasTransport() const
{
    return GetTransport() != nullptr;
}

bool CZR_NuboUsb_Base::Cp210Control(const CZR_DeviceCommSettings& commSettings)
{
    auto* transport = static_cast<CZR_NuboDevice_GenericSiliconLabsCP210*>(m_slots[SlotCp210x].get());
    return transport && transport->SetTimeouts(commSettings);
}

void CZR_NuboUsb_Base::Wait(int milliseconds)
{
    if (milliseconds > 0)
        GetDriverClock().Sleep(milliseconds, m_cancel);
}

CZR_Device* CZR_NuboUsb_Base::GetNetworkTransport() const
{
    if (m_slots[SlotLocalNetwork])
        return m_slots[SlotLocalNetwork].get();
    return m_slots[SlotAirPrint].get();
}

bool CZR_NuboUsb_Base::MakeTransportForPort(CZR_NuboCutter* cutter)
{
    CZR_DeviceModelConnection connection;
    if (!GetCutterModelConnection(cutter, connection))
        return false;
    owner = cutter;
    return MakeTransportForPort(connection.connectionKind, connection.port);
}

bool CZR_NuboUsb_Base::MakeTransportForPort(int32_t connectionKind, const CZR_DevicePortInfo& record)
{
    CZR_DevicePortInfo saved = record;
    saved.kind = connectionKind;
    if (!saved.HasPort())
        return false;
    switch (connectionKind) {
    case kConnectionUsb:
        return FindUsb(saved);
    case kConnectionSerial:
        return MakeSerial(saved);
    case kConnectionBluetooth:
        return MakeBluetooth(saved);
    case kConnectionParallel:
        return MakeParallel(saved);
    case kConnectionPrinter:
        return MakePrinterRaw(saved);
    case kConnectionLocalNetwork:
        return MakeLocalNetwork(saved);
    case kConnectionAirPrint:
        return MakeAirPrint(saved);
    case kConnectionTcp:
        return MakeTcp(saved);
    case kConnectionBluetoothLE:
        return MakeBluetoothLE(saved);
    default:
        return false;
    }
}

bool CZR_NuboUsb_Base::FindUsb(const CZR_DevicePortInfo&)
{
    return false;
}

bool CZR_NuboUsb_Base::MakePrinterRaw(const CZR_DevicePortInfo& record)
{
    Store(SlotPrinterRaw, std::make_unique<CZR_NuboDevice_GenericPrinterRaw>(owner))->SetPort(&record);
    return true;
}

bool CZR_NuboUsb_Base::MakeSerial(const CZR_DevicePortInfo& record)
{
    Store(SlotSerial, std::make_unique<CZR_NuboDevice_GenericComIO>(owner))->SetPort(&record);
    return true;
}

bool CZR_NuboUsb_Base::MakeParallel(const CZR_DevicePortInfo& record)
{
    Store(SlotParallel, std::make_unique<CZR_NuboDevice_GenericLptIO>(owner))->SetPort(&record);
    return true;
}

bool CZR_NuboUsb_Base::MakeBluetooth(const CZR_DevicePortInfo& record)
{
    Store(SlotBluetooth, std::make_unique<CZR_NuboDevice_GenericBluetooth>(owner))->SetPort(&record);
    return true;
}

bool CZR_NuboUsb_Base::MakeBluetoothLE(const CZR_DevicePortInfo& record)
{
    Store(SlotBluetoothLE, std::make_unique<CZR_NuboDevice_GenericBluetoothLE>(owner))->SetPort(&record);
    return true;
}

bool CZR_NuboUsb_Base::MakeLocalNetwork(const CZR_DevicePortInfo& record)
{
    // The service is found by its name; a record without one names no service.
    if (record.path.IsEmpty())
        return false;
    Store(SlotLocalNetwork, std::make_unique<CZR_NuboDevice_GenericLocalNetwork>(owner))->SetPort(&record);
    return true;
}

bool CZR_NuboUsb_Base::MakeAirPrint(const CZR_DevicePortInfo& record)
{
    if (record.path.IsEmpty())
        return false;
    Store(SlotAirPrint, std::make_unique<CZR_NuboDevice_GenericAirPrint>(owner))->SetPort(&record);
    return true;
}

bool CZR_NuboUsb_Base::MakeTcp(const CZR_DevicePortInfo& record)
{
    Store(SlotTcp, std::make_unique<CZR_NuboDevice_GenericTcp>(owner))->SetPort(&record);
    return true;
}

bool CZR_NuboUsb_Base::SearchByIds(Slot slot, std::unique_ptr<CZR_NuboDevice_GenericBase> transport, int vendorId,
                                   int productId, const char16_t* text)
{
    CZR_NuboDevice_GenericBase* stored = Store(slot, std::move(transport));
    stored->SetLog(log);
    if (stored->FindDevice(vendorId, productId, text))
        return true;
    DropSlot(slot);
    return false;
}

bool CZR_NuboUsb_Base::FindSerialBridge(CZR_NuboCutter* cutter, int vendorId, int productId, const char16_t* text)
{
    return SearchByIds(SlotSerial, std::make_unique<CZR_NuboDevice_GenericComIO>(cutter), vendorId, productId, text);
}

bool CZR_NuboUsb_Base::FindFtdi(CZR_NuboCutter* cutter, int vendorId, int productId, const char16_t* text)
{
    return SearchByIds(SlotFtdi, std::make_unique<CZR_NuboDevice_GenericFtdi>(cutter), vendorId, productId, text);
}

bool CZR_NuboUsb_Base::FindCp210x(CZR_NuboCutter* cutter, int vendorId, int productId, const char16_t* text)
{
    return SearchByIds(SlotCp210x, std::make_unique<CZR_NuboDevice_GenericSiliconLabsCP210>(cutter), vendorId,
                       productId, text);
}

bool CZR_NuboUsb_Base::FindCh375(CZR_NuboCutter* cutter, int vendorId, int productId, const char16_t* text)
{
    return SearchByIds(SlotCh375, std::make_unique<CZR_NuboDevice_GenericCh375>(cutter), vendorId, productId, text);
}

bool CZR_NuboUsb_Base::FindCh341Serial(CZR_NuboCutter* cutter)
{
    return FindSerialBridge(cutter, kCh341VendorId, kCh341ProductId, u"");
}

bool CZR_NuboUsb_Base::FindUsbPrinter(CZR_NuboCutter* cutter, int vendorId, int productId, const char16_t* text)
{
    return SearchByIds(SlotUsbPrinter, std::make_unique<CZR_NuboDevice_GenericPrinter>(cutter), vendorId, productId,
                       text);
}

bool CZR_NuboUsb_Base::FindWinUsb(CZR_NuboCutter* cutter, int vendorId, int productId, const char16_t* text)
{
    return SearchByIds(SlotWinUsb, std::make_unique<CZR_NuboDevice_GenericUsb>(cutter), vendorId, productId, text);
}

bool CZR_NuboUsb_Base::FindSummaUsb(CZR_NuboCutter*, int, int, const char16_t*)
{
    // Summa's own USB library exists only for Windows: nothing is found this way, and the Summa
    // search goes on with its print-queue and libusb searches, which reach the same cutters.
    return false;
}

bool CZR_NuboUsb_Base::FindIOKit(CZR_NuboCutter* cutter, int vendorId, int productId, const char16_t* text)
{
    return SearchByIds(SlotIOKit, std::make_unique<CZR_NuboDevice_GenericIOKit>(cutter), vendorId, productId, text);
}

bool CZR_NuboUsb_Base::FindBluetooth(CZR_NuboCutter* cutter, const char16_t* text)
{
    auto* transport = static_cast<CZR_NuboDevice_GenericBluetooth*>(
        Store(SlotBluetooth, std::make_unique<CZR_NuboDevice_GenericBluetooth>(cutter)));
    transport->SetLog(log);
    if (transport->FindByText(cutter, text))
        return true;
    DropSlot(SlotBluetooth);
    return false;
}

bool CZR_NuboUsb_Base::FindBluetoothLE(CZR_NuboCutter* cutter, const char16_t* text)
{
    auto* transport = static_cast<CZR_NuboDevice_GenericBluetoothLE*>(
        Store(SlotBluetoothLE, std::make_unique<CZR_NuboDevice_GenericBluetoothLE>(cutter)));
    if (transport->FindByText(cutter, text))
        return true;
    DropSlot(SlotBluetoothLE);
    return false;
}

bool CZR_NuboUsb_Base::FindTcp(CZR_NuboCutter* cutter, const char16_t* host, int hostPort)
{
    auto* transport =
        static_cast<CZR_NuboDevice_GenericTcp*>(Store(SlotTcp, std::make_unique<CZR_NuboDevice_GenericTcp>(cutter)));
    return transport->SetHostAndPort(host, hostPort);
}

bool CZR_NuboUsb_Base::FindNetworkService(CZR_LocalNetworkServer* browser, bool airPrint)
{
    CZR_DevicePortList found;
    if (!browser || !ListServices(*browser, found) || found.Count() == 0)
        return false;
    const CZR_DevicePortInfo* first = found.Get(0);
    return airPrint ? MakeAirPrint(*first) : MakeLocalNetwork(*first);
}

bool CZR_NuboUsb_Base::FindLocalNetwork(CZR_NuboCutter* cutter)
{
    if (cutter)
        owner = cutter;
    return FindNetworkService(GetCutterBrowser(), false);
}

bool CZR_NuboUsb_Base::FindAirPrint()
{
    return FindNetworkService(GetAirPrintBrowser(), true);
}

bool CZR_NuboUsb_Base::FindCdc(CZR_NuboCutter* cutter)
{
    return SearchByIds(SlotCdc, std::make_unique<CZR_NuboDevice_GenericCDC>(cutter),
                       CZR_NuboDevice_GenericCDC::kVendorId, CZR_NuboDevice_GenericCDC::kProductId, u"");
}

int CZR_NuboUsb_Base::ModelIndexOf(CZR_NuboCutter* cutter)
{
    CZR_DeviceModelConnection connection;
    return GetCutterModelConnection(cutter, connection) ? connection.modelIndex : -1;
}

int CZR_NuboUsb_Base::ConnectionKindOf(CZR_NuboCutter* cutter)
{
    CZR_DeviceModelConnection connection;
    return GetCutterModelConnection(cutter, connection) ? connection.connectionKind : -1;
}

bool CZR_NuboUsb_Base::FindKnownUsbPrinter(CZR_NuboCutter* cutter)
{
    return FindKnownUsbPrinterAt(cutter, ModelIndexOf(cutter), false);
}

bool CZR_NuboUsb_Base::FindKnownUsbPrinter2(CZR_NuboCutter* cutter)
{
    return FindKnownUsbPrinterAt(cutter, ModelIndexOf(cutter), true);
}

bool CZR_NuboUsb_Base::FindKnownUsbPrinterAt(CZR_NuboCutter* cutter, int modelIndex, bool secondList)
{
    std::vector<UsbIds> asked;
    if (secondList && modelIndex == 7)
        asked.push_back({0x0483, 0x5740});
    if (modelIndex == 10 || modelIndex == 11)
        asked.push_back({0x0483, 0x5750});
    if (modelIndex == 14) {
        asked.push_back({0x0F0B, 0x002F});
        asked.push_back({0x0F0B, 0x0030});
    }
    asked.push_back({0x7447, 0x5419});
    asked.push_back({0x043D, 0x01A4});
    return FindPrinterIds(cutter, asked, true);
}

bool CZR_NuboUsb_Base::AskPrinter(CZR_NuboDevice_GenericPrinter& transport, int vendorId, int productId)
{
    return transport.FindPrinterDevice(vendorId, productId);
}

bool CZR_NuboUsb_Base::FindPrinterIds(CZR_NuboCutter* cutter, const std::vector<UsbIds>& ids, bool withLog)
{
    auto* transport = static_cast<CZR_NuboDevice_GenericPrinter*>(
        Store(SlotUsbPrinter, std::make_unique<CZR_NuboDevice_GenericPrinter>(cutter)));
    transport->SetLog(withLog ? log : nullptr);
    for (const UsbIds& pair : ids) {
        if (AskPrinter(*transport, pair.vendorId, pair.productId))
            return true;
    }
    DropSlot(SlotUsbPrinter);
    return false;
}

bool CZR_NuboUsb_Base::FindPrinterRaw(CZR_NuboCutter* cutter, int vendorId, int productId)
{
    return SearchByIds(SlotPrinterRaw, std::make_unique<CZR_NuboDevice_GenericPrinterRaw>(cutter), vendorId, productId,
                       u"");
}
