#pragma once
// The base of the transports a device finder makes: a byte channel that also remembers which
// cutter the finder was looking for.

#include "devices/base/Device.h"

class CZR_NuboCutter;

class CZR_NuboDevice_GenericBase : public CZR_Device {
public:
    explicit CZR_NuboDevice_GenericBase(CZR_NuboCutter* ownerCutter) : owner(ownerCutter) {}

    CZR_NuboCutter* owner = nullptr;
};
