// The sweep's check of its weighted edges before it reads windings from them, the mending when the
// check fails, and the windings outside each connected part. The sweep snaps crossings and points
// to the grid row by row, which on input a few grid steps wide (or dense with collinear and
// repeated points) can leave an edge crossing another within one grid cell, a point on another
// edge's inside, or a piece of an edge not emitted at all. Windings walked across such a graph
// contradict each other. So the graph is checked exactly on the grid (every point on the grid,
// every edge a pair of 32-bit integers); when it fails, the sources' edges are snap rounded
// instead (each edge bent through the centres of the grid cells it passes that hold an end or a
// crossing, again until nothing bends, which leaves no crossing and no point inside an edge), and
// the windings are walked on that.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/livarot/Shape.h"

namespace {

struct GridPoint {
    int64_t x = 0;
    int64_t y = 0;
    bool operator==(const GridPoint& o) const { return x == o.x && y == o.y; }
    bool operator<(const GridPoint& o) const { return y != o.y ? y < o.y : x < o.x; }
};

// Coordinates within kLivarotMaxCoordinate are below 2^25 grid steps, so these products stay far
// inside 64 bits.
int64_t Orient(GridPoint a, GridPoint b, GridPoint c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

int Sign(int64_t v)
{
    return (v > 0) - (v < 0);
}

// p on the line through a and b, strictly between them.
bool StrictlyBetween(GridPoint a, GridPoint b, GridPoint p)
{
    return (p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y) > 0 &&
           (p.x - b.x) * (a.x - b.x) + (p.y - b.y) * (a.y - b.y) > 0;
}

GridPoint ToGrid(double x, double y)
{
    return {std::llround(x * 32.0), std::llround(y * 32.0)};
}

GridPoint GridOf(const Shape& s, int p)
{
    return ToGrid(s.points[p].x, s.points[p].y);
}

// A source point where the sweep puts it (rounding half up).
GridPoint SweepGridOf(const Shape& s, int p)
{
    return {static_cast<int64_t>(std::floor(s.points[p].x * 32.0 + 0.5)),
            static_cast<int64_t>(std::floor(s.points[p].y * 32.0 + 0.5))};
}

struct Segment {
    GridPoint a;
    GridPoint b;
    int edge = -1; // the source edge it comes from (for its back data)
    SweepWinding weight = 1;
    int source = 0; // which of the sweep's sources
};

int64_t MinX(const Segment& s)
{
    return std::min(s.a.x, s.b.x);
}
int64_t MaxX(const Segment& s)
{
    return std::max(s.a.x, s.b.x);
}

// Calls visit(u, v) once for each pair of segments whose boxes overlap; stops when it returns
// true. The plane is cut into cells about two segments wide and tall, each segment is listed in
// the cells its box covers (a counting sort, no comparisons), and the segments of each cell are
// compared with each other: on a page of artwork a cell holds a handful of segments, so this stays
// linear. segment(i) gives segment i of count; coordinates fit in 32 bits (kLivarotMaxCoordinate).
template <typename GetSegment, typename Visit> bool ForEachNearPair(size_t count, GetSegment segment, Visit visit)
{
    if (count < 2)
        return false;
    // Compact records read in order: with a page of edges, memory is what the comparisons wait on.
    struct Box {
        int32_t ax, ay, bx, by;
        int32_t MinX() const { return std::min(ax, bx); }
        int32_t MaxX() const { return std::max(ax, bx); }
        int32_t MinY() const { return std::min(ay, by); }
        int32_t MaxY() const { return std::max(ay, by); }
    };
    WorkVector<Box> boxes(count);
    int64_t left = INT64_MAX, right = INT64_MIN, top = INT64_MAX, bottom = INT64_MIN;
    double width = 0.0, height = 0.0;
    for (size_t i = 0; i < count; i++) {
        const Segment s = segment(i);
        const Box box{static_cast<int32_t>(s.a.x), static_cast<int32_t>(s.a.y), static_cast<int32_t>(s.b.x),
                      static_cast<int32_t>(s.b.y)};
        boxes[i] = box;
        left = std::min<int64_t>(left, box.MinX());
        right = std::max<int64_t>(right, box.MaxX());
        top = std::min<int64_t>(top, box.MinY());
        bottom = std::max<int64_t>(bottom, box.MaxY());
        width += static_cast<double>(box.MaxX() - box.MinX());
        height += static_cast<double>(box.MaxY() - box.MinY());
    }
    // Cells twice the average box, but no more of them than about two per segment.
    const double n = static_cast<double>(count);
    double cellWidth = std::max(1.0, 2.0 * width / n);
    double cellHeight = std::max(1.0, 2.0 * height / n);
    const double spanX = static_cast<double>(right - left) + 1.0, spanY = static_cast<double>(bottom - top) + 1.0;
    const double cells = (spanX / cellWidth + 1.0) * (spanY / cellHeight + 1.0);
    if (cells > 2.0 * n) {
        const double grow = std::sqrt(cells / (2.0 * n));
        cellWidth *= grow;
        cellHeight *= grow;
    }
    const int64_t columns = static_cast<int64_t>(spanX / cellWidth) + 1;
    const int64_t rows = static_cast<int64_t>(spanY / cellHeight) + 1;
    auto column = [&](int64_t x) { return static_cast<int64_t>(static_cast<double>(x - left) / cellWidth); };
    auto row = [&](int64_t y) { return static_cast<int64_t>(static_cast<double>(y - top) / cellHeight); };
    auto cellOf = [&](int64_t c, int64_t r) { return static_cast<size_t>(r * columns + c); };
    // Each box's first and last cell, found once: the listing passes and the pair test below read
    // them instead of dividing again. A pair's overlap starts in the larger of the two first
    // cells, as the cell of a coordinate grows with it.
    struct Cells {
        int32_t firstColumn, lastColumn, firstRow, lastRow;
    };
    WorkVector<Cells> cellsOf(count);
    for (size_t i = 0; i < count; i++) {
        const Box& box = boxes[i];
        cellsOf[i] = {static_cast<int32_t>(column(box.MinX())), static_cast<int32_t>(column(box.MaxX())),
                      static_cast<int32_t>(row(box.MinY())), static_cast<int32_t>(row(box.MaxY()))};
    }
    WorkVector<int> start(static_cast<size_t>(columns * rows) + 1, 0);
    for (const Cells& at : cellsOf)
        for (int64_t r = at.firstRow; r <= at.lastRow; r++)
            for (int64_t c = at.firstColumn; c <= at.lastColumn; c++)
                start[cellOf(c, r) + 1]++;
    for (size_t k = 0; k + 1 < start.size(); k++)
        start[k + 1] += start[k];
    // A listed box keeps its sides, which the pair test reads, and which diagonal of the box the
    // segment runs along: how two segments meet does not depend on which way they run.
    struct Listed {
        int32_t minX, maxX, minY, maxY;
        int32_t firstColumn;
        int32_t firstRow : 31;
        uint32_t rising : 1; // from (minX, minY) to (maxX, maxY)
        Segment Get() const
        {
            return rising ? Segment{{minX, minY}, {maxX, maxY}} : Segment{{minX, maxY}, {maxX, minY}};
        }
    };
    WorkVector<Listed> listed(static_cast<size_t>(start.back()));
    {
        WorkVector<int> fill(start.begin(), start.end() - 1);
        for (size_t i = 0; i < count; i++) {
            const Cells& at = cellsOf[i];
            const Box& box = boxes[i];
            const bool rising = (box.ax < box.bx) == (box.ay < box.by);
            const Listed entry{box.MinX(), box.MaxX(), box.MinY(), box.MaxY(), at.firstColumn, at.firstRow, rising};
            for (int64_t r = at.firstRow; r <= at.lastRow; r++)
                for (int64_t c = at.firstColumn; c <= at.lastColumn; c++)
                    listed[fill[cellOf(c, r)]++] = entry;
        }
    }
    boxes.clear();
    boxes.shrink_to_fit();
    cellsOf.clear();
    cellsOf.shrink_to_fit();
    for (int64_t r = 0; r < rows; r++) {
        for (int64_t c = 0; c < columns; c++) {
            const size_t cell = cellOf(c, r);
            const auto first = listed.begin() + start[cell];
            const auto last = listed.begin() + start[cell + 1];
            for (auto i = first; i != last; ++i) {
                const int32_t iLeft = i->minX, iRight = i->maxX, iTop = i->minY, iBottom = i->maxY;
                for (auto j = i + 1; j != last; ++j) {
                    // Whether the boxes are apart is hard to foretell: worked out without jumps.
                    if ((j->maxX < iLeft) | (j->minX > iRight) | (j->maxY < iTop) | (j->minY > iBottom))
                        continue;
                    // Both are listed in every cell where their boxes overlap: the pair is taken
                    // in the cell of the overlap's top left corner only.
                    if (std::max(i->firstColumn, j->firstColumn) != c ||
                        std::max<int32_t>(i->firstRow, j->firstRow) != r)
                        continue;
                    if (visit(i->Get(), j->Get()))
                        return true;
                }
            }
        }
    }
    return false;
}

// Floor of n / d for d > 0.
__int128 FloorDiv(__int128 n, __int128 d)
{
    __int128 q = n / d;
    if (n % d != 0 && n < 0)
        q--;
    return q;
}

// How two segments meet: 0 fine (apart, or sharing an end), 1 they cross inside both (the crossing
// rounded to the grid in at), 2 an end of one lies inside the other or they are the same segment.
int Conflict(const Segment& s, const Segment& t, GridPoint* at)
{
    const GridPoint a = s.a, b = s.b, c = t.a, d = t.b;
    if ((a == c && b == d) || (a == d && b == c))
        return 2;
    const int64_t o1 = Orient(a, b, c), o2 = Orient(a, b, d);
    const int64_t o3 = Orient(c, d, a), o4 = Orient(c, d, b);
    if (Sign(o1) * Sign(o2) < 0 && Sign(o3) * Sign(o4) < 0) {
        if (at != nullptr) {
            // c + (d - c) * o1 / (o1 - o2), rounded half up like the sweep's grid.
            __int128 den = static_cast<__int128>(o1) - o2;
            __int128 nx = static_cast<__int128>(c.x) * den + static_cast<__int128>(d.x - c.x) * o1;
            __int128 ny = static_cast<__int128>(c.y) * den + static_cast<__int128>(d.y - c.y) * o1;
            if (den < 0) {
                den = -den;
                nx = -nx;
                ny = -ny;
            }
            at->x = static_cast<int64_t>(FloorDiv(2 * nx + den, 2 * den));
            at->y = static_cast<int64_t>(FloorDiv(2 * ny + den, 2 * den));
        }
        return 1;
    }
    if ((o1 == 0 && StrictlyBetween(a, b, c)) || (o2 == 0 && StrictlyBetween(a, b, d)) ||
        (o3 == 0 && StrictlyBetween(c, d, a)) || (o4 == 0 && StrictlyBetween(c, d, b)))
        return 2;
    return 0;
}

// Whether the segment passes through the grid cell of p, the half-open square [p - 1/2, p + 1/2)
// (the cells tile the plane, so a point lies in exactly one cell), p not being one of its ends.
// Exact: in doubled coordinates everything is an integer, and the open high sides are the closed
// ones moved in by an infinitesimal, whose sign is read symbolically. When it does, entry is where
// (as a fraction of the segment) the segment enters the cell.
bool PassesThroughCell(const Segment& s, GridPoint p, long double& entry)
{
    if (p == s.a || p == s.b)
        return false;
    const int64_t ax = 2 * s.a.x, ay = 2 * s.a.y, bx = 2 * s.b.x, by = 2 * s.b.y;
    const int64_t loX = 2 * p.x - 1, hiX = 2 * p.x + 1, loY = 2 * p.y - 1, hiY = 2 * p.y + 1;
    if (std::min(ax, bx) >= hiX || std::max(ax, bx) < loX || std::min(ay, by) >= hiY || std::max(ay, by) < loY)
        return false;
    const int64_t dx = bx - ax, dy = by - ay;
    // Side of corner (x, y) less the infinitesimal where a high side is taken: f(x - e, y) = f + dy e,
    // f(x, y - e) = f - dx e.
    auto side = [&](int64_t x, int64_t y, bool highX, bool highY) {
        const int64_t f = dx * (y - ay) - dy * (x - ax);
        if (f != 0)
            return Sign(f);
        return Sign((highX ? dy : 0) - (highY ? dx : 0));
    };
    const int s1 = side(loX, loY, false, false), s2 = side(hiX, loY, true, false);
    const int s3 = side(loX, hiY, false, true), s4 = side(hiX, hiY, true, true);
    if ((s1 > 0 && s2 > 0 && s3 > 0 && s4 > 0) || (s1 < 0 && s2 < 0 && s3 < 0 && s4 < 0))
        return false;
    long double t = 0.0L;
    if (dx != 0)
        t = std::max(t, static_cast<long double>((dx > 0 ? loX : hiX) - ax) / dx);
    if (dy != 0)
        t = std::max(t, static_cast<long double>((dy > 0 ? loY : hiY) - ay) / dy);
    entry = t;
    return true;
}

// Makes one segment of each run of copies (the same ends in the same order), carrying their summed
// weight. Copies meet each other only as copies and pass the same cells, so snap rounding the
// merged set bends every segment exactly as it bent each copy, and the pieces' weights add up to
// what the copies' pieces added up to: a path repeated k times costs what it costs once, instead of
// k * k pairs in every cell of the search and k times the bending. Copies running the other way
// stay apart: where a segment passes a corner of two hot cells at once, which of them comes first
// depends on the direction it is read in.
void MergeCoincident(std::vector<Segment>& segments)
{
    // The lowest source edge of a run speaks for it, whatever order the copies came in.
    std::sort(segments.begin(), segments.end(), [](const Segment& u, const Segment& v) {
        if (!(u.a == v.a))
            return u.a < v.a;
        if (!(u.b == v.b))
            return u.b < v.b;
        return u.source != v.source ? u.source < v.source : u.edge < v.edge;
    });
    size_t kept = 0;
    for (size_t i = 0; i < segments.size(); i++) {
        if (kept > 0 && segments[kept - 1].a == segments[i].a && segments[kept - 1].b == segments[i].b)
            segments[kept - 1].weight += segments[i].weight;
        else
            segments[kept++] = segments[i];
    }
    segments.resize(kept);
}

// Snap rounding, iterated: the ends of all segments and their rounded crossings are the hot
// points; each segment becomes a chain through the hot points whose cells it passes, in its own
// order. Bending a segment can bring it over another hot cell, so it repeats until nothing bends.
// Bent pieces of overlapping segments often coincide, so copies are merged before every round.
void SnapRound(std::vector<Segment>& segments)
{
    constexpr int kMaxRounds = 64;
    std::vector<GridPoint> hot;
    std::vector<Segment> next;
    std::vector<std::pair<long double, GridPoint>> along;
    for (int round = 0; round < kMaxRounds; round++) {
        MergeCoincident(segments);
        hot.clear();
        for (const Segment& s : segments) {
            hot.push_back(s.a);
            hot.push_back(s.b);
        }
        ForEachNearPair(
            segments.size(), [&](size_t i) { return segments[i]; },
            [&](const Segment& u, const Segment& v) {
                GridPoint at;
                if (Conflict(u, v, &at) == 1)
                    hot.push_back(at);
                return false;
            });
        // By x, to find the hot points within a segment's columns.
        std::sort(hot.begin(), hot.end(),
                  [](const GridPoint& a, const GridPoint& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
        hot.erase(std::unique(hot.begin(), hot.end()), hot.end());
        bool bent = false;
        next.clear();
        for (const Segment& s : segments) {
            along.clear();
            const int64_t x0 = MinX(s), x1 = MaxX(s);
            const int64_t y0 = std::min(s.a.y, s.b.y), y1 = std::max(s.a.y, s.b.y);
            auto first = std::lower_bound(
                hot.begin(), hot.end(), GridPoint{x0 - 1, INT64_MIN},
                [](const GridPoint& a, const GridPoint& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
            for (auto it = first; it != hot.end() && it->x <= x1 + 1; ++it) {
                long double t;
                if (it->y < y0 - 1 || it->y > y1 + 1 || !PassesThroughCell(s, *it, t))
                    continue;
                along.push_back({t, *it});
            }
            if (along.empty()) {
                next.push_back(s);
                continue;
            }
            bent = true;
            std::sort(along.begin(), along.end(), [](const auto& u, const auto& v) { return u.first < v.first; });
            GridPoint from = s.a;
            for (const auto& [t, p] : along) {
                if (p == from)
                    continue;
                next.push_back({from, p, s.edge, s.weight, s.source});
                from = p;
            }
            if (!(from == s.b))
                next.push_back({from, s.b, s.edge, s.weight, s.source});
        }
        segments.swap(next);
        if (!bent)
            return;
    }
}

} // namespace

bool Shape::HasGridConflicts() const
{
    // Grid positions are whole multiples of 1/32: scaling is exact. Each point's position is
    // worked out once, in order, into a compact array that the edges then read: an edge's ends
    // lie anywhere in the point array, and whole point records would be fetched for two numbers.
    const int pointCount = PointCount();
    struct Cell {
        int32_t x, y;
    };
    WorkVector<Cell> cellOf(pointCount);
    for (int p = 0; p < pointCount; p++)
        cellOf[p] = {static_cast<int32_t>(points[p].x * 32.0), static_cast<int32_t>(points[p].y * 32.0)};
    auto grid = [&](int p) { return GridPoint{cellOf[p].x, cellOf[p].y}; };
    // A sweep's points come in sweep order already, where points at one position are neighbours.
    bool ordered = true;
    GridPoint previous{INT64_MIN, INT64_MIN};
    for (int p = 0; p < pointCount && ordered; p++) {
        if (points[p].TotalDegree() == 0)
            continue;
        const GridPoint here = grid(p);
        if (here == previous)
            return true;
        ordered = previous < here;
        previous = here;
    }
    if (!ordered) {
        WorkVector<GridPoint> used;
        used.reserve(pointCount);
        for (int p = 0; p < pointCount; p++)
            if (points[p].TotalDegree() > 0)
                used.push_back(grid(p));
        std::sort(used.begin(), used.end());
        if (std::adjacent_find(used.begin(), used.end()) != used.end())
            return true;
    }
    for (const ShapeEdge& edge : edges) {
        if (edge.start < 0 || edge.end < 0 || edge.start == edge.end)
            return true;
        if (grid(edge.start) == grid(edge.end))
            return true;
    }
    return ForEachNearPair(
        edges.size(),
        [&](size_t e) {
            return Segment{grid(edges[e].start), grid(edges[e].end)};
        },
        [](const Segment& u, const Segment& v) { return Conflict(u, v, nullptr) != 0; });
}

bool Shape::SweepWeightsBalanced()
{
    WorkVector<SweepWinding> balance(PointCount(), 0);
    for (int e = 0; e < EdgeCount(); e++) {
        balance[edges[e].start] += WeightOf(e);
        balance[edges[e].end] -= WeightOf(e);
    }
    for (SweepWinding b : balance)
        if (b != 0)
            return false;
    return true;
}

void Shape::RebuildFromSources(Shape* a, Shape* b)
{
    Shape* sources[2] = {a, b};
    std::vector<Segment> segments;
    for (int k = 0; k < 2; k++) {
        const Shape* source = sources[k];
        if (source == nullptr)
            continue;
        const SweepWinding weight = source == secondGraph ? kSecondGraphWeight : 1;
        for (int e = 0; e < source->EdgeCount(); e++) {
            const ShapeEdge& edge = source->edges[e];
            if (edge.start < 0 || edge.end < 0)
                continue;
            const Segment s{SweepGridOf(*source, edge.start), SweepGridOf(*source, edge.end), e, weight, k};
            if (!(s.a == s.b))
                segments.push_back(s);
        }
    }
    SnapRound(segments);

    // Each piece runs from its lower grid point to its higher one, its weight turned with it, so
    // that the pieces along one pair of points add up.
    for (Segment& s : segments) {
        if (s.b < s.a) {
            std::swap(s.a, s.b);
            s.weight = -s.weight;
        }
    }
    std::sort(segments.begin(), segments.end(),
              [](const Segment& u, const Segment& v) { return u.a == v.a ? u.b < v.b : u.a < v.a; });
    std::vector<GridPoint> grid;
    grid.reserve(2 * segments.size());
    for (const Segment& s : segments) {
        grid.push_back(s.a);
        grid.push_back(s.b);
    }
    std::sort(grid.begin(), grid.end());
    grid.erase(std::unique(grid.begin(), grid.end()), grid.end());
    auto indexOf = [&](GridPoint p) {
        return static_cast<int>(std::lower_bound(grid.begin(), grid.end(), p) - grid.begin());
    };

    const bool withBackData = hasBackData;
    points.clear();
    edges.clear();
    sweepWeights.clear();
    for (const GridPoint& p : grid)
        AppendRoundedPoint(static_cast<double>(p.x) / 32.0, static_cast<double>(p.y) / 32.0);
    for (size_t i = 0; i < segments.size();) {
        size_t j = i;
        SweepWinding weight = 0;
        for (; j < segments.size() && segments[j].a == segments[i].a && segments[j].b == segments[i].b; j++)
            weight += segments[j].weight;
        const Segment& s = segments[i];
        i = j;
        if (weight == 0)
            continue;
        const int a = indexOf(s.a);
        const int b = indexOf(s.b);
        const int e = weight > 0 ? AppendEdge(a, b) : AppendEdge(b, a);
        if (e < 0)
            continue;
        WeightOf(e) = weight > 0 ? weight : -weight;
        if (static_cast<int>(sweepLinkHeads.size()) <= e)
            sweepLinkHeads.resize(e + 1, -1);
        sweepLinkHeads[e] = -1;
        const Shape* source = sources[s.source];
        if (!withBackData || s.edge < 0 || !source->hasBackData)
            continue;
        // The part of the source edge's parameter range that this piece covers.
        const ShapeBackData& from = source->backData[s.edge];
        const GridPoint fromA = SweepGridOf(*source, source->edges[s.edge].start);
        const GridPoint fromB = SweepGridOf(*source, source->edges[s.edge].end);
        const double length =
            static_cast<double>((fromB.x - fromA.x) * (fromB.x - fromA.x) + (fromB.y - fromA.y) * (fromB.y - fromA.y));
        auto parameter = [&](GridPoint p) {
            if (length <= 0.0)
                return from.startParameter;
            const double t =
                static_cast<double>((p.x - fromA.x) * (fromB.x - fromA.x) + (p.y - fromA.y) * (fromB.y - fromA.y)) /
                length;
            return from.startParameter + (from.endParameter - from.startParameter) * std::clamp(t, 0.0, 1.0);
        };
        ShapeBackData& to = backData[e];
        to.pathId = from.pathId;
        to.pieceId = from.pieceId;
        to.startParameter = parameter(GridOf(*this, edges[e].start));
        to.endParameter = parameter(GridOf(*this, edges[e].end));
    }
    edgesNeedSorting = true;
}

// The winding just above and left of each component's first point, counted on a horizontal line
// an infinitesimal step above the point: every edge that crosses that line left of the point adds
// its weight when it runs down the screen and takes it away when it runs up. Exact on the grid, and
// independent of which edges the sweep happened to have beside the point.
void Shape::ScanOuterWindings(WorkVector<SweepWinding>& outer, WorkVector<int>& starts)
{
    starts.clear();
    const int pointCount = PointCount();
    const int edgeCount = EdgeCount();
    outer.assign(pointCount, 0);
    auto grid = [&](int p) {
        return GridPoint{static_cast<int64_t>(points[p].x * 32.0), static_cast<int64_t>(points[p].y * 32.0)};
    };
    // The points by position: a sweep leaves them in that order already.
    WorkVector<int> byPosition;
    bool ordered = true;
    for (int p = 1; p < pointCount && ordered; p++)
        ordered = !(grid(p) < grid(p - 1));
    if (!ordered) {
        byPosition.resize(pointCount);
        for (int p = 0; p < pointCount; p++)
            byPosition[p] = p;
        std::sort(byPosition.begin(), byPosition.end(), [&](int a, int b) { return grid(a) < grid(b); });
    }
    auto at = [&](int k) { return ordered ? k : byPosition[k]; };
    WorkVector<int> rank;
    if (!ordered) {
        rank.resize(pointCount);
        for (int k = 0; k < pointCount; k++)
            rank[byPosition[k]] = k;
    }
    auto rankOf = [&](int p) { return ordered ? p : rank[p]; };

    // Components: each is first met at its first point in that order.
    WorkVector<int> parent(pointCount);
    for (int p = 0; p < pointCount; p++)
        parent[p] = p;
    auto find = [&](int p) {
        while (parent[p] != p) {
            parent[p] = parent[parent[p]];
            p = parent[p];
        }
        return p;
    };
    for (const ShapeEdge& e : edges) {
        const int a = find(rankOf(e.start)), b = find(rankOf(e.end));
        if (a != b)
            parent[std::max(a, b)] = std::min(a, b);
    }
    // The edges by the rank of their upper end (counting sort), horizontal ones left out.
    WorkVector<int> first(pointCount + 1, 0);
    for (const ShapeEdge& e : edges)
        if (points[e.start].y != points[e.end].y)
            first[std::min(rankOf(e.start), rankOf(e.end)) + 1]++;
    for (int k = 0; k < pointCount; k++)
        first[k + 1] += first[k];
    // The edges crossing the scan line, as compact records: every part's first point reads all of
    // them, and fetching each from the edge and point arrays would wait on memory for each. They
    // are made in edge order while sorting, so the scan reads them in sequence.
    struct Active {
        GridPoint upper;
        GridPoint lower;
        SweepWinding weight; // signed by the edge's direction
        double top;          // the upper end's y on the grid's scale
    };
    WorkVector<Active> byTop(first[pointCount]);
    {
        WorkVector<int> fill(first.begin(), first.end() - 1);
        for (int e = 0; e < edgeCount; e++) {
            const ShapeEdge& edge = edges[e];
            if (points[edge.start].y == points[edge.end].y)
                continue;
            const bool down = points[edge.start].y < points[edge.end].y;
            byTop[fill[std::min(rankOf(edge.start), rankOf(edge.end))]++] = {
                grid(down ? edge.start : edge.end), grid(down ? edge.end : edge.start),
                down ? WeightOf(e) : -WeightOf(e), std::min(points[edge.start].y, points[edge.end].y) * 32.0};
        }
    }
    WorkVector<Active> active;
    // A row of text starts many parts on one grid row, all reading the same edges: there the
    // edges' crossings with the row are sorted once and each part counts those left of it.
    constexpr size_t kSortedFrom = 8;
    std::vector<int> rowStarts;
    std::vector<std::pair<int64_t, SweepWinding>> crossings;
    size_t next = 0;
    for (int k = 0; k < pointCount;) {
        const int p = at(k);
        if (points[p].firstEdge < 0 || find(k) != k) {
            k++;
            continue;
        }
        const GridPoint q = grid(p);
        rowStarts.clear();
        for (; k < pointCount && grid(at(k)).y == q.y; k++)
            if (points[at(k)].firstEdge >= 0 && find(k) == k)
                rowStarts.push_back(at(k));
        for (; next < byTop.size() && byTop[next].top < static_cast<double>(q.y); next++)
            active.push_back(byTop[next]);
        for (size_t i = 0; i < active.size();) {
            if (active[i].lower.y < q.y) {
                active[i] = active.back();
                active.pop_back();
            } else {
                i++;
            }
        }
        if (rowStarts.size() < kSortedFrom) {
            for (const int start : rowStarts) {
                const GridPoint s = grid(start);
                SweepWinding winding = 0;
                // The edge meets the line left of the point.
                for (const Active& a : active)
                    if ((a.lower.x - a.upper.x) * (s.y - a.upper.y) < (s.x - a.upper.x) * (a.lower.y - a.upper.y))
                        winding += a.weight;
                outer[start] = winding;
                starts.push_back(start);
            }
            continue;
        }
        // The test above, n < (x - upper.x) d with d > 0 and x whole, holds exactly when
        // upper.x + floor(n / d) < x: each edge gets that whole key.
        crossings.clear();
        for (const Active& a : active) {
            const int64_t n = (a.lower.x - a.upper.x) * (q.y - a.upper.y);
            const int64_t d = a.lower.y - a.upper.y;
            const int64_t quotient = n / d - ((n % d != 0 && n < 0) ? 1 : 0);
            crossings.push_back({a.upper.x + quotient, a.weight});
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const auto& u, const auto& v) { return u.first < v.first; });
        // rowStarts come in increasing x: one pass adds up the crossings left of each.
        size_t c = 0;
        SweepWinding winding = 0;
        for (const int start : rowStarts) {
            const int64_t x = grid(start).x;
            for (; c < crossings.size() && crossings[c].first < x; c++)
                winding += crossings[c].second;
            outer[start] = winding;
            starts.push_back(start);
        }
    }
}
