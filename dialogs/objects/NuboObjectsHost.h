#pragma once
// What the object operation dialogs ask of the main window that opens them. The main window
// implements it; tests use a stand-in.

#include "platform/window/WindowTypes.h"

#include <memory>

class CZR_NuboControlMatUI;
class CZR_NuboPage;
class CZR_NuboSelection;
class NuboUndoRecorder;

class CZR_NuboObjectsHost {
public:
    virtual ~CZR_NuboObjectsHost() = default;

    // The main window: the parent of the dialogs.
    virtual HWND GetWindow() = 0;
    // The page the dialogs work on (its selection), or null.
    virtual CZR_NuboPage* GetCurrentPage() = 0;
    // The current document's unit: 0 inches, 1 millimetres, 2 centimetres.
    virtual int GetDocumentUnit() = 0;
    // A new undo step labelled from the string table, or null without a document.
    virtual std::unique_ptr<NuboUndoRecorder> NewUndoAction(unsigned labelId, int flags) = 0;
    // Hands a finished step to the history.
    virtual void PushUndoAction(std::unique_ptr<NuboUndoRecorder> action) = 0;
    virtual void OnSelectionChanged(CZR_NuboSelection* selection, int flags) = 0;
    virtual void RedrawCanvas(int flags) = 0;
    // The property sections follow a changed document.
    virtual void UpdatePropertySections() = 0;
    // The canvas that shows the previews, or null.
    virtual CZR_NuboControlMatUI* GetCanvas() = 0;
};
