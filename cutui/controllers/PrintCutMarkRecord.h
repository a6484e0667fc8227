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

// Makes up the one corner that no step measured as the fourth corner of the parallelogram of the
// other three; nothing unless exactly three were measured, so a measured corner is never replaced.
inline void CompleteMissingCorner(PrintCutMarkRecord& record)
{
    // Corners: top-left, top-right, bottom-left, bottom-right; each one's diagonal partner.
    static constexpr int kOpposite[4] = {3, 2, 1, 0};
    int missing = -1;
    int count = 0;
    for (int corner = 0; corner < 4; ++corner) {
        if (record.measuredMask & (1u << corner))
            ++count;
        else
            missing = corner;
    }
    if (count != 3 || missing < 0)
        return;
    const int opposite = kOpposite[missing];
    PointD sum{0.0, 0.0};
    for (int corner = 0; corner < 4; ++corner)
        if (corner != missing && corner != opposite) {
            sum.x += record.measured[corner].x;
            sum.y += record.measured[corner].y;
        }
    record.measured[missing] = {sum.x - record.measured[opposite].x, sum.y - record.measured[opposite].y};
}
