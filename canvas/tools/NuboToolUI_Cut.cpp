/*
 * Drags a dashed red line over the canvas and, when the drag ends, splits the objects it crosses.
 * The line lives in the canvas's drag state: the press opens the drag, move steps update its
 * current point, and the cut reads both ends from there. The drag state must therefore stay intact
 * until the cut has run.
 */
#include "canvas/tools/NuboToolUI_Cut.h"

#include "canvas/NuboCanvasHost.h"
#include "canvas/NuboControlMatUI.h"
#include "canvas/tools/NuboToolFeedback.h"
#include "canvas/tools/NuboToolUI_Ruler.h"
#include "canvas/tools/NuboToolUndoNames.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "operations/knife/NuboObjectUtilsKnife.h"

#include <cairo.h>

namespace {

constexpr int kKnifeDragMode = 22;
// Pixels added around the line's box when it is erased or copied, so that the stroke's width is
// covered as well.
constexpr int kLineMargin = 10;

} // namespace

bool CZR_NuboToolUI_Cut::OnPointerDown(int, int, int)
{
    nubotools::BeginLineDrag(*m_canvas, kKnifeDragMode);
    return true;
}

bool CZR_NuboToolUI_Cut::OnPointerMove(int, int, int)
{
    if (m_canvas->GetDragMode() != kKnifeDragMode)
        return true;
    int x = 0, y = 0;
    m_canvas->GetCursorPosition(x, y);
    DragKnifeLine(x, y);
    return false;
}

void CZR_NuboToolUI_Cut::DragKnifeLine(int x, int y)
{
    CZR_NuboMatDragState& drag = m_canvas->GetDragState();
    double px = 0, py = 0;
    m_canvas->WindowToDocument(x, y, px, py);
    // The snapped point is the one stored in the drag state below, so the cut follows the line as
    // drawn and not the raw pointer.
    if (m_canvas->IsShiftDown())
        CZR_NuboToolUI_Ruler::SnapToEighths(drag.startX, drag.startY, px, py);
    // Taken while the drag state still holds the previous step's end, because it has to cover the
    // line that is on screen now.
    const RECT before =
        nubotools::LineWindowRect(*m_canvas, drag.startX, drag.startY, drag.currentX, drag.currentY, kLineMargin);
    nubotools::RestoreFromObjects(*m_canvas, before);
    CZR_NuboGraphicsContext& composite = m_canvas->GetCompositeSurface();
    if (cairo_t* cr = composite.GetCairo()) {
        nubotools::ViewScope view(*m_canvas, composite);
        static const double kDash[] = {2.0, 2.0};
        cairo_new_path(cr);
        cairo_set_dash(cr, kDash, 2, 0.0);
        cairo_set_source_rgb(cr, 1.0, 0, 0);
        cairo_set_line_width(cr, 1.0);
        cairo_move_to(cr, drag.startX * 96, drag.startY * 96);
        cairo_line_to(cr, px * 96, py * 96);
        cairo_stroke(cr);
    }
    drag.currentX = px;
    drag.currentY = py;
    const RECT after = nubotools::LineWindowRect(*m_canvas, drag.startX, drag.startY, px, py, kLineMargin);
    // Both areas are copied together, so the old line disappears and the new one appears in one
    // step.
    const RECT copy = nubotools::UnionRect(before, after);
    m_canvas->FlushToDragDC(&copy);
}

void CZR_NuboToolUI_Cut::CutAlongLine()
{
    CZR_NuboMatDragState& drag = m_canvas->GetDragState();
    nubotools::RestoreFromObjects(*m_canvas, nubotools::LineWindowRect(*m_canvas, drag.startX, drag.startY,
                                                                       drag.currentX, drag.currentY, kLineMargin));
    CZR_NuboPage* page = m_canvas->GetCurrentPage();
    NuboCanvasHost* host = m_canvas->GetHost();
    bool cut = false;
    if (page) {
        CZR_NuboSelection& selection = page->GetSelection();
        // The knife works on what it crosses, whatever was selected before.
        selection.DeselectAll();
        page->SelectAlongLine(selection, drag.startX, drag.startY, drag.currentX, drag.currentY);
        if (!selection.IsEmpty()) {
            std::unique_ptr<NuboUndoRecorder> action = host ? host->NewUndoAction(kUndoKnife, 0) : nullptr;
            if (action)
                action->BeginAction(1);
            selection.BakeLayerTransforms(0);
            CZR_NuboObjectUtilsKnife knife;
            // The knife gets its objects before DeselectAll empties the list this loop reads.
            for (CZR_NuboObject* object : selection.GetObjects())
                knife.AddObject(object, 0);
            selection.DeselectAll();
            // Only a cut that changed something becomes an undo entry. Otherwise the recorder goes
            // out of scope without being pushed.
            if (knife.Cut(drag.startX, drag.startY, drag.currentX, drag.currentY) > 0) {
                cut = true;
                if (action) {
                    action->EndAction(1);
                    host->PushUndoAction(std::move(action));
                }
                if (host) {
                    host->RefreshLayersPanel(false);
                    host->RedrawCanvas(0);
                }
            }
        }
    }
    // Nothing was cut, so the host has not been asked to redraw; this flush brings the erased line
    // to the screen.
    if (!cut)
        m_canvas->Flush();
}

bool CZR_NuboToolUI_Cut::OnPointerUp(int, int, int)
{
    // Runs before EndDrag, since the cut takes both ends of the line from the drag state.
    if (m_canvas->GetDragMode() == kKnifeDragMode)
        CutAlongLine();
    m_canvas->GetDragState().EndDrag();
    if (m_canvas->GetDragMode() != 0) {
        m_canvas->SetDragMode(0);
        m_canvas->ReleaseMouse();
    }
    return true;
}

void CZR_NuboToolUI_Cut::OnEscapeKey()
{
    // Outside a knife drag this cuts nothing, because OnPointerUp checks the mode first.
    OnPointerUp(0, 0, 0);
}
