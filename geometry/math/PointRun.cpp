#include "geometry/math/PointRun.h"

#include <cmath>
#include <utility>

namespace {

// Distance of p to the infinite line through f and l; horizontal when the line is vertical.
double LineDistance(const PointD& p, const PointD& f, const PointD& l)
{
    if (l.x == f.x)
        return std::fabs(p.x - f.x);
    const double m = (l.y - f.y) / (l.x - f.x);
    return std::fabs(m * p.x - p.y + (f.y - m * f.x)) / std::sqrt(m * m + 1.0);
}

} // namespace

std::vector<const PointD*> DouglasPeuckerRecursive(const PointList& points, double tolerance)
{
    std::vector<const PointD*> kept;
    const size_t n = points.size();
    if (n < 3) {
        for (const auto& point : points)
            kept.push_back(point.get());
        return kept;
    }
    // The recursive form keeps the end points and every split point; the order of the result is
    // the order of the input, so marking the kept indices gives the same list.
    std::vector<char> keep(n, 0);
    keep[0] = keep[n - 1] = 1;
    std::vector<std::pair<size_t, size_t>> ranges{{0, n - 1}};
    while (!ranges.empty()) {
        const auto [first, last] = ranges.back();
        ranges.pop_back();
        if (last - first + 1 < 3)
            continue;
        double largest = 0.0;
        size_t at = first;
        for (size_t i = first + 1; i < last; ++i) {
            const double distance = LineDistance(*points[i], *points[first], *points[last]);
            if (distance > largest) {
                largest = distance;
                at = i;
            }
        }
        if (at != first && largest > tolerance) {
            keep[at] = 1;
            ranges.emplace_back(at, last);
            ranges.emplace_back(first, at);
        }
    }
    for (size_t i = 0; i < n; ++i)
        if (keep[i])
            kept.push_back(points[i].get());
    return kept;
}

bool SimplifyPointRun(const PointList& points, PointList& out, double tolerance)
{
    PointList finite;
    finite.reserve(points.size());
    for (const auto& point : points)
        if (point && IsFinitePoint(point->x, point->y))
            finite.push_back(std::make_unique<PointD>(*point));
    if (!(tolerance >= 0.0) || !std::isfinite(tolerance)) {
        for (auto& point : finite)
            out.push_back(std::move(point));
        return false;
    }
    for (const PointD* point : DouglasPeuckerRecursive(finite, tolerance))
        out.push_back(std::make_unique<PointD>(*point));
    return true;
}
