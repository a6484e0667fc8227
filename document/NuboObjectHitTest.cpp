// Point, line, lasso and rectangle hit tests of the canvas tools, on one object and over the
// children of a container.

#include "document/NuboObject.h"

#include "core/DocumentUnits.h"
#include "geometry/path/NuboPathHit.h"

#include <algorithm>
#include <cmath>

namespace {

// Curves become polylines at this step (document units) for the overlap test.
constexpr double kHitFlattenStep = 5.0;
constexpr double kOutlineTolerance = 4.0;
constexpr double kWideOutlineTolerance = 5.0;

std::vector<PointD> Polygon(const CZR_NuboSubPath& subPath)
{
    NodeVector nodes;
    std::vector<PointD> points;
    if (subPath.FlattenToNodes(nodes, false, 1.0, kHitFlattenStep) < 0.0)
        return points;
    points.reserve(nodes.size());
    for (const auto& node : nodes)
        points.push_back({node->x, node->y});
    return points;
}

// Parameters of the crossing of segments p1-p2 and q1-q2, both within 0..1; false when parallel.
bool SegmentsCross(const PointD& p1, const PointD& p2, const PointD& q1, const PointD& q2)
{
    const double rx = p2.x - p1.x;
    const double ry = p2.y - p1.y;
    const double sx = q2.x - q1.x;
    const double sy = q2.y - q1.y;
    const double denominator = rx * sy - ry * sx;
    if (denominator == 0.0)
        return false;
    const double t = ((q1.x - p1.x) * sy - (q1.y - p1.y) * sx) / denominator;
    const double u = ((q1.x - p1.x) * ry - (q1.y - p1.y) * rx) / denominator;
    return t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0;
}

// Whether an edge of one closed polygon crosses an edge of the other inside both (not at an end):
// two areas can overlap with no corner of either inside the other, as the bars of a cross do.
bool EdgesCross(const std::vector<PointD>& a, const std::vector<PointD>& b)
{
    if (a.size() < 2 || b.size() < 2)
        return false;
    for (size_t i = 0, pi = a.size() - 1; i < a.size(); pi = i++) {
        const PointD& p1 = a[pi];
        const PointD& p2 = a[i];
        const double minX = std::min(p1.x, p2.x), maxX = std::max(p1.x, p2.x);
        const double minY = std::min(p1.y, p2.y), maxY = std::max(p1.y, p2.y);
        for (size_t j = 0, pj = b.size() - 1; j < b.size(); pj = j++) {
            const PointD& q1 = b[pj];
            const PointD& q2 = b[j];
            if (std::max(q1.x, q2.x) < minX || std::min(q1.x, q2.x) > maxX || std::max(q1.y, q2.y) < minY ||
                std::min(q1.y, q2.y) > maxY)
                continue;
            const double rx = p2.x - p1.x, ry = p2.y - p1.y;
            const double sx = q2.x - q1.x, sy = q2.y - q1.y;
            const double denominator = rx * sy - ry * sx;
            if (denominator == 0.0)
                continue;
            const double t = ((q1.x - p1.x) * sy - (q1.y - p1.y) * sx) / denominator;
            const double u = ((q1.x - p1.x) * ry - (q1.y - p1.y) * rx) / denominator;
            if (t > 0.0 && t < 1.0 && u > 0.0 && u < 1.0)
                return true;
        }
    }
    return false;
}

bool BoxesTouch(const PathBox& a, const PathBox& b)
{
    return a.Touches(b);
}

bool BoxInside(const PathBox& inner, const PathBox& outer)
{
    return inner.minX >= outer.minX && inner.maxX <= outer.maxX && inner.minY >= outer.minY && inner.maxY <= outer.maxY;
}

bool UsesBlackout(int32_t style)
{
    return style == kStyleBlackout || style == kStyleShadowBlackout;
}

bool IsHiddenOrLocked(const CZR_NuboObject& object)
{
    return !object.IsVisible() || object.IsLocked();
}

// The common walk of the counting searches: children from the last to the first, folders
// searched with the same test, every hit that may join the selection appended to it.
template <class Test> long CountChildHits(CZR_NuboObject* container, NuboHitReceiver* selection, const Test& test)
{
    if (!container || IsHiddenOrLocked(*container) || container->GetChildCount() == 0)
        return 0;
    long hits = 0;
    const auto& children = container->GetChildren();
    for (size_t i = children.size(); i-- > 0;) {
        CZR_NuboObject* child = children[i].get();
        if (child->GetKind() == kObjectKindLayerFolder) {
            hits += CountChildHits(child, selection, test);
            continue;
        }
        if (!test(*child))
            continue;
        ++hits;
        if (selection && !child->IsLocked() && child->IsVisible() && !child->IsSelected() &&
            !selection->IsInSelection(child))
            selection->Select(child, false);
    }
    return hits;
}

} // namespace

// ---- One object ----------------------------------------------------------------------------------

bool CZR_NuboObject::PointInPolygon(const std::vector<PointD>& polygon, double x, double y)
{
    bool inside = false;
    const size_t count = polygon.size();
    for (size_t i = 0, previous = count - 1; i < count; previous = i++) {
        const PointD& a = polygon[previous];
        const PointD& b = polygon[i];
        const bool spans = (a.y <= y && y < b.y) || (b.y <= y && y < a.y);
        if (spans && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

bool CZR_NuboObject::HitTestPoint(double x, double y, double toleranceX, double toleranceY) const
{
    const double px = x * kUnitsPerInch;
    const double py = y * kUnitsPerInch;
    PathBox box = m_anchorBox;
    if (const CZR_NuboSubPath* building = m_pathList.CurrentSubPath())
        if (building->NodeCount() >= 2)
            box.Widen(building->FirstNode()->x, building->FirstNode()->y);
    const bool inX = box.minX - toleranceX <= px && px <= box.maxX + toleranceX;
    const bool inY = box.minY - toleranceY <= py && py <= box.maxY + toleranceY;
    if (inX && inY)
        return true;
    // A vertical or horizontal line has a box too thin to aim at: within a unit of it counts.
    if (box.maxX - box.minX < 1.0 && inY && std::fabs(px - box.maxX) < 1.0)
        return true;
    if (box.maxY - box.minY < 1.0 && inX && std::fabs(py - box.maxY) < 1.0)
        return true;
    return false;
}

CZR_NuboObject* CZR_NuboObject::FindHit(double x, double y, double toleranceX, double toleranceY)
{
    for (auto& child : m_children)
        if (CZR_NuboObject* hit = child->FindHit(x, y, toleranceX, toleranceY))
            return hit;
    return HitTestPoint(x, y, toleranceX, toleranceY) ? this : nullptr;
}

bool CZR_NuboObject::BoxesOverlap(const CZR_NuboObject& other) const
{
    return BoxesTouch(m_curveBox, other.m_curveBox);
}

bool CZR_NuboObject::BoxContains(const CZR_NuboObject& other) const
{
    return BoxInside(other.m_curveBox, m_curveBox);
}

bool CZR_NuboObject::ContainsObject(CZR_NuboObject& other)
{
    if (!BoxInside(other.m_curveBox, m_curveBox))
        return false;
    CZR_NuboPathList* outer = GetStylePathList();
    CZR_NuboPathList* inner = other.GetStylePathList();
    if (outer == inner)
        return false;
    if (outer->IsNestingStale())
        outer->ClassifyNesting();
    if (inner->IsNestingStale())
        inner->ClassifyNesting();
    bool anyPair = false;
    for (CZR_NuboSubPath* innerPath : inner->SubPaths()) {
        if (innerPath->role == CZR_NuboSubPath::kRoleHole)
            continue;
        for (const CZR_NuboSubPath* outerPath : outer->SubPaths()) {
            if (outerPath->role == CZR_NuboSubPath::kRoleHole)
                continue;
            const int32_t role = innerPath->role;
            const bool encloses = outerPath->Encloses(*innerPath);
            innerPath->role = role;
            if (!encloses)
                return false;
            anyPair = true;
        }
    }
    return anyPair;
}

bool CZR_NuboObject::IsInRect(double x, double y, double width, double height, bool contained) const
{
    double left = x * kUnitsPerInch;
    double top = y * kUnitsPerInch;
    if (width < 0.0)
        left = (x + width) * kUnitsPerInch;
    if (height < 0.0)
        top = (y + height) * kUnitsPerInch;
    const double right = left + std::fabs(width * kUnitsPerInch);
    const double bottom = top + std::fabs(height * kUnitsPerInch);
    if (contained)
        return m_curveBox.minX >= left && m_curveBox.maxX < right && m_curveBox.minY >= top && m_curveBox.maxY < bottom;
    return BoxesTouch(m_curveBox, PathBox{left, top, right, bottom});
}

bool CZR_NuboObject::HitTestLasso(CZR_NuboSubPath& lasso, bool contained)
{
    PathBox lassoBox;
    lasso.GetOutlineBounds(lassoBox);
    if (contained ? !BoxInside(m_curveBox, lassoBox) : !BoxesTouch(m_curveBox, lassoBox))
        return false;
    if (!m_children.empty())
        return std::any_of(m_children.begin(), m_children.end(),
                           [&](const auto& child) { return child->HitTestLasso(lasso, contained); });
    CZR_NuboPathList* list = GetStylePathList();
    if (list->IsNestingStale())
        list->ClassifyNesting();
    for (CZR_NuboSubPath* subPath : list->SubPaths()) {
        if (subPath->role == CZR_NuboSubPath::kRoleHole)
            continue;
        if (contained) {
            const int32_t role = subPath->role;
            const bool encloses = lasso.Encloses(*subPath);
            subPath->role = role;
            if (encloses)
                return true;
        } else if (lasso.Intersects(*subPath)) {
            return true;
        }
    }
    return false;
}

bool CZR_NuboObject::OverlapsSubPath(const CZR_NuboSubPath& subPath)
{
    PathBox box;
    subPath.GetOutlineBounds(box);
    if (!BoxesTouch(m_curveBox, box))
        return false;
    if (!m_children.empty())
        return std::any_of(m_children.begin(), m_children.end(),
                           [&](const auto& child) { return child->OverlapsSubPath(subPath); });
    CZR_NuboPathList* list = GetStylePathList();
    if (list->IsNestingStale())
        list->ClassifyNesting();
    const std::vector<PointD> other = Polygon(subPath);
    for (const CZR_NuboSubPath* own : list->SubPaths()) {
        if (own->role == CZR_NuboSubPath::kRoleHole)
            continue;
        const std::vector<PointD> points = Polygon(*own);
        for (const PointD& p : points)
            if (PointInPolygon(other, p.x, p.y))
                return true;
        for (const PointD& p : other)
            if (PointInPolygon(points, p.x, p.y))
                return true;
        if (EdgesCross(points, other))
            return true;
    }
    return false;
}

bool CZR_NuboObject::HitTestOutline(double x, double y, uint32_t flags)
{
    if (UsesBlackout(m_style))
        flags |= kHitSkipHoles;
    return GetStylePathList()->Contains(static_cast<int>(flags), x * kUnitsPerInch, y * kUnitsPerInch);
}

bool CZR_NuboObject::HitTestDisplayedOutline(double x, double y, uint32_t flags)
{
    const double tolerance = (flags & 2) ? kWideOutlineTolerance : kOutlineTolerance;
    return GetStylePathList()->HitTest(nullptr, UsesBlackout(m_style) ? kHitSkipHoles : 0, x * kUnitsPerInch,
                                       y * kUnitsPerInch, tolerance);
}

CZR_NuboPathNode* CZR_NuboObject::FindNodeAt(double x, double y, double tolerance)
{
    if (m_locked)
        return nullptr;
    const int flags = kPickAnchorsOnly | (UsesBlackout(m_style) ? kPickSkipHoles : 0);
    double distance = 0.0;
    CZR_NuboPathNode* node = GetStylePathList()->NearestNodeInSquare(flags, &distance, x, y, tolerance / kUnitsPerInch);
    return node && distance <= tolerance ? node : nullptr;
}

bool CZR_NuboObject::FindSegmentAt(double x, double y, double tolerance, uint32_t flags, CZR_NuboPathHit* hit)
{
    if (UsesBlackout(m_style))
        flags |= kHitSkipHoles;
    return GetStylePathList()->HitTest(hit, static_cast<int>(flags), x * kUnitsPerInch, y * kUnitsPerInch, tolerance);
}

bool CZR_NuboObject::FindNearestPoint(double x, double y, double tolerance, uint32_t flags, CZR_NuboPathHit& hit,
                                      double* distance)
{
    if (m_locked)
        return false;
    if (UsesBlackout(m_style))
        flags |= kHitSkipHoles;
    return GetStylePathList()->NearestSegment(hit, static_cast<int>(flags), distance, x * kUnitsPerInch,
                                              y * kUnitsPerInch, tolerance);
}

// ---- Searches over children ------------------------------------------------------------------------

// The point searches: children from the last (on top) to the first, layer folders searched
// through; filtered skips hidden and locked children and, with flag 4, asks for an outline hit.
// The selection hears of the hit once, also when it was found inside a folder.
static CZR_NuboObject* SearchChildren(CZR_NuboObject* container, double x, double y, double toleranceX,
                                      double toleranceY, uint32_t flags, NuboHitReceiver* selection, bool filtered)
{
    if (!container || IsHiddenOrLocked(*container))
        return nullptr;
    const auto& children = container->GetChildren();
    CZR_NuboObject* hit = nullptr;
    for (size_t i = children.size(); i-- > 0 && !hit;) {
        CZR_NuboObject* child = children[i].get();
        if (filtered && IsHiddenOrLocked(*child))
            continue;
        if (child->GetKind() == kObjectKindLayerFolder) {
            hit = SearchChildren(child, x, y, toleranceX, toleranceY, flags, nullptr, filtered);
            continue;
        }
        if (!child->HitTestPoint(x, y, toleranceX, toleranceY))
            continue;
        if (filtered && (flags & 4) && !child->HitTestOutline(x, y, (flags & 0x20) ? 2u : 0u))
            continue;
        hit = child;
    }
    if (hit && selection)
        selection->Select(hit, (flags & 8) != 0);
    return hit;
}

CZR_NuboObject* CZR_NuboObject::HitTestVisibleChildren(CZR_NuboObject* container, double x, double y, double toleranceX,
                                                       double toleranceY, uint32_t flags, NuboHitReceiver* selection)
{
    return SearchChildren(container, x, y, toleranceX, toleranceY, flags, selection, true);
}

CZR_NuboObject* CZR_NuboObject::HitTestChildren(CZR_NuboObject* container, double x, double y, double toleranceX,
                                                double toleranceY, uint32_t flags, NuboHitReceiver* selection)
{
    return SearchChildren(container, x, y, toleranceX, toleranceY, flags, selection, false);
}

long CZR_NuboObject::HitTestSegmentChildren(CZR_NuboObject* container, double x1, double y1, double x2, double y2,
                                            NuboHitReceiver* selection)
{
    const PointD a{x1 * kUnitsPerInch, y1 * kUnitsPerInch};
    const PointD b{x2 * kUnitsPerInch, y2 * kUnitsPerInch};
    return CountChildHits(container, selection, [&](CZR_NuboObject& child) {
        const PathBox& box = child.GetCurveBox();
        const PointD corners[4] = {
            {box.minX, box.minY}, {box.maxX, box.minY}, {box.maxX, box.maxY}, {box.minX, box.maxY}};
        for (int edge = 0; edge < 4; ++edge)
            if (SegmentsCross(a, b, corners[edge], corners[(edge + 1) % 4]))
                return true;
        auto inside = [&](const PointD& p) {
            return p.x >= box.minX && p.x <= box.maxX && p.y >= box.minY && p.y <= box.maxY;
        };
        return inside(a) && inside(b);
    });
}

long CZR_NuboObject::HitTestLassoChildren(CZR_NuboObject* container, CZR_NuboSubPath& lasso, uint32_t flags,
                                          NuboHitReceiver* selection)
{
    const bool contained = !(flags & 0x100);
    return CountChildHits(container, selection,
                          [&](CZR_NuboObject& child) { return child.HitTestLasso(lasso, contained); });
}

long CZR_NuboObject::HitTestRectChildren(CZR_NuboObject* container, double x, double y, double width, double height,
                                         uint32_t flags, NuboHitReceiver* selection)
{
    const bool contained = !(flags & 0x100);
    return CountChildHits(container, selection,
                          [&](CZR_NuboObject& child) { return child.IsInRect(x, y, width, height, contained); });
}

long CZR_NuboObject::HitTestRectCutChildren(CZR_NuboObject* container, double x, double y, double width, double height,
                                            uint32_t flags, NuboHitReceiver* selection)
{
    const bool contained = !(flags & 0x100);
    return CountChildHits(container, selection, [&](CZR_NuboObject& child) {
        return child.HasCutOutline() && child.IsInRect(x, y, width, height, contained);
    });
}
