#include "document/NuboFillRule.h"

#include "document/LivarotPathList.h"
#include "geometry/livarot/Path.h"
#include "geometry/livarot/Shape.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// Even points the refit of one curved region may read, and the most one fitted piece may span:
// together they bound its work whatever the outline's size.
constexpr double kFillRuleEvenPoints = 1 << 16;
constexpr int kFillRuleFittedSpan = 2048;
// Points of flattening the work path keeps between fills.
constexpr size_t kKeptWorkPoints = 1 << 16;

struct Polygon {
    std::vector<LivarotPoint> points; // without the closing repeat of the first
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool curved = false;
};

// Flattened through path, a work path kept by the caller: a fill of many small contours then
// reuses its buffers instead of allocating them again for each.
Polygon Flattened(const CZR_NuboSubPath& subPath, double tolerance, Path& path)
{
    Polygon polygon;
    path.Clear();
    AppendSubPathToLivarot(subPath, path);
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
    return polygon;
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

// The winding of polygon around p: counter-clockwise (positive area) counts +1.
int WindingAround(const Polygon& polygon, LivarotPoint p)
{
    if (p.x < polygon.minX || p.x > polygon.maxX || p.y < polygon.minY || p.y > polygon.maxY)
        return 0;
    int winding = 0;
    const auto& v = polygon.points;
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

// Marks polygons that cross themselves and joins those that cross each other: segments sorted by
// their left end, each tried only against those that overlap it horizontally.
void FindCrossings(const std::vector<Polygon>& polygons, std::vector<int>& parent, std::vector<char>& selfCrossing)
{
    std::vector<Segment> segments;
    size_t total = 0;
    for (const Polygon& polygon : polygons)
        total += polygon.points.size();
    segments.reserve(total);
    for (size_t p = 0; p < polygons.size(); ++p) {
        const auto& v = polygons[p].points;
        if (v.size() < 3)
            continue;
        for (size_t i = 0; i < v.size(); ++i) {
            const LivarotPoint a = v[i], b = v[(i + 1) % v.size()];
            segments.push_back(
                {a, b, std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y), int(p), i});
        }
    }
    std::sort(segments.begin(), segments.end(), [](const Segment& s, const Segment& t) { return s.minX < t.minX; });
    for (size_t i = 0; i < segments.size(); ++i) {
        const Segment& s = segments[i];
        for (size_t j = i + 1; j < segments.size() && segments[j].minX <= s.maxX; ++j) {
            const Segment& t = segments[j];
            if (s.maxY < t.minY || t.maxY < s.minY)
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

// The outlines of the region where the members' windings plus offset are not zero. An offset
// (from contours around the members) is added as rectangles around them, whose own outline is
// dropped from the result again.
bool RegionOutlines(const std::vector<Polygon>& polygons, const std::vector<int>& members, int offset,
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
        std::vector<LivarotPoint> contour;
        auto flush = [&]() {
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
        const double step = std::max(tolerance, length / kFillRuleEvenPoints);
        outline.FlattenEvenly(step);
        outline.Simplify(tolerance, kFillRuleFittedSpan);
    }
    AppendLivarotToPathList(outline, out);
    return true;
}

} // namespace

bool FillNonZeroAsEvenOdd(CZR_NuboPathList& list, double tolerance, bool* changedOut)
{
    if (changedOut)
        *changedOut = false;
    if (!(tolerance > 0.0) || !std::isfinite(tolerance))
        return false;
    const std::vector<CZR_NuboSubPath*> subPaths = list.SubPaths();
    std::vector<Polygon> polygons;
    polygons.reserve(subPaths.size());
    // One work path per thread for every fill: an import converts one fill after another.
    thread_local Path work;
    for (const CZR_NuboSubPath* subPath : subPaths) {
        polygons.push_back(Flattened(*subPath, tolerance, work));
        for (const LivarotPoint& p : polygons.back().points)
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::abs(p.x) > kLivarotMaxCoordinate ||
                std::abs(p.y) > kLivarotMaxCoordinate)
                return false;
    }
    // A huge fill's buffers are not kept for the small ones after it.
    if (work.points.capacity() > kKeptWorkPoints)
        std::vector<PolylinePoint>().swap(work.points);
    const int count = static_cast<int>(polygons.size());
    std::vector<int> parent(count);
    std::iota(parent.begin(), parent.end(), 0);
    std::vector<char> selfCrossing(count, 0);
    FindCrossings(polygons, parent, selfCrossing);
    auto area = [&](int p) { return polygons[p].points.size() >= 3 ? SignedArea(polygons[p].points) : 0.0; };
    // The windings of everything outside a group of polygons, read at one of its points (which
    // lies on no other polygon, since they do not meet).
    auto windingOutside = [&](int root) {
        int member = -1;
        for (int p = 0; p < count && member < 0; ++p)
            if (Find(parent, p) == root && polygons[p].points.size() >= 3)
                member = p;
        if (member < 0)
            return 0;
        int winding = 0;
        for (int p = 0; p < count; ++p)
            if (Find(parent, p) != root && polygons[p].points.size() >= 3)
                winding += WindingAround(polygons[p], polygons[member].points[0]);
        return winding;
    };
    std::vector<char> replaced(count, 0);
    std::vector<std::vector<int>> groups(count);
    for (int p = 0; p < count; ++p)
        if (polygons[p].points.size() >= 3 && area(p) != 0.0)
            groups[Find(parent, p)].push_back(p);
    CZR_NuboPathList made;
    bool changed = false;
    for (int root = 0; root < count; ++root) {
        const std::vector<int>& members = groups[root];
        if (members.empty())
            continue;
        const int outside = windingOutside(root);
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
    if (changedOut)
        *changedOut = true;
    for (int p = 0; p < count; ++p)
        if (replaced[p])
            list.RemoveSubPath(subPaths[p]);
    for (CZR_NuboSubPath* subPath : made.SubPaths()) {
        std::unique_ptr<CZR_NuboSubPath> copy = subPath->Copy(CZR_NuboSubPath::kCopyBaseFromCurrent);
        if (copy && list.AddSubPath(copy.get()))
            copy.release();
    }
    return true;
}
