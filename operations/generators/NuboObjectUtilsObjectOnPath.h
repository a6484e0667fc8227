#pragma once
// Objects on a path: copies of objects laid along a guide path, either rigidly (each copied piece
// moved, and turned when asked, so that it sits on the path) or warped (every node of the copies
// bent along the path and the outlines refit as curves). The copies repeat a given number of
// times or as often as the path allows, may be stretched to fill it, cropped by the guide's shape
// and welded. The result is a new group for the caller (the Object On Path dialog previews it and
// puts it into the document); the inputs are never changed.
//
// User-interface thread only.

#include "operations/NuboObjectUtilsBase.h"

#include "geometry/math/Point.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZR_NuboObject;
class CZR_NuboObjectGroup;
class CZR_NuboSubPath;

// The settings of the Object On Path dialog.
struct CZR_NuboObjectOnPathParams {
    static constexpr int32_t kRepeatCount = 0; // "Count"
    static constexpr int32_t kRepeatFill = 1; // "Fill path length"
    static constexpr int32_t kAlignTop = 0;
    static constexpr int32_t kAlignMiddle = 1;
    static constexpr int32_t kAlignBottom = 2;
    static constexpr int32_t kCropNone = 0;
    static constexpr int32_t kCropOutside = 1; // keep only what lies inside the guide's shape
    static constexpr int32_t kCropInside = 2; // remove what lies inside it

    int32_t repeatMode = kRepeatCount;
    int32_t count = 0; // the copies are placed count + 1 times in "Count" mode
    int32_t alignment = kAlignMiddle;
    int32_t crop = kCropNone;
    double startOffset = 0.0; // inches along the path before the first copy
    double spacing = 0.0; // inches between copies
    double offset = 0.0; // inches away from the path, along its normal
    uint8_t followOrientation = 0; // rigid copies turn with the path
    uint8_t stretch = 0; // the copies are resized so that they fill the path
    uint8_t warp = 0; // warped instead of rigid placement
    uint8_t weld = 0; // the placed copies are united at the end
    uint8_t reverse = 0; // the guide is followed from its end to its start
    uint8_t removePath = 0; // for the dialog only
    uint8_t removeObjects = 0; // for the dialog only
};

// The point at distance along the polyline and the normal point 10 units from it, perpendicular
// to the segment on the left-hand side of the walking direction (y down). With wrap a distance
// past either end goes on around the polyline; without it a negative distance extends the first
// segment backwards and one past the end gives no point. False for fewer than two points, a
// polyline of no length or a distance that is not finite.
bool PointAtDistance(const std::vector<PointD>& polyline, bool wrap, PointD& point, PointD& normal, double distance);

class CZR_NuboObjectUtilsObjectOnPath : public CZR_NuboObjectUtilsBase {
public:
    // The most placements (copies times pieces) and, in warp mode, the most nodes bent, one run
    // may make: more give no result rather than a run without end.
    static constexpr long kMaxPlacedObjects = 20000;
    static constexpr long kMaxWarpedNodes = 4'000'000;

    ~CZR_NuboObjectUtilsObjectOnPath() override;

    // The first input is the guide (exactly one sub-path in its subtree), the others the objects
    // to place. A new group for the caller, or none when nothing could be placed.
    std::unique_ptr<CZR_NuboObject> Place(const CZR_NuboObjectOnPathParams& params);
    // One guide sub-path, for Place (which makes the copies they lay out; none outside it): each
    // gives a new group, or none when the flattened guide is empty or the settings place nothing.
    std::unique_ptr<CZR_NuboObjectGroup> PlaceRigid(const CZR_NuboSubPath& guide,
                                                    const CZR_NuboObjectOnPathParams& params);
    std::unique_ptr<CZR_NuboObjectGroup> PlaceWarped(const CZR_NuboSubPath& guide,
                                                     const CZR_NuboObjectOnPathParams& params);

private:
    // The number of copies along a guide of length units and the gap between them; with the
    // stretch option the copies are widened first so that they fill the guide. False when the
    // settings place nothing.
    bool Spread(double length, const CZR_NuboObjectOnPathParams& params, long& copies, double& gap);
    // The copies' outline box, in document units.
    void TakeCopyBounds();

    double m_left = 0.0;
    double m_top = 0.0;
    double m_right = 0.0;
    double m_bottom = 0.0;
    std::unique_ptr<CZR_NuboObject> m_copies; // the plain copies of the placed objects
};
