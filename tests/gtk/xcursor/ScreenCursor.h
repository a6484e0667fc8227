#pragma once
// The pointer's picture as the X server shows it, read through XFixes. Kept in a library of its
// own so the X headers' macros never reach the test files compiled together.

#include <cstdint>
#include <vector>

namespace gtktest {

struct ScreenCursor {
    int width = 0;
    int height = 0;
    int xhot = 0;
    int yhot = 0;
    // Rows top to bottom, premultiplied 0xAARRGGBB.
    std::vector<uint32_t> pixels;
};

// The cursor the desktop of this process shows now; false without a desktop or XFixes.
bool ReadScreenCursor(ScreenCursor& out);

} // namespace gtktest
