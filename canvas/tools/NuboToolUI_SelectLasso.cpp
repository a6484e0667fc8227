#include "canvas/tools/NuboToolUI_SelectLasso.h"

#include "canvas/NuboCanvasHost.h"
#include "canvas/NuboControlMatUI.h"
#include "core/DocumentUnits.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboObjectShapeFreehand.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"

#include <cairo.h>

namespace {

constexpr int kLassoDragMode = 20;
// Selecting takes the objects the outline touches too.
constexpr uint32_t kTouching = 0x100;

} // namespace

CZR_NuboToolUI_SelectLasso::CZR_NuboToolUI_SelectLasso(CZR_NuboControlMatUI* canvas) : CZR_NuboToolUI(canvas) {}

CZR_NuboToolUI_SelectLasso::~CZR_NuboToolUI_SelectLasso()
{
    if (m_canvas && m_stroke && m_canvas->strokeObject == m_stroke.get())
        m_canvas->strokeObject = nullptr;
}

bool CZR_NuboToolUI_SelectLasso::OnPointerDown(int, int, int)
{
    int x = 0, y = 0;
    m_canvas->GetCursorPosition(x, y);
    double px = 0, py = 0;
    m_canvas->WindowToDocument(x, y, px, py);
    m_canvas->GetDragState().moved = false;
    m_canvas->BeginDrag(kLassoDragMode, nullptr, px, py);
    m_stroke = std::make_unique<CZR_NuboObjectShapeFreehandLasso>();
    m_canvas->strokeObject = m_stroke.get();
    m_stroke->AddPoint(px, py);
    return true;
}

bool CZR_NuboToolUI_SelectLasso::OnPointerMove(int, int, int)
{
    int x = 0, y = 0;
    m_canvas->GetCursorPosition(x, y);
    if (m_canvas->GetDragMode() != kLassoDragMode)
        return true;
    TrackDrag(x, y);
    return false;
}

void CZR_NuboToolUI_SelectLasso::TrackDrag(int x, int y)
{
    if (!m_stroke)
        return;
    double px = 0, py = 0;
    m_canvas->WindowToDocument(x, y, px, py);
    const PointList& points = m_stroke->GetPoints();
    if (points.empty()) {
        m_stroke->AddPoint(px, py);
        return;
    }
    const PointD last = *points.back();
    m_stroke->AddPoint(px, py);
    CZR_NuboGraphicsContext& composite = m_canvas->GetCompositeSurface();
    if (cairo_t* cr = composite.GetCairo()) {
        const int depth = composite.GetSaveDepth();
        composite.Save();
        m_canvas->ApplyViewTransform(composite);
        static const double kDash[] = {2.0, 2.0};
        cairo_set_dash(cr, kDash, 2, 0.0);
        cairo_set_source_rgb(cr, 0, 0, 1.0);
        cairo_set_line_width(cr, 1.0);
        cairo_move_to(cr, last.x, last.y);
        cairo_line_to(cr, px * kUnitsPerInch, py * kUnitsPerInch);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0.0);
        while (composite.GetSaveDepth() > depth)
            composite.Restore();
    }
    m_canvas->Flush();
}

void CZR_NuboToolUI_SelectLasso::FinishDrag()
{
    if (!m_stroke)
        return;
    std::unique_ptr<CZR_NuboObjectShape> outline = m_stroke->BuildShape();
    CZR_NuboPage* page = m_canvas->GetCurrentPage();
    if (outline && page) {
        CZR_NuboSelection& selection = page->GetSelection();
        selection.DeselectAll();
        const auto& subPaths = outline->OwnPathList().SubPaths();
        if (!subPaths.empty() && subPaths.front()) {
            CZR_NuboObject::HitTestLassoChildren(page->GetRoot(), *subPaths.front(), 0u, &selection);
            // With Shift the objects the outline crosses join those inside it; the touch test of
            // an outline sees crossings only, so the inside ones are taken first.
            if (m_canvas->IsShiftDown())
                CZR_NuboObject::HitTestLassoChildren(page->GetRoot(), *subPaths.front(), kTouching, &selection);
        }
        outline.reset();
        CZR_NuboGraphicsContext& objects = m_canvas->GetObjectSurface();
        if (objects.GetSurface())
            objects.PaintOnto(m_canvas->GetCompositeSurface(), 0, 0);
        m_canvas->DrawSelectionOverlay(m_canvas->GetCompositeSurface());
        m_canvas->Flush();
        if (NuboCanvasHost* host = m_canvas->GetHost())
            host->OnSelectionChanged(&selection, 0);
    }
    if (m_canvas->strokeObject == m_stroke.get())
        m_canvas->strokeObject = nullptr;
    m_stroke.reset();
}

bool CZR_NuboToolUI_SelectLasso::OnPointerUp(int, int, int)
{
    if (m_canvas->GetDragMode() != kLassoDragMode)
        return true;
    FinishDrag();
    m_canvas->GetDragState().EndDrag();
    m_canvas->SetDragMode(0);
    m_canvas->ReleaseMouse();
    return true;
}

void CZR_NuboToolUI_SelectLasso::OnEscapeKey()
{
    OnPointerUp(0, 0, 0);
}
