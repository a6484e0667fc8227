// Current pairs computed from base pairs through a matrix, and the re-basing of the base pairs.
// Every transform first checks that all results are finite, so a refused transform changes nothing.

#include "geometry/math/Matrix2D.h"
#include "geometry/path/NuboSubPath.h"
#include "geometry/path/SegmentWalk.h"

#include <cmath>

namespace {

// Index where the geometry walk from the first anchor stops: nodes past it keep their pairs.
size_t WalkEnd(const NodeVector& nodes, size_t first)
{
    return WalkSegments(
        nodes, first, [](size_t) {}, [](size_t) {});
}

inline bool Projective(const CZR_Matrix2D& m, double bx, double by, double& x, double& y)
{
    const double w = m.m[0][2] * bx + m.m[1][2] * by + m.m[2][2];
    if (w == 0.0 || !std::isfinite(w))
        return false;
    x = (m.m[0][0] * bx + m.m[1][0] * by + m.m[2][0]) / w;
    y = (m.m[0][1] * bx + m.m[1][1] * by + m.m[2][1]) / w;
    return IsFinitePoint(x, y);
}

inline void MovedBase(double bx, double by, bool flip, double dx, double dy, double height, double& x, double& y)
{
    x = bx - dx;
    y = by - dy;
    if (flip)
        y = height - y;
}

} // namespace

// Affine ---------------------------------------------------------------------------------------------

bool CZR_NuboSubPath::CanTransform(const CZR_Matrix2D& matrix) const
{
    if (!matrix.IsFinite())
        return false;
    const size_t first = FirstAnchorIndex(m_nodes);
    if (first == m_nodes.size())
        return true;
    const size_t end = WalkEnd(m_nodes, first);
    for (size_t i = first; i < end; ++i) {
        double x, y;
        matrix.Apply(m_nodes[i]->baseX, m_nodes[i]->baseY, x, y);
        if (!IsFinitePoint(x, y))
            return false;
    }
    return true;
}

void CZR_NuboSubPath::ApplyTransform(const CZR_Matrix2D& matrix)
{
    controlBox = {};
    const size_t first = FirstAnchorIndex(m_nodes);
    if (first == m_nodes.size())
        return;
    const size_t end = WalkEnd(m_nodes, first);
    for (size_t i = first; i < end; ++i) {
        CZR_NuboPathNode& node = *m_nodes[i];
        matrix.Apply(node.baseX, node.baseY, node.x, node.y);
    }
    controlBox.Set(m_nodes[first]->x, m_nodes[first]->y);
    for (size_t i = first; i < end; ++i)
        controlBox.Widen(m_nodes[i]->x, m_nodes[i]->y);
    GetOutlineBounds(outlineBox);
}

bool CZR_NuboSubPath::Transform(const CZR_Matrix2D& matrix)
{
    if (!CanTransform(matrix))
        return false;
    ApplyTransform(matrix);
    return true;
}

// Projective -----------------------------------------------------------------------------------------

bool CZR_NuboSubPath::CanTransformProjective(const CZR_Matrix2D& matrix) const
{
    for (const auto& node : m_nodes) {
        double x, y;
        if (!Projective(matrix, node->baseX, node->baseY, x, y))
            return false;
    }
    return true;
}

void CZR_NuboSubPath::ApplyTransformProjective(const CZR_Matrix2D& matrix)
{
    for (auto& node : m_nodes)
        Projective(matrix, node->baseX, node->baseY, node->x, node->y);
    RebuildControlBox();
    GetOutlineBounds(outlineBox);
}

bool CZR_NuboSubPath::TransformProjective(const CZR_Matrix2D& matrix)
{
    if (!CanTransformProjective(matrix))
        return false;
    ApplyTransformProjective(matrix);
    return true;
}

// Re-basing --------------------------------------------------------------------------------------------

bool CZR_NuboSubPath::CanMoveBase(bool flip, double dx, double dy, double height) const
{
    for (const auto& node : m_nodes) {
        double x, y;
        MovedBase(node->baseX, node->baseY, flip, dx, dy, height, x, y);
        if (!IsFinitePoint(x, y))
            return false;
    }
    return true;
}

void CZR_NuboSubPath::ApplyMoveBase(bool flip, double dx, double dy, double height)
{
    for (auto& node : m_nodes) {
        MovedBase(node->baseX, node->baseY, flip, dx, dy, height, node->baseX, node->baseY);
        node->x = node->baseX;
        node->y = node->baseY;
    }
    RebuildControlBox();
    GetOutlineBounds(outlineBox);
}

bool CZR_NuboSubPath::MoveBaseAndFlip(bool flip, double dx, double dy, double height)
{
    if (!CanMoveBase(flip, dx, dy, height))
        return false;
    ApplyMoveBase(flip, dx, dy, height);
    return true;
}

// Translation (of both pairs and both boxes) -------------------------------------------------------

bool CZR_NuboSubPath::CanTranslate(double dx, double dy) const
{
    if (!IsFinitePoint(dx, dy))
        return false;
    for (const auto& node : m_nodes)
        if (!IsFinitePoint(node->x + dx, node->y + dy) || !IsFinitePoint(node->baseX + dx, node->baseY + dy))
            return false;
    return IsFinitePoint(controlBox.minX + dx, controlBox.minY + dy) &&
           IsFinitePoint(controlBox.maxX + dx, controlBox.maxY + dy) &&
           IsFinitePoint(outlineBox.minX + dx, outlineBox.minY + dy) &&
           IsFinitePoint(outlineBox.maxX + dx, outlineBox.maxY + dy);
}

void CZR_NuboSubPath::ApplyTranslate(double dx, double dy)
{
    for (auto& node : m_nodes) {
        node->x += dx;
        node->y += dy;
        node->baseX += dx;
        node->baseY += dy;
    }
    controlBox.Offset(dx, dy);
    outlineBox.Offset(dx, dy);
}
