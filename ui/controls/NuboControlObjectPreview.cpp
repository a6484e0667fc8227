/*
 * Renders lists of document objects over a light grid into off-screen surfaces and copies those to
 * the preview windows. Setting a list collects its drawable objects into a renderer, draws the
 * grid and then the objects fitted inside a margin, and blits the result; WM_PAINT only repeats
 * the blit. The object preview works with one surface, while the path preview keeps a second one
 * as a clean copy from which a highlight can be redrawn. Both hold a plain pointer to the caller's
 * list, so that list must outlive its use here or be replaced first.
 */
#include "ui/controls/NuboControlObjectPreview.h"

#include "core/DocumentUnits.h"
#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

namespace {

constexpr int kGridStep = 16;
constexpr double kGridGrey = 0.9333;
constexpr double kMarginShare = 0.05;
constexpr COLORREF kWhite = 0xFFFFFF;

ControlWindowClass g_objectPreviewClass{u"WNDCLASS_NUBO_OBJECT_PREVIEW", nullptr, 0, true};
ControlWindowClass g_pathPreviewClass{u"WNDCLASS_NUBO_OBJECT_PATH_PREVIEW", nullptr, 0, false};

// The cast to int16_t keeps the sign: a low word of 0xFFFB gives -5, not 65531. Mouse positions
// can be negative, for example left of the client area during mouse capture.
int SignedX(LPARAM lParam)
{
    return static_cast<int16_t>(lParam & 0xFFFF);
}

int SignedY(LPARAM lParam)
{
    return static_cast<int16_t>((lParam >> 16) & 0xFFFF);
}

} // namespace

// The margin comes from the width on both axes: 200 by 100 gives a margin of 10 and the rectangle
// 10, 10, 190, 90. A flat window could turn this inside out, so each side is kept at least one
// pixel long: 200 by 10 computes bottom 0, which is raised to 11.
RECT ObjectPreviewFitRect(int width, int height)
{
    const double margin = kMarginShare * width;
    const int m = static_cast<int>(std::trunc(margin));
    RECT rect{m, m, static_cast<int>(std::trunc(m + width - 2 * margin)),
              static_cast<int>(std::trunc(m + height - 2 * margin))};
    rect.right = std::max<int>(rect.right, rect.left + 1);
    rect.bottom = std::max<int>(rect.bottom, rect.top + 1);
    return rect;
}

void DrawObjectPreviewGrid(CZR_NuboGraphicsContext& surface, int width, int height)
{
    cairo_t* cr = surface.GetCairo();
    if (!cr)
        return;
    cairo_save(cr);
    // cairo_save does not cover the current path, so a path left by earlier drawing is dropped
    // here; otherwise the stroke below would draw it too.
    cairo_new_path(cr);
    cairo_set_source_rgb(cr, kGridGrey, kGridGrey, kGridGrey);
    cairo_set_line_width(cr, 1.0);
    // Lines start one step in, leaving the edge at 0 without one. A width of 100 gives 100 / 16 =
    // 6 vertical lines, the last at x 96.
    for (int k = 1; k <= width / kGridStep; ++k) {
        cairo_move_to(cr, kGridStep * k, 0);
        cairo_line_to(cr, kGridStep * k, height);
    }
    for (int k = 1; k <= height / kGridStep; ++k) {
        cairo_move_to(cr, 0, kGridStep * k);
        cairo_line_to(cr, width, kGridStep * k);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

void GetObjectListSize(const NuboObjectList* objects, double& width, double& height)
{
    // A missing or empty list reports 1 by 1 instead of zero, so a scale can be divided by the
    // result.
    if (!objects || objects->empty()) {
        width = 1.0;
        height = 1.0;
        return;
    }
    CZR_NuboShapePreview measure;
    measure.objects = *objects;
    measure.GetSize(width, height);
}

void GetObjectListOrigin(const NuboObjectList* objects, double& x, double& y)
{
    CZR_NuboShapePreview measure;
    if (objects)
        measure.objects = *objects;
    measure.GetTopLeft(x, y);
}

// ---- Object preview -----------------------------------------------------------------------------

CZR_NuboControlObjectPreview::CZR_NuboControlObjectPreview()
{
    // The shared class record starts with a null procedure, so it has to be filled in before the
    // registration.
    g_objectPreviewClass.procedure = Procedure;
    (void)RegisterControlWindowClass(g_objectPreviewClass);
}

CZR_NuboControlObjectPreview::~CZR_NuboControlObjectPreview()
{
    UnbindObject();
}

bool CZR_NuboControlObjectPreview::Create(CZR_Dialog* parent, int id, const CZR_Rect& rect)
{
    if (!CreateControlWindow(parent, id, rect, u"WNDCLASS_NUBO_OBJECT_PREVIEW", u"", 0, WS_EX_CLIENTEDGE))
        return false;
    OnAttached();
    return m_window != nullptr;
}

bool CZR_NuboControlObjectPreview::CreateEn(CZR_Dialog* parent, int id, const CZR_Rect& rect)
{
    if (!CreateControlWindow(parent, id, rect, u"WNDCLASS_NUBO_OBJECT_PREVIEW_EN", u"", 0, WS_EX_CLIENTEDGE))
        return false;
    OnAttached();
    return m_window != nullptr;
}

bool CZR_NuboControlObjectPreview::OnAttached()
{
    BindObject();
    int width = 0;
    int height = 0;
    GetSize(width, height);
    // The size is remembered because AdoptClientSize compares against it to decide whether the
    // surface still matches the window.
    m_width = width;
    m_height = height;
    ResizeSurface(width, height);
    m_surface.FillBackground(kWhite);
    m_viewport = RECT{0, 0, width, height};
    return true;
}

bool CZR_NuboControlObjectPreview::Enable(bool enable)
{
    m_inputEnabled = enable ? 1 : 0;
    return true;
}

// Builds a new surface even when the size is unchanged, unlike AdoptClientSize, and leaves it
// blank: the objects appear again only after a later draw.
void CZR_NuboControlObjectPreview::ResetSurface()
{
    int width = 0;
    int height = 0;
    GetSize(width, height);
    m_width = width;
    m_height = height;
    ResizeSurface(width, height);
    if (cairo_t* cr = m_surface.GetCairo())
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    m_surface.FillBackground(kWhite);
    m_viewport = RECT{0, 0, width, height};
}

void CZR_NuboControlObjectPreview::ResizeSurface(int width, int height)
{
    m_surface.SetDeviceScale(WindowDeviceScale(m_window));
    (void)m_surface.CreateSurface(width, height, kSurfaceWindow);
}

bool CZR_NuboControlObjectPreview::HasSurface()
{
    return m_surface.GetCairo() != nullptr;
}

// Returns true only when the surface was replaced. The earlier picture is then no longer usable,
// so a caller has to draw everything again, as SetObjects and Refresh do.
bool CZR_NuboControlObjectPreview::AdoptClientSize()
{
    int width = 0;
    int height = 0;
    GetSize(width, height);
    if (width == m_width && height == m_height)
        return false;
    ResizeSurface(width, height);
    m_width = width;
    m_height = height;
    m_viewport = RECT{0, 0, width, height};
    return true;
}

// The added values share no bits, so the sums act like a bitwise or. With kModeNodes alone the
// result is 0x20000 + 0x1C5 + 0x200 = 0x203C5; with kModeFills alone it is 0x20000 + 5 + 2 =
// 0x20007.
uint32_t CZR_NuboControlObjectPreview::DrawFlags(int32_t mode)
{
    uint32_t flags = 0x20000;
    flags += (mode & kModeNodes) ? 0x1C5 : 5;
    flags += (mode & kModeFills) ? 2 : 0x200;
    return flags;
}

// Needs an existing surface, since the cairo context is used without a check; SetObjects and
// Refresh test HasSurface first. The background fill wipes the old picture, and the grid goes
// before the objects so that it lies beneath them.
void CZR_NuboControlObjectPreview::DrawAll()
{
    cairo_t* cr = m_surface.GetCairo();
    m_surface.FillBackground(kWhite);
    cairo_set_line_width(cr, 1.0);
    DrawGrid();
    DrawObjects(m_mode);
}

bool CZR_NuboControlObjectPreview::SetObjects(const NuboObjectList* objects, int32_t mode)
{
    m_mode = mode;
    if (AdoptClientSize())
        if (cairo_t* cr = m_surface.GetCairo())
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // The renderer's list is rebuilt before the surface check, so objects set while there is no
    // surface are still there for a later Refresh. A null list simply leaves it empty.
    m_renderer.objects.clear();
    if (objects)
        m_renderer.CollectDrawableObjects(*objects, false);
    m_objects = objects;
    if (!HasSurface())
        return true;
    DrawAll();
    // The overlay comes after the objects so that it lies on top, and before Present so that it
    // reaches the window in the same blit.
    DrawOverlay();
    Present();
    return true;
}

// Updates the off-screen picture only: the window changes at the next Present or WM_PAINT. It
// draws the objects collected by the last SetObjects and does not draw the overlay.
void CZR_NuboControlObjectPreview::Refresh()
{
    AdoptClientSize();
    if (!HasSurface())
        return;
    DrawAll();
}

// Blanks the picture but keeps m_objects and the renderer's list, so a following Refresh draws the
// objects again.
void CZR_NuboControlObjectPreview::Clear()
{
    m_surface.FillBackground(kWhite);
    Present();
}

void CZR_NuboControlObjectPreview::DrawGrid()
{
    DrawObjectPreviewGrid(m_surface, m_width, m_height);
}

void CZR_NuboControlObjectPreview::DrawObjects(int32_t mode)
{
    if (!m_objects)
        return;
    (void)m_renderer.DrawObjects(m_surface, ObjectPreviewFitRect(m_width, m_height), DrawFlags(mode));
}

void CZR_NuboControlObjectPreview::GetObjectsSize(double& width, double& height)
{
    GetObjectListSize(m_objects, width, height);
}

void CZR_NuboControlObjectPreview::GetObjectsOrigin(double& x, double& y)
{
    GetObjectListOrigin(m_objects, x, y);
}

// Undoes pixel = (unit + offset) * scale, then converts units to inches. With scale 0.5 and offset
// 20, pixel 100 becomes 100 / 0.5 - 20 = 180 units before the division by kUnitsPerInch.
void CZR_NuboControlObjectPreview::ClientToInches(int x, int y, double& outX, double& outY) const
{
    const double s = m_renderer.scale;
    // Written as a negated comparison so that NaN is caught along with zero and negative scales;
    // the second test catches infinity.
    if (!(s > 0.0) || !std::isfinite(s)) {
        outX = 0.0;
        outY = 0.0;
        return;
    }
    outX = (x / s - m_renderer.offsetX) / kUnitsPerInch;
    outY = (y / s - m_renderer.offsetY) / kUnitsPerInch;
}

void CZR_NuboControlObjectPreview::Blit()
{
    if (!m_window || !m_surface.GetSurface())
        return;
    // Source and target are the same rectangle, so the picture is copied without a change of size.
    const RECT rect{0, 0, m_width, m_height};
    if (HDC dc = GetDC(m_window)) {
        m_surface.StretchBlitToDC(rect, dc, rect);
        ReleaseDC(m_window, dc);
    }
}

void CZR_NuboControlObjectPreview::Present()
{
    Blit();
}

// False means not handled: Procedure then hands the message to DefWindowProcW. The same holds for
// the two handlers below.
bool CZR_NuboControlObjectPreview::OnLButtonDown(int, int)
{
    return false;
}

bool CZR_NuboControlObjectPreview::OnLButtonUp(int, int)
{
    return false;
}

bool CZR_NuboControlObjectPreview::OnMouseMove(int, int, WPARAM)
{
    return false;
}

LRESULT CZR_NuboControlObjectPreview::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* preview = dynamic_cast<CZR_NuboControlObjectPreview*>(CZR_Control::FromWindow(hwnd));
    // Messages can arrive while the object is not yet, or no longer, bound to this window; those
    // get the default handling.
    if (!preview || preview->GetWindow() != hwnd)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // The DC returned here is not used, as Blit fetches its own. The BeginPaint and EndPaint
        // pair is still needed to validate the update region, or Windows would keep sending
        // WM_PAINT.
        BeginPaint(hwnd, &paint);
        preview->Blit();
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        // Reporting the background as erased avoids a flash of the class background before the
        // blit covers it.
        return 1;
    case WM_GETDLGCODE:
        // Claims all keys, so a surrounding dialog does not take Tab, Enter or the arrows for its
        // own navigation.
        return DLGC_WANTALLKEYS;
    case WM_MOUSEMOVE:
        if (preview->OnMouseMove(SignedX(lParam), SignedY(lParam), wParam))
            return 0;
        break;
    case WM_LBUTTONDOWN:
        // A plain child window does not get the keyboard focus from a click by itself, so it is
        // requested before the handler runs.
        SetFocus(hwnd);
        if (preview->OnLButtonDown(SignedX(lParam), SignedY(lParam)))
            return 0;
        break;
    case WM_LBUTTONUP:
        SetFocus(hwnd);
        if (preview->OnLButtonUp(SignedX(lParam), SignedY(lParam)))
            return 0;
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// ---- Path preview -------------------------------------------------------------------------------

CZR_NuboControlObjectPathPreview::CZR_NuboControlObjectPathPreview()
{
    g_pathPreviewClass.procedure = Procedure;
    (void)RegisterControlWindowClass(g_pathPreviewClass);
}

CZR_NuboControlObjectPathPreview::~CZR_NuboControlObjectPathPreview()
{
    UnbindObject();
}

bool CZR_NuboControlObjectPathPreview::OnAttached()
{
    BindObject();
    GetSize(m_width, m_height);
    m_view.SetDeviceScale(WindowDeviceScale(m_window));
    (void)m_view.CreateSurface(m_width, m_height, kSurfaceWindow);
    m_cache.SetDeviceScale(WindowDeviceScale(m_window));
    (void)m_cache.CreateSurface(m_width, m_height, kSurfaceWindow);
    m_view.FillBackground(kWhite);
    m_viewport = RECT{0, 0, m_width, m_height};
    return true;
}

bool CZR_NuboControlObjectPathPreview::SetObject(const NuboObjectList* objects, int, int)
{
    m_renderer.objects.clear();
    if (objects)
        m_renderer.CollectDrawableObjects(*objects, false);
    m_objects = objects;
    LayoutAndBlit();
    return true;
}

void CZR_NuboControlObjectPathPreview::Layout()
{
    int width = 0;
    int height = 0;
    GetSize(width, height);
    // Surfaces are replaced only on growth; a smaller window uses part of the existing ones. The
    // comparison is with the last size, not the largest: going from 200 to 150 wide keeps them,
    // but 150 to 180 creates new ones.
    if (width > m_width || height > m_height || !m_view.GetCairo()) {
        m_view.SetDeviceScale(WindowDeviceScale(m_window));
        (void)m_view.CreateSurface(width, height, kSurfaceWindow);
        m_cache.SetDeviceScale(WindowDeviceScale(m_window));
        (void)m_cache.CreateSurface(width, height, kSurfaceWindow);
    }
    m_width = width;
    m_height = height;
    m_viewport = RECT{0, 0, width, height};
    cairo_t* cr = m_view.GetCairo();
    if (!cr)
        return;
    m_view.FillBackground(kWhite);
    cairo_set_line_width(cr, 1.0);
    DrawGrid();
    DrawObjects(CZR_NuboControlObjectPreview::kModeNodes);
}

void CZR_NuboControlObjectPathPreview::LayoutAndBlit()
{
    Layout();
    Blit();
}

void CZR_NuboControlObjectPathPreview::DrawGrid()
{
    DrawObjectPreviewGrid(m_view, m_width, m_height);
}

void CZR_NuboControlObjectPathPreview::DrawObjects(int32_t mode)
{
    if (!m_objects)
        return;
    (void)m_renderer.DrawObjects(m_view, ObjectPreviewFitRect(m_width, m_height),
                                 CZR_NuboControlObjectPreview::DrawFlags(mode));
    // The copy is taken once grid and objects are drawn and before any highlight, so m_cache holds
    // the picture without one.
    m_view.CopyTo(nullptr, m_cache, nullptr);
}

void CZR_NuboControlObjectPathPreview::DrawHighlight(PreviewOverlayPainter* item)
{
    if (!item)
        return;
    // Restoring the clean copy first removes the previous highlight without rendering the objects
    // again; without it, highlights would pile up. A null item returns earlier and leaves the
    // shown highlight in place.
    m_cache.CopyTo(nullptr, m_view, nullptr);
    (void)m_renderer.DrawOverlay(*item, m_view, ObjectPreviewFitRect(m_width, m_height));
    Blit();
}

void CZR_NuboControlObjectPathPreview::Blit()
{
    if (!m_window || !m_view.GetSurface())
        return;
    const RECT rect{0, 0, m_width, m_height};
    if (HDC dc = GetDC(m_window)) {
        m_view.StretchBlitToDC(rect, dc, rect);
        ReleaseDC(m_window, dc);
    }
}

LRESULT CZR_NuboControlObjectPathPreview::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* preview = dynamic_cast<CZR_NuboControlObjectPathPreview*>(CZR_Control::FromWindow(hwnd));
    if (!preview || preview->GetWindow() != hwnd)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(hwnd, &paint);
        preview->Blit();
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    case WM_LBUTTONDOWN:
        // The handler's result is ignored below, so the click goes on to DefWindowProcW even when
        // handled, unlike in the object preview.
        SetFocus(hwnd);
        (void)preview->OnLButtonDown(SignedX(lParam), SignedY(lParam));
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
