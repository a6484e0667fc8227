// The common controls' entry point. The classes themselves are registered with the built-in
// classes (ControlSupport.cpp), one file per control.

#include "platform/window/CommonControls.h"

#include "platform/window/WindowInternal.h"

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init)
{
    if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX))
        return FALSE;
    winsys::RegisterBuiltinClasses();
    return TRUE;
}
