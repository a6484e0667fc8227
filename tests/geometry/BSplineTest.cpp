/*
 * Tests the B-spline code by its status codes as much as by its numbers: a call returns 0 or a
 * negative code, and a failure has to leave a separate output object empty. Several tests build
 * one clamped cubic with MakeSpline and then evaluate, copy, convert or extend it. Evaluate fills
 * a de Boor net that InsertKnot takes as input, so evaluation comes first. The curve wrapper holds
 * its status for later reading, and the last test compares results with a scipy script through
 * text.
 */
#include "geometry/math/BSpline.h"
#include "tests/geometry/PythonOracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace unity_BSplineTest {

namespace {

// A spline of the degree with the control points (x, y pairs) and knots given.
void MakeSpline(CZR_NuboBSpline& spline, uint32_t degree, const std::vector<float>& points,
                const std::vector<float>& knots)
{
    // Points are flat x, y pairs, so the list needs an even length. ASSERT_* only works in a void
    // function, and a failure ends this helper, not the test that called it.
    ASSERT_EQ(CZR_NuboBSpline::New(degree, 2, uint32_t(points.size() / 2), spline), 0);
    // Has to precede the copies: New sized the knot buffer, and a longer list would be written
    // past its end.
    ASSERT_EQ(knots.size(), spline.knotCount);
    std::copy(points.begin(), points.end(), spline.controlPoints.get());
    std::copy(knots.begin(), knots.end(), spline.knots.get());
}

// Five points of degree 3 need 5 + 3 + 1 = 9 knots. The fourfold end knots make the curve start at
// (0, 0) and end at (6, -2); the inner knot at 1 splits the domain 0 to 2 into two spans.
const std::vector<float> kFivePoints = {0, 0, 1, 3, 3, 4, 5, 1, 6, -2};
const std::vector<float> kClampedKnots = {0, 0, 0, 0, 1, 2, 2, 2, 2};

void ExpectEmpty(const CZR_NuboBSpline& spline)
{
    EXPECT_EQ(spline.controlPointCount, 0u);
    EXPECT_EQ(spline.knotCount, 0u);
    EXPECT_EQ(spline.dimension, 0u);
    EXPECT_EQ(spline.controlPoints, nullptr);
    EXPECT_EQ(spline.knots, nullptr);
}

TEST(BSplineTest, ErrorCodesAndTheirTexts)
{
    // Texts are compared character by character, spelling included. 0, -8 and 1 lie outside -7 to
    // -1 and share the fallback text.
    const std::pair<int, const char*> table[] = {
        {-1, "malloc failed"},
        {-2, "over/underflow detected"},
        {-3, "dim == 0"},
        {-4, "deg >= number of control points"},
        {-5, "spline is undefined at given u"},
        {-6, "s > order"},
        {-7, "input == output"},
        {0, "unkown error"},
        {-8, "unkown error"},
        {1, "unkown error"},
    };
    for (const auto& [code, text] : table)
        EXPECT_STREQ(BSplineErrorText(code), text) << code;
}

TEST(BSplineTest, NewChecksItsCountsBeforeAllocating)
{
    struct Case {
        uint32_t degree;
        uint32_t dimension;
        uint32_t count;
        int code;
    };
    // Degree 3 is refused with 3 points and accepted with 4, the fewest it can have. In the last
    // row the degree is one below the count, so that check passes and it is count + degree + 1
    // that leaves 32 bits.
    const Case cases[] = {
        {3, 2, 3, kBSplineDegreeTooHigh},
        {3, 0, 10, kBSplineDimensionZero},
        {3, 2, 4, 0},
        {3, 2, 0x80000000u, kBSplineOverflow}, // 2^32 values
        {3, 2, 0x7FFFFFFFu, kBSplineMallocFailed}, // fits 32 bits, but far too many
        {1, 1, 0xFFFFFFFFu, kBSplineOverflow}, // the knot count overflows
        {0xFFFFFFFEu, 1, 0xFFFFFFFFu, kBSplineOverflow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degree << " " << c.dimension << " " << c.count);
        CZR_NuboBSpline spline;
        ASSERT_EQ(CZR_NuboBSpline::New(2, 2, 5, spline), 0); // something for New to empty first
        EXPECT_EQ(CZR_NuboBSpline::New(c.degree, c.dimension, c.count, spline), c.code);
        if (c.code != 0) {
            ExpectEmpty(spline);
            continue;
        }
        EXPECT_EQ(spline.order, c.degree + 1);
        EXPECT_EQ(spline.knotCount, c.count + c.degree + 1);
    }
}

TEST(BSplineTest, EvaluateAtTheEndsOfTheDomainAndOutsideIt)
{
    CZR_NuboBSpline spline;
    MakeSpline(spline, 3, kFivePoints, kClampedKnots);
    CZR_DeBoorNet net;
    ASSERT_EQ(CZR_NuboBSpline::Evaluate(spline, 0.0f, net), 0);
    EXPECT_EQ(net.result[0], 0.0f);
    EXPECT_EQ(net.result[1], 0.0f);
    ASSERT_EQ(CZR_NuboBSpline::Evaluate(spline, 2.0f, net), 0);
    EXPECT_EQ(net.result[0], 6.0f);
    EXPECT_EQ(net.result[1], -2.0f);
    // A parameter equal to a knot within float tolerance snaps to it.
    ASSERT_EQ(CZR_NuboBSpline::Evaluate(spline, 1.0f + 1e-8f, net), 0);
    EXPECT_EQ(net.u, 1.0f);
    // k is the index of the last knot equal to u, here knots[4] = 1. That knot occurs once, so s =
    // 1 and h = 3 - 1 = 2, and the net is a triangle of 3 + 2 + 1 = 6 points.
    EXPECT_EQ(net.k, 4u);
    EXPECT_EQ(net.s, 1u);
    EXPECT_EQ(net.h, 2u);
    EXPECT_EQ(net.pointCount, 6u);

    // NaN compares false with both ends of the domain, so a plain u < min or u > max test does not
    // catch it. On the first pass the net still holds the last good result, so the checks below
    // show that a failure clears it.
    for (float u : {-0.5f, 2.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        EXPECT_EQ(CZR_NuboBSpline::Evaluate(spline, u, net), kBSplineUndefined) << u;
        EXPECT_EQ(net.points, nullptr);
        EXPECT_EQ(net.pointCount, 0u);
    }
}

TEST(BSplineTest, CopyIsDeepAndRefusesItself)
{
    CZR_NuboBSpline spline;
    MakeSpline(spline, 3, kFivePoints, kClampedKnots);
    EXPECT_EQ(CZR_NuboBSpline::Copy(spline, spline), kBSplineInputIsOutput);
    EXPECT_STREQ(BSplineErrorText(CZR_NuboBSpline::Copy(spline, spline)), "input == output");
    CZR_NuboBSpline copy;
    ASSERT_EQ(CZR_NuboBSpline::Copy(spline, copy), 0);
    spline.controlPoints[0] = 99.0f;
    EXPECT_EQ(copy.controlPoints[0], 0.0f);
    EXPECT_EQ(copy.knotCount, 9u);
    EXPECT_EQ(std::memcmp(copy.knots.get(), spline.knots.get(), 9 * sizeof(float)), 0);
}

TEST(BSplineTest, ClampedCubicBecomesTwoBezierSegments)
{
    CZR_NuboBSpline spline;
    MakeSpline(spline, 3, kFivePoints, kClampedKnots);
    CZR_NuboBSpline beziers;
    ASSERT_EQ(CZR_NuboBSpline::ToBeziers(spline, beziers), 0);
    // Two cubic spans give 2 * 4 = 8 points, as the joint is stored twice. Point i has its x at
    // p[2 * i]: the joint is points 3 and 4, at p[6] and p[8], and the last point is at p[14].
    ASSERT_EQ(beziers.controlPointCount, 8u);
    const float* p = beziers.controlPoints.get();
    // The fourth point of the first segment is the first point of the second.
    EXPECT_FLOAT_EQ(p[6], p[8]);
    EXPECT_FLOAT_EQ(p[7], p[9]);
    EXPECT_EQ(p[0], 0.0f);
    EXPECT_EQ(p[14], 6.0f);
    EXPECT_EQ(p[15], -2.0f);
    // The original stays as it was; in place gives the same.
    EXPECT_EQ(spline.controlPointCount, 5u);
    // p points into beziers, so it stays valid while spline replaces its own buffers.
    ASSERT_EQ(CZR_NuboBSpline::ToBeziers(spline, spline), 0);
    ASSERT_EQ(spline.controlPointCount, 8u);
    EXPECT_EQ(std::memcmp(spline.controlPoints.get(), p, 16 * sizeof(float)), 0);
}

TEST(BSplineTest, BadKnotsAndCountsFailInsteadOfLooping)
{
    struct Case {
        const char* name;
        std::vector<float> knots;
        int code;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each list has the 9 knots MakeSpline asks for, so the refusal has to come from ToBeziers.
    // The last row never falls, but its six zeros are more than the order of 4 allows.
    const Case cases[] = {
        {"falling", {0, 0, 0, 0, 2, 1, 2, 2, 2}, kBSplineUndefined},
        {"falling at the end", {0, 0, 0, 0, 1, 2, 2, 2, 1}, kBSplineUndefined},
        {"not a number", {0, 0, 0, 0, nan, 2, 2, 2, 2}, kBSplineUndefined},
        {"infinite", {0, 0, 0, 0, 1, 2, 2, 2, inf}, kBSplineUndefined},
        {"too many equal", {0, 0, 0, 0, 0, 0, 2, 2, 2}, kBSplineMultiplicity},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZR_NuboBSpline spline;
        MakeSpline(spline, 3, kFivePoints, c.knots);
        CZR_NuboBSpline out;
        // Gives out real buffers first, so that ExpectEmpty shows the failure released them.
        ASSERT_EQ(CZR_NuboBSpline::New(3, 2, 4, out), 0);
        EXPECT_EQ(CZR_NuboBSpline::ToBeziers(spline, out), c.code);
        ExpectEmpty(out);
        CZR_DeBoorNet net;
        EXPECT_NE(CZR_NuboBSpline::Evaluate(spline, 0.5f, net), 0);
    }

    // The curve wrapper reports instead of throwing.
    CZR_NuboBSplineCurve negative(-1);
    EXPECT_EQ(negative.GetStatus(), kBSplineOverflow);
    CZR_NuboBSplineCurve overflowing(int64_t(1) << 31); // 2^32 values
    EXPECT_EQ(overflowing.GetStatus(), kBSplineOverflow);
    CZR_NuboBSplineCurve huge(int64_t(1) << 30);
    EXPECT_EQ(huge.GetStatus(), kBSplineMallocFailed);
    EXPECT_STREQ(huge.GetStatusText(), "malloc failed");
    CZR_NuboBSplineCurve tooFew(3);
    EXPECT_EQ(tooFew.GetStatus(), kBSplineDegreeTooHigh);
    // The failed constructor left an empty spline of dimension 0, which is why the conversion
    // fails; its code then replaces the earlier status.
    EXPECT_EQ(tooFew.ToBeziers(), kBSplineDimensionZero);
    EXPECT_STREQ(tooFew.GetStatusText(), "dim == 0");
}

TEST(BSplineTest, CurveWrapperConvertsInPlace)
{
    CZR_NuboBSplineCurve curve(5);
    ASSERT_EQ(curve.GetStatus(), 0);
    std::copy(kFivePoints.begin(), kFivePoints.end(), curve.spline.controlPoints.get());
    std::copy(kClampedKnots.begin(), kClampedKnots.end(), curve.spline.knots.get());
    CZR_NuboBSplineCurve copy(curve);
    ASSERT_EQ(copy.GetStatus(), 0);
    EXPECT_EQ(curve.ToBeziers(), 0);
    EXPECT_EQ(curve.spline.controlPointCount, 8u);
    EXPECT_EQ(copy.spline.controlPointCount, 5u);
}

TEST(BSplineTest, ResizeAtEitherEnd)
{
    CZR_NuboBSpline spline;
    MakeSpline(spline, 1, {1, 1, 2, 2, 3, 3}, {0, 1, 2, 3, 4});
    CZR_NuboBSpline out;
    // The flag picks the end: false changes the front, true the back. Growing by 2 at the front
    // moves the first x from index 0 to 2 * 2 = 4 and the first knot from index 0 to 2.
    ASSERT_EQ(CZR_NuboBSpline::Resize(spline, 2, false, out), 0);
    ASSERT_EQ(out.controlPointCount, 5u);
    EXPECT_EQ(out.controlPoints[4], 1.0f); // the old values moved up by 2
    EXPECT_EQ(out.knots[2], 0.0f);
    ASSERT_EQ(CZR_NuboBSpline::Resize(spline, -1, false, out), 0);
    EXPECT_EQ(out.controlPoints[0], 2.0f);
    EXPECT_EQ(out.knotCount, 4u);
    ASSERT_EQ(CZR_NuboBSpline::Resize(spline, -1, true, out), 0);
    EXPECT_EQ(out.controlPoints[2], 2.0f);
    EXPECT_EQ(CZR_NuboBSpline::Resize(spline, -2, true, out), kBSplineDegreeTooHigh);
    ExpectEmpty(out);
    // 2^33 is a multiple of 2^32, so a change cut to 32 bits would turn into 0 and pass as no
    // change at all; the same goes for the negative one.
    EXPECT_EQ(CZR_NuboBSpline::Resize(spline, int64_t(1) << 33, true, out), kBSplineOverflow);
    EXPECT_EQ(CZR_NuboBSpline::Resize(spline, -(int64_t(1) << 33), true, out), kBSplineDegreeTooHigh);
    // A failure in place leaves the spline as it was.
    EXPECT_EQ(CZR_NuboBSpline::Resize(spline, -5, true, spline), kBSplineDegreeTooHigh);
    EXPECT_EQ(spline.controlPointCount, 3u);
}

TEST(BSplineTest, InsertKnotRefusesTooManyAndForeignNets)
{
    CZR_NuboBSpline spline;
    MakeSpline(spline, 3, kFivePoints, kClampedKnots);
    CZR_DeBoorNet net;
    // The net records the knot 1 with s = 1. Four more would make five equal knots, above the
    // order of 4.
    ASSERT_EQ(CZR_NuboBSpline::Evaluate(spline, 1.0f, net), 0);
    CZR_NuboBSpline out;
    EXPECT_EQ(CZR_NuboBSpline::InsertKnot(spline, net, 4, out), kBSplineMultiplicity);
    // A net from a spline of another shape does not fit this one.
    CZR_NuboBSpline small;
    MakeSpline(small, 1, {0, 0, 1, 1}, {0, 0, 1, 1});
    // small has 4 knots, so k = 4 from the larger spline is already past its last index, 3.
    EXPECT_EQ(CZR_NuboBSpline::InsertKnot(small, net, 1, out), kBSplineUndefined);
    ExpectEmpty(out);
    net.k = 100;
    EXPECT_EQ(CZR_NuboBSpline::InsertKnot(spline, net, 1, out), kBSplineUndefined);
}

// A few splines of different kinds, each evaluated and converted against scipy.
TEST(BSplineTest, MatchesScipy)
{
    REQUIRE_PYTHON_MODULES(python, "numpy", "scipy");
    struct Case {
        const char* name;
        uint32_t degree;
        std::vector<float> points;
        std::vector<float> knots;
        std::vector<float> parameters;
    };
    // Parameters stay between knots[degree] and knots[count]. For the uniform cubic with 6 points
    // that is 3 to 6, not 0 to 9.
    const Case cases[] = {
        {"clamped cubic", 3, kFivePoints, kClampedKnots, {0, 0.25f, 0.5f, 1, 1.5f, 1.999f, 2}},
        {"uniform cubic",
         3,
         {0, 0, 1, 2, 2, 3, 4, 2, 5, 0, 6, 1},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         {3, 3.5f, 4, 5.25f, 6}},
        {"quadratic with a double knot",
         2,
         {0, 0, 1, 2, 2, 2, 3, 0, 4, 1, 5, 3},
         {0, 0, 0, 1, 2, 2, 3, 3, 3},
         {0, 0.5f, 1.5f, 2, 2.5f, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZR_NuboBSpline spline;
        MakeSpline(spline, c.degree, c.points, c.knots);
        // The lines go out in a fixed order: degree, dimension and count, then points, knots,
        // parameters and Bezier points. The script has to read them in the same order.
        std::string input = std::to_string(c.degree) + " 2 " + std::to_string(c.points.size() / 2) + "\n";
        for (float v : c.points)
            input += NumberText(v) + " ";
        input += "\n";
        for (float v : c.knots)
            input += NumberText(v) + " ";
        input += "\n";
        for (float u : c.parameters)
            input += NumberText(u) + " ";
        input += "\n";
        CZR_NuboBSpline beziers;
        ASSERT_EQ(CZR_NuboBSpline::ToBeziers(spline, beziers), 0);
        for (uint32_t i = 0; i < beziers.controlPointCount * 2; ++i)
            input += NumberText(beziers.controlPoints[i]) + " ";
        input += "\n";

        const auto output = RunOracle(python, "bspline_oracle.py", input);
        ASSERT_TRUE(output);
        const std::vector<double> expected = ParseNumbers(*output);
        ASSERT_EQ(expected.size(), c.parameters.size() * 2 + 1);
        for (size_t i = 0; i < c.parameters.size(); ++i) {
            CZR_DeBoorNet net;
            ASSERT_EQ(CZR_NuboBSpline::Evaluate(spline, c.parameters[i], net), 0) << c.parameters[i];
            EXPECT_NEAR(net.result[0], expected[2 * i], 1e-5) << c.parameters[i];
            EXPECT_NEAR(net.result[1], expected[2 * i + 1], 1e-5) << c.parameters[i];
        }
        EXPECT_LT(expected.back(), 1e-5) << "Bezier chain against the spline";
    }
}

} // namespace

} // namespace unity_BSplineTest
