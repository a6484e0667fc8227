#pragma once
// SignMax, VicSign and Tenneth: each its own class and finder on bodies other brands wrote.
// SignMax runs the Redsail driver, VicSign the Liyu driver (both log as "NUBO_Orvane.txt"),
// Tenneth the Morlin driver with an origin of its own for cutters that scan their marks.

#include "devices/drivers/NuboDeviceLiyu.h"
#include "devices/drivers/NuboDeviceMorlin.h"
#include "devices/drivers/NuboDeviceRabbit.h"

class CZR_NuboDeviceSignMax : public CZR_NuboDeviceRedsail {
public:
    CZR_NuboDeviceSignMax();
    ~CZR_NuboDeviceSignMax() override;

    CZR_NuboUsb_SignMax signMaxFinder;
};

class CZR_NuboDeviceVicSign : public CZR_NuboDeviceLiyu {
public:
    CZR_NuboDeviceVicSign();
    ~CZR_NuboDeviceVicSign() override;

    CZR_NuboUsb_VicSign vicSignFinder;
};

class CZR_NuboDeviceTenneth : public CZR_NuboDeviceMorlin {
public:
    // The registration-mark kind of the models whose marks are scanned automatically.
    static constexpr int32_t kScannedMarks = 2;

    CZR_NuboDeviceTenneth();
    ~CZR_NuboDeviceTenneth() override;

    // Only a model that scans its marks starts from the mark frame's corner.
    void AdjustOriginForMarks() override;

    CZR_NuboUsb_Tenneth tennethFinder;
};
