// "msctls_progress32": a bar filled in proportion to a position inside a range, or, with
// PBS_MARQUEE and PBM_SETMARQUEE, a block that slides along the bar on a timer for work of
// unknown length.

#include "platform/window/ControlSupport.h"

#include "platform/window/Painting.h"
#include "platform/window/StylePainter.h"

#include <algorithm>

using namespace winsys;

namespace {

constexpr int kFrame = 1; // the bar's frame, inside the client area
constexpr UINT_PTR kMarqueeTimer = 1;
constexpr UINT kDefaultMarqueeInterval = 30; // milliseconds between two marquee steps
constexpr int kMarqueeStepPixels = 4;
constexpr int kMarqueeBlockPercent = 25; // the sliding block's share of the bar
constexpr COLORREF kErrorBarColor = RGB(218, 38, 38);
constexpr COLORREF kPausedBarColor = RGB(218, 203, 38);

// Redraws after enabling and sizing are asked for here; ProgressProc has no case for either.
constexpr ControlTraits kTraits{.redrawOn = kRedrawOnEnable | kRedrawOnSize};

// low may be greater than high, as SetRange stores both as given. marqueeOffset is a running pixel
// count that FilledPart reduces to a place on the bar.
struct ProgressState : ControlBase {
    int low = 0;
    int high = 100;
    int position = 0;
    int step = 10;
    int state = PBST_NORMAL;
    COLORREF barColor = CLR_DEFAULT;
    COLORREF backgroundColor = CLR_DEFAULT;
    bool marqueeRunning = false;
    int marqueeOffset = 0;
};

// Answers the previous position, as every position message does.
LRESULT SetPosition(HWND hwnd, ProgressState& s, long long position)
{
    int previous = s.position;
    // The limits are sorted first because std::clamp needs them in order. The wide type lets
    // callers pass a sum that would overflow an int.
    int clamped = static_cast<int>(std::clamp<long long>(position, std::min(s.low, s.high), std::max(s.low, s.high)));
    if (clamped == s.position)
        return previous;
    s.position = clamped;
    Redraw(hwnd);
    return previous;
}

// Answers the old limits packed into 16 bits each, so 0 to 100 gives 0x00640000 and larger limits
// lose their upper bits.
LRESULT SetRange(HWND hwnd, ProgressState& s, int low, int high)
{
    LRESULT previous = MAKELONG(static_cast<WORD>(s.low), static_cast<WORD>(s.high));
    if (low == s.low && high == s.high)
        return previous;
    s.low = low;
    s.high = high;
    // Brings the position into the new range. The redraw after it is still needed when the
    // position stays the same: 50 fills half of 0 to 100 but a quarter of 0 to 200.
    SetPosition(hwnd, s, s.position);
    Redraw(hwnd);
    return previous;
}

// Works out the filled stretch as from and to along the bar, then turns it into a rectangle for
// either direction. An empty rectangle means nothing is filled.
RECT FilledPart(HWND hwnd, const ProgressState& s, const RECT& inner)
{
    DWORD style = ControlStyle(hwnd);
    bool vertical = (style & PBS_VERTICAL) != 0;
    int length = vertical ? inner.bottom - inner.top : inner.right - inner.left;
    if (length <= 0)
        return RECT{};
    int from = 0, to = 0; // along the bar, from its start
    if (style & PBS_MARQUEE) {
        int block = std::max(1, length * kMarqueeBlockPercent / 100);
        // The block enters at the start and leaves at the end before coming round again.
        int travel = length + block;
        // head is the leading edge of the block. On a bar of 200 the block is 50 and the travel
        // 250: head 20 fills 0 to 20, head 120 fills 70 to 120, and head 230 fills 180 to 200.
        int head = travel > 0 ? s.marqueeOffset % travel : 0;
        from = std::max(0, head - block);
        to = std::min(length, head);
    } else {
        // Computed in 64 bits because the limits can span the whole int range. Position 30 of 0 to
        // 100 on 200 pixels fills 60; an empty or reversed range fills nothing.
        long long span = static_cast<long long>(s.high) - s.low;
        if (span > 0)
            to = static_cast<int>((static_cast<long long>(s.position) - s.low) * length / span);
    }
    if (to <= from)
        return RECT{};
    if (vertical) // vertical bars fill from the bottom up
        return RECT{inner.left, inner.bottom - to, inner.right, inner.bottom - from};
    return RECT{inner.left + from, inner.top, inner.left + to, inner.bottom};
}

void Paint(HWND hwnd, const ProgressState& s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    RECT inner{client.left + kFrame, client.top + kFrame, client.right - kFrame, client.bottom - kFrame};
    // The error and paused states override a colour set by the program, which returns with the
    // normal state.
    COLORREF bar = s.state == PBST_ERROR ? kErrorBarColor : s.state == PBST_PAUSED ? kPausedBarColor : s.barColor;
    StylePainter::PaintProgressBar(dc, client, FilledPart(hwnd, s, inner), bar, s.backgroundColor);
    EndPaint(hwnd, &ps);
}

// Turning it on while it already runs sets the timer again, so a new interval can be given. An
// interval of 0 means the default.
void SetMarquee(HWND hwnd, ProgressState& s, bool on, UINT interval)
{
    if (on) {
        SetTimer(hwnd, kMarqueeTimer, interval ? interval : kDefaultMarqueeInterval, nullptr);
        s.marqueeRunning = true;
    } else if (s.marqueeRunning) {
        KillTimer(hwnd, kMarqueeTimer);
        s.marqueeRunning = false;
    }
    Redraw(hwnd);
}

LRESULT ProgressProc(HWND hwnd, ProgressState& s, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint(hwnd, s);
        return 0;
    case WM_TIMER:
        if (wParam == kMarqueeTimer) {
            // The style is checked at each tick, so the block moves only while PBS_MARQUEE is set,
            // though the timer may run without it.
            if (ControlStyle(hwnd) & PBS_MARQUEE) {
                // Wrapped to stay small. The reduction to the bar's length waits until painting,
                // as the bar may be resized between ticks.
                s.marqueeOffset = (s.marqueeOffset + kMarqueeStepPixels) % 0x10000;
                Redraw(hwnd);
            }
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_DESTROY:
        if (s.marqueeRunning)
            KillTimer(hwnd, kMarqueeTimer);
        s.marqueeRunning = false;
        return 0;
    case PBM_SETRANGE:
        // Both limits are unsigned 16-bit halves, 0 to 65535; negative limits need PBM_SETRANGE32.
        return SetRange(hwnd, s, LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam)));
    case PBM_SETRANGE32:
        return SetRange(hwnd, s, static_cast<int>(wParam), static_cast<int>(lParam));
    case PBM_GETRANGE:
        if (auto* range = reinterpret_cast<PBRANGE*>(lParam)) {
            range->iLow = s.low;
            range->iHigh = s.high;
        }
        // The single limit is answered whether or not a PBRANGE was passed.
        return wParam ? s.low : s.high;
    case PBM_SETPOS:
        return SetPosition(hwnd, s, static_cast<int>(wParam));
    case PBM_DELTAPOS:
        // The cast to int keeps negative steps negative, and the sum is made in 64 bits before
        // SetPosition clamps it.
        return SetPosition(hwnd, s, static_cast<long long>(s.position) + static_cast<int>(wParam));
    case PBM_GETPOS:
        return s.position;
    case PBM_SETSTEP: {
        int previous = s.step;
        s.step = static_cast<int>(wParam);
        return previous;
    }
    case PBM_GETSTEP:
        return s.step;
    case PBM_STEPIT: {
        // Past the end the bar starts over from the other end.
        long long next = static_cast<long long>(s.position) + s.step;
        // In a range of 0 to 100, 95 plus 10 goes to 0, and 5 with a step of -10 goes to 100.
        // Landing exactly on a limit does not wrap.
        if (next > std::max(s.low, s.high))
            next = std::min(s.low, s.high);
        else if (next < std::min(s.low, s.high))
            next = std::max(s.low, s.high);
        return SetPosition(hwnd, s, next);
    }
    case PBM_SETBARCOLOR:
    case PBM_SETBKCOLOR: {
        COLORREF& target = message == PBM_SETBARCOLOR ? s.barColor : s.backgroundColor;
        COLORREF previous = target;
        if (previous != static_cast<COLORREF>(lParam)) {
            target = static_cast<COLORREF>(lParam);
            Redraw(hwnd);
        }
        return static_cast<LRESULT>(previous);
    }
    case PBM_GETBARCOLOR:
        return static_cast<LRESULT>(s.barColor);
    case PBM_GETBKCOLOR:
        return static_cast<LRESULT>(s.backgroundColor);
    case PBM_SETSTATE: {
        int previous = s.state;
        int state = static_cast<int>(wParam);
        // An unknown state changes nothing and answers 0 in place of the previous state.
        if (state < PBST_NORMAL || state > PBST_PAUSED)
            return 0;
        if (state != previous) {
            s.state = state;
            Redraw(hwnd);
        }
        return previous;
    }
    case PBM_GETSTATE:
        return s.state;
    case PBM_SETMARQUEE:
        SetMarquee(hwnd, s, wParam != 0, static_cast<UINT>(lParam));
        return TRUE;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

namespace winsys {

void RegisterProgressClass()
{
    RegisterControlClass(PROGRESS_CLASSW, StatefulControlProc<ProgressState, ProgressProc, kTraits>,
                         CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS);
}

} // namespace winsys
