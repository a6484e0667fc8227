/*
 * Turns one cubic into a chain of lines and arcs. FitCurve empties the list of pieces and hands
 * the whole curve to FitPiece, which appends a line, appends the two arcs of a biarc, or passes
 * the curve to Subdivide. Subdivide halves it and calls FitPiece on the left half before the right
 * one, so the pieces come out in path order. The depth passed between the two bounds this
 * recursion.
 */
#include "geometry/math/BiarcFitter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// FitPiece treats the coefficients a and c of its quadratic as zero below this.
constexpr double kEpsilon = 1e-10;
// An arc whose chord is shorter than this is cut as a straight line when short arcs are split.
constexpr double kShortChord = 10.0;
// Curves shorter than this with short handles are straight enough for one line.
constexpr double kShortCurve = 10.0;
// Centers beyond this belong to arcs that are nearly straight.
constexpr double kFarCenter = 1000000.0;

PointD operator-(const PointD& a, const PointD& b)
{
    return {a.x - b.x, a.y - b.y};
}
PointD operator+(const PointD& a, const PointD& b)
{
    return {a.x + b.x, a.y + b.y};
}
PointD operator*(double k, const PointD& a)
{
    return {k * a.x, k * a.y};
}
double Dot(const PointD& a, const PointD& b)
{
    return a.x * b.x + a.y * b.y;
}
double Length(const PointD& a)
{
    return std::hypot(a.x, a.y);
}
// A vector of length 0 gives the zero vector instead of a division by zero; FitPiece tests for
// such a direction afterwards.
PointD Unit(const PointD& a)
{
    const double length = Length(a);
    return length > 0.0 ? PointD{a.x / length, a.y / length} : PointD{};
}
double Angle(const PointD& a)
{
    return std::atan2(a.y, a.x);
}
// An angle brought into [0, 2π).
double FullTurn(double angle)
{
    // fmod keeps the sign of its argument, so a negative rest gets one turn added. For a tiny one
    // such as -1e-20 that sum rounds to 2π itself, which is returned as 0 to keep the range
    // half-open.
    double value = std::fmod(angle, kTwoPi);
    if (value < 0.0)
        value += kTwoPi;
    return value >= kTwoPi ? 0.0 : value;
}

// de Casteljau halves of the cubic at t = 0.5.
void Halve(const PointD p[4], PointD left[4], PointD right[4])
{
    // The outer control points are copied unchanged and both halves share the same middle value,
    // so the pieces fitted to them join without a gap.
    const PointD a = 0.5 * (p[0] + p[1]);
    const PointD b = 0.5 * (p[1] + p[2]);
    const PointD c = 0.5 * (p[2] + p[3]);
    const PointD ab = 0.5 * (a + b);
    const PointD bc = 0.5 * (b + c);
    const PointD middle = 0.5 * (ab + bc);
    left[0] = p[0];
    left[1] = a;
    left[2] = ab;
    left[3] = middle;
    right[0] = middle;
    right[1] = bc;
    right[2] = c;
    right[3] = p[3];
}

PointD CubicPoint(const PointD p[4], double t)
{
    const PointD a = p[0] + t * (p[1] - p[0]);
    const PointD b = p[1] + t * (p[2] - p[1]);
    const PointD c = p[2] + t * (p[3] - p[2]);
    const PointD ab = a + t * (b - a);
    const PointD bc = b + t * (c - b);
    return ab + t * (bc - ab);
}

} // namespace

bool ArcThroughTangentPoint(PointD& center, double& sweep, const PointD& s, const PointD& t, const PointD& e,
                            double minRadius)
{
    // The center lies on the line from t through the middle of the chord, l²/h beyond that middle;
    // this takes t to be equally far from s and e. For s (-1, 0), e (1, 0), t (0, 1): h = 1, l =
    // 1, center (0, -1), radius √2.
    const PointD middle = 0.5 * (s + e);
    const double h = Length(t - middle);
    // With t in the middle of the chord the tangents run along it and no finite center exists.
    if (h == 0.0)
        return false;
    const double l = Length(middle - s);
    center = middle - (l * l / h) * ((1.0 / h) * (t - middle));
    const double angleS = FullTurn(Angle(s - center));
    const double angleT = FullTurn(Angle(t - center));
    const double angleE = FullTurn(Angle(e - center));
    // In the same example S, T and E stand at 135°, 90° and 45°. The counter-clockwise way from S
    // to E is 270°, but T lies between E and S, so a full turn is taken off and the sweep becomes
    // -90°.
    sweep = FullTurn(angleE - angleS);
    // The tangent point lies on the arc's way; when that way is not the counter-clockwise one
    // the arc runs clockwise.
    const bool counterClockwise =
        angleS < angleE ? !(angleT < angleS || angleT > angleE) : !(angleT > angleE && angleT < angleS);
    if (!counterClockwise)
        sweep -= kTwoPi;
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || std::fabs(center.x) > kFarCenter ||
        std::fabs(center.y) > kFarCenter)
        return false;
    return Length(center - s) >= minRadius * minRadius;
}

double DistanceToArc(const PointD& point, const BiarcArc& arc, double angleTolerance, PointD& nearest)
{
    const double radius = Length(arc.start - arc.center);
    // The negated comparison also catches NaN. FitPiece turns down very small radii before it
    // measures, so its own arcs do not end here.
    if (!(radius > 0.0)) {
        nearest = PointD{};
        return 0.0;
    }
    const PointD offset = point - arc.center;
    const double distance = Length(offset);
    const PointD projected = distance > 0.0 ? arc.center + (radius / distance) * offset : arc.center;
    // The difference of two atan2 angles can have the wrong sign for the sweep; one turn corrects
    // it. With the start at 170°, a sweep of 40° and the point at -170°, w is -340° and becomes
    // 20°, inside the arc.
    double w = Angle(projected - arc.center) - Angle(arc.start - arc.center);
    if (w * arc.sweep < 0.0)
        w += arc.sweep > 0.0 ? kTwoPi : -kTwoPi;
    const double a = angleTolerance;
    // The first test serves counter-clockwise arcs, the second clockwise ones. A point whose
    // direction falls outside the sweep by more than the tolerance is measured to the nearer end
    // of the arc instead.
    const bool inForward = w >= -a && w <= arc.sweep + a;
    const bool inBackward = w >= arc.sweep - a && w <= a;
    if (!inForward && !inBackward && std::fabs(w - arc.sweep) >= a && std::fabs(w) >= a) {
        const double toStart = Length(point - arc.start);
        const double toEnd = Length(point - arc.end);
        nearest = toStart <= toEnd ? arc.start : arc.end;
        return std::min(toStart, toEnd);
    }
    nearest = projected;
    return Length(point - projected);
}

double MaxDeviationFromArcs(const PointD cubic[4], const BiarcArc& first, const BiarcArc& second, double step,
                            double angleTolerance)
{
    double largest = 0.0;
    double previous = 0.0;
    // Passes use 10, 20, 40 and at most 80 intervals. The maximum carries over from pass to pass,
    // so it can't shrink, and the loop ends once a pass raises it by no more than step. A curve
    // within step of the arcs ends after the first pass.
    for (int samples = 10; samples <= 80; samples *= 2) {
        for (int j = 0; j <= samples; ++j) {
            const PointD point = CubicPoint(cubic, double(j) / samples);
            PointD nearest;
            const double d = std::min(DistanceToArc(point, first, angleTolerance, nearest),
                                      DistanceToArc(point, second, angleTolerance, nearest));
            largest = std::max(largest, d);
        }
        if (std::fabs(largest - previous) <= step)
            break;
        previous = largest;
    }
    return largest;
}

bool CZR_BiarcFitter::AppendLine(const PointD& from, const PointD& to)
{
    // The center, sweep and direction keep their defaults. The constant true lets FitPiece return
    // this call directly.
    auto piece = std::make_unique<CZR_BiarcPiece>();
    piece->kind = CZR_BiarcPiece::kLine;
    piece->start = from;
    piece->end = to;
    pieces.push_back(std::move(piece));
    return true;
}

void CZR_BiarcFitter::AppendArc(const BiarcArc& arc)
{
    if (settings.splitShortArcs && Length(arc.end - arc.start) < kShortChord) {
        AppendLine(arc.start, arc.end);
        return;
    }
    auto piece = std::make_unique<CZR_BiarcPiece>();
    piece->kind = CZR_BiarcPiece::kArc;
    piece->start = arc.start;
    piece->end = arc.end;
    piece->center = arc.center;
    piece->sweep = arc.sweep;
    // Must follow the assignment of the sweep, whose sign it reads.
    piece->UpdateDirection();
    pieces.push_back(std::move(piece));
}

bool CZR_BiarcFitter::FitCurve(const PointD& p0, const PointD& p1, const PointD& p2, const PointD& p3)
{
    // Cleared before the points are checked, so a refused curve leaves no pieces of an earlier
    // one.
    pieces.clear();
    for (const PointD* p : {&p0, &p1, &p2, &p3}) {
        if (!IsFinitePoint(p->x, p->y))
            return false;
    }
    return FitPiece(p0, p1, p2, p3, 0);
}

bool CZR_BiarcFitter::Subdivide(const PointD& p0, const PointD& p1, const PointD& p2, const PointD& p3, int32_t depth)
{
    // With the default depth of 4 a curve ends in at most 16 leaves of two pieces each.
    if (depth >= settings.maxDepth)
        return AppendLine(p0, p3);
    const PointD whole[4] = {p0, p1, p2, p3};
    PointD left[4];
    PointD right[4];
    Halve(whole, left, right);
    if (!FitPiece(left[0], left[1], left[2], left[3], depth + 1))
        return false;
    return FitPiece(right[0], right[1], right[2], right[3], depth + 1);
}

bool CZR_BiarcFitter::FitPiece(const PointD& p0, const PointD& p1, const PointD& p2, const PointD& p3, int32_t depth)
{
    const double minLength = settings.minLength;
    const double chord = Length(p3 - p0);
    const double h0 = Length(p1 - p0);
    const double h1 = Length(p3 - p2);
    const double alpha0 = Angle(p1 - p0);
    const double alpha1 = Angle(p3 - p2);

    if (chord < kShortCurve && h0 < chord / 4.0 && h1 < chord / 4.0)
        return AppendLine(p0, p3);
    // With both handles missing the cubic is practically its chord, and there is no tangent to
    // build a biarc from.
    if (h0 < minLength && h1 < minLength)
        return AppendLine(p0, p3);

    // Tangent directions, and the ratio of the two tangent lengths; a missing handle borrows the
    // direction from the other control point.
    PointD t0 = p1 - p0;
    PointD t1 = p3 - p2;
    double ratio = 0.0;
    if (h1 < minLength) {
        t1 = p3 - p1;
        ratio = 2.0 * h0 / chord;
    } else if (h0 < minLength) {
        t0 = p2 - p0;
        ratio = chord / (2.0 * h1);
    } else {
        ratio = h0 / h1;
    }
    t0 = Unit(t0);
    t1 = Unit(t1);

    // Parallel or opposite tangents: a line when the chord runs along them.
    double delta = std::fmod(alpha0 - alpha1, std::numbers::pi);
    // Brings the difference into [0, π), where both ends of the range mean parallel lines: 10°
    // against 190° gives 0.
    if (delta < 0.0)
        delta += std::numbers::pi;
    if (delta < settings.angleTolerance || std::numbers::pi - delta < settings.angleTolerance) {
        if (chord < minLength || Length(t0) < minLength || Length(t1) < minLength)
            return AppendLine(p0, p3);
        const PointD back = p0 - p3;
        // The sign is dropped, so a chord along or against the tangent counts. At the default
        // tolerance of 0.001 that is within about 2.6°. Other parallel tangents, as in a U shape,
        // go on to the biarc.
        const double cosBeta = Dot(t0, back) / (Length(t0) * Length(back));
        if (1.0 - std::fabs(cosBeta) < settings.angleTolerance)
            return AppendLine(p0, p3);
    }

    // The end tangent length d from a·d² + b·d + c = 0; the start one is ratio·d.
    const PointD v = p0 - p3;
    // The equation demands |q1 - q0| = d0 + d, so that one point between them is d0 from q0 and d
    // from q1. For p0 (0, 0), p3 (10, 0), tangents (0, 1) and (0, -1) and ratio 1: a = -4, b = 0,
    // c = 100, so d = 5, m = (5, 5), and both arcs are quarter circles of radius 5.
    const double a = 2.0 * ratio * (Dot(t0, t1) - 1.0);
    const double b = 2.0 * Dot(v, ratio * t0 + t1);
    const double c = Dot(v, v);
    double d = 0.0;
    // A piece that closes on itself has no chord to fit; its halves can have distinct ends.
    if (Length(v) == 0.0)
        return Subdivide(p0, p1, p2, p3, depth);
    // Nearly equal tangent directions make the quadratic term vanish, which leaves b·d + c = 0.
    if (std::fabs(a) < kEpsilon) {
        if (b == 0.0)
            return Subdivide(p0, p1, p2, p3, depth);
        d = -c / b;
    } else if (std::fabs(c) < kEpsilon) {
        d = -b / a;
    } else {
        const double discriminant = b * b - 4.0 * a * c;
        if (discriminant < 0.0)
            return false;
        const double root = std::sqrt(discriminant);
        const double first = (-b - root) / (2.0 * a);
        const double second = (root - b) / (2.0 * a);
        // The ratio is not negative and the dot product of unit vectors is at most 1, so a is
        // negative and c positive, apart from rounding. The roots then have opposite signs, and
        // the larger is the usable length.
        if (first * second > 0.0)
            return false;
        d = std::max(first, second);
    }

    const double d0 = ratio * d;
    const PointD q0 = p0 + d0 * t0;
    const PointD q1 = p3 - d * t1;
    // The weights are crosswise: the longer d0 is, the nearer m moves to q1. That gives each arc
    // two equal tangent lengths, as ArcThroughTangentPoint needs.
    const PointD m = (d / (d0 + d)) * q0 + (d0 / (d0 + d)) * q1;

    BiarcArc first{p0, m, {}, 0.0};
    BiarcArc second{m, p3, {}, 0.0};
    // The second arc starts at the first one's end, with q0, m and q1 on one line, which makes the
    // joint smooth. If either arc is refused, one line replaces both and no deviation is measured.
    if (!ArcThroughTangentPoint(first.center, first.sweep, p0, q0, m, settings.minRadius) ||
        !ArcThroughTangentPoint(second.center, second.sweep, m, q1, p3, settings.minRadius))
        return AppendLine(p0, p3);
    if (Length(first.center - first.start) < settings.angleTolerance ||
        Length(second.center - second.start) < settings.angleTolerance)
        return AppendLine(p0, p3);

    const PointD cubic[4] = {p0, p1, p2, p3};
    const double error = MaxDeviationFromArcs(cubic, first, second, 0.01, settings.angleTolerance);
    // At maxDepth the biarc is accepted whatever its error, which ends the recursion.
    if (error > settings.maxError && depth < settings.maxDepth) {
        Subdivide(p0, p1, p2, p3, depth);
        return true;
    }
    AppendArc(first);
    AppendArc(second);
    return true;
}
