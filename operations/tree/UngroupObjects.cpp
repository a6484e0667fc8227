/*
 * Takes groups and texts apart and builds or releases clip groups by moving owned nodes within the
 * tree. UngroupObjects walks the list and either moves a container's children up to its parent or
 * passes a text to UngroupText, which picks between whole-shape conversion and one-letter texts by
 * layout. Both clip makers share MakeClipGroup, and ReleaseClipGroups undoes the mode and default
 * name it sets. Nodes are held by unique_ptr while out of the tree, so raw pointers in a caller's
 * list can dangle after an ungroup.
 */
#include "operations/tree/UngroupObjects.h"

#include "document/NuboObject.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectGroupFolder.h"
#include "operations/tree/NuboObjectUtilsPath.h"
#include "operations/tree/TreeEditSupport.h"
#include "text/NuboObjectGlyph.h"
#include "text/NuboObjectGroupText.h"
#include "text/NuboTextServices.h"

#include <algorithm>
#include <memory>
#include <utility>

void AppendNonNullPointers(const NuboObjectList& source, NuboObjectList& target)
{
    for (CZR_NuboObject* object : source)
        if (object)
            target.push_back(object);
}

bool UngroupText(CZR_NuboObject& text)
{
    if (text.GetKind() != kObjectKindTextGroup || !text.GetParent())
        return false;
    const int32_t layout = NuboTextServices::GetTextLayout(text);
    // Conversion deletes the text, so nothing may touch the reference after this call.
    if (layout == kTextLayoutOnPath || layout == kTextLayoutArched)
        return ConvertTextInPlace(text);
    if (!BreakTextIntoLetters(text))
        return false;
    // BreakTextIntoLetters leaves the emptied text in the tree. Detach hands over its ownership
    // and reset destroys it, so the caller's pointer is dead from here on.
    text.Detach().reset();
    return true;
}

bool UngroupObjects(const NuboObjectList& objects)
{
    for (CZR_NuboObject* object : nubo_tree::OutermostObjects(objects)) {
        if (!object->IsContainer())
            continue;
        if (object->GetKind() == kObjectKindTextGroup) {
            // The result is not consulted: a text that could not be broken up stays in the tree
            // and the walk goes on. On success the object is already gone, hence the immediate
            // continue.
            UngroupText(*object);
            continue;
        }
        CZR_NuboObject* parent = object->GetParent();
        if (!parent)
            continue;
        // One child at a time, each keeping its place on the page, in order to the end of the
        // parent's list (on top of the container's former siblings).
        while (object->GetChildCount() > 0) {
            // Taking child 0 each time keeps the order: with a parent holding G, X and a group G
            // holding A, B, the parent ends as X, A, B once G is deleted.
            std::unique_ptr<CZR_NuboObject> child = object->RemoveChild(object->GetChild(0), false);
            if (!child)
                break;
            parent->AddChild(std::move(child));
        }
        object->Detach().reset();
    }
    return true;
}

bool BreakTextIntoLetters(CZR_NuboObject& object)
{
    CZR_NuboObjectGroupText* text = AsText(&object);
    CZR_NuboObject* parent = object.GetParent();
    if (!text || !parent)
        return false;
    // The glyphs come out with their own matrices; the text's matrix, which places them on the
    // page, is carried by each one-letter text (cloned from the emptied text), so every letter
    // is drawn exactly where it was.
    NuboOwnedObjectList glyphs;
    // The text is emptied before any cloning, so that each clone starts without glyphs and ends up
    // with exactly one.
    while (text->GetChildCount() > 0) {
        std::unique_ptr<CZR_NuboObject> glyph = text->GetChild(0)->Detach();
        if (!glyph)
            break;
        glyphs.push_back(std::move(glyph));
    }
    auto folder = std::make_unique<CZR_NuboObjectGroupFolder>();
    folder->SetName(WideStringBuffer(u"<Text Folder>"));
    bool weld = false;
    text->GetWeld(weld);
    for (auto& glyph : glyphs) {
        std::unique_ptr<CZR_NuboObject> letter = text->Clone(kCloneGeometry, 0xFFFF);
        CZR_NuboObjectGroupText* own = AsText(letter.get());
        if (!own)
            continue;
        own->SetLayerColor(text->GetLayerColor());
        own->SetWeld(weld);
        own->SetHighlightShown(false);
        own->SetStartLength(0.0);
        own->InsertGlyphRaw(std::move(glyph));
        own->ApplyMatrixToGlyphs();
        folder->AddChild(std::move(letter));
    }
    parent->AddChild(std::move(folder));
    return true;
}

bool ConvertTextInPlace(CZR_NuboObject& object)
{
    CZR_NuboObject* target = &object;
    // A text laid on a path goes with its group, so the path does not stay behind alone.
    CZR_NuboObject* parent = object.GetParent();
    // A count of two is the text plus its path; with any other count the text alone is converted.
    if (parent && parent->GetKind() == kObjectKindTextOnPath && parent->GetChildCount() == 2)
        target = parent;
    CZR_NuboObjectUtilsPath convert;
    convert.ConvertObject(target);
    return true;
}

namespace {

// Works for both clip modes. The name passed in has to match the default that ReleaseClipGroups
// looks up for the same mode, or a release would keep it as a user's name.
CZR_NuboObject* MakeClipGroup(const NuboObjectList& listed, int32_t mode, const char16_t* name)
{
    NuboObjectList objects;
    AppendNonNullPointers(listed, objects);
    if (objects.empty())
        return nullptr;
    if (objects.size() == 1) {
        CZR_NuboObject* only = objects.front();
        if (only->GetKind() != kObjectKindGroup || only->GetChildCount() < 2)
            return nullptr;
        only->SetClipMode(mode);
        only->SetName(WideStringBuffer(name));
        return only;
    }
    // Ascending order numbers put the backmost object first, and equal numbers keep their list
    // order. The code below takes front() as the place for the group, so this order has to survive
    // OutermostObjects.
    std::stable_sort(objects.begin(), objects.end(), [](const CZR_NuboObject* a, const CZR_NuboObject* b) {
        return a->GetOrderNumber() < b->GetOrderNumber();
    });
    objects = nubo_tree::OutermostObjects(objects);
    CZR_NuboObject* parent = objects.front()->GetParent();
    if (!parent)
        return nullptr;
    // Read before detaching, while the object is still in its parent. With children A, B, C, D and
    // B, D listed, the index is 1; A, C remain, and the group lands between them.
    const long index = parent->IndexOfChild(objects.front());
    NuboOwnedObjectList taken;
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        if (std::unique_ptr<CZR_NuboObject> object = (*it)->Detach())
            taken.push_back(std::move(object));
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    group->SetClipMode(mode);
    group->SetName(WideStringBuffer(name));
    // taken runs front to back; the group draws its children back to front.
    for (auto it = taken.rbegin(); it != taken.rend(); ++it)
        group->AddChild(std::move(*it));
    // The raw pointer is taken now because group is null after the move.
    CZR_NuboObject* made = group.get();
    parent->InsertChild(std::move(group), index);
    return made;
}

} // namespace

CZR_NuboObject* MakeClipPathGroup(const NuboObjectList& objects)
{
    return MakeClipGroup(objects, 1, u"<ClipPath>");
}

CZR_NuboObject* MakeClipMaskGroup(const NuboObjectList& objects)
{
    return MakeClipGroup(objects, 2, u"<ClipMask>");
}

bool ReleaseClipGroups(const NuboObjectList& objects)
{
    bool released = false;
    for (CZR_NuboObject* object : objects) {
        if (!object)
            continue;
        int32_t mode = 0;
        object->GetClipMode(mode);
        const char16_t* defaultName = mode == 1 ? u"<ClipPath>" : mode == 2 ? u"<ClipMask>" : nullptr;
        if (!defaultName)
            continue;
        object->SetClipMode(0);
        // The name is compared with the default of the object's own mode: a mode 2 group called
        // "<ClipPath>" keeps that name.
        if (object->GetName().Equals(defaultName, true))
            object->SetName(WideStringBuffer(u"<Group>"));
        released = true;
    }
    return released;
}
