#pragma once
// The libjpeg decoding shared by CZR_ImageJpg and the JPEG media importer. Internal to the codecs.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

struct JpegDecoded {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int colourComponents = 0; // of the decoded output: 1 grey, 3 RGB, 4 CMYK
    bool sawJfif = false;
    int densityUnit = 0;
    int xDensity = 0;
    int yDensity = 0;
    int lastError = 0;
    std::unique_ptr<uint8_t[]> pixels; // RGB rows, or RGBA with alpha 255 (see cmykAt32)
};

// Decodes from memory (data, length) or, when file is given, from the open file. CMYK pictures come out
// at 32 bits when cmykAt32 is set, else at 24 like grey and RGB ones. Input that ends before the picture
// does is a failure.
[[nodiscard]] bool DecodeJpegStream(const uint8_t* data, size_t length, FILE* file, bool cmykAt32, JpegDecoded& out);
// Whether the file's header reads as JPEG, without decoding the picture.
bool ProbeJpegStream(FILE* file);
