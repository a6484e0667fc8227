#pragma once
// The device finder every driver embeds. It holds at most one transport, made from the port record
// the user saved for the model's connection kind or by searching for known USB ids, Bluetooth names
// and network services, and forwards open, write, read and close to it. Brand finders choose the
// search order; this base gives the makers, the searches and the forwarding.

#include "devices/finder/CutterConnection.h"
#include "devices/base/Device.h"
#include "devices/base/GenericBase.h"

#include <array>
#include <memory>
#include <vector>

class CZR_NuboCutter;
class CZR_NuboLog;
class CZR_NuboDevice_GenericPrinter;
class CZR_LocalNetworkServer;

// A USB vendor and product pair; product 0 stands for any product of the vendor.
struct UsbIds {
    int vendorId;
    int productId;
};

class CZR_NuboUsb_Base {
public:
    // Transport slots, one per transport class.
    enum Slot {
        SlotCdc = 0,
        SlotUsbPrinter,
        SlotPrinterRaw,
        SlotSerial,
        SlotParallel,
        SlotBluetooth,
        SlotBluetoothLE,
        SlotCh375,
        SlotFtdi,
        SlotCp210x,
        SlotLocalNetwork,
        SlotAirPrint,
        SlotTcp,
        SlotWinUsb,
        SlotSummaUsb,
        SlotIOKit,
        SlotCount
    };

    CZR_NuboUsb_Base() = default;
    CZR_NuboUsb_Base(const CZR_NuboUsb_Base&) = delete;
    CZR_NuboUsb_Base& operator=(const CZR_NuboUsb_Base&) = delete;
    virtual ~CZR_NuboUsb_Base();

    // Every brand finder has its own search; the base finds nothing.
    virtual bool FindDevice(CZR_NuboCutter* cutter);
    virtual bool HookA(intptr_t) { return true; }
    virtual bool HookB(intptr_t) { return true; }
    // Gives the log and cancel flag to the transport and opens it; false without a transport.
    [[nodiscard]] virtual bool Open(const CZR_DeviceCommSettings& commSettings);
    // With a raw-printing transport applies the new parameters; otherwise nothing to do.
    [[nodiscard]] virtual bool Reopen(const CZR_DeviceCommSettings& commSettings);
    // Closes and deletes the transport; true.
    virtual bool Close();
    [[nodiscard]] virtual bool Write(const uint8_t* data, int length, int* written);
    [[nodiscard]] virtual bool Read(uint8_t* buffer, int length, int* read);
    virtual bool HasTransport() const;
    virtual bool HookC() { return true; }
    // The CP210x transport's time-outs from the record; false without one.
    [[nodiscard]] virtual bool Cp210Control(const CZR_DeviceCommSettings& commSettings);
    // Sleeps, ending early when the job is cancelled.
    virtual void Wait(int milliseconds);
    virtual bool HasBluetooth() const { return m_slots[SlotBluetooth] != nullptr; }
    virtual bool HasBluetoothLE() const { return m_slots[SlotBluetoothLE] != nullptr; }
    // The local-network transport, else the AirPrint transport; null when neither.
    virtual CZR_Device* GetNetworkTransport() const;
    // Makes the transport for the saved port of the cutter's connection kind (not yet opened).
    [[nodiscard]] virtual bool MakeTransportForPort(CZR_NuboCutter* cutter);
    // Brand finders reopen a saved USB port here; the base has none.
    virtual bool FindUsb(const CZR_DevicePortInfo& record);
    [[nodiscard]] virtual bool MakePrinterRaw(const CZR_DevicePortInfo& record);
    [[nodiscard]] virtual bool MakeSerial(const CZR_DevicePortInfo& record);
    [[nodiscard]] virtual bool MakeParallel(const CZR_DevicePortInfo& record);
    [[nodiscard]] virtual bool MakeBluetooth(const CZR_DevicePortInfo& record);
    [[nodiscard]] virtual bool MakeBluetoothLE(const CZR_DevicePortInfo& record);
    [[nodiscard]] virtual bool MakeLocalNetwork(const CZR_DevicePortInfo& record);
    [[nodiscard]] virtual bool MakeAirPrint(const CZR_DevicePortInfo& record);
    [[nodiscard]] virtual bool MakeTcp(const CZR_DevicePortInfo& record);
    virtual bool FindSerialBridge(CZR_NuboCutter* cutter, int vendorId, int productId, const char16_t* text);
    virtual bool FindFtdi(CZR_NuboCutter* cutter, int vendorId, int productId, const char16_t* text);
    virtual bool FindCp210x(CZR_NuboCutter* cutter, int vendorId, int productId, const char16_t* text);
    virtual bool FindCh375(CZR_NuboCutter* cutter, int vendorId, int productId, const char16_t* text);
    virtual bool FindBluetooth(CZR_NuboCutter* cutter, const char16_t* text);
    virtual bool FindBluetoothLE(CZR_NuboCutter* cutter, const char16_t* text);
    virtual bool FindCh341Serial(CZR_NuboCutter* cutter);
    virtual bool FindUsbPrinter(CZR_NuboCutter* cutter, int vendorId, int productId, const char16_t* text);
    virtual bool FindTcp(CZR_NuboCutter* cutter, const char16_t* host, int hostPort);
    virtual bool FindLocalNetwork(CZR_NuboCutter* cutter);
    virtual bool FindAirPrint();
    virtual bool FindWinUsb(CZR_NuboCutter* cutter, int vendorId, int productId, const char16_t* text);
    virtual bool FindSummaUsb(CZR_NuboCutter* cutter, int vendorId, int productId, const char16_t* text);
    virtual bool FindIOKit(CZR_NuboCutter* cutter, int vendorId, int productId, const char16_t* text);
    virtual bool HookD() { return true; }

    // The transport for a saved port of a connection kind.
    [[nodiscard]] bool MakeTransportForPort(int32_t connectionKind, const CZR_DevicePortInfo& record);
    // A CDC transport for the cutter (vendor 0x04D8, product 0x000A).
    virtual bool FindCdc(CZR_NuboCutter* cutter);
    // The USB printer-class devices several brands ship, asked in turn; the model position picks
    // the model-specific ids (-1: only those every model may have).
    bool FindKnownUsbPrinter(CZR_NuboCutter* cutter);
    bool FindKnownUsbPrinter2(CZR_NuboCutter* cutter);
    bool FindKnownUsbPrinterAt(CZR_NuboCutter* cutter, int modelIndex, bool secondList);
    // One printer-class transport asked for each pair in turn; kept on the first that answers,
    // deleted when none does. withLog hands it the finder's log, so its search logs.
    bool FindPrinterIds(CZR_NuboCutter* cutter, const std::vector<UsbIds>& ids, bool withLog);
    // A raw-printing transport searched by ids; print queues are never found that way.
    virtual bool FindPrinterRaw(CZR_NuboCutter* cutter, int vendorId, int productId);

    void SetLog(CZR_NuboLog* newLog) { log = newLog; }
    // The flag every wait of the transport watches (the cut progress's cancel flag).
    void SetCancelFlag(const CZR_DeviceCancelFlag* flag);
    // The transport in use (the first filled slot in forwarding order), or null.
    CZR_Device* GetTransport() const;
    CZR_NuboDevice_GenericBase* GetSlot(Slot slot) const { return m_slots[slot].get(); }

    CZR_NuboLog* log = nullptr;
    CZR_DevicePortInfo port;
    CZR_NuboCutter* owner = nullptr;

protected:
    // Asks a printer-class transport for one pair (the searches' single point of contact with the
    // device tree, which tests watch).
    virtual bool AskPrinter(CZR_NuboDevice_GenericPrinter& transport, int vendorId, int productId);
    // The position of the cutter's current model in its list, -1 without one.
    static int ModelIndexOf(CZR_NuboCutter* cutter);
    // The connection kind of the cutter's current model, -1 without one.
    static int ConnectionKindOf(CZR_NuboCutter* cutter);

    // Stores the transport in its slot (replacing what the finder held).
    CZR_NuboDevice_GenericBase* Store(Slot slot, std::unique_ptr<CZR_NuboDevice_GenericBase> transport);
    // Searches with the transport's own FindDevice; keeps it on success, drops it otherwise.
    bool SearchByIds(Slot slot, std::unique_ptr<CZR_NuboDevice_GenericBase> transport, int vendorId, int productId,
                     const char16_t* text);
    void DropSlot(Slot slot);
    // The network transport for the first service the browser has found.
    bool FindNetworkService(CZR_LocalNetworkServer* browser, bool airPrint);

    const CZR_DeviceCancelFlag* m_cancel = nullptr;

private:
    // The forwarding target is looked up once per change, not once per write.
    void UpdateCurrent();

    std::array<std::unique_ptr<CZR_NuboDevice_GenericBase>, SlotCount> m_slots;
    CZR_Device* m_current = nullptr;
};
