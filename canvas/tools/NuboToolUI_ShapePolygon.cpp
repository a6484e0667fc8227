// The polygon tool: a regular polygon of one inch across, turned towards the pointer and scaled
// about the press point. The star tool shares its drag.

#include "canvas/tools/NuboToolUI_Shape.h"

#include "canvas/NuboControlMatUI.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboObject.h"
#include "geometry/path/NuboPathList.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Both the centre and the radius of the unit outline, so its vertices lie on a circle that spans 0
// to 96 on each axis.
constexpr double kHalfBox = 48.0;
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

} // namespace

void CZR_NuboToolUI_ShapePolygon::ReadSettings()
{
    // Only the upper end is limited here; a count of 0 or less passes through and makes
    // BuildGeometry add nothing.
    m_corners = std::min(GetNuboPreferences().shape_poly_corners, kMostShapeCorners);
}

void CZR_NuboToolUI_ShapePolygon::AddClosedOutline(CZR_NuboObject& shape, const std::vector<double>& xy)
{
    // Coordinates come as x, y pairs. A node the sub-path refuses drops the whole outline, so no
    // partial shape is added.
    if (xy.size() < 2)
        return;
    auto outline = std::make_unique<CZR_NuboSubPath>();
    if (!outline->MoveTo(xy[0], xy[1]))
        return;
    for (size_t i = 2; i + 1 < xy.size(); i += 2)
        if (!outline->LineTo(xy[i], xy[i + 1]))
            return;
    outline->Close();
    // The list owns the sub-path only once it has accepted it; otherwise the unique_ptr still
    // deletes it.
    if (shape.OwnPathList().AddSubPath(outline.get()))
        outline.release();
    RefreshOutlineBounds(shape);
}

void CZR_NuboToolUI_ShapePolygon::BuildGeometry(CZR_NuboObject& shape)
{
    const int32_t n = m_corners;
    if (n <= 0)
        return;
    std::vector<double> xy;
    xy.reserve(2 * static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        // With n = 4 the vertices are (96, 48), (48, 96), (0, 48) and (48, 0).
        const double angle = 2.0 * std::numbers::pi * i / n;
        xy.push_back(kHalfBox + kHalfBox * std::cos(angle));
        xy.push_back(kHalfBox + kHalfBox * std::sin(angle));
    }
    AddClosedOutline(shape, xy);
}

void CZR_NuboToolUI_ShapePolygon::BeginShape(CZR_NuboObject& shape, double x, double y)
{
    BuildGeometry(shape);
    // Saved before the first scaling, so that each drag step can start from the unscaled outline.
    shape.SaveMatrix();
    shape.Scale(0.02, 0.02, kMatrixCommit);
    shape.SetPosition(x - 0.005, y - 0.005);
    shape.SetRotateCenter(x, y);
}

void CZR_NuboToolUI_ShapePolygon::ChangeShape(CZR_NuboObject& shape, double x, double y, RECT& area)
{
    const double r = std::hypot(x - m_startX, y - m_startY);
    const double phi = std::atan2(y - m_startY, x - m_startX) * kDegreesPerRadian;
    // Without this, the turn and scale of successive drag steps would pile up.
    shape.RestoreMatrix();
    shape.SetRotateCenter(m_startX, m_startY);
    shape.Rotate(-phi);
    // The unit outline has a radius of half an inch: a drag of 1.5 inches scales it by 3.
    shape.Scale(2 * r, 2 * r, kMatrixCommit);
    shape.SetPosition(m_startX - r, m_startY - r);
    area = WindowRect(m_startX - r, m_startY - r, m_startX + r, m_startY + r);
}

void CZR_NuboToolUI_ShapePolygon::Rebuild(CZR_NuboObject& shape)
{
    // BuildGeometry only adds an outline, so the old one has to go first.
    shape.ClearGeometry();
    BuildGeometry(shape);
    shape.Refresh(0);
}
