#pragma once
// GIF files as one flat RGB picture: every image block is painted into one canvas of the logical
// screen's size, which is turned into colours with one colour map at the end. Extension blocks are
// skipped, so transparency and animation play no part; an animated GIF gives its frames painted over
// each other.

#include <cstdint>
#include <cstdio>
#include <vector>

class CZR_Image;
class FilePath;

class CZR_GifDecoder {
public:
    enum ErrorCode : int32_t {
        kErrorNone = 0,
        kErrorOpen = 1,
        kErrorRead = 2,
        kErrorNotGif = 3, // also a record type other than image, extension and trailer
        kErrorMemory = 4, // also a screen larger than any picture the program takes
    };

    CZR_GifDecoder() = default;
    CZR_GifDecoder(const CZR_GifDecoder&) = delete;
    CZR_GifDecoder& operator=(const CZR_GifDecoder&) = delete;
    ~CZR_GifDecoder();

    // The signature and the screen descriptor read well.
    bool Probe(const FilePath& path);
    [[nodiscard]] bool Open(const FilePath& path);
    [[nodiscard]] bool DecodeFile(const FilePath& path, CZR_Image& image, int bitsPerPixel);
    // Decodes the opened file at 24 or 32 bits, then closes it.
    [[nodiscard]] bool Decode(CZR_Image& image, int bitsPerPixel);
    void Close();

    int32_t GetErrorCode() const { return m_errorCode; }
    int32_t GetScreenWidth() const { return m_screenWidth; }
    int32_t GetScreenHeight() const { return m_screenHeight; }
    int32_t GetBackgroundIndex() const { return m_backgroundIndex; }

private:
    // Opens giflib's decoder over the file: signature, screen descriptor and global colour map.
    void* OpenDecoder(); // GifFileType*
    bool Fail(int32_t code);

    FILE* m_file = nullptr;
    int32_t m_errorCode = kErrorNone;
    int32_t m_screenWidth = 0;
    int32_t m_screenHeight = 0;
    int32_t m_outputDepth = 24;
    std::vector<uint8_t> m_colourMap; // red, green, blue triples
    int32_t m_backgroundIndex = 0;
};
