#pragma once
// The pictures of the fill and stroke swatch buttons: 24-bit DIB sections of a button's client size,
// set on the button with BM_SETIMAGE. User-interface thread only.

#include "platform/window/WindowTypes.h"

#include <cstdint>

// A 24-bit DIB section of the size (each side at least 1) and its pixels; null when it cannot be made.
struct SwatchPicture {
    HBITMAP bitmap = nullptr;
    uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;

    // topDown: the first stored row is the top one.
    bool Create(int pixelsWide, int pixelsHigh, bool topDown);
    void Fill(COLORREF colour);
    // One stored row, counted from the first stored one.
    void FillRow(int storedRow, COLORREF colour);
    // White with a smooth red diagonal from the top left to the bottom right corner: a 4-pixel line
    // on a bitmap four times the size, reduced with a halftone stretch.
    void DrawNoPaintDiagonal();
    // Hands the bitmap over (the picture forgets it).
    HBITMAP Release();
};

// The grey of the mixed picture's middle line.
inline constexpr COLORREF kSwatchMixedGrey = 0x888888;
