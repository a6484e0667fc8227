/*
 * Reuses the brush's stroke and tip cursor, but wipes the composite by painting the mat surface
 * through the new stamps. The page stays unchanged during the drag; FinishDrag builds one shape
 * from the stroke, lets the page erase with it and pushes an undo action if something was erased.
 * The overridden width and shape feed the inherited cursor code as well, so the outline matches
 * the eraser.
 */
#include "canvas/tools/NuboToolUI_Erase.h"

#include "canvas/NuboCanvasHost.h"
#include "canvas/NuboControlMatUI.h"
#include "canvas/tools/NuboToolFeedback.h"
#include "canvas/tools/NuboToolUndoNames.h"
#include "core/DocumentUnits.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboObjectShape.h"
#include "document/NuboObjectShapeFreehand.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"

#include <cairo.h>

CZR_NuboToolUI_Erase::~CZR_NuboToolUI_Erase() = default;

double CZR_NuboToolUI_Erase::GetTipWidth() const
{
    return nubotools::TipWidth(GetNuboPreferences().erase_thick);
}

int CZR_NuboToolUI_Erase::GetTipShape() const
{
    return GetNuboPreferences().erase_shape;
}

double CZR_NuboToolUI_Erase::OutlineLineWidth() const
{
    const double zoom = m_canvas->GetZoom();
    // The view scales line widths, so dividing by the zoom keeps the outline equally thin on
    // screen: at zoom 4 it is 0.25 units wide. A zoom of zero or less falls back to 1.
    return zoom > 0.0 ? 1.0 / zoom : 1.0;
}

std::unique_ptr<CZR_NuboObjectShapeFreehand> CZR_NuboToolUI_Erase::MakeStroke()
{
    auto stroke = std::make_unique<CZR_NuboObjectShapeFreehandErase>();
    stroke->SetEraser(GetTipWidth(), GetTipShape(), false);
    return stroke;
}

// The new stamps become a clip through which the bare mat shows: the wiped track.
void CZR_NuboToolUI_Erase::PaintNewStamps()
{
    auto* eraser = dynamic_cast<CZR_NuboObjectShapeFreehandErase*>(m_stroke.get());
    CZR_NuboGraphicsContext& composite = m_canvas->GetCompositeSurface();
    CZR_NuboGraphicsContext& mat = m_canvas->GetMatSurface();
    cairo_t* cr = composite.GetCairo();
    if (!eraser || !cr)
        return;
    // A cairo clip can only shrink, so it is taken off by restoring down to this depth.
    const int depth = composite.GetSaveDepth();
    composite.Save();
    cairo_new_path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    {
        // The path keeps its device position when the view transform is taken off again.
        nubotools::ViewScope view(*m_canvas, composite);
        eraser->PaintPendingStamps(composite);
    }
    // Clipping after the view scope has ended lets the mat be painted at device position 0, 0
    // without view scaling. An empty path gives a clip that shuts out everything, so nothing is
    // wiped.
    cairo_clip(cr);
    cairo_new_path(cr);
    if (mat.GetSurface()) {
        cairo_set_source_surface(cr, mat.GetSurface(), 0, 0);
        cairo_paint(cr);
    }
    while (composite.GetSaveDepth() > depth)
        composite.Restore();
}

void CZR_NuboToolUI_Erase::TrackDrag(int x, int y)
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
    RestoreOutlineArea();
    m_stroke->AddPoint(px, py);
    CZR_NuboGraphicsContext& composite = m_canvas->GetCompositeSurface();
    // The line goes on before the stamps, so PaintNewStamps covers it with the mat where they lie.
    if (cairo_t* cr = composite.GetCairo()) {
        nubotools::ViewScope view(*m_canvas, composite);
        cairo_new_path(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, OutlineLineWidth());
        cairo_move_to(cr, last.x, last.y);
        cairo_line_to(cr, px * kUnitsPerInch, py * kUnitsPerInch);
        cairo_stroke(cr);
    }
    PaintNewStamps();
    SaveOutlineArea(px, py);
    DrawTipOutline(px, py);
    FlushStep(last, px, py);
}

void CZR_NuboToolUI_Erase::FinishDrag()
{
    CZR_NuboPage* page = m_canvas->GetCurrentPage();
    NuboCanvasHost* host = m_canvas->GetHost();
    if (m_stroke) {
        std::unique_ptr<CZR_NuboObjectShape> shape = m_stroke->BuildShape();
        DropStroke();
        if (shape && page) {
            ResetObjectChangeCounter();
            page->GetSelection().DeselectAll();
            // Without a host there is no action; the page is still erased, but no undo step is
            // recorded.
            std::unique_ptr<NuboUndoRecorder> action = host ? host->NewUndoAction(kUndoErase, 0) : nullptr;
            if (action)
                action->BeginAction(1);
            const bool keepClosed = GetNuboPreferences().erase_keep_closed;
            // The action has to begin before the page changes. If nothing was erased it is freed
            // unpushed, so an empty wipe adds no undo step.
            if (page->EraseWith(shape.get(), keepClosed, action.get()) > 0 && action) {
                action->EndAction(1);
                host->PushUndoAction(std::move(action));
            }
        }
    }
    EndStrokeView();
    if (host)
        host->RefreshLayersPanel(false);
}
