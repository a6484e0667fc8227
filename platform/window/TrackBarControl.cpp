// "msctls_trackbar32": a slider. A thumb moves along a channel between a minimum and a maximum;
// dragging it, clicking beside it (a page, repeated while held), the arrow, page, Home and End
// keys and the wheel move it, and every move is reported to the parent as WM_HSCROLL (WM_VSCROLL
// for TBS_VERT) with a TB_* request in the low word and the trackbar as lParam. Moves made with
// messages (TBM_SETPOS ...) are not reported. Vertical trackbars have their minimum at the top.

#include "platform/window/ControlSupport.h"

#include "platform/window/Painting.h"
#include "platform/window/StylePainter.h"
#include "platform/window/WindowInternal.h"

#include <algorithm>
#include <vector>

using namespace winsys;

namespace {

constexpr int kEndMargin = 8; // from each end of the control to the thumb's centre at the limits
constexpr int kChannelThickness = 4;
// Half of this, 5 pixels, has to fit inside kEndMargin, because the thumb is centred on the
// track's ends. With a margin of 8 the thumb stops 3 pixels short of the control's edge at either
// limit.
constexpr int kThumbWidth = 10; // along the channel
constexpr int kDefaultThumbLength = 18; // across the channel
constexpr int kMinThumbLength = 6;
constexpr int kTickLength = 4;
constexpr int kTickGap = 2; // between the thumb and its ticks
constexpr int kTickArea = kTickLength + kTickGap;
constexpr int kBuddyGap = 2;
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kRepeatDelay = 500; // milliseconds before a held page click repeats
constexpr UINT kRepeatInterval = 100;
constexpr int kDefaultPageDivisor = 5; // the default page is a fifth of the range
constexpr long long kMaxAutoTicks = 1024; // beyond this the automatic ticks are spaced wider

// Paint draws a disabled look and a focus rectangle and takes its geometry from the client size,
// so a change in any of these three makes the old picture wrong.
constexpr ControlTraits kTraits{
    .redrawOn = kRedrawOnEnable | kRedrawOnSize | kRedrawOnFocus, .keepsFont = true, .tracksFocus = true};

// What a trackbar remembers between messages. No geometry is kept: painting, hit testing and the
// rectangle queries derive it again from the client size, the style and these fields, so a handler
// stores a value and redraws. The minimum may be larger than the maximum, which is why ordered
// limits are read through Low and High. The position stays between them because its two writers,
// MoveTo and SetRange, both clamp it.
struct TrackBarState : ControlBase {
    int minimum = 0;
    int maximum = 100;
    int position = 0;
    int lineSize = 1;
    int pageSize = 20;
    // Set by TBM_SETPAGESIZE. From then on a new range no longer recomputes the page size.
    bool pageSizeSet = false;
    int tickFrequency = 1;
    std::vector<DWORD> ticks; // explicit ticks (TBM_SETTIC), sorted
    int selectionStart = 0;
    int selectionEnd = 0;
    // Takes effect under TBS_FIXEDLENGTH; without that style ComputeLayout fits the thumb to the
    // control.
    int thumbLength = kDefaultThumbLength;
    HWND buddyLeft = nullptr;
    HWND buddyRight = nullptr;
    // Mouse tracking.
    bool dragging = false;
    int dragOffset = 0; // from the thumb's centre to the press point, along the channel
    int paging = 0; // -1 or +1 while a page click is held
    // While a page click is held this follows the pointer, so that repeated pages head for where
    // the pointer is now. During a drag it keeps the press position.
    POINT pressPoint;
    bool hot = false;
};

bool IsVertical(HWND hwnd)
{
    return (ControlStyle(hwnd) & TBS_VERT) != 0;
}

int Low(const TrackBarState& s)
{
    return std::min(s.minimum, s.maximum);
}

int High(const TrackBarState& s)
{
    return std::max(s.minimum, s.maximum);
}

// Where ticks go: before the thumb (top / left), after it, or both.
bool TicksBefore(DWORD style)
{
    // TBS_BOTTOM and TBS_RIGHT are zero and cannot be tested for. A style with neither TBS_TOP nor
    // TBS_BOTH therefore means ticks after the thumb, which is what TicksAfter checks.
    return !(style & TBS_NOTICKS) && ((style & TBS_BOTH) || (style & TBS_TOP));
}

bool TicksAfter(DWORD style)
{
    return !(style & TBS_NOTICKS) && ((style & TBS_BOTH) || !(style & TBS_TOP));
}

// The control's geometry in a frame where the channel runs along x (transposed for vertical
// trackbars when turned into client rectangles).
struct Layout {
    int length = 0; // along the channel
    int across = 0; // across it
    int trackStart = 0; // thumb centre at the minimum
    int trackEnd = 0; // thumb centre at the maximum
    int thumbTop = 0; // across: the thumb's first row
    int thumbLength = 0; // across
};

// Splits the space across the channel into tick area, thumb and tick area, and centres the thumb
// in what the ticks leave. A horizontal control 30 pixels high with ticks below has 24 pixels of
// room, so the thumb gets its default 18 and starts at row (30 - 6 - 18) / 2 = 3.
Layout ComputeLayout(HWND hwnd, const TrackBarState& s)
{
    RECT r;
    GetClientRect(hwnd, &r);
    Layout l;
    bool vertical = IsVertical(hwnd);
    l.length = vertical ? r.bottom : r.right;
    l.across = vertical ? r.right : r.bottom;
    l.trackStart = kEndMargin;
    // A control shorter than both margins gets a track of zero width instead of a negative one;
    // ValueAt tests for that before it divides.
    l.trackEnd = std::max(l.trackStart, l.length - kEndMargin);
    DWORD style = ControlStyle(hwnd);
    int before = TicksBefore(style) ? kTickArea : 0;
    int after = TicksAfter(style) ? kTickArea : 0;
    int room = std::max(kMinThumbLength, l.across - before - after);
    // A fixed length is taken as it is, even when it exceeds the room. The max with zero on the
    // next line then keeps the thumb from starting above its tick area.
    l.thumbLength = (style & TBS_FIXEDLENGTH) ? s.thumbLength : std::min(kDefaultThumbLength, room);
    l.thumbTop = before + std::max(0, (l.across - before - after - l.thumbLength) / 2);
    return l;
}

// Turns a rectangle given as along and across into client coordinates by swapping the axes for
// TBS_VERT, so the geometry code above needs no vertical case of its own.
RECT Oriented(HWND hwnd, int along0, int across0, int along1, int across1)
{
    if (IsVertical(hwnd))
        return RECT{across0, along0, across1, along1};
    return RECT{along0, across0, along1, across1};
}

// Maps a value to the thumb centre that stands for it. In a control 216 pixels long the track runs
// from 8 to 208, so with a range of 0 to 100 the value 25 lies at 8 + 25 * 200 / 100 = 58. The
// product is formed in 64 bits because a large range times the track width would not fit an int.
int CoordinateOf(const Layout& l, const TrackBarState& s, int value)
{
    int span = High(s) - Low(s);
    // With equal limits there is one possible value and nothing to divide by, so the thumb rests
    // at the start.
    if (span <= 0)
        return l.trackStart;
    return l.trackStart + static_cast<int>(static_cast<long long>(value - Low(s)) * (l.trackEnd - l.trackStart) / span);
}

// The inverse of CoordinateOf, used while dragging. Coordinates beyond the track are clamped, so a
// pointer pulled outside the control holds the thumb at a limit. On a track from 8 to 208 with a
// range of 0 to 100, coordinate 59 gives (51 * 100 + 100) / 200 = 26.
int ValueAt(const Layout& l, const TrackBarState& s, int coordinate)
{
    int width = l.trackEnd - l.trackStart;
    if (width <= 0)
        return Low(s);
    long long span = High(s) - Low(s);
    long long offset = std::clamp(coordinate - l.trackStart, 0, width);
    // Rounded to the nearest value, so the thumb lands where the pointer is.
    return Low(s) + static_cast<int>((offset * span + width / 2) / width);
}

RECT ThumbRect(HWND hwnd, const TrackBarState& s)
{
    Layout l = ComputeLayout(hwnd, s);
    int c = CoordinateOf(l, s, s.position);
    return Oriented(hwnd, c - kThumbWidth / 2, l.thumbTop, c - kThumbWidth / 2 + kThumbWidth,
                    l.thumbTop + l.thumbLength);
}

// The channel reaches half a thumb width past both ends of the track, so that its ends line up
// with the outer edges of the thumb at the limits.
RECT ChannelRect(HWND hwnd, const TrackBarState& s)
{
    Layout l = ComputeLayout(hwnd, s);
    int middle = l.thumbTop + l.thumbLength / 2;
    return Oriented(hwnd, l.trackStart - kThumbWidth / 2, middle - kChannelThickness / 2, l.trackEnd + kThumbWidth / 2,
                    middle - kChannelThickness / 2 + kChannelThickness);
}

// Every tick value shown, first and last included.
std::vector<int> TickValues(HWND hwnd, const TrackBarState& s)
{
    std::vector<int> values;
    DWORD style = ControlStyle(hwnd);
    if (style & TBS_NOTICKS)
        return values;
    values.push_back(Low(s));
    if ((style & TBS_AUTOTICKS) && s.tickFrequency > 0) {
        long long span = static_cast<long long>(High(s)) - Low(s);
        long long step = s.tickFrequency;
        // The step is multiplied by a whole factor, so the remaining ticks still fall on multiples
        // of the frequency. For a range of 0 to 10000 at frequency 1 the factor is (10000 + 1023)
        // / 1024 = 10, which leaves 999 ticks between the ends.
        if (span / step > kMaxAutoTicks) // a huge range would be solid ticks anyway
            step *= (span / step + kMaxAutoTicks - 1) / kMaxAutoTicks;
        // Counting in 64 bits lets the last addition go past the largest int and end the loop; an
        // int counter would overflow there.
        for (long long v = static_cast<long long>(Low(s)) + step; v < High(s); v += step)
            values.push_back(static_cast<int>(v));
    }
    for (DWORD t : s.ticks)
        values.push_back(static_cast<int>(t));
    values.push_back(High(s));
    // The limits, the automatic ticks and the explicit ones may coincide, so duplicates are
    // dropped. TBM_GETNUMTICS counts this merged list.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

// Moves the thumb; answers whether it moved.
bool MoveTo(HWND hwnd, TrackBarState& s, long long value)
{
    int clamped = static_cast<int>(std::clamp<long long>(value, Low(s), High(s)));
    if (clamped == s.position)
        return false;
    s.position = clamped;
    Redraw(hwnd);
    return true;
}

void Notify(HWND hwnd, const TrackBarState& s, WORD request)
{
    HWND parent = GetParent(hwnd);
    if (!parent)
        return;
    // The message has 16 bits for the position, so 70000 arrives as 4464. A parent with a larger
    // or negative range has to ask with TBM_GETPOS.
    WORD position = (request == TB_THUMBTRACK || request == TB_THUMBPOSITION) ? static_cast<WORD>(s.position) : 0;
    // The parent's handler runs before this returns and may destroy the control. That is why
    // callers with more work to do test IsWindow afterwards.
    SendMessageW(parent, IsVertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(request, position),
                 reinterpret_cast<LPARAM>(hwnd));
}

// A user move: the thumb moves and, when it did, the parent hears the request.
void Step(HWND hwnd, TrackBarState& s, WORD request)
{
    long long target = s.position;
    switch (request) {
    case TB_LINEUP:
        target -= s.lineSize;
        break;
    case TB_LINEDOWN:
        target += s.lineSize;
        break;
    case TB_PAGEUP:
        target -= s.pageSize;
        break;
    case TB_PAGEDOWN:
        target += s.pageSize;
        break;
    case TB_TOP:
        target = Low(s);
        break;
    case TB_BOTTOM:
        target = High(s);
        break;
    default:
        return;
    }
    if (MoveTo(hwnd, s, target) && IsWindow(hwnd))
        Notify(hwnd, s, request);
}

void UpdateDefaultPage(TrackBarState& s)
{
    // At least 1, since a range of 0 to 3 divides down to zero and the page keys would then do
    // nothing.
    if (!s.pageSizeSet)
        s.pageSize = std::max(1, (High(s) - Low(s)) / kDefaultPageDivisor);
}

void SetRange(HWND hwnd, TrackBarState& s, int minimum, int maximum, bool redraw)
{
    if (minimum == s.minimum && maximum == s.maximum)
        return;
    s.minimum = minimum;
    s.maximum = maximum;
    UpdateDefaultPage(s);
    // The position is pulled into the new range without telling the parent. Lowering the maximum
    // from 100 to 50 moves a thumb at 80 to 50.
    s.position = std::clamp(s.position, Low(s), High(s));
    if (redraw)
        Redraw(hwnd);
}

// Puts each buddy beside its end of the trackbar, centred across it; on a vertical trackbar the
// left buddy goes above and the right one below. With the trackbar at x 100 and 200 wide, a left
// buddy 30 wide lands at 100 - 30 - 2 = 68 and a right one at 302. The coordinates are the
// parent's client coordinates.
void PlaceBuddies(HWND hwnd, const TrackBarState& s)
{
    HWND parent = GetParent(hwnd);
    RECT me;
    if (!parent || !GetWindowRect(hwnd, &me))
        return;
    POINT topLeft{me.left, me.top};
    ScreenToClient(parent, &topLeft);
    int w = me.right - me.left, h = me.bottom - me.top;
    bool vertical = IsVertical(hwnd);
    for (int side = 0; side < 2; ++side) {
        HWND buddy = side == 0 ? s.buddyLeft : s.buddyRight;
        RECT br;
        if (!buddy || !IsWindow(buddy) || !GetWindowRect(buddy, &br))
            continue;
        int bw = br.right - br.left, bh = br.bottom - br.top;
        int x, y;
        if (vertical) {
            x = topLeft.x + (w - bw) / 2;
            y = side == 0 ? topLeft.y - bh - kBuddyGap : topLeft.y + h + kBuddyGap;
        } else {
            x = side == 0 ? topLeft.x - bw - kBuddyGap : topLeft.x + w + kBuddyGap;
            y = topLeft.y + (h - bh) / 2;
        }
        SetWindowPos(buddy, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void Paint(HWND hwnd, const TrackBarState& s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    FillControlBackground(hwnd, dc, WM_CTLCOLORSTATIC);
    DWORD style = ControlStyle(hwnd);
    bool vertical = IsVertical(hwnd);
    Layout l = ComputeLayout(hwnd, s);
    RECT channel = ChannelRect(hwnd, s);
    RECT selection{};
    if ((style & TBS_ENABLESELRANGE) && s.selectionEnd > s.selectionStart) {
        // The selection is stored as the program gave it, and the range may have changed since, so
        // it is clamped here at drawing time.
        int a = CoordinateOf(l, s, std::clamp(s.selectionStart, Low(s), High(s)));
        int b = CoordinateOf(l, s, std::clamp(s.selectionEnd, Low(s), High(s)));
        int middle = l.thumbTop + l.thumbLength / 2;
        selection = Oriented(hwnd, a, middle - kChannelThickness / 2 + 1, b,
                             middle - kChannelThickness / 2 + kChannelThickness - 1);
    }
    // The selection is also left out when its two ends round to the same pixel, because the
    // rectangle is then empty.
    StylePainter::PaintSliderChannel(dc, channel, IsRectEmpty(&selection) ? nullptr : &selection, vertical);
    for (int value : TickValues(hwnd, s)) {
        int c = CoordinateOf(l, s, value);
        if (TicksBefore(style)) {
            RECT tick = Oriented(hwnd, c, l.thumbTop - kTickGap - kTickLength, c + 1, l.thumbTop - kTickGap);
            StylePainter::PaintSliderTick(dc, tick);
        }
        if (TicksAfter(style)) {
            int from = l.thumbTop + l.thumbLength + kTickGap;
            RECT tick = Oriented(hwnd, c, from, c + 1, from + kTickLength);
            StylePainter::PaintSliderTick(dc, tick);
        }
    }
    if (!(style & TBS_NOTHUMB)) {
        StylePainter::SliderThumbLook look;
        look.pressed = s.dragging;
        look.hot = s.hot && !s.dragging;
        look.disabled = !IsWindowEnabled(hwnd);
        StylePainter::PaintSliderThumb(dc, ThumbRect(hwnd, s), look);
    }
    if (s.focused) {
        RECT client;
        GetClientRect(hwnd, &client);
        StylePainter::PaintFocusRect(dc, client);
    }
    EndPaint(hwnd, &ps);
}

int Along(HWND hwnd, POINT p)
{
    return IsVertical(hwnd) ? p.y : p.x;
}

// One page step, taken on the press and again on each timer tick. The direction was fixed by the
// press, so a pointer that crosses to the other side of the thumb stops the paging and does not
// reverse it.
void PageTowards(HWND hwnd, TrackBarState& s)
{
    RECT thumb = ThumbRect(hwnd, s);
    int along = Along(hwnd, s.pressPoint);
    int thumbStart = IsVertical(hwnd) ? thumb.top : thumb.left;
    int thumbEnd = IsVertical(hwnd) ? thumb.bottom : thumb.right;
    // The thumb stops once it reaches the pointer.
    if (s.paging < 0 && along < thumbStart)
        Step(hwnd, s, TB_PAGEUP);
    else if (s.paging > 0 && along >= thumbEnd)
        Step(hwnd, s, TB_PAGEDOWN);
}

void EndMouse(HWND hwnd, TrackBarState& s, bool notify)
{
    // The state is remembered and cleared before the parent hears anything. A WM_CAPTURECHANGED
    // that arrives during the notifications then finds nothing in progress and does not end the
    // same action twice.
    bool wasDragging = s.dragging, wasPaging = s.paging != 0;
    s.dragging = false;
    s.paging = 0;
    KillTimer(hwnd, kRepeatTimer);
    Redraw(hwnd);
    if (!notify)
        return;
    if (wasDragging)
        Notify(hwnd, s, TB_THUMBPOSITION);
    if ((wasDragging || wasPaging) && IsWindow(hwnd))
        Notify(hwnd, s, TB_ENDTRACK);
}

LRESULT OnKeyDown(HWND hwnd, TrackBarState& s, int key)
{
    bool vertical = IsVertical(hwnd);
    // By default Down acts like Right. TBS_DOWNISLEFT swaps Up and Down on a horizontal trackbar,
    // where neither has a natural direction; a vertical one ignores the style.
    bool downIsLeft = (ControlStyle(hwnd) & TBS_DOWNISLEFT) != 0 && !vertical;
    switch (key) {
    case VK_LEFT:
        Step(hwnd, s, TB_LINEUP);
        return 0;
    case VK_RIGHT:
        Step(hwnd, s, TB_LINEDOWN);
        return 0;
    case VK_UP:
        Step(hwnd, s, downIsLeft ? TB_LINEDOWN : TB_LINEUP);
        return 0;
    case VK_DOWN:
        Step(hwnd, s, downIsLeft ? TB_LINEUP : TB_LINEDOWN);
        return 0;
    case VK_PRIOR:
        Step(hwnd, s, TB_PAGEUP);
        return 0;
    case VK_NEXT:
        Step(hwnd, s, TB_PAGEDOWN);
        return 0;
    case VK_HOME:
        Step(hwnd, s, TB_TOP);
        return 0;
    case VK_END:
        Step(hwnd, s, TB_BOTTOM);
        return 0;
    default:
        return 0;
    }
}

bool IsMoveKey(int key)
{
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
        return true;
    default:
        return false;
    }
}

LRESULT TrackBarProc(HWND hwnd, TrackBarState& s, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        UpdateDefaultPage(s);
        return 0;
    case WM_PAINT:
        Paint(hwnd, s);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    // A press on the thumb starts a drag; any other press pages towards the pointer. The focus is
    // moved first, and since that can run foreign handlers, the window is checked before going on.
    case WM_LBUTTONDOWN: {
        SetFocus(hwnd);
        if (!IsWindow(hwnd))
            return 0;
        POINT p = PointFromLParam(lParam);
        s.pressPoint = p;
        RECT thumb = ThumbRect(hwnd, s);
        SetCapture(hwnd);
        if (!(ControlStyle(hwnd) & TBS_NOTHUMB) && PtInRect(&thumb, p)) {
            s.dragging = true;
            int centre = IsVertical(hwnd) ? (thumb.top + thumb.bottom) / 2 : (thumb.left + thumb.right) / 2;
            // Keeps the thumb from jumping to the pointer. If the centre is at 58 and the press at
            // 61, the offset is 3, and moving the pointer to 81 places the centre for coordinate
            // 78.
            s.dragOffset = Along(hwnd, p) - centre;
            Redraw(hwnd);
            return 0;
        }
        int thumbStart = IsVertical(hwnd) ? thumb.top : thumb.left;
        s.paging = Along(hwnd, p) < thumbStart ? -1 : 1;
        PageTowards(hwnd, s);
        // The first page step has already notified the parent, which may have destroyed the
        // control or taken the capture and so ended the paging. In either case no timer may start.
        if (IsWindow(hwnd) && s.paging)
            SetTimer(hwnd, kRepeatTimer, kRepeatDelay, nullptr);
        return 0;
    }
    case WM_MOUSEMOVE: {
        POINT p = PointFromLParam(lParam);
        if (s.dragging) {
            Layout l = ComputeLayout(hwnd, s);
            if (MoveTo(hwnd, s, ValueAt(l, s, Along(hwnd, p) - s.dragOffset)))
                Notify(hwnd, s, TB_THUMBTRACK);
        } else if (s.paging) {
            s.pressPoint = p;
        } else {
            RECT thumb = ThumbRect(hwnd, s);
            bool hot = PtInRect(&thumb, p) != 0;
            if (hot != s.hot) {
                s.hot = hot;
                Redraw(hwnd);
            }
        }
        return 0;
    }
    case WM_LBUTTONUP:
        if (s.dragging || s.paging) {
            EndMouse(hwnd, s, true);
            // EndMouse has already cleared the drag and paging state, so the WM_CAPTURECHANGED
            // caused by this release reports nothing more.
            if (IsWindow(hwnd) && GetCapture() == hwnd)
                ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        if (s.dragging || s.paging)
            EndMouse(hwnd, s, true);
        return 0;
    case WM_TIMER:
        if (wParam == kRepeatTimer) {
            if (!s.paging) {
                KillTimer(hwnd, kRepeatTimer);
                return 0;
            }
            // Setting the same timer id again replaces the 500 ms delay with the 100 ms interval.
            // It comes before the page step so that, if the parent's handler ends the paging,
            // EndMouse kills the timer that was just set.
            SetTimer(hwnd, kRepeatTimer, kRepeatInterval, nullptr);
            PageTowards(hwnd, s);
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_KEYDOWN:
        return OnKeyDown(hwnd, s, static_cast<int>(wParam));
    case WM_KEYUP:
        if (IsMoveKey(static_cast<int>(wParam)))
            Notify(hwnd, s, TB_ENDTRACK);
        return 0;
    case WM_MOUSEWHEEL: {
        int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        // Turning the wheel away from the user moves towards the minimum, one line and one
        // notification for each notch, followed by a single TB_ENDTRACK. The window is checked
        // each time because a handler may destroy it midway.
        for (int i = 0; i < std::abs(notches) && IsWindow(hwnd); ++i)
            Step(hwnd, s, notches > 0 ? TB_LINEUP : TB_LINEDOWN);
        if (notches != 0 && IsWindow(hwnd))
            Notify(hwnd, s, TB_ENDTRACK);
        return 0;
    }
    case WM_DESTROY:
        KillTimer(hwnd, kRepeatTimer);
        return 0;

    case TBM_GETPOS:
        return s.position;
    case TBM_SETPOS:
        MoveTo(hwnd, s, static_cast<int>(lParam));
        return 0;
    // Unlike TBM_SETPOS this reports the move, as TB_THUMBPOSITION, but only when the position
    // really changed.
    case TBM_SETPOSNOTIFY:
        if (MoveTo(hwnd, s, static_cast<int>(lParam)))
            Notify(hwnd, s, TB_THUMBPOSITION);
        return 0;
    case TBM_GETRANGEMIN:
        return s.minimum;
    case TBM_GETRANGEMAX:
        return s.maximum;
    case TBM_SETRANGE:
        // Both limits are signed 16-bit halves of lParam: a low word of 0xFFF6 means -10. Wider
        // limits need TBM_SETRANGEMIN and TBM_SETRANGEMAX.
        SetRange(hwnd, s, static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lParam))),
                 static_cast<SHORT>(HIWORD(static_cast<uintptr_t>(lParam))), wParam != 0);
        return 0;
    case TBM_SETRANGEMIN:
        SetRange(hwnd, s, static_cast<int>(lParam), s.maximum, wParam != 0);
        return 0;
    case TBM_SETRANGEMAX:
        SetRange(hwnd, s, s.minimum, static_cast<int>(lParam), wParam != 0);
        return 0;
    case TBM_SETLINESIZE: {
        int previous = s.lineSize;
        s.lineSize = static_cast<int>(lParam);
        return previous;
    }
    case TBM_GETLINESIZE:
        return s.lineSize;
    case TBM_SETPAGESIZE: {
        int previous = s.pageSize;
        s.pageSize = static_cast<int>(lParam);
        s.pageSizeSet = true;
        return previous;
    }
    case TBM_GETPAGESIZE:
        return s.pageSize;
    case TBM_SETTICFREQ:
        if (s.tickFrequency != static_cast<int>(wParam)) {
            s.tickFrequency = static_cast<int>(wParam);
            Redraw(hwnd);
        }
        return 0;
    case TBM_SETTIC: {
        auto value = static_cast<int>(lParam);
        if (value < Low(s) || value > High(s))
            return FALSE;
        auto tick = static_cast<DWORD>(value);
        if (std::find(s.ticks.begin(), s.ticks.end(), tick) == s.ticks.end()) {
            // Ticks are stored as DWORD but ordered as signed values, so -5, stored as 0xFFFFFFFB,
            // comes before 3.
            s.ticks.insert(std::upper_bound(s.ticks.begin(), s.ticks.end(), tick,
                                            [](DWORD a, DWORD b) { return static_cast<int>(a) < static_cast<int>(b); }),
                           tick);
            Redraw(hwnd);
        }
        return TRUE;
    }
    case TBM_CLEARTICS:
        s.ticks.clear();
        if (wParam)
            Redraw(hwnd);
        return 0;
    case TBM_GETNUMTICS:
        return static_cast<LRESULT>(TickValues(hwnd, s).size());
    case TBM_GETTIC:
        // The index counts explicit ticks alone; the limits and the automatic ticks drawn by
        // TickValues are not in this list.
        if (wParam >= s.ticks.size())
            return -1;
        return static_cast<int>(s.ticks[wParam]);
    case TBM_GETTICPOS: {
        if (wParam >= s.ticks.size())
            return -1;
        return CoordinateOf(ComputeLayout(hwnd, s), s, static_cast<int>(s.ticks[wParam]));
    }
    case TBM_GETPTICS:
        // The caller gets a pointer into the control's own vector. It stops being valid when a
        // later TBM_SETTIC makes the vector grow.
        return s.ticks.empty() ? 0 : reinterpret_cast<LRESULT>(s.ticks.data());
    case TBM_SETSEL:
        s.selectionStart = static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lParam)));
        s.selectionEnd = static_cast<SHORT>(HIWORD(static_cast<uintptr_t>(lParam)));
        if (wParam)
            Redraw(hwnd);
        return 0;
    case TBM_SETSELSTART:
    case TBM_SETSELEND:
        (message == TBM_SETSELSTART ? s.selectionStart : s.selectionEnd) = static_cast<int>(lParam);
        if (wParam)
            Redraw(hwnd);
        return 0;
    case TBM_GETSELSTART:
        return s.selectionStart;
    case TBM_GETSELEND:
        return s.selectionEnd;
    case TBM_CLEARSEL:
        s.selectionStart = s.selectionEnd = 0;
        if (wParam)
            Redraw(hwnd);
        return 0;
    case TBM_GETTHUMBRECT:
        if (auto* r = reinterpret_cast<RECT*>(lParam))
            *r = ThumbRect(hwnd, s);
        return 0;
    case TBM_GETCHANNELRECT:
        if (auto* r = reinterpret_cast<RECT*>(lParam))
            *r = ChannelRect(hwnd, s);
        return 0;
    case TBM_SETTHUMBLENGTH:
        if (static_cast<int>(wParam) > 0 && static_cast<int>(wParam) != s.thumbLength) {
            s.thumbLength = static_cast<int>(wParam);
            Redraw(hwnd);
        }
        return 0;
    case TBM_GETTHUMBLENGTH:
        // Reports the length in use, which without TBS_FIXEDLENGTH differs from the stored one
        // whenever the control is too thin for it.
        return ComputeLayout(hwnd, s).thumbLength;
    case TBM_SETBUDDY: {
        HWND& slot = wParam ? s.buddyLeft : s.buddyRight;
        HWND previous = slot;
        slot = reinterpret_cast<HWND>(lParam);
        PlaceBuddies(hwnd, s);
        return reinterpret_cast<LRESULT>(previous);
    }
    case TBM_GETBUDDY:
        return reinterpret_cast<LRESULT>(wParam ? s.buddyLeft : s.buddyRight);
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

namespace winsys {

void RegisterTrackBarClass()
{
    // Without CS_DBLCLKS the second press of a fast pair arrives as an ordinary WM_LBUTTONDOWN, so
    // quick clicks beside the thumb each move a page.
    RegisterControlClass(TRACKBAR_CLASSW, StatefulControlProc<TrackBarState, TrackBarProc, kTraits>,
                         CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS);
}

} // namespace winsys
