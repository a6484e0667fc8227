#include "ui/framework/GdiBitmap.h"

#include "platform/window/Gdi.h"
#include "platform/window/GdiExtras.h"
#include "platform/window/GdiFont.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kReferenceDpi = 96;

GdiDeviceRecord* g_currentSurface = nullptr;

// Makes a record current for one operation.
class SurfaceScope {
public:
    explicit SurfaceScope(GdiDeviceRecord* record) : m_previous(SetCurrentGdiSurface(record)) {}
    ~SurfaceScope() { SetCurrentGdiSurface(m_previous); }
    SurfaceScope(const SurfaceScope&) = delete;
    SurfaceScope& operator=(const SurfaceScope&) = delete;

private:
    GdiDeviceRecord* m_previous;
};

void PutPenBack(GdiDeviceRecord& surface)
{
    if (!surface.pen)
        return;
    SelectObject(surface.dc, surface.previousPen);
    DeleteObject(surface.pen);
    surface.pen = nullptr;
    surface.previousPen = nullptr;
}

void SelectPen(GdiDeviceRecord& surface, int width)
{
    PutPenBack(surface);
    surface.pen = CreatePen(PS_SOLID, width, surface.colour);
    if (surface.pen)
        surface.previousPen = SelectObject(surface.dc, surface.pen);
}

} // namespace

GdiDeviceRecord::~GdiDeviceRecord()
{
    if (g_currentSurface == this)
        g_currentSurface = nullptr;
    if (dc) {
        PutPenBack(*this);
        if (font) {
            SelectObject(dc, previousFont);
            DeleteObject(font);
        }
        if (previousBitmap)
            SelectObject(dc, previousBitmap);
        DeleteDC(dc);
    }
    if (brush)
        DeleteObject(brush);
    if (bitmap)
        DeleteObject(bitmap);
}

GdiDeviceRecord* GetCurrentGdiSurface()
{
    return g_currentSurface;
}

GdiDeviceRecord* SetCurrentGdiSurface(GdiDeviceRecord* record)
{
    GdiDeviceRecord* previous = g_currentSurface;
    g_currentSurface = record;
    return previous;
}

bool GdiBitmap::Create(int width, int height, int bitDepth, int deviceScale)
{
    Release();
    width = std::max(1, width);
    height = std::max(1, height);
    m_bounds = RECT{0, 0, width, height};
    m_bitDepth = bitDepth;
    m_deviceScale = 1;
    auto record = std::make_unique<GdiDeviceRecord>();
    record->dc = CreateCompatibleDC(nullptr);
    if (!record->dc)
        return false;
    if (bitDepth < 2) {
        record->bitmap = CreateBitmap(width, height, 1, 1, nullptr);
    } else if (deviceScale > 1) {
        // Its pixels are never handed out as DIB bits, so they can be the screen's.
        record->bitmap = CreateScaledBitmap(width, height, deviceScale);
        if (record->bitmap)
            m_deviceScale = deviceScale;
    } else {
        BITMAPINFO info{};
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = static_cast<WORD>(bitDepth > 24 ? 32 : 24);
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        record->bitmap = CreateDIBSection(record->dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    }
    if (!record->bitmap)
        return false;
    record->previousBitmap = SelectObject(record->dc, record->bitmap);
    m_record = std::move(record);
    return true;
}

void GdiBitmap::Release()
{
    m_record.reset();
}

bool GdiBitmap::CopyToWindow(const RECT* source, HWND window, const RECT* target)
{
    if (!m_record || !window)
        return false;
    RECT to{};
    if (target)
        to = *target;
    else
        ::GetClientRect(window, &to);
    const RECT from = source ? *source : m_bounds;
    HDC dc = ::GetDC(window);
    if (!dc)
        return false;
    const bool done = BitBlt(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, m_record->dc, from.left,
                             from.top, SRCCOPY) != FALSE;
    ReleaseDC(window, dc);
    return done;
}

bool GdiBitmap::StretchTo(const RECT& source, HDC dc, const RECT& target)
{
    if (!m_record || !dc)
        return false;
    const int oldMode = SetStretchBltMode(dc, HALFTONE);
    const bool done =
        StretchBlt(dc, target.left, target.top, target.right - target.left, target.bottom - target.top, m_record->dc,
                   source.left, source.top, source.right - source.left, source.bottom - source.top, SRCCOPY) != FALSE;
    SetStretchBltMode(dc, oldMode);
    return done;
}

void GdiBitmap::FillBounds(COLORREF colour)
{
    FillRect(m_bounds, colour);
}

void GdiBitmap::FillRect(const RECT& rect, COLORREF colour)
{
    if (!m_record)
        return;
    SurfaceScope scope(m_record.get());
    const COLORREF previous = m_record->colour;
    GdiColor(colour).Select();
    ::FillRect(m_record->dc, &rect, m_record->brush);
    GdiColor(previous).Select();
}

void GdiBitmap::FrameRect(const RECT& rect, COLORREF colour)
{
    if (!m_record)
        return;
    SurfaceScope scope(m_record.get());
    const COLORREF previous = m_record->colour;
    GdiColor(colour).Select();
    ::FrameRect(m_record->dc, &rect, m_record->brush);
    GdiColor(previous).Select();
}

void GdiBitmap::TextOut(const char16_t* text, int x, int y)
{
    if (!m_record || !text)
        return;
    SurfaceScope scope(m_record.get());
    SetBkMode(m_record->dc, TRANSPARENT);
    TextOutW(m_record->dc, x, y - m_record->fontHeight, text,
             static_cast<int>(std::char_traits<char16_t>::length(text)));
}

void GdiBitmap::SetColor(COLORREF colour)
{
    if (!m_record)
        return;
    SurfaceScope scope(m_record.get());
    GdiColor(colour).Select();
}

void GdiColor::Select() const
{
    GdiDeviceRecord* surface = g_currentSurface;
    if (!surface || !surface->dc)
        return;
    const COLORREF value = colour & 0x00FFFFFF;
    if (surface->brush && surface->colour == value)
        return;
    surface->colour = value;
    if (surface->brush)
        DeleteObject(surface->brush);
    surface->brush = CreateSolidBrush(value);
    SelectPen(*surface, 1);
    SetTextColor(surface->dc, value);
}

void SelectGdiFont(const GdiFont& font)
{
    GdiDeviceRecord* surface = g_currentSurface;
    if (!surface || !surface->dc)
        return;
    LOGFONTW scratch = font.GetLogFont();
    if (surface->font)
        GetObjectW(surface->font, sizeof(scratch), &scratch);
    const int fontDpi = font.GetDeviceDpiY();
    const double exact = 0.5 - double(font.GetLogFont().lfHeight) * kReferenceDpi / std::max(1, fontDpi);
    const int size = static_cast<int>(exact);
    surface->fontHeight = size;
    scratch.lfHeight = -MulDiv(size, GetDeviceCaps(surface->dc, LOGPIXELSY), kReferenceDpi);
    scratch.lfWeight = font.GetLogFont().lfWeight >= 700 ? 700 : 400;
    scratch.lfItalic = font.GetLogFont().lfItalic;
    std::memcpy(scratch.lfFaceName, font.GetLogFont().lfFaceName, sizeof(scratch.lfFaceName));
    if (surface->font) {
        SelectObject(surface->dc, surface->previousFont);
        DeleteObject(surface->font);
        surface->font = nullptr;
    }
    surface->font = CreateFontIndirectW(&scratch);
    if (surface->font)
        surface->previousFont = SelectObject(surface->dc, surface->font);
}

void GdiSetPenWidth(int width)
{
    GdiDeviceRecord* surface = g_currentSurface;
    if (!surface || !surface->dc)
        return;
    SelectPen(*surface, width);
}
