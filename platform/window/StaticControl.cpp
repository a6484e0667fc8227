// "STATIC": text labels (left, centred, right; wrapped unless single-line), the frame and
// rectangle kinds, etched lines and owner-drawn statics. Clicks pass through to the parent unless
// SS_NOTIFY is set. The full set (icons, bitmaps) comes with the standard controls.

#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/StylePainter.h"
#include "platform/window/Window.h"
#include "platform/window/WindowInternal.h"

using namespace winsys;

namespace {

HFONT FontOf(HWND hwnd)
{
    return reinterpret_cast<HFONT>(GetWindowLongPtrW(hwnd, 0));
}

void Paint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    DWORD type = style & SS_TYPEMASK;
    if (type == SS_OWNERDRAW) {
        SendOwnerDraw(hwnd, dc, ODT_STATIC, 0);
        EndPaint(hwnd, &ps);
        return;
    }
    if (HFONT font = FontOf(hwnd))
        SelectObject(dc, font);
    switch (type) {
    case SS_BLACKRECT: FillRect(dc, &r, GetSysColorBrush(COLOR_3DDKSHADOW)); break;
    case SS_GRAYRECT: FillRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW)); break;
    case SS_WHITERECT: FillRect(dc, &r, GetSysColorBrush(COLOR_BTNHIGHLIGHT)); break;
    case SS_BLACKFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_3DDKSHADOW)); break;
    case SS_GRAYFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW)); break;
    case SS_WHITEFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNHIGHLIGHT)); break;
    case SS_ETCHEDHORZ: {
        RECT line{r.left, r.top, r.right, r.top + 2};
        StylePainter::PaintFrame(dc, line, StylePainter::Frame::Etched);
        break;
    }
    case SS_ETCHEDVERT: {
        RECT line{r.left, r.top, r.left + 2, r.bottom};
        StylePainter::PaintFrame(dc, line, StylePainter::Frame::Etched);
        break;
    }
    case SS_ETCHEDFRAME: StylePainter::PaintFrame(dc, r, StylePainter::Frame::Etched); break;
    default: {
        FillControlBackground(hwnd, dc, WM_CTLCOLORSTATIC);
        UINT format = (type == SS_CENTER) ? DT_CENTER : (type == SS_RIGHT) ? DT_RIGHT : DT_LEFT;
        if (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP)
            format |= DT_SINGLELINE;
        else
            format |= DT_WORDBREAK;
        if (style & SS_NOPREFIX)
            format |= DT_NOPREFIX;
        if ((style & SS_ENDELLIPSIS) == SS_ENDELLIPSIS)
            format |= DT_END_ELLIPSIS;
        else if (style & SS_PATHELLIPSIS)
            format |= DT_PATH_ELLIPSIS;
        if (style & SS_CENTERIMAGE)
            format |= DT_VCENTER | DT_SINGLELINE;
        StylePainter::PaintLabel(dc, r, GetWindowTextString(hwnd), format, !IsWindowEnabled(hwnd));
        break;
    }
    }
    if (style & SS_SUNKEN)
        StylePainter::PaintFrame(dc, r, StylePainter::Frame::Sunken);
    EndPaint(hwnd, &ps);
}

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_NCHITTEST:
        if (!(GetWindowLongPtrW(hwnd, GWL_STYLE) & SS_NOTIFY))
            return HTTRANSPARENT;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd); return 0;
    case WM_SETFONT:
        SetWindowLongPtrW(hwnd, 0, static_cast<LONG_PTR>(wParam));
        if (lParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return GetWindowLongPtrW(hwnd, 0);
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcW(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (GetWindowLongPtrW(hwnd, GWL_STYLE) & SS_NOTIFY) {
            if (HWND parent = GetParent(hwnd))
                SendMessageW(parent, WM_COMMAND,
                             MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), message == WM_LBUTTONDOWN ? STN_CLICKED : STN_DBLCLK),
                             reinterpret_cast<LPARAM>(hwnd));
        }
        return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

namespace winsys {

void RegisterStaticClass()
{
    WNDCLASSEXW wc;
    wc.style = CS_DBLCLKS | CS_PARENTDC;
    wc.lpfnWndProc = StaticProc;
    wc.cbWndExtra = sizeof(void*);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = u"STATIC";
    RegisterClassExW(&wc);
}

}  // namespace winsys
