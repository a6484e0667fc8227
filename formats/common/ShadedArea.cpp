// Shapes for shadings: the painted region of a shading's ends and the gradient fill.

#include "formats/common/ShadedArea.h"

#include "document/NuboObjectShape.h"
#include "geometry/path/NuboPathList.h"
#include "operations/clipper/ClipperBridge.h"

#include <algorithm>
#include <cmath>

namespace {

// Reaches far beyond any page: a shading extended at an end paints to the area's edge.
constexpr double kFarAway = 1.0e5;

// The inputs are taken by value, so the results may be written over the variables they came from.
// With m = {2, 0, 0, 2, 10, 0}, the point (3, 4) maps to (16, 8).
void MapPoint(const double* m, double x, double y, double& outX, double& outY)
{
    outX = m[0] * x + m[2] * y + m[4];
    outY = m[1] * x + m[3] * y + m[5];
}

// The convex hull of the points, counter-clockwise (monotone chain).
std::vector<PointD> ConvexHullOf(std::vector<PointD> points)
{
    // Both passes below rely on this order: the first walks the lower chain from left to right,
    // the second the upper chain back.
    std::sort(points.begin(), points.end(),
              [](const PointD& a, const PointD& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (points.size() < 3)
        return points;
    // Positive when o, a, b turn left, zero when they lie on one line.
    auto cross = [](const PointD& o, const PointD& a, const PointD& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<PointD> hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        // Popping on zero as well drops duplicates and points in the middle of a straight edge, so
        // only corners remain.
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    // The bound t keeps this pass from popping the finished lower chain. The last sorted point
    // already ends that chain, so the walk starts at the one before it.
    for (size_t i = points.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0)
            --k;
        hull[k++] = points[i - 1];
    }
    // The upper chain ends on the starting point again, and that repeat is dropped: the four
    // corners of a square leave k at 5 and a hull of 4.
    hull.resize(k - 1);
    return hull;
}

} // namespace

std::vector<PointD> ShadingPaintedRegion(const ShadingFillSpec& spec)
{
    std::vector<PointD> region;
    const double* c = spec.coords;
    if (spec.type == 2) {
        const double dx = c[2] - c[0], dy = c[3] - c[1];
        const double length = std::hypot(dx, dy);
        // An axis without length also gives an empty region, which callers read as "no limit";
        // LimitToPaintedRegion therefore handles that case before it calls here.
        if (!(length > 0.0) || (spec.extend[0] && spec.extend[1]))
            return region;
        const double ux = dx / length, uy = dy / length;
        const double nx = -uy * kFarAway, ny = ux * kFarAway;
        // The strip runs along the axis from one end to the other and kFarAway to each side. For
        // an axis from (0, 0) to (10, 0) extended only at its second end, it covers x from 0 to
        // 100010 and y from -100000 to 100000.
        const double from = spec.extend[0] ? -kFarAway : 0.0;
        const double to = spec.extend[1] ? length + kFarAway : length;
        const PointD p0{c[0] + ux * from, c[1] + uy * from};
        const PointD p1{c[0] + ux * to, c[1] + uy * to};
        region = {{p0.x + nx, p0.y + ny}, {p1.x + nx, p1.y + ny}, {p1.x - nx, p1.y - ny}, {p0.x - nx, p0.y - ny}};
    } else if (spec.type == 3) {
        // The end towards the larger circle bounds what is painted; the smaller end's disc left
        // unpainted is not cut out.
        const bool growing = std::fabs(c[5]) >= std::fabs(c[2]);
        if (growing ? spec.extend[1] : spec.extend[0])
            return region;
        std::vector<PointD> rims;
        constexpr int kRim = 72;
        for (int circle = 0; circle < 2; ++circle) {
            const double cx = c[3 * circle], cy = c[3 * circle + 1];
            // The polygon's edges touch the circle from outside.
            const double reach = std::fabs(c[3 * circle + 2]) / std::cos(M_PI / kRim);
            for (int i = 0; i < kRim; ++i) {
                const double angle = 2.0 * M_PI * i / kRim;
                rims.push_back({cx + reach * std::cos(angle), cy + reach * std::sin(angle)});
            }
        }
        // The circles between the two ends have centres and radii interpolated from them, so the
        // hull of both rims holds them all.
        region = ConvexHullOf(std::move(rims));
    }
    return region;
}

// Fewer than three points give a shape without an outline, not null.
std::unique_ptr<CZR_NuboObjectShape> PolygonShapeOf(const std::vector<PointD>& points, const double* matrix)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    if (points.size() < 3)
        return shape;
    CZR_NuboPathList& list = shape->OwnPathList();
    double x, y;
    MapPoint(matrix, points[0].x, points[0].y, x, y);
    list.BeginSubPath(x, y, CZR_NuboPathList::kEndClose);
    for (size_t i = 1; i < points.size(); ++i) {
        MapPoint(matrix, points[i].x, points[i].y, x, y);
        list.LineTo(x, y);
    }
    list.EndSubPath(CZR_NuboPathList::kEndClose);
    shape->UpdateBounds();
    return shape;
}

std::unique_ptr<CZR_NuboObjectShape> LimitToPaintedRegion(std::unique_ptr<CZR_NuboObjectShape> area,
                                                          const ShadingFillSpec& spec, FillRuleWork* work)
{
    const double* c = spec.coords;
    // An axis of no length, or circles of no size, paint nothing.
    if ((spec.type == 2 && c[0] == c[2] && c[1] == c[3]) || (spec.type == 3 && c[2] == 0.0 && c[5] == 0.0))
        return std::make_unique<CZR_NuboObjectShape>();
    // This must follow the test above, since an empty region here means that the area is returned
    // uncut, a null one included.
    const std::vector<PointD> region = ShadingPaintedRegion(spec);
    if (!area || region.empty())
        return area;
    // The region is in shading space; toPage brings it into the space of the area before the two
    // are intersected.
    std::unique_ptr<CZR_NuboObjectShape> limit = PolygonShapeOf(region, spec.toPage);
    return work ? AreaBooleanToShape(area.get(), limit.get(), kClipIntersection, work)
                : BooleanOpToShape(area.get(), limit.get(), kClipIntersection, false);
}

void GiveShadingFill(CZR_NuboObjectShape& shape, const ShadingFillSpec& spec)
{
    const double* m = spec.toPage;
    const double* c = spec.coords;
    // Other shading types take the single colour below even when they carry several stops.
    if ((spec.type == 2 || spec.type == 3) && spec.stops.size() >= 2) {
        CZR_NuboGradient gradient;
        gradient.ReplaceStops(spec.stops);
        double x0, y0, x1, y1;
        if (spec.type == 2) {
            MapPoint(m, c[0], c[1], x0, y0);
            MapPoint(m, c[2], c[3], x1, y1);
            gradient.type = kGradientLinear;
            gradient.SetLinear(x0, y0, x1, y1);
        } else {
            // A radius scales by the mean scale of the matrix.
            const double scale = std::sqrt(std::fabs(m[0] * m[3] - m[1] * m[2]));
            MapPoint(m, c[0], c[1], x0, y0);
            MapPoint(m, c[3], c[4], x1, y1);
            gradient.type = kGradientRadial;
            // With a toPage that scales x by 2 and y by 8, the determinant is 16 and the scale 4,
            // so a radius of 5 becomes 20. A mirroring matrix has a negative determinant, hence
            // the absolute value under the root.
            gradient.SetRadial(x0, y0, std::fabs(c[2]) * scale, x1, y1, std::fabs(c[5]) * scale);
        }
        (void)shape.SetGradient(&gradient, nullptr);
        shape.SetFillType(kFillGradient);
    } else {
        shape.SetFillColor(spec.stops.size() == 1 ? spec.stops.front().color : spec.representative);
        shape.SetFillType(kFillColor);
    }
    shape.SetStrokeType(kStrokeNone);
}
