#pragma once
// The desktop tests' check that a window on screen shows exactly what it drew itself.

#include "platform/gtk/GtkDesktop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

struct WindowPixels {
    int compared = 0; // the client pixels that lie on the screen
    int differing = 0;
};

// The window's client pixels as it drew them beside the screen's at the same place. A pixel differs
// when one of its channels moves by more than tolerance (the desktop's font settings may shade a
// glyph's edge a little differently from our own drawing of it).
inline WindowPixels CompareWindowWithScreen(HWND window, int tolerance = 0)
{
    WindowPixels result;
    ScreenImage shot;
    if (!window || !CaptureScreen(shot))
        return result;
    RECT client{};
    GetClientRect(window, &client);
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x) {
            POINT p{x, y};
            ClientToScreen(window, &p);
            COLORREF own = CLR_INVALID;
            if (p.x < 0 || p.y < 0 || p.x >= shot.width || p.y >= shot.height || !GetWindowPixel(window, x, y, &own))
                continue;
            ++result.compared;
            const uint32_t screen = shot.At(p.x, p.y);
            const int most = std::max({std::abs(int(GetRValue(own)) - int((screen >> 16) & 0xFF)),
                                       std::abs(int(GetGValue(own)) - int((screen >> 8) & 0xFF)),
                                       std::abs(int(GetBValue(own)) - int(screen & 0xFF))});
            result.differing += most > tolerance;
        }
    return result;
}
