#include "geometry/math/CubicBezier.h"

#include "geometry/math/Polynomial.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {

constexpr int kLengthSteps = 50;
constexpr double kLengthStep = 0.02;

inline PointD Lerp(const PointD& a, const PointD& b, double t)
{
    const double u = 1.0 - t;
    return {u * a.x + t * b.x, u * a.y + t * b.y};
}

// Chord length as the length walk measures it: squared distance and root in single precision.
inline double SingleChord(const PointD& a, const PointD& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const float squared = static_cast<float>(dx * dx + dy * dy);
    return static_cast<double>(std::sqrt(squared));
}

inline PointD Derivative(const CZR_CubicBezier& c, double t)
{
    const double u = 1.0 - t;
    const double a = 3.0 * u * u;
    const double b = 6.0 * u * t;
    const double d = 3.0 * t * t;
    return {a * (c.control1.x - c.start.x) + b * (c.control2.x - c.control1.x) + d * (c.end.x - c.control2.x),
            a * (c.control1.y - c.start.y) + b * (c.control2.y - c.control1.y) + d * (c.end.y - c.control2.y)};
}

// Ten-point Gauss-Legendre rule on [a, b] for the speed of the curve.
double GaussSpeed(const CZR_CubicBezier& c, double a, double b)
{
    static constexpr double kNodes[5] = {0.1488743389816312, 0.4333953941292472, 0.6794095682990244, 0.8650633666889845,
                                         0.9739065285171717};
    static constexpr double kWeights[5] = {0.2955242247147529, 0.2692667193099963, 0.2190863625159820,
                                           0.1494513491505806, 0.0666713443086881};
    const double mid = 0.5 * (a + b);
    const double half = 0.5 * (b - a);
    double sum = 0.0;
    for (int i = 0; i < 5; ++i) {
        const PointD d1 = Derivative(c, mid - half * kNodes[i]);
        const PointD d2 = Derivative(c, mid + half * kNodes[i]);
        sum += kWeights[i] * (std::hypot(d1.x, d1.y) + std::hypot(d2.x, d2.y));
    }
    return sum * half;
}

double AdaptiveSpeed(const CZR_CubicBezier& c, double a, double b, double whole, double tolerance, int depth)
{
    const double mid = 0.5 * (a + b);
    const double left = GaussSpeed(c, a, mid);
    const double right = GaussSpeed(c, mid, b);
    if (depth >= 30 || std::fabs(left + right - whole) <= tolerance)
        return left + right;
    return AdaptiveSpeed(c, a, mid, left, tolerance * 0.5, depth + 1) +
           AdaptiveSpeed(c, mid, b, right, tolerance * 0.5, depth + 1);
}

} // namespace

PointD DeCasteljau(const PointD& p0, const PointD& p1, const PointD& p2, const PointD& p3, double t)
{
    const PointD a = Lerp(p0, p1, t);
    const PointD b = Lerp(p1, p2, t);
    const PointD c = Lerp(p2, p3, t);
    const PointD d = Lerp(a, b, t);
    const PointD e = Lerp(b, c, t);
    return Lerp(d, e, t);
}

PointD CZR_CubicBezier::PointAt(double t) const
{
    return DeCasteljau(start, control1, control2, end, t);
}

PointD CZR_CubicBezier::BernsteinPointAt(double t) const
{
    const double u = 1.0 - t;
    const double b1 = 3.0 * t * u * u;
    const double b2 = 3.0 * t * t * u;
    const double b3 = t * t * t;
    // Taken relative to P0 (the weights sum to 1), so a curve collapsed to a point stays exactly
    // on it and measures 0.
    return {start.x + b1 * (control1.x - start.x) + b2 * (control2.x - start.x) + b3 * (end.x - start.x),
            start.y + b1 * (control1.y - start.y) + b2 * (control2.y - start.y) + b3 * (end.y - start.y)};
}

namespace {

// The parameters of the length walk's chord ends (stepped in double, taken in single precision)
// with their complements: the same for every curve, so the compiler works them out once instead
// of every measurement stepping a running parameter (and a length measured while the program
// starts up finds them ready).
struct LengthWalkParameters {
    double t[kLengthSteps]{};
    double u[kLengthSteps]{};

    constexpr LengthWalkParameters()
    {
        double step = kLengthStep;
        for (int i = 0; i < kLengthSteps; ++i) {
            t[i] = static_cast<double>(static_cast<float>(step));
            u[i] = 1.0 - t[i];
            step = std::min(step + kLengthStep, 1.0);
        }
    }
};

constexpr LengthWalkParameters kLengthWalk;

} // namespace

double CZR_CubicBezier::Length()
{
    // De Casteljau's construction as PointAt does it, written out with the parameter's complement
    // at hand: the points of the walk do not depend on one another, nor do the chords, so both
    // are worked out side by side (the roots four at a time); only the sum runs in order.
    constexpr int kPadded = (kLengthSteps + 3) / 4 * 4;
    const double x0 = start.x, y0 = start.y, x1 = control1.x, y1 = control1.y;
    const double x2 = control2.x, y2 = control2.y, x3 = end.x, y3 = end.y;
    double xs[kLengthSteps + 1];
    double ys[kLengthSteps + 1];
    xs[0] = x0;
    ys[0] = y0;
    for (int i = 0; i < kLengthSteps; ++i) {
        const double t = kLengthWalk.t[i];
        const double u = kLengthWalk.u[i];
        const double ax = u * x0 + t * x1, ay = u * y0 + t * y1;
        const double bx = u * x1 + t * x2, by = u * y1 + t * y2;
        const double cx = u * x2 + t * x3, cy = u * y2 + t * y3;
        const double dx = u * ax + t * bx, dy = u * ay + t * by;
        const double ex = u * bx + t * cx, ey = u * by + t * cy;
        xs[i + 1] = u * dx + t * ex;
        ys[i + 1] = u * dy + t * ey;
    }
    // Each chord as SingleChord measures it: squared in double, rounded to single, root in single.
    alignas(16) float chords[kPadded] = {};
    for (int i = 0; i < kLengthSteps; ++i) {
        const double dx = xs[i + 1] - xs[i];
        const double dy = ys[i + 1] - ys[i];
        chords[i] = static_cast<float>(dx * dx + dy * dy);
    }
#if defined(__SSE__)
    for (int i = 0; i < kPadded; i += 4)
        _mm_store_ps(chords + i, _mm_sqrt_ps(_mm_load_ps(chords + i)));
#else
    for (int i = 0; i < kLengthSteps; ++i)
        chords[i] = std::sqrt(chords[i]);
#endif
    double sum = 0.0;
    for (int i = 0; i < kLengthSteps; ++i)
        sum += static_cast<double>(chords[i]);
    length = sum;
    return sum;
}

void CZR_CubicBezier::LengthBounds(double& lower, double& upper) const
{
    // The walk's points lie on the curve, P0 and P3 among them, so its exact chord sum lies between
    // the chord and the polygon. Its rounding: each chord measured in single precision (some 2e-7
    // of the chord), the points in double (a few units in the last place of the largest coordinate
    // for each of the 50), single-precision underflow of the smallest chords. The widening below
    // covers each many times over.
    constexpr double kRelative = 1e-6;
    constexpr double kOfCoordinates = 1e-12;
    constexpr double kAbsolute = 1e-12;
    const double largest = std::max({std::fabs(start.x), std::fabs(start.y), std::fabs(control1.x),
                                     std::fabs(control1.y), std::fabs(control2.x), std::fabs(control2.y),
                                     std::fabs(end.x), std::fabs(end.y)});
    const auto distance = [](const PointD& a, const PointD& b) {
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        return std::sqrt(dx * dx + dy * dy);
    };
    const double polygon = distance(start, control1) + distance(control1, control2) + distance(control2, end);
    const double slack = polygon * kRelative + largest * kOfCoordinates + kAbsolute;
    lower = distance(start, end) - slack;
    upper = polygon + slack;
    // A chord whose square passes the single-precision range measures as infinite.
    if (upper >= 1e19)
        upper = std::numeric_limits<double>::infinity();
}

double CZR_CubicBezier::ArcLength() const
{
    const double polygon =
        PointDistance(start, control1) + PointDistance(control1, control2) + PointDistance(control2, end);
    if (!(polygon > 0.0) || !std::isfinite(polygon))
        return polygon > 0.0 ? polygon : 0.0;
    return AdaptiveSpeed(*this, 0.0, 1.0, GaussSpeed(*this, 0.0, 1.0), polygon * 1e-13, 0);
}

bool CZR_CubicBezier::ParameterAtLength(double target, double& parameter, bool fromEnd)
{
    if (std::isnan(target))
        return false;
    target = std::max(target, 0.0);
    const CZR_CubicBezier walked = fromEnd ? CZR_CubicBezier(end, control2, control1, start) : *this;
    double sum = 0.0;
    double previousT = 0.0;
    double t = kLengthStep;
    PointD previous = walked.start;
    for (int i = 0; i < kLengthSteps; ++i) {
        const PointD point = walked.BernsteinPointAt(t);
        const double chord = SingleChord(previous, point);
        sum += chord;
        if (sum > target) {
            // The previous sum did not exceed target (which is >= 0), so chord > 0 here.
            parameter = previousT + (t - previousT) * (chord - (sum - target)) / chord;
            return true;
        }
        previous = point;
        previousT = t;
        t = std::min(t + kLengthStep, 1.0);
    }
    length = sum;
    return false;
}

namespace {

// Copies the four points; the length field of the target is left alone.
void SetPoints(CZR_CubicBezier& to, const PointD& p0, const PointD& p1, const PointD& p2, const PointD& p3)
{
    to.start = p0;
    to.control1 = p1;
    to.control2 = p2;
    to.end = p3;
}

} // namespace

void CZR_CubicBezier::Split(double t, CZR_CubicBezier& left, CZR_CubicBezier& right) const
{
    const PointD a = Lerp(start, control1, t);
    const PointD b = Lerp(control1, control2, t);
    const PointD c = Lerp(control2, end, t);
    const PointD d = Lerp(a, b, t);
    const PointD e = Lerp(b, c, t);
    const PointD m = Lerp(d, e, t);
    const PointD p0 = start;
    const PointD p3 = end;
    SetPoints(left, p0, a, d, m);
    SetPoints(right, m, e, c, p3);
}

void CZR_CubicBezier::SplitInThree(CZR_CubicBezier& first, CZR_CubicBezier& middle, CZR_CubicBezier& last, double a,
                                   double b) const
{
    a = std::clamp(std::isnan(a) ? 0.0 : a, 0.0, 1.0);
    b = std::clamp(std::isnan(b) ? 0.0 : b, 0.0, 1.0);
    if (a > b)
        std::swap(a, b);
    const CZR_CubicBezier whole = *this; // the outputs may alias this curve
    if (b <= 0.0) {
        SetPoints(first, whole.start, whole.start, whole.start, whole.start);
        SetPoints(middle, whole.start, whole.start, whole.start, whole.start);
        SetPoints(last, whole.start, whole.control1, whole.control2, whole.end);
        return;
    }
    CZR_CubicBezier head, tail, front, mid, ignored;
    whole.Split(b, head, tail);
    head.Split(a / b, ignored, mid);
    whole.Split(a, front, ignored);
    SetPoints(first, front.start, front.control1, front.control2, front.end);
    SetPoints(middle, mid.start, mid.control1, mid.control2, mid.end);
    SetPoints(last, tail.start, tail.control1, tail.control2, tail.end);
}

namespace {

// The roots of a·t² + b·t + c = 0 in [0, 1], each handed to add in turn; returns how many.
template <typename Add> int UnitIntervalRoots(double c, double a, double b, Add add)
{
    const double discriminant = b * b - 4.0 * a * c;
    int added = 0;
    auto test = [&](double root) {
        if (root >= 0.0 && root <= 1.0) {
            add(root);
            ++added;
        }
    };
    if (discriminant < 0.0)
        return 0;
    if (a != 0.0) {
        if (discriminant > 0.0) {
            const double s = std::sqrt(discriminant);
            test((s - b) / (2.0 * a));
            test((-s - b) / (2.0 * a));
        } else {
            test(-b / (2.0 * a));
        }
    } else if (b != 0.0) {
        test(-c / b);
    }
    return added;
}

} // namespace

int QuadraticRootsInUnitInterval(std::vector<double>& roots, double c, double a, double b)
{
    return UnitIntervalRoots(c, a, b, [&](double root) { roots.push_back(root); });
}

void CZR_CubicBezier::GetBoundingBox(double box[4]) const
{
    // Candidates are the end points and the curve at every root of the derivative, per axis (two
    // at most each: the cutter builders box every curve, so they are kept on the stack).
    double roots[4];
    int rootCount = 0;
    const double p0[2] = {start.x, start.y};
    const double p1[2] = {control1.x, control1.y};
    const double p2[2] = {control2.x, control2.y};
    const double p3[2] = {end.x, end.y};
    for (int axis = 0; axis < 2; ++axis) {
        const double a = 3.0 * p3[axis] - 9.0 * p2[axis] + 9.0 * p1[axis] - 3.0 * p0[axis];
        const double bc = 6.0 * p2[axis] - 12.0 * p1[axis] + 6.0 * p0[axis];
        const double c = 3.0 * p1[axis] - 3.0 * p0[axis];
        const int before = rootCount;
        UnitIntervalRoots(c, a, bc, [&](double root) { roots[rootCount++] = root; });
        if (rootCount == before + 2 && roots[before] == roots[before + 1])
            --rootCount;
    }
    // Start from P0 rather than from fixed sentinels, so curves far from the origin stay right.
    double minX = start.x, minY = start.y, maxX = start.x, maxY = start.y;
    auto widen = [&](const PointD& p) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    };
    widen(end);
    for (int i = 0; i < rootCount; ++i)
        widen(PointAt(roots[i]));
    box[0] = minX;
    box[1] = minY;
    box[2] = maxX;
    box[3] = maxY;
}

namespace {

double DistanceToChord(const PointD& p, const PointD& a, const PointD& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double squared = dx * dx + dy * dy;
    if (squared == 0.0)
        return PointDistance(p, a);
    const double u = (dx * (p.x - a.x) + dy * (p.y - a.y)) / squared;
    if (u < 0.0)
        return PointDistance(p, a);
    if (u > 1.0)
        return PointDistance(p, b);
    return PointDistance(p, PointD{a.x + u * dx, a.y + u * dy});
}

} // namespace

bool CZR_CubicBezier::IsFlat(double tolerance) const
{
    return DistanceToChord(control1, start, end) <= tolerance && DistanceToChord(control2, start, end) <= tolerance;
}

int CZR_CubicBezier::IntersectSegment(const PointD& a, const PointD& b, std::vector<PointD>& points,
                                      std::vector<double>& parameters) const
{
    points.clear();
    parameters.clear();
    const double nx = a.y - b.y;
    const double ny = b.x - a.x;
    const double k = a.x * b.y - b.x * a.y;
    const PointD v1{3.0 * control1.x - 3.0 * start.x, 3.0 * control1.y - 3.0 * start.y};
    const PointD v2{3.0 * start.x - 6.0 * control1.x + 3.0 * control2.x,
                    3.0 * start.y - 6.0 * control1.y + 3.0 * control2.y};
    const PointD v3{-start.x + 3.0 * control1.x - 3.0 * control2.x + end.x,
                    -start.y + 3.0 * control1.y - 3.0 * control2.y + end.y};
    CZR_Polynomial poly(
        {nx * start.x + ny * start.y + k, nx * v1.x + ny * v1.y, nx * v2.x + ny * v2.y, nx * v3.x + ny * v3.y});
    std::vector<double> roots;
    poly.SolveReal(roots);
    const double minX = std::min(a.x, b.x), maxX = std::max(a.x, b.x);
    const double minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
    for (double t : roots) {
        if (!(t >= 0.0 && t <= 1.0))
            continue;
        const PointD p = PointAt(t);
        bool inside;
        if (a.x == b.x)
            inside = p.y >= minY && p.y <= maxY;
        else if (a.y == b.y)
            inside = p.x >= minX && p.x <= maxX;
        else
            inside = p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY;
        if (inside) {
            parameters.push_back(t);
            points.push_back(p);
        }
    }
    return static_cast<int>(points.size());
}

PointD& EvaluateBezierPolygon(PointD& out, int degree, const PointD* points, double t)
{
    degree = std::clamp(degree, 1, 3);
    PointD work[4];
    for (int i = 0; i <= degree; ++i)
        work[i] = points[i];
    for (int level = 1; level <= degree; ++level)
        for (int i = 0; i <= degree - level; ++i)
            work[i] = Lerp(work[i], work[i + 1], t);
    out = work[0];
    return out;
}
