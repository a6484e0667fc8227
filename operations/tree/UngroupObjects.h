#pragma once
// The edits of the object tree behind Group, Ungroup, Make Clip Path, Make Clip Mask and Release
// Clip. Each works on a list the caller takes from the page's selection (cleared first) and
// edits the tree directly; the caller wraps the edit in an undo action and commits it only when
// the edit reports success. Grouping itself is GroupObjects beside the group class.

#include <vector>

class CZR_NuboObject;
class CZR_NuboObjectGroup;

using NuboObjectList = std::vector<CZR_NuboObject*>;

// Appends the non-null entries of source to target, in order.
void AppendNonNullPointers(const NuboObjectList& source, NuboObjectList& target);

// For each container of the list: a horizontal or vertical text becomes a layer folder of
// one-letter texts, a text on a path or an arched text becomes plain shapes, and any other
// container hands its children, keeping their places, to the end of its own parent and is deleted.
// Other objects are left alone. True.
bool UngroupObjects(const NuboObjectList& objects);

// The text branch of UngroupObjects for one text; false when it was not a text in a tree.
bool UngroupText(CZR_NuboObject& text);

// Moves every glyph of the text into a one-letter text of the text's class, each where it was
// drawn, gathered in a new layer folder "<Text Folder>" appended to the text's parent. The
// emptied text stays for the caller to remove. False for an object that is not a text.
bool BreakTextIntoLetters(CZR_NuboObject& text);

// Converts the object to plain shapes in its place (it is deleted); a text laid on a path is
// converted with its group, whose path goes. True.
bool ConvertTextInPlace(CZR_NuboObject& object);

// One group of at least two children becomes a clip group (mode 1, "<ClipPath>"; mode 2,
// "<ClipMask>"); two or more objects are gathered back to front into a new clip group at the
// backmost object's place (by drawing-order number). The clip group, or none when nothing changed.
CZR_NuboObject* MakeClipPathGroup(const NuboObjectList& objects);
CZR_NuboObject* MakeClipMaskGroup(const NuboObjectList& objects);

// Clears the clip mode of every clip group of the list; a default name becomes "<Group>", a name
// the user gave is kept. Whether any was released.
bool ReleaseClipGroups(const NuboObjectList& objects);
