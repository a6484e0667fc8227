/*
 * Walks along a polyline and replaces the longest stretch its search accepts by one cubic or line,
 * then starts again at that stretch's last point. FitPolyline runs the search and sets the
 * borrowed points, their count and the start index that TryFit and RefitSegment rely on. Those two
 * gather samples in separate buffers and pass them to FitSamples, which solves for the end
 * derivatives, measures the error and tries one improvement. Because this working state lives in
 * the object, one fitter cannot serve two calls at the same time.
 */
#include "geometry/path/NuboCurveFitter.h"

#include "geometry/math/CubicBezier.h"
#include "geometry/path/NuboSubPath.h"

#include <algorithm>
#include <cmath>

namespace {

// Only a starting capacity; longer segments make the vectors grow.
constexpr int kInitialStorage = 2000;
// Halving takes it through 32, 16, 8, 4, 2 and 1 to 0, which ends the search.
constexpr int kFirstStep = 64;
constexpr int kPointwiseErrorAbove = 20; // more points than this: plain sum of squared errors

struct Curve {
    PointD p0, c1, c2, p3;

    PointD At(double t) const
    {
        const double u = 1.0 - t;
        const double b0 = u * u * u, b1 = 3.0 * t * u * u, b2 = 3.0 * t * t * u, b3 = t * t * t;
        return {b0 * p0.x + b1 * c1.x + b2 * c2.x + b3 * p3.x, b0 * p0.y + b1 * c1.y + b2 * c2.y + b3 * p3.y};
    }
    PointD First(double t) const
    {
        const double u = 1.0 - t;
        const double a = 3.0 * u * u, b = 6.0 * u * t, c = 3.0 * t * t;
        return {a * (c1.x - p0.x) + b * (c2.x - c1.x) + c * (p3.x - c2.x),
                a * (c1.y - p0.y) + b * (c2.y - c1.y) + c * (p3.y - c2.y)};
    }
    PointD Second(double t) const
    {
        const double u = 1.0 - t;
        return {6.0 * (u * (c2.x - 2.0 * c1.x + p0.x) + t * (p3.x - 2.0 * c2.x + c1.x)),
                6.0 * (u * (c2.y - 2.0 * c1.y + p0.y) + t * (p3.y - 2.0 * c2.y + c1.y))};
    }
};

// A Bezier curve's end derivative is three times the handle, hence the division: a start at x = 0
// with d0.x = 3 puts the first control at x = 1.
Curve CurveOf(const CZR_NuboCurveFitter::FitRecord& fit)
{
    return {fit.start,
            {fit.start.x + fit.d0.x / 3.0, fit.start.y + fit.d0.y / 3.0},
            {fit.end.x - fit.d3.x / 3.0, fit.end.y - fit.d3.y / 3.0},
            fit.end};
}

inline double Squared(double dx, double dy)
{
    return dx * dx + dy * dy;
}

} // namespace

// The parameters are left alone because FitSamples assigns them anew for each fit.
void CZR_NuboCurveFitter::Samples::Clear()
{
    x.clear();
    y.clear();
    chord.clear();
    cumulative.clear();
}

void CZR_NuboCurveFitter::Samples::Append(const PointD& p)
{
    const double length = x.empty() ? 0.0 : std::hypot(p.x - x.back(), p.y - y.back());
    // Has to run before the point is stored, since an empty x marks the first sample. Points
    // (0,0), (3,4), (3,10) give the chords 0, 5, 6 and the running lengths 0, 5, 11.
    cumulative.push_back(x.empty() ? 0.0 : cumulative.back() + length);
    x.push_back(p.x);
    y.push_back(p.y);
    chord.push_back(length);
}

void CZR_NuboCurveFitter::Samples::Reserve(size_t n)
{
    x.reserve(n);
    y.reserve(n);
    chord.reserve(n);
    cumulative.reserve(n);
    t.reserve(n);
}

CZR_NuboCurveFitter::CZR_NuboCurveFitter()
{
    m_trial.Reserve(kInitialStorage);
    m_refit.Reserve(kInitialStorage);
}

std::unique_ptr<CZR_NuboSubPath> CZR_NuboCurveFitter::FitPolyline(double tolerance, const std::vector<PointD>& points)
{
    const int n = static_cast<int>(std::min<size_t>(points.size(), 0x7FFFFFFF));
    // Written as a negation so that a NaN tolerance is refused too.
    if (n < 2 || !(tolerance > 0.0) || !std::isfinite(tolerance))
        return nullptr;
    for (const PointD& p : points)
        if (!IsFinitePoint(p.x, p.y))
            return nullptr;
    // Borrowed for the length of this call and cleared at the end; without it TryFit returns false
    // and RefitSegment does nothing.
    m_points = &points;
    m_pointCount = n;
    auto result = std::make_unique<CZR_NuboSubPath>();
    result->MoveTo(points[0].x, points[0].y);
    int s = 0;
    while (s < n - 1) {
        m_start = s;
        // Makes TryFit drop the previous segment's samples; otherwise it would go on from points
        // that belong to another start.
        m_trialCount = 0;
        FitRecord fit{};
        // The segment starts as the pair s, s + 1, which needs no fit, and the search never goes
        // below it. So each round of the outer loop moves on by at least one point.
        int e = s + 1;
        int count = 2;
        // Grow the segment by the step while it fits; halve the step on a miss or at the end.
        for (int step = kFirstStep; step > 0;) {
            // With 100 points, s = 0 and every trial fitting, e goes 1, 65, 97, 99: the second
            // step of 64 would reach 129 and is taken back, 32 fits, and 2 brings it to the last
            // point.
            count += step;
            e += step;
            if (e >= n) {
                count -= step;
                e -= step;
                step /= 2;
            } else if (!TryFit(count, fit, tolerance)) {
                count -= step;
                e -= step;
                // The failed trial has overwritten fit, so the shorter segment accepted before
                // must be solved again before it is drawn.
                RefitSegment(count, fit, tolerance);
                step /= 2;
            }
        }
        const PointD& end = points[static_cast<size_t>(e)];
        if (count <= 2) {
            result->LineTo(end.x, end.y);
        } else {
            // The path's own last node is the start of the segment, as each segment ends on the
            // point where the next begins.
            const CZR_NuboPathNode* last = result->LastNode();
            const PointD p0{last->x, last->y};
            const PointD c1{p0.x + fit.d0.x / 3.0, p0.y + fit.d0.y / 3.0};
            const PointD c2{end.x - fit.d3.x / 3.0, end.y - fit.d3.y / 3.0};
            // The finite test comes first so that the flatness test sees only usable controls.
            if (!IsFinitePoint(c1.x, c1.y) || !IsFinitePoint(c2.x, c2.y) ||
                CZR_CubicBezier(p0, c1, c2, end).IsFlat(0.01))
                result->LineTo(end.x, end.y);
            else
                result->CubicTo(c1.x, c1.y, c2.x, c2.y, end.x, end.y);
        }
        s = e;
    }
    m_points = nullptr;
    return result;
}

// Works only while FitPolyline has set the points and start index. On success fit describes the
// trial segment; on failure it may hold the rejected values.
bool CZR_NuboCurveFitter::TryFit(int count, FitRecord& fit, double tolerance)
{
    if (!m_points || count < 1 || m_start + count > m_pointCount)
        return false;
    const std::vector<PointD>& points = *m_points;
    // Extend the trial arrays from the previous trial of this segment; a smaller trial reuses
    // the running sums already there.
    Samples& s = m_trial;
    if (m_trialCount == 0)
        s.Clear();
    for (int i = m_trialCount; i < count; ++i)
        s.Append(points[static_cast<size_t>(m_start + i)]);
    // Keeps the largest count gathered. After a miss at 66 points, a trial of 34 appends nothing
    // and only reads the first 34 entries.
    m_trialCount = std::max(m_trialCount, count);
    // Taken at this trial's last point, since the arrays may reach further.
    s.total = s.cumulative[static_cast<size_t>(count - 1)];

    fit.start = {s.x[0], s.y[0]};
    fit.end = {s.x[static_cast<size_t>(count - 1)], s.y[static_cast<size_t>(count - 1)]};
    fit.d0 = fit.d3 = {};
    // A pair or a run of almost no length is accepted with zero derivatives, which also avoids
    // dividing by a tiny total later.
    if (count <= 2 || s.total < 0.0001)
        return true;
    // A polyline of just three points takes its two chords as end derivatives, as one inner point
    // cannot determine two controls.
    if (m_pointCount == 3) {
        fit.d0 = {s.x[1] - s.x[0], s.y[1] - s.y[0]};
        fit.d3 = {s.x[2] - s.x[1], s.y[2] - s.y[1]};
        return true;
    }
    return FitSamples(s, count, fit, tolerance, true);
}

// Uses its own buffer, so the samples gathered for the following trials stay intact.
void CZR_NuboCurveFitter::RefitSegment(int count, FitRecord& fit, double tolerance)
{
    if (!m_points || count < 1 || m_start + count > m_pointCount)
        return;
    const std::vector<PointD>& points = *m_points;
    Samples& s = m_refit;
    s.Clear();
    for (int i = 0; i < count; ++i)
        s.Append(points[static_cast<size_t>(m_start + i)]);
    s.total = s.cumulative.back();
    fit.start = {s.x[0], s.y[0]};
    fit.end = {s.x.back(), s.y.back()};
    fit.d0 = fit.d3 = {};
    if (count <= 2 || s.total < 0.00001)
        return;
    if (count == 3) {
        fit.d0 = {s.x[1] - s.x[0], s.y[1] - s.y[0]};
        fit.d3 = {s.x[2] - s.x[1], s.y[2] - s.y[1]};
        return;
    }
    // The result is not needed: LeastSquares has written its solution to fit even if the error
    // test then fails.
    FitSamples(s, count, fit, tolerance, false);
}

bool CZR_NuboCurveFitter::FitSamples(Samples& s, int count, FitRecord& fit, double tolerance, bool chordWeighted) const
{
    s.t.assign(static_cast<size_t>(count), 0.0);
    // Both callers return early for a very short total, so this never divides by zero.
    for (int i = 1; i < count - 1; ++i)
        s.t[static_cast<size_t>(i)] = s.cumulative[static_cast<size_t>(i)] / s.total;
    s.t[static_cast<size_t>(count - 1)] = 1.0;

    if (!LeastSquares(s, count, fit))
        return false;
    const double error = FitError(s, count, fit, chordWeighted);
    if (!(error < tolerance * tolerance))
        return false;

    // One Newton step per interior parameter towards the nearest point of the curve, kept in order.
    const FitRecord first = fit;
    const Curve curve = CurveOf(fit);
    for (int i = 1; i < count - 1; ++i) {
        double& t = s.t[static_cast<size_t>(i)];
        const PointD b = curve.At(t);
        const PointD d1 = curve.First(t);
        const PointD d2 = curve.Second(t);
        const double rx = b.x - s.x[static_cast<size_t>(i)];
        const double ry = b.y - s.y[static_cast<size_t>(i)];
        const double f = rx * d1.x + ry * d1.y;
        const double derivative = d1.x * d1.x + d1.y * d1.y + rx * d2.x + ry * d2.y;
        // Skips the step where the derivative is nearly zero and the quotient would throw the
        // parameter far away.
        if (std::fabs(2.0 * derivative) > 1e-7)
            t -= f / derivative;
        // Holds the parameter at or above its predecessor, already moved in this pass: after 0.4,
        // a step to 0.38 ends at 0.4.
        t = std::max(t, s.t[static_cast<size_t>(i - 1)]);
    }
    // The second solution is kept only if its error is not noticeably larger than the first;
    // otherwise the first comes back. It had already passed the tolerance, so the result is true
    // either way.
    if (!LeastSquares(s, count, fit) || !(FitError(s, count, fit, chordWeighted) < error + 0.00001))
        fit = first;
    return true;
}

// Solves for both inner controls freely, x and y sharing one 2x2 matrix. Each right-hand side uses
// the sample minus the share of the fixed ends. The controls are then turned into end derivatives.
bool CZR_NuboCurveFitter::LeastSquares(const Samples& s, int count, FitRecord& fit) const
{
    const PointD p0{s.x[0], s.y[0]};
    const PointD p3{s.x[static_cast<size_t>(count - 1)], s.y[static_cast<size_t>(count - 1)]};
    double s11 = 0.0, s22 = 0.0, s12 = 0.0;
    PointD r1{}, r2{};
    for (int i = 1; i < count - 1; ++i) {
        const double t = s.t[static_cast<size_t>(i)];
        const double u = 1.0 - t;
        const double b1 = 3.0 * t * u * u;
        const double b2 = 3.0 * t * t * u;
        const double rx = s.x[static_cast<size_t>(i)] - u * u * u * p0.x - t * t * t * p3.x;
        const double ry = s.y[static_cast<size_t>(i)] - u * u * u * p0.y - t * t * t * p3.y;
        s11 += b1 * b1;
        s22 += b2 * b2;
        s12 += b1 * b2;
        r1.x += b1 * rx;
        r1.y += b1 * ry;
        r2.x += b2 * rx;
        r2.y += b2 * ry;
    }
    const double det = s11 * s22 - s12 * s12;
    // Also true for NaN. A single inner point always ends here: at t = 0.5 both weights are 0.375,
    // all three sums are 0.140625 and the determinant is 0.
    if (!(std::fabs(det) >= 1e-6)) {
        fit.d0 = fit.d3 = {};
        return false;
    }
    PointD c1, c2;
    if (std::fabs(det) < 0.01) {
        c1 = r1;
        c2 = r2;
    } else {
        c1 = {(s22 * r1.x - s12 * r2.x) / det, (s22 * r1.y - s12 * r2.y) / det};
        c2 = {(s11 * r2.x - s12 * r1.x) / det, (s11 * r2.y - s12 * r1.y) / det};
    }
    fit.d0 = {3.0 * (c1.x - p0.x), 3.0 * (c1.y - p0.y)};
    fit.d3 = {3.0 * (p3.x - c2.x), 3.0 * (p3.y - c2.y)};
    return true;
}

double CZR_NuboCurveFitter::FitError(const Samples& s, int count, const FitRecord& fit, bool chordWeighted) const
{
    const Curve curve = CurveOf(fit);
    auto pointError = [&](int i) {
        const PointD b = curve.At(s.t[static_cast<size_t>(i)]);
        return Squared(b.x - s.x[static_cast<size_t>(i)], b.y - s.y[static_cast<size_t>(i)]);
    };
    // The sum is not averaged, so a value below the squared tolerance means no single sample is
    // off by as much as the tolerance.
    if (count > kPointwiseErrorAbove) {
        double sum = 0.0;
        for (int i = 1; i < count - 1; ++i)
            sum += pointError(i);
        return sum;
    }
    // Simpson-like mean of the squared deviation along the polyline.
    double sum = 0.0;
    double previous = 0.0; // the first point's error counts as 0
    for (int i = 1; i < count - 1; ++i) {
        const size_t k = static_cast<size_t>(i);
        const double current = pointError(i);
        // Compares the curve halfway between two parameters with the middle of the chord, so a
        // bulge between samples counts even when the samples themselves are met.
        const PointD mid = curve.At((s.t[k - 1] + s.t[k]) / 2.0);
        const double middle = Squared(mid.x - (s.x[k - 1] + s.x[k]) / 2.0, mid.y - (s.y[k - 1] + s.y[k]) / 2.0);
        // With a chord of 2 and errors 0, 0.02 and 0.01 in the middle, this adds 0.03 * 0.3333 *
        // 2, about 0.02.
        sum += (previous + current + middle) * 0.3333 * (chordWeighted ? s.chord[k] : 1.0);
        previous = current;
    }
    return sum / s.total;
}
