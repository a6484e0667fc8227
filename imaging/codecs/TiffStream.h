#pragma once
// The libtiff reading behind the TIFF media importer. Internal to the codecs.

#include <cstdint>
#include <memory>

class FilePath;

struct TiffDecoded {
    int width = 0;
    int height = 0;
    float dpiX = 0;
    float dpiY = 0;
    int resolutionUnit = 1; // 1 when the file states none
    std::unique_ptr<uint8_t[]> pixels; // 32-bit red, green, blue, straight alpha, rows top to bottom
};

// The first picture of the file.
[[nodiscard]] bool DecodeTiffFile(const FilePath& path, TiffDecoded& out);
// Whether libtiff can open the file.
bool ProbeTiffFile(const FilePath& path);
