/*
 * Draws one marker per gradient stop into an off-screen surface and turns mouse messages into
 * edits of the strip's gradient. OnPress selects or inserts a stop, OnDrag moves the selected one,
 * and OnRelease ends the drag or removes the stop. The slider keeps no stop of its own: the
 * gradient and the selection are fetched from the strip each time, and without a strip or gradient
 * there is nothing to draw or edit. During a drag it calls the strip's Refresh, which repaints
 * this slider as well when the strip has been given it.
 */
#include "ui/controls/NuboControlFillGradientSlider.h"

#include "core/Gradient.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/NuboControlFillGradient.h"
#include "ui/framework/ControlEditBox.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kTrackInset = 4;
constexpr int kHalfMarker = 4;
constexpr int kMarkerGap = 5;
constexpr int kDragThreshold = 2;
constexpr COLORREF kMarkerOutline = RGB(136, 136, 136);

ControlWindowClass g_sliderClass;

void SetColour(cairo_t* cr, COLORREF colour)
{
    cairo_set_source_rgb(cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0, GetBValue(colour) / 255.0);
}

} // namespace

CZR_NuboControlFillGradientSlider::CZR_NuboControlFillGradientSlider(CZR_NuboControlFillGradient* strip)
    : m_strip(strip)
{
    g_sliderClass.name = u"WNDCLASS_CONTROLNUBOGRADIENTSLIDER";
    g_sliderClass.procedure = Procedure;
    (void)RegisterControlWindowClass(g_sliderClass);
}

CZR_NuboControlFillGradientSlider::~CZR_NuboControlFillGradientSlider()
{
    UnbindObject();
}

bool CZR_NuboControlFillGradientSlider::OnAttached()
{
    BindObject();
    if (!m_window)
        return true;
    SetClassLongPtrW(m_window, GCL_STYLE, GetClassLongPtrW(m_window, GCL_STYLE) | CS_DBLCLKS);
    RECT client{};
    ::GetClientRect(m_window, &client);
    m_client = RECT{0, 0, client.right, client.bottom};
    // The side inset equals half a marker's width, so the markers at offsets 0 and 1 still fit
    // inside the client area.
    m_track = RECT{kTrackInset, 0, client.right - kTrackInset, client.bottom};
    m_bottomLimit = client.bottom - kTrackInset;
    (void)m_surface.CreateSurface(client.right, client.bottom, kSurfaceWindow);
    m_surface.FillBackground(RGB(255, 255, 255));
    DrawMarkers();
    return true;
}

float CZR_NuboControlFillGradientSlider::OffsetAt(int x) const
{
    const int length = m_track.right - m_track.left;
    // The length is zero before OnAttached has set the track and not positive in a very narrow
    // window; this keeps the division from running on it.
    if (length <= 0)
        return 0.0f;
    // The clamp matters while the mouse is captured, when x can lie far outside the window.
    return std::clamp(static_cast<float>(x) / static_cast<float>(length), 0.0f, 1.0f);
}

// With a client 208 wide the track runs from 4 to 204, so an offset of 0.25 gives 200 * 0.25 + 4 =
// 54.
int CZR_NuboControlFillGradientSlider::MarkerX(float offset) const
{
    return static_cast<int>(static_cast<float>(m_track.right - m_track.left) * offset + static_cast<float>(m_track.left));
}

void CZR_NuboControlFillGradientSlider::Repaint()
{
    m_surface.FillBackground(RGB(255, 255, 255));
    DrawMarkers();
    if (m_window)
        InvalidateRect(m_window, nullptr, FALSE);
}

void CZR_NuboControlFillGradientSlider::DrawMarkers()
{
    cairo_t* cr = m_surface.GetCairo();
    CZR_NuboGradient* gradient = m_strip ? m_strip->GetGradient() : nullptr;
    if (!cr || !gradient)
        return;
    const CZR_NuboGradientStop* selected = m_strip->GetSelectedStop();
    const double b = m_client.bottom - kMarkerGap;
    cairo_save(cr);
    cairo_set_line_width(cr, 1.0);
    for (size_t i = 0; i < gradient->GetStopCount(); ++i) {
        const CZR_NuboGradientStop* stop = gradient->GetStop(i);
        // While the pointer is below the slider the dragged marker is left out, which shows that
        // releasing now removes the stop.
        if (stop == selected && m_offBelow)
            continue;
        const double x = MarkerX(stop->offset);
        cairo_move_to(cr, x - kHalfMarker + 0.5, b + 0.5);
        cairo_line_to(cr, x + 0.5, 0.5);
        cairo_line_to(cr, x + kHalfMarker + 0.5, b + 0.5);
        cairo_close_path(cr);
        SetColour(cr, stop->color);
        // The path is preserved because the outline below strokes the same triangle.
        cairo_fill_preserve(cr);
        SetColour(cr, kMarkerOutline);
        cairo_stroke(cr);
        if (stop == selected) {
            // The selected stop is marked by a black bar in the gap left under the triangles.
            cairo_rectangle(cr, x - kHalfMarker, b + 2, 2 * kHalfMarker, 5);
            SetColour(cr, RGB(0, 0, 0));
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

bool CZR_NuboControlFillGradientSlider::OnPress(int x, int y)
{
    m_pressX = x;
    m_pressY = y;
    m_dragging = false;
    m_moved = false;
    m_offBelow = false;
    CZR_NuboGradient* gradient = m_strip ? m_strip->GetGradient() : nullptr;
    if (!gradient)
        return false;
    CZR_NuboGradientStop* hit = nullptr;
    if (y >= 0 && y <= m_client.bottom - kMarkerGap) {
        for (size_t i = 0; i < gradient->GetStopCount() && !hit; ++i) {
            CZR_NuboGradientStop* stop = gradient->GetStop(i);
            // Matches within four pixels either side of the marker's centre, over its whole
            // height. The loop stops at the first match, so of two overlapping markers the one
            // with the lower index is selected.
            if (std::abs(MarkerX(stop->offset) - x) <= kHalfMarker)
                hit = stop;
        }
    }
    if (hit) {
        m_strip->SelectStop(hit);
        Repaint();
        // Capture keeps the move and release messages coming after the pointer leaves the window,
        // which dragging a stop off below depends on.
        SetCapture();
        m_dragging = true;
        return true;
    }
    // The new stop takes the colour the gradient has there, so the strip looks the same.
    m_strip->SelectStop(gradient->InsertStop(OffsetAt(x)));
    Repaint();
    // False leaves m_dragging unset, so the new stop is not dragged by the press that made it;
    // moving it takes a second press.
    return false;
}

void CZR_NuboControlFillGradientSlider::OnDrag(int x, int y)
{
    if (!m_dragging)
        return;
    // Set before the threshold test, which looks at x alone, so a stop pulled straight down is
    // still removed on release.
    m_offBelow = y > m_client.bottom;
    if (!m_moved) {
        // Pressed at 50, the stop stays put up to 52 and moves from 53. After that m_moved stays
        // set, so it can also be brought back to where it began.
        if (std::abs(x - m_pressX) <= kDragThreshold)
            return;
        m_moved = true;
    }
    CZR_NuboGradientStop* stop = m_strip ? m_strip->GetSelectedStop() : nullptr;
    if (!stop)
        return;
    stop->offset = OffsetAt(x);
    if (CZR_ControlEditBox* field = m_strip->GetPositionField())
        field->SetInteger(static_cast<int>(stop->offset * 100.0f), true);
    m_strip->Refresh();
}

void CZR_NuboControlFillGradientSlider::RemoveDraggedStop()
{
    // Cleared before the refresh, because DrawMarkers would otherwise hide the stop that becomes
    // selected next.
    m_offBelow = false;
    if (m_strip && m_strip->GetGradient()) {
        // Whatever RemoveStop returns replaces the old selection before anything repaints; null
        // switches the colour button and position field off.
        m_strip->SelectStop(m_strip->GetGradient()->RemoveStop(m_strip->GetSelectedStop()));
        m_strip->Refresh();
    }
    m_dragging = false;
}

void CZR_NuboControlFillGradientSlider::OnRelease()
{
    // Runs on every button release, also after a press that started no drag; OnPress has cleared
    // m_offBelow by then, so nothing is removed.
    ReleaseCapture();
    if (m_offBelow)
        RemoveDraggedStop();
    else
        m_dragging = false;
}

LRESULT CZR_NuboControlFillGradientSlider::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* slider = dynamic_cast<CZR_NuboControlFillGradientSlider*>(CZR_Control::FromWindow(hwnd));
    if (!slider || slider->GetWindow() != hwnd)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // The macros keep the sign, which a captured mouse left of or above the window needs. The
    // values mean something only for the mouse messages below.
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(hwnd, &paint);
        slider->m_surface.BlitToWindow(hwnd);
        EndPaint(hwnd, &paint);
        return 1;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    case WM_MOUSEMOVE:
        if (slider->IsDragging())
            slider->OnDrag(x, y);
        break;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        if (slider->OnPress(x, y))
            return 1;
        break;
    case WM_LBUTTONUP:
        slider->OnRelease();
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
