/*
 * Gives window code the Win32 names for integers, handles, records and macros on top of
 * fixed-width standard types, so LONG stays 32 bits where the platform's own long is 64. The
 * structs are plain aggregates and the functions compute from their arguments alone, so there is
 * no shared state and no order of calls. Values meet in a message: the MAKE functions and
 * HandleToLParam build its wParam, lParam or result, and the word, coordinate and handle functions
 * take them apart again.
 */
#pragma once
// Basic value types of the window system: the handle types, the message record, rectangles,
// points and the small packing helpers the window procedures use on wParam/lParam.
//
// Handles are opaque pointer-sized values. Window, menu, accelerator, hook, DC and GDI object
// handles carry a slot index and a generation counter, so a handle whose object was destroyed is
// recognised as invalid even after its slot is reused. They fit in an LPARAM/WPARAM, so a window
// handle can travel in a message as the Win32 messages expect (WM_COMMAND's control, ...).

#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = int32_t;
using ULONG = uint32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using BOOL = int;
using ATOM = uint16_t;
using WCHAR = char16_t;
using LPWSTR = char16_t*;
using LPCWSTR = const char16_t*;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using DWORD_PTR = uintptr_t;
using COLORREF = uint32_t;

// Kept as macros, guarded, because GLib defines the same two names the same way: whichever header
// comes first wins and both agree on the values.
#ifndef FALSE
#define FALSE 0
#endif
#ifndef TRUE
#define TRUE 1
#endif

// Distinct pointer types so the compiler keeps handle kinds apart. Never dereferenced.
struct WindowHandleTag;
struct MenuHandleTag;
struct AcceleratorHandleTag;
struct HookHandleTag;
struct DeviceContextTag;
struct PenTag;
struct BrushTag;
struct FontTag;
struct BitmapTag;
struct CursorTag;
struct IconTag;
// HINSTANCE and HMODULE both point to this tag and so are one type. HANDLE, HGLOBAL and HGDIOBJ
// are void*, so a typed handle converts to them silently but needs a cast on the way back.
struct ModuleTag;
struct DropTag;
struct RegionTag;

using HWND = WindowHandleTag*;
using HMENU = MenuHandleTag*;
using HACCEL = AcceleratorHandleTag*;
using HHOOK = HookHandleTag*;
using HDC = DeviceContextTag*;
using HPEN = PenTag*;
using HBRUSH = BrushTag*;
using HFONT = FontTag*;
using HBITMAP = BitmapTag*;
using HCURSOR = CursorTag*;
using HICON = IconTag*;
using HINSTANCE = ModuleTag*;
using HMODULE = ModuleTag*;
using HDROP = DropTag*;
using HRGN = RegionTag*;
using HANDLE = void*;
using HGLOBAL = void*;
using HGDIOBJ = void*;

struct POINT {
    LONG x = 0;
    LONG y = 0;
};

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
    // The character a key-down produces on the keyboard it came from (0: derive it from the key).
    DWORD lPrivate = 0;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
using HOOKPROC = LRESULT (*)(int code, WPARAM, LPARAM);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
using SUBCLASSPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM, UINT_PTR idSubclass, DWORD_PTR refData);

// cbSize is set by its initialiser, so a memset after the declaration would wipe it; the same
// holds for the other structs that store their own sizeof. In Win32 lpszMenuName may carry a
// MAKEINTRESOURCEW number, so test it with IS_INTRESOURCE before reading it as text.
struct WNDCLASSEXW {
    UINT cbSize = sizeof(WNDCLASSEXW);
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    LPCWSTR lpszMenuName = nullptr;
    LPCWSTR lpszClassName = nullptr;
    HICON hIconSm = nullptr;
};

// The geometry runs cy, cx, y, x, the reverse of WINDOWPOS. All four are int, so a positional
// initialiser in x, y, cx, cy order compiles and silently mixes up position and size.
struct CREATESTRUCTW {
    void* lpCreateParams = nullptr;
    HINSTANCE hInstance = nullptr;
    HMENU hMenu = nullptr;
    HWND hwndParent = nullptr;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    LONG style = 0;
    LPCWSTR lpszName = nullptr;
    LPCWSTR lpszClass = nullptr;
    DWORD dwExStyle = 0;
};

struct WINDOWPOS {
    HWND hwnd = nullptr;
    HWND hwndInsertAfter = nullptr;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
};

struct WINDOWPLACEMENT {
    UINT length = sizeof(WINDOWPLACEMENT);
    UINT flags = 0;
    UINT showCmd = 0;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = 0;
    RECT rcPaint;
    BOOL fRestore = 0;
    BOOL fIncUpdate = 0;
    BYTE rgbReserved[32] = {};
};

struct NMHDR {
    HWND hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    UINT code = 0;
};

struct COPYDATASTRUCT {
    ULONG_PTR dwData = 0;
    DWORD cbData = 0;
    void* lpData = nullptr;
};

struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = 0;
    UINT itemState = 0;
    HWND hwndItem = nullptr;
    HDC hDC = nullptr;
    RECT rcItem;
    ULONG_PTR itemData = 0;
};

struct MEASUREITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemWidth = 0;
    UINT itemHeight = 0;
    ULONG_PTR itemData = 0;
};

struct CBTACTIVATESTRUCT {
    BOOL fMouse = 0;
    HWND hWndActive = nullptr;
};

struct CBT_CREATEWNDW {
    CREATESTRUCTW* lpcs = nullptr;
    HWND hwndInsertAfter = nullptr;
};

struct TRACKMOUSEEVENT {
    DWORD cbSize = sizeof(TRACKMOUSEEVENT);
    DWORD dwFlags = 0;
    HWND hwndTrack = nullptr;
    DWORD dwHoverTime = 0;
};

struct ACCEL {
    BYTE fVirt = 0;
    WORD key = 0;
    WORD cmd = 0;
};

struct MENUITEMINFOW {
    UINT cbSize = sizeof(MENUITEMINFOW);
    UINT fMask = 0;
    UINT fType = 0;
    UINT fState = 0;
    UINT wID = 0;
    HMENU hSubMenu = nullptr;
    HBITMAP hbmpChecked = nullptr;
    HBITMAP hbmpUnchecked = nullptr;
    ULONG_PTR dwItemData = 0;
    LPWSTR dwTypeData = nullptr;
    UINT cch = 0;
    HBITMAP hbmpItem = nullptr;
};

struct TPMPARAMS {
    UINT cbSize = sizeof(TPMPARAMS);
    RECT rcExclude;
};

struct LOGFONTW {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    WCHAR lfFaceName[32] = {};
};

struct TEXTMETRICW {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
};

struct BITMAPINFOHEADER {
    DWORD biSize = sizeof(BITMAPINFOHEADER);
    LONG biWidth = 0;
    LONG biHeight = 0;
    WORD biPlanes = 1;
    WORD biBitCount = 0;
    DWORD biCompression = 0;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};

struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // One entry stands for a table of variable length after the header, so sizeof(BITMAPINFO) is
    // 44 bytes and covers a single colour. A 256-colour table needs 40 + 256 * 4 = 1064 bytes.
    RGBQUAD bmiColors[1];
};

struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 1;
    WORD bmBitsPixel = 32;
    void* bmBits = nullptr;
};

// Packing helpers (the Win32 macros as functions).
constexpr WORD LOWORD(uintptr_t v)
{
    return static_cast<WORD>(v & 0xFFFF);
}
// Takes bits 16 to 31 only; the mask drops the upper half of a 64-bit value, so a sign-extended
// lParam gives the same word as an unextended one.
constexpr WORD HIWORD(uintptr_t v)
{
    return static_cast<WORD>((v >> 16) & 0xFFFF);
}
constexpr BYTE LOBYTE(uintptr_t v)
{
    return static_cast<BYTE>(v & 0xFF);
}
// Both words widen to DWORD before the shift, since a WORD would promote to signed int and a high
// word of 0x8000 or more would run into the sign bit. MAKELONG(0x0001, 0x8000) has the bits
// 0x80000001, a negative LONG.
constexpr LONG MAKELONG(WORD lo, WORD hi)
{
    return static_cast<LONG>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}
// The step through DWORD stops the LONG's sign from spreading: a high word of 0x8000 gives
// 0x80000000, with the upper half of a 64-bit WPARAM zero. MAKELPARAM and MAKELRESULT do
// sign-extend, so compare packed values by their words, not as whole numbers.
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi)
{
    return static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(lo, hi)));
}
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi)
{
    return static_cast<LPARAM>(MAKELONG(lo, hi));
}
constexpr LRESULT MAKELRESULT(WORD lo, WORD hi)
{
    return static_cast<LRESULT>(MAKELONG(lo, hi));
}
// Goes through SHORT because coordinates can be negative, as on a monitor left of the primary one:
// a low word of 0xFFF6 comes back as -10, where LOWORD alone would give 65526.
constexpr int GET_X_LPARAM(LPARAM lp)
{
    return static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lp)));
}
constexpr int GET_Y_LPARAM(LPARAM lp)
{
    return static_cast<SHORT>(HIWORD(static_cast<uintptr_t>(lp)));
}
constexpr SHORT GET_WHEEL_DELTA_WPARAM(WPARAM wp)
{
    return static_cast<SHORT>(HIWORD(wp));
}
constexpr WORD GET_KEYSTATE_WPARAM(WPARAM wp)
{
    return LOWORD(wp);
}
// Red goes in the lowest byte: RGB(0x12, 0x34, 0x56) is 0x00563412. An RGBQUAD starts with blue
// instead, so converting between the two means swapping red and blue.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b)
{
    return static_cast<COLORREF>(r | (g << 8) | (b << 16));
}
constexpr BYTE GetRValue(COLORREF c)
{
    return static_cast<BYTE>(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c)
{
    return static_cast<BYTE>((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c)
{
    return static_cast<BYTE>((c >> 16) & 0xFF);
}

// Integer resource names: a number smuggled through a text pointer.
inline LPCWSTR MAKEINTRESOURCEW(unsigned id)
{
    // The mask keeps the result in the range IS_INTRESOURCE accepts; an id of 65537 wraps to 1.
    return reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(id & 0xFFFF));
}
// Any value below 65536 counts as a number, null included, so a caller that treats null as absent
// must check for it first.
inline bool IS_INTRESOURCE(LPCWSTR p)
{
    return (reinterpret_cast<uintptr_t>(p) >> 16) == 0;
}
inline unsigned ResourceNumber(LPCWSTR p)
{
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p) & 0xFFFF);
}

// Handles travel in messages as numbers.
template <typename H> inline LPARAM HandleToLParam(H h)
{
    return reinterpret_cast<LPARAM>(h);
}
// H appears only in the return type, so the caller has to name it explicitly. The cast checks
// neither the kind of handle nor that it still names a live object.
template <typename H> inline H LParamToHandle(LPARAM v)
{
    return reinterpret_cast<H>(v);
}
