#pragma once
// The drivers live above the cutter brands, so a brand cannot construct its own: each driver
// installs a maker for the brand kinds it serves, and CreateDevice asks the maker of the brand's
// kind. A kind without a maker gives no driver. Makers are installed at start-up, before any cut.

#include <cstdint>

class CZR_NuboCutter;
class CZR_NuboDevice;

// A new driver for the brand (its cutter set to the brand), owned by the caller; null on failure.
// Brands that share a kind (the Silhouette family, Tavix and the i-Vorn) are told apart by the
// brand object.
using CutterDeviceMaker = CZR_NuboDevice* (*)(CZR_NuboCutter& brand);

// Installs (or, with null, removes) the maker of a brand kind.
void InstallCutterDeviceMaker(int32_t kind, CutterDeviceMaker maker);
// The maker of the kind, or null.
CutterDeviceMaker FindCutterDeviceMaker(int32_t kind);
