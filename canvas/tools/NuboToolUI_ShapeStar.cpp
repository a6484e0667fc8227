// The star tool: the polygon tool's drag with a star of outer points and inner corners.

#include "canvas/tools/NuboToolUI_Shape.h"

#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void CZR_NuboToolUI_ShapeStar::ReadSettings()
{
    const CZR_NuboPreferences& p = GetNuboPreferences();
    m_points = p.shape_star_pts;
    m_ratio = p.shape_star_radius;
}

void CZR_NuboToolUI_ShapeStar::BuildGeometry(CZR_NuboObject& shape)
{
    // The geometry follows the preferences as they are now, not the copy taken at the press.
    const CZR_NuboPreferences& p = GetNuboPreferences();
    const int32_t n = std::min(p.shape_star_pts, kMostShapeCorners);
    const double k = p.shape_star_radius;
    if (n <= 0)
        return;
    constexpr double kHalfBox = 48.0;
    std::vector<double> xy;
    xy.reserve(4 * static_cast<size_t>(n));
    for (int32_t i = 0; i < 2 * n; ++i) {
        const double angle = std::numbers::pi * i / n;
        const double r = (i % 2 == 0) ? kHalfBox : kHalfBox * k;
        xy.push_back(kHalfBox + r * std::cos(angle));
        xy.push_back(kHalfBox + r * std::sin(angle));
    }
    AddClosedOutline(shape, xy);
}
