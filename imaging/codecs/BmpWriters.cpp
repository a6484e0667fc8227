#include "core/BitStream.h"
#include "core/FilePath.h"
#include "imaging/Image.h"
#include "imaging/codecs/BmpDecoder.h"
#include "imaging/codecs/RasterWriters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// File header and 40-byte info header of a bottom-up, uncompressed BMP; the 1-bit form adds its black
// and white colour table. The file and image sizes are filled in: readers such as ImageMagick refuse a
// file whose header says 0 bytes.
void WriteBmpHeaders(CZR_BitStreamLittleEndian& out, int width, int height, bool monochrome, size_t rowLength,
                     double dpiX = 0.0, double dpiY = 0.0)
{
    // Pixels per metre; 0 (no resolution) for a resolution that is not a sensible positive number.
    const auto perMetre = [](double dpi) {
        return std::isfinite(dpi) && dpi > 0.0 && dpi < 1e6 ? uint32_t(std::lround(dpi / 0.0254)) : 0u;
    };
    const uint32_t offset = monochrome ? 62 : 54;
    const uint32_t imageSize = uint32_t(rowLength * size_t(height));
    out.WriteByte('B');
    out.WriteByte('M');
    out.WriteUInt32(offset + imageSize);
    out.WriteUInt16(0);
    out.WriteUInt16(0);
    out.WriteUInt32(offset);
    out.WriteUInt32(40);
    out.WriteInt32(width);
    out.WriteInt32(height);
    out.WriteUInt16(1);
    out.WriteUInt16(monochrome ? 1 : 24);
    out.WriteUInt32(0);
    out.WriteUInt32(imageSize);
    out.WriteUInt32(perMetre(dpiX));
    out.WriteUInt32(perMetre(dpiY));
    out.WriteUInt32(monochrome ? 2 : 0);
    out.WriteUInt32(monochrome ? 2 : 0);
    if (monochrome) {
        out.WriteUInt32(0x00000000);
        out.WriteUInt32(0xFFFFFFFF);
    }
}

size_t Row24Length(int width)
{
    return size_t((int64_t(width) * 24 - 1) / 32) * 4 + 4;
}

bool ValidInput(int width, int height, int bitsPerPixel, const void* pixels)
{
    return pixels && ImageByteSize(width, height, bitsPerPixel) >= 0;
}

bool WriteStream(const CZR_BitStream& stream, const FilePath& path)
{
    return path.WriteAllBytes(stream.GetBuffer(), stream.GetByteCount());
}

// Rows bottom to top, each as blue, green, red padded to four bytes. pixelAt(x, y) gives the red,
// green and blue bytes of a pixel.
template <typename PixelAt>
bool WriteBmp24Rows(int width, int height, const FilePath& path, PixelAt pixelAt, double dpiX = 0.0, double dpiY = 0.0)
{
    CZR_BitStreamLittleEndian out;
    const size_t rowLength = Row24Length(width);
    WriteBmpHeaders(out, width, height, false, rowLength, dpiX, dpiY);
    std::unique_ptr<uint8_t[]> row = AllocatePixels(rowLength);
    if (!row)
        return false;
    std::memset(row.get(), 0, rowLength);
    for (int y = height - 1; y >= 0; --y) {
        uint8_t* d = row.get();
        for (int x = 0; x < width; ++x, d += 3) {
            uint8_t rgb[3];
            pixelAt(x, y, rgb);
            d[0] = rgb[2];
            d[1] = rgb[1];
            d[2] = rgb[0];
        }
        out.WriteBytes(row.get(), uint32_t(rowLength));
    }
    return WriteStream(out, path);
}

} // namespace

bool WriteBmp24(int width, int height, int bitsPerPixel, const uint8_t* pixels, const FilePath& path, double dpiX,
                double dpiY)
{
    if (!ValidInput(width, height, bitsPerPixel, pixels) || ImageByteSize(width, height, 24) > 0xFFFF0000)
        return false;
    const int step = bitsPerPixel / 8;
    return WriteBmp24Rows(width, height, path, [&](int x, int y, uint8_t* rgb) {
        const uint8_t* s = pixels + (size_t(y) * width + x) * step;
        rgb[0] = s[0];
        rgb[1] = step == 1 ? s[0] : s[1];
        rgb[2] = step == 1 ? s[0] : s[2];
    }, dpiX, dpiY);
}

bool WriteMonochromeBmp(int width, int height, int bitsPerPixel, const uint8_t* pixels, const FilePath& path)
{
    if (!ValidInput(width, height, bitsPerPixel, pixels))
        return false;
    CZR_BitStreamLittleEndian out;
    const size_t rowLength = size_t((int64_t(width) + 31) / 32) * 4;
    WriteBmpHeaders(out, width, height, true, rowLength);
    const int step = bitsPerPixel / 8;
    const uint8_t zeros[4] = {0, 0, 0, 0};
    for (int y = height - 1; y >= 0; --y) {
        CZR_BitStream bits;
        const uint8_t* s = pixels + size_t(y) * width * step;
        for (int x = 0; x < width; ++x, s += step) {
            const bool white = step == 1 ? s[0] >= 180 : (s[0] >= 180 || s[1] >= 180 || s[2] >= 180);
            bits.WriteBits(white ? 1 : 0, 1);
        }
        const std::vector<uint8_t> packed = bits.CopyContent();
        out.WriteBytes(packed.data(), uint32_t(packed.size()));
        for (size_t filled = packed.size(); filled < rowLength; filled += 4)
            out.WriteBytes(zeros, uint32_t(std::min<size_t>(4, rowLength - filled)));
    }
    return WriteStream(out, path);
}

bool SaveDibToBmp(const uint8_t* dib, size_t length, const FilePath& path)
{
    BmpPicture picture;
    if (!DecodeDib(dib, length, picture))
        return false;
    return WriteBmp24(picture.width, picture.height, 24, picture.pixels.get(), path);
}

bool WriteDcBitmapAsBmp(const DibSectionBits& bitmap, const FilePath& path)
{
    if (!bitmap.bits || ImageByteSize(bitmap.width, bitmap.height, 32) < 0 || bitmap.rowBytes < bitmap.width * 4)
        return false;
    // Rows are written from the last in memory; in a top-down section that is the picture's bottom.
    return WriteBmp24Rows(bitmap.width, bitmap.height, path, [&](int x, int y, uint8_t* rgb) {
        const uint8_t* s = bitmap.bits + size_t(y) * bitmap.rowBytes + size_t(x) * 4;
        rgb[0] = s[2];
        rgb[1] = s[1];
        rgb[2] = s[0];
    });
}
