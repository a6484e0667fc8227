/*
 * Shows a camera picture with a movable crosshair, drawn in two stages: SetImage fills the picture
 * surface, and Render composes it and the crosshair onto the view surface that RedrawNow copies to
 * the window. The crosshair is kept in pixels of the enlarged picture; presses and nudges change
 * it and then call Render. SetImage does not render, so a new picture appears only after a later
 * Render and a repaint. Render also stores the offsets with which OnPress turns a click into a
 * picture position.
 */
#include "ui/controls/NuboControlKnkForcePrint2CutCamera.h"

#include "devices/camera/NuboCameraMarkFinder.h"
#include "imaging/Image.h"
#include "platform/window/Gdi.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <cairo.h>
#include <cmath>

namespace {

constexpr double kCrosshairArm = 12.0;
constexpr double kCrosshairWidth = 5.0;
constexpr double kStartCrosshair = 50.0;

ControlWindowClass g_cameraClass;

} // namespace

CZR_NuboControlKnkForcePrint2CutCamera::CZR_NuboControlKnkForcePrint2CutCamera(CZR_Dialog* owner) : dialog(owner)
{
    g_cameraClass.name = u"WNDCLASS_CONTROLNUBOKNKFORCECAMERA";
    g_cameraClass.procedure = Procedure;
    (void)RegisterControlWindowClass(g_cameraClass);
}

CZR_NuboControlKnkForcePrint2CutCamera::~CZR_NuboControlKnkForcePrint2CutCamera()
{
    UnbindObject();
}

bool CZR_NuboControlKnkForcePrint2CutCamera::OnAttached()
{
    BindObject();
    if (m_window)
        SetClassLongPtrW(m_window, GCL_STYLE, GetClassLongPtrW(m_window, GCL_STYLE) | CS_DBLCLKS);
    panY = 0;
    CZR_Rect client;
    GetClientRect(client);
    width = client.Width();
    height = client.Height();
    ResizeSurface(width, height);
    Render();
    return true;
}

bool CZR_NuboControlKnkForcePrint2CutCamera::Resize()
{
    CZR_Rect client;
    GetClientRect(client);
    width = client.Width();
    height = client.Height();
    ResizeSurface(width, height);
    Render();
    InvalidateNoErase();
    return true;
}

void CZR_NuboControlKnkForcePrint2CutCamera::ResizeSurface(int newWidth, int newHeight)
{
    (void)view.CreateSurface(newWidth, newHeight, 2);
    displayScale = 1.0;
}

void CZR_NuboControlKnkForcePrint2CutCamera::InvalidateNoErase()
{
    if (m_window)
        InvalidateRect(m_window, nullptr, FALSE);
}

// Hides the crosshair through hasPicture and blanks both surfaces; pictureRect stays, so a later
// Render still paints the now white picture surface.
void CZR_NuboControlKnkForcePrint2CutCamera::ClearPicture()
{
    hasPicture = false;
    if (picture.GetSurface())
        picture.FillBackground(0xFFFFFF);
    if (view.GetSurface())
        view.FillBackground(0xFFFFFF);
}

void CZR_NuboControlKnkForcePrint2CutCamera::SetImage(CZR_Image* source)
{
    // Set before the checks, so a missing or failed image leaves the crosshair at 50, 50 instead
    // of where the last picture had it.
    crosshair = {kStartCrosshair, kStartCrosshair};
    if (!source || !source->GetPixels() || source->GetWidth() <= 0 || source->GetHeight() <= 0) {
        ClearPicture();
        return;
    }
    const int a = static_cast<int>(source->GetWidth() * enlargement);
    const int b = static_cast<int>(source->GetHeight() * enlargement);
    // Resizes the caller's image in place, and only if the size changes: 640 by 480 at an
    // enlargement of 1.5 becomes 960 by 720.
    if ((a != source->GetWidth() || b != source->GetHeight()) && !source->Resize(a, b, false)) {
        ClearPicture();
        return;
    }
    if (!picture.CreateSurface(a, b, 1)) {
        ClearPicture();
        return;
    }
    pictureRect = CZR_Rect{0, 0, a, b};
    // The finder below receives the crosshair at the picture's centre, 480, 360 for 960 by 720, so
    // it stays there unless the finder moves it.
    crosshair = {a / 2.0, b / 2.0};
    picture.Clear();
    (void)picture.DrawImage(*source, 0, 0, false);
    marginX = marginY = 0;
    (void)CZR_NuboCameraMarkFinder(*source, crosshair);
    hasPicture = true;
}

void CZR_NuboControlKnkForcePrint2CutCamera::Render()
{
    CZR_Rect client;
    if (m_window)
        GetClientRect(client);
    else
        client = CZR_Rect{0, 0, view.GetWidth(), view.GetHeight()};
    if (client.Width() != view.GetWidth() || client.Height() != view.GetHeight() || !view.GetSurface())
        ResizeSurface(client.Width(), client.Height());
    cairo_t* cr = view.GetCairo();
    if (!cr)
        return;
    view.FillBackground(0xFFFFFF);
    if (pictureRect.Width() <= 0 || pictureRect.Height() <= 0)
        return;
    const double s = displayScale;
    const double spareX = client.Width() - (pictureRect.Width() * s + 2 * marginX);
    const double spareY = client.Height() - (pictureRect.Height() * s + 2 * marginY);
    // Half the spare room when there is at least a pixel, else the margin, less the pan: a
    // 300-wide picture in a 400-wide client, without margins and with a pan of 20, starts at 30.
    // The cast keeps the picture on whole pixels.
    offsetX = static_cast<int>((spareX >= 1 ? spareX / 2 : marginX) - panX);
    offsetY = static_cast<int>((spareY >= 1 ? spareY / 2 : marginY) - panY);
    view.Save();
    cairo_translate(cr, offsetX, offsetY);
    cairo_scale(cr, s, s);
    if (picture.GetSurface()) {
        cairo_set_source_surface(cr, picture.GetSurface(), 0, 0);
        cairo_paint(cr);
    }
    if (hasPicture) {
        const double x = std::trunc(crosshair.x), y = std::trunc(crosshair.y);
        cairo_set_source_rgb(cr, 1.0, 67 / 255.0, 67 / 255.0);
        // The stroke stays 5 pixels wide at any scale, while the arms of 12 are in picture pixels
        // and scale with the picture.
        cairo_set_line_width(cr, kCrosshairWidth / s);
        cairo_move_to(cr, x - kCrosshairArm, y);
        cairo_line_to(cr, x + kCrosshairArm, y);
        cairo_move_to(cr, x, y - kCrosshairArm);
        cairo_line_to(cr, x, y + kCrosshairArm);
        cairo_stroke(cr);
    }
    view.Restore();
}

void CZR_NuboControlKnkForcePrint2CutCamera::RedrawNow()
{
    if (!m_window || !view.GetSurface())
        return;
    HDC dc = GetDC(m_window);
    if (!dc)
        return;
    CZR_Rect client;
    GetClientRect(client);
    const RECT rect{0, 0, client.Width(), client.Height()};
    (void)view.StretchBlitToDC(rect, dc, rect);
    ReleaseDC(m_window, dc);
}

bool CZR_NuboControlKnkForcePrint2CutCamera::OnPress(int x, int y)
{
    // Undoes the offset of the last Render, at a display scale of 1: with an offset of 30, a click
    // at 130 sets 100.
    crosshair = {double(x - offsetX), double(y - offsetY)};
    Render();
    if (m_window)
        InvalidateRect(m_window, nullptr, TRUE);
    return false;
}

// Directions 1 to 4 are left, up, right and down, by step picture pixels. Other values leave the
// crosshair alone but still repaint.
void CZR_NuboControlKnkForcePrint2CutCamera::Nudge(int direction, int step)
{
    switch (direction) {
    case 1:
        crosshair.x -= step;
        break;
    case 2:
        crosshair.y -= step;
        break;
    case 3:
        crosshair.x += step;
        break;
    case 4:
        crosshair.y += step;
        break;
    default:
        break;
    }
    Render();
    if (m_window)
        InvalidateRect(m_window, nullptr, TRUE);
}

LRESULT CZR_NuboControlKnkForcePrint2CutCamera::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* camera = dynamic_cast<CZR_NuboControlKnkForcePrint2CutCamera*>(CZR_Control::FromWindow(hwnd));
    if (camera && camera->GetWindow() == hwnd) {
        switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            BeginPaint(hwnd, &paint);
            camera->RedrawNow();
            EndPaint(hwnd, &paint);
            return 0;
        }
        // Nothing is erased, so the TRUE passed to InvalidateRect in OnPress and Nudge does not
        // cause a flash of background.
        case WM_ERASEBKGND:
            return 1;
        case WM_GETDLGCODE:
            return DLGC_WANTALLKEYS;
        case WM_LBUTTONDOWN:
            SetFocus(hwnd);
            (void)camera->OnPress(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            break;
        case WM_LBUTTONUP:
            SetFocus(hwnd);
            break;
        default:
            break;
        }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
