/*
 * Paints a gradient inside a sunken frame into an off-screen surface, which WM_PAINT then copies
 * to the window. Refresh and Invalidate both end in RenderAndShow, which renders, invalidates the
 * window and repaints the slider; the slider in turn reads the gradient and the selected stop back
 * from the strip. SelectStop records the stop being edited and feeds the colour button and the
 * position field. The gradient, the stop and the linked controls are plain pointers that are not
 * deleted here, so they must stay valid while the strip uses them.
 */
#include "ui/controls/NuboControlFillGradient.h"

#include "core/Gradient.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/NuboControlFillGradientSlider.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"

#include <cairo.h>

namespace {

constexpr int kInset = 2;
constexpr COLORREF kOuterShadow = RGB(130, 130, 130);
constexpr COLORREF kInnerShadow = RGB(0, 0, 0);
constexpr COLORREF kOuterLight = RGB(195, 195, 195);
constexpr COLORREF kInnerLight = RGB(255, 255, 255);

ControlWindowClass g_stripClass;

// A one-pixel polyline through pixel centres.
void Polyline3(cairo_t* cr, COLORREF colour, double x0, double y0, double x1, double y1, double x2, double y2)
{
    cairo_set_source_rgb(cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0, GetBValue(colour) / 255.0);
    cairo_set_line_width(cr, 1.0);
    // Half a pixel is added because a one-pixel line is centred on its path: x = 3 is stroked at
    // 3.5 and covers exactly 3 to 4 instead of half of two pixels.
    cairo_move_to(cr, x0 + 0.5, y0 + 0.5);
    cairo_line_to(cr, x1 + 0.5, y1 + 0.5);
    cairo_line_to(cr, x2 + 0.5, y2 + 0.5);
    cairo_stroke(cr);
}

} // namespace

CZR_NuboControlFillGradient::CZR_NuboControlFillGradient(CZR_NuboGradient* gradient,
                                                         CZR_NuboControlFillGradientSlider* slider,
                                                         CZR_ControlColorButton* colourButton,
                                                         CZR_ControlEditBox* positionField,
                                                         CZR_NuboControlFillGradient* linked)
    : m_linked(linked), m_colourButton(colourButton), m_positionField(positionField), m_slider(slider),
      m_gradient(gradient)
{
    g_stripClass.name = u"WNDCLASS_CONTROLNUBOGRADIENT";
    g_stripClass.procedure = Procedure;
    (void)RegisterControlWindowClass(g_stripClass);
}

CZR_NuboControlFillGradient::~CZR_NuboControlFillGradient()
{
    UnbindObject();
}

bool CZR_NuboControlFillGradient::OnAttached()
{
    // Comes before the window test, so the linked controls start switched off even when there is
    // no window.
    SelectStop(nullptr);
    BindObject();
    if (!m_window)
        return true;
    SetClassLongPtrW(m_window, GCL_STYLE, GetClassLongPtrW(m_window, GCL_STYLE) | CS_DBLCLKS);
    RECT client{};
    ::GetClientRect(m_window, &client);
    m_outer = RECT{0, 0, client.right, client.bottom};
    // A 200 by 20 client gives an inner box of 2, 2, 198, 18. Render reads both boxes, so they are
    // set before it runs.
    m_inner = RECT{kInset, kInset, client.right - kInset, client.bottom - kInset};
    (void)m_surface.CreateSurface(client.right, client.bottom, kSurfaceWindow);
    Render();
    return true;
}

void CZR_NuboControlFillGradient::SelectStop(CZR_NuboGradientStop* stop)
{
    // Kept by address, so once a stop is removed from the gradient another SelectStop call has to
    // replace it here.
    m_selected = stop;
    if (!stop) {
        if (m_colourButton)
            m_colourButton->Enable(false);
        if (m_positionField)
            m_positionField->Enable(false);
        return;
    }
    if (m_colourButton) {
        m_colourButton->SetColor(stop->color, true);
        m_colourButton->Enable(true);
    }
    if (m_positionField) {
        // The cast truncates: an offset of 0.375 shows as 37.
        m_positionField->SetInteger(static_cast<int>(stop->offset * 100.0f), true);
        m_positionField->Enable(true);
    }
}

void CZR_NuboControlFillGradient::Render()
{
    cairo_t* cr = m_surface.GetCairo();
    if (!cr)
        return;
    const double w = m_outer.right;
    const double h = m_outer.bottom;
    m_surface.FillBackground(RGB(255, 255, 255));
    cairo_save(cr);
    Polyline3(cr, kOuterShadow, w, 0, 0, 0, 0, h);
    Polyline3(cr, kInnerShadow, w - 3, 1, 1, 1, 1, h - 3);
    Polyline3(cr, kInnerLight, 0, h - 1, w - 1, h - 1, w - 1, 0);
    Polyline3(cr, kOuterLight, 0, h, w, h, w, 0);
    cairo_restore(cr);
    // A client four pixels wide or high, or smaller, leaves no inner area, so the frame is drawn
    // alone.
    if (!m_gradient || m_inner.right <= m_inner.left || m_inner.bottom <= m_inner.top)
        return;
    // The painting fits the gradient to the strip and puts its geometry back afterwards, so showing
    // a gradient never moves it on the object it belongs to.
    const int32_t type = m_gradient->type;
    // The type is changed on the gradient object itself, which others read too, so no return may
    // come between this and the line that restores it.
    if (linearOnly)
        m_gradient->type = kGradientLinear;
    m_gradient->FillRect(m_surface, m_inner);
    m_gradient->type = type;
}

void CZR_NuboControlFillGradient::RenderAndShow()
{
    Render();
    if (m_window)
        InvalidateRect(m_window, nullptr, FALSE);
    // A slider without a surface is left alone. Repaint does not call back into the strip, so this
    // cannot loop.
    if (m_slider && m_slider->HasSurface())
        m_slider->Repaint();
}

// If A links to B and B back to A, refreshing A paints B, then A, once each: the inner call on A
// finds m_refreshing set and returns.
void CZR_NuboControlFillGradient::Refresh()
{
    // Links that lead back to a strip being refreshed end there.
    if (m_refreshing)
        return;
    m_refreshing = true;
    if (m_linked)
        m_linked->Refresh();
    RenderAndShow();
    m_refreshing = false;
}

void CZR_NuboControlFillGradient::Invalidate()
{
    RenderAndShow();
}

LRESULT CZR_NuboControlFillGradient::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* strip = dynamic_cast<CZR_NuboControlFillGradient*>(CZR_Control::FromWindow(hwnd));
    if (!strip || strip->GetWindow() != hwnd)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(hwnd, &paint);
        strip->m_surface.BlitToWindow(hwnd);
        EndPaint(hwnd, &paint);
        return 1;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
