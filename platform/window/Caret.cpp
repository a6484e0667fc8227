// The inverting caret.

#include "platform/window/Caret.h"

#include "platform/window/Gdi.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowInternal.h"

namespace {

// Draws and blinks a caret by inverting pixels, with its state held per thread. Inverting twice
// restores the picture, so the drawn flag has to match the screen: Draw and Undraw guard it, and
// position, size or window may change only while the caret is undrawn. Painting is bracketed by
// CaretBeforePaint and CaretAfterPaint, and the message loop's clock reaches the caret through
// CaretTick.
constexpr UINT kDefaultBlinkMs = 530;

struct CaretState {
    HWND hwnd = nullptr;
    int width = 1;
    int height = 1;
    POINT pos;
    // Above zero the caret is hidden. It starts at 1, so a new caret appears only after ShowCaret,
    // and each HideCaret needs a ShowCaret of its own.
    int hideCount = 1;
    bool drawn = false;
    bool hiddenForPaint = false;
    uint64_t nextBlink = 0;
    UINT blink = kDefaultBlinkMs;
};
thread_local CaretState t_caret;

void Invert()
{
    CaretState& c = t_caret;
    HDC dc = GetDC(c.hwnd);
    if (!dc)
        return;
    RECT r{c.pos.x, c.pos.y, c.pos.x + c.width, c.pos.y + c.height};
    InvertRect(dc, &r);
    ReleaseDC(c.hwnd, dc);
    c.drawn = !c.drawn;
}

void Undraw()
{
    if (t_caret.drawn && IsWindow(t_caret.hwnd))
        Invert();
    // Cleared even when the window is gone or gave no DC, so no later call tries to erase there.
    t_caret.drawn = false;
}

void Draw()
{
    if (!t_caret.drawn && t_caret.hideCount == 0 && IsWindow(t_caret.hwnd))
        Invert();
}

} // namespace

namespace winsys {

void CaretBeforePaint(HWND hwnd)
{
    if (t_caret.hwnd == hwnd && t_caret.drawn) {
        Undraw();
        // Makes CaretAfterPaint restore only a caret that was visible; one in the dark half of its
        // blink stays dark.
        t_caret.hiddenForPaint = true;
    }
}

void CaretAfterPaint(HWND hwnd)
{
    if (t_caret.hwnd == hwnd && t_caret.hiddenForPaint) {
        t_caret.hiddenForPaint = false;
        Draw();
    }
}

void CaretWindowDestroyed(HWND hwnd)
{
    if (t_caret.hwnd == hwnd)
        t_caret = CaretState{};
}

void CaretTick()
{
    CaretState& c = t_caret;
    if (!c.hwnd || c.hideCount != 0 || c.blink == 0)
        return;
    uint64_t now = GetWindowBackend().NowMilliseconds();
    if (now < c.nextBlink)
        return;
    if (c.drawn)
        Undraw();
    else
        Draw();
    c.nextBlink = now + c.blink;
}

uint64_t CaretNextBlink()
{
    // Zero means no blink is due: no caret, a hidden one, or a blink time of 0, which keeps the
    // caret steady.
    return t_caret.hwnd && t_caret.hideCount == 0 && t_caret.blink ? t_caret.nextBlink : 0;
}

void ResetCaret()
{
    t_caret = CaretState{};
}

} // namespace winsys

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height)
{
    if (!IsWindow(hwnd))
        return FALSE;
    // Erases the old caret first; the blink time outlives it, as it is a setting and not part of
    // one caret.
    DestroyCaret();
    UINT blink = t_caret.blink;
    t_caret = CaretState{};
    t_caret.blink = blink;
    t_caret.hwnd = hwnd;
    t_caret.width = width > 0 ? width : 1;
    t_caret.height = height > 0 ? height : 16;
    return TRUE;
}

BOOL DestroyCaret()
{
    if (!t_caret.hwnd)
        return FALSE;
    Undraw();
    UINT blink = t_caret.blink;
    t_caret = CaretState{};
    t_caret.blink = blink;
    return TRUE;
}

BOOL ShowCaret(HWND hwnd)
{
    CaretState& c = t_caret;
    // Fails when already visible, which keeps the count from going below zero.
    if (!c.hwnd || (hwnd && hwnd != c.hwnd) || c.hideCount == 0)
        return FALSE;
    if (--c.hideCount == 0) {
        Draw();
        c.nextBlink = GetWindowBackend().NowMilliseconds() + c.blink;
    }
    return TRUE;
}

BOOL HideCaret(HWND hwnd)
{
    CaretState& c = t_caret;
    if (!c.hwnd || (hwnd && hwnd != c.hwnd))
        return FALSE;
    Undraw();
    ++c.hideCount;
    return TRUE;
}

BOOL SetCaretPos(int x, int y)
{
    CaretState& c = t_caret;
    if (!c.hwnd)
        return FALSE;
    bool wasDrawn = c.drawn;
    // Erased at the old position before pos changes, since Invert works from pos.
    Undraw();
    c.pos = POINT{x, y};
    if (wasDrawn || c.hideCount == 0)
        Draw();
    // Restarts the blink, so the caret stays lit for a full period after each move while typing.
    c.nextBlink = GetWindowBackend().NowMilliseconds() + c.blink;
    return TRUE;
}

BOOL GetCaretPos(POINT* point)
{
    if (!point || !t_caret.hwnd)
        return FALSE;
    *point = t_caret.pos;
    return TRUE;
}

UINT GetCaretBlinkTime()
{
    return t_caret.blink;
}

BOOL SetCaretBlinkTime(UINT milliseconds)
{
    t_caret.blink = milliseconds;
    return TRUE;
}
