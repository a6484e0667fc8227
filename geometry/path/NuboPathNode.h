#pragma once
// One node of a sub-path: an anchor or a Bezier control point, with the current position (shown
// and cut) and the base position (before the owner object's pending transform).

#include <cstddef>
#include <cstdint>

class CZR_NuboSubPath;

class CZR_NuboPathNode {
public:
    static constexpr int32_t kAnchor = 0;
    static constexpr int32_t kControl = 2;

    enum NodeType : int32_t { kCusp = 0, kCorner = 1, kSmooth = 2, kSymmetric = 3 };

    CZR_NuboPathNode(double px, double py, int32_t nodeKind = kAnchor, int32_t type = kCusp)
        : x(px), y(py), baseX(px), baseY(py), kind(nodeKind), nodeType(type)
    {
    }
    CZR_NuboPathNode(const CZR_NuboPathNode&) = delete;
    CZR_NuboPathNode& operator=(const CZR_NuboPathNode&) = delete;

    // Paths hold nodes by the million, each made and deleted on its own: they come from a pool of
    // fixed-size slots (safe on any thread) instead of the general heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* pointer, std::size_t size) noexcept;

    double x;
    double y;
    double baseX;
    double baseY;
    // The kind and the node type share one word, so that a node takes 64 bytes: both take only
    // a few small values.
    int32_t kind : 16;
    int32_t nodeType : 16;
    uint8_t firstFlag = 0;
    uint8_t selected = 0; // selected in the node tool, or the edit anchor while drawing
    uint8_t handleDrawn = 0; // the canvas drew this control point's handle
    uint8_t shown = 1; // 0 hides a corner node's control point
    CZR_NuboPathNode* prev = nullptr; // not owning
    CZR_NuboPathNode* next = nullptr; // not owning
    CZR_NuboSubPath* owner = nullptr; // the sub-path that holds it

    bool IsControl() const { return kind == kControl; }
    bool IsAnchor() const { return kind != kControl; }
    bool IsFinite() const;
    void SetBoth(double px, double py)
    {
        x = baseX = px;
        y = baseY = py;
    }

    CZR_NuboPathNode* PrevAnchor() const;
    CZR_NuboPathNode* NextAnchor() const;
    // True when the node ends a curve on either side; false for every control point.
    bool TouchesCurve() const;
    // Stores the node type of an anchor; a corner hides its adjoining control points, the other
    // types show them.
    void SetTypeFlags(int32_t type);
    // Moves the control point to (x, y) and, for a smooth or symmetric anchor, turns the opposite
    // handle with it. Nothing for none, an anchor, or a point that is not finite.
    static void MoveHandle(double x, double y, CZR_NuboPathNode* control);
};

// The first anchor at or before (after) node along the links; none at the end of the chain.
CZR_NuboPathNode* FindAnchorBackward(CZR_NuboPathNode* node);
CZR_NuboPathNode* FindAnchorForward(CZR_NuboPathNode* node);
