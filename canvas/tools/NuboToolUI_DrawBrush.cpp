/*
 * Paints a stroke onto the composite surface as the pointer moves, with the tip outline as a
 * temporary mark on top. A step puts back the piece under the old outline, adds the new stamps,
 * saves the piece at the new position and draws the outline there; that order keeps the outline
 * out of the saved pixels and the stamps in them. The steps share outlineBox, the place of the
 * saved piece, and m_dirty, the window area still to be copied. A release turns the stroke into a
 * shape for the host and ends with a redraw.
 */
#include "canvas/tools/NuboToolUI_DrawBrush.h"

#include "canvas/NuboCanvasHost.h"
#include "canvas/NuboControlMatUI.h"
#include "canvas/tools/NuboToolFeedback.h"
#include "core/DocumentUnits.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDefaultStyle.h"
#include "document/NuboObjectShape.h"
#include "document/NuboObjectShapeFreehand.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace {

// The saved piece reaches this far beyond three quarters of the tip (inches).
constexpr double kOutlineMargin = 0.1;
// Window pixels added around an area, because half of the outline's line width lies outside the
// tip's edge.
constexpr int kDirtyGrowth = 8;

// The corners are left, top, right, bottom. The negated comparisons also count a box with a NaN
// corner as empty, which a plain right <= left test would miss; a zeroed box is empty since 0 > 0
// fails.
bool BoxEmpty(const double box[4])
{
    return !(box[2] > box[0]) || !(box[3] > box[1]);
}

} // namespace

CZR_NuboToolUI_DrawBrush::CZR_NuboToolUI_DrawBrush(CZR_NuboControlMatUI* canvas) : CZR_NuboToolUI_DrawFreehand(canvas)
{
}

CZR_NuboToolUI_DrawBrush::~CZR_NuboToolUI_DrawBrush() = default;

double CZR_NuboToolUI_DrawBrush::GetTipWidth() const
{
    return nubotools::TipWidth(GetNuboPreferences().brush_thick);
}

int CZR_NuboToolUI_DrawBrush::GetTipShape() const
{
    return GetNuboPreferences().brush_shape;
}

std::unique_ptr<CZR_NuboObjectShapeFreehand> CZR_NuboToolUI_DrawBrush::MakeStroke()
{
    auto stroke = std::make_unique<CZR_NuboObjectShapeFreehandBrush>();
    stroke->SetBrush(GetTipWidth(), GetTipShape());
    return stroke;
}

void CZR_NuboToolUI_DrawBrush::OnStrokeStarted(double x, double y)
{
    RestoreOutlineArea();
    PaintNewStamps();
    SaveOutlineArea(x, y);
    DrawTipOutline(x, y);
    m_canvas->Flush();
}

void CZR_NuboToolUI_DrawBrush::PaintNewStamps()
{
    auto* brush = dynamic_cast<CZR_NuboObjectShapeFreehandBrush*>(m_stroke.get());
    CZR_NuboGraphicsContext& composite = m_canvas->GetCompositeSurface();
    cairo_t* cr = composite.GetCairo();
    if (!brush || !cr)
        return;
    nubotools::ViewScope view(*m_canvas, composite);
    cairo_new_path(cr);
    // Where stamps in one path overlap, the winding rule fills the overlap of outlines that run
    // the same way; even-odd would leave holes there.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_source_rgb(cr, 0, 0, 0);
    brush->PaintPendingStamps(composite);
}

double CZR_NuboToolUI_DrawBrush::OutlineLineWidth() const
{
    return 1.0;
}

bool CZR_NuboToolUI_DrawBrush::Hover(int x, int y)
{
    RestoreOutlineArea();
    double px = 0, py = 0;
    m_canvas->WindowToDocument(x, y, px, py);
    SaveOutlineArea(px, py);
    DrawTipOutline(px, py);
    FlushDirty();
    return true;
}

void CZR_NuboToolUI_DrawBrush::TrackDrag(int x, int y)
{
    if (!m_stroke)
        return;
    double px = 0, py = 0;
    m_canvas->WindowToDocument(x, y, px, py);
    m_canvas->GetDragState().currentX = px;
    m_canvas->GetDragState().currentY = py;
    if (m_stroke->GetPoints().empty()) {
        m_stroke->AddPoint(px, py);
        return;
    }
    // Copied before AddPoint, because afterwards back() no longer names the start of this step.
    // Stored points are in document units, while AddPoint takes inches.
    const PointD last = *m_stroke->GetPoints().back();
    RestoreOutlineArea();
    m_stroke->AddPoint(px, py);
    PaintNewStamps();
    SaveOutlineArea(px, py);
    DrawTipOutline(px, py);
    FlushStep(last, px, py);
}

void CZR_NuboToolUI_DrawBrush::FlushStep(const PointD& last, double x, double y)
{
    const double reach = GetTipWidth() * kUnitsPerInch * m_canvas->GetZoom() / 2;
    // The cap keeps the cast to int in range, and a reach that is not finite falls back to 2. Half
    // a tip of 14.4 pixels, for example, gives 15 + 2 = 17.
    const int grow = std::isfinite(reach) ? static_cast<int>(std::min(std::ceil(reach), 1.0e5)) + 2 : 2;
    const RECT stamps =
        nubotools::LineWindowRect(*m_canvas, last.x / kUnitsPerInch, last.y / kUnitsPerInch, x, y, grow);
    m_dirty = (m_dirty.right > m_dirty.left) ? nubotools::UnionRect(m_dirty, stamps) : stamps;
    FlushDirty();
}

void CZR_NuboToolUI_DrawBrush::BeforeFinish()
{
    // Forgets the saved piece before FinishDrag redraws, since putting it back later would paint
    // old pixels over the new picture. The next RestoreOutlineArea finds the box empty and takes a
    // whole copy instead.
    std::fill(std::begin(outlineBox), std::end(outlineBox), 0.0);
}

void CZR_NuboToolUI_DrawBrush::FinishDrag()
{
    if (m_stroke) {
        std::unique_ptr<CZR_NuboObjectShape> shape = m_stroke->BuildShape();
        DropStroke();
        if (shape) {
            CZR_NuboDefaultStyle& style = CZR_NuboDefaultStyle::Get();
            style.ApplyStroke(*shape);
            style.ApplyFill(*shape);
            // Named as the pen names its paths, so the Layers list shows what the row is.
            shape->SetName(WideStringBuffer(u"<path>"));
            if (NuboCanvasHost* host = m_canvas->GetHost())
                host->AddObjectToPage(std::move(shape), 0, 0, 0);
        }
    }
    EndStrokeView();
}

// ---- Tip outline cursor ----------------------------------------------------------------------------------------------

void CZR_NuboToolUI_DrawBrush::RestoreOutlineArea()
{
    CZR_NuboGraphicsContext& composite = m_canvas->GetCompositeSurface();
    CZR_NuboGraphicsContext& saved = m_canvas->GetToolSurface();
    if (!composite.GetSurface() || !saved.GetSurface())
        return;
    // No piece is held at first use, after a stroke or after an unusable tip width; the tool
    // surface then takes the whole composite and nothing counts as dirty yet.
    if (BoxEmpty(outlineBox)) {
        composite.PaintOnto(saved, 0, 0);
        m_dirty = RECT{};
        return;
    }
    const RECT area =
        nubotools::LineWindowRect(*m_canvas, outlineBox[0], outlineBox[1], outlineBox[2], outlineBox[3], 0);
    const POINT at{area.left, area.top};
    saved.CopyTo(&at, composite, &area);
    m_dirty = nubotools::GrowRect(area, kDirtyGrowth);
}

void CZR_NuboToolUI_DrawBrush::SaveOutlineArea(double x, double y)
{
    // Three quarters of the width instead of half leaves room around the outline: a 0.4 inch tip
    // reaches 0.4 * 0.75 + 0.1 = 0.4 inches, while its edge lies at 0.2.
    const double reach = GetTipWidth() * 0.75 + kOutlineMargin;
    if (!std::isfinite(reach) || reach <= 0.0) {
        std::fill(std::begin(outlineBox), std::end(outlineBox), 0.0);
        return;
    }
    outlineBox[0] = x - reach;
    outlineBox[1] = y - reach;
    outlineBox[2] = x + reach;
    outlineBox[3] = y + reach;
    if (BoxEmpty(outlineBox))
        return;
    CZR_NuboGraphicsContext& composite = m_canvas->GetCompositeSurface();
    CZR_NuboGraphicsContext& saved = m_canvas->GetToolSurface();
    if (!composite.GetSurface() || !saved.GetSurface())
        return;
    const RECT area =
        nubotools::LineWindowRect(*m_canvas, outlineBox[0], outlineBox[1], outlineBox[2], outlineBox[3], 0);
    const POINT at{area.left, area.top};
    composite.CopyTo(&at, saved, &area);
}

void CZR_NuboToolUI_DrawBrush::DrawTipOutline(double x, double y)
{
    const double width = GetTipWidth();
    CZR_NuboGraphicsContext& composite = m_canvas->GetCompositeSurface();
    cairo_t* cr = composite.GetCairo();
    if (!cr || !std::isfinite(width) || width <= 0.0)
        return;
    const double r = width * 0.5 * kUnitsPerInch;
    const double cx = x * kUnitsPerInch, cy = y * kUnitsPerInch;
    {
        nubotools::ViewScope view(*m_canvas, composite);
        cairo_new_path(cr);
        // Both forms have the tip width as their full extent, so the one square used for the dirty
        // area below bounds either.
        if (GetTipShape() == 1)
            cairo_rectangle(cr, cx - r, cy - r, 2 * r, 2 * r);
        else
            cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, OutlineLineWidth());
        cairo_stroke(cr);
    }
    const RECT drawn =
        nubotools::LineWindowRect(*m_canvas, x - width / 2, y - width / 2, x + width / 2, y + width / 2, kDirtyGrowth);
    m_dirty = (m_dirty.right > m_dirty.left) ? nubotools::UnionRect(m_dirty, drawn) : drawn;
}

void CZR_NuboToolUI_DrawBrush::FlushDirty()
{
    // Without a drag there is no kept device context: the window gets the whole composite.
    if (m_canvas->GetDragState().dc)
        m_canvas->FlushToDragDC(&m_dirty);
    else
        m_canvas->Flush();
}
