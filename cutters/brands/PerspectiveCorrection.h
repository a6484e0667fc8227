#pragma once
// The projective map that takes the four expected registration marks exactly onto the four
// measured ones, in device steps (1016 per inch, single precision, as the mark store is kept).

#include "geometry/math/Point.h"

struct PerspectiveMap {
    double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    bool valid = false; // false: no map exists for these marks (three on a line, equal corners)
};

// expected and measured: top-left, top-right, bottom-left, bottom-right, in inches.
PerspectiveMap SolvePerspective(const PointD expected[4], const PointD measured[4]);
// The point through the map, rounded to single precision as the map's users expect; false when it
// has no image (w near zero or not a number).
bool ApplyPerspective(const PerspectiveMap& map, double x, double y, double& outX, double& outY);
