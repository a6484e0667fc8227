/*
 * Draws the rows of the groups into an off-screen surface, copies that surface to the window, and
 * turns presses and drags on it into ticks and a new order. DrawRows refreshes m_rows from the
 * groups, and hit testing then works on that same list, so a press refers to what was last drawn.
 * The vertical scroll position counts rows, not pixels. m_dragState links the mouse handlers: 0 is
 * idle, 1 is pressed on a row, 2 is dragging. Changes to ticks or order go to the groups first,
 * then to the host's preview, then to the screen.
 */
#include "ui/controls/NuboControlCutColors.h"

#include "document/NuboFillPattern.h"
#include "imaging/Image.h"
#include "operations/preview/NuboShapePreview.h"
#include "platform/window/Gdi.h"
#include "platform/window/GdiExtras.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/ListRowPainter.h"
#include "ui/framework/ControlScrollBar.h"
#include "ui/framework/WindowResourceBridge.h"

#include <algorithm>
#include <cairo.h>
#include <cstdlib>

namespace {

constexpr unsigned kCheckIcon = 485;
constexpr int kIconSize = 16;
constexpr int kSurfaceHeight = 1000;
constexpr COLORREF kListBackground = 0x323232; // RGB(50, 50, 50)
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;

ControlWindowClass g_cutColorsClass{u"WNDCLASS_CONTROLCUTCOLORS", nullptr, 0, false};

using Group = CZR_NuboCutByColor::CUT_COLOR_GROUP;

} // namespace

CZR_NuboControlCutColors::CZR_NuboControlCutColors(CutColorsHost* host) : m_host(host)
{
    // Procedure is a private member, which the file-level class object cannot name, so it is
    // filled in here before the class is registered.
    g_cutColorsClass.procedure = Procedure;
    (void)RegisterControlWindowClass(g_cutColorsClass);
}

CZR_NuboControlCutColors::~CZR_NuboControlCutColors()
{
    UnbindObject();
}

bool CZR_NuboControlCutColors::OnAttached()
{
    BindObject();
    // With CS_DBLCLKS the second press of a quick pair arrives as WM_LBUTTONDBLCLK, for which
    // Procedure only sets the focus. A double click on a check box therefore toggles it once, not
    // twice.
    SetClassLongPtrW(m_window, GCL_STYLE, GetClassLongPtrW(m_window, GCL_STYLE) | CS_DBLCLKS);
    if (m_view)
        m_view->verticalStep = kRowHeight;
    if (!m_check.icon)
        m_check.icon = static_cast<HICON>(
            LoadImageW(ProgramResourceModule(), MAKEINTRESOURCEW(kCheckIcon), IMAGE_ICON, kIconSize, kIconSize, 0));
    (void)m_content.CreateSurface(kContentWidth, kSurfaceHeight, kSurfaceWindow);
    (void)m_drag.CreateSurface(kContentWidth, kSurfaceHeight, kSurfaceWindow);
    return true;
}

int CZR_NuboControlCutColors::ScrollRange(int count, int viewHeight)
{
    // Rounds the hidden pixels up to whole rows so that the last row can be scrolled fully into
    // view. Ten rows in a view of 200 pixels: 320 - 200 = 120 hidden, (120 + 31) / 32 = 4.
    const int overflow = count * kRowHeight - viewHeight;
    return overflow > 0 ? (overflow + kRowHeight - 1) / kRowHeight : 0;
}

void CZR_NuboControlCutColors::SetGroups(CZR_NuboCutByColor::CUT_COLOR_GROUPS* groups)
{
    m_groups = groups;
    // The selection points at a group of the previous set, so it is dropped before anything is
    // drawn from the new one.
    m_selected = nullptr;
    const int count = groups ? static_cast<int>(groups->GroupCount()) : 0;
    CZR_Rect client;
    GetClientRect(client);
    if (m_view && m_view->verticalBar) {
        m_view->verticalBar->SetRange(ScrollRange(count, client.Height()));
        (void)m_view->verticalBar->SetPosition(0);
    }
    if (m_view)
        m_view->SetScrollPosition(0, 0);
    Repaint();
}

void CZR_NuboControlCutColors::CheckAll(bool checked)
{
    if (m_groups)
        for (size_t i = 0; i < m_groups->GroupCount(); ++i)
            m_groups->GroupAt(i)->checked = checked ? 1 : 0;
    if (m_host)
        m_host->RefreshPreview(1);
    Repaint();
}

void CZR_NuboControlCutColors::GetContentSize(int& width, int& height)
{
    width = kContentWidth;
    height = m_groups ? static_cast<int>(m_groups->GroupCount()) : 0;
}

void CZR_NuboControlCutColors::ScrollTo(int x, int y)
{
    if (m_view)
        m_view->SetScrollPosition(x, y);
    Repaint();
}

void CZR_NuboControlCutColors::OnScrolled(bool redraw)
{
    if (redraw)
        Repaint();
}

int CZR_NuboControlCutColors::FirstVisibleRow()
{
    int x = 0;
    int y = 0;
    GetScrollPosition(x, y);
    return std::max(0, y);
}

void CZR_NuboControlCutColors::DrawRows()
{
    CZR_Rect view;
    GetClientRect(view);
    int first = FirstVisibleRow();
    m_rows.clear();
    if (m_groups)
        m_groups->CopyGroups(m_rows);
    const int count = static_cast<int>(m_rows.size());
    // Rounded up so that a row cut off by the lower edge is drawn too: 200 pixels give 7 rows.
    const int visible = (view.Height() + kRowHeight - 1) / kRowHeight;
    // The list may have become shorter than the scroll position. With 20 rows, 7 visible and a
    // position of 25, drawing starts at row 13. The test for first > 0 leaves an empty list at the
    // top alone.
    if (first >= count && first > 0) {
        first = std::max(count - visible, 0);
        if (m_view)
            m_view->SetScrollPosition(0, first);
    }
    const int shown = std::max(0, std::min(visible, count - first));
    // The initial 1000 pixels hold 31 rows (992); a taller view needs a larger surface.
    if (shown * kRowHeight > m_content.GetHeight())
        (void)m_content.CreateSurface(kContentWidth, shown * kRowHeight, kSurfaceWindow);
    if (!m_content.GetCairo())
        return;
    m_content.FillBackground(kListBackground);
    for (int i = 0; i < shown; ++i) {
        const RECT rect{view.left, i * kRowHeight, std::max<int>(view.right, kContentWidth), (i + 1) * kRowHeight};
        DrawRow(m_rows[size_t(first + i)], rect);
    }
    if (count != m_lastCount) {
        // Stored before the scroll position is reset, so that a redraw set off by that reset finds
        // the count unchanged and does not reset again.
        m_lastCount = count;
        if (m_view)
            m_view->SetScrollPosition(0, 0);
    }
}

void CZR_NuboControlCutColors::DrawRow(Group* group, const RECT& rect)
{
    // Columns of a row, in pixels: check icon 4 to 20, swatch 28 to 48, separator 56, picture box
    // 60 to 86. The icon's column has to agree with kCheckLeft and kCheckRight, which
    // OnLButtonDown tests.
    DrawListRowBackground(m_content, rect, group == m_selected, ListRowStyle{kSeparatorX, 1.0, {12}});
    if (group->checked && m_check.icon)
        m_content.DrawIcon(m_check, kCheckLeft, rect.top + 8, kIconSize, kIconSize);
    DrawSwatch(*group, RECT{28, rect.top + 4, 48, rect.bottom - 4});

    const RECT box{60, rect.top + 3, 86, rect.top + 29};
    m_content.FillRect(box, kWhite);
    m_content.StrokeRect(box, kBlack);
    CZR_NuboShapePreview preview;
    preview.objects = group->objects;
    preview.Draw(m_content, RECT{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2});
}

void CZR_NuboControlCutColors::DrawSwatch(const Group& group, const RECT& swatch)
{
    cairo_t* cr = m_content.GetCairo();
    switch (group.kind) {
    case CZR_NuboCutByColor::kGroupColour:
        // The mask keeps the three colour bytes and drops the top byte, which a COLORREF leaves
        // zero.
        m_content.FillRect(swatch, static_cast<COLORREF>(group.colour) & 0xFFFFFF);
        break;
    case CZR_NuboCutByColor::kGroupNoColour:
        m_content.FillRect(swatch, kWhite);
        cairo_save(cr);
        cairo_set_line_width(cr, 1.0);
        cairo_set_source_rgb(cr, 1.0, 0.0, 0.0);
        cairo_move_to(cr, swatch.left, swatch.top);
        cairo_line_to(cr, swatch.right, swatch.bottom);
        cairo_stroke(cr);
        cairo_restore(cr);
        break;
    case CZR_NuboCutByColor::kGroupPattern: {
        // A pattern that cannot be decoded leaves the swatch empty inside its frame.
        CZR_Image picture;
        if (group.pattern && group.pattern->DecodeTemporaryFile(picture) &&
            picture.Resize(swatch.right - swatch.left, swatch.bottom - swatch.top, false))
            m_content.DrawImage(picture, swatch.left, swatch.top, false);
        break;
    }
    case CZR_NuboCutByColor::kGroupGradient:
        if (group.gradient) {
            cairo_save(cr);
            m_content.AddRect(swatch);
            m_content.FillGradient(*group.gradient, false, 1.0);
            cairo_restore(cr);
        }
        break;
    default:
        m_content.FillRect(swatch, kWhite);
        break;
    }
    // The frame is stroked last so that no fill covers it; save and restore keep its line width
    // from leaking into later drawing.
    cairo_save(cr);
    cairo_set_line_width(cr, 1.0);
    m_content.StrokeRect(swatch, kBlack);
    cairo_restore(cr);
}

void CZR_NuboControlCutColors::Present(const CZR_NuboGraphicsContext& surface)
{
    if (!m_window || !surface.GetSurface())
        return;
    CZR_Rect client;
    GetClientRect(client);
    const RECT rect{0, 0, client.Width(), client.Height()};
    if (HDC dc = GetDC(m_window)) {
        // Source and destination are the same rectangle, so the rows are copied without scaling.
        const_cast<CZR_NuboGraphicsContext&>(surface).StretchBlitToDC(rect, dc, rect);
        ReleaseDC(m_window, dc);
    }
}

void CZR_NuboControlCutColors::Repaint()
{
    DrawRows();
    Present(m_content);
}

int CZR_NuboControlCutColors::RowAt(int y)
{
    // Needed because division truncates towards zero: y = -5 would otherwise give 0 and hit the
    // first visible row. With row 3 at the top, y = 70 gives 3 + 2 = 5.
    if (y < 0)
        return -1;
    const int row = FirstVisibleRow() + y / kRowHeight;
    return row < static_cast<int>(m_rows.size()) ? row : -1;
}

bool CZR_NuboControlCutColors::OnLButtonDown(int x, int y)
{
    const int row = RowAt(y);
    if (row < 0)
        return false;
    m_selected = m_rows[size_t(row)];
    // Outside the check column a press selects the row and only prepares a drag; OnMouseMove
    // decides whether it becomes one. Capture keeps moves and the release coming when the pointer
    // leaves the window.
    if (x < kCheckLeft || x > kCheckRight) {
        Repaint();
        m_pressedRow = row;
        m_dropRow = 0;
        m_pressX = x;
        m_pressY = y;
        m_dragState = 1;
        SetCapture();
        return true;
    }
    m_selected->checked = m_selected->checked ? 0 : 1;
    if (m_host)
        m_host->RefreshPreview(1);
    Repaint();
    return true;
}

void CZR_NuboControlCutColors::OnMouseMove(int x, int y)
{
    if (m_dragState == 1) {
        // Small jitters during a click must not reorder anything. Once the pointer has moved more
        // than 5 pixels on either axis the drag stays on, even if it returns to the start.
        if (std::abs(x - m_pressX) <= kDragThreshold && std::abs(y - m_pressY) <= kDragThreshold)
            return;
        m_dragState = 2;
    }
    if (m_dragState != 2)
        return;
    const int first = FirstVisibleRow();
    // The result is a gap between rows, not a row: below the middle of a row the gap after it is
    // meant. With first = 2, y = 50 gives 1 + 1 + 2 = 4, while y = 48 gives 1 + 0 + 2 = 3. The
    // clamp handles a pointer above or below the list; the row count itself means behind the last
    // row.
    int drop = y / kRowHeight + (y % kRowHeight > kRowHeight / 2 ? 1 : 0) + first;
    drop = std::clamp(drop, 0, static_cast<int>(m_rows.size()));
    m_dropRow = drop;
    cairo_t* cr = m_drag.GetCairo();
    if (!cr)
        return;
    CZR_Rect client;
    GetClientRect(client);
    const RECT rect{0, 0, client.Width(), client.Height()};
    // m_content never receives the drop line, so copying it afresh on each move wipes the previous
    // line without drawing the rows again.
    m_content.CopyTo(nullptr, m_drag, &rect);
    const double lineY = double(drop - first) * kRowHeight;
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
    cairo_set_line_width(cr, 1.0);
    cairo_move_to(cr, 0, lineY);
    cairo_line_to(cr, kContentWidth, lineY);
    cairo_stroke(cr);
    cairo_restore(cr);
    Present(m_drag);
}

void CZR_NuboControlCutColors::Drop()
{
    // Uses the pressed row and the gap that the last move stored. The Repaint below then copies
    // the groups in their new order and removes the drop line.
    if (m_groups)
        (void)m_groups->MoveGroup(m_pressedRow, m_dropRow);
    if (m_host)
        m_host->RefreshPreview(1);
    Repaint();
    if (m_window)
        InvalidateRect(m_window, nullptr, FALSE);
}

void CZR_NuboControlCutColors::OnLButtonUp()
{
    ReleaseCapture();
    // In state 1 the press was a plain click, which has already selected its row, so nothing is
    // moved.
    if (m_dragState == 2)
        Drop();
    m_dragState = 0;
}

LRESULT CZR_NuboControlCutColors::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* list = dynamic_cast<CZR_NuboControlCutColors*>(CZR_Control::FromWindow(hwnd));
    if (!list || list->GetWindow() != hwnd)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // Sign extension matters while the mouse is captured: 0xFFFB has to become -5, not 65531.
    const int x = static_cast<int16_t>(lParam & 0xFFFF);
    const int y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // BeginPaint validates the update region, without which WM_PAINT would keep coming.
        // Repaint itself draws through its own device context over the whole client area.
        BeginPaint(hwnd, &paint);
        list->Repaint();
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        // Claims the erase as done; the rows cover the background, and erasing first would
        // flicker.
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    case WM_MOUSEMOVE:
        list->OnMouseMove(x, y);
        break;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        if (list->OnLButtonDown(x, y))
            return 1;
        break;
    case WM_LBUTTONUP:
        SetFocus(hwnd);
        list->OnLButtonUp();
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
