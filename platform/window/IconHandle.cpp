/*
 * Destroys the icon an IconHandle still holds when the record goes.
 */
#include "platform/window/IconHandle.h"

#include "platform/window/Window.h"

IconHandle::~IconHandle()
{
    if (icon && DestroyIcon(icon))
        icon = nullptr;
}
