// The frame a window manager draws around a top-level window, known before the window is shown:
// where the program places a window and how much of the work area it may take both depend on it.

#include "platform/gtk/GtkInternal.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace nubogtk {

namespace {

// A window manager answers a request for the extents within a few milliseconds; one that
// announces the request and never answers must not hold the program up for long, and after a
// few such silences it is not asked again.
constexpr auto kAnswerWait = std::chrono::milliseconds(400);
constexpr int kSilencesTaken = 3;
constexpr auto kAnswerPoll = std::chrono::milliseconds(2);
// Larger than any frame a desktop draws; a value past it is not believed.
constexpr long kLargestMargin = 512;

bool ReadExtents(Display* display, Window xid, Atom atom, RECT& margins)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    gdk_x11_display_error_trap_push(gdk_x11_lookup_xdisplay(display));
    const int status =
        XGetWindowProperty(display, xid, atom, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after, &data);
    gdk_x11_display_error_trap_pop_ignored(gdk_x11_lookup_xdisplay(display));
    bool ok = status == Success && type == XA_CARDINAL && format == 32 && count == 4 && data;
    if (ok) {
        const long* v = reinterpret_cast<const long*>(data); // format 32 comes as longs
        for (int i = 0; i < 4; ++i)
            ok = ok && v[i] >= 0 && v[i] <= kLargestMargin;
        if (ok)
            margins = RECT{static_cast<LONG>(v[0]), static_cast<LONG>(v[2]), static_cast<LONG>(v[1]),
                           static_cast<LONG>(v[3])};
    }
    if (data)
        XFree(data);
    return ok;
}

// The window a running window manager keeps to show it is there (None without one). A manager that
// ended leaves its property on the root behind, so the window must still name itself.
Window ManagerCheckWindow(Display* display, Window root)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    auto read = [&](Window from) -> Window {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        Window found = None;
        if (XGetWindowProperty(display, from, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
                Success &&
            type == XA_WINDOW && format == 32 && count == 1 && data)
            found = static_cast<Window>(*reinterpret_cast<const unsigned long*>(data));
        if (data)
            XFree(data);
        return found;
    };
    GdkDisplay* gdkDisplay = gdk_x11_lookup_xdisplay(display);
    gdk_x11_display_error_trap_push(gdkDisplay);
    const Window named = read(root);
    const Window self = named != None ? read(named) : None;
    gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
    return named != None && self == named ? named : None;
}

bool ManagerSupports(Display* display, Window root, Atom wanted)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    if (XGetWindowProperty(display, root, supported, 0, 4096, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_ATOM && format == 32 && data) {
        const unsigned long* atoms = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count && !found; ++i)
            found = atoms[i] == wanted;
    }
    if (data)
        XFree(data);
    return found;
}

// The manager that let requests go unanswered, and how many.
Window g_silentManager = None;
int g_silences = 0;

} // namespace

bool WindowManagerFrameExtents(GtkWidget* window, RECT& margins)
{
    GdkDisplay* display = window ? gtk_widget_get_display(window) : nullptr;
    if (!display || !GDK_IS_X11_DISPLAY(display))
        return false;
    GdkScreen* screen = gtk_widget_get_screen(window);
    Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
    const Window root = GDK_WINDOW_XID(gdk_screen_get_root_window(screen));
    // Without a window manager there is no frame around the window. (GDK's own answer to this
    // lags behind a manager started after the program.)
    const Window manager = ManagerCheckWindow(xdisplay, root);
    if (manager == None)
        return false;
    gtk_widget_realize(window);
    GdkWindow* gdkWindow = gtk_widget_get_window(window);
    if (!gdkWindow)
        return false;
    const Window xid = GDK_WINDOW_XID(gdkWindow);
    const Atom extents = gdk_x11_get_xatom_by_name_for_display(display, "_NET_FRAME_EXTENTS");
    if (ReadExtents(xdisplay, xid, extents, margins))
        return true;
    const Atom ask = gdk_x11_get_xatom_by_name_for_display(display, "_NET_REQUEST_FRAME_EXTENTS");
    if (gtk_widget_get_mapped(window) || (manager == g_silentManager && g_silences >= kSilencesTaken) ||
        !ManagerSupports(xdisplay, root, ask))
        return false;
    // Asked of the window manager for a window not yet shown; it writes its answer on the window.
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = xid;
    request.xclient.message_type = ask;
    request.xclient.format = 32;
    XSendEvent(xdisplay, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(xdisplay);
    const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
    while (std::chrono::steady_clock::now() < deadline) {
        XSync(xdisplay, False);
        if (ReadExtents(xdisplay, xid, extents, margins))
            return true;
        std::this_thread::sleep_for(kAnswerPoll);
    }
    g_silences = manager == g_silentManager ? g_silences + 1 : 1;
    g_silentManager = manager;
    return false;
}

} // namespace nubogtk
