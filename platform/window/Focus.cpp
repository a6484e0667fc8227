// Keyboard focus, activation of top-level windows and mouse capture, with the message order the
// user-interface code relies on:
//   switching top-level windows: WM_NCACTIVATE(old, FALSE), WM_ACTIVATE(old, WA_INACTIVE),
//   WM_KILLFOCUS(focus in old, 0), WM_NCACTIVATE(new, TRUE), WM_ACTIVATE(new, how), then the new
//   window's focus (WM_SETFOCUS) from its WM_ACTIVATE handling;
//   moving the focus: WM_KILLFOCUS(old, new) then WM_SETFOCUS(new, old); a handler that moves the
//   focus elsewhere during WM_KILLFOCUS wins.

#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowInternal.h"

namespace winsys {

namespace {

// Clears the focus before sending WM_KILLFOCUS, so a handler that calls GetFocus sees none.
// SetFocus sends the message itself when moving between windows, since it must notice a handler
// that moved the focus.
void KillFocusTo(ThreadState& ts, HWND newFocus)
{
    HWND old = ts.focus;
    if (!old)
        return;
    ts.focus = nullptr;
    if (IsWindow(old))
        SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(newFocus), 0);
}

} // namespace

// Makes top the active window, or leaves none active when it is null. Hooks and handlers run on
// the way and may destroy windows, so handles are resolved again after messages instead of keeping
// Window pointers.
void ActivateWindow(Window* top, WORD how)
{
    ThreadState& ts = CurrentThread();
    if (!FromHandle(ts.active))
        ts.active = nullptr;
    HWND newHandle = top ? top->handle : nullptr;
    if (top && (top->parent || top->parked || top->destroying))
        return;
    if (newHandle == ts.active) {
        if (top)
            BringTopLevelToFront(top);
        return;
    }
    if (newHandle && HasHooks(WH_CBT)) {
        CBTACTIVATESTRUCT cbt{how == WA_CLICKACTIVE ? TRUE : FALSE, ts.active};
        // A non-zero answer vetoes the activation before the old window has received a message.
        if (CallHooks(WH_CBT, HCBT_ACTIVATE, reinterpret_cast<WPARAM>(newHandle), reinterpret_cast<LPARAM>(&cbt)))
            return;
        if (!IsWindow(newHandle))
            return;
    }
    HWND old = ts.active;
    if (old) {
        SendMessageW(old, WM_NCACTIVATE, FALSE, 0);
        SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0),
                     reinterpret_cast<LPARAM>(newHandle));
    }
    Window* focus = FromHandle(ts.focus);
    Window* newTop = FromHandle(newHandle);
    // The focus is taken away unless it already lies inside the new top-level window.
    if (focus && (!newTop || Root(focus) != newTop))
        KillFocusTo(ts, nullptr);
    newTop = FromHandle(newHandle);
    // If the new window died during the deactivation messages, no window is active afterwards.
    ts.active = newTop ? newHandle : nullptr;
    if (newTop)
        BringTopLevelToFront(newTop);
    GetWindowBackend().ActiveWindowChanged(ts.active);
    if (newTop) {
        SendMessageW(newHandle, WM_NCACTIVATE, TRUE, 0);
        if (IsWindow(newHandle))
            SendMessageW(newHandle, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(newHandle) ? 1 : 0),
                         reinterpret_cast<LPARAM>(old));
    }
}

void OnWindowDestroying(Window* w)
{
    // Uses the state of the thread that owns the window, which need not be the calling one.
    ThreadState& ts = *w->thread;
    if (Window* c = FromHandle(ts.capture); c && IsDescendant(w, c)) {
        HWND h = ts.capture;
        ts.capture = nullptr;
        SendMessageW(h, WM_CAPTURECHANGED, 0, 0);
        GetWindowBackend().CaptureChanged(nullptr);
    }
    if (Window* f = FromHandle(ts.focus); f && IsDescendant(w, f))
        KillFocusTo(ts, nullptr);
    if (!w->parent && ts.active == w->handle)
        ActivateWindow(NextActivationCandidate(w), WA_ACTIVE);
    // ActivateWindow can return early, for example on a hook's veto, so the handle of the dying
    // window is cleared here as well.
    if (ts.active == w->handle)
        ts.active = nullptr;
}

void OnWindowHidden(Window* w)
{
    ThreadState& ts = *w->thread;
    if (Window* c = FromHandle(ts.capture); c && IsDescendant(w, c))
        ReleaseCapture();
}

void OnWindowDisabled(Window* w)
{
    ThreadState& ts = *w->thread;
    // Going through SetFocus means that a CBT hook is asked and can keep the focus where it is.
    if (Window* f = FromHandle(ts.focus); f && IsDescendant(w, f))
        SetFocus(nullptr);
}

} // namespace winsys

using namespace winsys;

// Returns the previous focus window, or null when the request is refused or nothing had the focus.
HWND SetFocus(HWND hwnd)
{
    ThreadState& ts = CurrentThread();
    if (!FromHandle(ts.focus))
        ts.focus = nullptr;
    HWND old = ts.focus;
    if (!hwnd) {
        if (old && HasHooks(WH_CBT) && CallHooks(WH_CBT, HCBT_SETFOCUS, 0, reinterpret_cast<LPARAM>(old)))
            return nullptr;
        KillFocusTo(ts, nullptr);
        return old;
    }
    Window* w = FromHandle(hwnd);
    if (!w || w->thread.get() != &ts || w->destroying || !IsEnabledChain(w))
        return nullptr;
    Window* root = Root(w);
    if (root->parked)
        return nullptr;
    if (hwnd == old)
        return old;
    if (HasHooks(WH_CBT) &&
        CallHooks(WH_CBT, HCBT_SETFOCUS, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(old)))
        return nullptr;
    // Activating the root may already set the focus from its WM_ACTIVATE handling, or destroy the
    // target. Both are checked, and old is read again for the messages below.
    if (root->handle != ts.active) {
        ActivateWindow(root, WA_ACTIVE);
        if (!IsWindow(hwnd))
            return nullptr;
        if (ts.focus == hwnd)
            return old;
        old = ts.focus;
    }
    if (old) {
        // ts.focus still holds old during this message, so a different value afterwards shows that
        // the handler chose another focus.
        SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
        if (ts.focus != old)
            return old; // the handler moved the focus itself
    }
    if (!IsWindow(hwnd) || !IsEnabledChain(FromHandle(hwnd)))
        return old;
    // Stored before WM_SETFOCUS, so GetFocus in the handler returns hwnd. The handler may move the
    // focus on, hence the test before the default button is updated.
    ts.focus = hwnd;
    SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    if (ts.focus == hwnd)
        UpdateDefaultButton(hwnd);
    return old;
}

HWND GetFocus()
{
    ThreadState& ts = CurrentThread();
    return FromHandle(ts.focus) ? ts.focus : nullptr;
}

HWND SetActiveWindow(HWND hwnd)
{
    ThreadState& ts = CurrentThread();
    HWND old = FromHandle(ts.active) ? ts.active : nullptr;
    Window* w = FromHandle(hwnd);
    if (!w || w->thread.get() != &ts)
        return nullptr;
    ActivateWindow(Root(w), WA_ACTIVE);
    return old;
}

HWND GetActiveWindow()
{
    ThreadState& ts = CurrentThread();
    return FromHandle(ts.active) ? ts.active : nullptr;
}

HWND GetForegroundWindow()
{
    return GetActiveWindow();
}

BOOL SetForegroundWindow(HWND hwnd)
{
    // SetActiveWindow also returns null when no window was active before; the second test tells
    // that success from a failure.
    return SetActiveWindow(hwnd) || GetActiveWindow() == GetAncestor(hwnd, GA_ROOT) ? TRUE : FALSE;
}

HWND SetCapture(HWND hwnd)
{
    ThreadState& ts = CurrentThread();
    Window* w = FromHandle(hwnd);
    HWND old = FromHandle(ts.capture) ? ts.capture : nullptr;
    if (!w || w->thread.get() != &ts)
        return old;
    if (old == hwnd)
        return old;
    // Stored before the message, so a handler that asks GetCapture sees the new owner. The back
    // end is then told whatever the handler left in place.
    ts.capture = hwnd;
    if (old)
        SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    GetWindowBackend().CaptureChanged(ts.capture);
    return old;
}

BOOL ReleaseCapture()
{
    ThreadState& ts = CurrentThread();
    HWND old = FromHandle(ts.capture) ? ts.capture : nullptr;
    // Cleared before WM_CAPTURECHANGED, so GetCapture returns null inside the handler.
    ts.capture = nullptr;
    if (old) {
        SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
        GetWindowBackend().CaptureChanged(nullptr);
    }
    return TRUE;
}

HWND GetCapture()
{
    ThreadState& ts = CurrentThread();
    return FromHandle(ts.capture) ? ts.capture : nullptr;
}
