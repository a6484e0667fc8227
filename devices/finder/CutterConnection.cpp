#include "devices/finder/CutterConnection.h"

bool GetCutterModelConnection(const CZR_NuboCutter*, CZR_DeviceModelConnection&)
{
    return false;
}
