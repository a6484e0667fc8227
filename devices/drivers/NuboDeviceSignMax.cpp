/*
 * Binds three brands to drivers written for others: each constructor points finder at the class's
 * own member, and each destructor closes before clearing it.
 */
#include "devices/drivers/NuboDeviceSignMax.h"

#include "cutters/CutterSettings.h"

CZR_NuboDeviceSignMax::CZR_NuboDeviceSignMax()
{
    finder = &signMaxFinder;
}

CZR_NuboDeviceSignMax::~CZR_NuboDeviceSignMax()
{
    Close();
    finder = nullptr;
}

CZR_NuboDeviceVicSign::CZR_NuboDeviceVicSign()
{
    finder = &vicSignFinder;
}

CZR_NuboDeviceVicSign::~CZR_NuboDeviceVicSign()
{
    Close();
    finder = nullptr;
}

CZR_NuboDeviceTenneth::CZR_NuboDeviceTenneth()
{
    finder = &tennethFinder;
}

CZR_NuboDeviceTenneth::~CZR_NuboDeviceTenneth()
{
    Close();
    finder = nullptr;
}

void CZR_NuboDeviceTenneth::AdjustOriginForMarks()
{
    CZR_NuboCutterSettings* model = GetSettings();
    // With any other mark kind, or without settings or marks, the origin stays as it was.
    if (!regMarkMode || !model || !model->GetRegMarks() || model->GetRegMarksMode() != kScannedMarks)
        return;
    OriginFromMarkFrame(*this);
}
