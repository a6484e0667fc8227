// "tooltips_class32": a small popup with a hint for the tool under the pointer. Tools are windows
// (TTF_IDISHWND) or rectangles of a window. The tooltip learns of the pointer from the mouse
// messages of its tools: relayed by their owners (TTM_RELAYEVENT) or seen directly when the tool
// was added with TTF_SUBCLASS. When the pointer rests on a tool for the initial delay the tip
// appears below it (TTN_SHOW); it goes when the pointer leaves the tool, a button is pressed, or
// the auto-pop delay ends (TTN_POP). A tool's text may be fixed, a string-table number, or asked
// for each time with TTN_GETDISPINFOW (LPSTR_TEXTCALLBACKW), sent to the tool's window with the
// tool's id as idFrom. Tracking tools (TTF_TRACK) show where and while they are told.

#include "platform/window/ControlSupport.h"

#include "platform/window/Painting.h"
#include "platform/window/StylePainter.h"
#include "platform/window/WindowResources.h"

#include <algorithm>
#include <vector>

using namespace winsys;

namespace {

constexpr int kPaddingX = 4; // between the frame and the text
constexpr int kPaddingY = 2;
constexpr int kCursorOffset = 20; // the tip's top below the pointer
constexpr int kScreenMargin = 2;
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kCheckTimer = 2; // while shown: is the pointer still on the tool?
constexpr UINT_PTR kPopTimer = 3;
constexpr UINT kCheckInterval = 100;
constexpr int kAutoPopFactor = 10; // the default auto-pop delay in initial delays
constexpr int kReshowDivisor = 5; // the default reshow delay in initial delays
constexpr size_t kMaxTools = 4096;
constexpr size_t kMaxTipText = 4096;
// Sent by a subclassed tool window when it goes, so its tools go with it.
constexpr UINT kToolWindowGone = WM_USER + 0x300;

// One registered tool. The pair hwnd and id is its key: FindTool matches on both, and TTM_ADDTOOLW
// refuses a pair that is already in the list. With TTF_IDISHWND the id is itself a window handle
// and hwnd is the window that gets the notifications.
struct Tool {
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    RECT rect;
    HINSTANCE hinst = nullptr;
    std::u16string text;
    // At most one of callback, resource and a non-empty text is in use after CopyIn. TextFor tests
    // resource first, then callback, and falls back to text.
    bool callback = false;
    unsigned resource = 0; // a string-table number given as the text
    LPARAM param = 0;
};

constexpr ControlTraits kTraits{.keepsFont = true};

// State of one tooltip window. current and suppressed are positions in tools, with -1 for none, so
// whatever erases from tools has to shift them as RemoveTool does. current with shown false means
// the show timer is running for that tool.
struct ToolTipState : ControlBase {
    std::vector<Tool> tools;
    bool active = true;
    int current = -1; // the tool the tip is for (shown or waiting to show)
    int suppressed = -1; // a tool pressed on: no tip until the pointer leaves it
    bool shown = false;
    bool tracking = false;
    POINT trackPosition;
    std::u16string shownText;
    UINT initialDelay = 0;
    UINT autoPopDelay = 0;
    UINT reshowDelay = 0;
    // Indexed by the TTDT_ values. A true entry marks a delay set by the application, which
    // ResetDelays then leaves alone.
    bool delaysSet[4] = {};
    // Zero or less gives a single line of any length; a positive value is the width in pixels at
    // which the text wraps.
    int maxWidth = -1;
    RECT margin{};
    COLORREF background = CLR_DEFAULT;
    COLORREF textColor = CLR_DEFAULT;
};

// The window whose mouse messages matter for the tool. It differs from t.hwnd for TTF_IDISHWND
// tools, where t.hwnd is just the receiver of notifications.
HWND ToolWindow(const Tool& t)
{
    return (t.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.id) : t.hwnd;
}

int FindTool(const ToolTipState& s, HWND hwnd, UINT_PTR id)
{
    for (size_t i = 0; i < s.tools.size(); ++i)
        if (s.tools[i].hwnd == hwnd && s.tools[i].id == id)
            return static_cast<int>(i);
    return -1;
}

// Fills in the delays the application has not set, from the system double-click time. With 500 ms
// that gives 500 to the first tip, 5000 until it pops and 100 when moving between tips.
void ResetDelays(ToolTipState& s)
{
    UINT base = GetDoubleClickTime();
    if (!s.delaysSet[TTDT_INITIAL])
        s.initialDelay = base;
    if (!s.delaysSet[TTDT_AUTOPOP])
        s.autoPopDelay = base * kAutoPopFactor;
    if (!s.delaysSet[TTDT_RESHOW])
        s.reshowDelay = base / kReshowDivisor;
}

LRESULT SubclassRelay(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR refData);

// The tooltip's handle serves as the subclass id, so several tooltips can watch one window
// independently. Adding a second tool on the same window repeats the same procedure and id, which
// updates the existing entry instead of stacking another, so each mouse message is relayed once
// per tooltip.
void Subclass(HWND tooltip, const Tool& t)
{
    if (HWND w = ToolWindow(t); w && IsWindow(w))
        SetWindowSubclass(w, SubclassRelay, reinterpret_cast<UINT_PTR>(tooltip), reinterpret_cast<DWORD_PTR>(tooltip));
}

// `gone` must be the element inside s.tools and not a copy, because the loop recognises it by
// address. It must also still hold its old flags and window, so this runs before the tool is
// erased or overwritten.
void Unsubclass(HWND tooltip, const ToolTipState& s, const Tool& gone)
{
    HWND w = ToolWindow(gone);
    if (!w || !IsWindow(w) || !(gone.flags & TTF_SUBCLASS))
        return;
    for (const Tool& t : s.tools)
        if (&t != &gone && (t.flags & TTF_SUBCLASS) && ToolWindow(t) == w)
            return; // another tool still needs the window's messages
    RemoveWindowSubclass(w, SubclassRelay, reinterpret_cast<UINT_PTR>(tooltip));
}

// Replaces every field of the tool. The text pointer is read as one of four things: null (empty
// text), the callback marker, a resource number, or a string that is copied and cut at kMaxTipText
// characters. Clearing resource and text first keeps an earlier kind of text from surviving the
// change.
void CopyIn(Tool& t, const TTTOOLINFOW& info)
{
    t.flags = info.uFlags;
    t.hwnd = info.hwnd;
    t.id = info.uId;
    t.rect = info.rect;
    t.hinst = info.hinst;
    t.param = info.lParam;
    t.callback = IsTextCallback(info.lpszText);
    t.resource = 0;
    t.text.clear();
    if (info.lpszText && !t.callback) {
        if (IS_INTRESOURCE(info.lpszText))
            t.resource = ResourceNumber(info.lpszText);
        else
            t.text = std::u16string(info.lpszText).substr(0, kMaxTipText);
    }
}

// Leaves info.lpszText untouched; callers wanting the text use TTM_GETTEXTW.
void CopyOut(const Tool& t, TTTOOLINFOW& info)
{
    info.uFlags = t.flags;
    info.hwnd = t.hwnd;
    info.uId = t.id;
    info.rect = t.rect;
    info.hinst = t.hinst;
    info.lParam = t.param;
}

// The tool under a point of one of the tools' windows.
int ToolAt(const ToolTipState& s, HWND window, POINT client)
{
    // The first match in the order of adding wins where rectangles overlap. PtInRect leaves out
    // the right and bottom edges, so a rectangle from 0 to 10 holds x = 9 but not x = 10.
    for (size_t i = 0; i < s.tools.size(); ++i) {
        const Tool& t = s.tools[i];
        // Tracking tools appear through TTM_TRACKACTIVATE, so the pointer must not trigger them.
        if (t.flags & TTF_TRACK)
            continue;
        if ((t.flags & TTF_IDISHWND) && reinterpret_cast<HWND>(t.id) == window)
            return static_cast<int>(i);
        if (!(t.flags & TTF_IDISHWND) && t.hwnd == window && PtInRect(&t.rect, client))
            return static_cast<int>(i);
    }
    return -1;
}

// Asks the system where the pointer is now instead of relying on the last relayed message, since
// the pointer can leave a tool without its window hearing of it. A child window lying over the
// tool counts as leaving, because the window under the pointer must be the tool's own.
bool PointerOnTool(const Tool& t)
{
    POINT p;
    if (!GetCursorPos(&p))
        return false;
    HWND under = WindowFromPoint(p);
    HWND w = ToolWindow(t);
    if (!w || under != w)
        return false;
    if (t.flags & TTF_IDISHWND)
        return true;
    ScreenToClient(w, &p);
    return PtInRect(&t.rect, p) != 0;
}

// Finds the text afresh on each call. For callback tools this sends a message to the owner, which
// may add or delete tools or destroy the tooltip before it returns, so callers must not rely on
// references into s.tools or on the index afterwards.
std::u16string TextFor(HWND tooltip, ToolTipState& s, int index)
{
    Tool& t = s.tools[static_cast<size_t>(index)];
    if (t.resource) {
        // A string the table does not hold gives an empty tip.
        std::u16string text;
        (void)LoadStringResource(t.resource, text);
        return text;
    }
    if (!t.callback)
        return t.text;
    NMTTDISPINFOW info;
    info.hdr.hwndFrom = tooltip;
    info.hdr.idFrom = t.id;
    info.hdr.code = TTN_GETDISPINFOW;
    // Points at the built-in buffer first, so an owner may either write into szText, or replace
    // the pointer with its own string or a resource number. The branches below tell these answers
    // apart.
    info.lpszText = info.szText;
    info.hinst = t.hinst;
    info.uFlags = t.flags;
    info.lParam = t.param;
    // Copied out before the message because `t` may dangle once the owner has changed the list.
    // The tool is looked up again by these two values afterwards.
    HWND target = t.hwnd;
    UINT_PTR id = t.id;
    SendMessageW(target, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&info));
    std::u16string text;
    if (info.lpszText && IS_INTRESOURCE(info.lpszText)) {
        if (ResourceNumber(info.lpszText))
            (void)LoadStringResource(ResourceNumber(info.lpszText), text); // missing: an empty tip
    } else if (info.lpszText == info.szText) {
        // The search stops at the end of the array, so a buffer filled without a terminator is
        // still read within its bounds.
        text.assign(info.szText, std::find(std::begin(info.szText), std::end(info.szText), u'\0'));
    } else if (info.lpszText && !IsTextCallback(info.lpszText)) {
        text = std::u16string(info.lpszText).substr(0, kMaxTipText);
    }
    // The tool may be gone after the question; keep the answer only when asked to.
    int again = FindTool(s, target, id);
    // With TTF_DI_SETITEM the answer becomes the tool's fixed text, and the owner is not asked for
    // it again.
    if (again >= 0 && (info.uFlags & TTF_DI_SETITEM)) {
        s.tools[static_cast<size_t>(again)].text = text;
        s.tools[static_cast<size_t>(again)].callback = false;
    }
    return text;
}

UINT TextFormat(HWND hwnd, const ToolTipState& s)
{
    UINT format = DT_LEFT | DT_TOP | ((ControlStyle(hwnd) & TTS_NOPREFIX) ? DT_NOPREFIX : 0u);
    // MeasureTip and Paint both take their format from here, so the text is drawn with the same
    // line breaks it was measured with.
    return format | (s.maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE);
}

SIZE MeasureTip(HWND hwnd, const ToolTipState& s, const std::u16string& text)
{
    MeasuringDC dc(ControlFont(s.font));
    // With DT_CALCRECT, DrawTextW changes the rectangle instead of drawing. When wrapping, the
    // right edge is the limit and the height grows; for a single line the right edge moves out
    // from 0 to the text's width.
    RECT r{0, 0, s.maxWidth > 0 ? s.maxWidth : 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, TextFormat(hwnd, s) | DT_CALCRECT);
    // The last 2 is a one-pixel frame on both sides. Text of 100 by 16 with no margins gives 100 +
    // 8 + 2 = 110 by 16 + 4 + 2 = 22; Paint takes the same amounts off again, so the two must
    // change together.
    return SIZE{r.right - r.left + 2 * kPaddingX + s.margin.left + s.margin.right + 2,
                r.bottom - r.top + 2 * kPaddingY + s.margin.top + s.margin.bottom + 2};
}

// Ends both a visible tip and one still waiting to show. TTN_POP goes out just for a tip that was
// visible, which pairs it with TTN_SHOW.
void Hide(HWND hwnd, ToolTipState& s)
{
    KillTimer(hwnd, kShowTimer);
    KillTimer(hwnd, kPopTimer);
    if (s.suppressed < 0) // the check keeps watching for the pointer to leave a pressed tool
        KillTimer(hwnd, kCheckTimer);
    if (!s.shown) {
        s.current = -1;
        return;
    }
    // State is cleared before the owner hears of it, so a message it sends back from TTN_POP finds
    // the tip already hidden and does not pop it twice.
    s.shown = false;
    ShowWindow(hwnd, SW_HIDE);
    int index = s.current;
    s.current = -1;
    if (index >= 0 && index < static_cast<int>(s.tools.size())) {
        const Tool& t = s.tools[static_cast<size_t>(index)];
        NMHDR hdr{hwnd, t.id, TTN_POP};
        SendMessageW(t.hwnd, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&hdr));
    }
}

// Shows the tip of tool `index` with its top left corner at a screen point, or centred below it.
void ShowAt(HWND hwnd, ToolTipState& s, int index, POINT topLeft, bool centred, bool timers)
{
    std::u16string text = TextFor(hwnd, s, index);
    // The owner may have destroyed the tooltip while being asked for the text, so s is not touched
    // until the window is known to exist.
    if (!IsWindow(hwnd))
        return;
    // Tools may also have been deleted during the question, which can leave the index past the
    // end. That case and an empty text both end in Hide, so no blank box appears.
    index = index < static_cast<int>(s.tools.size()) ? index : -1;
    if (index < 0 || text.empty()) {
        Hide(hwnd, s);
        return;
    }
    const Tool& t = s.tools[static_cast<size_t>(index)];
    SIZE size = MeasureTip(hwnd, s, text);
    if (centred)
        topLeft.x -= size.cx / 2;
    int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // Keeps the tip on the screen. With a width of 1920 and a tip of 110, x stays between 2 and
    // 1808. The inner max matters for a tip wider than the screen: std::clamp needs its upper
    // bound not to be below the lower one.
    topLeft.x = std::clamp(static_cast<int>(topLeft.x), kScreenMargin,
                           std::max(kScreenMargin, screenWidth - size.cx - kScreenMargin));
    topLeft.y = std::clamp(static_cast<int>(topLeft.y), kScreenMargin,
                           std::max(kScreenMargin, screenHeight - size.cy - kScreenMargin));
    s.current = index;
    s.shownText = text;
    s.shown = true;
    NMHDR hdr{hwnd, t.id, TTN_SHOW};
    HWND target = t.hwnd;
    // Sized and placed while still hidden, before TTN_SHOW, so the owner can read the final
    // rectangle and move the window. The later call that makes it visible uses SWP_NOMOVE and
    // SWP_NOSIZE and so keeps whatever the owner chose.
    SetWindowPos(hwnd, HWND_TOPMOST, topLeft.x, topLeft.y, size.cx, size.cy, SWP_NOACTIVATE);
    // A nonzero answer means the owner placed the tip itself.
    SendMessageW(target, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&hdr));
    // The owner may have destroyed the tooltip or popped the tip from within TTN_SHOW; going on
    // would bring back a tip that is meant to be hidden.
    if (!IsWindow(hwnd) || !s.shown)
        return;
    SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    Redraw(hwnd);
    if (timers) {
        SetTimer(hwnd, kCheckTimer, kCheckInterval, nullptr);
        SetTimer(hwnd, kPopTimer, s.autoPopDelay, nullptr);
    }
}

// Picks the place for a tip triggered by the pointer: 20 pixels under the pointer with the left
// edge at its x, or for TTF_CENTERTIP the middle of the tool's bottom edge. A centred tool
// spanning 100 to 200 gives x = 150, from which ShowAt takes half the tip's width.
void ShowForPointer(HWND hwnd, ToolTipState& s, int index)
{
    const Tool& t = s.tools[static_cast<size_t>(index)];
    POINT p;
    GetCursorPos(&p);
    POINT at{p.x, p.y + kCursorOffset};
    bool centred = (t.flags & TTF_CENTERTIP) != 0;
    if (centred) {
        HWND w = ToolWindow(t);
        RECT r;
        if (t.flags & TTF_IDISHWND) {
            GetWindowRect(w, &r);
        } else {
            r = t.rect;
            // The tool's rectangle is in client coordinates while ShowAt expects screen ones.
            // Passing the rectangle as two points converts both corners.
            MapWindowPoints(w, nullptr, reinterpret_cast<POINT*>(&r), 2);
        }
        at = POINT{(r.left + r.right) / 2, r.bottom};
    }
    ShowAt(hwnd, s, index, at, centred, true);
}

// Without TTS_ALWAYSTIP a tip needs the tool's top-level window to be the active one, so tools in
// background windows stay quiet.
bool MayShow(HWND hwnd, const ToolTipState& s, const Tool& t)
{
    if (!s.active)
        return false;
    if (ControlStyle(hwnd) & TTS_ALWAYSTIP)
        return true;
    HWND w = ToolWindow(t);
    return w && GetActiveWindow() == GetAncestor(w, GA_ROOT);
}

// Turns relayed mouse messages into timers. Each move over a tool whose tip is not up restarts the
// show timer, which is why the tip waits for the pointer to rest. While a tracking tip is active
// the pointer is ignored.
void OnRelay(HWND hwnd, ToolTipState& s, const MSG& msg)
{
    if (s.tracking)
        return;
    switch (msg.message) {
    case WM_MOUSEMOVE: {
        int index = ToolAt(s, msg.hwnd, PointFromLParam(msg.lParam));
        // Reaching another tool, or no tool, lifts the block left by a button press.
        if (index != s.suppressed)
            s.suppressed = -1;
        if (index < 0 || index == s.suppressed || !MayShow(hwnd, s, s.tools[static_cast<size_t>(index)])) {
            Hide(hwnd, s);
            return;
        }
        if (s.shown && index == s.current)
            return;
        // Read before Hide, which clears shown; the delay below depends on it. Crossing a gap
        // between tools hides the tip first, so the next tool then gets the full initial delay.
        bool wasShown = s.shown;
        if (wasShown)
            Hide(hwnd, s);
        // Has to follow Hide, which resets current to -1.
        s.current = index;
        // Moving from one tip to the next shows the next one sooner.
        SetTimer(hwnd, kShowTimer, wasShown ? s.reshowDelay : s.initialDelay, nullptr);
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        Hide(hwnd, s);
        // Set after Hide, and ToolAt gives -1 for a press outside the tools, which leaves nothing
        // suppressed.
        s.suppressed = ToolAt(s, msg.hwnd, PointFromLParam(msg.lParam));
        // Moves outside the tools are not seen: the check notices the pointer leaving.
        if (s.suppressed >= 0)
            SetTimer(hwnd, kCheckTimer, kCheckInterval, nullptr);
        return;
    case WM_MOUSELEAVE:
        Hide(hwnd, s);
        return;
    default:
        return;
    }
}

// Sits in front of the window procedure of a TTF_SUBCLASS tool and passes copies of its mouse
// messages to the tooltip. The window itself still receives each message through DefSubclassProc.
LRESULT SubclassRelay(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR refData)
{
    auto tooltip = reinterpret_cast<HWND>(refData);
    switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MOUSELEAVE:
        if (IsWindow(tooltip)) {
            MSG msg;
            msg.hwnd = window;
            msg.message = message;
            msg.wParam = wParam;
            msg.lParam = lParam;
            SendMessageW(tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
        }
        break;
    case WM_NCDESTROY:
        // The tooltip drops the window's tools while the handle is still valid. The removal after
        // it also covers a tooltip that no longer exists.
        if (IsWindow(tooltip))
            SendMessageW(tooltip, kToolWindowGone, reinterpret_cast<WPARAM>(window), 0);
        RemoveWindowSubclass(window, SubclassRelay, reinterpret_cast<UINT_PTR>(tooltip));
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

// Order matters: Hide needs the tool still in the list to send TTN_POP, and Unsubclass needs the
// element in place to compare it with the others. After the erase the later positions move down by
// one, so removing tool 2 turns a current of 5 into 4.
void RemoveTool(HWND hwnd, ToolTipState& s, int index)
{
    if (index == s.current)
        Hide(hwnd, s);
    Unsubclass(hwnd, s, s.tools[static_cast<size_t>(index)]);
    s.tools.erase(s.tools.begin() + index);
    if (s.current > index)
        --s.current;
    if (s.suppressed == index)
        s.suppressed = -1;
    else if (s.suppressed > index)
        --s.suppressed;
}

void Paint(HWND hwnd, const ToolTipState& s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    SelectObject(dc, ControlFont(s.font));
    RECT text{r.left + 1 + kPaddingX + s.margin.left, r.top + 1 + kPaddingY + s.margin.top,
              r.right - 1 - kPaddingX - s.margin.right, r.bottom - 1 - kPaddingY - s.margin.bottom};
    StylePainter::PaintToolTip(dc, r, text, s.shownText, TextFormat(hwnd, s), s.background, s.textColor);
    EndPaint(hwnd, &ps);
}

LRESULT ToolTipProc(HWND hwnd, ToolTipState& s, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        ResetDelays(s);
        // WS_EX_NOACTIVATE and WS_EX_TOOLWINDOW keep the popup from taking activation and out of
        // the taskbar.
        SetWindowLongPtrW(hwnd, GWL_EXSTYLE,
                          GetWindowLongPtrW(hwnd, GWL_EXSTYLE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE);
        return 0;
    case WM_DESTROY:
        Hide(hwnd, s);
        // Removing the tools one by one, from the back, also takes the subclass procedure off
        // their windows, which may outlive the tooltip.
        while (!s.tools.empty())
            RemoveTool(hwnd, s, static_cast<int>(s.tools.size()) - 1);
        return 0;
    case WM_PAINT:
        Paint(hwnd, s);
        return 0;
    case WM_NCHITTEST:
        // Makes the tip invisible to hit testing for windows of the same thread, so a tip
        // overlapping its own tool does not make PointerOnTool think the pointer has left.
        return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_TIMER:
        switch (wParam) {
        case kShowTimer:
            // Windows timers repeat, so this one is stopped on its first tick.
            KillTimer(hwnd, kShowTimer);
            // The pointer, the list and the active window may all have changed during the delay,
            // so everything is tested again. On failure Hide drops the waiting tool.
            if (s.current >= 0 && s.current < static_cast<int>(s.tools.size()) &&
                PointerOnTool(s.tools[static_cast<size_t>(s.current)]) &&
                MayShow(hwnd, s, s.tools[static_cast<size_t>(s.current)]))
                ShowForPointer(hwnd, s, s.current);
            else
                Hide(hwnd, s);
            return 0;
        case kCheckTimer: {
            // The suppressed tool is dealt with before the shown one because Hide keeps this timer
            // alive while something is suppressed. The timer runs on as long as either still needs
            // watching.
            if (s.suppressed >= 0 && (s.suppressed >= static_cast<int>(s.tools.size()) ||
                                      !PointerOnTool(s.tools[static_cast<size_t>(s.suppressed)])))
                s.suppressed = -1;
            if (s.shown && (s.current < 0 || s.current >= static_cast<int>(s.tools.size()) ||
                            !PointerOnTool(s.tools[static_cast<size_t>(s.current)])))
                Hide(hwnd, s);
            if (s.shown || s.suppressed >= 0)
                SetTimer(hwnd, kCheckTimer, kCheckInterval, nullptr);
            else
                KillTimer(hwnd, kCheckTimer);
            return 0;
        }
        case kPopTimer:
            Hide(hwnd, s);
            return 0;
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
        }
    case kToolWindowGone: {
        auto gone = reinterpret_cast<HWND>(wParam);
        // Goes backwards because RemoveTool erases from the list. Tools that merely send their
        // notifications to the vanished window are removed as well.
        for (int i = static_cast<int>(s.tools.size()) - 1; i >= 0; --i)
            if (ToolWindow(s.tools[static_cast<size_t>(i)]) == gone || s.tools[static_cast<size_t>(i)].hwnd == gone)
                RemoveTool(hwnd, s, i);
        return 0;
    }

    case TTM_ACTIVATE:
        s.active = wParam != 0;
        if (!s.active)
            Hide(hwnd, s);
        return 0;
    case TTM_ADDTOOLW: {
        auto* info = reinterpret_cast<const TTTOOLINFOW*>(lParam);
        if (!info || s.tools.size() >= kMaxTools)
            return FALSE;
        Tool t;
        CopyIn(t, *info);
        // Refuses a tool without a live window and a second tool with the same hwnd and id, which
        // FindTool could not tell from the first.
        if (!ToolWindow(t) || !IsWindow(ToolWindow(t)) || FindTool(s, t.hwnd, t.id) >= 0)
            return FALSE;
        s.tools.push_back(t);
        if (t.flags & TTF_SUBCLASS)
            Subclass(hwnd, t);
        return TRUE;
    }
    case TTM_DELTOOLW: {
        auto* info = reinterpret_cast<const TTTOOLINFOW*>(lParam);
        int index = info ? FindTool(s, info->hwnd, info->uId) : -1;
        if (index >= 0)
            RemoveTool(hwnd, s, index);
        return 0;
    }
    case TTM_NEWTOOLRECTW: {
        auto* info = reinterpret_cast<const TTTOOLINFOW*>(lParam);
        int index = info ? FindTool(s, info->hwnd, info->uId) : -1;
        if (index >= 0)
            s.tools[static_cast<size_t>(index)].rect = info->rect;
        return 0;
    }
    case TTM_GETTOOLINFOW: {
        auto* info = reinterpret_cast<TTTOOLINFOW*>(lParam);
        int index = info ? FindTool(s, info->hwnd, info->uId) : -1;
        if (index < 0)
            return FALSE;
        CopyOut(s.tools[static_cast<size_t>(index)], *info);
        return TRUE;
    }
    case TTM_SETTOOLINFOW: {
        auto* info = reinterpret_cast<const TTTOOLINFOW*>(lParam);
        int index = info ? FindTool(s, info->hwnd, info->uId) : -1;
        if (index < 0)
            return 0;
        Tool& t = s.tools[static_cast<size_t>(index)];
        bool wasSubclassed = (t.flags & TTF_SUBCLASS) != 0;
        // Must come before CopyIn, since Unsubclass reads the old flags and window. If the new
        // flags still ask for it, the subclass is put back below.
        if (wasSubclassed)
            Unsubclass(hwnd, s, t);
        CopyIn(t, *info);
        if (t.flags & TTF_SUBCLASS)
            Subclass(hwnd, t);
        return 0;
    }
    case TTM_UPDATETIPTEXTW: {
        auto* info = reinterpret_cast<const TTTOOLINFOW*>(lParam);
        int index = info ? FindTool(s, info->hwnd, info->uId) : -1;
        if (index < 0)
            return 0;
        Tool& t = s.tools[static_cast<size_t>(index)];
        // CopyIn replaces every field, so the tool's present values are copied over the caller's
        // first; just the text pointer is taken from the message.
        TTTOOLINFOW merged = *info;
        CopyOut(t, merged);
        merged.lpszText = info->lpszText;
        CopyIn(t, merged);
        if (s.shown && index == s.current) {
            s.shownText = TextFor(hwnd, s, index);
            Redraw(hwnd);
        }
        return 0;
    }
    case TTM_GETTEXTW: {
        auto* info = reinterpret_cast<TTTOOLINFOW*>(lParam);
        int index = info ? FindTool(s, info->hwnd, info->uId) : -1;
        if (index < 0 || !info->lpszText)
            return 0;
        // wParam is the size of the caller's buffer in characters; zero is taken as 80.
        int capacity = wParam ? static_cast<int>(wParam) : 80;
        CopyTextOut(TextFor(hwnd, s, index), info->lpszText, capacity);
        return 0;
    }
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(s.tools.size());
    case TTM_ENUMTOOLSW: {
        auto* info = reinterpret_cast<TTTOOLINFOW*>(lParam);
        if (!info || wParam >= s.tools.size())
            return FALSE;
        CopyOut(s.tools[wParam], *info);
        return TRUE;
    }
    case TTM_GETCURRENTTOOLW: {
        // A tool still waiting for its delay does not count as current here. A null lParam is
        // allowed and simply asks whether a tip is up.
        if (!s.shown || s.current < 0)
            return FALSE;
        if (auto* info = reinterpret_cast<TTTOOLINFOW*>(lParam))
            CopyOut(s.tools[static_cast<size_t>(s.current)], *info);
        return TRUE;
    }
    case TTM_RELAYEVENT:
        if (auto* msg = reinterpret_cast<const MSG*>(lParam))
            OnRelay(hwnd, s, *msg);
        return 0;
    case TTM_SETDELAYTIME: {
        // The delay is the signed low word, so it reaches 32767 ms at most, and a negative value
        // asks for the default.
        int value = static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lParam)));
        if (wParam == TTDT_AUTOMATIC) {
            s.delaysSet[TTDT_INITIAL] = s.delaysSet[TTDT_AUTOPOP] = s.delaysSet[TTDT_RESHOW] = false;
            ResetDelays(s);
            if (value >= 0) {
                // One value sets all three in the default proportions: 200 gives 200, 2000 and 40.
                s.initialDelay = static_cast<UINT>(value);
                s.autoPopDelay = static_cast<UINT>(value) * kAutoPopFactor;
                s.reshowDelay = static_cast<UINT>(value) / kReshowDivisor;
            }
            return 0;
        }
        if (wParam > TTDT_INITIAL)
            return 0;
        s.delaysSet[wParam] = value >= 0;
        // The flag is updated first: for a negative value this call restores the default of that
        // delay, and for others it leaves the slot to be written below.
        ResetDelays(s);
        if (value >= 0)
            (wParam == TTDT_INITIAL   ? s.initialDelay
             : wParam == TTDT_AUTOPOP ? s.autoPopDelay
                                      : s.reshowDelay) = static_cast<UINT>(value);
        return 0;
    }
    case TTM_GETDELAYTIME:
        switch (wParam) {
        case TTDT_INITIAL:
        case TTDT_AUTOMATIC:
            return s.initialDelay;
        case TTDT_AUTOPOP:
            return s.autoPopDelay;
        case TTDT_RESHOW:
            return s.reshowDelay;
        default:
            return 0;
        }
    case TTM_SETMAXTIPWIDTH: {
        int previous = s.maxWidth;
        s.maxWidth = static_cast<int>(lParam);
        return previous;
    }
    case TTM_GETMAXTIPWIDTH:
        return s.maxWidth;
    case TTM_SETTIPBKCOLOR:
        s.background = static_cast<COLORREF>(wParam);
        Redraw(hwnd);
        return 0;
    case TTM_SETTIPTEXTCOLOR:
        s.textColor = static_cast<COLORREF>(wParam);
        Redraw(hwnd);
        return 0;
    case TTM_GETTIPBKCOLOR:
        // The default is looked up at each request, so the answer follows changes of the system
        // colours.
        return static_cast<LRESULT>(s.background == CLR_DEFAULT ? GetSysColor(COLOR_INFOBK) : s.background);
    case TTM_GETTIPTEXTCOLOR:
        return static_cast<LRESULT>(s.textColor == CLR_DEFAULT ? GetSysColor(COLOR_INFOTEXT) : s.textColor);
    case TTM_SETMARGIN:
        if (auto* r = reinterpret_cast<const RECT*>(lParam))
            s.margin = *r;
        return 0;
    case TTM_GETMARGIN:
        if (auto* r = reinterpret_cast<RECT*>(lParam))
            *r = s.margin;
        return 0;
    case TTM_POP:
        Hide(hwnd, s);
        return 0;
    case TTM_POPUP: {
        POINT p;
        GetCursorPos(&p);
        HWND under = WindowFromPoint(p);
        ScreenToClient(under, &p);
        int index = under ? ToolAt(s, under, p) : -1;
        if (index >= 0 && s.active)
            ShowForPointer(hwnd, s, index);
        return 0;
    }
    case TTM_UPDATE:
        if (s.shown && s.current >= 0) {
            s.shownText = TextFor(hwnd, s, s.current);
            Redraw(hwnd);
        }
        return 0;
    case TTM_TRACKACTIVATE: {
        auto* info = reinterpret_cast<const TTTOOLINFOW*>(lParam);
        int index = info ? FindTool(s, info->hwnd, info->uId) : -1;
        // Naming an unknown tool acts like switching tracking off.
        if (!wParam || index < 0) {
            s.tracking = false;
            Hide(hwnd, s);
            return 0;
        }
        s.tracking = true;
        // Shown without timers, so neither the auto-pop delay nor the pointer's position ends a
        // tracking tip; it stays until it is deactivated or hidden by another message. It appears
        // at the point last given by TTM_TRACKPOSITION.
        ShowAt(hwnd, s, index, s.trackPosition, false, false);
        return 0;
    }
    case TTM_TRACKPOSITION:
        s.trackPosition = PointFromLParam(lParam);
        if (s.tracking && s.shown)
            SetWindowPos(hwnd, HWND_TOPMOST, s.trackPosition.x, s.trackPosition.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

namespace winsys {

void RegisterToolTipClass()
{
    // CS_SAVEBITS lets the system keep the image beneath the tip, which suits a small window shown
    // briefly, and CS_GLOBALCLASS makes the class usable from other modules of the process.
    RegisterControlClass(TOOLTIPS_CLASSW, StatefulControlProc<ToolTipState, ToolTipProc, kTraits>,
                         CS_SAVEBITS | CS_GLOBALCLASS);
}

} // namespace winsys
