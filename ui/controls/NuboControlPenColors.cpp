#include "ui/controls/NuboControlPenColors.h"

#include "core/TextConversion.h"
#include "document/PenLibrary.h"
#include "platform/window/Gdi.h"
#include "platform/window/GdiFont.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <algorithm>
#include <cairo.h>
#include <string>

namespace {

constexpr COLORREF kChosenRow = 0xFFD5B5; // a light blue
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr int kFontSize = 10;

ControlWindowClass g_pensClass{u"WNDCLASS_CONTROLNUBOPENS", nullptr, 0, false};

} // namespace

CZR_NuboControlPenColors::CZR_NuboControlPenColors()
{
    g_pensClass.procedure = Procedure;
    (void)RegisterControlWindowClass(g_pensClass);
}

CZR_NuboControlPenColors::~CZR_NuboControlPenColors()
{
    UnbindObject();
}

bool CZR_NuboControlPenColors::OnAttached()
{
    BindObject();
    SetClassLongPtrW(m_window, GCL_STYLE, GetClassLongPtrW(m_window, GCL_STYLE) | CS_DBLCLKS);
    if (m_view)
        m_view->verticalStep = kRowHeight;
    int width = 0;
    int height = 0;
    GetSize(width, height);
    (void)m_surface.CreateSurface(std::max(1, width), std::max(1, height), kSurfaceWindow);
    Render();
    return true;
}

void CZR_NuboControlPenColors::GetContentSize(int& width, int& height)
{
    width = m_visibleWidth;
    height = m_set ? static_cast<int>(m_set->pens.size()) : 0;
}

void CZR_NuboControlPenColors::ScrollTo(int x, int y)
{
    if (m_view)
        m_view->SetScrollPosition(x, y);
    RedrawNow();
}

void CZR_NuboControlPenColors::OnScrolled(bool redraw)
{
    if (redraw)
        RedrawNow();
}

int CZR_NuboControlPenColors::FirstVisiblePen()
{
    int x = 0;
    int y = 0;
    GetScrollPosition(x, y);
    return std::max(0, y);
}

void CZR_NuboControlPenColors::Render()
{
    cairo_t* cr = m_surface.GetCairo();
    if (!cr)
        return;
    m_surface.FillBackground(kWhite);
    const int first = FirstVisiblePen();
    if (!m_set || first >= static_cast<int>(m_set->pens.size()))
        return;
    CZR_Rect visible;
    GetVisibleRect(visible);
    m_visibleWidth = std::max(1, visible.Width());
    GdiFont font;
    font.SetFaceName(u"Arial");
    font.SetSize(kFontSize);
    m_surface.SetFont(font);
    for (size_t i = size_t(first), k = 0; i < m_set->pens.size(); ++i, ++k) {
        const int y = static_cast<int>(k) * kRowHeight;
        if (y >= visible.Height() || y >= m_surface.GetHeight())
            break;
        const CZR_NuboPen* pen = m_set->pens[i].get();
        if (!pen)
            continue;
        if (m_chosen && pen->id == m_chosen->id)
            m_surface.FillRect(RECT{0, y, m_visibleWidth, y + kRowHeight}, kChosenRow);
        cairo_save(cr);
        cairo_set_line_width(cr, 1.0);
        cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
        cairo_rectangle(cr, 0, y, m_visibleWidth, kRowHeight);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, GetRValue(pen->color) / 255.0, GetGValue(pen->color) / 255.0,
                             GetBValue(pen->color) / 255.0);
        cairo_rectangle(cr, 4, y + 4, 16, 16);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
        cairo_move_to(cr, 32, y + 17);
        const char16_t* name = pen->name.GetText();
        const std::string utf8 = Utf16ToUtf8(name ? std::u16string_view(name) : std::u16string_view());
        cairo_show_text(cr, utf8.c_str());
        cairo_restore(cr);
    }
}

void CZR_NuboControlPenColors::RedrawNow()
{
    Render();
    if (!m_window || !m_surface.GetSurface())
        return;
    CZR_Rect client;
    GetClientRect(client);
    const RECT rect{0, 0, client.Width(), client.Height()};
    if (HDC dc = GetDC(m_window)) {
        m_surface.StretchBlitToDC(rect, dc, rect);
        ReleaseDC(m_window, dc);
    }
}

void CZR_NuboControlPenColors::OnLButtonDown(int y)
{
    if (!m_set || y < 0)
        return;
    const size_t index = size_t(y / kRowHeight + FirstVisiblePen());
    if (index >= m_set->pens.size())
        return;
    m_chosen = m_set->pens[index].get();
    RedrawNow();
}

LRESULT CZR_NuboControlPenColors::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* list = dynamic_cast<CZR_NuboControlPenColors*>(CZR_Control::FromWindow(hwnd));
    if (!list || list->GetWindow() != hwnd)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(hwnd, &paint);
        list->RedrawNow();
        EndPaint(hwnd, &paint);
        return 1;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        list->OnLButtonDown(static_cast<int16_t>((lParam >> 16) & 0xFFFF));
        break;
    case WM_RBUTTONUP:
        SetFocus(hwnd);
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
