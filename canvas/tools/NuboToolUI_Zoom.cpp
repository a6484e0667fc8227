#include "canvas/tools/NuboToolUI_Zoom.h"

#include "canvas/NuboCanvasHost.h"
#include "canvas/NuboControlMatUI.h"
#include "canvas/options/NuboFooterActionSections.h"
#include "canvas/options/NuboFooterUI.h"
#include "document/NuboDocument.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kZoomBandMode = 17;
// A band no larger than this (window pixels, each way) is the wobble of a click.
constexpr double kClickSlack = 10.0;
constexpr double kZoomInFactor = 1.2;
constexpr double kZoomOutFactor = 0.8;

RECT BandRect(CZR_NuboControlMatUI& canvas, double x1, double y1, double x2, double y2)
{
    double ax = 0, ay = 0, bx = 0, by = 0;
    canvas.DocumentToWindow(x1, y1, ax, ay);
    canvas.DocumentToWindow(x2, y2, bx, by);
    return RECT{static_cast<LONG>(std::floor(std::min(ax, bx))), static_cast<LONG>(std::floor(std::min(ay, by))),
                static_cast<LONG>(std::ceil(std::max(ax, bx))), static_cast<LONG>(std::ceil(std::max(ay, by)))};
}

RECT Grown(const RECT& r, int by)
{
    return RECT{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

RECT Union(const RECT& a, const RECT& b)
{
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

void ShowPointer(CZR_NuboControlMatUI& canvas, int x, int y)
{
    NuboCanvasHost* host = canvas.GetHost();
    if (!host)
        return;
    double px = 0, py = 0;
    canvas.WindowToDocument(x, y, px, py);
    const double factor = canvas.GetUnitFactor();
    host->ShowCursorPosition(px * factor, py * factor);
}

} // namespace

bool CZR_NuboToolUI_Zoom::OnPointerDown(int, int, int)
{
    int x = 0, y = 0;
    m_canvas->GetCursorPosition(x, y);
    double px = 0, py = 0;
    m_canvas->WindowToDocument(x, y, px, py);
    m_canvas->GetDragState().moved = false;
    m_canvas->BeginDrag(kZoomBandMode, nullptr, px, py);
    return true;
}

bool CZR_NuboToolUI_Zoom::OnPointerMove(int, int, int)
{
    int x = 0, y = 0;
    m_canvas->GetCursorPosition(x, y);
    if (m_canvas->GetDragMode() != kZoomBandMode)
        return true;
    TrackDrag(x, y);
    return false;
}

void CZR_NuboToolUI_Zoom::TrackDrag(int x, int y)
{
    CZR_NuboMatDragState& drag = m_canvas->GetDragState();
    const RECT erase = Grown(BandRect(*m_canvas, drag.startX, drag.startY, drag.currentX, drag.currentY), 2);
    double px = 0, py = 0;
    m_canvas->WindowToDocument(x, y, px, py);
    if (m_canvas->IsSpaceDown() && m_canvas->GetToolStack().size() <= 1) {
        drag.startX += px - drag.currentX;
        drag.startY += py - drag.currentY;
    }
    drag.currentX = px;
    drag.currentY = py;
    const RECT band = BandRect(*m_canvas, drag.startX, drag.startY, px, py);
    if (!drag.moved) {
        if (band.right - band.left <= kClickSlack && band.bottom - band.top <= kClickSlack)
            return;
        drag.moved = true;
    }
    ShowPointer(*m_canvas, x, y);
    CZR_NuboGraphicsContext& composite = m_canvas->GetCompositeSurface();
    CZR_NuboGraphicsContext& objects = m_canvas->GetObjectSurface();
    if (objects.GetSurface()) {
        const POINT at{erase.left, erase.top};
        objects.CopyTo(&at, composite, &erase);
    }
    m_canvas->DrawSelectionOverlay(composite);
    if (cairo_t* cr = composite.GetCairo()) {
        composite.Save();
        static const double kDash[] = {2.0, 2.0};
        cairo_set_dash(cr, kDash, 2, 0.0);
        cairo_set_source_rgb(cr, 0, 0, 1.0);
        cairo_set_line_width(cr, 1.0);
        cairo_rectangle(cr, band.left + 0.5, band.top + 0.5, band.right - band.left, band.bottom - band.top);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0.0);
        composite.Restore();
    }
    const RECT copy = Union(erase, Grown(band, 2));
    m_canvas->FlushToDragDC(&copy);
}

bool CZR_NuboToolUI_Zoom::OnPointerUp(int, int, int)
{
    if (m_canvas->GetDragMode() == kZoomBandMode)
        FinishDrag(true);
    m_canvas->GetDragState().EndDrag();
    if (m_canvas->GetDragMode() != 0) {
        m_canvas->SetDragMode(0);
        m_canvas->ReleaseMouse();
    }
    return true;
}

void CZR_NuboToolUI_Zoom::OnEscapeKey()
{
    if (m_canvas->GetDragMode() != kZoomBandMode)
        return;
    FinishDrag(false);
    m_canvas->GetDragState().EndDrag();
    m_canvas->SetDragMode(0);
    m_canvas->ReleaseMouse();
}

void CZR_NuboToolUI_Zoom::FinishDrag(bool apply)
{
    CZR_NuboMatDragState& drag = m_canvas->GetDragState();
    const double left = std::min(drag.startX, drag.currentX), right = std::max(drag.startX, drag.currentX);
    const double top = std::min(drag.startY, drag.currentY), bottom = std::max(drag.startY, drag.currentY);
    NuboCanvasHost* host = m_canvas->GetHost();
    CZR_NuboDocument* document = m_canvas->GetDocument();
    if (!apply) {
        m_canvas->Redraw(0);
    } else if (drag.moved) {
        const RECT pixels{static_cast<LONG>(std::lround(left * 96)), static_cast<LONG>(std::lround(top * 96)),
                          static_cast<LONG>(std::lround(right * 96)), static_cast<LONG>(std::lround(bottom * 96))};
        m_canvas->ZoomToRect(pixels);
        if (host) {
            if (CZR_NuboFooterUI* bar = host->GetOptionsBar())
                if (auto* zoom = bar->GetZoomSection())
                    zoom->UpdateZoomReadout();
            host->ShowZoom(m_canvas->GetZoom());
        }
    } else if (host && document) {
        const double factor = m_canvas->IsAltDown() ? kZoomOutFactor : kZoomInFactor;
        host->ZoomAt(document->GetMatZoom() * factor, left, top);
    }
    int x = 0, y = 0;
    m_canvas->GetCursorPosition(x, y);
    ShowPointer(*m_canvas, x, y);
}

bool CZR_NuboToolUI_Zoom::PushForModifiers(int flags)
{
    if ((flags & kModifierControl) && m_canvas->GetToolStack().size() <= 1)
        return m_canvas->PushArrowTool();
    // Alt carries the Shift bit, so Shift alone asks for the zoom-out tool too.
    if (flags & kModifierAlt)
        return m_canvas->PushZoomOutTool();
    return false;
}
