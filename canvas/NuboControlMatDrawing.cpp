// The canvas's surfaces and the copies from them to the window. Composing the layers (mat, objects,
// overlays, rulers, caret) belongs to the canvas drawing part of the program; until it lands the
// composite stays a white pane and the drawing operations below draw nothing.

#include "canvas/NuboControlMatUI.h"
#include "canvas/NuboToolUI.h"
#include "platform/window/Gdi.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"

#include <cairo.h>

namespace {

constexpr COLORREF kBlankPane = RGB(255, 255, 255);

void MakeSurface(CZR_NuboGraphicsContext& surface, int width, int height, int32_t kind)
{
    (void)surface.CreateSurface(width, height, kind);
}

} // namespace

void CZR_NuboControlMatUI::ResizeSurfaces()
{
    const int width = m_clientWidth > 0 ? m_clientWidth : 1;
    const int height = m_clientHeight > 0 ? m_clientHeight : 1;
    MakeSurface(m_matSurface, width, height, kSurfaceArgb32);
    MakeSurface(m_horizontalRulerSurface, width, m_rulerThickness, kSurfaceArgb32);
    MakeSurface(m_verticalRulerSurface, m_rulerThickness, height, kSurfaceArgb32);
    MakeSurface(m_objectSurface, width, height, kSurfaceWindow);
    ResizeCompositeSurface(width, height);
    MakeSurface(m_previewSurface, width, height, kSurfaceWindow);
    MakeSurface(m_toolSurface, width, height, kSurfaceWindow);
}

void CZR_NuboControlMatUI::ResizeCompositeSurface(int width, int height)
{
    const bool fresh = m_compositeSurface.GetWidth() != width || m_compositeSurface.GetHeight() != height ||
                       !m_compositeSurface.GetSurface();
    MakeSurface(m_compositeSurface, width, height, kSurfaceWindow);
    if (fresh && m_compositeSurface.GetSurface())
        m_compositeSurface.FillBackground(kBlankPane);
}

void CZR_NuboControlMatUI::Flush()
{
    if (!m_window || !m_compositeSurface.GetSurface())
        return;
    HDC dc = GetDC(m_window);
    if (!dc)
        return;
    m_compositeSurface.BlitToDC(0, 0, dc, 0, 0, m_clientWidth, m_clientHeight);
    ReleaseDC(m_window, dc);
}

void CZR_NuboControlMatUI::FlushRulers()
{
    if (!m_window || !m_compositeSurface.GetSurface())
        return;
    HDC dc = GetDC(m_window);
    if (!dc)
        return;
    m_compositeSurface.BlitToDC(0, 0, dc, 0, 0, m_clientWidth, m_rulerThickness);
    m_compositeSurface.BlitToDC(0, 0, dc, 0, 0, m_rulerThickness, m_clientHeight);
    ReleaseDC(m_window, dc);
}

void CZR_NuboControlMatUI::FlushToDragDC(const RECT* rect)
{
    if (!m_dragState.dc || !m_compositeSurface.GetSurface())
        return;
    const RECT all{0, 0, m_clientWidth, m_clientHeight};
    const RECT& r = rect ? *rect : all;
    m_compositeSurface.BlitToDC(r.left, r.top, m_dragState.dc, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void CZR_NuboControlMatUI::PaintCompositeForTool()
{
    if (m_objectSurface.GetSurface() && m_toolSurface.GetSurface())
        m_objectSurface.PaintOnto(m_toolSurface, 0, 0);
    if (m_currentTool)
        m_currentTool->OnCompositeReady();
}

void CZR_NuboControlMatUI::RepaintIfAttached()
{
    if (m_window)
        Repaint();
}

void CZR_NuboControlMatUI::InvalidateWindow()
{
    if (m_window)
        InvalidateRect(m_window, nullptr, FALSE);
}

void CZR_NuboControlMatUI::SetRulersVisible(bool visible, bool invalidate)
{
    m_rulersVisible = visible;
    if (invalidate)
        InvalidateWindow();
}

// ---- Declared for the canvas drawing part --------------------------------------------------------------------------

void CZR_NuboControlMatUI::Redraw(int)
{
    InvalidateWindow();
}

void CZR_NuboControlMatUI::Repaint()
{
    Flush();
}

void CZR_NuboControlMatUI::DrawObjectLayer(CZR_NuboGraphicsContext&, int) {}

void CZR_NuboControlMatUI::DrawPageObjects(CZR_NuboPage*, CZR_NuboGraphicsContext&, int) {}

void CZR_NuboControlMatUI::DrawObjectTree(CZR_NuboObject*, CZR_NuboGraphicsContext&, int) {}

void CZR_NuboControlMatUI::DrawSelectionOverlay(CZR_NuboGraphicsContext&) {}

void CZR_NuboControlMatUI::DrawDistortOverlay(CZR_NuboGraphicsContext&) {}

void CZR_NuboControlMatUI::DrawCropOverlay(CZR_NuboGraphicsContext&, double, double, double, double) {}

void CZR_NuboControlMatUI::DrawRulers() {}

void CZR_NuboControlMatUI::DrawRulerOverlay(bool) {}

bool CZR_NuboControlMatUI::ShowOutputPreview(CZR_NuboOutputObjects*, CZR_NuboOutputObjects*, uint32_t)
{
    return false;
}

void CZR_NuboControlMatUI::DrawPreviewObject(CZR_NuboObject*, CZR_NuboGraphicsContext&, int, int) {}

void CZR_NuboControlMatUI::DrawPrintMarginBox(CZR_NuboGraphicsContext&) {}

void CZR_NuboControlMatUI::DrawMatLayer(CZR_NuboGraphicsContext& surface)
{
    if (surface.GetSurface())
        surface.FillBackground(kBlankPane);
}

void CZR_NuboControlMatUI::UpdateTextCaret() {}

void CZR_NuboControlMatUI::BeginTextCaret() {}

void CZR_NuboControlMatUI::OnCaretTimer() {}
