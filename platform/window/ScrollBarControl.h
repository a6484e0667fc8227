#pragma once
// Scroll bars: the position, range and page of a "SCROLLBAR" control (SB_CTL) and of the
// scroll bars a window carries in its frame (SB_HORZ, SB_VERT, with WS_HSCROLL / WS_VSCROLL).
//
// A frame scroll bar shows itself when its range grows larger than its page and hides itself
// when everything fits again (unless SIF_DISABLENOSCROLL keeps it, disabled). Dragging or
// clicking it sends WM_HSCROLL / WM_VSCROLL to the window itself with lParam 0; a scroll bar
// control sends them to its parent with lParam the control's handle. The position is never moved
// by the bar: the window that receives the message decides and calls SetScrollInfo.

#include "platform/window/WindowTypes.h"

struct SCROLLINFO {
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};

// Answers the position after the change. The position is kept within nMin ... nMax - nPage + 1.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw);
// False when the window has no such scroll bar (a frame bar that was never given a range).
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
int SetScrollPos(HWND hwnd, int bar, int position, BOOL redraw); // answers the previous position
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int minimum, int maximum, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* minimum, int* maximum);
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);
// arrows: ESB_ENABLE_BOTH, ESB_DISABLE_LTUP, ESB_DISABLE_RTDN or ESB_DISABLE_BOTH.
BOOL EnableScrollBar(HWND hwnd, int bar, UINT arrows);
