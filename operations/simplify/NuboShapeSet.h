#pragma once
// A shape set refits the leaf shapes of some objects as curves: each leaf's outline is replaced by
// a simplified, curve-fitted copy made with the livarot-backed shape. The boolean operations and
// the polygon clipping bridge use it (tolerance 0.1, no undo action) after they build a polyline
// result.

#include <cstdint>
#include <vector>

class CZR_NuboObject;
class NuboUndoRecorder;

using NuboObjectList = std::vector<CZR_NuboObject*>;

class CZR_NuboShapeSet {
public:
    CZR_NuboShapeSet() = default;
    ~CZR_NuboShapeSet() = default;
    CZR_NuboShapeSet(const CZR_NuboShapeSet&) = delete;
    CZR_NuboShapeSet& operator=(const CZR_NuboShapeSet&) = delete;

    // Refits every leaf of the objects at the tolerance, inside the undo action when one is given.
    // The undo action's end result; 0 without one.
    int32_t Build(const NuboObjectList& objects, NuboUndoRecorder* undoAction, double tolerance);
};
