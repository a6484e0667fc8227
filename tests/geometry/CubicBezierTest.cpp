/*
 * Checks the cubic Bezier geometry: sampled length and its bounds, lookup of a parameter by
 * length, splitting, bounding boxes, flatness, intersections, root solving and nearest points.
 * Many tests loop over a table of named cases, with SCOPED_TRACE adding the name to a failure; the
 * randomised ones start from fixed seeds and report the index. The curves kArch and kStraight
 * serve several tests and have points that can be worked out by hand. Output arguments and lists
 * often start with recognisable values, which shows whether a call replaced, kept or added to
 * them.
 */
#include "geometry/math/CubicBezier.h"
#include "geometry/math/Polynomial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace unity_CubicBezierTest {

namespace {

// Handle length per unit radius for a cubic that approximates a quarter circle. With radius 50 the
// sampled length comes to 78.5476, against 78.5398 for the true arc.
constexpr double kArc = 0.5522847498;

// Here x(t) = 100(3t^2 - 2t^3) and y(t) = 300t(1 - t), so the top is (50, 75) at t = 0.5 and the
// two sides mirror each other. Many expected values below follow from these formulas.
const CZR_CubicBezier kArch{{0, 0}, {0, 100}, {100, 100}, {100, 0}};
// With the controls at the thirds, x(t) = 100t, so the parameter equals the fraction of the
// length: 25 units along is t = 0.25.
const CZR_CubicBezier kStraight{{0, 0}, {100.0 / 3.0, 0}, {200.0 / 3.0, 0}, {100, 0}};

// Lengths of the 50-chord single-precision walk, computed independently.
TEST(CubicBezierTest, SampledLengthsMatchTheChordWalk)
{
    struct Case {
        const char* name;
        CZR_CubicBezier curve;
        double length;
    } cases[] = {
        {"arch", kArch, 199.96858286857605},
        {"straight", kStraight, 99.99999809265137},
        {"s-curve", {{0, 0}, {100, 0}, {0, 100}, {100, 100}}, 167.62192630767822},
        {"loop", {{0, 0}, {200, 100}, {-100, 100}, {100, 0}}, 253.5292911529541},
        {"cusp", {{0, 0}, {100, 100}, {0, 100}, {100, 0}}, 182.83686766028404},
        {"quarter circle", {{0, 50}, {0, 50 - kArc * 50}, {50 - kArc * 50, 0}, {50, 0}}, 78.54760026931763},
        {"bulge", {{0, 0}, {150, -50}, {150, 150}, {0, 100}}, 291.1678671836853},
        {"far from origin", {{1000, 2000}, {1100, 1900}, {900, 2300}, {1050, 2100}}, 291.22421050071716},
        {"degenerate", {{5, 5}, {5, 5}, {5, 5}, {5, 5}}, 0.0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The tolerance is tight enough to tell the sampled length from the exact one: for the
        // straight curve 100 would fail, being about 1.9e-6 away from the expected value.
        EXPECT_NEAR(c.curve.Length(), c.length, 1e-9);
        // Read after Length() has run, so this checks the total held by the curve as well as the
        // one returned.
        EXPECT_NEAR(c.curve.length, c.length, 1e-9);
    }
}

// The cutter builders count their flattened points from this length, so it must be the walk as
// defined, to the last bit: chord ends at the running parameter taken in single precision, points
// by de Casteljau, each chord's root in single precision, summed in order.
TEST(CubicBezierTest, SampledLengthIsTheChordWalkToTheBit)
{
    auto walk = [](const CZR_CubicBezier& curve) {
        double sum = 0.0;
        // The first chord runs from the start point to t = 0.02, so 50 chords reach t = 1 without
        // evaluating t = 0.
        double t = 0.02;
        PointD previous = curve.start;
        for (int i = 0; i < 50; ++i) {
            const PointD point = curve.PointAt(static_cast<double>(static_cast<float>(t)));
            const double dx = point.x - previous.x;
            const double dy = point.y - previous.y;
            // The squares are formed and added in double and narrowed only before the root.
            // Narrowing dx and dy earlier, or taking the root in double, would change the last
            // bits that the test compares.
            sum += static_cast<double>(std::sqrt(static_cast<float>(dx * dx + dy * dy)));
            previous = point;
            // Repeated addition of 0.02 gathers rounding error. The cap keeps the parameter from
            // passing 1, and a value a hair below 1 becomes exactly 1 when narrowed to float, so
            // the last chord ends at the curve's end.
            t = std::min(t + 0.02, 1.0);
        }
        return sum;
    };
    // Curves of every size a design holds, from a fixed sequence of numbers.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&](double scale) {
        // Unsigned arithmetic wraps, so the sequence is the same on each run. The shift keeps the
        // top 53 bits, which a double holds exactly; dividing by 2^53 gives [0, 1), and the result
        // lies in [-scale / 2, scale / 2).
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5) * scale;
    };
    for (int i = 0; i < 20000; ++i) {
        // Scales cycle from 1e-3 to 1e5.
        const double scale = std::pow(10.0, (i % 9) - 3);
        CZR_CubicBezier curve({next(scale), next(scale)}, {next(scale), next(scale)}, {next(scale), next(scale)},
                              {next(scale), next(scale)});
        const double expected = walk(curve);
        // Exact comparison on purpose: a tolerance would hide a changed rounding step or summation
        // order.
        ASSERT_EQ(curve.Length(), expected) << i;
        ASSERT_EQ(curve.length, expected) << i;
    }
    CZR_CubicBezier point({5, 5}, {5, 5}, {5, 5}, {5, 5});
    EXPECT_EQ(point.Length(), 0.0);
}

// The cutter builders take their point counts from these bounds when both give the same count,
// so the walk's length must never fall outside them: curves of every size and shape, near the
// origin and far from it, down to chords that underflow single precision.
TEST(CubicBezierTest, LengthBoundsHoldTheSampledLength)
{
    uint64_t state = 0x2545F4914F6CDD1Dull;
    auto unit = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    // Far offsets swallow small shapes: near 2.5e12 neighbouring doubles are about 0.0005 apart,
    // so a curve of size 1e-22 collapses to a point there.
    const double offsets[] = {0.0, -3.5, 4321.25, 1e6, -1e9, 2.5e12};
    for (int i = 0; i < 60000; ++i) {
        // Scales cycle from 1e-22 to 1e4, and the offset moves on after each full cycle. At 1e-22
        // a chord of a fiftieth of the size has a square near 4e-48, below the smallest float, so
        // it counts as 0.
        const double scale = std::pow(10.0, (i % 27) - 22);
        const double offset = offsets[(i / 27) % 6];
        PointD p[4];
        for (PointD& point : p)
            point = {offset + (unit() - 0.5) * scale, offset + (unit() - 0.5) * scale};
        if (i % 5 == 0) { // straight, the controls along the chord: the bounds meet
            // Since a <= b < 1, the controls follow each other from start to end without doubling
            // back. The control polygon is then as long as the chord, apart from rounding.
            const double a = unit(), b = a + (1.0 - a) * unit();
            p[1] = {p[0].x + a * (p[3].x - p[0].x), p[0].y + a * (p[3].y - p[0].y)};
            p[2] = {p[0].x + b * (p[3].x - p[0].x), p[0].y + b * (p[3].y - p[0].y)};
        }
        CZR_CubicBezier curve(p[0], p[1], p[2], p[3]);
        double lower = 0.0, upper = 0.0;
        curve.LengthBounds(lower, upper);
        const double length = curve.Length();
        ASSERT_LE(lower, length) << i;
        ASSERT_GE(upper, length) << i;
        // Closeness is required only where rounding is small beside the length. Far offsets round
        // the coordinates, and tiny chords lose accuracy when squared in single precision.
        if (i % 5 == 0 && offset == 0.0 && scale >= 1e-3) {
            ASSERT_LT(upper - lower, 1e-5 * length) << i;
        }
    }
    for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity(), 1e300}) {
        CZR_CubicBezier curve({0, 0}, {bad, 1}, {2, bad}, {3, 3});
        double lower = 0.0, upper = 0.0;
        curve.LengthBounds(lower, upper);
        // Written as a negated comparison so that NaN passes too: NaN <= 1e30 is false, whereas
        // EXPECT_GT would reject it.
        EXPECT_FALSE(upper <= 1e30) << bad;
    }
    // Long enough for single-precision squares to overflow: the walk measures it as infinite.
    CZR_CubicBezier vast({0, 0}, {1e21, 0}, {2e21, 0}, {3e21, 0});
    double lower = 0.0, upper = 0.0;
    vast.LengthBounds(lower, upper);
    // Each chord spans 3e21 / 50 = 6e19, whose square 3.6e39 exceeds the largest float, about
    // 3.4e38. With an infinite length, the check passes only if upper is infinite as well.
    EXPECT_GE(upper, vast.Length());
}

TEST(CubicBezierTest, ParameterAtLength)
{
    struct Case {
        const char* name;
        CZR_CubicBezier curve;
        double target;
        bool fromEnd;
        // With fromEnd the parameter also counts back from the end: 25 units from the end of the
        // straight curve gives 0.25, not 0.75. For the arch, 100 is just over half of the sampled
        // 199.97, hence a parameter slightly above 0.5.
        double parameter;
    } cases[] = {
        {"straight middle", kStraight, 50, false, 0.5},      {"straight middle from end", kStraight, 50, true, 0.5},
        {"straight quarter", kStraight, 25, false, 0.25},    {"straight quarter from end", kStraight, 25, true, 0.25},
        {"straight start", kStraight, 0, false, 0.0},        {"negative target counts as 0", kStraight, -5, false, 0.0},
        {"arch 100", kArch, 100, false, 0.5001046934560195}, {"arch 30 from end", kArch, 30, true, 0.11161514398594166},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Outside the valid range, so a call that returns true without setting t fails the check
        // below.
        double t = -1;
        ASSERT_TRUE(c.curve.ParameterAtLength(c.target, t, c.fromEnd));
        EXPECT_NEAR(t, c.parameter, 1e-12);
    }
}

TEST(CubicBezierTest, ParameterAtLengthPastTheEnd)
{
    CZR_CubicBezier straight = kStraight;
    double t = 0.75;
    ASSERT_FALSE(straight.ParameterAtLength(1000, t, false));
    EXPECT_EQ(t, 0.75); // untouched
    // No Length() call comes first: the total is read from the field after the failed lookup
    // above, which had to go past the whole curve.
    const double walked = straight.length;
    EXPECT_NEAR(walked, 100.0, 1e-5);
    // Exactly the walked length is not exceeded: the comparison is strict.
    EXPECT_FALSE(straight.ParameterAtLength(walked, t, false));
    EXPECT_TRUE(straight.ParameterAtLength(walked - 1e-6, t, false));

    CZR_CubicBezier point{{5, 5}, {5, 5}, {5, 5}, {5, 5}};
    // A curve of zero length refuses even target 0, in line with the strict comparison: its walked
    // length never exceeds the target.
    for (double target : {0.0, 1.0, 1e9}) {
        SCOPED_TRACE(target);
        EXPECT_FALSE(point.ParameterAtLength(target, t, false));
    }
    // NaN compares false with everything, so no walked length can exceed it and the lookup must
    // report failure.
    EXPECT_FALSE(straight.ParameterAtLength(std::nan(""), t, false));
}

TEST(CubicBezierTest, SplitSharesTheMidpointAndKeepsEnds)
{
    CZR_CubicBezier left, right;
    // Repeated halving gives (0, 50), (50, 100), (100, 50), then (25, 75), (75, 75), then (50,
    // 75). Binary fractions hold all of these exactly, which is why the checks can use EXPECT_EQ.
    kArch.Split(0.5, left, right);
    EXPECT_EQ(left.start, (PointD{0, 0}));
    EXPECT_EQ(left.control1, (PointD{0, 50}));
    EXPECT_EQ(left.control2, (PointD{25, 75}));
    EXPECT_EQ(left.end, (PointD{50, 75}));
    EXPECT_EQ(right.start, (PointD{50, 75}));
    EXPECT_EQ(right.control1, (PointD{75, 75}));
    EXPECT_EQ(right.control2, (PointD{100, 50}));
    EXPECT_EQ(right.end, (PointD{100, 0}));

    kArch.Split(0.25, left, right);
    const PointD at = kArch.PointAt(0.25);
    EXPECT_NEAR(left.end.x, at.x, 1e-12);
    EXPECT_NEAR(left.end.y, at.y, 1e-12);
    EXPECT_NEAR(at.x, 15.625, 1e-12);
    EXPECT_NEAR(at.y, 56.25, 1e-12);
    // Each half retraces its part of the curve.
    for (double u : {0.2, 0.5, 0.9}) {
        // Parameter u on the left piece corresponds to 0.25 * u on the whole curve, so u = 0.2 is
        // compared with t = 0.05.
        const PointD a = left.PointAt(u);
        const PointD b = kArch.PointAt(0.25 * u);
        EXPECT_NEAR(a.x, b.x, 1e-9);
        EXPECT_NEAR(a.y, b.y, 1e-9);
    }
}

TEST(CubicBezierTest, SplitInThree)
{
    CZR_CubicBezier first, middle, last;
    kArch.SplitInThree(first, middle, last, 0.25, 0.75);
    const PointD a = kArch.PointAt(0.25);
    const PointD b = kArch.PointAt(0.75);
    EXPECT_EQ(first.start, kArch.start);
    EXPECT_NEAR(first.end.x, a.x, 1e-12);
    EXPECT_NEAR(middle.start.x, a.x, 1e-12);
    EXPECT_NEAR(middle.start.y, a.y, 1e-12);
    // Both cut parameters refer to the original curve. Cutting the remainder after 0.25 at a plain
    // 0.75 would land at 0.25 + 0.75 * 0.75 = 0.8125 and miss this point.
    EXPECT_NEAR(middle.end.x, b.x, 1e-12);
    EXPECT_NEAR(middle.end.y, b.y, 1e-12);
    EXPECT_NEAR(last.start.x, b.x, 1e-12);
    EXPECT_EQ(last.end, kArch.end);
    // The middle piece covers 0.25 to 0.75, so its own 0.5 is the arch's 0.5, the top at (50, 75).
    const PointD mid = middle.PointAt(0.5);
    EXPECT_NEAR(mid.x, 50, 1e-9);
    EXPECT_NEAR(mid.y, 75, 1e-9);

    // b = 0 is left open by the callers; it must give well-defined pieces.
    kArch.SplitInThree(first, middle, last, 0.0, 0.0);
    // With both cuts at 0 the first two pieces end at the start point and the last keeps the
    // arch's control and end. A ratio of the two cuts would be 0 / 0 here, and the resulting NaN
    // would fail these comparisons.
    EXPECT_EQ(first.end, kArch.start);
    EXPECT_EQ(middle.end, kArch.start);
    EXPECT_EQ(last.control1, kArch.control1);
    EXPECT_EQ(last.end, kArch.end);
}

TEST(CubicBezierTest, ExactBoundingBoxes)
{
    struct Case {
        const char* name;
        CZR_CubicBezier curve;
        // Order is min x, min y, max x, max y. For the bulge x(t) = 450t(1 - t), so max x is 112.5
        // at t = 0.5, well inside the handles at 150.
        double box[4];
    } cases[] = {
        {"arch", kArch, {0, 0, 100, 75}},
        {"cusp", {{0, 0}, {100, 100}, {0, 100}, {100, 0}}, {0, 0, 100, 75}},
        {"s-curve (monotone)", {{0, 0}, {100, 0}, {0, 100}, {100, 100}}, {0, 0, 100, 100}},
        {"bulge", {{0, 0}, {150, -50}, {150, 150}, {0, 100}}, {0, -8.094750193111254, 112.5, 108.09475019311125}},
        {"far from origin",
         {{1000, 2000}, {1100, 1900}, {900, 2300}, {1050, 2100}},
         {991.9391854427906, 1983.6641265870496, 1050, 2156.831741181546}},
        {"beyond the old sentinels",
         {{2e7, 3e7}, {2e7, 3e7}, {2.1e7, 3.1e7}, {2.1e7, 3.1e7}},
         {2e7, 3e7, 2.1e7, 3.1e7}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        double box[4];
        c.curve.GetBoundingBox(box);
        // The tolerance grows with the coordinate, as rounding does: 1e-9 up to magnitude 1, but
        // 0.02 at 2e7.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(box[i], c.box[i], 1e-9 * std::max(1.0, std::fabs(c.box[i])));
    }
}

TEST(CubicBezierTest, BoundingBoxIsTighterThanTheControlPolygon)
{
    double box[4];
    kArch.GetBoundingBox(box);
    EXPECT_LT(box[3], 100.0); // the handles reach 100, the curve only 75
    EXPECT_LE(box[0], kArch.start.x);
    EXPECT_GE(box[2], kArch.end.x);
}

TEST(CubicBezierTest, QuadraticRootsInUnitInterval)
{
    struct Case {
        const char* name;
        // Passed as constant, square and linear coefficient: 2/9, 1, -1 means t^2 - t + 2/9 = 0,
        // with roots 2/3 and 1/3.
        double c, a, b;
        std::vector<double> roots;
    } cases[] = {
        {"two inside, larger first for a > 0", 2.0 / 9.0, 1, -1, {2.0 / 3.0, 1.0 / 3.0}},
        {"one inside", -0.25, 1, 0, {0.5}},
        {"double root", 0.25, 1, -1, {0.5}},
        {"bounds are inclusive", 0, 1, -1, {1, 0}},
        {"negative discriminant", 1, 1, 0, {}},
        {"linear", -0.5, 0, 2, {0.25}},
        {"linear outside", 5, 0, 2, {}},
        {"constant", 1, 0, 0, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The 42 must survive: roots are appended, so the new ones start at index 1 and the return
        // value counts only those.
        std::vector<double> roots{42};
        const int added = QuadraticRootsInUnitInterval(roots, c.c, c.a, c.b);
        ASSERT_EQ(added, static_cast<int>(c.roots.size()));
        ASSERT_EQ(roots.size(), c.roots.size() + 1);
        for (size_t i = 0; i < c.roots.size(); ++i)
            EXPECT_NEAR(roots[i + 1], c.roots[i], 1e-12);
    }
}

TEST(CubicBezierTest, IsFlat)
{
    struct Case {
        const char* name;
        CZR_CubicBezier curve;
        double tolerance;
        // The limit is inclusive, and distance is measured to the chord as a segment, not to its
        // endless line: a handle at (-0.02, 0) lies on the line yet is 0.02 from the start, so the
        // curve is not flat.
        bool flat;
    } cases[] = {
        {"straight", kStraight, 0.01, true},
        {"handle exactly at the tolerance", {{0, 0}, {50, 0.01}, {60, 0}, {100, 0}}, 0.01, true},
        {"handle above the tolerance", {{0, 0}, {50, 0.0101}, {60, 0}, {100, 0}}, 0.01, false},
        {"handle behind the start", {{0, 0}, {-0.02, 0}, {60, 0}, {100, 0}}, 0.01, false},
        {"closed end, handles at the point", {{3, 3}, {3, 3}, {3, 3}, {3, 3}}, 0.01, true},
        {"arch", kArch, 0.01, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.curve.IsFlat(c.tolerance), c.flat);
    }
}

TEST(CubicBezierTest, IntersectSegment)
{
    // Solves 300t(1 - t) = 50, that is t^2 - t + 1/6 = 0, giving about 0.2113 and 0.7887.
    const double low = (1 - std::sqrt(1.0 / 3.0)) / 2; // arch at y = 50
    const double high = (1 + std::sqrt(1.0 / 3.0)) / 2;
    const CZR_CubicBezier s{{0, 0}, {150, 33}, {-50, 66}, {100, 100}};
    struct Case {
        const char* name;
        CZR_CubicBezier curve;
        PointD a, b;
        size_t count;
        std::vector<double> parameters; // in root order, when pinned
    } cases[] = {
        {"horizontal through both sides", kArch, {-10, 50}, {110, 50}, 2, {high, low}},
        {"horizontal over one side", kArch, {-10, 50}, {40, 50}, 1, {low}},
        {"touches the line outside its extent", kArch, {200, 50}, {300, 50}, 0, {}},
        {"vertical through an s-curve", s, {50, -10}, {50, 110}, 3, {}},
        {"diagonal", kStraight, {50, -10}, {60, 10}, 1, {0.55}},
        {"misses", kArch, {0, 90}, {100, 90}, 0, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Unlike the quadratic root list, both lists are replaced: their final size must equal the
        // count, so these initial entries have to go.
        std::vector<PointD> points{{1, 1}};
        std::vector<double> parameters{7};
        ASSERT_EQ(c.curve.IntersectSegment(c.a, c.b, points, parameters), static_cast<int>(c.count));
        ASSERT_EQ(points.size(), c.count);
        ASSERT_EQ(parameters.size(), c.count);
        for (size_t i = 0; i < c.count; ++i) {
            if (!c.parameters.empty()) {
                EXPECT_NEAR(parameters[i], c.parameters[i], 1e-9);
            }
            const PointD p = c.curve.PointAt(parameters[i]);
            EXPECT_NEAR(points[i].x, p.x, 1e-12);
            EXPECT_NEAR(points[i].y, p.y, 1e-12);
            // On the segment's line.
            const double side = (c.a.y - c.b.y) * p.x + (c.b.x - c.a.x) * p.y + (c.a.x * c.b.y - c.b.x * c.a.y);
            // The value is the distance from the line times the segment's length, so for a segment
            // 120 long the tolerance allows about 8e-9. It does not test the segment's ends; the
            // expected counts do that.
            EXPECT_NEAR(side, 0, 1e-6);
        }
    }
}

TEST(CubicBezierTest, EvaluateBezierPolygon)
{
    const PointD quad[3] = {{0, 0}, {50, 100}, {100, 0}};
    PointD out;
    EXPECT_EQ(EvaluateBezierPolygon(out, 2, quad, 0.5), (PointD{50, 50}));
    // The second argument is the degree, so 1 reads just the first two points: a quarter of the
    // way from (0, 0) to (50, 100) is (12.5, 25).
    EXPECT_EQ(EvaluateBezierPolygon(out, 1, quad, 0.25), (PointD{12.5, 25}));
    const PointD cubic[4] = {kArch.start, kArch.control1, kArch.control2, kArch.end};
    EXPECT_EQ(EvaluateBezierPolygon(out, 3, cubic, 0.5), (PointD{50, 75}));
}

TEST(PolynomialTest, SolveReal)
{
    struct Case {
        const char* name;
        // Lowest power first: {-2, 4} is 4x - 2 = 0, with root 0.5.
        std::vector<double> coefficients;
        std::vector<double> before;
        std::vector<double> roots;
    } cases[] = {
        {"linear", {-2, 4}, {9}, {0.5}},
        {"leading near-zeros trimmed", {-2, 4, 1e-9, -1e-8}, {}, {0.5}},
        {"constant empties", {5}, {9}, {}},
        {"quadratic in order", {2, -3, 1}, {}, {2, 1}},
        {"quadratic double", {1, -2, 1}, {}, {1}},
        {"quadratic none", {1, 0, 1}, {9}, {}},
        {"cubic three roots in order", {-6, 11, -6, 1}, {}, {3, 1, 2}},
        {"cubic one root", {-1, 0, 0, 1}, {}, {1}},
        {"cubic double root listed once", {-2, 5, -4, 1}, {}, {2, 1}},
        {"quartic leaves the list", {1, 0, 0, 0, 1}, {7}, {7}},
        {"quintic empties", {1, 0, 0, 0, 0, 1}, {7}, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        CZR_Polynomial poly(c.coefficients);
        std::vector<double> roots = c.before;
        // The return value matches the final list, not the number of roots solved: the quartic
        // leaves {7} in place and still returns 1.
        ASSERT_EQ(poly.SolveReal(roots), static_cast<int>(c.roots.size()));
        for (size_t i = 0; i < c.roots.size(); ++i)
            EXPECT_NEAR(roots[i], c.roots[i], 1e-6);
    }
}

TEST(NearestPointTest, KnownCases)
{
    const PointD arch[4] = {kArch.start, kArch.control1, kArch.control2, kArch.end};
    const PointD onCurve = kArch.PointAt(0.3);
    struct Case {
        const char* name;
        PointD query;
        double parameter;
        // Zero for queries nearest an end of the curve, where the parameter must be exactly 0 or
        // 1.
        double tolerance;
    } cases[] = {
        {"above the top", {50, 200}, 0.5, 1e-9},    {"inside under the top", {50, 60}, 0.5, 1e-9},
        {"on the curve", onCurve, 0.3, 1e-7},       {"beyond the end", {150, -10}, 1.0, 0.0},
        {"before the start", {-10, -10}, 0.0, 0.0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        PointD out;
        double t = -1;
        CZR_PolynomialSolver::NearestPointOnCurve(out, arch, &t, c.query.x, c.query.y);
        EXPECT_NEAR(t, c.parameter, c.tolerance);
        const PointD expected = kArch.PointAt(c.parameter);
        EXPECT_NEAR(out.x, expected.x, 1e-6);
        EXPECT_NEAR(out.y, expected.y, 1e-6);
    }
}

TEST(NearestPointTest, AgreesWithDenseSampling)
{
    const CZR_CubicBezier curves[] = {
        kArch, {{0, 0}, {150, -50}, {150, 150}, {0, 100}}, {{0, 0}, {200, 100}, {-100, 100}, {100, 0}}};
    const PointD queries[] = {{30, 40}, {120, 60}, {-20, 80}, {75, 120}, {50, 50}};
    for (const auto& curve : curves) {
        CZR_PolynomialSolver solver;
        // The instance form takes its control points from these four fields, so they are set
        // before NearestPoint is called.
        solver.p0 = curve.start;
        solver.p1 = curve.control1;
        solver.p2 = curve.control2;
        solver.p3 = curve.end;
        for (const PointD& q : queries) {
            PointD out;
            double t;
            solver.NearestPoint(q, out, t);
            double best = std::numeric_limits<double>::max();
            for (int i = 0; i <= 20000; ++i) {
                const PointD p = curve.PointAt(i / 20000.0);
                best = std::min(best, std::hypot(p.x - q.x, p.y - q.y));
            }
            // No sample may be closer than the answer. The next check limits the other direction:
            // the answer may beat the best sample by a little, as it can fall between two samples,
            // but a larger gain would mean it is off the curve.
            EXPECT_LE(std::hypot(out.x - q.x, out.y - q.y), best + 1e-9);
            EXPECT_GE(std::hypot(out.x - q.x, out.y - q.y), best - 1e-3);
        }
    }
}

TEST(NearestPointTest, RootIsolationEndsOnDegenerateInput)
{
    // A point curve makes the distance polynomial vanish; the search must still end.
    const PointD point[4] = {{5, 5}, {5, 5}, {5, 5}, {5, 5}};
    PointD out;
    double t = -1;
    CZR_PolynomialSolver::NearestPointOnCurve(out, point, &t, 9, 9);
    EXPECT_EQ(out, (PointD{5, 5}));
    // Sign changes that never separate still end at the depth limit.
    PointD w[6] = {{0, 1}, {0.2, -1}, {0.4, 1}, {0.6, -1}, {0.8, 1}, {1, -1}};
    for (auto& p : w)
        p.x = 0.5; // a collapsed interval
    // The y values alternate in sign, giving five sign changes for degree 5, and with every x
    // equal, subdividing cannot pull them apart. The exact count is left open, but it must stay
    // within these six slots.
    double roots[6];
    const int n = CZR_PolynomialSolver::FindRoots(w, 5, roots, 0);
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 6);
}

} // namespace

} // namespace unity_CubicBezierTest
