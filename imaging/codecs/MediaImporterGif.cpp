/*
 * Decodes GIF files through m_decoder into a temporary image, then takes over that image's 24-bit
 * pixels, at a fixed 72 dpi.
 */
#include "imaging/codecs/RasterImporters.h"

bool CZR_MediaImporterGif::Open(const FilePath& path)
{
    ReleaseDecoded();
    CZR_Image picture;
    if (!m_decoder.DecodeFile(path, picture, 24))
        return false;
    // Read the size before the pixels are detached, so that it cannot depend on what detaching
    // leaves in picture.
    const int width = picture.GetWidth(), height = picture.GetHeight();
    return TakeDecoded(width, height, 24, picture.DetachPixels());
}

std::unique_ptr<CZR_MediaImporter> CZR_MediaImporterGif::Clone() const
{
    return std::make_unique<CZR_MediaImporterGif>();
}

bool CZR_MediaImporterGif::GetDpi(int& x, int& y) const
{
    x = 72;
    y = 72;
    return true;
}

bool CZR_MediaImporterGif::Probe(const FilePath& path)
{
    return m_decoder.Probe(path);
}

// GIF pictures keep the image's own alpha flag and resolution.
void CZR_MediaImporterGif::ApplyFrameProperties(CZR_Image&) const {}
