/*
 * Paints the tile rows into an off-screen buffer and turns mouse input into switching, selecting
 * and reordering tiles. Procedure sends window messages to the mouse handlers and to RedrawNow,
 * which has Render rebuild m_back from the page's current layout and then copies a buffer to the
 * window. During a drag, OnMouseMove copies m_back to m_overlay and adds an insertion line;
 * m_overlayFlag tells RedrawNow which of the two to show. Scroll positions count rows, not pixels,
 * so a tile index is the first visible row plus the client y divided by the row height.
 */
#include "ui/controls/NuboControlCutTiles.h"

#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "document/NuboTileLayout.h"
#include "operations/preview/NuboShapePreview.h"
#include "platform/window/Gdi.h"
#include "platform/window/GdiExtras.h"
#include "platform/window/GdiFont.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/ListRowPainter.h"
#include "ui/framework/ControlScrollBar.h"
#include "ui/framework/WindowResourceBridge.h"

#include <algorithm>
#include <cairo.h>
#include <charconv>
#include <cstdlib>

namespace {

constexpr unsigned kCheckIcon = 485;
constexpr int kIconSize = 16;
constexpr int kInitialBufferHeight = 1000;
constexpr int kFontSize = 10;
constexpr COLORREF kListBackground = 0x323232; // RGB(50, 50, 50)
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;

ControlWindowClass g_cutTilesClass{u"WNDCLASS_CONTROL_CUT_TILES_LIST", nullptr, 0, false};

// Formatting with to_chars keeps the decimal point whatever the locale. A value too long for the
// buffer gives "?".
std::u16string Fixed2(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return result.ec == std::errc() ? std::u16string(buffer, result.ptr) : u"?";
}

} // namespace

std::u16string TileSizeLabel(const CZR_NuboTilingData_Tile& tile)
{
    // Tile edges are in units of 1/96 inch: left 96 and right 1248 give 1152 / 96 = "12.00".
    // Converting to double first keeps the fraction in the division.
    return Fixed2((double(tile.right) - tile.left) / 96.0) + u" x " + Fixed2((double(tile.bottom) - tile.top) / 96.0) +
           u" inch";
}

CZR_NuboControlCutTiles::CZR_NuboControlCutTiles(CutTilesHost* host) : m_host(host)
{
    // Procedure is a private member, so the class record at namespace scope gets it here, before
    // registration.
    g_cutTilesClass.procedure = Procedure;
    (void)RegisterControlWindowClass(g_cutTilesClass);
}

CZR_NuboControlCutTiles::~CZR_NuboControlCutTiles()
{
    UnbindObject();
}

bool CZR_NuboControlCutTiles::OnAttached()
{
    m_lastCount = 0;
    BindObject();
    // CS_DBLCLKS makes a quick second press arrive as WM_LBUTTONDBLCLK, which Procedure answers
    // with focus alone, so a double click in the check column switches the tile once. The style
    // belongs to the window class, not just to this window.
    SetClassLongPtrW(m_window, GCL_STYLE, GetClassLongPtrW(m_window, GCL_STYLE) | CS_DBLCLKS);
    if (m_view)
        m_view->verticalStep = kRowHeight;
    if (!m_check.icon)
        m_check.icon = static_cast<HICON>(
            LoadImageW(ProgramResourceModule(), MAKEINTRESOURCEW(kCheckIcon), IMAGE_ICON, kIconSize, kIconSize, 0));
    // 1000 pixels hold 12 full rows of 80; Render enlarges both buffers when more rows are shown.
    m_bufferHeight = kInitialBufferHeight;
    (void)m_back.CreateSurface(kBufferWidth, m_bufferHeight, kSurfaceWindow);
    (void)m_overlay.CreateSurface(kBufferWidth, m_bufferHeight, kSurfaceWindow);
    return true;
}

bool CZR_NuboControlCutTiles::Enable(bool enable)
{
    m_inputEnabled = enable;
    return true;
}

// Looked up anew on each use, since the host may change its page; null without a host or a page,
// which callers treat as an empty list.
CZR_NuboTileLayout* CZR_NuboControlCutTiles::Layout() const
{
    CZR_NuboPage* page = m_host ? m_host->GetTilePage() : nullptr;
    return page ? &page->GetTileLayout() : nullptr;
}

int CZR_NuboControlCutTiles::FirstVisibleRow()
{
    int x = 0;
    int y = 0;
    GetScrollPosition(x, y);
    return std::max(0, y);
}

void CZR_NuboControlCutTiles::UpdateScrollRange()
{
    CZR_NuboTileLayout* layout = Layout();
    const int tiles = layout ? static_cast<int>(layout->GetTileCount()) : 0;
    CZR_Rect client;
    GetClientRect(client);
    // Pixels that do not fit, rounded up to whole rows so that the last tile can be scrolled fully
    // into view: 10 tiles in a 300-pixel client leave 500 pixels over, which makes a range of 7,
    // and rows 7 to 9 then fit.
    const int overflow = kRowHeight * tiles - client.Height();
    if (m_view && m_view->verticalBar)
        m_view->verticalBar->SetRange(overflow > 0 ? (overflow + kRowHeight - 1) / kRowHeight : 0);
}

void CZR_NuboControlCutTiles::Render()
{
    CZR_Rect client;
    GetClientRect(client);
    CZR_NuboTileLayout* layout = Layout();
    const int tiles = layout ? static_cast<int>(layout->GetTileCount()) : 0;
    // The tiling editor may have replaced the tiles since: a current tile no longer there is let go.
    if (m_current && (!layout || std::none_of(layout->GetTiles().begin(), layout->GetTiles().end(),
                                              [this](const auto& tile) { return tile.get() == m_current; })))
        m_current = nullptr;
    int first = FirstVisibleRow();
    UpdateScrollRange();
    // A partly visible row counts too: 300 pixels show 3 full rows and part of a fourth.
    const int visible = client.Height() / kRowHeight + (client.Height() % kRowHeight ? 1 : 0);
    if (first >= tiles && first > 0) {
        first = std::max(0, first - visible);
        if (m_view)
            m_view->SetScrollPosition(0, first);
    }
    // Zero without a layout, which is why the drawing loop can use layout unchecked.
    const int shown = std::max(0, std::min(visible, tiles - first));
    m_contentHeight = kRowHeight * tiles;
    // The buffers grow together because a drag copies one into the other; they do not shrink again
    // here.
    if (kRowHeight * shown > m_bufferHeight) {
        m_bufferHeight = kRowHeight * shown;
        (void)m_back.CreateSurface(kBufferWidth, m_bufferHeight, kSurfaceWindow);
        (void)m_overlay.CreateSurface(kBufferWidth, m_bufferHeight, kSurfaceWindow);
    }
    if (!m_back.GetCairo())
        return;
    GdiFont font;
    font.SetFaceName(u"Arial");
    font.SetSize(kFontSize);
    m_back.SetFont(font);
    m_back.FillBackground(kListBackground);
    for (int i = 0; i < shown; ++i)
        if (const CZR_NuboTilingData_Tile* tile = layout->GetTile(size_t(first + i)))
            DrawTileRow(*tile, RECT{0, i * kRowHeight, std::max<int>(client.Width(), kBufferWidth), (i + 1) * kRowHeight});
    if (tiles != m_lastCount) {
        m_lastCount = tiles;
        if (m_view)
            m_view->UpdateScrollBars(0, 0);
    }
}

void CZR_NuboControlCutTiles::DrawTileRow(const CZR_NuboTilingData_Tile& tile, const RECT& rect)
{
    // The current row is recognised by the tile's address, so tiles with equal contents are not
    // confused.
    DrawListRowBackground(m_back, rect, &tile == m_current, ListRowStyle{kContentX, 1.0, {12}});
    const int t = rect.top;
    if (tile.active && m_check.icon)
        m_back.DrawIcon(m_check, kCheckLeft, t + 32, kIconSize, kIconSize);
    const RECT box{38, t + 4, 98, t + 64};
    m_back.FillRect(box, kWhite);
    m_back.StrokeRect(box, kBlack);
    if (CZR_NuboPage* page = m_host ? m_host->GetTilePage() : nullptr)
        if (CZR_NuboObject* root = page->GetRoot()) {
            // The preview borrows pointers to the root's direct children and is built again for
            // each row, so thumbnails follow changes to the page.
            CZR_NuboShapePreview preview;
            for (const auto& layer : root->GetChildren())
                preview.objects.push_back(layer.get());
            preview.DrawTile(tile, m_back, box);
        }
    m_back.SetSourceColor(kBlack);
    const std::u16string label = TileSizeLabel(tile);
    m_back.DrawText(label.c_str(), RECT{38, t + 68, 138, rect.bottom - 4}, 0);
}

void CZR_NuboControlCutTiles::RedrawNow()
{
    Render();
    if (!m_window)
        return;
    CZR_Rect client;
    GetClientRect(client);
    const RECT rect{0, 0, client.Width(), client.Height()};
    // Render has refreshed m_back alone; with the flag set, a repaint in mid-drag still shows the
    // overlay with its insertion line.
    CZR_NuboGraphicsContext& shown = m_overlayFlag == 1 ? m_overlay : m_back;
    if (HDC dc = GetDC(m_window)) {
        shown.StretchBlitToDC(rect, dc, rect);
        ReleaseDC(m_window, dc);
    }
}

void CZR_NuboControlCutTiles::GetContentSize(int& width, int& height)
{
    CZR_NuboTileLayout* layout = Layout();
    width = kBufferWidth;
    // The height is a number of rows, matching the unit of the scroll position, while the width is
    // in pixels.
    height = layout ? static_cast<int>(layout->GetTileCount()) : 0;
}

void CZR_NuboControlCutTiles::ScrollTo(int x, int y)
{
    if (m_view)
        m_view->UpdateScrollBars(x, y);
    m_overlayFlag = 0;
    RedrawNow();
}

void CZR_NuboControlCutTiles::OnScrolled(bool redraw)
{
    if (!redraw)
        return;
    m_overlayFlag = 0;
    RedrawNow();
}

CZR_NuboTilingData_Tile* CZR_NuboControlCutTiles::TileAt(int y)
{
    CZR_NuboTileLayout* layout = Layout();
    if (!layout || y < 0)
        return nullptr;
    const int index = FirstVisibleRow() + y / kRowHeight;
    return layout->GetTile(size_t(index));
}

bool CZR_NuboControlCutTiles::OnMouseDown(int x, int y)
{
    CZR_NuboTilingData_Tile* tile = TileAt(y);
    // A press below the last row also clears the current tile.
    m_current = tile;
    if (!tile)
        return false;
    if (x >= kCheckLeft && x <= kCheckRight) {
        tile->active = tile->active ? 0 : 1;
        if (m_host)
            m_host->RedrawPreviewTiles();
        m_overlayFlag = 0;
        RedrawNow();
        return true;
    }
    if (m_host)
        m_host->RedrawPreviewTiles();
    m_overlayFlag = 0;
    RedrawNow();
    m_pressX = x;
    m_pressY = y;
    // The same row arithmetic as TileAt, kept as an index because MoveTile takes positions.
    m_source = FirstVisibleRow() + y / kRowHeight;
    m_target = 0;
    // Drag states: 0 idle, 1 pressed but not yet moved far enough, 2 dragging. A release in state
    // 1 leaves the order alone.
    m_dragState = 1;
    SetCapture();
    return true;
}

void CZR_NuboControlCutTiles::OnMouseMove(int x, int y)
{
    if (m_dragState == 1) {
        // A movement of 5 pixels still counts as a click and 6 on either axis starts the drag; the
        // insertion line appears with the next move.
        if (std::abs(x - m_pressX) > kDragThreshold || std::abs(y - m_pressY) > kDragThreshold)
            m_dragState = 2;
        return;
    }
    if (m_dragState != 2)
        return;
    CZR_NuboTileLayout* layout = Layout();
    const int tiles = layout ? static_cast<int>(layout->GetTileCount()) : 0;
    const int first = FirstVisibleRow();
    // Picks the gap nearest the pointer. With first row 2 and y = 130, the pointer is 50 pixels
    // into the second visible row, past its middle, so the gap is 2 + 2 = 4 and the line is drawn
    // at y = 160. The clamp admits the gap after the last tile.
    const int gap = y / kRowHeight + (y % kRowHeight > kRowHeight / 2 ? 1 : 0);
    m_target = std::clamp(gap + first, 0, tiles);
    cairo_t* cr = m_overlay.GetCairo();
    if (!cr)
        return;
    CZR_Rect client;
    GetClientRect(client);
    const RECT rect{0, 0, client.Width(), client.Height()};
    // Starting from a fresh copy of m_back removes the line of the previous move without rendering
    // the thumbnails again.
    m_back.CopyTo(nullptr, m_overlay, &rect);
    const double lineY = double(m_target - first) * kRowHeight;
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
    cairo_move_to(cr, 0, lineY);
    cairo_line_to(cr, 400, lineY);
    cairo_stroke(cr);
    cairo_restore(cr);
    m_overlayFlag = 1;
    if (m_window)
        (void)m_overlay.BlitToWindow(m_window);
}

void CZR_NuboControlCutTiles::DropRow()
{
    if (CZR_NuboTileLayout* layout = Layout())
        (void)layout->MoveTile(m_source, m_target);
    // Dropping the overlay before invalidating makes the next paint show the rows in their new
    // order.
    m_overlayFlag = 0;
    if (m_window)
        InvalidateRect(m_window, nullptr, TRUE);
    m_dragState = 0;
}

void CZR_NuboControlCutTiles::OnMouseUp()
{
    ReleaseCapture();
    if (m_dragState == 2)
        DropRow();
    m_dragState = 0;
}

LRESULT CZR_NuboControlCutTiles::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* list = dynamic_cast<CZR_NuboControlCutTiles*>(CZR_Control::FromWindow(hwnd));
    if (!list || list->GetWindow() != hwnd)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // The signed 16-bit casts matter while the mouse is captured: a pointer above or left of the
    // window gives negative coordinates, so 0xFFF6 must read as -10.
    const int x = static_cast<int16_t>(lParam & 0xFFFF);
    const int y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
    switch (message) {
    case WM_PAINT: {
        // RedrawNow draws through its own device context; BeginPaint and EndPaint are still needed
        // to validate the update region, or WM_PAINT would keep coming.
        PAINTSTRUCT paint;
        BeginPaint(hwnd, &paint);
        list->RedrawNow();
        EndPaint(hwnd, &paint);
        return 1;
    }
    // Claims the background as erased, since each paint covers it from the buffer; erasing first
    // would flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    case WM_MOUSEMOVE:
        list->OnMouseMove(x, y);
        break;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        if (!list->m_inputEnabled || list->OnMouseDown(x, y))
            return 1;
        break;
    case WM_LBUTTONUP:
        SetFocus(hwnd);
        list->OnMouseUp();
        break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONUP:
        SetFocus(hwnd);
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
