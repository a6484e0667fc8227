// The triangle tool: the rectangle tool's drag with an upright triangle, its apex at the top centre.

#include "canvas/tools/NuboToolUI_Shape.h"

#include "document/NuboObject.h"
#include "geometry/path/NuboPathList.h"

void CZR_NuboToolUI_ShapeTriangle::BuildUnitShape(CZR_NuboObject& shape)
{
    auto outline = std::make_unique<CZR_NuboSubPath>();
    outline->MoveTo(48, 0);
    outline->LineTo(96, 96);
    outline->LineTo(0, 96);
    outline->Close();
    if (shape.OwnPathList().AddSubPath(outline.get()))
        outline.release();
    RefreshOutlineBounds(shape);
}
