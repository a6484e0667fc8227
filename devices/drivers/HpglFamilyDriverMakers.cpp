#include "devices/drivers/HpglFamilyDriverMakers.h"

#include "devices/drivers/NuboDeviceAmCoZa.h"
#include "devices/drivers/NuboDeviceAnaGraph.h"
#include "devices/drivers/NuboDeviceBlackCatHpgl.h"
#include "devices/drivers/NuboDeviceBrother.h"
#include "devices/drivers/NuboDeviceCalortrans.h"
#include "devices/drivers/NuboDeviceCutOk.h"
#include "devices/drivers/NuboDeviceGoldcut.h"
#include "devices/drivers/NuboDeviceIoline.h"
#include "devices/drivers/NuboDeviceRoland.h"
#include "devices/drivers/NuboDeviceZintra.h"

#include <iterator>

namespace {

template <class Driver> CZR_NuboDevice* Make(CZR_NuboCutter& brand)
{
    auto* driver = new Driver();
    driver->cutter = &brand;
    return driver;
}

const HpglFamilyDriverEntry kMakers[] = {
    {2, "CZR_NuboCutter_AmCoZa", &Make<CZR_NuboDeviceAmCoZa>},
    {3, "CZR_NuboCutter_AnaGraph", &Make<CZR_NuboDeviceAnaGraph>},
    {4, "CZR_NuboCutter_Asc365", &Make<CZR_NuboDeviceAsc365>},
    {5, "CZR_NuboCutter_BlackCat", &Make<CZR_NuboDeviceBlackCatHpgl>},
    {6, "CZR_NuboCutter_Brother", &Make<CZR_NuboDeviceBrother>},
    {7, "CZR_NuboCutter_Calortrans", &Make<CZR_NuboDeviceCalortrans>},
    {8, "CZR_NuboCutter_CutOk", &Make<CZR_NuboDeviceCutOk>},
    {12, "CZR_NuboCutter_BossKut", &Make<CZR_NuboDeviceGazelle>},
    {16, "CZR_NuboCutter_Goldcut", &Make<CZR_NuboDeviceGoldcut>},
    {23, "CZR_NuboCutter_Zintra", &Make<CZR_NuboDeviceZintra>},
    {24, "CZR_NuboCutter_Ioline", &Make<CZR_NuboDeviceIoline>},
    {26, "CZR_NuboCutter_Katana", &Make<CZR_NuboDeviceKatana>},
    {27, "CZR_NuboCutter_KingCut", &Make<CZR_NuboDeviceKingCut>},
    {38, "CZR_NuboCutter_PazzlesMighty", &Make<CZR_NuboDevicePazzlesMighty>},
    {39, "CZR_NuboCutter_PCut", &Make<CZR_NuboDevicePCut>},
    {40, "CZR_NuboCutter_PixMax", &Make<CZR_NuboDevicePixMax>},
    {48, "CZR_NuboCutter_Roland", &Make<CZR_NuboDeviceRoland>},
    {52, "CZR_NuboCutter_SignKey", &Make<CZR_NuboDeviceSignKey>},
};

} // namespace

const HpglFamilyDriverEntry* GetHpglFamilyDriverMakers(size_t* count)
{
    if (count)
        *count = std::size(kMakers);
    return kMakers;
}

HpglFamilyDriverMaker FindHpglFamilyDriverMaker(int32_t kind)
{
    for (const HpglFamilyDriverEntry& entry : kMakers) {
        if (entry.kind == kind)
            return entry.make;
    }
    return nullptr;
}

void InstallHpglFamilyDriverMakers(void (*install)(int32_t kind, HpglFamilyDriverMaker make))
{
    if (!install)
        return;
    for (const HpglFamilyDriverEntry& entry : kMakers)
        install(entry.kind, entry.make);
}
