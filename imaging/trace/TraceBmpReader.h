#pragma once
// Reads a BMP file into a potrace bitmap by a grey threshold: the older tracer's own reader. Row y
// of the bitmap is the y-th row stored in the file (BMP files store the bottom row first, so the
// bitmap's y axis points up the picture). A picture already in memory is read by the same rule
// into the same layout, without a file between.
//
// Codes: 0 read; -1 no path, the file cannot be opened or memory is missing; -3 an empty file;
// -4 not starting with "BM" (after blanks and # comments); -2 an unsupported or impossible header
// or encoding, sizes the file cannot hold, a colour index outside the table, or the file ending
// inside the header or colour table; 1 the file ends inside the pixel data.

#include <cstddef>
#include <cstdint>
#include <vector>

class FilePath;
class PotraceBitmap;

class TraceBmpReader {
public:
    // threshold 0..1: a colour is foreground unless its channel sum is above threshold x 3 x 255.
    int Read(const FilePath& path, PotraceBitmap& bitmap, double threshold);
    // The same on bytes in memory.
    int ReadBytes(const uint8_t* data, size_t size, PotraceBitmap& bitmap, double threshold);
    // A picture of 8 (grey), 24 or 32 bits a pixel, rows top down without padding, read as if it
    // had been written to a 24-bit BMP file and read back: the picture's bottom row becomes row 0.
    // Codes: 0 read; -1 no pixels or memory; -2 a size or depth no such file could hold.
    int ReadPicture(const uint8_t* pixels, int width, int height, int bitsPerPixel, PotraceBitmap& bitmap,
                    double threshold);

    // The steps, over the bytes being read.
    int ReadFirstChar();
    bool ReadLittleEndian(int bytes, uint32_t& value);
    bool SkipRowPadding();
    bool SkipTo(uint64_t position);

private:
    int ReadByte();
    // The bytes of the next n still in the data (fewer at its end), skipped over.
    size_t TakeBytes(size_t n, const uint8_t*& bytes);
    int DecodeRle(PotraceBitmap& bitmap, int width, int height, bool rle4, const std::vector<uint8_t>& foreground);

    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    size_t m_index = 0;
    uint64_t m_position = 0; // counted from 2 after the signature
    uint64_t m_rowBytes = 0;
};
