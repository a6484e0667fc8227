#pragma once
// Small builders and the well-formedness check of the path editing tests.

#include "geometry/path/NuboPathList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// An open polyline through the points.
inline std::unique_ptr<CZR_NuboSubPath> PolylinePath(std::initializer_list<PointD> points)
{
    auto sp = std::make_unique<CZR_NuboSubPath>();
    bool first = true;
    for (const PointD& p : points) {
        if (first)
            sp->MoveTo(p.x, p.y);
        else
            sp->LineTo(p.x, p.y);
        first = false;
    }
    return sp;
}

// A closed square from (left, top), its last anchor repeating the first.
inline std::unique_ptr<CZR_NuboSubPath> SquarePath(double left, double top, double size)
{
    auto sp = PolylinePath({{left, top}, {left + size, top}, {left + size, top + size}, {left, top + size}});
    sp->Close();
    return sp;
}

inline PointD Pos(const CZR_NuboPathNode* node)
{
    return {node->x, node->y};
}

// Node kinds as a string: 'A' anchor, 'c' control point.
inline std::string Layout(const CZR_NuboSubPath& sp)
{
    std::string s;
    for (const auto& node : sp.Nodes())
        s += node->IsControl() ? 'c' : 'A';
    return s;
}

// Empty when the sub-path is well formed, else what is wrong: it starts with an anchor, every
// control point pair is followed by an anchor, the links follow the vector, owners are set,
// coordinates are finite, current equals base and lies in the control box (the searches rely on
// it), the edit anchor (if any) is one of its anchors.
inline std::string WellFormedProblem(const CZR_NuboSubPath& sp)
{
    const NodeVector& nodes = sp.Nodes();
    bool editFound = sp.editAnchor == nullptr;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const CZR_NuboPathNode& n = *nodes[i];
        if (n.owner != &sp)
            return "owner of node " + std::to_string(i);
        if (n.prev != (i > 0 ? nodes[i - 1].get() : nullptr) ||
            n.next != (i + 1 < nodes.size() ? nodes[i + 1].get() : nullptr))
            return "links of node " + std::to_string(i);
        if (!n.IsFinite())
            return "coordinates of node " + std::to_string(i);
        if (n.x != n.baseX || n.y != n.baseY)
            return "base pair of node " + std::to_string(i);
        const PathBox& box = sp.controlBox;
        if (n.x < box.minX || n.x > box.maxX || n.y < box.minY || n.y > box.maxY)
            return "control box misses node " + std::to_string(i);
        if (&n == sp.editAnchor)
            editFound = n.IsAnchor();
    }
    if (!editFound)
        return "edit anchor";
    size_t i = 0;
    if (!nodes.empty() && nodes[0]->IsControl())
        return "leading control point";
    for (i = 1; i < nodes.size();) {
        if (nodes[i]->IsAnchor()) {
            ++i;
            continue;
        }
        if (i + 2 >= nodes.size() || !nodes[i + 1]->IsControl() || !nodes[i + 2]->IsAnchor())
            return "segment layout at node " + std::to_string(i) + ": " + Layout(sp);
        i += 3;
    }
    return {};
}

#define EXPECT_WELL_FORMED(sp) EXPECT_EQ(WellFormedProblem(sp), std::string())
