#include "core/GdiFont.h"

#include <cstddef>
#include <cstdint>

namespace {

// Win32 MulDiv: a × b ÷ c rounded half away from zero, in 64 bits.
int32_t MulDiv(int32_t a, int32_t b, int32_t c)
{
    if (c == 0)
        return -1;
    const int64_t product = int64_t(a) * b;
    const int64_t magnitude =
        ((product < 0 ? -product : product) + (c < 0 ? -int64_t(c) : c) / 2) / (c < 0 ? -int64_t(c) : c);
    return static_cast<int32_t>((product < 0) != (c < 0) ? -magnitude : magnitude);
}

} // namespace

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
