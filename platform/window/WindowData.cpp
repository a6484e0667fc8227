// What a window carries: its long values and extra bytes, its text, its id and its properties.

#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowInternal.h"

#include <algorithm>

using namespace winsys;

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
    return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")) ? TRUE : FALSE;
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int capacity)
{
    if (!buffer || capacity <= 0)
        return 0;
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
