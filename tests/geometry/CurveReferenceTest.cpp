// Lengths and bounds of curves against an independent numeric reference computed here: adaptive
// Simpson integration of the speed for the length, dense sampling refined by golden-section search
// for the extremes.

#include "geometry/math/CubicBezier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace unity_CurveReferenceTest {

namespace {

// The coordinates are kept per axis so that one axis can be handed to the one-dimensional helpers
// below.
struct Cubic {
    double x[4];
    double y[4];
};

// Evaluates the Bernstein form directly, independent of the class under test. At t = 0.5 the
// weights are 1/8, 3/8, 3/8 and 1/8, so the arch's y values 0, 100, 100, 0 give 75.
double Coordinate(const double p[4], double t)
{
    const double u = 1 - t;
    return u * u * u * p[0] + 3 * u * u * t * p[1] + 3 * u * t * t * p[2] + t * t * t * p[3];
}

// The length of the derivative vector; its integral over t from 0 to 1 is the arc length. For the
// arch at t = 0 it is 3 * 100 = 300, all of it in y.
double Speed(const Cubic& c, double t)
{
    auto derivative = [t](const double p[4]) {
        const double u = 1 - t;
        return 3 * u * u * (p[1] - p[0]) + 6 * u * t * (p[2] - p[1]) + 3 * t * t * (p[3] - p[2]);
    };
    return std::hypot(derivative(c.x), derivative(c.y));
}

// Compares one Simpson estimate over a..b (whole) with the sum of two over its halves, and splits
// further while they disagree. The values at both ends and the middle are passed in, so a level
// evaluates f just twice.
double Simpson(const std::function<double(double)>& f, double a, double b, double fa, double fm, double fb,
               double whole, double tolerance, int depth)
{
    const double m = (a + b) / 2, lm = (a + m) / 2, rm = (m + b) / 2;
    const double flm = f(lm), frm = f(rm);
    const double left = (m - a) / 6 * (fa + 4 * flm + fm);
    const double right = (b - m) / 6 * (fm + 4 * frm + fb);
    // The error of left + right is about a fifteenth of its difference from whole, hence the
    // factor 15 here and the correction added to the result. The depth limit ends the recursion
    // where rounding or a cusp keeps the difference above the tolerance.
    if (depth > 40 || std::fabs(left + right - whole) <= 15 * tolerance)
        return left + right + (left + right - whole) / 15;
    // Each half gets half the tolerance, so the errors of all the pieces still add up to no more
    // than the caller allowed.
    return Simpson(f, a, m, fa, flm, fm, left, tolerance / 2, depth + 1) +
           Simpson(f, m, b, fm, frm, fb, right, tolerance / 2, depth + 1);
}

double ReferenceLength(const Cubic& c)
{
    auto f = [&c](double t) { return Speed(c, t); };
    // Integrate in 64 pieces so that a cusp inside one of them cannot fool the first estimate.
    double total = 0;
    for (int i = 0; i < 64; ++i) {
        const double a = i / 64.0, b = (i + 1) / 64.0, m = (a + b) / 2;
        const double fa = f(a), fm = f(m), fb = f(b);
        total += Simpson(f, a, b, fa, fm, fb, (b - a) / 6 * (fa + 4 * fm + fb), 1e-13, 0);
    }
    return total;
}

// Extreme of one coordinate: the best of 4000 samples, refined by golden-section search.
double ReferenceExtreme(const double p[4], bool maximum)
{
    // The search below looks for a minimum; negating the values turns a maximum into one, and the
    // same sign is applied again to the results.
    const double sign = maximum ? -1 : 1;
    auto g = [&](double t) { return sign * Coordinate(p, t); };
    const int n = 4000;
    int best = 0;
    for (int i = 1; i <= n; ++i)
        if (g(static_cast<double>(i) / n) < g(static_cast<double>(best) / n))
            best = i;
    // The extreme near the best sample lies between its two neighbours. The limits keep the
    // bracket inside the curve: for best = 0 it is 0 to 1/4000.
    double a = std::max(0.0, (best - 1.0) / n), b = std::min(1.0, (best + 1.0) / n);
    const double phi = (std::sqrt(5.0) - 1) / 2;
    // Each step keeps about 0.618 of the bracket, so 200 steps shrink it past the resolution of a
    // double and no stopping test is needed.
    for (int k = 0; k < 200; ++k) {
        const double c = b - phi * (b - a), d = a + phi * (b - a);
        if (g(c) < g(d))
            b = d;
        else
            a = c;
    }
    const double refined = sign * g((a + b) / 2);
    // The midpoint of the bracket comes close to an end of the curve but need not hit it, so the
    // sample itself stays a candidate; at t = 0 or 1 it is the exact end point.
    const double atBest = sign * g(static_cast<double>(best) / n);
    return maximum ? std::max(refined, atBest) : std::min(refined, atBest);
}

std::vector<Cubic> ReferenceCurves()
{
    std::vector<Cubic> curves = {
        {{0, 0, 100, 100}, {0, 100, 100, 0}}, // arch
        {{0, 100, 0, 100}, {0, 100, 100, 0}}, // cusp
        {{0, 200, -100, 100}, {0, 100, 100, 0}}, // loop
        {{0, 150, 150, 0}, {0, -50, 150, 100}}, // bulge
        {{1000, 1100, 900, 1050}, {2000, 1900, 2300, 2100}},
        {{0, 1e-3, 2e-3, 3e-3}, {0, 2e-3, -1e-3, 1e-3}}, // tiny
        {{-5e4, 7e4, -3e4, 6e4}, {1e4, -8e4, 9e4, 2e4}}, // large
    };
    // A fixed pseudo-random set, the same on every run.
    uint32_t state = 12345;
    auto next = [&state]() {
        // A linear congruential step; unsigned arithmetic wraps modulo 2^32 by definition. The low
        // 8 bits, the least random ones, are dropped, and the remaining 24 are scaled to -500 up
        // to but not including 500.
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 1000.0 - 500.0;
    };
    for (int i = 0; i < 60; ++i) {
        Cubic c;
        for (int k = 0; k < 4; ++k) {
            c.x[k] = next();
            c.y[k] = next();
        }
        curves.push_back(c);
    }
    return curves;
}

CZR_CubicBezier ToBezier(const Cubic& c)
{
    return {{c.x[0], c.y[0]}, {c.x[1], c.y[1]}, {c.x[2], c.y[2]}, {c.x[3], c.y[3]}};
}

TEST(CurveReferenceTest, ArcLengthsAgreeWithNumericIntegration)
{
    int index = 0;
    for (const Cubic& c : ReferenceCurves()) {
        SCOPED_TRACE(index++);
        const double reference = ReferenceLength(c);
        CZR_CubicBezier curve = ToBezier(c);
        // The tolerance is relative because the curves range from thousandths of a unit to tens of
        // thousands.
        EXPECT_NEAR(curve.ArcLength(), reference, 1e-6 * reference);
        // The sampled 50-chord length never overshoots and stays close on these curves.
        const double sampled = curve.Length();
        EXPECT_LE(sampled, reference * (1 + 1e-6));
        EXPECT_GE(sampled, reference * 0.98);
    }
}

TEST(CurveReferenceTest, BoundsAgreeWithRefinedSampling)
{
    int index = 0;
    for (const Cubic& c : ReferenceCurves()) {
        SCOPED_TRACE(index++);
        double box[4];
        ToBezier(c).GetBoundingBox(box);
        // The same order as the box: smallest x, smallest y, largest x, largest y.
        const double reference[4] = {ReferenceExtreme(c.x, false), ReferenceExtreme(c.y, false),
                                     ReferenceExtreme(c.x, true), ReferenceExtreme(c.y, true)};
        // An extreme at or near zero would make a purely relative tolerance vanish, so the curve's
        // larger extent sets a floor. The arch has its smallest x at 0 and is 100 wide, which
        // allows an error of 1e-4.
        const double scale = std::max(reference[2] - reference[0], reference[3] - reference[1]);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(box[i], reference[i], 1e-6 * std::max(std::fabs(reference[i]), scale));
    }
}

} // namespace

} // namespace unity_CurveReferenceTest
