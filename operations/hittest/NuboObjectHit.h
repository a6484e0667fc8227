#pragma once
// What the canvas tools find under the mouse: the object for the arrow, distort and text tools,
// and the node or segment for the node tool. Points are in inches, distances in document units.

#include "geometry/math/Point.h"
#include "geometry/path/NuboPathHit.h"

#include <cstdint>
#include <vector>

class CZR_NuboObject;
class CZR_NuboPage;
class CZR_NuboPathNode;

// A node or segment found by the node tool's search.
class CZR_NuboObjectHit {
public:
    CZR_NuboObjectHit() = default;
    CZR_NuboObjectHit(const CZR_NuboObjectHit&) = delete;
    CZR_NuboObjectHit& operator=(const CZR_NuboObjectHit&) = delete;

    double distance = 0.0; // from the point to the hit node or segment
    CZR_NuboPathNode* node = nullptr; // the hit node, none when a segment was hit
    CZR_NuboPathHit* segment = nullptr; // &segmentHit when a segment was hit, else null
    CZR_NuboObject* object = nullptr; // the object hit
    CZR_NuboPathHit segmentHit;
    std::vector<PointD> points;
};

// Bits of FindObjectAtPoint's flags.
enum ObjectHitFlags : int {
    kObjectHitOutline = 0x4, // the layer search also asks the object's own outline test
    kObjectHitWide = 0x20, // outline tests with the wider tolerance
    kObjectHitTextOnly = 0x80, // the sign bit: only text objects
};

// The selected objects whose outline is hit, then the page's objects from the top down, then the
// selected objects whose box holds the point; null when none.
CZR_NuboObject* FindObjectAtPoint(CZR_NuboPage& page, int8_t flags, double x, double y);
// The object of the tree under the point: a layer folder is searched from its top child down,
// anything else is hit by its box widened by one unit. Hidden and locked objects are never hit.
CZR_NuboObject* HitTestObjectTree(CZR_NuboObject* object, int flags, const PointD& point);
// The node or segment nearest to the point among the selected objects, else on the top-most
// object under the point.
bool FindPathHit(CZR_NuboPage& page, CZR_NuboObjectHit& hit, double x, double y);
// The node or segment of one object under the point; a node near enough wins over a segment.
bool HitTestPath(CZR_NuboObject* object, CZR_NuboObjectHit& hit, const PointD& point);
