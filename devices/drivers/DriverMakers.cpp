#include "devices/drivers/DriverMakers.h"

#include "cutters/CutterDeviceMakers.h"
#include "devices/drivers/HpglFamilyDriverMakers.h"

void InstallDriverMakers()
{
    InstallHpglFamilyDriverMakers(&InstallCutterDeviceMaker);
}
