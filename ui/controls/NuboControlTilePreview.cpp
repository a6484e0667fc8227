#include "ui/controls/NuboControlTilePreview.h"

#include "document/NuboDocument.h"
#include "document/NuboPage.h"
#include "document/NuboTileLayout.h"
#include "platform/window/Painting.h"
#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <cairo.h>

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

ControlWindowClass g_tilePreviewClass{u"WNDCLASS_NUBO_TILE_PREVIEW", nullptr, 0, false};
ControlWindowClass g_cutTilePreviewClass{u"WNDCLASS_NUBO_CUT_TILE_PREVIEW", nullptr, 0, false};

// The edge scope each tool looks for under a press.
uint32_t ScopeOfTool(int mode)
{
    switch (mode) {
    case 1:
        return kEdgeHorizontalExtended;
    case 2:
        return kEdgeVerticalLine;
    case 3:
        return kEdgeVerticalExtended;
    default:
        return kEdgeHorizontalLine;
    }
}

} // namespace

// ---- Tiling editor ------------------------------------------------------------------------------

CZR_NuboControlTilePreview::CZR_NuboControlTilePreview(TilePreviewHost* host) : m_host(host)
{
    g_tilePreviewClass.procedure = Procedure;
    (void)RegisterControlWindowClass(g_tilePreviewClass);
}

// The layout may go before the preview: the destructor leaves it alone.
CZR_NuboControlTilePreview::~CZR_NuboControlTilePreview() = default;

void CZR_NuboControlTilePreview::BindLayout(CZR_NuboTileLayout* layout)
{
    m_layout = layout;
    m_renderer.tileLayout = layout;
}

bool CZR_NuboControlTilePreview::OnAttached()
{
    CZR_NuboControlObjectPreview::OnAttached();
    BindLayout(m_host ? m_host->GetTileLayout() : nullptr);
    m_cursorNS.handle = LoadCursorW(nullptr, IDC_SIZENS);
    m_cursorWE.handle = LoadCursorW(nullptr, IDC_SIZEWE);
    return true;
}

void CZR_NuboControlTilePreview::ResizeSurface(int width, int height)
{
    m_surface.SetDeviceScale(WindowDeviceScale(m_window));
    (void)m_surface.CreateSurface(width, height, kSurfaceWindow);
    m_cache.SetDeviceScale(WindowDeviceScale(m_window));
    (void)m_cache.CreateSurface(width, height, kSurfaceArgb32);
}

void CZR_NuboControlTilePreview::DrawObjects(int32_t mode)
{
    CZR_NuboControlObjectPreview::DrawObjects(mode);
    m_surface.CopyTo(nullptr, m_cache, nullptr);
}

void CZR_NuboControlTilePreview::DrawOverlay()
{
    m_renderer.DrawTiles(m_surface);
}

void CZR_NuboControlTilePreview::Relayout()
{
    int width = 0;
    int height = 0;
    GetSize(width, height);
    m_surface.SetDeviceScale(WindowDeviceScale(m_window));
    if (width > m_width || height > m_height)
        (void)m_surface.CreateSurface(width, height, kSurfaceWindow);
    m_width = width;
    m_height = height;
    m_viewport = RECT{0, 0, width, height};
    cairo_t* cr = m_surface.GetCairo();
    if (!cr)
        return;
    m_surface.FillBackground(kWhite);
    cairo_set_line_width(cr, 1.0);
    DrawGrid();
    DrawObjects(0);
}

void CZR_NuboControlTilePreview::RedrawTiles()
{
    m_cache.CopyTo(nullptr, m_surface, nullptr);
    m_renderer.DrawTiles(m_surface);
    Present();
}

bool CZR_NuboControlTilePreview::GuideIsHorizontal() const
{
    if (m_state == kDraggingEdge)
        return m_layout && m_layout->dragGroup && m_layout->dragGroup->IsHorizontal();
    const int mode = m_host ? m_host->GetToolMode() : 0;
    return mode == 0 || mode == 1;
}

void CZR_NuboControlTilePreview::Blit()
{
    CZR_NuboControlObjectPreview::Blit();
    if (!m_window || (m_state != kSplitting && m_state != kDraggingEdge))
        return;
    if (HDC dc = GetDC(m_window)) {
        if (GuideIsHorizontal()) {
            MoveToEx(dc, 0, m_lastY, nullptr);
            LineTo(dc, m_width, m_lastY);
        } else {
            MoveToEx(dc, m_lastX, 0, nullptr);
            LineTo(dc, m_lastX, m_height);
        }
        ReleaseDC(m_window, dc);
    }
}

bool CZR_NuboControlTilePreview::OnLButtonDown(int x, int y)
{
    if (!IsInputEnabled())
        return true;
    m_lastX = x;
    m_lastY = y;
    double px = 0.0;
    double py = 0.0;
    ClientToInches(x, y, px, py);
    const int mode = m_host ? m_host->GetToolMode() : 0;
    if (m_layout) {
        if (std::unique_ptr<TileEdgeGroup> edge = m_layout->HitTestEdge(px, py, ScopeOfTool(mode))) {
            m_layout->dragGroup = std::move(edge);
            m_state = kDraggingEdge;
            SetCapture();
            return true;
        }
        if (mode == 4)
            if (CZR_NuboTilingData_Tile* tile = m_layout->FindTileAt(px, py)) {
                (void)m_layout->RemoveTile(tile);
                RedrawTiles();
                m_state = kIdle;
                if (m_host)
                    m_host->UpdateTileChoices();
                return true;
            }
    }
    m_state = kSplitting;
    SetCapture();
    return true;
}

bool CZR_NuboControlTilePreview::OnMouseMove(int x, int y, WPARAM)
{
    if (!IsInputEnabled())
        return false;
    if (m_state == kSplitting || m_state == kDraggingEdge) {
        m_lastX = x;
        m_lastY = y;
        Present();
        return false;
    }
    double px = 0.0;
    double py = 0.0;
    ClientToInches(x, y, px, py);
    std::unique_ptr<TileEdgeGroup> edge = m_layout ? m_layout->HitTestEdge(px, py, kEdgeAnyTool) : nullptr;
    if (edge) {
        m_state = edge->IsHorizontal() ? kOverHorizontalEdge : kOverVerticalEdge;
        (m_state == kOverHorizontalEdge ? m_cursorNS : m_cursorWE).Apply();
    } else if (m_state != kIdle) {
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    }
    return false;
}

bool CZR_NuboControlTilePreview::OnLButtonUp(int x, int y)
{
    double px = 0.0;
    double py = 0.0;
    ClientToInches(x, y, px, py);
    if (m_state == kSplitting) {
        ReleaseCapture();
        m_state = kIdle;
        static constexpr int32_t kSplitOfTool[] = {kSplitAllHorizontal, kSplitOneHorizontal, kSplitAllVertical,
                                                   kSplitOneVertical};
        const int mode = m_host ? m_host->GetToolMode() : 0;
        const bool changed = m_layout && mode >= 0 && mode < 4 && m_layout->SplitAt(px, py, kSplitOfTool[mode]);
        RedrawTiles();
        if (changed && m_host)
            m_host->UpdateTileChoices();
    } else if (m_state == kDraggingEdge) {
        ReleaseCapture();
        m_state = kIdle;
        if (m_layout) {
            (void)m_layout->MoveEdge(px, py, m_layout->dragGroup.get());
            m_layout->dragGroup.reset();
        }
        RedrawTiles();
        if (m_host)
            m_host->UpdateTileChoices();
    }
    m_state = kIdle;
    return false;
}

// ---- Cut dialog's tile preview ------------------------------------------------------------------

CZR_NuboControlCutTilePreview::CZR_NuboControlCutTilePreview(CZR_NuboDocument* document)
    : CZR_NuboControlTilePreview(nullptr), m_document(document)
{
    g_cutTilePreviewClass.procedure = Procedure;
    (void)RegisterControlWindowClass(g_cutTilePreviewClass);
}

CZR_NuboControlCutTilePreview::~CZR_NuboControlCutTilePreview()
{
    tileEvent.ClearHandlers();
}

bool CZR_NuboControlCutTilePreview::OnAttached()
{
    CZR_NuboControlTilePreview::OnAttached();
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    BindLayout(page ? &page->GetTileLayout() : nullptr);
    return true;
}

bool CZR_NuboControlCutTilePreview::OnLButtonDown(int x, int y)
{
    if (!IsInputEnabled())
        return true;
    m_lastX = x;
    m_lastY = y;
    double px = 0.0;
    double py = 0.0;
    ClientToInches(x, y, px, py);
    CZR_NuboTilingData_Tile* tile = m_layout ? m_layout->FindTileAt(px, py) : nullptr;
    if (tile) {
        tile->active = tile->active ? 0 : 1;
        RedrawTiles();
    }
    tileEvent.Fire(tile);
    return false;
}
