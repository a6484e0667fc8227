/*
 * Computes an outline that follows a point set more closely than its convex hull. Compute sorts
 * the points and removes duplicates, builds the convex ring from two chain walks, and files the
 * points left over in a grid. DigEdges then replaces long ring edges by two edges through a nearby
 * inner point until a pass changes nothing. A ring is closed by repeating its first point at the
 * end. During digging the ring, the grid and the edge index describe one state and have to change
 * together.
 */
#include "geometry/math/ConcaveHull.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_set>

namespace {

// The chain walks rely on this order: by x, then by y among equal x.
bool LessXY(const PointD& a, const PointD& b)
{
    return a.x < b.x || (a.x == b.x && a.y < b.y);
}

// Positive when o, a, b turn counter-clockwise with y up, 0 when they are collinear.
double Cross(const PointD& o, const PointD& a, const PointD& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Each side moves by the given amount, so width and height grow by twice that.
void GrowBox(HullBox& box, double by)
{
    box.minX -= by;
    box.minY -= by;
    box.maxX += by;
    box.maxY += by;
}

struct PointHash {
    size_t operator()(const PointD& p) const { return std::hash<double>()(p.x) * 31 + std::hash<double>()(p.y); }
};

void AppendNumber(std::string& text, double value)
{
    char buffer[64];
    // to_chars ignores the locale, so the text has a point as decimal sign everywhere. A number
    // too long for the buffer adds nothing.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    text.append(buffer, result.ec == std::errc() ? result.ptr : buffer);
}

} // namespace

// --- The grid

int64_t CZR_PointGrid::CellIndex(double value) const
{
    // Far beyond any picture, but kept inside the integer range.
    const double index = std::trunc(value / m_cellSize);
    // Converting a double outside the range of int64_t is undefined; the limit stays below 2^63,
    // about 9.2e18. Truncation makes cell 0 twice as wide as the others: at size 10 both -9 and 9
    // fall into it. Filing, removal and box search all use this function, so they agree.
    constexpr double kLimit = 4.0e18;
    return static_cast<int64_t>(std::clamp(index, -kLimit, kLimit));
}

void CZR_PointGrid::Build(const std::vector<PointD>& points, double cellSize)
{
    m_cells.clear();
    // Whole sizes from 1 up, so the division in CellIndex never meets 0; a NaN fails the
    // comparison and gives 1 too.
    m_cellSize = cellSize >= 1.0 ? std::trunc(cellSize) : 1.0;
    m_bounds = PointListBounds(points);
    m_count = points.size();
    for (const PointD& point : points)
        m_cells[CellIndex(point.x)][CellIndex(point.y)].push_back(point);
}

const std::vector<PointD>* CZR_PointGrid::CellAt(int64_t column, int64_t row) const
{
    const auto columnIt = m_cells.find(column);
    if (columnIt == m_cells.end())
        return nullptr;
    const auto rowIt = columnIt->second.find(row);
    // A cell emptied by Remove still exists, so the result can also be an empty list.
    return rowIt == columnIt->second.end() ? nullptr : &rowIt->second;
}

void CZR_PointGrid::Remove(const PointD& point)
{
    const auto columnIt = m_cells.find(CellIndex(point.x));
    if (columnIt == m_cells.end())
        return;
    const auto rowIt = columnIt->second.find(CellIndex(point.y));
    if (rowIt == columnIt->second.end())
        return;
    std::vector<PointD>& cell = rowIt->second;
    const auto found = std::find(cell.begin(), cell.end(), point);
    if (found != cell.end()) {
        // One copy goes, and the others keep their order, on which the choice among candidates
        // depends. The bounds are not shrunk, so they may be wider than the points that remain.
        cell.erase(found);
        --m_count;
    }
}

void CZR_PointGrid::CollectInBox(const HullBox& box, std::vector<PointD>& out) const
{
    // Whole cells are appended, so points somewhat outside the box come along, and what out
    // already holds stays.
    const int64_t firstColumn = CellIndex(box.minX);
    const int64_t lastColumn = CellIndex(box.maxX);
    const int64_t firstRow = CellIndex(box.minY);
    const int64_t lastRow = CellIndex(box.maxY);
    // Only the cells that hold points are visited, however wide the box.
    for (auto column = m_cells.lower_bound(firstColumn); column != m_cells.end() && column->first <= lastColumn;
         ++column) {
        for (auto row = column->second.lower_bound(firstRow); row != column->second.end() && row->first <= lastRow;
             ++row)
            out.insert(out.end(), row->second.begin(), row->second.end());
    }
}

// --- Steps

HullBox PointListBounds(const std::vector<PointD>& points)
{
    HullBox box;
    for (size_t i = 0; i < points.size(); ++i) {
        const PointD& p = points[i];
        // The first point sets the box, so no artificial start value can enter the result; an
        // empty list returns the box as constructed.
        if (i == 0) {
            box = {p.x, p.y, p.x, p.y};
            continue;
        }
        box.minX = std::min(box.minX, p.x);
        box.minY = std::min(box.minY, p.y);
        box.maxX = std::max(box.maxX, p.x);
        box.maxY = std::max(box.maxY, p.y);
    }
    return box;
}

void RemoveConsecutiveDuplicatePoints(std::vector<PointD>& points)
{
    // Compares neighbors only: equal points that stand apart survive unless the list is sorted.
    points.erase(std::unique(points.begin(), points.end()), points.end());
}

void LowerHullChain(const std::vector<PointD>& points, std::vector<PointD>& chain)
{
    chain.clear();
    for (const PointD& p : points) {
        // Needs ascending points. A last corner that does not turn left is dropped, which removes
        // collinear points too: of (0, 0), (1, 0), (2, 0) the middle one goes.
        while (chain.size() >= 2 && Cross(chain[chain.size() - 2], chain.back(), p) <= 0.0)
            chain.pop_back();
        chain.push_back(p);
    }
    // The end point is left to the other chain, which starts there; otherwise it would stand in
    // the ring twice.
    if (!chain.empty())
        chain.pop_back();
}

void UpperHullChain(std::vector<PointD>& points, std::vector<PointD>& chain)
{
    chain.clear();
    for (auto it = points.rbegin(); it != points.rend(); ++it) {
        while (chain.size() >= 2 && Cross(chain[chain.size() - 2], chain.back(), *it) <= 0.0)
            chain.pop_back();
        chain.push_back(*it);
    }
    if (!chain.empty())
        chain.pop_back();
    // The caller's list stays reversed, and ConvexHullRing counts on that when it closes the ring.
    std::reverse(points.begin(), points.end());
}

void ConvexHullRing(std::vector<PointD>& points, std::vector<PointD>& ring)
{
    ring.clear();
    if (points.empty())
        return;
    std::vector<PointD> lower;
    std::vector<PointD> upper;
    // The lower walk has to come first, while the points still ascend. Afterwards front() is the
    // greatest point, where the upper chain began, so appending it closes the ring. The unit
    // square gives (1, 1), (0, 1), (0, 0), (1, 0), (1, 1). A single point leaves both chains empty
    // and gives a ring of one point.
    LowerHullChain(points, lower);
    UpperHullChain(points, upper);
    ring.insert(ring.end(), upper.begin(), upper.end());
    ring.insert(ring.end(), lower.begin(), lower.end());
    ring.push_back(points.front());
}

namespace {

// side(a, b, c) = (b - a) × (c - a) on coordinates truncated to integers.
double Side(const PointD& a, const PointD& b, const PointD& c)
{
    // Points less than a unit apart may become the same point here; (0.2, 0.9) counts as (0, 0).
    const double ax = std::trunc(a.x), ay = std::trunc(a.y);
    return (std::trunc(b.x) - ax) * (std::trunc(c.y) - ay) - (std::trunc(b.y) - ay) * (std::trunc(c.x) - ax);
}

// Whether p lies on the segment a-b, on truncated coordinates.
bool OnSegmentInt(const PointD& a, const PointD& b, const PointD& p)
{
    // The exact comparison with 0 works because the operands are whole numbers, whose products are
    // exact at ordinary coordinate sizes.
    if (Side(a, b, p) != 0.0)
        return false;
    const double x = std::trunc(p.x), y = std::trunc(p.y);
    return x >= std::min(std::trunc(a.x), std::trunc(b.x)) && x <= std::max(std::trunc(a.x), std::trunc(b.x)) &&
           y >= std::min(std::trunc(a.y), std::trunc(b.y)) && y <= std::max(std::trunc(a.y), std::trunc(b.y));
}

} // namespace

bool SegmentsTouchInt(const PointD& p1, const PointD& p2, const PointD& p3, const PointD& p4)
{
    // Catches what the crossing test can miss: an end lying on the other segment, and collinear
    // segments that overlap, for which all four sides are 0.
    return OnSegmentInt(p1, p2, p3) || OnSegmentInt(p1, p2, p4) || OnSegmentInt(p3, p4, p1) || OnSegmentInt(p3, p4, p2);
}

bool SegmentsCrossInt(const PointD& p1, const PointD& p2, const PointD& p3, const PointD& p4)
{
    const auto side = Side;
    const bool d1 = side(p3, p4, p1) < 0.0;
    const bool d2 = side(p3, p4, p2) < 0.0;
    const bool d3 = side(p1, p2, p3) < 0.0;
    const bool d4 = side(p1, p2, p4) < 0.0;
    // The segments cross when the ends of each lie on different sides of the other. A side of 0
    // counts with the positive ones.
    return d1 != d2 && d3 != d4;
}

bool SegmentCrossesRing(const PointD& a, const PointD& b, const std::vector<PointD>& ring)
{
    for (size_t j = 0; j + 1 < ring.size(); ++j) {
        const PointD& r0 = ring[j];
        const PointD& r1 = ring[j + 1];
        // Edges that meet at a share that point by construction and would always count as
        // touching. Just the first argument is exempt, so callers must pass the existing ring
        // point as a and the new one as b.
        if (r0 == a || r1 == a)
            continue;
        // Touching counts too: a ring that touches itself is no simple outline.
        if (SegmentsCrossInt(a, b, r0, r1) || SegmentsTouchInt(a, b, r0, r1))
            return true;
    }
    return false;
}

double AngleCosine(const PointD& vertex, const PointD& a, const PointD& b)
{
    const double ax = a.x - vertex.x, ay = a.y - vertex.y;
    const double bx = b.x - vertex.x, by = b.y - vertex.y;
    // A larger cosine means a smaller angle. If a or b equals the vertex the result is NaN, and
    // the comparisons in FindBestInnerPoint then turn the candidate down.
    return (ax * bx + ay * by) / (std::hypot(ax, ay) * std::hypot(bx, by));
}

std::string EdgeKey(const PointD& p, const PointD& q)
{
    // The key has a direction: p-q and q-p differ. From (1, 2) to (3.5, 4) it reads
    // 1.000000,2.000000,3.500000,4.000000, so ends that agree to six decimals share a key.
    std::string key;
    key.reserve(64);
    AppendNumber(key, p.x);
    key += ',';
    AppendNumber(key, p.y);
    key += ',';
    AppendNumber(key, q.x);
    key += ',';
    AppendNumber(key, q.y);
    return key;
}

bool IsEdgeMarked(const std::set<std::string>& markedEdges, const PointD& p, const PointD& q)
{
    return markedEdges.count(EdgeKey(p, q)) != 0;
}

// --- The ring's edges by place

namespace {

PointD Truncated(const PointD& p)
{
    return {std::trunc(p.x), std::trunc(p.y)};
}

// The edges of the ring filed under the grid cells they pass through, so that the crossing test
// of a new edge looks only at the edges near it instead of the whole ring. It answers exactly as
// SegmentCrossesRing: two segments that cross or touch share a point, and the cell of that point
// is one both were filed under or looked in (both walk their cells the same way, on the same
// truncated coordinates, with a margin for rounding).
class RingEdgeIndex {
public:
    RingEdgeIndex(const std::vector<PointD>& ring, size_t pointCount)
    {
        const HullBox bounds = PointListBounds(ring);
        // The margin of 1 on each side makes width and height at least 2, so none of the divisions
        // below meets 0 even if the ring is one point.
        m_minX = std::trunc(bounds.minX) - 1.0;
        m_minY = std::trunc(bounds.minY) - 1.0;
        const double width = std::trunc(bounds.maxX) + 1.0 - m_minX;
        const double height = std::trunc(bounds.maxY) + 1.0 - m_minY;
        // About one cell per point, at most kMaxCells a side.
        const double side = std::max(1.0, std::sqrt(width * height / std::max<double>(1.0, double(pointCount))));
        m_columns = int(std::clamp(std::ceil(width / side), 1.0, double(kMaxCells)));
        m_rows = int(std::clamp(std::ceil(height / side), 1.0, double(kMaxCells)));
        m_cellWidth = width / m_columns;
        m_cellHeight = height / m_rows;
        m_cells.resize(size_t(m_columns) * m_rows);
        for (size_t i = 0; i + 1 < ring.size(); ++i)
            Add(ring[i], ring[i + 1]);
    }

    // The edge p-q becomes the two edges p-c and c-q.
    void Split(const PointD& p, const PointD& q, const PointD& c)
    {
        // An edge is filed under the cell of its start, among others, so this one list is enough
        // to find it. The old id stays in the lists and is skipped as not alive.
        for (uint32_t id : m_cells[CellOf(Truncated(p))]) {
            Edge& edge = m_edges[id];
            if (edge.alive && edge.from == p && edge.to == q) {
                edge.alive = false;
                break;
            }
        }
        // Added after the loop, since Add may append to the very list being walked and may move
        // the edges in memory.
        Add(p, c);
        Add(c, q);
    }

    bool Crosses(const PointD& a, const PointD& b)
    {
        // Raised before use, so that new edges, marked 0, do not pass for ones already seen.
        ++m_query;
        bool crosses = false;
        const PointD ta = Truncated(a);
        const PointD tb = Truncated(b);
        const double minX = std::min(ta.x, tb.x), maxX = std::max(ta.x, tb.x);
        const double minY = std::min(ta.y, tb.y), maxY = std::max(ta.y, tb.y);
        ForCells(ta, tb, [&](size_t cell) {
            for (uint32_t id : m_cells[cell]) {
                // A long edge is filed under many cells; the mark has it tested once per query.
                if (m_seen[id] == m_query)
                    continue;
                m_seen[id] = m_query;
                const Edge& edge = m_edges[id];
                // The same exemption of edges at a as in SegmentCrossesRing; the two have to stay
                // alike to give the same answers.
                if (!edge.alive || edge.from == a || edge.to == a)
                    continue;
                // A cheap rejection by boxes. The comparisons are strict, so boxes that merely
                // touch still get the full test.
                if (edge.maxX < minX || edge.minX > maxX || edge.maxY < minY || edge.minY > maxY)
                    continue;
                if (SegmentsCrossInt(a, b, edge.from, edge.to) || SegmentsTouchInt(a, b, edge.from, edge.to)) {
                    crosses = true;
                    return false;
                }
            }
            return true;
        });
        return crosses;
    }

private:
    static constexpr int kMaxCells = 1024;

    struct Edge {
        // The ends keep their full coordinates, because Split and Crosses compare them for
        // equality; the box is truncated like the coordinates in the crossing tests.
        PointD from;
        PointD to;
        double minX, minY, maxX, maxY; // truncated
        bool alive;
    };

    // Clamping puts values on or beyond the border into the outermost cells, so the index stays
    // inside the array, for filing and looking up alike.
    int Column(double x) const { return int(std::clamp(std::floor((x - m_minX) / m_cellWidth), 0.0, m_columns - 1.0)); }
    int Row(double y) const { return int(std::clamp(std::floor((y - m_minY) / m_cellHeight), 0.0, m_rows - 1.0)); }
    // Cells are stored column after column: with 5 rows, column 2 and row 3 is cell 13.
    size_t CellOf(const PointD& p) const { return size_t(Column(p.x)) * m_rows + Row(p.y); }

    void Add(const PointD& from, const PointD& to)
    {
        const PointD a = Truncated(from);
        const PointD b = Truncated(to);
        const auto id = uint32_t(m_edges.size());
        m_edges.push_back(
            {from, to, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y), true});
        // Grows in step with the edges, as both are indexed by the same id.
        m_seen.push_back(0);
        ForCells(a, b, [&](size_t cell) {
            m_cells[cell].push_back(id);
            return true;
        });
    }

    // Calls visit(cell) for every cell the segment a-b (truncated) passes through, column by
    // column; stops when visit answers false.
    template <class Visit> void ForCells(PointD a, PointD b, Visit&& visit) const
    {
        if (a.x > b.x)
            std::swap(a, b);
        const int firstColumn = Column(a.x);
        const int lastColumn = Column(b.x);
        const double margin = 1e-6 * m_cellHeight;
        for (int column = firstColumn; column <= lastColumn; ++column) {
            // The segment is clipped to each column and the rows follow from its heights there.
            // With 10 by 10 cells from (0, 0), the segment (5, 5)-(25, 15) visits row 0 in column
            // 0, rows 0 and 1 in column 1, and row 1 in column 2.
            const double left = column == firstColumn ? a.x : std::max(a.x, m_minX + column * m_cellWidth);
            const double right = column == lastColumn ? b.x : std::min(b.x, m_minX + (column + 1) * m_cellWidth);
            double low = a.y;
            double high = b.y;
            // A vertical segment has no slope and stays in one column, so its full height is
            // taken.
            if (b.x != a.x) {
                const double slope = (b.y - a.y) / (b.x - a.x);
                low = a.y + (left - a.x) * slope;
                high = a.y + (right - a.x) * slope;
            }
            if (low > high)
                std::swap(low, high);
            // The margin also takes in the neighboring row when rounding could put a point on the
            // wrong side of a row border.
            const int lastRow = Row(high + margin);
            for (int row = Row(low - margin); row <= lastRow; ++row) {
                if (!visit(size_t(column) * m_rows + row))
                    return;
            }
        }
    }

    double m_minX = 0.0;
    double m_minY = 0.0;
    double m_cellWidth = 1.0;
    double m_cellHeight = 1.0;
    int m_columns = 1;
    int m_rows = 1;
    std::vector<std::vector<uint32_t>> m_cells;
    std::vector<Edge> m_edges;
    std::vector<uint32_t> m_seen; // the query that last looked at each edge
    uint32_t m_query = 0;
};

// The last candidate that improved both angles without making an edge cross the ring, as the
// crossing test given answers.
template <class Crosses>
bool FindBestInnerPoint(double minCosine, const PointD& p, const PointD& q, const std::vector<PointD>& candidates,
                        Crosses&& crosses, PointD& best)
{
    // A candidate must beat both cosines of the one before, so the order counts. For p (0, 0) and
    // q (10, 0), (5, 5) gives 0.71 twice and (5, 1) then replaces it with 0.98 twice; (9, 1) has
    // 0.99 at p but 0.71 at q and is refused.
    double best0 = minCosine;
    double best1 = minCosine;
    bool found = false;
    for (const PointD& c : candidates) {
        const double c0 = AngleCosine(p, q, c);
        const double c1 = AngleCosine(q, p, c);
        // The cosines come first because the crossing tests cost more. The ring point is the first
        // argument, as the exemption in those tests requires.
        if (c0 > best0 && c1 > best1 && !crosses(p, c) && !crosses(q, c)) {
            best0 = c0;
            best1 = c1;
            best = c;
            found = true;
        }
    }
    return found;
}

} // namespace

// --- The hull

bool CZR_ConcaveHull::BestInnerPoint(const PointD& p, const PointD& q, const std::vector<PointD>& candidates,
                                     const std::vector<PointD>& ring, PointD& best) const
{
    // The same search as in DigEdges, but with a scan of the whole ring in place of the edge
    // index.
    return FindBestInnerPoint(
        minCosine, p, q, candidates, [&](const PointD& a, const PointD& b) { return SegmentCrossesRing(a, b, ring); },
        best);
}

void CZR_ConcaveHull::DigEdges(std::vector<PointD>& ring, CZR_PointGrid& grid, std::set<std::string>& markedEdges,
                               double minSquaredLength, double maxBoxWidth, double maxBoxHeight) const
{
    std::vector<PointD> candidates;
    // Built from the ring as it is now; each later insertion into the ring must be repeated here
    // through Split.
    RingEdgeIndex edges(ring, grid.Count() + ring.size());
    // Every insertion takes a point out of the grid, so the passes end.
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t i = 0; i + 1 < ring.size(); ++i) {
            // Copies, because the insertion below may move the ring's storage.
            const PointD p = ring[i];
            const PointD q = ring[i + 1];
            const double dx = q.x - p.x;
            const double dy = q.y - p.y;
            if (dx * dx + dy * dy < minSquaredLength)
                continue;
            std::string key = EdgeKey(p, q);
            if (markedEdges.count(key))
                continue;
            HullBox box{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
            PointD best;
            bool found = false;
            bool atLimit = false;
            for (double step = 0.0;; step += 1.0) {
                // The growth adds up: with cells of 10 the margin around the edge is 0, 10, 30,
                // then 60.
                GrowBox(box, grid.CellSize() * step);
                candidates.clear();
                grid.CollectInBox(box, candidates);
                found = FindBestInnerPoint(
                    minCosine, p, q, candidates, [&](const PointD& a, const PointD& b) { return edges.Crosses(a, b); },
                    best);
                // Both dimensions must reach their limit, so a long flat box goes on growing until
                // it is high enough.
                atLimit = box.maxX - box.minX >= maxBoxWidth && box.maxY - box.minY >= maxBoxHeight;
                if (found || atLimit)
                    break;
                // A box over every grid point finds nothing new by growing: the edge is as
                // exhausted as at the limits (this also ends the search for odd settings).
                const HullBox& all = grid.Bounds();
                if (grid.Count() == 0 ||
                    (box.minX <= all.minX && box.minY <= all.minY && box.maxX >= all.maxX && box.maxY >= all.maxY)) {
                    atLimit = true;
                    break;
                }
            }
            // Later passes skip an edge whose search ran to the end, instead of growing its box
            // again.
            if (atLimit)
                markedEdges.insert(std::move(key));
            if (found) {
                // Ring, index and grid change together: a point left in the grid could be inserted
                // twice. The loop goes on with the edge from best to q; the one from p to best
                // waits for the next pass.
                ring.insert(ring.begin() + static_cast<long>(i) + 1, best);
                edges.Split(p, q, best);
                grid.Remove(best);
                changed = true;
            }
        }
    }
}

bool CZR_ConcaveHull::Compute(PointList& points, PointList& ring)
{
    DeletePointerVector(ring);
    // Checked before the sort, since NaN would break the ordering and a null could not be
    // compared. On failure the caller's points are unchanged.
    for (const auto& point : points) {
        if (!point || !IsFinitePoint(point->x, point->y))
            return false;
    }
    // Sorting brings equal points together, so the neighbor comparison that follows removes all
    // duplicates. The caller's own list is changed.
    std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return LessXY(*a, *b); });
    points.erase(std::unique(points.begin(), points.end(), [](const auto& a, const auto& b) { return *a == *b; }),
                 points.end());

    std::vector<PointD> sorted;
    sorted.reserve(points.size());
    for (const auto& point : points)
        sorted.push_back(*point);
    const HullBox bounds = PointListBounds(sorted);
    const double width = bounds.maxX - bounds.minX;
    const double height = bounds.maxY - bounds.minY;

    std::vector<PointD> hull;
    ConvexHullRing(sorted, hull);
    std::reverse(points.begin(), points.end()); // as the hull walk left the work copy

    // A set whose cells would have size 0 (one or two points, all on one level, a tiny area)
    // cannot be gridded: it keeps its convex hull.
    const double count = static_cast<double>(sorted.size());
    // The average area per point, rounded to a whole number, serves as the cell's side: 100 by 50
    // with 200 points gives 25. An average below one half gives 0 and skips the digging.
    const double cellSize = count > 0.0 ? std::trunc(width * height / count + 0.5) : 0.0;
    if (cellSize >= 1.0 && std::isfinite(cellSize)) {
        // Points already on the ring must stay out of the grid, or a corner could be inserted a
        // second time. Points dropped as collinear with a hull edge do go in.
        const std::unordered_set<PointD, PointHash> onRing(hull.begin(), hull.end());
        std::vector<PointD> inner;
        for (const PointD& point : sorted) {
            if (!onRing.count(point))
                inner.push_back(point);
        }
        CZR_PointGrid grid;
        grid.Build(inner, cellSize);
        std::set<std::string> marked;
        // 25 is a squared length, so edges shorter than 5 stay as they are. The search box may
        // grow to boxFactor times the extent of the set.
        DigEdges(hull, grid, marked, 25.0, boxFactor * width, boxFactor * height);
    }
    // The result is closed like the work ring. No points give no ring points and still true.
    for (const PointD& point : hull)
        PointVectorAppend(ring, point.x, point.y);
    return true;
}
