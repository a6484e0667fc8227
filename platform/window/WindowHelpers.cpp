#include "platform/window/WindowHelpers.h"

#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

// Our window system shows one screen, so every window is on the primary monitor and its work
// area is the whole screen.
bool GetMonitorWorkArea(RECT& out, HWND)
{
    out.left = 0;
    out.top = 0;
    out.right = GetSystemMetrics(SM_CXSCREEN);
    out.bottom = GetSystemMetrics(SM_CYSCREEN);
    return out.right > 0 && out.bottom > 0;
}

BOOL EnableThreadWindowProc(HWND window, LPARAM enable)
{
    EnableWindow(window, enable != 0 ? TRUE : FALSE);
    return TRUE;
}
