#include "core/WindowHelpers.h"

bool GetMonitorWorkArea(RECT&, HWND)
{
    return false;  // provided by the window system
}

BOOL EnableThreadWindowProc(HWND, LPARAM)
{
    return 0;  // provided by the window system
}
