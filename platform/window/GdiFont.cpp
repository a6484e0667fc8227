/*
 * Keeps a font, its description and the memory context it is selected into in step. The
 * constructor sets up the context and the scale factors. Each setter edits a copy of the
 * description or passes one on, and Replace turns it into a font. That copy becomes current only
 * once the font exists.
 */
#include "platform/window/GdiFont.h"

#include "platform/window/Gdi.h"
#include "platform/window/GdiExtras.h"

#include <cstddef>

namespace {

constexpr int kReferenceDpi = 96;
constexpr int kDefaultPixels = 12;

} // namespace

GdiFont::GdiFont()
{
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(m_logFont), &m_logFont);
    static constexpr char16_t kFace[] = u"Arial";
    for (size_t i = 0; i < sizeof(kFace) / sizeof(kFace[0]); ++i)
        m_logFont.lfFaceName[i] = kFace[i];
    if (m_logFont.lfWeight == 0)
        m_logFont.lfWeight = 400;
    m_dc = CreateCompatibleDC(nullptr);
    const int dpiX = m_dc ? GetDeviceCaps(m_dc, LOGPIXELSX) : kReferenceDpi;
    m_deviceDpiY = m_dc ? GetDeviceCaps(m_dc, LOGPIXELSY) : kReferenceDpi;
    if (dpiX > 0)
        m_scaleX = double(kReferenceDpi) / dpiX;
    if (m_deviceDpiY > 0)
        m_scaleY = double(kReferenceDpi) / m_deviceDpiY;
    else
        m_deviceDpiY = kReferenceDpi;
    if (m_dc) {
        // Logical units of the font's context are pixels at 96 dpi whatever the screen's resolution.
        SetMapMode(m_dc, MM_ANISOTROPIC);
        // At 120 dpi, 120 logical units span 96 pixels, so a height of 15 units comes out 12
        // pixels tall.
        SetWindowExtEx(m_dc, dpiX, m_deviceDpiY, nullptr);
        SetViewportExtEx(m_dc, kReferenceDpi, kReferenceDpi, nullptr);
    }
    m_font = CreateFontIndirectW(&m_logFont);
    if (m_dc && m_font)
        m_previous = SelectObject(m_dc, m_font);
    SetSize(kDefaultPixels);
}

GdiFont::~GdiFont()
{
    if (m_dc && m_previous)
        SelectObject(m_dc, m_previous);
    if (m_dc)
        DeleteDC(m_dc);
    if (m_font)
        DeleteObject(m_font);
}

bool GdiFont::Replace(const LOGFONTW& description)
{
    HFONT made = CreateFontIndirectW(&description);
    if (!made)
        return false;
    // The new font exists before the old one is touched. The old font must leave the context
    // first, because DeleteObject refuses an object that a context still holds.
    if (m_font) {
        if (m_dc && m_previous)
            SelectObject(m_dc, m_previous);
        DeleteObject(m_font);
        m_font = made;
        if (m_dc)
            m_previous = SelectObject(m_dc, m_font);
    } else {
        m_font = made;
    }
    m_logFont = description;
    return true;
}

bool GdiFont::SetSize(int pixels)
{
    if (pixels < 1)
        return false;
    LOGFONTW description = m_logFont;
    // MulDiv rounds to nearest: 10 pixels at 120 dpi is 12.5, giving a height of -13.
    description.lfHeight = -MulDiv(pixels, m_deviceDpiY, kReferenceDpi);
    return Replace(description);
}

bool GdiFont::SetFaceName(const char16_t* face)
{
    if (!face)
        return false;
    LOGFONTW description = m_logFont;
    size_t i = 0;
    // Stops one unit short of the array to leave room for the terminator; longer names are cut.
    for (; face[i] && i + 1 < sizeof(description.lfFaceName) / sizeof(description.lfFaceName[0]); ++i)
        description.lfFaceName[i] = face[i];
    description.lfFaceName[i] = 0;
    return Replace(description);
}

void GdiFont::SetBold(bool bold)
{
    LOGFONTW description = m_logFont;
    description.lfWeight = bold ? 700 : 400;
    (void)Replace(description);
}

bool GdiFont::SetLogFont(const LOGFONTW& description)
{
    return Replace(description);
}

void GdiFont::CopyFrom(const GdiFont& other)
{
    (void)Replace(other.m_logFont);
}
