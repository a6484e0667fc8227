/*
 * Draws a palette as rows of coloured squares on an off-screen surface and copies that surface to
 * the window, so WM_PAINT only copies and computes nothing. RebuildSwatches does the drawing;
 * attaching, scrolling, resizing and clicking go through it, and Blit or WM_PAINT then shows the
 * result. The colours come from the dialog's traceImage and the on/off flags from its Params(),
 * read anew on each rebuild. Drawing and hit testing must use the same column count and first row,
 * or a click would switch another swatch than the one under it.
 */
#include "dialogs/trace/NuboControlAutotrace4Palette.h"

#include "dialogs/trace/NuboAutotrace4Dialog.h"
#include "operations/trace/TraceParams.h"
#include "platform/window/Gdi.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <cairo.h>

#include <algorithm>

namespace {

ControlWindowClass g_paletteClass;

// A control narrower than one swatch still shows one column, so the rows can be counted.
int ColumnsFor(int width)
{
    // Whole columns only: a width of 400 gives 12, and a width of 20 gives 0, raised to 1.
    return std::max(1, width / CZR_NuboControlAutotrace4Palette::kSwatchSize);
}

} // namespace

CZR_NuboControlAutotrace4Palette::CZR_NuboControlAutotrace4Palette(CZR_NuboAutotrace4Dialog* dialog)
    : m_dialog(dialog)
{
    g_paletteClass.name = u"WNDCLASS_CONTROLNUBOAUTOTRACEPALETTE";
    g_paletteClass.procedure = Procedure;
    (void)RegisterControlWindowClass(g_paletteClass);
}

CZR_NuboControlAutotrace4Palette::~CZR_NuboControlAutotrace4Palette()
{
    UnbindObject();
}

bool CZR_NuboControlAutotrace4Palette::OnAttached()
{
    BindObject();
    if (!m_window)
        return true;
    // This changes the window class and so each window made from it. The second press of a quick
    // pair then arrives as WM_LBUTTONDBLCLK, not as WM_LBUTTONDOWN.
    SetClassLongPtrW(m_window, GCL_STYLE, GetClassLongPtrW(m_window, GCL_STYLE) | CS_DBLCLKS);
    if (m_view)
        m_view->verticalStep = kSwatchSize;
    RECT client{};
    ::GetClientRect(m_window, &client);
    m_clientWidth = client.right;
    m_clientHeight = client.bottom;
    m_columns = ColumnsFor(m_clientWidth);
    (void)m_surfaceContext.CreateSurface(m_clientWidth, m_clientHeight, kSurfaceArgb32);
    RebuildSwatches();
    return true;
}

void CZR_NuboControlAutotrace4Palette::GetContentSize(int& width, int& height)
{
    // Pixels across but rows down, matching the vertical step set in OnAttached. m_rows dates from
    // the last rebuild that found colours.
    width = m_clientWidth;
    height = m_rows;
}

void CZR_NuboControlAutotrace4Palette::ScrollTo(int x, int y)
{
    if (m_view)
        m_view->SetScrollPosition(x, y);
    // This only queues a paint, which is handled after RebuildSwatches has renewed the surface.
    if (m_window)
        InvalidateRect(m_window, nullptr, FALSE);
    RebuildSwatches();
}

void CZR_NuboControlAutotrace4Palette::Invalidate()
{
    RebuildSwatches();
    Blit();
}

void CZR_NuboControlAutotrace4Palette::OnScrolled(bool redraw)
{
    RebuildSwatches();
    if (redraw)
        Blit();
}

void CZR_NuboControlAutotrace4Palette::OnSize()
{
    if (!m_window)
        return;
    RECT client{};
    ::GetClientRect(m_window, &client);
    m_clientWidth = client.right;
    m_columns = ColumnsFor(m_clientWidth);
    m_clientHeight = client.bottom;
    ResizeSurface(m_clientWidth, m_clientHeight);
    RebuildSwatches();
    Blit();
}

void CZR_NuboControlAutotrace4Palette::ResizeSurface(int width, int height)
{
    (void)m_surfaceContext.CreateSurface(width, height, kSurfaceArgb32);
}

void CZR_NuboControlAutotrace4Palette::Blit()
{
    if (!m_window)
        return;
    const RECT source{0, 0, m_clientWidth, m_clientHeight};
    RECT client{};
    ::GetClientRect(m_window, &client);
    if (HDC dc = GetDC(m_window)) {
        m_surfaceContext.StretchBlitToDC(source, dc, client);
        ReleaseDC(m_window, dc);
    }
}

int CZR_NuboControlAutotrace4Palette::FirstRow()
{
    int x = 0;
    int y = 0;
    GetScrollPosition(x, y);
    // The vertical position is already a row number, so it needs no division by the swatch size.
    return std::max(0, y);
}

void CZR_NuboControlAutotrace4Palette::RebuildSwatches()
{
    const int firstRow = FirstRow();
    if (m_window) {
        RECT client{};
        ::GetClientRect(m_window, &client);
        // Catches a size change that has not come through OnSize. An empty client area keeps the
        // old surface and column count.
        if (client.right > 0 && client.bottom > 0 &&
            (client.right != m_clientWidth || client.bottom != m_clientHeight)) {
            m_clientWidth = client.right;
            m_clientHeight = client.bottom;
            m_columns = ColumnsFor(m_clientWidth);
            ResizeSurface(m_clientWidth, m_clientHeight);
        }
    }
    cairo_t* cr = m_surfaceContext.GetCairo();
    if (!cr)
        return;
    // Cleared before the checks below, so that without a palette no old swatches stay on the
    // surface.
    m_surfaceContext.FillBackground(RGB(255, 255, 255));
    if (!m_dialog)
        return;
    const std::vector<PaletteEntry>& entries = m_dialog->traceImage.GetPalette();
    if (entries.empty())
        return;
    const int columns = std::max(1, m_columns);
    const int count = static_cast<int>(entries.size());
    // Rounded up for a partly filled last row: 70 colours in 8 columns give (70 + 7) / 8 = 9. It
    // is set before the check below, so the count is right even when scrolled past the end.
    m_rows = (count + columns - 1) / columns;
    const int first = columns * firstRow;
    if (first >= count)
        return;
    const uint8_t* enabled = m_dialog->Params().colourEnabled;
    cairo_save(cr);
    cairo_set_line_width(cr, 1);
    for (int index = first; index < count; ++index) {
        const int offset = index - first;
        const int x = kSwatchSize * (offset % columns);
        const int y = kSwatchSize * (offset / columns);
        // Rows only go down from here, so the first one that starts below the client ends the
        // loop. A row cut by the lower edge is still drawn.
        if (y >= m_clientHeight)
            break;
        const PaletteEntry& entry = entries[static_cast<size_t>(index)];
        cairo_rectangle(cr, x, y, kSwatchSize, kSwatchSize);
        cairo_set_source_rgb(cr, entry.red / 255.0, entry.green / 255.0, entry.blue / 255.0);
        cairo_fill(cr);
        // The flags are read for the first 256 colours only; later ones are drawn unmarked, and
        // OnLButtonDown refuses to switch them.
        if (index < 256 && enabled[index] == 0) {
            cairo_move_to(cr, x - 2, y - 2);
            cairo_line_to(cr, x + 30, y + 30);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_stroke(cr);
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + 32, y + 32);
            cairo_set_source_rgb(cr, 1, 0, 0);
            cairo_stroke(cr);
        }
    }
    cairo_restore(cr);
}

void CZR_NuboControlAutotrace4Palette::OnLButtonDown(int x, int y)
{
    if (!m_dialog)
        return;
    const std::vector<PaletteEntry>& entries = m_dialog->traceImage.GetPalette();
    if (entries.empty() || x < 0 || y < 0)
        return;
    const int columns = std::max(1, m_columns);
    // A click right of the last whole column names no swatch.
    if (x / kSwatchSize >= columns)
        return;
    // Reverses the layout of RebuildSwatches: with 8 columns and row 2 on top, a click at (70, 40)
    // hits column 2 of row 3, index 3 * 8 + 2 = 26.
    const long index = static_cast<long>(FirstRow() + y / kSwatchSize) * columns + x / kSwatchSize;
    if (index < 0 || index >= static_cast<long>(entries.size()) || index >= 256)
        return;
    uint8_t& enabled = m_dialog->Params().colourEnabled[index];
    enabled = enabled ? 0 : 1;
    RebuildSwatches();
    Blit();
}

LRESULT CZR_NuboControlAutotrace4Palette::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* palette = dynamic_cast<CZR_NuboControlAutotrace4Palette*>(CZR_Control::FromWindow(hwnd));
    if (!palette || palette->GetWindow() != hwnd)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        const RECT source{0, 0, palette->m_clientWidth, palette->m_clientHeight};
        RECT client{};
        ::GetClientRect(hwnd, &client);
        palette->m_surfaceContext.StretchBlitToDC(source, dc, client);
        EndPaint(hwnd, &paint);
        return 1;
    }
    case WM_ERASEBKGND:
        // Claims the background as erased: WM_PAINT covers the client area anyway, and erasing
        // first would flicker.
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    case WM_SIZE:
        palette->OnSize();
        break;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        palette->OnLButtonDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
