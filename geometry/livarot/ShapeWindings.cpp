// The sweep's work on its result graph: merging a row's coincident points, merging edges that join
// the same two points, and spreading winding numbers across the finished graph.

#include <utility>
#include <vector>

#include "geometry/livarot/Shape.h"

int Shape::MergeCoincidentPoints(int first, int end)
{
    if (first >= end || first < 0 || end > PointCount() || !hasPointData)
        return end;
    for (int i = first; i < end; i++)
        pointData[i].sourceIndex = i;
    SortPointRange(first, end - 1);
    // newIndex is a map kept by old position: the slot of old index k tells where k landed.
    for (int i = first; i < end; i++)
        pointData[pointData[i].sourceIndex].newIndex = i;
    int target = first;
    for (int i = first; i < end; i++) {
        if (i > first && points[i - 1].x == points[i].x && points[i - 1].y == points[i].y) {
            pointData[i].pending = pointData[i - 1].pending;
            ShapePointData& merged = pointData[pointData[i].pending];
            if (merged.windingShape == nullptr) {
                merged.windingShape = pointData[i].windingShape;
                merged.windingEdge = pointData[i].windingEdge;
            }
        } else {
            pointData[i].pending = target;
            if (target < i) {
                points[target].x = points[i].x;
                points[target].y = points[i].y;
                pointData[target].roundedX = pointData[i].roundedX;
                pointData[target].roundedY = pointData[i].roundedY;
                pointData[target].windingShape = pointData[i].windingShape;
                pointData[target].windingEdge = pointData[i].windingEdge;
            }
            target++;
        }
    }
    for (int i = first; i < end; i++)
        pointData[i].newIndex = pointData[pointData[i].newIndex].pending;
    return target;
}

void Shape::MergeDuplicateEdges()
{
    MergeEdges(false);
}

// After a sweep every edge was emitted with weight 1, so only merged edges can end up negative;
// the destination records are rebuilt by the winding walk that follows, so compaction carries only
// the edges, their weights and their back data.
void Shape::MergeEdges(bool afterSweep)
{
    const int pointCount = PointCount();
    const int edgeCount = EdgeCount();
    if (edgeCount == 0)
        return;
    const bool linked = hasPointData && (afterSweep || hasSweepSourceData);
    auto linkHead = [&](int e) -> int32_t& {
        return afterSweep ? sweepLinkHeads[e] : sweepSourceData[e].firstLinkedPoint;
    };
    // representative[q]: the first edge seen between the current point and q.
    WorkVector<int> representative(pointCount, -1);
    WorkVector<char> dead(edgeCount, 0);
    std::vector<int> incident;
    std::vector<int> others;
    std::vector<int> merged;
    auto weightOf = [&](int e) -> SweepWinding& { return WeightOf(e); };

    auto merge = [&](int a, int b) {
        if (HasWeights()) {
            if (edges[a].start == edges[b].start)
                weightOf(a) += weightOf(b);
            else
                weightOf(a) -= weightOf(b);
            weightOf(b) = 0;
        }
        if (linked && linkHead(b) >= 0) {
            // Points that read their winding from b now read it from a.
            int tail = -1;
            for (int p = linkHead(b), guard = 0; p >= 0 && guard < pointCount;
                 p = pointData[p].nextLinkedPoint, guard++) {
                pointData[p].windingEdge = a;
                pointData[p].windingShape = this;
                tail = p;
            }
            if (tail >= 0) {
                pointData[tail].nextLinkedPoint = linkHead(a);
                linkHead(a) = linkHead(b);
            }
            linkHead(b) = -1;
        }
        DetachEdgeStart(b);
        DetachEdgeEnd(b);
        dead[b] = 1;
        merged.push_back(a);
    };

    for (int i = 0; i < pointCount; i++) {
        PrefetchIncidentEdges(i + kPrefetchDistance);
        if (points[i].TotalDegree() < 2)
            continue;
        if (points[i].TotalDegree() == 2) {
            // Two edges are duplicates exactly when they reach the same other point; the map of
            // other points is only needed where more edges meet.
            const int a = points[i].firstEdge;
            if (a < 0)
                continue;
            const bool aAtStart = edges[a].start == i;
            const int b = aAtStart ? edges[a].nextAtStart : edges[a].nextAtEnd;
            if (b < 0)
                continue;
            const int otherA = aAtStart ? edges[a].end : edges[a].start;
            const int otherB = edges[b].start == i ? edges[b].end : edges[b].start;
            if (otherA == otherB && otherA >= 0 && otherA < pointCount)
                merge(a, b);
            continue;
        }
        incident.clear();
        others.clear();
        for (int e = points[i].firstEdge; e >= 0 && static_cast<int>(incident.size()) <= edgeCount;) {
            incident.push_back(e);
            const bool atStart = edges[e].start == i;
            others.push_back(atStart ? edges[e].end : edges[e].start);
            e = atStart ? edges[e].nextAtStart : edges[e].nextAtEnd;
        }
        for (size_t k = 0; k < incident.size(); k++) {
            const int other = others[k];
            if (other < 0 || other >= pointCount)
                continue;
            if (representative[other] < 0)
                representative[other] = incident[k];
            else
                merge(representative[other], incident[k]);
        }
        for (int other : others)
            if (other >= 0 && other < pointCount)
                representative[other] = -1;
    }

    // Compact the surviving edges, renumbering every reference to them.
    WorkVector<int> newIndex(edgeCount, -1);
    int kept = 0;
    for (int e = 0; e < edgeCount; e++)
        if (!dead[e])
            newIndex[e] = kept++;
    if (kept < edgeCount) {
        auto remap = [&](int32_t& x) {
            if (x >= 0 && x < edgeCount)
                x = newIndex[x];
        };
        for (int e = 0; e < edgeCount; e++) {
            if (dead[e])
                continue;
            const int to = newIndex[e];
            ShapeEdge& edge = edges[e];
            remap(edge.nextAtStart);
            remap(edge.prevAtStart);
            remap(edge.nextAtEnd);
            remap(edge.prevAtEnd);
            // Edges below the first removed one keep their place.
            if (to == e)
                continue;
            edges[to] = edge;
            if (afterSweep) {
                if (HasWeights())
                    WeightOf(to) = WeightOf(e);
            } else {
                if (hasEdgeData)
                    edgeData[to] = edgeData[e];
                if (hasSweepSourceData)
                    sweepSourceData[to] = sweepSourceData[e];
                if (hasSweepDestData)
                    sweepDestData[to] = sweepDestData[e];
            }
            if (hasBackData)
                backData[to] = backData[e];
        }
        edges.resize(kept);
        for (ShapePoint& p : points) {
            remap(p.firstEdge);
            remap(p.lastEdge);
        }
        if (hasPointData) {
            for (int p = 0; p < pointCount; p++)
                if (pointData[p].windingShape == this)
                    remap(pointData[p].windingEdge);
        }
        edgesNeedSorting = true;
    }
    if (!HasWeights())
        return;
    if (afterSweep) {
        for (int a : merged) {
            const int e = kept < edgeCount ? newIndex[a] : a;
            if (e >= 0 && WeightOf(e) < 0)
                ReverseEdge(e);
        }
        return;
    }
    for (int e = 0; e < EdgeCount(); e++)
        if (WeightOf(e) < 0)
            ReverseEdge(e);
}

void Shape::ComputeWindings()
{
    const int edgeCount = EdgeCount();
    if (!hasSweepDestData || !HasWeights() || !hasPointData)
        return;
    for (int e = 0; e < edgeCount; e++)
        sweepDestData[e] = SweepDestData{};
    OrderEdgesAroundPoints();
    int walkIndex = 0;
    // The visited flags again, packed: the scan and the walk test them far more often than they
    // read the rest of the destination records.
    WorkVector<char> seen(edgeCount, 0);
    // The winding around each connected part comes from the edges left of its first point, not
    // from the edge the sweep had beside that point: snapping can move that edge elsewhere.
    WorkVector<SweepWinding> outer;
    WorkVector<int> starts;
    ScanOuterWindings(outer, starts);

    // Each connected part is walked depth first from its first point, along its contours. A walk
    // goes from edge to edge through their links, and on a page the next edge of a contour is
    // rarely in the cache: one walk at a time would wait on memory at every step. The parts share
    // no edge, so several of them are walked at once, a step of each in turn, and their waits
    // overlap.
    struct Walk {
        int start = -1;
        int current = -1;
        bool forward = true;
        // The walk enters its first edge at the edge's end and never turns around the edge's
        // start; it does so before it ends, so that a dead end (an edge of weight 0 to a point of
        // degree 1) cannot leave the rest of the part to a later walk with a wrong outside winding.
        bool startTurned = false;
        // Going back, turning around a point of degree 2 meets only the two edges the walk came
        // through, so the way back only stops where the walk entered an edge at a point of higher
        // degree. Those edges of the current path are stacked (with that point) as the walk
        // enters them, and the way back jumps from one to the next.
        std::vector<std::pair<int, int>> branches;
    };
    size_t nextStart = 0;
    // Starts a walk at the next part's first point; false when no part is left.
    auto begin = [&](Walk& walk) {
        while (nextStart < starts.size()) {
            const int p = starts[nextStart++];
            if (points[p].firstEdge < 0 || seen[points[p].firstEdge])
                continue;
            const int start = points[p].firstEdge;
            SweepWinding outside = outer[p];
            if (points[p].TotalDegree() == 1 && edges[start].end == p) {
                if (WeightOf(start) == 0) {
                    ReverseEdge(start);
                } else {
                    const int other = edges[start].start;
                    pointData[other].windingShape = pointData[p].windingShape;
                    pointData[other].windingEdge = pointData[p].windingEdge;
                }
            }
            if (edges[start].end == p)
                outside += WeightOf(start);
            sweepDestData[start].visited = 1;
            seen[start] = 1;
            sweepDestData[start].leftWinding = outside;
            sweepDestData[start].rightWinding = outside - WeightOf(start);
            walk.start = start;
            walk.current = start;
            walk.forward = true;
            walk.startTurned = false;
            walk.branches.clear();
            return true;
        }
        return false;
    };
    // One step of a walk: turn around the point reached from the edge it came by, carrying the
    // winding across each edge passed, until an edge not yet visited is met, or go back. False
    // when the walk is over.
    auto step = [&](Walk& walk) {
        int& current = walk.current;
        bool& forward = walk.forward;
        const int start = walk.start;
        const int c = forward ? edges[current].end : edges[current].start;
        int next = -1;
        SweepWinding carried = 0;
        int k = current;
        for (int guard = 0; guard <= edgeCount; guard++) {
            const ShapeEdge& edge = edges[k];
            int prev;
            if (edge.end == c) {
                carried = sweepDestData[k].rightWinding;
                prev = edge.prevAtEnd;
            } else {
                carried = sweepDestData[k].leftWinding;
                prev = edge.start == c ? edge.prevAtStart : -1;
                if (edge.start != c)
                    break; // the edge does not touch the point: no predecessor
            }
            if (prev < 0)
                prev = LastEdgeAround(c, k);
            if (prev == k || prev < 0 || prev == current)
                break;
            k = prev;
            if (!seen[k]) {
                next = k;
                break;
            }
        }
        if (next < 0) {
            // Back to the last edge entered at a point where another branch may leave.
            int origin;
            int back;
            if (!walk.branches.empty()) {
                origin = walk.branches.back().second;
                back = sweepDestData[walk.branches.back().first].previousInWalk;
                walk.branches.pop_back();
            } else {
                // Nothing left to branch from on the path: back at the first edge.
                if (current != start) {
                    current = start;
                    forward = !walk.startTurned;
                }
                origin = forward ? edges[current].start : edges[current].end;
                back = -1;
            }
            if (back < 0) {
                if (walk.startTurned || current != start)
                    return false;
                walk.startTurned = true;
                forward = false;
                return true;
            }
            forward = edges[back].end == origin;
            current = back;
            return true;
        }
        SweepDestData& data = sweepDestData[next];
        data.visited = 1;
        seen[next] = 1;
        data.walkIndex = walkIndex++;
        if (c == edges[next].start) {
            data.rightWinding = carried;
            data.leftWinding = carried + WeightOf(next);
        } else {
            data.leftWinding = carried;
            data.rightWinding = carried - WeightOf(next);
        }
        data.previousInWalk = current;
        sweepDestData[current].nextInWalk = next;
        forward = c == edges[next].start;
        // More edges meet at c than the two the walk passes when their links there name
        // anything but each other: read from the two records at hand, not from c's own.
        const ShapeEdge& from = edges[current];
        const ShapeEdge& to = edges[next];
        bool branching;
        if (from.start == from.end || to.start == to.end) {
            branching = points[c].TotalDegree() > 2;
        } else {
            auto only = [](int32_t link, int other) { return link < 0 || link == other; };
            const bool fromAtStart = from.start == c;
            const bool toAtStart = to.start == c;
            branching = !(only(fromAtStart ? from.prevAtStart : from.prevAtEnd, next) &&
                          only(fromAtStart ? from.nextAtStart : from.nextAtEnd, next) &&
                          only(toAtStart ? to.prevAtStart : to.prevAtEnd, current) &&
                          only(toAtStart ? to.nextAtStart : to.nextAtEnd, current));
        }
        current = next;
        if (branching)
            walk.branches.emplace_back(next, c);
        // The edges met at the far end come next: asked for now, while the other walks step.
        const int farPrev = forward ? to.prevAtEnd : to.prevAtStart;
        const int farNext = forward ? to.nextAtEnd : to.nextAtStart;
        if (farPrev >= 0)
            __builtin_prefetch(&edges[farPrev]);
        else if (farNext >= 0)
            __builtin_prefetch(&edges[farNext]);
        return true;
    };
    constexpr int kWalks = 8;
    Walk walks[kWalks];
    int running = 0;
    bool walking[kWalks];
    for (int w = 0; w < kWalks; w++) {
        walking[w] = begin(walks[w]);
        running += walking[w];
    }
    while (running > 0) {
        for (int w = 0; w < kWalks; w++) {
            if (!walking[w] || step(walks[w]))
                continue;
            walking[w] = begin(walks[w]);
            running -= !walking[w];
        }
    }
}

// Degenerate input (parallel duplicates crossed within one grid cell) can leave a stray chain of
// edges whose windings disagree with their neighbours'. A polygon must have as many edges in as out
// at every point, so each chain from a point with too many outgoing edges to one with too many
// incoming edges is dropped: the result stays a valid polygon instead of a corrupt graph.
void Shape::RemoveUnbalancedTrails()
{
    if (IsBalanced())
        return;
    const int pointCount = PointCount();
    const int edgeCount = EdgeCount();
    WorkVector<int> surplus(pointCount);
    for (int p = 0; p < pointCount; p++)
        surplus[p] = points[p].outDegree - points[p].inDegree;
    WorkVector<char> removed(edgeCount, 0);
    WorkVector<int> cursor(pointCount);
    for (int p = 0; p < pointCount; p++)
        cursor[p] = points[p].firstEdge;
    auto takeOutgoing = [&](int q) {
        while (cursor[q] >= 0) {
            const int e = cursor[q];
            const bool atStart = edges[e].start == q;
            cursor[q] = atStart ? edges[e].nextAtStart : edges[e].nextAtEnd;
            if (atStart && !removed[e])
                return e;
        }
        return -1;
    };
    for (int p = 0; p < pointCount; p++) {
        while (surplus[p] > 0) {
            int q = p;
            bool walked = false;
            for (int steps = 0; steps <= edgeCount; steps++) {
                const int e = takeOutgoing(q);
                if (e < 0)
                    break;
                removed[e] = 1;
                walked = true;
                q = edges[e].end;
                if (surplus[q] < 0)
                    break;
            }
            if (!walked)
                break;
            surplus[p]--;
            surplus[q]++;
        }
    }
    for (int e = edgeCount - 1; e >= 0; e--)
        if (removed[e])
            RemoveEdge(e);
}
