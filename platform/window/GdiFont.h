#pragma once
// A GDI font: its LOGFONTW description, the font made from it, and a memory device context of its
// own (compatible with the screen) with the font selected. Heights are given in pixels at 96 dots
// per inch and scaled to the device's vertical resolution (LOGPIXELSY), so a 12-pixel font on a
// 120-dpi device has the LOGFONTW height -15. The drawing context reads the description
// (CZR_NuboGraphicsContext::SetFont). A font that cannot be made leaves the previous one in place.

#include "platform/window/WindowTypes.h"

class GdiFont {
public:
    // The description of the stock DEFAULT_GUI_FONT with the face "Arial", at 12 pixels.
    GdiFont();
    ~GdiFont();
    GdiFont(const GdiFont&) = delete;
    GdiFont& operator=(const GdiFont&) = delete;

    // False for a size below 1 or when the font cannot be made.
    bool SetSize(int pixels);
    bool SetFaceName(const char16_t* face);
    void SetBold(bool bold);
    bool SetLogFont(const LOGFONTW& description);
    void CopyFrom(const GdiFont& other);

    const LOGFONTW& GetLogFont() const { return m_logFont; }
    // Vertical dots per inch of the font's device (LOGPIXELSY).
    int GetDeviceDpiY() const { return m_deviceDpiY; }
    HDC GetDC() const { return m_dc; }
    HFONT GetFont() const { return m_font; }
    double GetScaleX() const { return m_scaleX; }
    double GetScaleY() const { return m_scaleY; }

private:
    // Makes the font of the description and puts it in place of the old one; false when it
    // cannot be made (nothing changes then).
    bool Replace(const LOGFONTW& description);

    HDC m_dc = nullptr;
    HFONT m_font = nullptr;
    HGDIOBJ m_previous = nullptr;
    LOGFONTW m_logFont;
    int m_deviceDpiY = 96;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
};
