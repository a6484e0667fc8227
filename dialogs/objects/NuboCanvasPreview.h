#pragma once
// The live previews of the object and effect dialogs: objects drawn by the canvas over (lists 0
// and 2) or under (list 1) the page while a dialog is open, the document untouched. List 2 also
// subdues the page. A dialog either hands its preview objects to the canvas (which deletes them at
// the next drop with deleteObjects) or keeps them itself and drops without deleting, always before
// it deletes them.

#include <vector>

class CZR_NuboObject;
class CZR_NuboObjectsHost;

inline constexpr int kPreviewOverPage = 0;
inline constexpr int kPreviewUnderPage = 1;
inline constexpr int kPreviewOverSubduedPage = 2;

// Empties the canvas's preview lists; with deleteObjects the canvas deletes what they held.
void DropCanvasPreview(CZR_NuboObjectsHost& host, bool deleteObjects);
// Drops the previous preview (deleting it with deletePrevious), then shows the objects in the list.
// Without a canvas nothing is shown. False without a canvas.
bool ShowCanvasPreview(CZR_NuboObjectsHost& host, const std::vector<CZR_NuboObject*>& objects, int list,
                       bool deletePrevious);
