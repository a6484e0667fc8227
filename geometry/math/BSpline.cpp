/*
 * Holds B-splines as flat float arrays, evaluates them with de Boor's algorithm and cuts them into
 * Bezier pieces. Evaluate uses FindSpan to locate u among the knots and leaves its triangle of
 * intermediate points in a net; InsertKnot then takes its new control points from that net instead
 * of computing them again. Split joins these two steps, and ToBeziers repeats Split over the
 * knots, with Resize trimming the ends. Failures come back as nonzero codes. Resize, InsertKnot,
 * Split and ToBeziers accept the input as their output, because a new spline is built aside and
 * moved in last; Copy refuses that.
 */
#include "geometry/math/BSpline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Equal within an absolute or a relative tolerance: 1000 and 1000.005 match, as 0.005 / 1000 is
// below 1e-5. The absolute test comes first, so two zeros never reach the division. A NaN equals
// nothing.
bool FloatEquals(float a, float b)
{
    const float difference = std::fabs(a - b);
    if (difference <= 1e-7f)
        return true;
    const float larger = std::fabs(a) > std::fabs(b) ? a : b;
    return std::fabs(difference / larger) <= 1e-5f;
}

// Zero-filled, or none when the count is beyond the limit or the memory is not there.
std::unique_ptr<float[]> AllocateValues(uint64_t count)
{
    if (count == 0 || count > CZR_NuboBSpline::kMaxValues)
        return nullptr;
    return std::unique_ptr<float[]>(new (std::nothrow) float[count]());
}

// The counts agree with each other and the arrays are there.
int CheckShape(const CZR_NuboBSpline& spline)
{
    if (spline.dimension == 0)
        return kBSplineDimensionZero;
    if (spline.degree >= spline.controlPointCount)
        return kBSplineDegreeTooHigh;
    // The degree is below a 32-bit count by now, so degree + 1 cannot wrap; the knot sum could,
    // and is therefore taken in 64 bits.
    if (spline.order != spline.degree + 1 ||
        uint64_t(spline.knotCount) != uint64_t(spline.controlPointCount) + spline.order || !spline.controlPoints ||
        !spline.knots)
        return kBSplineUndefined;
    return 0;
}

// The shape, and knots that are finite and never fall: only then does every walk over them end.
int CheckSpline(const CZR_NuboBSpline& spline)
{
    if (const int code = CheckShape(spline))
        return code;
    for (uint32_t i = 0; i < spline.knotCount; ++i) {
        if (!std::isfinite(spline.knots[i]) || (i > 0 && spline.knots[i] < spline.knots[i - 1]))
            return kBSplineUndefined;
    }
    return 0;
}

// The two must be different records: the closing Free would otherwise empty the one just filled.
void MoveInto(CZR_NuboBSpline& from, CZR_NuboBSpline& to)
{
    to.degree = from.degree;
    to.order = from.order;
    to.dimension = from.dimension;
    to.controlPointCount = from.controlPointCount;
    to.knotCount = from.knotCount;
    to.controlPoints = std::move(from.controlPoints);
    to.knots = std::move(from.knots);
    CZR_NuboBSpline::Free(from);
}

// Returns code, leaving out empty unless it is the input itself.
int Fail(int code, const CZR_NuboBSpline& spline, CZR_NuboBSpline& out)
{
    if (&out != &spline)
        CZR_NuboBSpline::Free(out);
    return code;
}

// Index of the first point of level r of a net whose level 0 holds n points.
uint64_t LevelStart(uint64_t n, uint64_t r)
{
    // With n = 4 the levels start at points 0, 4, 7 and 9. For r = 0 the wrapped r - 1 is
    // multiplied by zero, so the result is still 0.
    return r * n - r * (r - 1) / 2;
}

} // namespace

const char* BSplineErrorText(int code)
{
    switch (code) {
    case kBSplineMallocFailed:
        return "malloc failed";
    case kBSplineOverflow:
        return "over/underflow detected";
    case kBSplineDimensionZero:
        return "dim == 0";
    case kBSplineDegreeTooHigh:
        return "deg >= number of control points";
    case kBSplineUndefined:
        return "spline is undefined at given u";
    case kBSplineMultiplicity:
        return "s > order";
    case kBSplineInputIsOutput:
        return "input == output";
    default:
        return "unkown error";
    }
}

void CZR_DeBoorNet::Free(CZR_DeBoorNet& net)
{
    net.points.reset();
    // The whole record is reset, since result points into the block just released.
    net = CZR_DeBoorNet{};
}

void CZR_NuboBSpline::Free(CZR_NuboBSpline& spline)
{
    spline.controlPoints.reset();
    spline.knots.reset();
    // A freed spline has dimension 0, so CheckShape turns it down with kBSplineDimensionZero
    // before looking at the arrays.
    spline.degree = spline.order = spline.dimension = spline.controlPointCount = spline.knotCount = 0;
}

// Makes a spline with all values zero; degree 3, dimension 2 and 7 control points give 11 knots
// and 14 point values. out is emptied first and filled only once both arrays exist, so a failure
// leaves it empty. The caller has to set the knots: while all are zero, evaluating at 0 fails with
// kBSplineMultiplicity.
int CZR_NuboBSpline::New(uint32_t degree, uint32_t dimension, uint32_t controlPointCount, CZR_NuboBSpline& out)
{
    Free(out);
    if (dimension == 0)
        return kBSplineDimensionZero;
    if (degree >= controlPointCount)
        return kBSplineDegreeTooHigh;
    const uint64_t knotCount = uint64_t(controlPointCount) + degree + 1;
    const uint64_t valueCount = uint64_t(controlPointCount) * dimension;
    if (knotCount > std::numeric_limits<uint32_t>::max() || valueCount > std::numeric_limits<uint32_t>::max())
        return kBSplineOverflow;
    std::unique_ptr<float[]> points = AllocateValues(valueCount);
    std::unique_ptr<float[]> knots = AllocateValues(knotCount);
    if (!points || !knots)
        return kBSplineMallocFailed;
    out.degree = degree;
    out.order = degree + 1;
    out.dimension = dimension;
    out.controlPointCount = controlPointCount;
    out.knotCount = uint32_t(knotCount);
    out.controlPoints = std::move(points);
    out.knots = std::move(knots);
    return 0;
}

int CZR_NuboBSpline::Copy(const CZR_NuboBSpline& source, CZR_NuboBSpline& out)
{
    // Must come before Free(out), which would destroy the source.
    if (&source == &out)
        return kBSplineInputIsOutput;
    Free(out);
    if (!source.controlPoints && !source.knots)
        return 0; // an empty record copies as one
    if (const int code = CheckShape(source))
        return code;
    const uint64_t valueCount = uint64_t(source.controlPointCount) * source.dimension;
    std::unique_ptr<float[]> points = AllocateValues(valueCount);
    std::unique_ptr<float[]> knots = AllocateValues(source.knotCount);
    if (!points || !knots)
        return kBSplineMallocFailed;
    std::copy_n(source.controlPoints.get(), valueCount, points.get());
    std::copy_n(source.knots.get(), source.knotCount, knots.get());
    out.degree = source.degree;
    out.order = source.order;
    out.dimension = source.dimension;
    out.controlPointCount = source.controlPointCount;
    out.knotCount = source.knotCount;
    out.controlPoints = std::move(points);
    out.knots = std::move(knots);
    return 0;
}

// Sets k to the last knot not above u and s to how many knots equal u within the tolerance. For
// degree 3 and knots 0 0 0 0 1 1 1 1, u = 0.5 gives k = 3, s = 0, and u = 1 gives k = 7, s = 4.
// The walk relies on ascending knots, which are not checked here; Evaluate does that first.
int CZR_NuboBSpline::FindSpan(const CZR_NuboBSpline& spline, float u, uint32_t& k, uint32_t& s)
{
    k = 0;
    s = 0;
    if (const int code = CheckShape(spline))
        return code;
    for (; k < spline.knotCount; ++k) {
        const float knot = spline.knots[k];
        if (FloatEquals(u, knot))
            ++s;
        else if (u < knot)
            break;
    }
    if (s > spline.order)
        return kBSplineMultiplicity;
    const uint32_t p = spline.degree;
    // k is still one past the span here. The first test rejects u before knot p and also keeps the
    // decrement below from wrapping; the second rejects u beyond the last knot, and a NaN; the
    // third rejects u past the end of the domain. With knots 0 to 7 and degree 3, u = 4 gives k =
    // 5, s = 1 and passes (5 <= 4 + 1), while u = 4.5 gives k = 5, s = 0 and fails.
    if (k <= p || (k == spline.knotCount && s == 0) || uint64_t(k) > uint64_t(spline.knotCount) - p - 1 + s)
        return kBSplineUndefined;
    --k;
    return 0;
}

int CZR_NuboBSpline::Evaluate(const CZR_NuboBSpline& spline, float u, CZR_DeBoorNet& net)
{
    CZR_DeBoorNet::Free(net);
    if (const int code = CheckSpline(spline))
        return code;
    uint32_t k = 0;
    uint32_t s = 0;
    if (const int code = FindSpan(spline, u, k, s))
        return code;
    const uint32_t p = spline.degree;
    const uint32_t dim = spline.dimension;
    const float uk = spline.knots[k];
    // A u that matches a knot within the tolerance is replaced by that knot, so a later InsertKnot
    // repeats the exact value instead of adding a near duplicate.
    const float at = FloatEquals(u, uk) ? uk : u;
    // The number of interpolation levels: each time u already occurs as a knot saves one. Degree 3
    // with s = 1 needs 2 levels, a net of 3 + 2 + 1 = 6 points.
    const uint32_t h = s < p ? p - s : 0;
    const float* control = spline.controlPoints.get();

    uint64_t pointCount = 0;
    uint64_t firstPoint = 0;
    if (s == spline.order) {
        // u is a knot of full multiplicity: the curve passes through a control point there.
        const bool end = k == p || k == spline.knotCount - 1;
        // At an inner knot of full multiplicity two pieces meet, each with its own end point, and
        // both are stored; result below then takes the second, the start of the right piece.
        pointCount = end ? 1 : 2;
        // At the start of the domain k - s would be -1, hence the separate case.
        firstPoint = k == p ? 0 : k - s;
    } else {
        const uint64_t n = uint64_t(h) + 1;
        pointCount = n * (n + 1) / 2;
        firstPoint = k - p;
    }
    std::unique_ptr<float[]> points = AllocateValues(pointCount * dim);
    if (!points)
        return kBSplineMallocFailed;

    if (s == spline.order) {
        std::copy_n(control + firstPoint * dim, pointCount * dim, points.get());
    } else {
        // Level 0 is the control points k - p .. k - s; every further level is one point
        // shorter, each point an interpolation of two neighbours of the level before.
        const uint64_t n = uint64_t(h) + 1;
        std::copy_n(control + firstPoint * dim, n * dim, points.get());
        // left, right and target are offsets into the one array. Each level reads neighbouring
        // pairs of the previous level and appends behind it.
        uint64_t left = 0;
        uint64_t right = dim;
        uint64_t target = n * dim;
        for (uint32_t r = 1; r <= h; ++r) {
            for (uint64_t i = uint64_t(k) - p + r; i <= uint64_t(k) - s; ++i) {
                const float ui = spline.knots[i];
                // The position of u between the two knots that bound this point's influence: for
                // knots 0 and 1 and u = 0.25, a is 0.25, so values 0 and 4 blend to 1.
                const float a = (at - ui) / (spline.knots[i + p - r + 1] - ui);
                const float aHat = 1.0f - a;
                for (uint32_t d = 0; d < dim; ++d)
                    points[target++] = aHat * points[left++] + a * points[right++];
            }
            // A level of m points gives m - 1 pairs, so both offsets step over one more point to
            // reach the next level.
            left += dim;
            right += dim;
        }
    }
    net.u = at;
    net.k = k;
    net.s = s;
    net.h = h;
    net.dimension = dim;
    net.pointCount = uint32_t(pointCount);
    net.points = std::move(points);
    // Points at the last point of the net, the tip of the triangle; it stays valid only as long as
    // the net keeps its points.
    net.result = net.points.get() + (pointCount - 1) * dim;
    return 0;
}

// Adds (n > 0) or drops (n < 0) n control points and as many knots at one end. Dropping 2 at the
// front of a cubic with 7 points and 11 knots leaves the last 5 and 9. Added slots are zero, so
// the knots may be out of order until the caller fills them.
int CZR_NuboBSpline::Resize(const CZR_NuboBSpline& spline, int64_t n, bool atBack, CZR_NuboBSpline& out)
{
    if (const int code = CheckShape(spline))
        return Fail(code, spline, out);
    // Copy would refuse a spline as its own output, so the in-place case returns without it.
    if (n == 0)
        return &out == &spline ? 0 : Copy(spline, out);
    const int64_t oldCount = spline.controlPointCount;
    const int64_t oldKnots = spline.knotCount;
    const int64_t newCount = oldCount + n;
    const int64_t newKnots = oldKnots + n;
    // This also catches negative counts, so the later conversions to unsigned hold.
    if (newCount <= int64_t(spline.degree))
        return Fail(kBSplineDegreeTooHigh, spline, out);
    const int64_t limit = std::numeric_limits<uint32_t>::max();
    if (newCount > limit || newKnots > limit || uint64_t(newCount) * spline.dimension > uint64_t(limit))
        return Fail(kBSplineOverflow, spline, out);
    const uint32_t dim = spline.dimension;
    std::unique_ptr<float[]> points = AllocateValues(uint64_t(newCount) * dim);
    std::unique_ptr<float[]> knots = AllocateValues(uint64_t(newKnots));
    if (!points || !knots)
        return Fail(kBSplineMallocFailed, spline, out);

    // At the back the leading values stay; at the front the trailing ones, moved up by n.
    const int64_t keptCount = std::min(oldCount, newCount);
    const int64_t keptKnots = std::min(oldKnots, newKnots);
    const int64_t skip = !atBack && n < 0 ? -n : 0;
    const int64_t shift = !atBack && n > 0 ? n : 0;
    std::copy_n(spline.controlPoints.get() + skip * dim, keptCount * dim, points.get() + shift * dim);
    std::copy_n(spline.knots.get() + skip, keptKnots, knots.get() + shift);

    CZR_NuboBSpline result;
    result.degree = spline.degree;
    result.order = spline.order;
    result.dimension = dim;
    result.controlPointCount = uint32_t(newCount);
    result.knotCount = uint32_t(newKnots);
    result.controlPoints = std::move(points);
    result.knots = std::move(knots);
    MoveInto(result, out);
    return 0;
}

// Inserts net.u as a knot n times without changing the curve. The net has to come from Evaluate on
// this same spline, before any change to it, since its k, s and h index into the spline's arrays.
// On failure an input that is also the output stays as it was.
int CZR_NuboBSpline::InsertKnot(const CZR_NuboBSpline& spline, const CZR_DeBoorNet& net, uint32_t n,
                                CZR_NuboBSpline& out)
{
    if (const int code = CheckShape(spline))
        return Fail(code, spline, out);
    if (uint64_t(n) + net.s > spline.order)
        return Fail(kBSplineMultiplicity, spline, out);
    const uint32_t p = spline.degree;
    const uint32_t dim = spline.dimension;
    const uint64_t k = net.k;
    const uint64_t affected = uint64_t(net.h) + 1;
    // The net must be one of this spline's: its span, its size and its levels.
    if (n > 0 && (net.dimension != dim || !net.points || k < p || k >= spline.knotCount ||
                  k - p + affected > spline.controlPointCount || net.pointCount != affected * (affected + 1) / 2 ||
                  n > affected))
        return Fail(kBSplineUndefined, spline, out);

    CZR_NuboBSpline grown;
    if (const int code = Resize(spline, n, true, grown))
        return Fail(code, spline, out);
    if (n == 0) {
        MoveInto(grown, out);
        return 0;
    }
    // Resize kept the leading values; the control points after the affected ones and the knots
    // after k move up by n.
    const uint64_t firstAffected = k - p;
    const uint64_t tailStart = firstAffected + affected;
    const uint64_t tailCount = uint64_t(spline.controlPointCount) - tailStart;
    std::copy_n(spline.controlPoints.get() + tailStart * dim, tailCount * dim,
                grown.controlPoints.get() + (tailStart + n) * dim);
    const uint64_t knotTail = uint64_t(spline.knotCount) - (k + 1);
    std::copy_n(spline.knots.get() + k + 1, knotTail, grown.knots.get() + k + 1 + n);

    // In place of the affected points: the first point of each of the net's levels 0 .. n - 1,
    // all points of level n, then the last point of each of the levels n - 1 down to 0.
    float* to = grown.controlPoints.get() + firstAffected * dim;
    const float* net0 = net.points.get();
    // With 4 affected points and n = 4 this takes net points 0, 4, 7, 9 and the last loop 9, 8, 6,
    // 3: the tip appears twice, closing the left piece and opening the right. With n = 1 the
    // result is 0, then 4, 5, 6, then 3.
    for (uint64_t level = 0; level < n; ++level, to += dim)
        std::copy_n(net0 + LevelStart(affected, level) * dim, dim, to);
    // Zero when n equals affected; level n then starts just past the net's end and nothing is
    // copied.
    const uint64_t middle = affected - n;
    std::copy_n(net0 + LevelStart(affected, n) * dim, middle * dim, to);
    to += middle * dim;
    for (uint64_t level = n; level-- > 0; to += dim)
        std::copy_n(net0 + (LevelStart(affected, level) + affected - level - 1) * dim, dim, to);
    std::fill_n(grown.knots.get() + k + 1, n, net.u);
    MoveInto(grown, out);
    return 0;
}

// Raises the knot at u to full multiplicity, so that the curve falls into two independent parts
// there. splitIndex is the last of the equal knots: splitting 0 0 0 0 1 1 1 1 at 0.5 makes knots 4
// to 7 equal 0.5 and gives 7, and the right part's control points begin at splitIndex - degree. It
// is meaningful only when 0 is returned.
int CZR_NuboBSpline::Split(const CZR_NuboBSpline& spline, float u, CZR_NuboBSpline& out, uint32_t& splitIndex)
{
    CZR_DeBoorNet net;
    if (const int code = Evaluate(spline, u, net))
        return Fail(code, spline, out);
    int code = 0;
    if (net.s == spline.order) {
        if (&out != &spline)
            code = Copy(spline, out);
        splitIndex = net.k;
    } else {
        // s + h + 1 is exactly the order here, both for s below the degree (h = degree - s) and
        // for s equal to it (h = 0).
        code = InsertKnot(spline, net, net.h + 1, out);
        splitIndex = net.k + net.h + 1;
    }
    CZR_DeBoorNet::Free(net);
    return code;
}

// Afterwards each distinct knot appears order times and each run of order control points is one
// Bezier piece. When working in place, a failure midway keeps the steps already done.
int CZR_NuboBSpline::ToBeziers(const CZR_NuboBSpline& spline, CZR_NuboBSpline& out)
{
    if (&out != &spline) {
        if (const int code = Copy(spline, out))
            return code;
    }
    if (const int code = CheckSpline(out))
        return Fail(code, spline, out);
    uint32_t k = 0;
    // Clamp the start: split at the first knot of the domain and drop what lies before it.
    const uint32_t p = out.degree;
    if (!FloatEquals(out.knots[0], out.knots[p])) {
        // Dropping k - p values moves the last of the equal knots to index p. Cubic knots 0 to 7
        // split at 3 become 0 1 2 3 3 3 3 4 5 6 7 with k = 6; three values go, leaving 3 3 3 3 4 5
        // 6 7.
        if (int code = Split(out, out.knots[p], out, k); code || (code = Resize(out, int64_t(p) - k, false, out)))
            return Fail(code, spline, out);
    }
    // And the end.
    const float last = out.knots[out.knotCount - 1];
    if (!FloatEquals(last, out.knots[out.knotCount - out.order])) {
        // Here k is the last knot to keep, so the count drops to k + 1.
        if (int code = Split(out, out.knots[out.knotCount - out.order], out, k);
            code || (code = Resize(out, int64_t(k) + 1 - int64_t(out.knotCount), true, out)))
            return Fail(code, spline, out);
    }
    // Every interior knot to full multiplicity. Each split ends at or past i, so i only grows.
    for (uint64_t i = out.order; i < uint64_t(out.knotCount) - out.order; i = uint64_t(k) + 1) {
        if (const int code = Split(out, out.knots[i], out, k))
            return Fail(code, spline, out);
    }
    return 0;
}

// A cubic curve in the plane. The signed count lets a negative number be reported as an overflow
// rather than wrap to a huge one; fewer than 4 points fail with kBSplineDegreeTooHigh. The outcome
// is kept in m_status, since a constructor returns nothing.
CZR_NuboBSplineCurve::CZR_NuboBSplineCurve(int64_t controlPointCount)
{
    if (controlPointCount < 0 || controlPointCount > int64_t(std::numeric_limits<uint32_t>::max()))
        m_status = kBSplineOverflow;
    else
        m_status = CZR_NuboBSpline::New(3, 2, uint32_t(controlPointCount), spline);
}

CZR_NuboBSplineCurve::CZR_NuboBSplineCurve(const CZR_NuboBSplineCurve& other)
{
    // The status is that of this copy, not of the other curve: copying one whose construction
    // failed gives an empty spline and status 0.
    m_status = CZR_NuboBSpline::Copy(other.spline, spline);
}

CZR_NuboBSplineCurve::~CZR_NuboBSplineCurve()
{
    CZR_NuboBSpline::Free(spline);
}

// Converts in place, so the former control points and knots are replaced; the code is both stored
// and returned.
int CZR_NuboBSplineCurve::ToBeziers()
{
    m_status = CZR_NuboBSpline::ToBeziers(spline, spline);
    return m_status;
}
