#pragma once
// Small point helpers of the cutter command builders and drivers and of the canvas tools.

#include "geometry/math/Point.h"

#include <vector>

// Direction of segment (x2,y2)-(x3,y3) minus that of (x0,y0)-(x1,y1), in degrees, not reduced.
double DirectionChangeDegrees(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3);
// out = base + distance·unit(towards − from); out = base when from and towards coincide.
void PointAlongDirection(const PointD& from, const PointD& towards, const PointD& base, PointD& out, double distance);
// Fits y = m·x + k to the pairs and appends m·x + k for every x; copies the y values instead when
// the fit is undefined (no pairs, all x equal). Only the first min(|y|, |x|) pairs are used.
void LeastSquaresLineFit(const std::vector<double>& yValues, const std::vector<double>& xValues,
                         std::vector<double>& out);

enum PolygonConvexity : int {
    kConvexityEmpty = 0,
    kNotConvex = 1,
    kNotConvexDegenerate = 2,
    kConvexDegenerate = 3,
    kConvexCounterClockwise = 4, // every turn non-negative (x right, y up)
    kConvexClockwise = 5, // every turn non-positive
};

// Convexity of the list taken as a closed polygon (Schorn and Fisher, Graphics Gems IV).
int ClassifyPolygonConvexity(const PointList& points);
