/*
 * Checks the curve fitter by measuring what it returns rather than by comparing stored outlines.
 * Each test feeds points to FitPolyline with a tolerance; Segments then counts the lines and
 * cubics of the resulting sub-path, and DistanceToPath measures how far a sample lies from it.
 * Both helpers walk the same node layout: a start anchor, then one anchor per line or two control
 * points and an anchor per cubic. The tests run from exact results for tiny inputs, through error
 * and size limits for sampled curves, to inputs that must give null.
 */
#include "geometry/math/CubicBezier.h"
#include "geometry/math/Polynomial.h"
#include "geometry/path/NuboCurveFitter.h"
#include "geometry/path/NuboSubPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace unity_CurveFitterTest {

namespace {

struct Shape {
    size_t lines = 0;
    size_t cubics = 0;
};

// The node type at i tells the segment kind, since node 0 is the start anchor and a control point
// can follow an anchor only as the start of a cubic. For anchor, control, control, anchor, anchor,
// the walk sees a control at 1 and jumps to 4, finds an anchor there and ends with one cubic and
// one line.
Shape Segments(const CZR_NuboSubPath& sp)
{
    Shape s;
    for (size_t i = 1; i < sp.NodeCount();) {
        if (sp.NodeAt(i)->IsControl()) {
            ++s.cubics;
            i += 3;
        } else {
            ++s.lines;
            ++i;
        }
    }
    return s;
}

// Distance from p to the fitted outline, through the nearest point of every segment.
double DistanceToPath(const CZR_NuboSubPath& sp, const PointD& p)
{
    double best = std::numeric_limits<double>::max();
    for (size_t i = 1; i < sp.NodeCount();) {
        // The node before i is the anchor where the previous segment ended, so it starts this one
        // whatever its kind.
        const CZR_NuboPathNode* a = sp.NodeAt(i - 1);
        if (sp.NodeAt(i)->IsControl()) {
            const PointD c[4] = {{a->x, a->y},
                                 {sp.NodeAt(i)->x, sp.NodeAt(i)->y},
                                 {sp.NodeAt(i + 1)->x, sp.NodeAt(i + 1)->y},
                                 {sp.NodeAt(i + 2)->x, sp.NodeAt(i + 2)->y}};
            PointD out;
            // The solver writes the nearest point on the curve into out; the distance is then
            // taken here, so that lines and cubics are compared in the same unit.
            CZR_PolynomialSolver::NearestPointOnCurve(out, c, nullptr, p.x, p.y);
            best = std::min(best, std::hypot(out.x - p.x, out.y - p.y));
            i += 3;
        } else {
            const CZR_NuboPathNode* b = sp.NodeAt(i);
            const double dx = b->x - a->x, dy = b->y - a->y;
            // This is the squared length, which is what the projection divides by.
            const double len = dx * dx + dy * dy;
            // Clamping keeps the nearest point on the segment, and a segment of no length uses its
            // start instead of dividing by zero. For a line from (0,0) to (10,0) and p = (12,3), u
            // is 120 / 100 = 1.2, clamped to 1, so the distance is measured from (10,0) and is
            // about 3.61.
            const double u = len == 0 ? 0 : std::clamp(((p.x - a->x) * dx + (p.y - a->y) * dy) / len, 0.0, 1.0);
            best = std::min(best, std::hypot(a->x + u * dx - p.x, a->y + u * dy - p.y));
            ++i;
        }
    }
    return best;
}

// Points on one line must collapse into a single line segment however many there are. Five equal
// points still give one line, from the point to itself, rather than null or an empty sub-path.
TEST(CurveFitterTest, SmallAndStraightRuns)
{
    std::vector<PointD> straight;
    for (int i = 0; i < 500; ++i)
        straight.push_back({i * 0.5, i * 0.25});
    struct Case {
        const char* name;
        std::vector<PointD> points;
        size_t lines;
        size_t cubics;
    } cases[] = {
        {"two points", {{0, 0}, {10, 5}}, 1, 0},
        {"three in a row", {{0, 0}, {5, 5}, {10, 10}}, 1, 0},
        {"a long straight run", straight, 1, 0},
        {"repeated points", {{3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}}, 1, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        CZR_NuboCurveFitter fitter;
        auto sp = fitter.FitPolyline(0.2, c.points);
        ASSERT_NE(sp, nullptr);
        const Shape s = Segments(*sp);
        EXPECT_EQ(s.lines, c.lines);
        EXPECT_EQ(s.cubics, c.cubics);
        EXPECT_EQ(sp->FirstNode()->x, c.points.front().x);
        EXPECT_EQ(sp->LastNode()->x, c.points.back().x);
        EXPECT_EQ(sp->LastNode()->y, c.points.back().y);
    }
}

TEST(CurveFitterTest, ThreeBentPointsGiveTheirTangentCubic)
{
    CZR_NuboCurveFitter fitter;
    auto sp = fitter.FitPolyline(0.2, {{0, 0}, {10, 10}, {20, 0}});
    ASSERT_NE(sp, nullptr);
    ASSERT_EQ(sp->NodeCount(), 4u);
    // Each control point lies a third of the way from its end point to the middle point: from
    // (0,0) towards (10,10) that is (10/3, 10/3), and from (20,0) it is (20 - 10/3, 10/3).
    EXPECT_DOUBLE_EQ(sp->NodeAt(1)->x, 10.0 / 3);
    EXPECT_DOUBLE_EQ(sp->NodeAt(1)->y, 10.0 / 3);
    EXPECT_DOUBLE_EQ(sp->NodeAt(2)->x, 20 - 10.0 / 3);
    EXPECT_DOUBLE_EQ(sp->NodeAt(2)->y, 10.0 / 3);
    EXPECT_EQ(sp->NodeAt(3)->x, 20);
}

TEST(CurveFitterTest, CircleSamplesFitWithAHandfulOfCubics)
{
    std::vector<PointD> points;
    const double r = 100;
    // This gives n = 314, and the loop below includes i = n, so there are 315 points and the last
    // one repeats the first up to rounding.
    const int n = static_cast<int>(2 * std::numbers::pi * r / 2); // a point every 2 units
    for (int i = 0; i <= n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        points.push_back({r * std::cos(a), r * std::sin(a)});
    }
    CZR_NuboCurveFitter fitter;
    auto sp = fitter.FitPolyline(0.2, points);
    ASSERT_NE(sp, nullptr);
    const Shape s = Segments(*sp);
    EXPECT_GE(s.cubics, 2u);
    EXPECT_LE(s.cubics + s.lines, 16u);
    EXPECT_LT(sp->NodeCount(), points.size() / 5);
    double squares = 0;
    double worst = 0;
    for (const PointD& p : points) {
        const double d = DistanceToPath(*sp, p);
        squares += d * d;
        worst = std::max(worst, d);
    }
    // The root mean square error is held to the tolerance of 0.2, while a single sample may be off
    // by up to three times as much.
    EXPECT_LT(std::sqrt(squares / points.size()), 0.2);
    EXPECT_LT(worst, 0.6);
}

TEST(CurveFitterTest, SamplesOfOneCurveFitOneCurve)
{
    const CZR_CubicBezier arch{{0, 0}, {0, 100}, {100, 100}, {100, 0}};
    std::vector<PointD> points;
    for (int i = 0; i <= 100; ++i)
        points.push_back(arch.PointAt(i / 100.0));
    CZR_NuboCurveFitter fitter;
    auto sp = fitter.FitPolyline(0.2, points);
    ASSERT_NE(sp, nullptr);
    // Six cubics need 1 + 6 * 3 = 19 nodes, which is why the node limit below is 20.
    EXPECT_LE(Segments(*sp).cubics, 6u);
    EXPECT_LT(sp->NodeCount(), 20u);
    for (const PointD& p : points)
        EXPECT_LT(DistanceToPath(*sp, p), 0.3);
}

// Null is the answer to fewer than two points, to a tolerance that is zero, negative or not
// finite, and to a coordinate that is not a number. The same fitter object is used throughout, so
// state left by a refused call would show in the later ones.
TEST(CurveFitterTest, RefusedInput)
{
    CZR_NuboCurveFitter fitter;
    const std::vector<PointD> good = {{0, 0}, {5, 5}, {10, 0}};
    EXPECT_EQ(fitter.FitPolyline(0.2, {}), nullptr);
    EXPECT_EQ(fitter.FitPolyline(0.2, {{1, 1}}), nullptr);
    for (double tolerance : {0.0, -0.2, std::nan(""), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(tolerance);
        EXPECT_EQ(fitter.FitPolyline(tolerance, good), nullptr);
    }
    EXPECT_EQ(fitter.FitPolyline(0.2, {{0, 0}, {std::nan(""), 1}, {2, 2}}), nullptr);
    // The fitter is reusable after a refusal.
    EXPECT_NE(fitter.FitPolyline(0.2, good), nullptr);
    CZR_NuboCurveFitter::FitRecord fit{};
    // The successful fit just above must not leave its points behind: TryFit called outside a fit
    // has nothing to work on and reports false.
    EXPECT_FALSE(fitter.TryFit(3, fit, 0.2)); // no fit running
}

} // namespace

} // namespace unity_CurveFitterTest
