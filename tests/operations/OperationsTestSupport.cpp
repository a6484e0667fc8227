/*
 * Builds small shapes for the operation tests and reads results back as plain numbers: areas,
 * counts, boxes, names, point lists and JSON text. The builders hand a new shape to the caller,
 * who owns it. The outline measures share one recursive walk over an object and its descendants
 * and differ in the visitor they pass to it. Area, hit test and point lists first flatten a
 * sub-path, so they see a curve as 64 straight steps and carry a small sampling error. No state is
 * kept between calls.
 */
#include "tests/operations/OperationsTestSupport.h"

#include "geometry/math/CubicBezier.h"

#include <cmath>
#include <sstream>
#include <vector>

std::unique_ptr<CZR_NuboObjectShape> MakeRect(double left, double top, double right, double bottom)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->OwnPathList().AddRectangle(ShapeRect{left, top, right, bottom});
    return shape;
}

std::unique_ptr<CZR_NuboObjectShape> MakeCircle(double cx, double cy, double r)
{
    // The ellipse is given by its bounding box: centre (100, 100) with radius 60 becomes 40, 40,
    // 160, 160.
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->OwnPathList().AddEllipse(ShapeRect{cx - r, cy - r, cx + r, cy + r});
    return shape;
}

std::unique_ptr<CZR_NuboObjectShape> MakePolyline(std::initializer_list<double> xy, bool closed)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    const std::vector<double> v(xy);
    // Takes two numbers per point. The bound i + 1 < size drops an odd number at the end and also
    // makes an empty list give a sub-path without nodes.
    for (size_t i = 0; i + 1 < v.size(); i += 2) {
        if (i == 0)
            subPath->MoveTo(v[i], v[i + 1]);
        else
            subPath->LineTo(v[i], v[i + 1]);
    }
    if (closed)
        subPath->Close();
    // The path list takes over the sub-path when AddSubPath succeeds, so the pointer is released
    // then and not before; on a refusal the unique_ptr still frees it.
    if (shape->OwnPathList().AddSubPath(subPath.get()))
        subPath.release();
    shape->SetMatrix(CZR_Matrix2D(), kMatrixCommit);
    return shape;
}

namespace {

// Depth first, children before the object's own sub-paths. The visitor is passed down as the same
// object, so counters and flags it captures by reference gather over the whole tree.
template <class Visit> void ForEachSubPath(const CZR_NuboObject& object, Visit&& visit)
{
    for (const auto& child : object.GetChildren())
        ForEachSubPath(*child, visit);
    for (const CZR_NuboSubPath* subPath : object.GetPathList(0xFFFF)->SubPaths())
        visit(*subPath);
}

// The outline as points: anchors as they are, each cubic sampled at 64 steps.
std::vector<PointD> Flat(const CZR_NuboSubPath& subPath)
{
    std::vector<PointD> points;
    const NodeVector& nodes = subPath.Nodes();
    for (size_t i = 0; i < nodes.size();) {
        // A cubic takes three nodes, two controls and an end anchor, and starts at the last point
        // already written. Sampling from k = 1 avoids repeating that start, and k = 64 writes the
        // end anchor, which is why i then moves by 3. A move and one cubic give 1 + 64 = 65
        // points. A control node without a start or without two followers is skipped.
        if (nodes[i]->IsControl() && !points.empty() && i + 2 < nodes.size()) {
            const CZR_CubicBezier cubic(points.back(), {nodes[i]->x, nodes[i]->y}, {nodes[i + 1]->x, nodes[i + 1]->y},
                                        {nodes[i + 2]->x, nodes[i + 2]->y});
            for (int k = 1; k <= 64; ++k)
                points.push_back(cubic.PointAt(k / 64.0));
            i += 3;
        } else {
            if (nodes[i]->IsAnchor())
                points.push_back({nodes[i]->x, nodes[i]->y});
            ++i;
        }
    }
    return points;
}

} // namespace

double AreaOf(const CZR_NuboObject& object)
{
    // Even-odd over all closed outlines: holes run either way, so signed areas are not summed;
    // the area is measured by the sign of each ring relative to the outer ones instead. Results
    // from Clipper orient holes against their outer contour, so the absolute value of the signed
    // sum is the even-odd area for them.
    double area = 0.0;
    ForEachSubPath(object, [&](const CZR_NuboSubPath& subPath) {
        if (!subPath.closed)
            return;
        const std::vector<PointD> p = Flat(subPath);
        // Shoelace sum, twice the signed area. The sign stays until the whole tree is summed, so a
        // ring running against its outer contour subtracts. The term after the loop closes the
        // ring and is zero when the last point repeats the first. A square of side 100 sums to
        // 20000 in size and returns 10000.
        for (size_t i = 0; i + 1 < p.size(); ++i)
            area += p[i].x * p[i + 1].y - p[i + 1].x * p[i].y;
        if (!p.empty())
            area += p.back().x * p.front().y - p.front().x * p.back().y;
    });
    return std::fabs(area) / 2.0;
}

size_t SubPathCount(const CZR_NuboObject& object)
{
    size_t count = 0;
    ForEachSubPath(object, [&](const CZR_NuboSubPath&) { ++count; });
    return count;
}

size_t ClosedCount(const CZR_NuboObject& object)
{
    size_t count = 0;
    ForEachSubPath(object, [&](const CZR_NuboSubPath& subPath) { count += subPath.closed ? 1 : 0; });
    return count;
}

bool Inside(const CZR_NuboObject& object, double x, double y)
{
    bool inside = false;
    ForEachSubPath(object, [&](const CZR_NuboSubPath& subPath) {
        if (!subPath.closed)
            return;
        const std::vector<PointD> p = Flat(subPath);
        // Casts a ray from the point towards larger x and flips the flag at each edge it crosses.
        // Comparing both ends with > skips horizontal edges, so the division never meets a zero
        // height, and counts a shared corner consistently. The flag runs on across sub-paths: in a
        // 0..200 square with a 50..150 hole, the ray from (100, 100) crosses x = 150 and x = 200
        // and ends outside. With no points j wraps around, but the loop does not run.
        for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
            if ((p[i].y > y) != (p[j].y > y) && x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
                inside = !inside;
    });
    return inside;
}

PathBox NodeBox(const CZR_NuboObject& object)
{
    // The first node found anywhere in the tree sets the box and later ones widen it. Control
    // points count too, so the box can be larger than the curve itself. Without nodes the box
    // stays as constructed.
    PathBox box;
    bool any = false;
    ForEachSubPath(object, [&](const CZR_NuboSubPath& subPath) {
        for (const auto& node : subPath.Nodes()) {
            if (!any)
                box.Set(node->x, node->y);
            else
                box.Widen(node->x, node->y);
            any = true;
        }
    });
    return box;
}

std::string NameOf(const CZR_NuboObject& object)
{
    return object.GetName().ToUtf8String();
}

bool HasCurves(const CZR_NuboObject& object)
{
    bool curves = false;
    ForEachSubPath(object, [&](const CZR_NuboSubPath& subPath) {
        for (const auto& node : subPath.Nodes())
            curves = curves || node->IsControl();
    });
    return curves;
}

std::vector<std::vector<PointD>> RingsOf(const CZR_NuboObject& object)
{
    std::vector<std::vector<PointD>> rings;
    ForEachSubPath(object, [&](const CZR_NuboSubPath& subPath) {
        if (subPath.closed)
            rings.push_back(Flat(subPath));
    });
    return rings;
}

std::vector<std::vector<PointD>> PointRunsOf(const CZR_NuboObject& object)
{
    std::vector<std::vector<PointD>> runs;
    ForEachSubPath(object, [&](const CZR_NuboSubPath& subPath) { runs.push_back(Flat(subPath)); });
    return runs;
}

std::string RunsJson(const std::vector<std::vector<PointD>>& runs)
{
    std::ostringstream out;
    // 17 significant digits are enough to read a double back unchanged. No runs give [], and one
    // run through (1, 2) and (3, 4) gives [[[1,2],[3,4]]].
    out.precision(17);
    out << '[';
    for (size_t i = 0; i < runs.size(); ++i) {
        out << (i ? "," : "") << '[';
        for (size_t j = 0; j < runs[i].size(); ++j)
            out << (j ? "," : "") << '[' << runs[i][j].x << ',' << runs[i][j].y << ']';
        out << ']';
    }
    out << ']';
    return out.str();
}
