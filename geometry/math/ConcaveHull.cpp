#include "geometry/math/ConcaveHull.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_set>

namespace {

bool LessXY(const PointD& a, const PointD& b)
{
    return a.x < b.x || (a.x == b.x && a.y < b.y);
}

double Cross(const PointD& o, const PointD& a, const PointD& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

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
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    text.append(buffer, result.ec == std::errc() ? result.ptr : buffer);
}

} // namespace

// --- The grid

int64_t CZR_PointGrid::CellIndex(double value) const
{
    // Far beyond any picture, but kept inside the integer range.
    const double index = std::trunc(value / m_cellSize);
    constexpr double kLimit = 4.0e18;
    return static_cast<int64_t>(std::clamp(index, -kLimit, kLimit));
}

void CZR_PointGrid::Build(const std::vector<PointD>& points, double cellSize)
{
    m_cells.clear();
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
        cell.erase(found);
        --m_count;
    }
}

void CZR_PointGrid::CollectInBox(const HullBox& box, std::vector<PointD>& out) const
{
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
    points.erase(std::unique(points.begin(), points.end()), points.end());
}

void LowerHullChain(const std::vector<PointD>& points, std::vector<PointD>& chain)
{
    chain.clear();
    for (const PointD& p : points) {
        while (chain.size() >= 2 && Cross(chain[chain.size() - 2], chain.back(), p) <= 0.0)
            chain.pop_back();
        chain.push_back(p);
    }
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
    std::reverse(points.begin(), points.end());
}

void ConvexHullRing(std::vector<PointD>& points, std::vector<PointD>& ring)
{
    ring.clear();
    if (points.empty())
        return;
    std::vector<PointD> lower;
    std::vector<PointD> upper;
    LowerHullChain(points, lower);
    UpperHullChain(points, upper);
    ring.insert(ring.end(), upper.begin(), upper.end());
    ring.insert(ring.end(), lower.begin(), lower.end());
    ring.push_back(points.front());
}

bool SegmentsCrossInt(const PointD& p1, const PointD& p2, const PointD& p3, const PointD& p4)
{
    const auto side = [](const PointD& a, const PointD& b, const PointD& c) {
        const double ax = std::trunc(a.x), ay = std::trunc(a.y);
        return (std::trunc(b.x) - ax) * (std::trunc(c.y) - ay) - (std::trunc(b.y) - ay) * (std::trunc(c.x) - ax);
    };
    const bool d1 = side(p3, p4, p1) < 0.0;
    const bool d2 = side(p3, p4, p2) < 0.0;
    const bool d3 = side(p1, p2, p3) < 0.0;
    const bool d4 = side(p1, p2, p4) < 0.0;
    return d1 != d2 && d3 != d4;
}

bool SegmentCrossesRing(const PointD& a, const PointD& b, const std::vector<PointD>& ring)
{
    for (size_t j = 0; j + 1 < ring.size(); ++j) {
        const PointD& r0 = ring[j];
        const PointD& r1 = ring[j + 1];
        if (r0 == a || r1 == a)
            continue;
        if (SegmentsCrossInt(a, b, r0, r1))
            return true;
    }
    return false;
}

double AngleCosine(const PointD& vertex, const PointD& a, const PointD& b)
{
    const double ax = a.x - vertex.x, ay = a.y - vertex.y;
    const double bx = b.x - vertex.x, by = b.y - vertex.y;
    return (ax * bx + ay * by) / (std::hypot(ax, ay) * std::hypot(bx, by));
}

std::string EdgeKey(const PointD& p, const PointD& q)
{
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

// --- The hull

bool CZR_ConcaveHull::BestInnerPoint(const PointD& p, const PointD& q, const std::vector<PointD>& candidates,
                                     const std::vector<PointD>& ring, PointD& best) const
{
    double best0 = minCosine;
    double best1 = minCosine;
    bool found = false;
    for (const PointD& c : candidates) {
        const double c0 = AngleCosine(p, q, c);
        const double c1 = AngleCosine(q, p, c);
        if (c0 > best0 && c1 > best1 && !SegmentCrossesRing(p, c, ring) && !SegmentCrossesRing(q, c, ring)) {
            best0 = c0;
            best1 = c1;
            best = c;
            found = true;
        }
    }
    return found;
}

void CZR_ConcaveHull::DigEdges(std::vector<PointD>& ring, CZR_PointGrid& grid, std::set<std::string>& markedEdges,
                               double minSquaredLength, double maxBoxWidth, double maxBoxHeight) const
{
    std::vector<PointD> candidates;
    // Every insertion takes a point out of the grid, so the passes end.
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t i = 0; i + 1 < ring.size(); ++i) {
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
                GrowBox(box, grid.CellSize() * step);
                candidates.clear();
                grid.CollectInBox(box, candidates);
                found = BestInnerPoint(p, q, candidates, ring, best);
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
            if (atLimit)
                markedEdges.insert(std::move(key));
            if (found) {
                ring.insert(ring.begin() + static_cast<long>(i) + 1, best);
                grid.Remove(best);
                changed = true;
            }
        }
    }
}

bool CZR_ConcaveHull::Compute(PointList& points, PointList& ring)
{
    DeletePointerVector(ring);
    for (const auto& point : points) {
        if (!point || !IsFinitePoint(point->x, point->y))
            return false;
    }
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
    const double cellSize = count > 0.0 ? std::trunc(width * height / count + 0.5) : 0.0;
    if (cellSize >= 1.0 && std::isfinite(cellSize)) {
        const std::unordered_set<PointD, PointHash> onRing(hull.begin(), hull.end());
        std::vector<PointD> inner;
        for (const PointD& point : sorted) {
            if (!onRing.count(point))
                inner.push_back(point);
        }
        CZR_PointGrid grid;
        grid.Build(inner, cellSize);
        std::set<std::string> marked;
        DigEdges(hull, grid, marked, 25.0, boxFactor * width, boxFactor * height);
    }
    for (const PointD& point : hull)
        PointVectorAppend(ring, point.x, point.y);
    return true;
}
