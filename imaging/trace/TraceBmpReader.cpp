/*
 * Turns BMP bytes, or a picture already in memory, into a one-bit bitmap in which a set bit is
 * foreground. BMP reading runs only forward, through a cursor held in the members: signature,
 * header fields, colour table, then pixels, either packed row by row or passed through the
 * run-length decoder. The cursor is kept both as an index into the data and as a position within
 * the BMP, and steps after the signature must move the two together. The caller's bitmap is not
 * touched until the header and table have been accepted.
 */
#include "imaging/trace/TraceBmpReader.h"

#include "core/FilePath.h"
#include "imaging/Image.h"
#include "imaging/trace/PotraceBitmap.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {
// Only the tracer's own temporary pictures are read; anything larger is refused before reading.
constexpr size_t kMaxBmpFileBytes = size_t(1) << 30;

// A colour is background when its channel sum is above threshold x 3 x 255. That comparison holds
// for a leading run of the 766 possible sums, so it is made once per sum here and kept as the
// largest foreground sum (-1 for none; any threshold, even NaN, gives what it gives per pixel).
class GreyRule {
public:
    explicit GreyRule(double threshold)
    {
        // At threshold 0.5 the bound is 382.5, so 382 is the last sum kept and m_limit becomes
        // 382; at threshold 0 only black is foreground.
        for (int sum = 0; sum <= 765; ++sum)
            if (!(sum > threshold * 3 * 255))
                m_limit = sum;
    }
    unsigned Foreground(int sum) const { return sum <= m_limit; }

private:
    int m_limit = -1;
};

// Packs count pixels of Step bytes (grey at 1 byte, else the first three bytes are the channels)
// into bits, the first pixel in the top bit, as PotraceBitmap::SetRowBits takes them; each byte
// is gathered in a register and stored once.
template <int Step> void PackRow(const uint8_t* pixels, size_t count, const GreyRule& rule, uint8_t* packed)
{
    // A grey byte is counted three times to meet the 0 to 765 scale of three channels: grey 100
    // and the colour 100, 100, 100 both give 300.
    const auto bit = [&rule](const uint8_t* p) { return rule.Foreground(Step == 1 ? 3 * p[0] : p[0] + p[1] + p[2]); };
    size_t x = 0;
    for (; x + 8 <= count; x += 8, pixels += 8 * Step) {
        unsigned byte = 0;
        for (int k = 0; k < 8; ++k)
            byte = byte << 1 | bit(pixels + k * Step);
        *packed++ = uint8_t(byte);
    }
    // Leftover pixels are gathered at the low end, then moved to the top: 1, 0, 1 gives 5, shifted
    // left by 5 to 0xA0. Without this test a count divisible by 8 would write one byte past the
    // packed row.
    if (x < count) {
        unsigned byte = 0;
        int k = 0;
        for (; x < count; ++x, ++k, pixels += Step)
            byte = byte << 1 | bit(pixels);
        *packed = uint8_t(byte << (8 - k));
    }
}

void PackRow(const uint8_t* pixels, size_t count, int step, const GreyRule& rule, uint8_t* packed)
{
    if (step == 1)
        PackRow<1>(pixels, count, rule, packed);
    else if (step == 3)
        PackRow<3>(pixels, count, rule, packed);
    else
        PackRow<4>(pixels, count, rule, packed);
}

} // namespace

int TraceBmpReader::Read(const FilePath& path, PotraceBitmap& bitmap, double threshold)
{
    if (path.IsEmpty())
        return -1;
    size_t size = 0;
    std::unique_ptr<uint8_t[]> bytes = path.ReadAllBytes(size);
    if (!bytes || size > kMaxBmpFileBytes)
        return -1;
    return ReadBytes(bytes.get(), size, bitmap, threshold);
}

// Moves m_index alone; callers that measure offsets or row lengths add to m_position and
// m_rowBytes themselves.
int TraceBmpReader::ReadByte()
{
    if (m_index >= m_size)
        return -1;
    return m_data[m_index++];
}

size_t TraceBmpReader::TakeBytes(size_t n, const uint8_t*& bytes)
{
    const size_t taken = std::min(n, m_size - m_index);
    bytes = m_data + m_index;
    m_index += taken;
    m_position += taken;
    m_rowBytes += taken;
    return taken;
}

int TraceBmpReader::ReadFirstChar()
{
    while (true) {
        int c = ReadByte();
        if (c == '#') {
            while (c != -1 && c != '\n')
                c = ReadByte();
            if (c == -1)
                return -1;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r')
            continue;
        return c;
    }
}

// Builds the value from its low byte up: 0x34 then 0x12 gives 0x1234. At most 4 bytes fit. If the
// data ends midway, the bytes already read are consumed but not counted, so a failed read must end
// the parse.
bool TraceBmpReader::ReadLittleEndian(int bytes, uint32_t& value)
{
    value = 0;
    for (int i = 0; i < bytes; ++i) {
        const int c = ReadByte();
        if (c < 0)
            return false;
        value |= uint32_t(c) << (8 * i);
    }
    m_position += uint64_t(bytes);
    m_rowBytes += uint64_t(bytes);
    return true;
}

// Stored rows fill whole groups of four bytes: after 15 bytes one is skipped, and after 16 the
// outer remainder turns 4 into 0. This relies on m_rowBytes having been zeroed at the start of the
// row.
bool TraceBmpReader::SkipRowPadding()
{
    const uint64_t padding = (4 - m_rowBytes % 4) % 4;
    for (uint64_t i = 0; i < padding; ++i)
        if (ReadByte() < 0)
            return false;
    m_position += padding;
    m_rowBytes = 0;
    return true;
}

// Goes forward only: a position already passed counts as reached. When the data is too short, the
// cursor stops at its end and the result is false.
bool TraceBmpReader::SkipTo(uint64_t position)
{
    if (m_position >= position)
        return true;
    const uint64_t wanted = position - m_position;
    const uint64_t left = m_size - m_index;
    const uint64_t skipped = std::min(wanted, left);
    m_index += size_t(skipped);
    m_position += skipped;
    return skipped == wanted;
}

int TraceBmpReader::ReadBytes(const uint8_t* data, size_t size, PotraceBitmap& bitmap, double threshold)
{
    // The data is borrowed, so it must outlive the steps run over it. Resetting every counter lets
    // one reader serve several pictures; null data counts as empty and gives -3.
    m_data = data;
    m_size = data ? size : 0;
    m_index = 0;
    m_position = 0;
    m_rowBytes = 0;
    const int first = ReadFirstChar();
    if (first < 0)
        return -3;
    const int second = ReadByte();
    if (first != 'B' || second != 'M')
        return -4;
    // Blanks and comments before the signature are not counted, so the offsets stored in the
    // header are measured from the letter B.
    m_position = 2;

    uint32_t fileSize = 0, reserved = 0, dataOffset = 0, infoSize = 0;
    if (!ReadLittleEndian(4, fileSize) || !ReadLittleEndian(4, reserved) || !ReadLittleEndian(4, dataOffset) ||
        !ReadLittleEndian(4, infoSize))
        return -2;
    uint32_t width = 0, height = 0, planes = 0, bits = 0, compression = 0, colours = 0, unused = 0;
    int tableEntryBytes = 4;
    if (infoSize == 12) {
        if (!ReadLittleEndian(2, width) || !ReadLittleEndian(2, height) || !ReadLittleEndian(2, planes) ||
            !ReadLittleEndian(2, bits))
            return -2;
        tableEntryBytes = 3;
    } else if (infoSize == 40 || infoSize == 64) {
        if (!ReadLittleEndian(4, width) || !ReadLittleEndian(4, height) || !ReadLittleEndian(2, planes) ||
            !ReadLittleEndian(2, bits) || !ReadLittleEndian(4, compression) || !ReadLittleEndian(4, unused) ||
            !ReadLittleEndian(4, unused) || !ReadLittleEndian(4, unused) || !ReadLittleEndian(4, colours) ||
            !ReadLittleEndian(4, unused))
            return -2;
    } else {
        return -2;
    }
    // A 12 or 40 byte header leaves the position at 26 or 54 already, so nothing is skipped; a 64
    // byte one has 24 more bytes to pass, up to 78.
    if (!SkipTo(14 + uint64_t(infoSize)) || planes != 1)
        return -2;
    // Sizes are checked before anything is allocated: a top-down (negative) height, a size over
    // the picture limit, or a depth the reader has no decoding for is refused.
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu ||
        int64_t(width) * int64_t(height) > kMaxImagePixels)
        return -2;
    const uint32_t kind = bits + 256 * compression;
    const bool rle = kind == 8 + 256 || kind == 4 + 512;
    if (!((bits == 1 && compression == 0) || ((bits == 2 || bits == 4 || bits == 8) && compression == 0) ||
          ((bits == 24 || bits == 32) && compression == 0) || rle))
        return -2;
    // The stored row length, rounded up to four bytes: 5 pixels at 24 bits are 120 bits, hence 4
    // words or 16 bytes. Run-length rows have no fixed length, so they are exempt from the check
    // below.
    const uint64_t rowBytes = (uint64_t(width) * bits + 31) / 32 * 4;
    if (!rle && rowBytes * height > m_size)
        return -2;

    const GreyRule rule(threshold);
    std::vector<uint8_t> foreground;
    int sums[2] = {0, 0};
    if (bits <= 8) {
        // A count of 0 means the full table for the depth, 16 entries at 4 bits. A shorter table
        // is accepted, which is why pixel indexes are checked against its size later.
        if (colours == 0)
            colours = 1u << bits;
        if (colours > 256 || uint64_t(colours) * tableEntryBytes > m_size)
            return -2;
        foreground.resize(colours);
        for (uint32_t i = 0; i < colours; ++i) {
            uint32_t entry = 0;
            if (!ReadLittleEndian(tableEntryBytes, entry))
                return -2;
            const int s = int(entry & 255) + int(entry >> 8 & 255) + int(entry >> 16 & 255);
            foreground[i] = rule.Foreground(s);
            if (i < 2)
                sums[i] = s;
        }
    }
    // With the 12 byte header the pixels are taken to follow the table directly, and dataOffset is
    // not used.
    if (infoSize != 12 && !SkipTo(dataOffset))
        return -2;
    if (!bitmap.Allocate(int(width), int(height)))
        return -1;

    if (rle) {
        const int code = DecodeRle(bitmap, int(width), int(height), kind == 4 + 512, foreground);
        if (code != 0)
            return code;
    } else {
        // Whole rows at a time: each row's bytes are taken at once and packed to bits. A row the
        // data ends inside keeps the pixels it has before the end is reported.
        const size_t packedBytes = (size_t(width) + 7) / 8;
        std::unique_ptr<uint8_t[]> packed = AllocatePixels(packedBytes);
        if (!packed)
            return -1;
        const size_t dataBytes = (size_t(width) * bits + 7) / 8;
        for (uint32_t y = 0; y < height; ++y) {
            m_rowBytes = 0;
            const uint8_t* bytes = nullptr;
            const size_t taken = TakeBytes(dataBytes, bytes);
            if (bits == 1) {
                // Pixels are already packed as the bitmap wants them, so bytes are copied whole.
                // The table entry with the smaller sum becomes foreground, whatever the threshold:
                // sums 0 and 765 need inverting, because index 0 must become a set bit. Only the
                // taken bytes are flipped, so the zeroed rest stays background.
                const bool invert = sums[0] < sums[1];
                std::memcpy(packed.get(), bytes, taken);
                std::memset(packed.get() + taken, 0, packedBytes - taken);
                if (invert)
                    for (size_t i = 0; i < taken; ++i)
                        packed[i] ^= 255;
            } else if (bits <= 8) {
                // Bits are only ORed in below, so the buffer, shared by all rows, must start
                // empty.
                std::memset(packed.get(), 0, packedBytes);
                const uint32_t perByte = 8 / bits;
                const uint32_t mask = (1u << bits) - 1;
                for (uint32_t x = 0; x < width && x / perByte < taken; ++x) {
                    // The leftmost pixel sits in the top bits: at 4 bits, pixel 1 gets shift 8 - 4
                    // x 2 = 0, the low half of byte 0.
                    const uint32_t index = (bytes[x / perByte] >> (8 - bits * (x % perByte + 1))) & mask;
                    if (index >= foreground.size()) {
                        bitmap.SetRowBits(int(y), packed.get());
                        return -2;
                    }
                    if (foreground[index])
                        packed[x / 8] |= uint8_t(0x80u >> (x % 8));
                }
            } else {
                PackRow(bytes, taken / (bits / 8), int(bits / 8), rule, packed.get());
            }
            bitmap.SetRowBits(int(y), packed.get());
            if (taken < dataBytes)
                return 1;
            if (!SkipRowPadding())
                return -2;
        }
    }
    (void)SkipTo(fileSize);
    return 0;
}

int TraceBmpReader::ReadPicture(const uint8_t* pixels, int width, int height, int bitsPerPixel, PotraceBitmap& bitmap,
                                double threshold)
{
    if (!pixels)
        return -1;
    if (ImageByteSize(width, height, bitsPerPixel) < 0)
        return -2;
    if (!bitmap.Allocate(width, height))
        return -1;
    std::unique_ptr<uint8_t[]> packed = AllocatePixels((size_t(width) + 7) / 8);
    if (!packed)
        return -1;
    const GreyRule rule(threshold);
    const int step = bitsPerPixel / 8;
    const size_t stride = size_t(width) * size_t(step);
    for (int y = 0; y < height; ++y) {
        // Taking the last row first gives the bottom-up order of a BMP: with height 3, bitmap row
        // 0 comes from picture row 2.
        PackRow(pixels + size_t(height - 1 - y) * stride, size_t(width), step, rule, packed.get());
        bitmap.SetRowBits(y, packed.get());
    }
    return 0;
}

// Works on byte pairs: a non-zero first byte repeats the second as a run, while a zero makes the
// second an escape or the length of an absolute run. Decoding ends at the end marker or once y
// reaches height; data that runs out earlier gives 1.
int TraceBmpReader::DecodeRle(PotraceBitmap& bitmap, int width, int height, bool rle4,
                              const std::vector<uint8_t>& foreground)
{
    int x = 0;
    int y = 0;
    // The index is checked even for pixels beyond the row, but those are not drawn: x stops at
    // width, so a run of 8 in a row of 5 never wraps into the next row.
    const auto put = [&](uint32_t index) {
        if (index >= foreground.size())
            return false;
        if (foreground[index] && x < width && y < height)
            bitmap.Set(x, y);
        x = std::min(x + 1, width);
        return true;
    };
    while (y < height) {
        uint32_t count = 0, value = 0;
        if (!ReadLittleEndian(1, count) || !ReadLittleEndian(1, value))
            return 1;
        if (count > 0) {
            // In the 4 bit form the halves of value alternate, high half first: count 3 with 0x12
            // gives 1, 2, 1.
            for (uint32_t i = 0; i < count; ++i)
                if (!put(rle4 ? (i % 2 == 0 ? value >> 4 : value & 15) : value))
                    return -2;
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of bitmap
            break;
        } else if (value == 2) { // delta
            uint32_t dx = 0, dy = 0;
            if (!ReadLittleEndian(1, dx) || !ReadLittleEndian(1, dy))
                return 1;
            x = std::min(x + int(dx), width);
            y = std::min(y + int(dy), height);
        } else { // an absolute run, padded to an even number of bytes
            const uint32_t bytes = rle4 ? (value + 1) / 2 : value;
            uint32_t byte = 0;
            // Two 4 bit pixels share a byte, so one is fetched at even i only: 5 pixels take 3
            // bytes, and that odd number is followed by one pad byte.
            for (uint32_t i = 0; i < value; ++i) {
                if (!rle4 || i % 2 == 0)
                    if (!ReadLittleEndian(1, byte))
                        return 1;
                if (!put(rle4 ? (i % 2 == 0 ? byte >> 4 : byte & 15) : byte))
                    return -2;
            }
            if (bytes % 2 == 1) {
                uint32_t pad = 0;
                if (!ReadLittleEndian(1, pad))
                    return 1;
            }
        }
    }
    return 0;
}
