#pragma once
// The plain raster file writers: bottom-up, uncompressed BMP files (rows padded to four bytes) and
// RGB(A) TIFF files. Each answers false when anything fails, the write included; an old file at the
// path then stays as it was.

#include <cstddef>
#include <cstdint>

class FilePath;
struct DibSectionBits;

// 8-, 24- or 32-bit pixels (grey repeated, alpha dropped) as a 24-bit BMP file; a positive
// resolution (dots per inch) is written as pixels per metre, otherwise none is recorded.
[[nodiscard]] bool WriteBmp24(int width, int height, int bitsPerPixel, const uint8_t* pixels, const FilePath& path,
                              double dpiX = 0.0, double dpiY = 0.0);
// A 1-bit BMP by a fixed threshold: white where a colour byte (or the grey byte) is at least 180.
[[nodiscard]] bool WriteMonochromeBmp(int width, int height, int bitsPerPixel, const uint8_t* pixels,
                                      const FilePath& path);
// A packed DIB (info header, masks, colour table, bits) of any depth the BMP loader reads, as a 24-bit BMP.
[[nodiscard]] bool SaveDibToBmp(const uint8_t* dib, size_t length, const FilePath& path);
// The 32-bit top-down DIB section of a memory device context as a 24-bit BMP file.
[[nodiscard]] bool WriteDcBitmapAsBmp(const DibSectionBits& bitmap, const FilePath& path);
// 8-, 24- or 32-bit pixels as an uncompressed TIFF: RGB, or RGB with straight alpha for 32 bits.
[[nodiscard]] bool WriteTiffFile(int width, int height, int bitsPerPixel, int dpi, const uint8_t* pixels,
                                 const FilePath& path);
// The same with a horizontal and a vertical resolution of their own.
[[nodiscard]] bool WriteTiffFile(int width, int height, int bitsPerPixel, double dpiX, double dpiY,
                                 const uint8_t* pixels, const FilePath& path);
