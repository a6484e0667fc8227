#include "document/NuboFillRule.h"

#include "document/LivarotPathList.h"
#include "geometry/livarot/Path.h"
#include "geometry/livarot/Shape.h"
#include "geometry/math/Matrix2D.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"
#include "geometry/path/SegmentWalk.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <span>
#include <vector>

namespace {

// Even points the refit of one curved region may read, and the most one fitted piece may span:
// together they bound its work whatever the outline's size. Within that, a region reads at most
// kEvenPointsPerPoint even points for each point of its flattened outline (and never fewer than
// kFewestEvenPoints in all), so that a small drawing with one stray long curve is refitted at the
// detail it has instead of at the bound.
constexpr double kFillRuleEvenPoints = 1 << 16;
constexpr double kEvenPointsPerPoint = 32;
constexpr double kFewestEvenPoints = 16384;
constexpr int kFillRuleFittedSpan = 2048;
// Points of flattening the work path keeps between fills.
constexpr size_t kKeptWorkPoints = 1 << 16;
// Pieces of contours the piecewise decision keeps between fills.
constexpr size_t kKeptPieces = 1 << 12;

struct Polygon {
    std::vector<LivarotPoint> points; // without the closing repeat of the first
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool curved = false;
};

// Reads a sub-path's nodes as AppendSubPathToLivarot reads them (from its first anchor: an
// anchor is a line, a control point with another and an anchor after it a cubic, stray control
// points add nothing), each where toWork puts it: the nodes of its geometry walk taken from their
// base pairs through the matrix, as a transform of the sub-path places them, and the rest as
// they stand. Without toWork every node as it stands. move(p), line(p) and cubic(c1, c2, p)
// follow in order. False, with nothing read, when a node lands on no finite point.
template <class Move, class Line, class Cubic>
bool ReadNodes(const CZR_NuboSubPath& subPath, const CZR_Matrix2D* toWork, Move&& move, Line&& line, Cubic&& cubic)
{
    const NodeVector& nodes = subPath.Nodes();
    const size_t first = FirstAnchorIndex(nodes);
    if (first == nodes.size())
        return true;
    const size_t end = toWork ? WalkSegments(
                                    nodes, first, [](size_t) {}, [](size_t) {})
                              : first;
    // Each node of the walk is taken through the matrix once, checked, and read from here.
    thread_local std::vector<LivarotPoint> placed;
    placed.resize(end - first);
    for (size_t i = first; i < end; ++i) {
        LivarotPoint& p = placed[i - first];
        toWork->Apply(nodes[i]->baseX, nodes[i]->baseY, p.x, p.y);
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
    }
    auto at = [&](size_t i) {
        return i >= first && i < end ? placed[i - first] : LivarotPoint{nodes[i]->x, nodes[i]->y};
    };
    size_t i = first;
    move(at(i));
    ++i;
    while (i < nodes.size()) {
        if (nodes[i]->IsAnchor()) {
            line(at(i));
            ++i;
        } else if (i + 2 < nodes.size() && nodes[i + 1]->IsControl() && nodes[i + 2]->IsAnchor()) {
            cubic(at(i), at(i + 1), at(i + 2));
            i += 3;
        } else {
            ++i;
        }
    }
    return true;
}

// Flattened through path, a work path kept by the caller: a fill of many small contours then
// reuses its buffers instead of allocating them again for each. Into polygon, whose buffer is
// reused too; false when toWork puts a node on no finite point.
bool Flattened(const CZR_NuboSubPath& subPath, const CZR_Matrix2D* toWork, double tolerance, Path& path,
               Polygon& polygon)
{
    polygon.points.clear();
    polygon.minX = polygon.minY = polygon.maxX = polygon.maxY = 0;
    polygon.curved = false;
    path.Clear();
    LivarotPoint current{0.0, 0.0};
    const bool read = ReadNodes(
        subPath, toWork,
        [&](LivarotPoint p) {
            path.MoveTo(p);
            current = p;
        },
        [&](LivarotPoint p) {
            path.LineTo(p);
            current = p;
        },
        [&](LivarotPoint c1, LivarotPoint c2, LivarotPoint p) {
            path.CubicTo(p, 3.0 * (c1 - current), 3.0 * (p - c2));
            current = p;
        });
    if (!read)
        return false;
    if (!path.commands.empty())
        path.Close();
    path.Flatten(tolerance);
    polygon.points.reserve(path.points.size());
    for (const PolylinePoint& p : path.points)
        if (polygon.points.empty() || polygon.points.back().x != p.x || polygon.points.back().y != p.y)
            polygon.points.push_back({p.x, p.y});
    while (polygon.points.size() > 1 && polygon.points.back() == polygon.points.front())
        polygon.points.pop_back();
    for (const auto& node : subPath.Nodes())
        if (node->IsControl()) {
            polygon.curved = true;
            break;
        }
    if (!polygon.points.empty()) {
        polygon.minX = polygon.maxX = polygon.points[0].x;
        polygon.minY = polygon.maxY = polygon.points[0].y;
        for (const LivarotPoint& p : polygon.points) {
            polygon.minX = std::min(polygon.minX, p.x);
            polygon.maxX = std::max(polygon.maxX, p.x);
            polygon.minY = std::min(polygon.minY, p.y);
            polygon.maxY = std::max(polygon.maxY, p.y);
        }
    }
    return true;
}

double SignedArea(const std::vector<LivarotPoint>& points)
{
    double sum = 0.0;
    for (size_t i = 0, n = points.size(); i < n; ++i) {
        const LivarotPoint& a = points[i];
        const LivarotPoint& b = points[(i + 1) % n];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum / 2.0;
}

// The winding of the closed polygon through v around p: counter-clockwise (positive area) counts
// +1.
int WindingOfPoints(const std::vector<LivarotPoint>& v, LivarotPoint p)
{
    int winding = 0;
    for (size_t i = 0, n = v.size(); i < n; ++i) {
        const LivarotPoint& a = v[i];
        const LivarotPoint& b = v[(i + 1) % n];
        const double side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
        if (a.y <= p.y && b.y > p.y && side > 0)
            ++winding;
        else if (b.y <= p.y && a.y > p.y && side < 0)
            --winding;
    }
    return winding;
}

int WindingAround(const Polygon& polygon, LivarotPoint p)
{
    if (p.x < polygon.minX || p.x > polygon.maxX || p.y < polygon.minY || p.y > polygon.maxY)
        return 0;
    return WindingOfPoints(polygon.points, p);
}

struct Segment {
    LivarotPoint a, b;
    double minX, maxX;
    double minY, maxY; // kept with the rest: every pair the sweep meets compares them
    int polygon;
    size_t index; // within its polygon
};

double Orientation(LivarotPoint a, LivarotPoint b, LivarotPoint c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool OnSegment(LivarotPoint a, LivarotPoint b, LivarotPoint p)
{
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// Whether the closed segments share any point (touching counts: the region is then the engine's).
bool SegmentsMeet(const Segment& s, const Segment& t)
{
    const double d1 = Orientation(t.a, t.b, s.a);
    const double d2 = Orientation(t.a, t.b, s.b);
    const double d3 = Orientation(s.a, s.b, t.a);
    const double d4 = Orientation(s.a, s.b, t.b);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    return (d1 == 0 && OnSegment(t.a, t.b, s.a)) || (d2 == 0 && OnSegment(t.a, t.b, s.b)) ||
           (d3 == 0 && OnSegment(s.a, s.b, t.a)) || (d4 == 0 && OnSegment(s.a, s.b, t.b));
}

int Find(std::vector<int>& parent, int i)
{
    while (parent[i] != i)
        i = parent[i] = parent[parent[i]];
    return i;
}

// How far a turn or a side must be from zero before the quick decision below trusts its sign,
// relative to the lengths involved and to the size of the coordinates: far above the rounding
// of the products here and in the sweep, the windings and the areas that it stands in for.
constexpr double kClearMargin = 1e-9;

// The index after i around a polygon of n points.
size_t Next(size_t i, size_t n)
{
    return i + 1 == n ? 0 : i + 1;
}

double Span(LivarotPoint a, LivarotPoint b)
{
    return std::abs(b.x - a.x) + std::abs(b.y - a.y);
}

// The side of c from the line through a and b: +1 or -1 when clearly on one side, 0 when too
// close to tell. magnitude: the largest absolute coordinate of the fill.
int ClearSide(LivarotPoint a, LivarotPoint b, LivarotPoint c, double magnitude)
{
    const double o = Orientation(a, b, c);
    const double scale = Span(a, b) + Span(a, c);
    if (std::abs(o) > kClearMargin * scale * (scale + magnitude))
        return o > 0 ? 1 : -1;
    return 0;
}

// How far from zero a turn may be and still count as going straight on: the rounding of the
// coordinates it is made of, far below kClearMargin.
constexpr double kRoundingTurn = 1e-13;

// Whether the polygon goes straight on through b: a, b and c on one line to within the rounding
// of their coordinates, b between the other two. A smooth join of two cubics does that (the
// control points on either side of the anchor lie on its tangent).
bool StraightOn(LivarotPoint a, LivarotPoint b, LivarotPoint c, double magnitude)
{
    const double scale = Span(a, b) + Span(a, c);
    return std::abs(Orientation(a, b, c)) <= kRoundingTurn * scale * (scale + magnitude) &&
           (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y) > 0;
}

// +1 or -1 (the direction of its turns) when the polygon is clearly convex: every turn clearly
// the same way or straight on, and the edges turning once around. 0 when that is not clear.
int ClearlyConvex(std::span<const LivarotPoint> v, double magnitude)
{
    const size_t n = v.size();
    if (n < 3)
        return 0;
    int direction = 0;
    int xFlips = 0, yFlips = 0, lastX = 0, lastY = 0, firstX = 0, firstY = 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = Next(i, n);
        const LivarotPoint a = v[i], b = v[j], c = v[Next(j, n)];
        const int side = ClearSide(a, b, c, magnitude);
        if (side == 0) {
            if (!StraightOn(a, b, c, magnitude))
                return 0;
        } else {
            if (direction != 0 && side != direction)
                return 0;
            direction = side;
        }
        // Turning once around, the edges' x and y directions each change sign twice.
        const int sx = (b.x > a.x) - (b.x < a.x), sy = (b.y > a.y) - (b.y < a.y);
        if (sx != 0) {
            xFlips += lastX != 0 && sx != lastX;
            firstX = firstX ? firstX : sx;
            lastX = sx;
        }
        if (sy != 0) {
            yFlips += lastY != 0 && sy != lastY;
            firstY = firstY ? firstY : sy;
            lastY = sy;
        }
    }
    xFlips += lastX != firstX;
    yFlips += lastY != firstY;
    return xFlips <= 2 && yFlips <= 2 ? direction : 0;
}

// Whether every point lies clearly inside the convex polygon whose turns go direction.
bool ClearlyInside(const std::vector<LivarotPoint>& convex, int direction, const std::vector<LivarotPoint>& points,
                   double magnitude)
{
    const size_t n = convex.size();
    if (n < 3)
        return false;
    for (const LivarotPoint q : points)
        for (size_t i = 0; i < n; ++i)
            if (ClearSide(convex[i], convex[Next(i, n)], q, magnitude) != direction)
                return false;
    return true;
}

// Whether one edge of the convex polygon has every point clearly on its outer side.
bool ClearlySeparated(const std::vector<LivarotPoint>& convex, int direction, const std::vector<LivarotPoint>& points,
                      double magnitude)
{
    const size_t n = convex.size();
    for (size_t i = 0; i < n; ++i) {
        bool outside = true;
        for (const LivarotPoint q : points)
            if (ClearSide(convex[i], convex[Next(i, n)], q, magnitude) != -direction) {
                outside = false;
                break;
            }
        if (outside)
            return true;
    }
    return false;
}

// A sub-path's control polygon (its nodes in order, which hold its curves) and the polygon of
// its anchors alone, both without repeated points, with the box of the first.
struct ControlPolygon {
    std::vector<LivarotPoint> hull, anchors;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    int direction = 0;
    int outside = 0; // the windings of the others around its first point
};

[[gnu::always_inline]] inline void AddDistinct(std::vector<LivarotPoint>& points, LivarotPoint p)
{
    if (points.empty() || points.back().x != p.x || points.back().y != p.y)
        points.push_back(p);
}

void DropClosingRepeats(std::vector<LivarotPoint>& points)
{
    while (points.size() > 1 && points.back() == points.front())
        points.pop_back();
}

// Most nodes a sub-path may have for the quick decision (the areas it stands in for add the
// rounding of every flattened point), and a fill in all.
constexpr size_t kQuickMostNodes = 1024;
constexpr size_t kQuickMostFillNodes = 1 << 16;

// The fill decided from the control polygons alone, without flattening, for the common fill of
// a few simple contours: a closed run of cubics whose control polygon is convex is a convex
// curve inside that polygon and around the polygon of its anchors, and so is its flattening,
// whose points lie on it. When every sub-path's control polygon is clearly convex and of some
// area, and every two whose boxes meet lie clearly one inside the other's anchors or clearly
// apart, no flattened contour crosses itself or another, and the windings and directions the
// flattened contours would give are known: replaced then marks the sub-paths that add nothing to
// the region, as the flattened reading would mark them, and the result is true. False when that
// is not clear (the flattened reading then decides), within a budget of work near that of
// flattening.
bool DecideFromControlPolygons(const std::vector<CZR_NuboSubPath*>& subPaths, const CZR_Matrix2D* toWork,
                               std::vector<ControlPolygon>& polygons, std::vector<int>& order,
                               std::vector<char>& replaced)
{
    const size_t count = subPaths.size();
    // Every contour it decides has three nodes at least.
    if (count > kQuickMostFillNodes / 3)
        return false;
    if (polygons.size() < count)
        polygons.resize(count);
    double magnitude = 0.0;
    size_t nodes = 0;
    for (size_t p = 0; p < count; ++p) {
        ControlPolygon& polygon = polygons[p];
        polygon.hull.clear();
        polygon.anchors.clear();
        polygon.outside = 0;
        nodes += subPaths[p]->Nodes().size();
        if (subPaths[p]->Nodes().size() > kQuickMostNodes || nodes > kQuickMostFillNodes)
            return false;
        auto anchor = [&](LivarotPoint q) {
            AddDistinct(polygon.hull, q);
            AddDistinct(polygon.anchors, q);
        };
        if (!ReadNodes(
                *subPaths[p], toWork, anchor, anchor,
                [&](LivarotPoint c1, LivarotPoint c2, LivarotPoint q) {
                    AddDistinct(polygon.hull, c1);
                    AddDistinct(polygon.hull, c2);
                    anchor(q);
                }))
            return false;
        DropClosingRepeats(polygon.hull);
        DropClosingRepeats(polygon.anchors);
        if (polygon.hull.size() < 3)
            return false;
        polygon.minX = polygon.maxX = polygon.hull[0].x;
        polygon.minY = polygon.maxY = polygon.hull[0].y;
        for (const LivarotPoint q : polygon.hull) {
            polygon.minX = std::min(polygon.minX, q.x);
            polygon.maxX = std::max(polygon.maxX, q.x);
            polygon.minY = std::min(polygon.minY, q.y);
            polygon.maxY = std::max(polygon.maxY, q.y);
        }
        magnitude = std::max({magnitude, std::abs(polygon.minX), std::abs(polygon.maxX), std::abs(polygon.minY),
                              std::abs(polygon.maxY)});
    }
    // Curves stay inside their control polygons, so within the engine's range with them (the
    // margin covers the rounding of the flattened points).
    if (!(magnitude < 0.999 * kLivarotMaxCoordinate))
        return false;
    for (size_t p = 0; p < count; ++p) {
        ControlPolygon& polygon = polygons[p];
        polygon.direction = ClearlyConvex(polygon.hull, magnitude);
        if (polygon.direction == 0)
            return false;
        // The flattened contour holds the polygon of the anchors: its area is at least theirs,
        // which must stand clear of the rounding of an area of flattened points.
        double area = 0.0;
        const LivarotPoint origin = polygon.anchors[0];
        for (size_t i = 1; i + 1 < polygon.anchors.size(); ++i)
            area += Orientation(origin, polygon.anchors[i], polygon.anchors[i + 1]);
        if (!(area * polygon.direction > kClearMargin * (magnitude + 1.0) * (magnitude + 1.0)))
            return false;
    }
    order.resize(count);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return polygons[a].minX < polygons[b].minX; });
    size_t budget = 16 * nodes + 1024;
    for (size_t i = 0; i < count; ++i) {
        ControlPolygon& a = polygons[order[i]];
        for (size_t j = i + 1; j < count && polygons[order[j]].minX <= a.maxX; ++j) {
            ControlPolygon& b = polygons[order[j]];
            if (a.maxY < b.minY || b.maxY < a.minY)
                continue; // boxes apart: neither winds around the other, no segments compared
            const size_t work = (a.hull.size() + a.anchors.size()) * (b.hull.size() + b.anchors.size());
            if (work > budget)
                return false;
            budget -= work;
            if (ClearlyInside(a.anchors, a.direction, b.hull, magnitude))
                b.outside += a.direction;
            else if (ClearlyInside(b.anchors, b.direction, a.hull, magnitude))
                a.outside += b.direction;
            else if (!ClearlySeparated(a.hull, a.direction, b.hull, magnitude) &&
                     !ClearlySeparated(b.hull, b.direction, a.hull, magnitude))
                return false;
        }
    }
    replaced.assign(count, 0);
    for (size_t p = 0; p < count; ++p) {
        const int inside = polygons[p].outside + polygons[p].direction;
        replaced[p] = (inside != 0) == (polygons[p].outside != 0);
    }
    return true;
}

// One piece of a contour for the piecewise decision: a line, or a cubic as the flattening halves
// it (its ends, the derivatives there and the depth it may still be halved to), with the box of
// its points.
struct Piece {
    LivarotPoint points[4]; // the start, the control points that differ from their neighbours, the end
    int count = 0;          // 2 for a line
    LivarotPoint t0, t1;
    int depth = 0;
    int direction = 0; // of a cubic's control polygon, which is convex
    int contour = 0;
    int origin = 0; // the piece of its contour it was halved from, as their joins were decided
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

struct PieceContour {
    size_t first = 0, count = 0; // its pieces
    int origins = 0;
    LivarotPoint start; // its first point, where the flattened reading reads the others' windings
    int outside = 0;    // the windings of the others around it
    std::vector<LivarotPoint> anchors;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    int direction = 0;
};

Piece LinePiece(LivarotPoint from, LivarotPoint to)
{
    Piece piece;
    piece.points[0] = from;
    piece.count = 1;
    if (!(to == from))
        piece.points[piece.count++] = to;
    return piece;
}

// A cubic piece as the flattening reads it: one that is flat at its depth is its chord.
Piece CubicPiece(LivarotPoint p0, LivarotPoint t0, LivarotPoint p1, LivarotPoint t1, int depth, double tolerance)
{
    if (depth <= 0 || Path::CubicPieceIsFlat(p0, t0, p1, t1, tolerance))
        return LinePiece(p0, p1);
    Piece piece;
    piece.t0 = t0;
    piece.t1 = t1;
    piece.depth = depth;
    for (const LivarotPoint q : {p0, p0 + t0 / 3.0, p1 - t1 / 3.0, p1})
        if (piece.count == 0 || !(piece.points[piece.count - 1] == q))
            piece.points[piece.count++] = q;
    return piece;
}

// The two halves the flattening makes of a cubic piece.
std::pair<Piece, Piece> Halves(const Piece& piece, double tolerance)
{
    const LivarotPoint p0 = piece.points[0], p1 = piece.points[piece.count - 1];
    const LivarotPoint middle = Path::CubicPieceMiddle(p0, piece.t0, p1, piece.t1);
    const LivarotPoint middleTangent = Path::CubicPieceMiddleTangent(p0, piece.t0, p1, piece.t1);
    return {CubicPiece(p0, 0.5 * piece.t0, middle, middleTangent, piece.depth - 1, tolerance),
            CubicPiece(middle, middleTangent, p1, 0.5 * piece.t1, piece.depth - 1, tolerance)};
}

// Whether a line through the shared end of two pieces has every other point of the first clearly
// on one side and every other point of the second clearly on the other: then the flattened
// pieces meet only there, in the two segments that end there.
bool ClearlyApartAtJoin(const Piece& a, const Piece& b, double magnitude)
{
    const LivarotPoint s = b.points[0];
    const LivarotPoint before = s - a.points[a.count - 2], after = b.points[1] - s;
    const double lengthBefore = Length(before), lengthAfter = Length(after);
    if (!(lengthBefore > 0.0) || !(lengthAfter > 0.0))
        return false;
    // The line through s across the mean of the directions in and out.
    const LivarotPoint d = before / lengthBefore + after / lengthAfter;
    const LivarotPoint across{s.x - d.y, s.y + d.x};
    if (across == s)
        return false;
    const int sideBefore = ClearSide(s, across, a.points[0], magnitude);
    if (sideBefore == 0)
        return false;
    for (int i = 1; i + 1 < a.count; ++i)
        if (ClearSide(s, across, a.points[i], magnitude) != sideBefore)
            return false;
    for (int i = 1; i < b.count; ++i)
        if (ClearSide(s, across, b.points[i], magnitude) != -sideBefore)
            return false;
    return true;
}

// Whether a line along one side of a piece (a line's own line, a cubic's control polygon's
// sides) has every point of the other clearly beyond it.
bool ClearlyApartAlong(const Piece& a, const Piece& b, double magnitude)
{
    if (a.count == 2) {
        const int side = ClearSide(a.points[0], a.points[1], b.points[0], magnitude);
        if (side == 0)
            return false;
        for (int k = 1; k < b.count; ++k)
            if (ClearSide(a.points[0], a.points[1], b.points[k], magnitude) != side)
                return false;
        return true;
    }
    for (int i = 0; i < a.count; ++i) {
        const LivarotPoint from = a.points[i], to = a.points[i + 1 == a.count ? 0 : i + 1];
        bool beyond = true;
        for (int k = 0; k < b.count && beyond; ++k)
            beyond = ClearSide(from, to, b.points[k], magnitude) == -a.direction;
        if (beyond)
            return true;
    }
    return false;
}

// Twice the signed area between a cubic piece and its chord.
double CurveArea(const Piece& piece)
{
    const LivarotPoint p0 = piece.points[0], p1 = piece.points[piece.count - 1];
    const LivarotPoint q1 = piece.t0 / 3.0, q2 = p1 - piece.t1 / 3.0 - p0, q3 = p1 - p0;
    return (3.0 * Cross(q1, q2) + 3.0 * Cross(q1, q3) + 6.0 * Cross(q2, q3)) / 10.0;
}

// Most halvings the piecewise decision makes for each piece it reads, and most rounds of halving
// pieces that have no clear line between them.
constexpr size_t kPieceHalvings = 4;
constexpr int kPieceRounds = 3;
constexpr int kWrapTries = 8;

// The fill decided piece by piece, without flattening, for contours of lines and cubics that need
// not be convex themselves (a tracer's outlines of letters and their counters). The pieces are
// those the flattening makes: a cubic it takes as its chord is a line, and a cubic that is not
// convex or turns too far to stand clear of its neighbour is halved as the flattening halves it.
// Each flattened piece lies in the convex hull of its own points, so when every two pieces that
// do not follow each other have their boxes clearly apart or a clear line between them, and every
// two that follow each other have a clear line through their join between them, no flattened
// contour crosses itself or another. A contour's first point then lies clearly outside every
// piece of the others, where each flattened piece winds as its chord does: the windings are those
// of the polygons of anchors. A flattened convex cubic bounds, with its chord, part of the area
// between the cubic and its chord, on the same side; so the flattened contour's area lies within
// the cubics' areas of the area of its anchors, which gives its direction when that is clear.
// replaced then marks what the flattened reading would mark, and the result is true; false when
// any of that is not clear.
bool DecidePiecewise(const std::vector<CZR_NuboSubPath*>& subPaths, const CZR_Matrix2D* toWork, double tolerance,
                     std::vector<Piece>& pieces, std::vector<PieceContour>& contours, std::vector<int>& order,
                     std::vector<char>& replaced)
{
    const size_t count = subPaths.size();
    if (count > kQuickMostFillNodes / 3)
        return false;
    if (contours.size() < count)
        contours.resize(count);
    pieces.clear();
    double magnitude = 0.0;
    size_t nodes = 0;
    for (size_t c = 0; c < count; ++c) {
        PieceContour& contour = contours[c];
        contour.first = pieces.size();
        nodes += subPaths[c]->Nodes().size();
        if (nodes > kQuickMostFillNodes)
            return false;
        LivarotPoint start{0.0, 0.0}, current{0.0, 0.0};
        bool started = false;
        if (!ReadNodes(
                *subPaths[c], toWork,
                [&](LivarotPoint p) {
                    start = current = p;
                    started = true;
                },
                [&](LivarotPoint p) {
                    pieces.push_back(LinePiece(current, p));
                    current = p;
                },
                [&](LivarotPoint c1, LivarotPoint c2, LivarotPoint p) {
                    pieces.push_back(
                        CubicPiece(current, 3.0 * (c1 - current), p, 3.0 * (p - c2), Path::kSubdivisionDepth, tolerance));
                    current = p;
                }))
            return false;
        if (!started)
            return false;
        contour.start = start;
        if (!(current == start))
            pieces.push_back(LinePiece(current, start)); // the closing line
        contour.count = pieces.size() - contour.first;
        for (size_t i = contour.first; i < pieces.size(); ++i) {
            Piece& piece = pieces[i];
            // The ends of every piece differ, so each is one segment of the flattening at least.
            if (piece.count < 2)
                return false;
            for (int k = 0; k < piece.count; ++k)
                magnitude = std::max({magnitude, std::abs(piece.points[k].x), std::abs(piece.points[k].y)});
        }
    }
    if (!(magnitude < 0.999 * kLivarotMaxCoordinate))
        return false;
    // Cubics whose control polygons are not clearly convex are halved, and so are pieces that do
    // not stand clear of the next at their join, within a budget of halvings. Each contour's
    // pieces are taken from a stack, the first on top, into the next list, so that every halving
    // costs the same whatever the contour's length.
    size_t halvings = kPieceHalvings * pieces.size() + 64;
    auto convex = [&](Piece& piece) {
        return piece.count == 2 ||
               (piece.direction = ClearlyConvex({piece.points, static_cast<size_t>(piece.count)}, magnitude)) != 0;
    };
    // The halves of a cubic onto the stack, the first on top; false when it cannot be halved.
    thread_local std::vector<Piece> stack, next;
    // A huge fill's buffers are not kept for the small ones after it.
    struct Trim {
        std::vector<Piece>& pieces;
        ~Trim()
        {
            for (std::vector<Piece>* buffer : {&pieces, &stack, &next})
                if (buffer->capacity() > kKeptPieces)
                    std::vector<Piece>().swap(*buffer);
        }
    } trim{pieces};
    auto halveOnto = [&](const Piece& piece, std::vector<Piece>& onto) {
        if (piece.count == 2 || halvings == 0)
            return false;
        --halvings;
        auto [left, right] = Halves(piece, tolerance);
        if (left.count < 2 || right.count < 2)
            return false;
        left.contour = right.contour = piece.contour;
        left.origin = right.origin = piece.origin;
        onto.push_back(right);
        onto.push_back(left);
        return true;
    };
    next.clear();
    for (size_t c = 0; c < count; ++c) {
        PieceContour& contour = contours[c];
        const size_t begin = next.size();
        stack.assign(pieces.rbegin() + static_cast<std::ptrdiff_t>(pieces.size() - contour.first - contour.count),
                     pieces.rbegin() + static_cast<std::ptrdiff_t>(pieces.size() - contour.first));
        // Takes the stack into the list.
        auto take = [&]() {
            while (!stack.empty()) {
                Piece piece = stack.back();
                stack.pop_back();
                if (!convex(piece)) {
                    if (!halveOnto(piece, stack))
                        return false;
                    continue;
                }
                if (next.size() > begin && !ClearlyApartAtJoin(next.back(), piece, magnitude)) {
                    // Halve the new piece, or else the last one taken, and take the halves again.
                    if (piece.count == 2) {
                        const Piece last = next.back();
                        next.pop_back();
                        stack.push_back(piece);
                        piece = last;
                    }
                    if (!halveOnto(piece, stack))
                        return false;
                    continue;
                }
                next.push_back(piece);
            }
            return true;
        };
        if (!take())
            return false;
        // The join back to the first, for a few tries: the first piece is halved and its halves
        // taken after the last (the contour then runs from the second on), or else the last.
        for (int tries = 0; next.size() - begin >= 3 && !ClearlyApartAtJoin(next.back(), next[begin], magnitude);
             ++tries) {
            if (tries == kWrapTries)
                return false;
            if (next[begin].count > 2) {
                const Piece first = next[begin];
                next.erase(next.begin() + static_cast<std::ptrdiff_t>(begin));
                if (!halveOnto(first, stack))
                    return false;
            } else {
                const Piece last = next.back();
                next.pop_back();
                if (!halveOnto(last, stack))
                    return false;
            }
            if (!take())
                return false;
        }
        contour.first = begin;
        contour.count = next.size() - begin;
        // Three pieces at least, so that two of them follow each other at one end at most.
        if (contour.count < 3)
            return false;
        for (size_t i = 0; i < contour.count; ++i) {
            next[begin + i].contour = static_cast<int>(c);
            next[begin + i].origin = static_cast<int>(i);
        }
        contour.origins = static_cast<int>(contour.count);
    }
    pieces.swap(next);
    // Pieces from one piece or from two that follow each other were decided above; every other
    // two whose boxes meet need a clear line between them. Those without are halved, for a few
    // rounds.
    const double boxMargin = kClearMargin * (magnitude + 1.0);
    thread_local std::vector<char> unclear;
    size_t budget = 16 * pieces.size() + 1024;
    for (int round = 0;; ++round) {
        for (Piece& piece : pieces) {
            piece.minX = piece.maxX = piece.points[0].x;
            piece.minY = piece.maxY = piece.points[0].y;
            for (int k = 1; k < piece.count; ++k) {
                piece.minX = std::min(piece.minX, piece.points[k].x);
                piece.maxX = std::max(piece.maxX, piece.points[k].x);
                piece.minY = std::min(piece.minY, piece.points[k].y);
                piece.maxY = std::max(piece.maxY, piece.points[k].y);
            }
        }
        order.resize(pieces.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) { return pieces[a].minX < pieces[b].minX; });
        unclear.assign(pieces.size(), 0);
        bool apart = true;
        for (size_t i = 0; i < order.size(); ++i) {
            const Piece& a = pieces[order[i]];
            for (size_t j = i + 1; j < order.size() && pieces[order[j]].minX <= a.maxX + 2 * boxMargin; ++j) {
                const Piece& b = pieces[order[j]];
                if (a.maxY + 2 * boxMargin < b.minY || b.maxY + 2 * boxMargin < a.minY)
                    continue;
                if (a.contour == b.contour) {
                    const int gap = std::abs(a.origin - b.origin);
                    if (gap <= 1 || gap == contours[a.contour].origins - 1)
                        continue;
                }
                if (budget == 0)
                    return false;
                --budget;
                if (ClearlyApartAlong(a, b, magnitude) || ClearlyApartAlong(b, a, magnitude))
                    continue;
                if (round == kPieceRounds || (a.count == 2 && b.count == 2))
                    return false;
                unclear[order[i]] = unclear[order[j]] = 1;
                apart = false;
            }
        }
        if (apart)
            break;
        next.clear();
        for (size_t c = 0, i = 0; c < count; ++c) {
            contours[c].first = next.size();
            for (; i < pieces.size() && pieces[i].contour == static_cast<int>(c); ++i) {
                if (!unclear[i] || pieces[i].count == 2) {
                    next.push_back(pieces[i]);
                    continue;
                }
                stack.clear();
                if (!halveOnto(pieces[i], stack) || !convex(next.emplace_back(stack[1])) ||
                    !convex(next.emplace_back(stack[0])))
                    return false;
            }
            contours[c].count = next.size() - contours[c].first;
        }
        pieces.swap(next);
    }
    const double areaMargin = kClearMargin * (magnitude + 1.0) * (magnitude + 1.0);
    for (size_t c = 0; c < count; ++c) {
        PieceContour& contour = contours[c];
        contour.anchors.clear();
        double area = 0.0, below = 0.0, above = 0.0;
        const LivarotPoint origin = pieces[contour.first].points[0];
        for (size_t i = contour.first; i < contour.first + contour.count; ++i) {
            const Piece& piece = pieces[i];
            contour.anchors.push_back(piece.points[0]);
            area += Orientation(origin, piece.points[0], piece.points[piece.count - 1]);
            if (piece.count > 2) {
                const double bulge = CurveArea(piece);
                (bulge < 0 ? below : above) += bulge;
            }
        }
        if (area + below > areaMargin)
            contour.direction = 1;
        else if (area + above < -areaMargin)
            contour.direction = -1;
        else
            return false;
        contour.minX = contour.maxX = origin.x;
        contour.minY = contour.maxY = origin.y;
        for (const LivarotPoint q : contour.anchors) {
            contour.minX = std::min(contour.minX, q.x);
            contour.maxX = std::max(contour.maxX, q.x);
            contour.minY = std::min(contour.minY, q.y);
            contour.maxY = std::max(contour.maxY, q.y);
        }
    }
    // The windings of the others around each contour's first point, from the contours whose
    // boxes hold it: the first points sorted across, each box looking up those within its width.
    order.resize(count);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return contours[a].start.x < contours[b].start.x; });
    for (size_t c = 0; c < count; ++c)
        contours[c].outside = 0;
    size_t lookups = 64 * count + 4096;
    for (size_t other = 0; other < count; ++other) {
        const PieceContour& o = contours[other];
        auto at = std::lower_bound(order.begin(), order.end(), o.minX,
                                   [&](int c, double x) { return contours[c].start.x < x; });
        for (; at != order.end() && contours[*at].start.x <= o.maxX; ++at) {
            if (lookups == 0)
                return false;
            --lookups;
            const LivarotPoint p = contours[*at].start;
            if (static_cast<size_t>(*at) != other && p.y >= o.minY && p.y <= o.maxY)
                contours[*at].outside += WindingOfPoints(o.anchors, p);
        }
    }
    replaced.assign(count, 0);
    for (size_t c = 0; c < count; ++c) {
        const int inside = contours[c].outside + contours[c].direction;
        replaced[c] = (inside != 0) == (contours[c].outside != 0);
    }
    return true;
}

// A grid over the boxes of a fill's segments or contours: each box is listed in every cell it
// covers, so that what meets a box, or a point, is looked for among the few listed in its cells
// instead of among them all. Cells are about as many as the boxes; a box that covers many cells
// is charged for each of them.
class BoxGrid {
public:
    // The grid over [minX, maxX] x [minY, maxY] for about boxes boxes.
    BoxGrid(double minX, double minY, double maxX, double maxY, size_t boxes)
        : m_minX(minX), m_minY(minY)
    {
        const double side = std::clamp(std::sqrt(static_cast<double>(boxes)), 1.0, 4096.0);
        m_columns = m_rows = static_cast<int>(side);
        m_width = maxX > minX ? (maxX - minX) / m_columns : 1.0;
        m_height = maxY > minY ? (maxY - minY) / m_rows : 1.0;
    }

    int Column(double x) const { return Clamp((x - m_minX) / m_width, m_columns); }
    int Row(double y) const { return Clamp((y - m_minY) / m_height, m_rows); }
    size_t CellOf(double x, double y) const { return static_cast<size_t>(Row(y)) * m_columns + Column(x); }

    // The boxes given one after another (index, then its box), listed by cell; false, with the
    // grid unusable, when listing them would cost more than work allows (work is charged).
    template <class ForEachBox>
    bool Fill(size_t count, ForEachBox&& forEachBox, FillRuleWork& work)
    {
        const size_t cells = static_cast<size_t>(m_columns) * m_rows;
        m_start.assign(cells + 1, 0);
        uint64_t entries = 0;
        bool ok = true;
        forEachBox([&](size_t, double x0, double y0, double x1, double y1) {
            if (!ok)
                return;
            const uint64_t covered = static_cast<uint64_t>(Column(x1) - Column(x0) + 1) * (Row(y1) - Row(y0) + 1);
            entries += covered;
            if (!work.Charge(8 * covered)) {
                ok = false;
                return;
            }
            for (int r = Row(y0); r <= Row(y1); ++r)
                for (int c = Column(x0); c <= Column(x1); ++c)
                    ++m_start[static_cast<size_t>(r) * m_columns + c + 1];
        });
        if (!ok)
            return false;
        for (size_t c = 0; c < cells; ++c)
            m_start[c + 1] += m_start[c];
        m_entries.resize(entries);
        std::vector<size_t> at(m_start.begin(), m_start.end() - 1);
        forEachBox([&](size_t index, double x0, double y0, double x1, double y1) {
            for (int r = Row(y0); r <= Row(y1); ++r)
                for (int c = Column(x0); c <= Column(x1); ++c)
                    m_entries[at[static_cast<size_t>(r) * m_columns + c]++] = static_cast<uint32_t>(index);
        });
        (void)count;
        return true;
    }

    size_t CellCount() const { return m_start.empty() ? 0 : m_start.size() - 1; }
    std::span<const uint32_t> Cell(size_t cell) const
    {
        return {m_entries.data() + m_start[cell], m_start[cell + 1] - m_start[cell]};
    }

private:
    static int Clamp(double at, int count)
    {
        if (!(at > 0.0))
            return 0;
        return at >= count - 1 ? count - 1 : static_cast<int>(at);
    }

    double m_minX, m_minY;
    double m_width = 1.0, m_height = 1.0;
    int m_columns = 1, m_rows = 1;
    std::vector<size_t> m_start;
    std::vector<uint32_t> m_entries;
};

// What the outline of one region of crossing contours costs, in steps of the search (about as
// long as a segment looked at): the engine's sweep and the refit, once and for each point.
constexpr uint64_t kRegionSteps = 1000;
constexpr uint64_t kRegionStepsPerPoint = 16;
// And the refit of a curved region, for each even point it reads: a small curved region reads
// kFewestEvenPoints however few its own points, so its points alone undercount it (the cells of a
// pattern each refitting one such region took most of a minute within the budget).
constexpr uint64_t kRefitStepsPerEvenPoint = 16;

// Marks polygons that cross themselves and joins those that cross each other: every two segments
// whose boxes meet are tried once, in the grid cell where the meeting of their boxes begins. False
// when that would cost more than work allows.
bool FindCrossings(std::span<const Polygon> polygons, std::vector<int>& parent, std::vector<char>& selfCrossing,
                   FillRuleWork& work)
{
    std::vector<Segment> segments;
    size_t total = 0;
    for (const Polygon& polygon : polygons)
        total += polygon.points.size();
    if (!work.Charge(total))
        return false;
    segments.reserve(total);
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (size_t p = 0; p < polygons.size(); ++p) {
        const auto& v = polygons[p].points;
        if (v.size() < 3)
            continue;
        if (segments.empty()) {
            minX = polygons[p].minX, minY = polygons[p].minY, maxX = polygons[p].maxX, maxY = polygons[p].maxY;
        } else {
            minX = std::min(minX, polygons[p].minX), minY = std::min(minY, polygons[p].minY);
            maxX = std::max(maxX, polygons[p].maxX), maxY = std::max(maxY, polygons[p].maxY);
        }
        for (size_t i = 0; i < v.size(); ++i) {
            const LivarotPoint a = v[i], b = v[(i + 1) % v.size()];
            segments.push_back(
                {a, b, std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y), int(p), i});
        }
    }
    if (segments.size() < 2)
        return true;
    BoxGrid grid(minX, minY, maxX, maxY, segments.size());
    if (!grid.Fill(
            segments.size(),
            [&](auto&& box) {
                for (size_t i = 0; i < segments.size(); ++i)
                    box(i, segments[i].minX, segments[i].minY, segments[i].maxX, segments[i].maxY);
            },
            work))
        return false;
    for (size_t cell = 0; cell < grid.CellCount(); ++cell) {
        const std::span<const uint32_t> listed = grid.Cell(cell);
        // Every two listed here are looked at: the cell pays for them before, whatever they are.
        if (listed.size() > 1 && !work.Charge(static_cast<uint64_t>(listed.size()) * (listed.size() - 1) / 2))
            return false;
        for (size_t i = 0; i < listed.size(); ++i) {
            const Segment& s = segments[listed[i]];
            for (size_t j = i + 1; j < listed.size(); ++j) {
                const Segment& t = segments[listed[j]];
                if (s.maxX < t.minX || t.maxX < s.minX || s.maxY < t.minY || t.maxY < s.minY)
                    continue;
                // Tried once: in the cell of the corner where their boxes begin to meet.
                if (grid.CellOf(std::max(s.minX, t.minX), std::max(s.minY, t.minY)) != cell)
                    continue;
                if (s.polygon == t.polygon) {
                    const size_t n = polygons[s.polygon].points.size();
                    const size_t gap = s.index > t.index ? s.index - t.index : t.index - s.index;
                    if (gap == 1 || gap == n - 1 || selfCrossing[s.polygon])
                        continue; // neighbours share their common end
                    if (SegmentsMeet(s, t))
                        selfCrossing[s.polygon] = 1;
                } else if (Find(parent, s.polygon) != Find(parent, t.polygon) && SegmentsMeet(s, t)) {
                    parent[Find(parent, s.polygon)] = Find(parent, t.polygon);
                }
            }
        }
    }
    return true;
}

// Hands each contour of an outline of straight lines to visit, as its points (an empty one for a
// close without a move before it).
template <typename Visit>
void ForEachContour(const Path& outline, Visit visit)
{
    std::vector<LivarotPoint> contour;
    auto flush = [&]() {
        visit(contour);
        contour.clear();
    };
    for (const auto& command : outline.commands) {
        if (command->Kind() == PathDescr::MOVETO) {
            flush();
            contour.push_back(static_cast<const PathDescrMoveTo&>(*command).p);
        } else if (command->Kind() == PathDescr::LINETO) {
            contour.push_back(static_cast<const PathDescrLineTo&>(*command).p);
        } else if (command->Kind() == PathDescr::CLOSE) {
            flush();
        }
    }
    flush();
}

// The area the closed polygon covers under rule, as the engine outlines it; negative when the
// engine cannot work it out.
double CoveredArea(const std::vector<LivarotPoint>& points, WindingRule rule)
{
    Path input;
    input.MoveTo(points[0]);
    for (size_t i = 1; i < points.size(); ++i)
        input.LineTo(points[i]);
    input.Close();
    input.Flatten(1.0);
    Shape graph;
    input.AddToShape(&graph);
    Shape region;
    if (!graph.CoordinatesUsable() || region.Normalize(&graph, rule) != SWEEP_DONE)
        return -1.0;
    Path outline;
    region.ToPath(&outline);
    double sum = 0.0;
    ForEachContour(outline, [&](const std::vector<LivarotPoint>& contour) {
        if (contour.size() >= 3)
            sum += SignedArea(contour);
    });
    return std::abs(sum);
}

// Whether a contour that meets itself fills the same read even-odd as nonzero, to within a speck
// of a few tolerances across: one that only touches itself, two curves into a sharp tip that
// cross there in a little fishtail, a loop that winds the other way (no part of it is covered
// twice the same way round). It then keeps every node where it is, as its even-odd reading
// would, instead of being outlined and refitted, which rounds its sharp corners off.
bool FillsAlikeEitherWay(const std::vector<LivarotPoint>& points, double tolerance)
{
    const double speck = 16.0 * tolerance * tolerance;
    const double nonZero = CoveredArea(points, WindingRule::NonZero);
    if (nonZero < 0.0)
        return false;
    const double evenOdd = CoveredArea(points, WindingRule::EvenOdd);
    return evenOdd >= 0.0 && std::abs(nonZero - evenOdd) <= speck;
}

// The outlines of the region where the members' windings plus offset are not zero. An offset
// (from contours around the members) is added as rectangles around them, whose own outline is
// dropped from the result again.
bool RegionOutlines(std::span<const Polygon> polygons, const std::vector<int>& members, int offset,
                    double tolerance, CZR_NuboPathList& out)
{
    Path input;
    double minX = polygons[members[0]].minX, minY = polygons[members[0]].minY;
    double maxX = polygons[members[0]].maxX, maxY = polygons[members[0]].maxY;
    bool curved = false;
    for (int m : members) {
        const Polygon& polygon = polygons[m];
        minX = std::min(minX, polygon.minX);
        minY = std::min(minY, polygon.minY);
        maxX = std::max(maxX, polygon.maxX);
        maxY = std::max(maxY, polygon.maxY);
        curved = curved || polygon.curved;
        input.MoveTo(polygon.points[0]);
        for (size_t i = 1; i < polygon.points.size(); ++i)
            input.LineTo(polygon.points[i]);
        input.Close();
    }
    // Whole numbers sit on the engine's grid, so the frame comes back exactly where it was put.
    const double x0 = std::floor(minX) - 4, y0 = std::floor(minY) - 4;
    const double x1 = std::ceil(maxX) + 4, y1 = std::ceil(maxY) + 4;
    for (int k = 0; k < std::abs(offset); ++k) {
        std::vector<LivarotPoint> frame = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        if (offset < 0)
            std::reverse(frame.begin(), frame.end());
        input.MoveTo(frame[0]);
        for (size_t i = 1; i < frame.size(); ++i)
            input.LineTo(frame[i]);
        input.Close();
    }
    input.Flatten(tolerance);
    Shape graph;
    input.AddToShape(&graph);
    Shape region;
    if (!graph.CoordinatesUsable() || region.Normalize(&graph, WindingRule::NonZero) != SWEEP_DONE)
        return false;
    Path outline;
    region.ToPath(&outline);
    if (offset != 0) {
        // Drop the contours that run along the frame.
        Path kept;
        ForEachContour(outline, [&](const std::vector<LivarotPoint>& contour) {
            const bool onFrame = !contour.empty() && std::all_of(contour.begin(), contour.end(), [&](LivarotPoint p) {
                return std::abs(p.x - x0) < 0.01 || std::abs(p.x - x1) < 0.01 || std::abs(p.y - y0) < 0.01 ||
                       std::abs(p.y - y1) < 0.01;
            });
            if (!onFrame && contour.size() >= 3) {
                kept.MoveTo(contour[0]);
                for (size_t i = 1; i < contour.size(); ++i)
                    kept.LineTo(contour[i]);
                kept.Close();
            }
        });
        outline.Clear();
        for (auto& command : kept.commands)
            outline.commands.push_back(std::move(command));
    }
    if (curved) {
        // The refit costs by the even points it reads, so a long outline is read at a wider
        // step that keeps their number within budget, and no fitted piece spans more than a
        // window of them.
        double length = 0.0;
        LivarotPoint start{0.0, 0.0}, last{0.0, 0.0};
        for (const auto& command : outline.commands) {
            if (command->Kind() == PathDescr::MOVETO) {
                start = last = static_cast<const PathDescrMoveTo&>(*command).p;
            } else if (command->Kind() == PathDescr::LINETO) {
                const LivarotPoint p = static_cast<const PathDescrLineTo&>(*command).p;
                length += Length(p - last);
                last = p;
            } else if (command->Kind() == PathDescr::CLOSE) {
                length += Length(start - last);
                last = start;
            }
        }
        size_t flattened = 0;
        for (int m : members)
            flattened += polygons[m].points.size();
        const double budget =
            std::clamp(kEvenPointsPerPoint * static_cast<double>(flattened), kFewestEvenPoints, kFillRuleEvenPoints);
        const double step = std::max(tolerance, length / budget);
        outline.FlattenEvenly(step);
        outline.Simplify(tolerance, kFillRuleFittedSpan);
    }
    AppendLivarotToPathList(outline, out);
    return true;
}

// The conversion, worked out where toWork puts the sub-paths (as they stand when it is null);
// what it makes there comes back through fromWork.
bool Convert(CZR_NuboPathList& list, double tolerance, const CZR_Matrix2D* toWork, const CZR_Matrix2D* fromWork,
             bool* changedOut, FillRuleWork* given)
{
    FillRuleWork own;
    FillRuleWork& work = given ? *given : own;
    if (work.Exhausted())
        return false;
    if (changedOut)
        *changedOut = false;
    if (!(tolerance > 0.0) || !std::isfinite(tolerance))
        return false;
    const std::vector<CZR_NuboSubPath*>& subPaths = list.SubPaths();
    const int count = static_cast<int>(subPaths.size());
    // One work path and one set of buffers per thread for every fill: an import converts one
    // fill after another, most of them a few small contours.
    thread_local Path workPath;
    thread_local std::vector<Polygon> polygonBuffers;
    thread_local std::vector<ControlPolygon> controlPolygons;
    thread_local std::vector<int> order;
    thread_local std::vector<char> replaced;
    auto removeReplaced = [&]() {
        if (changedOut)
            *changedOut = true;
        list.RemoveMarkedSubPaths(replaced);
    };
    thread_local std::vector<Piece> pieces;
    thread_local std::vector<PieceContour> pieceContours;
    if (DecideFromControlPolygons(subPaths, toWork, controlPolygons, order, replaced) ||
        DecidePiecewise(subPaths, toWork, tolerance, pieces, pieceContours, order, replaced)) {
        if (std::find(replaced.begin(), replaced.end(), 1) != replaced.end())
            removeReplaced();
        if (fromWork && list.SubPaths().empty())
            list.RecomputeAllBounds();
        return true;
    }
    if (polygonBuffers.size() < subPaths.size())
        polygonBuffers.resize(subPaths.size());
    const std::span<Polygon> polygons(polygonBuffers.data(), subPaths.size());
    // A huge fill's buffers are not kept for the small ones after it.
    struct Trim {
        ~Trim()
        {
            if (workPath.points.capacity() > kKeptWorkPoints)
                std::vector<PolylinePoint>().swap(workPath.points);
            size_t kept = 0;
            for (Polygon& polygon : polygonBuffers) {
                kept += polygon.points.capacity();
                if (kept > kKeptWorkPoints)
                    std::vector<LivarotPoint>().swap(polygon.points);
            }
            if (polygonBuffers.size() > kKeptWorkPoints)
                std::vector<Polygon>().swap(polygonBuffers);
        }
    } trim;
    for (int p = 0; p < count; ++p) {
        if (!Flattened(*subPaths[p], toWork, tolerance, workPath, polygons[p]) ||
            !work.Charge(polygons[p].points.size() + 1))
            return false;
        for (const LivarotPoint& point : polygons[p].points)
            if (!std::isfinite(point.x) || !std::isfinite(point.y) || std::abs(point.x) > kLivarotMaxCoordinate ||
                std::abs(point.y) > kLivarotMaxCoordinate)
                return false;
    }
    std::vector<int> parent(count);
    std::iota(parent.begin(), parent.end(), 0);
    std::vector<char> selfCrossing(count, 0);
    if (!FindCrossings(polygons, parent, selfCrossing, work))
        return false;
    auto area = [&](int p) { return polygons[p].points.size() >= 3 ? SignedArea(polygons[p].points) : 0.0; };
    // The windings of everything outside a group of polygons, read at one of its points (which
    // lies on no other polygon, since they do not meet): only polygons whose boxes hold the point
    // wind around it, and those are listed in the point's cell of a grid of their boxes.
    std::vector<int> firstMember(count, -1);
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    size_t boxed = 0;
    for (int p = 0; p < count; ++p) {
        if (polygons[p].points.size() < 3)
            continue;
        const int root = Find(parent, p);
        if (firstMember[root] < 0)
            firstMember[root] = p;
        if (boxed++ == 0) {
            minX = polygons[p].minX, minY = polygons[p].minY, maxX = polygons[p].maxX, maxY = polygons[p].maxY;
        } else {
            minX = std::min(minX, polygons[p].minX), minY = std::min(minY, polygons[p].minY);
            maxX = std::max(maxX, polygons[p].maxX), maxY = std::max(maxY, polygons[p].maxY);
        }
    }
    BoxGrid boxes(minX, minY, maxX, maxY, boxed);
    if (!boxes.Fill(
            static_cast<size_t>(count),
            [&](auto&& box) {
                for (int p = 0; p < count; ++p)
                    if (polygons[p].points.size() >= 3)
                        box(static_cast<size_t>(p), polygons[p].minX, polygons[p].minY, polygons[p].maxX,
                            polygons[p].maxY);
            },
            work))
        return false;
    bool withinWork = true;
    auto windingOutside = [&](int root) {
        const int member = firstMember[root];
        if (member < 0)
            return 0;
        const LivarotPoint at = polygons[member].points[0];
        int winding = 0;
        for (const uint32_t p : boxes.Cell(boxes.CellOf(at.x, at.y))) {
            if (Find(parent, static_cast<int>(p)) == root)
                continue;
            const Polygon& other = polygons[p];
            if (at.x < other.minX || at.x > other.maxX || at.y < other.minY || at.y > other.maxY)
                continue;
            if (!work.Charge(other.points.size())) {
                withinWork = false;
                return 0;
            }
            winding += WindingOfPoints(other.points, at);
        }
        return winding;
    };
    replaced.assign(count, 0);
    std::vector<std::vector<int>> groups(count);
    for (int p = 0; p < count; ++p)
        if (polygons[p].points.size() >= 3 && area(p) != 0.0)
            groups[Find(parent, p)].push_back(p);
    // The regions to work out are paid for before the first: a file that asks too many is refused
    // at once instead of after most of them.
    uint64_t regionWork = 0;
    for (int root = 0; root < count; ++root) {
        const std::vector<int>& members = groups[root];
        if (members.empty() || (members.size() == 1 && !selfCrossing[members[0]]))
            continue;
        regionWork += kRegionSteps;
        size_t points = 0;
        bool curved = false;
        for (int m : members) {
            points += polygons[m].points.size();
            curved = curved || polygons[m].curved;
        }
        regionWork += kRegionStepsPerPoint * points;
        if (curved)
            regionWork += kRefitStepsPerEvenPoint *
                          static_cast<uint64_t>(std::clamp(kEvenPointsPerPoint * static_cast<double>(points),
                                                           kFewestEvenPoints, kFillRuleEvenPoints));
    }
    if (!work.Charge(regionWork))
        return false;
    CZR_NuboPathList made;
    bool changed = false;
    for (int root = 0; root < count; ++root) {
        const std::vector<int>& members = groups[root];
        if (members.empty())
            continue;
        const int outside = windingOutside(root);
        if (!withinWork)
            return false;
        // A contour alone that meets itself without changing what it fills stays as it is.
        if (members.size() == 1 && selfCrossing[members[0]] && outside == 0 &&
            FillsAlikeEitherWay(polygons[members[0]].points, tolerance))
            selfCrossing[members[0]] = 0;
        if (members.size() == 1 && !selfCrossing[members[0]]) {
            const int inside = outside + (area(members[0]) > 0 ? 1 : -1);
            if ((inside != 0) == (outside != 0)) {
                replaced[members[0]] = 1; // fills nothing the contours around it do not
                changed = true;
            }
            continue;
        }
        if (!RegionOutlines(polygons, members, outside, tolerance, made))
            return false;
        for (int m : members)
            replaced[m] = 1;
        changed = true;
    }
    if (!changed)
        return true;
    if (fromWork && !made.Transform(*fromWork))
        return false;
    removeReplaced();
    for (CZR_NuboSubPath* subPath : made.SubPaths()) {
        std::unique_ptr<CZR_NuboSubPath> copy = subPath->Copy(CZR_NuboSubPath::kCopyBaseFromCurrent);
        if (copy && list.AddSubPath(copy.get()))
            copy.release();
    }
    if (fromWork && (!made.SubPaths().empty() || list.SubPaths().empty()))
        list.RecomputeAllBounds();
    return true;
}

} // namespace

bool FillNonZeroAsEvenOdd(CZR_NuboPathList& list, double tolerance, bool* changed, FillRuleWork* work)
{
    return Convert(list, tolerance, nullptr, nullptr, changed, work);
}

bool FillNonZeroAsEvenOdd(CZR_NuboPathList& list, double tolerance, const CZR_Matrix2D& toWork,
                          const CZR_Matrix2D& fromWork, bool* changed, FillRuleWork* work)
{
    return Convert(list, tolerance, &toWork, &fromWork, changed, work);
}
