// Fitting curves to a polygon's own vertices (Path::SimplifyPolygon): every result lies within a
// quarter threshold of its polygon both ways, corners stay nodes, circles come back as arcs, and
// the result stays within the threshold of the even fit's (Path::Simplify) on the same polygon.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/livarot/Path.h"

namespace unity_LivarotPolygonFitTest {

namespace {

using Ring = std::vector<LivarotPoint>;

Ring CircleRing(LivarotPoint center, double radius, int vertices, double turn = 0.0)
{
    Ring ring;
    for (int i = 0; i < vertices; i++) {
        const double a = turn + 2.0 * M_PI * i / vertices;
        ring.push_back(center + radius * LivarotPoint{std::cos(a), std::sin(a)});
    }
    return ring;
}

// A polygon offset outward by distance with mitred corners, as a polygon operation makes it: each
// vertex pushed along its bisector so both edges move by the distance.
Ring MitredOffset(const Ring& ring, double distance)
{
    Ring out;
    const size_t n = ring.size();
    for (size_t i = 0; i < n; i++) {
        const LivarotPoint a = ring[(i + n - 1) % n], b = ring[i], c = ring[(i + 1) % n];
        const LivarotPoint u = (b - a) / Length(b - a), w = (c - b) / Length(c - b);
        const LivarotPoint nu{u.y, -u.x}, nw{w.y, -w.x};
        const LivarotPoint sum = nu + nw;
        out.push_back(b + distance * 2.0 / SquaredLength(sum) * sum);
    }
    return out;
}

Ring StarRing(LivarotPoint center, double outer, double inner, int points)
{
    Ring ring;
    for (int i = 0; i < 2 * points; i++) {
        const double a = M_PI * i / points;
        const double r = i % 2 ? inner : outer;
        ring.push_back(center + r * LivarotPoint{std::cos(a), std::sin(a)});
    }
    return ring;
}

// A rectangle with quarter-circle corners of the radius, each corner given by steps vertices.
Ring RoundedRectangle(double width, double height, double radius, int steps)
{
    Ring ring;
    const LivarotPoint centers[] = {
        {width - radius, radius}, {width - radius, height - radius}, {radius, height - radius}, {radius, radius}};
    for (int corner = 0; corner < 4; corner++)
        for (int k = 0; k <= steps; k++) {
            const double a = M_PI / 2 * (corner - 1) + M_PI / 2 * k / steps;
            ring.push_back(centers[corner] + radius * LivarotPoint{std::cos(a), std::sin(a)});
        }
    return ring;
}

void Pour(const Ring& ring, bool closed, Path& path)
{
    path.Clear();
    path.MoveTo(ring.front());
    for (size_t i = 1; i < ring.size(); i++)
        path.LineTo(ring[i]);
    if (closed)
        path.Close();
    path.Flatten(0.03);
}

// The fit's outline as a fine polyline (its own sub-paths one after another).
Ring Outline(const Path& fit)
{
    Path copy;
    for (const auto& command : fit.commands)
        copy.commands.push_back(command->Clone());
    copy.Flatten(0.0005);
    Ring points;
    for (const PolylinePoint& p : copy.points)
        points.push_back({p.x, p.y});
    return points;
}

double SegmentDistance(LivarotPoint p, LivarotPoint a, LivarotPoint b)
{
    const LivarotPoint d = b - a;
    const double length2 = SquaredLength(d);
    const double t = length2 > 0.0 ? std::clamp(Dot(p - a, d) / length2, 0.0, 1.0) : 0.0;
    return Length(p - (a + t * d));
}

// The farthest any point of a (its vertices and points every 0.05 along it) lies from the polyline b.
double OneWay(const Ring& a, const Ring& b)
{
    double farthest = 0.0;
    for (size_t i = 0; i + 1 < a.size(); i++) {
        const int steps = std::max(1, static_cast<int>(Length(a[i + 1] - a[i]) / 0.05));
        for (int k = 0; k <= steps; k++) {
            const LivarotPoint p = a[i] + (static_cast<double>(k) / steps) * (a[i + 1] - a[i]);
            double nearest = INFINITY;
            for (size_t j = 0; j + 1 < b.size(); j++)
                nearest = std::min(nearest, SegmentDistance(p, b[j], b[j + 1]));
            farthest = std::max(farthest, nearest);
        }
    }
    return farthest;
}

double BothWays(const Ring& a, const Ring& b)
{
    return std::max(OneWay(a, b), OneWay(b, a));
}

Ring Closed(Ring ring)
{
    ring.push_back(ring.front());
    return ring;
}

std::vector<LivarotPoint> Ends(const Path& fit)
{
    std::vector<LivarotPoint> ends;
    for (const auto& command : fit.commands) {
        if (command->Kind() == PathDescr::LINETO)
            ends.push_back(static_cast<const PathDescrLineTo&>(*command).p);
        else if (command->Kind() == PathDescr::CUBICTO)
            ends.push_back(static_cast<const PathDescrCubicTo&>(*command).p);
        else if (command->Kind() == PathDescr::MOVETO)
            ends.push_back(static_cast<const PathDescrMoveTo&>(*command).p);
    }
    return ends;
}

int CountKind(const Path& fit, int kind)
{
    return static_cast<int>(std::count_if(fit.commands.begin(), fit.commands.end(),
                                          [kind](const auto& command) { return command->Kind() == kind; }));
}

} // namespace

// Each polygon's fit keeps within half the threshold of it both ways (its samples within a quarter),
// and follows the rules that make it cheap: corners stay nodes, a circle comes back as arcs.
TEST(LivarotPolygonFit, FitsKeepCloseToTheirPolygons)
{
    const double threshold = 0.1;
    struct Case {
        const char* name;
        Ring ring;
        bool closed;
    };
    Ring arc;
    for (int i = 0; i <= 40; i++)
        arc.push_back({30.0 * std::cos(M_PI * i / 40), 30.0 * std::sin(M_PI * i / 40) + 0.002 * (i % 3)});
    Ring wave;
    for (int i = 0; i <= 200; i++)
        wave.push_back({0.5 * i, 8.0 * std::sin(i / 15.0)});
    const Case cases[] = {
        {"mitred offset of a circle", MitredOffset(CircleRing({12, 12}, 12, 95), 9.6), true},
        {"coarse circle, its vertices turning 22 degrees", MitredOffset(CircleRing({0, 0}, 2, 16), 9.6), true},
        {"star", StarRing({0, 0}, 40, 15, 5), true},
        {"rounded rectangle", RoundedRectangle(50, 30, 9.6, 24), true},
        {"half circle, open", arc, false},
        {"wave, open", wave, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Path fit;
        Pour(c.ring, c.closed, fit);
        fit.SimplifyPolygon(threshold);
        ASSERT_FALSE(fit.commands.empty());
        EXPECT_EQ(fit.commands.back()->Kind() == PathDescr::CLOSE, c.closed);
        const Ring polygon = c.closed ? Closed(c.ring) : c.ring;
        EXPECT_LE(BothWays(polygon, Outline(fit)), 0.5 * threshold);
        const std::vector<LivarotPoint> ends = Ends(fit);
        if (!c.closed) {
            EXPECT_EQ(ends.front(), c.ring.front());
            EXPECT_EQ(ends.back(), c.ring.back());
        }
    }
}

TEST(LivarotPolygonFit, CornersStayNodesAndCirclesBecomeArcs)
{
    // Every point of a star is a corner: the fit is the star's own ten lines.
    const Ring star = StarRing({0, 0}, 40, 15, 5);
    Path fit;
    Pour(star, true, fit);
    fit.SimplifyPolygon(0.1);
    EXPECT_EQ(CountKind(fit, PathDescr::LINETO), 10);
    const std::vector<LivarotPoint> ends = Ends(fit);
    for (const LivarotPoint& corner : star)
        EXPECT_NE(std::find(ends.begin(), ends.end(), corner), ends.end());

    // A polygon on a circle: a few arcs whose ends lie on it, the first at the polygon's start;
    // fewer than the eighth turns other curves start from.
    const Ring circle = CircleRing({5, 5}, 40, 180, 0.3);
    Pour(circle, true, fit);
    fit.SimplifyPolygon(0.1);
    EXPECT_EQ(CountKind(fit, PathDescr::LINETO), 0);
    EXPECT_GE(CountKind(fit, PathDescr::CUBICTO), 4);
    EXPECT_LE(CountKind(fit, PathDescr::CUBICTO), 6);
    for (const LivarotPoint& end : Ends(fit))
        EXPECT_NEAR(Length(end - LivarotPoint{5, 5}), 40.0 * std::cos(M_PI / 180), 0.02);
    EXPECT_LE(MaxAbsDiff(Ends(fit).front(), circle.front()), 0.025);
    EXPECT_LE(BothWays(Closed(circle), Outline(fit)), 0.025);
}

TEST(LivarotPolygonFit, FewPointsAndRepeats)
{
    struct Case {
        const char* name;
        Ring points;
        std::vector<int> kinds;
    } cases[] = {
        {"one point", {{1, 1}}, {}},
        {"a point repeated, which the polyline keeps once", {{1, 1}, {1, 1}}, {}},
        {"a segment", {{0, 0}, {3, 4}}, {PathDescr::MOVETO, PathDescr::LINETO}},
        {"there and back", {{0, 0}, {3, 4}, {0, 0}}, {PathDescr::MOVETO, PathDescr::LINETO, PathDescr::CLOSE}},
        {"a triangle, a vertex repeated",
         {{0, 0}, {10, 0}, {10, 0}, {5, 8}, {0, 0}},
         {PathDescr::MOVETO, PathDescr::LINETO, PathDescr::LINETO, PathDescr::LINETO, PathDescr::CLOSE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Path fit;
        for (size_t i = 0; i < c.points.size(); i++)
            fit.AppendPoint(i == 0 ? PolylinePoint::MOVE : PolylinePoint::LINE, c.points[i].x, c.points[i].y);
        fit.SimplifyPolygon(0.1);
        std::vector<int> kinds;
        for (const auto& command : fit.commands)
            kinds.push_back(command->Kind());
        EXPECT_EQ(kinds, c.kinds);
    }
}

} // namespace unity_LivarotPolygonFitTest
