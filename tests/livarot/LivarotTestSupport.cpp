/*
 * Turns polygons into shapes, runs them through Shape::Normalize, and reads results back as
 * numbers or Clipper paths that tests can compare. Input goes through one Path into an
 * unnormalised graph, and the normalised shape is then measured directly from its edges or cut
 * into contours for Clipper. The validity check goes from cheap structural tests to geometric
 * ones, because the later ones rely on what the earlier ones established. Signs follow one
 * convention throughout: with y down, the filled region lies left of each edge and counts as
 * positive.
 */
#include "LivarotTestSupport.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <utility>

#include "geometry/livarot/Path.h"

const Polygon kSquare{{0, 0}, {0, 10}, {10, 10}, {10, 0}};

// Every polygon needs at least one point, since its first is read unconditionally. All of them go
// into a single path, so they reach the shape together as one graph.
void Pour(const std::vector<Polygon>& polygons, Shape& shape)
{
    Path path;
    for (const Polygon& polygon : polygons) {
        path.MoveTo(polygon[0]);
        for (size_t i = 1; i < polygon.size(); i++)
            path.LineTo(polygon[i]);
        path.Close();
    }
    path.Flatten(0.1);
    path.AddToShape(&shape);
}

int NormalizeFrom(const std::vector<Polygon>& polygons, WindingRule rule, Shape& result)
{
    Shape graph;
    Pour(polygons, graph);
    return result.Normalize(&graph, rule);
}

// The shoelace sum over edges needs no contour order, because each edge contributes on its own.
// For kSquare's outline the terms are 0, -100, -100 and 0, and -0.5 * -200 gives +100; the same
// outline reversed would give -100.
double FilledArea(const Shape& s)
{
    double a = 0.0;
    for (const ShapeEdge& e : s.edges) {
        const ShapePoint& p = s.points[e.start];
        const ShapePoint& q = s.points[e.end];
        a += p.x * q.y - q.x * p.y;
    }
    return -0.5 * a;
}

double Perimeter(const std::vector<Polygon>& polygons)
{
    double length = 0.0;
    // The modulo adds the closing side from the last point back to the first, so kSquare measures
    // 40. An empty polygon adds nothing.
    for (const Polygon& p : polygons)
        for (size_t i = 0; i < p.size(); i++)
            length += Length(p[(i + 1) % p.size()] - p[i]);
    return length;
}

int WindingAt(const Shape& s, LivarotPoint p)
{
    // The usual crossing count of a ray to the right, half-open in y so that a ray through a point
    // counts it once. It counts counter-clockwise in y-up terms, the opposite of our filled side.
    int winding = 0;
    for (const ShapeEdge& e : s.edges) {
        const LivarotPoint a{s.points[e.start].x, s.points[e.start].y};
        const LivarotPoint b{s.points[e.end].x, s.points[e.end].y};
        const double side = Cross(b - a, p - a);
        // A horizontal edge passes neither pair of y tests, so it never counts; its neighbours
        // decide the crossing.
        if (a.y <= p.y) {
            if (b.y > p.y && side > 0.0)
                winding++;
        } else if (b.y <= p.y && side < 0.0) {
            winding--;
        }
    }
    // Inside kSquare at (5, 5), only the edge from (10, 10) to (10, 0) is crossed to the right; it
    // counts -1, and the negation makes that 1.
    return -winding;
}

std::vector<Polygon> Contours(const Shape& s)
{
    std::vector<std::vector<int>> leaving(s.PointCount());
    // Filled backwards so that pop_back below hands out the lowest edge index first.
    for (int e = s.EdgeCount() - 1; e >= 0; e--)
        leaving[s.edges[e].start].push_back(e);
    std::vector<Polygon> contours;
    for (int first = 0; first < s.PointCount(); first++) {
        while (!leaving[first].empty()) {
            Polygon contour;
            int p = first;
            // Popping uses up each edge, so the walk must end. A contour closes as soon as it
            // returns to its first point, but may pass through any other point more than once.
            do {
                if (leaving[p].empty())
                    return {}; // a point with more edges in than out
                const int e = leaving[p].back();
                leaving[p].pop_back();
                contour.push_back({s.points[p].x, s.points[p].y});
                p = s.edges[e].end;
            } while (p != first);
            contours.push_back(contour);
        }
    }
    return contours;
}

namespace {

// Grid coordinates are whole numbers of 1/32, so these products are exact.
double GridCross(LivarotPoint o, LivarotPoint a, LivarotPoint b)
{
    return Cross(32.0 * (a - o), 32.0 * (b - o));
}

LivarotPoint At(const Shape& s, int p)
{
    return {s.points[p].x, s.points[p].y};
}

// A point strictly inside segment ab (given that it lies on the line through a and b).
bool StrictlyBetween(LivarotPoint a, LivarotPoint b, LivarotPoint p)
{
    return Dot(p - a, b - a) > 0.0 && Dot(p - b, a - b) > 0.0;
}

// Why edges e and f may not both be in a polygon, or null when they may.
const char* EdgeConflict(const Shape& s, int e, int f)
{
    const ShapeEdge& u = s.edges[e];
    const ShapeEdge& v = s.edges[f];
    // minmax ignores direction, so two opposite edges between the same points also count as
    // repeated. Comparing indices is enough because the caller has already rejected used points
    // that share a position.
    if (std::minmax(u.start, u.end) == std::minmax(v.start, v.end))
        return "repeated edge";
    const LivarotPoint a = At(s, u.start), b = At(s, u.end), c = At(s, v.start), d = At(s, v.end);
    const double c1 = GridCross(a, b, c), c2 = GridCross(a, b, d);
    const double c3 = GridCross(c, d, a), c4 = GridCross(c, d, b);
    // Strict signs on both sides: edges that merely share an end give a zero product and are not a
    // crossing. The test below handles zeros, including collinear edges that overlap.
    if (((c1 > 0 && c2 < 0) || (c1 < 0 && c2 > 0)) && ((c3 > 0 && c4 < 0) || (c3 < 0 && c4 > 0)))
        return "crossing edges";
    if ((c1 == 0 && StrictlyBetween(a, b, c)) || (c2 == 0 && StrictlyBetween(a, b, d)) ||
        (c3 == 0 && StrictlyBetween(c, d, a)) || (c4 == 0 && StrictlyBetween(c, d, b)))
        return "a point inside another edge";
    return nullptr;
}

} // namespace

testing::AssertionResult IsValidPolygon(const Shape& s)
{
    if (s.kind != SHAPE_POLYGON)
        return testing::AssertionFailure() << "not marked as a polygon";
    if (!s.IsBalanced())
        return testing::AssertionFailure() << "not balanced";
    const int pointCount = s.PointCount();
    const int edgeCount = s.EdgeCount();
    std::vector<std::set<int>> incident(pointCount);
    for (int e = 0; e < edgeCount; e++) {
        const ShapeEdge& edge = s.edges[e];
        if (edge.start < 0 || edge.start >= pointCount || edge.end < 0 || edge.end >= pointCount)
            return testing::AssertionFailure() << "edge " << e << " has no points";
        // Besides being a rule of its own, this keeps the division by the edge length further down
        // from dividing by zero, and rules out an edge counted twice at one point.
        if (At(s, edge.start) == At(s, edge.end))
            return testing::AssertionFailure() << "edge " << e << " has no length";
        incident[edge.start].insert(e);
        incident[edge.end].insert(e);
    }
    std::set<std::pair<double, double>> used;
    for (int p = 0; p < pointCount; p++) {
        const ShapePoint& point = s.points[p];
        // Points without edges are skipped and may repeat, as they take no part in the outline.
        if (point.TotalDegree() > 0 && !used.insert({point.x, point.y}).second)
            return testing::AssertionFailure() << "point " << p << " repeats another";
        // Must hold before the edge pairs are compared: EdgeConflict tests cross products against
        // exactly zero, without a tolerance.
        if (std::floor(point.x * 32.0) != point.x * 32.0 || std::floor(point.y * 32.0) != point.y * 32.0)
            return testing::AssertionFailure() << "point " << p << " is off the grid";
        if (point.TotalDegree() != static_cast<int>(incident[p].size()))
            return testing::AssertionFailure() << "point " << p << " counts its edges wrong";
        std::set<int> ring;
        // Stops at a repeated edge or once the ring holds one edge more than expected, so damaged
        // links cannot loop forever. With 3 incident edges it gives up after 4 distinct ones.
        for (int e = point.firstEdge; e >= 0 && ring.size() <= incident[p].size(); e = s.NextEdgeAround(p, e)) {
            if (!ring.insert(e).second)
                break;
        }
        if (ring != incident[p])
            return testing::AssertionFailure() << "the ring of edges at point " << p << " is not its edges";
        if (point.firstEdge >= 0 && s.PrevEdgeAround(p, point.firstEdge) != point.lastEdge)
            return testing::AssertionFailure() << "the ring at point " << p << " does not end at its last edge";
    }
    // Edges sorted by their left end: a pair can only meet while the second starts before the first ends.
    std::vector<int> order(edgeCount);
    std::iota(order.begin(), order.end(), 0);
    auto left = [&](int e) { return std::min(s.points[s.edges[e].start].x, s.points[s.edges[e].end].x); };
    auto right = [&](int e) { return std::max(s.points[s.edges[e].start].x, s.points[s.edges[e].end].x); };
    std::sort(order.begin(), order.end(), [&](int a, int b) { return left(a) < left(b); });
    for (int i = 0; i < edgeCount; i++) {
        // The comparison includes equality so that vertical edges at the same x, and edges meeting
        // end to end, are still compared.
        for (int j = i + 1; j < edgeCount && left(order[j]) <= right(order[i]); j++) {
            if (const char* why = EdgeConflict(s, order[i], order[j]))
                return testing::AssertionFailure() << why << ": " << order[i] << " and " << order[j];
        }
    }
    // Just beside the middle of each edge: filled on the left (on screen, y down), empty on the right.
    for (int e = 0; e < edgeCount; e++) {
        const LivarotPoint a = At(s, s.edges[e].start), b = At(s, s.edges[e].end);
        const LivarotPoint middle = 0.5 * (a + b);
        // For the edge from (0, 0) to (0, 10) this is (1, 0), pointing into kSquare. The 1e-7 step
        // is tiny beside the 1/32 grid.
        const LivarotPoint leftNormal = LivarotPoint{b.y - a.y, a.x - b.x} / Length(b - a);
        const int inside = WindingAt(s, middle + 1e-7 * leftNormal);
        const int outside = WindingAt(s, middle - 1e-7 * leftNormal);
        if (inside != 1 || outside != 0)
            return testing::AssertionFailure()
                   << "edge " << e << " has winding " << inside << " on its left and " << outside << " on its right";
    }
    return testing::AssertionSuccess();
}

// Rounds to the nearest 1/1024. Grid points convert exactly, as 1/32 becomes 32.
ClipperLib::Paths ToClipper(const std::vector<Polygon>& polygons)
{
    ClipperLib::Paths out;
    for (const Polygon& polygon : polygons) {
        ClipperLib::Path path;
        for (LivarotPoint p : polygon)
            path.push_back({static_cast<ClipperLib::cInt>(std::llround(p.x * kClipperScale)),
                            static_cast<ClipperLib::cInt>(std::llround(p.y * kClipperScale))});
        out.push_back(path);
    }
    return out;
}

// A shape that Contours cannot close yields no paths, which then read as zero area rather than as
// an error.
ClipperLib::Paths ToClipper(const Shape& s)
{
    return ToClipper(Contours(s));
}

double ClipperArea(const ClipperLib::Paths& paths)
{
    double area = 0.0;
    for (const ClipperLib::Path& p : paths)
        area += ClipperLib::Area(p);
    // The absolute value is taken after summing, so reversed holes still subtract whichever way
    // the outer paths turn. Areas carry the scale twice: 10240 * 10240 divided by 1024 squared is
    // 100.
    return std::fabs(area) / (kClipperScale * kClipperScale);
}

double XorArea(const ClipperLib::Paths& a, const ClipperLib::Paths& b)
{
    ClipperLib::Clipper clipper;
    clipper.AddPaths(a, ClipperLib::ptSubject, true);
    clipper.AddPaths(b, ClipperLib::ptClip, true);
    // Into a tree: the flat list of an exclusive-or does not always turn its holes against their
    // outer polygons, so each polygon's role comes from the tree and not from its orientation.
    ClipperLib::PolyTree difference;
    clipper.Execute(ClipperLib::ctXor, difference, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    double area = 0.0;
    for (ClipperLib::PolyNode* node = difference.GetFirst(); node != nullptr; node = node->GetNext()) {
        const double part = std::fabs(ClipperLib::Area(node->Contour));
        // An island inside a hole is an outer polygon again and adds. A 10 by 10 square against a
        // 6 by 6 one within it gives 100 - 36 = 64.
        area += node->IsHole() ? -part : part;
    }
    return area / (kClipperScale * kClipperScale);
}
