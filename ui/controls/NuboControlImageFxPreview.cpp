/*
 * Shows the effect's result through a zoomed and scrolled view rectangle, and turns mouse input
 * into pans, picked points or edits of the host's crop rectangle. Render recomputes the picture's
 * origin from view, margins, zoom and scroll offsets and draws into an off-screen surface;
 * RedrawNow copies it to the window at once, while Refresh leaves the copy to the next WM_PAINT.
 * Crop editing maps client positions back through the origin that Render last computed. A drag
 * runs from OnLButtonDown through OnMouseMove to the button's release, with m_dragMode as its
 * state.
 */
#include "ui/controls/NuboControlImageFxPreview.h"

#include "operations/effects/NuboImageFx.h"
#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/ControlScrollBar.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>

namespace {

ControlWindowClass g_fxPreviewClass;

// m_dragMode values: 0 is idle, 1 a press that may become a pan, 2 a running pan, 3 to 10 the crop
// handles and 11 a move of the whole crop. The range tests below depend on this order.
constexpr int kFirstHandle = 3;
constexpr int kLastHandle = 10;
constexpr int kMoveCrop = 11;
constexpr int kCropStart = 4;
constexpr int kPanStart = 5;

} // namespace

CZR_NuboControlImageFxPreview::CZR_NuboControlImageFxPreview(ImageFxPreviewHost* host) : m_host(host)
{
    g_fxPreviewClass.name = kClassName;
    g_fxPreviewClass.procedure = Procedure;
    (void)RegisterControlWindowClass(g_fxPreviewClass);
}

CZR_NuboControlImageFxPreview::~CZR_NuboControlImageFxPreview()
{
    PointPicked.ClearHandlers();
    UnbindObject();
}

bool CZR_NuboControlImageFxPreview::OnAttached()
{
    BindObject();
    if (m_window)
        SetClassLongPtrW(m_window, GCL_STYLE, GetClassLongPtrW(m_window, GCL_STYLE) | CS_DBLCLKS);
    return InitSurface();
}

bool CZR_NuboControlImageFxPreview::HasSurface()
{
    return m_surface.GetCairo() != nullptr;
}

// The tighter axis decides, less 0.02 of zoom. Without margins, an 800 by 400 view on a 400 by 300
// surface gives min(0.5, 0.75) - 0.02 = 0.48. While the view has no width, 0.98 is used.
void CZR_NuboControlImageFxPreview::FitZoom()
{
    const double vw = m_view[2] - m_view[0];
    const double vh = m_view[3] - m_view[1];
    if (vw > 0)
        m_zoom = std::min(m_surface.GetWidth() / (vw + 2 * m_marginX), m_surface.GetHeight() / (vh + 2 * m_marginY)) -
                 0.02;
    else
        m_zoom = 0.98;
}

bool CZR_NuboControlImageFxPreview::InitSurface()
{
    m_scrollX = 0;
    m_scrollY = 0;
    GetClientRect(m_clientRect);
    m_surface.SetDeviceScale(WindowDeviceScale(m_window));
    (void)m_surface.CreateSurface(m_clientRect.Width(), m_clientRect.Height(), kSurfaceArgb32);
    m_surface.FillBackground(RGB(255, 255, 255));
    FitZoom();
    return true;
}

void CZR_NuboControlImageFxPreview::SetViewRect(double x1, double y1, double x2, double y2)
{
    m_view[0] = x1;
    m_view[1] = y1;
    m_view[2] = x2;
    m_view[3] = y2;
}

void CZR_NuboControlImageFxPreview::SetMargins(int x, int y)
{
    m_marginX = x;
    m_marginY = y;
}

bool CZR_NuboControlImageFxPreview::FitImage(int, int)
{
    CZR_NuboImageFx* effect = m_host ? m_host->GetEffect() : nullptr;
    if (effect) {
        const FxBox& box = effect->Bounds();
        // Scaled by 96, the factor a picked point is divided by: a box from 1 to 3 becomes 96 to
        // 288. Without an effect the previous view stays.
        SetViewRect(box.x1 * 96, box.y1 * 96, box.x2 * 96, box.y2 * 96);
    }
    m_scrollX = 0;
    m_scrollY = 0;
    FitZoom();
    Render();
    RedrawNow();
    return true;
}

void CZR_NuboControlImageFxPreview::Zoom(double step, int action)
{
    const double old = m_zoom;
    if (action == 3 || action == 4) {
        const double zoom = action == 3 ? m_zoom + step : std::max(m_zoom - step, 0.1);
        // Offsets are in zoomed pixels, so they grow with the zoom: 100 at 0.5 becomes 150 at
        // 0.75. FitZoom can leave zero or less when the surface is tiny against the view (10 /
        // 1000 - 0.02), and such a zoom is kept out of the division.
        if (old > 0) {
            m_scrollX = static_cast<int>(m_scrollX / old * zoom);
            m_scrollY = static_cast<int>(m_scrollY / old * zoom);
        }
        m_zoom = zoom;
    } else {
        m_scrollX = 0;
        m_scrollY = 0;
        FitZoom();
    }
    CZR_Rect client;
    GetClientRect(client);
    const int vw = static_cast<int>(m_view[2] - m_view[0]);
    const int vh = static_cast<int>(m_view[3] - m_view[1]);
    if (horizontalBar)
        horizontalBar->SetRange(std::max(0, static_cast<int>((vw + 2 * m_marginX) * m_zoom) - client.Width()));
    if (verticalBar)
        verticalBar->SetRange(std::max(0, static_cast<int>((vh + 2 * m_marginY) * m_zoom) - client.Height()));
    Render();
    RedrawNow();
}

void CZR_NuboControlImageFxPreview::ScrollTo(int x, int y)
{
    m_scrollX = x;
    m_scrollY = y;
    Render();
    if (m_window)
        InvalidateRect(m_window, nullptr, FALSE);
}

void CZR_NuboControlImageFxPreview::Render()
{
    CZR_Rect client;
    GetClientRect(client);
    // A changed client size rebuilds the surface and drops the current zoom and scroll position in
    // favour of a fit. An empty client, as in a minimised window, keeps the old surface.
    if (client.Width() > 0 && client.Height() > 0 &&
        (client.Width() != m_surface.GetWidth() || client.Height() != m_surface.GetHeight())) {
        m_surface.SetDeviceScale(WindowDeviceScale(m_window));
        (void)m_surface.CreateSurface(client.Width(), client.Height(), kSurfaceArgb32);
        m_scrollX = 0;
        m_scrollY = 0;
        FitZoom();
    }
    cairo_t* cr = m_surface.GetCairo();
    if (!cr)
        return;
    m_surface.FillBackground(RGB(255, 255, 255));
    const double vw = m_view[2] - m_view[0];
    const double vh = m_view[3] - m_view[1];
    if (vw == 0)
        return;
    const double freeX = m_surface.GetWidth() - (vw * m_zoom + 2 * m_marginX);
    const double freeY = m_surface.GetHeight() - (vh * m_zoom + 2 * m_marginY);
    // With at least a pixel to spare the origin is half the spare room, otherwise the margin;
    // scrolling shifts it from there. A 200-wide view at zoom 1 without margins on a 400-wide
    // surface starts at 100.
    m_originX = static_cast<int>((freeX < 1 ? m_marginX : freeX / 2) - m_scrollX);
    m_originY = static_cast<int>((freeY < 1 ? m_marginY : freeY / 2) - m_scrollY);
    cairo_save(cr);
    const double savedScale = m_surface.GetScale();
    m_surface.SetScale(m_zoom);
    // Cairo applies these to a point in reverse: the view's corner moves to zero, then the zoom,
    // then the shift to the origin. The crop overlay relies on the same transform, so it is drawn
    // before the restore.
    cairo_translate(cr, m_originX, m_originY);
    cairo_scale(cr, m_zoom, m_zoom);
    cairo_translate(cr, -m_view[0], -m_view[1]);
    if (CZR_NuboImageFx* effect = m_host ? m_host->GetEffect() : nullptr)
        effect->DrawResults(m_surface);
    DrawCropOverlay();
    m_surface.SetScale(savedScale);
    cairo_restore(cr);
}

// Handles run clockwise from the top left corner at 3 to the middle of the left edge at 10, which
// is the default case. m_host is used unchecked, so callers test it first.
void CZR_NuboControlImageFxPreview::HandlePoint(int handle, int& hx, int& hy) const
{
    const PixelRect& c = m_host->crop;
    const int midX = static_cast<int>(c.left + (c.right - c.left) * 0.5);
    const int midY = static_cast<int>(c.top + (c.bottom - c.top) * 0.5);
    switch (handle) {
    case 3: hx = c.left, hy = c.top; break;
    case 4: hx = midX, hy = c.top; break;
    case 5: hx = c.right, hy = c.top; break;
    case 6: hx = c.right, hy = midY; break;
    case 7: hx = c.right, hy = c.bottom; break;
    case 8: hx = midX, hy = c.bottom; break;
    case 9: hx = c.left, hy = c.bottom; break;
    default: hx = c.left, hy = midY; break;
    }
}

void CZR_NuboControlImageFxPreview::DrawCropOverlay()
{
    cairo_t* cr = m_surface.GetCairo();
    if (!cr || !m_host || !m_host->cropMode)
        return;
    const PixelRect& c = m_host->crop;
    const double vw = m_view[2] - m_view[0];
    const double vh = m_view[3] - m_view[1];
    cairo_set_source_rgba(cr, 64 / 255.0, 64 / 255.0, 64 / 255.0, 0.5);
    // Two full-height side bands plus strips above and below the crop between them, so the crop
    // itself stays unshaded. The coordinates start at 0, which fits a view that begins there, as
    // SetCropImage sets it.
    cairo_rectangle(cr, 0, 0, c.left, vh);
    cairo_rectangle(cr, c.right, 0, vw - c.right, vh);
    cairo_rectangle(cr, c.left, 0, c.right - c.left, c.top);
    cairo_rectangle(cr, c.left, c.bottom, c.right - c.left, vh - c.bottom);
    cairo_fill(cr);
    const double dash[2] = {2, 2};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 1 / m_zoom);
    cairo_set_source_rgb(cr, 136 / 255.0, 136 / 255.0, 136 / 255.0);
    cairo_move_to(cr, c.left, c.top);
    cairo_line_to(cr, c.right, c.top);
    cairo_line_to(cr, c.right, c.bottom);
    cairo_line_to(cr, c.left, c.bottom);
    cairo_line_to(cr, c.left, c.top);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    // Divided by the zoom to cancel the transform: at 0.5 a handle is 16 picture pixels wide and 8
    // on the surface.
    const double side = m_handleSize / m_zoom;
    for (int handle = kFirstHandle; handle <= kLastHandle; ++handle) {
        int hx = 0;
        int hy = 0;
        HandlePoint(handle, hx, hy);
        if (handle == m_dragMode)
            cairo_set_source_rgb(cr, 0, 0, 1);
        else
            cairo_set_source_rgb(cr, 17 / 255.0, 17 / 255.0, 17 / 255.0);
        cairo_rectangle(cr, hx - side / 2, hy - side / 2, side, side);
        cairo_fill(cr);
    }
}

void CZR_NuboControlImageFxPreview::RedrawNow()
{
    if (!m_window || !m_surface.GetSurface())
        return;
    const RECT rect{0, 0, m_surface.GetWidth(), m_surface.GetHeight()};
    if (HDC dc = GetDC(m_window)) {
        m_surface.StretchBlitToDC(rect, dc, rect);
        ReleaseDC(m_window, dc);
    }
}

void CZR_NuboControlImageFxPreview::Refresh()
{
    Render();
    if (m_window)
        InvalidateRect(m_window, nullptr, FALSE);
}

bool CZR_NuboControlImageFxPreview::SetCropImage(const CZR_Image* picture)
{
    if (!picture)
        return true;
    // From here one view unit is one picture pixel, the unit of the crop rectangle.
    SetViewRect(0, 0, picture->GetWidth(), picture->GetHeight());
    if (m_cropSurface.CreateSurface(picture->GetWidth(), picture->GetHeight(), kSurfaceArgb32) &&
        picture->GetPixels())
        (void)m_cropSurface.DrawImage(*picture, 0, 0, false);
    m_marginX = 10;
    m_marginY = 10;
    return true;
}

// The inverse of Render's origin and zoom, relative to the view's corner: with origin 20 and zoom
// 0.5, client x 70 is 100.
int CZR_NuboControlImageFxPreview::PictureX(int x) const
{
    return static_cast<int>((x - m_originX) / m_zoom);
}

int CZR_NuboControlImageFxPreview::PictureY(int y) const
{
    return static_cast<int>((y - m_originY) / m_zoom);
}

bool CZR_NuboControlImageFxPreview::HitTestCrop(int x, int y)
{
    if (!m_host)
        return false;
    // Half a handle in picture pixels, matching the drawn square: 8 at zoom 0.5. If handles
    // overlap, the lowest number wins.
    const double tolerance = m_handleSize / m_zoom * 0.5;
    for (int handle = kFirstHandle; handle <= kLastHandle; ++handle) {
        int hx = 0;
        int hy = 0;
        HandlePoint(handle, hx, hy);
        if (std::abs(x - hx) <= tolerance && std::abs(y - hy) <= tolerance) {
            m_dragMode = handle;
            // Keeps the distance between press and handle, which OnMouseMove subtracts, so the
            // edge does not jump to the cursor.
            m_grabX = x - hx;
            m_grabY = y - hy;
            SetCapture();
            return true;
        }
    }
    return false;
}

bool CZR_NuboControlImageFxPreview::OnLButtonDown(int x, int y)
{
    if (m_host && m_host->cropMode) {
        m_downX = x;
        m_downY = y;
        const int px = PictureX(x);
        const int py = PictureY(y);
        if (HitTestCrop(px, py)) {
            m_dragStarted = false;
        } else {
            const PixelRect& c = m_host->crop;
            if (px > c.left && px < c.right && py > c.top && py < c.bottom) {
                m_dragMode = kMoveCrop;
                m_dragStarted = false;
            }
            SetCapture();
        }
        return true;
    }
    if (m_toolMode == 2) {
        int scrollX = m_scrollX;
        int scrollY = m_scrollY;
        PointPicked.Fire(CZR_Point<double>{(scrollX + x) / 96.0 / m_zoom, (scrollY + y) / 96.0 / m_zoom});
        return true;
    }
    m_dragMode = 1;
    m_downX = x;
    m_downY = y;
    SetCapture();
    return true;
}

bool CZR_NuboControlImageFxPreview::OnMouseMove(int x, int y)
{
    if (m_dragMode == 1 && (std::abs(x - m_downX) > kPanStart || std::abs(y - m_downY) > kPanStart))
        m_dragMode = 2;
    if (m_dragMode == 2) {
        // Dragging left by 10 raises the offset by 10. The press point moves along below, so each
        // message adds only its own distance.
        m_scrollX += m_downX - x;
        m_scrollY += m_downY - y;
        m_panned = true;
        // The bars' ranges bound the offsets: a position outside them is refused and read back.
        if (horizontalBar) {
            (void)horizontalBar->SetPosition(m_scrollX);
            m_scrollX = horizontalBar->GetPosition();
        }
        if (verticalBar) {
            (void)verticalBar->SetPosition(m_scrollY);
            m_scrollY = verticalBar->GetPosition();
        }
        Refresh();
        m_downX = x;
        m_downY = y;
        return false;
    }
    if (m_dragMode < kFirstHandle || m_dragMode > kMoveCrop || !m_host)
        return false;
    if (!m_dragStarted) {
        // Until 4 pixels are reached on one axis the crop stays as it is, so a plain click does
        // not mark it as changed.
        if (std::abs(x - m_downX) < kCropStart && std::abs(y - m_downY) < kCropStart)
            return true;
        SetCropImage(m_host->GetSourcePicture());
        m_host->cropChanged = 1;
        m_dragStarted = true;
    }
    PixelRect& c = m_host->crop;
    const int vw = static_cast<int>(m_view[2] - m_view[0]);
    const int vh = static_cast<int>(m_view[3] - m_view[1]);
    // The inner max keeps the upper bound from going below 0, which std::clamp requires. A handle
    // may cross the opposite edge here; OnLButtonUp puts the edges back in order.
    const int px = std::clamp(PictureX(x) - m_grabX, 0, std::max(0, vw));
    const int py = std::clamp(PictureY(y) - m_grabY, 0, std::max(0, vh));
    switch (m_dragMode) {
    case 3: c.left = px, c.top = py; break;
    case 4: c.top = py; break;
    case 5: c.right = px, c.top = py; break;
    case 6: c.right = px; break;
    case 7: c.right = px, c.bottom = py; break;
    case 8: c.bottom = py; break;
    case 9: c.left = px, c.bottom = py; break;
    case 10: c.left = px; break;
    default: {
        // The difference of two converted positions, not a converted difference: at zoom 3,
        // one-pixel moves would each truncate to 0, while this yields a step every third pixel.
        const int dx = PictureX(x) - PictureX(m_downX);
        const int dy = PictureY(y) - PictureY(m_downY);
        c.left += dx;
        c.right += dx;
        c.top += dy;
        c.bottom += dy;
        // Back inside the picture, keeping the rectangle's size.
        if (c.right > vw) {
            // In a 200-wide picture, 180 to 220 becomes 160 to 200. The left edge is tested after
            // the right, so a crop wider than the picture ends up starting at 0.
            c.left -= c.right - vw;
            c.right = vw;
        }
        if (c.left < 0) {
            c.right -= c.left;
            c.left = 0;
        }
        if (c.bottom > vh) {
            c.top -= c.bottom - vh;
            c.bottom = vh;
        }
        if (c.top < 0) {
            c.bottom -= c.top;
            c.top = 0;
        }
        m_downX = x;
        m_downY = y;
        break;
    }
    }
    Render();
    RedrawNow();
    return true;
}

bool CZR_NuboControlImageFxPreview::OnLButtonUp(int dragMode)
{
    if (dragMode >= kFirstHandle && dragMode <= kLastHandle && m_host) {
        PixelRect& c = m_host->crop;
        // A left edge dragged from 50 to 120, past a right edge of 100, is swapped here to give
        // 100 to 120.
        if (c.right < c.left)
            std::swap(c.left, c.right);
        if (c.bottom < c.top)
            std::swap(c.top, c.bottom);
        // Cleared before Render so the handle loses its blue highlight.
        m_dragMode = 0;
        Render();
        RedrawNow();
    }
    ReleaseCapture();
    m_dragMode = 0;
    return false;
}

LRESULT CZR_NuboControlImageFxPreview::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* preview = dynamic_cast<CZR_NuboControlImageFxPreview*>(CZR_Control::FromWindow(hwnd));
    if (!preview || preview->GetWindow() != hwnd)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(hwnd, &paint);
        preview->RedrawNow();
        EndPaint(hwnd, &paint);
        return 1;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    case WM_MOUSEMOVE:
        if (preview->OnMouseMove(x, y))
            return 1;
        break;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        if (preview->OnLButtonDown(x, y))
            return 1;
        break;
    case WM_LBUTTONUP:
        SetFocus(hwnd);
        // Idle presses and pans only need the capture dropped; crop drags go through OnLButtonUp,
        // which also orders the edges.
        if (preview->m_dragMode < kFirstHandle) {
            preview->ReleaseCapture();
            preview->m_dragMode = 0;
        } else if (preview->OnLButtonUp(preview->m_dragMode)) {
            return 1;
        }
        break;
    case WM_RBUTTONUP:
        SetFocus(hwnd);
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
