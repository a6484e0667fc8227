#include "devices/drivers/HpglFamilyDriverMakers.h"

#include "devices/drivers/NuboDeviceAmCoZa.h"
#include "devices/drivers/NuboDeviceAnaGraph.h"
#include "devices/drivers/NuboDeviceBlackCatHpgl.h"
#include "devices/drivers/NuboDeviceBrother.h"
#include "devices/drivers/NuboDeviceCalortrans.h"
#include "devices/drivers/NuboDeviceCutOk.h"
#include "devices/drivers/NuboDeviceZintra.h"
#include "devices/drivers/NuboDeviceGoldcut.h"
#include "devices/drivers/NuboDeviceIoline.h"

#include <cstring>
#include <iterator>

namespace {

template <class Driver> CZR_NuboDevice* Make(CZR_NuboCutter* cutter)
{
    auto* driver = new Driver();
    driver->cutter = cutter;
    return driver;
}

const HpglFamilyDriverEntry kMakers[] = {
    {"CZR_NuboCutter_AmCoZa", &Make<CZR_NuboDeviceAmCoZa>},
    {"CZR_NuboCutter_AnaGraph", &Make<CZR_NuboDeviceAnaGraph>},
    {"CZR_NuboCutter_SignKey", &Make<CZR_NuboDeviceSignKey>},
    {"CZR_NuboCutter_Asc365", &Make<CZR_NuboDeviceAsc365>},
    {"CZR_NuboCutter_Calortrans", &Make<CZR_NuboDeviceCalortrans>},
    {"CZR_NuboCutter_KingCut", &Make<CZR_NuboDeviceKingCut>},
    {"CZR_NuboCutter_PCut", &Make<CZR_NuboDevicePCut>},
    {"CZR_NuboCutter_Goldcut", &Make<CZR_NuboDeviceGoldcut>},
    {"CZR_NuboCutter_PazzlesMighty", &Make<CZR_NuboDevicePazzlesMighty>},
    {"CZR_NuboCutter_PixMax", &Make<CZR_NuboDevicePixMax>},
    {"CZR_NuboCutter_Ioline", &Make<CZR_NuboDeviceIoline>},
    {"CZR_NuboCutter_Katana", &Make<CZR_NuboDeviceKatana>},
    {"CZR_NuboCutter_Zintra", &Make<CZR_NuboDeviceZintra>},
    {"CZR_NuboCutter_CutOk", &Make<CZR_NuboDeviceCutOk>},
    {"CZR_NuboCutter_BossKut", &Make<CZR_NuboDeviceGazelle>},
    {"CZR_NuboCutter_BlackCat", &Make<CZR_NuboDeviceBlackCatHpgl>},
    {"CZR_NuboCutter_Brother", &Make<CZR_NuboDeviceBrother>},
};

} // namespace

const HpglFamilyDriverEntry* GetHpglFamilyDriverMakers(size_t* count)
{
    if (count)
        *count = std::size(kMakers);
    return kMakers;
}

HpglFamilyDriverMaker FindHpglFamilyDriverMaker(const char* brandClass)
{
    if (!brandClass)
        return nullptr;
    for (const HpglFamilyDriverEntry& entry : kMakers) {
        if (std::strcmp(entry.brandClass, brandClass) == 0)
            return entry.make;
    }
    return nullptr;
}

void InstallHpglFamilyDriverMakers(void (*install)(const char* brandClass, HpglFamilyDriverMaker make, void* context),
                                   void* context)
{
    if (!install)
        return;
    for (const HpglFamilyDriverEntry& entry : kMakers)
        install(entry.brandClass, entry.make, context);
}
