#pragma once
// Menus: a menu bar at the top of a top-level window and popup menus tracked by TrackPopupMenu,
// with items found by command id (searching submenus) or by position; checked, radio, disabled,
// default and owner-drawn items (WM_MEASUREITEM and WM_DRAWITEM go to the owner window, with
// CtlType ODT_MENU and hwndItem the menu handle); submenus open on hover or the right arrow key.
// A chosen command is posted to the owner as WM_COMMAND (wParam MAKEWPARAM(id, 0)), or answered
// with TPM_RETURNCMD.
//
// XML format (one <menu>, or several inside a <resources> root, found by id):
//
//   <menu id="260">
//     <popup text="&amp;Edit">
//       <item id="57643" text="&amp;Undo&#9;Ctrl+Z"/>
//       <separator/>
//       <item id="57634" text="Select &amp;all" checked="1" disabled="1" radio="1" default="1"/>
//       <item id="300" ownerdraw="1" data="7"/>
//       <popup text="More"> ... </popup>
//     </popup>
//   </menu>
//
// The root is a menu bar; context menus take its first popup (GetSubMenu(menu, 0)). A tab in an
// item's text separates the shortcut, which is drawn right-aligned.

#include "platform/window/WindowConstants.h"
#include "platform/window/WindowTypes.h"

#include <string_view>

HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu); // destroys its submenus too
BOOL IsMenu(HMENU menu);
HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name);
HMENU ParseMenuXml(std::string_view xml, unsigned id);

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrSubmenu, LPCWSTR text);
BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubmenu, LPCWSTR text);
BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubmenu, LPCWSTR text);
BOOL InsertMenuItemW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info);
BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOW* info);
BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags); // destroys a submenu it removes
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags); // keeps it
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);

// The menu's own data word (MIM_MENUDATA); the other MENUINFO parts are not kept.
inline constexpr DWORD MIM_MENUDATA = 0x00000008;
struct MENUINFO {
    DWORD cbSize = sizeof(MENUINFO);
    DWORD fMask = 0;
    DWORD dwStyle = 0;
    UINT cyMax = 0;
    void* hbrBack = nullptr;
    DWORD dwContextHelpID = 0;
    ULONG_PTR dwMenuData = 0;
};
BOOL SetMenuInfo(HMENU menu, const MENUINFO* info);
BOOL GetMenuInfo(HMENU menu, MENUINFO* info);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags); // previous MF_CHECKED state, or -1
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags); // previous state, or -1
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int capacity, UINT flags);
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);

BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
BOOL DrawMenuBar(HWND hwnd);

// Runs its own loop until an item is chosen or the menu is dismissed (Escape, a click outside).
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, TPMPARAMS* params);
BOOL EndMenu();
// Screen rectangle of an item of the menu bar of hwnd, or of an open popup menu (hwnd null).
BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT position, RECT* rect);
// The innermost popup window being tracked, or null.
HWND GetTrackedMenuWindow();
// Posted to an open popup menu window: presses the item at position wParam as a click on it does
// (a submenu opens, a command is chosen), for assistive programs that press items by name.
inline constexpr UINT MN_PRESSITEM = WM_USER + 0x01E0;
// How many menu handles exist (made or loaded and not yet destroyed): what leak checks count.
size_t CountLiveMenus();
