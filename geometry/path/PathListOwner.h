#pragma once
// What a path list needs of the object that owns it. The document object implements it; the
// path model only calls it, so geometry never depends on the document model.

#include <cstdint>

class PathListOwner {
public:
    // Takes the list's control and outline boxes as the object's own and refreshes the bounds
    // of the groups up the tree.
    virtual void SetBoundsFromPath() = 0;
    // Lays a text out again when the object is the guide of a text laid on a path.
    virtual void RefreshTextOnPath() = 0;
    // The outline colour, 0xBBGGRR; returns 0.
    virtual int GetStrokeColor(uint32_t& colour) = 0;

protected:
    ~PathListOwner() = default;
};
