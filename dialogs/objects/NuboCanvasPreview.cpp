/*
 * Clears the canvas's overlay objects and hands it new ones for one list, skipping null entries;
 * without a canvas both functions leave the objects alone.
 */
#include "dialogs/objects/NuboCanvasPreview.h"

#include "canvas/NuboControlMatUI.h"
#include "dialogs/objects/NuboObjectsHost.h"

void DropCanvasPreview(CZR_NuboObjectsHost& host, bool deleteObjects)
{
    if (CZR_NuboControlMatUI* canvas = host.GetCanvas())
        canvas->ClearOverlayObjects(deleteObjects);
}

bool ShowCanvasPreview(CZR_NuboObjectsHost& host, const std::vector<CZR_NuboObject*>& objects, int list,
                       bool deletePrevious)
{
    CZR_NuboControlMatUI* canvas = host.GetCanvas();
    // False leaves the objects with the caller, who still has to free them.
    if (!canvas)
        return false;
    canvas->ClearOverlayObjects(deletePrevious);
    for (CZR_NuboObject* object : objects)
        if (object)
            canvas->AddOverlayObject(object, list);
    return true;
}
