// The window tree: classes, creation and destruction, per-window data, geometry, show and enable.

#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/StylePainter.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowInternal.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/Gdi.h"

#include <cairo.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace winsys {

namespace {

// Default geometry of top-level windows created with CW_USEDEFAULT.
constexpr int kDefaultX = 40;
constexpr int kDefaultY = 40;
// Each default-placed window is shifted by this much from the one before it, on both axes.
constexpr int kDefaultCascade = 24;
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;
// Frame widths of child windows (top-level frames are the host's).
constexpr int kBorder = 1;
constexpr int kClientEdge = 2;
constexpr int kStaticEdge = 1;
constexpr int kScrollBarSize = 17;

std::mutex g_classMutex;
std::vector<std::shared_ptr<WindowClass>> g_classes;
// The next atom to hand out. It only grows: RegisterClassExW gives out 0xC000 to 0xFFFE and fails
// once the counter reaches 0xFFFF, and neither unregistering a class nor the test reset turns it
// back.
ATOM g_nextAtom = 0xC000;
bool g_builtinsRegistered = false;

std::mutex g_threadsMutex;
// Holds weak pointers, so this map doesn't keep a thread's state alive. The strong references are
// t_thread and the thread field of each window, which lets the state outlive its thread while
// windows still refer to it.
std::map<DWORD, std::weak_ptr<ThreadState>> g_threads;
DWORD g_nextThreadId = 1;
thread_local std::shared_ptr<ThreadState> t_thread;

// Top-level windows from front to back. InsertTopLevelFront and InsertTopLevelBack keep the
// WS_EX_TOPMOST windows as a block at the start. Child and parked windows are not listed, and the
// pointers are not owning, so a window must be unlinked before its handle is removed.
std::vector<Window*> g_topLevels;
int g_cascade = 0;

// Pointer-sized values in a class's or window's extra bytes; false outside them.
bool ReadExtra(const std::vector<uint8_t>& bytes, int index, LONG_PTR& value)
{
    // The whole value must fit, not just its first byte. With 16 extra bytes and an 8-byte
    // LONG_PTR, index 8 is accepted (8 + 8 = 16) and index 9 is refused. The sign test comes first
    // because the cast would turn a negative index into a huge size. The copy uses memcpy because
    // the index need not be aligned.
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > bytes.size())
        return false;
    std::memcpy(&value, bytes.data() + index, sizeof(value));
    return true;
}

bool WriteExtra(std::vector<uint8_t>& bytes, int index, LONG_PTR value)
{
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > bytes.size())
        return false;
    std::memcpy(bytes.data() + index, &value, sizeof(value));
    return true;
}

// Accepts either a name or an atom packed into the pointer, and takes g_classMutex itself. That
// mutex is not recursive, so a caller must not hold it already. The returned shared pointer keeps
// the class usable after the lock is released, even if the class is then unregistered.
std::shared_ptr<WindowClass> FindClass(LPCWSTR name)
{
    if (!name)
        return nullptr;
    std::lock_guard<std::mutex> lock(g_classMutex);
    if (IS_INTRESOURCE(name)) {
        ATOM atom = static_cast<ATOM>(ResourceNumber(name));
        for (auto& c : g_classes)
            if (c->atom == atom)
                return c;
        return nullptr;
    }
    std::u16string_view wanted(name);
    for (auto& c : g_classes)
        if (EqualsNoCase(c->name, wanted))
            return c;
    return nullptr;
}

bool IsTopLevelListed(Window* w)
{
    return std::find(g_topLevels.begin(), g_topLevels.end(), w) != g_topLevels.end();
}

void RemoveTopLevel(Window* w)
{
    g_topLevels.erase(std::remove(g_topLevels.begin(), g_topLevels.end(), w), g_topLevels.end());
}

// Front means the front of the window's own group. In the list T1, T2, A, B with T1 and T2
// topmost, a normal window X goes between T2 and A, while a topmost one goes before T1. Removing
// the window first makes the call work for both new and listed windows, without duplicates.
void InsertTopLevelFront(Window* w)
{
    RemoveTopLevel(w);
    auto it = g_topLevels.begin();
    if (!(w->exStyle & WS_EX_TOPMOST))
        while (it != g_topLevels.end() && ((*it)->exStyle & WS_EX_TOPMOST))
            ++it;
    g_topLevels.insert(it, w);
}

void InsertTopLevelBack(Window* w)
{
    RemoveTopLevel(w);
    // The back of the topmost group is still ahead of every normal window in that block order, so
    // a topmost window sent back stops there instead of going to the end of the list.
    if (w->exStyle & WS_EX_TOPMOST) {
        auto it = g_topLevels.begin();
        while (it != g_topLevels.end() && ((*it)->exStyle & WS_EX_TOPMOST))
            ++it;
        g_topLevels.insert(it, w);
    } else {
        g_topLevels.push_back(w);
    }
}

} // namespace

// Keeps owned windows above their owner, as the owner moves to the front.
void BringTopLevelToFront(Window* w, int depth)
{
    // Ends the recursion if ownership ever forms a loop.
    if (depth > 64)
        return;
    InsertTopLevelFront(w);
    // Collected before any move, because each recursive call reorders g_topLevels. Walking the
    // copy backwards preserves the order among the owned windows: from w, p, q, raising q and then
    // p gives p, q, w.
    std::vector<Window*> owned;
    for (Window* t : g_topLevels)
        if (t != w && t->owner == w->handle)
            owned.push_back(t);
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        BringTopLevelToFront(*it, depth + 1);
}

namespace {

// Leaves the window in neither a child list nor the top-level list, and no longer parked. The
// caller must then link it somewhere, as SetParent does, or remove its handle, as DestroyWindow
// does. For a parked window RemoveTopLevel finds nothing to erase.
void DetachFromParent(Window* w)
{
    if (w->parent) {
        auto& siblings = w->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
        w->parent = nullptr;
    } else {
        RemoveTopLevel(w);
    }
    w->parked = false;
}

RECT ScreenRect(const Window* w)
{
    // A child's rect is relative to its parent's client area, a root's rect is already in screen
    // coordinates. A child at {10, 20, 110, 70} in a parent whose client origin is (300, 200)
    // gives {310, 220, 410, 270}.
    RECT r = w->rect;
    if (w->parent) {
        POINT o = ClientOriginScreen(w->parent);
        OffsetRect(&r, o.x, o.y);
    }
    return r;
}

// Sends WM_SIZE with the client size, then WM_MOVE with the client origin, which is relative to
// the parent for a child. The window is looked up again between the two because the WM_SIZE
// handler may destroy or move it. Callers must likewise look up their own pointer again
// afterwards.
void SendSizeAndMove(Window* w)
{
    HWND h = w->handle;
    RECT client = ClientRectInWindow(w);
    WPARAM kind = w->showState == SW_SHOWMINIMIZED   ? SIZE_MINIMIZED
                  : w->showState == SW_SHOWMAXIMIZED ? SIZE_MAXIMIZED
                                                     : SIZE_RESTORED;
    SendMessageW(
        h, WM_SIZE, kind,
        MAKELPARAM(static_cast<WORD>(client.right - client.left), static_cast<WORD>(client.bottom - client.top)));
    Window* again = FromHandle(h);
    if (!again)
        return;
    POINT origin{again->rect.left + client.left, again->rect.top + client.top};
    SendMessageW(h, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
}

} // namespace

// Picks the window to activate when leaving is hidden or minimized. Its owner comes first, so
// closing a dialog returns to the window that opened it; otherwise the first usable window in
// z-order is taken. Candidates must belong to the same thread as leaving. With a null leaving,
// windows of any thread qualify. Returns null if none does.
Window* NextActivationCandidate(Window* leaving)
{
    if (leaving && leaving->owner) {
        Window* owner = FromHandle(leaving->owner);
        if (owner && owner != leaving && IsVisibleChain(owner) && IsEnabledChain(owner) &&
            owner->thread == leaving->thread)
            return owner;
    }
    for (Window* t : g_topLevels) {
        if (t == leaving || (leaving && IsDescendant(leaving, t)))
            continue;
        if (leaving && t->thread != leaving->thread)
            continue;
        if (t->destroying || !IsVisibleChain(t) || !IsEnabledChain(t) || (t->exStyle & WS_EX_NOACTIVATE) ||
            t->showState == SW_SHOWMINIMIZED)
            continue;
        return t;
    }
    return nullptr;
}

namespace {

// Switches the visible bit together with the surface, the backend and repainting, but sends no
// WM_SHOWWINDOW; ShowWindow does that before calling here. For a root, the surface is sized before
// the backend is told that the window is shown.
void ApplyShow(Window* w, bool show)
{
    if (show) {
        w->style |= WS_VISIBLE;
        if (!w->parent && !w->parked) {
            ResizeSurface(w);
            GetWindowBackend().TopLevelShown(w->handle, true);
        }
        if (IsVisibleChain(w))
            InvalidateWindowArea(w, nullptr, true, true);
    } else {
        // This has to run before the bit is cleared: afterwards IsVisibleChain would be false and
        // the area the window covered would not be exposed.
        if (IsVisibleChain(w))
            ExposeWindowRect(w);
        w->style &= ~WS_VISIBLE;
        OnWindowHidden(w);
        if (!w->parent && !w->parked)
            GetWindowBackend().TopLevelShown(w->handle, false);
    }
}

void DestroyRecursive(Window* w, std::vector<std::shared_ptr<Window>>& dead)
{
    // Keeps w valid after WM_DESTROY, whose handler may do anything to the tree, so that
    // w->children can still be read below.
    auto pinned = Pin(w->handle);
    if (!pinned)
        return;
    w->destroying = true;
    HWND h = w->handle;
    SendMessageW(h, WM_DESTROY, 0, 0);
    // Children may have been destroyed by the handler; walk a snapshot of the living ones.
    std::vector<HWND> kids;
    for (Window* c : w->children)
        kids.push_back(c->handle);
    // Handles are looked up one by one because destroying one child can destroy its siblings.
    // Children already marked destroying are left to the call that marked them. The window itself
    // is appended after its children, so dead lists every descendant before its ancestor.
    for (HWND k : kids)
        if (Window* c = FromHandle(k); c && !c->destroying)
            DestroyRecursive(c, dead);
    dead.push_back(pinned);
}

} // namespace

// ---- Registry --------------------------------------------------------------------------------------

Window::~Window()
{
    // Runs when the last shared pointer goes, which may be a pin held by a call in progress rather
    // than the handle table's reference. Both objects are optional and cairo-owned, so each is
    // released only if it was created.
    if (update)
        cairo_region_destroy(update);
    if (surface)
        cairo_surface_destroy(surface);
}

ThreadState::~ThreadState()
{
    if (wakeFd >= 0)
        close(wakeFd);
}

HandleTable<Window>& Windows()
{
    // Created on first use, so the table doesn't depend on the initialization order of globals in
    // different source files.
    static HandleTable<Window> table;
    return table;
}

// Returns a plain pointer that owns nothing. Sending a message or calling a hook can destroy the
// window, so code in this file looks the handle up again afterwards instead of reusing the
// pointer. Use Pin where the object must stay alive across such a call. A null handle gives null.
Window* FromHandle(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    return Windows().Raw(reinterpret_cast<uintptr_t>(hwnd));
}

std::shared_ptr<Window> Pin(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    return Windows().Get(reinterpret_cast<uintptr_t>(hwnd));
}

// Creates the state the first time a thread asks for it, so threads need no explicit setup. The id
// is assigned and the map entry made under one lock, so two new threads can't receive the same id.
std::shared_ptr<ThreadState> CurrentThreadShared()
{
    if (!t_thread) {
        auto ts = std::make_shared<ThreadState>();
        ts->threadId = std::this_thread::get_id();
        // Non-blocking, so reading it with no wake pending returns at once instead of stalling the
        // thread. If creation fails the value is -1, which WakeThread and the destructor both test
        // for.
        ts->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        std::lock_guard<std::mutex> lock(g_threadsMutex);
        ts->id = g_nextThreadId++;
        g_threads[ts->id] = ts;
        t_thread = ts;
    }
    return t_thread;
}

ThreadState& CurrentThread()
{
    return *CurrentThreadShared();
}

// Returns null both for an unknown id and for a thread whose state has already been freed, since
// lock() on an expired weak pointer yields null.
std::shared_ptr<ThreadState> ThreadById(DWORD id)
{
    std::lock_guard<std::mutex> lock(g_threadsMutex);
    auto it = g_threads.find(id);
    return it == g_threads.end() ? nullptr : it->second.lock();
}

void WakeThread(ThreadState& thread)
{
    if (thread.wakeFd >= 0) {
        uint64_t one = 1;
        // Adds one to the eventfd counter, which makes it readable. Wakes add up rather than
        // queue, so several before a read count as one signal. The result can be ignored: the
        // write is refused as full only when the counter is already non-zero, and then the
        // descriptor is readable anyway.
        ssize_t ignored = write(thread.wakeFd, &one, sizeof(one));
        (void)ignored;
    }
}

std::vector<Window*>& TopLevels()
{
    return g_topLevels;
}

// ---- Tree helpers ------------------------------------------------------------------------------------

Window* Root(Window* w)
{
    // Follows parent links only, never owner links, so a dialog owned by another window is its own
    // root. A null argument gives null.
    while (w && w->parent)
        w = w->parent;
    return w;
}

// A window is visible only if it and all its ancestors have WS_VISIBLE and the chain doesn't end
// in a parked root. This is why message-only windows never count as visible, whatever their style.
// A null pointer passes the loop and gives true, so callers check for null first.
bool IsVisibleChain(const Window* w)
{
    for (; w; w = w->parent) {
        if (!(w->style & WS_VISIBLE))
            return false;
        if (!w->parent && w->parked)
            return false;
    }
    return true;
}

bool IsEnabledChain(const Window* w)
{
    for (; w; w = w->parent)
        if (w->style & WS_DISABLED)
            return false;
    return true;
}

// Counts a window as its own descendant. SetParent relies on that to refuse a window as its own
// parent, while IsChild has to exclude the equal case itself.
bool IsDescendant(const Window* ancestor, const Window* w)
{
    for (; w; w = w->parent)
        if (w == ancestor)
            return true;
    return false;
}

int MenuBarHeight(const Window* w)
{
    if (w->parent || w->parked || !w->menu || (w->style & WS_CHILD))
        return 0;
    return GetSystemMetrics(SM_CYMENU);
}

// Top-level windows get 0 because the host draws their frame. For the others the edges add up, but
// the three border styles count once between them: WS_EX_CLIENTEDGE with WS_BORDER and WS_DLGFRAME
// gives 2 + 1 = 3.
int BorderWidth(const Window* w)
{
    if (!w->parent && !(w->style & WS_CHILD))
        return 0;
    int b = 0;
    if (w->exStyle & WS_EX_CLIENTEDGE)
        b += kClientEdge;
    if (w->exStyle & WS_EX_STATICEDGE)
        b += kStaticEdge;
    if ((w->style & WS_BORDER) || (w->style & WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME))
        b += kBorder;
    return b;
}

// Gives the client area relative to the window's own top left corner. A 200 by 100 child with
// WS_BORDER, WS_EX_CLIENTEDGE and WS_VSCROLL has a border of 3, so the result is {3, 3, 180, 97}:
// the right side is 200 - 3 - 17. A scroll bar takes space whenever its style bit is set.
RECT ClientRectInWindow(const Window* w)
{
    int width = w->rect.right - w->rect.left;
    int height = w->rect.bottom - w->rect.top;
    int b = BorderWidth(w);
    RECT r{b, b + MenuBarHeight(w), width - b, height - b};
    if (w->style & WS_VSCROLL)
        r.right -= kScrollBarSize;
    if (w->style & WS_HSCROLL)
        r.bottom -= kScrollBarSize;
    // A window smaller than its frame gets an empty client area rather than a negative one, so
    // callers can subtract the sides without checking.
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

// Adds up offsets through the parents. With a root at (100, 50) that has no menu, a child at (10,
// 20) with a client edge of 2 has its client origin at (112, 72).
POINT ClientOriginScreen(const Window* w)
{
    RECT c = ClientRectInWindow(w);
    POINT p{w->rect.left + c.left, w->rect.top + c.top};
    if (w->parent) {
        POINT o = ClientOriginScreen(w->parent);
        p.x += o.x;
        p.y += o.y;
    }
    return p;
}

// Same walk as for screen coordinates, but a root counts as (0, 0), because descendants are placed
// on the surface of their root. Moving a root therefore changes no surface position, and
// SetWindowPos need not repaint for it.
POINT WindowOriginSurface(const Window* w)
{
    if (!w->parent)
        return POINT{0, 0};
    POINT o = ClientOriginSurface(w->parent);
    return POINT{o.x + w->rect.left, o.y + w->rect.top};
}

POINT ClientOriginSurface(const Window* w)
{
    POINT o = WindowOriginSurface(w);
    RECT c = ClientRectInWindow(w);
    return POINT{o.x + c.left, o.y + c.top};
}

// Finds the deepest window under the point, starting from w, which is known to contain it. A point
// on the border or scroll bar belongs to w itself. Children are tried from the front of the list,
// which is the top of the z-order, and the first that accepts is final: its siblings are not tried
// again.
static Window* HitDescend(Window* w, POINT screen)
{
    POINT origin = ClientOriginScreen(w);
    RECT client = ClientRectInWindow(w);
    RECT clientScreen{origin.x, origin.y, origin.x + client.right - client.left, origin.y + client.bottom - client.top};
    if (!PtInRect(&clientScreen, screen))
        return w;
    std::vector<HWND> kids;
    for (Window* c : w->children)
        kids.push_back(c->handle);
    for (HWND k : kids) {
        Window* c = FromHandle(k);
        // A disabled child is passed over, so the point goes to a sibling below it or to the
        // parent.
        if (!c || !(c->style & WS_VISIBLE) || (c->style & WS_DISABLED))
            continue;
        RECT r = ScreenRect(c);
        if (!PtInRect(&r, screen))
            continue;
        LRESULT code =
            SendMessageW(k, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
        // The WM_NCHITTEST handler may have destroyed the child. HTTRANSPARENT lets a child, such
        // as a label or a group frame, pass the point on to whatever lies beneath.
        c = FromHandle(k);
        if (!c || code == HTTRANSPARENT)
            continue;
        return HitDescend(c, screen);
    }
    return w;
}

// Tries the roots from front to back; a root's rect is in screen coordinates and can be compared
// with the point directly. Minimized roots are skipped because their rect still holds the old
// position. With hitCode the window found is asked WM_NCHITTEST for its own code, and if that
// destroys it the result is null. When nothing is hit, hitCode is not written.
Window* HitTest(POINT screen, LRESULT* hitCode)
{
    std::vector<HWND> roots;
    for (Window* t : g_topLevels)
        roots.push_back(t->handle);
    for (HWND h : roots) {
        Window* t = FromHandle(h);
        if (!t || !(t->style & WS_VISIBLE) || t->showState == SW_SHOWMINIMIZED)
            continue;
        if (!PtInRect(&t->rect, screen))
            continue;
        Window* hit = HitDescend(t, screen);
        if (hitCode) {
            HWND hh = hit->handle;
            *hitCode =
                SendMessageW(hh, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
            hit = FromHandle(hh);
            if (!hit)
                return nullptr;
        }
        return hit;
    }
    return nullptr;
}

HBRUSH ClassBackgroundBrush(HBRUSH background)
{
    // By Win32 convention a class may give a system color index plus one instead of a brush
    // handle. The value 6 therefore means color 5. Zero, meaning no background, is returned as it
    // is, and so are real handles.
    uintptr_t v = reinterpret_cast<uintptr_t>(background);
    if (v > 0 && v <= 32)
        return GetSysColorBrush(static_cast<int>(v - 1));
    return background;
}

void RegisterBuiltinClasses()
{
    if (g_builtinsRegistered)
        return;
    // Set before the registrations, so a call that comes back here while they run returns at once
    // instead of recursing.
    g_builtinsRegistered = true;
    RegisterDialogClass();
    RegisterControlClasses();
    RegisterMenuClass();
}

// ---- Procedures ----------------------------------------------------------------------------------------

LRESULT CallProcedure(Window* w, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Holds a reference while the procedure runs, because handling the message may destroy this
    // very window. A window that is no longer in the table gets 0 and its procedure is not called.
    auto pinned = Pin(w->handle);
    if (!pinned || !w->proc)
        return 0;
    return w->proc(w->handle, message, wParam, lParam);
}

} // namespace winsys

using namespace winsys;

// ---- Classes --------------------------------------------------------------------------------------------

ATOM RegisterClassExW(const WNDCLASSEXW* wc)
{
    // Extra sizes are bounded because they become allocations, one per class and one per window,
    // and a negative size cast to size_t would be enormous. An integer in place of a name is
    // refused, since FindClass would read it as an atom.
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || IS_INTRESOURCE(wc->lpszClassName) || wc->cbWndExtra < 0 ||
        wc->cbWndExtra > 4096 || wc->cbClsExtra < 0 || wc->cbClsExtra > 4096)
        return 0;
    if (wc->lpszClassName[0] == 0)
        return 0;
    if (FindClass(wc->lpszClassName))
        return 0;
    auto c = std::make_shared<WindowClass>();
    c->name = wc->lpszClassName;
    c->style = wc->style;
    c->proc = wc->lpfnWndProc;
    c->classExtraBytes = wc->cbClsExtra;
    c->windowExtraBytes = wc->cbWndExtra;
    c->instance = wc->hInstance;
    c->icon = wc->hIcon;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    c->classExtra.assign(static_cast<size_t>(wc->cbClsExtra), 0);
    // Taken only now because FindClass above locks the same mutex.
    std::lock_guard<std::mutex> lock(g_classMutex);
    if (g_nextAtom == 0xFFFF)
        return 0;
    c->atom = g_nextAtom++;
    g_classes.push_back(c);
    return c->atom;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE)
{
    auto c = FindClass(className);
    if (!c)
        return FALSE;
    // A class in use can't be removed. The test compares the class object, not its name.
    for (auto& w : Windows().All())
        if (w->cls == c)
            return FALSE;
    std::lock_guard<std::mutex> lock(g_classMutex);
    g_classes.erase(std::remove(g_classes.begin(), g_classes.end(), c), g_classes.end());
    return TRUE;
}

BOOL GetClassInfoExW(HINSTANCE, LPCWSTR className, WNDCLASSEXW* out)
{
    RegisterBuiltinClasses();
    auto c = FindClass(className);
    if (!c || !out)
        return FALSE;
    // Classes are looked up regardless of the instance argument: there is one set of names for the
    // whole program. The name written back is the caller's own pointer, so it lives only as long
    // as the caller keeps it.
    out->style = c->style;
    out->lpfnWndProc = c->proc;
    out->cbClsExtra = c->classExtraBytes;
    out->cbWndExtra = c->windowExtraBytes;
    out->hInstance = c->instance;
    out->hIcon = c->icon;
    out->hCursor = c->cursor;
    out->hbrBackground = c->background;
    out->lpszClassName = className;
    return TRUE;
}

std::u16string GetClassNameString(HWND hwnd)
{
    Window* w = FromHandle(hwnd);
    return w ? w->cls->name : std::u16string();
}

int GetClassNameW(HWND hwnd, LPWSTR buffer, int capacity)
{
    Window* w = FromHandle(hwnd);
    if (!w || !buffer || capacity <= 0)
        return 0;
    // The terminator takes one place of the capacity. With capacity 5 the name "Button" is cut to
    // "Butt" and the result is 4. The count returned never includes the terminator.
    int n = std::min<int>(static_cast<int>(w->cls->name.size()), capacity - 1);
    std::copy_n(w->cls->name.data(), n, buffer);
    buffer[n] = 0;
    return n;
}

ULONG_PTR GetClassLongPtrW(HWND hwnd, int index)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return 0;
    WindowClass& c = *w->cls;
    switch (index) {
    case GCLP_HBRBACKGROUND:
        return reinterpret_cast<ULONG_PTR>(c.background);
    case GCLP_HCURSOR:
        return reinterpret_cast<ULONG_PTR>(c.cursor);
    case GCLP_HICON:
        return reinterpret_cast<ULONG_PTR>(c.icon);
    case GCLP_HMODULE:
        return reinterpret_cast<ULONG_PTR>(c.instance);
    case GCL_CBWNDEXTRA:
        return static_cast<ULONG_PTR>(c.windowExtraBytes);
    case GCL_CBCLSEXTRA:
        return static_cast<ULONG_PTR>(c.classExtraBytes);
    case GCLP_WNDPROC:
        return reinterpret_cast<ULONG_PTR>(c.proc);
    case GCL_STYLE:
        return c.style;
    // The named indices are negative in Win32, so an index of 0 or more falls through to here and
    // is taken as a byte offset into the class's extra bytes. Outside them the result is 0, the
    // same as a stored zero.
    default: {
        LONG_PTR v = 0;
        return ReadExtra(c.classExtra, index, v) ? static_cast<ULONG_PTR>(v) : 0;
    }
    }
}

ULONG_PTR SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return 0;
    ULONG_PTR old = GetClassLongPtrW(hwnd, index);
    WindowClass& c = *w->cls;
    switch (index) {
    case GCLP_HBRBACKGROUND:
        c.background = reinterpret_cast<HBRUSH>(value);
        break;
    case GCLP_HCURSOR:
        c.cursor = reinterpret_cast<HCURSOR>(value);
        break;
    case GCLP_HICON:
        c.icon = reinterpret_cast<HICON>(value);
        break;
    case GCL_STYLE:
        c.style = static_cast<UINT>(value);
        break;
    // Windows copy the procedure when they are created, so this affects only windows made later.
    // Existing ones are changed through SetWindowLongPtrW with GWLP_WNDPROC.
    case GCLP_WNDPROC:
        c.proc = reinterpret_cast<WNDPROC>(value);
        break;
    default:
        if (!WriteExtra(c.classExtra, index, value))
            return 0;
    }
    return old;
}

// ---- Creation ----------------------------------------------------------------------------------------------

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menuOrId, HINSTANCE instance, void* param)
{
    // Done here so that built-in controls and dialogs can be created without any setup by the
    // program. It must come before FindClass.
    RegisterBuiltinClasses();
    auto cls = FindClass(className);
    if (!cls)
        return nullptr;
    Window* parentWindow = nullptr;
    bool parked = false;
    HWND owner = nullptr;
    // Decides among three kinds of window. HWND_MESSAGE wins over WS_CHILD and gives a parked
    // window, which has no parent and is not in the top-level list. WS_CHILD with a null parent is
    // parked as well, ready for a later SetParent. Without WS_CHILD the parent argument means the
    // owner. A non-null handle that doesn't resolve fails in both remaining cases.
    if (parent == HWND_MESSAGE) {
        parked = true;
    } else if (style & WS_CHILD) {
        parentWindow = FromHandle(parent);
        if (parent && !parentWindow)
            return nullptr;
        if (!parentWindow)
            parked = true;
    } else if (parent) {
        Window* ownerWindow = FromHandle(parent);
        if (!ownerWindow)
            return nullptr;
        owner = Root(ownerWindow)->handle;
    }
    // A child must live on its parent's thread. Owners are not restricted in this way.
    if (parentWindow && parentWindow->thread.get() != &CurrentThread())
        return nullptr;

    auto w = std::make_shared<Window>();
    w->cls = cls;
    w->thread = CurrentThreadShared();
    w->proc = cls->proc;
    w->style = style & ~WS_VISIBLE;
    if (!(style & WS_CHILD))
        w->style |= WS_CLIPSIBLINGS;
    w->exStyle = exStyle;
    w->owner = owner;
    w->instance = instance;
    w->extra.assign(static_cast<size_t>(cls->windowExtraBytes), 0);
    // The same argument carries a control id for a child and a menu for other windows.
    // GetWindowLongPtrW, SetWindowLongPtrW and GetDlgCtrlID make the same distinction.
    if (style & WS_CHILD)
        w->id = reinterpret_cast<LONG_PTR>(menuOrId);
    else
        w->menu = menuOrId;

    bool topLevel = !parentWindow && !parked;
    if (topLevel) {
        // CW_USEDEFAULT in x alone decides the position, and y is then ignored; width does the
        // same for height. With the cascade at 48, the window goes to (88, 88) and the next one to
        // (112, 112).
        if (x == CW_USEDEFAULT) {
            x = kDefaultX + g_cascade;
            y = kDefaultY + g_cascade;
            g_cascade = (g_cascade + kDefaultCascade) % (kDefaultCascade * 8);
        }
        if (width == CW_USEDEFAULT) {
            width = kDefaultWidth;
            height = kDefaultHeight;
        }
    } else {
        if (x == CW_USEDEFAULT)
            x = y = 0;
        if (width == CW_USEDEFAULT)
            width = height = 0;
    }
    // Clamped before the rect is built, so right is never left of left. The same clamped values go
    // into cs, so handlers see the real size.
    width = std::max(width, 0);
    height = std::max(height, 0);
    w->rect = RECT{x, y, x + width, y + height};
    w->normalRect = w->rect;

    HWND h = reinterpret_cast<HWND>(Windows().Insert(w));
    w->handle = h;
    if (parentWindow) {
        w->parent = parentWindow;
        parentWindow->children.push_back(w.get()); // new children go to the bottom of the z-order
    } else if (parked) {
        w->parked = true;
    } else {
        InsertTopLevelFront(w.get());
    }

    CREATESTRUCTW cs;
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menuOrId;
    cs.hwndParent = parentWindow ? parentWindow->handle : owner;
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;

    // Undoes a creation that was refused. The check matters because the handler that refused may
    // already have destroyed the window. DestroyWindow sends the usual WM_DESTROY and
    // WM_NCDESTROY, so handlers must cope with them after a partial creation.
    auto fail = [&]() -> HWND {
        if (FromHandle(h))
            DestroyWindow(h);
        return nullptr;
    };

    if (HasHooks(WH_CBT)) {
        CBT_CREATEWNDW cbt{&cs, nullptr};
        if (CallHooks(WH_CBT, HCBT_CREATEWND, reinterpret_cast<WPARAM>(h), reinterpret_cast<LPARAM>(&cbt)))
            return fail();
    }
    if (!SendMessageW(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)))
        return fail();
    if (!FromHandle(h))
        return nullptr;
    if (SendMessageW(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1)
        return fail();
    // Looked up again although w still holds the object: it is the handle that tells whether the
    // window survived WM_CREATE.
    Window* created = FromHandle(h);
    if (!created)
        return nullptr;
    created->creationDone = true;
    if (topLevel)
        GetWindowBackend().TopLevelCreated(h);
    if (created->parent && !(exStyle & WS_EX_NOPARENTNOTIFY))
        SendMessageW(created->parent->handle, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, static_cast<WORD>(created->id)),
                     reinterpret_cast<LPARAM>(h));
    if (!FromHandle(h))
        return nullptr;
    // Size and position messages are sent even if the geometry never changed, and before the
    // window is shown, so a procedure can lay out its children first.
    SendSizeAndMove(FromHandle(h));
    if (!FromHandle(h))
        return nullptr;
    if (style & WS_VISIBLE)
        ShowWindow(h, SW_SHOW);
    return FromHandle(h) ? h : nullptr;
}

BOOL DestroyWindow(HWND hwnd)
{
    Window* w = FromHandle(hwnd);
    // A window can be destroyed only by its own thread, and only once. The destroying test stops a
    // handler of WM_DESTROY from starting a second destruction.
    if (!w || w->destroying || w->thread.get() != &CurrentThread())
        return FALSE;
    if (HasHooks(WH_CBT) && CallHooks(WH_CBT, HCBT_DESTROYWND, reinterpret_cast<WPARAM>(hwnd), 0))
        return FALSE;
    auto pinned = Pin(hwnd);

    // Owned windows go first.
    std::vector<HWND> owned;
    // Copied as handles first, since destroying one owned window may take others with it;
    // DestroyWindow then returns FALSE for those and the loop goes on.
    for (auto& other : Windows().All())
        if (other->owner == hwnd && other.get() != w)
            owned.push_back(other->handle);
    for (HWND o : owned)
        DestroyWindow(o);
    if (!FromHandle(hwnd) || w->destroying)
        return TRUE;

    if (IsVisibleChain(w))
        ExposeWindowRect(w);
    bool wasTopLevel = !w->parent && !w->parked;
    w->style &= ~WS_VISIBLE;
    OnWindowDestroying(w);
    // A parent that is itself being destroyed isn't notified.
    if (w->parent && !(w->exStyle & WS_EX_NOPARENTNOTIFY) && !w->parent->destroying)
        SendMessageW(w->parent->handle, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, static_cast<WORD>(w->id)),
                     reinterpret_cast<LPARAM>(hwnd));

    std::vector<std::shared_ptr<Window>> dead;
    DestroyRecursive(w, dead);
    // WM_NCDESTROY goes bottom-up, then the handles die.
    for (auto& d : dead) {
        SendMessageW(d->handle, WM_NCDESTROY, 0, 0);
        ThreadState& ts = *d->thread;
        ts.timers.erase(std::remove_if(ts.timers.begin(), ts.timers.end(),
                                       [&](const TimerRecord& t) { return t.hwnd == d->handle; }),
                        ts.timers.end());
        SocketWindowDestroyed(ts, d->handle);
        CaretWindowDestroyed(d->handle);
        ScrollBarsWindowDestroyed(d->handle);
        DestroyWindowMenu(d.get());
        if (ts.mouseWindow == d->handle)
            ts.mouseWindow = nullptr;
        if (ts.leaveTracked == d->handle)
            ts.leaveTracked = nullptr;
        if (ts.hoverTracked == d->handle)
            ts.hoverTracked = nullptr;
        if (ts.lastClickWindow == d->handle)
            ts.lastClickWindow = nullptr;
    }
    // The links are cut in a separate pass, once all the messages are sent, so every WM_NCDESTROY
    // handler still sees an intact tree.
    for (auto& d : dead) {
        for (Window* c : d->children)
            c->parent = nullptr;
        d->children.clear();
    }
    DetachFromParent(w);
    // The handles die here, but dead and pinned still hold the objects. The memory is freed when
    // those go out of scope, or later if a pin further up the call stack remains.
    for (auto& d : dead) {
        ReleaseSurface(d.get());
        Windows().Remove(reinterpret_cast<uintptr_t>(d->handle));
    }
    if (wasTopLevel)
        GetWindowBackend().TopLevelDestroyed(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    return FromHandle(hwnd) != nullptr;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!proc || !IsWindow(hwnd))
        return 0;
    return proc(hwnd, message, wParam, lParam);
}

// ---- Tree ------------------------------------------------------------------------------------------------------

HWND GetParent(HWND hwnd)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return nullptr;
    if (w->parent)
        return w->parent->handle;
    // An owner is reported as the parent only for WS_POPUP windows. GetWindowLongPtrW with
    // GWLP_HWNDPARENT returns it for any window without a parent, and GetAncestor with GA_PARENT
    // never does.
    if (w->style & WS_POPUP)
        return w->owner;
    return nullptr;
}

// Moves a window to another parent, to the top level or, with HWND_MESSAGE, to the parked state.
// The rect is not converted: the same numbers then count from the new parent's client area. Null
// means either failure or that there was no parent before.
HWND SetParent(HWND child, HWND newParent)
{
    Window* w = FromHandle(child);
    if (!w || w->thread.get() != &CurrentThread())
        return nullptr;
    Window* target = nullptr;
    bool park = newParent == HWND_MESSAGE;
    if (!park && newParent) {
        target = FromHandle(newParent);
        // Also catches child == newParent. Without this test the parent links could form a loop
        // and walks such as Root would never end.
        if (!target || IsDescendant(w, target))
            return nullptr;
    }
    HWND oldParent = w->parent ? w->parent->handle : nullptr;
    bool wasRoot = !w->parent && !w->parked;
    if (IsVisibleChain(w))
        ExposeWindowRect(w);
    if (w->parent && w->parent->handle == newParent)
        return oldParent;
    ThreadState& ts = CurrentThread();
    Window* focus = FromHandle(ts.focus);
    // Must be worked out before the window is detached, while the focus window and the old tree
    // are unchanged. It is used once the new root is known.
    bool focusInside = focus && IsDescendant(w, focus);
    DetachFromParent(w);
    // A former root gives up its surface and its host window, because as a child it is drawn on
    // its new root's surface. The opposite move, further down, builds both again.
    if (wasRoot) {
        ReleaseSurface(w);
        GetWindowBackend().TopLevelDestroyed(child);
    }
    if (park) {
        w->parked = true;
        if (ts.active == child)
            ts.active = nullptr;
    } else if (target) {
        w->parent = target;
        // A reparented window goes to the top of its siblings, unlike a newly created one.
        target->children.insert(target->children.begin(), w);
    } else {
        InsertTopLevelFront(w);
        ResizeSurface(w);
        GetWindowBackend().TopLevelCreated(child);
    }
    // Focus may stay only within the active window's tree. If the new root isn't the active
    // window, focus is dropped rather than left in an inactive tree.
    if (focusInside) {
        Window* root = Root(w);
        if (!root || root->handle != ts.active)
            SetFocus(nullptr);
    }
    if (IsVisibleChain(w))
        InvalidateWindowArea(w, nullptr, true, true);
    return oldParent;
}

HWND GetAncestor(HWND hwnd, UINT flags)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return nullptr;
    switch (flags) {
    case GA_PARENT:
        return w->parent ? w->parent->handle : nullptr;
    case GA_ROOT:
        return Root(w)->handle;
    case GA_ROOTOWNER: {
        Window* r = Root(w);
        // Climbs alternately to the owner and to that owner's root, until a window has no living
        // owner. The count bounds the walk if owners form a loop.
        for (int guard = 0; r && r->owner && guard < 64; ++guard) {
            Window* o = FromHandle(r->owner);
            if (!o)
                break;
            r = Root(o);
        }
        return r ? r->handle : nullptr;
    }
    default:
        return nullptr;
    }
}

HWND GetWindow(HWND hwnd, UINT command)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return nullptr;
    const std::vector<Window*>* list = w->parent ? &w->parent->children : &g_topLevels;
    // A parked window has no parent and isn't in g_topLevels, so it isn't found there. Next and
    // previous then give null, while first and last still report the ends of the top-level list.
    auto it = std::find(list->begin(), list->end(), w);
    switch (command) {
    case GW_HWNDFIRST:
        return list->empty() ? nullptr : list->front()->handle;
    case GW_HWNDLAST:
        return list->empty() ? nullptr : list->back()->handle;
    case GW_HWNDNEXT:
        if (it == list->end() || it + 1 == list->end())
            return nullptr;
        return (*(it + 1))->handle;
    case GW_HWNDPREV:
        if (it == list->end() || it == list->begin())
            return nullptr;
        return (*(it - 1))->handle;
    case GW_OWNER:
        return w->owner;
    case GW_CHILD:
        return w->children.empty() ? nullptr : w->children.front()->handle;
    case GW_ENABLEDPOPUP:
        for (Window* t : g_topLevels)
            if (t->owner == hwnd && IsVisibleChain(t) && IsEnabledChain(t))
                return t->handle;
        return nullptr;
    default:
        return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd)
{
    // A null handle stands for the desktop, whose children are the top-level windows.
    // GetDesktopWindow returns null to match.
    if (!hwnd)
        return g_topLevels.empty() ? nullptr : g_topLevels.front()->handle;
    return GetWindow(hwnd, GW_CHILD);
}

HWND GetDesktopWindow()
{
    return nullptr;
}

BOOL IsChild(HWND parent, HWND hwnd)
{
    Window* p = FromHandle(parent);
    Window* w = FromHandle(hwnd);
    if (!p || !w || p == w)
        return FALSE;
    return IsDescendant(p, w) ? TRUE : FALSE;
}

// Visits each child and then its descendants before the next sibling. Handles are copied because
// the callback may create, move or destroy windows. FALSE from the callback passes up through all
// levels and stops the whole walk.
static BOOL EnumChildrenOf(Window* w, WNDENUMPROC proc, LPARAM lParam)
{
    std::vector<HWND> kids;
    for (Window* c : w->children)
        kids.push_back(c->handle);
    for (HWND k : kids) {
        Window* c = FromHandle(k);
        if (!c)
            continue;
        if (!proc(k, lParam))
            return FALSE;
        if (Window* again = FromHandle(k); again && !EnumChildrenOf(again, proc, lParam))
            return FALSE;
    }
    return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam)
{
    Window* w = FromHandle(parent);
    if (!w || !proc)
        return FALSE;
    EnumChildrenOf(w, proc, lParam);
    return TRUE;
}

// Leaves out windows being destroyed, which EnumWindows still reports. The result is a copy in
// z-order, so callers can destroy windows while going through it.
std::vector<HWND> GetThreadTopLevelWindows(DWORD threadId)
{
    std::vector<HWND> out;
    for (Window* t : g_topLevels)
        if (t->thread->id == threadId && !t->destroying)
            out.push_back(t->handle);
    return out;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam)
{
    if (!proc)
        return FALSE;
    for (HWND h : GetThreadTopLevelWindows(threadId))
        if (IsWindow(h) && !proc(h, lParam))
            return FALSE;
    return TRUE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam)
{
    if (!proc)
        return FALSE;
    std::vector<HWND> all;
    for (Window* t : g_topLevels)
        all.push_back(t->handle);
    for (HWND h : all)
        if (IsWindow(h) && !proc(h, lParam))
            return FALSE;
    return TRUE;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName)
{
    // A null argument matches anything. Class names ignore case, titles must match exactly, and
    // the frontmost match is returned. The text is read directly, with no WM_GETTEXT sent.
    for (Window* t : g_topLevels) {
        if (className && !IS_INTRESOURCE(className) && !EqualsNoCase(t->cls->name, className))
            continue;
        if (windowName && t->text != windowName)
            continue;
        return t->handle;
    }
    return nullptr;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId)
{
    Window* w = FromHandle(hwnd);
    // The process id is written even when the window doesn't exist; only the return value, 0,
    // tells that.
    if (processId)
        *processId = static_cast<DWORD>(getpid());
    return w ? w->thread->id : 0;
}

DWORD GetCurrentThreadId()
{
    return CurrentThread().id;
}

// ---- Per-window data ---------------------------------------------------------------------------------------------

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(w->parent ? w->parent->handle : w->owner);
    case GWLP_ID:
        // Mirrors CreateWindowExW: a child, including one without a parent, has an id and other
        // windows have a menu.
        return w->parent || (w->style & WS_CHILD) ? w->id : reinterpret_cast<LONG_PTR>(w->menu);
    case GWL_STYLE:
        return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_USERDATA:
        return w->userData;
    default: {
        LONG_PTR v = 0;
        return ReadExtra(w->extra, index, v) ? v : 0;
    }
    }
}

// Returns the previous value, or 0 on failure, so a previous value of 0 can't be told from an
// error. The old value is read before anything changes, because messages sent along the way may
// alter the window.
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return 0;
    LONG_PTR old = GetWindowLongPtrW(hwnd, index);
    switch (index) {
    case GWLP_WNDPROC:
        if (!value)
            return 0;
        w->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWLP_HINSTANCE:
        w->instance = reinterpret_cast<HINSTANCE>(value);
        break;
    case GWLP_HWNDPARENT: {
        if (w->parent)
            return 0;
        Window* o = FromHandle(reinterpret_cast<HWND>(value));
        if (value && (!o || IsDescendant(w, o)))
            return 0;
        // Refuses a loop of owners. If A is owned by B and B is now to be owned by A, the walk
        // starts at A, goes on to its owner B, finds w and returns 0. It compares roots because
        // owners are stored as roots, and it stops where an owner no longer exists.
        for (Window* walk = o ? Root(o) : nullptr; walk; walk = walk->owner ? Root(FromHandle(walk->owner)) : nullptr) {
            if (walk == w)
                return 0;
            if (!walk->owner || !FromHandle(walk->owner))
                break;
        }
        w->owner = o ? Root(o)->handle : nullptr;
        break;
    }
    case GWLP_ID:
        if (w->parent || (w->style & WS_CHILD))
            w->id = value;
        else
            w->menu = reinterpret_cast<HMENU>(value);
        break;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
        struct {
            DWORD oldStyle, newStyle;
        } change{static_cast<DWORD>(old), static_cast<DWORD>(value)};
        WPARAM which = static_cast<WPARAM>(index);
        // The handler gets a pointer to change and may rewrite newStyle, so the style is taken
        // from the struct afterwards and not from value. The window is looked up again for the
        // usual reason. Setting WS_VISIBLE here stores only the bit; showing a window needs
        // ShowWindow.
        SendMessageW(hwnd, WM_STYLECHANGING, which, reinterpret_cast<LPARAM>(&change));
        w = FromHandle(hwnd);
        if (!w)
            return 0;
        if (index == GWL_STYLE)
            w->style = change.newStyle;
        else
            w->exStyle = change.newStyle;
        SendMessageW(hwnd, WM_STYLECHANGED, which, reinterpret_cast<LPARAM>(&change));
        break;
    }
    case GWLP_USERDATA:
        w->userData = value;
        break;
    default:
        if (!WriteExtra(w->extra, index, value))
            return 0;
    }
    return old;
}

LONG GetWindowLongW(HWND hwnd, int index)
{
    // Cuts the value to 32 bits. Where pointers are wider, procedures and other pointers must go
    // through the Ptr versions.
    return static_cast<LONG>(GetWindowLongPtrW(hwnd, index));
}

LONG SetWindowLongW(HWND hwnd, int index, LONG value)
{
    return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text)
{
    if (!IsWindow(hwnd))
        return FALSE;
    // Text goes through messages, so a window procedure can store it in its own way. A null text
    // is replaced so that the handler receives a valid pointer.
    return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")) ? TRUE : FALSE;
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int capacity)
{
    if (!buffer || capacity <= 0)
        return 0;
    // Terminates the buffer first, so the caller has a valid string even if the window is gone or
    // the handler writes nothing.
    buffer[0] = 0;
    if (!IsWindow(hwnd))
        return 0;
    return static_cast<int>(
        SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(capacity), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND hwnd)
{
    return IsWindow(hwnd) ? static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

std::u16string GetWindowTextString(HWND hwnd)
{
    int n = GetWindowTextLengthW(hwnd);
    if (n <= 0)
        return {};
    // One more place than the length, because the capacity passed on includes the terminator. The
    // string is then cut to the count really copied, which may be smaller if the text changed
    // between the two messages.
    std::u16string s(static_cast<size_t>(n) + 1, u'\0');
    int got = GetWindowTextW(hwnd, s.data(), n + 1);
    s.resize(static_cast<size_t>(std::max(got, 0)));
    return s;
}

int GetDlgCtrlID(HWND hwnd)
{
    Window* w = FromHandle(hwnd);
    return w && (w->parent || (w->style & WS_CHILD)) ? static_cast<int>(w->id) : 0;
}

BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE value)
{
    Window* w = FromHandle(hwnd);
    if (!w || !name || IS_INTRESOURCE(name))
        return FALSE;
    w->props[name] = value;
    return TRUE;
}

HANDLE GetPropW(HWND hwnd, LPCWSTR name)
{
    Window* w = FromHandle(hwnd);
    if (!w || !name || IS_INTRESOURCE(name))
        return nullptr;
    auto it = w->props.find(name);
    return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemovePropW(HWND hwnd, LPCWSTR name)
{
    Window* w = FromHandle(hwnd);
    if (!w || !name || IS_INTRESOURCE(name))
        return nullptr;
    auto it = w->props.find(name);
    if (it == w->props.end())
        return nullptr;
    HANDLE v = it->second;
    w->props.erase(it);
    return v;
}

// ---- Geometry ---------------------------------------------------------------------------------------------------

BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    Window* w = FromHandle(hwnd);
    if (!w || !rect)
        return FALSE;
    *rect = ScreenRect(w);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    Window* w = FromHandle(hwnd);
    if (!w || !rect)
        return FALSE;
    RECT c = ClientRectInWindow(w);
    *rect = RECT{0, 0, c.right - c.left, c.bottom - c.top};
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

// Changes position, size, z-order and visibility in one step. It settles the geometry with the
// window, exposes the old area, stores the new state, then informs the backend, activates and
// finally sends WM_WINDOWPOSCHANGED. Coordinates are screen ones for a root and parent client ones
// for a child.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    Window* w = FromHandle(hwnd);
    if (!w || w->thread.get() != &CurrentThread())
        return FALSE;
    WINDOWPOS pos;
    pos.hwnd = hwnd;
    pos.hwndInsertAfter = insertAfter;
    // With SWP_NOMOVE or SWP_NOSIZE the current values are filled in, so the rest of the function
    // works on a complete rectangle and the arguments are ignored.
    pos.x = (flags & SWP_NOMOVE) ? w->rect.left : x;
    pos.y = (flags & SWP_NOMOVE) ? w->rect.top : y;
    pos.cx = (flags & SWP_NOSIZE) ? w->rect.right - w->rect.left : std::max(width, 0);
    pos.cy = (flags & SWP_NOSIZE) ? w->rect.bottom - w->rect.top : std::max(height, 0);
    pos.flags = flags;
    if (!(flags & SWP_NOSENDCHANGING)) {
        SendMessageW(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
        w = FromHandle(hwnd);
        if (!w)
            return FALSE;
        // Clamped a second time because the WM_WINDOWPOSCHANGING handler can write any size into
        // pos.
        pos.cx = std::max(pos.cx, 0);
        pos.cy = std::max(pos.cy, 0);
    }
    RECT newRect{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    bool moved = newRect.left != w->rect.left || newRect.top != w->rect.top;
    bool sized = (newRect.right - newRect.left) != (w->rect.right - w->rect.left) ||
                 (newRect.bottom - newRect.top) != (w->rect.bottom - w->rect.top);
    bool isRoot = !w->parent;
    bool redraw = !(flags & SWP_NOREDRAW);
    bool zChange = !(flags & SWP_NOZORDER);

    // Runs while w->rect still holds the old place, which is the area that has to be repainted
    // underneath.
    if ((moved || sized || zChange) && !isRoot && redraw && IsVisibleChain(w))
        ExposeWindowRect(w);
    w->rect = newRect;
    // While a window is minimized or maximized, the restore position must not be overwritten by a
    // passing geometry.
    if (w->showState == SW_SHOWNORMAL)
        w->normalRect = newRect;

    if (zChange) {
        if (w->parent) {
            auto& list = w->parent->children;
            list.erase(std::remove(list.begin(), list.end(), w), list.end());
            if (insertAfter == HWND_BOTTOM) {
                list.push_back(w);
            } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
                list.insert(list.begin(), w);
            } else {
                Window* after = FromHandle(insertAfter);
                auto it = std::find(list.begin(), list.end(), after);
                // Inserts directly below the given sibling. If that window isn't a sibling, w goes
                // to the top.
                list.insert(it == list.end() ? list.begin() : it + 1, w);
            }
        } else if (!w->parked) {
            if (insertAfter == HWND_TOPMOST)
                w->exStyle |= WS_EX_TOPMOST;
            else if (insertAfter == HWND_NOTOPMOST)
                w->exStyle &= ~WS_EX_TOPMOST;
            if (insertAfter == HWND_BOTTOM) {
                InsertTopLevelBack(w);
            } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
                // Raises the windows it owns as well. The topmost bit is changed just above,
                // because the insertion functions choose the group by it.
                BringTopLevelToFront(w);
            } else if (Window* after = FromHandle(insertAfter); after && IsTopLevelListed(after)) {
                RemoveTopLevel(w);
                auto it = std::find(g_topLevels.begin(), g_topLevels.end(), after);
                g_topLevels.insert(it + 1, w);
            }
        }
    }

    bool showChanged = false;
    if ((flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) {
        ApplyShow(w, true);
        showChanged = true;
    } else if ((flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) {
        ApplyShow(w, false);
        showChanged = true;
    }
    if (isRoot && !w->parked && sized)
        ResizeSurface(w);
    // A root that only moves needs no repaint, as its surface content is unchanged. A child that
    // moves or changes z-order does, as its place on the shared surface is affected. ApplyShow has
    // already invalidated a window that was just shown.
    if (redraw && IsVisibleChain(w) && (sized || (!isRoot && (moved || zChange)) || (flags & SWP_FRAMECHANGED)) &&
        !showChanged)
        InvalidateWindowArea(w, nullptr, true, true);
    if (isRoot && !w->parked && (moved || sized))
        GetWindowBackend().TopLevelGeometryChanged(hwnd, w->rect);
    if (isRoot && !w->parked && !(flags & SWP_NOACTIVATE) && IsVisibleChain(w) && !(w->exStyle & WS_EX_NOACTIVATE))
        ActivateWindow(w, WA_ACTIVE);
    if (!FromHandle(hwnd))
        return TRUE;
    pos.x = newRect.left;
    pos.y = newRect.top;
    // Tells the handler what really changed, not what was asked for: a move to the same place is
    // reported with SWP_NOMOVE.
    if (!moved)
        pos.flags |= SWP_NOMOVE;
    if (!sized)
        pos.flags |= SWP_NOSIZE;
    SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    return TRUE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement)
{
    Window* w = FromHandle(hwnd);
    if (!w || !placement)
        return FALSE;
    placement->flags = 0;
    placement->showCmd = static_cast<UINT>(!(w->style & WS_VISIBLE) ? SW_HIDE : w->showState);
    // The current rect counts as the normal position only in the normal state; otherwise the rect
    // saved on leaving that state is used.
    placement->rcNormalPosition = w->showState == SW_SHOWNORMAL ? w->rect : w->normalRect;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement)
{
    Window* w = FromHandle(hwnd);
    if (!w || !placement)
        return FALSE;
    const RECT& r = placement->rcNormalPosition;
    // Stored first, so that a window now minimized or maximized returns to this position when it
    // is restored.
    w->normalRect = r;
    if (w->showState == SW_SHOWNORMAL)
        SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(hwnd, static_cast<int>(placement->showCmd));
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point)
{
    Window* w = FromHandle(hwnd);
    if (!w || !point)
        return FALSE;
    POINT o = ClientOriginScreen(w);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point)
{
    Window* w = FromHandle(hwnd);
    if (!w || !point)
        return FALSE;
    POINT o = ClientOriginScreen(w);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count)
{
    POINT a{0, 0}, b{0, 0};
    if (from) {
        Window* w = FromHandle(from);
        if (!w)
            return 0;
        a = ClientOriginScreen(w);
    }
    if (to) {
        Window* w = FromHandle(to);
        if (!w)
            return 0;
        b = ClientOriginScreen(w);
    }
    // A null handle stands for the screen, with origin (0, 0). With client origins (100, 50) and
    // (30, 20) each point moves by (70, 30), and the result packs 70 into the low word and 30 into
    // the high word. Zero is returned on failure and also when the two origins coincide.
    int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

HWND WindowFromPoint(POINT screenPoint)
{
    Window* w = HitTest(screenPoint, nullptr);
    return w ? w->handle : nullptr;
}

HWND ChildWindowFromPoint(HWND parent, POINT clientPoint)
{
    Window* p = FromHandle(parent);
    if (!p)
        return nullptr;
    RECT c = ClientRectInWindow(p);
    RECT bounds{0, 0, c.right - c.left, c.bottom - c.top};
    if (!PtInRect(&bounds, clientPoint))
        return nullptr;
    // Looks at direct children only, from top to bottom, and includes hidden and disabled ones. No
    // message is sent, unlike WindowFromPoint. A point in the client area but on no child gives
    // the parent itself.
    for (Window* child : p->children)
        if (PtInRect(&child->rect, clientPoint))
            return child->handle;
    return parent;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL hasMenu, DWORD exStyle)
{
    if (!rect)
        return FALSE;
    // Measure the frame on a probe window of a known size.
    constexpr int kProbe = 1000;
    // ClientRectInWindow does the measuring, so the result follows the same frame rules as real
    // windows. A WS_CHILD with WS_BORDER has a client area of {1, 1, 999, 999}, which grows the
    // caller's rect by 1 on each side. The menu bar is added separately because hasMenu, not a
    // menu handle, asks for it.
    Window probe;
    probe.style = style;
    probe.exStyle = exStyle;
    probe.rect = RECT{0, 0, kProbe, kProbe};
    RECT c = ClientRectInWindow(&probe);
    if (hasMenu && !(style & WS_CHILD))
        c.top += GetSystemMetrics(SM_CYMENU);
    rect->left -= c.left;
    rect->top -= c.top;
    rect->right += kProbe - c.right;
    rect->bottom += kProbe - c.bottom;
    return TRUE;
}

// ---- Visibility and state -----------------------------------------------------------------------------------------

BOOL ShowWindow(HWND hwnd, int command)
{
    // Returns whether the window was visible before, not whether the call succeeded. The new show
    // state and geometry are applied before the window becomes visible, so it first appears at its
    // final size.
    Window* w = FromHandle(hwnd);
    if (!w || w->thread.get() != &CurrentThread())
        return FALSE;
    BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    bool isRoot = !w->parent && !w->parked;
    if (command == SW_HIDE) {
        if (!wasVisible)
            return FALSE;
        SendMessageW(hwnd, WM_SHOWWINDOW, FALSE, 0);
        if ((w = FromHandle(hwnd)) == nullptr)
            return wasVisible;
        // Read before hiding, since ApplyShow may change the active window. Only then is a
        // successor chosen, when w no longer counts as visible.
        bool wasActive = w->thread->active == hwnd;
        ApplyShow(w, false);
        if (wasActive && isRoot)
            ActivateWindow(NextActivationCandidate(w), WA_ACTIVE);
        return wasVisible;
    }
    int newState = w->showState;
    bool activate = isRoot && !(w->exStyle & WS_EX_NOACTIVATE);
    switch (command) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        newState = SW_SHOWMINIMIZED;
        activate = activate && command == SW_SHOWMINIMIZED;
        break;
    case SW_SHOWMAXIMIZED:
        // Children can't be maximized here; for them the command only shows the window.
        newState = isRoot ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
        newState = SW_SHOWNORMAL;
        break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
        activate = false;
        break;
    case SW_SHOW:
        break;
    default:
        return wasVisible;
    }
    if (!wasVisible) {
        SendMessageW(hwnd, WM_SHOWWINDOW, TRUE, 0);
        if ((w = FromHandle(hwnd)) == nullptr)
            return wasVisible;
    }
    if (newState != w->showState && isRoot) {
        // Saves the place to return to. A window at {40, 40, 680, 520} maximized on a 1920 by 1080
        // screen gets {0, 0, 1920, 1080}, and restoring brings the saved rect back. Minimizing
        // leaves the rect alone, so going from maximized to minimized and then to normal also ends
        // at the saved rect.
        if (w->showState == SW_SHOWNORMAL)
            w->normalRect = w->rect;
        w->showState = newState;
        if (newState == SW_SHOWMAXIMIZED) {
            SIZE screen = GetWindowBackend().ScreenSize();
            w->rect = RECT{0, 0, screen.cx, screen.cy};
        } else if (newState == SW_SHOWNORMAL) {
            w->rect = w->normalRect;
        }
        ResizeSurface(w);
        GetWindowBackend().TopLevelGeometryChanged(hwnd, w->rect);
        SendSizeAndMove(w);
        if ((w = FromHandle(hwnd)) == nullptr)
            return wasVisible;
        if (newState == SW_SHOWMINIMIZED && w->thread->active == hwnd)
            ActivateWindow(NextActivationCandidate(w), WA_ACTIVE);
    }
    if (!wasVisible)
        ApplyShow(w, true);
    if (activate && newState != SW_SHOWMINIMIZED && FromHandle(hwnd))
        ActivateWindow(w, WA_ACTIVE);
    return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd)
{
    Window* w = FromHandle(hwnd);
    return w && IsVisibleChain(w) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (enable && wasDisabled) {
        w->style &= ~WS_DISABLED;
        SendMessageW(hwnd, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        // Sent while the window is still enabled, so that it can end a drag or a menu before input
        // is cut off. The bit is set only if it survives.
        SendMessageW(hwnd, WM_CANCELMODE, 0, 0);
        if ((w = FromHandle(hwnd)) == nullptr)
            return wasDisabled;
        w->style |= WS_DISABLED;
        OnWindowDisabled(w);
        SendMessageW(hwnd, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    Window* w = FromHandle(hwnd);
    // Tests the window's own bit only, not those of its ancestors as IsEnabledChain does.
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd)
{
    Window* w = FromHandle(hwnd);
    return w && w->showState == SW_SHOWMINIMIZED ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd)
{
    Window* w = FromHandle(hwnd);
    return w && w->showState == SW_SHOWMAXIMIZED ? TRUE : FALSE;
}

BOOL BringWindowToTop(HWND hwnd)
{
    // The zeros are ignored because of the two flags. SWP_NOACTIVATE is absent, so a visible root
    // is activated as well as raised.
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// ---- Rectangles --------------------------------------------------------------------------------------------------

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom)
{
    if (!rect)
        return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT* rect)
{
    return SetRect(rect, 0, 0, 0, 0);
}

BOOL CopyRect(RECT* dest, const RECT* source)
{
    if (!dest || !source)
        return FALSE;
    *dest = *source;
    return TRUE;
}

BOOL OffsetRect(RECT* rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL InflateRect(RECT* rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL PtInRect(const RECT* rect, POINT p)
{
    // Left and top are inside, right and bottom are not: {0, 0, 10, 10} contains (9, 9) but not
    // (10, 10). Neighbouring rectangles thus never share a point, which hit testing relies on.
    return rect && p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom ? TRUE : FALSE;
}

BOOL IsRectEmpty(const RECT* rect)
{
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top ? TRUE : FALSE;
}

BOOL EqualRect(const RECT* a, const RECT* b)
{
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom ? TRUE
                                                                                                              : FALSE;
}

BOOL IntersectRect(RECT* dest, const RECT* a, const RECT* b)
{
    if (!dest || !a || !b)
        return FALSE;
    // Computed in a local first, so dest may be the same rect as a or b. Rectangles that only
    // touch, such as {0, 0, 10, 10} and {10, 0, 20, 10}, give left 10 and right 10 and count as
    // not intersecting; dest is then cleared.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (r.right <= r.left || r.bottom <= r.top) {
        *dest = RECT{};
        return FALSE;
    }
    *dest = r;
    return TRUE;
}

BOOL UnionRect(RECT* dest, const RECT* a, const RECT* b)
{
    if (!dest || !a || !b)
        return FALSE;
    // An empty rect must not take part, or its coordinates would stretch the result. Otherwise the
    // union is the bounding box, gap included: {0, 0, 10, 10} and {20, 5, 30, 15} give {0, 0, 30,
    // 15}.
    if (IsRectEmpty(a)) {
        *dest = *b;
    } else if (IsRectEmpty(b)) {
        *dest = *a;
    } else {
        *dest = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                     std::max(a->bottom, b->bottom)};
    }
    return IsRectEmpty(dest) ? FALSE : TRUE;
}

// ---- Reset --------------------------------------------------------------------------------------------------------

void ResetWindowSystemForTesting()
{
    ThreadState& ts = CurrentThread();
    // Windows go first, while hooks, timers and menus still exist, because destroying them runs
    // ordinary procedures. The loop repeats for windows created meanwhile and gives up after four
    // rounds, for example when a hook keeps refusing.
    for (int round = 0; round < 4; ++round) {
        auto all = Windows().All();
        if (all.empty())
            break;
        for (auto& w : all)
            if (!w->parent && w->thread.get() == &ts && IsWindow(w->handle))
                DestroyWindow(w->handle);
    }
    ts.timers.clear();
    ts.hooks.clear();
    ts.sockets.clear();
    {
        // The message queue and the quit state are cleared under ts.mutex; the other fields are
        // written without it, by the thread they belong to.
        std::lock_guard<std::mutex> lock(ts.mutex);
        ts.queue.clear();
        ts.incomingSent.clear();
        ts.quitPosted = false;
        ts.quitCode = 0;
    }
    ts.active = ts.focus = ts.capture = nullptr;
    ts.mouseWindow = ts.leaveTracked = ts.hoverTracked = ts.lastClickWindow = nullptr;
    ts.lastClickTime = 0;
    ts.modalDepth = 0;
    ResetMenus();
    ResetClipboard();
    ResetCaret();
    ResetInput();
    g_cascade = 0;
    // Locked only at the end, since handlers run by the destruction above may look up classes and
    // need this mutex. Clearing the flag makes the next CreateWindowExW register the built-in
    // classes again.
    std::lock_guard<std::mutex> lock(g_classMutex);
    g_classes.clear();
    g_builtinsRegistered = false;
}

int GetSystemMetrics(int index)
{
    SIZE screen = GetWindowBackend().ScreenSize();
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXVIRTUALSCREEN:
        return screen.cx;
    case SM_CYSCREEN:
    case SM_CYFULLSCREEN:
    case SM_CYVIRTUALSCREEN:
        return screen.cy;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return StylePainter::kScrollBarSize;
    case SM_CYCAPTION:
        return 23;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return StylePainter::kBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return StylePainter::kClientEdge;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYMENU:
        // MenuBarHeight and AdjustWindowRectEx use this value, so it shifts the client area of
        // every top-level window with a menu.
        return StylePainter::kMenuBarHeight;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CXMIN:
        return 112;
    case SM_CYMIN:
        return 27;
    case SM_CMONITORS:
        return 1;
    case SM_SWAPBUTTON:
        return 0;
    default:
        return 0;
    }
}

HINSTANCE GetModuleHandleW(LPCWSTR moduleName)
{
    // One module: the program. Resources of any module come through the resource provider.
    if (moduleName)
        return nullptr;
    // A fixed non-null value that stands for the program. Nothing is looked up or loaded, so
    // callers can only compare it or pass it on.
    return reinterpret_cast<HINSTANCE>(uintptr_t{0x400000});
}
