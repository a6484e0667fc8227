#include "platform/window/GdiFont.h"

#include "platform/window/Gdi.h"

#include <cstddef>

GdiFont::GdiFont()
{
    static constexpr char16_t kFace[] = u"Arial";
    for (size_t i = 0; i < sizeof(kFace) / sizeof(kFace[0]); ++i)
        m_logFont.lfFaceName[i] = kFace[i];
    m_logFont.lfWeight = 400;
    SetSize(12);
}

bool GdiFont::SetSize(int pixels)
{
    if (pixels < 1)
        return false;
    m_logFont.lfHeight = -MulDiv(pixels, m_deviceDpiY, 96);
    return true;
}
