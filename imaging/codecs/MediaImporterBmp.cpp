/*
 * Reads a BMP file whole into memory and hands it on as 24-bit pixels without alpha, at a fixed 72
 * dpi. Probing needs just the head and the file size, so nothing is decoded. The registration
 * function at the end ties the raster importers to their file extensions.
 */
#include "imaging/codecs/BmpDecoder.h"
#include "imaging/codecs/RasterImporters.h"
#include "platform/system/FileSystem.h"

#include <cstdio>

bool CZR_MediaImporterBmp::Open(const FilePath& path)
{
    ReleaseDecoded();
    size_t size = 0;
    std::unique_ptr<uint8_t[]> bytes = path.ReadAllBytes(size);
    BmpPicture picture;
    if (!bytes || !DecodeBmp(bytes.get(), size, picture))
        return false;
    return TakeDecoded(picture.width, picture.height, 24, std::move(picture.pixels));
}

std::unique_ptr<CZR_MediaImporter> CZR_MediaImporterBmp::Clone() const
{
    return std::make_unique<CZR_MediaImporterBmp>();
}

bool CZR_MediaImporterBmp::GetDpi(int& x, int& y) const
{
    x = 72;
    y = 72;
    return true;
}

bool CZR_MediaImporterBmp::Probe(const FilePath& path)
{
    FILE* file = path.OpenFile(u"rb");
    if (!file)
        return false;
    uint8_t head[kBmpProbeLength];
    const size_t read = std::fread(head, 1, sizeof head, file);
    nubo::system::FileStatus status;
    const bool sized = nubo::system::GetStreamStatus(file, status) == 0;
    std::fclose(file);
    // A file shorter than the buffer leaves the rest of head unset, so the count really read goes
    // along with it.
    return sized && ProbeBmp(head, read, size_t(status.size));
}

void CZR_MediaImporterBmp::ApplyFrameProperties(CZR_Image& image) const
{
    image.SetHasAlpha(false);
}

void RegisterRasterImporters(CZR_MediaImporterRegistry& registry)
{
    // Builds a fresh extension list per call, so names do not carry over between importers; JPEG
    // goes in once, under two names.
    auto add = [&registry](std::unique_ptr<CZR_MediaImporter> importer, std::initializer_list<const char16_t*> names) {
        FileExtensionList extensions;
        for (const char16_t* name : names)
            extensions.Add(name);
        registry.Register(std::move(importer), extensions);
    };
    add(std::make_unique<CZR_MediaImporterBmp>(), {u"bmp"});
    add(std::make_unique<CZR_MediaImporterGif>(), {u"gif"});
    add(std::make_unique<CZR_MediaImporterPng>(), {u"png"});
    add(std::make_unique<CZR_MediaImporterJpg>(), {u"jpg", u"jpeg"});
    add(std::make_unique<CZR_MediaImporterTiff>(), {u"tiff"});
}
