#pragma once
// Ungrouping, one of the edits of the object tree.

#include <vector>

class CZR_NuboObject;

using NuboObjectList = std::vector<CZR_NuboObject*>;

// For each container of the list: a text is broken apart by the text code; any other container
// hands its children to its own parent (appended at the end) and is then deleted. Other objects
// are left alone. True.
bool UngroupObjects(const NuboObjectList& objects);
