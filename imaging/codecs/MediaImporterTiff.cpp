/*
 * Decodes TIFF files to 32-bit pixels and keeps the resolution and its unit for GetDpi, which
 * checks them when asked.
 */
#include "imaging/codecs/RasterImporters.h"
#include "imaging/codecs/TiffStream.h"

bool CZR_MediaImporterTiff::Open(const FilePath& path)
{
    ReleaseDecoded();
    TiffDecoded decoded;
    if (!DecodeTiffFile(path, decoded))
        return false;
    m_dpiX = decoded.dpiX;
    m_dpiY = decoded.dpiY;
    m_resolutionUnit = decoded.resolutionUnit;
    return TakeDecoded(decoded.width, decoded.height, 32, std::move(decoded.pixels));
}

std::unique_ptr<CZR_MediaImporter> CZR_MediaImporterTiff::Clone() const
{
    return std::make_unique<CZR_MediaImporterTiff>();
}

// A stated unit without a usable resolution is no resolution either.
bool CZR_MediaImporterTiff::GetDpi(int& x, int& y) const
{
    // The negated test also turns away NaN, and the upper bound keeps the conversion to int in
    // range. On false, x and y stay untouched; fractions are cut, so 299.9 gives 299.
    if (m_resolutionUnit != 2 || !(m_dpiX >= 1 && m_dpiY >= 1 && m_dpiX < 1e6f && m_dpiY < 1e6f))
        return false;
    x = int(m_dpiX);
    y = int(m_dpiY);
    return true;
}

bool CZR_MediaImporterTiff::Probe(const FilePath& path)
{
    return ProbeTiffFile(path);
}

void CZR_MediaImporterTiff::ApplyFrameProperties(CZR_Image& image) const
{
    // The pixels have 32 bits, yet the image is marked as having no alpha.
    image.SetHasAlpha(false);
}
