#pragma once
// Small pieces the tree edits share: which objects may be split, the suffixes of result names,
// and the plain-shape copy of one object's displayed outline.

#include "document/NuboObject.h"

#include <memory>

class CZR_NuboObjectShape;

namespace nubo_tree {

// Rhinestone designs, images and patterns, and pierce outlines are never split into pieces.
bool CanBreakApart(const CZR_NuboObject& object);

// True for the two blackout styles, whose holes are filled and are never cut on their own.
bool HasBlackoutStyle(const CZR_NuboObject& object);

// Appends " (number)" to the name.
void AppendNumberSuffix(CZR_NuboObject& object, long number);
// Appends the text to the name.
void AppendNameSuffix(CZR_NuboObject& object, const char16_t* suffix);

// A new plain shape holding copies of the object's displayed outline with its transform baked in
// (the blackout styles without their holes), the object's fonts, and, when dashed is set and the
// object has a dash pattern, the dash pieces in place of the outline. The shape takes no
// appearance: the caller copies what it needs.
std::unique_ptr<CZR_NuboObjectShape> CopyDisplayedOutline(const CZR_NuboObject& object, bool dashed,
                                                           bool* wasDashed = nullptr);

// Copies the names and the layer attributes (visibility, lock, layer colour, expanded state,
// clip mode) of a container to a new one. Unlike the general appearance copy it reads only the
// container's own values, so it costs the same however deep the container's subtree is.
void CopyContainerAttributes(const CZR_NuboObject& from, CZR_NuboObject& to);

// Moves every child of from to the end of to, in order, each keeping its place on the page when
// to stands where from stood (the container's own transform goes into each child).
void MoveChildrenToReplacement(CZR_NuboObject& from, CZR_NuboObject& to);

// The non-null objects of the list that lie inside no other object of it, in list order: an
// edit that deletes an object must not come back to one of its descendants.
NuboObjectList OutermostObjects(const NuboObjectList& objects);

} // namespace nubo_tree
