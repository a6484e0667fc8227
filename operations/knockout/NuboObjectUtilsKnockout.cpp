/*
 * Sorts the inputs by drawing-order number, takes the last as the front, subtracts it from the
 * objects behind it and intersects it with their union. The boolean operations tell front from
 * back by order number, so the helper shapes made here get extreme numbers before use. Pieces
 * collect in one new folder that passes to the caller, while the sources are only read.
 */
#include "operations/knockout/NuboObjectUtilsKnockout.h"

#include "document/NuboObject.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectShape.h"
#include "operations/boolean/NuboObjectUtilsBoolOp.h"
#include "operations/offset/NuboObjectUtilsOffset.h"

#include <algorithm>

namespace {

// The grown or shrunk outline is a new object, so its place relative to the inputs has to be set
// by hand.
constexpr int32_t kFrontmost = 9999999;
constexpr int32_t kBackmost = -999;
constexpr uint32_t kBackFlags = 0x16; // pieces in a group, refit
constexpr uint32_t kTrimFlags = 0x6;

// The front or back grown (or shrunk) by distance document units with mitred corners.
std::unique_ptr<CZR_NuboObjectShape> Grow(CZR_NuboObject* object, double distance)
{
    // The distance is in document units and may be negative, which shrinks the outline. The result
    // is null when the offset fails, and both callers check for that.
    CZR_NuboOffsetParams params;
    params.join = 2;
    params.miterLimit = 8.0;
    params.tolerance = 0.1;
    params.refit = 1;
    params.distance = distance;
    CZR_NuboObjectUtilsOffset offset;
    offset.AddObject(object, 0);
    return offset.OffsetUnion(params);
}

// The intersection of the two objects (the second counts as the front when numbers are equal),
// as a group.
std::unique_ptr<CZR_NuboObject> TrimmedGroup(CZR_NuboObject* first, CZR_NuboObject* second)
{
    CZR_NuboObjectUtilsBoolOp intersection;
    intersection.AddObject(first, 0);
    intersection.AddObject(second, 0);
    std::unique_ptr<CZR_NuboObject> result = intersection.Intersection(kTrimFlags);
    // The kind test is what makes the cast valid. A folder is turned into a group so that the
    // knockout folder does not hold a second layer folder.
    if (result && result->GetKind() == kObjectKindLayerFolder)
        return static_cast<CZR_NuboObjectGroupFolder&>(*result).ConvertToGroup();
    return result;
}

} // namespace

std::unique_ptr<CZR_NuboObjectGroupFolder> CZR_NuboObjectUtilsKnockout::Knockout(double gap)
{
    NuboObjectList sorted;
    for (CZR_NuboObject* input : m_inputs)
        if (input)
            sorted.push_back(input);
    // Null inputs were dropped above and do not count. From here on there is a front and at least
    // one back, which backs.front() relies on later.
    if (sorted.size() < 2)
        return nullptr;
    // Equal drawing-order numbers keep the order the objects were added in.
    std::stable_sort(sorted.begin(), sorted.end(), [](const CZR_NuboObject* a, const CZR_NuboObject* b) {
        return a->GetOrderNumber() < b->GetOrderNumber();
    });
    CZR_NuboObject* front = sorted.back();
    sorted.pop_back();
    const NuboObjectList& backs = sorted;

    auto knockout = std::make_unique<CZR_NuboObjectGroupFolder>();
    knockout->SetName(WideStringBuffer(u"<Knockout>"));

    std::unique_ptr<CZR_NuboObjectShape> grown;
    if (gap > 0.0) {
        // A gap of 0.125 inches becomes 12 document units. If growing fails, the front's own
        // outline cuts instead, without a gap.
        grown = Grow(front, gap * 96.0);
        if (grown)
            grown->SetOrderNumber(kFrontmost);
    }
    CZR_NuboObject* cutter = grown ? grown.get() : front;
    for (CZR_NuboObject* back : backs) {
        // The cutter first: on equal drawing-order numbers the boolean operation takes the first
        // object as the front one.
        CZR_NuboObjectUtilsBoolOp difference;
        difference.AddObject(cutter, 0);
        difference.AddObject(back, 0);
        // A back that yields no piece simply has no "Back" group in the folder.
        if (std::unique_ptr<CZR_NuboObject> piece = difference.BackMinusFront(kBackFlags)) {
            piece->SetName(WideStringBuffer(u"Back"));
            knockout->AddChild(std::move(piece));
        }
    }
    grown.reset();

    CZR_NuboObjectUtilsBoolOp unite;
    unite.AddObjects(backs, 0);
    std::unique_ptr<CZR_NuboObject> united = unite.Union(CZR_NuboObjectUtilsBoolOp::kRefit);
    // Without a union, the rearmost back alone stands for the area.
    CZR_NuboObject* backArea = united ? united.get() : backs.front();

    std::unique_ptr<CZR_NuboObject> trimmed = TrimmedGroup(backArea, front);
    if (trimmed) {
        if (gap < 0.0) {
            // Shrinking the front before intersecting moves its own edges inward, while edges
            // trimmed by the backs stay where they are. The backmost number makes the trimmed
            // piece count as the front.
            std::unique_ptr<CZR_NuboObjectShape> shrunk = Grow(front, gap * 96.0);
            if (shrunk && shrunk->OwnPathList().Count() > 0) {
                shrunk->SetOrderNumber(kBackmost);
                if (std::unique_ptr<CZR_NuboObject> inner = TrimmedGroup(shrunk.get(), trimmed.get())) {
                    // The intersection's styling is replaced by that of the original front.
                    front->CopyAppearance(*inner, kCopyStroke | kCopyFill | kCopyLayerAttributes);
                    inner->SetName(WideStringBuffer(u"Front"));
                    knockout->AddChild(std::move(inner));
                }
            }
        } else {
            front->CopyAppearance(*trimmed, kCopyStroke | kCopyFill | kCopyLayerAttributes);
            trimmed->SetName(WideStringBuffer(u"Front"));
            knockout->AddChild(std::move(trimmed));
        }
    }
    return knockout;
}
