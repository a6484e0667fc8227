#pragma once
// What the manual print-and-cut wizard remembers between its runs: the marks it expected and the
// marks it measured, in device units of the design frame (top-left, top-right, bottom-left,
// bottom-right). The cut flow owns one per selected cutter; a flag says the measured marks come
// from an earlier run (a pointer preview of the same print-and-cut job) and may be reused.

#include "geometry/math/Point.h"

#include <cstdint>

struct PrintCutMarkRecord {
    // Set when the measured marks are those of an earlier run of the wizard.
    int32_t previewDone = 0;
    PointD expected[4] = {};
    PointD measured[4] = {};
    // Which measured corners a step of this run has set (bit n for corner n).
    uint32_t measuredMask = 0;
};
