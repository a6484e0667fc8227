#pragma once
// The one walk over a sub-path's geometry: it starts at the first anchor (control points before
// it are skipped); an anchor ends a line, a control point starts a cubic of three nodes; it stops
// at a control point with fewer than three nodes left.

#include "geometry/path/NuboSubPath.h"

#include <cstddef>

inline size_t FirstAnchorIndex(const NodeVector& nodes)
{
    size_t i = 0;
    while (i < nodes.size() && nodes[i]->IsControl())
        ++i;
    return i;
}

// Calls line(i) for a line ending at node i and cubic(i) for a cubic whose first control point is
// node i, in order, from the anchor at first; returns the index where the walk stopped.
template <class Line, class Cubic>
size_t WalkSegments(const NodeVector& nodes, size_t first, Line&& line, Cubic&& cubic)
{
    const size_t n = nodes.size();
    size_t i = first + 1;
    while (i < n) {
        if (nodes[i]->IsControl()) {
            if (n - i < 3)
                break;
            cubic(i);
            i += 3;
        } else {
            line(i);
            ++i;
        }
    }
    return i;
}
