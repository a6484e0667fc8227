// The rectangle tool: a unit square resized to the dragged box. The ellipse and the triangle
// share its drag and differ only in their unit outline.

#include "canvas/tools/NuboToolUI_Shape.h"

#include "canvas/NuboControlMatUI.h"
#include "document/NuboObject.h"
#include "geometry/path/NuboPathList.h"

void CZR_NuboToolUI_ShapeRect::BuildUnitShape(CZR_NuboObject& shape)
{
    shape.OwnPathList().AddRectangle(ShapeRect{0, 0, 96, 96});
}

void CZR_NuboToolUI_ShapeRect::BeginShape(CZR_NuboObject& shape, double, double)
{
    BuildUnitShape(shape);
    shape.SetSize(0.01, 0.01);
}

void CZR_NuboToolUI_ShapeRect::ChangeShape(CZR_NuboObject& shape, double x, double y, RECT& area)
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    DragBox(x, y, x0, y0, x1, y1);
    shape.SetSize(x1 - x0, y1 - y0);
    shape.SetPosition(x0, y0);
    area = WindowRect(x0, y0, x1, y1);
}
