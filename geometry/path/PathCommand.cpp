#include "geometry/path/PathCommand.h"

#include "core/GraphicsContext.h"

#include <cairo.h>
#include <cmath>
#include <initializer_list>

namespace {

struct Anchor {
    double x;
    double y;
};

// The markers keep their size on screen whatever the zoom; a scale that is not a positive number
// draws them as at 1, so cairo never sees an infinite rectangle.
void FillMarkers(CZR_NuboGraphicsContext& context, std::initializer_list<Anchor> anchors)
{
    cairo_t* cr = context.GetCairo();
    double scale = context.GetScale();
    if (!(scale > 0.0) || !std::isfinite(scale))
        scale = 1.0;
    const double offset = std::trunc(6.0 / scale);
    const double side = std::trunc(10.0 / scale);
    for (const Anchor& anchor : anchors)
        cairo_rectangle(cr, std::trunc(anchor.x - offset), std::trunc(anchor.y - offset), side, side);
    cairo_fill(cr);
}

} // namespace

void CZR_NuboPathCommandMove::Draw(CZR_NuboGraphicsContext& context) const
{
    if (!context.GetCairo())
        return;
    FillMarkers(context, {{x, y}});
}

void CZR_NuboPathCommandLine::Draw(CZR_NuboGraphicsContext& context) const
{
    cairo_t* cr = context.GetCairo();
    if (!cr)
        return;
    cairo_move_to(cr, fromX, fromY);
    cairo_line_to(cr, toX, toY);
    cairo_stroke(cr);
    FillMarkers(context, {{fromX, fromY}, {toX, toY}});
}

void CZR_NuboPathCommandCubic::Draw(CZR_NuboGraphicsContext& context) const
{
    cairo_t* cr = context.GetCairo();
    if (!cr)
        return;
    cairo_move_to(cr, startX, startY);
    cairo_curve_to(cr, control1X, control1Y, control2X, control2Y, endX, endY);
    cairo_stroke(cr);
    FillMarkers(context, {{startX, startY}, {endX, endY}});
}
