/*
 * Runs a stroke from press to release as drag mode 19. The press creates the stroke object and
 * lends the canvas a bare pointer to it; a move appends a point and draws the new piece, or goes
 * to Hover when that mode is off. A release calls BeforeFinish, then FinishDrag, and only then
 * ends the drag, because the finish still reads the drag's last position. Subclasses change the
 * stroke type and the painting through the virtual steps.
 */
#include "canvas/tools/NuboToolUI_DrawFreehand.h"

#include "canvas/NuboCanvasHost.h"
#include "canvas/NuboControlMatUI.h"
#include "canvas/tools/NuboToolFeedback.h"
#include "core/DocumentUnits.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDefaultStyle.h"
#include "document/NuboObjectShape.h"
#include "document/NuboObjectShapeFreehand.h"

#include <cairo.h>

#include <cmath>

namespace {

constexpr int kStrokeDragMode = 19;

} // namespace

CZR_NuboToolUI_DrawFreehand::CZR_NuboToolUI_DrawFreehand(CZR_NuboControlMatUI* canvas) : CZR_NuboToolUI(canvas) {}

// Defined here, where the stroke class is complete, as unique_ptr needs for deletion.
CZR_NuboToolUI_DrawFreehand::~CZR_NuboToolUI_DrawFreehand()
{
    DropStroke();
}

void CZR_NuboToolUI_DrawFreehand::DropStroke()
{
    // Cleared before the stroke is freed so that the canvas keeps no dangling pointer, and only if
    // it still points to this stroke, so that another one set there stays.
    if (m_canvas && m_stroke && m_canvas->strokeObject == m_stroke.get())
        m_canvas->strokeObject = nullptr;
    m_stroke.reset();
}

std::unique_ptr<CZR_NuboObjectShapeFreehand> CZR_NuboToolUI_DrawFreehand::MakeStroke()
{
    return std::make_unique<CZR_NuboObjectShapeFreehand>();
}

bool CZR_NuboToolUI_DrawFreehand::OnPointerDown(int, int, int)
{
    int x = 0, y = 0;
    m_canvas->GetCursorPosition(x, y);
    double px = 0, py = 0;
    m_canvas->WindowToDocument(x, y, px, py);
    m_canvas->GetDragState().moved = false;
    m_canvas->BeginDrag(kStrokeDragMode, nullptr, px, py);
    // Assigning over an old stroke would free it while the canvas still points to it, so
    // DropStroke comes first.
    DropStroke();
    m_stroke = MakeStroke();
    m_canvas->strokeObject = m_stroke.get();
    m_stroke->AddPoint(px, py);
    OnStrokeStarted(px, py);
    return true;
}

bool CZR_NuboToolUI_DrawFreehand::OnPointerMove(int, int, int)
{
    int x = 0, y = 0;
    m_canvas->GetCursorPosition(x, y);
    if (m_canvas->GetDragMode() != kStrokeDragMode)
        return Hover(x, y);
    TrackDrag(x, y);
    return false;
}

void CZR_NuboToolUI_DrawFreehand::TrackDrag(int x, int y)
{
    if (!m_stroke)
        return;
    double px = 0, py = 0;
    m_canvas->WindowToDocument(x, y, px, py);
    m_canvas->GetDragState().currentX = px;
    m_canvas->GetDragState().currentY = py;
    const PointList& points = m_stroke->GetPoints();
    if (points.empty()) {
        m_stroke->AddPoint(px, py);
        return;
    }
    const PointD last = *points.back();
    m_stroke->AddPoint(px, py);
    CZR_NuboGraphicsContext& composite = m_canvas->GetCompositeSurface();
    if (cairo_t* cr = composite.GetCairo()) {
        nubotools::ViewScope view(*m_canvas, composite);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 1.0);
        cairo_move_to(cr, last.x, last.y);
        cairo_line_to(cr, px * kUnitsPerInch, py * kUnitsPerInch);
        cairo_stroke(cr);
    }
    // Only the new piece goes to the window.
    const RECT piece = nubotools::LineWindowRect(*m_canvas, last.x / kUnitsPerInch, last.y / kUnitsPerInch, px, py, 2);
    m_canvas->FlushToDragDC(&piece);
}

void CZR_NuboToolUI_DrawFreehand::FinishDrag()
{
    if (m_stroke) {
        const double smoothing = GetNuboPreferences().freehand_smooth;
        // A negative, NaN or infinite preference becomes 0: -1 gives 0, while 2.5 is kept.
        m_stroke->smoothingError = std::isfinite(smoothing) && smoothing > 0.0 ? smoothing : 0.0;
        std::unique_ptr<CZR_NuboObjectShape> shape = m_stroke->BuildShape();
        // BuildShape needs the stroke, so it is dropped only afterwards. A null shape adds nothing
        // to the page, but the view is still redrawn.
        DropStroke();
        if (shape) {
            CZR_NuboDefaultStyle::Get().ApplyStroke(*shape);
            shape->SetFillType(kFillNone);
            // Named as the pen names its paths, so the Layers list shows what the row is.
            shape->SetName(WideStringBuffer(u"<path>"));
            if (NuboCanvasHost* host = m_canvas->GetHost())
                host->AddObjectToPage(std::move(shape), 0, 0, 0);
        }
    }
    EndStrokeView();
}

void CZR_NuboToolUI_DrawFreehand::EndStrokeView()
{
    m_canvas->Redraw(0);
    if (NuboCanvasHost* host = m_canvas->GetHost()) {
        const CZR_NuboMatDragState& drag = m_canvas->GetDragState();
        // The drag position is in inches; with a factor of 2.54, for example, 2 inches is shown as
        // 5.08.
        const double factor = m_canvas->GetUnitFactor();
        host->ShowCursorPosition(drag.currentX * factor, drag.currentY * factor);
    }
}

bool CZR_NuboToolUI_DrawFreehand::OnPointerUp(int, int, int)
{
    if (m_canvas->GetDragMode() == kStrokeDragMode) {
        BeforeFinish();
        FinishDrag();
    }
    // Reached in other drag modes too, not just after a stroke; the mouse is released only if a
    // mode is still set.
    m_canvas->GetDragState().EndDrag();
    if (m_canvas->GetDragMode() != 0) {
        m_canvas->SetDragMode(0);
        m_canvas->ReleaseMouse();
    }
    return true;
}

void CZR_NuboToolUI_DrawFreehand::OnEscapeKey()
{
    if (m_canvas->GetDragMode() == kStrokeDragMode)
        OnPointerUp(0, 0, 0);
}
