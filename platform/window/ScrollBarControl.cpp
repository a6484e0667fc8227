// "SCROLLBAR" controls and the scroll bars in a window's frame. Both share one geometry (arrows
// at the ends, a thumb sized by the page) and one way of being pressed: the arrows and the track
// repeat while held, the thumb reports SB_THUMBTRACK while dragged and SB_THUMBPOSITION when let
// go, and every action ends with SB_ENDSCROLL. The control tracks the mouse through its capture;
// a frame bar runs a short loop of its own, so the window's procedure never sees the drag.

#include "platform/window/ScrollBarControl.h"

#include "platform/window/ControlSupport.h"
#include "platform/window/Painting.h"
#include "platform/window/StylePainter.h"
#include "platform/window/WindowInternal.h"

#include <algorithm>
#include <map>

using namespace winsys;

namespace {

// Keeps the range, page and position of scroll bars in ScrollData records and turns mouse, timer
// and key input into scroll messages. A control holds its record in its window state, while the
// two frame bars of a window share an entry in a per-thread map. For drawing and hit testing,
// ComputeLayout derives the rectangles afresh from the record, so no layout has to be kept in
// step. A press runs through BeginPress, MovePress or RepeatPress, and EndPress, driven by
// ScrollBarProc for controls and by the loop in TrackWindowScrollBar for frame bars. Since the
// receiver of a message may destroy the window, records are looked up again after sending.
constexpr int kMinThumbLength = 8;
constexpr UINT kFirstRepeatDelayMs = 300;
constexpr UINT kRepeatDelayMs = 50;
constexpr UINT_PTR kRepeatTimerId = 0x5C01;
// How deep showing or hiding a frame bar may nest on one thread; see SetFrameBarShown.
constexpr int kMaxFrameResizeDepth = 2;

using Part = StylePainter::ScrollPart;

// The state of one bar of either kind. After Apply, min <= pos <= MaxPosition holds, max is not
// below min, and page is not larger than the range. pos changes when the owner sets it; a drag
// moves trackPos alone.
struct ScrollData {
    int min = 0;
    int max = 0;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
    bool dragging = false; // the thumb is held: it is drawn at trackPos
    Part pressed = Part::None; // the part drawn pressed
    UINT disabledArrows = ESB_ENABLE_BOTH;
    bool disabledByFit = false; // SIF_DISABLENOSCROLL kept a bar that has nothing to scroll
};

// The highest position that still shows a full page. With max 99 and page 20 it is 99 - 19 = 80,
// where the page covers 80 to 99. A page of 0 or 1 takes nothing off. It relies on Apply having
// limited the page to the range.
int MaxPosition(const ScrollData& d)
{
    int span = d.page > 0 ? static_cast<int>(d.page) - 1 : 0;
    return std::max(d.min, d.max - span);
}

// Applies the parts named in the mask; the position always ends inside the range.
void Apply(ScrollData& d, const SCROLLINFO& si)
{
    if (si.fMask & SIF_RANGE) {
        d.min = si.nMin;
        // A reversed range collapses to the single value nMin, so the clamp further down gets a
        // valid interval.
        d.max = std::max(si.nMin, si.nMax);
    }
    if (si.fMask & SIF_PAGE)
        d.page = si.nPage;
    // Computed in 64 bits because max - min + 1 can exceed an int. The page is checked on every
    // call, even when it is not in the mask, since a smaller range may have made the old page too
    // large.
    long long range = static_cast<long long>(d.max) - d.min + 1;
    if (static_cast<long long>(d.page) > range)
        d.page = static_cast<UINT>(range);
    if (si.fMask & SIF_POS)
        d.pos = si.nPos;
    // Must follow the range and the page, which decide the upper limit. With 0 to 99 and page 20,
    // a request for 95 ends at 80. A call that changes the range alone can move the position in
    // the same way.
    d.pos = std::clamp(d.pos, d.min, MaxPosition(d));
    // During a drag trackPos belongs to the pointer, and an owner that answers SB_THUMBTRACK by
    // setting the position must not pull the thumb away.
    if (!d.dragging)
        d.trackPos = d.pos;
}

// Writes the fields named in the mask and leaves the others as the caller had them. Outside a drag
// the track position is the same as the position.
void Fill(const ScrollData& d, SCROLLINFO& si)
{
    if (si.fMask & SIF_RANGE) {
        si.nMin = d.min;
        si.nMax = d.max;
    }
    if (si.fMask & SIF_PAGE)
        si.nPage = d.page;
    if (si.fMask & SIF_POS)
        si.nPos = d.pos;
    if (si.fMask & SIF_TRACKPOS)
        si.nTrackPos = d.dragging ? d.trackPos : d.pos;
}

// True when the range holds more than one page, so there is something to scroll.
bool HasSomethingToScroll(const ScrollData& d)
{
    // A page of 0 counts as 1. For 0 to 99 a page of 99 still scrolls (100 > 99) and a page of 100
    // does not. A fresh record with 0 to 0 has nothing to scroll either.
    return static_cast<long long>(d.max) - d.min + 1 > std::max<long long>(d.page, 1);
}

// ---- Geometry ------------------------------------------------------------------------------------

struct Layout {
    bool vertical = true;
    RECT lineUp, lineDown, track, thumb;
    int trackStart = 0; // along the bar
    int trackLength = 0;
    int thumbLength = 0; // 0: no thumb
};

int Along(const POINT& p, bool vertical)
{
    return vertical ? p.y : p.x;
}

// Works for both directions by computing along the bar and letting span build the rectangles. For
// a vertical bar 16 wide and 200 long, starting at 0, with range 0 to 99, page 20 and position 40:
// the arrows take 16 each, the track runs from 16 to 184 (168 long), the thumb is 168 * 20 / 100 =
// 33 long, and its offset is (168 - 33) * 40 / 80 = 67, so it covers 83 to 116.
Layout ComputeLayout(const RECT& r, bool vertical, const ScrollData& d, bool enabled)
{
    Layout l;
    l.vertical = vertical;
    int length = vertical ? r.bottom - r.top : r.right - r.left;
    int thickness = vertical ? r.right - r.left : r.bottom - r.top;
    // On a bar too short for two square arrows they shrink to half the length each, so they cannot
    // overlap and the track length does not go negative.
    int arrow = std::min(thickness, length / 2);
    int start = vertical ? r.top : r.left;
    l.trackStart = start + arrow;
    l.trackLength = std::max(0, length - 2 * arrow);
    auto span = [&](int a, int b) { return vertical ? RECT{r.left, a, r.right, b} : RECT{a, r.top, b, r.bottom}; };
    l.lineUp = span(start, start + arrow);
    l.lineDown = span(start + length - arrow, start + length);
    l.track = span(l.trackStart, l.trackStart + l.trackLength);
    long long range = static_cast<long long>(d.max) - d.min + 1;
    if (enabled && !d.disabledByFit && HasSomethingToScroll(d)) {
        // The thumb's share of the track equals the page's share of the range. The product is
        // formed in 64 bits, as a large page times the track length would overflow an int. Without
        // a page there is no proportion to use, and the thumb becomes as long as the bar is thick.
        int thumb = d.page > 0 ? static_cast<int>(l.trackLength * static_cast<long long>(d.page) / range) : thickness;
        thumb = std::max(thumb, kMinThumbLength);
        // When the track cannot hold even the shortest thumb, thumbLength stays 0. HitPart then
        // finds nothing in the track, while the arrows still work.
        if (thumb <= l.trackLength) {
            l.thumbLength = thumb;
            int maxPos = MaxPosition(d);
            // The thumb follows the pointer during a drag although pos has not changed yet.
            int position = d.dragging ? d.trackPos : d.pos;
            // Offsets run from 0 at min to trackLength - thumb at the highest position. When those
            // two positions coincide the division would be by zero, so the thumb stays at the
            // start.
            int offset = maxPos > d.min ? static_cast<int>(static_cast<long long>(l.trackLength - thumb) *
                                                           (position - d.min) / (maxPos - d.min))
                                        : 0;
            l.thumb = span(l.trackStart + offset, l.trackStart + offset + thumb);
        }
    }
    return l;
}

Part HitPart(const Layout& l, POINT p)
{
    if (PtInRect(&l.lineUp, p))
        return Part::LineUp;
    if (PtInRect(&l.lineDown, p))
        return Part::LineDown;
    // The thumb length is tested before the thumb rectangle is used, because that rectangle has a
    // meaning only when there is a thumb.
    if (!PtInRect(&l.track, p) || l.thumbLength == 0)
        return Part::None;
    if (PtInRect(&l.thumb, p))
        return Part::Thumb;
    // The point is in the track but not in the thumb, so its place along the bar decides which
    // side it is on.
    return Along(p, l.vertical) < (l.vertical ? l.thumb.top : l.thumb.left) ? Part::PageUp : Part::PageDown;
}

// The position whose thumb starts at the given offset into the track.
int PositionForThumbOffset(const Layout& l, const ScrollData& d, int offset)
{
    // The inverse of the offset formula in ComputeLayout: room is how far the thumb can travel.
    // With no room, or with a single position, every offset means min.
    int room = l.trackLength - l.thumbLength;
    int maxPos = MaxPosition(d);
    if (room <= 0 || maxPos <= d.min)
        return d.min;
    offset = std::clamp(offset, 0, room);
    long long span = static_cast<long long>(maxPos) - d.min;
    // Half of room is added so the division rounds to nearest, because ComputeLayout rounds down.
    // With room 135 and span 80, position 40 is drawn at offset 67; back again, (67 * 80 + 67) /
    // 135 = 40, whereas without rounding it would be 39 and a thumb just picked up would slip by
    // one.
    return d.min + static_cast<int>((offset * span + room / 2) / room);
}

void Paint(HDC dc, const Layout& l, const ScrollData& d, bool enabled)
{
    StylePainter::ScrollBarLook look;
    look.vertical = l.vertical;
    look.lineUp = l.lineUp;
    look.lineDown = l.lineDown;
    look.track = l.track;
    look.thumb = l.thumb;
    look.pressed = d.pressed;
    // A bar that has nothing to scroll shows both arrows disabled, whatever disabledArrows says.
    // Otherwise the arrows follow their own bits.
    bool noScroll = !enabled || d.disabledByFit || !HasSomethingToScroll(d);
    look.upDisabled = noScroll || (d.disabledArrows & ESB_DISABLE_LTUP);
    look.downDisabled = noScroll || (d.disabledArrows & ESB_DISABLE_RTDN);
    StylePainter::PaintScrollBar(dc, look);
}

// ---- Pressing a bar --------------------------------------------------------------------------------

WORD CodeFor(Part part)
{
    // Thumb presses have codes of their own and are handled before callers get here, so the
    // default is just a fallback.
    switch (part) {
    case Part::LineUp:
        return SB_LINEUP;
    case Part::LineDown:
        return SB_LINEDOWN;
    case Part::PageUp:
        return SB_PAGEUP;
    case Part::PageDown:
        return SB_PAGEDOWN;
    default:
        return SB_ENDSCROLL;
    }
}

// What a press is doing, for a bar of either kind. The bar's own state lives in ScrollData; the
// owner supplies the layout and where the messages go.
struct Press {
    HWND holder = nullptr; // the window whose bar this is (the control, or the framed window)
    int bar = SB_CTL;
    HWND notify = nullptr; // receives WM_HSCROLL / WM_VSCROLL
    UINT message = WM_VSCROLL;
    LPARAM lParam = 0; // the control's handle, or 0 for a frame bar
    HWND timerWindow = nullptr;
    Part part = Part::None;
    int grabOffset = 0; // where in the thumb it was taken
    bool active = false;
};

// The message holds 16 bits of the position, so 70000 arrives as 4464. Receivers with larger
// ranges have to ask for SIF_TRACKPOS, which gives the full value. The window check covers a
// receiver that went away during an earlier message.
void Send(const Press& p, WORD code, int position = 0)
{
    if (IsWindow(p.notify))
        SendMessageW(p.notify, p.message, MAKEWPARAM(code, static_cast<WORD>(position)), p.lParam);
}

// Starts a press at point p (in the layout's coordinates); false when it hit nothing.
bool BeginPress(Press& press, ScrollData& d, const Layout& l, POINT p)
{
    // Nothing is changed before the hit and the disabled arrows have been checked, so after false
    // the caller has no press to end.
    Part part = HitPart(l, p);
    if (part == Part::None)
        return false;
    if ((part == Part::LineUp && (d.disabledArrows & ESB_DISABLE_LTUP)) ||
        (part == Part::LineDown && (d.disabledArrows & ESB_DISABLE_RTDN)))
        return false;
    press.part = part;
    press.active = true;
    d.pressed = part;
    if (part == Part::Thumb) {
        // Remembers where inside the thumb it was taken, so it does not jump under the pointer. A
        // thumb at 83 taken at 90 gives 7. Taking the thumb sends no message; the first one comes
        // with movement.
        press.grabOffset = Along(p, l.vertical) - (l.vertical ? l.thumb.top : l.thumb.left);
        d.dragging = true;
        d.trackPos = d.pos;
        return true;
    }
    // The timer starts before the message goes out. The receiver may end the press while handling
    // it, which kills the timer; one started afterwards would keep running with no press. For the
    // same reason active and pressed are set earlier, and press and d are not touched after Send.
    SetTimer(press.timerWindow, kRepeatTimerId, kFirstRepeatDelayMs, nullptr);
    Send(press, CodeFor(part));
    return true;
}

// The pointer moved; answers whether the look changed.
bool MovePress(Press& press, ScrollData& d, const Layout& l, POINT p)
{
    if (!press.active)
        return false;
    if (press.part == Part::Thumb) {
        // The thumb's wanted start, relative to the track. With grab offset 7, track start 16 and
        // the pointer at 110 it is 110 - 7 - 16 = 87, which at room 135 and span 80 gives position
        // 52. Movement across the bar does not matter, and offsets beyond the ends are clamped.
        int offset = Along(p, l.vertical) - press.grabOffset - l.trackStart;
        int position = PositionForThumbOffset(l, d, offset);
        // Pointer moves too small to change the position send no message and cause no repaint.
        if (position == d.trackPos)
            return false;
        // Stored before sending, so a receiver that asks for SIF_TRACKPOS gets the same position
        // as the message carries.
        d.trackPos = position;
        Send(press, SB_THUMBTRACK, position);
        return true;
    }
    // Leaving the held part takes away its pressed look but does not end the press: part is kept,
    // so coming back shows it pressed again and repeating goes on.
    Part shown = HitPart(l, p) == press.part ? press.part : Part::None;
    if (shown == d.pressed)
        return false;
    d.pressed = shown;
    return true;
}

// The repeat timer: the held arrow or track part acts again while the pointer is on it.
void RepeatPress(Press& press, ScrollData& d, const Layout& l, POINT p)
{
    if (!press.active || press.part == Part::Thumb)
        return;
    // Setting a timer with the same id replaces it, so the long first delay gives way to the short
    // one. It is done before Send, as the receiver may end the press and kill the timer.
    SetTimer(press.timerWindow, kRepeatTimerId, kRepeatDelayMs, nullptr);
    // The layout is the current one, so paging stops by itself once the thumb has come under the
    // pointer and the point no longer hits the track part.
    if (HitPart(l, p) == press.part)
        Send(press, CodeFor(press.part));
    (void)d;
}

// The bar's record, found again after a message that may have destroyed its window.
ScrollData* LiveData(HWND holder, int bar);

// Finishes a press once, however it ends: button up, lost capture or a dead window. Thumb drags
// report their final position first, and then both kinds send SB_ENDSCROLL.
void EndPress(Press& press)
{
    if (!press.active)
        return;
    // Cleared before anything is sent, because a receiver or ReleaseCapture can bring
    // WM_CAPTURECHANGED and so a second call, which must then do nothing.
    press.active = false;
    // A copy: the window, and the record holding the press, may go while the messages are handled.
    const Press p = press;
    KillTimer(p.timerWindow, kRepeatTimerId);
    ScrollData* d = LiveData(p.holder, p.bar);
    if (!d)
        return;
    // The track position stays readable (SIF_TRACKPOS) while SB_THUMBPOSITION is handled.
    if (p.part == Part::Thumb) {
        Send(p, SB_THUMBPOSITION, d->trackPos);
        // The receiver may have destroyed the window while handling the position, so the old
        // pointer cannot be used without a new lookup.
        if (!(d = LiveData(p.holder, p.bar)))
            return;
    }
    d->pressed = Part::None;
    d->dragging = false;
    // If the receiver stored the new position, the thumb stays where it was dropped; if it ignored
    // the message, the thumb goes back to pos. The record is put in order before the last message,
    // after which it is not touched.
    d->trackPos = d->pos;
    Send(p, SB_ENDSCROLL);
}

// ---- Frame scroll bars ------------------------------------------------------------------------------

struct FrameBars {
    ScrollData horz;
    ScrollData vert;
    bool horzSet = false;
    bool vertSet = false;
};

// Keyed by handle, per thread (windows are used by their own thread only); a record goes with
// its window.
// Never destroyed: a window that outlives its thread's other records (one destroyed by a static at
// exit) still finds an empty table rather than a freed one.
std::map<HWND, FrameBars>& FrameRecords()
{
    thread_local auto* records = new std::map<HWND, FrameBars>;
    return *records;
}

FrameBars* FindFrameBars(HWND hwnd)
{
    auto& records = FrameRecords();
    auto it = records.find(hwnd);
    return it == records.end() ? nullptr : &it->second;
}

// Creates the record when there is none, so lookups that must not leave an entry behind go through
// FindFrameBars. Entries of a std::map do not move when others are added, so the reference stays
// good until this window's record is erased.
FrameBars& FrameBarsFor(HWND hwnd)
{
    return FrameRecords()[hwnd];
}

bool FrameBarShown(HWND hwnd, int bar)
{
    // The window style is the one place that says whether a bar is shown; the records keep no copy
    // of it.
    DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    return (style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
}

// The bar's rectangle in window coordinates (empty when the window does not show it).
RECT FrameBarRect(HWND hwnd, int bar)
{
    Window* w = FromHandle(hwnd);
    if (!w || !FrameBarShown(hwnd, bar))
        return RECT{};
    RECT c = ClientRectInWindow(w);
    // The bars lie just outside the client area, the vertical one at its right edge and the
    // horizontal one below it. Both end with the client area, so the corner between them belongs
    // to neither.
    if (bar == SB_VERT)
        return RECT{c.right, c.top, c.right + StylePainter::kScrollBarSize, c.bottom};
    return RECT{c.left, c.bottom, c.right, c.bottom + StylePainter::kScrollBarSize};
}

Layout FrameLayout(HWND hwnd, int bar, const ScrollData& d)
{
    return ComputeLayout(FrameBarRect(hwnd, bar), bar == SB_VERT, d, IsWindowEnabled(hwnd) != 0);
}

void RepaintFrameBar(HWND hwnd, int bar)
{
    FrameBars* bars = FindFrameBars(hwnd);
    // A hidden bar or window, or one without a record, needs no drawing, so callers can call this
    // without checking first. It also holds for a destroyed window whose record has been erased.
    if (!bars || !FrameBarShown(hwnd, bar) || !IsWindowVisible(hwnd))
        return;
    HDC dc = GetWindowDC(hwnd);
    if (!dc)
        return;
    const ScrollData& d = bar == SB_VERT ? bars->vert : bars->horz;
    Paint(dc, FrameLayout(hwnd, bar, d), d, IsWindowEnabled(hwnd) != 0);
    ReleaseDC(hwnd, dc);
}

// Changes the style bit, has the frame recalculated without moving the window, and reports the new
// client size. Does nothing when the bar is already in the wanted state.
void SetFrameBarShown(HWND hwnd, int bar, bool show)
{
    // A WM_SIZE handler often sets the page from the new size, which can show or hide a bar again
    // and so come back here. With some sizes this would flip for ever: the bar makes the content
    // too big, and without it the content fits. The third nested change is ignored. The count is
    // per thread and so shared by its windows.
    thread_local int depth = 0;
    if (FrameBarShown(hwnd, bar) == show || depth >= kMaxFrameResizeDepth)
        return;
    ++depth;
    DWORD bit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>(show ? (style | bit) : (style & ~bit)));
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // The client area changed size even though the window did not.
    RECT c;
    // The window may have been destroyed while the frame was recalculated.
    if (IsWindow(hwnd) && GetClientRect(hwnd, &c))
        SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(c.right), static_cast<WORD>(c.bottom)));
    --depth;
}

// Frame geometry is measured from the window's top left corner, not from the client area's.
POINT WindowPointFromScreen(HWND hwnd, POINT screen)
{
    RECT wr;
    GetWindowRect(hwnd, &wr);
    return POINT{screen.x - wr.left, screen.y - wr.top};
}

// ---- The control --------------------------------------------------------------------------------------

constexpr ControlTraits kTraits{.redrawOn = kRedrawOnEnable | kRedrawOnSize | kRedrawOnStyle, .tracksFocus = true};

struct ScrollBarState : ControlBase {
    ScrollData data;
    Press press;
    POINT lastPoint;
};

ScrollBarState* StateOf(HWND hwnd)
{
    return ControlState<ScrollBarState>(hwnd);
}

bool IsVertical(HWND hwnd)
{
    // SBS_HORZ has the value zero and cannot be tested for, so a control without SBS_VERT is
    // horizontal.
    return (ControlStyle(hwnd) & SBS_VERT) != 0;
}

bool IsSizeBox(HWND hwnd)
{
    return (ControlStyle(hwnd) & (SBS_SIZEBOX | SBS_SIZEGRIP)) != 0;
}

Layout ControlLayout(HWND hwnd, const ScrollData& d)
{
    RECT r;
    GetClientRect(hwnd, &r);
    return ComputeLayout(r, IsVertical(hwnd), d, IsWindowEnabled(hwnd) != 0);
}

// BeginPaint and EndPaint must be paired even for a size box, or the update region stays invalid
// and WM_PAINT keeps coming.
void PaintControl(HWND hwnd, ScrollBarState* s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (IsSizeBox(hwnd)) {
        RECT r;
        GetClientRect(hwnd, &r);
        StylePainter::PaintSizeGrip(dc, r);
    } else {
        Paint(dc, ControlLayout(hwnd, s->data), s->data, IsWindowEnabled(hwnd) != 0);
    }
    EndPaint(hwnd, &ps);
}

// Sends the scroll code and SB_ENDSCROLL to the parent and leaves the position alone, as the
// parent decides it. Both arrow pairs work whichever way the bar runs.
void KeyScroll(HWND hwnd, ScrollBarState* s, WPARAM key)
{
    WORD code;
    switch (static_cast<int>(key)) {
    case VK_UP:
    case VK_LEFT:
        code = SB_LINEUP;
        break;
    case VK_DOWN:
    case VK_RIGHT:
        code = SB_LINEDOWN;
        break;
    case VK_PRIOR:
        code = SB_PAGEUP;
        break;
    case VK_NEXT:
        code = SB_PAGEDOWN;
        break;
    case VK_HOME:
        code = SB_TOP;
        break;
    case VK_END:
        code = SB_BOTTOM;
        break;
    default:
        return;
    }
    // A copy with a fresh parent, because notify is otherwise filled in by a mouse press, which
    // may not have happened. The copy also lets the second message go out if the first one
    // destroyed the control.
    Press p = s->press;
    p.notify = GetParent(hwnd);
    Send(p, code);
    Send(p, SB_ENDSCROLL);
}

LRESULT ScrollBarProc(HWND hwnd, ScrollBarState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    ScrollBarState* s = &state;
    switch (message) {
    case WM_NCCREATE:
        // The style is read from the creation data. message, lParam and the window handles are set
        // here, before any input can start a press, and WM_STYLECHANGED updates message later.
        s->press.message = (reinterpret_cast<CREATESTRUCTW*>(lParam)->style & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
        s->press.lParam = reinterpret_cast<LPARAM>(hwnd);
        s->press.timerWindow = hwnd;
        s->press.holder = hwnd;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_PAINT:
        PaintControl(hwnd, s);
        return 0;
    case WM_STYLECHANGED:
        s->press.message = IsVertical(hwnd) ? WM_VSCROLL : WM_HSCROLL;
        return 0;
    case WM_LBUTTONDOWN:
    // The class asks for double clicks, so the second of two quick clicks arrives under this
    // message. Handling both alike keeps fast clicking on an arrow from losing half the steps.
    case WM_LBUTTONDBLCLK: {
        if (IsSizeBox(hwnd))
            return 0;
        if ((GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_TABSTOP) && GetFocus() != hwnd)
            SetFocus(hwnd);
        // Moving the focus runs other windows' handlers, which may destroy this control, and s
        // would then point to a freed state.
        if (!IsWindow(hwnd))
            return 0;
        POINT p = PointFromLParam(lParam);
        s->lastPoint = p;
        s->press.notify = GetParent(hwnd);
        Layout l = ControlLayout(hwnd, s->data);
        // Captured before the press starts, so that a receiver which takes the capture while
        // handling the first scroll message ends the press through WM_CAPTURECHANGED. If nothing
        // was hit, the release finds no active press and sends nothing.
        SetCapture(hwnd);
        if (!BeginPress(s->press, s->data, l, p))
            ReleaseCapture();
        // BeginPress may have sent a message whose receiver destroyed the control, so the state is
        // looked up again.
        if ((s = StateOf(hwnd)) != nullptr)
            Redraw(hwnd);
        return 0;
    }
    case WM_MOUSEMOVE: {
        POINT p = PointFromLParam(lParam);
        // Kept for the repeat timer, whose message is handled with the last point seen here or at
        // button down.
        s->lastPoint = p;
        if (MovePress(s->press, s->data, ControlLayout(hwnd, s->data), p))
            Redraw(hwnd);
        return 0;
    }
    case WM_TIMER:
        if (wParam == kRepeatTimerId) {
            RepeatPress(s->press, s->data, ControlLayout(hwnd, s->data), s->lastPoint);
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_LBUTTONUP:
        if (s->press.active) {
            // The press ends before the capture is released, so the WM_CAPTURECHANGED that follows
            // finds it inactive and does not report the end twice.
            EndPress(s->press);
            if ((s = StateOf(hwnd)) != nullptr && GetCapture() == hwnd)
                ReleaseCapture();
            Redraw(hwnd);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the capture during a press. A held thumb is dropped at its last
        // track position, just as if the button had been let go.
        if (s->press.active) {
            EndPress(s->press);
            Redraw(hwnd);
        }
        return 0;
    case WM_KEYDOWN:
        KeyScroll(hwnd, s, wParam);
        return 0;
    case SBM_SETSCROLLINFO: {
        auto* si = reinterpret_cast<const SCROLLINFO*>(lParam);
        if (!si)
            return s->data.pos;
        ScrollData before = s->data;
        Apply(s->data, *si);
        // Worked out anew on each call, so a call without SIF_DISABLENOSCROLL clears the state
        // even if it sets nothing but the position.
        s->data.disabledByFit = (si->fMask & SIF_DISABLENOSCROLL) && !HasSomethingToScroll(s->data);
        bool changed = before.min != s->data.min || before.max != s->data.max || before.page != s->data.page ||
                       before.pos != s->data.pos || before.disabledByFit != s->data.disabledByFit;
        if (changed && wParam)
            Redraw(hwnd);
        // The position after clamping, which may differ from the one asked for.
        return s->data.pos;
    }
    case SBM_GETSCROLLINFO: {
        auto* si = reinterpret_cast<SCROLLINFO*>(lParam);
        if (!si)
            return FALSE;
        Fill(s->data, *si);
        return TRUE;
    }
    case SBM_SETPOS: {
        int old = s->data.pos;
        SCROLLINFO si;
        si.fMask = SIF_POS;
        si.nPos = static_cast<int>(wParam);
        // Goes through Apply so the position is clamped like any other. The answer is the old
        // position, and the bar is redrawn only if the clamped one differs.
        Apply(s->data, si);
        if (lParam && old != s->data.pos)
            Redraw(hwnd);
        return old;
    }
    case SBM_GETPOS:
        return s->data.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        int old = s->data.pos;
        SCROLLINFO si;
        si.fMask = SIF_RANGE;
        si.nMin = static_cast<int>(wParam);
        si.nMax = static_cast<int>(lParam);
        // The page is kept and cut down if the new range is smaller, and the position is moved
        // inside. The value returned is the position from before that.
        Apply(s->data, si);
        if (message == SBM_SETRANGEREDRAW)
            Redraw(hwnd);
        return old;
    }
    case SBM_GETRANGE:
        if (auto* minimum = reinterpret_cast<int*>(wParam))
            *minimum = s->data.min;
        if (auto* maximum = reinterpret_cast<int*>(lParam))
            *maximum = s->data.max;
        return 0;
    case SBM_ENABLE_ARROWS:
        if (s->data.disabledArrows != static_cast<UINT>(wParam)) {
            s->data.disabledArrows = static_cast<UINT>(wParam) & ESB_DISABLE_BOTH;
            Redraw(hwnd);
        }
        return TRUE;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// Gives null once the window, its state or its record is gone, which is how EndPress learns that
// it must stop.
ScrollData* LiveData(HWND holder, int bar)
{
    if (!IsWindow(holder))
        return nullptr;
    if (bar == SB_CTL) {
        ScrollBarState* s = StateOf(holder);
        return s ? &s->data : nullptr;
    }
    FrameBars* bars = FindFrameBars(holder);
    return bars ? (bar == SB_VERT ? &bars->vert : &bars->horz) : nullptr;
}

// The record of a frame bar that has been given a range (or shown, or enabled) before.
ScrollData* FrameDataFor(HWND hwnd, int bar)
{
    FrameBars* bars = FindFrameBars(hwnd);
    if (!bars)
        return nullptr;
    if (bar == SB_VERT)
        return bars->vertSet ? &bars->vert : nullptr;
    if (bar == SB_HORZ)
        return bars->horzSet ? &bars->horz : nullptr;
    return nullptr;
}

} // namespace

// ---- Public calls ------------------------------------------------------------------------------------------

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw)
{
    if (!IsWindow(hwnd) || !info)
        return 0;
    if (bar == SB_CTL)
        return static_cast<int>(SendMessageW(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
    if (bar != SB_HORZ && bar != SB_VERT)
        return 0;
    FrameBars& bars = FrameBarsFor(hwnd);
    ScrollData& d = bar == SB_VERT ? bars.vert : bars.horz;
    (bar == SB_VERT ? bars.vertSet : bars.horzSet) = true;
    Apply(d, *info);
    // Copied before the bar is shown or hidden, because that sends WM_SIZE, and its handler may
    // set another position or destroy the window together with this record.
    int position = d.pos;
    // A call that sets the position alone neither shows nor hides the bar. With range 0 to 99, a
    // page of 100 hides it, or keeps it disabled if SIF_DISABLENOSCROLL is given; a page of 20
    // shows it.
    if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
        bool needed = HasSomethingToScroll(d);
        d.disabledByFit = !needed && (info->fMask & SIF_DISABLENOSCROLL);
        SetFrameBarShown(hwnd, bar, needed || d.disabledByFit);
    }
    if (redraw)
        RepaintFrameBar(hwnd, bar);
    return position;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info)
{
    if (!IsWindow(hwnd) || !info)
        return FALSE;
    if (bar == SB_CTL)
        return SendMessageW(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)) ? TRUE : FALSE;
    ScrollData* d = FrameDataFor(hwnd, bar);
    if (!d)
        return FALSE;
    Fill(*d, *info);
    return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int position, BOOL redraw)
{
    SCROLLINFO si;
    si.fMask = SIF_POS;
    // A frame bar that has not been set up has no record, and setting its position answers 0
    // without creating one. The same query supplies the old position to return.
    if (!GetScrollInfo(hwnd, bar, &si))
        return 0;
    int old = si.nPos;
    si.nPos = position;
    SetScrollInfo(hwnd, bar, &si, redraw);
    return old;
}

int GetScrollPos(HWND hwnd, int bar)
{
    SCROLLINFO si;
    si.fMask = SIF_POS;
    return GetScrollInfo(hwnd, bar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minimum, int maximum, BOOL redraw)
{
    if (!IsWindow(hwnd) || (bar != SB_CTL && bar != SB_HORZ && bar != SB_VERT))
        return FALSE;
    SCROLLINFO si;
    // The page is not named and so stays as it was. For a frame bar the range alone is enough to
    // show or hide it, through SetScrollInfo.
    si.fMask = SIF_RANGE;
    si.nMin = minimum;
    si.nMax = maximum;
    SetScrollInfo(hwnd, bar, &si, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minimum, int* maximum)
{
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    // On failure both results are set to 0, so a caller that ignores the answer does not read
    // leftovers. Either pointer may be null.
    bool ok = GetScrollInfo(hwnd, bar, &si);
    if (minimum)
        *minimum = ok ? si.nMin : 0;
    if (maximum)
        *maximum = ok ? si.nMax : 0;
    return ok ? TRUE : FALSE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show)
{
    if (!IsWindow(hwnd))
        return FALSE;
    // For SB_CTL the handle is the scroll bar control itself, so showing it is plain window
    // visibility and no frame record is made.
    if (bar == SB_CTL) {
        ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    if (bar != SB_HORZ && bar != SB_VERT && bar != SB_BOTH)
        return FALSE;
    FrameBars& bars = FrameBarsFor(hwnd);
    if (bar == SB_VERT || bar == SB_BOTH) {
        bars.vertSet = true;
        SetFrameBarShown(hwnd, SB_VERT, show != 0);
    }
    if (bar == SB_HORZ || bar == SB_BOTH) {
        bars.horzSet = true;
        SetFrameBarShown(hwnd, SB_HORZ, show != 0);
    }
    return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, int bar, UINT arrows)
{
    if (!IsWindow(hwnd))
        return FALSE;
    if (bar == SB_CTL)
        return static_cast<BOOL>(SendMessageW(hwnd, SBM_ENABLE_ARROWS, arrows, 0));
    if (bar != SB_HORZ && bar != SB_VERT && bar != SB_BOTH)
        return FALSE;
    FrameBars& bars = FrameBarsFor(hwnd);
    // SB_BOTH goes through both directions, a single bar through its own. The bars are marked as
    // set, so GetScrollInfo answers for them from now on, and a hidden bar keeps its setting until
    // it is shown.
    for (int b : {SB_HORZ, SB_VERT}) {
        if (bar != SB_BOTH && bar != b)
            continue;
        (b == SB_VERT ? bars.vertSet : bars.horzSet) = true;
        (b == SB_VERT ? bars.vert : bars.horz).disabledArrows = arrows & ESB_DISABLE_BOTH;
        RepaintFrameBar(hwnd, b);
    }
    return TRUE;
}

namespace winsys {

// Draws into the DC it is given, where RepaintFrameBar fetches its own. It looks records up
// without creating any, so painting leaves no entries behind.
void PaintWindowScrollBars(HWND hwnd, HDC windowDC)
{
    FrameBars* bars = FindFrameBars(hwnd);
    for (int bar : {SB_HORZ, SB_VERT}) {
        if (!FrameBarShown(hwnd, bar))
            continue;
        // A bar shown by style alone, never given a range, shows empty.
        ScrollData empty;
        const ScrollData& d = !bars ? empty : bar == SB_VERT ? bars->vert : bars->horz;
        Paint(windowDC, FrameLayout(hwnd, bar, d), d, IsWindowEnabled(hwnd) != 0);
    }
}

// Runs from the button press until it ends and returns after that. The point is in screen
// coordinates, and a hit code other than HTVSCROLL is taken as the horizontal bar.
void TrackWindowScrollBar(HWND hwnd, LRESULT hitCode, POINT screen)
{
    int bar = hitCode == HTVSCROLL ? SB_VERT : SB_HORZ;
    if (!IsWindow(hwnd) || !FrameBarShown(hwnd, bar) || !IsWindowEnabled(hwnd))
        return;
    // Makes sure a record exists even for a bar shown by style alone, so the first data() below is
    // not null.
    FrameBars& bars = FrameBarsFor(hwnd);
    (bar == SB_VERT ? bars.vertSet : bars.horzSet) = true;
    Press press;
    press.holder = hwnd;
    press.bar = bar;
    press.notify = hwnd;
    press.message = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    press.timerWindow = hwnd;
    // Looked up for each use instead of kept, because a message handled in the loop can destroy
    // the window and erase its record.
    auto data = [hwnd, bar]() -> ScrollData* {
        FrameBars* b = FindFrameBars(hwnd);
        return b ? (bar == SB_VERT ? &b->vert : &b->horz) : nullptr;
    };
    POINT point = WindowPointFromScreen(hwnd, screen);
    if (!BeginPress(press, *data(), FrameLayout(hwnd, bar, *data()), point))
        return;
    SetCapture(hwnd);
    RepaintFrameBar(hwnd, bar);
    MSG msg;
    // Ends when the window dies, another window takes the capture, or the record goes. Messages
    // dispatched below can cause each of these.
    while (IsWindow(hwnd) && GetCapture() == hwnd && data()) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            // WM_QUIT was meant for the caller's message loop, so it is posted again with its exit
            // code; otherwise the thread would swallow it and go on running.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        bool ours = msg.hwnd == hwnd;
        if (ours && msg.message == WM_MOUSEMOVE) {
            POINT client = PointFromLParam(msg.lParam);
            // Mouse messages carry client coordinates while the frame layout is in window
            // coordinates, so the point goes by way of the screen.
            ClientToScreen(hwnd, &client);
            point = WindowPointFromScreen(hwnd, client);
            if (MovePress(press, *data(), FrameLayout(hwnd, bar, *data()), point))
                RepaintFrameBar(hwnd, bar);
            continue;
        }
        // Taken here and not dispatched, because the window procedure knows nothing of this timer
        // id.
        if (ours && msg.message == WM_TIMER && msg.wParam == kRepeatTimerId) {
            RepeatPress(press, *data(), FrameLayout(hwnd, bar, *data()), point);
            continue;
        }
        if (ours && msg.message == WM_LBUTTONUP)
            break;
        if (ours && msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
            continue; // other buttons wait until the bar is let go
        // Messages for other windows, and painting and keys for this one, go on as usual, so the
        // content can redraw while the thumb is dragged.
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    EndPress(press);
    // The closing messages may have destroyed the window or moved the capture, and a capture that
    // now belongs to another window must be left alone.
    if (IsWindow(hwnd) && GetCapture() == hwnd)
        ReleaseCapture();
    RepaintFrameBar(hwnd, bar);
}

void ScrollBarsWindowDestroyed(HWND hwnd)
{
    // Called when the window goes, so a later window that gets the same handle does not inherit
    // its ranges. Erasing a handle without a record does nothing.
    FrameRecords().erase(hwnd);
}

void RegisterScrollBarClass()
{
    RegisterControlClass(u"SCROLLBAR", StatefulControlProc<ScrollBarState, ScrollBarProc, kTraits>,
                         CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW);
}

} // namespace winsys
