#pragma once
// Points and the lists of owned heap points that the point-run algorithms and the cutter
// drivers pass around.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

template <typename T> struct CZR_Point {
    T x{};
    T y{};

    bool operator==(const CZR_Point&) const = default;
};

using PointD = CZR_Point<double>;
using PointI = CZR_Point<int32_t>;

// A list of owned heap points; dropping an entry deletes its point.
using PointList = std::vector<std::unique_ptr<PointD>>;

inline bool IsFinitePoint(double x, double y)
{
    return std::isfinite(x) && std::isfinite(y);
}

inline double PointDistance(const PointD& a, const PointD& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Deletes every point of the list and empties it.
void DeletePointerVector(PointList& points);
// Appends a new heap point (x, y).
void PointVectorAppend(PointList& points, double x, double y);
// Inserts a new heap point at index: at the front for index <= 0, at the end at or past the end.
void PointVectorInsertAt(PointList& points, long index, double x, double y);
// Appends heap copies of every point of source.
void PointVectorCopyFrom(PointList& points, const PointList& source);
// Replaces the list's points by heap copies of source's points.
void PointVectorAssign(PointList& points, const PointList& source);
