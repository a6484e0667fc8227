#pragma once
// Window-system helpers the dialogs use around modal loops.

#include "platform/window/WindowTypes.h"

// The work area (the monitor without panels) of the monitor that holds window, the primary monitor
// when it is on none.
bool GetMonitorWorkArea(RECT& out, HWND window);
// Enables (enable != 0) or disables one window; returns TRUE to go on with an enumeration of the
// thread's windows (EnumThreadWindows).
BOOL EnableThreadWindowProc(HWND window, LPARAM enable);
