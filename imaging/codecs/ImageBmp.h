#pragma once
// BMP pictures: CZR_ImageBmp loads BMP files through the stream reader CZR_BmpReader, which reads the
// plain 8- and 24-bit files the program itself and the clipboard produce.

#include "imaging/Image.h"

#include <cstdint>
#include <vector>

class FilePath;

class CZR_ImageBmp : public CZR_Image {
public:
    CZR_ImageBmp() = default;

    // A 24-bit picture (grey files included); false, and the image unchanged, on any reader error.
    [[nodiscard]] bool LoadFile(const FilePath& path) override;
    // Rows land bottom-up: the image's first row in the area's last row.
    void CopyToDC(const DibSectionBits& target, int x, int y) const override;
};

class CZR_BmpReader {
public:
    // Reads an uncompressed 8- or 24-bit BMP file into three planes of width x |height| bytes in file
    // row order; height keeps its sign (negative for top-down files). Returns the error flag: false on
    // success, true on failure, after writing what went wrong to the standard output.
    [[nodiscard]] static bool ReadFile(const char* path, int& width, int& height, int& bitsPerPixel,
                                       std::vector<uint8_t>& red, std::vector<uint8_t>& green,
                                       std::vector<uint8_t>& blue);
};
