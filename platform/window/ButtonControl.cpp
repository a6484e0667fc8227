// "BUTTON": push buttons (default and owner-drawn) as the dialog manager needs them; check boxes
// and radio buttons keep their check state and draw as labelled boxes. The full set of button
// looks comes with the standard controls.

#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/StylePainter.h"
#include "platform/window/Window.h"
#include "platform/window/WindowInternal.h"

using namespace winsys;

namespace {

// Metrics of the check box and radio button marks.
constexpr int kCheckSize = 13;
constexpr int kCheckTextGap = 4;

struct ButtonState {
    HFONT font = nullptr;
    UINT check = BST_UNCHECKED;
    bool pressed = false;
    bool tracking = false;
    bool spaceDown = false;
    bool focused = false;
};

ButtonState* StateOf(HWND hwnd)
{
    return reinterpret_cast<ButtonState*>(GetWindowLongPtrW(hwnd, 0));
}

DWORD TypeOf(HWND hwnd)
{
    return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)) & BS_TYPEMASK;
}

bool IsPushLike(DWORD type)
{
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW || type == BS_USERBUTTON ||
           type == BS_PUSHBOX;
}

void Notify(HWND hwnd, WORD code)
{
    HWND parent = GetParent(hwnd);
    if (parent)
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), code),
                     reinterpret_cast<LPARAM>(hwnd));
}

void Clicked(HWND hwnd)
{
    ButtonState* s = StateOf(hwnd);
    DWORD type = TypeOf(hwnd);
    if (s) {
        if (type == BS_AUTOCHECKBOX)
            s->check = s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        else if (type == BS_AUTO3STATE)
            s->check = (s->check + 1) % 3;
        else if (type == BS_AUTORADIOBUTTON)
            s->check = BST_CHECKED;
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    Notify(hwnd, BN_CLICKED);
}

void SetPressed(HWND hwnd, ButtonState* s, bool pressed)
{
    if (s->pressed == pressed)
        return;
    s->pressed = pressed;
    InvalidateRect(hwnd, nullptr, TRUE);
}

void Paint(HWND hwnd, ButtonState* s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    DWORD type = style & BS_TYPEMASK;
    bool disabled = !IsWindowEnabled(hwnd);
    if (s->font)
        SelectObject(dc, s->font);
    if (type == BS_OWNERDRAW) {
        SendOwnerDraw(hwnd, dc, ODT_BUTTON, (s->pressed ? ODS_SELECTED : 0u) | (s->focused ? ODS_FOCUS : 0u));
        EndPaint(hwnd, &ps);
        return;
    }
    FillControlBackground(hwnd, dc, WM_CTLCOLORBTN);
    std::u16string text = GetWindowTextString(hwnd);
    if (IsPushLike(type)) {
        StylePainter::ButtonLook look;
        look.pressed = s->pressed || (s->check == BST_CHECKED && (style & BS_PUSHLIKE));
        look.focused = s->focused;
        look.isDefault = type == BS_DEFPUSHBUTTON;
        look.disabled = disabled;
        StylePainter::PaintPushButton(dc, r, look, text, false);
    } else if (type == BS_GROUPBOX) {
        RECT frame = r;
        frame.top += 6;
        StylePainter::PaintFrame(dc, frame, StylePainter::Frame::Etched);
        RECT label{r.left + 8, r.top, r.right - 8, r.top + 14};
        StylePainter::PaintLabel(dc, label, text, DT_LEFT | DT_SINGLELINE, disabled);
    } else {
        int top = r.top + (r.bottom - r.top - kCheckSize) / 2;
        RECT box{r.left, top, r.left + kCheckSize, top + kCheckSize};
        FillRect(dc, &box, GetSysColorBrush(disabled ? COLOR_BTNFACE : COLOR_WINDOW));
        StylePainter::PaintFrame(dc, box, StylePainter::Frame::Flat);
        if (s->check != BST_UNCHECKED)
            StylePainter::PaintCheckMark(dc, box, GetSysColor(COLOR_WINDOWTEXT),
                                         type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON);
        RECT label{box.right + kCheckTextGap, r.top, r.right, r.bottom};
        StylePainter::PaintLabel(dc, label, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, disabled);
        if (s->focused) {
            RECT focus = label;
            InflateRect(&focus, 1, 0);
            StylePainter::PaintFocusRect(dc, focus);
        }
    }
    EndPaint(hwnd, &ps);
}

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ButtonState* s = StateOf(hwnd);
    switch (message) {
    case WM_NCCREATE:
        SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(new ButtonState));
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
        SetWindowLongPtrW(hwnd, 0, 0);
        delete s;
        return 0;
    default: break;
    }
    if (!s)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_GETDLGCODE: {
        DWORD type = TypeOf(hwnd);
        if (type == BS_DEFPUSHBUTTON)
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (IsPushLike(type))
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (type == BS_GROUPBOX)
            return DLGC_STATIC;
        return DLGC_BUTTON;
    }
    case WM_NCHITTEST:
        if (TypeOf(hwnd) == BS_GROUPBOX)
            return HTTRANSPARENT;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, s); return 0;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcW(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_SETFOCUS:
        s->focused = true;
        InvalidateRect(hwnd, nullptr, TRUE);
        if (GetWindowLongPtrW(hwnd, GWL_STYLE) & BS_NOTIFY)
            Notify(hwnd, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s->focused = false;
        s->spaceDown = false;
        if (s->pressed && !s->tracking)
            SetPressed(hwnd, s, false);
        InvalidateRect(hwnd, nullptr, TRUE);
        if (GetWindowLongPtrW(hwnd, GWL_STYLE) & BS_NOTIFY)
            Notify(hwnd, BN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (TypeOf(hwnd) == BS_GROUPBOX)
            return 0;
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        if (!IsWindow(hwnd))
            return 0;
        s->tracking = true;
        SetCapture(hwnd);
        SetPressed(hwnd, s, true);
        return 0;
    case WM_MOUSEMOVE:
        if (s->tracking) {
            RECT r;
            GetClientRect(hwnd, &r);
            SetPressed(hwnd, s, PtInRect(&r, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != 0);
        }
        return 0;
    case WM_LBUTTONUP:
        if (s->tracking) {
            bool wasPressed = s->pressed;
            s->tracking = false;
            SetPressed(hwnd, s, false);
            ReleaseCapture();
            if (wasPressed && IsWindow(hwnd))
                Clicked(hwnd);
        }
        return 0;
    case WM_CAPTURECHANGED:
        if (s->tracking) {
            s->tracking = false;
            SetPressed(hwnd, s, false);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == static_cast<WPARAM>(VK_SPACE) && !(lParam & (1L << 30))) {
            s->spaceDown = true;
            SetPressed(hwnd, s, true);
        }
        return 0;
    case WM_KEYUP:
        if (wParam == static_cast<WPARAM>(VK_SPACE) && s->spaceDown) {
            s->spaceDown = false;
            SetPressed(hwnd, s, false);
            Clicked(hwnd);
        }
        return 0;
    case BM_CLICK:
        if (IsWindowEnabled(hwnd))
            Clicked(hwnd);
        return 0;
    case BM_GETCHECK: return s->check;
    case BM_SETCHECK:
        if (s->check != static_cast<UINT>(wParam)) {
            s->check = static_cast<UINT>(wParam) > BST_INDETERMINATE ? BST_UNCHECKED : static_cast<UINT>(wParam);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case BM_GETSTATE:
        return s->check | (s->pressed ? BST_PUSHED : 0u) | (s->focused ? BST_FOCUS : 0u);
    case BM_SETSTATE: SetPressed(hwnd, s, wParam != 0); return 0;
    case BM_SETSTYLE: {
        DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
        // An owner-drawn button stays owner-drawn when the dialog manager moves the default.
        if ((style & BS_TYPEMASK) == BS_OWNERDRAW)
            wParam = (wParam & ~static_cast<WPARAM>(BS_TYPEMASK)) | BS_OWNERDRAW;
        DWORD updated = (style & ~static_cast<DWORD>(0xFFFF)) | (static_cast<DWORD>(wParam) & 0xFFFF);
        if (updated != style) {
            SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>(updated));
            if (lParam)
                InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    }
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

namespace winsys {

void RegisterButtonClass()
{
    WNDCLASSEXW wc;
    wc.style = CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ButtonProc;
    wc.cbWndExtra = sizeof(void*);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = u"BUTTON";
    RegisterClassExW(&wc);
}

}  // namespace winsys
