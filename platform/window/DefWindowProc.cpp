// The default window procedure: what a window does with the messages its own procedure passes on.

#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/StylePainter.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowInternal.h"

#include <algorithm>
#include <cstring>

using namespace winsys;

namespace {

// Answers the messages a window procedure hands on: window text, hit tests, frame and background
// painting, cursor, activation, and clicks on the menu and scroll bars. Some answers start further
// messages: SC_CLOSE sends WM_CLOSE, which destroys the window, and WM_WINDOWPOSCHANGED sends
// WM_SIZE and WM_MOVE. Wheel, context menu and help messages climb through the parents' own
// procedures. A sent message can destroy the window, so its record is looked up again before
// further use.
LRESULT HitTestDefault(Window* w, LPARAM lParam)
{
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    RECT wr;
    GetWindowRect(w->handle, &wr);
    if (!PtInRect(&wr, p))
        return HTNOWHERE;
    // ClientRectInWindow counts from the window's corner, while the point is in screen
    // coordinates; only its size is used here, placed at the client origin.
    POINT o = ClientOriginScreen(w);
    RECT c = ClientRectInWindow(w);
    RECT cs{o.x, o.y, o.x + c.right - c.left, o.y + c.bottom - c.top};
    if (PtInRect(&cs, p))
        return HTCLIENT;
    int menu = MenuBarHeight(w);
    if (menu > 0 && p.y >= wr.top + BorderWidth(w) && p.y < wr.top + BorderWidth(w) + menu)
        return HTMENU;
    // The corner where both scroll bars meet is right of and below the client area, so it fails
    // this test and the next and counts as border.
    if ((w->style & WS_VSCROLL) && p.x >= cs.right && p.y < cs.bottom)
        return HTVSCROLL;
    if ((w->style & WS_HSCROLL) && p.y >= cs.bottom && p.x < cs.right)
        return HTHSCROLL;
    return HTBORDER;
}

// Draws in window coordinates, so the rectangle starts at 0,0 instead of the window's place on the
// screen. The menu bar comes last, after the window DC is released.
void PaintFrame(Window* w)
{
    HWND h = w->handle;
    HDC dc = GetWindowDC(h);
    if (!dc)
        return;
    RECT r{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    StylePainter::PaintWindowFrame(dc, r, w->style, w->exStyle, BorderWidth(w), ClientRectInWindow(w));
    PaintWindowScrollBars(h, dc);
    ReleaseDC(h, dc);
    if (MenuBarHeight(w) > 0)
        PaintMenuBar(w);
}

} // namespace

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return 0;
    switch (message) {
    case WM_NCCREATE: {
        // The name may be a resource number in place of a pointer and must not be read as a string
        // then; the text stays as it was.
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
            w->text = cs->lpszName;
        return TRUE;
    }
    case WM_SETTEXT: {
        auto* text = reinterpret_cast<LPCWSTR>(lParam);
        w->text = text ? std::u16string(text) : std::u16string();
        if (!w->parent && !w->parked)
            GetWindowBackend().TopLevelTextChanged(hwnd);
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<LPWSTR>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        // wParam counts the terminator: a capacity of 5 for the text "Window" copies "Wind" plus
        // the zero and answers 4.
        size_t n = std::min<size_t>(w->text.size(), wParam - 1);
        std::memcpy(buffer, w->text.data(), n * sizeof(char16_t));
        buffer[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_NCPAINT:
        PaintFrame(w);
        return 0;
    case WM_ERASEBKGND: {
        // Without a class brush nothing is filled, and the answer 0 says that the background was
        // not erased.
        HBRUSH brush = ClassBackgroundBrush(w->cls->background);
        if (!brush)
            return 0;
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
        return 1;
    }
    case WM_NCHITTEST:
        return HitTestDefault(w, lParam);
    case WM_SETCURSOR: {
        // The parent decides first, and a nonzero answer from it leaves the cursor as the parent
        // set it.
        if (w->parent) {
            if (SendMessageW(w->parent->handle, WM_SETCURSOR, wParam, lParam))
                return TRUE;
            w = FromHandle(hwnd);
            if (!w)
                return FALSE;
        }
        // The low word is the hit-test code, read as signed because some codes are negative.
        if (static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lParam))) == HTCLIENT) {
            SetCursor(w->cls->cursor ? w->cls->cursor : LoadCursorW(nullptr, IDC_ARROW));
            return FALSE;
        }
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        return FALSE;
    }
    case WM_MOUSEACTIVATE:
        if (w->parent) {
            LRESULT r = SendMessageW(w->parent->handle, WM_MOUSEACTIVATE, wParam, lParam);
            if (r)
                return r;
        }
        return MA_ACTIVATE;
    case WM_ACTIVATE:
        // The high word is nonzero for a minimized window, which does not take the focus.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam))
            SetFocus(hwnd);
        return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_CONTEXTMENU:
    case WM_HELP:
        if (w->parent)
            return SendMessageW(w->parent->handle, message, wParam, lParam);
        return 0;
    case WM_CANCELMODE:
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    case WM_WINDOWPOSCHANGED: {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        if (!pos)
            return 0;
        RECT c = ClientRectInWindow(w);
        if (!(pos->flags & SWP_NOSIZE)) {
            WPARAM kind = w->showState == SW_SHOWMINIMIZED   ? SIZE_MINIMIZED
                          : w->showState == SW_SHOWMAXIMIZED ? SIZE_MAXIMIZED
                                                             : SIZE_RESTORED;
            SendMessageW(hwnd, WM_SIZE, kind,
                         MAKELPARAM(static_cast<WORD>(c.right - c.left), static_cast<WORD>(c.bottom - c.top)));
        }
        // The WM_SIZE handler may have destroyed the window, hence the fresh lookup before its
        // position is read.
        if (!(pos->flags & SWP_NOMOVE) && (w = FromHandle(hwnd)) != nullptr)
            SendMessageW(hwnd, WM_MOVE, 0,
                         MAKELPARAM(static_cast<WORD>(w->rect.left + c.left), static_cast<WORD>(w->rect.top + c.top)));
        return 0;
    }
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the top-level window, also when a control inside it has the keyboard.
        if (wParam == static_cast<WPARAM>(VK_F4) && (lParam & (1L << 29))) {
            // Bit 29 of lParam is set while Alt is down. The command is posted, so the close runs
            // after this key message is finished.
            Window* root = Root(w);
            if (root)
                PostMessageW(root->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        // F10 alone opens the menu bar from the keyboard (Shift+F10 is the context menu's key).
        if (wParam == static_cast<WPARAM>(VK_F10) && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0) {
            // GetKeyState is negative while a key is down, so the test above lets F10 through only
            // with Shift and Control up.
            if (Window* root = Root(w))
                MenuBarOpenFirst(root);
        }
        return 0;
    case WM_SYSCHAR: {
        Window* root = Root(w);
        if (root && MenuBarMnemonic(root, static_cast<char16_t>(wParam)))
            return 0;
        return 0;
    }
    case WM_SYSCOMMAND:
        // The low four bits of a system command are reserved for the system and must be masked off
        // before comparing.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            SendMessageW(hwnd, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(hwnd, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(hwnd, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(hwnd, SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    case WM_NCLBUTTONDOWN:
        if (wParam == static_cast<WPARAM>(HTMENU))
            TrackMenuBar(w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        else if (wParam == static_cast<WPARAM>(HTVSCROLL) || wParam == static_cast<WPARAM>(HTHSCROLL))
            TrackWindowScrollBar(hwnd, static_cast<LRESULT>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    // The second press of a quick pair arrives as a double click; treating it as a plain press
    // keeps fast clicking on a scroll bar working.
    case WM_NCLBUTTONDBLCLK:
        if (wParam == static_cast<WPARAM>(HTVSCROLL) || wParam == static_cast<WPARAM>(HTHSCROLL))
            TrackWindowScrollBar(hwnd, static_cast<LRESULT>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORSCROLLBAR:
        // The sender fills the background with the returned brush, while text is drawn with the
        // colours set in its DC; both use the same system colour so that they blend.
        SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    default:
        return 0;
    }
}
