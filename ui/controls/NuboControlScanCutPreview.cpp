/*
 * Shows a picture with four draggable handles, and a second window that magnifies nothing but
 * centres on the dragged point. Render composes picture and handles into m_view and stores the
 * origin it used; painting copies m_view to the window, and the mouse code converts pointer
 * positions with that same origin and zoom. A press picks a handle, each move writes the new point
 * into the host's array and redraws, and the release ends the drag. The loupe merely holds a
 * surface and copies it to its window; UpdateLoupe of the picture view fills it. Step, points and
 * loupe are asked of the host each time, not kept.
 */
#include "ui/controls/NuboControlScanCutPreview.h"

#include "imaging/Image.h"
#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdlib>

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr int kPictureMargin = 10;
// Subtracted from the zoom, not multiplied: a fit of 0.50 becomes 0.48.
constexpr double kFitShrink = 0.02;
constexpr double kLoupeHandleSize = 28.0;

ControlWindowClass g_scanCutClass{u"WNDCLASS_CONTROLNUBOSCANCUT", nullptr, 0, false};
ControlWindowClass g_scanCutZoomClass{u"WNDCLASS_CONTROLNUBOSCANCUTZOOM", nullptr, 0, false};

// Mark colours by point index (top left, top right, bottom left, bottom right).
constexpr double kMarkColours[4][3] = {{1, 0, 0}, {0, 1, 0}, {1, 0, 1}, {0, 0, 1}};

// Uses its own device context, which, unlike the one from BeginPaint, is not clipped to the area
// waiting to be painted.
void CopyToWindow(HWND window, CZR_NuboGraphicsContext& surface, int width, int height)
{
    if (!window || !surface.GetSurface())
        return;
    const RECT rect{0, 0, width, height};
    if (HDC dc = GetDC(window)) {
        surface.StretchBlitToDC(rect, dc, rect);
        ReleaseDC(window, dc);
    }
}

} // namespace

// ---- Loupe --------------------------------------------------------------------------------------

CZR_NuboControlScanCutZoomPreview::CZR_NuboControlScanCutZoomPreview()
{
    g_scanCutZoomClass.procedure = Procedure;
    (void)RegisterControlWindowClass(g_scanCutZoomClass);
}

CZR_NuboControlScanCutZoomPreview::~CZR_NuboControlScanCutZoomPreview()
{
    UnbindObject();
}

bool CZR_NuboControlScanCutZoomPreview::OnAttached()
{
    BindObject();
    SetClassLongPtrW(m_window, GCL_STYLE, GetClassLongPtrW(m_window, GCL_STYLE) | CS_DBLCLKS);
    GetSize(m_width, m_height);
    ResizeSurface(m_width, m_height);
    return true;
}

void CZR_NuboControlScanCutZoomPreview::ResizeSurface(int width, int height)
{
    // The scale is read again at each resize and set before the surface is created.
    m_surface.SetDeviceScale(WindowDeviceScale(m_window));
    (void)m_surface.CreateSurface(width, height, kSurfaceWindow);
}

void CZR_NuboControlScanCutZoomPreview::OnSize()
{
    GetSize(m_width, m_height);
    ResizeSurface(m_width, m_height);
    InvalidateNoErase();
}

void CZR_NuboControlScanCutZoomPreview::InvalidateNoErase()
{
    // Only asks for a later WM_PAINT, so several calls in a row can end in one paint. FALSE leaves
    // the background unerased, which avoids flicker.
    if (m_window)
        InvalidateRect(m_window, nullptr, FALSE);
}

LRESULT CZR_NuboControlScanCutZoomPreview::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* loupe = dynamic_cast<CZR_NuboControlScanCutZoomPreview*>(CZR_Control::FromWindow(hwnd));
    if (!loupe || loupe->GetWindow() != hwnd)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(hwnd, &paint);
        CopyToWindow(hwnd, loupe->m_surface, loupe->m_width, loupe->m_height);
        EndPaint(hwnd, &paint);
        return 1;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// ---- Picture view -------------------------------------------------------------------------------

CZR_NuboControlScanCutPreview::CZR_NuboControlScanCutPreview(ScanCutHost* host) : m_host(host)
{
    g_scanCutClass.procedure = Procedure;
    (void)RegisterControlWindowClass(g_scanCutClass);
}

CZR_NuboControlScanCutPreview::~CZR_NuboControlScanCutPreview()
{
    UnbindObject();
}

bool CZR_NuboControlScanCutPreview::OnAttached()
{
    BindObject();
    SetClassLongPtrW(m_window, GCL_STYLE, GetClassLongPtrW(m_window, GCL_STYLE) | CS_DBLCLKS);
    m_scrollY = 0;
    GetSize(m_width, m_height);
    ResizeSurface(m_width, m_height);
    Render(0);
    return true;
}

void CZR_NuboControlScanCutPreview::ResizeSurface(int width, int height)
{
    m_view.SetDeviceScale(WindowDeviceScale(m_window));
    (void)m_view.CreateSurface(width, height, kSurfaceWindow);
}

bool CZR_NuboControlScanCutPreview::IsShiftDown() const
{
    return (GetKeyState(VK_SHIFT) & 0x8000) != 0;
}

// Copies the picture into m_picture, which later drawing reads instead of the argument. A null
// picture is a successful clearing and returns true; an empty or refused one returns false.
// Success changes neither zoom nor window, so a Zoom or Invalidate has to follow before the
// picture is seen.
bool CZR_NuboControlScanCutPreview::SetImage(const CZR_Image* picture)
{
    // Zeroed first, so that each early return leaves the view without a picture; drawing and
    // handle picking stop on a zero width.
    m_pictureWidth = 0;
    m_pictureHeight = 0;
    if (!picture || picture->GetWidth() <= 0 || picture->GetHeight() <= 0) {
        m_view.FillBackground(kBlack);
        return picture == nullptr;
    }
    // A picture larger than a drawing surface can hold is refused rather than shown cut off.
    if (!m_picture.CreateSurface(picture->GetWidth(), picture->GetHeight(), kSurfaceArgb32) ||
        m_picture.GetWidth() != picture->GetWidth() || m_picture.GetHeight() != picture->GetHeight()) {
        m_view.FillBackground(kBlack);
        return false;
    }
    m_picture.DrawImage(*picture, 0, 0, false);
    m_pictureWidth = picture->GetWidth();
    m_pictureHeight = picture->GetHeight();
    m_marginX = kPictureMargin;
    m_marginY = kPictureMargin;
    return true;
}

// The range is how far the zoomed picture with its margins exceeds the client area, never below 0.
// A picture 1000 wide with margin 10 at zoom 0.5 in a client area 400 wide gives 1020 * 0.5 - 400
// = 110.
void CZR_NuboControlScanCutPreview::SetRanges()
{
    CZR_Rect client;
    GetClientRect(client);
    const int horizontal =
        std::max(0, static_cast<int>(std::trunc((m_pictureWidth + 2.0 * m_marginX) * m_zoom)) - client.right);
    const int vertical =
        std::max(0, static_cast<int>(std::trunc((m_pictureHeight + 2.0 * m_marginY) * m_zoom)) - client.bottom);
    if (m_host)
        m_host->SetScrollRanges(horizontal, vertical);
}

void CZR_NuboControlScanCutPreview::Zoom(double step, int kind)
{
    const double old = m_zoom;
    if (kind == 3 || kind == 4) {
        // Zooming out stops at kSmallestZoom; zooming in has no upper limit here.
        m_zoom = kind == 3 ? m_zoom + step : std::max(kSmallestZoom, m_zoom - step);
        if (old > 0.0) {
            // Scrolling is in screen pixels, so it grows with the zoom to keep roughly the same
            // part in sight: from zoom 1.0 to 1.5, position 100 becomes 150.
            m_scrollX = static_cast<int>(m_scrollX * (m_zoom / old));
            m_scrollY = static_cast<int>(m_scrollY * (m_zoom / old));
        }
    } else {
        // Kind 2 also resets the scroll position, so this has to come before the ranges and the
        // drawing.
        m_zoom = ComputeFitZoom(kind);
    }
    SetRanges();
    Render(0);
    InvalidateNoErase();
}

// Kind 0 fits the width alone, kind 2 the whole picture with its margins, and other kinds give
// full size. Although it returns a value, kind 2 changes state too: it scrolls back to the top
// left.
double CZR_NuboControlScanCutPreview::ComputeFitZoom(int kind)
{
    if (kind == 0)
        return m_pictureWidth > 0 ? (m_view.GetWidth() - 2.0 * m_fitMargin) / m_pictureWidth : 1.0;
    if (kind == 2) {
        m_scrollX = 0;
        m_scrollY = 0;
        if (m_pictureWidth <= 0)
            return 1.0 - kFitShrink;
        // The tighter direction wins. A 510 x 400 view and a 1000 x 500 picture with margins of 10
        // give 510 / 1020 = 0.5 and 400 / 520 = 0.77, so 0.48 after the shrink. In a tiny view the
        // result can drop to zero or below, and Render then leaves the view white.
        return std::min(double(m_view.GetWidth()) / (m_pictureWidth + 2.0 * m_marginX),
                        double(m_view.GetHeight()) / (m_pictureHeight + 2.0 * m_marginY)) -
               kFitShrink;
    }
    return 1.0;
}

void CZR_NuboControlScanCutPreview::GetContentSize(int& width, int& height)
{
    width = static_cast<int>(std::trunc(m_pictureWidth * m_zoom + 2.0 * m_marginX));
    height = static_cast<int>(std::trunc(m_pictureHeight * m_zoom + 2.0 * m_marginY));
}

void CZR_NuboControlScanCutPreview::ScrollTo(int x, int y)
{
    // Screen pixels, taken as given; Render subtracts them from the origin without scaling.
    m_scrollX = x;
    m_scrollY = y;
    Render(0);
    InvalidateNoErase();
}

void CZR_NuboControlScanCutPreview::Invalidate()
{
    Render(0);
    InvalidateNoErase();
}

void CZR_NuboControlScanCutPreview::OnScrollPositionChanged()
{
    SetRanges();
    // Flag 2 keeps zoom and position even if Render finds a new window size; with 0 it would refit
    // and scroll to the start.
    Render(2);
    InvalidateNoErase();
}

void CZR_NuboControlScanCutPreview::OnSize()
{
    GetSize(m_width, m_height);
    ResizeSurface(m_width, m_height);
    Render(0);
    InvalidateNoErase();
}

void CZR_NuboControlScanCutPreview::InvalidateNoErase()
{
    if (m_window)
        InvalidateRect(m_window, nullptr, FALSE);
}

// Draws in picture coordinates, so the caller must have set the transformation. Side and line
// width are in picture pixels as well, and the caller divides them by the zoom if they are to look
// constant.
void CZR_NuboControlScanCutPreview::DrawHandles(cairo_t* cr, double side, double lineWidth)
{
    const int step = m_host ? m_host->GetStep() : -1;
    const ScanCutPoint* points = m_host ? m_host->GetHandlePoints(step) : nullptr;
    if (!points || (step != 0 && step != 1))
        return;
    cairo_set_line_width(cr, lineWidth);
    const double half = side * 0.5;
    if (step == 0) {
        cairo_set_source_rgb(cr, 0, 1, 0);
        // The points are stored row by row, so 0, 1, 3, 2 walks round the outline, while 0, 1, 2,
        // 3 would cross over itself. On an empty path cairo treats the first line_to as a move_to.
        for (int index : {0, 1, 3, 2})
            cairo_line_to(cr, points[index].x, points[index].y);
        cairo_close_path(cr);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 1, 0, 0);
        for (int i = 0; i < 4; ++i)
            cairo_rectangle(cr, points[i].x - half, points[i].y - half, side, side);
        cairo_stroke(cr);
        return;
    }
    for (int i = 0; i < 4; ++i) {
        // Each mark is stroked by itself, because cairo applies the colour set at the time of the
        // stroke.
        cairo_set_source_rgb(cr, kMarkColours[i][0], kMarkColours[i][1], kMarkColours[i][2]);
        cairo_move_to(cr, points[i].x - half, points[i].y);
        cairo_line_to(cr, points[i].x + half, points[i].y);
        cairo_stroke(cr);
        cairo_move_to(cr, points[i].x, points[i].y - half);
        cairo_line_to(cr, points[i].x, points[i].y + half);
        cairo_stroke(cr);
    }
}

// Redraws m_view only; callers invalidate the window afterwards. It also records m_originX and
// m_originY, on which the conversion of mouse positions depends.
void CZR_NuboControlScanCutPreview::Render(int flags)
{
    int width = 0;
    int height = 0;
    GetSize(width, height);
    if (width != m_view.GetWidth() || height != m_view.GetHeight()) {
        ResizeSurface(width, height);
        if (!(flags & 2)) {
            m_scrollX = 0;
            m_scrollY = 0;
            m_zoom = m_pictureWidth > 0 ? std::min(double(m_view.GetWidth()) / (m_pictureWidth + 2.0 * m_marginX),
                                                   double(m_view.GetHeight()) / (m_pictureHeight + 2.0 * m_marginY)) -
                                              kFitShrink
                                        : 1.0 - kFitShrink;
        }
    }
    cairo_t* cr = m_view.GetCairo();
    if (!cr)
        return;
    m_view.FillBackground(kWhite);
    // Written as a negated comparison so that a zoom that is not a number stops here too.
    if (m_pictureWidth <= 0 || !(m_zoom > 0.0))
        return;
    m_view.SetScale(m_zoom);
    const int fx = static_cast<int>(std::trunc(m_view.GetWidth() - (m_pictureWidth * m_zoom - 2.0 * m_marginX)));
    const int fy = static_cast<int>(std::trunc(m_view.GetHeight() - (m_pictureHeight * m_zoom - 2.0 * m_marginY)));
    // The origin is where the picture's top left corner lands in the view, scrolling included.
    // ToPicture and OnMouseMove undo exactly this shift, so a change here must suit them.
    m_originX = static_cast<int>(std::trunc((fx > 0 ? fx * 0.5 : m_marginX) - m_scrollX));
    m_originY = static_cast<int>(std::trunc((fy > 0 ? fy * 0.5 : m_marginY) - m_scrollY));
    cairo_save(cr);
    // Translating before scaling keeps the origin in view pixels; the other way round it would be
    // multiplied by the zoom.
    cairo_translate(cr, m_originX, m_originY);
    cairo_scale(cr, m_zoom, m_zoom);
    cairo_set_source_surface(cr, m_picture.GetSurface(), 0, 0);
    cairo_paint(cr);
    // Divided by the zoom to cancel the scaling: at zoom 0.5 the side is 28 picture pixels, which
    // shows as 14.
    DrawHandles(cr, kHandleSize / m_zoom, 1.0 / m_zoom);
    cairo_restore(cr);
}

void CZR_NuboControlScanCutPreview::Paint(HDC dc)
{
    CZR_Rect visible;
    GetVisibleRect(visible);
    const RECT rect{0, 0, visible.Width(), visible.Height()};
    if (dc && m_view.GetSurface())
        m_view.StretchBlitToDC(rect, dc, rect);
}

// Undoes the shift and scaling of the last Render: with origin 20 and zoom 0.5, x = 120 is picture
// column 200. The result means something only for a zoom above zero.
void CZR_NuboControlScanCutPreview::ToPicture(double x, double y, double& px, double& py) const
{
    px = (x - m_originX) / m_zoom;
    py = (y - m_originY) / m_zoom;
}

bool CZR_NuboControlScanCutPreview::OnLButtonDown(int x, int y)
{
    m_dragStarted = false;
    m_lastX = x;
    m_lastY = y;
    double px = 0.0;
    double py = 0.0;
    ToPicture(x, y, px, py);
    m_lastPictureX = px;
    m_lastPictureY = py;
    const int step = m_host ? m_host->GetStep() : -1;
    ScanCutPoint* points = m_host ? m_host->GetHandlePoints(step) : nullptr;
    if (!points || m_pictureWidth <= 0 || !(m_zoom > 0.0))
        return false;
    // Half a handle in picture pixels, so the area that can be grabbed matches the drawn square at
    // each zoom. At zoom 0.5 it reaches 14 picture pixels from the centre.
    const double half = (kHandleSize / m_zoom) * 0.5;
    // Handles are numbered from 1, because 0 in m_dragHandle means no drag. Where squares overlap,
    // the first match in this order is taken.
    for (int handle : {1, 2, 4, 3}) {
        const ScanCutPoint& point = points[handle - 1];
        if (std::fabs(px - point.x) <= half && std::fabs(py - point.y) <= half) {
            m_dragHandle = handle;
            // Remembers how far from the handle's centre it was grabbed, so that an ordinary drag
            // does not make it jump to the pointer.
            m_grabX = px - point.x;
            m_grabY = py - point.y;
            UpdateLoupe(px, py);
            // With the capture, moves outside the window still arrive until the button is
            // released.
            SetCapture();
            return true;
        }
    }
    return false;
}

bool CZR_NuboControlScanCutPreview::OnMouseMove(int x, int y)
{
    if (m_dragHandle == 0)
        return false;
    if (!m_dragStarted) {
        // Until the drag has started, a shift of at most one pixel in both directions is ignored,
        // so a plain click does not move the point. After that, each move counts.
        if (std::abs(x - m_lastX) <= 1 && std::abs(y - m_lastY) <= 1)
            return false;
        m_dragStarted = true;
    }
    ScanCutPoint point;
    if (IsShiftDown()) {
        // While Shift is down the anchor stays put and the whole distance from it is added
        // unscaled. Anchored at screen 100 and picture 300, a pointer at 104 gives 304; at zoom
        // 0.5 an ordinary drag would have moved 8.
        point.x = x - m_lastX + m_lastPictureX;
        point.y = y - m_lastY + m_lastPictureY;
    } else {
        m_lastX = x;
        m_lastY = y;
        point.x = (x - m_originX) / m_zoom - m_grabX;
        point.y = (y - m_originY) / m_zoom - m_grabY;
        m_lastPictureX = point.x;
        m_lastPictureY = point.y;
    }
    UpdateLoupe(point.x, point.y);
    const int step = m_host ? m_host->GetStep() : -1;
    // Written before Invalidate, since drawing reads the points back from the host.
    if (ScanCutPoint* points = m_host ? m_host->GetHandlePoints(step) : nullptr)
        points[m_dragHandle - 1] = point;
    Invalidate();
    return false;
}

// Runs on each release, with or without a drag. Handle 0 is what makes later moves do nothing.
void CZR_NuboControlScanCutPreview::OnLButtonUp()
{
    ReleaseCapture();
    m_dragHandle = 0;
    m_dragStarted = false;
}

void CZR_NuboControlScanCutPreview::UpdateLoupe(double x, double y)
{
    CZR_NuboControlScanCutZoomPreview* loupe = m_host ? m_host->GetLoupe() : nullptr;
    if (!loupe)
        return;
    CZR_NuboGraphicsContext& surface = loupe->GetSurface();
    cairo_t* cr = surface.GetCairo();
    if (!cr)
        return;
    cairo_save(cr);
    surface.FillBackground(kWhite);
    // Brings the given picture point to the middle: on a surface 200 wide, x = 300 shifts by 100 -
    // 300 = -200, so column 300 lands at 100. There is no scaling, so the handle sizes need no
    // division.
    cairo_translate(cr, surface.GetWidth() * 0.5 - x, surface.GetHeight() * 0.5 - y);
    if (m_picture.GetSurface() && m_pictureWidth > 0) {
        cairo_set_source_surface(cr, m_picture.GetSurface(), 0, 0);
        cairo_paint(cr);
    }
    DrawHandles(cr, kLoupeHandleSize, 1.0);
    cairo_restore(cr);
    loupe->InvalidateNoErase();
}

LRESULT CZR_NuboControlScanCutPreview::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* preview = dynamic_cast<CZR_NuboControlScanCutPreview*>(CZR_Control::FromWindow(hwnd));
    if (!preview || preview->GetWindow() != hwnd)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // The cast to 16 bits keeps the sign: during a captured drag the pointer can be left of or
    // above the window, at negative coordinates.
    const int x = static_cast<int16_t>(lParam & 0xFFFF);
    const int y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        preview->Paint(dc);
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
        preview->OnLButtonUp();
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
