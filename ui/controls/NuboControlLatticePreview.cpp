/*
 * Draws a list of shapes into an off-screen surface and copies that surface to the control's
 * window. SetObjects does the whole job in order: it fits the surface to the control, fills the
 * background, draws the shapes centred and presents the result. A paint message only copies the
 * surface again, so whatever was drawn last stays on view without the shapes being touched. The
 * list is borrowed: its pointer is kept after SetObjects returns, and the size and origin queries
 * read it.
 */
#include "ui/controls/NuboControlLatticePreview.h"

#include "core/DocumentUnits.h"
#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/NuboControlObjectPreview.h"

#include <algorithm>
#include <cairo.h>

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr uint32_t kLatticeDrawFlags = 30;

// The procedure is a private member that this scope cannot name, so the constructor fills it in
// before registering the class.
ControlWindowClass g_latticeClass{u"WNDCLASS_NUBO_LATTICE_PREVIEW", nullptr, 0, false};

} // namespace

CZR_NuboControlLatticePreview::CZR_NuboControlLatticePreview()
{
    g_latticeClass.procedure = Procedure;
    (void)RegisterControlWindowClass(g_latticeClass);
}

CZR_NuboControlLatticePreview::~CZR_NuboControlLatticePreview()
{
    UnbindObject();
}

bool CZR_NuboControlLatticePreview::OnAttached()
{
    BindObject();
    return ResetSurface();
}

bool CZR_NuboControlLatticePreview::ResetSurface()
{
    GetSize(m_width, m_height);
    ResizeSurface(m_width, m_height);
    // The fill rule belongs to the cairo context, so it is set here and again in SetObjects
    // whenever the surface is made anew.
    if (cairo_t* cr = m_surface.GetCairo())
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    m_surface.FillBackground(kWhite);
    m_viewport = RECT{0, 0, m_width, m_height};
    return true;
}

void CZR_NuboControlLatticePreview::ResizeSurface(int width, int height)
{
    m_surface.SetDeviceScale(WindowDeviceScale(m_window));
    (void)m_surface.CreateSurface(width, height, kSurfaceWindow);
}

bool CZR_NuboControlLatticePreview::HasSurface()
{
    return m_surface.GetCairo() != nullptr;
}

bool CZR_NuboControlLatticePreview::SetObjects(const NuboObjectList* objects, bool inverse)
{
    int width = 0;
    int height = 0;
    GetSize(width, height);
    // The comparison is with the size at the last call, so a smaller control goes on using the
    // larger surface and draws in its top left part.
    if (width > m_width || height > m_height || !HasSurface()) {
        ResizeSurface(width, height);
        if (cairo_t* cr = m_surface.GetCairo())
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    }
    m_width = width;
    m_height = height;
    m_viewport = RECT{0, 0, width, height};
    m_objects = objects;
    cairo_t* cr = m_surface.GetCairo();
    // Without a surface the new list and size are still recorded, but nothing is drawn.
    if (!cr)
        return true;
    m_surface.FillBackground(inverse ? kLatticeBlue : kWhite);
    cairo_set_line_width(cr, 1.0);
    DrawObjects(inverse);
    Present();
    return true;
}

bool CZR_NuboControlLatticePreview::Clear()
{
    // Only the picture is wiped; the list and the last translation stay as they were.
    m_surface.FillBackground(kWhite);
    Present();
    return true;
}

void CZR_NuboControlLatticePreview::GetObjectsSize(double& width, double& height)
{
    GetObjectListSize(m_objects, width, height);
}

void CZR_NuboControlLatticePreview::GetObjectsOrigin(double& x, double& y)
{
    GetObjectListOrigin(m_objects, x, y);
}

void CZR_NuboControlLatticePreview::DrawObjects(bool inverse)
{
    cairo_t* cr = m_surface.GetCairo();
    if (!m_objects || m_objects->empty() || !cr)
        return;
    double sw = 0.0;
    double sh = 0.0;
    GetObjectsSize(sw, sh);
    if (sw == 0.0)
        sw = 1.0;
    if (sh == 0.0)
        sh = 1.0;
    double ox = 0.0;
    double oy = 0.0;
    GetObjectsOrigin(ox, oy);
    // The centre of the objects' box falls on the centre of the control, at real size.
    m_translationX = m_width / 2.0 - kUnitsPerInch * ox - kUnitsPerInch * sw / 2.0;
    // With a height of 300, an origin of 0.5 inch and a box 1 inch high this gives 150 - 48 - 48 =
    // 54, so the box runs from 102 to 198, around the middle at 150.
    m_translationY = m_height / 2.0 - kUnitsPerInch * oy - kUnitsPerInch * sh / 2.0;
    m_surface.Save();
    m_surface.SetScale(1.0);
    cairo_translate(cr, m_translationX, m_translationY);
    const COLORREF colour = inverse ? kWhite : kLatticeBlue;
    // The drawn bounds start from the first object that is not null, so nothing of an earlier
    // drawing is left in them.
    bool first = true;
    for (CZR_NuboObject* object : *m_objects) {
        if (!object)
            continue;
        object->Draw(m_surface, kLatticeDrawFlags, colour, colour);
        const PathBox& box = object->GetCurveBox();
        m_drawnLeft = first ? box.minX : std::min(m_drawnLeft, box.minX);
        m_drawnRight = first ? box.maxX : std::max(m_drawnRight, box.maxX);
        m_drawnTop = first ? box.minY : std::min(m_drawnTop, box.minY);
        m_drawnBottom = first ? box.maxY : std::max(m_drawnBottom, box.maxY);
        first = false;
    }
    m_surface.Restore();
}

void CZR_NuboControlLatticePreview::Blit()
{
    if (!m_window || !m_surface.GetSurface())
        return;
    const RECT rect{0, 0, m_width, m_height};
    if (HDC dc = GetDC(m_window)) {
        m_surface.StretchBlitToDC(rect, dc, rect);
        ReleaseDC(m_window, dc);
    }
}

void CZR_NuboControlLatticePreview::Present()
{
    Blit();
}

LRESULT CZR_NuboControlLatticePreview::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* preview = dynamic_cast<CZR_NuboControlLatticePreview*>(CZR_Control::FromWindow(hwnd));
    if (!preview || preview->GetWindow() != hwnd)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // BeginPaint marks the window as painted; without it the paint message would keep coming
        // back. Blit then uses a device context of its own.
        BeginPaint(hwnd, &paint);
        preview->Blit();
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        // Reports the background as erased, because Blit covers the whole control and erasing
        // first would flicker.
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
