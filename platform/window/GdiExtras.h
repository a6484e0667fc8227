#pragma once
// What the GDI layer adds for the program's own drawing utilities: device capabilities (the
// resolution fonts are scaled by), icons with pixels loaded from the program's resources and drawn
// into a device context, and text drawn with DrawTextExW.
//
// Icons: LoadImageW (IMAGE_ICON) and LoadIconW with a module read the picture "ICON/<n>.png" of the
// resources (the language bundle first); the icon keeps its pixels until DestroyIcon. Icons without
// pixels (the stock ones) are drawn by the controls that show them, not by DrawIconEx.

#include "platform/window/WindowConstants.h"
#include "platform/window/WindowTypes.h"

typedef struct _cairo_surface cairo_surface_t;

inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;

inline constexpr UINT LR_DEFAULTCOLOR = 0x0000;
inline constexpr UINT LR_DEFAULTSIZE = 0x0040;
inline constexpr UINT DI_MASK = 0x0001;
inline constexpr UINT DI_IMAGE = 0x0002;
inline constexpr UINT DI_NORMAL = 0x0003;
inline constexpr UINT DI_COMPAT = 0x0004;
inline constexpr UINT DI_DEFAULTSIZE = 0x0008;

// The resolution of the screen, which every device context reports (96 unless the back end or a
// test sets another).
void SetScreenDpi(int dotsPerInch);
int GetScreenDpi();
int GetDeviceCaps(HDC hdc, int index);

HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags);
// Whether the icon carries pixels, and its size.
bool GetIconSize(HICON icon, SIZE* size);
// The icon's pixels (premultiplied ARGB32), kept by the icon; null for icons without pixels.
cairo_surface_t* GetIconSurface(HICON icon);
// Its picture for a surface of scale device pixels per unit (a HiDPI screen's): scale times the
// pixels each way, with that device scale; kept by the icon. At scale 1 its own pixels.
cairo_surface_t* GetIconSurfaceAtScale(HICON icon, int scale);
// Draws the icon's pixels over what is there, scaled to width x height (0: its own size); on a
// surface of more device pixels per unit, its picture at that scale.
BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flicker, UINT flags);
// The icon's shape (its alpha) filled with one colour, as a disabled picture is drawn.
BOOL DrawIconMonochrome(HDC hdc, int x, int y, HICON icon, int width, int height, COLORREF colour);

struct DRAWTEXTPARAMS {
    UINT cbSize = sizeof(DRAWTEXTPARAMS);
    int iTabLength = 0;
    int iLeftMargin = 0;
    int iRightMargin = 0;
    UINT uiLengthDrawn = 0;
};
int DrawTextExW(HDC hdc, LPWSTR text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params);

namespace winsys {
// For LoadIconW: the icon of the picture resource, null when there is none.
HICON LoadPixelIcon(HINSTANCE instance, unsigned number, int width, int height);
bool DestroyPixelIcon(HICON icon);
} // namespace winsys
