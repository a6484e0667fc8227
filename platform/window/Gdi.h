#pragma once
// A small GDI over cairo for the code that paints with GDI calls: device contexts for windows
// (painting and outside painting), memory DCs with bitmaps, pens, brushes, fonts (drawn through
// Pango), text out, rectangles, lines, blits and DIB pixels. Shapes are drawn without
// anti-aliasing and on the pixel grid GDI uses (the right and bottom edges are exclusive).
//
// Code that draws with cairo directly takes the DC's cairo context (GetDCCairoContext): its origin
// and clip are the DC's; report what was drawn with MarkDCChanged so it shows at once.

#include "platform/window/WindowConstants.h"
#include "platform/window/WindowTypes.h"

#include <string>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

// ---- Device contexts ------------------------------------------------------------------------
// A window DC draws straight into the window's backing store and shows at once; it may be held
// for as long as a drag lasts. GetDC(nullptr) gives a DC for measuring text.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
HDC CreateCompatibleDC(HDC hdc);
// A memory DC drawing onto an image surface of the caller (ARGB32, RGB24 or A1; it keeps a
// reference), so GDI calls and cairo draw the same pixels. No bitmap is selected into it; null
// for a surface that is no image surface. DeleteDC frees it.
HDC CreateSurfaceDC(cairo_surface_t* surface);
BOOL DeleteDC(HDC hdc);
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int savedIndex); // negative: relative to the newest
HWND WindowFromDC(HDC hdc);
cairo_t* GetDCCairoContext(HDC hdc);
void MarkDCChanged(HDC hdc, const RECT* logicalArea); // null: everything inside the clip

// ---- Objects -----------------------------------------------------------------------------------
HGDIOBJ GetStockObject(int index);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type); // type: OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP
// Deleting an object still selected into a DC fails and leaves it usable.
BOOL DeleteObject(HGDIOBJ object);
int GetObjectW(HGDIOBJ object, int size, void* out);
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HFONT CreateFontIndirectW(const LOGFONTW* font);
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCWSTR faceName);
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
// A 32-bit bitmap of width x height units holding scale x scale pixels a unit (1 to 4; a HiDPI
// window's scale), for pictures a window keeps to show pixel for pixel. DCs draw on it, and blit
// from and to it, in units; GetPixel and SetPixel read and write a unit's pixels.
HBITMAP CreateScaledBitmap(int width, int height, int scale);
// bits: rows top to bottom, 1 or 32 bits per pixel (32: bytes blue, green, red, unused).
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// 24- and 32-bit DIB sections; *bits receives the pixels in DIB layout (bottom-up when biHeight > 0).
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// The bitmap's pixels as a cairo surface (RGB24), for code that composes with cairo.
cairo_surface_t* GetBitmapSurface(HBITMAP bitmap);

// ---- Attributes ----------------------------------------------------------------------------------
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
int SetROP2(HDC hdc, int mode);
int GetROP2(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
COLORREF SetDCBrushColor(HDC hdc, COLORREF color);
COLORREF GetDCBrushColor(HDC hdc);
COLORREF SetDCPenColor(HDC hdc, COLORREF color);
COLORREF GetDCPenColor(HDC hdc);
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* previous);
BOOL GetViewportOrgEx(HDC hdc, POINT* origin);
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* previous);
// Mapping: device = (logical - window origin) x viewport extent / window extent + viewport
// origin. MM_TEXT (extents 1 by 1, set calls ignored) and MM_ANISOTROPIC; other modes fail.
int SetMapMode(HDC hdc, int mode); // the previous mode, 0 on failure
int GetMapMode(HDC hdc);
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* previous);
BOOL GetWindowOrgEx(HDC hdc, POINT* origin);
BOOL SetWindowExtEx(HDC hdc, int x, int y, SIZE* previous); // a zero extent fails
BOOL GetWindowExtEx(HDC hdc, SIZE* extent);
BOOL SetViewportExtEx(HDC hdc, int x, int y, SIZE* previous);
BOOL GetViewportExtEx(HDC hdc, SIZE* extent);
BOOL LPtoDP(HDC hdc, POINT* points, int count);
BOOL DPtoLP(HDC hdc, POINT* points, int count);
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
int GetClipBox(HDC hdc, RECT* rect);

// ---- Drawing --------------------------------------------------------------------------------------
BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous);
BOOL LineTo(HDC hdc, int x, int y);
BOOL Polyline(HDC hdc, const POINT* points, int count);
BOOL Polygon(HDC hdc, const POINT* points, int count);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC hdc, const RECT* rect);
BOOL DrawFocusRect(HDC hdc, const RECT* rect);
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC hdc, int x, int y); // CLR_INVALID outside the DC
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh, DWORD rop);
int StretchDIBits(HDC hdc, int x, int y, int width, int height, int sx, int sy, int sw, int sh, const void* bits,
                  const BITMAPINFO* info, UINT usage, DWORD rop);

// ---- Text ----------------------------------------------------------------------------------------------
BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count);
BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx);
// count -1: zero-terminated. Returns the height of the text; DT_CALCRECT only measures.
int DrawTextW(HDC hdc, LPCWSTR text, int count, RECT* rect, UINT format);
BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE* size);
BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics);

// ---- System colours -------------------------------------------------------------------------------------
COLORREF GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);
int MulDiv(int number, int numerator, int denominator);
