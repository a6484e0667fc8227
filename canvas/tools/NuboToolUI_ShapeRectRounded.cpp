// The rounded-rectangle tool: the outline is built again at every drag step, so the corners keep
// the set radius however large the rectangle grows (each clamped to half the side it rounds).

#include "canvas/tools/NuboToolUI_Shape.h"

#include "canvas/NuboControlMatUI.h"
#include "core/DocumentUnits.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboObject.h"
#include "geometry/path/NuboPathList.h"

#include <cmath>

void CZR_NuboToolUI_ShapeRectRounded::ReadSettings()
{
    const double radius = GetNuboPreferences().shape_rrect_radius;
    m_radius = std::isfinite(radius) && radius > 0 ? radius : 0.0;
}

void CZR_NuboToolUI_ShapeRectRounded::Build(CZR_NuboObject& shape)
{
    shape.ClearGeometry();
    shape.OwnPathList().AddRoundedRectangle(m_radius * kUnitsPerInch, ShapeRect{m_rect[0], m_rect[1], m_rect[2], m_rect[3]});
    // The outline is written where it stands: no earlier scale may act on it again.
    shape.Freeze();
    RefreshOutlineBounds(shape);
}

void CZR_NuboToolUI_ShapeRectRounded::BeginShape(CZR_NuboObject& shape, double x, double y)
{
    const double left = x * kUnitsPerInch, top = y * kUnitsPerInch;
    m_rect[0] = left;
    m_rect[1] = top;
    m_rect[2] = left + 0.96;
    m_rect[3] = top + 0.96;
    Build(shape);
}

void CZR_NuboToolUI_ShapeRectRounded::ChangeShape(CZR_NuboObject& shape, double x, double y, RECT& area)
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    DragBox(x, y, x0, y0, x1, y1);
    m_rect[0] = x0 * kUnitsPerInch;
    m_rect[1] = y0 * kUnitsPerInch;
    m_rect[2] = x1 * kUnitsPerInch;
    m_rect[3] = y1 * kUnitsPerInch;
    Build(shape);
    area = WindowRect(x0, y0, x1, y1);
}

void CZR_NuboToolUI_ShapeRectRounded::Rebuild(CZR_NuboObject& shape)
{
    Build(shape);
    shape.Refresh(0);
}
