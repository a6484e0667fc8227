// The raw offset of a polygon and the walk of a shape's contours back into a path.

#include <cmath>

#include "geometry/livarot/OffsetJoins.h"
#include "geometry/livarot/Path.h"
#include "geometry/livarot/Shape.h"

namespace {

// Edge direction scaled to length one: dx 3, dy 4 gives (0.6, 0.8). An edge shorter than 1e-7
// yields the zero vector, and the negated test sends a NaN length the same way, so the division
// never sees either.
LivarotPoint UnitDirection(const ShapeEdge& edge)
{
    const double length = std::sqrt(edge.dx * edge.dx + edge.dy * edge.dy);
    if (!(length >= 1e-7))
        return {0.0, 0.0};
    return {edge.dx / length, edge.dy / length};
}

} // namespace

// Replaces this shape with the raw offset of source. One join per source edge, made at the edge's
// start point, records where the moved edges begin and end; the moved edges are then appended
// between those points. The source is not left untouched: its edges get reordered around their
// points and its sweep data is switched on and off again.
int Shape::Offset(Shape* source, int joinStyle, double distance, double miterLimit)
{
    // Must come before Clear, which would wipe the source if both were the same shape. Later
    // failures leave this shape cleared.
    if (source == nullptr || source == this)
        return SWEEP_BAD_INPUT;
    Clear(0, 0);
    SetBackData(source->HasBackData());
    // NaN has to be caught here, since it would pass both the zero test and the range test below.
    if (!std::isfinite(distance) || !std::isfinite(miterLimit))
        return SWEEP_BAD_INPUT;
    // A zero distance is answered before the polygon checks, so a source of another kind is copied
    // too.
    if (distance == 0.0) {
        CopyGeometryFrom(source);
        return SWEEP_DONE;
    }
    if (source->PointCount() <= 1 || source->EdgeCount() <= 1 || source->kind != SHAPE_POLYGON)
        return SWEEP_BAD_INPUT;
    if (!source->CoordinatesUsable() || std::fabs(distance) > kLivarotMaxCoordinate)
        return SWEEP_BAD_INPUT;

    source->OrderEdgesAroundPoints();
    source->EnableSweepDestData(true);
    source->EnableSweepSourceData(true);
    // -1 marks an end that no join has supplied yet.
    for (int i = 0; i < source->EdgeCount(); i++)
        source->sweepSourceData[i].startPointInResult = source->sweepSourceData[i].endPointInResult = -1;
    const int edgeCount = source->EdgeCount();
    for (int i = 0; i < edgeCount; i++) {
        const ShapeEdge& edge = source->edges[i];
        const int s = edge.start;
        // The neighbour is the edge whose end meets this edge's start at s. Where only two edges
        // meet, both directions find the same one; the choice matters where contours touch.
        int n = distance > 0.0 ? source->NextEdgeAround(s, i) : source->PrevEdgeAround(s, i);
        if (n < 0)
            n = i;
        JoinInput join;
        join.width = std::fabs(distance);
        join.position = {source->points[s].x, source->points[s].y};
        join.u = UnitDirection(source->edges[n]);
        join.v = UnitDirection(edge);
        join.miterLimit = miterLimit;
        if (source->HasBackData()) {
            const ShapeBackData& own = source->backData[i];
            const ShapeBackData& neighbour = source->backData[n];
            join.pathId = own.pathId;
            // The corner gets a piece and parameter only when the neighbour stops exactly where
            // this edge starts on the same piece of the same path. At a boundary between pieces
            // just the path id is passed on.
            if (own.pathId >= 0 && neighbour.pathId == own.pathId && neighbour.pieceId == own.pieceId &&
                neighbour.endParameter == own.startParameter) {
                join.pieceId = own.pieceId;
                join.parameter = own.startParameter;
            }
        }
        if (distance > 0.0)
            JoinCornerForOutset(join, this, joinStyle);
        else
            JoinCornerForInset(join, this, joinStyle);
        // Each join settles two different edges: the start of i and the end of n. On a triangle
        // with edges 0, 1, 2, the join for edge 1 sets the start of 1 and the end of 0, so both
        // ends of an edge are known only after the full loop.
        source->sweepSourceData[i].startPointInResult = join.secondIndex;
        source->sweepSourceData[n].endPointInResult = join.firstIndex;
    }
    // The result holds only edges added by the joins at this point. Reversing must happen before
    // the moved edges are appended, as those keep the source direction.
    if (distance < 0.0) {
        for (int e = 0; e < EdgeCount(); e++)
            ReverseEdge(e);
    }
    for (int i = 0; i < edgeCount; i++) {
        const SweepSourceData& d = source->sweepSourceData[i];
        const int e = AppendEdge(d.startPointInResult, d.endPointInResult);
        if (e >= 0 && hasBackData)
            backData[e] = source->backData[i];
    }
    source->EnableSweepSourceData(false);
    source->EnableSweepDestData(false);
    // Around a point where contours touch in an order the joins cannot pair up, a moved edge can
    // miss an end; the normalisation needs closed contours, so stray chains are dropped.
    RemoveUnbalancedTrails();
    return SWEEP_DONE;
}

// Walks the edges depth first, turning around each reached point to find an unwalked outgoing
// edge, and steps back along previousInWalk when there is none. With too little geometry it
// returns before clearing, so the destination keeps its content.
void Shape::ToPath(Path* destination)
{
    if (destination == nullptr || PointCount() <= 1 || EdgeCount() <= 1)
        return;
    destination->Clear();
    EnablePointData(true);
    EnableEdgeData(true);
    EnableSweepDestData(true);
    OrderEdgesAroundPoints();
    const int edgeCount = EdgeCount();
    const int pointCount = PointCount();
    for (int e = 0; e < edgeCount; e++)
        sweepDestData[e] = SweepDestData{};
    auto at = [&](int p) { return LivarotPoint{points[p].x, points[p].y}; };

    int walkIndex = 0;
    int scan = 0;
    while (scan < pointCount) {
        int q = scan;
        // Skips points without edges and those whose first listed edge has already been walked.
        while (q < pointCount && !(points[q].firstEdge >= 0 && !sweepDestData[points[q].firstEdge].visited))
            q++;
        scan = q + 1;
        if (q >= pointCount)
            break;
        // The first outgoing edge not walked yet starts the contour.
        int start = -1;
        // The list at q mixes incoming and outgoing edges, so the link to follow depends on which
        // end of the edge lies at q.
        for (int e = points[q].firstEdge, guard = 0; e >= 0 && guard <= edgeCount; guard++) {
            const bool atStart = edges[e].start == q;
            if (atStart && !sweepDestData[e].visited) {
                start = e;
                break;
            }
            e = atStart ? edges[e].nextAtStart : edges[e].nextAtEnd;
        }
        if (start < 0)
            continue;
        // The contour begins at the far end of its first edge, and Close draws that edge last. For
        // A-B, B-C, C-A this emits move B, line C, line A, close.
        destination->MoveTo(at(edges[start].end));
        sweepDestData[start].visited = 1;
        bool backtracking = false;
        int current = start;
        for (;;) {
            const int t = edges[current].end;
            int next = -1;
            int k = current;
            // One turn around t, ending on return to the current edge; the guard bounds it if the
            // ring never comes back.
            for (int guard = 0; guard <= edgeCount; guard++) {
                k = NextEdgeAround(t, k);
                if (k < 0 || k == current)
                    break;
                if (!sweepDestData[k].visited && edges[k].start == t) {
                    next = k;
                    break;
                }
            }
            if (next >= 0) {
                // A branch found while stepping back is a new subpath starting at t itself,
                // because its first edge is drawn by the LineTo below.
                if (backtracking) {
                    destination->MoveTo(at(t));
                    backtracking = false;
                }
                sweepDestData[next].visited = 1;
                sweepDestData[next].walkIndex = walkIndex++;
                sweepDestData[next].previousInWalk = current;
                sweepDestData[current].nextInWalk = next;
                destination->LineTo(at(edges[next].end));
                current = next;
            } else {
                // Close once per subpath, at the first dead end; further steps back only look for
                // branches.
                if (!backtracking)
                    destination->Close();
                backtracking = true;
                current = sweepDestData[current].previousInWalk;
                // The contour's first edge was never given a predecessor, so stepping back past it
                // ends the walk.
                if (current < 0)
                    break;
            }
        }
    }
    EnableEdgeData(false);
    EnableSweepDestData(false);
}
