// What the built-in controls share: owner drawing through the parent and the parent's choice of
// background colours.

#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowInternal.h"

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

}  // namespace winsys
