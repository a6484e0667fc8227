#pragma once
// The one walk over a contour's points that every consumer of the legacy outline shares (the
// conversion, the preview and the shadow's path): the first point starts the contour; from a
// LINE_POINT a line runs to the next point; from a curve point a cubic runs through the next
// three. A curve point with fewer than three points after it ends the contour with lines to them.

#include "formats/legacy/CricutObject.h"

#include <memory>
#include <vector>

// controlStartsCurve: whether a CURVE_CONTROL_POINT where a segment starts makes a cubic like a
// CURVE_POINT (true) or is skipped as consumed (false).
template <class LineStep, class CubicStep>
void WalkContour(const std::vector<std::unique_ptr<POINT_TYPE>>& points, bool controlStartsCurve, LineStep line,
                 CubicStep cubic)
{
    const size_t count = points.size();
    size_t i = 0;
    while (i + 1 < count) {
        const int32_t type = points[i]->type;
        if (type == POINT_TYPE::LINE_POINT) {
            line(*points[i + 1]);
            ++i;
        } else if (type == POINT_TYPE::CURVE_CONTROL_POINT && !controlStartsCurve) {
            ++i;
        } else if (i + 3 < count) {
            cubic(*points[i], *points[i + 1], *points[i + 2], *points[i + 3]);
            i += 3;
        } else {
            for (++i; i < count; ++i)
                line(*points[i]);
        }
    }
}
