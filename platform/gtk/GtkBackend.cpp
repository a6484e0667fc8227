// The GTK back end: top-level windows, input, cursors, the screen and waiting for work.

#include "platform/gtk/GtkDesktop.h"
#include "platform/gtk/GtkInternal.h"

#include "platform/window/Caret.h"
#include "platform/window/Gdi.h"
#include "platform/window/GdiExtras.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/Input.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "platform/window/WindowResources.h"

#include <gtk/gtk.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <clocale>
#include <cmath>
#include <vector>
#include <cstdlib>

namespace nubogtk {

namespace {

// A focus change the desktop reports for another window than the one last presented, within this
// time, is a late echo of an older request and must not steal the activation back.
constexpr uint64_t kPresentSettleMs = 500;
// Height of the text line the input method's candidate window keeps clear of.
constexpr int kImeLineHeight = 16;
// GLib turns one peek may run: enough for a burst of input and a repaint, bounded so a source that
// is always ready cannot hold the peeking loop.
constexpr int kPeekIterationLimit = 8;

GtkBackend* g_backend = nullptr;
bool g_startTried = false;
bool g_startResult = false;
std::string g_startMessage;
HWND g_presented = nullptr;
uint64_t g_presentedAt = 0;
std::set<HWND> g_syncPending;

HWND HandleOf(gpointer data)
{
    return static_cast<HWND>(data);
}

POINT LayerPoint(HWND hwnd, double x, double y)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    return POINT{r.left + static_cast<LONG>(std::floor(x)), r.top + static_cast<LONG>(std::floor(y))};
}

int ButtonKey(guint button)
{
    switch (button) {
    case 1:
        return VK_LBUTTON;
    case 2:
        return VK_MBUTTON;
    case 3:
        return VK_RBUTTON;
    case 8:
        return VK_XBUTTON1;
    case 9:
        return VK_XBUTTON2;
    default:
        return 0;
    }
}

// The desktop knows which modifiers are down; a release the program never saw (the key went up in
// another program's window) must not leave one stuck.
void SyncModifiers(guint state)
{
    static const struct {
        guint mask;
        int vk;
    } kModifiers[] = {{GDK_SHIFT_MASK, VK_SHIFT}, {GDK_CONTROL_MASK, VK_CONTROL}, {GDK_MOD1_MASK, VK_MENU}};
    for (const auto& m : kModifiers) {
        bool down = (state & m.mask) != 0;
        if (down != (GetAsyncKeyState(m.vk) < 0)) {
            SetInjectedKeyState(m.vk, down);
            if (!down && g_backend)
                g_backend->heldKeys.erase(m.vk);
        }
    }
}

gboolean RunPendingSyncs(gpointer)
{
    std::vector<HWND> pending(g_syncPending.begin(), g_syncPending.end());
    g_syncPending.clear();
    if (g_backend)
        for (HWND h : pending)
            g_backend->SyncGeometry(h);
    return G_SOURCE_REMOVE;
}

// Geometry is read back from an idle callback, never inside GTK's layout pass: the window system
// answers with WM_SIZE and WM_MOVE, and the program may do anything there.
void ScheduleSync(HWND hwnd)
{
    if (g_syncPending.empty())
        g_idle_add(RunPendingSyncs, nullptr);
    g_syncPending.insert(hwnd);
}

// ---- Signal handlers (the data pointer is the window's handle) --------------------------------------

gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer data)
{
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    cairo_set_source_rgb(cr, GetRValue(face) / 255.0, GetGValue(face) / 255.0, GetBValue(face) / 255.0);
    cairo_paint(cr);
    if (cairo_surface_t* surface = TopLevelSurface(HandleOf(data))) {
        // The surface holds the window's device pixels (SurfaceScale): each lands on one of the
        // screen's. Until a new scale reaches the window system a blurred picture beats a gap.
        cairo_set_source_surface(cr, surface, 0, 0);
        if (SurfaceScale(surface) == gtk_widget_get_scale_factor(widget))
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
    }
    // Every change of a host window's place or visibility repaints its parent, and so comes here.
    if (GtkBackend* backend = Backend())
        if (TopLevel* t = backend->Find(HandleOf(data)); t && !t->natives.empty())
            backend->PlaceNativeChildren(*t);
    return TRUE;
}

gboolean PlaceOverlayChild(GtkOverlay*, GtkWidget* widget, GdkRectangle* allocation, gpointer data)
{
    GtkBackend* backend = Backend();
    TopLevel* t = backend ? backend->Find(HandleOf(data)) : nullptr;
    if (!t)
        return FALSE;
    for (const NativeChild& child : t->natives)
        if (child.widget == widget) {
            allocation->x = child.placed.left;
            allocation->y = child.placed.top;
            allocation->width = std::max<int>(1, child.placed.right - child.placed.left);
            allocation->height = std::max<int>(1, child.placed.bottom - child.placed.top);
            return TRUE;
        }
    return FALSE;
}

gboolean OnButton(GtkWidget* widget, GdkEventButton* event, gpointer data)
{
    if (event->type == GDK_2BUTTON_PRESS || event->type == GDK_3BUTTON_PRESS)
        return TRUE; // the window system tells double clicks itself
    int vk = ButtonKey(event->button);
    if (!vk)
        return FALSE;
    bool down = event->type == GDK_BUTTON_PRESS;
    if (down && !gtk_widget_has_focus(widget))
        gtk_widget_grab_focus(widget);
    SyncModifiers(event->state);
    InjectMouseButton(vk, down, LayerPoint(HandleOf(data), event->x, event->y));
    return TRUE;
}

gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer data)
{
    InjectMouseMove(LayerPoint(HandleOf(data), event->x, event->y));
    return TRUE;
}

gboolean OnLeave(GtkWidget*, GdkEventCrossing* event, gpointer)
{
    // The pointer left for somewhere else: a move there lets the window system send WM_MOUSELEAVE.
    if (event->mode == GDK_CROSSING_NORMAL && !GetCapture())
        InjectMouseMove(
            POINT{static_cast<LONG>(std::floor(event->x_root)), static_cast<LONG>(std::floor(event->y_root))});
    return FALSE;
}

double g_smoothVertical = 0.0;
double g_smoothHorizontal = 0.0;

// Adds a smooth scroll's notches to what was left over and takes out the whole ones as wheel
// steps (at most a few per event, so a wild device cannot flood the queue).
std::vector<int> WholeNotches(double& pending, double notches)
{
    constexpr double kMostNotchesPerEvent = 10.0;
    pending = std::isfinite(notches) ? std::clamp(pending + notches, -kMostNotchesPerEvent, kMostNotchesPerEvent) : 0.0;
    std::vector<int> steps;
    while (pending >= 1.0) {
        steps.push_back(WHEEL_DELTA);
        pending -= 1.0;
    }
    while (pending <= -1.0) {
        steps.push_back(-WHEEL_DELTA);
        pending += 1.0;
    }
    return steps;
}

gboolean OnScroll(GtkWidget*, GdkEventScroll* event, gpointer data)
{
    POINT p = LayerPoint(HandleOf(data), event->x, event->y);
    SyncModifiers(event->state);
    switch (event->direction) {
    case GDK_SCROLL_UP:
        InjectMouseWheel(WHEEL_DELTA, p);
        break;
    case GDK_SCROLL_DOWN:
        InjectMouseWheel(-WHEEL_DELTA, p);
        break;
    case GDK_SCROLL_LEFT:
        InjectMouseWheel(-WHEEL_DELTA, p, true);
        break;
    case GDK_SCROLL_RIGHT:
        InjectMouseWheel(WHEEL_DELTA, p, true);
        break;
    case GDK_SCROLL_SMOOTH: {
        double dx = 0, dy = 0;
        gdk_event_get_scroll_deltas(reinterpret_cast<GdkEvent*>(event), &dx, &dy);
        // One notch of a wheel is one unit here and WHEEL_DELTA there. Touch pads give fractions:
        // they add up, and each whole notch goes out as one step, as a wheel's would.
        for (int step : WholeNotches(g_smoothVertical, -dy))
            InjectMouseWheel(step, p);
        for (int step : WholeNotches(g_smoothHorizontal, dx))
            InjectMouseWheel(step, p, true);
        break;
    }
    default:
        break;
    }
    return TRUE;
}

void PlaceInputMethod(TopLevel& t)
{
    HWND focus = GetFocus();
    POINT caret{};
    if (!t.im || !focus || !GetCaretPos(&caret))
        return;
    ClientToScreen(focus, &caret);
    RECT r{};
    GetWindowRect(t.hwnd, &r);
    GdkRectangle spot{caret.x - r.left, caret.y - r.top, 1, kImeLineHeight};
    gtk_im_context_set_cursor_location(t.im, &spot);
}

gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer data)
{
    GtkBackend* b = g_backend;
    TopLevel* t = b ? b->Find(HandleOf(data)) : nullptr;
    if (!t)
        return FALSE;
    bool press = event->type == GDK_KEY_PRESS;
    int vk = VirtualKeyForKeyval(event->keyval);
    if (!vk)
        vk = VirtualKeyForKeycode(event->hardware_keycode);
    bool modifierKey = vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU;
    if (!modifierKey)
        SyncModifiers(event->state);

    if (press)
        PlaceInputMethod(*t);
    b->pendingCommit.clear();
    b->inKeyFilter = true;
    bool filtered = t->im && gtk_im_context_filter_keypress(t->im, event);
    b->inKeyFilter = false;
    std::string commit;
    commit.swap(b->pendingCommit);

    if (!press) {
        if (vk && b->heldKeys.erase(vk))
            InjectKey(vk, false);
        return TRUE;
    }
    if (filtered) {
        if (commit.empty())
            return TRUE; // the input method is composing
        std::u16string typed = Utf16(commit);
        if (vk && typed.size() == 1 && !modifierKey) {
            InjectKey(vk, true, typed[0]);
            b->heldKeys.insert(vk);
        } else {
            InjectText(commit);
        }
        return TRUE;
    }
    if (!vk) {
        // A key with no virtual key of its own may still type something.
        gunichar uc = gdk_keyval_to_unicode(event->keyval);
        if (uc && !(event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK))) {
            std::string text;
            char buffer[8];
            text.assign(buffer, static_cast<size_t>(g_unichar_to_utf8(uc, buffer)));
            InjectText(text);
        }
        return TRUE;
    }
    // Keys the input method let through (Return, Tab, shortcuts with Control ...): the window
    // system derives control characters itself, so only plain typing passes its character.
    char16_t ch = 0;
    gunichar uc = gdk_keyval_to_unicode(event->keyval);
    if (uc && uc < 0x10000 && !(event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)))
        ch = static_cast<char16_t>(uc);
    InjectKey(vk, true, ch);
    b->heldKeys.insert(vk);
    return TRUE;
}

void OnCommit(GtkIMContext*, const gchar* text, gpointer)
{
    if (!g_backend || !text)
        return;
    if (g_backend->inKeyFilter)
        g_backend->pendingCommit += text;
    else
        InjectText(text); // an input method that answers later than the key
}

gboolean OnFocusIn(GtkWidget*, GdkEventFocus*, gpointer data)
{
    HWND hwnd = HandleOf(data);
    TopLevel* t = g_backend ? g_backend->Find(hwnd) : nullptr;
    if (!t)
        return FALSE;
    if (t->im)
        gtk_im_context_focus_in(t->im);
    GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
    bool caps = gdk_keymap_get_caps_lock_state(keymap);
    if (caps != ((GetKeyState(VK_CAPITAL) & 1) != 0)) {
        SetInjectedKeyState(VK_CAPITAL, true);
        SetInjectedKeyState(VK_CAPITAL, false);
    }
    uint64_t now = g_backend->NowMilliseconds();
    bool echo = g_presented && g_presented != hwnd && now < g_presentedAt + kPresentSettleMs;
    if (g_presented == hwnd)
        g_presented = nullptr;
    if (!echo && !t->popup && GetActiveWindow() != hwnd && IsWindowEnabled(hwnd) && IsWindowVisible(hwnd))
        SetActiveWindow(hwnd);
    return FALSE;
}

gboolean OnFocusOut(GtkWidget*, GdkEventFocus*, gpointer data)
{
    TopLevel* t = g_backend ? g_backend->Find(HandleOf(data)) : nullptr;
    if (!t)
        return FALSE;
    if (t->im)
        gtk_im_context_focus_out(t->im);
    g_backend->ReleaseHeldKeys();
    return FALSE;
}

void OnRealize(GtkWidget* widget, gpointer data)
{
    TopLevel* t = g_backend ? g_backend->Find(HandleOf(data)) : nullptr;
    if (!t)
        return;
    if (t->im)
        gtk_im_context_set_client_window(t->im, gtk_widget_get_window(widget));
    g_backend->CursorShapeChanged(GetCursor());
}

void OnSizeAllocate(GtkWidget*, GdkRectangle*, gpointer data)
{
    ScheduleSync(HandleOf(data));
}

gboolean OnConfigure(GtkWidget*, GdkEventConfigure*, gpointer data)
{
    ScheduleSync(HandleOf(data));
    return FALSE;
}

gboolean OnWindowState(GtkWidget*, GdkEventWindowState*, gpointer data)
{
    ScheduleSync(HandleOf(data));
    return FALSE;
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data)
{
    // The close box does what it does on every window of the program: a system-menu close.
    HWND hwnd = HandleOf(data);
    if (IsWindowEnabled(hwnd))
        PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    return TRUE;
}

// ---- Files dropped from other programs ----------------------------------------------------------------------------

// The action a drop takes: a copy where the source allows one, so a file manager offering a move
// never deletes the file it dragged (the program only reads it).
GdkDragAction DropAction(GdkDragContext* context)
{
    const GdkDragAction offered = gdk_drag_context_get_actions(context);
    for (GdkDragAction action : {GDK_ACTION_COPY, GDK_ACTION_LINK, GDK_ACTION_MOVE, GDK_ACTION_PRIVATE})
        if (offered & action)
            return action;
    // A source that only asks gets a copy.
    return (offered & GDK_ACTION_ASK) ? GDK_ACTION_COPY : GdkDragAction(0);
}

bool DropTargetFits(GtkWidget* widget, GdkDragContext* context)
{
    return gtk_drag_dest_find_target(widget, context, nullptr) != GDK_NONE;
}

gboolean OnDragMotion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer data)
{
    const GdkDragAction action = DropAction(context);
    const bool accepted = action && DropTargetFits(widget, context) &&
                          AcceptsFileDrop(LayerPoint(HandleOf(data), x, y));
    gdk_drag_status(context, accepted ? action : GdkDragAction(0), time);
    if (accepted)
        gtk_drag_highlight(widget);
    else
        gtk_drag_unhighlight(widget);
    return TRUE;
}

void OnDragLeave(GtkWidget* widget, GdkDragContext*, guint, gpointer)
{
    gtk_drag_unhighlight(widget);
}

gboolean OnDragDrop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer data)
{
    gtk_drag_unhighlight(widget);
    const GdkAtom target = gtk_drag_dest_find_target(widget, context, nullptr);
    if (target == GDK_NONE || !AcceptsFileDrop(LayerPoint(HandleOf(data), x, y))) {
        gtk_drag_finish(context, FALSE, FALSE, time);
        return TRUE;
    }
    gtk_drag_get_data(widget, context, target, time);
    return TRUE;
}

// The local files among the dropped URIs; other schemes name nothing the program can open.
std::vector<std::u16string> DroppedFiles(GtkSelectionData* selection)
{
    std::vector<std::u16string> paths;
    gchar** uris = gtk_selection_data_get_uris(selection);
    if (!uris) {
        // A source that offers the list as plain text still gives one URI a line.
        if (guchar* text = gtk_selection_data_get_text(selection)) {
            uris = g_uri_list_extract_uris(reinterpret_cast<const gchar*>(text));
            g_free(text);
        }
    }
    if (!uris)
        return paths;
    for (gchar** uri = uris; *uri; ++uri) {
        gchar* name = g_filename_from_uri(*uri, nullptr, nullptr);
        if (!name)
            continue;
        // A name that is not UTF-8 cannot be held as the program's text without changing it.
        if (g_utf8_validate(name, -1, nullptr))
            paths.push_back(Utf16(name));
        g_free(name);
    }
    g_strfreev(uris);
    return paths;
}

void OnDragDataReceived(GtkWidget*, GdkDragContext* context, gint x, gint y, GtkSelectionData* selection, guint,
                        guint time, gpointer data)
{
    const std::vector<std::u16string> paths = DroppedFiles(selection);
    // The window gets the files through its message queue, so what it asks runs after the drop
    // has finished and the source is free again.
    const bool taken = !paths.empty() && InjectFileDrop(LayerPoint(HandleOf(data), x, y), paths);
    gtk_drag_finish(context, taken ? TRUE : FALSE, FALSE, time);
}

void OnScaleChanged(GObject* widget, GParamSpec*, gpointer data)
{
    TopLevelScaleChanged(HandleOf(data));
    gtk_widget_queue_draw(GTK_WIDGET(widget));
}

const char* CursorName(unsigned number)
{
    switch (number) {
    case 32513:
        return "text";
    case 32514:
        return "wait";
    case 32515:
        return "crosshair";
    case 32642:
        return "nwse-resize";
    case 32643:
        return "nesw-resize";
    case 32644:
        return "ew-resize";
    case 32645:
        return "ns-resize";
    case 32646:
        return "move";
    case 32648:
        return "not-allowed";
    case 32649:
        return "pointer";
    case 32650:
        return "progress";
    case 32651:
        return "help";
    default:
        return "default";
    }
}

// A cursor of the program's own resources, its picture and hot spot as the resource holds them;
// null for the system's cursors and for a picture that does not decode.
GdkCursor* ProgramCursor(GdkDisplay* display, unsigned number)
{
    std::string png;
    POINT hotSpot{};
    if (number >= 32512 || !LoadCursorPicture(number, png, hotSpot))
        return nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    if (!loader)
        return nullptr;
    GdkCursor* made = nullptr;
    const bool written =
        gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png.data()), png.size(), nullptr);
    const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
    GdkPixbuf* picture = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    if (picture) {
        const int x = std::min<int>(hotSpot.x, gdk_pixbuf_get_width(picture) - 1);
        const int y = std::min<int>(hotSpot.y, gdk_pixbuf_get_height(picture) - 1);
        made = gdk_cursor_new_from_pixbuf(display, picture, std::max(x, 0), std::max(y, 0));
    }
    g_object_unref(loader);
    return made;
}

} // namespace

GtkBackend* Backend()
{
    GtkBackend* b = g_backend;
    return b && b->OnGtkThread() ? b : nullptr;
}

GtkBackend::GtkBackend() : m_thread(std::this_thread::get_id()) {}

GtkBackend::~GtkBackend()
{
    for (auto& [number, cursor] : m_cursors)
        if (cursor)
            g_object_unref(cursor);
}

uint64_t GtkBackend::NowMilliseconds()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void GtkBackend::Sleep(uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace {

// How deep the GTK thread is inside GLib's dispatching done by this back end. Event handlers send
// messages to window procedures, and one of those may peek; that peek must not run GLib again
// under the handler. Kept outside the back end object, which a handler may replace.
int g_dispatchDepth = 0;

struct DispatchScope {
    DispatchScope() { ++g_dispatchDepth; }
    ~DispatchScope() { --g_dispatchDepth; }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;
};

int TimeoutUntil(uint64_t due, uint64_t now)
{
    if (!due)
        return -1;
    if (due <= now)
        return 0;
    return static_cast<int>(std::min<uint64_t>(due - now, INT_MAX));
}

} // namespace

void GtkBackend::PlainWait(const WaitRequest& request)
{
    std::vector<pollfd> fds;
    if (request.wakeFd >= 0)
        fds.push_back(pollfd{request.wakeFd, POLLIN, 0});
    for (size_t i = 0; i < request.fds.size() && i < request.events.size(); ++i)
        fds.push_back(pollfd{request.fds[i], request.events[i], 0});
    poll(fds.data(), fds.size(), TimeoutUntil(request.nextTimerDue, NowMilliseconds()));
}

void GtkBackend::WaitForWork(const WaitRequest& request)
{
    GMainContext* context = g_main_context_default();
    if (!OnGtkThread() || !g_main_context_acquire(context)) {
        PlainWait(request);
        return;
    }
    // One turn of GLib's loop, done by hand so the window system's descriptors and timers join
    // the same poll as GTK's own sources.
    static thread_local std::vector<GPollFD> fds(16);
    gint maxPriority = 0;
    g_main_context_prepare(context, &maxPriority);
    gint timeout = -1;
    fds.resize(std::max<size_t>(fds.size(), 16));
    gint count = g_main_context_query(context, maxPriority, &timeout, fds.data(), static_cast<gint>(fds.size()));
    while (count > static_cast<gint>(fds.size())) {
        fds.resize(static_cast<size_t>(count));
        count = g_main_context_query(context, maxPriority, &timeout, fds.data(), static_cast<gint>(fds.size()));
    }
    fds.resize(static_cast<size_t>(count));
    if (request.wakeFd >= 0)
        fds.push_back(GPollFD{request.wakeFd, G_IO_IN, 0});
    for (size_t i = 0; i < request.fds.size() && i < request.events.size(); ++i)
        fds.push_back(GPollFD{request.fds[i], static_cast<gushort>(request.events[i]), 0});
    int timerTimeout = TimeoutUntil(request.nextTimerDue, NowMilliseconds());
    if (timerTimeout >= 0 && (timeout < 0 || timerTimeout < timeout))
        timeout = timerTimeout;
    GPollFunc pollFunction = g_main_context_get_poll_func(context);
    pollFunction(fds.data(), static_cast<guint>(fds.size()), timeout);
    if (g_main_context_check(context, maxPriority, fds.data(), count)) {
        DispatchScope scope;
        g_main_context_dispatch(context);
    }
    g_main_context_release(context);
    fds.resize(std::max<size_t>(fds.size(), 16));
}

void GtkBackend::DispatchPendingEvents()
{
    if (g_dispatchDepth > 0 || !OnGtkThread())
        return;
    // Never blocks: another thread owning the context makes the iteration return at once.
    GMainContext* context = g_main_context_default();
    DispatchScope scope;
    for (int i = 0; i < kPeekIterationLimit && g_main_context_iteration(context, FALSE); ++i) {}
}

SIZE GtkBackend::ScreenSize()
{
    GdkDisplay* display = OnGtkThread() ? gdk_display_get_default() : nullptr;
    if (!display)
        return SIZE{1920, 1080};
    int right = 0, bottom = 0;
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
        GdkRectangle g;
        gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &g);
        right = std::max(right, g.x + g.width);
        bottom = std::max(bottom, g.y + g.height);
    }
    if (right <= 0 || bottom <= 0)
        return SIZE{1920, 1080};
    return SIZE{right, bottom};
}

namespace {

GdkMonitor* MonitorOf(GdkDisplay* display, GtkWidget* window)
{
    GdkMonitor* monitor = nullptr;
    if (window && gtk_widget_get_realized(window))
        monitor = gdk_display_get_monitor_at_window(display, gtk_widget_get_window(window));
    if (!monitor)
        monitor = gdk_display_get_primary_monitor(display);
    if (!monitor && gdk_display_get_n_monitors(display) > 0)
        monitor = gdk_display_get_monitor(display, 0);
    return monitor;
}

// How far the desktop's frame reaches beyond the window's own rectangle on each side (the title
// bar above it): measured while the window is on the screen, before that what the window manager
// says it will draw; all 0 for windows without a frame.
RECT FrameMargins(TopLevel* t)
{
    RECT margins{};
    if (!t || !t->window || t->popup)
        return margins;
    if (!gtk_widget_get_mapped(t->window) || !gtk_widget_get_realized(t->area)) {
        if (!t->frameAsked) {
            t->frameAsked = true;
            if (!WindowManagerFrameExtents(t->window, t->frame))
                t->frame = RECT{};
        }
        return t->frame;
    }
    GdkRectangle frame;
    gdk_window_get_frame_extents(gtk_widget_get_window(t->window), &frame);
    gint ax = 0, ay = 0;
    gdk_window_get_origin(gtk_widget_get_window(t->area), &ax, &ay);
    GtkAllocation a;
    gtk_widget_get_allocation(t->area, &a);
    margins.left = std::max(0, ax - frame.x);
    margins.top = std::max(0, ay - frame.y);
    margins.right = std::max(0, frame.x + frame.width - (ax + a.width));
    margins.bottom = std::max(0, frame.y + frame.height - (ay + a.height));
    // Until the window manager has put its frame around the window, GDK gives the window alone.
    if (margins.left == 0 && margins.top == 0 && margins.right == 0 && margins.bottom == 0)
        return t->frame;
    t->frame = margins;
    return margins;
}

} // namespace

RECT GtkBackend::WorkArea(HWND hwnd)
{
    GdkDisplay* display = OnGtkThread() ? gdk_display_get_default() : nullptr;
    if (!display)
        return WindowBackend::WorkArea(hwnd);
    TopLevel* t = hwnd ? Find(GetAncestor(hwnd, GA_ROOT)) : nullptr;
    GdkMonitor* monitor = MonitorOf(display, t ? t->window : nullptr);
    if (!monitor)
        return WindowBackend::WorkArea(hwnd);
    GdkRectangle work;
    gdk_monitor_get_workarea(monitor, &work);
    const RECT margins = FrameMargins(t);
    RECT area{work.x + margins.left, work.y + margins.top, work.x + work.width - margins.right,
              work.y + work.height - margins.bottom};
    if (area.right <= area.left || area.bottom <= area.top)
        return RECT{work.x, work.y, work.x + work.width, work.y + work.height};
    return area;
}

TopLevel* GtkBackend::Find(HWND hwnd)
{
    auto it = m_windows.find(hwnd);
    return it == m_windows.end() ? nullptr : it->second.get();
}

void GtkBackend::TopLevelCreated(HWND hwnd)
{
    if (!OnGtkThread() || Find(hwnd))
        return;
    bool embed = m_embedNext;
    m_embedNext = false;
    auto t = std::make_unique<TopLevel>();
    t->hwnd = hwnd;
    DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    DWORD exStyle = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE));
    t->popup = (style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION;
    t->resizable = (style & WS_THICKFRAME) != 0;
    gpointer data = hwnd;

    t->area = NewAccessibleArea(hwnd);
    GtkWidget* area = t->area;
    gtk_widget_set_can_focus(area, TRUE);
    gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                    GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK | GDK_KEY_PRESS_MASK |
                                    GDK_KEY_RELEASE_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_FOCUS_CHANGE_MASK);
    g_signal_connect(area, "draw", G_CALLBACK(OnDraw), data);
    g_signal_connect(area, "button-press-event", G_CALLBACK(OnButton), data);
    g_signal_connect(area, "button-release-event", G_CALLBACK(OnButton), data);
    g_signal_connect(area, "motion-notify-event", G_CALLBACK(OnMotion), data);
    g_signal_connect(area, "leave-notify-event", G_CALLBACK(OnLeave), data);
    g_signal_connect(area, "scroll-event", G_CALLBACK(OnScroll), data);
    g_signal_connect(area, "key-press-event", G_CALLBACK(OnKey), data);
    g_signal_connect(area, "key-release-event", G_CALLBACK(OnKey), data);
    g_signal_connect(area, "focus-in-event", G_CALLBACK(OnFocusIn), data);
    g_signal_connect(area, "focus-out-event", G_CALLBACK(OnFocusOut), data);
    g_signal_connect(area, "realize", G_CALLBACK(OnRealize), data);
    g_signal_connect(area, "size-allocate", G_CALLBACK(OnSizeAllocate), data);
    g_signal_connect(area, "notify::scale-factor", G_CALLBACK(OnScaleChanged), data);
    // Files from a file manager come as a URI list (plain text lists are read too). The motion
    // and the drop are answered here: which part of the window takes files is the window
    // system's to say, and a drop never asks the source to delete.
    gtk_drag_dest_set(area, GtkDestDefaults(0), nullptr, 0,
                      GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK | GDK_ACTION_PRIVATE |
                                    GDK_ACTION_ASK));
    gtk_drag_dest_add_uri_targets(area);
    if (GtkTargetList* targets = gtk_drag_dest_get_target_list(area))
        gtk_target_list_add_text_targets(targets, 0);
    g_signal_connect(area, "drag-motion", G_CALLBACK(OnDragMotion), data);
    g_signal_connect(area, "drag-leave", G_CALLBACK(OnDragLeave), data);
    g_signal_connect(area, "drag-drop", G_CALLBACK(OnDragDrop), data);
    g_signal_connect(area, "drag-data-received", G_CALLBACK(OnDragDataReceived), data);

    t->im = gtk_im_multicontext_new();
    // Composition shows in the input method's own window; the window system draws no preedit.
    gtk_im_context_set_use_preedit(t->im, FALSE);
    g_signal_connect(t->im, "commit", G_CALLBACK(OnCommit), data);

    RECT rect{};
    GetWindowRect(hwnd, &rect);
    if (embed) {
        // Someone else's widget will hold the area (a file chooser's pane): keep it alive until then.
        g_object_ref_sink(area);
        gtk_widget_show(area);
        TopLevel& ref = *t;
        m_windows[hwnd] = std::move(t);
        ApplyGeometry(ref, rect);
        return;
    }

    t->window = gtk_window_new(t->popup ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(t->window);
    t->overlay = gtk_overlay_new();
    gtk_container_add(GTK_CONTAINER(t->overlay), area);
    g_signal_connect(t->overlay, "get-child-position", G_CALLBACK(PlaceOverlayChild), data);
    gtk_container_add(GTK_CONTAINER(window), t->overlay);
    gtk_widget_show(t->overlay);
    gtk_widget_show(area);
    gtk_window_set_focus(window, area);
    gtk_window_set_title(window, Utf8(GetWindowTextString(hwnd)).c_str());
    gtk_window_set_resizable(window, t->resizable || t->popup);
    if (t->popup)
        gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_POPUP_MENU);
    else if ((style & WS_POPUP) || (style & DS_MODALFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
    if (exStyle & WS_EX_TOPMOST)
        gtk_window_set_keep_above(window, TRUE);
    if (exStyle & WS_EX_TOOLWINDOW)
        gtk_window_set_skip_taskbar_hint(window, TRUE);
    if (exStyle & WS_EX_NOACTIVATE) {
        gtk_window_set_accept_focus(window, FALSE);
        gtk_window_set_focus_on_map(window, FALSE);
    }
    if (HWND owner = GetWindow(hwnd, GW_OWNER)) {
        if (TopLevel* o = Find(GetAncestor(owner, GA_ROOT)); o && o->window)
            gtk_window_set_transient_for(window, GTK_WINDOW(o->window));
    }
    g_signal_connect(t->window, "delete-event", G_CALLBACK(OnDelete), data);
    g_signal_connect(t->window, "configure-event", G_CALLBACK(OnConfigure), data);
    g_signal_connect(t->window, "window-state-event", G_CALLBACK(OnWindowState), data);
    TopLevel& ref = *t;
    m_windows[hwnd] = std::move(t);
    ApplyGeometry(ref, rect);
    if (IsWindowVisible(hwnd))
        TopLevelShown(hwnd, true);
}

void GtkBackend::TopLevelDestroyed(HWND hwnd)
{
    auto it = m_windows.find(hwnd);
    if (it == m_windows.end())
        return;
    std::unique_ptr<TopLevel> t = std::move(it->second);
    m_windows.erase(it);
    g_syncPending.erase(hwnd);
    if (m_grabbed == hwnd) {
        gdk_seat_ungrab(gdk_display_get_default_seat(gdk_display_get_default()));
        m_grabbed = nullptr;
    }
    if (g_presented == hwnd)
        g_presented = nullptr;
    AccessibleWindowGone(hwnd);
    if (t->im) {
        g_signal_handlers_disconnect_by_data(t->im, hwnd);
        gtk_im_context_set_client_window(t->im, nullptr);
        g_object_unref(t->im);
    }
    g_signal_handlers_disconnect_by_data(t->area, hwnd);
    for (NativeChild& child : t->natives)
        g_object_unref(child.widget); // the window's destruction below takes them off the screen
    t->natives.clear();
    if (t->overlay)
        g_signal_handlers_disconnect_by_data(t->overlay, hwnd);
    if (t->window) {
        g_signal_handlers_disconnect_by_data(t->window, hwnd);
        gtk_widget_destroy(t->window);
    } else {
        gtk_widget_destroy(t->area);
        g_object_unref(t->area);
    }
}

void GtkBackend::ApplyGeometry(TopLevel& t, const RECT& rect)
{
    int width = std::max<int>(1, rect.right - rect.left);
    int height = std::max<int>(1, rect.bottom - rect.top);
    if (!t.window || t.popup || !t.resizable)
        gtk_widget_set_size_request(t.area, width, height);
    else
        gtk_widget_set_size_request(t.area, 1, 1);
    if (!t.window)
        return;
    GtkWindow* window = GTK_WINDOW(t.window);
    gtk_window_resize(window, width, height);
    if (t.shownKnown && rect.left == t.shown.left && rect.top == t.shown.top)
        return;
    // The window system places the content; the desktop places the frame around it, its top left
    // corner where the window is moved to, shown yet or not.
    const RECT margins = FrameMargins(&t);
    int x = rect.left - margins.left, y = rect.top - margins.top;
    if (!t.popup && (margins.left || margins.top)) {
        // The title bar is how a user moves the window: it never goes above or left of the
        // monitor's work area, whatever place the program asked for.
        if (GdkMonitor* monitor = MonitorOf(gdk_display_get_default(), t.window)) {
            GdkRectangle work;
            gdk_monitor_get_workarea(monitor, &work);
            x = std::max(x, work.x);
            y = std::max(y, work.y);
        }
    }
    gtk_window_move(window, x, y);
}

void GtkBackend::TopLevelShown(HWND hwnd, bool visible)
{
    TopLevel* t = Find(hwnd);
    if (!t || !t->window)
        return;
    if (!visible) {
        gtk_widget_hide(t->window);
        return;
    }
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    ApplyGeometry(*t, rect);
    gtk_widget_show(t->window);
    if (IsZoomed(hwnd))
        gtk_window_maximize(GTK_WINDOW(t->window));
    else if (IsIconic(hwnd))
        gtk_window_iconify(GTK_WINDOW(t->window));
}

void GtkBackend::TopLevelGeometryChanged(HWND hwnd, const RECT& screenRect)
{
    TopLevel* t = m_syncing ? nullptr : Find(hwnd);
    if (!t)
        return;
    if (t->window && !t->popup) {
        GtkWindow* window = GTK_WINDOW(t->window);
        GdkWindow* gdkWindow = gtk_widget_get_window(t->window);
        GdkWindowState state = gdkWindow ? gdk_window_get_state(gdkWindow) : GdkWindowState(0);
        if (IsZoomed(hwnd)) {
            gtk_window_maximize(window);
            return;
        }
        if (IsIconic(hwnd)) {
            gtk_window_iconify(window);
            return;
        }
        if (state & GDK_WINDOW_STATE_ICONIFIED)
            gtk_window_deiconify(window);
        if (state & GDK_WINDOW_STATE_MAXIMIZED)
            gtk_window_unmaximize(window);
    }
    ApplyGeometry(*t, screenRect);
}

void GtkBackend::SyncGeometry(HWND hwnd)
{
    TopLevel* t = Find(hwnd);
    if (!t || !IsWindow(hwnd))
        return;
    if (t->window && !t->popup && gtk_widget_get_realized(t->window)) {
        GdkWindowState state = gdk_window_get_state(gtk_widget_get_window(t->window));
        bool iconic = (state & GDK_WINDOW_STATE_ICONIFIED) != 0;
        bool zoomed = (state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
        if (iconic != (IsIconic(hwnd) != FALSE) || (!iconic && zoomed != (IsZoomed(hwnd) != FALSE))) {
            ++m_syncing;
            ShowWindow(hwnd, iconic ? SW_SHOWMINNOACTIVE : zoomed ? SW_SHOWMAXIMIZED : SW_RESTORE);
            --m_syncing;
        }
        if (iconic)
            return;
        t = Find(hwnd);
        if (!t)
            return;
    }
    if (!gtk_widget_get_mapped(t->area))
        return;
    gint x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(t->area), &x, &y);
    GtkAllocation a;
    gtk_widget_get_allocation(t->area, &a);
    RECT shown{x, y, x + a.width, y + a.height};
    t->shown = shown;
    t->shownKnown = true;
    RECT now{};
    GetWindowRect(hwnd, &now);
    if (EqualRect(&now, &shown))
        return;
    ++m_syncing;
    SetWindowPos(hwnd, nullptr, x, y, a.width, a.height, SWP_NOZORDER | SWP_NOACTIVATE);
    --m_syncing;
}

void GtkBackend::TopLevelTextChanged(HWND hwnd)
{
    TopLevel* t = Find(hwnd);
    if (t && t->window)
        gtk_window_set_title(GTK_WINDOW(t->window), Utf8(GetWindowTextString(hwnd)).c_str());
}

void GtkBackend::ActiveWindowChanged(HWND hwnd)
{
    TopLevel* t = Find(hwnd);
    AccessibleWindowChanged(hwnd);
    if (!t || !t->window || t->popup || !gtk_widget_get_visible(t->window))
        return;
    if (gtk_window_is_active(GTK_WINDOW(t->window)))
        return;
    g_presented = hwnd;
    g_presentedAt = NowMilliseconds();
    gtk_window_present(GTK_WINDOW(t->window));
}

void GtkBackend::SurfaceChanged(HWND topLevel, const RECT& area)
{
    TopLevel* t = Find(topLevel);
    AccessibleWindowChanged(topLevel);
    if (t && t->area)
        gtk_widget_queue_draw_area(t->area, area.left, area.top, area.right - area.left, area.bottom - area.top);
}

GdkCursor* GtkBackend::CursorFor(HCURSOR cursor)
{
    // Number 0 stands for "no cursor" (SetCursor(nullptr) hides it).
    unsigned number = cursor ? std::max(1u, GetCursorResourceNumber(cursor)) : 0;
    auto it = m_cursors.find(number);
    if (it != m_cursors.end())
        return it->second;
    GdkDisplay* display = gdk_display_get_default();
    GdkCursor* made = number ? ProgramCursor(display, number) : nullptr;
    if (!made)
        made = number ? gdk_cursor_new_from_name(display, CursorName(number))
                      : gdk_cursor_new_for_display(display, GDK_BLANK_CURSOR);
    if (!made && number)
        made = gdk_cursor_new_from_name(display, "default");
    m_cursors[number] = made;
    return made;
}

void GtkBackend::CursorShapeChanged(HCURSOR cursor)
{
    m_cursor = cursor;
    if (!OnGtkThread())
        return;
    GdkCursor* shape = CursorFor(cursor);
    for (auto& [hwnd, t] : m_windows)
        if (gtk_widget_get_realized(t->area))
            gdk_window_set_cursor(gtk_widget_get_window(t->area), shape);
}

void GtkBackend::CaptureChanged(HWND hwnd)
{
    if (!OnGtkThread())
        return;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    TopLevel* t = hwnd ? Find(GetAncestor(hwnd, GA_ROOT)) : nullptr;
    // The capture window sees the pointer everywhere, also over other programs' windows; events
    // over the program's own windows keep going to them.
    if (t && gtk_widget_get_realized(t->area) && gtk_widget_get_mapped(t->area)) {
        if (gdk_seat_grab(seat, gtk_widget_get_window(t->area), GDK_SEAT_CAPABILITY_ALL_POINTING, TRUE, nullptr,
                          nullptr, nullptr, nullptr) == GDK_GRAB_SUCCESS)
            m_grabbed = t->hwnd;
        return;
    }
    if (m_grabbed) {
        gdk_seat_ungrab(seat);
        m_grabbed = nullptr;
    }
}

void GtkBackend::CursorMoved(POINT screen)
{
    if (!OnGtkThread())
        return;
    GdkDisplay* display = gdk_display_get_default();
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    if (pointer)
        gdk_device_warp(pointer, gdk_display_get_default_screen(display), screen.x, screen.y);
}

void GtkBackend::Beep()
{
    if (OnGtkThread())
        gdk_display_beep(gdk_display_get_default());
}

void GtkBackend::ClipboardChanged()
{
    if (OnGtkThread()) {
        ClipboardPublish();
        return;
    }
    g_idle_add(
        [](gpointer) -> gboolean {
            if (Backend())
                ClipboardPublish();
            return G_SOURCE_REMOVE;
        },
        nullptr);
}

int GtkBackend::ScaleOf(HWND hwnd)
{
    TopLevel* t = Find(hwnd);
    if (t)
        return gtk_widget_get_scale_factor(t->area);
    // A window not on the desktop yet gets the scale of the screen it will most likely open on.
    GdkDisplay* display = OnGtkThread() ? gdk_display_get_default() : nullptr;
    GdkMonitor* monitor = display ? MonitorOf(display, nullptr) : nullptr;
    return monitor ? std::max(1, gdk_monitor_get_scale_factor(monitor)) : 1;
}

int GtkBackend::SurfaceScale(HWND topLevel)
{
    return ScaleOf(topLevel);
}

void GtkBackend::ReleaseHeldKeys()
{
    std::set<int> held;
    held.swap(heldKeys);
    for (int vk : held)
        InjectKey(vk, false);
}

bool GtkBackend::AttachNativeChild(HWND host, void* widget)
{
    TopLevel* t = OnGtkThread() && host && widget && IsWindow(host) ? Find(GetAncestor(host, GA_ROOT)) : nullptr;
    if (!t || !t->overlay || t->hwnd == host)
        return false;
    DetachNativeChild(host);
    NativeChild child;
    child.host = host;
    child.widget = static_cast<GtkWidget*>(widget);
    g_object_ref(child.widget);
    t->natives.push_back(child);
    gtk_widget_set_halign(child.widget, GTK_ALIGN_START);
    gtk_widget_set_valign(child.widget, GTK_ALIGN_START);
    gtk_overlay_add_overlay(GTK_OVERLAY(t->overlay), child.widget);
    t->natives.back().placed = RECT{-1, -1, -1, -1}; // placed below for the first time
    PlaceNativeChildren(*t);
    return true;
}

void GtkBackend::DetachNativeChild(HWND host)
{
    for (auto& [hwnd, t] : m_windows)
        for (auto it = t->natives.begin(); it != t->natives.end(); ++it)
            if (it->host == host) {
                GtkWidget* widget = it->widget;
                t->natives.erase(it);
                if (gtk_widget_get_parent(widget) == t->overlay)
                    gtk_container_remove(GTK_CONTAINER(t->overlay), widget);
                g_object_unref(widget);
                return;
            }
}

void GtkBackend::PlaceNativeChildren(TopLevel& t)
{
    RECT top{};
    GetWindowRect(t.hwnd, &top);
    bool moved = false;
    for (size_t i = 0; i < t.natives.size();) {
        NativeChild& child = t.natives[i];
        if (!IsWindow(child.host) || GetAncestor(child.host, GA_ROOT) != t.hwnd) {
            // Its window went without detaching it: it goes too.
            GtkWidget* widget = child.widget;
            t.natives.erase(t.natives.begin() + static_cast<std::ptrdiff_t>(i));
            gtk_container_remove(GTK_CONTAINER(t.overlay), widget);
            g_object_unref(widget);
            continue;
        }
        RECT r{};
        GetWindowRect(child.host, &r);
        OffsetRect(&r, -top.left, -top.top);
        const bool shown = IsWindowVisible(child.host) && r.right > r.left && r.bottom > r.top;
        if (!EqualRect(&r, &child.placed)) {
            child.placed = r;
            gtk_widget_set_size_request(child.widget, std::max<int>(1, r.right - r.left),
                                        std::max<int>(1, r.bottom - r.top));
            moved = true;
        }
        if (shown != child.shown || gtk_widget_get_visible(child.widget) != shown) {
            child.shown = shown;
            gtk_widget_set_visible(child.widget, shown);
        }
        ++i;
    }
    if (moved)
        gtk_widget_queue_resize(t.overlay);
}

void GtkBackend::DestroyAll()
{
    while (!m_windows.empty())
        TopLevelDestroyed(m_windows.begin()->first);
}

} // namespace nubogtk

using namespace nubogtk;

bool DesktopDisplayNamed()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

namespace {

void InstallBackend()
{
    auto backend = std::make_unique<GtkBackend>();
    g_backend = backend.get();
    SetWindowBackend(std::move(backend));
    SetFileChooserPresenter(MakeChooserPresenter());
    InstallColorChooser(true);
    InstallPrintSetup(true);
    InstallPrintDialog(true);
    ClipboardStart();
    // Text follows the desktop's logical resolution (Xft.dpi, GDK_DPI_SCALE), as GTK's own does.
    const double dpi = gdk_screen_get_resolution(gdk_screen_get_default());
    if (std::isfinite(dpi) && dpi >= 48 && dpi <= 480)
        SetScreenDpi(static_cast<int>(std::lround(dpi)));
    // Windows made before the desktop was there come onto it now.
    for (HWND hwnd : GetThreadTopLevelWindows(GetCurrentThreadId()))
        g_backend->TopLevelCreated(hwnd);
}

} // namespace

bool StartGtkBackend(std::string& message)
{
    if (g_startTried) {
        message = g_startMessage;
        if (!g_startResult)
            return false;
        // Another back end was put in place meanwhile (tests switch to headless and back).
        if (!g_backend || &GetWindowBackend() != g_backend)
            InstallBackend();
        return true;
    }
    g_startTried = true;
    if (!DesktopDisplayNamed()) {
        g_startMessage =
            "Nubovant needs a graphical display, and none was found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
            "Start Nubovant from a desktop session, or under xvfb-run for automated use.";
        message = g_startMessage;
        return false;
    }
    // Windows are placed in screen coordinates, which X11 offers and Wayland does not: take X11
    // (also through Xwayland) when there is one.
    gdk_set_allowed_backends("x11,*");
    g_set_prgname("nubovant");
    g_set_application_name("Nubovant");
    // Opening the display would otherwise load OpenGL (Mesa and its shader compiler, a few dozen
    // libraries) to ask about GL visuals, while every window here paints with cairo in memory.
    // GTK reads the switch while it starts; it is taken back at once, so programs started from
    // here (the desktop's browser) keep their own.
    const bool glChosenByUser = std::getenv("GDK_GL") != nullptr;
    if (!glChosenByUser)
        setenv("GDK_GL", "disable", 0);
    // GTK would set the whole locale from the environment again, numbers included: under a
    // decimal-comma locale every number read, typed or written would change. The program sets the
    // locale itself (numbers in the C form) before the back end starts.
    gtk_disable_setlocale();
    const bool started = gtk_init_check(nullptr, nullptr);
    std::setlocale(LC_NUMERIC, "C");
    if (!glChosenByUser)
        unsetenv("GDK_GL");
    if (!started) {
        const char* display = std::getenv("DISPLAY");
        g_startMessage =
            std::string("Nubovant needs a graphical display, and the display \"") +
            (display && *display ? display : std::getenv("WAYLAND_DISPLAY")) +
            "\" could not be opened.\nCheck that the desktop session is running and that this user may use it.";
        message = g_startMessage;
        return false;
    }
    InstallBackend();
    g_startResult = true;
    message.clear();
    return true;
}

bool GtkBackendRunning()
{
    return Backend() != nullptr;
}

void StopGtkBackend()
{
    GtkBackend* b = Backend();
    if (!b)
        return;
    ClipboardStop();
    SetFileChooserPresenter(nullptr);
    InstallColorChooser(false);
    InstallPrintSetup(false);
    InstallPrintDialog(false);
    b->DestroyAll();
    g_syncPending.clear();
    SetScreenDpi(96);
    g_backend = nullptr;
    SetWindowBackend(std::make_unique<HeadlessBackend>());
    // GTK cannot close its default display cleanly; the connection ends with the process.
    if (GdkDisplay* display = gdk_display_get_default())
        gdk_display_flush(display);
}

int GtkWindowScale(HWND topLevel)
{
    GtkBackend* b = Backend();
    return b ? b->ScaleOf(topLevel) : 1;
}

namespace {

GdkPixbuf* ScreenPixbuf()
{
    if (!Backend())
        return nullptr;
    GdkWindow* root = gdk_get_default_root_window();
    if (!root)
        return nullptr;
    return gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
}

} // namespace

bool CaptureScreen(ScreenImage& image)
{
    GdkPixbuf* pixbuf = ScreenPixbuf();
    if (!pixbuf)
        return false;
    int width = gdk_pixbuf_get_width(pixbuf);
    int height = gdk_pixbuf_get_height(pixbuf);
    int channels = gdk_pixbuf_get_n_channels(pixbuf);
    int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* data = gdk_pixbuf_read_pixels(pixbuf);
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        const guchar* row = data + static_cast<size_t>(y) * static_cast<size_t>(stride);
        for (int x = 0; x < width; ++x) {
            const guchar* p = row + static_cast<size_t>(x) * static_cast<size_t>(channels);
            image.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
        }
    }
    g_object_unref(pixbuf);
    return width > 0 && height > 0;
}

bool WriteScreenPng(const std::string& utf8Path)
{
    GdkPixbuf* pixbuf = ScreenPixbuf();
    if (!pixbuf)
        return false;
    gchar* fileName = g_filename_from_utf8(utf8Path.c_str(), -1, nullptr, nullptr, nullptr);
    bool ok = fileName && gdk_pixbuf_save(pixbuf, fileName, "png", nullptr, nullptr);
    g_free(fileName);
    g_object_unref(pixbuf);
    return ok;
}

bool AnswerFileChooserForTesting(const std::vector<std::u16string>& paths, bool accept)
{
    return Backend() && AnswerRunningChooser(paths, accept);
}
