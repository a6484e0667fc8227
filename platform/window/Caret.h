#pragma once
// The text caret: one per thread, drawn by inverting its rectangle (so it shows on any
// background), blinking on the back end's clock, hidden around painting of its window.

#include "platform/window/WindowTypes.h"

BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
BOOL ShowCaret(HWND hwnd);
BOOL HideCaret(HWND hwnd);
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* point);
UINT GetCaretBlinkTime();
BOOL SetCaretBlinkTime(UINT milliseconds);
