// The sweep line: normalisation of one graph by a winding rule, and the union of two polygons.
// Everything works on coordinates snapped to the 1/32 grid and compared exactly; result points of
// one grid row are gathered, merged and connected before the sweep moves on.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "geometry/livarot/LivarotPoint.h"
#include "geometry/livarot/Shape.h"
#include "geometry/livarot/SweepEventQueue.h"
#include "geometry/livarot/SweepTree.h"

namespace {

constexpr int kLeft = 0;
constexpr int kRight = 1;
constexpr double kGridStep = 1.0 / 32.0;

bool TooSmall(const Shape* shape)
{
    return shape->PointCount() <= 1 || shape->EdgeCount() <= 1;
}

bool OppositeSigns(double a, double b)
{
    return (a < 0.0 && b > 0.0) || (a > 0.0 && b < 0.0);
}

// Whether the edge passes through the grid cell of (x, y) strictly between its ends: the row's
// snapping then moves the edge onto that point. Asked for most pairs of a row's points and nearby
// edges, so kept inline where it is asked.
[[gnu::always_inline]] inline bool EdgeCrossesGridCell(const ShapeEdgeData& data, double x, double y)
{
    // Most points tested lie far from the edge: the distance goes first.
    const double dx = data.roundedDx;
    const double dy = data.roundedDy;
    const double px = x - data.originX;
    const double py = y - data.originY;
    auto cross = [&](double ox, double oy) { return dx * (py + oy) - dy * (px + ox); };
    const double e = 32.0 * cross(0.0, 0.0) * data.inverseLength;
    if (!(-3.0 < e && e < 3.0))
        return false;
    const double h = 0.501 / 32.0;
    bool touches = OppositeSigns(cross(-h, -h), cross(h, h));
    if (!touches)
        touches = OppositeSigns(cross(h, -h), cross(-h, h));
    if (!touches)
        return false;
    const double t = px * dx + py * dy;
    return t > 0.0 && t < data.squaredLength;
}

} // namespace

// The columns where an edge can pass through a point's grid cell: a cell it passes holds a point
// of the edge (the projection lies inside it) within the cell's half diagonal, 0.71 of a step, so
// a point more than a whole step beside the edge's box is never touched. Testing that first spares
// the full test for most of the row's points, which lie far from the edges asked about.
struct Shape::EdgeColumns {
    double low;
    double high;
    explicit EdgeColumns(const ShapeEdgeData& data)
        : low(std::min(data.originX, data.originX + data.roundedDx) - kGridStep),
          high(std::max(data.originX, data.originX + data.roundedDx) + kGridStep)
    {
    }
    bool Holds(double x) const { return x >= low && x <= high; }
};

void Shape::CopyGeometryFrom(const Shape* other)
{
    points = other->points;
    edges = other->edges;
    if (PointCount() > pointCapacity)
        ResizePointWork(PointCount());
    if (EdgeCount() > edgeCapacity)
        ResizeEdgeWork(EdgeCount());
    if (hasBackData && other->hasBackData)
        std::copy(other->backData.begin(), other->backData.begin() + EdgeCount(), backData.begin());
    kind = other->kind;
    pointsNeedSorting = other->pointsNeedSorting;
    edgesNeedSorting = other->edgesNeedSorting;
}

int Shape::Normalize(Shape* source, WindingRule rule, bool)
{
    if (source == this)
        return SWEEP_BAD_INPUT;
    Clear(0, 0);
    if (source == nullptr)
        return SWEEP_BAD_INPUT;
    if (TooSmall(source))
        return SWEEP_DONE;
    if (!source->IsBalanced() || !source->CoordinatesUsable())
        return SWEEP_BAD_INPUT;
    return RunSweep(source, nullptr, rule);
}

int Shape::BooleanOperation(Shape* a, Shape* b, int, int)
{
    if (a == nullptr || b == nullptr || a == b || a == this || b == this)
        return SWEEP_BAD_INPUT;
    Clear(0, 0);
    const bool aSmall = TooSmall(a);
    const bool bSmall = TooSmall(b);
    if (aSmall || bSmall) {
        // The union with nothing is the other polygon itself.
        if (aSmall && bSmall)
            return SWEEP_DONE;
        const Shape* other = aSmall ? b : a;
        if (other->kind != SHAPE_POLYGON || !other->CoordinatesUsable())
            return SWEEP_BAD_INPUT;
        SetBackData(other->hasBackData);
        CopyGeometryFrom(other);
        return SWEEP_DONE;
    }
    if (a->kind != SHAPE_POLYGON || b->kind != SHAPE_POLYGON)
        return SWEEP_BAD_INPUT;
    if (!a->CoordinatesUsable() || !b->CoordinatesUsable())
        return SWEEP_BAD_INPUT;
    return RunSweep(a, b, WindingRule::Positive);
}

int Shape::NormalizeAndUnite(Shape* a, WindingRule ruleA, Shape* b, WindingRule ruleB)
{
    if (a == nullptr || b == nullptr || a == b || a == this || b == this)
        return SWEEP_BAD_INPUT;
    Clear(0, 0);
    for (const Shape* source : {a, b})
        if (!TooSmall(source) && (!source->IsBalanced() || !source->CoordinatesUsable()))
            return SWEEP_BAD_INPUT;
    const bool aSmall = TooSmall(a);
    const bool bSmall = TooSmall(b);
    if (aSmall && bSmall)
        return SWEEP_DONE;
    if (aSmall || bSmall)
        return aSmall ? RunSweep(b, nullptr, ruleB) : RunSweep(a, nullptr, ruleA);
    return RunSweep(a, b, ruleA, &ruleB);
}

int Shape::RunSweep(Shape* a, Shape* b, WindingRule rule, const WindingRule* ruleB)
{
    const bool isUnion = b != nullptr;
    // Edges of one source may cross each other unless both sources are polygons already.
    const bool sourcesArePolygons = isUnion && ruleB == nullptr;
    secondGraph = ruleB != nullptr ? b : nullptr;
    Shape* sources[2] = {a, b};
    int totalEdges = 0;
    int totalPoints = 0;
    // The sweep reads a source's edges in the order it meets their points: numbered that way (for
    // the sweep only), the records it works on lie together instead of all over the arrays.
    EdgeNumbering callerNumbering[2];
    for (int k = 0; k < 2; k++) {
        Shape* source = sources[k];
        if (source == nullptr)
            continue;
        source->PrepareSweepPoints();
        source->SortPointsByRoundedPosition(true);
        source->SortEdgesBySweepOrder(callerNumbering[k]);
        // The edge records are made in the new order.
        source->PrepareSweepEdges();
        totalEdges += source->EdgeCount();
        totalPoints += source->PointCount();
    }
    // The result has about as many points and edges as its sources, plus two edges and a point per
    // crossing: size the work arrays once, with room for crossings, instead of growing them step
    // by step while the sweep appends.
    const int pointsExpected = totalPoints + totalPoints / 8 + 16;
    const int edgesExpected = totalEdges + totalEdges / 8 + 16;
    if (pointsExpected > pointCapacity)
        ResizePointWork(pointsExpected);
    if (edgesExpected > edgeCapacity)
        ResizeEdgeWork(edgesExpected);
    points.reserve(pointsExpected);
    edges.reserve(edgesExpected);
    sweepTree = std::make_unique<SweepTreeList>(totalEdges);
    eventQueue = std::make_unique<SweepEventQueue>(totalEdges);
    EnablePointData(true);
    // The result's edges carry their weights in sweepWeights, not in whole edge data records.
    EnableEdgeData(false);
    weightsInSweep = true;
    sweepWeights.clear();
    sweepWeights.reserve(edgesExpected);
    // The result's edges keep their linked points in sweepLinkHeads, not in source records.
    EnableSweepSourceData(false);
    sweepLinkHeads.clear();
    sweepLinkHeads.reserve(edgesExpected);
    // The destination records are only read from the winding walk on, which fills them anew.
    EnableSweepDestData(false);
    SetBackData(isUnion ? (a->hasBackData && b->hasBackData) : a->hasBackData);
    changes.clear();

    int next[2] = {0, 0};
    double rowY = a->pointData[0].roundedY;
    if (isUnion)
        rowY = std::min(rowY, b->pointData[0].roundedY);
    rowY -= 1.0;
    int rowStart = 0;
    Shape* chainShape = nullptr;
    int chainEdge = -1;

    for (;;) {
        // The next source point in sweep order; b's wins a tie.
        int which = -1;
        const bool aLeft = next[0] < a->PointCount();
        const bool bLeft = isUnion && next[1] < b->PointCount();
        if (aLeft && bLeft) {
            const ShapePointData& pa = a->pointData[next[0]];
            const ShapePointData& pb = b->pointData[next[1]];
            which = (pa.roundedY < pb.roundedY || (pa.roundedY == pb.roundedY && pa.roundedX < pb.roundedX)) ? 0 : 1;
        } else if (aLeft) {
            which = 0;
        } else if (bLeft) {
            which = 1;
        }
        SweepCrossing* crossing = eventQueue->First();
        if (which < 0 && crossing == nullptr)
            break;

        bool takeCrossing = false;
        if (crossing != nullptr) {
            if (which < 0) {
                takeCrossing = true;
            } else {
                const ShapePointData& pd = sources[which]->pointData[next[which]];
                takeCrossing = pd.pending > 0 || crossing->y < pd.roundedY ||
                               (crossing->y == pd.roundedY && crossing->x < pd.roundedX);
            }
        }

        double px, py;
        SweepNode* left = nullptr;
        SweepNode* right = nullptr;
        Shape* pointShape = nullptr;
        int pointIndex = -1;
        if (takeCrossing) {
            left = crossing->leftNode;
            right = crossing->rightNode;
            px = crossing->x;
            py = crossing->y;
            eventQueue->Discard(crossing);
        } else {
            pointShape = sources[which];
            pointIndex = next[which]++;
            pointShape->PrefetchIncidentEdges(pointIndex + kPrefetchDistance);
            if (pointShape->points[pointIndex].TotalDegree() == 0)
                continue;
            px = pointShape->pointData[pointIndex].roundedX;
            py = pointShape->pointData[pointIndex].roundedY;
        }
        // Both kinds of event are already on the grid (points when prepared, crossings when queued).
        // Rounding them again would move negative coordinates: truncation toward zero is not
        // idempotent below zero.
        int resultPoint = AppendRoundedPoint(px, py);

        if (py > rowY) {
            const int merged = CompleteRow(resultPoint, rowStart, chainShape, chainEdge);
            if (merged < resultPoint) {
                points[merged] = points[resultPoint];
                pointData[merged] = pointData[resultPoint];
            }
            points.resize(merged + 1);
            resultPoint = merged;
            rowStart = merged;
            rowY = py;
            changes.clear();
            chainShape = nullptr;
            chainEdge = -1;
        }

        if (takeCrossing)
            ProcessCrossing(left, right, resultPoint, rowStart, chainShape, chainEdge, sourcesArePolygons);
        else
            ProcessSourcePoint(pointShape, pointIndex, resultPoint, rowStart, chainShape, chainEdge,
                               sourcesArePolygons);
    }

    if (rowStart < PointCount()) {
        const int merged = CompleteRow(PointCount(), rowStart, chainShape, chainEdge);
        points.resize(merged);
    }
    changes.clear();

    MergeEdges(true);
    edgesNeedSorting = true;
    // Snapping row by row can leave edges crossing within a grid cell or a point on another edge;
    // windings read across such a graph contradict each other, so it is mended first.
    if (!SweepWeightsBalanced() || HasGridConflicts())
        RebuildFromSources(a, b);
    if (EdgeCount() > edgeCapacity)
        ResizeEdgeWork(EdgeCount());
    EnableSweepDestData(true);
    ComputeWindings();
    FilterByWindings(rule, ruleB);
    secondGraph = nullptr;
    RemoveUnbalancedTrails();
    edgesNeedSorting = true;

    sweepTree.reset();
    eventQueue.reset();
    sweepLinkHeads.clear();
    sweepLinkHeads.shrink_to_fit();
    weightsInSweep = false;
    sweepWeights.clear();
    sweepWeights.shrink_to_fit();
    ReleaseScratch();
    EnableEdgeData(false);
    EnableSweepSourceData(false);
    EnableSweepDestData(false);
    for (int k = 0; k < 2; k++) {
        Shape* source = sources[k];
        if (source == nullptr)
            continue;
        source->EnableEdgeData(false);
        source->EnableSweepSourceData(false);
        source->RestoreEdgeNumbering(callerNumbering[k]);
    }
    if (isUnion && !IsBalanced()) {
        points.clear();
        edges.clear();
        kind = SHAPE_POLYGON;
        return SWEEP_NOT_BALANCED;
    }
    kind = SHAPE_POLYGON;
    return SWEEP_DONE;
}

// Merges the row's coincident points, renumbers the row through the merge map, snaps the row's
// points onto the edges that pass through them, emits the row's result edges and links the new
// points to the edges they read windings from. Returns the merged end of the row.
int Shape::CompleteRow(int rowEnd, int rowStart, Shape*& chainShape, int& chainEdge)
{
    const int end = MergeCoincidentPoints(rowStart, rowEnd);
    auto mapped = [&](int p) { return (p >= rowStart && p < rowEnd) ? pointData[p].newIndex : p; };
    Shape* s = chainShape;
    int e = chainEdge;
    // Each change touches at most two edges, which bounds the chain.
    const int chainLimit = 2 * static_cast<int>(changes.size());
    for (int guard = 0; s != nullptr && e >= 0 && guard < chainLimit; guard++) {
        SweepSourceData& d = s->sweepSourceData[e];
        d.leftmostRoundedPoint = mapped(d.leftmostRoundedPoint);
        d.rightmostRoundedPoint = mapped(d.rightmostRoundedPoint);
        s = d.nextShape;
        e = d.nextEdge;
    }
    for (SweepChange& change : changes) {
        change.point = mapped(change.point);
        if (change.shape == nullptr || change.edge < 0)
            continue;
        const ShapeEdge& edge = change.shape->edges[change.edge];
        SweepSourceData& d = change.shape->sweepSourceData[change.edge];
        if (change.kind == SweepChange::EDGE_INSERTED) {
            if (edge.start < edge.end)
                d.startPointInResult = change.point;
            else
                d.endPointInResult = change.point;
        } else if (change.kind == SweepChange::EDGE_REMOVED) {
            if (edge.start > edge.end)
                d.startPointInResult = change.point;
            else
                d.endPointInResult = change.point;
        }
    }
    SnapPointsToEdges(end, rowStart);
    EmitPendingEdges(end, rowStart);
    for (int i = rowStart; i < end; i++) {
        Shape* windingShape = pointData[i].windingShape;
        const int windingEdge = pointData[i].windingEdge;
        if (windingShape == nullptr || windingShape == this || windingEdge < 0 ||
            windingEdge >= windingShape->EdgeCount() || !windingShape->HasSweepSourceData())
            continue;
        pointData[i].nextLinkedPoint = windingShape->sweepSourceData[windingEdge].firstLinkedPoint;
        windingShape->sweepSourceData[windingEdge].firstLinkedPoint = i;
    }
    chainShape = nullptr;
    chainEdge = -1;
    return end;
}

void Shape::ProcessCrossing(SweepNode* left, SweepNode* right, int resultPoint, int rowStart, Shape*& chainShape,
                            int& chainEdge, bool sameShapeFlag)
{
    if (left == nullptr || right == nullptr || left->rightNeighbour != right)
        return;
    if (left->leftEvent != nullptr)
        eventQueue->Discard(left->leftEvent);
    if (right->rightEvent != nullptr)
        eventQueue->Discard(right->rightEvent);
    RecordSweepChange(resultPoint, rowStart, chainShape, chainEdge, SweepChange::CROSSING, left->shape, left->edge,
                      right->shape, right->edge);
    left->SwapWithRight();
    TestNeighbourCrossing(left, kLeft, sameShapeFlag);
    TestNeighbourCrossing(right, kRight, sameShapeFlag);
}

void Shape::ProcessSourcePoint(Shape* source, int n, int resultPoint, int rowStart, Shape*& chainShape, int& chainEdge,
                               bool sameShapeFlag)
{
    auto arrives = [&](int e) {
        const ShapeEdge& edge = source->edges[e];
        return (edge.start < edge.end && n == edge.end) || (edge.start > edge.end && n == edge.start);
    };
    auto nextAround = [&](int e) {
        const ShapeEdge& edge = source->edges[e];
        return edge.start == n ? edge.nextAtStart : edge.nextAtEnd;
    };
    WorkVector<int>& incident = scratchIncident;
    incident.clear();
    int upCount = 0;
    int downCount = 0;
    int up = -1;
    int down = -1;
    for (int e = source->points[n].firstEdge; e >= 0 && e < source->EdgeCount(); e = nextAround(e)) {
        incident.push_back(e);
        if (arrives(e)) {
            up = e;
            upCount++;
        } else {
            down = e;
            downCount++;
        }
        if (static_cast<int>(incident.size()) > source->EdgeCount())
            break;
    }
    if (downCount == 0)
        up = -1;
    if (up >= 0 && source->sweepSourceData[up].treeNode == nullptr)
        up = -1;

    // Edges that end here leave the sweep.
    for (int e : incident) {
        if (!arrives(e) || e == up)
            continue;
        SweepNode* node = source->sweepSourceData[e].treeNode;
        if (node == nullptr)
            continue;
        RecordSweepChange(resultPoint, rowStart, chainShape, chainEdge, SweepChange::EDGE_REMOVED, node->shape,
                          node->edge, nullptr, -1);
        source->sweepSourceData[e].treeNode = nullptr;
        Shape* leftShape = nullptr;
        int leftEdge = -1;
        Shape* rightShape = nullptr;
        int rightEdge = -1;
        if (node->leftNeighbour != nullptr) {
            leftShape = node->leftNeighbour->shape;
            leftEdge = node->leftNeighbour->edge;
        }
        if (node->rightNeighbour != nullptr) {
            rightShape = node->rightNeighbour->shape;
            rightEdge = node->rightNeighbour->edge;
        }
        node->Remove(*sweepTree, *eventQueue);
        if (leftShape == nullptr || rightShape == nullptr)
            continue;
        auto endsHere = [&](Shape* s, int edge) {
            return s == source && (s->edges[edge].start == n || s->edges[edge].end == n);
        };
        if (endsHere(leftShape, leftEdge) || endsHere(rightShape, rightEdge))
            continue;
        // The removal may have moved nodes in the pool: look the neighbour up again.
        SweepNode* onLeft = leftShape->sweepSourceData[leftEdge].treeNode;
        if (onLeft != nullptr)
            TestNeighbourCrossing(onLeft, kRight, sameShapeFlag);
    }

    bool recordWinding = true;
    auto recordWindingFrom = [&](SweepNode* node) {
        if (!recordWinding)
            return;
        recordWinding = false;
        SweepNode* myLeft = node->leftNeighbour;
        pointData[resultPoint].windingShape = myLeft != nullptr ? myLeft->shape : nullptr;
        pointData[resultPoint].windingEdge = myLeft != nullptr ? myLeft->edge : -1;
    };
    SweepNode* insertionNode = nullptr;
    if (down >= 0) {
        if (up >= 0) {
            // The contour carries on: its node continues with the next edge.
            SweepNode* node = source->sweepSourceData[up].treeNode;
            RecordSweepChange(resultPoint, rowStart, chainShape, chainEdge, SweepChange::EDGE_REMOVED, node->shape,
                              node->edge, nullptr, -1);
            source->sweepSourceData[up].treeNode = nullptr;
            node->DiscardEvents(*eventQueue);
            node->Retarget(source, down, resultPoint);
            source->sweepSourceData[down].treeNode = node;
            TestNeighbourCrossing(node, kRight, sameShapeFlag);
            TestNeighbourCrossing(node, kLeft, sameShapeFlag);
            insertionNode = node;
        } else {
            SweepNode* node = sweepTree->NewNode();
            if (node != nullptr) {
                node->Init(source, down, resultPoint);
                source->sweepSourceData[down].treeNode = node;
                node->Insert(*sweepTree, *eventQueue, this, resultPoint);
                recordWindingFrom(node);
                TestNeighbourCrossing(node, kRight, sameShapeFlag);
                TestNeighbourCrossing(node, kLeft, sameShapeFlag);
                insertionNode = node;
            }
        }
        if (insertionNode != nullptr) {
            source->sweepSourceData[down].currentPoint = resultPoint;
            RecordSweepChange(resultPoint, rowStart, chainShape, chainEdge, SweepChange::EDGE_INSERTED, source, down,
                              nullptr, -1);
        }
    }
    if (downCount > 1) {
        for (int e : incident) {
            if (arrives(e) || e == down)
                continue;
            SweepNode* node = sweepTree->NewNode();
            if (node == nullptr)
                continue;
            node->Init(source, e, resultPoint);
            source->sweepSourceData[e].treeNode = node;
            node->InsertNextTo(*sweepTree, *eventQueue, insertionNode, n);
            recordWindingFrom(node);
            TestNeighbourCrossing(node, kRight, sameShapeFlag);
            TestNeighbourCrossing(node, kLeft, sameShapeFlag);
            source->sweepSourceData[e].currentPoint = resultPoint;
            RecordSweepChange(resultPoint, rowStart, chainShape, chainEdge, SweepChange::EDGE_INSERTED, source, e,
                              nullptr, -1);
        }
    }
}

void Shape::TestNeighbourCrossing(SweepNode* node, int side, bool sameShapeFlag)
{
    if (node == nullptr || !eventQueue)
        return;
    SweepNode* other = side == kLeft ? node->leftNeighbour : node->rightNeighbour;
    if (other == nullptr)
        return;
    SweepNode* left = side == kLeft ? other : node;
    SweepNode* right = side == kLeft ? node : other;
    double x, y, leftParameter, rightParameter;
    if (!IntersectEdges(left, right, x, y, leftParameter, rightParameter, sameShapeFlag))
        return;
    x = SnapToSweepGrid(x);
    y = SnapToSweepGrid(y);
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    eventQueue->Push(left, right, x, y, leftParameter, rightParameter);
}

bool Shape::IntersectEdges(SweepNode* leftNode, SweepNode* rightNode, double& x, double& y, double& leftParameter,
                           double& rightParameter, bool sameShapeFlag) const
{
    x = y = leftParameter = rightParameter = 0.0;
    const Shape* ls = leftNode->shape;
    const Shape* rs = rightNode->shape;
    const ShapeEdge& le = ls->edges[leftNode->edge];
    const ShapeEdge& re = rs->edges[rightNode->edge];
    const ShapeEdgeData& ld = ls->edgeData[leftNode->edge];
    const ShapeEdgeData& rd = rs->edgeData[rightNode->edge];
    // On the grid the sums are exact: the ends are the rounded points themselves.
    const LivarotPoint Ls{ld.originX, ld.originY}, Le{ld.originX + ld.roundedDx, ld.originY + ld.roundedDy};
    const LivarotPoint Rs{rd.originX, rd.originY}, Re{rd.originX + rd.roundedDx, rd.originY + rd.roundedDy};

    if (std::min(Ls.x, Le.x) > std::max(Rs.x, Re.x) || std::max(Ls.x, Le.x) < std::min(Rs.x, Re.x))
        return false;

    // The directions from the end the sweep reaches first.
    const LivarotPoint l =
        le.start > le.end ? LivarotPoint{-ld.roundedDx, -ld.roundedDy} : LivarotPoint{ld.roundedDx, ld.roundedDy};
    const LivarotPoint r =
        re.start > re.end ? LivarotPoint{-rd.roundedDx, -rd.roundedDy} : LivarotPoint{rd.roundedDx, rd.roundedDy};
    auto cross = [](LivarotPoint u, LivarotPoint v) { return u.x * v.y - u.y * v.x; };
    if (!(cross(l, r) > 0.0))
        return false;

    if (ls == rs) {
        const int lFirst = std::min(le.start, le.end);
        const int lLast = std::max(le.start, le.end);
        const int rFirst = std::min(re.start, re.end);
        const int rLast = std::max(re.start, re.end);
        if (lFirst == rFirst) {
            if (lLast == rLast)
                return false;
            // Two edges leaving one point in the wrong order: swap them right there.
            x = ls->pointData[lFirst].roundedX;
            y = ls->pointData[lFirst].roundedY;
            leftParameter = rightParameter = -1.0;
            return true;
        }
        if (lLast == rLast)
            return false;
        if (sameShapeFlag)
            return false;
    }

    auto sub = [](LivarotPoint u, LivarotPoint v) { return LivarotPoint{u.x - v.x, u.y - v.y}; };
    // An edge that leaves a point of this row on the wrong side of the other edge, which passes
    // that close by: the other edge got past the point without meeting what lay between them (a
    // crossing snapped onto the point), and the two no longer cross anywhere. On the grid the other
    // edge is snapped through the point, so both leave it: they swap right there; left alone, the
    // other edge would never meet its true neighbours and its crossings with them would be lost.
    auto swapAtGridPoint = [&]() {
        if (PointCount() == 0)
            return false;
        const double rowY = points.back().y;
        const LivarotPoint lFirst = le.start < le.end ? Ls : Le;
        const LivarotPoint rFirst = re.start < re.end ? Rs : Re;
        for (int side = 0; side < 2; side++) {
            const LivarotPoint& first = side == 0 ? lFirst : rFirst;
            if (first.y != rowY)
                continue;
            // Right of the right edge, or left of the left one.
            const bool wrongSide = side == 0 ? cross(r, sub(first, rFirst)) < 0.0 : cross(l, sub(first, lFirst)) > 0.0;
            if (!wrongSide || !EdgeCrossesGridCell(side == 0 ? rd : ld, first.x, first.y))
                continue;
            x = first.x;
            y = first.y;
            leftParameter = rightParameter = -1.0;
            return true;
        }
        return false;
    };

    const double sl1 = cross(r, sub(Ls, Rs));
    const double sl2 = cross(r, sub(Le, Rs));
    const double sr1 = cross(l, sub(Rs, Ls));
    const double sr2 = cross(l, sub(Re, Ls));

    // Which end of an edge the meeting lies at when that edge does not strictly cross the other's
    // line: 0 the stored start, 1 the stored end, -1 none.
    auto endpointRule = [](double s1, double s2, bool startQualifies, bool endQualifies, bool positiveCase,
                           bool negativeCase) {
        if (s1 == 0.0)
            return startQualifies ? 0 : -1;
        if (s2 == 0.0)
            return endQualifies ? 1 : -1;
        if (s1 > 0.0 && s2 > 0.0 && positiveCase) {
            if (s2 > s1) {
                if (startQualifies)
                    return 0;
            } else if (endQualifies) {
                return 1;
            }
        }
        if (s1 < 0.0 && s2 < 0.0 && negativeCase) {
            if (s1 > s2) {
                if (startQualifies)
                    return 0;
            } else if (endQualifies) {
                return 1;
            }
        }
        return -1;
    };

    if ((sl1 >= 0.0 && sl2 >= 0.0) || (sl1 <= 0.0 && sl2 <= 0.0)) {
        const int at = endpointRule(sl1, sl2, le.start < le.end, le.end<le.start, re.start> re.end, re.start < re.end);
        if (at < 0)
            return swapAtGridPoint();
        const LivarotPoint& p = at == 0 ? Ls : Le;
        x = p.x;
        y = p.y;
        leftParameter = at;
        rightParameter = sr1 / (sr1 - sr2);
        return true;
    }
    if ((sr1 >= 0.0 && sr2 >= 0.0) || (sr1 <= 0.0 && sr2 <= 0.0)) {
        const int at = endpointRule(sr1, sr2, re.start < re.end, re.end < re.start, le.start<le.end, le.start> le.end);
        if (at < 0)
            return swapAtGridPoint();
        const LivarotPoint& p = at == 0 ? Rs : Re;
        x = p.x;
        y = p.y;
        rightParameter = at;
        leftParameter = sl1 / (sl1 - sl2);
        return true;
    }
    leftParameter = sl1 / (sl1 - sl2);
    rightParameter = sr1 / (sr1 - sr2);
    // Computed along the flatter edge (the smaller sine of its angle), where the crossing is
    // better conditioned.
    if (std::fabs(ld.roundedDy * ld.inverseLength) > std::fabs(rd.roundedDy * rd.inverseLength)) {
        x = (Re.x * sr1 - Rs.x * sr2) / (sr1 - sr2);
        y = (Re.y * sr1 - Rs.y * sr2) / (sr1 - sr2);
    } else {
        x = (Le.x * sl1 - Ls.x * sl2) / (sl1 - sl2);
        y = (Le.y * sl1 - Ls.y * sl2) / (sl1 - sl2);
    }
    return true;
}

void Shape::RecordSweepChange(int point, int rowStart, Shape*& chainShape, int& chainEdge, int changeKind, Shape* shape,
                              int edge, Shape* otherShape, int otherEdge)
{
    SweepChange change;
    change.kind = changeKind;
    change.point = point;
    change.shape = shape;
    change.edge = edge;
    change.otherShape = otherShape;
    change.otherEdge = otherEdge;
    SweepNode* node = shape != nullptr && edge >= 0 ? shape->sweepSourceData[edge].treeNode : nullptr;
    if (node != nullptr && node->leftNeighbour != nullptr) {
        change.leftShape = node->leftNeighbour->shape;
        change.leftEdge = node->leftNeighbour->edge;
    }
    SweepNode* rightOf =
        otherShape != nullptr && otherEdge >= 0 ? otherShape->sweepSourceData[otherEdge].treeNode : node;
    if (rightOf != nullptr && rightOf->rightNeighbour != nullptr) {
        change.rightShape = rightOf->rightNeighbour->shape;
        change.rightEdge = rightOf->rightNeighbour->edge;
    }
    changes.push_back(change);
    // The row's snapping tests these neighbours against the row's points once the row is complete:
    // their records are asked for now, so they have arrived by then.
    if (change.leftShape != nullptr) {
        __builtin_prefetch(&change.leftShape->edgeData[change.leftEdge]);
        __builtin_prefetch(&change.leftShape->sweepSourceData[change.leftEdge]);
    }
    if (change.rightShape != nullptr) {
        __builtin_prefetch(&change.rightShape->edgeData[change.rightEdge]);
        __builtin_prefetch(&change.rightShape->sweepSourceData[change.rightEdge]);
    }

    auto touch = [&](Shape* s, int e) {
        if (s == nullptr || e < 0)
            return;
        SweepSourceData& d = s->sweepSourceData[e];
        if (d.leftmostRoundedPoint < rowStart) {
            d.leftmostRoundedPoint = d.rightmostRoundedPoint = point;
            d.nextShape = chainShape;
            d.nextEdge = chainEdge;
            chainShape = s;
            chainEdge = e;
        } else {
            if (points[point].x < points[d.leftmostRoundedPoint].x)
                d.leftmostRoundedPoint = point;
            if (points[point].x > points[d.rightmostRoundedPoint].x)
                d.rightmostRoundedPoint = point;
        }
    };
    touch(shape, edge);
    touch(otherShape, otherEdge);
}

bool Shape::PointTouchesEdge(Shape* shape, int edge, int point) const
{
    if (!EdgeCrossesGridCell(shape->edgeData[edge], pointData[point].roundedX, pointData[point].roundedY))
        return false;
    const SweepSourceData& d = shape->sweepSourceData[edge];
    return point != d.startPointInResult && point != d.endPointInResult;
}

bool Shape::WidenByTouch(Shape* shape, int edge, int point, int rowStart, const EdgeColumns& columns)
{
    if (!columns.Holds(pointData[point].roundedX))
        return false;
    // The changes of one row mostly share their neighbours, so the same misses come up again;
    // nothing the test reads changes while a row is snapped.
    for (const TouchMiss& miss : touchMisses)
        if (miss.edge == edge && miss.point == point && miss.shape == shape)
            return false;
    if (!PointTouchesEdge(shape, edge, point)) {
        touchMisses[touchMissNext] = {shape, edge, point};
        touchMissNext = (touchMissNext + 1) % kTouchMisses;
        return false;
    }
    SweepSourceData& d = shape->sweepSourceData[edge];
    if (d.leftmostRoundedPoint < rowStart) {
        d.leftmostRoundedPoint = d.rightmostRoundedPoint = point;
    } else {
        if (point < d.leftmostRoundedPoint)
            d.leftmostRoundedPoint = point;
        if (point > d.rightmostRoundedPoint)
            d.rightmostRoundedPoint = point;
    }
    return true;
}

void Shape::ExtendSnap(Shape* shape, int edge, int rowStart, int end)
{
    SweepSourceData& d = shape->sweepSourceData[edge];
    if (d.leftmostRoundedPoint < rowStart || d.rightmostRoundedPoint >= end)
        return;
    const int leftmost = d.leftmostRoundedPoint;
    const int rightmost = d.rightmostRoundedPoint;
    const EdgeColumns columns(shape->edgeData[edge]);
    for (int p = leftmost - 1; p >= rowStart; p--) {
        if (!columns.Holds(pointData[p].roundedX) || !PointTouchesEdge(shape, edge, p))
            break;
        d.leftmostRoundedPoint = p;
    }
    for (int p = rightmost + 1; p < end; p++) {
        if (!columns.Holds(pointData[p].roundedX) || !PointTouchesEdge(shape, edge, p))
            break;
        d.rightmostRoundedPoint = p;
    }
}

void Shape::SnapPointsToEdges(int end, int rowStart)
{
    for (TouchMiss& miss : touchMisses)
        miss = TouchMiss{};
    // The walk along one side's neighbours depends only on where it starts and on the range of row
    // points, and repeating it changes nothing: the changes of one source point mostly share their
    // neighbours and their point, so a walk just made is not made again.
    struct Walked {
        Shape* shape = nullptr;
        int edge = -1;
        int lo = -1;
        int hi = -1;
    };
    Walked walked[2];
    for (const SweepChange& change : changes) {
        int lo = change.point;
        int hi = change.point;
        for (int k = 0; k < 2; k++) {
            Shape* s = k == 0 ? change.shape : change.otherShape;
            const int e = k == 0 ? change.edge : change.otherEdge;
            if (s == nullptr || e < 0)
                continue;
            const SweepSourceData& d = s->sweepSourceData[e];
            if (d.leftmostRoundedPoint < rowStart)
                continue;
            lo = std::min(lo, d.leftmostRoundedPoint);
            hi = std::max(hi, d.rightmostRoundedPoint);
            ExtendSnap(s, e, rowStart, end);
        }
        lo = std::max(lo, rowStart);
        hi = std::min(hi, end - 1);

        // Neighbours that pass through the row's points without an event of their own.
        for (int side = 0; side < 2; side++) {
            Shape* s = side == 0 ? change.leftShape : change.rightShape;
            int e = side == 0 ? change.leftEdge : change.rightEdge;
            Walked& last = walked[side];
            if (s == last.shape && e == last.edge && lo == last.lo && hi == last.hi)
                continue;
            last = {s, e, lo, hi};
            for (int guard = 0; s != nullptr && e >= 0 && guard <= sweepTree->count; guard++) {
                bool hit = false;
                const EdgeColumns columns(s->edgeData[e]);
                if (side == 0) {
                    for (int p = hi; p >= lo; p--)
                        hit |= WidenByTouch(s, e, p, rowStart, columns);
                    for (int p = lo - 1; p >= rowStart; p--) {
                        if (!WidenByTouch(s, e, p, rowStart, columns))
                            break;
                        hit = true;
                    }
                } else {
                    for (int p = lo; p <= hi; p++)
                        hit |= WidenByTouch(s, e, p, rowStart, columns);
                    for (int p = hi + 1; p < end; p++) {
                        if (!WidenByTouch(s, e, p, rowStart, columns))
                            break;
                        hit = true;
                    }
                }
                if (!hit)
                    break;
                SweepNode* node = s->sweepSourceData[e].treeNode;
                if (node == nullptr)
                    break;
                node = side == 0 ? node->leftNeighbour : node->rightNeighbour;
                if (node == nullptr)
                    break;
                s = node->shape;
                e = node->edge;
            }
        }
    }
}

void Shape::EmitPendingEdges(int end, int rowStart)
{
    for (const SweepChange& change : changes) {
        if (change.kind == SweepChange::EDGE_INSERTED && change.shape != nullptr && change.edge >= 0)
            change.shape->sweepSourceData[change.edge].currentPoint = change.point;
    }
    for (const SweepChange& change : changes) {
        if (change.shape != nullptr && change.edge >= 0)
            AdvanceEdge(end, rowStart, change.shape, change.edge);
        if (change.otherShape != nullptr && change.otherEdge >= 0)
            AdvanceEdge(end, rowStart, change.otherShape, change.otherEdge);
        for (int side = 0; side < 2; side++) {
            Shape* s = side == 0 ? change.leftShape : change.rightShape;
            int e = side == 0 ? change.leftEdge : change.rightEdge;
            while (s != nullptr && e >= 0) {
                const SweepSourceData& d = s->sweepSourceData[e];
                if ((side == 0 ? d.leftmostRoundedPoint : d.rightmostRoundedPoint) < rowStart)
                    break;
                AdvanceEdge(end, rowStart, s, e);
                SweepNode* node = s->sweepSourceData[e].treeNode;
                if (node == nullptr)
                    break;
                node = side == 0 ? node->leftNeighbour : node->rightNeighbour;
                if (node == nullptr)
                    break;
                s = node->shape;
                e = node->edge;
            }
        }
    }
}

void Shape::AdvanceEdge(int end, int rowStart, Shape* shape, int edge)
{
    SweepSourceData& d = shape->sweepSourceData[edge];
    if (d.doneTo >= rowStart)
        return;
    const int lo = d.leftmostRoundedPoint;
    const int hi = d.rightmostRoundedPoint;
    if (lo < rowStart || hi < lo || hi >= end) {
        d.doneTo = end - 1;
        return;
    }
    int current = d.currentPoint;
    const bool currentValid = current >= 0 && current < PointCount();
    // One grid row below the last point: prefer a vertical step and a horizontal one to a diagonal.
    const bool avoidDiagonal = currentValid && points[current].y + kGridStep == points[rowStart].y;
    const double currentX = currentValid ? points[current].x : 0.0;
    const double dx = shape->edgeData[edge].roundedDx;
    const double dy = shape->edgeData[edge].roundedDy;
    auto visit = [&](int p, bool forward) {
        EmitEdgeTo(shape, edge, p, forward);
        current = p;
    };
    if (dy == 0.0) {
        for (int p = lo; p <= hi; p++)
            visit(p, dx >= 0.0);
    } else {
        const bool forward = dy > 0.0;
        const bool leftToRight = (dy > 0.0) == (dx >= 0.0);
        if (leftToRight) {
            for (int p = lo; p <= hi; p++) {
                if (p == lo && avoidDiagonal && points[lo].x == currentX + kGridStep && lo - 1 >= rowStart &&
                    points[lo - 1].x == currentX) {
                    visit(lo - 1, forward);
                }
                visit(p, forward);
            }
        } else {
            for (int p = hi; p >= lo; p--) {
                if (p == hi && avoidDiagonal && points[hi].x == currentX - kGridStep && hi + 1 < end &&
                    points[hi + 1].x == currentX) {
                    visit(hi + 1, forward);
                }
                visit(p, forward);
            }
        }
    }
    d.currentPoint = current;
    d.doneTo = end - 1;
}

void Shape::EmitEdgeTo(Shape* shape, int edge, int target, bool forward)
{
    SweepSourceData& d = shape->sweepSourceData[edge];
    const int current = d.currentPoint;
    int added = -1;
    if (current >= 0 && current < PointCount() && target >= 0 && target < PointCount())
        added = forward ? AppendEdge(current, target) : AppendEdge(target, current);
    if (added >= 0 && hasBackData && shape->HasBackData()) {
        const ShapeBackData& source = shape->backData[edge];
        ShapeBackData& back = backData[added];
        back.pathId = source.pathId;
        back.pieceId = source.pieceId;
        const ShapeEdgeData& data = shape->edgeData[edge];
        if (data.squaredLength < 1e-5) {
            back.startParameter = back.endParameter = source.startParameter;
        } else {
            auto along = [&](int p) {
                const double t =
                    ((points[p].x - data.originX) * data.roundedDx + (points[p].y - data.originY) * data.roundedDy) *
                    data.inverseSquaredLength;
                return source.startParameter * (1.0 - t) + source.endParameter * t;
            };
            back.startParameter = along(edges[added].start);
            back.endParameter = along(edges[added].end);
        }
    }
    d.currentPoint = target;
    if (added >= 0 && shape == secondGraph)
        WeightOf(added) = kSecondGraphWeight;
    if (added >= 0) {
        int linked = d.firstLinkedPoint;
        if (static_cast<int>(sweepLinkHeads.size()) <= added)
            sweepLinkHeads.resize(added + 1, -1);
        sweepLinkHeads[added] = linked;
        for (int guard = 0; linked >= 0 && guard < PointCount(); guard++) {
            pointData[linked].windingShape = this;
            pointData[linked].windingEdge = added;
            linked = pointData[linked].nextLinkedPoint;
        }
        d.firstLinkedPoint = -1;
    }
}

namespace {

bool Filled(SweepWinding winding, WindingRule rule)
{
    switch (rule) {
    case WindingRule::EvenOdd:
        return winding % 2 != 0;
    case WindingRule::NonZero:
        return winding != 0;
    default:
        return winding > 0;
    }
}

} // namespace

void Shape::FilterByWindings(WindingRule rule, const WindingRule* ruleB)
{
    auto filled = [&](SweepWinding winding) {
        if (ruleB == nullptr)
            return Filled(winding, rule);
        // The first graph's count sits in the low 32 bits (signed), the second's above it.
        const SweepWinding first = static_cast<int32_t>(static_cast<uint32_t>(winding & 0xFFFFFFFF));
        const SweepWinding second = (winding - first) / kSecondGraphWeight;
        return Filled(first, rule) || Filled(second, *ruleB);
    };
    // Each edge's fate depends on its own windings only: decided for all first, then the dropped
    // edges leave in one pass. The survivors end up where removing the dropped ones one by one
    // would put them (the last edge moving into each freed index), so the result is the same.
    const int edgeCount = EdgeCount();
    WorkVector<char> keep(edgeCount);
    bool anyDropped = false;
    for (int e = 0; e < edgeCount; e++) {
        const bool left = filled(sweepDestData[e].leftWinding);
        const bool right = filled(sweepDestData[e].rightWinding);
        keep[e] = left != right;
        if (left && !right) {
            WeightOf(e) = 1;
        } else if (!left && right) {
            ReverseEdge(e);
            WeightOf(e) = 1;
        } else {
            WeightOf(e) = 0;
            DetachEdgeStart(e);
            DetachEdgeEnd(e);
            anyDropped = true;
        }
    }
    if (!anyDropped)
        return;
    kind = SHAPE_GRAPH;
    edgesNeedSorting = true;
    // at[i]: the edge that ends at index i.
    WorkVector<int32_t> at(edgeCount);
    for (int e = 0; e < edgeCount; e++)
        at[e] = e;
    int count = edgeCount;
    for (int i = 0; i < count;) {
        if (keep[at[i]])
            i++;
        else
            at[i] = at[--count];
    }
    WorkVector<int32_t> newIndex(edgeCount, -1);
    for (int i = 0; i < count; i++)
        newIndex[at[i]] = i;
    auto rename = [&](int32_t& x) {
        if (x >= 0)
            x = newIndex[x];
    };
    // Every survivor comes from its own index or a later one, so moving in index order overwrites
    // nothing still to be read.
    for (int i = 0; i < count; i++) {
        const int from = at[i];
        ShapeEdge edge = edges[from];
        rename(edge.nextAtStart);
        rename(edge.prevAtStart);
        rename(edge.nextAtEnd);
        rename(edge.prevAtEnd);
        edges[i] = edge;
        if (from == i)
            continue;
        if (HasWeights())
            WeightOf(i) = WeightOf(from);
        sweepDestData[i] = sweepDestData[from];
        if (hasBackData)
            std::swap(backData[i], backData[from]);
    }
    edges.resize(count);
    for (ShapePoint& point : points) {
        rename(point.firstEdge);
        rename(point.lastEdge);
    }
}
