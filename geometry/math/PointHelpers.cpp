/*
 * Manages lists of owned points and answers small geometric questions about directions, line fits
 * and convexity. Points added to a list are new heap objects, so lists copied from one another
 * never share a point. PointVectorAssign empties its target and leaves the copying to
 * PointVectorCopyFrom, and both treat a list given as its own source separately.
 * ClassifyPolygonConvexity makes one pass over the edges, tracking the turn sense and how often
 * the walk reverses direction.
 */
#include "geometry/math/PointHelpers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void DeletePointerVector(PointList& points)
{
    points.clear();
}

void PointVectorAppend(PointList& points, double x, double y)
{
    points.push_back(std::make_unique<PointD>(PointD{x, y}));
}

void PointVectorInsertAt(PointList& points, long index, double x, double y)
{
    auto point = std::make_unique<PointD>(PointD{x, y});
    if (index <= 0)
        points.insert(points.begin(), std::move(point));
    else if (static_cast<size_t>(index) >= points.size())
        points.push_back(std::move(point));
    else
        points.insert(points.begin() + index, std::move(point));
}

void PointVectorCopyFrom(PointList& points, const PointList& source)
{
    // Appending a list to itself must stop at the original count. The loop below would follow a
    // growing list with iterators that push_back can invalidate.
    if (&points == &source) {
        const size_t count = points.size();
        for (size_t i = 0; i < count; ++i)
            points.push_back(std::make_unique<PointD>(*points[i]));
        return;
    }
    points.reserve(points.size() + source.size());
    // Entries are dereferenced without a test, so source must hold no null pointers.
    for (const auto& point : source)
        points.push_back(std::make_unique<PointD>(*point));
}

void PointVectorAssign(PointList& points, const PointList& source)
{
    // Without this return, clear would destroy the source before it is copied.
    if (&points == &source)
        return;
    points.clear();
    PointVectorCopyFrom(points, source);
}

double DirectionChangeDegrees(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3)
{
    constexpr double kToDegrees = 180.0 / std::numbers::pi;
    // Turning from 170 to -170 degrees yields -340, not 20; a caller that needs the short turn has
    // to reduce it.
    return std::atan2(y3 - y2, x3 - x2) * kToDegrees - std::atan2(y1 - y0, x1 - x0) * kToDegrees;
}

void PointAlongDirection(const PointD& from, const PointD& towards, const PointD& base, PointD& out, double distance)
{
    const double dx = towards.x - from.x;
    const double dy = towards.y - from.y;
    const double length = std::hypot(dx, dy);
    if (length == 0.0) {
        out = base;
        return;
    }
    // From (0, 0) towards (3, 4) with base (1, 1) and distance 10, length is 5 and the result is
    // (7, 9). A negative distance moves the other way.
    out = {base.x + distance * dx / length, base.y + distance * dy / length};
}

void LeastSquaresLineFit(const std::vector<double>& yValues, const std::vector<double>& xValues,
                         std::vector<double>& out)
{
    const size_t n = std::min(yValues.size(), xValues.size());
    double sumX = 0.0, sumY = 0.0, sumXX = 0.0, sumXY = 0.0;
    for (size_t i = 0; i < n; ++i) {
        sumX += xValues[i];
        sumY += yValues[i];
        sumXX += xValues[i] * xValues[i];
        sumXY += xValues[i] * yValues[i];
    }
    const double count = static_cast<double>(n);
    // Determinant of the normal equations. For x = 0, 1, 2 and y = 1, 3, 5 it is 3·5 - 3·3 = 6,
    // which leads to slope 2 and offset 1.
    const double d = count * sumXX - sumX * sumX;
    if (d == 0.0 || !std::isfinite(d)) {
        // Assignment discards what out held and copies every y value, while the fitted branch
        // appends to out.
        out = yValues;
        return;
    }
    const double slope = (count * sumXY - sumY * sumX) / d;
    const double offset = (sumY * sumXX - sumXY * sumX) / d;
    for (size_t i = 0; i < n; ++i)
        out.push_back(slope * xValues[i] + offset);
}

namespace {

// Orders moves by x, then by y when x is equal: -1 for an ascending move, 1 for a descending one,
// 0 for none.
int LexicographicDirection(double dx, double dy)
{
    if (dx > 0.0 || (dx == 0.0 && dy > 0.0))
        return -1;
    if (dx < 0.0 || (dx == 0.0 && dy < 0.0))
        return 1;
    return 0;
}

} // namespace

int ClassifyPolygonConvexity(const PointList& points)
{
    if (points.empty())
        return kConvexityEmpty;
    const size_t n = points.size();
    if (n < 3)
        return kConvexDegenerate;
    // Leading duplicates are skipped because the first edge needs a length before any turn can be
    // measured against it.
    const PointD first = *points[0];
    size_t index = 1;
    while (index < n && *points[index] == first)
        ++index;
    if (index == n)
        return kConvexDegenerate;

    // Walk every edge of the closed polygon, then the first edge again to close the last turn.
    PointD previousPoint = first;
    PointD current = *points[index];
    PointD previousEdge{current.x - previousPoint.x, current.y - previousPoint.y};
    int previousDirection = LexicographicDirection(previousEdge.x, previousEdge.y);
    int sense = 0;
    int reversals = 0;
    auto visit = [&](const PointD& next) -> bool {
        const PointD edge{next.x - current.x, next.y - current.y};
        // A repeated point has no direction; ignoring it leaves previousEdge in place, so the next
        // turn is measured across the duplicate.
        if (edge.x == 0.0 && edge.y == 0.0)
            return true;
        const int direction = LexicographicDirection(edge.x, edge.y);
        // A convex outline ascends once and descends once, giving two reversals. A five-pointed
        // star also turns one way throughout, but reverses more often, and is caught by this
        // count.
        if (direction == -previousDirection)
            ++reversals;
        previousDirection = direction;
        // Positive for a left turn with y up, zero for a straight or doubled-back one; zero leaves
        // the sense undecided.
        const double cross = previousEdge.x * edge.y - previousEdge.y * edge.x;
        if (cross > 0.0) {
            if (sense == -1)
                return false;
            sense = 1;
        } else if (cross < 0.0) {
            if (sense == 1)
                return false;
            sense = -1;
        }
        previousEdge = edge;
        current = next;
        return true;
    };
    for (size_t i = index + 1; i < n; ++i)
        if (!visit(*points[i]))
            return kNotConvex;
    if (!visit(first))
        return kNotConvex;
    // Repeating the first edge tests the turn at the first point, which the closing edge alone
    // does not reach.
    if (!visit(*points[index]))
        return kNotConvex;
    // With sense 0 all points are collinear: x = 0, 2, 1, 3 on one line reverses four times and is
    // not convex, while 0, 2, 1 reverses twice and counts as degenerate convex.
    if (reversals > 2)
        return sense == 0 ? kNotConvexDegenerate : kNotConvex;
    if (sense == 1)
        return kConvexCounterClockwise;
    if (sense == -1)
        return kConvexClockwise;
    return kConvexDegenerate;
}
