/*
 * Turns a BMP file or a packed DIB into top-down rows of red, green, blue bytes. ParseLayout reads
 * and checks the headers, masks and colour table into a BmpLayout, and DecodeLayout trusts that
 * layout to walk the pixels, expanding run-length data through DecodeRle first. The probe stops
 * after the parsing step, so it can work from the first bytes of a file.
 */
#include "imaging/codecs/BmpDecoder.h"

#include "imaging/Image.h"
#include "imaging/codecs/LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The info header follows directly after these bytes; a packed DIB lacks them and is parsed from
// offset 0.
constexpr size_t kFileHeaderLength = 14;

enum : uint32_t {
    kBiRgb = 0,
    kBiRle8 = 1,
    kBiRle4 = 2,
    kBiBitfields = 3,
    kBiAlphaBitfields = 6,
};

// Filled and checked by ParseLayout. DecodeLayout indexes the data by these values without
// checking uncompressed rows again, so a layout must be used with the data it was parsed from.
struct BmpLayout {
    int width = 0;
    int height = 0; // always positive
    bool topDown = false;
    int bits = 0;
    uint32_t compression = kBiRgb;
    // Red, green, blue; they stay zero for depths up to 8 and for 24 bits, where no masks are
    // used.
    uint32_t masks[3] = {0, 0, 0};
    int xPelsPerMeter = 0;
    int yPelsPerMeter = 0;
    std::vector<uint8_t> palette; // red, green, blue triples
    size_t pixelOffset = 0; // from the start of data
};

// One colour channel of a bit-field pixel, widened to 8 bits by repeating its bit pattern (5 bits
// abcde become abcdeabc), as other readers of these files do.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    explicit Channel(uint32_t m) : mask(m)
    {
        // The loop below looks for the lowest set bit and would run past bit 31 on an empty mask.
        // With bits left at 0, Get returns 0. A mask of 0x07E0 gives shift 5 and bits 6.
        if (!mask)
            return;
        while (!((mask >> shift) & 1))
            ++shift;
        for (uint32_t rest = mask >> shift; rest; rest >>= 1)
            ++bits;
    }
    uint8_t Get(uint32_t pixel) const
    {
        if (!bits)
            return 0;
        const uint32_t v = (pixel & mask) >> shift;
        // Wide channels keep their top 8 bits: a 10-bit 1023 is shifted by 2 and becomes 255.
        if (bits >= 8)
            return uint8_t(v >> (bits - 8));
        uint32_t out = 0;
        // The 5-bit value 22 (10110) is first shifted left by 3, giving 176; then to is -2 and 22
        // >> 2 adds 5, making 181 (10110101). Full intensity thus reaches 255 at any width.
        for (int filled = 0; filled < 8; filled += bits) {
            const int to = 8 - filled - bits;
            out |= to >= 0 ? v << to : v >> -to;
        }
        return uint8_t(out);
    }
};

// Reads the info header at `at` and everything up to the pixels. filePixelOffset is the file header's
// offset of the pixels, or 0 for a packed DIB, whose pixels follow its colour table. length bytes of
// data are at hand; the whole file or DIB is totalLength bytes long.
bool ParseLayout(const uint8_t* data, size_t length, size_t totalLength, size_t at, size_t filePixelOffset,
                 BmpLayout& layout)
{
    if (length < at + 4)
        return false;
    const uint32_t infoSize = ReadLe32(data + at);
    size_t entrySize = 4;
    uint32_t colorsUsed = 0;
    if (infoSize == 12) {
        if (length < at + 12)
            return false;
        // The 12-byte header has unsigned 16-bit sizes and three-byte colour entries. It has no
        // compression field and no sign to mark top-down rows, so the defaults stand.
        layout.width = ReadLe16(data + at + 4);
        layout.height = ReadLe16(data + at + 6);
        layout.bits = ReadLe16(data + at + 10);
        entrySize = 3;
    } else if (infoSize >= 40 && infoSize <= 4096) {
        // Longer headers begin with the same 40 bytes, so the reads below serve them all.
        if (length < at + infoSize)
            return false;
        const int32_t width = int32_t(ReadLe32(data + at + 4)), height = int32_t(ReadLe32(data + at + 8));
        // This value has no positive counterpart in 32 bits, so the negation below would overflow.
        if (height == INT32_MIN)
            return false;
        layout.width = width;
        layout.height = height < 0 ? -height : height;
        // A negative height means that the first stored row is the top one: -100 is a picture 100
        // rows high, stored top-down.
        layout.topDown = height < 0;
        layout.bits = ReadLe16(data + at + 14);
        layout.compression = ReadLe32(data + at + 16);
        layout.xPelsPerMeter = int32_t(ReadLe32(data + at + 24));
        layout.yPelsPerMeter = int32_t(ReadLe32(data + at + 28));
        colorsUsed = ReadLe32(data + at + 32);
        // The OS/2 2.x header numbers its compressions differently; only the shared ones are read.
        if (infoSize == 64 && layout.compression > kBiRle4)
            return false;
    } else {
        return false;
    }
    size_t next = at + infoSize;

    const int bits = layout.bits;
    const uint32_t c = layout.compression;
    const bool known =
        (c == kBiRgb && (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
        (c == kBiRle8 && bits == 8) || (c == kBiRle4 && bits == 4) ||
        ((c == kBiBitfields || c == kBiAlphaBitfields) && (bits == 16 || bits == 32));
    // Measured at 24 bits, the depth of the decoded picture, whatever the file's own depth. This
    // also refuses a zero or negative width and a zero height.
    if (!known || ImageByteSize(layout.width, layout.height, 24) < 0)
        return false;

    if (c == kBiBitfields || c == kBiAlphaBitfields) {
        if (infoSize == 40) { // the masks follow the header
            // The longer form carries a fourth mask, for alpha. It is stepped over so that next
            // lands after it, but it is not read.
            const size_t maskBytes = c == kBiAlphaBitfields ? 16 : 12;
            if (length < next + maskBytes)
                return false;
            for (int i = 0; i < 3; ++i)
                layout.masks[i] = ReadLe32(data + next + 4 * i);
            next += maskBytes;
        } else if (infoSize >= 52) {
            for (int i = 0; i < 3; ++i)
                layout.masks[i] = ReadLe32(data + at + 40 + 4 * i);
        } else {
            return false;
        }
    } else if (bits == 16) {
        // Without masks in the file, 16-bit pixels are five bits per channel with the top bit
        // unused, and 32-bit pixels ignore their top byte.
        layout.masks[0] = 0x7C00;
        layout.masks[1] = 0x03E0;
        layout.masks[2] = 0x001F;
    } else if (bits == 32) {
        layout.masks[0] = 0x00FF0000;
        layout.masks[1] = 0x0000FF00;
        layout.masks[2] = 0x000000FF;
    }

    if (bits <= 8) {
        const uint32_t full = 1u << bits;
        // Zero colours used means a full table; a number above the full count is treated the same
        // way.
        size_t count = (colorsUsed > 0 && colorsUsed < full) ? colorsUsed : full;
        // A colour table that the file does not hold in full is cut to what it holds.
        const size_t limit = (filePixelOffset > next && filePixelOffset <= length) ? filePixelOffset : length;
        // With a 40-byte header in a file, next is 54; a pixel offset of 1078 leaves (1078 - 54) /
        // 4 = 256 entries.
        count = std::min(count, (limit - std::min(limit, next)) / entrySize);
        // DecodeLayout clamps indexes to the last entry, which needs at least one.
        if (count == 0)
            return false;
        layout.palette.resize(count * 3);
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* e = data + next + i * entrySize;
            // Entries are stored blue, green, red; a fourth byte, if present, is dropped.
            layout.palette[i * 3] = e[2];
            layout.palette[i * 3 + 1] = e[1];
            layout.palette[i * 3 + 2] = e[0];
        }
        next += count * entrySize;
    }
    // An offset that points back into the headers or past the end is ignored, and the pixels are
    // taken to follow the colour table. The 0 passed for a packed DIB ends up here too.
    layout.pixelOffset = (filePixelOffset >= next && filePixelOffset < totalLength) ? filePixelOffset : next;
    if (layout.pixelOffset >= totalLength)
        return false;
    if (c == kBiRgb || c == kBiBitfields || c == kBiAlphaBitfields) {
        // Rows are padded to four bytes: 5 pixels at 24 bits are 120 bits, giving 151 / 32 = 4
        // words or 16 bytes. Run-length data has no size known in advance, so DecodeRle checks it
        // as it goes. The test is against totalLength because a probe holds just the start of the
        // file.
        const uint64_t stride = (uint64_t(layout.width) * bits + 31) / 32 * 4;
        if (stride * uint64_t(layout.height) > totalLength - layout.pixelOffset)
            return false;
    }
    return true;
}

// Expands RLE8 or RLE4 data into one palette index per pixel, rows in file order (bottom first).
bool DecodeRle(const uint8_t* p, const uint8_t* end, const BmpLayout& layout, std::vector<uint8_t>& indexes)
{
    const bool four = layout.compression == kBiRle4;
    const int width = layout.width, height = layout.height;
    int x = 0, y = 0;
    // Pixels outside the picture are dropped, but x still advances, so overlong literal runs
    // cannot write out of bounds.
    auto put = [&](uint8_t index) {
        if (x < width && y < height)
            indexes[size_t(y) * width + x] = index;
        ++x;
    };
    // A picture whose last row is ended by an end-of-line code is complete even without the
    // end-of-picture code.
    while (y < height) {
        if (end - p < 2)
            return false; // the data ended before the picture did
        const int count = p[0], value = p[1];
        p += 2;
        if (count > 0) {
            // A 4-bit run alternates the two halves of its byte: count 5 with value 0x3A gives 3,
            // A, 3, A, 3.
            for (int i = 0; i < count && x < width; ++i)
                put(four ? uint8_t((i & 1) ? value & 0x0F : value >> 4) : uint8_t(value));
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of picture
            return true;
        } else if (value == 2) { // delta
            if (end - p < 2)
                return false;
            // The pixels jumped over keep index 0, which the caller filled in beforehand. So do
            // those left when the picture ends early.
            x += p[0];
            y += p[1];
            p += 2;
        } else { // a run of `value` literal indexes, padded to a 16-bit boundary
            // Five 4-bit indexes take 3 bytes, and the padding below makes the step 4. Values 0 to
            // 2 are codes, so a literal run has at least 3 indexes.
            const size_t bytes = four ? (size_t(value) + 1) / 2 : size_t(value);
            if (size_t(end - p) < bytes)
                return false;
            for (int i = 0; i < value; ++i)
                put(four ? uint8_t((i & 1) ? p[i / 2] & 0x0F : p[i / 2] >> 4) : p[i]);
            p += bytes + (bytes & 1);
        }
    }
    return true;
}

bool DecodeLayout(const uint8_t* data, size_t length, const BmpLayout& layout, BmpPicture& out)
{
    const int width = layout.width, height = layout.height, bits = layout.bits;
    // Runs, line ends and the end-of-picture mark let a few bytes declare any size.
    if ((layout.compression == kBiRle8 || layout.compression == kBiRle4) && !PictureSizeFitsFile(width, height, length))
        return false;
    std::unique_ptr<uint8_t[]> pixels = AllocatePixels(size_t(width) * size_t(height) * 3);
    if (!pixels)
        return false;
    const size_t paletteCount = layout.palette.size() / 3;
    auto putIndex = [&](uint8_t* d, unsigned index) {
        // An index beyond the colour table takes its last colour.
        const uint8_t* e = layout.palette.data() + std::min<size_t>(index, paletteCount - 1) * 3;
        d[0] = e[0];
        d[1] = e[1];
        d[2] = e[2];
    };
    // Maps a stored row to its place in the output: in a bottom-up picture 10 rows high, stored
    // row 0 goes to row 9.
    auto targetRow = [&](int fileRow) {
        const int row = layout.topDown ? fileRow : height - 1 - fileRow;
        return pixels.get() + size_t(row) * width * 3;
    };
    const uint8_t* bitsStart = data + layout.pixelOffset;

    if (layout.compression == kBiRle8 || layout.compression == kBiRle4) {
        std::vector<uint8_t> indexes;
        try {
            // Unlike AllocatePixels, the vector throws when memory is short; that is turned into
            // an ordinary failure. The zero fill supplies the index of pixels the data skips.
            indexes.assign(size_t(width) * size_t(height), 0);
        } catch (...) {
            return false;
        }
        if (!DecodeRle(bitsStart, data + length, layout, indexes))
            return false;
        for (int fileRow = 0; fileRow < height; ++fileRow) {
            uint8_t* d = targetRow(fileRow);
            const uint8_t* s = indexes.data() + size_t(fileRow) * width;
            for (int x = 0; x < width; ++x, d += 3)
                putIndex(d, s[x]);
        }
    } else {
        // Must stay the same formula as in ParseLayout, whose check ensures that the last row ends
        // inside the data.
        const size_t stride = (size_t(width) * bits + 31) / 32 * 4;
        const Channel red(layout.masks[0]), green(layout.masks[1]), blue(layout.masks[2]);
        for (int fileRow = 0; fileRow < height; ++fileRow) {
            const uint8_t* s = bitsStart + size_t(fileRow) * stride;
            uint8_t* d = targetRow(fileRow);
            for (int x = 0; x < width; ++x, d += 3) {
                switch (bits) {
                case 1:
                    // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by
                    // 5.
                    putIndex(d, (s[x >> 3] >> (7 - (x & 7))) & 1);
                    break;
                case 4:
                    putIndex(d, (x & 1) ? s[x >> 1] & 0x0F : s[x >> 1] >> 4);
                    break;
                case 8:
                    putIndex(d, s[x]);
                    break;
                case 24:
                    d[0] = s[x * 3 + 2];
                    d[1] = s[x * 3 + 1];
                    d[2] = s[x * 3];
                    break;
                default: {
                    // Only 16 and 32 bits reach this case, and both go through the masks. Any
                    // alpha is lost, as the output has three bytes per pixel.
                    const uint32_t v = bits == 16 ? ReadLe16(s + x * 2) : ReadLe32(s + size_t(x) * 4);
                    d[0] = red.Get(v);
                    d[1] = green.Get(v);
                    d[2] = blue.Get(v);
                }
                }
            }
        }
    }
    out.width = width;
    out.height = height;
    // The depth of the file, not of the buffer beside it, which holds 24-bit pixels in each case.
    out.bitsPerPixel = bits;
    out.xPelsPerMeter = layout.xPelsPerMeter;
    out.yPelsPerMeter = layout.yPelsPerMeter;
    out.pixels = std::move(pixels);
    return true;
}

bool ParseFile(const uint8_t* data, size_t length, size_t totalLength, BmpLayout& layout)
{
    if (!data || length < kFileHeaderLength || data[0] != 'B' || data[1] != 'M')
        return false;
    // The pixel offset is the 32-bit number at byte 10 of the file header; ParseLayout decides
    // whether it is usable.
    return ParseLayout(data, length, totalLength, kFileHeaderLength, ReadLe32(data + 10), layout);
}

} // namespace

bool DecodeBmp(const uint8_t* data, size_t length, BmpPicture& out)
{
    // Cleared first, so a failure leaves an empty picture and not the result of an earlier call.
    out = BmpPicture{};
    BmpLayout layout;
    return ParseFile(data, length, length, layout) && DecodeLayout(data, length, layout, out);
}

// Here the data starts with the info header, so there is no mark to test and no stored pixel
// offset.
bool DecodeDib(const uint8_t* data, size_t length, BmpPicture& out)
{
    out = BmpPicture{};
    BmpLayout layout;
    return data && ParseLayout(data, length, length, 0, 0, layout) && DecodeLayout(data, length, layout, out);
}

// Here data may be just the first length bytes of a file of totalLength bytes. They must reach
// past the headers and masks and, up to 8 bits, hold at least one colour entry. Run-length data is
// not looked at, so an accepted file can still fail to decode.
bool ProbeBmp(const uint8_t* data, size_t length, size_t totalLength)
{
    BmpLayout layout;
    return totalLength >= length && ParseFile(data, length, totalLength, layout);
}
