#pragma once
// A potrace bitmap owned by us: one bit per pixel, cleared to background, and the one call that
// traces it. potrace's own headers stay in the .cpp files.

#include <bit>
#include <cstdint>
#include <cstring>

struct potrace_bitmap_s;
struct potrace_path_s;
struct potrace_state_s;

class PotraceBitmap {
public:
    PotraceBitmap() = default;
    PotraceBitmap(const PotraceBitmap&) = delete;
    PotraceBitmap& operator=(const PotraceBitmap&) = delete;
    ~PotraceBitmap();

    // A cleared bitmap of width x height (either may be 0: an empty picture). False when a size
    // is negative or too large, or the memory is not there.
    [[nodiscard]] bool Allocate(int width, int height);
    // Marks pixel (x, y) as foreground; outside the bitmap nothing happens.
    void Set(int x, int y);
    // Marks the foreground of row y from packed bits, eight pixels a byte with the first pixel in
    // the top bit (the layout of a 1-bit BMP row): (width + 7) / 8 bytes are read, bits past the
    // width are dropped. Outside the bitmap nothing happens.
    void SetRowBits(int y, const uint8_t* packed);
    bool Get(int x, int y) const;
    int Width() const;
    int Height() const;
    const potrace_bitmap_s* Bitmap() const { return m_bitmap; }

private:
    potrace_bitmap_s* m_bitmap = nullptr;
};

// Packs the first count pixels of a row, eight a byte with the first in the top bit (the layout
// SetRowBits reads), marking those for which foreground(x) holds; the bytes after the last one
// holding them are left as they are.
template <typename Foreground>
void PackRowBits(uint8_t* packed, int count, Foreground foreground)
{
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        uint8_t byte = 0;
        for (int bit = 0; bit < 8; ++bit)
            byte = uint8_t(byte << 1 | (foreground(x + bit) ? 1 : 0));
        packed[x / 8] = byte;
    }
    if (x < count) {
        uint8_t byte = 0;
        for (int bit = 0; bit < 8; ++bit)
            byte = uint8_t(byte << 1 | (x + bit < count && foreground(x + bit) ? 1 : 0));
        packed[x / 8] = byte;
    }
}

// Tests on eight one-byte pixels at once, held in a 64-bit word with the first pixel in the low
// byte (as LoadEightPixels gives them): each answers the word with the top bit of a byte set
// where its pixel passes and every other bit clear. A page is millions of pixels, and testing
// them eight to a word costs a few instructions where one at a time costs a branch each.
namespace eight_pixels {
constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
constexpr uint64_t kHigh = 0x8080808080808080ULL;
constexpr uint64_t kOnes = 0x0101010101010101ULL;

inline uint64_t Load(const uint8_t* pixels)
{
    uint64_t word;
    std::memcpy(&word, pixels, sizeof word);
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    return word;
}
// Bytes of 127 or less.
inline uint64_t AtMost127(uint64_t word)
{
    return ~word & kHigh;
}
// Bytes other than 0. Adding 0x7F to the low seven bits carries into the top bit exactly when
// one of them is set, and never out of the byte.
inline uint64_t NonZero(uint64_t word)
{
    return (((word & kLow7) + kLow7) | word) & kHigh;
}
inline uint64_t NotEqual(uint64_t word, uint8_t value)
{
    return NonZero(word ^ (kOnes * value));
}
// The marked pixels as one byte, the first in the top bit: the multiplier moves the mark of
// pixel i (bit 8i after the shift) to bit 63 - i, and no two partial products share a bit.
inline uint8_t Gather(uint64_t marks)
{
    return uint8_t((((marks >> 7) & kOnes) * 0x8040201008040201ULL) >> 56);
}
} // namespace eight_pixels

// PackRowBits for a row of one-byte pixels with a test of eight pixels at once (one of
// eight_pixels): reads exactly count bytes of row.
template <typename EightTest>
void PackBytePixels(uint8_t* packed, const uint8_t* row, int count, EightTest test)
{
    int x = 0;
    for (; x + 8 <= count; x += 8)
        packed[x / 8] = eight_pixels::Gather(test(eight_pixels::Load(row + x)));
    if (x < count) {
        uint8_t tail[8] = {};
        const int rest = count - x;
        std::memcpy(tail, row + x, size_t(rest));
        packed[x / 8] = uint8_t(eight_pixels::Gather(test(eight_pixels::Load(tail))) & (0xFF00u >> rest));
    }
}

// The potrace settings a trace passes.
struct PotraceSettings {
    int turdSize = 2;
    int turnPolicy = 4;
    double alphaMax = 1.0;
    int optiCurve = 1;
    double optTolerance = 0.2;
};

// The result of one potrace run; frees potrace's state with it.
class PotraceResult {
public:
    PotraceResult() = default;
    PotraceResult(const PotraceResult&) = delete;
    PotraceResult& operator=(const PotraceResult&) = delete;
    ~PotraceResult();

    // Runs potrace's path decomposition and curve stage. False, and no tree, when either stage
    // fails (out of memory); the tree of a failed stage is never used.
    [[nodiscard]] bool Trace(const PotraceBitmap& bitmap, const PotraceSettings& settings);
    // The first top-level path; its siblings are the other outlines, its children the holes.
    const potrace_path_s* Tree() const;

private:
    potrace_state_s* m_state = nullptr;
};
