#pragma once
// What the device finder needs to know of the cutter it looks for: the current model's position in
// the brand's model list, its connection kind and the port record saved for that kind.

#include "cutters/DevicePortInfo.h"

class CZR_NuboCutter;

struct CZR_DeviceModelConnection {
    int32_t modelIndex = -1;
    int32_t connectionKind = kConnectionUsb;
    CZR_DevicePortInfo port;
};

// Reads the cutter's current model settings: the brand's current model index, its connection kind and
// the port record saved for that kind. False without a cutter or current settings.
bool GetCutterModelConnection(const CZR_NuboCutter* cutter, CZR_DeviceModelConnection& out);
