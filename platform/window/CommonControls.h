#pragma once
// The common controls: trackbar, up-down, progress bar, tab control, tree view, list view,
// tooltips, status bar and tool bar, as window classes of this layer (registered with the built-in
// classes), with the records their messages and notifications carry, and image lists.
//
// Behaviour worth knowing:
// - Every notification goes to the control's parent as WM_NOTIFY with the control's id; the tool
//   bar's target can be changed (TB_SETPARENT); tooltips notify the window of the tool.
// - The trackbar reports through WM_HSCROLL / WM_VSCROLL (TB_* request codes, the trackbar as
//   lParam); the up-down sends UDN_DELTAPOS before every step, also at the end of its range, so
//   an up-down with an empty or inverted range still reports clicks.
// - Messages that change a control from code (TBM_SETPOS, TCM_SETCURSEL, TVM_SELECTITEM ...)
//   notify exactly as their Win32 counterparts do: the tab control and the trackbar stay silent,
//   the tree view and the list view report the change.
// - List views draw in report mode (columns with a header row); the other view modes show the
//   same rows as a single column.

#include "platform/window/WindowConstants.h"
#include "platform/window/WindowTypes.h"

// ---- Class names ---------------------------------------------------------------------------------
inline constexpr const char16_t* TRACKBAR_CLASSW = u"msctls_trackbar32";
inline constexpr const char16_t* UPDOWN_CLASSW = u"msctls_updown32";
inline constexpr const char16_t* PROGRESS_CLASSW = u"msctls_progress32";
inline constexpr const char16_t* WC_TABCONTROLW = u"SysTabControl32";
inline constexpr const char16_t* WC_TREEVIEWW = u"SysTreeView32";
inline constexpr const char16_t* WC_LISTVIEWW = u"SysListView32";
inline constexpr const char16_t* TOOLTIPS_CLASSW = u"tooltips_class32";
inline constexpr const char16_t* STATUSCLASSNAMEW = u"msctls_statusbar32";
inline constexpr const char16_t* TOOLBARCLASSNAMEW = u"ToolbarWindow32";

struct INITCOMMONCONTROLSEX {
    DWORD dwSize = sizeof(INITCOMMONCONTROLSEX);
    DWORD dwICC = 0;
};
// The classes are built in; this only checks the record, as callers test the answer.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);

// ---- Text callbacks and custom draw --------------------------------------------------------------
inline const LPWSTR LPSTR_TEXTCALLBACKW = reinterpret_cast<LPWSTR>(intptr_t{-1});

struct NMCUSTOMDRAW {
    NMHDR hdr;
    DWORD dwDrawStage = 0;
    HDC hdc = nullptr;
    RECT rc;
    DWORD_PTR dwItemSpec = 0;
    UINT uItemState = 0;
    LPARAM lItemlParam = 0;
};

struct NMMOUSE {
    NMHDR hdr;
    DWORD_PTR dwItemSpec = 0;
    DWORD_PTR dwItemData = 0;
    POINT pt;
    LPARAM dwHitInfo = 0;
};

struct NMKEY {
    NMHDR hdr;
    UINT nVKey = 0;
    UINT uFlags = 0;
};

// ---- Image lists -----------------------------------------------------------------------------------
struct ImageListTag;
using HIMAGELIST = ImageListTag*;

// flags: ILC_COLOR32 / ILC_COLOR24 (the images keep their colours either way) and ILC_MASK.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
// The bitmap is cut into images of the list's width, left to right. A mask (1 bit per pixel, set
// bits transparent) is used when the list has ILC_MASK. Answers the first new index or -1.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// Pixels of the mask colour become transparent.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor);
BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask);
BOOL ImageList_Remove(HIMAGELIST list, int index); // -1 removes every image
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC hdc, int x, int y, UINT style);
// Draws the image with reduced opacity (the look of disabled tool bar buttons).
BOOL ImageList_DrawFaded(HIMAGELIST list, int index, HDC hdc, int x, int y);

// ---- Up-down -----------------------------------------------------------------------------------------
struct UDACCEL {
    UINT nSec = 0;
    UINT nInc = 0;
};

struct NMUPDOWN {
    NMHDR hdr;
    int iPos = 0;
    int iDelta = 0;
};

// ---- Progress bar --------------------------------------------------------------------------------------
struct PBRANGE {
    int iLow = 0;
    int iHigh = 0;
};

// ---- Tab control -----------------------------------------------------------------------------------------
struct TCITEMW {
    UINT mask = 0;
    DWORD dwState = 0;
    DWORD dwStateMask = 0;
    LPWSTR pszText = nullptr;
    int cchTextMax = 0;
    int iImage = -1;
    LPARAM lParam = 0;
};

struct TCHITTESTINFO {
    POINT pt;
    UINT flags = 0;
};

struct NMTCKEYDOWN {
    NMHDR hdr;
    WORD wVKey = 0;
    UINT flags = 0;
};

// ---- Tree view -----------------------------------------------------------------------------------------------
struct TreeItemTag;
using HTREEITEM = TreeItemTag*;

inline const HTREEITEM TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<uintptr_t>(-0x10000));
inline const HTREEITEM TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<uintptr_t>(-0x0FFFF));
inline const HTREEITEM TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<uintptr_t>(-0x0FFFE));
inline const HTREEITEM TVI_SORT = reinterpret_cast<HTREEITEM>(static_cast<uintptr_t>(-0x0FFFD));

struct TVITEMW {
    UINT mask = 0;
    HTREEITEM hItem = nullptr;
    UINT state = 0;
    UINT stateMask = 0;
    LPWSTR pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0;
    int iSelectedImage = 0;
    int cChildren = 0;
    LPARAM lParam = 0;
};

struct TVINSERTSTRUCTW {
    HTREEITEM hParent = nullptr;
    HTREEITEM hInsertAfter = nullptr;
    TVITEMW item;
};

struct NMTREEVIEWW {
    NMHDR hdr;
    UINT action = 0;
    TVITEMW itemOld;
    TVITEMW itemNew;
    POINT ptDrag;
};

struct NMTVDISPINFOW {
    NMHDR hdr;
    TVITEMW item;
};

struct NMTVKEYDOWN {
    NMHDR hdr;
    WORD wVKey = 0;
    UINT flags = 0;
};

struct TVHITTESTINFO {
    POINT pt;
    UINT flags = 0;
    HTREEITEM hItem = nullptr;
};

using PFNTVCOMPARE = int (*)(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

struct TVSORTCB {
    HTREEITEM hParent = nullptr;
    PFNTVCOMPARE lpfnCompare = nullptr;
    LPARAM lParam = 0;
};

// ---- List view -------------------------------------------------------------------------------------------------
struct LVCOLUMNW {
    UINT mask = 0;
    int fmt = 0;
    int cx = 0;
    LPWSTR pszText = nullptr;
    int cchTextMax = 0;
    int iSubItem = 0;
    int iImage = 0;
    int iOrder = 0;
};

struct LVITEMW {
    UINT mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    UINT state = 0;
    UINT stateMask = 0;
    LPWSTR pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0;
    LPARAM lParam = 0;
    int iIndent = 0;
};

struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction;
    LPARAM lParam = 0;
};

struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction;
    LPARAM lParam = 0;
    UINT uKeyFlags = 0;
};

struct NMLVDISPINFOW {
    NMHDR hdr;
    LVITEMW item;
};

struct NMLVKEYDOWN {
    NMHDR hdr;
    WORD wVKey = 0;
    UINT flags = 0;
};

struct NMLVCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    COLORREF clrText = 0;
    COLORREF clrTextBk = 0;
    int iSubItem = 0;
};

struct LVHITTESTINFO {
    POINT pt;
    UINT flags = 0;
    int iItem = -1;
    int iSubItem = 0;
};

struct LVFINDINFOW {
    UINT flags = 0;
    LPCWSTR psz = nullptr;
    LPARAM lParam = 0;
    POINT pt;
    UINT vkDirection = 0;
};

using PFNLVCOMPARE = int (*)(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

// ---- Tooltips ----------------------------------------------------------------------------------------------------
struct TTTOOLINFOW {
    UINT cbSize = sizeof(TTTOOLINFOW);
    UINT uFlags = 0;
    HWND hwnd = nullptr; // the window that holds the tool and receives its notifications
    UINT_PTR uId = 0; // the tool's id, or its window with TTF_IDISHWND
    RECT rect; // the tool's area in hwnd's client coordinates (not with TTF_IDISHWND)
    HINSTANCE hinst = nullptr;
    LPWSTR lpszText = nullptr; // a text, a string-table number (MAKEINTRESOURCEW) or LPSTR_TEXTCALLBACKW
    LPARAM lParam = 0;
    void* lpReserved = nullptr;
};

struct NMTTDISPINFOW {
    NMHDR hdr;
    LPWSTR lpszText = nullptr;
    WCHAR szText[80] = {};
    HINSTANCE hinst = nullptr;
    UINT uFlags = 0;
    LPARAM lParam = 0;
};

// ---- Tool bar -------------------------------------------------------------------------------------------------------
struct TBBUTTON {
    int iBitmap = 0;
    int idCommand = 0;
    BYTE fsState = 0;
    BYTE fsStyle = 0;
    BYTE bReserved[6] = {};
    DWORD_PTR dwData = 0;
    INT_PTR iString = 0; // a text pointer, or the index of a string added with TB_ADDSTRINGW
};

// hInst null: nID is a bitmap handle whose images are appended to the tool bar's image list.
struct TBADDBITMAP {
    HINSTANCE hInst = nullptr;
    UINT_PTR nID = 0;
};

struct NMTOOLBARW {
    NMHDR hdr;
    int iItem = 0;
    TBBUTTON tbButton;
    int cchText = 0;
    LPWSTR pszText = nullptr;
    RECT rcButton;
};

struct NMTBHOTITEM {
    NMHDR hdr;
    int idOld = 0;
    int idNew = 0;
    DWORD dwFlags = 0;
};
