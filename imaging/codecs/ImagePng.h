#pragma once
// PNG pictures: CZR_ImagePng decodes PNG data from memory, files and the program's "GFXX" pictures
// into premultiplied 32-bit (or 24-bit) pixels; the encoders write any 8-, 24- or 32-bit picture.

#include "imaging/Image.h"
#include "imaging/codecs/PngStream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class FilePath;

class CZR_ImagePng : public CZR_Image {
public:
    CZR_ImagePng() = default;

    void Free() override;
    // Reads the whole file and decodes it; false when it cannot be read or is not PNG.
    [[nodiscard]] bool LoadFile(const FilePath& path) override;
    [[nodiscard]] bool DecodeMemory(const uint8_t* data, size_t length);
    // The program's picture resource "GFXX" number; true when it was found and decoded.
    [[nodiscard]] bool LoadResource(unsigned int number);
    uint8_t GetAlphaAt(int x, int y) const;

    const PngStreamInfo& GetStreamInfo() const { return m_info; }
    int GetInterlaceMethod() const { return m_info.interlaceMethod; }
    // The bKGD colour (red, green, blue) of the last decoded stream; null when it had none.
    const uint8_t* GetBackgroundColour() const { return m_info.hasBackground ? m_info.background : nullptr; }
    bool HasAlphaPlane() const { return !m_alphaPlane.empty(); }
    int GetOutputDepth() const { return m_outputDepth; }
    // 32 makes three-channel pictures decode with an opaque alpha byte; 0 lets the channels decide.
    void SetOutputDepth(int depth) { m_outputDepth = depth; }
    // Keeps the colours of 32-bit pixels as the stream gives them, not multiplied by alpha: for
    // callers that hand the picture on to code taking straight alpha, where premultiplied colours
    // would come out darker.
    void SetStraightAlpha(bool straight) { m_straightAlpha = straight; }

private:
    PngStreamInfo m_info;
    int m_outputDepth = 0;
    bool m_straightAlpha = false;
    std::vector<uint8_t> m_alphaPlane;
};

// zlib levels of the encoders: the smallest files (what files written for others carry), and a
// level that costs little, for the copies the program keeps of what it imports (at the smallest,
// encoding a large picture took many times as long as tracing it).
constexpr int kPngSmallestLevel = 9;
constexpr int kPngQuickLevel = 1;
// The PNG form of a 24- or 32-bit picture (8-bit grey is widened to RGB) with its resolution in a pHYs
// chunk. False, and out empty, when the image has no pixels or encoding fails.
[[nodiscard]] bool EncodePngToMemory(const CZR_Image& image, std::vector<uint8_t>& out,
                                     int level = kPngSmallestLevel);
// Raw pixels of 8, 24 or 32 bits per pixel as a PNG file (no pHYs chunk). False when anything fails,
// the write included; an old file at path then stays as it was.
[[nodiscard]] bool WritePngFile(int width, int height, int bitsPerPixel, const uint8_t* pixels, const FilePath& path,
                                int level = kPngSmallestLevel);
[[nodiscard]] bool SavePng(const CZR_Image& image, const FilePath& path);
// The bytes to keep, in form, for the picture the PNG importer made (decoded) of a PNG stream, when
// its compressed pixels may stay as they are; false when the picture is to be encoded again. Every
// reader, this program's own included, then reads form back as the same pixels at the same depth
// as the encoding would have kept: so only 8-bit RGB without transparency, interlacing or colour
// management beyond sRGB (a gamma of 1/2.2 at most), every chunk's CRC right and IEND the last
// bytes; anything damaged or odd is not. The importer gives such a picture an alpha channel,
// taking a background colour (bKGD) for transparent: form says the same with a transparency chunk
// (tRNS) of that colour, or of a colour the picture does not hold when it has no background.
[[nodiscard]] bool KeepablePngForm(const uint8_t* bytes, size_t length, const CZR_Image& decoded,
                                   std::vector<uint8_t>& form);
