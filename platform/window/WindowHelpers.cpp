#include "platform/window/WindowHelpers.h"

#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowConstants.h"

bool GetMonitorWorkArea(RECT& out, HWND window)
{
    out = GetWindowBackend().WorkArea(window);
    return out.right > out.left && out.bottom > out.top;
}

BOOL EnableThreadWindowProc(HWND window, LPARAM enable)
{
    EnableWindow(window, enable != 0 ? TRUE : FALSE);
    return TRUE;
}
