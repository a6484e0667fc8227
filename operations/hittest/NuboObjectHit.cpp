/*
 * Finds what lies under a point for the canvas tools. FindObjectAtPoint looks for a whole object
 * in three passes, using HitTestObjectTree for the layers, while FindPathHit looks for a node or
 * segment, using HitTestPath for each candidate object. Both prefer the selection, so an object
 * being worked on can be reached beneath others. Points arrive in inches and are scaled only where
 * they are compared with boxes in document units.
 */
#include "operations/hittest/NuboObjectHit.h"

#include "core/DocumentUnits.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "geometry/path/NuboPathList.h"

namespace {

constexpr double kTreeMargin = 1.0; // an object's box is widened by this for the layer search
constexpr double kNodeWinsAlways = 3.0; // a node this close is taken without looking at segments
constexpr double kSegmentTolerance = 4.0;
constexpr double kNodeBeatsSegment = 4.0; // a node this close beats a nearer segment
constexpr double kPathSearchMargin = 7.0; // the node tool's search around the point, document units
constexpr double kNoHitYet = 99999.0;

bool PassesTextRule(const CZR_NuboObject* object, int8_t flags)
{
    // The text-only bit 0x80 is the sign bit of an int8_t, so a negative value means that only
    // text groups pass.
    return flags >= 0 || object->GetKind() == kObjectKindTextGroup;
}

uint32_t OutlineMode(int flags)
{
    return (flags & kObjectHitWide) ? 2u : 0u;
}

bool BoxHolds(const CZR_NuboObject& object, const PointD& point)
{
    const PathBox& box = object.GetCurveBox();
    const double x = point.x * kUnitsPerInch;
    const double y = point.y * kUnitsPerInch;
    // The box edges count as inside.
    return box.minX <= x && x <= box.maxX && box.minY <= y && y <= box.maxY;
}

bool UsesBlackout(const CZR_NuboObject& object)
{
    int32_t style = kStyleNormal;
    object.GetStyle(style);
    return style == kStyleBlackout || style == kStyleShadowBlackout;
}

// A text laid on a path is edited through its guide path.
CZR_NuboObject* EditedObject(CZR_NuboObject* object)
{
    if (!object)
        return nullptr;
    CZR_NuboObject* text = nullptr;
    CZR_NuboObject* other = nullptr;
    object->GetTextOnPathParts(text, other);
    // The guide is returned only when both parts are present; any other object is edited directly.
    return text && other ? other : object;
}

} // namespace

CZR_NuboObject* FindObjectAtPoint(CZR_NuboPage& page, int8_t flags, double x, double y)
{
    const PointD point{x, y};
    const NuboObjectList& selected = page.GetSelection().GetObjects();
    // A selected object's outline wins over whatever is drawn above it.
    for (CZR_NuboObject* object : selected)
        if (object->HitTestOutline(x, y, OutlineMode(flags)) && PassesTextRule(object, flags))
            return object;
    if (CZR_NuboObject* root = page.GetRoot()) {
        const auto& layers = root->GetChildren();
        // Children are stored from bottom to top, so counting down meets the top-most layer first.
        for (size_t i = layers.size(); i-- > 0;) {
            CZR_NuboObject* hit = HitTestObjectTree(layers[i].get(), flags, point);
            // The text rule is asked of the one object the layer gave; when it fails, the search
            // goes on with the next layer down.
            if (hit && PassesTextRule(hit, flags))
                return hit;
        }
    }
    // Last resort: a point inside a selected object's box but off its outline still finds it when
    // nothing else was hit.
    for (CZR_NuboObject* object : selected)
        if (BoxHolds(*object, point) && PassesTextRule(object, flags))
            return object;
    return nullptr;
}

CZR_NuboObject* HitTestObjectTree(CZR_NuboObject* object, int flags, const PointD& point)
{
    // A hidden or locked folder stops the search here, which rules out its whole content.
    if (!object || !object->IsVisible() || object->IsLocked())
        return nullptr;
    if (object->GetKind() == kObjectKindLayerFolder) {
        const auto& children = object->GetChildren();
        for (size_t i = children.size(); i-- > 0;)
            if (CZR_NuboObject* hit = HitTestObjectTree(children[i].get(), flags, point))
                return hit;
        // A folder is never itself the result, only something in it.
        return nullptr;
    }
    // Groups are hit as a whole, by their box.
    if (!object->HitTestPoint(point.x, point.y, kTreeMargin, kTreeMargin))
        return nullptr;
    if ((flags & kObjectHitOutline) && !object->HitTestOutline(point.x, point.y, OutlineMode(flags)))
        return nullptr;
    return object;
}

bool HitTestPath(CZR_NuboObject* object, CZR_NuboObjectHit& hit, const PointD& point)
{
    CZR_NuboPathNode* node = nullptr;
    double nodeDistance = 0.0;
    if (object && !object->IsLocked()) {
        const int flags = kPickDrawnHandlesOnly | (UsesBlackout(*object) ? kPickSkipHoles : 0);
        node = object->GetStylePathList()->NearestNode(flags, &nodeDistance, point.x, point.y);
        // Within 3 units the node is taken at once and the segment search is skipped.
        if (node && nodeDistance <= kNodeWinsAlways) {
            hit.node = node;
            hit.segment = nullptr;
            hit.distance = nodeDistance;
            hit.object = object;
            return true;
        }
    }
    CZR_NuboPathHit segment;
    double segmentDistance = 0.0;
    const bool onSegment =
        object && object->FindNearestPoint(point.x, point.y, kSegmentTolerance, 0, segment, &segmentDistance);
    if (!node && !onSegment) {
        hit.node = nullptr;
        hit.segment = nullptr;
        hit.object = nullptr;
        return false;
    }
    // A node at 3.8 beats a segment at 1.0 because it is within 4, and a node at 5 loses to a
    // segment at 2. On equal distances the node wins.
    if (node && (!onSegment || nodeDistance <= segmentDistance || nodeDistance <= kNodeBeatsSegment)) {
        hit.node = node;
        hit.segment = nullptr;
        hit.distance = nodeDistance;
    } else {
        hit.node = nullptr;
        hit.segmentHit = segment;
        // The pointer refers to this same object's member, so a hit cannot be copied as a plain
        // value.
        hit.segment = &hit.segmentHit;
        hit.distance = segmentDistance;
    }
    hit.object = object;
    return true;
}

bool FindPathHit(CZR_NuboPage& page, CZR_NuboObjectHit& hit, double x, double y)
{
    const PointD point{x, y};
    double best = kNoHitYet;
    bool any = false;
    for (CZR_NuboObject* selected : page.GetSelection().GetObjects()) {
        CZR_NuboObject* object = EditedObject(selected);
        if (!BoxHolds(*object, point))
            continue;
        CZR_NuboObjectHit scratch;
        if (!HitTestPath(object, scratch, point) || !(scratch.distance < best))
            continue;
        // The comparison above is strict, so of two equally near selected objects the earlier one
        // is kept.
        best = scratch.distance;
        any = true;
        hit.distance = scratch.distance;
        hit.node = scratch.node;
        hit.object = scratch.object;
        if (scratch.segment) {
            // The segment is copied and the pointer aimed at the copy, because scratch ends with
            // this round of the loop.
            hit.segmentHit = scratch.segmentHit;
            hit.segment = &hit.segmentHit;
        } else {
            hit.segment = nullptr;
        }
    }
    if (any)
        return true;
    // Reached only when no selected object gave a hit; the object found here need not be selected.
    CZR_NuboObject* top = EditedObject(
        CZR_NuboObject::HitTestChildren(page.GetRoot(), x, y, kPathSearchMargin, kPathSearchMargin, 4, nullptr));
    if (top && HitTestPath(top, hit, point)) {
        hit.object = top;
        return true;
    }
    hit.object = nullptr;
    return false;
}
