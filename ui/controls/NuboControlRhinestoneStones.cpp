/*
 * Draws a set's stones as a grid of square cells into an off-screen surface and copies that
 * surface to the window. A change of size, scroll position or chosen stone goes through Render,
 * which redraws the surface, and then Present, which copies it; WM_PAINT only presents, so a
 * change stays invisible until Render has run. Render and OnLButtonDown turn cells into stone
 * indices with the same column count and scroll offset, and must stay in step.
 */
#include "ui/controls/NuboControlRhinestoneStones.h"

#include "document/NuboObject.h"
#include "document/NuboRhinestoneLibrary.h"
#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <algorithm>
#include <cairo.h>

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr uint32_t kStoneDrawFlags = 6;

ControlWindowClass g_stonesClass{u"WNDCLASS_CONTROLNUBOSTONES", nullptr, 0, false};

} // namespace

CZR_NuboControlRhinestoneStones::CZR_NuboControlRhinestoneStones()
{
    // Filled in here because Procedure is a private member, which the file-level initializer
    // cannot name.
    g_stonesClass.procedure = Procedure;
    (void)RegisterControlWindowClass(g_stonesClass);
}

CZR_NuboControlRhinestoneStones::~CZR_NuboControlRhinestoneStones()
{
    UnbindObject();
}

// Looked up on each call, so a changed set is picked up at once. The result can still be null,
// which callers test.
CZR_NuboRhinestoneSet* CZR_NuboControlRhinestoneStones::Set() const
{
    return m_set ? m_set : CZR_NuboRhinestoneLibrary::GetUserRhinestoneSet();
}

bool CZR_NuboControlRhinestoneStones::OnAttached()
{
    BindObject();
    // The style belongs to the window class, so it affects each window of that class. It makes
    // Windows report the second click of a pair as a double-click message.
    SetClassLongPtrW(m_window, GCL_STYLE, GetClassLongPtrW(m_window, GCL_STYLE) | CS_DBLCLKS);
    GetSize(m_width, m_height);
    // Whole columns only: a width of 390 gives 9 columns and 30 blank pixels. Below 40 it gives 0,
    // which drawing and clicking treat as nothing to show.
    m_columns = m_width / kCell;
    ResizeSurface(m_width, m_height);
    Render();
    return true;
}

void CZR_NuboControlRhinestoneStones::ResizeSurface(int width, int height)
{
    (void)m_surface.CreateSurface(width, height, kSurfaceWindow);
}

void CZR_NuboControlRhinestoneStones::OnSize()
{
    GetSize(m_width, m_height);
    m_columns = m_width / kCell;
    ResizeSurface(m_width, m_height);
    Render();
    Present();
}

void CZR_NuboControlRhinestoneStones::GetContentSize(int& width, int& height)
{
    width = m_width;
    const CZR_NuboRhinestoneSet* set = Set();
    const int count = set ? static_cast<int>(set->stones.size()) : 0;
    // Rounds up to full rows: 21 stones in 10 columns give (21 + 9) / 10 = 3 rows, 120 pixels.
    height = m_columns > 0 ? (count + m_columns - 1) / m_columns * kCell : 0;
}

void CZR_NuboControlRhinestoneStones::ScrollTo(int x, int y)
{
    // The view moves first, because Render asks for the scroll position again.
    if (m_view)
        m_view->SetScrollPosition(x, y);
    Render();
    Present();
}

void CZR_NuboControlRhinestoneStones::OnScrolled(bool redraw)
{
    Render();
    if (redraw)
        Present();
}

int CZR_NuboControlRhinestoneStones::ScrollY()
{
    int x = 0;
    int y = 0;
    GetScrollPosition(x, y);
    return std::max(0, y);
}

void CZR_NuboControlRhinestoneStones::SetCurrentStone(const CZR_NuboRhinestoneStone* stone)
{
    if (stone) {
        m_chosen = stone;
    } else {
        const CZR_NuboRhinestoneSet* set = Set();
        // A plain pointer into the set, which does not keep the stone alive.
        m_chosen = set && !set->stones.empty() ? set->stones.front().get() : nullptr;
    }
    Render();
    Present();
}

void CZR_NuboControlRhinestoneStones::Render()
{
    int width = 0;
    int height = 0;
    GetSize(width, height);
    // Catches a size change that did not come through OnSize. An empty window keeps the last
    // surface.
    if (width >= 1 && height >= 1 && (width != m_width || height != m_height)) {
        m_width = width;
        m_height = height;
        m_columns = width / kCell;
        ResizeSurface(width, height);
    }
    cairo_t* cr = m_surface.GetCairo();
    if (!cr)
        return;
    m_surface.FillBackground(kWhite);
    const CZR_NuboRhinestoneSet* set = Set();
    if (!set || m_columns < 1)
        return;
    const int scroll = ScrollY();
    const int count = static_cast<int>(set->stones.size());
    // With scroll 50 and height 200, rows 1 to 6 are drawn, and row 1 starts at y = 40 - 50 = -10,
    // partly cut off.
    const int firstRow = scroll / kCell;
    const int lastRow = (scroll + m_height) / kCell;
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = 0; column < m_columns; ++column) {
            const long long index = static_cast<long long>(row) * m_columns + column;
            // Indices only grow from here, so the first one past the end finishes the whole
            // drawing.
            if (index >= count)
                return;
            const CZR_NuboRhinestoneStone* stone = set->stones[size_t(index)].get();
            const int x = kCell * column;
            const int y = kCell * row - scroll;
            const RECT cell{x, y, x + kCell, y + kCell};
            if (stone && stone->object) {
                // The clip keeps a stone's drawing inside its cell; the restore lifts it for the
                // next one.
                cairo_save(cr);
                cairo_rectangle(cr, cell.left, cell.top, kCell, kCell);
                cairo_clip(cr);
                stone->object->DrawFitted(m_surface, cell, kStoneDrawFlags, 0, 0);
                cairo_restore(cr);
            }
            if (stone && stone == m_chosen) {
                cairo_save(cr);
                cairo_set_source_rgb(cr, 0.0, 0.0, 1.0);
                cairo_set_line_width(cr, 1.0);
                // Half-pixel offsets put the one-pixel line exactly on the cell's outermost
                // pixels, from 0.5 to 39.5.
                cairo_rectangle(cr, cell.left + 0.5, cell.top + 0.5, kCell - 1, kCell - 1);
                cairo_stroke(cr);
                cairo_restore(cr);
            }
        }
}

void CZR_NuboControlRhinestoneStones::Present()
{
    if (!m_window || !m_surface.GetSurface())
        return;
    const RECT rect{0, 0, m_width, m_height};
    if (HDC dc = GetDC(m_window)) {
        m_surface.StretchBlitToDC(rect, dc, rect);
        ReleaseDC(m_window, dc);
    }
}

void CZR_NuboControlRhinestoneStones::OnLButtonDown(int x, int y)
{
    const CZR_NuboRhinestoneSet* set = Set();
    // Negative values are refused before dividing, since -5 / 40 is 0 and would hit the first
    // column.
    if (!set || m_columns < 1 || x < 0 || y < 0 || x / kCell >= m_columns)
        return;
    // With 10 columns and scroll 50, a click at (85, 35) is row 85 / 40 = 2, column 2, so index
    // 22.
    const long long index = static_cast<long long>((y + ScrollY()) / kCell) * m_columns + x / kCell;
    if (index >= static_cast<long long>(set->stones.size()))
        return;
    m_chosen = set->stones[size_t(index)].get();
    Render();
    Present();
}

LRESULT CZR_NuboControlRhinestoneStones::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* grid = dynamic_cast<CZR_NuboControlRhinestoneStones*>(CZR_Control::FromWindow(hwnd));
    if (!grid || grid->GetWindow() != hwnd)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // BeginPaint marks the window as painted; without it Windows would keep sending WM_PAINT.
        BeginPaint(hwnd, &paint);
        grid->Present();
        EndPaint(hwnd, &paint);
        return 1;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        grid->OnLButtonDown(static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF));
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
