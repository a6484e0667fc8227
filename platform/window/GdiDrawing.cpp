// Drawing with the selected pen and brush: lines, shapes, filled and framed rectangles.

#include "platform/window/Gdi.h"

#include "platform/window/GdiDeviceContext.h"
#include "platform/window/Window.h"
#include "platform/window/WindowInternal.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace winsys {

namespace {

// The tile's side in pixels. HatchPattern draws its lines with literal coordinates for an 8 by 8
// tile, so changing this value means changing those coordinates too.
constexpr int kHatchSize = 8;

// Looks the handle up afresh on each call and may return null, so callers test the result and fall
// back to a width of 1.
GdiObject* PenOf(DeviceContext& dc)
{
    return FindGdiObject(dc.state.pen);
}

// Sets the operator and colour for the DC's raster mode; false when nothing is to be drawn.
bool SetupRop(DeviceContext& dc, COLORREF color)
{
    cairo_t* cr = dc.cr;
    switch (dc.state.rop2) {
    case R2_NOP:
        return false;
    // Difference against white gives 1 minus the destination, so a channel of 200 becomes 55 and a
    // second pass brings 200 back. The pen or brush colour plays no part.
    case R2_NOT:
        cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
        cairo_set_source_rgb(cr, 1, 1, 1);
        return true;
    // Each channel becomes the absolute difference of colour and destination: 50 drawn over 200
    // gives 150, and black leaves the destination as it was.
    case R2_XORPEN:
        cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
        SetColor(cr, color);
        return true;
    case R2_BLACK:
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_source_rgb(cr, 0, 0, 0);
        return true;
    case R2_WHITE:
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_source_rgb(cr, 1, 1, 1);
        return true;
    // Modes without a case of their own, R2_COPYPEN among them, paint the colour straight over the
    // destination.
    default:
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        SetColor(cr, color);
        return true;
    }
}

// A pen flagged dcColor carries no colour of its own: it takes the DC's current pen colour at the
// time of drawing, so a later change to dcPenColor affects the next stroke without selecting the
// pen again.
COLORREF PenColor(DeviceContext& dc, const GdiObject& pen)
{
    return pen.dcColor ? dc.state.dcPenColor : pen.color;
}

// Sets up a stroke with the selected pen; false for the null pen.
bool SetupPen(DeviceContext& dc)
{
    GdiObject* pen = PenOf(dc);
    // The style shares its field with other flags, hence the mask before each comparison.
    if (!pen || (pen->penStyle & PS_STYLE_MASK) == PS_NULL)
        return false;
    if (!SetupRop(dc, PenColor(dc, *pen)))
        return false;
    cairo_t* cr = dc.cr;
    // A width of 0 still draws a line one unit wide. PenOffset, Shape and the changed-area sums
    // apply the same minimum and have to stay in step with it.
    int width = std::max(1, pen->penWidth);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, width > 1 ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, width > 1 ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
    static const double dash[] = {18, 6};
    static const double dot[] = {3, 3};
    static const double dashDot[] = {9, 6, 3, 6};
    static const double dashDotDot[] = {9, 3, 3, 3, 3, 3};
    // Dash lengths alternate between drawn and skipped, in user-space units, and are not
    // multiplied by the pen width.
    switch (pen->penStyle & PS_STYLE_MASK) {
    case PS_DASH:
        cairo_set_dash(cr, dash, 2, 0);
        break;
    case PS_DOT:
        cairo_set_dash(cr, dot, 2, 0);
        break;
    case PS_DASHDOT:
        cairo_set_dash(cr, dashDot, 4, 0);
        break;
    case PS_DASHDOTDOT:
        cairo_set_dash(cr, dashDotDot, 6, 0);
        break;
    default:
        // Clears any dash pattern set earlier on the context, so solid and unlisted styles draw
        // unbroken.
        cairo_set_dash(cr, nullptr, 0, 0);
        break;
    }
    return true;
}

// Cairo's whole coordinates lie on the edges between pixels. A line of width 1 at y = 10 would
// straddle two rows, from 9.5 to 10.5; moved by 0.5 it covers exactly row 10. A line of width 2 at
// y = 10 already covers 9 to 11, so even widths need no shift.
double PenOffset(DeviceContext& dc)
{
    GdiObject* pen = PenOf(dc);
    int width = pen ? std::max(1, pen->penWidth) : 1;
    return (width % 2) ? 0.5 : 0.0;
}

// Builds one tile and returns it as a repeating pattern. The caller owns the returned reference
// and must destroy it.
cairo_pattern_t* HatchPattern(int hatch, COLORREF color, const DeviceContext& dc)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kHatchSize, kHatchSize);
    cairo_t* cr = cairo_create(s);
    // In the other background mode the tile keeps the transparent pixels it was created with, so
    // what lies under the shape shows between the hatch lines.
    if (dc.state.bkMode == OPAQUE) {
        SetColor(cr, dc.state.bkColor);
        cairo_paint(cr);
    }
    SetColor(cr, color);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 1);
    auto line = [cr](double x0, double y0, double x1, double y1) {
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
    };
    switch (hatch) {
    case HS_HORIZONTAL:
        // At 3.5 a line of width 1 fills exactly row 3 of the tile.
        line(0, 3.5, 8, 3.5);
        break;
    case HS_VERTICAL:
        line(3.5, 0, 3.5, 8);
        break;
    case HS_FDIAGONAL:
        line(0, 0, 8, 8);
        break;
    case HS_BDIAGONAL:
        line(8, 0, 0, 8);
        break;
    case HS_CROSS:
        line(0, 3.5, 8, 3.5);
        line(3.5, 0, 3.5, 8);
        break;
    // Both diagonals, for the diagonal cross and for any unlisted hatch value.
    default:
        line(0, 0, 8, 8);
        line(8, 0, 0, 8);
        break;
    }
    cairo_stroke(cr);
    cairo_destroy(cr);
    cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
    // The pattern holds its own reference to the surface, so the tile lives on until the pattern
    // is destroyed.
    cairo_surface_destroy(s);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    return p;
}

// Sets the source to the brush; false for the null brush. sysColorBrush: (HBRUSH)(COLOR_x + 1).
bool SetupBrushHandle(DeviceContext& dc, HBRUSH handle)
{
    // Has to come before the lookup, because a system colour passed as a small number is not a
    // handle to an object.
    handle = ClassBackgroundBrush(handle);
    GdiObject* brush = FindGdiObject(handle);
    // The kind is checked because the caller may pass a handle to some other object, such as a
    // pen.
    if (!brush || brush->kind != GdiObject::Kind::Brush || brush->brushStyle == BS_NULL)
        return false;
    COLORREF color = brush->dcColor ? dc.state.dcBrushColor : brush->color;
    // Sets the operator and a plain colour first. The hatched and bitmap cases below replace only
    // the source and keep the operator, and a pattern brush whose bitmap has no surface is left
    // with the plain colour.
    if (!SetupRop(dc, color))
        return false;
    if (brush->brushStyle == BS_HATCHED) {
        cairo_pattern_t* p = HatchPattern(brush->hatch, color, dc);
        cairo_set_source(dc.cr, p);
        // The context took its own reference in cairo_set_source, so this drops only the local
        // one.
        cairo_pattern_destroy(p);
    } else if (brush->brushStyle == BS_PATTERN) {
        GdiObject* bmp = FindGdiObject(brush->patternBitmap);
        if (bmp && bmp->surface) {
            cairo_pattern_t* p = cairo_pattern_create_for_surface(bmp->surface);
            cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
            cairo_set_source(dc.cr, p);
            cairo_pattern_destroy(p);
        }
    }
    return true;
}

} // namespace

// Saves the cairo state for the life of the object, so the operator, source, dash, clip and fill
// rule set while drawing are undone on every return path. It keeps only the cairo pointer, so the
// context must outlive the scope. Antialiasing is off to give hard pixel edges.
DrawingScope::DrawingScope(DeviceContext& dc) : m_cr(dc.cr)
{
    cairo_save(m_cr);
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
}

DrawingScope::~DrawingScope()
{
    cairo_restore(m_cr);
}

// Maps channels from 0..255 to cairo's 0..1, so 128 becomes about 0.502. The source is fully
// opaque.
void SetColor(cairo_t* cr, COLORREF c)
{
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// Ignores the DC's raster mode and selected brush. Unlike FillRect it does not call Changed
// itself.
void FillSolid(DeviceContext& dc, const RECT& r, COLORREF color)
{
    DrawingScope scope(dc);
    cairo_set_operator(dc.cr, CAIRO_OPERATOR_OVER);
    SetColor(dc.cr, color);
    cairo_rectangle(dc.cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_fill(dc.cr);
}

} // namespace winsys

using namespace winsys;

// ---- Drawing ------------------------------------------------------------------------------------------------

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    // The old position has to be copied out before it is overwritten.
    if (previous)
        *previous = dc->state.position;
    dc->state.position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    POINT from = dc->state.position;
    // The position moves before the pen is examined, so with a null pen or R2_NOP nothing is drawn
    // but the next LineTo still starts from here.
    dc->state.position = POINT{x, y};
    DrawingScope scope(*dc);
    if (!SetupPen(*dc))
        return TRUE;
    double o = PenOffset(*dc);
    cairo_move_to(dc->cr, from.x + o, from.y + o);
    cairo_line_to(dc->cr, x + o, y + o);
    cairo_stroke(dc->cr);
    int w = PenOf(*dc) ? std::max(1, PenOf(*dc)->penWidth) : 1;
    // The stroke spreads to both sides of the line, so the area is padded by the pen width, plus
    // one because right and bottom are exclusive. From (10,10) to (30,10) with width 1 this
    // reports {9,9,32,12}.
    Changed(*dc, RECT{std::min(from.x, x) - w, std::min(from.y, y) - w, std::max(from.x, x) + w + 1,
                      std::max(from.y, y) + w + 1});
    return TRUE;
}

// Reads points[0] unconditionally, so count must be at least 1; the callers have already refused
// fewer than 2. Points (0,0) and (10,5) with a pad of 1 give {-1,-1,12,7}, the extra one on the
// right and bottom making those edges exclusive.
static RECT PointsBounds(const POINT* points, int count, int pad)
{
    RECT r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (int i = 1; i < count; ++i) {
        r.left = std::min(r.left, points[i].x);
        r.top = std::min(r.top, points[i].y);
        r.right = std::max(r.right, points[i].x);
        r.bottom = std::max(r.bottom, points[i].y);
    }
    InflateRect(&r, pad, pad);
    ++r.right;
    ++r.bottom;
    return r;
}

BOOL Polyline(HDC hdc, const POINT* points, int count)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc || !points || count < 2)
        return FALSE;
    DrawingScope scope(*dc);
    if (!SetupPen(*dc))
        return TRUE;
    double o = PenOffset(*dc);
    cairo_move_to(dc->cr, points[0].x + o, points[0].y + o);
    for (int i = 1; i < count; ++i)
        cairo_line_to(dc->cr, points[i].x + o, points[i].y + o);
    // All segments are stroked as one path, so corners get the pen's join, and a pixel shared by
    // two segments is changed once. Stroked separately in an inverting mode, it would be flipped
    // back.
    cairo_stroke(dc->cr);
    Changed(*dc, PointsBounds(points, count, PenOf(*dc) ? std::max(1, PenOf(*dc)->penWidth) : 1));
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc || !points || count < 2)
        return FALSE;
    DrawingScope scope(*dc);
    // With even-odd filling, regions the outline encloses twice stay unfilled, as in the centre of
    // a five-pointed star.
    cairo_set_fill_rule(dc->cr, CAIRO_FILL_RULE_EVEN_ODD);
    // The path is built anew for the fill and for the stroke, since cairo_fill consumes it and the
    // two need different offsets.
    auto path = [&](double o) {
        cairo_new_path(dc->cr);
        cairo_move_to(dc->cr, points[0].x + o, points[0].y + o);
        for (int i = 1; i < count; ++i)
            cairo_line_to(dc->cr, points[i].x + o, points[i].y + o);
        cairo_close_path(dc->cr);
    };
    // Keeps the brush's operator and source out of the stroke that follows.
    cairo_save(dc->cr);
    if (SetupBrushHandle(*dc, dc->state.brush)) {
        path(0.5);
        cairo_fill(dc->cr);
    }
    cairo_restore(dc->cr);
    if (SetupPen(*dc)) {
        path(PenOffset(*dc));
        cairo_stroke(dc->cr);
    }
    Changed(*dc, PointsBounds(points, count, PenOf(*dc) ? std::max(1, PenOf(*dc)->penWidth) : 1));
    return TRUE;
}

// Common body of Rectangle, Ellipse and RoundRect: kind 0 is a rectangle, 1 an ellipse and any
// other a rounded rectangle with corner ellipses rw wide and rh high. The brush fills first, then
// the pen strokes over the edge of the fill.
static BOOL Shape(HDC hdc, int left, int top, int right, int bottom, int kind, int rw, int rh)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    // Corners may come in any order; the inset sums and the reported area need left <= right and
    // top <= bottom.
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    DrawingScope scope(*dc);
    auto path = [&](double inset) {
        cairo_new_path(dc->cr);
        double x = left + inset, y = top + inset, w = right - left - 2 * inset, h = bottom - top - 2 * inset;
        // A shape too small for its pen leaves an empty path, so the fill or stroke draws nothing.
        // With a side of 2 and a pen of 3, w is 2 - 3 = -1.
        if (w <= 0 || h <= 0)
            return;
        if (kind == 0) {
            cairo_rectangle(dc->cr, x, y, w, h);
        } else if (kind == 1) {
            cairo_save(dc->cr);
            // A unit circle is stretched into the ellipse. The matrix is restored before the
            // stroke, because the line width follows the matrix in force when stroking and would
            // otherwise be stretched as well.
            cairo_translate(dc->cr, x + w / 2, y + h / 2);
            cairo_scale(dc->cr, w / 2, h / 2);
            cairo_arc(dc->cr, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(dc->cr);
        } else {
            // A corner radius is at most half the side: rw = 40 on a side of 19 gives 9.5, so
            // opposite corners meet but do not overlap.
            double rx = std::min(rw / 2.0, w / 2), ry = std::min(rh / 2.0, h / 2);
            cairo_save(dc->cr);
            cairo_move_to(dc->cr, x + rx, y);
            cairo_line_to(dc->cr, x + w - rx, y);
            cairo_save(dc->cr);
            cairo_translate(dc->cr, x + w - rx, y + ry);
            cairo_scale(dc->cr, rx > 0 ? rx : 1, ry > 0 ? ry : 1);
            // Angles grow clockwise here because y points down. The outline runs clockwise from
            // the top edge, and this quarter turns it from the top into the right side.
            cairo_arc(dc->cr, 0, 0, 1, -M_PI / 2, 0);
            cairo_restore(dc->cr);
            cairo_line_to(dc->cr, x + w, y + h - ry);
            cairo_save(dc->cr);
            cairo_translate(dc->cr, x + w - rx, y + h - ry);
            cairo_scale(dc->cr, rx > 0 ? rx : 1, ry > 0 ? ry : 1);
            cairo_arc(dc->cr, 0, 0, 1, 0, M_PI / 2);
            cairo_restore(dc->cr);
            cairo_line_to(dc->cr, x + rx, y + h);
            cairo_save(dc->cr);
            cairo_translate(dc->cr, x + rx, y + h - ry);
            cairo_scale(dc->cr, rx > 0 ? rx : 1, ry > 0 ? ry : 1);
            cairo_arc(dc->cr, 0, 0, 1, M_PI / 2, M_PI);
            cairo_restore(dc->cr);
            cairo_line_to(dc->cr, x, y + ry);
            cairo_save(dc->cr);
            cairo_translate(dc->cr, x + rx, y + ry);
            cairo_scale(dc->cr, rx > 0 ? rx : 1, ry > 0 ? ry : 1);
            cairo_arc(dc->cr, 0, 0, 1, M_PI, 3 * M_PI / 2);
            cairo_restore(dc->cr);
            cairo_close_path(dc->cr);
            cairo_restore(dc->cr);
        }
    };
    GdiObject* pen = PenOf(*dc);
    bool hasPen = pen && (pen->penStyle & PS_STYLE_MASK) != PS_NULL;
    int penWidth = pen ? std::max(1, pen->penWidth) : 1;
    cairo_save(dc->cr);
    if (SetupBrushHandle(*dc, dc->state.brush)) {
        // With a pen the fill stops at the middle of the border, which the stroke then covers.
        // Without one it takes the whole box.
        path(hasPen ? penWidth / 2.0 : 0);
        cairo_fill(dc->cr);
    }
    cairo_restore(dc->cr);
    if (hasPen && SetupPen(*dc)) {
        // Insetting by half the pen width keeps the border inside the box. For 10 to 20 with a pen
        // of 1 the path runs from 10.5 to 19.5 and the stroke covers 10 to 20, so the changed area
        // needs no padding.
        path(penWidth / 2.0);
        cairo_stroke(dc->cr);
    }
    Changed(*dc, RECT{left, top, right, bottom});
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    return Shape(hdc, left, top, right, bottom, 0, 0, 0);
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom)
{
    return Shape(hdc, left, top, right, bottom, 1, 0, 0);
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height)
{
    return Shape(hdc, left, top, right, bottom, 2, width, height);
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc || !rect)
        return 0;
    DrawingScope scope(*dc);
    int savedRop = dc->state.rop2;
    // FillRect paints plainly whatever raster mode the DC has. SetupBrushHandle reads the mode
    // from the DC, so it is swapped for that call and put back before the failure return.
    dc->state.rop2 = R2_COPYPEN;
    bool ok = SetupBrushHandle(*dc, brush);
    dc->state.rop2 = savedRop;
    if (!ok)
        return 0;
    cairo_rectangle(dc->cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    cairo_fill(dc->cr);
    Changed(*dc, *rect);
    return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc || !rect || IsRectEmpty(rect))
        return 0;
    DrawingScope scope(*dc);
    int savedRop = dc->state.rop2;
    dc->state.rop2 = R2_COPYPEN;
    bool ok = SetupBrushHandle(*dc, brush);
    dc->state.rop2 = savedRop;
    if (!ok)
        return 0;
    // The inner rectangle lies inside the outer one, so even-odd filling counts it twice and
    // leaves it empty. For {0,0,10,10} the hole is {1,1,9,9}, which leaves a border one pixel
    // wide. The default winding rule would fill it all.
    cairo_set_fill_rule(dc->cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(dc->cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    cairo_rectangle(dc->cr, rect->left + 1, rect->top + 1, rect->right - rect->left - 2, rect->bottom - rect->top - 2);
    cairo_fill(dc->cr);
    Changed(*dc, *rect);
    return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc || !rect)
        return FALSE;
    DrawingScope scope(*dc);
    // Set directly rather than through SetupRop, so the DC's raster mode has no say. A second call
    // on the same area restores it.
    cairo_set_operator(dc->cr, CAIRO_OPERATOR_DIFFERENCE);
    cairo_set_source_rgb(dc->cr, 1, 1, 1);
    cairo_rectangle(dc->cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    cairo_fill(dc->cr);
    Changed(*dc, *rect);
    return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc || !rect || IsRectEmpty(rect))
        return FALSE;
    // A dotted frame drawn by inversion, so drawing it twice removes it.
    DrawingScope scope(*dc);
    cairo_set_operator(dc->cr, CAIRO_OPERATOR_DIFFERENCE);
    cairo_set_source_rgb(dc->cr, 1, 1, 1);
    for (int x = rect->left; x < rect->right; x += 2) {
        cairo_rectangle(dc->cr, x, rect->top, 1, 1);
        // In a rectangle one pixel high the top and bottom rows are the same, so the dots are
        // added once.
        if (rect->bottom - 1 > rect->top)
            cairo_rectangle(dc->cr, x, rect->bottom - 1, 1, 1);
    }
    // Starts two below the top, whose row already has its dots, and stops short of the bottom row.
    // {0,0,6,5} gets dots at x = 0, 2, 4 in rows 0 and 4, and at y = 2 in columns 0 and 5.
    for (int y = rect->top + 2; y < rect->bottom - 1; y += 2) {
        cairo_rectangle(dc->cr, rect->left, y, 1, 1);
        if (rect->right - 1 > rect->left)
            cairo_rectangle(dc->cr, rect->right - 1, y, 1, 1);
    }
    cairo_fill(dc->cr);
    Changed(*dc, *rect);
    return TRUE;
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop)
{
    DeviceContext* dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    RECT r{x, y, x + width, y + height};
    // A negative size extends left or up from the starting point: x = 50 with width -20 covers 30
    // to 50.
    if (r.right < r.left)
        std::swap(r.left, r.right);
    if (r.bottom < r.top)
        std::swap(r.top, r.bottom);
    DrawingScope scope(*dc);
    cairo_rectangle(dc->cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    switch (rop) {
    case DSTINVERT:
        cairo_set_operator(dc->cr, CAIRO_OPERATOR_DIFFERENCE);
        cairo_set_source_rgb(dc->cr, 1, 1, 1);
        break;
    case BLACKNESS:
        cairo_set_source_rgb(dc->cr, 0, 0, 0);
        break;
    case WHITENESS:
        cairo_set_source_rgb(dc->cr, 1, 1, 1);
        break;
    case PATINVERT: {
        int savedRop = dc->state.rop2;
        // The brush is combined by difference for this call only; the DC's own mode is put back
        // straight after the setup.
        dc->state.rop2 = R2_XORPEN;
        bool ok = SetupBrushHandle(*dc, dc->state.brush);
        dc->state.rop2 = savedRop;
        if (!ok)
            return TRUE;
        break;
    }
    // Any other code, PATCOPY included, paints the selected brush over the area.
    default: {
        int savedRop = dc->state.rop2;
        dc->state.rop2 = R2_COPYPEN;
        bool ok = SetupBrushHandle(*dc, dc->state.brush);
        dc->state.rop2 = savedRop;
        if (!ok)
            return TRUE;
        break;
    }
    }
    cairo_fill(dc->cr);
    Changed(*dc, r);
    return TRUE;
}
