#pragma once
// What the preference dialogs ask of the main window that opens them. The main window implements
// it; tests use a stand-in.

#include "platform/window/WindowTypes.h"

#include <cstdint>

class CZR_NuboPreferencesHost {
public:
    virtual ~CZR_NuboPreferencesHost() = default;

    // The main window: the parent of the dialogs.
    virtual HWND GetWindow() = 0;
    // Copies the preferences into the program's working settings and redraws.
    virtual void ApplyPreferences() = 0;
    virtual void RedrawCanvas(int flags) = 0;
    // The current document's unit: 0 inches, 1 millimetres, 2 centimetres.
    virtual int GetDocumentUnit() = 0;
    // The preview preferences packed into the canvas preview bit mask.
    virtual uint32_t GetMatPreviewFlags() = 0;
    // Stores a preview bit mask in the canvas.
    virtual void SetCanvasPreviewFlags(uint32_t flags) = 0;
    // Leaves the cut-preview mode (deleting the preview options dialog when destroy is set).
    virtual void EndPreviewMode(bool destroy) = 0;
    // Commands 6000 + index, one per saved layout.
    virtual void RebuildWorkspaceMenu() = 0;
};
