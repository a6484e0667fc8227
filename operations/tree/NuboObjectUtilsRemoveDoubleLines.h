#pragma once
// Deletes, within each object, one sub-path of every pair that covers almost the same area: a
// traced thin line comes out as the two edges of a stroke, which a cutter would cut twice.

#include "operations/NuboObjectUtilsBase.h"

class CZR_NuboObjectUtilsRemoveDoubleLines : public CZR_NuboObjectUtilsBase {
public:
    ~CZR_NuboObjectUtilsRemoveDoubleLines() override;

    // Compares the sub-paths' boxes within tolerance (document units).
    bool RemoveDoubles(double tolerance);

    double tolerance = 0.0;
};
