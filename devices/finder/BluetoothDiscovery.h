#pragma once
// Bluetooth discovery for the connection choices: what BlueZ knows of paired serial-port devices
// and bound RFCOMM ttys, reported one port record at a time to the one owner that asked last.
// Discovery outlives the panes that use it; an owner detaches when it goes, and a report that
// finds no owner is dropped. User-interface thread.

#include "cutters/DevicePortInfo.h"

#include <functional>
#include <mutex>

namespace nubo::devices {

class BluetoothDiscovery {
public:
    using FoundCallback = std::function<void(const CZR_DevicePortInfo&)>;

    static BluetoothDiscovery& Get();

    // Makes owner the receiver of the reports and reports every device BlueZ knows now.
    void Start(const void* owner, FoundCallback found);
    // Stops the reports to owner (nothing when another owner took over).
    void Detach(const void* owner);
    // Hands one found device to the owner; false when there is none.
    bool Report(const CZR_DevicePortInfo& port);
    const void* GetOwner() const;

private:
    mutable std::mutex m_lock;
    const void* m_owner = nullptr;
    FoundCallback m_found;
};

} // namespace nubo::devices
