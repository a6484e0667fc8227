#pragma once
// Work record of the integer convex hull (monotone chains) that the off-the-mat tests use. The
// caller fills the points, partitions them, builds the two chains and joins them:
//
//     hull.Reset(); hull.points = ...;
//     hull.Partition();
//     hull.BuildChain(hull.nonNegativeSide, hull.lowerChain, +1);
//     hull.BuildChain(hull.negativeSide, hull.upperChain, -1);
//     hull.JoinChains();
//
// The side and turn products are taken in 64 bits, so any 32-bit coordinates are safe.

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
    // Sorts the points by x, then y; takes the first and the last out as the chain ends and puts
    // every other point on the negative side or the non-negative side of the line from last to
    // first. False, nothing done, with fewer than two points.
    bool Partition();
    // Builds the chain from first through the side's points to last, dropping every point that
    // makes no turn in the given direction (+1 or -1), collinear points included. The side list
    // is taken by value: the caller's list stays as it was.
    void BuildChain(std::vector<PointI> side, std::vector<PointI>& chain, int direction) const;
    // Appends the lower chain in order, then the upper chain from its second-to-last point back
    // to its first, closing the polygon. False, hull unchanged, when either chain is empty.
    bool JoinChains();
};
