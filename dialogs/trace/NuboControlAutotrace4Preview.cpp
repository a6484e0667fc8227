/*
 * Composes the preview in two steps: SetImage copies a picture into one surface, and Render draws
 * that surface, the veil, the trace and the selection into a second one the size of the client
 * area. Paint and WM_PAINT only copy the second surface, so a changed image, trace, opacity or
 * zoom shows after the next Render, usually through Refresh. Render also stores the origin that
 * the mouse methods need to turn window pixels into picture pixels. The mouse methods form a small
 * state machine over m_state and m_dragMode, and they edit the dialog's selection directly, in
 * picture pixels.
 */
#include "dialogs/trace/NuboControlAutotrace4Preview.h"

#include "dialogs/trace/NuboAutotrace4Dialog.h"
#include "document/NuboObject.h"
#include "imaging/Image.h"
#include "operations/trace/TraceParams.h"
#include "platform/window/Gdi.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>

namespace {

ControlWindowClass g_previewClass;

// Drawing flags of the trace over the picture, with and without its nodes.
constexpr uint32_t kDrawTraceWithNodes = 0x118C5;
// Equals the value above without the bits 0xC0; Render picks between the two by the dialog's
// showNodes.
constexpr uint32_t kDrawTrace = 0x11805;
// A handle drag or a move starts only once the pointer left this many pixels of the press.
constexpr int kDragThreshold = 4;
constexpr int kPlainDragThreshold = 5;
// m_dragMode holds 0 when idle, 1 after a plain press, 2 once that press has become a drag, 3 to
// 10 for a handle, clockwise from the top left corner, and 11 for the whole selection. The mouse
// methods test ranges of these numbers, so their order matters.
constexpr int kFirstHandle = 3;
constexpr int kLastHandle = 10;
constexpr int kMoveSelection = 11;

} // namespace

CZR_NuboControlAutotrace4Preview::CZR_NuboControlAutotrace4Preview(CZR_NuboAutotrace4Dialog* dialog)
    : m_dialog(dialog)
{
    g_previewClass.name = u"WNDCLASS_CONTROLNUBOAUTOTRACEPREVIEW4";
    g_previewClass.procedure = Procedure;
    (void)RegisterControlWindowClass(g_previewClass);
}

CZR_NuboControlAutotrace4Preview::~CZR_NuboControlAutotrace4Preview()
{
    // Handlers go first, so that none can be called while the rest of the object is taken down.
    pointEvent.ClearHandlers();
    UnbindObject();
}

bool CZR_NuboControlAutotrace4Preview::OnAttached()
{
    BindObject();
    if (m_window)
        SetClassLongPtrW(m_window, GCL_STYLE, GetClassLongPtrW(m_window, GCL_STYLE) | CS_DBLCLKS);
    Reset();
    return true;
}

// Gives 0 x 0 without a window, so callers need no window check of their own.
void CZR_NuboControlAutotrace4Preview::ClientSize(int& width, int& height)
{
    width = 0;
    height = 0;
    if (!m_window)
        return;
    RECT client{};
    ::GetClientRect(m_window, &client);
    width = client.right;
    height = client.bottom;
}

void CZR_NuboControlAutotrace4Preview::ZoomToFit()
{
    int width = 0;
    int height = 0;
    ClientSize(width, height);
    const int pictureWidth = GetPictureWidth();
    const int pictureHeight = GetPictureHeight();
    if (pictureWidth <= 0 || pictureHeight <= 0) {
        // Without a picture there is nothing to fit; the zoom becomes 0.98, a fit of 1 less the
        // same 0.02 as below.
        m_zoom = 1 - 0.02;
        return;
    }
    // The tighter direction decides. A 400 x 200 picture with margins of 10 in a 420 x 320 client
    // gives min(420 / 420, 320 / 220) - 0.02 = 0.98. The margins must be set by then, which
    // SetImage does.
    m_zoom = std::min(double(width) / (pictureWidth + 2 * m_marginX), double(height) / (pictureHeight + 2 * m_marginY)) -
             0.02;
}

void CZR_NuboControlAutotrace4Preview::Reset()
{
    int width = 0;
    int height = 0;
    ClientSize(width, height);
    m_viewContext.SetDeviceScale(WindowDeviceScale(m_window));
    (void)m_viewContext.CreateSurface(width, height, kSurfaceArgb32);
    m_viewContext.FillBackground(RGB(255, 255, 255));
    ZoomToFit();
}

bool CZR_NuboControlAutotrace4Preview::HasSurface()
{
    return m_viewContext.GetSurface() != nullptr;
}

void CZR_NuboControlAutotrace4Preview::GetContentSize(int& width, int& height)
{
    width = static_cast<int>((GetPictureWidth() + 2 * m_marginX) * m_zoom);
    height = static_cast<int>((GetPictureHeight() + 2 * m_marginY) * m_zoom);
}

void CZR_NuboControlAutotrace4Preview::ScrollTo(int x, int y)
{
    if (m_view)
        m_view->SetScrollPosition(x, y);
    // Render reads the scroll position back from the view, so it has to follow SetScrollPosition.
    Render();
    if (m_window)
        InvalidateRect(m_window, nullptr, FALSE);
}

void CZR_NuboControlAutotrace4Preview::OnScrolled(bool redraw)
{
    Render();
    if (redraw)
        Paint();
}

void CZR_NuboControlAutotrace4Preview::OnScrollPositionChanged()
{
    Render();
    Paint();
}

void CZR_NuboControlAutotrace4Preview::SetImage(const CZR_Image* image)
{
    // Null leaves the present picture as it is.
    if (!image)
        return;
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    m_pictureLeft = 0;
    m_pictureTop = 0;
    m_pictureRight = width;
    m_pictureBottom = height;
    if (m_imageContext.CreateSurface(width, height, kSurfaceArgb32)) {
        // White first, so an image without pixels still gives a blank page of its size. The pixels
        // are copied here, and later changes to the image show only after another SetImage.
        m_imageContext.FillBackground(RGB(255, 255, 255));
        if (image->GetPixels())
            (void)m_imageContext.DrawImage(*image, 0, 0, false);
    }
    m_marginX = kMargin;
    m_marginY = kMargin;
}

void CZR_NuboControlAutotrace4Preview::SetImageWithOverlay(const CZR_Image* image, const CZR_Image* overlay, int left,
                                                           int top)
{
    SetImage(image);
    // The overlay is drawn into the picture's own surface, so it scales and fades with the picture
    // and lasts until the next SetImage.
    if (image && overlay && overlay->GetPixels() && m_imageContext.GetSurface())
        (void)m_imageContext.DrawImage(*overlay, left, top, false);
}

void CZR_NuboControlAutotrace4Preview::Refresh(int flags)
{
    // Remakes the surface without touching the zoom. Once the sizes match, Render has no reason to
    // remake it again and fit the zoom anew.
    if (flags & 2) {
        int width = 0;
        int height = 0;
        ClientSize(width, height);
        m_viewContext.SetDeviceScale(WindowDeviceScale(m_window));
        (void)m_viewContext.CreateSurface(width, height, kSurfaceArgb32);
    }
    if (flags & 4) {
        Reset();
        ZoomToFit();
    }
    Render();
    Paint();
}

void CZR_NuboControlAutotrace4Preview::Render()
{
    int width = 0;
    int height = 0;
    ClientSize(width, height);
    int scrollX = 0;
    int scrollY = 0;
    GetScrollPosition(scrollX, scrollY);
    // Procedure has no case for WM_SIZE, so a new client size is noticed here at the next Render.
    // The zoom is then fitted again, which replaces one set through SetZoom.
    if (width > 0 && height > 0 && (width != m_viewContext.GetWidth() || height != m_viewContext.GetHeight())) {
        m_viewContext.SetDeviceScale(WindowDeviceScale(m_window));
        (void)m_viewContext.CreateSurface(width, height, kSurfaceArgb32);
        ZoomToFit();
    }
    cairo_t* cr = m_viewContext.GetCairo();
    if (!cr)
        return;
    m_viewContext.FillBackground(RGB(255, 255, 255));
    const int pictureWidth = GetPictureWidth();
    const int pictureHeight = GetPictureHeight();
    if (pictureWidth <= 0 || pictureHeight <= 0 || !m_imageContext.GetSurface())
        return;
    // What the client has left beside the scaled picture and two unscaled margins. A 200 pixel
    // picture at zoom 1 in a 500 pixel client leaves 280, so it starts at 140; with less than one
    // pixel left it starts at the margin. The scroll position is then taken off.
    const double freeX = width - (pictureWidth * m_zoom + 2 * m_marginX);
    const double freeY = height - (pictureHeight * m_zoom + 2 * m_marginY);
    m_originX = static_cast<int>((freeX < 1 ? m_marginX : freeX / 2) - scrollX);
    m_originY = static_cast<int>((freeY < 1 ? m_marginY : freeY / 2) - scrollY);
    cairo_save(cr);
    // From here to cairo_restore one unit is one picture pixel, so the veil, the trace and the
    // selection need no conversion.
    cairo_translate(cr, m_originX, m_originY);
    cairo_scale(cr, m_zoom, m_zoom);
    cairo_set_source_surface(cr, m_imageContext.GetSurface(), 0, 0);
    cairo_paint(cr);
    // The veil: at opacity 0 the picture disappears under white, at 1 it shows as it is.
    cairo_rectangle(cr, 0, 0, pictureWidth, pictureHeight);
    // The veil goes on before the trace and the selection, so only the picture fades.
    cairo_set_source_rgba(cr, 1, 1, 1, 1 - m_sourceOpacity);
    cairo_fill(cr);
    if (m_traceResult) {
        const bool showNodes = m_dialog && m_dialog->Params().showNodes;
        // The context's own scale is set to the zoom just for the trace and put back, so later
        // drawing meets the earlier value.
        const double savedScale = m_viewContext.GetScale();
        m_viewContext.SetScale(m_zoom);
        m_traceResult->Draw(m_viewContext, showNodes ? kDrawTraceWithNodes : kDrawTrace, 0, 0);
        m_viewContext.SetScale(savedScale);
    }
    if (m_dialog && m_dialog->selectionActive)
        DrawSelection();
    cairo_restore(cr);
}

void CZR_NuboControlAutotrace4Preview::HandlePoint(int handle, int& hx, int& hy) const
{
    const PixelRect& s = m_dialog->selection;
    // Whole pixels, rounded down: edges at 10 and 21 put the middle handle at 15. The caller must
    // have checked m_dialog.
    const int midX = (s.left + s.right) / 2;
    const int midY = (s.top + s.bottom) / 2;
    switch (handle) {
    case 3: hx = s.left, hy = s.top; break;
    case 4: hx = midX, hy = s.top; break;
    case 5: hx = s.right, hy = s.top; break;
    case 6: hx = s.right, hy = midY; break;
    case 7: hx = s.right, hy = s.bottom; break;
    case 8: hx = midX, hy = s.bottom; break;
    case 9: hx = s.left, hy = s.bottom; break;
    default: hx = s.left, hy = midY; break;
    }
}

void CZR_NuboControlAutotrace4Preview::DrawSelection()
{
    cairo_t* cr = m_viewContext.GetCairo();
    if (!cr || !m_dialog)
        return;
    const PixelRect& s = m_dialog->selection;
    const double w = GetPictureWidth();
    const double h = GetPictureHeight();
    cairo_save(cr);
    // Greys everything outside the selection with four rectangles that do not overlap: full-height
    // strips left and right, then the pieces above and below. For a selection from (20, 10) to
    // (60, 50) in a 100 x 80 picture, the upper piece spans x 20 to 60 and y 0 to 10.
    cairo_set_source_rgba(cr, 64 / 255.0, 64 / 255.0, 64 / 255.0, 0.5);
    cairo_rectangle(cr, 0, 0, s.left, h);
    cairo_rectangle(cr, s.right, 0, w - s.right, h);
    cairo_rectangle(cr, s.left, 0, s.right - s.left, s.top);
    cairo_rectangle(cr, s.left, s.bottom, s.right - s.left, h - s.bottom);
    cairo_fill(cr);
    const double dash[2] = {2, 2};
    cairo_set_dash(cr, dash, 2, 0);
    // Divided by the zoom to stay one pixel wide on the screen. The dashes are not divided and so
    // grow with the picture.
    cairo_set_line_width(cr, 1 / m_zoom);
    cairo_set_source_rgb(cr, 136 / 255.0, 136 / 255.0, 136 / 255.0);
    cairo_move_to(cr, s.left, s.top);
    cairo_line_to(cr, s.right, s.top);
    cairo_line_to(cr, s.right, s.bottom);
    cairo_line_to(cr, s.left, s.bottom);
    cairo_close_path(cr);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    // Handles keep their screen size too: 8 at zoom 0.5 is 16 picture pixels, drawn as 8 on the
    // screen.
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
    cairo_restore(cr);
}

void CZR_NuboControlAutotrace4Preview::Paint()
{
    if (!m_window || !m_viewContext.GetSurface())
        return;
    int width = 0;
    int height = 0;
    ClientSize(width, height);
    const RECT rect{0, 0, width, height};
    if (HDC dc = GetDC(m_window)) {
        m_viewContext.StretchBlitToDC(rect, dc, rect);
        ReleaseDC(m_window, dc);
    }
}

void CZR_NuboControlAutotrace4Preview::PicturePoint(int x, int y, int& px, int& py) const
{
    // Keeps the division valid when the zoom is 0 or less. The origin is that of the last Render,
    // so a point is mapped to the picture as last drawn.
    const double zoom = m_zoom > 0 ? m_zoom : 1;
    px = static_cast<int>((x - m_originX) / zoom);
    py = static_cast<int>((y - m_originY) / zoom);
}

bool CZR_NuboControlAutotrace4Preview::HitTestHandles(int x, int y)
{
    if (!m_dialog)
        return false;
    // Half a handle in picture pixels, so the hit area matches the square that DrawSelection
    // paints. At zoom 0.5 it is 8 / 0.5 * 0.5 = 8.
    const double tolerance = m_handleSize / m_zoom * 0.5;
    for (int handle = kFirstHandle; handle <= kLastHandle; ++handle) {
        int hx = 0;
        int hy = 0;
        HandlePoint(handle, hx, hy);
        if (std::abs(x - hx) <= tolerance && std::abs(y - hy) <= tolerance) {
            m_dragMode = handle;
            // Remembers how far from the handle's centre the press was; OnMouseMove takes it off
            // again, so the edge does not jump to the pointer.
            m_grabOffsetX = x - hx;
            m_grabOffsetY = y - hy;
            m_dragStarted = false;
            SetCapture();
            return true;
        }
    }
    return false;
}

void CZR_NuboControlAutotrace4Preview::MoveSelection(int dx, int dy)
{
    PixelRect& s = m_dialog->selection;
    s.left += dx;
    s.right += dx;
    s.top += dy;
    s.bottom += dy;
    const int w = GetPictureWidth();
    const int h = GetPictureHeight();
    // Pulled back inside the picture by whole moves, so the area keeps its size.
    if (s.left < 0) {
        // Taking off a negative left moves the right edge by the same amount. At the other side,
        // in a picture 100 wide, 80 to 95 moved by 10 becomes 90 to 105 and is pulled back to 85
        // to 100.
        s.right -= s.left;
        s.left = 0;
    }
    if (s.right > w) {
        s.left -= s.right - w;
        s.right = w;
    }
    if (s.top < 0) {
        s.bottom -= s.top;
        s.top = 0;
    }
    if (s.bottom > h) {
        s.top -= s.bottom - h;
        s.bottom = h;
    }
}

void CZR_NuboControlAutotrace4Preview::OnLButtonDown(int x, int y)
{
    if (!m_dialog)
        return;
    int px = 0;
    int py = 0;
    PicturePoint(x, y, px, py);
    if (m_state == 1) {
        uint32_t colour = 0;
        if (px >= 0 && py >= 0 && m_dialog->sourceImage.GetPixel(px, py, colour)) {
            // Picking ends before the dialog is told, so the dialog already finds state 0 if it
            // asks. A click outside the picture ends picking too, without a colour.
            m_state = 0;
            m_dialog->SetPickedColour(colour & 0xFFFFFF, false);
        }
        m_state = 0;
        return;
    }
    if (m_dialog->selectionActive) {
        // Kept in window pixels, since the drag threshold is measured on the screen whatever the
        // zoom.
        m_lastX = x;
        m_lastY = y;
        // Handles are tried before the inside, because each reaches partly into the selection and
        // would otherwise start a move.
        if (!HitTestHandles(px, py)) {
            const PixelRect& s = m_dialog->selection;
            if (px > s.left && px < s.right && py > s.top && py < s.bottom) {
                m_dragMode = kMoveSelection;
                m_dragStarted = false;
            }
            SetCapture();
        }
        return;
    }
    if (m_state == 2) {
        // In this state a press only reports its position; no drag begins and the mouse is not
        // captured.
        pointEvent.Fire(WindowToDocument(x, y));
        return;
    }
    m_dragMode = 1;
    m_lastX = x;
    m_lastY = y;
    SetCapture();
}

void CZR_NuboControlAutotrace4Preview::OnMouseMove(int x, int y)
{
    if (!m_dialog)
        return;
    int px = 0;
    int py = 0;
    PicturePoint(x, y, px, py);
    if (m_state == 1) {
        uint32_t colour = 0;
        // The same call as for a click, but with true, as the pointer is only hovering. The mask
        // drops the top byte.
        if (px >= 0 && py >= 0 && m_dialog->sourceImage.GetPixel(px, py, colour))
            m_dialog->SetPickedColour(colour & 0xFFFFFF, true);
        return;
    }
    if (m_dragMode >= kFirstHandle && m_dragMode <= kMoveSelection) {
        if (!m_dragStarted) {
            // Either direction alone can start the drag: 4 pixels across are enough. Until then a
            // click on a handle changes neither the picture nor the selection.
            if (std::abs(x - m_lastX) < kDragThreshold && std::abs(y - m_lastY) < kDragThreshold)
                return;
            SetImage(&m_dialog->sourceImage);
            m_dialog->requantise = 1;
            m_dragStarted = true;
        }
        PixelRect& s = m_dialog->selection;
        const int w = GetPictureWidth();
        const int h = GetPictureHeight();
        // Held within the picture, with both borders allowed. Opposite edges may cross during the
        // drag; OnLButtonUp puts them in order.
        const int ex = std::clamp(px - m_grabOffsetX, 0, w);
        const int ey = std::clamp(py - m_grabOffsetY, 0, h);
        switch (m_dragMode) {
        case 3: s.left = ex, s.top = ey; break;
        case 4: s.top = ey; break;
        case 5: s.right = ex, s.top = ey; break;
        case 6: s.right = ex; break;
        case 7: s.right = ex, s.bottom = ey; break;
        case 8: s.bottom = ey; break;
        case 9: s.left = ex, s.bottom = ey; break;
        case 10: s.left = ex; break;
        default: {
            int lastPx = 0;
            int lastPy = 0;
            // Both positions are rounded before they are subtracted, so slow moves lose nothing:
            // at zoom 2 and origin 0, window x 100, 101, 102 map to 50, 50, 51, which gives steps
            // of 0 and 1.
            PicturePoint(m_lastX, m_lastY, lastPx, lastPy);
            MoveSelection(px - lastPx, py - lastPy);
            m_lastX = x;
            m_lastY = y;
            break;
        }
        }
        Refresh(0);
        return;
    }
    if (m_dragMode == 1 && (std::abs(x - m_lastX) > kPlainDragThreshold || std::abs(y - m_lastY) > kPlainDragThreshold))
        m_dragMode = 2;
}

void CZR_NuboControlAutotrace4Preview::OnLButtonUp(int, int)
{
    if (m_dragMode < kFirstHandle) {
        ReleaseCapture();
        m_dragMode = 0;
        return;
    }
    if (m_dragMode <= kLastHandle && m_dialog) {
        PixelRect& s = m_dialog->selection;
        // A left edge dragged from 20 to 70 past a right edge at 50 leaves 70 and 50, swapped here
        // to 50 and 70. A move of the whole selection keeps the order and skips this.
        if (s.left > s.right)
            std::swap(s.left, s.right);
        if (s.top > s.bottom)
            std::swap(s.top, s.bottom);
        // Cleared before Refresh, so the dragged handle is drawn dark again and not blue.
        m_dragMode = 0;
        Refresh(0);
        ReleaseCapture();
        return;
    }
    ReleaseCapture();
    m_dragMode = 0;
}

CZR_Point<double> CZR_NuboControlAutotrace4Preview::WindowToDocument(int x, int y)
{
    int scrollX = 0;
    int scrollY = 0;
    GetScrollPosition(scrollX, scrollY);
    // Scroll position plus window position, at 96 pixels to the unit and with the zoom taken out:
    // at zoom 0.5, unscrolled, x 96 gives 2.0.
    return CZR_Point<double>{(scrollX + x) / 96.0 / m_zoom, (scrollY + y) / 96.0 / m_zoom};
}

void CZR_NuboControlAutotrace4Preview::SetTraceResult(std::unique_ptr<CZR_NuboObject> result)
{
    // The former result is destroyed here, so pointers from GetTraceResult end with it. The view
    // shows the change at the next Render.
    m_traceResult = std::move(result);
}

LRESULT CZR_NuboControlAutotrace4Preview::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* preview = dynamic_cast<CZR_NuboControlAutotrace4Preview*>(CZR_Control::FromWindow(hwnd));
    if (!preview || preview->GetWindow() != hwnd)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        RECT client{};
        ::GetClientRect(hwnd, &client);
        // Copies the finished view without calling Render, so uncovering the window stays cheap.
        preview->m_viewContext.StretchBlitToDC(client, dc, client);
        EndPaint(hwnd, &paint);
        return 1;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    case WM_MOUSEMOVE:
        preview->OnMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        break;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        preview->OnLButtonDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        break;
    case WM_LBUTTONUP:
        SetFocus(hwnd);
        preview->OnLButtonUp(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        break;
    case WM_RBUTTONUP:
        SetFocus(hwnd);
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
