#include "core/FilePath.h"
#include "imaging/Image.h"
#include "imaging/codecs/RasterWriters.h"
#include "imaging/codecs/TiffStream.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <tiffio.h>

namespace {

constexpr tmsize_t kMaxLibtiffAllocation = tmsize_t(512) << 20;
// Classic TIFF offsets are 32 bits.
constexpr uint64_t kMaxTiffFile = 0xFFFFFFFFu;

int TiffQuiet(TIFF*, void*, const char*, const char*, va_list)
{
    return 1; // handled: libtiff prints nothing
}

// A TIFF file being made in memory: libtiff seeks back to fill in offsets, which a file that is
// written front to back and renamed into place cannot offer.
struct TiffMemory {
    std::vector<uint8_t> bytes;
    size_t position = 0;
};

tmsize_t TiffMemoryRead(thandle_t handle, void* out, tmsize_t size)
{
    auto* memory = static_cast<TiffMemory*>(handle);
    if (size < 0 || memory->position >= memory->bytes.size())
        return 0;
    const size_t count = std::min(size_t(size), memory->bytes.size() - memory->position);
    std::memcpy(out, memory->bytes.data() + memory->position, count);
    memory->position += count;
    return tmsize_t(count);
}

tmsize_t TiffMemoryWrite(thandle_t handle, void* data, tmsize_t size)
{
    auto* memory = static_cast<TiffMemory*>(handle);
    if (size < 0 || memory->position > kMaxTiffFile || size_t(size) > kMaxTiffFile - memory->position)
        return -1;
    const size_t end = memory->position + size_t(size);
    try {
        if (end > memory->bytes.size())
            memory->bytes.resize(end);
    } catch (...) {
        return -1;
    }
    std::memcpy(memory->bytes.data() + memory->position, data, size_t(size));
    memory->position = end;
    return size;
}

toff_t TiffMemorySeek(thandle_t handle, toff_t offset, int whence)
{
    auto* memory = static_cast<TiffMemory*>(handle);
    const uint64_t base = whence == SEEK_CUR ? memory->position : whence == SEEK_END ? memory->bytes.size() : 0;
    if (offset > kMaxTiffFile || base + offset > kMaxTiffFile)
        return toff_t(-1);
    memory->position = size_t(base + offset);
    return memory->position;
}

int TiffMemoryClose(thandle_t)
{
    return 0;
}

toff_t TiffMemorySize(thandle_t handle)
{
    return static_cast<TiffMemory*>(handle)->bytes.size();
}

int TiffMemoryMap(thandle_t, void**, toff_t*)
{
    return 0; // no mapping: libtiff reads through TiffMemoryRead
}

void TiffMemoryUnmap(thandle_t, void*, toff_t) {}

// libtiff with its messages kept to itself and its allocations bounded; with memory set, the file
// is made there instead of at path.
TIFF* OpenTiff(const std::string& path, const char* mode, TiffMemory* memory = nullptr)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options, TiffQuiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, TiffQuiet, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxLibtiffAllocation);
    TIFF* tiff = memory ? TIFFClientOpenExt(path.c_str(), mode, memory, TiffMemoryRead, TiffMemoryWrite, TiffMemorySeek,
                                            TiffMemoryClose, TiffMemorySize, TiffMemoryMap, TiffMemoryUnmap, options)
                        : TIFFOpenExt(path.c_str(), mode, options);
    TIFFOpenOptionsFree(options);
    return tiff;
}

} // namespace

bool ProbeTiffFile(const FilePath& path)
{
    TIFF* tiff = OpenTiff(path.GetNativePath(), "r");
    if (!tiff)
        return false;
    TIFFClose(tiff);
    return true;
}

bool DecodeTiffFile(const FilePath& path, TiffDecoded& out)
{
    out = TiffDecoded{};
    TIFF* tiff = OpenTiff(path.GetNativePath(), "r");
    if (!tiff)
        return false;
    uint32_t width = 0, height = 0;
    uint16_t unit = 1;
    float resX = 0, resY = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    if (!TIFFGetField(tiff, TIFFTAG_RESOLUTIONUNIT, &unit))
        unit = 1;
    TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &resX);
    TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &resY);
    out.resolutionUnit = unit;
    out.dpiX = resX;
    out.dpiY = resY;
    const int64_t size = ImageByteSize(width, height, 32);
    std::unique_ptr<uint8_t[]> pixels = size < 0 ? nullptr : AllocatePixels(size_t(size));
    // Stopping at the first damaged strip makes a damaged file a failure rather than a half picture.
    const bool read =
        pixels && TIFFReadRGBAImageOriented(tiff, width, height, reinterpret_cast<uint32_t*>(pixels.get()),
                                            ORIENTATION_TOPLEFT, 1) == 1;
    TIFFClose(tiff);
    if (!read)
        return false;
    // libtiff hands out colours multiplied by alpha; the importers deliver straight alpha.
    uint8_t* p = pixels.get();
    for (int64_t i = 0; i < int64_t(width) * height; ++i, p += 4) {
        const unsigned a = p[3];
        if (a == 255)
            continue;
        for (int c = 0; c < 3; ++c)
            p[c] = a == 0 ? 0 : uint8_t(std::min(255u, (p[c] * 255u + a / 2) / a));
    }
    out.width = int(width);
    out.height = int(height);
    out.pixels = std::move(pixels);
    return true;
}

bool WriteTiffFile(int width, int height, int bitsPerPixel, int dpi, const uint8_t* pixels, const FilePath& path)
{
    return WriteTiffFile(width, height, bitsPerPixel, double(dpi), double(dpi), pixels, path);
}

bool WriteTiffFile(int width, int height, int bitsPerPixel, double dpiX, double dpiY, const uint8_t* pixels,
                   const FilePath& path)
{
    if (!pixels || ImageByteSize(width, height, bitsPerPixel) < 0)
        return false;
    const int samples = bitsPerPixel == 32 ? 4 : 3;
    const int step = bitsPerPixel / 8;
    std::unique_ptr<uint8_t[]> row = AllocatePixels(size_t(width) * samples);
    if (!row)
        return false;
    TiffMemory memory;
    TIFF* tiff = OpenTiff(path.GetNativePath(), "w", &memory);
    if (!tiff)
        return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    // The baseline bit order: every reader takes it, where the reversed order trips some of them.
    TIFFSetField(tiff, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, float(dpiX));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, float(dpiY));
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
    if (samples == 4) {
        // The fourth sample is straight alpha; without saying so readers take it for an unknown channel.
        const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, uint16_t(1), extra);
    }
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        const uint8_t* s = pixels + size_t(y) * width * step;
        uint8_t* d = row.get();
        for (int x = 0; x < width; ++x, s += step, d += samples) {
            d[0] = s[0];
            d[1] = step == 1 ? s[0] : s[1];
            d[2] = step == 1 ? s[0] : s[2];
            if (samples == 4)
                d[3] = s[3];
        }
        ok = TIFFWriteScanline(tiff, row.get(), uint32_t(y), 0) == 1;
    }
    ok = TIFFWriteDirectory(tiff) == 1 && ok;
    TIFFClose(tiff);
    return ok && path.WriteAllBytes(memory.bytes.data(), memory.bytes.size());
}
