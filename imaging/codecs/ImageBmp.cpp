/*
 * Turns a BMP file into a 24-bit image in two stages. ReadFile pulls the whole file into memory,
 * walks it through a ByteStream (file header, info header, colour table, rows) and fills three
 * separate colour planes, still in file row order. LoadFile then interleaves the planes into RGB
 * pixels with the top row first and hands the buffer to Create. ReadFile's result is an error
 * flag, so true means failure there, the reverse of LoadFile and of the stream helpers.
 */
#include "imaging/codecs/ImageBmp.h"

#include "core/FilePath.h"
#include "imaging/codecs/LittleEndian.h"
#include "platform/system/FileSystem.h"

#include <algorithm>
#include <iostream>
#include <memory>

void CZR_ImageBmp::CopyToDC(const DibSectionBits& target, int x, int y) const
{
    CopyRowsToDC(target, x, y, true);
}

// The pixels are built in a buffer of their own and handed over at the end, so the early returns
// leave the image as it was. The depth reported by the reader is not used: a grey file arrives as
// three equal planes and becomes 24-bit too.
bool CZR_ImageBmp::LoadFile(const FilePath& path)
{
    int width = 0, height = 0, bits = 0;
    std::vector<uint8_t> red, green, blue;
    if (CZR_BmpReader::ReadFile(path.GetNativePath().c_str(), width, height, bits, red, green, blue))
        return false;
    const int rows = height < 0 ? -height : height;
    std::unique_ptr<uint8_t[]> pixels = AllocatePixels(size_t(width) * size_t(rows) * 3);
    if (!pixels)
        return false;
    // With height 3, file row 0 goes to image row 2 and file row 2 to image row 0; with height -3
    // the rows keep their order.
    for (int fileRow = 0; fileRow < rows; ++fileRow) {
        // Bottom-up files hold the last row first.
        const int row = height > 0 ? rows - 1 - fileRow : fileRow;
        uint8_t* d = pixels.get() + size_t(row) * width * 3;
        const size_t s = size_t(fileRow) * width;
        for (int x = 0; x < width; ++x, d += 3) {
            d[0] = red[s + x];
            d[1] = green[s + x];
            d[2] = blue[s + x];
        }
    }
    return Create(width, rows, 24, std::move(pixels));
}

// --- The stream reader

namespace {

// The file as a stream of bytes; reads past its end are short reads.
class ByteStream {
public:
    explicit ByteStream(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    bool Read(uint8_t* out, size_t count)
    {
        // Compares the space left instead of adding count to the position, which could overflow.
        // The subtraction cannot wrap because the position never passes the size. A failed read
        // moves nothing and leaves out untouched.
        if (m_bytes.size() - m_position < count)
            return false;
        std::copy_n(m_bytes.data() + m_position, count, out);
        m_position += count;
        return true;
    }
    bool ReadByte(uint8_t& out) { return Read(&out, 1); }
    size_t Position() const { return m_position; }
    size_t Length() const { return m_bytes.size(); }
    // A target beyond the end stops at the end, which keeps the position in the range Read relies
    // on; the next byte read then fails.
    void Seek(size_t position) { m_position = std::min(position, m_bytes.size()); }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_position = 0;
};

// ReadFileBytes reports success as 0. Running out of memory during the copy gives the same false
// as an unreadable file.
bool ReadWholeFile(const char* path, std::vector<uint8_t>& bytes)
{
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
    if (!path || nubo::system::ReadFileBytes(path, data, size) != 0)
        return false;
    try {
        bytes.assign(data.get(), data.get() + size);
    } catch (...) {
        return false;
    }
    return true;
}

// Reports without failing: the pixels of the row it names are already in the planes, so ReadFile
// returns success after calling it.
void PaddingWarning(const char* stage, int index, int padding, int row)
{
    std::cout << stage << " - Warning!\n"
              << "  Failed while reading padding character " << index << "\n"
              << "  of total " << padding << " characters\n"
              << "  at the end of line " << row << "\n\n"
              << "  This is a minor error.\n";
}

} // namespace

bool CZR_BmpReader::ReadFile(const char* path, int& width, int& height, int& bitsPerPixel, std::vector<uint8_t>& red,
                             std::vector<uint8_t>& green, std::vector<uint8_t>& blue)
{
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) {
        std::cout << "BMP_READ - Fatal error!\n  Could not open the input file.\n";
        return true;
    }
    ByteStream in(std::move(bytes));

    uint8_t header1[14];
    if (!in.Read(header1, sizeof header1)) {
        std::cout << "  BMP_HEADER1_READ failed.\n";
        return true;
    }
    // The file starts with 'B' (0x42) and 'M' (0x4D), which read low byte first make 0x4D42.
    const unsigned magic = ReadLe16(header1);
    if (magic != 0x4D42) {
        std::cout << "BMP_READ: Fatal error!\n"
                  << "  The file's internal magic number is not \"BM\".\n"
                  << "  with the numeric value " << 0x4D42 << "\n\n"
                  << "  Instead, it is \"" << char(header1[0]) << char(header1[1]) << "\".\n"
                  << "  with the numeric value " << magic << "\n\n"
                  << "  (Perhaps you need to reverse the byte swapping option!)\n";
        return true;
    }
    // Counted from the start of the file; used once the colour table has been read.
    const size_t pixelOffset = ReadLe32(header1 + 10);

    uint8_t header2[40];
    // The info header begins with its own size. Longer variants pass because the fields read below
    // lie in their first 40 bytes.
    if (!in.Read(header2, sizeof header2) || ReadLe32(header2) < 40) {
        std::cout << "  BMP_HEADER2_READ failed.\n";
        return true;
    }
    width = int32_t(ReadLe32(header2 + 4));
    height = int32_t(ReadLe32(header2 + 8));
    bitsPerPixel = ReadLe16(header2 + 14);
    const uint32_t compression = ReadLe32(header2 + 16);
    const uint32_t colorsUsed = ReadLe32(header2 + 32);
    // Widened before the sign is dropped, since negating the smallest 32-bit height would overflow
    // an int.
    const int64_t rows = height < 0 ? -int64_t(height) : int64_t(height);
    // A size that cannot be a picture, or a compressed file whose bytes are not pixels, is refused
    // rather than read as garbage.
    if (width <= 0 || rows == 0 || ImageByteSize(width, rows, 24) < 0 || compression != 0) {
        std::cout << "BMP_READ: Fatal error!\n  Unsupported BMP header.\n";
        return true;
    }
    // Skips whatever a longer info header holds after its first 40 bytes: a size of 40 leads to
    // offset 54, a size of 124 to offset 138.
    in.Seek(14 + size_t(ReadLe32(header2)));

    // The colour table: as many entries as the header says, or a full 256-entry table when an 8-bit
    // file leaves room for one before its pixels.
    std::vector<uint8_t> table;
    size_t entries = colorsUsed;
    // After a 40-byte info header the position is 54, so the pixels must start at 1078 or later
    // for 256 entries of 4 bytes to fit.
    if (entries == 0 && bitsPerPixel == 8 && pixelOffset >= in.Position() + 1024)
        entries = 256;
    // Keeps a huge entry count from the header within what the file can hold. The extra one makes
    // a table that is too short still fail: with 10 bytes left the limit is 3, and the third entry
    // runs out after 2 bytes.
    entries = std::min(entries, (in.Length() - in.Position()) / 4 + 1);
    for (size_t i = 0; i < entries; ++i) {
        uint8_t bgra[4];
        for (int c = 0; c < 4; ++c) {
            if (!in.ReadByte(bgra[c])) {
                std::cout << "BMP_PALETTE_READ: Fatal error!\n"
                          << "  Failed reading "
                          << "BGRA"[c] << " for palette color " << i << ".\n"
                          << "  BMP_PALETTE_READ failed.\n";
                return true;
            }
        }
        // Entries are stored as blue, green, red and a fourth byte; the table keeps three bytes
        // each, in red, green, blue order.
        table.insert(table.end(), {bgra[2], bgra[1], bgra[0]});
    }
    // An offset that points back into the headers or table, or past the end, is ignored, and the
    // pixels are read from right after the table.
    if (pixelOffset >= in.Position() && pixelOffset < in.Length())
        in.Seek(pixelOffset);

    if (bitsPerPixel != 8 && bitsPerPixel != 24) {
        std::cout << "BMP_READ: Fatal error!\n  Unrecognized value of BITSPERPIXEL = " << bitsPerPixel << "\n";
        return true;
    }
    const size_t planeSize = size_t(width) * size_t(rows);
    try {
        red.assign(planeSize, 0);
        green.assign(planeSize, 0);
        blue.assign(planeSize, 0);
    } catch (...) {
        std::cout << "BMP_READ: Fatal error!\n  Unsupported BMP header.\n";
        return true;
    }

    const bool eight = bitsPerPixel == 8;
    // Rows are filled up to a multiple of 4 bytes. At width 5 an 8-bit row needs 3 more bytes; a
    // 24-bit row has 15 bytes and needs 1, which equals 5 % 4 because three bytes per pixel leave
    // a gap of width modulo 4.
    const int padding = eight ? (4 - width % 4) % 4 : width % 4;
    const char* stage = eight ? "BMP_08_DATA_READ" : "BMP_24_DATA_READ";
    const size_t tableCount = table.size() / 3;
    for (int64_t row = 0; row < rows; ++row) {
        for (int col = 0; col < width; ++col) {
            const size_t at = size_t(row) * width + col;
            if (eight) {
                uint8_t index = 0;
                if (!in.ReadByte(index)) {
                    std::cout << "BMP_08_DATA_READ: Fatal error!\n"
                              << "  Failed reading R for pixel (" << col << "," << row << ").\n";
                    if (tableCount == 0)
                        std::cout << "  BMP_08_DATA_READ failed.\n";
                    return true;
                }
                // Without a colour table the index itself is the grey level.
                red[at] = green[at] = blue[at] = index;
                if (tableCount > 0) {
                    // An index beyond the table takes its last colour.
                    const uint8_t* e = table.data() + std::min<size_t>(index, tableCount - 1) * 3;
                    red[at] = e[0];
                    green[at] = e[1];
                    blue[at] = e[2];
                }
                continue;
            }
            // The file stores each pixel as blue, green, red, so the planes are listed in that
            // order.
            uint8_t* planes[3] = {&blue[at], &green[at], &red[at]};
            for (int c = 0; c < 3; ++c) {
                if (!in.ReadByte(*planes[c])) {
                    std::cout << "BMP_24_DATA_READ: Fatal error!\n"
                              << "  Failed reading "
                              << "BGR"[c] << " for pixel (" << col << "," << row << ").\n"
                              << "  BMP_24_DATA_READ failed.\n";
                    return true;
                }
            }
        }
        for (int p = 0; p < padding; ++p) {
            uint8_t filler = 0;
            if (!in.ReadByte(filler)) {
                PaddingWarning(stage, p, padding, int(row));
                // The planes now hold table colours rather than indices, so the caller is told 24;
                // a file without a table stays at 8.
                if (eight && tableCount > 0)
                    bitsPerPixel = 24;
                return false;
            }
        }
    }
    if (eight && tableCount > 0)
        bitsPerPixel = 24;
    return false;
}
