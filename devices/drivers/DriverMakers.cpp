#include "devices/drivers/DriverMakers.h"

#include "cutters/CutterDeviceMakers.h"
#include "devices/drivers/NuboDeviceRoland.h"

namespace {

// The brand kinds of the catalogue's brand table.
constexpr int32_t kKindRoland = 48;

template <class Driver> CZR_NuboDevice* MakeDriver(CZR_NuboCutter& brand)
{
    auto* driver = new Driver;
    driver->cutter = &brand;
    return driver;
}

} // namespace

void InstallDriverMakers()
{
    InstallCutterDeviceMaker(kKindRoland, &MakeDriver<CZR_NuboDeviceRoland>);
}
