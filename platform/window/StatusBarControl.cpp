// "msctls_statusbar32": a bar along the bottom (CCS_TOP: top) of its parent, divided into parts
// that each show a text. It places itself against the parent's edge at creation and whenever it
// gets WM_SIZE (parents forward theirs), unless CCS_NOPARENTALIGN or CCS_NORESIZE says otherwise.
// A tab in a text centres what follows it, a second one right-aligns it. Clicks are reported as
// NM_CLICK, NM_DBLCLK and NM_RCLICK with an NMMOUSE naming the part.

#include "platform/window/ControlSupport.h"

#include "platform/window/Painting.h"
#include "platform/window/StylePainter.h"
#include "platform/window/WindowInternal.h"

#include <algorithm>
#include <vector>

using namespace winsys;

namespace {

constexpr int kBorderX = 0; // left of the first part
constexpr int kBorderY = 2; // above and below the parts
constexpr int kPartGap = 2; // between two parts
constexpr int kTextMargin = 6; // added to the font height
constexpr int kGripSize = 16; // the size grip's square (SBARS_SIZEGRIP)
constexpr int kMaxParts = 256;
constexpr LRESULT kHitBottomRight = 17; // HTBOTTOMRIGHT: the grip sizes the parent's frame

struct Part {
    int right = -1; // -1: to the bar's right end
    std::u16string text;
    UINT flags = 0; // SBT_*
    LPARAM ownerData = 0; // SBT_OWNERDRAW
    std::u16string tip;
};

constexpr ControlTraits kTraits{.redrawOn = kRedrawOnSize | kRedrawOnText | kRedrawOnFont, .keepsFont = true};

struct StatusState : ControlBase {
    // Never empty: it starts with one part and SB_SETPARTS refuses a count below one, so WM_CREATE
    // and WM_SETTEXT can write parts[0] without a check.
    std::vector<Part> parts{Part{}};
    Part simple;
    bool simpleMode = false;
    bool aligning = false; // our own move sends WM_SIZE back
    int minHeight = 0;
    COLORREF background = CLR_DEFAULT;
};

// The taller of the requested minimum and the text height, plus the border above and below. A
// 16-pixel font line with no minimum gives max(0, 16 + 6) + 2 * 2 = 26.
int BarHeight(const StatusState& s)
{
    return std::max(s.minHeight, FontLineHeight(s.font) + kTextMargin) + 2 * kBorderY;
}

// Moves the bar against its parent's edge at the parent's width.
void Align(HWND hwnd, StatusState& s)
{
    DWORD style = ControlStyle(hwnd);
    HWND parent = GetParent(hwnd);
    if (!parent || (style & CCS_NOPARENTALIGN) || s.aligning)
        return;
    RECT client;
    GetClientRect(parent, &client);
    RECT mine;
    GetWindowRect(hwnd, &mine);
    // CCS_NORESIZE keeps just the present height; the position and the width still follow the
    // parent.
    int height = (style & CCS_NORESIZE) ? static_cast<int>(mine.bottom - mine.top) : BarHeight(s);
    // CCS_BOTTOM is 3 and contains the bit of CCS_TOP, so both low bits are compared; a plain bit
    // test would send a bottom bar to the top.
    bool top = (style & 0x3) == CCS_TOP;
    int y = top ? 0 : static_cast<int>(client.bottom) - height;
    s.aligning = true;
    MoveWindow(hwnd, 0, y, client.right, height, TRUE);
    // Has to be reset after the move, or later size, font and height changes would no longer move
    // the bar.
    s.aligning = false;
}

bool HasGrip(HWND hwnd)
{
    return (ControlStyle(hwnd) & SBARS_SIZEGRIP) != 0;
}

// Right edges are stored, left edges derived: a part begins kPartGap after its predecessor's right
// edge. With a 300-pixel bar, a grip and edges 100, 200, -1, end is 284 and the parts span 0-100,
// 102-200 and 202-284. In simple mode the index is ignored and one rectangle fills the bar up to
// the grip.
RECT PartRect(HWND hwnd, const StatusState& s, size_t index)
{
    RECT client;
    GetClientRect(hwnd, &client);
    int end = client.right - (HasGrip(hwnd) ? kGripSize : 0);
    if (s.simpleMode)
        return RECT{kBorderX, kBorderY, end, client.bottom - kBorderY};
    int left = kBorderX;
    for (size_t i = 0; i < index && i < s.parts.size(); ++i)
        left = (s.parts[i].right < 0 ? end : s.parts[i].right) + kPartGap;
    int right = index < s.parts.size() && s.parts[index].right >= 0 ? s.parts[index].right : end;
    // A part behind one that already reaches the end would start at end + 2; min pulls its left
    // edge back to end, giving an empty rectangle rather than an inverted one.
    return RECT{std::min(left, right), kBorderY, right, client.bottom - kBorderY};
}

// Tests x alone, so the borders above and below a part count as belonging to it, while the gaps
// between parts yield -1. Simple mode answers SB_SIMPLEID for any point.
int PartAt(HWND hwnd, const StatusState& s, POINT p)
{
    if (s.simpleMode)
        return SB_SIMPLEID;
    for (size_t i = 0; i < s.parts.size(); ++i) {
        RECT r = PartRect(hwnd, s, i);
        if (p.x >= r.left && p.x < r.right)
            return static_cast<int>(i);
    }
    return -1;
}

// Maps the index used in messages to its storage; SB_SIMPLEID reaches the simple text whether or
// not simple mode is on. A pointer into parts goes stale once SB_SETPARTS resizes the vector, so
// use it within one message.
Part* PartFor(StatusState& s, size_t index)
{
    if (index == SB_SIMPLEID)
        return &s.simple;
    return index < s.parts.size() ? &s.parts[index] : nullptr;
}

void Paint(HWND hwnd, StatusState& s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    HBRUSH background = CreateSolidBrush(s.background == CLR_DEFAULT ? GetSysColor(COLOR_BTNFACE) : s.background);
    // The gaps and the borders belong to no part, so the whole client area is filled first.
    FillRect(dc, &client, background);
    DeleteObject(background);
    SelectObject(dc, ControlFont(s.font));
    size_t count = s.simpleMode ? 1 : s.parts.size();
    for (size_t i = 0; i < count; ++i) {
        const Part& part = s.simpleMode ? s.simple : s.parts[i];
        RECT r = PartRect(hwnd, s, i);
        if (part.flags & SBT_OWNERDRAW) {
            // The frame is drawn here with an empty text; the parent then paints the content over
            // it.
            StylePainter::PaintStatusPart(dc, r, {}, part.flags & ~static_cast<UINT>(SBT_OWNERDRAW));
            if (HWND parent = GetParent(hwnd)) {
                DRAWITEMSTRUCT dis;
                dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
                dis.itemID = s.simpleMode ? SB_SIMPLEID : static_cast<UINT>(i);
                dis.itemAction = ODA_DRAWENTIRE;
                dis.hwndItem = hwnd;
                dis.hDC = dc;
                dis.rcItem = r;
                dis.itemData = static_cast<ULONG_PTR>(part.ownerData);
                // SendMessageW returns after the parent has handled the message, so dis can live
                // on the stack, and the DC stays open until EndPaint.
                SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
            }
            continue;
        }
        StylePainter::PaintStatusPart(dc, r, part.text, part.flags);
    }
    if (HasGrip(hwnd))
        StylePainter::PaintSizeGrip(
            dc, RECT{client.right - kGripSize, client.bottom - kGripSize, client.right, client.bottom});
    EndPaint(hwnd, &ps);
}

void NotifyMouse(HWND hwnd, StatusState& s, UINT code, LPARAM lParam)
{
    NMMOUSE nm;
    nm.pt = PointFromLParam(lParam);
    int part = PartAt(hwnd, s, nm.pt);
    nm.dwItemSpec = static_cast<DWORD_PTR>(part < 0 ? -1 : part);
    if (Part* p = part >= 0 ? PartFor(s, static_cast<size_t>(part)) : nullptr)
        nm.dwItemData = static_cast<DWORD_PTR>(p->ownerData);
    SendNotify(hwnd, code, &nm.hdr);
}

// Length in the low word, the SBT_* flags in the high word: five characters with SBT_POPOUT
// (0x0200) give 0x02000005.
LRESULT TextResult(const Part& part)
{
    return MAKELONG(static_cast<WORD>(part.text.size()), static_cast<WORD>(part.flags & 0xFF00));
}

LRESULT StatusProc(HWND hwnd, StatusState& s, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        // The window's text starts as the first part's text.
        if (auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
            s.parts[0].text = cs->lpszName;
        Align(hwnd, s);
        return 0;
    case WM_PAINT:
        Paint(hwnd, s);
        return 0;
    case WM_SIZE:
        // The parent forwards its own size change; the bar follows it.
        Align(hwnd, s);
        return 0;
    case WM_SETFONT:
        Align(hwnd, s);
        return 0;
    case WM_SETTEXT:
        // The text is kept twice: here for painting and, through DefWindowProcW, as the window's
        // own text.
        s.parts[0].text = TextFromPointer(reinterpret_cast<LPCWSTR>(lParam));
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_NCHITTEST: {
        if (HasGrip(hwnd)) {
            // WM_NCHITTEST carries screen coordinates, unlike the button messages below, which
            // come in client coordinates.
            POINT p = PointFromLParam(lParam);
            ScreenToClient(hwnd, &p);
            RECT client;
            GetClientRect(hwnd, &client);
            if (p.x >= client.right - kGripSize && p.y >= client.bottom - kGripSize && p.x < client.right &&
                p.y < client.bottom)
                return kHitBottomRight;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case WM_LBUTTONUP:
        NotifyMouse(hwnd, s, NM_CLICK, lParam);
        return 0;
    case WM_LBUTTONDBLCLK:
        NotifyMouse(hwnd, s, NM_DBLCLK, lParam);
        return 0;
    case WM_RBUTTONUP:
        NotifyMouse(hwnd, s, NM_RCLICK, lParam);
        return 0;
    case WM_RBUTTONDBLCLK:
        NotifyMouse(hwnd, s, NM_RDBLCLK, lParam);
        return 0;

    case SB_SETPARTS: {
        auto* edges = reinterpret_cast<const int*>(lParam);
        int count = static_cast<int>(wParam);
        if (!edges || count <= 0 || count > kMaxParts)
            return FALSE;
        // Parts that remain keep their text, flags and tip; added ones start with the defaults of
        // Part, and those cut off lose theirs.
        s.parts.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            s.parts[static_cast<size_t>(i)].right = edges[i];
        Redraw(hwnd);
        return TRUE;
    }
    case SB_GETPARTS: {
        auto* edges = reinterpret_cast<int*>(lParam);
        // Copies at most wParam edges but returns the full count, so a caller can pass null first
        // to learn the size.
        if (edges)
            for (size_t i = 0; i < s.parts.size() && i < wParam; ++i)
                edges[i] = s.parts[i].right;
        return static_cast<LRESULT>(s.parts.size());
    }
    case SB_SETTEXTW: {
        // The low byte is the part, the next byte its flags: 0x0201 sets part 1 with SBT_POPOUT.
        Part* part = PartFor(s, LOBYTE(wParam));
        if (!part)
            return FALSE;
        UINT flags = static_cast<UINT>(wParam) & 0xFF00;
        if (flags & SBT_OWNERDRAW) {
            // For an owner-drawn part lParam is a value for the parent, not a string pointer, and
            // must not be read as text.
            part->ownerData = lParam;
            part->text.clear();
        } else {
            part->text = TextFromPointer(reinterpret_cast<LPCWSTR>(lParam));
        }
        part->flags = flags;
        Redraw(hwnd);
        return TRUE;
    }
    case SB_GETTEXTW: {
        Part* part = PartFor(s, LOBYTE(wParam));
        if (!part)
            return 0;
        if (part->flags & SBT_OWNERDRAW)
            return part->ownerData;
        if (auto* buffer = reinterpret_cast<LPWSTR>(lParam))
            CopyTextOut(part->text, buffer, static_cast<int>(part->text.size()) + 1);
        return TextResult(*part);
    }
    case SB_GETTEXTLENGTHW: {
        Part* part = PartFor(s, LOBYTE(wParam));
        return part ? TextResult(*part) : 0;
    }
    case SB_SIMPLE:
        if (s.simpleMode != (wParam != 0)) {
            s.simpleMode = wParam != 0;
            Redraw(hwnd);
        }
        return 0;
    case SB_ISSIMPLE:
        return s.simpleMode ? TRUE : FALSE;
    case SB_GETRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r || (!s.simpleMode && wParam >= s.parts.size()))
            return FALSE;
        *r = PartRect(hwnd, s, wParam);
        return TRUE;
    }
    case SB_SETMINHEIGHT:
        s.minHeight = std::max(0, static_cast<int>(wParam));
        Align(hwnd, s);
        return 0;
    case SB_GETBORDERS:
        if (auto* borders = reinterpret_cast<int*>(lParam)) {
            borders[0] = kBorderX;
            borders[1] = kBorderY;
            borders[2] = kPartGap;
            return TRUE;
        }
        return FALSE;
    case SB_SETBKCOLOR: {
        COLORREF previous = s.background;
        // CLR_DEFAULT is stored as it is and resolved to COLOR_BTNFACE in Paint, so a caller can
        // pass the returned value back to restore the earlier state.
        s.background = static_cast<COLORREF>(lParam);
        Redraw(hwnd);
        return static_cast<LRESULT>(previous);
    }
    case SB_SETTIPTEXTW:
        if (Part* part = PartFor(s, LOWORD(wParam)))
            part->tip = TextFromPointer(reinterpret_cast<LPCWSTR>(lParam));
        return 0;
    case SB_GETTIPTEXTW:
        if (Part* part = PartFor(s, LOWORD(wParam)))
            CopyTextOut(part->tip, reinterpret_cast<LPWSTR>(lParam), HIWORD(wParam));
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

namespace winsys {

void RegisterStatusBarClass()
{
    // CS_DBLCLKS is needed for the double-click messages to arrive at all; CS_HREDRAW and
    // CS_VREDRAW repaint the full bar on resizing, as a part that runs to the end changes its
    // width.
    RegisterControlClass(STATUSCLASSNAMEW, StatefulControlProc<StatusState, StatusProc, kTraits>,
                         CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS);
}

} // namespace winsys
