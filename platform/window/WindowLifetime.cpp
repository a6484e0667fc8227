// Creating and destroying windows, calling their procedures, and the reset between tests.

#include "platform/window/HeadlessBackend.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowInternal.h"

#include <algorithm>

namespace winsys {

namespace {

// Default geometry of top-level windows created with CW_USEDEFAULT.
constexpr int kDefaultX = 40;
constexpr int kDefaultY = 40;
constexpr int kDefaultCascade = 24;
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

int g_cascade = 0; // the offset of the next default-placed top-level window

// Sends WM_DESTROY from the top down but fills dead from the bottom up. For A with children B and
// C, and D inside B, the messages go A, B, D, C while dead ends as D, B, C, A, the order
// DestroyWindow then uses for WM_NCDESTROY. Setting destroying before the message makes a nested
// DestroyWindow on the same window return FALSE instead of starting over.
void DestroyRecursive(Window* w, std::vector<std::shared_ptr<Window>>& dead)
{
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
    for (HWND k : kids)
        if (Window* c = FromHandle(k); c && !c->destroying)
            DestroyRecursive(c, dead);
    dead.push_back(pinned);
}

} // namespace

// ---- Procedures ----------------------------------------------------------------------------------------

LRESULT CallProcedure(Window* w, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The pin holds a reference for the length of the call. A procedure may destroy its own
    // window, and removing the table entry could otherwise free the Window while this function is
    // still using it.
    auto pinned = Pin(w->handle);
    if (!pinned || !w->proc)
        return 0;
    return w->proc(w->handle, message, wParam, lParam);
}

} // namespace winsys

using namespace winsys;

// ---- Creation ----------------------------------------------------------------------------------------------

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menuOrId, HINSTANCE instance, void* param)
{
    RegisterBuiltinClasses();
    auto cls = FindClass(className);
    if (!cls)
        return nullptr;
    Window* parentWindow = nullptr;
    bool parked = false;
    HWND owner = nullptr;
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
        // An owner is stored as a root window. If the caller passes a control inside a dialog, the
        // dialog's root becomes the owner.
        owner = Root(ownerWindow)->handle;
    }
    if (parentWindow && parentWindow->thread.get() != &CurrentThread())
        return nullptr;

    auto w = std::make_shared<Window>();
    w->cls = cls;
    w->thread = CurrentThreadShared();
    w->proc = cls->proc;
    // WS_VISIBLE is held back so that the window counts as hidden while WM_NCCREATE and WM_CREATE
    // run; ShowWindow at the end sets it. The style in cs still carries the caller's bit.
    w->style = style & ~WS_VISIBLE;
    if (!(style & WS_CHILD))
        w->style |= WS_CLIPSIBLINGS;
    w->exStyle = exStyle;
    w->owner = owner;
    w->instance = instance;
    w->extra.assign(static_cast<size_t>(cls->windowExtraBytes), 0);
    if (style & WS_CHILD)
        w->id = reinterpret_cast<LONG_PTR>(menuOrId);
    else
        w->menu = menuOrId;

    bool topLevel = !parentWindow && !parked;
    if (topLevel) {
        if (x == CW_USEDEFAULT) {
            x = kDefaultX + g_cascade;
            y = kDefaultY + g_cascade;
            // The offset runs 0, 24, 48 and so on up to 168; then 168 + 24 = 192 wraps to 0, so
            // the ninth default-placed window lands on (40, 40) again.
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
    width = std::max(width, 0);
    height = std::max(height, 0);
    w->rect = RECT{x, y, x + width, y + height};
    w->normalRect = w->rect;

    // The handle must exist and the window must be linked before the first message, because hooks,
    // SendMessageW and handlers work by HWND. From here on a handler may destroy the window, hence
    // the FromHandle checks that follow the messages.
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
    if (!w || w->destroying || w->thread.get() != &CurrentThread())
        return FALSE;
    if (HasHooks(WH_CBT) && CallHooks(WH_CBT, HCBT_DESTROYWND, reinterpret_cast<WPARAM>(hwnd), 0))
        return FALSE;
    auto pinned = Pin(hwnd);

    // Owned windows go first.
    std::vector<HWND> owned;
    for (auto& other : Windows().All())
        if (other->owner == hwnd && other.get() != w)
            owned.push_back(other->handle);
    for (HWND o : owned)
        DestroyWindow(o);
    // A handler of an owned window can destroy this one in turn. The pin keeps w readable for the
    // destroying test, and TRUE tells the caller that the window is gone or already on its way
    // out.
    if (!FromHandle(hwnd) || w->destroying)
        return TRUE;

    if (IsVisibleChain(w))
        ExposeWindowRect(w);
    // DetachFromParent clears parent and parked further down, so the kind of window has to be
    // recorded here for the backend call at the end.
    bool wasTopLevel = !w->parent && !w->parked;
    w->style &= ~WS_VISIBLE;
    OnWindowDestroying(w);
    if (w->parent && !(w->exStyle & WS_EX_NOPARENTNOTIFY) && !w->parent->destroying)
        SendMessageW(w->parent->handle, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, static_cast<WORD>(w->id)),
                     reinterpret_cast<LPARAM>(hwnd));

    std::vector<std::shared_ptr<Window>> dead;
    DestroyRecursive(w, dead);
    // WM_NCDESTROY goes bottom-up, then the handles die.
    for (auto& d : dead) {
        // The handle still resolves during WM_NCDESTROY. Timers, caret, menu and the thread's
        // remembered handles are cleared after it, so a timer that the handler sets for this
        // window is removed too.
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
    for (auto& d : dead) {
        // A child can be absent from dead, for example when its own destruction is already running
        // further up the call stack. Clearing its parent pointer keeps it from pointing at a
        // Window about to be freed.
        for (Window* c : d->children)
            c->parent = nullptr;
        d->children.clear();
    }
    DetachFromParent(w);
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

// ---- Reset --------------------------------------------------------------------------------------------------------

void ResetWindowSystemForTesting()
{
    ThreadState& ts = CurrentThread();
    // Handlers can create new windows while others are being destroyed, and a WH_CBT hook can
    // refuse a destruction, so the sweep repeats. Four rounds bound it. Only roots of the calling
    // thread are passed to DestroyWindow; their children go with them.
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
    ResetClasses();
}
