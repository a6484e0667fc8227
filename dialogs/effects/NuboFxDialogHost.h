#pragma once
// What the shape-effect dialogs ask of the main window that opens them: what the object operation
// dialogs ask (the canvas for the live preview and the property sections to refresh among it). The
// main window implements it; tests use a stand-in.

#include "dialogs/objects/NuboObjectsHost.h"

class CZR_NuboFxDialogHost : public CZR_NuboObjectsHost {};
