/*
 * Turns a dragged line into a bridge cut through the objects it crosses. The press opens drag mode
 * 26, each move erases the last preview and draws a dashed centre line with a band outline around
 * it, and the release does the one edit of the page. The canvas drag state carries the line
 * between these calls, its start and latest end in inches. Preview and cut both take their width
 * from the preferences at the moment they run, so nothing about the width is kept in the tool.
 */
#include "canvas/tools/NuboToolUI_StencilBridge.h"

#include "canvas/NuboCanvasHost.h"
#include "canvas/NuboControlMatUI.h"
#include "canvas/tools/NuboToolFeedback.h"
#include "canvas/tools/NuboToolUI_Ruler.h"
#include "canvas/tools/NuboToolUndoNames.h"
#include "core/DocumentUnits.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "operations/stencil/NuboObjectUtilsStencilBridge.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace {

// Move, release and Escape compare the canvas mode with this number, so a drag begun by something
// else is never drawn or cut here.
constexpr int kBridgeDragMode = 26;

// The stored width as the preview uses it: a width that is no positive number draws no band.
double PreviewWidth()
{
    // NaN, infinity, zero and negative widths all come out as 0, so no such value reaches the
    // preview's coordinates.
    const double width = nubotools::BoundedToolWidth(GetNuboPreferences().stencil_width);
    return std::isfinite(width) && width > 0.0 ? width : 0.0;
}

} // namespace

RECT CZR_NuboToolUI_StencilBridge::BandRect(double x, double y)
{
    const CZR_NuboMatDragState& drag = m_canvas->GetDragState();
    // The growth is the full band width at the current zoom, though the band reaches only half of
    // it to each side; the 2 added below leaves room for the outline's own stroke. A band 20
    // pixels wide gives 22. The cap keeps the cast to int in range at extreme zooms or widths.
    const double grow = std::min(m_canvas->GetZoom() * kUnitsPerInch * PreviewWidth(), 1.0e5);
    return nubotools::LineWindowRect(*m_canvas, drag.startX, drag.startY, x, y, static_cast<int>(std::ceil(grow)) + 2);
}

bool CZR_NuboToolUI_StencilBridge::OnPointerDown(int, int, int)
{
    nubotools::BeginLineDrag(*m_canvas, kBridgeDragMode);
    return true;
}

bool CZR_NuboToolUI_StencilBridge::OnPointerMove(int, int, int)
{
    // True means no bridge drag is running; a move that was used for the drag returns false.
    if (m_canvas->GetDragMode() != kBridgeDragMode)
        return true;
    int x = 0, y = 0;
    m_canvas->GetCursorPosition(x, y);
    TrackDrag(x, y);
    return false;
}

// The order matters: erase the old band, draw the new one, store the new end, then show both
// areas.
void CZR_NuboToolUI_StencilBridge::TrackDrag(int x, int y)
{
    CZR_NuboMatDragState& drag = m_canvas->GetDragState();
    double px = 0, py = 0;
    m_canvas->WindowToDocument(x, y, px, py);
    // Snapping comes before px and py are used, so the stored end is the snapped one and
    // FinishDrag cuts along the line that was shown.
    if (m_canvas->IsShiftDown())
        CZR_NuboToolUI_Ruler::SnapToEighths(drag.startX, drag.startY, px, py);
    // Taken while currentX and currentY still hold the previous end, because this is the area the
    // last preview covered.
    const RECT before = BandRect(drag.currentX, drag.currentY);
    nubotools::RestoreFromObjects(*m_canvas, before);
    CZR_NuboGraphicsContext& composite = m_canvas->GetCompositeSurface();
    // Without a cairo context nothing is drawn, but the end point is still tracked and the release
    // can still cut.
    if (cairo_t* cr = composite.GetCairo()) {
        nubotools::ViewScope view(*m_canvas, composite);
        const double sx = drag.startX * kUnitsPerInch, sy = drag.startY * kUnitsPerInch;
        const double ex = px * kUnitsPerInch, ey = py * kUnitsPerInch;
        static const double kDash[] = {2.0, 2.0};
        cairo_new_path(cr);
        cairo_set_line_width(cr, 1.0);
        cairo_set_dash(cr, kDash, 2, 0.0);
        cairo_set_source_rgb(cr, 0, 0, 1.0);
        cairo_move_to(cr, sx, sy);
        cairo_line_to(cr, ex, ey);
        cairo_stroke(cr);
        // The dash pattern stays set on the cairo context after a stroke; without this reset the
        // band outline would be dashed too.
        cairo_set_dash(cr, nullptr, 0, 0.0);
        const double dx = ex - sx, dy = ey - sy, length = std::hypot(dx, dy);
        const double half = kUnitsPerInch * PreviewWidth() / 2.0;
        // (ox, oy) is the line's normal scaled to half the width. For dx 30, dy 40 and half 5 the
        // length is 50, so the offset is (4, -3) and the two long edges lie 10 apart. A line of no
        // length gets no offset, which avoids dividing by zero.
        const double ox = length > 0.0 ? dy / length * half : 0.0;
        const double oy = length > 0.0 ? -dx / length * half : 0.0;
        cairo_set_source_rgb(cr, 0, 0, 136.0 / 255.0);
        cairo_move_to(cr, sx + ox, sy + oy);
        cairo_line_to(cr, ex + ox, ey + oy);
        cairo_line_to(cr, ex - ox, ey - oy);
        cairo_line_to(cr, sx - ox, sy - oy);
        cairo_close_path(cr);
        cairo_stroke(cr);
    }
    drag.currentX = px;
    drag.currentY = py;
    // The old area is included because its erased pixels must reach the screen as well, or the
    // previous band would stay visible.
    const RECT copy = nubotools::UnionRect(before, BandRect(px, py));
    m_canvas->FlushToDragDC(&copy);
}

// Must run before EndDrag, since it reads the line from the drag state.
void CZR_NuboToolUI_StencilBridge::FinishDrag()
{
    CZR_NuboMatDragState& drag = m_canvas->GetDragState();
    nubotools::RestoreFromObjects(*m_canvas, BandRect(drag.currentX, drag.currentY));
    CZR_NuboPage* page = m_canvas->GetCurrentPage();
    NuboCanvasHost* host = m_canvas->GetHost();
    const CZR_NuboPreferences& preferences = GetNuboPreferences();
    const double width = nubotools::BoundedToolWidth(preferences.stencil_width);
    // A bridge of no width cuts nothing: the line is dropped without touching the page.
    if (page && std::isfinite(width) && width > 0.0) {
        ResetObjectChangeCounter();
        CZR_NuboSelection& selection = page->GetSelection();
        selection.DeselectAll();
        page->SelectAlongLine(selection, drag.startX, drag.startY, drag.currentX, drag.currentY);
        if (!selection.IsEmpty()) {
            // Without a host the cut is still made, only with no undo record and no panel refresh.
            std::unique_ptr<NuboUndoRecorder> action = host ? host->NewUndoAction(kUndoStencilBridge, 0) : nullptr;
            if (action)
                action->BeginAction(1);
            selection.BakeLayerTransforms(0);
            CZR_NuboObjectUtilsStencilBridge bridge;
            // The bridge collects its objects before the selection is emptied below, as the
            // selection is the only list of what the line crossed.
            for (CZR_NuboObject* object : selection.GetObjects())
                bridge.AddObject(object, 0);
            selection.DeselectAll();
            if (bridge.Apply(page, drag.startX, drag.startY, drag.currentX, drag.currentY, preferences.stencil_neg,
                             width) >= 1) {
                if (action) {
                    action->EndAction(1);
                    // An action exists only if there was a host to create it, so host needs no
                    // check of its own here.
                    host->PushUndoAction(std::move(action));
                }
                if (host) {
                    host->RefreshLayersPanel(false);
                    host->RedrawCanvas(0);
                }
                return;
            }
        }
    }
    // Reached when there is no page, no usable width, nothing on the line or nothing cut.
    m_canvas->DrawSelectionOverlay(m_canvas->GetCompositeSurface());
    m_canvas->Flush();
}

bool CZR_NuboToolUI_StencilBridge::OnPointerUp(int, int, int)
{
    if (m_canvas->GetDragMode() == kBridgeDragMode)
        FinishDrag();
    m_canvas->GetDragState().EndDrag();
    if (m_canvas->GetDragMode() != 0) {
        m_canvas->SetDragMode(0);
        m_canvas->ReleaseMouse();
    }
    return true;
}

// Clears the mode without calling FinishDrag, so the button release that follows finds mode 0 and
// cuts nothing. The redraw removes the preview.
void CZR_NuboToolUI_StencilBridge::OnEscapeKey()
{
    if (m_canvas->GetDragMode() != kBridgeDragMode)
        return;
    m_canvas->GetDragState().EndDrag();
    m_canvas->SetDragMode(0);
    m_canvas->ReleaseMouse();
    m_canvas->Redraw(0);
}
