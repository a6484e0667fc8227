#pragma once
// Where the mouse meets a path: the segment found nearest to a point, and the state of dragging
// that segment. A line segment moves with the mouse; a curve bends so that the grabbed point
// follows it, from the curve as it was when the drag began.

#include "geometry/math/Point.h"

#include <array>
#include <cstdint>
#include <memory>

class CZR_NuboPathNode;

// Bits of the node searches of a path list (NodeAtPoint, CollectNodesInRect, NearestNode).
enum NodePickFlags : int {
    kPickUnselectedOnly = 0x2,
    kPickAnchorsOnly = 0x4,
    kPickDrawnHandlesOnly = 0x8, // control points only when the canvas drew their handle
    kPickSkipHoles = 0x10, // classify nesting when stale and leave holes out
    kPickSkipLastNode = 0x20,
};

// Bits of the segment and containment tests.
enum PathHitFlags : int {
    kHitSkipHoles = 0x1, // classify nesting when stale and leave holes out
    kHitWideTolerance = 0x2, // Contains: open outlines are hit within 5 units instead of 4
    kHitIgnoreLastSegment = 0x4, // HitTest: the segment ending at the last node (being drawn)
};

class CZR_NuboPathHit {
public:
    enum Kind : int32_t { kLine = 0, kCurve = 1 };

    CZR_NuboPathHit() = default;
    // Takes over what was found (kind, nodes, point), not the drag state.
    CZR_NuboPathHit& operator=(const CZR_NuboPathHit& other);
    CZR_NuboPathHit(const CZR_NuboPathHit&) = delete;

    int32_t kind = kLine;
    CZR_NuboPathNode* startAnchor = nullptr; // not owning
    CZR_NuboPathNode* endAnchor = nullptr;
    CZR_NuboPathNode* firstControl = nullptr; // left as it was for a line hit
    CZR_NuboPathNode* secondControl = nullptr;
    double x = 0.0; // the point of the segment nearest to the query, document units
    double y = 0.0;
    double parameter = 0.0; // where a grabbed curve was taken, set when a curve drag begins
    // The grabbed curve (start, controls, end) as it was when the drag began; none for a line.
    std::unique_ptr<std::array<PointD, 4>> curveCopy;
    double dragX = 0.0; // inches: where the drag began (a line: where its last step ended)
    double dragY = 0.0;

    // Starts dragging the segment at (x, y) in inches.
    void BeginCurveDrag(double x, double y);
    // The current start anchor, controls and end anchor of a curve hit; false for anything else.
    bool CopyCurvePoints(std::array<PointD, 4>& out) const;
    // Moves or bends the segment so that it follows the mouse to (x, y) in inches. Nothing
    // happens for a point or a result that is not finite.
    void DragTo(double x, double y);
};
