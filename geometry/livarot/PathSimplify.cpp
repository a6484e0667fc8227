// Rebuilding a path from its own polyline as few line and cubic commands, by least-squares fits
// of growing stretches of points.

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/livarot/Path.h"

namespace {

// Inlined into the fitting loops, where it is most of the time spent.
[[gnu::always_inline]] inline LivarotPoint Bezier(LivarotPoint p0, LivarotPoint c1, LivarotPoint c2, LivarotPoint p3,
                                                  double t)
{
    // The four weights add up to 1, at t = 0.5 as 1/8, 3/8, 3/8 and 1/8, so the curve starts at p0
    // and ends at p3.
    const double u = 1.0 - t;
    return u * u * u * p0 + 3.0 * t * u * u * c1 + 3.0 * t * t * u * c2 + t * t * t * p3;
}

// Distance of a fit from the points it should pass, at the points' parameters. A long stretch's
// error, a sum that only grows, is given up as soon as it reaches stopAt: the fit is refused then
// whatever the rest adds, and most tries of a growing stretch end so.
double FitError(const double* x, const double* y, const double* parameters, const double* segmentLengths, int count,
                double totalLength, LivarotPoint c1, LivarotPoint c2,
                double stopAt = std::numeric_limits<double>::infinity())
{
    const LivarotPoint p0{x[0], y[0]};
    const LivarotPoint p3{x[count - 1], y[count - 1]};
    auto squaredDistance = [&](int i) {
        return SquaredLength(Bezier(p0, c1, c2, p3, parameters[i]) - LivarotPoint{x[i], y[i]});
    };
    double error = 0.0;
    // Up to 20 points the result is a mean squared distance weighted by segment length; above that
    // it is a plain sum over the inner points. The scales differ, so compare errors only between
    // fits of the same count.
    if (count <= 20) {
        double previous = 0.0;
        for (int i = 1; i <= count - 2; i++) {
            const double here = squaredDistance(i);
            const LivarotPoint middle{0.5 * (x[i - 1] + x[i]), 0.5 * (y[i - 1] + y[i])};
            const double between =
                SquaredLength(Bezier(p0, c1, c2, p3, 0.5 * (parameters[i - 1] + parameters[i])) - middle);
            // A segment adds the mean of the squared distances at its two ends and its middle,
            // times its length. With 0.3 at all three, a segment of length 2 in a total of 10 adds
            // about 0.3 * 2 / 10 = 0.06.
            error += (previous + here + between) * 0.3333 * segmentLengths[i];
            previous = here;
        }
        error /= totalLength;
    } else {
        for (int i = 1; i <= count - 2; i++) {
            error += squaredDistance(i);
            if (error >= stopAt)
                break;
        }
    }
    return error;
}

// Refines the inner parameters and refits; keeps the better of the two fits. The cubic holds the
// first fit on entry.
void RefineFit(const double* x, const double* y, double* scratch, double* parameters, const double* segmentLengths,
               int count, double totalLength, double firstError, PathDescrCubicTo& cubic)
{
    const LivarotPoint p0{x[0], y[0]};
    const LivarotPoint p3{x[count - 1], y[count - 1]};
    const LivarotPoint firstStart = cubic.startTangent;
    const LivarotPoint firstEnd = cubic.endTangent;
    // Tangents are stored as three times the handles, so a third of each gives the control points
    // back. All inner parameters are refined against this first curve, before the refit overwrites
    // cubic.
    const LivarotPoint c1 = p0 + firstStart / 3.0;
    const LivarotPoint c2 = p3 - firstEnd / 3.0;
    for (int i = 1; i <= count - 2; i++) {
        parameters[i] = RefineParameter({x[i], y[i]}, p0, c1, c2, p3, parameters[i]);
        // A refined parameter may fall behind its predecessor; raising it keeps the points in
        // order along the curve. After a stored 0.40, a refined 0.37 becomes 0.40.
        if (parameters[i - 1] > parameters[i])
            parameters[i] = parameters[i - 1];
    }
    // A failed solve leaves zero tangents in cubic, so the first fit has to be put back. The
    // refined parameters stay in the caller's array whichever fit is kept.
    if (!FitControlPoints(p0, x, y, scratch, parameters, count, cubic)) {
        cubic.startTangent = firstStart;
        cubic.endTangent = firstEnd;
        return;
    }
    const double secondError = FitError(x, y, parameters, segmentLengths, count, totalLength,
                                        p0 + cubic.startTangent / 3.0, p3 - cubic.endTangent / 3.0);
    // The second fit also wins on a tie or when worse by less than 1e-5. The negated test sends a
    // NaN error back to the first fit.
    if (!(secondError < firstError + 1e-5)) {
        cubic.startTangent = firstStart;
        cubic.endTangent = firstEnd;
    }
}

} // namespace

// Solves for the two control points with the ends held fixed: the 2x2 normal equations of the
// least-squares problem, with one shared matrix for x and y. scratch needs two entries per point.
// On failure the tangents are zero, which puts the control points on the ends.
bool FitControlPoints(LivarotPoint first, const double* x, const double* y, double* scratch, const double* parameters,
                      int count, PathDescrCubicTo& cubic)
{
    const LivarotPoint p3{x[count - 1], y[count - 1]};
    double m11 = 0.0, m12 = 0.0, m22 = 0.0;
    for (int i = 1; i <= count - 2; i++) {
        const double t = parameters[i];
        const double u = 1.0 - t;
        const double b1 = 3.0 * t * u * u;
        const double b2 = 3.0 * t * t * u;
        scratch[2 * i] = b1;
        scratch[2 * i + 1] = b2;
        m11 += b1 * b1;
        m12 += b1 * b2;
        m22 += b2 * b2;
    }
    const double det = m11 * m22 - m12 * m12;
    // Inner points at 1/3 and 2/3 give m11 = m22 = 20/81 and m12 = 16/81, so det is about 0.022. A
    // single inner point gives zero up to rounding, as do parameters that are all 0, and no unique
    // solution exists then. The negated test refuses NaN too.
    if (!(std::fabs(det) >= 1e-6)) {
        cubic.startTangent = {0.0, 0.0};
        cubic.endTangent = {0.0, 0.0};
        return false;
    }
    double r1x = 0.0, r1y = 0.0, r2x = 0.0, r2y = 0.0;
    for (int i = 1; i <= count - 2; i++) {
        const double t = parameters[i];
        const double u = 1.0 - t;
        const double b0 = u * u * u;
        const double b3 = t * t * t;
        const double b1 = scratch[2 * i];
        const double b2 = scratch[2 * i + 1];
        // What remains of the point once the fixed ends' share is taken off has to be made up by
        // c1 and c2.
        const double qx = x[i] - b0 * first.x - b3 * p3.x;
        const double qy = y[i] - b0 * first.y - b3 * p3.y;
        r1x += b1 * qx;
        r1y += b1 * qy;
        r2x += b2 * qx;
        r2y += b2 * qy;
    }
    const LivarotPoint c1{(m22 * r1x - m12 * r2x) / det, (m22 * r1y - m12 * r2y) / det};
    const LivarotPoint c2{(m11 * r2x - m12 * r1x) / det, (m11 * r2y - m12 * r1y) / det};
    // These are the curve's derivatives at t = 0 and t = 1, the form in which the callers read the
    // handles back.
    cubic.startTangent = 3.0 * (c1 - first);
    cubic.endTangent = 3.0 * (p3 - c2);
    return true;
}

// One Newton step towards the parameter where the curve is nearest to q. d is a third of the first
// derivative and s a sixth of the second, which is where the factors 18, 12 and 6 come from. On a
// straight cubic with x = 0, 1, 2, 3, t = 0.5 and q at 1.8, the step is 6 * 0.3 / 18 = 0.1, and t
// = 0.6 lands on q.
double RefineParameter(LivarotPoint q, LivarotPoint p0, LivarotPoint c1, LivarotPoint c2, LivarotPoint p3, double t)
{
    const double u = 1.0 - t;
    const LivarotPoint a = q - Bezier(p0, c1, c2, p3, t);
    const LivarotPoint d = (c1 - p0) * (u * u) + (c2 - c1) * (2.0 * t * u) + (p3 - c2) * (t * t);
    const LivarotPoint s = (p0 - 2.0 * c1 + c2) * u + (c1 - 2.0 * c2 + p3) * t;
    const double den = 18.0 * SquaredLength(d) - 12.0 * Dot(a, s);
    // Near zero the step would be huge or undefined, so the parameter stays where it was.
    if (std::fabs(den) > 1e-7)
        return t + 6.0 * Dot(a, d) / den;
    return t;
}

void PathFitCache::Grow(int needed)
{
    if (needed < capacity)
        return;
    // Growing to more than double keeps reallocations rare as a stretch lengthens: 66 points give
    // room for 133. resize keeps the values already loaded, on which TryFit builds.
    capacity = 2 * needed + 1;
    x.resize(capacity);
    y.resize(capacity);
    scratch.resize(2 * capacity);
    parameters.resize(capacity);
    segmentLengths.resize(capacity);
    // One entry more than there are points, since entry i + 1 holds the length up to and including
    // point i.
    lengthBefore.resize(capacity + 1);
}

// Returns the number of polyline points, not of the commands built. With fewer than two points the
// existing commands are left untouched.
int Path::Simplify(double threshold, int maxSpan)
{
    const int count = static_cast<int>(points.size());
    if (count < 2)
        return count;
    // The loop below still reads points, so Clear has to leave the polyline in place.
    Clear();
    int start = 0;
    while (start < count) {
        int end = start + 1;
        // A run lasts until the next MOVE. Kinds MOVE, line, line, MOVE, line give runs of 3 and 2
        // points.
        while (end < count && points[end].kind != PolylinePoint::MOVE)
            end++;
        SimplifyRun(threshold, start, end - start, maxSpan);
        start = end;
    }
    return count;
}

// Covers one run with stretches that share their end points. Throughout, the stretch goes from s
// to e inclusive and holds c = e - s + 1 points. A lone point draws nothing.
void Path::SimplifyRun(double threshold, int first, int count, int maxSpan)
{
    if (count < 2)
        return;
    auto at = [&](int i) { return LivarotPoint{points[first + i].x, points[first + i].y}; };
    MoveTo(at(0));
    PathFitCache cache;
    PathDescrCubicTo cubic({0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0});
    LivarotPoint lastEnd = at(0);
    int s = 0;
    while (s < count - 1) {
        // Cached points and lengths are counted from s, so they are of no use once s has moved.
        cache.Reset();
        cubic.startTangent = cubic.endTangent = {0.0, 0.0};
        int e = s + 1;
        int c = 2;
        // After a longer stretch failed, the stretch as it stands takes a fresh fit of its own; it
        // is made once the stretch is final, since a later success (a smaller step) replaces it.
        bool fresh = false;
        // Each step size is repeated until it fails or overruns, then halved. In a run of 10
        // points 64, 32 and 16 overrun, and 8 tries to take e from 1 to 9, the whole run at once.
        for (int step = 64; step >= 1; step /= 2) {
            for (;;) {
                // maxSpan counts points, both ends included; zero or less means no limit.
                if (e + step >= count || (maxSpan > 0 && c + step > maxSpan))
                    break;
                if (TryFit(first + s, c + step, cache, cubic, threshold)) {
                    e += step;
                    c += step;
                    fresh = false;
                } else {
                    fresh = true;
                    break;
                }
            }
        }
        // The failed try has overwritten cubic with values for a longer stretch, so they must not
        // be drawn with this end point.
        if (fresh) {
            PathDescrCubicTo stretch({0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0});
            FitStretch(first + s, c, stretch, threshold);
            cubic = stretch;
        }
        lastEnd = at(e);
        if (c == 2)
            LineTo(lastEnd);
        else
            CubicTo(lastEnd, cubic.startTangent, cubic.endTangent);
        s = e;
    }
    // The closing test comes after the last stretch, when lastEnd is the run's final point.
    if (MaxAbsDiff(lastEnd, at(0)) < 1e-5)
        Close();
}

// Tests whether one cubic can cover count points from first, reusing the lengths and parameters of
// earlier tries with the same first. cubic is overwritten on failure as well.
bool Path::TryFit(int first, int count, PathFitCache& cache, PathDescrCubicTo& cubic, double threshold)
{
    cache.Grow(count);
    auto point = [&](int i) { return LivarotPoint{points[first + i].x, points[first + i].y}; };
    if (count > cache.loaded) {
        if (cache.loaded == 0)
            cache.lengthBefore[0] = 0.0;
        const double oldTotal = cache.lengthBefore[cache.loaded];
        for (int i = cache.loaded; i < count; i++) {
            const LivarotPoint p = point(i);
            cache.x[i] = p.x;
            cache.y[i] = p.y;
            cache.segmentLengths[i] = i == 0 ? 0.0 : Length(p - point(i - 1));
            cache.lengthBefore[i + 1] = cache.lengthBefore[i] + cache.segmentLengths[i];
        }
        const double newTotal = cache.lengthBefore[count];
        if (newTotal > 0.0) {
            // Old parameters, refinements included, shrink to their share of the longer stretch.
            // If the length grows from 6 to 10, the former last parameter goes from 1 to 0.6, and
            // a new point 1 further on gets 0.7. This relies on the last try having covered
            // exactly the loaded points, which the halving steps in SimplifyRun ensure.
            const double scale = oldTotal / newTotal;
            for (int i = 0; i < cache.loaded; i++)
                cache.parameters[i] *= scale;
            double cumulative = oldTotal;
            for (int i = cache.loaded; i < count; i++) {
                cumulative += cache.segmentLengths[i];
                cache.parameters[i] = (i == 0 ? 0.0 : cumulative) / newTotal;
            }
        } else {
            for (int i = 0; i < count; i++)
                cache.parameters[i] = 0.0;
        }
        cache.loaded = count;
        cache.totalLength = newTotal;
    } else {
        const double total = cache.lengthBefore[count];
        // A shorter try starts again from plain arc length, as the stored parameters belong to
        // another total. Segment lengths 3, 1, 4 give a total of 4 for three points and parameters
        // 0, 0.75 and 1.
        if (count != cache.trialCount)
            for (int i = 0; i < count; i++)
                cache.parameters[i] = total > 0.0 ? cache.lengthBefore[i + 1] / total : 0.0;
        cache.totalLength = total;
    }
    cache.trialCount = count;

    cubic.p = point(count - 1);
    cubic.startTangent = cubic.endTangent = {0.0, 0.0};
    if (count <= 2)
        return true;
    // Points this close together pass without a fit; the zero tangents make the cubic a straight
    // piece.
    if (cache.totalLength < 1e-4)
        return true;
    return TryFitCubic(first, count, cache, cubic, threshold);
}

bool Path::TryFitCubic(int first, int count, PathFitCache& cache, PathDescrCubicTo& cubic, double threshold)
{
    if (points.size() == 3) {
        const LivarotPoint p0{points[first].x, points[first].y};
        const LivarotPoint p1{points[first + 1].x, points[first + 1].y};
        const LivarotPoint p2{points[first + 2].x, points[first + 2].y};
        cubic.startTangent = p1 - p0;
        cubic.endTangent = p2 - p1;
        return true;
    }
    const LivarotPoint p0{cache.x[0], cache.y[0]};
    const LivarotPoint p3{cache.x[count - 1], cache.y[count - 1]};
    if (!FitControlPoints(p0, cache.x.data(), cache.y.data(), cache.scratch.data(), cache.parameters.data(), count,
                          cubic))
        return false;
    const double firstError =
        FitError(cache.x.data(), cache.y.data(), cache.parameters.data(), cache.segmentLengths.data(), count,
                 cache.totalLength, p0 + cubic.startTangent / 3.0, p3 - cubic.endTangent / 3.0, threshold * threshold);
    // Errors are squared distances, hence the squared threshold. A sum cut short by stopAt is at
    // least that large, so it is refused here and does not reach RefineFit.
    if (!(firstError < threshold * threshold))
        return false;
    RefineFit(cache.x.data(), cache.y.data(), cache.scratch.data(), cache.parameters.data(),
              cache.segmentLengths.data(), count, cache.totalLength, firstError, cubic);
    return true;
}

// Fits a stretch whose length is already settled, with its own arrays and parameters fresh from
// arc length. There is no refusal to report: when no fit can be made, the tangents stay zero.
void Path::FitStretch(int first, int count, PathDescrCubicTo& cubic, double threshold)
{
    if (count <= 2)
        return;
    auto point = [&](int i) { return LivarotPoint{points[first + i].x, points[first + i].y}; };
    cubic.p = point(count - 1);
    cubic.startTangent = cubic.endTangent = {0.0, 0.0};
    if (count == 3) {
        cubic.startTangent = point(1) - point(0);
        cubic.endTangent = point(2) - point(1);
        return;
    }
    std::vector<double> x(count), y(count), scratch(2 * count), parameters(count), segmentLengths(count);
    double total = 0.0;
    for (int i = 0; i < count; i++) {
        const LivarotPoint p = point(i);
        x[i] = p.x;
        y[i] = p.y;
        segmentLengths[i] = i == 0 ? 0.0 : Length(p - point(i - 1));
        total += segmentLengths[i];
    }
    // Guards the division by total below when the points coincide.
    if (!(total >= 1e-5))
        return;
    double cumulative = 0.0;
    for (int i = 0; i < count; i++) {
        cumulative += segmentLengths[i];
        parameters[i] = cumulative / total;
    }
    const LivarotPoint p0 = point(0);
    const LivarotPoint p3 = point(count - 1);
    if (!FitControlPoints(p0, x.data(), y.data(), scratch.data(), parameters.data(), count, cubic))
        return;
    const double firstError = FitError(x.data(), y.data(), parameters.data(), segmentLengths.data(), count, total,
                                       p0 + cubic.startTangent / 3.0, p3 - cubic.endTangent / 3.0);
    // The threshold decides here only whether refining is tried; a fit above it is kept as first
    // solved.
    if (firstError < threshold * threshold)
        RefineFit(x.data(), y.data(), scratch.data(), parameters.data(), segmentLengths.data(), count, total,
                  firstError, cubic);
}
