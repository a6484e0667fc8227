// Rebuilding a path from a polygon's own vertices, as a polygon operation (an offset, a boolean)
// gives them. The even fit (PathSimplify.cpp) first lays a point every threshold units along the
// polygon and fits growing stretches of them again and again, which on an offset's outline is
// thousands of points per ring. Here the vertices themselves, with points between them, are what a
// fit must pass: a vertex that turns the outline sharply stays a node, a run between two such
// corners whose points lie on one circle becomes circular arcs (an offset circle, a round join),
// and any other run takes as few cubics as keep every sample close to it.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/livarot/Path.h"

namespace {

// A vertex turning the outline by more than 30 degrees is a corner: pieces end there and no curve
// rounds it.
constexpr double kCornerCosine = 0.86602540378443865;
// Every sample stays within this share of the threshold of its fit, so the curves keep as close to
// the polygon as the even fit's own, which sums its squared errors over many points.
constexpr double kSampleShare = 0.25;
// A circular arc is cut into cubics each within this share of the threshold of the circle.
constexpr double kArcCubicShare = 0.05;
// A segment is sampled at its middle and at least every this many thresholds, so a fit cannot bulge
// away from a long segment between its ends unseen.
constexpr double kSampleSpacing = 16.0;
// Samples lie at most this many thresholds over the sine of the turn at a vertex from it.
constexpr double kKinkSpacing = 0.75;
// A huge outline is sampled at about this many points at most: the spacing grows instead.
constexpr double kMostSamples = 8000.0;
// A circle wider than this many thresholds is a straight run for the arc test.
constexpr double kLargestRadius = 1e7;
// Newton steps of the samples' parameters a cubic fit takes before it is refused.
constexpr int kRefinements = 2;
// A cubic piece turns by about an eighth of a turn at most at first (the sines of its vertices'
// turns summed): a cubic follows an eighth of a circle within a few millionths of its radius, and
// a longer try that fails costs more than the piece it would save.
constexpr double kMostTurning = 0.75;
// Points closer than this in both coordinates are one vertex.
constexpr double kSameVertex = 1e-9;

[[gnu::always_inline]] inline LivarotPoint Bezier(LivarotPoint p0, LivarotPoint c1, LivarotPoint c2, LivarotPoint p3,
                                                  double t)
{
    const double u = 1.0 - t;
    return u * u * u * p0 + 3.0 * t * u * u * c1 + 3.0 * t * t * u * c2 + t * t * t * p3;
}

// The largest distance between a circular arc of the given radius and angle (radians) and the
// cubic whose handles are 4/3 tan(angle/4) of the radius long.
double ArcCubicError(double radius, double angle)
{
    const double s = std::sin(angle / 4.0);
    const double c = std::cos(angle / 4.0);
    return radius * 2.0 * s * s * s * s * s * s / (27.0 * c * c);
}

class PolygonFitter {
public:
    PolygonFitter(Path& out, double threshold)
        : m_out(out), m_threshold(threshold), m_tolerance(kSampleShare * threshold),
          m_tolerance2(m_tolerance * m_tolerance)
    {
    }

    // Appends the commands of one run of polyline points (a closed ring when its last point is its
    // first).
    void Fit(const PolylinePoint* points, int count);

private:
    // Vertices 0..n, the ring's first repeated at n when closed; segment j runs from vertex j to j + 1.
    LivarotPoint Vertex(int i) const { return m_vertices[i]; }
    // The segment before vertex i (the ring's last before its first), -1 at an open run's start.
    int SegmentBefore(int i) const { return i > 0 ? i - 1 : m_closed ? m_count - 1 : -1; }
    LivarotPoint SampleAt(int i) const { return {m_x[i], m_y[i]}; }
    int LastSample() const { return static_cast<int>(m_x.size()) - 1; }

    // The samples of the vertices a..b (indices taken around the ring) and of the points between.
    void SampleRun(int a, int b);
    // Commands from vertex a, where the pen is, to vertex b.
    void FitRun(int a, int b);
    bool FitClosedArc();
    bool FitOpenArc();
    // The run's samples as cubics, pieces of a quarter turn at most halved until they fit.
    void FitCubics();
    void FitRange(int s, int e);
    // The least-squares cubic from sample s to e, its samples' parameters refined; false when some
    // sample stays farther than the tolerance from it.
    bool FitPiece(int s, int e, PathDescrCubicTo& cubic);
    bool IsStraight(int s, int e) const;
    // Whether every sample lies within the tolerance of the circle, each step turning the same way
    // by less than a quarter turn; turns: how often the samples pass the ray from the centre through
    // the first of them.
    bool OnCircle(LivarotPoint center, double radius, int& direction, int& turns) const;
    // Cubics along the circle from the pen, at startAngle, turning by span, to the point to.
    void EmitArc(LivarotPoint center, double radius, double startAngle, double span, LivarotPoint to);

    Path& m_out;
    const double m_threshold;
    const double m_tolerance;
    const double m_tolerance2;
    double m_spacing = 0.0;
    bool m_closed = false;
    int m_count = 0; // distinct vertices
    std::vector<LivarotPoint> m_vertices;
    std::vector<double> m_segmentLength;
    std::vector<LivarotPoint> m_direction; // each segment's unit direction
    std::vector<double> m_turn; // the sine of the turn at each vertex (0 at an open run's ends)
    std::vector<int> m_breaks;
    std::vector<char> m_corners;
    std::vector<double> m_x, m_y, m_length, m_parameters;
    // Each sample's vertex, -1 between vertices.
    std::vector<int> m_vertexOf;
    // The run the samples are of.
    int m_sampledFrom = -1;
    int m_sampledTo = -1;
};

void PolygonFitter::Fit(const PolylinePoint* points, int count)
{
    m_vertices.clear();
    m_sampledFrom = m_sampledTo = -1;
    for (int i = 0; i < count; i++) {
        const LivarotPoint p{points[i].x, points[i].y};
        if (m_vertices.empty() || std::fabs(p.x - m_vertices.back().x) > kSameVertex ||
            std::fabs(p.y - m_vertices.back().y) > kSameVertex)
            m_vertices.push_back(p);
    }
    const LivarotPoint first{points[0].x, points[0].y};
    const LivarotPoint last{points[count - 1].x, points[count - 1].y};
    m_closed = MaxAbsDiff(first, last) < 1e-5;
    if (m_closed && m_vertices.size() > 1 && MaxAbsDiff(m_vertices.back(), m_vertices.front()) < 1e-5)
        m_vertices.pop_back();
    const int n = static_cast<int>(m_vertices.size());
    m_count = n;
    if (n == 1) {
        m_out.MoveTo(first);
        m_out.LineTo(first);
        if (m_closed)
            m_out.Close();
        return;
    }
    if (n == 2)
        m_closed = false; // there and back: two lines, as an open run gives them
    if (m_closed)
        m_vertices.push_back(m_vertices.front());
    const int segments = m_closed ? n : n - 1;
    m_segmentLength.resize(segments);
    m_direction.resize(segments);
    double total = 0.0;
    for (int j = 0; j < segments; j++) {
        const LivarotPoint d = m_vertices[j + 1] - m_vertices[j];
        m_segmentLength[j] = Length(d);
        m_direction[j] = d / m_segmentLength[j];
        total += m_segmentLength[j];
    }
    m_spacing = std::max(kSampleSpacing * m_threshold, total / kMostSamples);
    m_x.reserve(2 * n + 2);
    m_y.reserve(2 * n + 2);
    m_length.reserve(2 * n + 2);
    m_vertexOf.reserve(2 * n + 2);
    m_parameters.reserve(2 * n + 2);

    // The ends of an open run count as corners: pieces end there.
    m_corners.assign(n, 0);
    m_turn.assign(n, 0.0);
    for (int i = 0; i < n; i++) {
        const int before = SegmentBefore(i);
        if (before < 0 || i == segments) {
            m_corners[i] = 1;
            continue;
        }
        const LivarotPoint u = m_direction[before];
        const LivarotPoint w = m_direction[i];
        m_turn[i] = std::fabs(Cross(u, w));
        m_corners[i] = Dot(u, w) < kCornerCosine;
    }
    m_breaks.assign(1, 0);
    for (int i = 1; i < n; i++)
        if (m_corners[i])
            m_breaks.push_back(i);
    if (m_closed)
        m_breaks.push_back(n);
    if (m_closed && m_breaks.size() == 2 && !m_corners[0] && FitClosedArc())
        return;
    m_out.MoveTo(m_vertices.front());
    for (size_t k = 0; k + 1 < m_breaks.size(); k++)
        FitRun(m_breaks[k], m_breaks[k + 1]);
    if (m_closed || (n == 2 && MaxAbsDiff(first, last) < 1e-5))
        m_out.Close();
}

void PolygonFitter::SampleRun(int a, int b)
{
    if (a == m_sampledFrom && b == m_sampledTo)
        return;
    m_sampledFrom = a;
    m_sampledTo = b;
    m_x.clear();
    m_y.clear();
    m_length.clear();
    m_vertexOf.clear();
    double length = 0.0;
    auto add = [&](LivarotPoint p, double at, int vertex) {
        m_x.push_back(p.x);
        m_y.push_back(p.y);
        m_length.push_back(at);
        m_vertexOf.push_back(vertex);
    };
    for (int j = a; j < b; j++) {
        const LivarotPoint p = Vertex(j);
        const LivarotPoint q = Vertex(j + 1);
        add(p, length, j);
        const double segment = m_segmentLength[j];
        // A curve that rounds a vertex turning by the angle a strays about w·a/4 from the polygon
        // between the vertex and a sample w from it, unseen: near a turning vertex the samples
        // close in.
        const double turn = std::max(m_turn[j], m_turn[j + 1 < m_count ? j + 1 : 0]);
        const double spacing = turn > 0.0 ? std::min(m_spacing, kKinkSpacing * m_threshold / turn) : m_spacing;
        const int pieces = segment > 2.0 * spacing ? static_cast<int>(std::ceil(segment / spacing)) : 2;
        for (int k = 1; k < pieces; k++) {
            const double f = static_cast<double>(k) / pieces;
            add(p + f * (q - p), length + f * segment, -1);
        }
        length += segment;
    }
    add(Vertex(b), length, b);
    m_parameters.resize(m_x.size());
}

void PolygonFitter::FitRun(int a, int b)
{
    if (b == a + 1) {
        m_out.LineTo(Vertex(b));
        return;
    }
    SampleRun(a, b);
    if (IsStraight(0, LastSample())) {
        m_out.LineTo(Vertex(b));
        return;
    }
    if (FitOpenArc())
        return;
    FitCubics();
}

bool PolygonFitter::OnCircle(LivarotPoint center, double radius, int& direction, int& turns) const
{
    direction = 0;
    turns = 0;
    const LivarotPoint ray = SampleAt(0) - center;
    LivarotPoint previous = ray;
    double previousSide = 0.0;
    const int last = LastSample();
    for (int i = 0; i <= last; i++) {
        const LivarotPoint r = SampleAt(i) - center;
        if (!(std::fabs(Length(r) - radius) <= m_tolerance))
            return false;
        if (i == 0)
            continue;
        const double cross = Cross(previous, r);
        if (!(Dot(previous, r) > 0.0) || cross == 0.0)
            return false;
        const int sign = cross > 0.0 ? 1 : -1;
        if (direction == 0)
            direction = sign;
        else if (sign != direction)
            return false;
        // Passing the ray: the side of it changes from behind to ahead (or onto it) in the turning
        // direction, on the ray's own half.
        const double side = direction * Cross(ray, r);
        if (previousSide < 0.0 && side >= 0.0 && (Dot(ray, previous) > 0.0 || Dot(ray, r) > 0.0))
            turns++;
        previous = r;
        previousSide = side;
    }
    return direction != 0;
}

bool PolygonFitter::FitClosedArc()
{
    const int n = m_count;
    if (n < 6)
        return false;
    // The algebraic (Kasa) circle of the vertices, in coordinates about their mean.
    double mx = 0.0, my = 0.0;
    for (int i = 0; i < n; i++) {
        mx += m_vertices[i].x;
        my += m_vertices[i].y;
    }
    mx /= n;
    my /= n;
    double suu = 0.0, suv = 0.0, svv = 0.0, suuu = 0.0, svvv = 0.0, suvv = 0.0, svuu = 0.0;
    for (int i = 0; i < n; i++) {
        const double u = m_vertices[i].x - mx;
        const double v = m_vertices[i].y - my;
        suu += u * u;
        suv += u * v;
        svv += v * v;
        suuu += u * u * u;
        svvv += v * v * v;
        suvv += u * v * v;
        svuu += v * u * u;
    }
    const double det = suu * svv - suv * suv;
    if (!(det > 1e-12 * (suu + svv) * (suu + svv)))
        return false;
    const double bu = 0.5 * (suuu + suvv);
    const double bv = 0.5 * (svvv + svuu);
    const double uc = (svv * bu - suv * bv) / det;
    const double vc = (suu * bv - suv * bu) / det;
    const double radius = std::sqrt(uc * uc + vc * vc + (suu + svv) / n);
    if (!std::isfinite(radius) || !(radius <= kLargestRadius * m_threshold))
        return false;
    // Most rings are no circle: their vertices tell, before any sample is made.
    for (int i = 0; i < n; i++)
        if (!(std::fabs(Length(m_vertices[i] - LivarotPoint{mx + uc, my + vc}) - radius) <= m_tolerance))
            return false;
    SampleRun(0, n);
    const LivarotPoint center{mx + uc, my + vc};
    int direction = 0;
    int turns = 0;
    if (!OnCircle(center, radius, direction, turns) || turns != 1)
        return false;
    const LivarotPoint r = Vertex(0) - center;
    const double start = std::atan2(r.y, r.x);
    const LivarotPoint from = center + radius * LivarotPoint{std::cos(start), std::sin(start)};
    m_out.MoveTo(from);
    EmitArc(center, radius, start, direction * 2.0 * std::numbers::pi, from);
    m_out.Close();
    return true;
}

bool PolygonFitter::FitOpenArc()
{
    const LivarotPoint from = SampleAt(0);
    const LivarotPoint to = SampleAt(LastSample());
    const LivarotPoint chord = to - from;
    const double chordLength = Length(chord);
    if (!(chordLength > m_tolerance))
        return false;
    // The centre lies on the chord's bisector, so the arc ends where the run does: the offset s
    // along it that fits the samples best (algebraically) is a linear least-squares answer.
    const LivarotPoint middle = 0.5 * (from + to);
    const LivarotPoint normal{-chord.y / chordLength, chord.x / chordLength};
    const double half2 = 0.25 * chordLength * chordLength;
    double gh = 0.0, hh = 0.0;
    for (int i = 1; i < LastSample(); i++) {
        const LivarotPoint d = SampleAt(i) - middle;
        const double g = SquaredLength(d) - half2;
        const double h = Dot(normal, d);
        gh += g * h;
        hh += h * h;
    }
    if (!(hh > 0.0))
        return false;
    const double s = gh / (2.0 * hh);
    const double radius = std::sqrt(half2 + s * s);
    if (!std::isfinite(radius) || !(radius <= kLargestRadius * m_threshold))
        return false;
    const LivarotPoint center = middle + s * normal;
    int direction = 0;
    int turns = 0;
    if (!OnCircle(center, radius, direction, turns) || turns != 0)
        return false;
    const LivarotPoint a = from - center;
    const LivarotPoint b = to - center;
    const double start = std::atan2(a.y, a.x);
    double span = std::atan2(b.y, b.x) - start;
    if (direction > 0) {
        while (span <= 0.0)
            span += 2.0 * std::numbers::pi;
    } else {
        while (span >= 0.0)
            span -= 2.0 * std::numbers::pi;
    }
    EmitArc(center, radius, start, span, to);
    return true;
}

void PolygonFitter::EmitArc(LivarotPoint center, double radius, double startAngle, double span, LivarotPoint to)
{
    int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(span) / (0.5 * std::numbers::pi) - 1e-9)));
    while (pieces < 4096 && ArcCubicError(radius, std::fabs(span) / pieces) > kArcCubicShare * m_threshold)
        pieces++;
    const double step = span / pieces;
    const double handle = 4.0 * std::tan(step / 4.0) * radius;
    auto tangent = [&](double angle) { return handle * LivarotPoint{-std::sin(angle), std::cos(angle)}; };
    for (int j = 0; j < pieces; j++) {
        const double a0 = startAngle + j * step;
        const double a1 = startAngle + (j + 1) * step;
        const LivarotPoint q = j + 1 == pieces ? to : center + radius * LivarotPoint{std::cos(a1), std::sin(a1)};
        m_out.CubicTo(q, tangent(a0), tangent(a1));
    }
}

bool PolygonFitter::IsStraight(int s, int e) const
{
    const LivarotPoint from = SampleAt(s);
    const LivarotPoint chord = SampleAt(e) - from;
    const double length = Length(chord);
    if (!(length > m_tolerance))
        return false;
    double along = -m_tolerance;
    for (int i = s + 1; i < e; i++) {
        const LivarotPoint d = SampleAt(i) - from;
        if (!(std::fabs(Cross(chord, d)) <= m_tolerance * length))
            return false;
        const double at = Dot(chord, d) / length;
        // The samples go forward along the chord (a line that doubles back is no line).
        if (!(at >= along - m_tolerance) || !(at <= length + m_tolerance))
            return false;
        along = std::max(along, at);
    }
    return true;
}

bool PolygonFitter::FitPiece(int s, int e, PathDescrCubicTo& cubic)
{
    const int count = e - s + 1;
    if (count < 4)
        return false;
    const double total = m_length[e] - m_length[s];
    if (!(total > 0.0))
        return false;
    for (int i = 0; i < count; i++)
        m_parameters[i] = (m_length[s + i] - m_length[s]) / total;
    const LivarotPoint p0 = SampleAt(s);
    const LivarotPoint p3 = SampleAt(e);
    for (int round = 0;; round++) {
        // The inner control points that fit the samples best at their parameters.
        double m11 = 0.0, m12 = 0.0, m22 = 0.0;
        LivarotPoint r1{0.0, 0.0}, r2{0.0, 0.0};
        for (int i = 1; i + 1 < count; i++) {
            const double t = m_parameters[i];
            const double u = 1.0 - t;
            const double b1 = 3.0 * t * u * u;
            const double b2 = 3.0 * t * t * u;
            const LivarotPoint r = SampleAt(s + i) - (u * u * u) * p0 - (t * t * t) * p3;
            m11 += b1 * b1;
            m12 += b1 * b2;
            m22 += b2 * b2;
            r1 = r1 + b1 * r;
            r2 = r2 + b2 * r;
        }
        const double det = m11 * m22 - m12 * m12;
        if (!(det > 1e-12 * m11 * m22))
            return false;
        const LivarotPoint c1 = (m22 * r1 - m12 * r2) / det;
        const LivarotPoint c2 = (m11 * r2 - m12 * r1) / det;
        // The error at the samples' parameters; twice the tolerance off or more, moving the
        // parameters does not bring it within.
        double largest = 0.0;
        for (int i = 1; i + 1 < count && largest <= 4.0 * m_tolerance2; i++)
            largest = std::max(largest, SquaredLength(SampleAt(s + i) - Bezier(p0, c1, c2, p3, m_parameters[i])));
        const LivarotPoint d1 = 3.0 * (c1 - p0), d2 = 3.0 * (c2 - c1), d3 = 3.0 * (p3 - c2);
        if (largest <= m_tolerance2) {
            cubic.p = p3;
            cubic.startTangent = d1;
            cubic.endTangent = d3;
            return true;
        }
        if (round == kRefinements || largest > 4.0 * m_tolerance2)
            return false;
        // A Newton step of each parameter towards its sample's nearest point on the cubic.
        for (int i = 1; i + 1 < count; i++) {
            const double t = m_parameters[i];
            const double u = 1.0 - t;
            const LivarotPoint a = SampleAt(s + i) - Bezier(p0, c1, c2, p3, t);
            const LivarotPoint first = u * u * d1 + 2.0 * t * u * d2 + t * t * d3;
            const LivarotPoint second = 2.0 * (u * (d2 - d1) + t * (d3 - d2));
            const double den = SquaredLength(first) - Dot(a, second);
            if (den > 1e-12)
                m_parameters[i] = std::clamp(t + Dot(a, first) / den, m_parameters[i - 1], 1.0);
        }
    }
}

void PolygonFitter::FitRange(int s, int e)
{
    if (e == s + 1 || IsStraight(s, e)) {
        m_out.LineTo(SampleAt(e));
        return;
    }
    PathDescrCubicTo cubic({0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0});
    if (FitPiece(s, e, cubic)) {
        m_out.CubicTo(cubic.p, cubic.startTangent, cubic.endTangent);
        return;
    }
    if (e - s < 4) {
        // Too few samples to halve: the polygon itself.
        for (int i = s + 1; i <= e; i++)
            m_out.LineTo(SampleAt(i));
        return;
    }
    const int middle = s + (e - s) / 2;
    FitRange(s, middle);
    FitRange(middle, e);
}

void PolygonFitter::FitCubics()
{
    // Pieces turning by an eighth of a turn at most, each halved until it fits.
    const int last = LastSample();
    int s = 0;
    double turned = 0.0;
    for (int i = 1; i < last; i++) {
        const int v = m_vertexOf[i];
        if (v < 0)
            continue;
        turned += m_turn[v];
        if (turned > kMostTurning) {
            FitRange(s, i);
            s = i;
            turned = 0.0;
        }
    }
    FitRange(s, last);
}

} // namespace

int Path::SimplifyPolygon(double threshold)
{
    const int count = static_cast<int>(points.size());
    if (count < 2)
        return count;
    Clear();
    if (!(threshold > 0.0) || !std::isfinite(threshold))
        return count;
    PolygonFitter fitter(*this, threshold);
    int start = 0;
    while (start < count) {
        int end = start + 1;
        while (end < count && points[end].kind != PolylinePoint::MOVE)
            end++;
        if (end - start >= 2)
            fitter.Fit(&points[start], end - start);
        start = end;
    }
    return count;
}
