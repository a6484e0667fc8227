#pragma once
// Small helpers shared by the effect tests: ready-made shapes in inches and reading outlines.

#include "tests/operations/OperationsTestSupport.h"

#include <vector>

// A closed rectangle given in inches, its boxes up to date.
inline std::unique_ptr<CZR_NuboObjectShape> RectInches(double left, double top, double right, double bottom)
{
    auto shape = MakeRect(left * 96.0, top * 96.0, right * 96.0, bottom * 96.0);
    shape->Refresh(0);
    return shape;
}

// The anchors of one sub-path (control points left out).
inline std::vector<PointD> AnchorsOf(const CZR_NuboSubPath& subPath)
{
    std::vector<PointD> points;
    for (const auto& node : subPath.Nodes())
        if (node->IsAnchor())
            points.push_back({node->x, node->y});
    return points;
}

// The outline box of a sub-path's anchors: min x, min y, max x, max y.
inline PathBox AnchorBox(const CZR_NuboSubPath& subPath)
{
    PathBox box{1e300, 1e300, -1e300, -1e300};
    for (const PointD& p : AnchorsOf(subPath)) {
        box.minX = std::min(box.minX, p.x);
        box.minY = std::min(box.minY, p.y);
        box.maxX = std::max(box.maxX, p.x);
        box.maxY = std::max(box.maxY, p.y);
    }
    return box;
}
