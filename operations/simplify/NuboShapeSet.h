#pragma once
// A shape set refits the leaf shapes of some objects as curves: each leaf's outline is replaced by
// a simplified, curve-fitted copy made with the livarot-backed shape, and the copies are kept
// until the set is cleared or destroyed. The boolean operations and the polygon clipping bridge
// use it (tolerance 0.1, no undo action) after they build a polyline result; so do the Simplify
// and offset dialogs and the lattice.

#include <cstdint>
#include <memory>
#include <vector>

class CZR_NuboObject;
class CZR_NuboObjectLivarot;
class NuboUndoRecorder;

using NuboObjectList = std::vector<CZR_NuboObject*>;

class CZR_NuboShapeSet {
public:
    CZR_NuboShapeSet();
    ~CZR_NuboShapeSet();
    CZR_NuboShapeSet(const CZR_NuboShapeSet&) = delete;
    CZR_NuboShapeSet& operator=(const CZR_NuboShapeSet&) = delete;

    // Refits every leaf of the objects at the tolerance, inside the undo action when one is given
    // (begun and ended with flag 1). The undo action's end result; 0 without one.
    int32_t Build(const NuboObjectList& objects, NuboUndoRecorder* undoAction, double tolerance);
    // Deletes the livarot copies; the leaves stay listed until the next Build.
    void Clear();
    // Appends the leaves below object: childless objects other than path objects; of a text laid
    // on a path only the text.
    void CollectLeaves(CZR_NuboObject* object);

    const NuboObjectList& Leaves() const { return m_leaves; }
    const std::vector<CZR_NuboObjectLivarot*>& Copies() const { return m_copies; }

private:
    struct Pair {
        CZR_NuboObject* leaf = nullptr;
        std::unique_ptr<CZR_NuboObjectLivarot> copy;
    };

    NuboObjectList m_leaves;
    std::vector<CZR_NuboObjectLivarot*> m_copies;
    std::vector<Pair> m_pairs;
};
