#pragma once
// The crop tool's operation: everything of the inputs outside a rectangle is cut away in the
// document. Objects that meet the rectangle keep what lies inside it (a text becomes a group of
// its glyphs' pieces); objects wholly outside it are deleted.

#include "operations/NuboObjectUtilsBase.h"

class CZR_NuboObjectUtilsChop : public CZR_NuboObjectUtilsBase {
public:
    ~CZR_NuboObjectUtilsChop() override = default;

    // The rectangle in inches, y down. The number of targets whose box meets the rectangle (a box
    // touching its edge meets it); 0 when nothing was cropped.
    long CropToRectangle(double left, double top, double right, double bottom);
    // Appends every text and every childless object of the list, opening groups and folders of
    // any other kind in child order.
    static void CollectCropTargets(const NuboObjectList& objects, NuboObjectList& out);
};
