#pragma once
// What the shape-effect dialogs ask of the main window that opens them. The main window implements
// it; tests use a stand-in.

#include "platform/window/WindowTypes.h"

#include <memory>

class CZR_NuboControlMatUI;
class NuboUndoRecorder;

class CZR_NuboFxDialogHost {
public:
    virtual ~CZR_NuboFxDialogHost() = default;

    // The main window: the parent of the dialogs.
    virtual HWND GetWindow() = 0;
    // A new step labelled from the string table, or null without a document.
    virtual std::unique_ptr<NuboUndoRecorder> NewUndoAction(unsigned labelId, int flags) = 0;
    // Files a finished step with the document's history.
    virtual void PushUndoAction(std::unique_ptr<NuboUndoRecorder> action) = 0;
    virtual void RedrawCanvas(int flags) = 0;
    virtual void UpdatePropertySections() = 0;
    // The canvas that shows the previews, or null.
    virtual CZR_NuboControlMatUI* GetCanvas() = 0;
    // The current document's unit: 0 inches, 1 millimetres, 2 centimetres.
    virtual int GetDocumentUnit() = 0;
};
