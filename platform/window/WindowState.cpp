// Showing, hiding, minimising, maximising and enabling windows.

#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowInternal.h"

namespace winsys {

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
        if (IsVisibleChain(w))
            ExposeWindowRect(w);
        w->style &= ~WS_VISIBLE;
        OnWindowHidden(w);
        if (!w->parent && !w->parked)
            GetWindowBackend().TopLevelShown(w->handle, false);
    }
}

} // namespace winsys

using namespace winsys;

// ---- Visibility and state -----------------------------------------------------------------------------------------

BOOL ShowWindow(HWND hwnd, int command)
{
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
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}
