#pragma once
// The makers of the HPGL- and DMPL-family drivers, by the brand class that makes each. The
// catalogue's brands make their drivers through its own table; InstallHpglFamilyDriverMakers hands
// these entries to it.

#include <cstddef>

class CZR_NuboCutter;
class CZR_NuboDevice;

// Makes the driver of one job for the brand object and stores the brand as the driver's cutter.
using HpglFamilyDriverMaker = CZR_NuboDevice* (*)(CZR_NuboCutter* cutter);

struct HpglFamilyDriverEntry {
    // The brand class whose drivers this maker makes, as "CZR_NuboCutter_AmCoZa".
    const char* brandClass;
    HpglFamilyDriverMaker make;
};

// The entries, and their count.
const HpglFamilyDriverEntry* GetHpglFamilyDriverMakers(size_t* count);
// The maker of a brand class, or null.
HpglFamilyDriverMaker FindHpglFamilyDriverMaker(const char* brandClass);
// Calls install once per entry; the catalogue's table stores them.
void InstallHpglFamilyDriverMakers(void (*install)(const char* brandClass, HpglFamilyDriverMaker make, void* context),
                                   void* context);
