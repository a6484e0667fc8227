#include "devices/drivers/DriverMakers.h"

#include "cutters/CutterDeviceMakers.h"
#include "cutters/brands/CutterBrands.h"
#include "devices/drivers/HpglFamilyDriverMakers.h"
#include "devices/drivers/NuboDeviceCutPlugin.h"
#include "devices/drivers/NuboDeviceEcraft.h"
#include "devices/drivers/NuboDeviceGraphtec.h"
#include "devices/drivers/NuboDevicePazzles.h"
#include "devices/drivers/NuboDeviceSilhouette.h"
#include "devices/drivers/NuboDeviceSilhouetteCameo3.h"

namespace {

template <class Driver> CZR_NuboDevice* MakeDriver(CZR_NuboCutter& brand)
{
    auto* driver = new Driver();
    driver->cutter = &brand;
    return driver;
}

// The SD, the CAMEO (1/2) and the Portrait share one brand kind: the brand class tells them apart.
CZR_NuboDevice* MakeSilhouetteDriver(CZR_NuboCutter& brand)
{
    if (dynamic_cast<CZR_NuboCutter_SilhouettePortrait*>(&brand))
        return MakeDriver<CZR_NuboDeviceSilhouettePortrait>(brand);
    if (dynamic_cast<CZR_NuboCutter_SilhouetteCameo*>(&brand))
        return MakeDriver<CZR_NuboDeviceSilhouetteCameo>(brand);
    return MakeDriver<CZR_NuboDeviceSilhouette>(brand);
}

} // namespace

void InstallDriverMakers()
{
    InstallHpglFamilyDriverMakers(&InstallCutterDeviceMaker);
    InstallCutterDeviceMaker(18, &MakeDriver<CZR_NuboDeviceGraphtec>);
    InstallCutterDeviceMaker(54, &MakeSilhouetteDriver);
    InstallCutterDeviceMaker(55, &MakeDriver<CZR_NuboDeviceSilhouetteCameo3>);
    InstallCutterDeviceMaker(56, &MakeDriver<CZR_NuboDeviceSilhouetteCurio>);
    InstallCutterDeviceMaker(57, &MakeDriver<CZR_NuboDeviceSilhouettePortrait2>);
    // The Xyron Wishblade speaks the Silhouette SD's commands.
    InstallCutterDeviceMaker(68, &MakeDriver<CZR_NuboDeviceSilhouette>);
    InstallCutterDeviceMaker(10, &MakeDriver<CZR_NuboDeviceEcraft>);
    InstallCutterDeviceMaker(36, &MakeDriver<CZR_NuboDevicePazzles>);
    InstallCutterDeviceMaker(37, &MakeDriver<CZR_NuboDevicePazzlesVue>);
    InstallCutterDeviceMaker(71, &MakeDriver<CZR_NuboDeviceCutPlugin>);
}
