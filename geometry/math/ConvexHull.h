#pragma once
// Work record of the integer convex hull (monotone chains) that the off-the-mat tests use. The
// callers partition the points and build the two chains; this record owns the reset and the join.

#include "geometry/math/Point.h"

#include <vector>

class CZR_ConvexHull {
public:
    std::vector<PointI> hull; // closed polygon written by JoinChains
    std::vector<PointI> points; // input, filled by the caller
    PointI first; // chain ends taken out of the sorted input
    PointI last;
    std::vector<PointI> negativeSide;
    std::vector<PointI> nonNegativeSide;
    std::vector<PointI> lowerChain; // built from the non-negative side, first to last
    std::vector<PointI> upperChain; // built from the negative side, first to last

    // Zeroes the record; the lists keep their storage.
    void Reset();
    // Appends the lower chain in order, then the upper chain from its second-to-last point back
    // to its first, closing the polygon. False, hull unchanged, when either chain is empty.
    bool JoinChains();
};
