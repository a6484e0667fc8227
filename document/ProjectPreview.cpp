// The project preview: the mat with its inch grid, rulers, cut-area border and feed arrow.

#include "document/ProjectPreview.h"

#include "core/DocumentUnits.h"
#include "core/GraphicsContext.h"
#include "document/NuboDocument.h"
#include "platform/window/GdiFont.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr COLORREF kBackground = RGB(255, 248, 219);
constexpr COLORREF kFrame = RGB(0, 0, 0);
constexpr COLORREF kLight = RGB(195, 218, 234);
constexpr COLORREF kDark = RGB(114, 162, 197);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// The preview is shrunk to a thumbnail when saved; a mat so large that the picture would pass
// this side is drawn at a smaller scale rather than allocating a picture of gigabytes.
constexpr int kLargestSide = 4096;

void SetColor(cairo_t* cr, COLORREF color)
{
    cairo_set_source_rgb(cr, (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, ((color >> 16) & 0xFF) / 255.0);
}

void FillRounded(CZR_NuboGraphicsContext& context, double left, double top, double right, double bottom, COLORREF color,
                 double radius)
{
    cairo_t* cr = context.GetCairo();
    radius = std::min({radius, (right - left) / 2.0, (bottom - top) / 2.0});
    if (radius < 0.0)
        return;
    cairo_new_sub_path(cr);
    cairo_arc(cr, right - radius, top + radius, radius, -M_PI / 2.0, 0.0);
    cairo_arc(cr, right - radius, bottom - radius, radius, 0.0, M_PI / 2.0);
    cairo_arc(cr, left + radius, bottom - radius, radius, M_PI / 2.0, M_PI);
    cairo_arc(cr, left + radius, top + radius, radius, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
    SetColor(cr, color);
    cairo_fill(cr);
}

void Line(cairo_t* cr, double x1, double y1, double x2, double y2, double width, COLORREF color)
{
    cairo_set_line_width(cr, width);
    SetColor(cr, color);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_stroke(cr);
}

// On a pixel centre.
double Centre(double coordinate)
{
    return std::floor(coordinate) + 0.5;
}

} // namespace

ProjectPreviewLayout ComputeProjectPreviewLayout(double scale, bool horizontal, double width, double height)
{
    ProjectPreviewLayout layout;
    layout.outerMargin = static_cast<int>(36.0 * scale);
    layout.rulerBand = static_cast<int>(40.0 * scale);
    layout.innerMargin = static_cast<int>(12.0 * scale);
    layout.fontSize = static_cast<int>(10.0 * scale);
    layout.across = static_cast<int>(horizontal ? width : height);
    layout.down = static_cast<int>(horizontal ? height : width);
    layout.pixelsPerInch = static_cast<int>(scale * kUnitsPerInch);
    const int frame = layout.outerMargin + layout.rulerBand + layout.innerMargin;
    layout.width = static_cast<int>(layout.across * (scale * kUnitsPerInch)) + 2 * frame;
    layout.height = static_cast<int>(layout.down * (scale * kUnitsPerInch)) + 2 * frame;
    layout.matLeft = frame;
    layout.matTop = frame;
    return layout;
}

bool RenderProjectPreview(CZR_NuboGraphicsContext& context, bool horizontal, const CZR_NuboDocument* document,
                          double width, double height)
{
    double scale = context.GetScale();
    if (!(scale > 0.0) || !std::isfinite(scale) || !(width >= 1.0) || !(height >= 1.0) || !std::isfinite(width) ||
        !std::isfinite(height))
        return false;
    const double longest = std::max(width, height) * kUnitsPerInch + 176.0;
    if (longest * scale > kLargestSide)
        scale = kLargestSide / longest;
    const ProjectPreviewLayout layout = ComputeProjectPreviewLayout(scale, horizontal, width, height);
    if (layout.width < 1 || layout.height < 1 || !context.CreateSurface(layout.width, layout.height, kSurfaceArgb32))
        return false;
    cairo_t* cr = context.GetCairo();
    const double unit = scale * kUnitsPerInch;
    const double matLeft = layout.matLeft;
    const double matTop = layout.matTop;
    const double matRight = matLeft + layout.across * unit;
    const double matBottom = matTop + layout.down * unit;
    const double outer = layout.outerMargin;
    const double band = layout.rulerBand;
    const double inner = layout.innerMargin;
    cairo_save(cr);
    cairo_identity_matrix(cr);

    // 1-2. Background, frames, ruler bands and the mat.
    SetColor(cr, kBackground);
    cairo_paint(cr);
    FillRounded(context, outer, outer, layout.width - outer, layout.height - outer, kFrame, 10.0);
    FillRounded(context, outer + 2, outer + 2, layout.width - outer - 2, layout.height - outer - 2, kLight, 10.0);
    const double bandStart = outer + inner / 2.0;
    const double bandEnd = outer + band;
    FillRounded(context, matLeft, bandStart, matRight, bandEnd, kWhite, 8.0);
    FillRounded(context, bandStart, matTop, bandEnd, matBottom, kWhite, 8.0);
    FillRounded(context, matLeft, layout.height - bandEnd, matRight, layout.height - bandStart, kWhite, 8.0);
    FillRounded(context, layout.width - bandEnd, matTop, layout.width - bandStart, matBottom, kWhite, 8.0);
    FillRounded(context, matLeft, matTop, matRight, matBottom, kWhite, 8.0);

    // 3. The inch grid, then the edges and the half-way lines.
    for (int i = 0; i <= layout.across; ++i)
        Line(cr, Centre(matLeft + i * unit), matTop, Centre(matLeft + i * unit), matBottom, 1.0, kLight);
    for (int i = 0; i <= layout.down; ++i)
        Line(cr, matLeft, Centre(matTop + i * unit), matRight, Centre(matTop + i * unit), 1.0, kLight);
    const int halfAcross = layout.across / 2;
    const int halfDown = layout.down / 2;
    for (int inches : {0, halfAcross, 2 * halfAcross})
        Line(cr, Centre(matLeft + inches * unit), matTop, Centre(matLeft + inches * unit), matBottom, 1.0, kDark);
    for (int inches : {0, halfDown, 2 * halfDown})
        Line(cr, matLeft, Centre(matTop + inches * unit), matRight, Centre(matTop + inches * unit), 1.0, kDark);

    // 4. The cut area: the document's left and top margins on every side.
    if (document) {
        double left = 0.0;
        double right = 0.0;
        double top = 0.0;
        double bottom = 0.0;
        document->GetCutArea(left, right, top, bottom);
        const double x0 = Centre(matLeft + left * unit);
        const double y0 = Centre(matTop + top * unit);
        const double x1 = Centre(matRight - left * unit);
        const double y1 = Centre(matBottom - top * unit);
        if (x1 > x0 && y1 > y0) {
            const double dashes[] = {4.0, 3.0};
            cairo_set_dash(cr, dashes, 2, 0.0);
            cairo_set_line_width(cr, 1.0);
            SetColor(cr, kDark);
            cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
            cairo_stroke(cr);
            cairo_set_dash(cr, nullptr, 0, 0.0);
        }
    }

    // 5. Rulers: a tick each quarter inch along the top and left bands, the inches numbered.
    const double tickLong = std::max(2.0, (band - inner / 2.0) * 0.5);
    for (int quarter = 0; quarter <= layout.across * 4; ++quarter) {
        const bool inch = quarter % 4 == 0;
        const double x = Centre(matLeft + quarter * unit / 4.0);
        Line(cr, x, bandEnd, x, bandEnd - (inch ? tickLong : tickLong / 2.0), inch ? 2.0 : 1.0, inch ? kDark : kLight);
    }
    for (int quarter = 0; quarter <= layout.down * 4; ++quarter) {
        const bool inch = quarter % 4 == 0;
        const double y = Centre(matTop + quarter * unit / 4.0);
        Line(cr, bandEnd, y, bandEnd - (inch ? tickLong : tickLong / 2.0), y, inch ? 2.0 : 1.0, inch ? kDark : kLight);
    }
    GdiFont font;
    if (font.SetSize(layout.fontSize)) {
        context.SetFont(font);
        SetColor(cr, kDark);
        WideStringBuffer number;
        for (int i = 1; i <= layout.across; ++i) {
            number.Format(u"%d", i);
            const int x = static_cast<int>(matLeft + i * unit);
            context.DrawText(number.GetText(),
                             RECT{x - 2 * layout.fontSize - 2, static_cast<LONG>(bandStart), x - 2,
                                  static_cast<LONG>(bandEnd - tickLong / 2.0)},
                             2);
        }
        for (int i = 1; i <= layout.down; ++i) {
            number.Format(u"%d", i);
            const int y = static_cast<int>(matTop + i * unit);
            context.DrawText(number.GetText(),
                             RECT{static_cast<LONG>(bandStart), y - layout.fontSize - 2,
                                  static_cast<LONG>(bandEnd - tickLong), y - 2},
                             0);
        }
    }

    // 6. The feed arrow: on the right band for a horizontal mat, on the bottom band otherwise.
    SetColor(cr, kDark);
    const double size = std::max(3.0, band / 3.0);
    if (document && document->GetOrientation() == kMatHorizontal) {
        const double cx = layout.width - (bandStart + bandEnd) / 2.0;
        const double cy = (matTop + matBottom) / 2.0;
        cairo_move_to(cr, cx - size, cy - size);
        cairo_line_to(cr, cx + size, cy - size);
        cairo_line_to(cr, cx, cy + size);
    } else {
        const double cx = (matLeft + matRight) / 2.0;
        const double cy = layout.height - (bandStart + bandEnd) / 2.0;
        cairo_move_to(cr, cx - size, cy - size);
        cairo_line_to(cr, cx + size, cy);
        cairo_line_to(cr, cx - size, cy + size);
    }
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
    return true;
}
