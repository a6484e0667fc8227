#pragma once
// Reduces a picture to a small palette: the picture is smoothed with a 5 x 5 Gaussian, all its
// colours go into a compressed colour tree (one leaf per distinct colour, an inner node where two part),
// the tree is pruned to the palette size, leaving the leaves that stand for the most pixels at the
// finest levels, and every smoothed pixel is mapped to its nearest palette colour.

#include "imaging/Image.h"

#include <cstdint>
#include <memory>
#include <vector>

struct ColorGrid {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> cells; // red in byte 0, green in byte 1, blue in byte 2
    uint32_t At(int x, int y) const { return cells[size_t(y) * size_t(width) + size_t(x)]; }
};

struct QuantizeResult {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> indices; // one palette index per cell, rows top to bottom
    int32_t paletteCount = 0;
    PaletteEntry palette[256] = {}; // zero beyond paletteCount
};

class CZR_PaletteQuantizer {
public:
    // The area (or the whole picture) of a 24- or 32-bit picture. Null for an empty or refused
    // area or another depth. The palette size is clamped to 1..256.
    std::unique_ptr<QuantizeResult> Quantize(const CZR_Image& image, const PixelRect* rect, int paletteSize);
    std::unique_ptr<QuantizeResult> BuildPalette(const ColorGrid& grid, int paletteSize);
    // The blurred copy: cells within 2 of an edge unchanged.
    static ColorGrid Blur(const ColorGrid& grid);
};

// Index of the first entry nearest to (red, green, blue) among count entries.
int NearestIndex(const PaletteEntry* palette, int count, uint8_t red, uint8_t green, uint8_t blue);
