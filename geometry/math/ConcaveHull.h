#pragma once
// An outline that follows a cloud of points more tightly than its convex hull: the convex hull is
// built first, then every long hull edge is dug inwards by inserting the inner point that lies
// best against it, pass after pass, until no edge can be dug further. Coordinates are pixel
// positions; the crossing test works on them truncated to integers.

#include "geometry/math/Point.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// An axis-aligned box: min x, min y, max x, max y.
struct HullBox {
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
};

// The inner points sorted into square cells of a positive integer size; a point (x, y) lies in the
// cell (trunc(x / size), trunc(y / size)).
class CZR_PointGrid {
public:
    using Column = std::map<int64_t, std::vector<PointD>>;

    void Build(const std::vector<PointD>& points, double cellSize);
    const std::vector<PointD>* CellAt(int64_t column, int64_t row) const;
    // Deletes the first point of its cell equal to point.
    void Remove(const PointD& point);
    // Appends copies of the points of every cell the box touches, columns outer and rows inner.
    void CollectInBox(const HullBox& box, std::vector<PointD>& out) const;
    double CellSize() const { return m_cellSize; }
    // The box of the points built in (points removed since may have left it smaller).
    const HullBox& Bounds() const { return m_bounds; }
    size_t Count() const { return m_count; }

private:
    int64_t CellIndex(double value) const;

    double m_cellSize = 1.0;
    HullBox m_bounds;
    size_t m_count = 0;
    std::map<int64_t, Column> m_cells;
};

class CZR_ConcaveHull {
public:
    // A candidate must make angles at both edge ends whose cosines exceed this: under 90°.
    double minCosine = 6.123233995736766e-17;
    int32_t spare = 5;
    // The search box may grow to this fraction of the point set's width and height.
    double boxFactor = 0.6;

    // Sorts and de-duplicates points in place (they end in descending order) and replaces ring by
    // the closed ring of the hull, its last point repeating its first. A set too small or too thin
    // to grid (one or two points, all on one level, a tiny area) gives its convex hull ring. False,
    // ring emptied and points untouched, when a point is not finite.
    bool Compute(PointList& points, PointList& ring);
    void DigEdges(std::vector<PointD>& ring, CZR_PointGrid& grid, std::set<std::string>& markedEdges,
                  double minSquaredLength, double maxBoxWidth, double maxBoxHeight) const;
    // The last candidate that improved both angles without making an edge cross the ring.
    bool BestInnerPoint(const PointD& p, const PointD& q, const std::vector<PointD>& candidates,
                        const std::vector<PointD>& ring, PointD& best) const;
};

// The hull of the points (sorted by x, then y, without duplicates), Andrew's monotone chain: from
// the last point along the upper chain to the first and back along the lower chain, closed;
// collinear points are left off. Reverses points in place.
void ConvexHullRing(std::vector<PointD>& points, std::vector<PointD>& ring);
void LowerHullChain(const std::vector<PointD>& points, std::vector<PointD>& chain);
// Walks from the last point to the first, then reverses points in place.
void UpperHullChain(std::vector<PointD>& points, std::vector<PointD>& chain);
// Whether the segments p1-p2 and p3-p4 cross, on coordinates truncated to integers.
bool SegmentsCrossInt(const PointD& p1, const PointD& p2, const PointD& p3, const PointD& p4);
// Whether one of the segments has an end on the other, on coordinates truncated to integers.
bool SegmentsTouchInt(const PointD& p1, const PointD& p2, const PointD& p3, const PointD& p4);
// Whether a-b crosses or touches an edge of the ring that neither starts nor ends at a.
bool SegmentCrossesRing(const PointD& a, const PointD& b, const std::vector<PointD>& ring);
// The cosine of the angle at vertex between a and b.
double AngleCosine(const PointD& vertex, const PointD& a, const PointD& b);
// All zero for an empty list.
HullBox PointListBounds(const std::vector<PointD>& points);
void RemoveConsecutiveDuplicatePoints(std::vector<PointD>& points);
// Edges are keyed by their two ends written with six decimals, so an edge and its reverse differ.
bool IsEdgeMarked(const std::set<std::string>& markedEdges, const PointD& p, const PointD& q);
std::string EdgeKey(const PointD& p, const PointD& q);
