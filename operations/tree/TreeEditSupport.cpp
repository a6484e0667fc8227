/*
 * Stateless helpers shared by the tree edits. CopyDisplayedOutline turns one object into a plain
 * shape, asking HasBlackoutStyle whether holes are left out. CopyContainerAttributes and
 * MoveChildrenToReplacement are the two halves of rebuilding a container, its own values and its
 * contents; putting the new container into the tree is left to the caller. OutermostObjects
 * reduces a list before an edit that deletes what it visits.
 */
#include "operations/tree/TreeEditSupport.h"

#include "document/NuboObjectDash.h"
#include "document/NuboObjectShape.h"
#include "geometry/path/NuboPathList.h"

#include <string>
#include <unordered_set>

namespace nubo_tree {

bool CanBreakApart(const CZR_NuboObject& object)
{
    const int32_t kind = object.GetKind();
    return kind != kObjectKindRhinestone && kind != kObjectKindImage && kind != kObjectKindPierce;
}

bool HasBlackoutStyle(const CZR_NuboObject& object)
{
    // Preset, so a style that GetStyle does not fill in counts as normal.
    int32_t style = kStyleNormal;
    object.GetStyle(style);
    return style == kStyleBlackout || style == kStyleShadowBlackout;
}

void AppendNumberSuffix(CZR_NuboObject& object, long number)
{
    // The text is plain ASCII, so widening it char by char is enough: 3 turns "Star" into "Star
    // (3)".
    const std::string digits = " (" + std::to_string(number) + ")";
    AppendNameSuffix(object, std::u16string(digits.begin(), digits.end()).c_str());
}

void AppendNameSuffix(CZR_NuboObject& object, const char16_t* suffix)
{
    WideStringBuffer name = object.GetName();
    if (name.GetText())
        name.Append(suffix);
    else
        name.Assign(suffix);
    object.SetName(name);
}

std::unique_ptr<CZR_NuboObjectShape> CopyDisplayedOutline(const CZR_NuboObject& object, bool dashed, bool* wasDashed)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    const int flags = CZR_NuboPathList::kBaseFromCurrent | (HasBlackoutStyle(object) ? CZR_NuboPathList::kSkipHoles : 0);
    // The dash pieces stand for a dashed outline; a pattern that gives no pieces leaves the outline.
    std::unique_ptr<CZR_NuboObjectDash> dash;
    if (dashed && object.GetLineStyle()) {
        dash = std::make_unique<CZR_NuboObjectDash>();
        if (!dash->SetFromObject(const_cast<CZR_NuboObject*>(&object)))
            dash.reset();
    }
    if (wasDashed)
        *wasDashed = dash != nullptr;
    // The dash object owns the pieces and must live until AppendCopies has run. Style and fonts
    // are still read from the original object.
    const CZR_NuboObject& source = dash ? *dash : object;
    shape->AddFonts(object.GetFonts());
    // The list belongs to the source, so working out stale nesting below updates the source object
    // despite its const reference.
    CZR_NuboPathList* list = const_cast<CZR_NuboObject&>(source).GetPathList(kOutlineDisplayed);
    // Holes are told from outer contours by their nesting, which may not have been worked out yet.
    if ((flags & CZR_NuboPathList::kSkipHoles) && list->IsNestingStale())
        list->ClassifyNesting();
    shape->OwnPathList().Clear();
    shape->OwnPathList().AppendCopies(list, flags);
    shape->SetBoundsFromPathList(shape->OwnPathList());
    return shape;
}

void CopyContainerAttributes(const CZR_NuboObject& from, CZR_NuboObject& to)
{
    to.SetName(from.GetName());
    to.SetLibrary(from.GetLibrary());
    to.SetVisible(from.IsVisible());
    to.SetLocked(from.IsLocked());
    to.SetLayerColor(from.GetLayerColor());
    to.SetExpanded(from.IsExpanded());
    int32_t clip = 0;
    // The qualified call reads the base class's value even if a derived class overrides
    // GetClipMode.
    from.CZR_NuboObject::GetClipMode(clip);
    to.SetClipMode(clip);
}

void MoveChildrenToReplacement(CZR_NuboObject& from, CZR_NuboObject& to)
{
    // The ancestors above stay the same for the children; only the old container's own matrix
    // must go into them, and after the layers were baked it is the identity.
    const CZR_Matrix2D own = from.GetMatrix();
    // An exact comparison: a matrix that is off by the slightest rounding is still applied to the
    // children.
    const bool identity = own.A() == 1.0 && own.B() == 0.0 && own.C() == 0.0 && own.D() == 1.0 && own.E() == 0.0 &&
                          own.F() == 0.0 && own.m[0][2] == 0.0 && own.m[1][2] == 0.0 && own.m[2][2] == 1.0;
    // Each Detach shortens the list, so index 0 is the next child and the order is kept. A child
    // that cannot be detached ends the loop, which would otherwise never finish; it and those
    // after it stay in the old container.
    while (from.GetChildCount() > 0) {
        std::unique_ptr<CZR_NuboObject> child = from.GetChild(0)->Detach();
        if (!child)
            break;
        if (!identity)
            child->ApplyMatrix(own, kMatrixCommit | kMatrixNoAncestors);
        to.AddChild(std::move(child));
    }
}

NuboObjectList OutermostObjects(const NuboObjectList& objects)
{
    // Holds the whole list up front, so a parent is recognised even when it comes after its child.
    // For A, B, null, A with B inside A, the result is A alone: B has a listed ancestor, and the
    // second A is already in taken.
    const std::unordered_set<const CZR_NuboObject*> listed(objects.begin(), objects.end());
    std::unordered_set<const CZR_NuboObject*> taken;
    NuboObjectList out;
    for (CZR_NuboObject* object : objects) {
        if (!object || !taken.insert(object).second)
            continue;
        bool inside = false;
        for (const CZR_NuboObject* up = object->GetParent(); up && !inside; up = up->GetParent())
            inside = listed.count(up) != 0;
        if (!inside)
            out.push_back(object);
    }
    return out;
}

} // namespace nubo_tree
