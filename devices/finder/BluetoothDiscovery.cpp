#include "devices/finder/BluetoothDiscovery.h"

#include "devices/base/DevicePortList.h"
#include "devices/transports/SerialPortSearch.h"

namespace nubo::devices {

BluetoothDiscovery& BluetoothDiscovery::Get()
{
    static BluetoothDiscovery discovery;
    return discovery;
}

void BluetoothDiscovery::Start(const void* owner, FoundCallback found)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_owner = owner;
        m_found = std::move(found);
    }
    CZR_DevicePortList known;
    (void)ListComPortsForBluetooth(known);
    for (size_t i = 0; i < known.Count(); ++i)
        Report(*known.Get(i));
}

void BluetoothDiscovery::Detach(const void* owner)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_owner != owner || !owner)
        return;
    m_owner = nullptr;
    m_found = nullptr;
}

bool BluetoothDiscovery::Report(const CZR_DevicePortInfo& port)
{
    FoundCallback found;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_owner || !m_found)
            return false;
        found = m_found;
    }
    found(port);
    return true;
}

const void* BluetoothDiscovery::GetOwner() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_owner;
}

} // namespace nubo::devices
