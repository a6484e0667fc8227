// Input state (keys, pointer), routing of queued input, mouse tracking, cursors and file drops.

#include "platform/window/Input.h"
#include "platform/window/GdiExtras.h"

#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowInternal.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace winsys {

namespace {

// Double clicks: time and distance within which a second press counts as one.
constexpr UINT kDoubleClickTimeMs = 500;
// RouteInput halves this, so a second press may lie up to 2 pixels away on each axis.
constexpr int kDoubleClickDistance = 4;
constexpr DWORD kDefaultHoverTimeMs = 400;

std::mutex g_inputMutex;
// Follows input at the moment it is injected, before any loop has handled it.
std::array<uint8_t, 256> g_asyncKeys{}; // 0x80 down, 0x01 toggled
// Follows the messages passed to ApplyToSyncKeyState, so it can lag behind g_asyncKeys while input
// is still queued.
std::array<uint8_t, 256> g_syncKeys{};
POINT g_cursor;
HCURSOR g_currentCursor = nullptr;

// What an HDROP refers to. The point is in client coordinates of the window that takes the drop.
struct DropData {
    std::vector<std::u16string> paths;
    POINT point;
};
HandleTable<DropData>& Drops()
{
    static HandleTable<DropData> table;
    return table;
}

// Knows only the client presses. Double-click and non-client messages are not included, so
// RouteInput has to list those separately.
bool IsButtonDown(UINT m)
{
    return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN || m == WM_XBUTTONDOWN;
}

// For each button handled here the double-click value is the press value plus 2, just as for
// client messages. RouteInput depends on that when it adds 2 after this mapping.
UINT ToNonClient(UINT m)
{
    switch (m) {
    case WM_MOUSEMOVE:
        return WM_NCMOUSEMOVE;
    case WM_LBUTTONDOWN:
        return WM_NCLBUTTONDOWN;
    case WM_LBUTTONUP:
        return WM_NCLBUTTONUP;
    case WM_LBUTTONDBLCLK:
        return WM_NCLBUTTONDBLCLK;
    case WM_RBUTTONDOWN:
        return 0x00A4;
    case WM_RBUTTONUP:
        return 0x00A5;
    case WM_RBUTTONDBLCLK:
        return 0x00A6;
    case WM_MBUTTONDOWN:
        return 0x00A7;
    case WM_MBUTTONUP:
        return 0x00A8;
    case WM_MBUTTONDBLCLK:
        return 0x00A9;
    default:
        return m;
    }
}

// Takes g_inputMutex itself, so it must not be called with that mutex held. It reads the injected
// state, not the state as of the message being handled.
WPARAM MouseKeyFlags()
{
    std::lock_guard<std::mutex> lock(g_inputMutex);
    WPARAM f = 0;
    if (g_asyncKeys[VK_LBUTTON] & 0x80)
        f |= MK_LBUTTON;
    if (g_asyncKeys[VK_RBUTTON] & 0x80)
        f |= MK_RBUTTON;
    if (g_asyncKeys[VK_MBUTTON] & 0x80)
        f |= MK_MBUTTON;
    if (g_asyncKeys[VK_XBUTTON1] & 0x80)
        f |= MK_XBUTTON1;
    if (g_asyncKeys[VK_XBUTTON2] & 0x80)
        f |= MK_XBUTTON2;
    if (g_asyncKeys[VK_SHIFT] & 0x80)
        f |= MK_SHIFT;
    if (g_asyncKeys[VK_CONTROL] & 0x80)
        f |= MK_CONTROL;
    return f;
}

// Bit 0x80 is down and 0x01 is the toggle. From 0x00 a press gives 0x81, a repeat leaves 0x81, the
// release gives 0x01, the next press 0x80 and its release 0x00. The caller holds g_inputMutex.
void SetKey(std::array<uint8_t, 256>& keys, int vk, bool down)
{
    if (vk <= 0 || vk > 255)
        return;
    if (down) {
        // The toggle flips only when the key goes from up to down; otherwise auto-repeat would
        // flip Caps Lock over and over.
        if (!(keys[vk] & 0x80))
            keys[vk] ^= 0x01;
        keys[vk] |= 0x80;
    } else {
        keys[vk] &= 0x01;
    }
    // The side-specific keys also move the generic ones.
    int generic = 0;
    if (vk == VK_LSHIFT || vk == VK_RSHIFT)
        generic = VK_SHIFT;
    else if (vk == VK_LCONTROL || vk == VK_RCONTROL)
        generic = VK_CONTROL;
    else if (vk == VK_LMENU || vk == VK_RMENU)
        generic = VK_MENU;
    // Recurses once at most, because the generic keys have no generic key of their own.
    if (generic)
        SetKey(keys, generic, down);
}

// Picks the keys for which InjectKey sets bit 24 of lParam, which tells, for example, right Ctrl
// from left.
bool IsExtendedKey(int vk)
{
    switch (vk) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_INSERT:
    case VK_DELETE:
    case VK_DIVIDE:
    case VK_NUMLOCK:
    case VK_RCONTROL:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_APPS:
        return true;
    default:
        return false;
    }
}

// A captured pointer can lie left of or above the client area. The cast keeps such values as
// 16-bit two's complement, so -5 travels as 0xFFFB and must be read back as a signed short.
LPARAM ClientPointParam(Window* w, POINT screen)
{
    POINT o = ClientOriginScreen(w);
    return MAKELPARAM(static_cast<WORD>(screen.x - o.x), static_cast<WORD>(screen.y - o.y));
}

} // namespace

// Finds the window for a queued input entry and rewrites the message for it; false means that
// nobody should receive it. Without commit it only works out target and message and leaves click
// history, hover, activation and cursor alone, so a caller can look at an entry first and commit
// it later. With commit it may send messages, and window procedures then run inside this call.
bool RouteInput(ThreadState& ts, QueueEntry& entry, bool commit)
{
    MSG& msg = entry.msg;
    if (entry.kind == QueueEntry::Kind::Key) {
        // Each stored handle is looked up before use, since the window may have been destroyed
        // since it was stored.
        HWND target = FromHandle(ts.focus) ? ts.focus : nullptr;
        if (!target) {
            target = FromHandle(ts.active) ? ts.active : nullptr;
            if (!target)
                return false;
            // With no focus window the active window gets the keys, as system key messages.
            if (msg.message == WM_KEYDOWN)
                msg.message = WM_SYSKEYDOWN;
            else if (msg.message == WM_KEYUP)
                msg.message = WM_SYSKEYUP;
        }
        msg.hwnd = target;
        return true;
    }

    // Drops a capture whose window is gone; otherwise the stale handle would linger in the thread
    // state.
    if (!FromHandle(ts.capture))
        ts.capture = nullptr;
    POINT pt = msg.pt;
    UINT m = msg.message;
    // The wheel goes to the capture window, else the window under the pointer, else the focus
    // window. Its lParam stays in screen coordinates, unlike that of other client mouse messages.
    if (m == WM_MOUSEWHEEL || m == WM_MOUSEHWHEEL) {
        Window* target = FromHandle(ts.capture);
        if (!target)
            target = HitTest(pt, nullptr);
        if (!target)
            target = FromHandle(ts.focus);
        // A disabled window anywhere in the chain that IsEnabledChain checks for the root blocks
        // the input.
        if (!target || !IsEnabledChain(Root(target)))
            return false;
        msg.hwnd = target->handle;
        msg.lParam = MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
        return true;
    }

    LRESULT hit = HTCLIENT;
    // Under and target are kept apart: capture changes who gets the message, but leave and hover
    // tracking still follow the window really under the pointer.
    Window* under = HitTest(pt, &hit);
    Window* target = FromHandle(ts.capture);
    if (target)
        hit = HTCLIENT;
    else
        target = under;

    // Comes before the check for a target, so a tracked window learns that the pointer has left
    // even when it is now over no window at all.
    if (commit) {
        HWND underHandle = under ? under->handle : nullptr;
        if (ts.leaveTracked && ts.leaveTracked != underHandle) {
            PostMessageW(ts.leaveTracked, WM_MOUSELEAVE, 0, 0);
            // A leave request is good for one message; the window must ask again through
            // TrackMouseEvent.
            ts.leaveTracked = nullptr;
        }
        // The hover time starts again when the pointer really moves or changes window. A repeated
        // move at the same point does not restart it.
        if (m == WM_MOUSEMOVE &&
            (ts.lastMessage.pt.x != pt.x || ts.lastMessage.pt.y != pt.y || ts.mouseWindow != underHandle)) {
            ts.hoverSince = GetWindowBackend().NowMilliseconds();
        }
        ts.mouseWindow = underHandle;
    }
    if (!target || !IsEnabledChain(Root(target)))
        return false;
    HWND h = target->handle;

    // Non-client messages carry the hit code in wParam, in place of the button flags, and screen
    // coordinates in lParam.
    if (hit != HTCLIENT) {
        m = ToNonClient(m);
        msg.wParam = static_cast<WPARAM>(hit);
        msg.lParam = MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
    } else {
        msg.lParam = ClientPointParam(target, pt);
    }

    if (commit && (IsButtonDown(msg.message))) {
        uint64_t now = msg.time;
        // The message compared is still the client form, as msg.message is set only further down.
        // After a press at (100, 100), one at (102, 99) 300 ms later is a double click, but one at
        // (103, 100) is not. A press right after a double click starts afresh, so three quick
        // presses give single, double, single. In the client area the window class must also have
        // CS_DBLCLKS.
        bool isDouble = ts.lastClickWindow == h && ts.lastClickMessage == msg.message && !ts.lastClickWasDouble &&
                        now - ts.lastClickTime <= kDoubleClickTimeMs &&
                        std::abs(pt.x - ts.lastClickPoint.x) <= kDoubleClickDistance / 2 &&
                        std::abs(pt.y - ts.lastClickPoint.y) <= kDoubleClickDistance / 2 &&
                        (hit != HTCLIENT || (target->cls->style & CS_DBLCLKS));
        ts.lastClickWindow = h;
        ts.lastClickMessage = msg.message;
        ts.lastClickTime = now;
        ts.lastClickPoint = pt;
        ts.lastClickWasDouble = isDouble;
        if (isDouble)
            m += 2; // ...BUTTONDOWN -> ...BUTTONDBLCLK, client and non-client alike
    }
    msg.message = m;
    msg.hwnd = h;

    if (!commit)
        return true;

    bool press = IsButtonDown(entry.msg.message) || m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDBLCLK ||
                 m == WM_MBUTTONDBLCLK || m == WM_XBUTTONDBLCLK || m == WM_NCLBUTTONDOWN || m == WM_NCLBUTTONDBLCLK ||
                 (m >= 0x00A4 && m <= 0x00A9);
    if (press) {
        Window* root = Root(target);
        // Activates the top-level window before the press is delivered, unless it is already
        // active, parked or marked WS_EX_NOACTIVATE.
        if (root && !root->parked && root->handle != ts.active && !(root->exStyle & WS_EX_NOACTIVATE)) {
            // The handle is kept because the window procedure called next may destroy the window,
            // which would leave root dangling.
            HWND rootHandle = root->handle;
            LRESULT ma = SendMessageW(h, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(rootHandle),
                                      MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(m)));
            // A reply of 0 counts as consent, so a window that does not answer is still activated.
            if ((ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT || ma == 0) && FromHandle(rootHandle))
                ActivateWindow(FromHandle(rootHandle), WA_CLICKACTIVE);
            // The eating replies swallow the press, whether or not the window was activated.
            if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT)
                return false;
            // Activation may have destroyed the target, so it is looked up once more.
            if (!FromHandle(h))
                return false;
        }
    }
    // While a window has the capture it decides on the cursor itself, so nobody is asked.
    // Otherwise lParam tells the hit code in its low word and the message in its high word.
    if (!FromHandle(ts.capture) && (m == WM_MOUSEMOVE || press || hit != HTCLIENT))
        SendMessageW(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h),
                     MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(m)));
    // The cursor handler may have destroyed the window too.
    return FromHandle(h) != nullptr;
}

void ApplyToSyncKeyState(const MSG& msg)
{
    std::lock_guard<std::mutex> lock(g_inputMutex);
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Bit 30 says that the key was already down, so auto-repeats are skipped and cannot touch
        // the toggle.
        if (!(msg.lParam & (1L << 30)))
            SetKey(g_syncKeys, static_cast<int>(msg.wParam), true);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        SetKey(g_syncKeys, static_cast<int>(msg.wParam), false);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        SetKey(g_syncKeys, VK_LBUTTON, true);
        break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
        SetKey(g_syncKeys, VK_LBUTTON, false);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        SetKey(g_syncKeys, VK_RBUTTON, true);
        break;
    case WM_RBUTTONUP:
        SetKey(g_syncKeys, VK_RBUTTON, false);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        SetKey(g_syncKeys, VK_MBUTTON, true);
        break;
    case WM_MBUTTONUP:
        SetKey(g_syncKeys, VK_MBUTTON, false);
        break;
    default:
        break;
    }
}

// Posts one hover message once the pointer has rested long enough over the tracked window. Since
// it compares clock values, it has to be called again for a hover to be noticed.
void CheckHover(ThreadState& ts)
{
    if (!ts.hoverTracked || ts.hoverSent)
        return;
    Window* w = FromHandle(ts.hoverTracked);
    if (!w) {
        ts.hoverTracked = nullptr;
        return;
    }
    // The request stays in place while the pointer is elsewhere, so it can still be met after the
    // pointer returns.
    if (ts.mouseWindow != ts.hoverTracked)
        return;
    // With hoverSince at 1000 and a hover time of 400, nothing is posted before 1400.
    if (GetWindowBackend().NowMilliseconds() < ts.hoverSince + ts.hoverTime)
        return;
    ts.hoverSent = true;
    // Copied before the field is cleared, because tracking ends with this one message.
    HWND h = ts.hoverTracked;
    ts.hoverTracked = nullptr;
    PostMessageW(h, WM_MOUSEHOVER, MouseKeyFlags(), ClientPointParam(w, g_cursor));
}

// Gives the character of a key on a US layout, or 0 when it has none. VirtualKeyForCharacter
// searches this function backwards, so a change here also changes what TypeText sends.
char16_t CharacterForKey(int vk, bool shift, bool capsLock, bool control)
{
    if (vk >= 'A' && vk <= 'Z') {
        // Control with a letter gives the control codes 1 to 26: Ctrl+C is 67 - 65 + 1 = 3.
        if (control)
            return static_cast<char16_t>(vk - 'A' + 1);
        // Shift and Caps Lock cancel each other out, so both together give a lower-case letter.
        bool upper = shift != capsLock;
        return static_cast<char16_t>(upper ? vk : vk + 32);
    }
    // Returns for every key under control, so no printable character from the tables below comes
    // out while it is down.
    if (control) {
        switch (vk) {
        case VK_RETURN:
            return u'\n';
        case VK_BACK:
            return 0x7F;
        case VK_ESCAPE:
            return 0x1B;
        case VK_OEM_4:
            return 0x1B;
        case VK_OEM_5:
            return 0x1C;
        case VK_OEM_6:
            return 0x1D;
        default:
            return 0;
        }
    }
    if (vk >= '0' && vk <= '9') {
        // Indexed by digit from 0, which is why the sign on the 0 key comes first: Shift+2 reads
        // index 2, '@'.
        static const char16_t shifted[] = u")!@#$%^&*(";
        return shift ? shifted[vk - '0'] : static_cast<char16_t>(vk);
    }
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return static_cast<char16_t>(u'0' + (vk - VK_NUMPAD0));
    switch (vk) {
    case VK_SPACE:
        return u' ';
    case VK_RETURN:
        return u'\r';
    case VK_BACK:
        return u'\b';
    case VK_TAB:
        return u'\t';
    case VK_ESCAPE:
        return 0x1B;
    case VK_MULTIPLY:
        return u'*';
    case VK_ADD:
        return u'+';
    case VK_SUBTRACT:
        return u'-';
    case VK_DECIMAL:
        return u'.';
    case VK_DIVIDE:
        return u'/';
    case VK_OEM_1:
        return shift ? u':' : u';';
    case VK_OEM_PLUS:
        return shift ? u'+' : u'=';
    case VK_OEM_COMMA:
        return shift ? u'<' : u',';
    case VK_OEM_MINUS:
        return shift ? u'_' : u'-';
    case VK_OEM_PERIOD:
        return shift ? u'>' : u'.';
    case VK_OEM_2:
        return shift ? u'?' : u'/';
    case VK_OEM_3:
        return shift ? u'~' : u'`';
    case VK_OEM_4:
        return shift ? u'{' : u'[';
    case VK_OEM_5:
        return shift ? u'|' : u'\\';
    case VK_OEM_6:
        return shift ? u'}' : u']';
    case VK_OEM_7:
        return shift ? u'"' : u'\'';
    default:
        return 0;
    }
}

// The back end is not told that the cursor was cleared, so the next SetCursor with a non-null
// shape is reported as a change.
void ResetInput()
{
    std::lock_guard<std::mutex> lock(g_inputMutex);
    g_asyncKeys.fill(0);
    g_syncKeys.fill(0);
    g_cursor = POINT{};
    g_currentCursor = nullptr;
}

} // namespace winsys

using namespace winsys;

// ---- Injection --------------------------------------------------------------------------------------

void InjectMouseMove(POINT screen)
{
    {
        // The block ends the lock before MouseKeyFlags below takes the same mutex; holding it
        // longer would deadlock.
        std::lock_guard<std::mutex> lock(g_inputMutex);
        g_cursor = screen;
    }
    QueueEntry e;
    e.kind = QueueEntry::Kind::Mouse;
    e.msg.message = WM_MOUSEMOVE;
    e.msg.pt = screen;
    e.msg.wParam = MouseKeyFlags();
    e.msg.time = GetTickCount();
    PostInputEntry(e);
}

void InjectMouseButton(int button, bool down, POINT screen)
{
    UINT message;
    WPARAM extra = 0;
    switch (button) {
    case VK_LBUTTON:
        message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        break;
    case VK_RBUTTON:
        message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        break;
    case VK_MBUTTON:
        message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        break;
    case VK_XBUTTON1:
        message = down ? WM_XBUTTONDOWN : WM_XBUTTONUP;
        // The high word of wParam tells which X button it was, 1 or 2, as both share one message.
        extra = MAKEWPARAM(0, 1);
        break;
    case VK_XBUTTON2:
        message = down ? WM_XBUTTONDOWN : WM_XBUTTONUP;
        extra = MAKEWPARAM(0, 2);
        break;
    default:
        return;
    }
    // A press at a new place is preceded by a move to it, so hover and leave tracking see the
    // pointer arrive before the button changes.
    if (screen.x != g_cursor.x || screen.y != g_cursor.y)
        InjectMouseMove(screen);
    {
        std::lock_guard<std::mutex> lock(g_inputMutex);
        // Comes before the flags are read, so a left press carries MK_LBUTTON and its release does
        // not.
        SetKey(g_asyncKeys, button, down);
        g_cursor = screen;
    }
    QueueEntry e;
    e.kind = QueueEntry::Kind::Mouse;
    e.msg.message = message;
    e.msg.pt = screen;
    e.msg.wParam = MouseKeyFlags() | extra;
    e.msg.time = GetTickCount();
    PostInputEntry(e);
}

void InjectMouseWheel(int delta, POINT screen, bool horizontal)
{
    {
        std::lock_guard<std::mutex> lock(g_inputMutex);
        g_cursor = screen;
    }
    QueueEntry e;
    e.kind = QueueEntry::Kind::Mouse;
    e.msg.message = horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL;
    e.msg.pt = screen;
    // The signed turn goes in the high word: -120 is stored as 0xFF88.
    e.msg.wParam = MAKEWPARAM(static_cast<WORD>(MouseKeyFlags()), static_cast<WORD>(static_cast<SHORT>(delta)));
    e.msg.time = GetTickCount();
    PostInputEntry(e);
}

void InjectKey(int virtualKey, bool down, char16_t character)
{
    if (virtualKey <= 0 || virtualKey > 255)
        return;
    bool wasDown, alt, control;
    {
        std::lock_guard<std::mutex> lock(g_inputMutex);
        // Read before SetKey overwrites it; it becomes bit 30, the previous state of the key.
        wasDown = (g_asyncKeys[virtualKey] & 0x80) != 0;
        SetKey(g_asyncKeys, virtualKey, down);
        // When Alt itself is released the table already shows it as up, so the second condition
        // still counts it as held and the release goes out as a system key.
        alt = (g_asyncKeys[VK_MENU] & 0x80) != 0 || (!down && virtualKey == VK_MENU && wasDown);
        control = (g_asyncKeys[VK_CONTROL] & 0x80) != 0;
    }
    // Ctrl with Alt makes ordinary key messages, while Alt alone makes system ones. F10 is a
    // system key in any case.
    bool sys = (alt && !control) || virtualKey == VK_F10;
    QueueEntry e;
    e.kind = QueueEntry::Kind::Key;
    e.msg.message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    e.msg.wParam = static_cast<WPARAM>(virtualKey);
    // Starts with a repeat count of 1. Releasing a held right arrow adds bits 24, 30 and 31, which
    // gives 0xC1000001.
    DWORD flags = 1;
    if (IsExtendedKey(virtualKey))
        flags |= 1u << 24;
    if (alt)
        flags |= 1u << 29;
    if (wasDown)
        flags |= 1u << 30;
    if (!down)
        flags |= 1u << 31;
    e.msg.lParam = static_cast<LPARAM>(flags);
    // Carries the typed character with the press; the release has none, so a character cannot
    // arrive twice.
    e.msg.lPrivate = down ? character : 0;
    e.msg.time = GetTickCount();
    e.msg.pt = g_cursor;
    PostInputEntry(e);
}

bool AcceptsFileDrop(POINT screen)
{
    Window* w = HitTest(screen, nullptr);
    // Climbs from the window hit to the nearest ancestor that takes files, so a drop on a child
    // control counts for the dialog around it.
    while (w && !(w->exStyle & WS_EX_ACCEPTFILES))
        w = w->parent;
    return w != nullptr;
}

bool InjectFileDrop(POINT screen, const std::vector<std::u16string>& paths)
{
    Window* w = HitTest(screen, nullptr);
    while (w && !(w->exStyle & WS_EX_ACCEPTFILES))
        w = w->parent;
    if (!w || paths.empty())
        return false;
    auto drop = std::make_shared<DropData>();
    drop->paths = paths;
    POINT o = ClientOriginScreen(w);
    // With the client origin at (200, 100), a drop at screen (250, 130) is stored as (50, 30).
    drop->point = POINT{screen.x - o.x, screen.y - o.y};
    // The table keeps the paths alive after this call; the receiver ends that with DragFinish.
    HDROP handle = reinterpret_cast<HDROP>(Drops().Insert(drop));
    return PostMessageW(w->handle, WM_DROPFILES, reinterpret_cast<WPARAM>(handle), 0) != FALSE;
}

// Changes both tables at once and queues no message, so programs that query key state see the
// change without handling any input.
void SetInjectedKeyState(int virtualKey, bool down)
{
    std::lock_guard<std::mutex> lock(g_inputMutex);
    SetKey(g_asyncKeys, virtualKey, down);
    SetKey(g_syncKeys, virtualKey, down);
}

// Returns the lowest key code that gives the character, trying each key unshifted first. So '+' is
// found on VK_ADD without Shift, but '*' on the 8 key with Shift, as that code comes before
// VK_MULTIPLY. Characters not in the table give false and leave the outputs unchanged.
bool VirtualKeyForCharacter(char16_t ch, int& virtualKey, bool& shift)
{
    for (int vk = 1; vk < 256; ++vk) {
        for (int s = 0; s < 2; ++s) {
            if (CharacterForKey(vk, s != 0, false, false) == ch) {
                virtualKey = vk;
                shift = s != 0;
                return true;
            }
        }
    }
    return false;
}

// ---- State queries -------------------------------------------------------------------------------

SHORT GetKeyState(int virtualKey)
{
    if (virtualKey <= 0 || virtualKey > 255)
        return 0;
    std::lock_guard<std::mutex> lock(g_inputMutex);
    uint8_t v = g_syncKeys[virtualKey];
    // The down bit lands in the sign bit, so callers can test for a negative value; the lowest bit
    // is the toggle.
    return static_cast<SHORT>(((v & 0x80) ? 0x8000 : 0) | (v & 0x01));
}

SHORT GetAsyncKeyState(int virtualKey)
{
    if (virtualKey <= 0 || virtualKey > 255)
        return 0;
    std::lock_guard<std::mutex> lock(g_inputMutex);
    // Reports only whether the key is down, without the toggle that GetKeyState adds.
    return static_cast<SHORT>((g_asyncKeys[virtualKey] & 0x80) ? 0x8000 : 0);
}

BOOL GetCursorPos(POINT* point)
{
    if (!point)
        return FALSE;
    std::lock_guard<std::mutex> lock(g_inputMutex);
    *point = g_cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    // The program sees its own move as ordinary queued input, and the back end is told separately.
    InjectMouseMove(POINT{x, y});
    GetWindowBackend().CursorMoved(POINT{x, y});
    return TRUE;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track)
{
    if (!track)
        return FALSE;
    ThreadState& ts = CurrentThread();
    // A query overwrites the caller's structure with the requests now active. If leave and hover
    // track different windows, hwndTrack ends up as the hover one.
    if (track->dwFlags & TME_QUERY) {
        track->dwFlags = 0;
        if (ts.leaveTracked) {
            track->dwFlags |= TME_LEAVE;
            track->hwndTrack = ts.leaveTracked;
        }
        if (ts.hoverTracked) {
            track->dwFlags |= TME_HOVER;
            track->hwndTrack = ts.hoverTracked;
            track->dwHoverTime = ts.hoverTime;
        }
        return TRUE;
    }
    Window* w = FromHandle(track->hwndTrack);
    if (!w)
        return FALSE;
    if (track->dwFlags & TME_CANCEL) {
        // Cancels only for the window named, so one window cannot end another's tracking.
        if ((track->dwFlags & TME_LEAVE) && ts.leaveTracked == track->hwndTrack)
            ts.leaveTracked = nullptr;
        if ((track->dwFlags & TME_HOVER) && ts.hoverTracked == track->hwndTrack)
            ts.hoverTracked = nullptr;
        return TRUE;
    }
    POINT cursor;
    GetCursorPos(&cursor);
    Window* under = HitTest(cursor, nullptr);
    if (track->dwFlags & TME_LEAVE) {
        // If the pointer is already outside, the leave message is posted at once, without waiting
        // for the next mouse input.
        if (!under || under->handle != track->hwndTrack)
            PostMessageW(track->hwndTrack, WM_MOUSELEAVE, 0, 0);
        else
            ts.leaveTracked = track->hwndTrack;
    }
    if (track->dwFlags & TME_HOVER) {
        ts.hoverTracked = track->hwndTrack;
        ts.hoverTime = track->dwHoverTime == HOVER_DEFAULT ? kDefaultHoverTimeMs : track->dwHoverTime;
        ts.hoverSince = GetWindowBackend().NowMilliseconds();
        ts.hoverSent = false;
        // Set here so that CheckHover can match the window even if the pointer does not move after
        // the request.
        ts.mouseWindow = under ? under->handle : nullptr;
    }
    return TRUE;
}

UINT GetDoubleClickTime()
{
    return kDoubleClickTimeMs;
}

// ---- Cursors and icons ------------------------------------------------------------------------------
// A cursor or icon handle carries its resource number; the back end maps it to a shape.

namespace {
// The tag sits in bits 40 to 47, the module flag in bit 32 and the resource number in the low 16
// bits. Cursor 5 of the program is therefore 0x430100000005.
constexpr uintptr_t kCursorTag = uintptr_t{0x43} << 40;
constexpr uintptr_t kIconTag = uintptr_t{0x49} << 40;
constexpr uintptr_t kProgramModuleFlag = uintptr_t{1} << 32;
} // namespace

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name)
{
    // Only numbered resources are supported. Number 0 is refused because GetCursorResourceNumber
    // returns 0 for a handle that is not a cursor.
    if (!name || !IS_INTRESOURCE(name) || ResourceNumber(name) == 0)
        return nullptr;
    uintptr_t v = kCursorTag | ResourceNumber(name) | (instance ? kProgramModuleFlag : 0);
    return reinterpret_cast<HCURSOR>(v);
}

unsigned GetCursorResourceNumber(HCURSOR cursor)
{
    uintptr_t v = reinterpret_cast<uintptr_t>(cursor);
    if ((v & (uintptr_t{0xFF} << 40)) != kCursorTag)
        return 0;
    return static_cast<unsigned>(v & 0xFFFF);
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR old = g_currentCursor;
    // The back end hears only of real changes, so setting the same shape on every mouse move costs
    // it nothing.
    if (cursor != old) {
        g_currentCursor = cursor;
        GetWindowBackend().CursorShapeChanged(cursor);
    }
    return old;
}

HCURSOR GetCursor()
{
    return g_currentCursor;
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR name)
{
    if (!name || !IS_INTRESOURCE(name) || ResourceNumber(name) == 0)
        return nullptr;
    // The program's own icons carry their pictures; the stock ones are drawn by the style painter.
    if (instance)
        if (HICON pictured = winsys::LoadPixelIcon(instance, ResourceNumber(name), 0, 0))
            return pictured;
    // Reached for stock icons and for program icons without a picture; such a handle is only a
    // number and owns nothing.
    return reinterpret_cast<HICON>(kIconTag | ResourceNumber(name) | (instance ? kProgramModuleFlag : 0));
}

// Returns TRUE for every non-null handle, including the tagged numbers from LoadIconW.
BOOL DestroyIcon(HICON icon)
{
    if (!icon)
        return FALSE;
    winsys::DestroyPixelIcon(icon);
    return TRUE;
}

// ---- File drops ----------------------------------------------------------------------------------------

void DragAcceptFiles(HWND hwnd, BOOL accept)
{
    LONG_PTR ex = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    if (!IsWindow(hwnd))
        return;
    // The flag is widened before it is inverted, so clearing it leaves the upper bits of the style
    // as they were.
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE,
                      accept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~static_cast<LONG_PTR>(WS_EX_ACCEPTFILES)));
}

UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR buffer, UINT capacity)
{
    // Holds a shared_ptr, so the paths stay alive during the copy even if the drop is finished
    // meanwhile.
    auto d = Drops().Get(reinterpret_cast<uintptr_t>(drop));
    if (!d)
        return 0;
    // The all-ones index asks for the number of files instead of a path.
    if (index == 0xFFFFFFFFu)
        return static_cast<UINT>(d->paths.size());
    if (index >= d->paths.size())
        return 0;
    const std::u16string& p = d->paths[index];
    // Without a buffer the length is returned without the terminator, so a caller must allocate
    // one more character.
    if (!buffer || capacity == 0)
        return static_cast<UINT>(p.size());
    // Leaves room for the terminator: a 12-character path in a buffer of 8 is cut to 7 characters
    // and 7 is returned.
    UINT n = std::min<UINT>(static_cast<UINT>(p.size()), capacity - 1);
    std::memcpy(buffer, p.data(), n * sizeof(char16_t));
    buffer[n] = 0;
    return n;
}

BOOL DragQueryPoint(HDROP drop, POINT* point)
{
    auto d = Drops().Get(reinterpret_cast<uintptr_t>(drop));
    if (!d || !point)
        return FALSE;
    *point = d->point;
    return TRUE;
}

// Ends the handle; later queries with it return 0 or FALSE, even after its slot is used for
// another drop.
void DragFinish(HDROP drop)
{
    Drops().Remove(reinterpret_cast<uintptr_t>(drop));
}
