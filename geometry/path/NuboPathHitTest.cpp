// Where the mouse meets a path: nearest segments, segment and containment tests, crossing
// outlines, node picking, and dragging a grabbed segment.

#include "core/DocumentUnits.h"
#include "geometry/math/Polynomial.h"
#include "geometry/path/NuboPathHit.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/SegmentWalk.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kNearestStart = 999999999.0; // the best distance a nearest-segment search starts from
constexpr double kHitStart = 999999.0; // the same for the plain segment hit test
constexpr double kAreaTolerance = 4.0; // open outlines count as hit this close
constexpr double kWideAreaTolerance = 5.0;
constexpr double kCrossingStep = 5.0; // outlines are flattened at this step before crossing tests
constexpr double kNodeRadius = 3.0; // NodeAtPoint, document units either way
constexpr double kNearestNodeRadius = 7.0 / kUnitsPerInch; // NearestNode, inches
// A curve grabbed this close to an end still bends: the weights of the drag divide by t·(1 − t).
constexpr double kDragParameterMargin = 0.01;

inline PointD At(const CZR_NuboPathNode& node)
{
    return {node.x, node.y};
}

// Distance from q to the box of the points: no point of a segment inside their hull is nearer.
double BoxDistance(const PointD& q, std::initializer_list<const CZR_NuboPathNode*> points)
{
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    for (const CZR_NuboPathNode* p : points) {
        minX = std::min(minX, p->x);
        maxX = std::max(maxX, p->x);
        minY = std::min(minY, p->y);
        maxY = std::max(maxY, p->y);
    }
    const double dx = std::max({minX - q.x, 0.0, q.x - maxX});
    const double dy = std::max({minY - q.y, 0.0, q.y - maxY});
    return std::hypot(dx, dy);
}

// Distance from q to the box; 0 inside it.
double BoxDistance(const PointD& q, const PathBox& box)
{
    const double dx = std::max({box.minX - q.x, 0.0, q.x - box.maxX});
    const double dy = std::max({box.minY - q.y, 0.0, q.y - box.maxY});
    return std::hypot(dx, dy);
}

// The list searches pass over whole sub-paths by their control box, which holds every node (every
// operation that builds, edits or transforms a sub-path keeps it so): the nodes of a large drawing
// are not read one by one for each mouse move.

// The point of the line from p to e nearest to q, the projection clamped to the segment.
PointD NearestOnLine(const PointD& q, const PointD& p, const PointD& e)
{
    const double lx = p.x - e.x;
    const double ly = p.y - e.y;
    const double length2 = lx * lx + ly * ly;
    if (length2 == 0.0)
        return e;
    const double u = ((q.x - e.x) * lx + (q.y - e.y) * ly) / length2;
    if (u < 0.0)
        return e;
    if (u > 1.0)
        return p;
    return {e.x + u * lx, e.y + u * ly};
}

// One segment of a walk: its first node index after the start anchor, and whether it is a curve.
struct SegmentRef {
    size_t index = 0; // a line's end anchor, or a curve's first control point
    bool curve = false;
    size_t End() const { return curve ? index + 2 : index; }
};

struct SegmentResult {
    SegmentRef segment;
    double distance = 0.0;
    PointD point;
};

// The walk shared by the nearest-segment search and the hit test. Segments are taken in order;
// one closer than the best so far becomes the best, and one closer than stop ends the walk.
// Only segments that can decide the answer are measured exactly: one whose box lies farther
// than the nearest segment end (a point on the outline) and no nearer than stop can neither
// win nor stop the walk, so skipping it gives the same answer at a fraction of the cost.
// Returns false when nothing came closer than start. With a bar, a sub-path whose every box
// lies at least that far away is left out at once (it cannot beat a sibling's result).
bool WalkNearest(const NodeVector& nodes, const PointD& q, double stop, double start,
                 const CZR_NuboPathNode* ignoredEnd, double bar, SegmentResult& result)
{
    const size_t first = FirstAnchorIndex(nodes);
    if (first >= nodes.size())
        return false;
    auto forEach = [&](auto&& visit) {
        WalkSegments(
            nodes, first,
            [&](size_t i) {
                if (nodes[i].get() != ignoredEnd)
                    visit(SegmentRef{i, false});
            },
            [&](size_t i) {
                if (nodes[i + 2].get() != ignoredEnd)
                    visit(SegmentRef{i, true});
            });
    };
    double bound = start;
    double nearestBox = HUGE_VAL;
    forEach([&](const SegmentRef& s) {
        const CZR_NuboPathNode& a = *nodes[s.index - 1];
        const CZR_NuboPathNode& e = *nodes[s.End()];
        bound = std::min({bound, std::hypot(a.x - q.x, a.y - q.y), std::hypot(e.x - q.x, e.y - q.y)});
        if (bar < HUGE_VAL) {
            const double box = s.curve ? BoxDistance(q, {&a, nodes[s.index].get(), nodes[s.index + 1].get(), &e})
                                       : BoxDistance(q, {&a, &e});
            nearestBox = std::min(nearestBox, box);
        }
    });
    if (bar < HUGE_VAL && !(nearestBox < bar))
        return false;
    // Rounding of the exact measure may land a hair beyond the box bound.
    const double limit = bound + 1e-9 * (1.0 + bound);

    double best = start;
    bool improved = false;
    bool stopped = false;
    forEach([&](const SegmentRef& s) {
        if (stopped)
            return;
        const CZR_NuboPathNode& a = *nodes[s.index - 1];
        const CZR_NuboPathNode& e = *nodes[s.End()];
        PointD point;
        if (s.curve) {
            const CZR_NuboPathNode& c1 = *nodes[s.index];
            const CZR_NuboPathNode& c2 = *nodes[s.index + 1];
            const double box = BoxDistance(q, {&a, &c1, &c2, &e});
            if (box > limit && !(box < stop))
                return;
            const PointD controls[4] = {At(a), At(c1), At(c2), At(e)};
            CZR_PolynomialSolver::NearestPointOnCurve(point, controls, nullptr, q.x, q.y);
        } else {
            const double box = BoxDistance(q, {&a, &e});
            if (box > limit && !(box < stop))
                return;
            point = NearestOnLine(q, At(a), At(e));
        }
        const double distance = std::hypot(q.x - point.x, q.y - point.y);
        if (!(distance < best))
            return;
        best = distance;
        improved = true;
        result = {s, distance, point};
        if (distance < stop)
            stopped = true;
    });
    return improved;
}

void FillHit(CZR_NuboPathHit& hit, const NodeVector& nodes, const SegmentResult& found)
{
    const SegmentRef& s = found.segment;
    hit.startAnchor = nodes[s.index - 1].get();
    hit.endAnchor = nodes[s.End()].get();
    if (s.curve) {
        hit.kind = CZR_NuboPathHit::kCurve;
        hit.firstControl = nodes[s.index].get();
        hit.secondControl = nodes[s.index + 1].get();
    } else {
        hit.kind = CZR_NuboPathHit::kLine;
    }
    hit.x = found.point.x;
    hit.y = found.point.y;
}

bool SearchSubPath(const CZR_NuboSubPath& subPath, CZR_NuboPathHit* hit, double* distance, const PointD& q, double stop,
                   double bar)
{
    SegmentResult found;
    if (!WalkNearest(subPath.Nodes(), q, stop, kNearestStart, nullptr, bar, found))
        return false;
    if (hit)
        FillHit(*hit, subPath.Nodes(), found);
    if (distance)
        *distance = found.distance;
    return true;
}

// The even-odd crossing rule of the enclosure test, for the edge from p to q.
inline bool EdgeCrosses(double x, double y, const PointD& p, const PointD& q)
{
    return ((y >= p.y && y < q.y) || (y >= q.y && y < p.y)) && x < (q.x - p.x) * (y - p.y) / (q.y - p.y) + p.x;
}

inline double Bernstein(double t, double a, double b, double c, double d)
{
    const double u = 1.0 - t;
    return u * u * u * a + 3.0 * u * u * t * b + 3.0 * u * t * t * c + t * t * t * d;
}

// How many times the ray from (x, y) to the right crosses the cubic, by the edge rule applied to
// each piece of the curve on which y only rises or only falls: a piece counts when y lies in
// [its lower end, its upper end) and the piece passes right of x at that height.
int CubicCrossings(double x, double y, const PointD& p0, const PointD& p1, const PointD& p2, const PointD& p3)
{
    if (y < std::min({p0.y, p1.y, p2.y, p3.y}) || y > std::max({p0.y, p1.y, p2.y, p3.y}))
        return 0;
    if (x >= std::max({p0.x, p1.x, p2.x, p3.x}))
        return 0;
    const bool leftOfAll = x < std::min({p0.x, p1.x, p2.x, p3.x});
    // Turning points of y: roots of the derivative, a quadratic, inside (0, 1).
    const double d0 = p1.y - p0.y, d1 = p2.y - p1.y, d2 = p3.y - p2.y;
    const double a = d0 - 2.0 * d1 + d2, b = 2.0 * (d1 - d0), c = d0;
    double cuts[4] = {0.0, 0.0, 0.0, 0.0};
    int count = 1;
    auto addRoot = [&](double t) {
        if (t > 0.0 && t < 1.0)
            cuts[count++] = t;
    };
    if (a != 0.0) {
        const double disc = b * b - 4.0 * a * c;
        if (disc > 0.0) {
            const double s = std::sqrt(disc);
            const double q = -0.5 * (b + std::copysign(s, b));
            addRoot(q / a);
            if (q != 0.0)
                addRoot(c / q);
        }
    } else if (b != 0.0) {
        addRoot(-c / b);
    }
    if (count == 3 && cuts[1] > cuts[2])
        std::swap(cuts[1], cuts[2]);
    cuts[count++] = 1.0;
    double ys[4];
    for (int k = 0; k < count; ++k)
        ys[k] = k == 0 ? p0.y : (k == count - 1 ? p3.y : Bernstein(cuts[k], p0.y, p1.y, p2.y, p3.y));
    int crossings = 0;
    for (int k = 0; k + 1 < count; ++k) {
        const double ya = ys[k], yb = ys[k + 1];
        if (!((y >= ya && y < yb) || (y >= yb && y < ya)))
            continue;
        if (leftOfAll) {
            ++crossings;
            continue;
        }
        // Bisection on the monotone piece for the parameter at height y.
        double lo = cuts[k], hi = cuts[k + 1];
        const bool rising = yb > ya;
        for (int iteration = 0; iteration < 64 && hi - lo > 1e-15; ++iteration) {
            const double mid = 0.5 * (lo + hi);
            const double ym = Bernstein(mid, p0.y, p1.y, p2.y, p3.y);
            if ((ym < y) == rising)
                lo = mid;
            else
                hi = mid;
        }
        if (x < Bernstein(0.5 * (lo + hi), p0.x, p1.x, p2.x, p3.x))
            ++crossings;
    }
    return crossings;
}

// Whether segments a-b and e-f meet. Parallel segments meet only when they lie on one line and
// overlap; a segment of zero length meets what passes through its point.
bool SegmentsMeet(const PointD& a, const PointD& b, const PointD& e, const PointD& f)
{
    const double o = (b.x - a.x) * (f.y - e.y) - (b.y - a.y) * (f.x - e.x);
    if (o != 0.0) {
        const double s = ((a.y - e.y) * (f.x - e.x) - (a.x - e.x) * (f.y - e.y)) / o;
        const double v = ((b.x - a.x) * (a.y - e.y) - (b.y - a.y) * (a.x - e.x)) / o;
        return s >= 0.0 && s <= 1.0 && v >= 0.0 && v <= 1.0;
    }
    auto cross = [](const PointD& u, const PointD& p, const PointD& q) {
        return (q.x - p.x) * (u.y - p.y) - (q.y - p.y) * (u.x - p.x);
    };
    // Overlap of the projections of p and q on the segment from s0 to s1, all on one line.
    auto overlaps = [](const PointD& s0, const PointD& s1, const PointD& p, const PointD& q) {
        const double dx = s1.x - s0.x, dy = s1.y - s0.y;
        const double tp = (p.x - s0.x) * dx + (p.y - s0.y) * dy;
        const double tq = (q.x - s0.x) * dx + (q.y - s0.y) * dy;
        return std::max(std::min(tp, tq), 0.0) <= std::min(std::max(tp, tq), dx * dx + dy * dy);
    };
    if (!(e == f))
        return cross(a, e, f) == 0.0 && cross(b, e, f) == 0.0 && overlaps(e, f, a, b);
    if (!(a == b))
        return cross(e, a, b) == 0.0 && overlaps(a, b, e, e);
    return a == e;
}

std::vector<PointD> CrossingPolyline(const CZR_NuboSubPath& subPath)
{
    NodeVector nodes;
    std::vector<PointD> points;
    if (subPath.FlattenToNodes(nodes, false, 1.0, kCrossingStep) < 0.0)
        return points;
    points.reserve(nodes.size());
    for (const auto& node : nodes)
        points.push_back({node->x, node->y});
    return points;
}

// The candidate rule of the node searches.
bool Pickable(const CZR_NuboPathNode& node, int flags)
{
    if (!node.shown)
        return false;
    if (flags & kPickUnselectedOnly)
        return !node.selected && (node.IsAnchor() || !(flags & kPickAnchorsOnly));
    return node.IsAnchor() || (!(flags & kPickAnchorsOnly) && (!(flags & kPickDrawnHandlesOnly) || node.handleDrawn));
}

} // namespace

// ---- Sub-path ----------------------------------------------------------------------------------

bool CZR_NuboSubPath::NearestSegment(CZR_NuboPathHit* hit, double* distance, double x, double y,
                                     double stopDistance) const
{
    if (!IsFinitePoint(x, y))
        return false;
    return SearchSubPath(*this, hit, distance, {x, y}, stopDistance, HUGE_VAL);
}

bool CZR_NuboSubPath::HitTest(CZR_NuboPathHit* hit, int flags, double x, double y, double tolerance) const
{
    if ((flags & kHitSkipHoles) && role == kRoleHole)
        return false;
    if (!IsFinitePoint(x, y))
        return false;
    const CZR_NuboPathNode* ignored = (flags & kHitIgnoreLastSegment) ? LastNode() : nullptr;
    SegmentResult found;
    if (!WalkNearest(m_nodes, {x, y}, tolerance, kHitStart, ignored, HUGE_VAL, found))
        return tolerance > kHitStart;
    if (hit) {
        hit->startAnchor = m_nodes[found.segment.index - 1].get();
        hit->endAnchor = m_nodes[found.segment.End()].get();
    }
    return tolerance > found.distance;
}

bool CZR_NuboSubPath::ContainsPoint(double x, double y) const
{
    const size_t first = FirstAnchorIndex(m_nodes);
    if (first >= m_nodes.size() || !IsFinitePoint(x, y))
        return false;
    const PointD start = At(*m_nodes[first]);
    PointD last = start;
    int crossings = 0;
    WalkSegments(
        m_nodes, first,
        [&](size_t i) {
            const PointD e = At(*m_nodes[i]);
            crossings += EdgeCrosses(x, y, last, e) ? 1 : 0;
            last = e;
        },
        [&](size_t i) {
            const PointD e = At(*m_nodes[i + 2]);
            crossings += CubicCrossings(x, y, last, At(*m_nodes[i]), At(*m_nodes[i + 1]), e);
            last = e;
        });
    crossings += EdgeCrosses(x, y, last, start) ? 1 : 0;
    return (crossings & 1) != 0;
}

bool CZR_NuboSubPath::Intersects(const CZR_NuboSubPath& other) const
{
    const PathBox& a = outlineBox;
    const PathBox& b = other.outlineBox;
    if (b.minX > a.maxX || a.minX > b.maxX || b.minY > a.maxY || a.minY > b.maxY)
        return false;
    const std::vector<PointD> mine = CrossingPolyline(*this);
    const std::vector<PointD> theirs = CrossingPolyline(other);
    for (size_t i = 1; i < theirs.size(); ++i) {
        const PointD& p = theirs[i - 1];
        const PointD& q = theirs[i];
        const double minX = std::min(p.x, q.x), maxX = std::max(p.x, q.x);
        const double minY = std::min(p.y, q.y), maxY = std::max(p.y, q.y);
        for (size_t k = 1; k < mine.size(); ++k) {
            const PointD& e = mine[k - 1];
            const PointD& f = mine[k];
            if (std::max(e.x, f.x) < minX || std::min(e.x, f.x) > maxX || std::max(e.y, f.y) < minY ||
                std::min(e.y, f.y) > maxY)
                continue;
            if (SegmentsMeet(p, q, e, f))
                return true;
        }
    }
    return false;
}

// ---- Path list: segments and area -----------------------------------------------------------------

bool CZR_NuboPathList::NearestSegment(CZR_NuboPathHit& hit, int flags, double* distance, double x, double y,
                                      double tolerance)
{
    if (!IsFinitePoint(x, y))
        return false;
    const bool skipHoles = (flags & kHitSkipHoles) != 0;
    if (skipHoles && m_nestingStale)
        ClassifyNesting();
    const PointD q{x, y};
    auto searched = [&](const CZR_NuboSubPath* subPath) {
        return !(skipHoles && subPath->role == CZR_NuboSubPath::kRoleHole);
    };
    // The first anchor of a sub-path with a segment lies on the outline: the answer is no farther
    // than the nearest of them, unless a sub-path within the tolerance comes first. A sub-path
    // whose box lies beyond both can be neither and is passed over.
    double reach = HUGE_VAL;
    for (const CZR_NuboSubPath* subPath : m_subPaths) {
        const NodeVector& nodes = subPath->Nodes();
        const size_t first = FirstAnchorIndex(nodes);
        const bool hasSegment =
            first + 1 < nodes.size() && (nodes[first + 1]->IsAnchor() || nodes.size() - (first + 1) >= 3);
        if (searched(subPath) && hasSegment)
            reach = std::min(reach, std::hypot(nodes[first]->x - x, nodes[first]->y - y));
    }
    const double limit = std::max(reach + 1e-9 * (1.0 + reach), tolerance);
    double best = kNearestStart;
    int found = 0;
    for (const CZR_NuboSubPath* subPath : m_subPaths) {
        if (!searched(subPath) || BoxDistance(q, subPath->controlBox) > limit)
            continue;
        CZR_NuboPathHit candidate;
        double d = 0.0;
        // A sub-path that lies wholly farther than the best so far cannot replace it.
        if (!SearchSubPath(*subPath, &candidate, &d, q, tolerance, found ? best : HUGE_VAL))
            continue;
        ++found;
        if (d < best) {
            hit = candidate;
            if (distance)
                *distance = d;
            best = d;
            if (tolerance >= d)
                return true;
        }
    }
    if (m_auxiliaryPoints && m_auxiliaryPoints->size() >= 2) {
        const CZR_NuboPathNode* node = m_auxiliaryPoints->front().node;
        if (node && node->IsControl()) {
            const double d = std::hypot(node->x - x, node->y - y);
            if (d <= tolerance && d < best) {
                hit.kind = CZR_NuboPathHit::kCurve;
                hit.x = node->x;
                hit.y = node->y;
                if (distance)
                    *distance = d;
                return true;
            }
        }
    }
    if (!found)
        return false;
    if (distance)
        *distance = best;
    return true;
}

bool CZR_NuboPathList::HitTest(CZR_NuboPathHit* hit, int flags, double x, double y, double tolerance)
{
    if ((flags & kHitSkipHoles) && m_nestingStale)
        ClassifyNesting();
    const PointD q{x, y};
    for (const CZR_NuboSubPath* subPath : m_subPaths) {
        // Without a record to fill, a sub-path whose box lies beyond the tolerance has nothing to say.
        if (!hit && !(BoxDistance(q, subPath->controlBox) < tolerance))
            continue;
        if (subPath->HitTest(hit, flags, x, y, tolerance))
            return true;
    }
    return false;
}

bool CZR_NuboPathList::Contains(int flags, double x, double y)
{
    if (!IsFinitePoint(x, y))
        return false;
    const bool skipHoles = (flags & kHitSkipHoles) != 0;
    if (skipHoles && m_nestingStale)
        ClassifyNesting();
    const double tolerance = (flags & kHitWideTolerance) ? kWideAreaTolerance : kAreaTolerance;
    const PointD q{x, y};
    int inside = 0;
    for (const CZR_NuboSubPath* subPath : m_subPaths) {
        if (skipHoles && subPath->role == CZR_NuboSubPath::kRoleHole)
            continue;
        const PathBox& box = subPath->controlBox;
        if (subPath->closed) {
            const bool outsideBox = x < box.minX || x > box.maxX || y < box.minY || y > box.maxY;
            if (!outsideBox && subPath->ContainsPoint(x, y))
                ++inside;
        } else if (BoxDistance(q, box) < tolerance && subPath->HitTest(nullptr, 0, x, y, tolerance)) {
            return true;
        }
    }
    return (inside & 1) != 0;
}

// ---- Path list: nodes ---------------------------------------------------------------------------------

namespace {

// Calls visit(node) for every candidate node of the searches inside the area, in order, until it
// returns true; sub-paths whose box misses the area are passed over.
template <class Visit>
void ForEachCandidate(const std::vector<CZR_NuboSubPath*>& subPaths, int flags, const PathBox& area, Visit&& visit)
{
    for (const CZR_NuboSubPath* subPath : subPaths) {
        if ((flags & kPickSkipHoles) && subPath->role == CZR_NuboSubPath::kRoleHole)
            continue;
        const PathBox& box = subPath->controlBox;
        if (box.minX > area.maxX || box.maxX < area.minX || box.minY > area.maxY || box.maxY < area.minY)
            continue;
        const NodeVector& nodes = subPath->Nodes();
        size_t count = nodes.size();
        if ((flags & kPickSkipLastNode) && count > 0)
            --count;
        for (size_t i = subPath->closed ? 1 : 0; i < count; ++i)
            if (Pickable(*nodes[i], flags) && visit(nodes[i].get()))
                return;
    }
}

} // namespace

CZR_NuboPathNode* CZR_NuboPathList::NodeAtPoint(double x, double y, int flags)
{
    if (!IsFinitePoint(x, y))
        return nullptr;
    if ((flags & kPickSkipHoles) && m_nestingStale)
        ClassifyNesting();
    const double px = x * kUnitsPerInch;
    const double py = y * kUnitsPerInch;
    CZR_NuboPathNode* match = nullptr;
    const PathBox area{px - kNodeRadius, py - kNodeRadius, px + kNodeRadius, py + kNodeRadius};
    ForEachCandidate(m_subPaths, flags, area, [&](CZR_NuboPathNode* node) {
        if (std::fabs(px - node->x) <= kNodeRadius && std::fabs(py - node->y) <= kNodeRadius)
            match = node;
        return match != nullptr;
    });
    return match;
}

long CZR_NuboPathList::CollectNodesInRect(std::vector<CZR_NuboPathNode*>& out, int flags, double x, double y,
                                          double width, double height)
{
    const double left = x * kUnitsPerInch;
    const double top = y * kUnitsPerInch;
    const double right = left + width * kUnitsPerInch;
    const double bottom = top + height * kUnitsPerInch;
    if (!IsFinitePoint(left, top) || !IsFinitePoint(right, bottom))
        return static_cast<long>(out.size());
    if ((flags & kPickSkipHoles) && m_nestingStale)
        ClassifyNesting();
    ForEachCandidate(m_subPaths, flags, PathBox{left, top, right, bottom}, [&](CZR_NuboPathNode* node) {
        if (left <= node->x && node->x <= right && top <= node->y && node->y <= bottom)
            out.push_back(node);
        return false;
    });
    return static_cast<long>(out.size());
}

CZR_NuboPathNode* CZR_NuboPathList::NearestNodeInSquare(int flags, double* distance, double x, double y,
                                                        double halfSide)
{
    std::vector<CZR_NuboPathNode*> candidates;
    CollectNodesInRect(candidates, flags, x - halfSide, y - halfSide, 2.0 * halfSide, 2.0 * halfSide);
    CZR_NuboPathNode* nearest = nullptr;
    double best = HUGE_VAL;
    const double px = x * kUnitsPerInch;
    const double py = y * kUnitsPerInch;
    for (CZR_NuboPathNode* node : candidates) {
        const double d = std::hypot(node->x - px, node->y - py);
        if (d < best) {
            best = d;
            nearest = node;
        }
    }
    if (nearest && distance)
        *distance = best;
    return nearest;
}

CZR_NuboPathNode* CZR_NuboPathList::NearestNode(int flags, double* distance, double x, double y)
{
    if (CZR_NuboPathNode* node = NearestNodeInSquare(flags, distance, x, y, kNearestNodeRadius))
        return node;
    if (!m_auxiliaryPoints || (flags & kPickAnchorsOnly) || !IsFinitePoint(x, y))
        return nullptr;
    if (flags & kPickDrawnHandlesOnly) {
        const CZR_NuboPathNode* last = m_subPaths.empty() ? nullptr : m_subPaths.front()->LastNode();
        if (last && !last->selected)
            return nullptr;
    }
    if (m_auxiliaryPoints->size() < 2)
        return nullptr;
    CZR_NuboPathNode* node = m_auxiliaryPoints->front().node;
    if (!node || !node->IsControl())
        return nullptr;
    if (distance)
        *distance = std::hypot(node->x - x * kUnitsPerInch, node->y - y * kUnitsPerInch);
    return node;
}

// ---- Segment hits and dragging -----------------------------------------------------------------------

CZR_NuboPathHit& CZR_NuboPathHit::operator=(const CZR_NuboPathHit& other)
{
    if (this == &other)
        return *this;
    kind = other.kind;
    startAnchor = other.startAnchor;
    endAnchor = other.endAnchor;
    firstControl = other.firstControl;
    secondControl = other.secondControl;
    x = other.x;
    y = other.y;
    return *this;
}

bool CZR_NuboPathHit::CopyCurvePoints(std::array<PointD, 4>& out) const
{
    if (!startAnchor || !endAnchor || !startAnchor->next || !startAnchor->next->IsControl() || !endAnchor->prev ||
        !endAnchor->prev->IsControl())
        return false;
    out = {At(*startAnchor), At(*startAnchor->next), At(*endAnchor->prev), At(*endAnchor)};
    return true;
}

void CZR_NuboPathHit::BeginCurveDrag(double px, double py)
{
    if (!IsFinitePoint(px, py))
        return;
    dragX = px;
    dragY = py;
    curveCopy.reset();
    auto copy = std::make_unique<std::array<PointD, 4>>();
    if (!CopyCurvePoints(*copy))
        return;
    firstControl = startAnchor->next;
    secondControl = endAnchor->prev;
    PointD nearest;
    double t = 0.0;
    CZR_PolynomialSolver::NearestPointOnCurve(nearest, copy->data(), &t, px * kUnitsPerInch, py * kUnitsPerInch);
    parameter = t;
    curveCopy = std::move(copy);
}

namespace {

// How much of a drag the second control point takes, by where the curve was grabbed.
double SecondControlWeight(double t)
{
    if (t <= 1.0 / 6.0)
        return 0.0;
    if (t <= 0.5) {
        const double k = (6.0 * t - 1.0) / 2.0;
        return k * k * k / 2.0;
    }
    if (t <= 5.0 / 6.0) {
        const double k = (6.0 * (1.0 - t) - 1.0) / 2.0;
        return 1.0 - k * k * k / 2.0;
    }
    return 1.0;
}

void MoveBoth(CZR_NuboPathNode& node, const PointD& p)
{
    node.x = node.baseX = p.x;
    node.y = node.baseY = p.y;
}

} // namespace

void CZR_NuboPathHit::DragTo(double px, double py)
{
    const double dx = (px - dragX) * kUnitsPerInch;
    const double dy = (py - dragY) * kUnitsPerInch;
    if (!IsFinitePoint(dx, dy) || !startAnchor || !endAnchor)
        return;
    if (curveCopy) {
        if (!firstControl || !secondControl || !firstControl->IsControl() || !secondControl->IsControl())
            return;
        const double t = std::clamp(parameter, kDragParameterMargin, 1.0 - kDragParameterMargin);
        const double w = SecondControlWeight(t);
        const double first = (1.0 - w) / (3.0 * t * (1.0 - t) * (1.0 - t));
        const double second = w / (3.0 * t * t * (1.0 - t));
        const std::array<PointD, 4>& c = *curveCopy;
        const PointD c1{c[1].x + dx * first, c[1].y + dy * first};
        const PointD c2{c[2].x + dx * second, c[2].y + dy * second};
        if (!IsFinitePoint(c1.x, c1.y) || !IsFinitePoint(c2.x, c2.y))
            return;
        MoveBoth(*firstControl, c1);
        MoveBoth(*secondControl, c2);
    } else {
        const PointD a{startAnchor->x + dx, startAnchor->y + dy};
        const PointD e{endAnchor->x + dx, endAnchor->y + dy};
        if (!IsFinitePoint(a.x, a.y) || !IsFinitePoint(e.x, e.y))
            return;
        MoveBoth(*startAnchor, a);
        MoveBoth(*endAnchor, e);
        dragX = px;
        dragY = py;
        // On a closed outline the first and last anchors are one place.
        CZR_NuboSubPath* subPath = startAnchor->owner;
        if (subPath && subPath->closed) {
            const CZR_NuboPathNode* firstNode = subPath->FirstNode();
            const CZR_NuboPathNode* lastNode = subPath->LastNode();
            CZR_NuboPathNode* lastAnchor = subPath->LastAnchor();
            CZR_NuboPathNode* firstAnchor = subPath->FirstAnchor();
            if ((startAnchor == firstNode || endAnchor == firstNode) && lastAnchor)
                MoveBoth(*lastAnchor, At(*firstNode));
            else if ((startAnchor == lastNode || endAnchor == lastNode) && firstAnchor)
                MoveBoth(*firstAnchor, At(*lastNode));
        }
    }
    if (CZR_NuboSubPath* subPath = startAnchor->owner) {
        subPath->RecomputeBounds();
        if (subPath->ownerList)
            subPath->ownerList->UpdateBounds();
    }
}
