/*
 * Decodes PNG files to 24-bit pixels, or to 32-bit ones when the stream has four channels or a
 * background colour. In the 32-bit case the alpha values are also kept as a separate plane, and
 * whether that plane is empty later decides the image's alpha flag. The resolution comes from the
 * stream info.
 */
#include "imaging/codecs/PngStream.h"
#include "imaging/codecs/RasterImporters.h"

#include <cstdio>
#include <cstring>

bool CZR_MediaImporterPng::Open(const FilePath& path)
{
    ReleaseDecoded();
    m_alphaPlane.clear();
    // Clearing the plane and the info here keeps a failed read from showing the previous picture's
    // alpha or resolution.
    m_info = PngStreamInfo{};
    size_t size = 0;
    std::unique_ptr<uint8_t[]> fileData = path.ReadAllBytes(size);
    PngDecoded decoded;
    if (!fileData || !DecodePngStream(fileData.get(), size, false, decoded))
        return false;
    fileData.reset();
    m_info = decoded.info;

    const size_t count = size_t(decoded.width) * size_t(decoded.height);
    // A background colour alone is enough, since the loop below turns it into transparency.
    const bool withAlpha = m_info.channels == 4 || m_info.hasBackground;
    if (!withAlpha)
        return TakeDecoded(decoded.width, decoded.height, 24, std::move(decoded.rows));
    std::unique_ptr<uint8_t[]> pixels = AllocatePixels(count * 4);
    if (!pixels)
        return false;
    try {
        m_alphaPlane.resize(count);
    } catch (...) {
        return false;
    }
    const uint8_t* s = decoded.rows.get();
    uint8_t* d = pixels.get();
    const uint8_t* bg = m_info.background;
    for (size_t i = 0; i < count; ++i, d += 4) {
        if (m_info.channels == 4) {
            // Fully transparent pixels come out white, whatever colour the file gave them.
            const bool clear = s[3] == 0;
            d[0] = clear ? 255 : s[0];
            d[1] = clear ? 255 : s[1];
            d[2] = clear ? 255 : s[2];
            d[3] = s[3];
            s += 4;
        } else {
            // The background colour counts as transparent.
            const bool background = s[0] == bg[0] && s[1] == bg[1] && s[2] == bg[2];
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            // The match is exact: with a background of 255, 255, 255 a white pixel gets alpha 0,
            // but 255, 255, 254 stays opaque.
            d[3] = background ? 0 : 255;
            s += 3;
        }
        m_alphaPlane[i] = d[3];
    }
    return TakeDecoded(decoded.width, decoded.height, 32, std::move(pixels));
}

std::unique_ptr<CZR_MediaImporter> CZR_MediaImporterPng::Clone() const
{
    return std::make_unique<CZR_MediaImporterPng>();
}

bool CZR_MediaImporterPng::GetDpi(int& x, int& y) const
{
    x = m_info.dpiX;
    y = m_info.dpiY;
    return true;
}

bool CZR_MediaImporterPng::Probe(const FilePath& path)
{
    FILE* file = path.OpenFile(u"rb");
    if (!file)
        return false;
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    uint8_t head[8];
    // A file of fewer than 8 bytes fails on the count, before the unfilled part of head is
    // compared.
    const bool ok = std::fread(head, 1, 8, file) == 8 && std::memcmp(head, kSignature, 8) == 0;
    std::fclose(file);
    return ok;
}

void CZR_MediaImporterPng::ApplyFrameProperties(CZR_Image& image) const
{
    image.SetHasAlpha(!m_alphaPlane.empty());
    int x = 72, y = 72;
    GetDpi(x, y);
    image.SetDpi(x, y);
}
