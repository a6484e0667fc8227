// Fitting freehand strokes with cubic Bezier segments.

#include "geometry/math/CubicBezier.h"
#include "geometry/path/NuboCurveFitter.h"
#include "tests/geometry/PathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace unity_CurveFitPointsTest {

namespace {

size_t CubicCount(const CZR_NuboSubPath& sp)
{
    size_t count = 0;
    for (const auto& node : sp.Nodes())
        count += node->IsControl() ? 1 : 0;
    return count / 2;
}

// Twice the distance of the control points from the chord: zero for a straight cubic.
double Bend(const CZR_NuboSubPath& sp, size_t cubic)
{
    const size_t i = 3 * cubic;
    const PointD a = Pos(sp.NodeAt(i)), e = Pos(sp.NodeAt(i + 3));
    const double length = PointDistance(a, e);
    double bend = 0;
    for (size_t k = 1; k <= 2; ++k) {
        const PointD c = Pos(sp.NodeAt(i + k));
        bend += std::fabs((e.x - a.x) * (c.y - a.y) - (e.y - a.y) * (c.x - a.x)) / length;
    }
    return bend;
}

// A stroke along a wave, one point per unit of x.
std::vector<PointD> Wave(int count, double amplitude)
{
    std::vector<PointD> points;
    for (int i = 0; i < count; ++i)
        points.push_back({static_cast<double>(i), amplitude * std::sin(i / 15.0)});
    return points;
}

TEST(CurveFitPointsTest, SmallRuns)
{
    EXPECT_EQ(FitCurveToPoints(20.0, {}), nullptr);
    auto one = FitCurveToPoints(20.0, {{3, 4}});
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(Layout(*one), "A");
    EXPECT_EQ(Pos(one->FirstNode()), (PointD{3, 4}));
    // Two points: one cubic whose handles lie a third of the way along the chord.
    auto two = FitCurveToPoints(20.0, {{0, 0}, {90, 30}});
    ASSERT_NE(two, nullptr);
    ASSERT_EQ(Layout(*two), "AccA");
    EXPECT_NEAR(two->NodeAt(1)->x, 30, 1e-12);
    EXPECT_NEAR(two->NodeAt(1)->y, 10, 1e-12);
    EXPECT_NEAR(two->NodeAt(2)->x, 60, 1e-12);
    EXPECT_NEAR(two->NodeAt(2)->y, 20, 1e-12);
    // Collinear points: one straight cubic.
    std::vector<PointD> line;
    for (int i = 0; i <= 20; ++i)
        line.push_back({i * 5.0, i * 2.0});
    auto straight = FitCurveToPoints(20.0, line);
    ASSERT_NE(straight, nullptr);
    EXPECT_EQ(CubicCount(*straight), 1u);
    EXPECT_NEAR(Bend(*straight, 0), 0, 1e-9);
    EXPECT_EQ(Pos(straight->LastNode()), (PointD{100, 40}));
    EXPECT_WELL_FORMED(*straight);
}

TEST(CurveFitPointsTest, ASharpCornerSplitsTheStroke)
{
    std::vector<PointD> points;
    for (int i = 0; i <= 30; ++i)
        points.push_back({i * 3.0, 0});
    for (int i = 1; i <= 30; ++i)
        points.push_back({90, i * 3.0});
    auto fitted = FitCurveToPoints(20.0, points);
    ASSERT_NE(fitted, nullptr);
    EXPECT_GE(CubicCount(*fitted), 2u);
    bool cornerIsAnAnchor = false;
    for (const auto& node : fitted->Nodes())
        cornerIsAnAnchor |= node->IsAnchor() && Pos(node.get()) == (PointD{90, 0});
    EXPECT_TRUE(cornerIsAnAnchor);
    EXPECT_WELL_FORMED(*fitted);
}

TEST(CurveFitPointsTest, ALargerThresholdNeedsFewerCubics)
{
    const std::vector<PointD> stroke = Wave(400, 40.0);
    auto fine = FitCurveToPoints(20.0, stroke);
    auto coarse = FitCurveToPoints(200.0, stroke);
    ASSERT_NE(fine, nullptr);
    ASSERT_NE(coarse, nullptr);
    EXPECT_LT(CubicCount(*coarse), CubicCount(*fine));
    EXPECT_EQ(Pos(fine->LastNode()), stroke.back());
    EXPECT_EQ(Pos(coarse->LastNode()), stroke.back());
}

// Repeated points count once; a stroke that doubles back on itself gets no direction at the
// turn, and still no coordinate that is not a number.
TEST(CurveFitPointsTest, RepeatedAndReturningPoints)
{
    auto same = FitCurveToPoints(20.0, {{5, 5}, {5, 5}, {5, 5}});
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(Layout(*same), "A");
    std::vector<PointD> stutter;
    for (int i = 0; i < 50; ++i) {
        stutter.push_back({i * 2.0, 0});
        stutter.push_back({i * 2.0, 0});
    }
    auto line = FitCurveToPoints(20.0, stutter);
    ASSERT_NE(line, nullptr);
    EXPECT_WELL_FORMED(*line);
    EXPECT_EQ(CubicCount(*line), 1u);
    auto back = FitCurveToPoints(0.5, {{0, 0}, {50, 0}, {100, 0}, {50, 0}, {0, 0}, {50, 0}, {100, 0}});
    ASSERT_NE(back, nullptr);
    EXPECT_WELL_FORMED(*back);
    EXPECT_EQ(Pos(back->LastNode()), (PointD{100, 0}));
}

TEST(CurveFitPointsTest, RefusedInputAndStrictThresholds)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(FitCurveToPoints(nan, {{0, 0}, {1, 1}}), nullptr);
    EXPECT_EQ(FitCurveToPoints(inf, {{0, 0}, {1, 1}}), nullptr);
    EXPECT_EQ(FitCurveToPoints(20.0, {{0, 0}, {nan, 1}}), nullptr);
    EXPECT_EQ(FitCurveToPoints(20.0, {{0, 0}, {1, -inf}}), nullptr);
    // A threshold nothing can meet splits down to single chords and still ends.
    const std::vector<PointD> stroke = Wave(300, 30.0);
    for (double threshold : {0.0, -5.0}) {
        auto fitted = FitCurveToPoints(threshold, stroke);
        ASSERT_NE(fitted, nullptr);
        EXPECT_EQ(CubicCount(*fitted), stroke.size() - 1);
        EXPECT_WELL_FORMED(*fitted);
    }
}

// A long noisy stroke that no cubic fits is split down to every point, each piece waiting on
// the fitter's own stack.
TEST(CurveFitPointsTest, LongNoisyStrokeSplitsDownToEveryPoint)
{
    std::vector<PointD> noisy;
    uint32_t state = 99;
    for (int i = 0; i < 100000; ++i) {
        state = state * 1664525u + 1013904223u;
        noisy.push_back({i * 0.5, static_cast<double>(state >> 20) / 64.0});
    }
    auto fitted = FitCurveToPoints(0.0, noisy);
    ASSERT_NE(fitted, nullptr);
    EXPECT_EQ(fitted->NodeCount(), 1 + 3 * (noisy.size() - 1));
    EXPECT_EQ(Pos(fitted->LastNode()), noisy.back());
}

TEST(CurveFitPointsTest, Steps)
{
    const std::vector<PointD> points{{0, 0}, {3, 4}, {3, 4}, {6, 8}, {6, 18}};
    const std::vector<double> u = ChordLengthParameterize(points, 0, 4);
    ASSERT_EQ(u.size(), 5u);
    const std::vector<double> expected{0.0, 0.25, 0.25, 0.5, 1.0};
    for (size_t i = 0; i < u.size(); ++i)
        EXPECT_DOUBLE_EQ(u[i], expected[i]);
    // A run of one repeated point has no length: the parameters are spread evenly.
    const std::vector<double> even = ChordLengthParameterize({{1, 1}, {1, 1}, {1, 1}}, 0, 2);
    EXPECT_EQ(even, (std::vector<double>{0.0, 0.5, 1.0}));

    // Samples of a cubic at their true parameters give the cubic back.
    const CZR_CubicBezier curve({0, 0}, {30, 60}, {90, 60}, {120, 0});
    std::vector<PointD> samples;
    std::vector<double> parameters;
    for (int i = 0; i <= 10; ++i) {
        parameters.push_back(i / 10.0);
        samples.push_back(curve.PointAt(i / 10.0));
    }
    const double left = std::hypot(30, 60), right = std::hypot(30, 60);
    const std::array<PointD, 4> fitted =
        GenerateBezier(samples, 0, 10, parameters, {30 / left, 60 / left}, {-30 / right, 60 / right});
    EXPECT_NEAR(fitted[1].x, 30, 1e-9);
    EXPECT_NEAR(fitted[1].y, 60, 1e-9);
    EXPECT_NEAR(fitted[2].x, 90, 1e-9);
    EXPECT_NEAR(fitted[2].y, 60, 1e-9);
    size_t split = 0;
    EXPECT_NEAR(ComputeMaxError(samples, 0, 10, fitted, parameters, split), 0, 1e-18);
    EXPECT_GT(split, 0u);
    EXPECT_LT(split, 10u);
    // Newton steps move disturbed parameters back towards the truth.
    std::vector<double> disturbed = parameters;
    for (size_t i = 1; i < 10; ++i)
        disturbed[i] += 0.02;
    const std::vector<double> better = ReparameterizePoints(samples, 0, 10, disturbed, fitted);
    for (size_t i = 1; i < 10; ++i)
        EXPECT_LT(std::fabs(better[i] - parameters[i]), 0.02);
    // The largest error decides the split, the later point winning a tie.
    const std::array<PointD, 4> flat{PointD{0, 0}, PointD{1, 0}, PointD{2, 0}, PointD{3, 0}};
    const std::vector<PointD> bumps{{0, 0}, {1, 2}, {1.5, 0}, {2, 2}, {3, 0}};
    const std::vector<double> at{0.0, 1 / 3.0, 0.5, 2 / 3.0, 1.0};
    EXPECT_NEAR(ComputeMaxError(bumps, 0, 4, flat, at, split), 4.0, 1e-12);
    EXPECT_EQ(split, 3u);
}

} // namespace

} // namespace unity_CurveFitPointsTest
