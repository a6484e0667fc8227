/*
 * Tests the fitter that replaces a cubic Bezier curve by a chain of arcs and lines. FitCurve
 * starts a fresh list of pieces at each call but keeps the settings, so a test can change one
 * setting and fit again. ExpectChain checks that the pieces join up, while the tests look at kind,
 * direction and number. The arc helpers are also called directly, and a Python script measures how
 * far arcs and curve lie apart.
 */
#include "geometry/math/BiarcFitter.h"
#include "tests/geometry/PythonOracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace unity_BiarcFitterTest {

namespace {

constexpr double kPi = std::numbers::pi;
// The handle length that makes a cubic follow a quarter circle.
constexpr double kQuarter = 0.5522847498;

struct Cubic {
    PointD p0, p1, p2, p3;
};

// A quarter circle of the radius about the origin, from (r, 0) counter-clockwise to (0, r).
Cubic QuarterCircle(double r)
{
    // The handles are tangent to the circle at both ends. For r = 100 they end at (100, 55.2) and
    // (55.2, 100).
    return {{r, 0}, {r, r * kQuarter}, {r * kQuarter, r}, {0, r}};
}

// Each piece starts where the one before ended; the chain runs from p0 to p3.
void ExpectChain(const CZR_BiarcFitter& fitter, const Cubic& c)
{
    ASSERT_FALSE(fitter.pieces.empty());
    // Ends and joints are compared exactly: a piece has to reuse the point of its neighbour, since
    // one computed again could differ in the last bits and leave a gap.
    EXPECT_EQ(fitter.pieces.front()->start, c.p0);
    EXPECT_EQ(fitter.pieces.back()->end, c.p3);
    for (size_t i = 1; i < fitter.pieces.size(); ++i)
        EXPECT_EQ(fitter.pieces[i]->start, fitter.pieces[i - 1]->end) << i;
}

TEST(BiarcFitterTest, QuarterCircleGivesTwoArcsAboutItsCenter)
{
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "clockwise" : "counter-clockwise");
        Cubic c = QuarterCircle(100);
        // The right side is built as a complete Cubic before it is assigned, so c can be read
        // while it is being reversed.
        if (reversed)
            c = {c.p3, c.p2, c.p1, c.p0};
        CZR_BiarcFitter fitter;
        ASSERT_TRUE(fitter.FitCurve(c.p0, c.p1, c.p2, c.p3));
        ExpectChain(fitter, c);
        ASSERT_EQ(fitter.pieces.size(), 2u);
        double sweep = 0.0;
        for (const auto& piece : fitter.pieces) {
            EXPECT_EQ(piece->kind, CZR_BiarcPiece::kArc);
            EXPECT_NEAR(piece->center.x, 0.0, 1.0);
            EXPECT_NEAR(piece->center.y, 0.0, 1.0);
            EXPECT_EQ(piece->clockwise, reversed ? 1 : 0);
            sweep += piece->sweep;
        }
        // Sweeps are signed, positive for counter-clockwise, so the two arcs add up to a quarter
        // turn of about 1.571, or -1.571 when reversed.
        EXPECT_NEAR(sweep, reversed ? -kPi / 2 : kPi / 2, 0.01);
    }
}

TEST(BiarcFitterTest, DegenerateCurvesBecomeLines)
{
    struct Case {
        const char* name;
        Cubic cubic;
    };
    const Case cases[] = {
        {"handles shorter than 0.1", {{0, 0}, {0.05, 0}, {99.95, 50}, {100, 50}}},
        {"straight, handles along the chord", {{0, 0}, {30, 30}, {70, 70}, {100, 100}}},
        {"short with short handles", {{0, 0}, {1, 1}, {7, 1}, {8, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZR_BiarcFitter fitter;
        ASSERT_TRUE(fitter.FitCurve(c.cubic.p0, c.cubic.p1, c.cubic.p2, c.cubic.p3));
        ASSERT_EQ(fitter.pieces.size(), 1u);
        EXPECT_EQ(fitter.pieces[0]->kind, CZR_BiarcPiece::kLine);
        // Lines carry clockwise = 1 although they do not turn, so the flag says something about
        // direction only once kind is known to be kArc.
        EXPECT_EQ(fitter.pieces[0]->clockwise, 1);
        ExpectChain(fitter, c.cubic);
    }
}

TEST(BiarcFitterTest, SCurveTurnsBothWays)
{
    const Cubic s{{0, 0}, {60, 0}, {40, 100}, {100, 100}};
    CZR_BiarcFitter fitter;
    ASSERT_TRUE(fitter.FitCurve(s.p0, s.p1, s.p2, s.p3));
    ExpectChain(fitter, s);
    bool left = false;
    bool right = false;
    for (const auto& piece : fitter.pieces) {
        if (piece->kind != CZR_BiarcPiece::kArc)
            continue;
        left = left || piece->sweep > 0;
        right = right || piece->sweep < 0;
    }
    EXPECT_TRUE(left && right);
}

TEST(BiarcFitterTest, ShortArcsAreCutAsLinesAndDepthIsBounded)
{
    // A small quarter circle: its two arcs have chords under 10.
    const Cubic small = QuarterCircle(12);
    // Each arc spans 45 degrees, so its chord is 2 * 12 * sin(22.5°), about 9.18. At a radius of
    // 100 the same chord is about 76.5 and the arcs stay arcs.
    CZR_BiarcFitter fitter;
    ASSERT_TRUE(fitter.FitCurve(small.p0, small.p1, small.p2, small.p3));
    ASSERT_EQ(fitter.pieces.size(), 2u);
    for (const auto& piece : fitter.pieces)
        EXPECT_EQ(piece->kind, CZR_BiarcPiece::kLine);
    fitter.settings.splitShortArcs = false;
    ASSERT_TRUE(fitter.FitCurve(small.p0, small.p1, small.p2, small.p3));
    for (const auto& piece : fitter.pieces)
        EXPECT_EQ(piece->kind, CZR_BiarcPiece::kArc);

    // With no room to split, a loose fit is still emitted; with room, pieces never exceed
    // two per leaf of the subdivision.
    const Cubic loop{{0, 0}, {400, -300}, {-300, -300}, {100, 0}};
    // Also undoes splitShortArcs = false from above, which would otherwise carry over.
    fitter.settings = BiarcFitSettings{};
    fitter.settings.maxDepth = 0;
    ASSERT_TRUE(fitter.FitCurve(loop.p0, loop.p1, loop.p2, loop.p3));
    EXPECT_LE(fitter.pieces.size(), 2u);
    // Four levels of halving give at most 2^4 = 16 leaves, hence 32 pieces. The fit may fail here,
    // so the chain is checked only on success, but the bound holds either way.
    fitter.settings.maxDepth = 4;
    if (fitter.FitCurve(loop.p0, loop.p1, loop.p2, loop.p3))
        ExpectChain(fitter, loop);
    EXPECT_LE(fitter.pieces.size(), 32u);
}

TEST(BiarcFitterTest, PointsThatAreNotNumbersFail)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    CZR_BiarcFitter fitter;
    // A good fit first, so that the empty list after the next call shows that a failure drops the
    // old pieces.
    ASSERT_TRUE(fitter.FitCurve({0, 0}, {0, 50}, {50, 100}, {100, 100}));
    EXPECT_FALSE(fitter.FitCurve({0, 0}, {nan, 50}, {50, 100}, {100, 100}));
    EXPECT_TRUE(fitter.pieces.empty());
    EXPECT_FALSE(fitter.FitCurve({0, 0}, {0, 50}, {50, 100}, {inf, 100}));
}

TEST(BiarcFitterTest, ArcHelpers)
{
    // The quarter arc from (1, 0) to (0, 1) whose tangents meet at (1, 1) is centred on the origin.
    PointD center;
    double sweep = 0.0;
    ASSERT_TRUE(ArcThroughTangentPoint(center, sweep, {100, 0}, {100, 100}, {0, 100}, 0.1));
    EXPECT_NEAR(center.x, 0.0, 1e-9);
    EXPECT_NEAR(center.y, 0.0, 1e-9);
    EXPECT_NEAR(sweep, kPi / 2, 1e-9);
    ASSERT_TRUE(ArcThroughTangentPoint(center, sweep, {0, 100}, {100, 100}, {100, 0}, 0.1));
    EXPECT_NEAR(sweep, -kPi / 2, 1e-9);
    // Tangents that meet on the chord: no arc; nearly straight: rejected.
    EXPECT_FALSE(ArcThroughTangentPoint(center, sweep, {0, 0}, {50, 0}, {100, 0}, 0.1));
    // With a half chord of 50 and the tangents meeting only 1e-4 above it, the arc would need a
    // radius of about 2.5e7.
    EXPECT_FALSE(ArcThroughTangentPoint(center, sweep, {0, 0}, {50, 1e-4}, {100, 0}, 0.1));

    const BiarcArc arc{{100, 0}, {0, 100}, {0, 0}, kPi / 2};
    PointD nearest;
    // Within the sweep the distance is measured along the radius: 282.84 from the centre less the
    // radius of 100 gives 182.84.
    EXPECT_NEAR(DistanceToArc({200, 200}, arc, 0.001, nearest), 200 * std::sqrt(2.0) - 100, 1e-9);
    // Beyond the arc's ends the nearer end counts.
    EXPECT_NEAR(DistanceToArc({100, -50}, arc, 0.001, nearest), 50, 1e-9);
    EXPECT_EQ(nearest, PointD(100, 0));
    EXPECT_NEAR(DistanceToArc({-50, 100}, arc, 0.001, nearest), 50, 1e-9);
    EXPECT_EQ(nearest, PointD(0, 100));
    const BiarcArc flat{{0, 0}, {0, 0}, {0, 0}, 0.0};
    // An arc shrunk to a point gives exactly 0, not the 5 units from (3, 4) to that point.
    EXPECT_EQ(DistanceToArc({3, 4}, flat, 0.001, nearest), 0.0);
}

TEST(BiarcFitterTest, QuarterCircleArcsStayWithinOneUnitOfTheCurve)
{
    REQUIRE_PYTHON_MODULES(python, "numpy");
    const Cubic c = QuarterCircle(100);
    CZR_BiarcFitter fitter;
    ASSERT_TRUE(fitter.FitCurve(c.p0, c.p1, c.p2, c.p3));
    ASSERT_EQ(fitter.pieces.size(), 2u);
    std::string input;
    for (const PointD& p : {c.p0, c.p1, c.p2, c.p3})
        input += NumberText(p.x) + " " + NumberText(p.y) + " ";
    input += "\n";
    for (const auto& piece : fitter.pieces) {
        // kind is written as its integer value, so renumbering the kinds changes what the script
        // receives.
        input += std::to_string(piece->kind);
        for (double v : {piece->start.x, piece->start.y, piece->end.x, piece->end.y, piece->center.x, piece->center.y,
                         piece->sweep})
            input += " " + NumberText(v);
        input += "\n";
    }
    const auto output = RunOracle(python, "biarc_oracle.py", input);
    ASSERT_TRUE(output);
    const std::vector<double> distances = ParseNumbers(*output);
    ASSERT_EQ(distances.size(), 2u);
    // Both directions count: the curve can lie near the arcs while part of an arc strays from the
    // curve.
    EXPECT_LT(distances[0], 1.0) << "curve to arcs";
    EXPECT_LT(distances[1], 1.0) << "arcs to curve";
}

} // namespace

} // namespace unity_BiarcFitterTest
