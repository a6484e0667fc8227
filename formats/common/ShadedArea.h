#pragma once
// What the importers of PDF and PostScript make of a shading: a shape over the area the shading
// paints, filled with a gradient (axial and radial shadings) or with one colour that stands for
// the shading (the other kinds). The area is the importer's to find (a clip, a box, a filled path);
// these helpers limit it to where the shading's ends let it paint and give it the fill.

#include "core/Gradient.h"
#include "geometry/math/Point.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZR_NuboObjectShape;
class FillRuleWork;

// A shading as both importers read it. Coordinates are in the shading's own space; toPage
// (a b c d e f: x' = a x + c y + e, y' = b x + d y + f) maps that space into the importer's.
struct ShadingFillSpec {
    int32_t type = 0; // 2 axial, 3 radial, others painted in one colour
    double coords[6] = {}; // axial x0 y0 x1 y1; radial x0 y0 r0 x1 y1 r1
    bool extend[2] = {false, false};
    double toPage[6] = {1, 0, 0, 1, 0, 0};
    std::vector<CZR_NuboGradientStop> stops; // offsets 0 to 1
    COLORREF representative = 0x808080;
};

// The polygon (shading space) that bounds where an axial or radial shading paints when an end
// is not extended; empty when nothing limits it.
std::vector<PointD> ShadingPaintedRegion(const ShadingFillSpec& spec);
// A closed polygon of the points mapped by the matrix (a b c d e f).
std::unique_ptr<CZR_NuboObjectShape> PolygonShapeOf(const std::vector<PointD>& points, const double* matrix);
// The area within the region the shading paints (the area itself when nothing limits it, an
// empty shape when the shading paints nothing), or null when the intersection fails. With work,
// the intersection is an importer's area boolean charged to it (AreaBooleanToShape).
std::unique_ptr<CZR_NuboObjectShape> LimitToPaintedRegion(std::unique_ptr<CZR_NuboObjectShape> area,
                                                          const ShadingFillSpec& spec, FillRuleWork* work = nullptr);
// The gradient of an axial or radial shading with two stops or more, else the representative
// colour (a single stop's colour when there is one); no stroke.
void GiveShadingFill(CZR_NuboObjectShape& shape, const ShadingFillSpec& spec);
