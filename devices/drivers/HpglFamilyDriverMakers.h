#pragma once
// The makers of the HPGL- and DMPL-family drivers, by the kind of the brand that makes each (the
// kind numbers of the catalogue's brand table). The catalogue keeps one maker per kind;
// InstallHpglFamilyDriverMakers hands these entries to its install function.

#include <cstddef>
#include <cstdint>

class CZR_NuboCutter;
class CZR_NuboDevice;

// A new driver for the brand (its cutter set to the brand), owned by the caller.
using HpglFamilyDriverMaker = CZR_NuboDevice* (*)(CZR_NuboCutter& brand);

struct HpglFamilyDriverEntry {
    int32_t kind;
    // The brand class, as "CZR_NuboCutter_AmCoZa".
    const char* brandClass;
    HpglFamilyDriverMaker make;
};

// The entries, and their count.
const HpglFamilyDriverEntry* GetHpglFamilyDriverMakers(size_t* count);
// The maker of a brand kind, or null.
HpglFamilyDriverMaker FindHpglFamilyDriverMaker(int32_t kind);
// Calls install once per entry, as the catalogue's InstallCutterDeviceMaker(kind, maker).
void InstallHpglFamilyDriverMakers(void (*install)(int32_t kind, HpglFamilyDriverMaker make));
