#pragma once
// A potrace bitmap owned by us: one bit per pixel, cleared to background, and the one call that
// traces it. potrace's own headers stay in the .cpp files.

#include <cstdint>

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
