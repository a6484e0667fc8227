#pragma once
// What the livarot tests share: filling shapes from polygons, reading results back as areas,
// windings and closed contours, checking the invariants of a sweep result, and Clipper as the
// independent reference.

#include <gtest/gtest.h>

#include <polyclipping/clipper.hpp>

#include <vector>

#include "geometry/livarot/LivarotPoint.h"
#include "geometry/livarot/Shape.h"

using Polygon = std::vector<LivarotPoint>;

// Counter-clockwise on screen (y down): filled under the positive rule.
extern const Polygon kSquare;

// Resets the shape and fills it with the closed polygons as a graph (not normalised yet).
void Pour(const std::vector<Polygon>& polygons, Shape& shape);
// Pour, then Normalize with the rule into result; the sweep's result code.
int NormalizeFrom(const std::vector<Polygon>& polygons, WindingRule rule, Shape& result);

// Filled area of a sweep result (its filled region lies left of each edge on screen, y down).
double FilledArea(const Shape& s);
// Length of the outlines of the polygons.
double Perimeter(const std::vector<Polygon>& polygons);
// Winding number of the shape's edges around p, counted so that a sweep result's filled region
// reads 1 and the outside 0.
int WindingAt(const Shape& s, LivarotPoint p);
// The edges cut into closed contours (each edge once, following edges end to start); empty when
// some point has more edges arriving than leaving.
std::vector<Polygon> Contours(const Shape& s);

// Everything a sweep result promises: a balanced polygon whose ring of edges at every point lists
// exactly its incident edges, points on the 1/32 grid, no zero-length, repeated or crossing edges,
// and winding 1 just left of every edge and 0 just right of it.
testing::AssertionResult IsValidPolygon(const Shape& s);

// Clipper works on integers: coordinates are scaled by this.
constexpr double kClipperScale = 1024.0;
ClipperLib::Paths ToClipper(const std::vector<Polygon>& polygons);
// A sweep result as Clipper paths (its contours; non-zero fill reads the filled region).
ClipperLib::Paths ToClipper(const Shape& s);
// Area covered by the paths, in our units (the paths as Clipper returns them: holes reversed).
double ClipperArea(const ClipperLib::Paths& paths);
// Area of the symmetric difference of the regions filled by a and by b (non-zero fill for both).
double XorArea(const ClipperLib::Paths& a, const ClipperLib::Paths& b);
