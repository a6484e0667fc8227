#include "devices/drivers/DriverMakers.h"

#include "cutters/CutterDeviceMakers.h"
#include "cutters/brands/CutterBrands.h"
#include "devices/drivers/HpglFamilyDriverMakers.h"
#include "devices/drivers/NuboDeviceCutPlugin.h"
#include "devices/drivers/NuboDeviceEcraft.h"
#include "devices/drivers/NuboDeviceGraphtec.h"
#include "devices/drivers/NuboDeviceJanome.h"
#include "devices/drivers/NuboDeviceKnk.h"
#include "devices/drivers/NuboDeviceKnkForce.h"
#include "devices/drivers/NuboDeviceLiyu.h"
#include "devices/drivers/NuboDeviceMorlin.h"
#include "devices/drivers/NuboDeviceOrvane.h"
#include "devices/drivers/NuboDevicePeldra.h"
#include "devices/drivers/NuboDeviceRabbit.h"
#include "devices/drivers/NuboDeviceSaga.h"
#include "devices/drivers/NuboDeviceSecabo.h"
#include "devices/drivers/NuboDeviceSignMax.h"
#include "devices/drivers/NuboDeviceSkyCut.h"
#include "devices/drivers/NuboDeviceSilverBullet.h"
#include "devices/drivers/NuboDeviceSumma.h"
#include "devices/drivers/NuboDeviceTavix.h"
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

// The Tavix line and its i-Vorn model share one brand kind: the brand class tells them apart.
CZR_NuboDevice* MakeTavixDriver(CZR_NuboCutter& brand)
{
    if (dynamic_cast<CZR_NuboCutter_TavixIVorn*>(&brand))
        return MakeDriver<CZR_NuboDeviceTavixIVorn>(brand);
    return MakeDriver<CZR_NuboDeviceTavix>(brand);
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
    InstallCutterDeviceMaker(11, &MakeDriver<CZR_NuboDeviceFocusBinding>);
    InstallCutterDeviceMaker(13, &MakeTavixDriver);
    InstallCutterDeviceMaker(15, &MakeDriver<CZR_NuboDeviceGerCutter>);
    InstallCutterDeviceMaker(20, &MakeDriver<CZR_NuboDeviceMorlin>);
    InstallCutterDeviceMaker(25, &MakeDriver<CZR_NuboDeviceJanome>);
    // The KOVARI and MyDigiDi brands both sell the Kovari cutters.
    InstallCutterDeviceMaker(31, &MakeDriver<CZR_NuboDeviceKovari>);
    InstallCutterDeviceMaker(35, &MakeDriver<CZR_NuboDeviceKovari>);
    InstallCutterDeviceMaker(32, &MakeDriver<CZR_NuboDeviceLiyu>);
    InstallCutterDeviceMaker(33, &MakeDriver<CZR_NuboDeviceMasterDodizOdater>);
    InstallCutterDeviceMaker(34, &MakeDriver<CZR_NuboDeviceMutoh>);
    InstallCutterDeviceMaker(41, &MakeDriver<CZR_NuboDevicePlotterGeneric>);
    InstallCutterDeviceMaker(42, &MakeDriver<CZR_NuboDevicePowerCut>);
    InstallCutterDeviceMaker(43, &MakeDriver<CZR_NuboDeviceRabbit>);
    InstallCutterDeviceMaker(44, &MakeDriver<CZR_NuboDeviceRamtin>);
    InstallCutterDeviceMaker(45, &MakeDriver<CZR_NuboDeviceRedsail>);
    InstallCutterDeviceMaker(46, &MakeDriver<CZR_NuboDeviceRefine>);
    InstallCutterDeviceMaker(47, &MakeDriver<CZR_NuboDeviceRheinstern>);
    InstallCutterDeviceMaker(50, &MakeDriver<CZR_NuboDeviceSecabo>);
    InstallCutterDeviceMaker(51, &MakeDriver<CZR_NuboDeviceSeiki>);
    InstallCutterDeviceMaker(53, &MakeDriver<CZR_NuboDeviceSignMax>);
    InstallCutterDeviceMaker(61, &MakeDriver<CZR_NuboDeviceSilverBullet>);
    InstallCutterDeviceMaker(64, &MakeDriver<CZR_NuboDeviceTenneth>);
    InstallCutterDeviceMaker(66, &MakeDriver<CZR_NuboDeviceVicSign>);
    InstallCutterDeviceMaker(67, &MakeDriver<CZR_NuboDeviceVinylExpress>);
    InstallCutterDeviceMaker(49, &MakeDriver<CZR_NuboDeviceSaga>);
    InstallCutterDeviceMaker(63, &MakeDriver<CZR_NuboDeviceSumma>);
    InstallCutterDeviceMaker(65, &MakeDriver<CZR_NuboDeviceOrvane>);
    InstallCutterDeviceMaker(21, &MakeDriver<CZR_NuboDevicePeldra>);
    InstallCutterDeviceMaker(28, &MakeDriver<CZR_NuboDeviceKnk>);
    InstallCutterDeviceMaker(29, &MakeDriver<CZR_NuboDeviceKnkForce>);
    InstallCutterDeviceMaker(30, &MakeDriver<CZR_NuboDeviceKnkOrbit>);
    InstallCutterDeviceMaker(62, &MakeDriver<CZR_NuboDeviceSkyCut>);
}
