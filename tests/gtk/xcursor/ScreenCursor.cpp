/*
 * Copies the X server's current pointer picture, size and hot spot into a ScreenCursor, which is
 * emptied first so that a failure returns false with a blank result.
 */
#include "tests/gtk/xcursor/ScreenCursor.h"

#include <gdk/gdkx.h>
#include <X11/extensions/Xfixes.h>

namespace gtktest {

bool ReadScreenCursor(ScreenCursor& out)
{
    out = ScreenCursor{};
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display))
        return false;
    Display* x = gdk_x11_display_get_xdisplay(display);
    int event = 0, error = 0;
    if (!x || !XFixesQueryExtension(x, &event, &error))
        return false;
    XFixesCursorImage* image = XFixesGetCursorImage(x);
    if (!image)
        return false;
    out.width = image->width;
    out.height = image->height;
    out.xhot = image->xhot;
    out.yhot = image->yhot;
    out.pixels.reserve(static_cast<size_t>(image->width) * image->height);
    // XFixes keeps each pixel in an unsigned long, eight bytes on 64-bit Linux, so the values are
    // narrowed one at a time.
    for (size_t i = 0; i < static_cast<size_t>(image->width) * image->height; ++i)
        out.pixels.push_back(static_cast<uint32_t>(image->pixels[i]));
    XFree(image);
    return true;
}

} // namespace gtktest
