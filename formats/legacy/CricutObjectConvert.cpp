// Legacy objects into document objects: a leaf becomes one shape holding its placed working
// contours (moved by its ancestors' positions), a group one group of such shapes.

#include "formats/legacy/CricutContourWalk.h"
#include "formats/legacy/CricutObject.h"
#include "formats/legacy/CricutObjectGroup.h"

#include "document/NuboObjectGroup.h"
#include "document/NuboObjectShape.h"

namespace {

// One closed sub-path of the contour's placed points moved by (ox, oy); none for no points or a
// coordinate the path refuses.
std::unique_ptr<CZR_NuboSubPath> ContourToSubPath(const CZR_CricutContour& contour, double ox, double oy)
{
    const auto& points = contour.points;
    if (points.empty())
        return nullptr;
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    subPath->MoveTo(points.front()->x + ox, points.front()->y + oy);
    WalkContour(
        points, true, [&](const POINT_TYPE& p) { subPath->LineTo(p.x + ox, p.y + oy); },
        [&](const POINT_TYPE&, const POINT_TYPE& c1, const POINT_TYPE& c2, const POINT_TYPE& end) {
            subPath->CubicTo(c1.x + ox, c1.y + oy, c2.x + ox, c2.y + oy, end.x + ox, end.y + oy);
        });
    subPath->Close();
    return subPath;
}

} // namespace

bool CZR_CricutObject::ConvertInto(CZR_NuboObject& target, int32_t mode)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    m_drawMode = mode;
    const double ox = kUnitsPerInch * GetAncestorX();
    const double oy = kUnitsPerInch * GetAncestorY();
    const bool skipHoles = m_style == kStyleBlackout || m_style == kStyleShadowBlackout;
    CZR_NuboPathList& paths = shape->OwnPathList();
    for (const auto& contour : WorkingContours()) {
        if (skipHoles && contour->role == CZR_CricutContour::kRoleHole)
            continue;
        std::unique_ptr<CZR_NuboSubPath> subPath = ContourToSubPath(*contour, ox, oy);
        if (subPath && paths.AddSubPath(subPath.get()))
            subPath.release();
    }
    return target.AddChild(std::move(shape));
}

bool CZR_CricutObjectGroup::ConvertInto(CZR_NuboObject& target, int32_t mode)
{
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    m_drawMode = mode;
    for (const auto& child : m_children)
        child->ConvertInto(*group, mode);
    return target.AddChild(std::move(group));
}
