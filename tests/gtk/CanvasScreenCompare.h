#pragma once
// The desktop tests' check that the canvas on screen shows exactly its own composed picture.

#include "canvas/NuboControlMatUI.h"
#include "platform/gtk/GtkDesktop.h"
#include "core/GraphicsContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

// Pixels of the screen, at the canvas's origin, that differ from the canvas's composed picture;
// -1 when the picture or the screen cannot be read or less than 400 x 300 of the canvas is shown.
// Screen pixels inside skip (a window over the canvas) are not compared.
inline int CanvasPixelsDifferingFromScreen(CZR_NuboControlMatUI& canvas, POINT origin, const RECT* skip = nullptr)
{
    ImagePixels composite;
    ScreenImage shot;
    if (!canvas.GetCompositeSurface().ToImage(composite) || !CaptureScreen(shot))
        return -1;
    const int width = std::min({canvas.GetClientWidth(), shot.width - origin.x, composite.width});
    const int height = std::min({canvas.GetClientHeight(), shot.height - origin.y, composite.height});
    if (width <= 400 || height <= 300) {
        ADD_FAILURE() << "only " << width << " x " << height << " of the canvas is on screen";
        return -1;
    }
    int differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = (static_cast<size_t>(y) * composite.width + x) * 4;
            const uint32_t pixel = (uint32_t(composite.pixels[i]) << 16) | (uint32_t(composite.pixels[i + 1]) << 8) |
                                   composite.pixels[i + 2];
            const int sx = origin.x + x, sy = origin.y + y;
            if (skip && sx >= skip->left && sx < skip->right && sy >= skip->top && sy < skip->bottom)
                continue;
            if (shot.At(sx, sy) != pixel)
                ++differing;
        }
    return differing;
}
