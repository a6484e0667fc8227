#pragma once
// The program's own BMP loader, standing in for the system image loader the BMP importer was built
// around: bottom-up and top-down pictures of 1, 4, 8, 16, 24 and 32 bits, with bit fields and RLE4/RLE8
// compression, from a BMP file or a packed DIB held in memory.

#include <cstddef>
#include <cstdint>
#include <memory>

struct BmpPicture {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0; // as stored in the file
    int xPelsPerMeter = 0;
    int yPelsPerMeter = 0;
    std::unique_ptr<uint8_t[]> pixels; // 24-bit red, green, blue, rows top to bottom
};

// A whole BMP file ("BM", file header, info header, colour table, pixels).
[[nodiscard]] bool DecodeBmp(const uint8_t* data, size_t length, BmpPicture& out);
// A packed DIB: info header, bit masks, colour table, pixels.
[[nodiscard]] bool DecodeDib(const uint8_t* data, size_t length, BmpPicture& out);
// The headers of a BMP file are sound and its pixels are all there; nothing is decoded. data holds the
// first length bytes of a file of totalLength bytes (enough for the headers and the colour table).
bool ProbeBmp(const uint8_t* data, size_t length, size_t totalLength);
constexpr size_t kBmpProbeLength = 8192;
