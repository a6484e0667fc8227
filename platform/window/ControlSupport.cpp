// What the built-in controls share: owner drawing through the parent and the parent's choice of
// background colours.

#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowInternal.h"

#include <algorithm>

namespace winsys {

void SendOwnerDraw(HWND control, HDC dc, UINT controlType, UINT itemState)
{
    HWND parent = GetParent(control);
    if (!parent)
        return;
    DRAWITEMSTRUCT dis;
    dis.CtlType = controlType;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(control));
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = itemState | (IsWindowEnabled(control) ? 0u : ODS_DISABLED);
    dis.hwndItem = control;
    dis.hDC = dc;
    GetClientRect(control, &dis.rcItem);
    SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

void FillControlBackground(HWND control, HDC dc, UINT ctlColorMessage)
{
    HWND parent = GetParent(control);
    auto brush = parent ? reinterpret_cast<HBRUSH>(SendMessageW(parent, ctlColorMessage, reinterpret_cast<WPARAM>(dc),
                                                                reinterpret_cast<LPARAM>(control)))
                        : nullptr;
    RECT r;
    GetClientRect(control, &r);
    FillRect(dc, &r, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
}

void NotifyParent(HWND control, WORD code)
{
    if (HWND parent = GetParent(control))
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
                     reinterpret_cast<LPARAM>(control));
}

LONG_PTR ControlStateWord(HWND control)
{
    return GetWindowLongPtrW(control, 0);
}

DWORD ControlStyle(HWND control)
{
    return static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
}

void RegisterControlClass(LPCWSTR name, WNDPROC proc, UINT classStyle, LPCWSTR cursor)
{
    WNDCLASSEXW wc;
    wc.style = classStyle;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = sizeof(void*);
    wc.hCursor = LoadCursorW(nullptr, cursor);
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
}

LRESULT CopyTextToBuffer(std::u16string_view text, WPARAM capacity, LPARAM buffer)
{
    auto* out = reinterpret_cast<LPWSTR>(buffer);
    if (!out || capacity == 0)
        return 0;
    size_t n = std::min<size_t>(text.size(), capacity - 1);
    std::copy_n(text.data(), n, out);
    out[n] = 0;
    return static_cast<LRESULT>(n);
}

} // namespace winsys
