/*
 * Keeps a graph of points and directed edges consistent while it is built, edited, renumbered and
 * sorted for the sweep. The optional work arrays run parallel to the points or edges by index, so
 * whatever moves a point or edge must also move its records and rename the indices that refer to
 * it. Appending, attaching, detaching and removing edges all go through two link helpers that
 * maintain the list at each point. Sorting computes a permutation first and applies it in one go.
 * The steps build on each other: points are rounded, sorted by rounded position, then edges are
 * sorted by point index, and edge geometry is derived from the rounded points.
 */
#include "geometry/livarot/Shape.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "geometry/livarot/SweepEventQueue.h"
#include "geometry/livarot/SweepTree.h"

// Truncation treats the two sides of zero differently: 0.03125 scales to 1.5 and stays 0.03125,
// while -0.03125 scales to -0.5 and becomes 0. A NaN fails the range test as well and comes back
// unchanged.
double RoundToGrid(double value)
{
    const double scaled = value * 32.0 + 0.5;
    // Outside the 32-bit grid the truncation is undefined; the sweep refuses such input beforehand.
    if (!(scaled > -2147483648.0 && scaled < 2147483647.0))
        return value;
    return static_cast<double>(static_cast<int32_t>(scaled)) / 32.0;
}

// Grid values stay put on both sides of zero: -0.03125 scales to -0.5, floors to -1 and gives
// -0.03125 again, and -0.04 scales to -0.78 and lands on the same value. Input out of range or NaN
// is returned unrounded, so a result is on the grid only for coordinates within range.
double SnapToSweepGrid(double value)
{
    const double scaled = value * 32.0 + 0.5;
    if (!(scaled > -2147483648.0 && scaled < 2147483647.0))
        return value;
    return std::floor(scaled) / 32.0;
}

// Codes rise clockwise on screen from straight up: 0 up, 2 right, 4 down, 6 left, with the
// quadrants between them on the odd codes. For example (3, -2) has classes 2 and 0 and gets code
// 1. The zero vector gets -1 and so sorts ahead of every real direction.
int DirectionOctant(double x, double y)
{
    // Edges around a point face every way, so the signs are read into a table instead of through
    // branches that would guess wrong half the time. Sign classes: 0 below zero (or not a number),
    // 1 zero, 2 above zero.
    static constexpr int8_t kCodes[3][3] = {{7, 6, 5}, {0, -1, 4}, {1, 2, 3}};
    // In the table a NaN y would count as below zero, that is as pointing up, so it is answered
    // here from the sign of x alone.
    if (std::isnan(y))
        return x == 0.0 ? 4 : (x > 0.0 ? 3 : 7);
    const int xClass = 2 * (x > 0.0) + (x == 0.0);
    const int yClass = 2 * (y > 0.0) + (y == 0.0);
    return kCodes[xClass][yClass];
}

bool CompareEdgeDirections(double ux, double uy, bool uIncoming, double vx, double vy, bool vIncoming)
{
    const int cu = DirectionOctant(ux, uy);
    const int cv = DirectionOctant(vx, vy);
    if (cu != cv)
        return cu < cv;
    // Both vectors now share a code and so lie less than a half turn apart, which makes the sign
    // of the cross product decide. With u = (1, -2) and v = (2, -1) it is 1 * -1 - (-2 * 2) = 3,
    // so u, the steeper one, comes first. Between vectors on the 1/32 grid a nonzero cross product
    // is at least 1/1024, well above the tolerance.
    const double cross = ux * vy - uy * vx;
    if (cross > 1e-6)
        return true;
    if (cross < -1e-6)
        return false;
    // Two incoming or two outgoing edges in the same direction give false both ways round, so a
    // stable sort leaves them in their existing order.
    return uIncoming && !vIncoming;
}

Shape::Shape() = default;

Shape::~Shape() = default;

// Only the work records are resized here; the points array grows on its own as points are
// appended. An array that is off stays empty and gets the current capacity when it is turned on.
void Shape::ResizePointWork(int capacity)
{
    pointCapacity = capacity;
    if (hasPointData)
        pointData.resize(capacity);
}

void Shape::ResizeEdgeWork(int capacity)
{
    edgeCapacity = capacity;
    if (hasEdgeData)
        edgeData.resize(capacity);
    if (hasSweepSourceData)
        sweepSourceData.resize(capacity);
    if (hasSweepDestData)
        sweepDestData.resize(capacity);
    if (hasBackData)
        backData.resize(capacity);
}

// Capacities only grow, so a shape that is reused keeps its work arrays. Their records are not
// reset here; the append methods set up fields of a record when its index comes into use again.
void Shape::Clear(int newPointCapacity, int newEdgeCapacity)
{
    points.clear();
    edges.clear();
    kind = SHAPE_POLYGON;
    if (newPointCapacity > pointCapacity)
        ResizePointWork(newPointCapacity);
    if (newEdgeCapacity > edgeCapacity)
        ResizeEdgeWork(newEdgeCapacity);
    pointsNeedSorting = false;
    edgesNeedSorting = false;
    pointDataInitialised = false;
}

int Shape::AppendPoint(double x, double y)
{
    return AppendPointWithRounding(x, y, false);
}

int Shape::AppendRoundedPoint(double x, double y)
{
    return AppendPointWithRounding(x, y, true);
}

int Shape::AppendPointWithRounding(double x, double y, bool onGrid)
{
    const int index = PointCount();
    // Growth comes before the push so that pointData[index] exists when it is written below. The
    // capacity runs 1, 3, 7, 15 when points are added one by one from zero.
    if (index >= pointCapacity)
        ResizePointWork(2 * index + 1);
    ShapePoint point;
    point.x = x;
    point.y = y;
    points.push_back(point);
    if (hasPointData) {
        ShapePointData& data = pointData[index];
        data.pending = 0;
        data.nextLinkedPoint = -1;
        data.windingShape = nullptr;
        data.windingEdge = -1;
        // A point passed as already on the grid is copied as it is, which saves the rounding; the
        // caller vouches for it.
        data.roundedX = onGrid ? x : SnapToSweepGrid(x);
        data.roundedY = onGrid ? y : SnapToSweepGrid(y);
    }
    pointsNeedSorting = true;
    return index;
}

// Returns the new edge's index, or -1 with nothing changed. An edge from a point to itself is
// refused because the lists tell which pair of links belongs to a point by comparing the edge's
// start with it, and that cannot work when both ends are the same point.
int Shape::AppendEdge(int start, int end)
{
    if (start == end || start < 0 || end < 0 || start >= PointCount() || end >= PointCount())
        return -1;
    const int index = EdgeCount();
    if (index >= edgeCapacity)
        ResizeEdgeWork(2 * index + 1);
    kind = SHAPE_GRAPH;
    ShapeEdge edge;
    edge.dx = points[end].x - points[start].x;
    edge.dy = points[end].y - points[start].y;
    // The record goes in with both ends at -1, since the attach methods accept only an existing
    // edge and would first detach an end that is already set.
    edges.push_back(edge);
    AttachEdgeStart(start, index);
    AttachEdgeEnd(end, index);
    if (hasEdgeData) {
        edgeData[index] = ShapeEdgeData{};
        edgeData[index].weight = 1;
        // The plain difference of the coordinates, not of the rounded ones; InitEdgeGeometry
        // replaces it once the points have been rounded.
        edgeData[index].roundedDx = edge.dx;
        edgeData[index].roundedDy = edge.dy;
    }
    if (hasSweepSourceData) {
        sweepSourceData[index].treeNode = nullptr;
        sweepSourceData[index].firstLinkedPoint = -1;
    }
    if (weightsInSweep) {
        // sweepWeights is not among the arrays ResizeEdgeWork sizes, so it is grown here to fit
        // the index.
        if (static_cast<int>(sweepWeights.size()) <= index)
            sweepWeights.resize(index + 1);
        sweepWeights[index] = 1;
    }
    if (hasSweepDestData)
        sweepDestData[index] = SweepDestData{};
    if (hasBackData)
        backData[index] = ShapeBackData{};
    edgesNeedSorting = true;
    return index;
}

// The last edge moves into the freed slot, so an index held for the last edge is e afterwards, and
// a loop that removes edges has to look at slot e again or run downwards.
void Shape::RemoveEdge(int e)
{
    if (e < 0 || e >= EdgeCount())
        return;
    kind = SHAPE_GRAPH;
    DetachEdgeStart(e);
    DetachEdgeEnd(e);
    // Detaching came first, so no list names the removed edge any more and popping it from the end
    // leaves no link to a missing index.
    ExchangeEdges(e, EdgeCount() - 1);
    edges.pop_back();
    edgesNeedSorting = true;
}

void Shape::LinkAtPoint(int p, int e)
{
    // The old last edge may touch p with either end, and which of its two next links belongs to p
    // depends on that. In an empty list e becomes both first and last.
    const int last = points[p].lastEdge;
    if (last >= 0) {
        if (edges[last].start == p)
            edges[last].nextAtStart = e;
        else
            edges[last].nextAtEnd = e;
    } else {
        points[p].firstEdge = e;
    }
    points[p].lastEdge = e;
}

// Moves the start of e to p, leaving its old point first if it had one. The direction dx, dy is
// left as it was, and a request that would join both ends at one point is ignored.
void Shape::AttachEdgeStart(int p, int e)
{
    if (p < 0 || p >= PointCount() || e < 0 || e >= EdgeCount() || edges[e].end == p)
        return;
    if (edges[e].start >= 0)
        DetachEdgeStart(e);
    ShapeEdge& edge = edges[e];
    edge.start = p;
    points[p].outDegree++;
    // This has to be read before LinkAtPoint, which makes e itself the last edge of p.
    edge.prevAtStart = points[p].lastEdge;
    edge.nextAtStart = -1;
    LinkAtPoint(p, e);
}

void Shape::AttachEdgeEnd(int p, int e)
{
    if (p < 0 || p >= PointCount() || e < 0 || e >= EdgeCount() || edges[e].start == p)
        return;
    if (edges[e].end >= 0)
        DetachEdgeEnd(e);
    ShapeEdge& edge = edges[e];
    edge.end = p;
    points[p].inDegree++;
    edge.prevAtEnd = points[p].lastEdge;
    edge.nextAtEnd = -1;
    LinkAtPoint(p, e);
}

// The edge being removed keeps its own links; the detach methods clear them afterwards. A missing
// neighbour means the edge stood at that end of the list, so the point's firstEdge or lastEdge
// moves instead.
void Shape::UnlinkAtPoint(int p, int prev, int next)
{
    if (prev >= 0) {
        if (edges[prev].start == p)
            edges[prev].nextAtStart = next;
        else
            edges[prev].nextAtEnd = next;
    } else {
        points[p].firstEdge = next;
    }
    if (next >= 0) {
        if (edges[next].start == p)
            edges[next].prevAtStart = prev;
        else
            edges[next].prevAtEnd = prev;
    } else {
        points[p].lastEdge = prev;
    }
}

// Harmless to repeat: an end already at -1 returns before the degree is lowered a second time. The
// other end of the edge and its list are untouched.
void Shape::DetachEdgeStart(int e)
{
    if (e < 0 || e >= EdgeCount())
        return;
    ShapeEdge& edge = edges[e];
    const int p = edge.start;
    if (p < 0)
        return;
    UnlinkAtPoint(p, edge.prevAtStart, edge.nextAtStart);
    points[p].outDegree--;
    edge.start = -1;
    edge.prevAtStart = edge.nextAtStart = -1;
}

void Shape::DetachEdgeEnd(int e)
{
    if (e < 0 || e >= EdgeCount())
        return;
    ShapeEdge& edge = edges[e];
    const int p = edge.end;
    if (p < 0)
        return;
    UnlinkAtPoint(p, edge.prevAtEnd, edge.nextAtEnd);
    points[p].inDegree--;
    edge.end = -1;
    edge.prevAtEnd = edge.nextAtEnd = -1;
}

// The edge keeps its place in both lists. Its link pairs change sides together with its ends, and
// the neighbours need no update because they refer to it by index only.
void Shape::ReverseEdge(int e)
{
    if (e < 0 || e >= EdgeCount())
        return;
    ShapeEdge& edge = edges[e];
    std::swap(edge.start, edge.end);
    std::swap(edge.nextAtStart, edge.nextAtEnd);
    std::swap(edge.prevAtStart, edge.prevAtEnd);
    edge.dx = -edge.dx;
    edge.dy = -edge.dy;
    // After the swap, start is the point that used to be the end, so one of its incoming edges
    // turns into an outgoing one; the total degree stays the same. Detached ends have no point to
    // correct.
    if (edge.start >= 0) {
        points[edge.start].inDegree--;
        points[edge.start].outDegree++;
    }
    if (edge.end >= 0) {
        points[edge.end].outDegree--;
        points[edge.end].inDegree++;
    }
    // A weight counts crossings in the edge's direction, so turning the edge negates it, and for
    // the same reason left and right windings and the two path parameters trade places.
    if (HasWeights())
        WeightOf(e) = -WeightOf(e);
    if (hasSweepDestData)
        std::swap(sweepDestData[e].leftWinding, sweepDestData[e].rightWinding);
    if (hasBackData)
        std::swap(backData[e].startParameter, backData[e].endParameter);
}

void Shape::ExchangeEdges(int a, int b)
{
    if (a == b || a < 0 || b < 0 || a >= EdgeCount() || b >= EdgeCount())
        return;
    // Applying this twice to one link undoes it, which is why the edges and points below are
    // collected without repeats.
    auto swapIndex = [a, b](int32_t& x) {
        if (x == a)
            x = b;
        else if (x == b)
            x = a;
    };
    // Every link that names a or b sits in a, in b or in one of their list neighbours.
    int touched[10];
    int touchedCount = 0;
    auto addTouched = [&](int x) {
        if (x < 0)
            return;
        for (int i = 0; i < touchedCount; i++)
            if (touched[i] == x)
                return;
        touched[touchedCount++] = x;
    };
    for (int x : {a, b}) {
        addTouched(x);
        addTouched(edges[x].nextAtStart);
        addTouched(edges[x].prevAtStart);
        addTouched(edges[x].nextAtEnd);
        addTouched(edges[x].prevAtEnd);
    }
    // Links are renamed while every record still sits at its old index, because touched holds old
    // indices; the records themselves trade places further down.
    for (int i = 0; i < touchedCount; i++) {
        ShapeEdge& t = edges[touched[i]];
        swapIndex(t.nextAtStart);
        swapIndex(t.prevAtStart);
        swapIndex(t.nextAtEnd);
        swapIndex(t.prevAtEnd);
    }
    int ends[4];
    int endCount = 0;
    for (int p : {edges[a].start, edges[a].end, edges[b].start, edges[b].end}) {
        if (p < 0 || std::find(ends, ends + endCount, p) != ends + endCount)
            continue;
        // The two edges often share a point. Visiting it twice would swap its firstEdge and
        // lastEdge back to what they were.
        ends[endCount++] = p;
        swapIndex(points[p].firstEdge);
        swapIndex(points[p].lastEdge);
    }
    std::swap(edges[a], edges[b]);
    if (hasEdgeData)
        std::swap(edgeData[a], edgeData[b]);
    if (weightsInSweep)
        std::swap(sweepWeights[a], sweepWeights[b]);
    if (hasSweepSourceData)
        std::swap(sweepSourceData[a], sweepSourceData[b]);
    if (hasSweepDestData)
        std::swap(sweepDestData[a], sweepDestData[b]);
    if (hasBackData)
        std::swap(backData[a], backData[b]);
}

// The incidence lists travel inside the point records, so only the edges' ends need renaming. All
// incident edges are gathered before any end changes, since walking a list relies on the old ends.
void Shape::ExchangePoints(int a, int b)
{
    if (a == b || a < 0 || b < 0 || a >= PointCount() || b >= PointCount())
        return;
    std::vector<int> incident;
    for (int p : {a, b}) {
        for (int e = points[p].firstEdge; e >= 0;) {
            incident.push_back(e);
            e = edges[e].start == p ? edges[e].nextAtStart : edges[e].nextAtEnd;
        }
    }
    std::sort(incident.begin(), incident.end());
    // An edge joining a and b is in both lists; handled twice, its ends would be swapped and
    // swapped back.
    incident.erase(std::unique(incident.begin(), incident.end()), incident.end());
    for (int e : incident) {
        for (int32_t* end : {&edges[e].start, &edges[e].end}) {
            if (*end == a)
                *end = b;
            else if (*end == b)
                *end = a;
        }
    }
    std::swap(points[a], points[b]);
    if (hasPointData)
        std::swap(pointData[a], pointData[b]);
}

// Steps round the list as a ring: after the last edge comes the first, and the only edge at a
// point is its own successor. A loop must therefore stop when it is back at its first edge, as -1
// is returned only for bad indices or an edge that does not touch p.
int Shape::NextEdgeAround(int p, int e) const
{
    if (e < 0 || e >= EdgeCount() || p < 0 || p >= PointCount())
        return -1;
    int next;
    if (edges[e].start == p)
        next = edges[e].nextAtStart;
    else if (edges[e].end == p)
        next = edges[e].nextAtEnd;
    else
        return -1;
    return next >= 0 ? next : points[p].firstEdge;
}

int Shape::PrevEdgeAround(int p, int e) const
{
    if (e < 0 || e >= EdgeCount() || p < 0 || p >= PointCount())
        return -1;
    int prev;
    if (edges[e].start == p)
        prev = edges[e].prevAtStart;
    else if (edges[e].end == p)
        prev = edges[e].prevAtEnd;
    else
        return -1;
    return prev >= 0 ? prev : points[p].lastEdge;
}

// Renumbers the ends of the edges at the points first..first + count - 1 through newIndex (by
// offset from first), walking each point's incidence list.
void Shape::RenumberEdgeEnds(int first, int count, const WorkVector<int>& newIndex)
{
    // Renumber every edge end in the range before moving any point: the incidence lists are read
    // through the old numbering, so ends are first marked (as -2 - new index) and then resolved.
    for (int old = first; old < first + count; old++) {
        // Marking keeps an end already renumbered from being mistaken for one still to do. If
        // points 3 and 4 trade places, an edge from 3 to 4 whose start became 4 at once would look
        // like an edge starting at 4 during that point's walk. The marks begin at -2, clear of the
        // -1 of a detached end.
        for (int e = points[old].firstEdge; e >= 0;) {
            ShapeEdge& edge = edges[e];
            if (edge.start == old) {
                edge.start = -2 - newIndex[old - first];
                e = edge.nextAtStart;
            } else {
                edge.end = -2 - newIndex[old - first];
                e = edge.nextAtEnd;
            }
        }
    }
    for (int old = first; old < first + count; old++) {
        for (int e = points[old].firstEdge; e >= 0;) {
            ShapeEdge& edge = edges[e];
            // Each new index belongs to one old point, so this mark identifies the end lying at
            // the point being walked, even when the other end is marked too.
            if (edge.start == -2 - newIndex[old - first]) {
                edge.start = newIndex[old - first];
                e = edge.nextAtStart;
            } else {
                edge.end = newIndex[old - first];
                e = edge.nextAtEnd;
            }
        }
    }
}

// Moves the points first + k <- order[k] (old indices, all within the range), keeping every edge
// on its points. Equivalent to a series of ExchangePoints, in linear time. The point data moves
// with its points unless the caller makes it anew.
void Shape::ApplyPointPermutation(int first, const WorkVector<int>& order, bool movePointData)
{
    const int count = static_cast<int>(order.size());
    WorkVector<int>& newIndex = scratchIndex;
    newIndex.resize(count);
    // Inverts the order, from new place to old index into old index to new place. With first = 10
    // and order = {12, 10, 11}, newIndex becomes {11, 12, 10}.
    for (int k = 0; k < count; k++)
        newIndex[order[k] - first] = first + k;
    if (first == 0 && count == PointCount()) {
        // Every point moves: one pass over the edges in memory order renumbers all their ends.
        for (ShapeEdge& edge : edges) {
            if (edge.start >= 0 && edge.start < count)
                edge.start = newIndex[edge.start];
            if (edge.end >= 0 && edge.end < count)
                edge.end = newIndex[edge.end];
        }
    } else {
        RenumberEdgeEnds(first, count, newIndex);
    }
    WorkVector<ShapePoint>& movedPoints = scratchPoints;
    movedPoints.resize(count);
    constexpr int kAhead = 16;
    for (int k = 0; k < count; k++) {
        if (k + kAhead < count)
            __builtin_prefetch(&points[order[k + kAhead]]);
        // Collected in a separate buffer because writing in place would overwrite points that a
        // later step still has to read.
        movedPoints[k] = points[order[k]];
    }
    std::copy(movedPoints.begin(), movedPoints.end(), points.begin() + first);
    if (hasPointData && movePointData) {
        WorkVector<ShapePointData>& movedData = scratchPointData;
        movedData.resize(count);
        for (int k = 0; k < count; k++)
            movedData[k] = pointData[order[k]];
        std::copy(movedData.begin(), movedData.end(), pointData.begin() + first);
    }
}

// Rounded coordinates are whole multiples of the grid step: as grid integers, a point's row and
// column make one 64-bit key, and a stable radix sort of the keys gives the order of the stable
// comparison sort (rows, then columns, then index) in a few linear passes. False, leaving order
// untouched, when some coordinate is not a grid integer within reach.
bool Shape::SortGridKeys(WorkVector<int>& order) const
{
    const int n = PointCount();
    constexpr int kColumnBits = 27;
    // Shifts coordinates so that negative ones give non-negative keys. With 2^26 grid steps on
    // each side, the reach is 2^21 units, twice kLivarotMaxCoordinate. For example 1.5 becomes 48
    // + 67108864.
    constexpr double kOffset = 1 << (kColumnBits - 1);
    struct Entry {
        uint64_t key;
        int32_t index;
    };
    WorkVector<Entry> entries(n);
    uint64_t differing = 0;
    for (int i = 0; i < n; i++) {
        const double column = pointData[i].roundedX * 32.0 + kOffset;
        const double row = pointData[i].roundedY * 32.0 + kOffset;
        // Also refuses NaN, and folds -0 into 0 as the comparison does.
        if (!(column >= 0.0 && column < 2.0 * kOffset && row >= 0.0 && row < 2.0 * kOffset))
            return false;
        const uint64_t c = static_cast<uint64_t>(column);
        const uint64_t r = static_cast<uint64_t>(row);
        // The cast drops any fraction, so a mismatch means the coordinate is off the grid and two
        // different positions could share a key.
        if (static_cast<double>(c) != column || static_cast<double>(r) != row)
            return false;
        entries[i] = {(r << kColumnBits) | c, i};
        // Collects every bit in which some key differs from the first; a bit that stays 0 is the
        // same in all keys.
        differing |= entries[i].key ^ entries[0].key;
    }
    constexpr int kDigitBits = 11;
    constexpr size_t kBuckets = size_t{1} << kDigitBits;
    WorkVector<Entry> scratch(n);
    std::vector<int> counts(kBuckets);
    // Goes from the lowest digit to the highest, at most five passes of 11 bits for the 54-bit
    // key. Each pass keeps the order of equal digits, so the order made by the lower digits
    // survives, and points with equal keys end up by index.
    for (int shift = 0; shift < 2 * kColumnBits; shift += kDigitBits) {
        // A digit that all keys share leaves the order as it is.
        if (((differing >> shift) & (kBuckets - 1)) == 0)
            continue;
        std::fill(counts.begin(), counts.end(), 0);
        for (const Entry& entry : entries)
            counts[(entry.key >> shift) & (kBuckets - 1)]++;
        int sum = 0;
        // Turns the counts into the first slot of each bucket: counts of 2, 0, 3 become 0, 2, 2.
        for (int& count : counts) {
            const int here = count;
            count = sum;
            sum += here;
        }
        for (const Entry& entry : entries)
            scratch[counts[(entry.key >> shift) & (kBuckets - 1)]++] = entry;
        entries.swap(scratch);
    }
    order.resize(n);
    for (int i = 0; i < n; i++)
        order[i] = entries[i].index;
    return true;
}

void Shape::SortPointsByRoundedPosition(bool roundAgain)
{
    const int n = PointCount();
    if (n < 2 || !hasPointData)
        return;
    auto before = [this](int a, int b) {
        const ShapePointData& pa = pointData[a];
        const ShapePointData& pb = pointData[b];
        if (pa.roundedY != pb.roundedY)
            return pa.roundedY < pb.roundedY;
        return pa.roundedX < pb.roundedX;
    };
    // A polygon that came out of a sweep is already in sweep order; the stable sort would leave
    // it as it is.
    bool sorted = true;
    for (int i = 1; i < n && sorted; i++)
        sorted = !before(i, i - 1);
    // With roundAgain the data is still current here, because the caller has just had it made.
    if (sorted)
        return;
    WorkVector<int> order;
    if (!SortGridKeys(order)) {
        // The keys are copied next to each other first: comparing through the indices would read
        // the point data all over the array at every step of the sort.
        struct Key {
            double y;
            double x;
            int index;
        };
        WorkVector<Key> keys(n);
        for (int i = 0; i < n; i++)
            keys[i] = {pointData[i].roundedY, pointData[i].roundedX, i};
        std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
            if (a.y != b.y)
                return a.y < b.y;
            return a.x < b.x;
        });
        order.resize(n);
        for (int i = 0; i < n; i++)
            order[i] = keys[i].index;
    }
    // When the points are to be rounded again their records stay behind, so fields that
    // InitRoundedPoints does not write, such as sourceIndex and windingEdge, do not follow their
    // points.
    ApplyPointPermutation(0, order, !roundAgain);
    if (roundAgain) {
        // Rounding the points where they now lie reads them in order, where moving their records
        // would read those all over the array.
        pointDataInitialised = false;
        InitRoundedPoints();
    }
    // Sized for the whole shape: not worth keeping once sorted.
    ReleaseScratch();
}

void Shape::SortEdgesBySweepOrder(EdgeNumbering& saved)
{
    saved.renumbered = false;
    const int edgeCount = EdgeCount();
    const int pointCount = PointCount();
    // With the points in sweep order, the smaller index is the end the sweep reaches first,
    // whichever way the edge points.
    auto firstEnd = [&](const ShapeEdge& edge) { return std::min(edge.start, edge.end); };
    bool sorted = true;
    for (int e = 1; e < edgeCount && sorted; e++)
        sorted = firstEnd(edges[e - 1]) <= firstEnd(edges[e]);
    if (sorted)
        return;
    // One edge with a detached or invalid end leaves the whole numbering as it is, since such an
    // end has no slot in the counts below.
    for (const ShapeEdge& edge : edges)
        if (edge.start < 0 || edge.end < 0 || edge.start >= pointCount || edge.end >= pointCount)
            return;
    // A counting sort by the first end, stable within each point.
    WorkVector<int> order(edgeCount);
    {
        WorkVector<int> start(pointCount + 1, 0);
        // Counts go one slot up so that the running sums turn start[p] into the first place for
        // edges of point p. First ends 2, 0, 2 give start = {0, 1, 1, 3}, then order = {1, 0, 2}.
        for (const ShapeEdge& edge : edges)
            start[firstEnd(edge) + 1]++;
        for (int p = 0; p < pointCount; p++)
            start[p + 1] += start[p];
        for (int e = 0; e < edgeCount; e++)
            order[start[firstEnd(edges[e])]++] = e;
    }
    saved.renumbered = true;
    WorkVector<int>& newIndex = saved.newIndex;
    newIndex.resize(edgeCount);
    for (int k = 0; k < edgeCount; k++)
        newIndex[order[k]] = k;
    auto rename = [&](int32_t& x) {
        if (x >= 0 && x < edgeCount)
            x = newIndex[x];
    };
    // The records are read in the new order, all over the arrays: asked for a few steps ahead.
    constexpr int kGatherAhead = 16;
    auto gather = [&](auto& records, auto& keep) {
        using Records = std::decay_t<decltype(records)>;
        // Work arrays are as long as the capacity, which can exceed the edge count; records past
        // the count come out fresh.
        Records moved(records.size());
        for (int k = 0; k < edgeCount; k++) {
            if (k + kGatherAhead < edgeCount)
                __builtin_prefetch(&records[order[k + kGatherAhead]]);
            moved[k] = records[order[k]];
        }
        // The untouched originals go into the saved numbering whole, which lets
        // RestoreEdgeNumbering swap them back instead of computing the inverse.
        keep.swap(records);
        records.swap(moved);
    };
    gather(edges, saved.edges);
    for (ShapeEdge& edge : edges) {
        rename(edge.nextAtStart);
        rename(edge.prevAtStart);
        rename(edge.nextAtEnd);
        rename(edge.prevAtEnd);
    }
    if (hasBackData)
        gather(backData, saved.backData);
    if (hasSweepDestData)
        gather(sweepDestData, saved.sweepDestData);
    saved.pointEnds.resize(2 * static_cast<size_t>(pointCount));
    for (int p = 0; p < pointCount; p++) {
        // Saved before the renaming below, so that the old numbers can be put back as they were.
        saved.pointEnds[2 * p] = points[p].firstEdge;
        saved.pointEnds[2 * p + 1] = points[p].lastEdge;
        rename(points[p].firstEdge);
        rename(points[p].lastEdge);
    }
    // windingEdge counts edges of windingShape, so it needs renaming only where that is this
    // shape.
    if (hasPointData)
        for (int p = 0; p < pointCount; p++)
            if (pointData[p].windingShape == this)
                rename(pointData[p].windingEdge);
}

// Expects the same points in the same order, and the same work arrays turned on, as when the
// numbering was saved. Changes made to the edge records in between are dropped with the swap.
void Shape::RestoreEdgeNumbering(EdgeNumbering& saved)
{
    if (!saved.renumbered)
        return;
    saved.renumbered = false;
    edges.swap(saved.edges);
    if (hasBackData)
        backData.swap(saved.backData);
    if (hasSweepDestData)
        sweepDestData.swap(saved.sweepDestData);
    const int pointCount = PointCount();
    for (int p = 0; p < pointCount; p++) {
        points[p].firstEdge = saved.pointEnds[2 * p];
        points[p].lastEdge = saved.pointEnds[2 * p + 1];
    }
    if (hasPointData) {
        const int edgeCount = static_cast<int>(saved.newIndex.size());
        // Winding edges were renamed in place and not saved, so they are translated back through
        // the inverse of newIndex.
        WorkVector<int> oldIndex(edgeCount);
        for (int e = 0; e < edgeCount; e++)
            oldIndex[saved.newIndex[e]] = e;
        for (int p = 0; p < pointCount; p++) {
            int32_t& e = pointData[p].windingEdge;
            if (pointData[p].windingShape == this && e >= 0 && e < edgeCount)
                e = oldIndex[e];
        }
    }
    saved = EdgeNumbering{};
}

void Shape::ReleaseScratch()
{
    for (WorkVector<int>* v : {&scratchOrder, &scratchIndex, &scratchIncident}) {
        v->clear();
        v->shrink_to_fit();
    }
    scratchPoints.clear();
    scratchPoints.shrink_to_fit();
    scratchPointData.clear();
    scratchPointData.shrink_to_fit();
}

// Sorts the points first to last, both included and clamped to the array, by their own coordinates
// rather than the rounded ones. Points at the same position follow their sourceIndex when there is
// point data, and otherwise keep their order.
void Shape::SortPointRange(int first, int last)
{
    if (first < 0)
        first = 0;
    if (last >= PointCount())
        last = PointCount() - 1;
    if (last <= first)
        return;
    auto before = [this](int a, int b) {
        if (points[a].y != points[b].y)
            return points[a].y < points[b].y;
        if (points[a].x != points[b].x)
            return points[a].x < points[b].x;
        if (hasPointData)
            return pointData[a].sourceIndex < pointData[b].sourceIndex;
        return false;
    };
    bool sorted = true;
    for (int i = first + 1; i <= last && sorted; i++)
        sorted = !before(i, i - 1);
    if (sorted)
        return;
    // A different buffer from scratchIndex, which ApplyPointPermutation fills while it still reads
    // this order.
    WorkVector<int>& order = scratchOrder;
    order.resize(last - first + 1);
    std::iota(order.begin(), order.end(), first);
    std::stable_sort(order.begin(), order.end(), before);
    ApplyPointPermutation(first, order);
}

// Relinks each point's list in the order of CompareEdgeDirections, with every direction taken as
// leaving the point, so an incoming edge is negated. Runs only when an edge was added or removed
// since the last time, or the flag was set otherwise.
void Shape::OrderEdgesAroundPoints()
{
    if (!edgesNeedSorting)
        return;
    edgesNeedSorting = false;
    struct Entry {
        int edge;
        bool incoming;
        double x, y;
    };
    std::vector<Entry> entries;
    auto before = [](const Entry& u, const Entry& v) {
        return CompareEdgeDirections(u.x, u.y, u.incoming, v.x, v.y, v.incoming);
    };
    const int pointCount = PointCount();
    for (int p = 0; p < pointCount; p++) {
        PrefetchIncidentEdges(p + kPrefetchDistance);
        if (points[p].TotalDegree() < 2)
            continue;
        if (points[p].TotalDegree() == 2) {
            // Most points of a polygon: one comparison puts the pair in order.
            const int a = points[p].firstEdge;
            const int b = points[p].lastEdge;
            if (a < 0 || b < 0 || a == b)
                continue;
            ShapeEdge& ea = edges[a];
            ShapeEdge& eb = edges[b];
            const bool aIn = ea.start != p;
            const bool bIn = eb.start != p;
            // Asks whether the second edge belongs strictly before the first, so a tie keeps the
            // present order. An incoming edge with direction (0, 5) counts as (0, -5), straight
            // up, and comes first.
            const bool swap = before({b, bIn, bIn ? -eb.dx : eb.dx, bIn ? -eb.dy : eb.dy},
                                     {a, aIn, aIn ? -ea.dx : ea.dx, aIn ? -ea.dy : ea.dy});
            const int first = swap ? b : a;
            const int second = swap ? a : b;
            points[p].firstEdge = first;
            points[p].lastEdge = second;
            auto setLinks = [&](int e, int prev, int next) {
                ShapeEdge& edge = edges[e];
                if (edge.start != p) {
                    edge.prevAtEnd = prev;
                    edge.nextAtEnd = next;
                } else {
                    edge.prevAtStart = prev;
                    edge.nextAtStart = next;
                }
            };
            setLinks(first, -1, second);
            setLinks(second, first, -1);
            continue;
        }
        entries.clear();
        for (int e = points[p].firstEdge; e >= 0;) {
            const ShapeEdge& edge = edges[e];
            const bool incoming = edge.start != p;
            entries.push_back({e, incoming, incoming ? -edge.dx : edge.dx, incoming ? -edge.dy : edge.dy});
            e = incoming ? edge.nextAtEnd : edge.nextAtStart;
            if (entries.size() > static_cast<size_t>(EdgeCount()))
                break; // a broken list never loops
        }
        // A guarded insertion sort stays in bounds even though the tolerance makes the order
        // slightly intransitive; long lists go through the merge sort.
        if (entries.size() <= 32) {
            for (size_t i = 1; i < entries.size(); i++) {
                const Entry value = entries[i];
                size_t j = i;
                // Moves an entry only past those it strictly precedes, so equal directions keep
                // their order, and j > 0 ends the search at the front whatever the comparison
                // answers.
                while (j > 0 && before(value, entries[j - 1])) {
                    entries[j] = entries[j - 1];
                    j--;
                }
                entries[j] = value;
            }
        } else {
            std::stable_sort(entries.begin(), entries.end(), before);
        }
        const int count = static_cast<int>(entries.size());
        points[p].firstEdge = entries.front().edge;
        points[p].lastEdge = entries.back().edge;
        // The links can be overwritten freely here, as the walk over the old list is finished and
        // entries holds all its edges.
        for (int k = 0; k < count; k++) {
            ShapeEdge& edge = edges[entries[k].edge];
            const int prev = k > 0 ? entries[k - 1].edge : -1;
            const int next = k + 1 < count ? entries[k + 1].edge : -1;
            if (entries[k].incoming) {
                edge.prevAtEnd = prev;
                edge.nextAtEnd = next;
            } else {
                edge.prevAtStart = prev;
                edge.nextAtStart = next;
            }
        }
    }
}

// Compares the number of edges only, without regard to their weights; a shape with no points
// counts as balanced.
bool Shape::IsBalanced() const
{
    for (const ShapePoint& p : points)
        if (p.inDegree != p.outDegree)
            return false;
    return true;
}

namespace {

// Turns one of a shape's per-point or per-edge work arrays on (sized to the capacity, fresh records
// only when it was off) or off (memory given back).
template <typename Record> void ToggleWorkArray(WorkVector<Record>& data, bool& enabled, bool on, size_t capacity)
{
    if (on) {
        if (!enabled)
            data.assign(capacity, Record{});
        enabled = true;
    } else {
        data.clear();
        data.shrink_to_fit();
        enabled = false;
    }
}

} // namespace

void Shape::EnablePointData(bool on)
{
    ToggleWorkArray(pointData, hasPointData, on, pointCapacity);
    // Dropped even when the array was already on, so the next InitRoundedPoints rounds every point
    // again.
    pointDataInitialised = false;
}

void Shape::EnableEdgeData(bool on)
{
    ToggleWorkArray(edgeData, hasEdgeData, on, edgeCapacity);
}

void Shape::EnableSweepSourceData(bool on)
{
    ToggleWorkArray(sweepSourceData, hasSweepSourceData, on, edgeCapacity);
}

void Shape::EnableSweepDestData(bool on)
{
    ToggleWorkArray(sweepDestData, hasSweepDestData, on, edgeCapacity);
}

void Shape::SetBackData(bool on)
{
    ToggleWorkArray(backData, hasBackData, on, edgeCapacity);
}

// Each switch is thrown only for an array that is off: calling EnablePointData on one that is on
// would discard the record that its points are already rounded.
void Shape::EnsureWorkData()
{
    if (!hasPointData)
        EnablePointData(true);
    if (!hasEdgeData)
        EnableEdgeData(true);
    if (!hasSweepSourceData)
        EnableSweepSourceData(true);
}

// Does its work once, until something clears the flag; coordinates edited directly in between are
// not noticed. Points appended later round themselves.
void Shape::InitRoundedPoints()
{
    if (!hasPointData || pointDataInitialised)
        return;
    pointDataInitialised = true;
    for (int i = 0; i < PointCount(); i++) {
        ShapePointData& data = pointData[i];
        data.pending = 0;
        data.nextLinkedPoint = -1;
        data.roundedX = SnapToSweepGrid(points[i].x);
        data.roundedY = SnapToSweepGrid(points[i].y);
    }
}

namespace {

// Needs both ends attached and their points already rounded. An edge from (0, 0) to (3, 4) gets
// squaredLength 25, inverseSquaredLength 0.04 and inverseLength 0.2. The weight is left as it was.
void ComputeEdgeGeometry(const ShapeEdge& edge, const WorkVector<ShapePointData>& pointData, ShapeEdgeData& data)
{
    data.originX = pointData[edge.start].roundedX;
    data.originY = pointData[edge.start].roundedY;
    data.roundedDx = pointData[edge.end].roundedX - data.originX;
    data.roundedDy = pointData[edge.end].roundedY - data.originY;
    data.squaredLength = data.roundedDx * data.roundedDx + data.roundedDy * data.roundedDy;
    // An edge that collapsed on the grid gets zero inverses, which every test reads as "no".
    if (data.squaredLength > 0.0) {
        const double length = std::sqrt(data.squaredLength);
        data.inverseSquaredLength = 1.0 / data.squaredLength;
        data.inverseLength = 1.0 / length;
    } else {
        data.inverseSquaredLength = data.inverseLength = 0.0;
    }
}

} // namespace

void Shape::InitEdgeGeometry()
{
    if (!hasPointData || !hasEdgeData)
        return;
    // Every edge must have both ends, since they index the point data. Resetting the sweep record
    // also drops any treeNode left from an earlier sweep.
    for (int i = 0; i < EdgeCount(); i++) {
        ComputeEdgeGeometry(edges[i], pointData, edgeData[i]);
        if (hasSweepSourceData)
            sweepSourceData[i] = SweepSourceData{};
    }
}

// EnsureWorkData, InitRoundedPoints and InitEdgeGeometry for a sweep's source, writing each fresh
// work record once: a new edge record is built with its geometry, and a new sweep record already
// holds the reset values.
void Shape::PrepareSweepPoints()
{
    if (!hasPointData)
        EnablePointData(true);
    pointDataInitialised = false; // coordinates may have been edited since the last sweep
    InitRoundedPoints();
}

// Must follow PrepareSweepPoints and the sorting of points and edges, since the geometry is stored
// by edge index and read from the rounded points. Edge data that already exists keeps its weights;
// fresh records start at weight 1.
void Shape::PrepareSweepEdges()
{
    if (hasEdgeData) {
        if (!hasSweepSourceData)
            EnableSweepSourceData(true);
        InitEdgeGeometry();
        return;
    }
    // Remembered because an array turned on below already starts with fresh records, while one
    // that was on still holds the values of earlier use.
    const bool resetSweep = hasSweepSourceData;
    edgeData.clear();
    edgeData.reserve(edgeCapacity);
    for (int i = 0; i < EdgeCount(); i++) {
        ShapeEdgeData data;
        ComputeEdgeGeometry(edges[i], pointData, data);
        edgeData.push_back(data);
    }
    // The array must span the whole capacity, as AppendEdge writes a new record by index without
    // growing it while the capacity lasts.
    edgeData.resize(edgeCapacity);
    hasEdgeData = true;
    if (!resetSweep) {
        EnableSweepSourceData(true);
        return;
    }
    for (int i = 0; i < EdgeCount(); i++)
        sweepSourceData[i] = SweepSourceData{};
}

bool Shape::CoordinatesUsable() const
{
    for (const ShapePoint& p : points) {
        // Written as a negated comparison so that a NaN, for which every comparison is false, is
        // refused along with infinities. At the limit, 1048576 * 32 = 2^25 grid steps, which fits
        // both the 32-bit range of the rounding and the sort keys.
        if (!(std::fabs(p.x) <= kLivarotMaxCoordinate) || !(std::fabs(p.y) <= kLivarotMaxCoordinate))
            return false;
    }
    return true;
}
