#pragma once
// The font description that controls and previews hand to the drawing context
// (CZR_NuboGraphicsContext::SetFont): a LOGFONTW and the vertical resolution of the device the
// height was computed for. Only what the drawing context reads is here; the font objects that
// device contexts select are the GDI layer's own (Gdi.h).

#include "platform/window/WindowTypes.h"

class GdiFont {
public:
    // The user-interface face "Arial" at 12 pixels on a 96-dots-per-inch device.
    GdiFont();

    // Height in pixels at 96 dots per inch, scaled to the device's vertical resolution; the
    // LOGFONTW height becomes its negative (a character height). False for a size below 1.
    bool SetSize(int pixels);

    const LOGFONTW& GetLogFont() const { return m_logFont; }
    // Vertical dots per inch of the font's device (LOGPIXELSY).
    int GetDeviceDpiY() const { return m_deviceDpiY; }

private:
    LOGFONTW m_logFont;
    int m_deviceDpiY = 96;
};
