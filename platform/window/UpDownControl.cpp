// "msctls_updown32": a pair of arrow buttons stepping a position inside a range, usually beside an
// edit box (its buddy) that shows the position.
//
// Every step first asks the parent with UDN_DELTAPOS (a nonzero answer cancels it), also when
// the position is at the end of its range; the delta is positive when the arrow moves the
// position towards the upper bound, so with an inverted range (upper below lower) the up arrow
// reports a negative delta. A step that changes the position updates a UDS_SETBUDDYINT buddy's
// text and sends WM_VSCROLL (WM_HSCROLL with UDS_HORZ) with SB_THUMBPOSITION; releasing the
// button sends SB_ENDSCROLL. Holding an arrow repeats, faster as the acceleration table says.

#include "platform/window/ControlSupport.h"

#include "platform/window/Painting.h"
#include "platform/window/StylePainter.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

using namespace winsys;

namespace {

// Implements the control as one message procedure, UpDownProc, working on an UpDownState. Mouse
// presses, timer ticks and arrow keys all lead to StepArrow, which takes up the buddy's text, asks
// the parent and commits through SetPosition, where the value is clamped and written back to the
// buddy. A mouse press lives from WM_LBUTTONDOWN through WM_TIMER to EndPress, and these share the
// pressed, pressedInside, stepped and pressTime fields. Messages sent to the parent can re-enter
// the control or destroy it, so state is set before sending, and IsWindow comes before further use
// where a handler goes on.
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kRepeatDelay = 500; // milliseconds before a held arrow repeats
constexpr UINT kRepeatInterval = 100;
constexpr int kDefaultWidth = 16; // when created without a width
constexpr int kDefaultUpper = 0; // the classic default range runs from 100 down to 0
constexpr int kDefaultLower = 100;
constexpr size_t kMaxAccelerations = 32;
// In UTF-16 units; ReadBuddy rejects longer text instead of cutting it.
constexpr size_t kMaxBuddyText = 64;

constexpr ControlTraits kTraits{.redrawOn = kRedrawOnEnable};

// lower may be greater than upper, so clamping goes through Smallest and Largest: std::clamp needs
// its bounds in order.
struct UpDownState : ControlBase {
    int lower = kDefaultLower;
    int upper = kDefaultUpper;
    int position = 0;
    int base = 10;
    HWND buddy = nullptr;
    // Pairs of seconds held and increment: steps of 1 at first, 5 after two seconds, 20 after
    // five. The table must stay sorted by seconds, because CurrentIncrement takes the last entry
    // that matches.
    std::vector<UDACCEL> accelerations{{0, 1}, {2, 5}, {5, 20}};
    // Set by the mouse only; arrow keys step without a pressed arrow.
    int pressed = 0; // +1 the up (right) arrow, -1 the down (left) arrow, 0 none
    // Dragging off the arrow pauses the repeat and draws it released, but the press goes on until
    // the button or the capture is let go.
    bool pressedInside = false;
    bool stepped = false; // a step happened since the press, so SB_ENDSCROLL is due
    DWORD pressTime = 0;
};

bool IsHorizontal(HWND hwnd)
{
    return (ControlStyle(hwnd) & UDS_HORZ) != 0;
}

int Smallest(const UpDownState& s)
{
    return std::min(s.lower, s.upper);
}

int Largest(const UpDownState& s)
{
    return std::max(s.lower, s.upper);
}

// The arrow under a client point: +1 up (right), -1 down (left), 0 none.
int ArrowAt(HWND hwnd, POINT p)
{
    RECT r;
    GetClientRect(hwnd, &r);
    if (!PtInRect(&r, p))
        return 0;
    if (IsHorizontal(hwnd))
        return p.x >= (r.left + r.right) / 2 ? 1 : -1;
    return p.y < (r.top + r.bottom) / 2 ? 1 : -1;
}

// Hexadecimal is padded to at least four digits, so 10 becomes 0x000A. Decimal is grouped by
// thousands unless UDS_NOTHOUSANDS is set.
std::u16string FormatPosition(HWND hwnd, const UpDownState& s)
{
    char digits[32];
    std::string text;
    if (s.base == 16) {
        auto r = std::to_chars(digits, digits + sizeof digits, static_cast<unsigned>(s.position), 16);
        std::string hex(digits, r.ptr);
        for (char& c : hex)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        text = "0x" + std::string(hex.size() < 4 ? 4 - hex.size() : 0, '0') + hex;
    } else {
        auto r = std::to_chars(digits, digits + sizeof digits, s.position);
        std::string plain(digits, r.ptr);
        bool negative = !plain.empty() && plain[0] == '-';
        // The sign comes off before grouping; otherwise -123 would count as four characters and
        // become "-,123". Commas go in from the right, so the indexes still to come stay valid:
        // 1234567 becomes 1234,567 and then 1,234,567.
        std::string number = negative ? plain.substr(1) : plain;
        if (!(ControlStyle(hwnd) & UDS_NOTHOUSANDS))
            for (int i = static_cast<int>(number.size()) - 3; i > 0; i -= 3)
                number.insert(static_cast<size_t>(i), ",");
        text = (negative ? "-" : "") + number;
    }
    return std::u16string(text.begin(), text.end());
}

// Reads the buddy's text as a position; false when it holds no number of the base.
bool ReadBuddy(const UpDownState& s, int& value)
{
    // On every failure the caller's value is left untouched, so it must not be read unless the
    // result is true.
    if (!s.buddy || !IsWindow(s.buddy))
        return false;
    std::u16string text = GetWindowTextString(s.buddy);
    if (text.size() > kMaxBuddyText)
        return false;
    std::string ascii;
    for (char16_t c : text) {
        // Drops the thousands separators FormatPosition writes, since from_chars would stop at the
        // first one.
        if (c == u',' || c == u' ')
            continue;
        if (c > 0x7F)
            return false;
        ascii.push_back(static_cast<char>(c));
    }
    int base = s.base;
    // from_chars knows no 0x prefix and would read "0x1F" as 0, stopping at the x. A bare "0x" is
    // kept and fails below.
    if (base == 16 && ascii.size() > 2 && ascii[0] == '0' && (ascii[1] == 'x' || ascii[1] == 'X'))
        ascii = ascii.substr(2);
    if (ascii.empty())
        return false;
    long long parsed = 0;
    auto r = std::from_chars(ascii.data(), ascii.data() + ascii.size(), parsed, base);
    // The whole text has to be a number: "12a" fails in base 10 rather than counting as 12.
    if (r.ec != std::errc() || r.ptr != ascii.data() + ascii.size())
        return false;
    // Out-of-range numbers saturate instead of wrapping: 3000000000 becomes 2147483647.
    value = static_cast<int>(std::clamp<long long>(parsed, INT32_MIN, INT32_MAX));
    return true;
}

void UpdateBuddy(HWND hwnd, const UpDownState& s)
{
    if (!(ControlStyle(hwnd) & UDS_SETBUDDYINT) || !s.buddy || !IsWindow(s.buddy))
        return;
    std::u16string text = FormatPosition(hwnd, s);
    // Comparing first spares the buddy a text change when it already shows the position.
    if (GetWindowTextString(s.buddy) != text)
        SetWindowTextW(s.buddy, text.c_str());
}

// Answers the previous position.
int SetPosition(HWND hwnd, UpDownState& s, long long value)
{
    // The value arrives as long long so that it is clamped before it is narrowed to int. The buddy
    // is refreshed even if the position stays the same, which replaces text that no longer matches
    // it.
    int previous = s.position;
    s.position = static_cast<int>(std::clamp<long long>(value, Smallest(s), Largest(s)));
    UpdateBuddy(hwnd, s);
    return previous;
}

UINT CurrentIncrement(const UpDownState& s)
{
    // Unsigned subtraction stays right when the tick count wraps. Held for 3200 ms gives 3
    // seconds, which passes the entries for 0 and 2 but not 5, so the default increment is 5.
    DWORD heldSeconds = (GetTickCount() - s.pressTime) / 1000;
    UINT increment = 1;
    for (const UDACCEL& a : s.accelerations)
        if (a.nSec <= heldSeconds)
            increment = a.nInc;
    // A table entry with increment 0 still moves by one.
    return std::max(1u, increment);
}

// One step of an arrow: +1 towards the upper bound's arrow, -1 the other.
void StepArrow(HWND hwnd, UpDownState& s, int arrow)
{
    int fromBuddy;
    // A number typed into the buddy becomes the starting point of the step; unreadable text leaves
    // the last position in force.
    if ((ControlStyle(hwnd) & UDS_SETBUDDYINT) && ReadBuddy(s, fromBuddy))
        s.position = std::clamp(fromBuddy, Smallest(s), Largest(s));
    // With the default range, lower 100 and upper 0, the up arrow gives direction -1 and takes 50
    // to 49.
    int direction = s.upper >= s.lower ? arrow : -arrow;
    NMUPDOWN nm;
    nm.iPos = s.position;
    nm.iDelta = direction * static_cast<int>(CurrentIncrement(s));
    if (SendNotify(hwnd, UDN_DELTAPOS, &nm.hdr) || !IsWindow(hwnd))
        return;
    // iDelta is read after the notification, so a parent that changed it in the structure decides
    // the size of the step. The sum is widened so it cannot overflow near the limits of int.
    long long target = static_cast<long long>(s.position) + nm.iDelta;
    if (target < Smallest(s) || target > Largest(s)) {
        // Wrapping goes to the opposite end and drops the excess: in 0 to 100, 98 plus 5 gives 0,
        // not 2.
        if (ControlStyle(hwnd) & UDS_WRAP)
            target = target < Smallest(s) ? Largest(s) : Smallest(s);
        else
            target = std::clamp<long long>(target, Smallest(s), Largest(s));
    }
    if (target == s.position)
        return;
    SetPosition(hwnd, s, target);
    // Set before the parent is told, so a press that ends inside its handler still sends
    // SB_ENDSCROLL.
    s.stepped = true;
    // The message carries only the low 16 bits of the position: 70000 arrives as 4464. Parents
    // with larger ranges have to ask with UDM_GETPOS32.
    if (HWND parent = GetParent(hwnd))
        SendMessageW(parent, IsHorizontal(hwnd) ? WM_HSCROLL : WM_VSCROLL,
                     MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(s.position)), reinterpret_cast<LPARAM>(hwnd));
}

void EndPress(HWND hwnd, UpDownState& s)
{
    // The flag is saved and the press cleared before anything is sent, so a nested
    // WM_CAPTURECHANGED finds no press and cannot end it twice. Key releases come through here
    // too.
    bool notify = s.stepped;
    s.pressed = 0;
    s.pressedInside = false;
    s.stepped = false;
    KillTimer(hwnd, kRepeatTimer);
    Redraw(hwnd);
    if (notify)
        if (HWND parent = GetParent(hwnd))
            SendMessageW(parent, IsHorizontal(hwnd) ? WM_HSCROLL : WM_VSCROLL,
                         MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(s.position)), reinterpret_cast<LPARAM>(hwnd));
}

void Paint(HWND hwnd, const UpDownState& s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    bool disabled = !IsWindowEnabled(hwnd);
    RECT first = r, second = r; // up and down, or left and right
    using Arrow = StylePainter::Arrow;
    if (IsHorizontal(hwnd)) {
        first.right = second.left = (r.left + r.right) / 2;
        StylePainter::PaintSpinButton(dc, first, Arrow::Left, s.pressed < 0 && s.pressedInside, disabled);
        StylePainter::PaintSpinButton(dc, second, Arrow::Right, s.pressed > 0 && s.pressedInside, disabled);
    } else {
        first.bottom = second.top = (r.top + r.bottom) / 2;
        StylePainter::PaintSpinButton(dc, first, Arrow::Up, s.pressed > 0 && s.pressedInside, disabled);
        StylePainter::PaintSpinButton(dc, second, Arrow::Down, s.pressed < 0 && s.pressedInside, disabled);
    }
    EndPaint(hwnd, &ps);
}

// The buddy's arrow keys step the up-down (UDS_ARROWKEYS).
LRESULT BuddyKeys(HWND buddy, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR refData)
{
    auto updown = reinterpret_cast<HWND>(refData);
    if (!IsWindow(updown))
        return DefSubclassProc(buddy, message, wParam, lParam);
    int key = static_cast<int>(wParam);
    bool arrow = key == VK_UP || key == VK_DOWN;
    switch (message) {
    case WM_GETDLGCODE:
        // Keeps a dialog from taking the arrow keys for moving the focus.
        return DefSubclassProc(buddy, message, wParam, lParam) | DLGC_WANTARROWS;
    case WM_KEYDOWN:
        if (arrow) {
            // The key is not passed on, so an edit box does not also move its caret. lParam goes
            // along unchanged because the up-down reads the auto-repeat bit from it.
            SendMessageW(updown, WM_KEYDOWN, wParam, lParam);
            return 0;
        }
        break;
    case WM_KEYUP:
        if (arrow) {
            SendMessageW(updown, WM_KEYUP, wParam, lParam);
            return 0;
        }
        break;
    default:
        break;
    }
    return DefSubclassProc(buddy, message, wParam, lParam);
}

// Places the up-down against the buddy's edge and takes its width from the buddy.
void AlignToBuddy(HWND hwnd, const UpDownState& s)
{
    DWORD style = ControlStyle(hwnd);
    // Both windows need the same parent, as the buddy's rectangle is converted to that parent's
    // coordinates and used to move both.
    if (!(style & (UDS_ALIGNLEFT | UDS_ALIGNRIGHT)) || !s.buddy || GetParent(s.buddy) != GetParent(hwnd))
        return;
    HWND parent = GetParent(hwnd);
    RECT buddyRect, mine;
    GetWindowRect(s.buddy, &buddyRect);
    GetWindowRect(hwnd, &mine);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&buddyRect), 2);
    int width = mine.right - mine.left > 0 ? mine.right - mine.left : kDefaultWidth;
    // The up-down takes its room out of the buddy. With a buddy 100 wide at x 10 and a width of
    // 16, the buddy shrinks to 84; right alignment puts the up-down at 94, left alignment puts it
    // at 10 and the buddy at 26.
    int buddyWidth = std::max(0, static_cast<int>(buddyRect.right - buddyRect.left) - width);
    int height = buddyRect.bottom - buddyRect.top;
    if (style & UDS_ALIGNLEFT) {
        MoveWindow(hwnd, buddyRect.left, buddyRect.top, width, height, TRUE);
        MoveWindow(s.buddy, buddyRect.left + width, buddyRect.top, buddyWidth, height, TRUE);
    } else {
        MoveWindow(s.buddy, buddyRect.left, buddyRect.top, buddyWidth, height, TRUE);
        MoveWindow(hwnd, buddyRect.left + buddyWidth, buddyRect.top, width, height, TRUE);
    }
}

HWND SetBuddy(HWND hwnd, UpDownState& s, HWND buddy)
{
    // The old buddy loses its key subclass before the new one is taken. The up-down's own handle
    // is the subclass id, so up-downs sharing a buddy remove only their own. A null or dead handle
    // just detaches.
    HWND previous = s.buddy;
    if (previous && IsWindow(previous))
        RemoveWindowSubclass(previous, BuddyKeys, reinterpret_cast<UINT_PTR>(hwnd));
    s.buddy = buddy && IsWindow(buddy) ? buddy : nullptr;
    if (!s.buddy)
        return previous;
    if (ControlStyle(hwnd) & UDS_ARROWKEYS)
        SetWindowSubclass(s.buddy, BuddyKeys, reinterpret_cast<UINT_PTR>(hwnd), reinterpret_cast<DWORD_PTR>(hwnd));
    AlignToBuddy(hwnd, s);
    UpdateBuddy(hwnd, s);
    return previous;
}

LRESULT UpDownProc(HWND hwnd, UpDownState& s, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        // The buddy is the sibling directly before this window, so it has to exist by the time the
        // up-down is created.
        if (ControlStyle(hwnd) & UDS_AUTOBUDDY)
            SetBuddy(hwnd, s, GetWindow(hwnd, GW_HWNDPREV));
        return 0;
    case WM_DESTROY:
        // Takes the key subclass off the buddy, which may outlive this window.
        SetBuddy(hwnd, s, nullptr);
        KillTimer(hwnd, kRepeatTimer);
        return 0;
    case WM_PAINT:
        Paint(hwnd, s);
        return 0;
    case WM_LBUTTONDOWN:
    // The second click of a fast pair arrives as a double click and has to step as well.
    case WM_LBUTTONDBLCLK: {
        int arrow = ArrowAt(hwnd, PointFromLParam(lParam));
        if (!arrow)
            return 0;
        SetCapture(hwnd);
        s.pressed = arrow;
        s.pressedInside = true;
        s.stepped = false;
        s.pressTime = GetTickCount();
        Redraw(hwnd);
        StepArrow(hwnd, s, arrow);
        // The parent may have destroyed the window or ended the press during the first step, for
        // instance by showing a message box; starting the timer before that step would leave it
        // running. IsWindow is tested first so that the state is not read once the window is gone.
        if (IsWindow(hwnd) && s.pressed)
            SetTimer(hwnd, kRepeatTimer, kRepeatDelay, nullptr);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s.pressed) {
            bool inside = ArrowAt(hwnd, PointFromLParam(lParam)) == s.pressed;
            if (inside != s.pressedInside) {
                s.pressedInside = inside;
                Redraw(hwnd);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (s.pressed) {
            EndPress(hwnd, s);
            // Capture is released after EndPress, so the resulting WM_CAPTURECHANGED finds nothing
            // pressed.
            if (IsWindow(hwnd) && GetCapture() == hwnd)
                ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        if (s.pressed)
            EndPress(hwnd, s);
        return 0;
    case WM_TIMER:
        if (wParam != kRepeatTimer)
            return DefWindowProcW(hwnd, message, wParam, lParam);
        if (!s.pressed) {
            KillTimer(hwnd, kRepeatTimer);
            return 0;
        }
        // Setting the same timer id again replaces the 500 ms delay with the 100 ms interval. It
        // happens before the step, so that a press ending during the step kills the timer for
        // good.
        SetTimer(hwnd, kRepeatTimer, kRepeatInterval, nullptr);
        if (s.pressedInside)
            StepArrow(hwnd, s, s.pressed);
        return 0;
    case WM_KEYDOWN: {
        int key = static_cast<int>(wParam);
        int arrow = key == VK_UP ? 1 : key == VK_DOWN ? -1 : 0;
        if (!arrow)
            return 0;
        // Bit 30 says the key was already down. Auto-repeats keep the first press's time, so a
        // held key speeds up like a held arrow.
        if (!(lParam & (1L << 30))) { // the first press, not an auto-repeat
            s.pressTime = GetTickCount();
            s.stepped = false;
        }
        StepArrow(hwnd, s, arrow);
        return 0;
    }
    case WM_KEYUP:
        if ((wParam == static_cast<WPARAM>(VK_UP) || wParam == static_cast<WPARAM>(VK_DOWN)) && s.stepped)
            EndPress(hwnd, s);
        return 0;

    case UDM_SETRANGE:
        // The low word is the upper bound and the high word the lower, both signed: 0xFFF6 means
        // -10. UDM_SETRANGE32 takes them the other way round, lower first.
        s.upper = static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lParam)));
        s.lower = static_cast<SHORT>(HIWORD(static_cast<uintptr_t>(lParam)));
        s.position = std::clamp(s.position, Smallest(s), Largest(s));
        return 0;
    case UDM_GETRANGE:
        return MAKELONG(static_cast<WORD>(s.upper), static_cast<WORD>(s.lower));
    case UDM_SETRANGE32:
        s.lower = static_cast<int>(wParam);
        s.upper = static_cast<int>(lParam);
        s.position = std::clamp(s.position, Smallest(s), Largest(s));
        return 0;
    case UDM_GETRANGE32:
        if (auto* lower = reinterpret_cast<int*>(wParam))
            *lower = s.lower;
        if (auto* upper = reinterpret_cast<int*>(lParam))
            *upper = s.upper;
        return 0;
    case UDM_SETPOS:
        return SetPosition(hwnd, s, static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lParam))));
    case UDM_SETPOS32:
        return SetPosition(hwnd, s, static_cast<int>(lParam));
    case UDM_GETPOS:
    case UDM_GETPOS32: {
        bool error = false;
        // The buddy's text counts as the position here: with a range of 0 to 100, "250" answers
        // 100 without an error. Unreadable text keeps the last position and reports an error;
        // having no buddy is not an error.
        if (ControlStyle(hwnd) & UDS_SETBUDDYINT) {
            int value;
            if (ReadBuddy(s, value))
                s.position = std::clamp(value, Smallest(s), Largest(s));
            else
                error = s.buddy != nullptr;
        }
        if (message == UDM_GETPOS32) {
            if (auto* failed = reinterpret_cast<BOOL*>(lParam))
                *failed = error ? TRUE : FALSE;
            return s.position;
        }
        // The high word is the error flag, leaving 16 bits for the position.
        return MAKELONG(static_cast<WORD>(s.position), static_cast<WORD>(error ? 1 : 0));
    }
    case UDM_SETBUDDY:
        return reinterpret_cast<LRESULT>(SetBuddy(hwnd, s, reinterpret_cast<HWND>(wParam)));
    case UDM_GETBUDDY:
        return reinterpret_cast<LRESULT>(s.buddy);
    case UDM_SETBASE: {
        // An unsupported base changes nothing and answers 0, which cannot be mistaken for a
        // previous base. A valid one rewrites the buddy's text: 255 turns into 0x00FF.
        if (wParam != 10 && wParam != 16)
            return 0;
        int previous = s.base;
        s.base = static_cast<int>(wParam);
        UpdateBuddy(hwnd, s);
        return previous;
    }
    case UDM_GETBASE:
        return s.base;
    case UDM_SETACCEL: {
        auto* table = reinterpret_cast<const UDACCEL*>(lParam);
        // A refused table leaves the current one in place, so the table never becomes empty.
        if (!table || wParam == 0 || wParam > kMaxAccelerations)
            return FALSE;
        s.accelerations.assign(table, table + wParam);
        // CurrentIncrement relies on ascending seconds. The sort is stable, so among entries with
        // equal seconds the caller's last one wins.
        std::stable_sort(s.accelerations.begin(), s.accelerations.end(),
                         [](const UDACCEL& a, const UDACCEL& b) { return a.nSec < b.nSec; });
        return TRUE;
    }
    case UDM_GETACCEL: {
        auto* out = reinterpret_cast<UDACCEL*>(lParam);
        size_t n = std::min<size_t>(wParam, s.accelerations.size());
        if (out)
            std::copy_n(s.accelerations.begin(), n, out);
        // Without a buffer the answer is the full table size, so a caller can size its array
        // first; with one it is the number of entries copied.
        return static_cast<LRESULT>(out ? n : s.accelerations.size());
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

namespace winsys {

void RegisterUpDownClass()
{
    // The redraw styles repaint the whole control on a resize, since both arrow halves depend on
    // its size.
    RegisterControlClass(UPDOWN_CLASSW, StatefulControlProc<UpDownState, UpDownProc, kTraits>,
                         CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS);
}

} // namespace winsys
