#pragma once
// What the shape-effect dialogs ask of the main window that opens them: what the object operation
// dialogs ask, and the canvas for the live preview and the property sections to refresh. The main
// window implements it; tests use a stand-in.

#include "dialogs/objects/NuboObjectsHost.h"

class CZR_NuboControlMatUI;

class CZR_NuboFxDialogHost : public CZR_NuboObjectsHost {
public:
    virtual void UpdatePropertySections() = 0;
    // The canvas that shows the previews, or null.
    virtual CZR_NuboControlMatUI* GetCanvas() = 0;
};
