#include "ui/controls/NuboControlPreview.h"

#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <cairo.h>

namespace {

ControlWindowClass g_previewClass;

constexpr double kBackground = 0.9333;
constexpr double kGridGrey = 0.6667;
constexpr int kGridStep = 16;

} // namespace

CZR_NuboControlPreview::CZR_NuboControlPreview()
{
    g_previewClass.name = u"WNDCLASS_NUBO_PREVIEW";
    g_previewClass.procedure = Procedure;
    (void)RegisterControlWindowClass(g_previewClass);
}

CZR_NuboControlPreview::~CZR_NuboControlPreview()
{
    redrawEvent.ClearHandlers();
    UnbindObject();
}

bool CZR_NuboControlPreview::Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, int)
{
    if (!CreateControlWindow(parent, id, rect, u"WNDCLASS_NUBO_PREVIEW", u"", 0, WS_EX_CLIENTEDGE))
        return false;
    OnAttached();
    return m_window != nullptr;
}

bool CZR_NuboControlPreview::OnAttached()
{
    BindObject();
    ResetSurface();
    return true;
}

bool CZR_NuboControlPreview::Enable(bool enable)
{
    m_inputEnabled = enable;
    return true;
}

void CZR_NuboControlPreview::ResetSurface()
{
    int width = 0;
    int height = 0;
    GetSize(width, height);
    m_width = width;
    m_height = height;
    ResizeSurface(width, height);
    if (cairo_t* cr = m_surface.GetCairo())
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    m_surface.FillBackground(RGB(255, 255, 255));
    m_viewport[2] = width;
    m_viewport[3] = height;
}

void CZR_NuboControlPreview::ResizeSurface(int width, int height)
{
    m_surface.SetDeviceScale(WindowDeviceScale(m_window));
    (void)m_surface.CreateSurface(width, height, kSurfaceArgb32);
}

bool CZR_NuboControlPreview::HasSurface()
{
    return m_surface.GetCairo() != nullptr;
}

void CZR_NuboControlPreview::Layout()
{
    int width = 0;
    int height = 0;
    GetSize(width, height);
    if (width == m_width && height == m_height)
        return;
    ResizeSurface(width, height);
    if (cairo_t* cr = m_surface.GetCairo())
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    m_width = width;
    m_height = height;
    m_viewport[2] = width;
    m_viewport[3] = height;
}

void CZR_NuboControlPreview::PaintBackground()
{
    cairo_t* cr = m_surface.GetCairo();
    cairo_set_source_rgb(cr, kBackground, kBackground, kBackground);
    cairo_paint(cr);
    cairo_set_line_width(cr, 1.0);
    DrawGrid();
}

void CZR_NuboControlPreview::DrawGrid()
{
    cairo_t* cr = m_surface.GetCairo();
    if (!cr)
        return;
    cairo_new_path(cr);
    for (int k = 1; k <= m_width / kGridStep; ++k) {
        cairo_move_to(cr, kGridStep * k, 0);
        cairo_line_to(cr, kGridStep * k, m_height);
    }
    for (int k = 1; k <= m_height / kGridStep; ++k) {
        cairo_move_to(cr, 0, kGridStep * k);
        cairo_line_to(cr, m_width, kGridStep * k);
    }
    cairo_set_source_rgb(cr, kGridGrey, kGridGrey, kGridGrey);
    cairo_stroke(cr);
}

void CZR_NuboControlPreview::Refresh()
{
    Layout();
    if (!HasSurface())
        return;
    PaintBackground();
    redrawEvent.Fire(this);
}

bool CZR_NuboControlPreview::ShowImage(const CZR_NuboGraphicsContext& source, int)
{
    Layout();
    cairo_t* cr = m_surface.GetCairo();
    if (!cr)
        return true;
    PaintBackground();
    const int imageWidth = source.GetWidth();
    const int imageHeight = source.GetHeight();
    if (source.GetSurface() && imageWidth > 0 && imageHeight > 0) {
        int fittedWidth = imageWidth;
        int fittedHeight = imageHeight;
        if (m_width < fittedWidth) {
            fittedWidth = m_width;
            fittedHeight = static_cast<int>(double(imageHeight) * m_width / imageWidth);
        }
        if (m_height < fittedHeight) {
            fittedHeight = m_height;
            fittedWidth = static_cast<int>(double(imageWidth) * m_height / imageHeight);
        }
        if (fittedWidth > 0 && fittedHeight > 0) {
            const double sx = double(fittedWidth) / imageWidth;
            const double sy = double(fittedHeight) / imageHeight;
            cairo_save(cr);
            cairo_scale(cr, sx, sy);
            cairo_translate(cr, ((m_width - fittedWidth) / 2) / sx, ((m_height - fittedHeight) / 2) / sy);
            cairo_set_source_surface(cr, source.GetSurface(), 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
    }
    Present();
    return true;
}

void CZR_NuboControlPreview::Clear()
{
    m_surface.FillBackground(RGB(255, 255, 255));
    Present();
}

void CZR_NuboControlPreview::Blit()
{
    if (!m_window || !m_surface.GetSurface())
        return;
    const RECT rect{0, 0, m_width, m_height};
    if (HDC dc = GetDC(m_window)) {
        m_surface.StretchBlitToDC(rect, dc, rect);
        ReleaseDC(m_window, dc);
    }
}

void CZR_NuboControlPreview::Present()
{
    Blit();
}

LRESULT CZR_NuboControlPreview::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* preview = dynamic_cast<CZR_NuboControlPreview*>(CZR_Control::FromWindow(hwnd));
    if (!preview || preview->GetWindow() != hwnd)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        const RECT rect{0, 0, preview->m_width, preview->m_height};
        preview->m_surface.StretchBlitToDC(rect, dc, rect);
        EndPaint(hwnd, &paint);
        return 1;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        SetFocus(hwnd);
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
