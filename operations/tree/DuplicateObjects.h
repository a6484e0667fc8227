#pragma once
// The copies behind the Duplicate and Rotated Duplicate dialogs: copies of a list of objects laid
// out in rows and columns, or turned step by step about a common pivot. The operations only make
// the copies and hand them back; the dialogs add them to the page and record the undo step.
// Positions, sizes, gaps and offsets are in inches.

#include "geometry/path/PathBox.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZR_NuboObject;

using NuboObjectList = std::vector<CZR_NuboObject*>;
using NuboOwnedObjectList = std::vector<std::unique_ptr<CZR_NuboObject>>;

struct DuplicateGridSettings {
    int32_t rows = 1;
    int32_t columns = 1;
    double horizontalGap = 0.0;
    double verticalGap = 0.0;
    uint8_t makeGroup = 0; // non-zero: the copies are gathered in one new group "<duplicate>"
};

struct RotatedDuplicateSettings {
    int32_t count = 6;
    double angle = 0.0; // the step in degrees when useAngle is set
    int32_t useAngle = 0; // 0: the step is 360 / count
    int32_t direction = 1; // 0: the step is negated
    int32_t horizontalAnchor = 1; // pivot x on the selection's box: 0 left, 2 right, else middle
    int32_t verticalAnchor = 1; // pivot y: 0 top, 2 bottom, else middle
    double offsetX = 0.0; // added to the anchor
    double offsetY = 0.0;
    uint8_t makeGroup = 0;
};

// The union of the objects' boxes (left, top, right, bottom in inches); false for an empty list.
bool SelectionBounds(const NuboObjectList& objects, PathBox& box);

// Each object copied rows x columns times, the copy in row r and column c moved by
// (c x (W + horizontal gap), r x (H + vertical gap)), W x H being the selection's size. The copies
// (named with " <dup>") are appended to out, or the one group holding them. False, nothing made,
// for an empty list.
bool DuplicateObjectsInGrid(const NuboObjectList& objects, NuboOwnedObjectList& out,
                            const DuplicateGridSettings& settings);
// count copies of the objects, copy k turned by k steps about the pivot. A count of 0 or less
// makes no copies. False, nothing made, for an empty list.
bool DuplicateObjectsRotated(const NuboObjectList& objects, NuboOwnedObjectList& out,
                             const RotatedDuplicateSettings& settings);
