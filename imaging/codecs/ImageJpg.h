#pragma once
// JPEG pictures: CZR_ImageJpg decodes JPEG files and memory (grey, RGB and CMYK, CMYK through the
// file's ICC profile when it has one), and three encoders write RGB JPEG data.

#include "imaging/Image.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class FilePath;

class CZR_ImageJpg : public CZR_Image {
public:
    CZR_ImageJpg() = default;

    [[nodiscard]] bool LoadFile(const FilePath& path) override;
    // False for no data or length 0, leaving the image untouched.
    [[nodiscard]] bool DecodeMemory(const uint8_t* data, size_t length);
    // The message code of the last libjpeg error; 0 after a clean decode.
    int GetLastError() const { return m_lastError; }
    int GetQuality() const { return m_quality; }

private:
    int m_quality = 80;
    int m_lastError = 0;
};

struct JpegWriteSettings {
    int quality = 80;
    int dpiX = 72;
    int dpiY = 72;
};

// The image (24- or 32-bit; alpha is dropped) as JPEG at quality 80. False, and out empty, on failure.
[[nodiscard]] bool EncodeJpegToMemory(const CZR_Image& image, std::vector<uint8_t>& out);
// 24- or 32-bit pixels as a JPEG file, with a JFIF density when the resolution is not 72 x 72.
[[nodiscard]] bool WriteJpegFile(const JpegWriteSettings& settings, int width, int height, int bitsPerPixel,
                                 const uint8_t* pixels, const FilePath& path);
// A packed DIB (40-byte info header, then the rows) as a JPEG file at quality 80. Only uncompressed
// 24- and 32-bit DIBs are read; any other is refused.
[[nodiscard]] bool SaveDibAsJpeg(const uint8_t* dib, size_t length, const FilePath& path);
