// The ellipse tool: the rectangle tool's drag with an ellipse inscribed in the unit square.

#include "canvas/tools/NuboToolUI_Shape.h"

#include "document/NuboObject.h"
#include "geometry/path/NuboPathList.h"

void CZR_NuboToolUI_ShapeCircle::BuildUnitShape(CZR_NuboObject& shape)
{
    shape.OwnPathList().AddEllipse(ShapeRect{0, 0, 96, 96});
}
