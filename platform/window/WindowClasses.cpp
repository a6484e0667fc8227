// Window classes: registered by name, found by name or atom, with their extra bytes; the built-in
// classes are registered the first time any class is looked for.

#include "platform/window/Gdi.h"
#include "platform/window/Window.h"
#include "platform/window/WindowInternal.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace winsys {

namespace {

std::mutex g_classMutex;
std::vector<std::shared_ptr<WindowClass>> g_classes;
ATOM g_nextAtom = 0xC000;
bool g_builtinsRegistered = false;

} // namespace

// Pointer-sized values in a class's or window's extra bytes; false outside them.
bool ReadExtra(const std::vector<uint8_t>& bytes, int index, LONG_PTR& value)
{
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

HBRUSH ClassBackgroundBrush(HBRUSH background)
{
    uintptr_t v = reinterpret_cast<uintptr_t>(background);
    if (v > 0 && v <= 32)
        return GetSysColorBrush(static_cast<int>(v - 1));
    return background;
}

void RegisterBuiltinClasses()
{
    if (g_builtinsRegistered)
        return;
    g_builtinsRegistered = true;
    RegisterDialogClass();
    RegisterControlClasses();
    RegisterMenuClass();
}

void ResetClasses()
{
    std::lock_guard<std::mutex> lock(g_classMutex);
    g_classes.clear();
    g_builtinsRegistered = false;
}

} // namespace winsys

using namespace winsys;

// ---- Classes --------------------------------------------------------------------------------------------

ATOM RegisterClassExW(const WNDCLASSEXW* wc)
{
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
    case GCLP_WNDPROC:
        c.proc = reinterpret_cast<WNDPROC>(value);
        break;
    default:
        if (!WriteExtra(c.classExtra, index, value))
            return 0;
    }
    return old;
}

HINSTANCE GetModuleHandleW(LPCWSTR moduleName)
{
    // One module: the program. Resources of any module come through the resource provider.
    if (moduleName)
        return nullptr;
    return reinterpret_cast<HINSTANCE>(uintptr_t{0x400000});
}
