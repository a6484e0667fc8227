// Turning a sub-path into straight lines.

#include "geometry/math/CubicBezier.h"
#include "geometry/path/NuboSubPath.h"
#include "geometry/path/SegmentWalk.h"

#include <cmath>
#include <type_traits>

namespace {

inline PointD Position(const CZR_NuboPathNode& node, bool base)
{
    return base ? PointD{node.baseX, node.baseY} : PointD{node.x, node.y};
}

inline bool Differs(const PointD& a, const PointD& b, double limit)
{
    return std::fabs(a.x - b.x) > limit || std::fabs(a.y - b.y) > limit;
}

bool UsableStep(double step, double scale)
{
    return step > 0.0 && std::isfinite(step) && std::isfinite(scale);
}

// The points one flattening may make. A step that would need more fails the whole operation
// before it allocates them, so a tiny step or a huge path can neither hang nor exhaust memory.
struct SampleBudget {
    double left = static_cast<double>(CZR_NuboSubPath::kMaxFlattenPoints);
    bool exceeded = false; // also set when a point cannot be made

    // Takes count points from the budget; false (and marked) when they are not there.
    bool Take(double count)
    {
        if (exceeded || !(count <= left)) {
            exceeded = true;
            return false;
        }
        left -= count;
        return true;
    }
};

// Calls visit with the n samples of the cubic at t = k/n, k = 1..n, n = length / step truncated
// (t accumulated, clamped to 1 and taken in single precision).
template <class Visit>
void SampleCubic(const PointD& p0, const PointD& p1, const PointD& p2, const PointD& p3, double length, double step,
                 SampleBudget& budget, Visit&& visit)
{
    const double count = std::trunc(length / step);
    if (!budget.Take(count) || count < 1.0)
        return;
    const long n = static_cast<long>(count);
    const double increment = 1.0 / count;
    double t = 0.0;
    for (long k = 1; k <= n; ++k) {
        t += increment;
        if (t > 1.0)
            t = 1.0;
        visit(DeCasteljau(p0, p1, p2, p3, static_cast<double>(static_cast<float>(t))));
    }
}

// Points at step, 2·step, ... from p toward e while their distance stays below d (the first
// always), then e unless the last point appended is e.
template <class Visit>
void SubdivideLine(const PointD& p, const PointD& e, double d, double step, SampleBudget& budget, Visit&& visit)
{
    if (!budget.Take(std::ceil(d / step) + 1.0))
        return;
    PointD last = p;
    for (long k = 1;; ++k) {
        const double distance = static_cast<double>(k) * step;
        if (k > 1 && !(distance < d))
            break;
        const double f = distance / d;
        last = {p.x + (e.x - p.x) * f, p.y + (e.y - p.y) * f};
        visit(last);
    }
    if (!(last == e))
        visit(e);
}

std::unique_ptr<CZR_NuboPathNode> MakeFlatNode(const PointD& p, double scale)
{
    return std::make_unique<CZR_NuboPathNode>(p.x * scale, p.y * scale);
}

// Samples the cubic whose first control point is node i, starting from start; returns its length
// and sets end to its last anchor. start is a copy: the caller's last point moves while sampling.
template <class Take>
double SampleNodeCubic(const NodeVector& nodes, size_t i, bool base, double step, PointD start, PointD& end,
                       SampleBudget& budget, Take&& take)
{
    const PointD c1 = Position(*nodes[i], base);
    const PointD c2 = Position(*nodes[i + 1], base);
    end = Position(*nodes[i + 2], base);
    const double length = CZR_CubicBezier(start, c1, c2, end).Length();
    SampleCubic(start, c1, c2, end, length, step, budget, take);
    return length;
}

// The walk of FlattenToNodes, FlattenBaseToNodes and FlattenToPoints; Out is a vector of nodes or
// of points.
template <class Out>
double FlattenWalk(const NodeVector& nodes, bool base, bool subdivideLines, double scale, double step, Out& out)
{
    const size_t first = FirstAnchorIndex(nodes);
    if (first == nodes.size())
        return 0.0;
    PointD last = Position(*nodes[first], base);
    const size_t before = out.size();
    SampleBudget budget;
    auto emit = [&](const PointD& p) {
        if (!IsFinitePoint(p.x * scale, p.y * scale))
            budget.exceeded = true; // a scaled point overflowed: give up as a whole
        else if constexpr (std::is_same_v<Out, NodeVector>)
            out.push_back(MakeFlatNode(p, scale));
        else
            out.push_back(PointD{p.x * scale, p.y * scale});
    };
    emit(last);
    double total = 0.0;
    WalkSegments(
        nodes, first,
        [&](size_t i) {
            const PointD e = Position(*nodes[i], base);
            if (!Differs(e, last, 0.5))
                return;
            const double d = PointDistance(last, e);
            total += d;
            if (!subdivideLines)
                emit(e);
            else if (d > step)
                SubdivideLine(last, e, d, step, budget, emit);
            last = e;
        },
        [&](size_t i) {
            PointD e;
            total += SampleNodeCubic(nodes, i, base, step, last, e, budget, [&](const PointD& q) {
                if (Differs(q, last, 0.5)) {
                    emit(q);
                    last = q;
                }
            });
            if (Differs(e, last, 0.5)) {
                emit(e);
                last = e;
            }
        });
    if (budget.exceeded) {
        out.resize(before);
        return -1.0;
    }
    return total;
}

} // namespace

double CZR_NuboSubPath::FlattenToNodes(NodeVector& out, bool subdivideLines, double scale, double step) const
{
    if (!UsableStep(step, scale))
        return -1.0;
    return FlattenWalk(m_nodes, false, subdivideLines, scale, step, out);
}

bool CZR_NuboSubPath::FlattenBaseToNodes(NodeVector& out, double scale, double step) const
{
    if (!UsableStep(step, scale))
        return false;
    return FlattenWalk(m_nodes, true, false, scale, step, out) >= 0.0;
}

bool CZR_NuboSubPath::FlattenToPoints(std::vector<PointD>& out, bool base, double scale, double step) const
{
    if (!UsableStep(step, scale))
        return false;
    return FlattenWalk(m_nodes, base, false, scale, step, out) >= 0.0;
}

namespace {

// The walk of FlattenCopy (current pairs, every new curve sample, every line end) and of
// FlattenBaseEvenly (base pairs, curve samples more than 0.1 apart, lines cut at the step).
std::unique_ptr<CZR_NuboSubPath> FlattenIntoSubPath(const CZR_NuboSubPath& source, bool even, double step, double scale)
{
    const NodeVector& nodes = source.Nodes();
    const size_t first = FirstAnchorIndex(nodes);
    if (!UsableStep(step, scale) || first == nodes.size())
        return nullptr;
    auto copy = std::make_unique<CZR_NuboSubPath>();
    const bool base = even;
    PointD last = Position(*nodes[first], base);
    SampleBudget budget;
    auto append = [&](const PointD& p) {
        if (!copy->AppendLineNode(MakeFlatNode(p, scale)))
            budget.exceeded = true; // a scaled point overflowed
    };
    append(last);
    WalkSegments(
        nodes, first,
        [&](size_t i) {
            const PointD e = Position(*nodes[i], base);
            if (!even) {
                append(e);
            } else {
                const double d = PointDistance(last, e);
                if (d > step)
                    SubdivideLine(last, e, d, step, budget, append);
            }
            last = e;
        },
        [&](size_t i) {
            PointD e;
            SampleNodeCubic(nodes, i, base, step, last, e, budget, [&](const PointD& q) {
                if (even ? Differs(q, last, 0.1) : !(q == last)) {
                    append(q);
                    last = q;
                }
            });
            last = e;
        });
    if (budget.exceeded)
        return nullptr;
    copy->closed = source.closed;
    copy->role = source.role;
    return copy;
}

} // namespace

std::unique_ptr<CZR_NuboSubPath> CZR_NuboSubPath::FlattenCopy(double step, double scale) const
{
    return FlattenIntoSubPath(*this, false, step, scale);
}

std::unique_ptr<CZR_NuboSubPath> CZR_NuboSubPath::FlattenBaseEvenly(double step, double scale) const
{
    return FlattenIntoSubPath(*this, true, step, scale);
}

bool CZR_NuboSubPath::Flatten(double step, double scale, bool subdivideLines)
{
    NodeVector flat;
    if (FlattenToNodes(flat, subdivideLines, scale, step) < 0.0)
        return false;
    const PathBox outline = outlineBox;
    ReplaceNodes(std::move(flat));
    RebuildControlBox();
    outlineBox = outline;
    return true;
}
