#pragma once
// Invalidation, update regions and the paint cycle, plus reading a window's pixels back.
//
// Each top-level window has its own backing store (a cairo surface the size of the window); child
// windows paint into their part of it, clipped to what of them is visible. WM_PAINT comes when a
// window's update region is not empty and nothing else is queued; BeginPaint sends WM_NCPAINT and
// WM_ERASEBKGND as needed and hands out a DC clipped to the update region.

#include "platform/window/WindowTypes.h"

#include <string>

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
// The client area is moved by (dx, dy) and the uncovered part invalidated.
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect);

// Device pixels per unit of the surface a window is drawn on (its top-level's: 2 on a HiDPI screen
// at GDK_SCALE=2), 1 to 4. Pictures a window keeps of its own are made at this scale to be shown
// pixel for pixel.
int WindowDeviceScale(HWND hwnd);

// Pixels as shown, for tests and screenshots. Client coordinates; false outside the window.
BOOL GetWindowPixel(HWND hwnd, int x, int y, COLORREF* color);
// Writes the window (its whole rectangle, or its client area) as a PNG file. utf8Path is a file name.
[[nodiscard]] bool WriteWindowPng(HWND hwnd, const std::string& utf8Path, bool clientAreaOnly = false);
