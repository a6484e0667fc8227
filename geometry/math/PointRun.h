#pragma once
// Reduction of the point runs recorded under the mouse (freehand shapes, lasso outlines) with the
// Douglas-Peucker algorithm.

#include "geometry/math/Point.h"

#include <vector>

// The points of the run that Douglas-Peucker keeps at the tolerance, in order, as pointers into
// the input. Works with an explicit stack, so long runs cannot exhaust the call stack.
std::vector<const PointD*> DouglasPeuckerRecursive(const PointList& points, double tolerance);

// Appends heap copies of the kept points to out. Points that are not finite are left out first.
// A tolerance below 0 or not a number simplifies nothing: every finite point is copied and the
// result is false.
bool SimplifyPointRun(const PointList& points, PointList& out, double tolerance);
