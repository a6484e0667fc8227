// Fitting a freehand stroke with cubic Bezier segments by Schneider's algorithm.

#include "geometry/path/NuboCurveFitter.h"
#include "geometry/path/NuboSubPath.h"

#include <cmath>

namespace {

// Upper limit on the rounds of moving the parameters and solving again before a piece is split
// instead.
constexpr int kReparameterizeTries = 4;

inline PointD Minus(const PointD& a, const PointD& b)
{
    return {a.x - b.x, a.y - b.y};
}

inline double Dot(const PointD& a, const PointD& b)
{
    return a.x * b.x + a.y * b.y;
}

// v divided by its length; v itself when its length is 0.
PointD Unit(const PointD& v)
{
    // hypot keeps large components from overflowing as their squares would. A zero vector comes
    // back as zero rather than NaN, and a handle built on it falls on its own end point.
    const double length = std::hypot(v.x, v.y);
    return length > 0.0 ? PointD{v.x / length, v.y / length} : v;
}

// t may lie outside 0..1, because ReparameterizePoints does not clamp its steps; the polynomial is
// then simply extended past the ends.
PointD Bezier(const std::array<PointD, 4>& b, double t)
{
    const double u = 1.0 - t;
    const double b0 = u * u * u, b1 = 3.0 * u * u * t, b2 = 3.0 * u * t * t, b3 = t * t * t;
    return {b0 * b[0].x + b1 * b[1].x + b2 * b[2].x + b3 * b[3].x,
            b0 * b[0].y + b1 * b[1].y + b2 * b[2].y + b3 * b[3].y};
}

PointD FirstDerivative(const std::array<PointD, 4>& b, double t)
{
    const double u = 1.0 - t;
    const double a = 3.0 * u * u, m = 6.0 * u * t, c = 3.0 * t * t;
    return {a * (b[1].x - b[0].x) + m * (b[2].x - b[1].x) + c * (b[3].x - b[2].x),
            a * (b[1].y - b[0].y) + m * (b[2].y - b[1].y) + c * (b[3].y - b[2].y)};
}

// Needed only for the denominator of the Newton step, where it accounts for the curve's bending.
PointD SecondDerivative(const std::array<PointD, 4>& b, double t)
{
    const double u = 1.0 - t;
    return {6.0 * (u * (b[2].x - 2.0 * b[1].x + b[0].x) + t * (b[3].x - 2.0 * b[2].x + b[1].x)),
            6.0 * (u * (b[2].y - 2.0 * b[1].y + b[0].y) + t * (b[3].y - 2.0 * b[2].y + b[1].y))};
}

void AppendCubic(CZR_NuboSubPath& subPath, const PointD& c1, const PointD& c2, const PointD& end)
{
    // Near the limits of a double a handle may not be finite: the segment is then straight.
    if (!subPath.CubicTo(c1.x, c1.y, c2.x, c2.y, end.x, end.y))
        subPath.LineTo(end.x, end.y);
}

} // namespace

// Sums the chords first and divides by the total afterwards. Points (0,0), (3,4), (3,10) give the
// sums 0, 5, 11 and so the parameters 0, 0.4545, 1. A range that is reversed or runs past the
// points gives an empty vector.
std::vector<double> ChordLengthParameterize(const std::vector<PointD>& points, size_t first, size_t last)
{
    std::vector<double> u;
    if (last < first || last >= points.size())
        return u;
    u.reserve(last - first + 1);
    u.push_back(0.0);
    for (size_t i = first + 1; i <= last; ++i)
        u.push_back(u.back() + PointDistance(points[i - 1], points[i]));
    const double total = u.back();
    for (size_t k = 0; k < u.size(); ++k) {
        // A run of one repeated point has no length: spread the parameters evenly instead.
        if (total > 0.0 && std::isfinite(total))
            u[k] /= total;
        else
            u[k] = u.size() > 1 ? static_cast<double>(k) / static_cast<double>(u.size() - 1) : 0.0;
    }
    return u;
}

// With the ends and tangent directions fixed, only the two handle lengths are unknown. The loop
// sums the 2x2 normal equations for them and Cramer's rule solves these. The indices are not
// checked here, so first and last must be valid.
std::array<PointD, 4> GenerateBezier(const std::vector<PointD>& points, size_t first, size_t last,
                                     const std::vector<double>& u, const PointD& leftTangent,
                                     const PointD& rightTangent)
{
    const PointD& p0 = points[first];
    const PointD& p3 = points[last];
    double c00 = 0.0, c01 = 0.0, c11 = 0.0, x0 = 0.0, x1 = 0.0;
    for (size_t i = first; i <= last && i - first < u.size(); ++i) {
        const double t = u[i - first];
        const double s = 1.0 - t;
        const double b0 = s * s * s, b1 = 3.0 * s * s * t, b2 = 3.0 * s * t * t, b3 = t * t * t;
        const PointD a1{leftTangent.x * b1, leftTangent.y * b1};
        const PointD a2{rightTangent.x * b2, rightTangent.y * b2};
        c00 += Dot(a1, a1);
        c01 += Dot(a1, a2);
        c11 += Dot(a2, a2);
        // What is left of the point once both controls are taken to sit on their end points; the
        // two handles have to make up this difference.
        const PointD rest{points[i].x - (p0.x * (b0 + b1) + p3.x * (b2 + b3)),
                          points[i].y - (p0.y * (b0 + b1) + p3.y * (b2 + b3))};
        x0 += Dot(a1, rest);
        x1 += Dot(a2, rest);
    }
    // Zero when a tangent is zero, for example. Both lengths are then set to 0 instead of being
    // divided by it.
    const double det = c00 * c11 - c01 * c01;
    double alphaLeft = det == 0.0 ? 0.0 : (x0 * c11 - x1 * c01) / det;
    double alphaRight = det == 0.0 ? 0.0 : (c00 * x1 - c01 * x0) / det;
    // Handles that are too short (or pointing backwards, or not finite) give way to the
    // heuristic of a third of the chord.
    const double chord = PointDistance(p0, p3);
    // Relative to the chord, so the test works at any drawing scale. When the run ends where it
    // began, this is 0 and any finite lengths that are not negative are kept.
    const double epsilon = 1e-6 * chord;
    // The negated comparisons also catch NaN, which a plain "less than" would let through. Both
    // lengths are replaced even if only one fails: a chord of 30 gives two handles of 10.
    if (!(alphaLeft >= epsilon) || !(alphaRight >= epsilon) || !std::isfinite(alphaLeft) ||
        !std::isfinite(alphaRight)) {
        alphaLeft = chord / 3.0;
        alphaRight = chord / 3.0;
    }
    const PointD tl = Unit(leftTangent);
    const PointD tr = Unit(rightTangent);
    return {p0, PointD{p0.x + alphaLeft * tl.x, p0.y + alphaLeft * tl.y},
            PointD{p3.x + alphaRight * tr.x, p3.y + alphaRight * tr.y}, p3};
}

// Looks for the parameter where the vector from point to curve is perpendicular to the tangent.
// For a straight cubic with x = 3t, a point at x = 1.5 and t = 0.4, the offset is -0.3 and the
// slope 3, so t becomes 0.4 + 0.9 / 9 = 0.5.
std::vector<double> ReparameterizePoints(const std::vector<PointD>& points, size_t first, size_t last,
                                         const std::vector<double>& u, const std::array<PointD, 4>& bezier)
{
    std::vector<double> result(u);
    for (size_t i = first; i <= last && i - first < result.size(); ++i) {
        double& t = result[i - first];
        const PointD offset = Minus(Bezier(bezier, t), points[i]);
        const PointD d1 = FirstDerivative(bezier, t);
        const PointD d2 = SecondDerivative(bezier, t);
        const double denominator = Dot(d1, d1) + Dot(offset, d2);
        // Where the denominator is 0 there is no step to take, and the parameter stays as it was.
        if (denominator != 0.0)
            t -= Dot(offset, d1) / denominator;
    }
    return result;
}

double ComputeMaxError(const std::vector<PointD>& points, size_t first, size_t last,
                       const std::array<PointD, 4>& bezier, const std::vector<double>& u, size_t& split)
{
    // The middle of the run, which stands only when there is no inner point to measure.
    split = first + (last - first + 1) / 2;
    double worst = 0.0;
    // The two end points are left out because the cubic passes through them by construction.
    for (size_t i = first + 1; i < last && i - first < u.size(); ++i) {
        const PointD offset = Minus(Bezier(bezier, u[i - first]), points[i]);
        double error = Dot(offset, offset);
        if (std::isnan(error))
            error = HUGE_VAL; // a parameter gone astray fits nothing
        // "Not less than" matters: worst starts at 0, so even a run with no error at all moves
        // split onto an inner point.
        if (error >= worst) {
            worst = error;
            split = i;
        }
    }
    return worst;
}

void FitCubicSegment(const std::vector<PointD>& points, size_t first, size_t last, const PointD& leftTangent,
                     const PointD& rightTangent, double threshold, CZR_NuboSubPath& subPath)
{
    // Checked before any indexing; a run of fewer than two points adds nothing to the sub-path.
    if (last <= first || last >= points.size())
        return;
    // The pieces still to fit, the leftmost on top, so that the cubics come out in order; a
    // stack of our own keeps a long stroke from exhausting the call stack.
    struct Piece {
        size_t first;
        size_t last;
        PointD left;
        PointD right;
    };
    std::vector<Piece> pending{{first, last, leftTangent, rightTangent}};
    while (!pending.empty()) {
        const Piece piece = pending.back();
        pending.pop_back();
        const PointD& start = points[piece.first];
        const PointD& end = points[piece.last];
        // Two points leave nothing to measure, so the handles are a third of the distance along
        // the tangents: 3 for points 9 apart. This is also where the splitting ends at the latest.
        if (piece.last == piece.first + 1) {
            const double d = PointDistance(start, end) / 3.0;
            AppendCubic(subPath, {start.x + d * piece.left.x, start.y + d * piece.left.y},
                        {end.x + d * piece.right.x, end.y + d * piece.right.y}, end);
            continue;
        }
        std::vector<double> u = ChordLengthParameterize(points, piece.first, piece.last);
        std::array<PointD, 4> bezier = GenerateBezier(points, piece.first, piece.last, u, piece.left, piece.right);
        size_t split = 0;
        double error = ComputeMaxError(points, piece.first, piece.last, bezier, u, split);
        // Both sides are squared distances, so no root is taken. With a threshold of 0 or less
        // nothing fits, and the run is split down to pairs of points.
        bool fits = error < threshold;
        if (!fits && error < threshold * threshold) {
            // Each round starts from the parameters and cubic of the one before. The error and
            // split are measured again too, so a later split belongs to the latest cubic.
            for (int attempt = 0; attempt < kReparameterizeTries && !fits; ++attempt) {
                u = ReparameterizePoints(points, piece.first, piece.last, u, bezier);
                bezier = GenerateBezier(points, piece.first, piece.last, u, piece.left, piece.right);
                error = ComputeMaxError(points, piece.first, piece.last, bezier, u, split);
                fits = error < threshold;
            }
        }
        if (fits) {
            AppendCubic(subPath, bezier[1], bezier[2], bezier[3]);
            continue;
        }
        // The piece has at least three points here and split lies strictly inside it, so both
        // neighbours exist. The direction points back along the stroke; if the neighbours coincide
        // it is zero, and the handles at the joint collapse onto it.
        const PointD centre = Unit(Minus(points[split - 1], points[split + 1]));
        // Both pieces keep the split point: 0..10 split at 4 becomes 0..4 and 4..10. The opposite
        // tangents put the two handles on one line, so the cubics join without a corner.
        pending.push_back({split, piece.last, {-centre.x, -centre.y}, piece.right});
        pending.push_back({piece.first, split, piece.left, centre});
    }
}

std::unique_ptr<CZR_NuboSubPath> FitCurveToPoints(double threshold, const std::vector<PointD>& points)
{
    if (points.empty() || std::isnan(threshold) || std::isinf(threshold))
        return nullptr;
    std::vector<PointD> run;
    run.reserve(points.size());
    for (const PointD& p : points) {
        if (!IsFinitePoint(p.x, p.y))
            return nullptr;
        // Equal neighbours would make the first or last difference zero and leave that end without
        // a tangent.
        if (run.empty() || !(run.back() == p))
            run.push_back(p);
    }
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    subPath->MoveTo(run.front().x, run.front().y);
    const size_t n = run.size();
    // A single distinct point gives a sub-path holding just its starting node.
    if (n >= 2) {
        const PointD left = Unit(Minus(run[1], run[0]));
        // Points from the end back into the stroke, since the second handle is laid off from the
        // end point.
        const PointD right = Unit(Minus(run[n - 2], run[n - 1]));
        FitCubicSegment(run, 0, n - 1, left, right, threshold, *subPath);
    }
    return subPath;
}
