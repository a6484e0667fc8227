#include "canvas/tools/NuboToolUI_Gradient.h"

#include "canvas/NuboCanvasHost.h"
#include "canvas/NuboControlMatUI.h"
#include "canvas/tools/NuboToolFeedback.h"
#include "canvas/tools/NuboToolUndoNames.h"
#include "core/DocumentUnits.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"

#include <cairo.h>

namespace {

constexpr int kGradientDragMode = 21;
constexpr int kLineMargin = 10;

bool HasGradient(const CZR_NuboObject& object)
{
    CZR_NuboGradient* gradient = nullptr;
    object.GetGradient(gradient);
    if (gradient)
        return true;
    for (const auto& child : object.GetChildren())
        if (child && HasGradient(*child))
            return true;
    return false;
}

} // namespace

bool CZR_NuboToolUI_Gradient::OnPointerDown(int, int, int)
{
    nubotools::BeginLineDrag(*m_canvas, kGradientDragMode);
    return true;
}

bool CZR_NuboToolUI_Gradient::OnPointerMove(int, int, int)
{
    if (m_canvas->GetDragMode() != kGradientDragMode)
        return true;
    int x = 0, y = 0;
    m_canvas->GetCursorPosition(x, y);
    TrackDrag(x, y);
    return false;
}

void CZR_NuboToolUI_Gradient::TrackDrag(int x, int y)
{
    CZR_NuboMatDragState& drag = m_canvas->GetDragState();
    double px = 0, py = 0;
    m_canvas->WindowToDocument(x, y, px, py);
    const RECT before =
        nubotools::LineWindowRect(*m_canvas, drag.startX, drag.startY, drag.currentX, drag.currentY, kLineMargin);
    nubotools::RestoreFromObjects(*m_canvas, before);
    CZR_NuboGraphicsContext& composite = m_canvas->GetCompositeSurface();
    if (cairo_t* cr = composite.GetCairo()) {
        nubotools::ViewScope view(*m_canvas, composite);
        static const double kDash[] = {2.0, 2.0};
        cairo_new_path(cr);
        cairo_set_dash(cr, kDash, 2, 0.0);
        cairo_set_source_rgb(cr, 0, 0, 1.0);
        cairo_set_line_width(cr, 1.0);
        cairo_move_to(cr, drag.startX * kUnitsPerInch, drag.startY * kUnitsPerInch);
        cairo_line_to(cr, px * kUnitsPerInch, py * kUnitsPerInch);
        cairo_stroke(cr);
    }
    drag.currentX = px;
    drag.currentY = py;
    const RECT after = nubotools::LineWindowRect(*m_canvas, drag.startX, drag.startY, px, py, kLineMargin);
    const RECT copy = nubotools::UnionRect(before, after);
    m_canvas->FlushToDragDC(&copy);
}

// One undoable edit, so a direction set by mistake can be taken back.
void CZR_NuboToolUI_Gradient::FinishDrag()
{
    const CZR_NuboMatDragState& drag = m_canvas->GetDragState();
    CZR_NuboPage* page = m_canvas->GetCurrentPage();
    NuboCanvasHost* host = m_canvas->GetHost();
    if (page) {
        CZR_NuboSelection& selection = page->GetSelection();
        ResetObjectChangeCounter();
        std::unique_ptr<NuboUndoRecorder> action = host ? host->NewUndoAction(kUndoGradient, 0) : nullptr;
        if (action)
            action->BeginAction(0);
        for (CZR_NuboObject* object : selection.GetObjects()) {
            if (!object || !HasGradient(*object))
                continue;
            if (action)
                action->RecordEditAppearance(*object, 0);
            object->SetGradientPoints(drag.startX, drag.startY, drag.currentX, drag.currentY);
            CountObjectChange();
        }
        if (GetObjectChangeCounter() != 0 && action) {
            action->EndAction(0);
            host->PushUndoAction(std::move(action));
        }
    }
    m_canvas->Redraw(0);
}

bool CZR_NuboToolUI_Gradient::OnPointerUp(int, int, int)
{
    if (m_canvas->GetDragMode() == kGradientDragMode)
        FinishDrag();
    m_canvas->GetDragState().EndDrag();
    if (m_canvas->GetDragMode() != 0) {
        m_canvas->SetDragMode(0);
        m_canvas->ReleaseMouse();
    }
    return true;
}

void CZR_NuboToolUI_Gradient::OnEscapeKey()
{
    OnPointerUp(0, 0, 0);
}
