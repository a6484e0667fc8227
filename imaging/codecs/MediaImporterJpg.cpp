/*
 * Decodes JPEG files to 24-bit pixels and settles their resolution while opening. The density in
 * the stream comes first, then Exif, then 72 dpi, and a wide picture overrides them all. The frame
 * properties and GetDpi later read what Open stored.
 */
#include "imaging/codecs/ExifReader.h"
#include "imaging/codecs/JpegStream.h"
#include "imaging/codecs/RasterImporters.h"

#include <cstdio>

namespace {

// Wide pictures are taken for scans or photographs that should come in at print size.
constexpr int kWidePictureWidth = 2000;
constexpr int kWidePictureDpi = 300;

} // namespace

bool CZR_MediaImporterJpg::Open(const FilePath& path)
{
    ReleaseDecoded();
    m_dpiX = m_dpiY = m_densityUnit = m_lastError = 0;
    FILE* file = path.OpenFile(u"rb");
    if (!file)
        return false;
    JpegDecoded decoded;
    const bool ok = DecodeJpegStream(nullptr, 0, file, false, decoded);
    std::fclose(file);
    m_lastError = decoded.lastError;
    if (!ok)
        return false;

    m_densityUnit = decoded.densityUnit;
    if (m_densityUnit == 1) {
        m_dpiX = decoded.xDensity;
        m_dpiY = decoded.yDensity;
    } else if (m_densityUnit == 2) { // dots per centimetre
        // Adding 0.5 rounds to the nearest: 118 dots per centimetre give 299.72, stored as 300
        // dpi.
        m_dpiX = int32_t(decoded.xDensity * 2.54 + 0.5);
        m_dpiY = int32_t(decoded.yDensity * 2.54 + 0.5);
    } else {
        CZR_ExifReader exif;
        double x = 0, y = 0;
        if (exif.Load(path) && exif.GetResolution(x, y)) {
            // Unit 1 marks the values as dots per inch, which makes GetDpi report them as known.
            m_densityUnit = 1;
            m_dpiX = int32_t(x);
            m_dpiY = int32_t(y);
        }
        exif.Unload();
    }
    if (m_dpiX <= 0)
        m_dpiX = 72;
    if (m_dpiY <= 0)
        m_dpiY = 72;
    // Applies even when the file states its own density: 2001 pixels across become 300 dpi, while
    // 2000 keep what was found above.
    if (decoded.width > kWidePictureWidth) {
        m_densityUnit = 1;
        m_dpiX = m_dpiY = kWidePictureDpi;
    }
    return TakeDecoded(decoded.width, decoded.height, 24, std::move(decoded.pixels));
}

std::unique_ptr<CZR_MediaImporter> CZR_MediaImporterJpg::Clone() const
{
    return std::make_unique<CZR_MediaImporterJpg>();
}

bool CZR_MediaImporterJpg::GetDpi(int& x, int& y) const
{
    // Unit 0 means that no resolution was found; x and y still get 72, which ApplyFrameProperties
    // relies on, as it ignores the result.
    if (m_densityUnit < 1) {
        x = 72;
        y = 72;
        return false;
    }
    x = m_dpiX;
    y = m_dpiY;
    return true;
}

bool CZR_MediaImporterJpg::Probe(const FilePath& path)
{
    FILE* file = path.OpenFile(u"rb");
    if (!file)
        return false;
    const bool ok = ProbeJpegStream(file);
    std::fclose(file);
    return ok;
}

bool CZR_MediaImporterJpg::DetachPixels(CZR_Image& image)
{
    if (!m_pixels)
        return false;
    // The size and the pixels are taken out first, because ReleaseDecoded resets the decoded
    // state.
    const int width = m_width, height = m_height, bits = m_bitsPerPixel;
    std::unique_ptr<uint8_t[]> pixels = std::move(m_pixels);
    ReleaseDecoded();
    return image.Create(width, height, bits, std::move(pixels));
}

void CZR_MediaImporterJpg::ApplyFrameProperties(CZR_Image& image) const
{
    int x = 72, y = 72;
    GetDpi(x, y);
    image.SetDpi(x, y);
    image.SetHasAlpha(false);
}
