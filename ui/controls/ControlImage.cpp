#include "ui/controls/ControlImage.h"

#include "imaging/Image.h"
#include "platform/window/Gdi.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <cairo.h>

#include <cmath>

namespace {

ControlWindowClass g_imageClass;

int RoundHalfUp(double value)
{
    return static_cast<int>(std::trunc(value + 0.5));
}

} // namespace

CZR_ControlImage::CZR_ControlImage()
{
    g_imageClass.name = u"WNDCLASS_CONTROLIMAGE";
    g_imageClass.procedure = Procedure;
    g_imageClass.alsoEnglish = true;
    (void)RegisterControlWindowClass(g_imageClass);
}

CZR_ControlImage::~CZR_ControlImage()
{
    UnbindObject();
}

bool CZR_ControlImage::CreateWindowOfClass(CZR_Dialog* parent, int id, const CZR_Rect& rect, const char16_t* className)
{
    if (!CreateControlWindow(parent, id, rect, className, u"", 0, WS_EX_CLIENTEDGE))
        return false;
    return OnAttached();
}

bool CZR_ControlImage::Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, int)
{
    return CreateWindowOfClass(parent, id, rect, u"WNDCLASS_CONTROLIMAGE");
}

bool CZR_ControlImage::CreateEnWindow(CZR_Dialog* parent, int id, const CZR_Rect& rect)
{
    return CreateWindowOfClass(parent, id, rect, u"WNDCLASS_CONTROLIMAGE_EN");
}

bool CZR_ControlImage::Destroy()
{
    (void)m_backBuffer.CreateSurface(1, 1, kSurfaceArgb32);
    (void)m_pictureBuffer.CreateSurface(1, 1, kSurfaceArgb32);
    UnbindObject();
    return CZR_Control::Destroy();
}

bool CZR_ControlImage::OnAttached()
{
    int width = 0;
    int height = 0;
    GetSize(width, height);
    (void)m_backBuffer.CreateSurface(width, height, kSurfaceArgb32);
    BindObject();
    Reset();
    return true;
}

void CZR_ControlImage::SetBackgroundColour(uint8_t red, uint8_t green, uint8_t blue)
{
    m_background[0] = red;
    m_background[1] = green;
    m_background[2] = blue;
}

void CZR_ControlImage::Reset()
{
    int width = 0;
    int height = 0;
    GetSize(width, height);
    m_sourceRect = CZR_Rect{0, 0, width, height};
    m_targetRect = m_sourceRect;
    (void)m_pictureBuffer.CreateSurface(width, height, kSurfaceArgb32);
    m_imageShown = false;
    Clear(false);
}

void CZR_ControlImage::Clear(bool repaint)
{
    m_pictureBuffer.FillBackground(RGB(m_background[0], m_background[1], m_background[2]));
    if (repaint && m_window)
        InvalidateRect(m_window, nullptr, FALSE);
}

void CZR_ControlImage::ClearToColor(COLORREF colour)
{
    m_imageShown = false;
    m_sourceRect = CZR_Rect{0, 0, m_pictureBuffer.GetWidth(), m_pictureBuffer.GetHeight()};
    m_targetRect = m_sourceRect;
    m_pictureBuffer.FillBackground(colour);
    if (m_window)
        InvalidateRect(m_window, nullptr, FALSE);
}

bool CZR_ControlImage::SetImage(const CZR_Image& image, uint32_t flags)
{
    m_fitFlags = flags;
    const COLORREF background = RGB(m_background[0], m_background[1], m_background[2]);
    m_backBuffer.FillBackground(background);
    const int imageWidth = image.GetWidth();
    const int imageHeight = image.GetHeight();
    // A picture without pixels has nothing to shrink: the window shows the background alone.
    if (imageWidth <= 0 || imageHeight <= 0 || !image.GetPixels()) {
        m_imageShown = false;
        m_sourceRect = CZR_Rect{};
        m_targetRect = CZR_Rect{};
        m_pictureBuffer.FillBackground(background);
        if (m_window)
            InvalidateRect(m_window, nullptr, FALSE);
        return true;
    }
    m_sourceRect = CZR_Rect{0, 0, imageWidth, imageHeight};
    int w = 0;
    int h = 0;
    GetSize(w, h);
    int shownWidth = imageWidth;
    int shownHeight = imageHeight;
    if (w < imageWidth) {
        shownWidth = w;
        shownHeight = static_cast<int>(std::trunc(double(w) * imageHeight / imageWidth + 0.5));
    }
    if (h < shownHeight) {
        shownWidth = static_cast<int>(std::trunc(double(shownWidth) * h / shownHeight + 0.5));
        shownHeight = h;
    }
    m_targetRect.left = (w >> 1) - (shownWidth >> 1);
    m_targetRect.top = (h >> 1) - (shownHeight >> 1);
    m_targetRect.right = m_targetRect.left + shownWidth;
    m_targetRect.bottom = m_targetRect.top + shownHeight;
    if (m_pictureBuffer.CreateSurface(imageWidth, imageHeight, kSurfaceArgb32)) {
        m_pictureBuffer.FillBackground(background);
        (void)m_pictureBuffer.DrawImage(image, 0, 0, false);
    }
    m_imageShown = true;
    if (m_window)
        InvalidateRect(m_window, nullptr, FALSE);
    return true;
}

void CZR_ControlImage::FitToView(int, int width, int height, uint32_t flags)
{
    if (width <= 0 || height <= 0)
        return;
    int clientWidth = 0;
    int clientHeight = 0;
    GetSize(clientWidth, clientHeight);
    int shownWidth = 0;
    int shownHeight = 0;
    if (flags & 2) {
        shownWidth = clientWidth;
        shownHeight = RoundHalfUp(double(height) * clientWidth / width);
        if (shownHeight > clientHeight && shownHeight > 0) {
            shownWidth = RoundHalfUp(double(clientHeight) * clientWidth / shownHeight);
            shownHeight = clientHeight;
        }
    } else {
        shownWidth = width;
        shownHeight = height;
        if (width > clientWidth) {
            shownWidth = clientWidth;
            shownHeight = RoundHalfUp(double(clientWidth) * height / width);
        }
        if (shownHeight > clientHeight && shownHeight > 0) {
            shownWidth = RoundHalfUp(double(shownWidth) * clientHeight / shownHeight);
            shownHeight = clientHeight;
        }
    }
    m_targetRect.left = (clientWidth >> 1) - (shownWidth >> 1);
    m_targetRect.top = (clientHeight >> 1) - (shownHeight >> 1);
    m_targetRect.right = m_targetRect.left + shownWidth;
    m_targetRect.bottom = m_targetRect.top + shownHeight;
}

const CZR_NuboGraphicsContext& CZR_ControlImage::Compose()
{
    cairo_t* cr = m_backBuffer.GetCairo();
    if (!cr || !m_pictureBuffer.GetSurface())
        return m_backBuffer;
    if (!m_imageShown) {
        // Before a picture, the picture buffer (the background or a colour) fills the window.
        m_pictureBuffer.PaintOnto(m_backBuffer, 0, 0);
        return m_backBuffer;
    }
    if (m_sourceRect.Width() <= 0 || m_sourceRect.Height() <= 0 || m_targetRect.Width() <= 0 ||
        m_targetRect.Height() <= 0)
        return m_backBuffer;
    cairo_save(cr);
    cairo_rectangle(cr, m_targetRect.left, m_targetRect.top, m_targetRect.Width(), m_targetRect.Height());
    cairo_clip(cr);
    cairo_translate(cr, m_targetRect.left, m_targetRect.top);
    cairo_scale(cr, double(m_targetRect.Width()) / m_sourceRect.Width(),
                double(m_targetRect.Height()) / m_sourceRect.Height());
    cairo_set_source_surface(cr, m_pictureBuffer.GetSurface(), -m_sourceRect.left, -m_sourceRect.top);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_restore(cr);
    return m_backBuffer;
}

void CZR_ControlImage::Paint(HDC dc)
{
    Compose();
    RECT client{0, 0, m_backBuffer.GetWidth(), m_backBuffer.GetHeight()};
    m_backBuffer.StretchBlitToDC(client, dc, client);
}

LRESULT CZR_ControlImage::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* control = dynamic_cast<CZR_ControlImage*>(CZR_Control::FromWindow(hwnd));
    if (!control || control->GetWindow() != hwnd)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        control->Paint(dc);
        EndPaint(hwnd, &paint);
        return 1;
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
