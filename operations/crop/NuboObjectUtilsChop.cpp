/*
 * Crops the input objects in place. CropToRectangle opens groups into targets, sorts these by
 * whether their box meets the rectangle, intersects those that do with a temporary cutter shape,
 * and last detaches and deletes the rest. A plain object stays the same object and receives new
 * paths, while a text is swapped in its parent for a group of cut glyphs. An object about to be
 * deleted is passed to Forget first.
 */
#include "operations/crop/NuboObjectUtilsChop.h"

#include "core/DocumentUnits.h"
#include "document/NuboObject.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectShape.h"
#include "operations/clipper/ClipperBridge.h"

#include <cmath>

namespace {

// Boxes that only touch count as meeting.
bool Meets(const PathBox& box, const PathBox& rect)
{
    // With a box ending at x = 10 and a rectangle starting there, 10 > 10 is false, so the two
    // meet.
    return !(rect.minX > box.maxX || rect.maxX < box.minX || rect.minY > box.maxY || rect.maxY < box.minY);
}

} // namespace

void CZR_NuboObjectUtilsChop::CollectCropTargets(const NuboObjectList& objects, NuboObjectList& out)
{
    for (CZR_NuboObject* object : objects) {
        if (!object)
            continue;
        // A text stays one target because its glyphs are replaced together later; an empty group
        // passes the childless test and is a target too.
        if (object->GetKind() == kObjectKindTextGroup || object->GetChildren().empty()) {
            out.push_back(object);
            continue;
        }
        NuboObjectList children;
        for (const auto& child : object->GetChildren())
            children.push_back(child.get());
        CollectCropTargets(children, out);
    }
}

long CZR_NuboObjectUtilsChop::CropToRectangle(double left, double top, double right, double bottom)
{
    NuboObjectList targets;
    CollectCropTargets(m_inputs, targets);
    if (targets.empty())
        return 0;
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom))
        return 0;
    PathBox rect;
    // The corners may come in either order: left 3 and right 1 give a span of 1 to 3 inches,
    // scaled to document units.
    rect.minX = std::fmin(left, right) * kUnitsPerInch;
    rect.maxX = std::fmax(left, right) * kUnitsPerInch;
    rect.minY = std::fmin(top, bottom) * kUnitsPerInch;
    rect.maxY = std::fmax(top, bottom) * kUnitsPerInch;
    // Finite inches can still overflow to infinity when scaled, so the products are tested before
    // anything is changed.
    if (!std::isfinite(rect.minX) || !std::isfinite(rect.maxX) || !std::isfinite(rect.minY) ||
        !std::isfinite(rect.maxY))
        return 0;

    // Both lists are complete before the first edit, since cutting changes outlines and deletion
    // frees objects.
    NuboObjectList outside;
    NuboObjectList meeting;
    for (CZR_NuboObject* target : targets)
        (Meets(target->GetCurveBox(), rect) ? meeting : outside).push_back(target);

    if (!meeting.empty()) {
        CZR_NuboObjectShape cutter;
        cutter.OwnPathList().AddRectangle({rect.minX, rect.minY, rect.maxX, rect.maxY});
        RefreshLayers(meeting);
        for (CZR_NuboObject* target : meeting) {
            if (target->GetKind() != kObjectKindTextGroup) {
                std::unique_ptr<CZR_NuboObjectShape> piece = BooleanOpToShape(&cutter, target, kClipIntersection, true);
                // A failed intersection leaves the target its old outline: the paths are cleared
                // once a piece is in hand.
                if (!piece)
                    continue;
                target->OwnPathList().Clear();
                target->SetStyle(kStyleNormal, true);
                target->OwnPathList().AppendCopies(&piece->OwnPathList(), 0);
                continue;
            }
            auto pieces = std::make_unique<CZR_NuboObjectGroup>();
            for (const auto& glyph : target->GetChildren()) {
                if (!Meets(glyph->GetCurveBox(), rect))
                    continue;
                std::unique_ptr<CZR_NuboObject> piece = BooleanOpToShape(&cutter, glyph.get(), kClipIntersection, true);
                if (!piece)
                    continue;
                glyph->CopyAppearance(*piece, kCopyStroke | kCopyFill | kCopyNames | kCopyLayerAttributes);
                pieces->AddChild(std::move(piece));
            }
            CZR_NuboObject* parent = target->GetParent();
            if (!parent)
                continue;
            std::unique_ptr<CZR_NuboObject> group = std::move(pieces);
            std::unique_ptr<CZR_NuboObject> old = parent->ReplaceChild(target, group);
            if (old) {
                // old owns the text at this point, so target is still valid for Forget; the text
                // is destroyed right after.
                Forget(target);
                old.reset();
            }
        }
    }

    for (auto it = outside.rbegin(); it != outside.rend(); ++it) {
        CZR_NuboObject* target = *it;
        // Detach hands over ownership; when it returns null the object stays where it is.
        std::unique_ptr<CZR_NuboObject> detached = target->Detach();
        if (detached) {
            Forget(target);
            detached.reset();
        }
    }
    return static_cast<long>(meeting.size());
}
