#include "ui/controls/ListRowPainter.h"

#include "core/GraphicsContext.h"

#include <cairo.h>

namespace {

constexpr COLORREF kRowSelected = 0xFFD5B5; // RGB(181, 213, 255)
constexpr COLORREF kRowPlain = 0xC8C8C8; // RGB(200, 200, 200)

void SetGrey(cairo_t* cr, int value)
{
    cairo_set_source_rgb(cr, value / 255.0, value / 255.0, value / 255.0);
}

void Line(cairo_t* cr, double x1, double y1, double x2, double y2)
{
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
}

} // namespace

void DrawListRowBackground(CZR_NuboGraphicsContext& context, const RECT& rect, bool selected,
                           const ListRowStyle& style)
{
    cairo_t* cr = context.GetCairo();
    if (!cr)
        return;
    const double l = rect.left;
    const double t = rect.top;
    const double r = rect.right;
    const double b = rect.bottom;
    const double edge = style.separatorX - 1;
    context.FillRect(rect, selected ? kRowSelected : kRowPlain);
    cairo_save(cr);
    cairo_set_line_width(cr, style.lineWidth);
    SetGrey(cr, 128);
    Line(cr, l, b - 1, r - l, b - 1);
    cairo_stroke(cr);
    SetGrey(cr, 255);
    cairo_move_to(cr, l, b);
    cairo_line_to(cr, l, t);
    cairo_line_to(cr, edge, t);
    cairo_stroke(cr);
    SetGrey(cr, 80);
    cairo_move_to(cr, edge, t);
    cairo_line_to(cr, edge, b - 1);
    cairo_line_to(cr, l + 1, b - 1);
    cairo_stroke(cr);
    SetGrey(cr, 0);
    Line(cr, style.separatorX, t, style.separatorX, b);
    const double y = t + static_cast<int>((b - t) / 2);
    for (int mark : style.plusMarks) {
        const double x = l + mark;
        Line(cr, x, y - 1, x, y + 1);
        Line(cr, x - 1, y, x + 1, y);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}
