#pragma once
// Fixtures made at test time: a private temporary folder for the whole run, small PNG, JPEG, GIF and
// TIFF files written through the libraries themselves (so each carries exactly the chunks, markers
// and flags a test needs), and a runner for ImageMagick's convert.

#include "core/FilePath.h"
#include "imaging/Image.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace imaging_test {

// The bytes of one pixel, and of the whole picture.
std::vector<uint8_t> PixelAt(const CZR_Image& image, int x, int y);
std::vector<uint8_t> AllBytes(const CZR_Image& image);

// The run's private folder (TMPDIR and the XDG folders point into it).
const std::string& TempFolder();
// A path in that folder.
FilePath TempPath(const std::string& name);
std::string NativeTempPath(const std::string& name);
bool WriteBytes(const std::string& nativePath, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(const std::string& nativePath);

struct PngSpec {
    int width = 1;
    int height = 1;
    int bitDepth = 8;
    int colorType = 2; // PNG colour type
    bool interlace = false;
    // Samples per pixel as the colour type has them (palette index, grey, grey+alpha, RGB, RGBA),
    // row after row, each sample in 0 .. 2^bitDepth - 1.
    std::vector<uint16_t> samples;
    std::vector<uint8_t> palette; // red, green, blue triples
    std::vector<uint8_t> paletteAlpha;
    bool hasTransparentColour = false;
    uint16_t transparent[3] = {0, 0, 0}; // grey in [0], or red, green, blue
    bool hasBackground = false;
    uint16_t background[3] = {0, 0, 0}; // grey or palette index in [0], or red, green, blue
    bool hasPhys = false;
    uint32_t physX = 0;
    uint32_t physY = 0;
    int physUnit = 1;
    double gamma = 0; // 0: no gAMA chunk
};
std::vector<uint8_t> MakePng(const PngSpec& spec);

struct JpegSpec {
    int width = 8;
    int height = 8;
    int components = 3; // 1 grey, 3 RGB, 4 CMYK
    std::vector<uint8_t> samples;
    int quality = 100;
    bool writeJfif = true;
    int densityUnit = 0;
    int xDensity = 1;
    int yDensity = 1;
    bool adobeMarker = true; // CMYK only: libjpeg writes one unless told not to
    std::vector<std::pair<int, std::vector<uint8_t>>> markers; // written after the header
};
std::vector<uint8_t> MakeJpeg(const JpegSpec& spec);

// The EXIF APP1 payload ("Exif\0\0" and the TIFF structure) with X and Y resolution rationals.
std::vector<uint8_t> MakeExifResolution(uint32_t xNum, uint32_t xDen, uint32_t yNum, uint32_t yDen, bool withY);

struct GifFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool interlace = false;
    std::vector<uint8_t> indexes; // width x height, rows top to bottom
    std::vector<uint8_t> localMap; // red, green, blue triples; empty for none
};
struct GifSpec {
    int screenWidth = 1;
    int screenHeight = 1;
    int backgroundIndex = 0;
    std::vector<uint8_t> globalMap; // red, green, blue triples (power-of-two count); empty for none
    std::vector<GifFrame> frames;
    bool withComment = false; // an extension block before the first frame
};
std::vector<uint8_t> MakeGif(const GifSpec& spec);

struct TiffSpec {
    int width = 1;
    int height = 1;
    int samples = 3; // 3 RGB, 4 RGB + alpha
    int extraSampleKind = 2; // 1 associated (premultiplied) alpha, 2 unassociated
    std::vector<uint8_t> pixels;
    int resolutionUnit = 0; // 0: no tag
    float xResolution = 0;
    float yResolution = 0;
};
bool MakeTiff(const std::string& nativePath, const TiffSpec& spec);

// ImageMagick's convert run with an argument vector (never a shell); its exit status, or -1 when it
// could not be started.
int RunConvert(const std::vector<std::string>& arguments);
bool ConvertAvailable();

} // namespace imaging_test
