// Rectangles, rounded rectangles, circles and ellipses built straight into a path list (x to the
// right, y down). Arcs are quarter cubics with handles at k·r along the tangents.

#include "geometry/path/NuboPathList.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double k = CZR_NuboPathList::kArcConstant;

// The start point and four arcs of the ellipse with radii a, b about (c, m), from the left end
// round through the top.
bool AppendEllipse(CZR_NuboSubPath& sp, double c, double m, double a, double b)
{
    bool ok = sp.MoveTo(c - a, m);
    ok = ok && sp.CubicTo(c - a, m - k * b, c - k * a, m - b, c, m - b);
    ok = ok && sp.CubicTo(c + k * a, m - b, c + a, m - k * b, c + a, m);
    ok = ok && sp.CubicTo(c + a, m + k * b, c + k * a, m + b, c, m + b);
    ok = ok && sp.CubicTo(c - k * a, m + b, c - a, m + k * b, c - a, m);
    return ok;
}

bool Finite(const ShapeRect& r)
{
    return IsFinitePoint(r.left, r.top) && IsFinitePoint(r.right, r.bottom);
}

} // namespace

bool CZR_NuboSubPath::AddCircle(const ShapeRect& rect)
{
    if (!Finite(rect))
        return false;
    const double a = (rect.right - rect.left) / 2.0;
    // Build aside, so that a refused point leaves this sub-path as it was.
    CZR_NuboSubPath circle;
    if (!AppendEllipse(circle, rect.left + a, rect.top + (rect.bottom - rect.top) / 2.0, a, a))
        return false;
    for (auto& node : circle.ReleaseNodes())
        AppendNode(std::move(node));
    outlineBox = controlBox;
    return true;
}

void CZR_NuboPathList::FinishCurrentForShape(bool close)
{
    if (!m_current)
        return;
    CZR_NuboSubPath* finished = m_current;
    m_current = nullptr;
    if (close)
        finished->Close();
    else
        finished->CloseIfEndsMeet();
    if (!IsInVector(finished) && !Append(finished))
        delete finished;
    NotifyOwner();
}

void CZR_NuboPathList::AddShape(std::unique_ptr<CZR_NuboSubPath> shape)
{
    shape->Close();
    if (Append(shape.get()))
        shape.release();
    NotifyOwner();
}

bool CZR_NuboPathList::AddRectangle(const ShapeRect& r)
{
    if (!Finite(r))
        return false;
    auto shape = std::make_unique<CZR_NuboSubPath>();
    if (!(shape->MoveTo(r.left, r.top) && shape->LineTo(r.right, r.top) && shape->LineTo(r.right, r.bottom) &&
          shape->LineTo(r.left, r.bottom)))
        return false;
    FinishCurrentForShape(false);
    AddShape(std::move(shape));
    return true;
}

bool CZR_NuboPathList::AddRoundedRectangle(double radius, const ShapeRect& r)
{
    if (!Finite(r) || !std::isfinite(radius))
        return false;
    radius = std::max(radius, 0.0); // a negative radius would turn the corners inside out
    const double L = r.left, T = r.top, R = r.right, B = r.bottom;
    const double cy = std::min(radius, (B - T) / 2.0);
    const double cx = std::min(radius, (R - L) / 2.0);
    auto shape = std::make_unique<CZR_NuboSubPath>();
    CZR_NuboSubPath& s = *shape;
    const bool ok = s.MoveTo(L, T + cy) && s.CubicTo(L, T + cy - k * cy, L + cx - k * cx, T, L + cx, T) &&
                    s.LineTo(R - cx, T) && s.CubicTo(R - cx + k * cx, T, R, T + cy - k * cy, R, T + cy) &&
                    s.LineTo(R, B - cy) && s.CubicTo(R, B - cy + k * cy, R - cx + k * cx, B, R - cx, B) &&
                    s.LineTo(L + cx, B) && s.CubicTo(L + cx - k * cx, B, L, B - cy + k * cy, L, B - cy);
    if (!ok)
        return false;
    FinishCurrentForShape(false);
    AddShape(std::move(shape));
    return true;
}

bool CZR_NuboPathList::AddCircle(const ShapeRect& r)
{
    if (!Finite(r))
        return false;
    const double a = (r.right - r.left) / 2.0;
    auto shape = std::make_unique<CZR_NuboSubPath>();
    if (!AppendEllipse(*shape, r.left + a, r.top + (r.bottom - r.top) / 2.0, a, a))
        return false;
    FinishCurrentForShape(false);
    AddShape(std::move(shape));
    return true;
}

bool CZR_NuboPathList::AddEllipse(const ShapeRect& r)
{
    if (!Finite(r))
        return false;
    const double a = (r.right - r.left) / 2.0;
    const double b = (r.bottom - r.top) / 2.0;
    auto shape = std::make_unique<CZR_NuboSubPath>();
    if (!AppendEllipse(*shape, r.left + a, r.top + b, a, b))
        return false;
    FinishCurrentForShape(true);
    AddShape(std::move(shape));
    return true;
}
