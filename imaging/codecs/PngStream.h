#pragma once
// The libpng set-up shared by CZR_ImagePng and the PNG media importer: a whole PNG stream in memory
// decoded to 8-bit RGB or RGBA rows.

#include <cstddef>
#include <cstdint>
#include <memory>

// What a stream's header and ancillary chunks say, as both PNG readers keep it.
struct PngStreamInfo {
    int colorType = 0;
    int interlaceMethod = 0;
    int compressionMethod = 0;
    int filterMethod = 0;
    int channels = 0; // per decoded pixel: 3 or 4 after the transformations
    int dpiX = 72;
    int dpiY = 72;
    bool hasBackground = false;
    uint8_t background[3] = {0, 0, 0}; // bKGD in the decoded 8-bit RGB space
};

struct PngDecoded {
    int width = 0;
    int height = 0;
    PngStreamInfo info;
    std::unique_ptr<uint8_t[]> rows; // height rows of width x channels bytes
};

// flattenOnBackground composes any alpha onto the bKGD colour (when the stream has one).
[[nodiscard]] bool DecodePngStream(const uint8_t* data, size_t length, bool flattenOnBackground, PngDecoded& out);
