// "BUTTON": push buttons (plain, default, owner-drawn, with a bitmap or an icon), check boxes
// (two- and three-state, automatic or left to the owner), radio buttons (an automatic one
// unchecks the others of its group) and group boxes. Clicks come from the mouse (press, and
// release over the button), the space bar and BM_CLICK, and are reported as BN_CLICKED.

#include "platform/window/ControlSupport.h"
#include "platform/window/Painting.h"
#include "platform/window/StylePainter.h"

#include <algorithm>

using namespace winsys;

namespace {

// Implements the button window class as one window procedure over a small state record per window.
// Mouse and keyboard messages drive the pressed, tracking and spaceDown flags, and a completed
// press ends in Clicked, which updates the automatic kinds before it tells the parent. Check
// changes go through SetCheck and press changes through SetPressed, and both repaint only on a
// real change. Paint reads the same state together with the window style and picks one of the
// push, check or group box painters, or hands the drawing to the owner. The style bits, not the
// state record, decide the kind, so it can change at run time.
constexpr int kCheckBoxSize = 13;
constexpr int kCheckTextGap = 4;
constexpr int kGroupLabelIndent = 8;
constexpr int kImageInset = StylePainter::kFocusInset + 1;
// A button paints over its parent's background (group boxes are transparent), so its repaints
// erase first.
constexpr bool kEraseOnRedraw = true;

// The font and focused members that the painters read are not set by ButtonProc; they come with
// ControlBase, and these traits ask the shared control code to look after them.
constexpr ControlTraits kTraits{.redrawOn = kRedrawOnEnable | kRedrawOnSize | kRedrawOnStyle | kRedrawOnText |
                                            kRedrawOnFont | kRedrawOnFocus,
                                .keepsFont = true,
                                .tracksFocus = true,
                                .eraseOnRedraw = kEraseOnRedraw};

struct ButtonState : ControlBase {
    UINT check = BST_UNCHECKED;
    // Drawn as held down. The mouse, the space bar and BM_SETSTATE all set it, so on its own it
    // does not say which of them did.
    bool pressed = false;
    // A mouse press is in progress and the capture was taken. It stays true while the pointer is
    // dragged outside, when pressed goes false.
    bool tracking = false;
    // The space bar went down here and its release will count as a click. Losing the focus clears
    // it.
    bool spaceDown = false;
    // At most one of bitmap and icon is set, as SetImage clears the other. Neither is deleted
    // here; the handles stay with whoever passed them in.
    HBITMAP bitmap = nullptr;
    HICON icon = nullptr;
};

ButtonState* StateOf(HWND hwnd)
{
    return ControlState<ButtonState>(hwnd);
}

// The kinds are numbers within the mask, not separate flags, so compare the result with == and do
// not test single bits.
DWORD TypeOf(HWND hwnd)
{
    return ControlStyle(hwnd) & BS_TYPEMASK;
}

// Looks at the kind alone. A check box or radio button drawn as a push button has the separate
// BS_PUSHLIKE style, which Paint tests itself.
bool IsPushLike(DWORD type)
{
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW || type == BS_USERBUTTON ||
           type == BS_PUSHBOX;
}

bool IsRadio(DWORD type)
{
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

bool IsThreeState(DWORD type)
{
    return type == BS_3STATE || type == BS_AUTO3STATE;
}

// The highest check state the button can hold. Push buttons keep what they are given, so owners
// can use them as toggles.
UINT MaxCheck(DWORD type)
{
    if (IsThreeState(type))
        return BST_INDETERMINATE;
    return BST_CHECKED;
}

// Values above what the kind can hold are lowered: BST_INDETERMINATE (2) on a two-state box
// becomes BST_CHECKED (1).
void SetCheck(HWND hwnd, ButtonState* s, UINT check)
{
    DWORD type = TypeOf(hwnd);
    check = std::min(check, MaxCheck(type));
    // A checked radio button is where Tab lands in its group.
    if (IsRadio(type)) {
        DWORD style = ControlStyle(hwnd);
        DWORD updated = check ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
        if (updated != style)
            SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>(updated));
    }
    // Tested only after the tab stop was adjusted, so setting an unchanged value still brings
    // WS_TABSTOP in line with it.
    if (s->check == check)
        return;
    s->check = check;
    Redraw(hwnd, kEraseOnRedraw);
}

// Unchecks every other automatic radio button of the group (the siblings between two WS_GROUP
// marks), disabled and hidden ones included, so the group never shows two checked buttons.
void UncheckGroupSiblings(HWND hwnd)
{
    HWND first = hwnd;
    // Walks back to the sibling that opens the group. With A (WS_GROUP), B, C, D (WS_GROUP), a
    // click on C stops at A, and the forward loop then visits A, B and C and ends at D.
    while (!(ControlStyle(first) & WS_GROUP)) {
        HWND previous = GetWindow(first, GW_HWNDPREV);
        // No mark before this button: the group starts at the first sibling.
        if (!previous)
            break;
        first = previous;
    }
    for (HWND h = first; h; h = GetWindow(h, GW_HWNDNEXT)) {
        // The first window usually carries the mark itself, so only a later one ends the group.
        if (h != first && (ControlStyle(h) & WS_GROUP))
            break;
        // The class is checked too because the low style bits mean something else in other window
        // classes. Sending BM_SETCHECK lets each sibling run its own SetCheck, which also clears
        // its tab stop.
        if (h != hwnd && (ControlStyle(h) & BS_TYPEMASK) == BS_AUTORADIOBUTTON && GetClassNameString(h) == u"BUTTON")
            SendMessageW(h, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// The common end of a mouse click, a space press and BM_CLICK. Automatic kinds change before the
// notification, so a parent that asks for the check state in its BN_CLICKED handler sees the new
// one; other kinds are only reported.
void Clicked(HWND hwnd)
{
    ButtonState* s = StateOf(hwnd);
    DWORD type = TypeOf(hwnd);
    if (s) {
        // An automatic check box flips, while the three-state kind below steps 0, 1, 2 and back to
        // 0.
        if (type == BS_AUTOCHECKBOX)
            SetCheck(hwnd, s, s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        else if (type == BS_AUTO3STATE)
            SetCheck(hwnd, s, (s->check + 1) % 3);
        else if (type == BS_AUTORADIOBUTTON) {
            SetCheck(hwnd, s, BST_CHECKED);
            UncheckGroupSiblings(hwnd);
        }
    }
    // The messages sent to the siblings can run other code, so the window is checked again before
    // it notifies.
    if (IsWindow(hwnd))
        NotifyParent(hwnd, BN_CLICKED);
}

void SetPressed(HWND hwnd, ButtonState* s, bool pressed)
{
    // WM_MOUSEMOVE calls this for each move of a drag; without the test each one would repaint.
    if (s->pressed == pressed)
        return;
    s->pressed = pressed;
    Redraw(hwnd, kEraseOnRedraw);
}

UINT HorizontalFormat(DWORD style, UINT fallback)
{
    // BS_CENTER is the BS_LEFT and BS_RIGHT bits together, so it serves as the mask as well as a
    // value. With neither bit set the kind's own default applies.
    switch (style & BS_CENTER) {
    case BS_LEFT:
        return DT_LEFT;
    case BS_RIGHT:
        return DT_RIGHT;
    case BS_CENTER:
        return DT_CENTER;
    default:
        return fallback;
    }
}

UINT LabelFormat(DWORD style, UINT horizontalFallback)
{
    UINT format = HorizontalFormat(style, horizontalFallback);
    // Vertical alignment in DrawText works on single lines only, so wrapped labels get no vertical
    // flag.
    if (style & BS_MULTILINE)
        return format | DT_WORDBREAK;
    format |= DT_SINGLELINE;
    switch (style & BS_VCENTER) {
    case BS_TOP:
        return format | DT_TOP;
    case BS_BOTTOM:
        return format | DT_BOTTOM;
    default:
        return format | DT_VCENTER;
    }
}

// Where a label drawn with the format lands inside its rectangle, for the focus rectangle.
RECT LabelExtent(HDC dc, const RECT& area, const std::u16string& text, UINT format)
{
    RECT calc = area;
    // DT_CALCRECT only measures: it resizes calc and draws nothing.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &calc, format | DT_CALCRECT);
    // Text larger than the area is cut to it, so the offsets below cannot turn negative. In an
    // area 100 wide, centred text of 40 starts 30 from the left.
    int w = std::min(calc.right - calc.left, area.right - area.left);
    int h = std::min(calc.bottom - calc.top, area.bottom - area.top);
    int x = area.left, y = area.top;
    if (format & DT_CENTER)
        x = area.left + (area.right - area.left - w) / 2;
    else if (format & DT_RIGHT)
        x = area.right - w;
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER))
        y = area.top + (area.bottom - area.top - h) / 2;
    else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM))
        y = area.bottom - h;
    return RECT{x, y, x + w, y + h};
}

void PaintPushButton(HWND hwnd, ButtonState* s, HDC dc, const RECT& r, DWORD style, bool disabled)
{
    DWORD type = style & BS_TYPEMASK;
    StylePainter::ButtonLook look;
    // A checked box or radio button with BS_PUSHLIKE stays down like a latched key, even when
    // nobody is pressing it.
    look.pressed = s->pressed || (s->check == BST_CHECKED && (style & BS_PUSHLIKE));
    look.focused = s->focused;
    look.isDefault = type == BS_DEFPUSHBUTTON;
    look.disabled = disabled;
    // A picture needs both the style bit and a handle; with only one of them the button shows its
    // text.
    bool image = (s->bitmap && (style & BS_BITMAP)) || (s->icon && (style & BS_ICON));
    StylePainter::PaintPushButton(dc, r, look, image ? std::u16string() : GetWindowTextString(hwnd), false);
    if (image) {
        RECT content{r.left + kImageInset, r.top + kImageInset, r.right - kImageInset, r.bottom - kImageInset};
        // The picture moves one pixel right and down with the pressed face.
        if (look.pressed)
            OffsetRect(&content, 1, 1);
        StylePainter::PaintImage(dc, content, (style & BS_BITMAP) ? s->bitmap : nullptr,
                                 (style & BS_ICON) ? s->icon : nullptr, disabled);
    }
}

void PaintCheckButton(HWND hwnd, ButtonState* s, HDC dc, const RECT& r, DWORD style, bool disabled)
{
    DWORD type = style & BS_TYPEMASK;
    bool boxRight = (style & BS_LEFTTEXT) != 0;
    int top;
    switch (style & BS_VCENTER) {
    case BS_TOP:
        top = r.top;
        break;
    case BS_BOTTOM:
        top = r.bottom - kCheckBoxSize;
        break;
    default:
        // Centres the 13-pixel box: in a button 25 high it starts 6 below the top.
        top = r.top + (r.bottom - r.top - kCheckBoxSize) / 2;
        break;
    }
    // The right edge is a placeholder until the next line derives it from the left one.
    RECT box{boxRight ? r.right - kCheckBoxSize : r.left, top, 0, top + kCheckBoxSize};
    box.right = box.left + kCheckBoxSize;
    StylePainter::CheckLook look;
    look.state = s->check;
    look.radio = IsRadio(type);
    look.pressed = s->pressed;
    look.disabled = disabled;
    StylePainter::PaintCheckBox(dc, box, look);

    // The label takes the width the box leaves, less the gap. With BS_LEFTTEXT in a button 100
    // wide, the box starts at 87 and the label ends at 83.
    RECT label = boxRight ? RECT{r.left, r.top, box.left - kCheckTextGap, r.bottom}
                          : RECT{box.right + kCheckTextGap, r.top, r.right, r.bottom};
    std::u16string text = GetWindowTextString(hwnd);
    if ((s->bitmap && (style & BS_BITMAP)) || (s->icon && (style & BS_ICON))) {
        StylePainter::PaintImage(dc, label, (style & BS_BITMAP) ? s->bitmap : nullptr,
                                 (style & BS_ICON) ? s->icon : nullptr, disabled);
        return;
    }
    UINT format = LabelFormat(style, DT_LEFT);
    StylePainter::PaintLabel(dc, label, text, format, disabled);
    if (s->focused && !text.empty()) {
        // The focus rectangle hugs the text, not the whole label area; it grows by a pixel on each
        // side and is then clipped to the client area.
        RECT focus = LabelExtent(dc, label, text, format);
        InflateRect(&focus, 1, 1);
        IntersectRect(&focus, &focus, &r);
        StylePainter::PaintFocusRect(dc, focus);
    }
}

void PaintGroupBox(HWND hwnd, HDC dc, const RECT& r, DWORD style, bool disabled)
{
    std::u16string text = GetWindowTextString(hwnd);
    SIZE extent{0, 0};
    // Measures fixed letters, not the caption, so the frame keeps its place when the caption is
    // empty.
    GetTextExtentPoint32W(dc, u"Ag", 2, &extent);
    int labelHeight = extent.cy;
    RECT label{r.left + kGroupLabelIndent, r.top, r.right - kGroupLabelIndent, r.top + labelHeight};
    RECT calc = label;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &calc, DT_SINGLELINE | DT_CALCRECT);
    // A caption wider than the room between the two indents is cut to that room.
    int width = std::min(calc.right - calc.left, label.right - label.left);
    switch (HorizontalFormat(style, DT_LEFT)) {
    case DT_CENTER:
        label.left = r.left + (r.right - r.left - width) / 2;
        break;
    case DT_RIGHT:
        label.left = r.right - kGroupLabelIndent - width;
        break;
    default:
        break;
    }
    label.right = label.left + width;
    RECT frame = r;
    // The top edge of the frame runs through the middle of the caption: with a label 16 high it
    // lies 8 below the top of the window.
    frame.top += labelHeight / 2;
    StylePainter::PaintGroupBox(dc, frame, label, text, disabled);
}

// A group box lies above the controls it frames (it comes first in its dialog) and is
// transparent: it paints around them.
void ExcludeSiblingsBeneath(HWND hwnd, HDC dc)
{
    // GW_HWNDNEXT leads to the windows further down the stacking order. Hidden ones are skipped,
    // since leaving them out of the clip would leave unpainted holes.
    for (HWND h = GetWindow(hwnd, GW_HWNDNEXT); h; h = GetWindow(h, GW_HWNDNEXT)) {
        if (!IsWindowVisible(h))
            continue;
        RECT r;
        GetWindowRect(h, &r);
        // GetWindowRect answers in screen coordinates while clipping needs this window's own; the
        // count 2 converts both corners of the rectangle.
        MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
        ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    }
}

void Paint(HWND hwnd, ButtonState* s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    DWORD style = ControlStyle(hwnd);
    DWORD type = style & BS_TYPEMASK;
    bool disabled = !IsWindowEnabled(hwnd);
    // Selected before any painter runs, because they measure text with the DC as well as draw it.
    if (s->font)
        SelectObject(dc, s->font);
    // The owner paints everything, background included, so nothing is filled before it is asked.
    if (type == BS_OWNERDRAW) {
        UINT state = (s->pressed ? ODS_SELECTED : 0u) | (s->focused ? ODS_FOCUS : 0u) |
                     (s->check == BST_CHECKED ? ODS_CHECKED : 0u);
        SendOwnerDraw(hwnd, dc, ODT_BUTTON, state);
        EndPaint(hwnd, &ps);
        return;
    }
    bool pushLike = IsPushLike(type) || (style & BS_PUSHLIKE);
    // Must come before the background fill, which would otherwise paint over the framed controls.
    if (type == BS_GROUPBOX)
        ExcludeSiblingsBeneath(hwnd, dc);
    FillControlBackground(hwnd, dc, pushLike ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
    if (pushLike)
        PaintPushButton(hwnd, s, dc, r, style, disabled);
    else if (type == BS_GROUPBOX)
        PaintGroupBox(hwnd, dc, r, style, disabled);
    else
        PaintCheckButton(hwnd, s, dc, r, style, disabled);
    EndPaint(hwnd, &ps);
}

// Returns the earlier handle of the same kind only. Setting an icon on a bitmap button returns the
// old icon (null) and drops the bitmap reference; an unknown type changes nothing.
LRESULT SetImage(HWND hwnd, ButtonState* s, WPARAM type, LPARAM handle)
{
    HANDLE previous;
    if (type == IMAGE_BITMAP) {
        previous = s->bitmap;
        s->bitmap = reinterpret_cast<HBITMAP>(handle);
        s->icon = nullptr;
    } else if (type == IMAGE_ICON) {
        previous = s->icon;
        s->icon = reinterpret_cast<HICON>(handle);
        s->bitmap = nullptr;
    } else {
        return 0;
    }
    Redraw(hwnd, kEraseOnRedraw);
    return reinterpret_cast<LRESULT>(previous);
}

LRESULT ButtonProc(HWND hwnd, ButtonState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    ButtonState* s = &state;
    switch (message) {
    case WM_CREATE:
        if (TypeOf(hwnd) == BS_GROUPBOX)
            SetWindowLongPtrW(hwnd, GWL_EXSTYLE, GetWindowLongPtrW(hwnd, GWL_EXSTYLE) | WS_EX_TRANSPARENT);
        return 0;
    // The dialog manager uses these codes to move the default button and to handle radio groups.
    // Owner-drawn buttons answer as ordinary push buttons.
    case WM_GETDLGCODE: {
        DWORD type = TypeOf(hwnd);
        if (type == BS_DEFPUSHBUTTON)
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (IsPushLike(type))
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        if (IsRadio(type))
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (type == BS_GROUPBOX)
            return DLGC_STATIC;
        return DLGC_BUTTON;
    }
    // A group box lets the mouse through to the controls it surrounds.
    case WM_NCHITTEST:
        if (TypeOf(hwnd) == BS_GROUPBOX)
            return HTTRANSPARENT;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_PAINT:
        Paint(hwnd, s);
        return 0;
    case WM_SETFOCUS:
        if (ControlStyle(hwnd) & BS_NOTIFY)
            NotifyParent(hwnd, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s->spaceDown = false;
        // Cancels a press made with the space bar. A mouse press is left alone: it ends with the
        // release or with the loss of the capture.
        if (s->pressed && !s->tracking)
            SetPressed(hwnd, s, false);
        if (ControlStyle(hwnd) & BS_NOTIFY)
            NotifyParent(hwnd, BN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDBLCLK: {
        DWORD type = TypeOf(hwnd);
        // These report a double click of their own. For the rest the second press counts as a
        // normal one, so quick clicking on a check box toggles it each time.
        if ((ControlStyle(hwnd) & BS_NOTIFY) || type == BS_RADIOBUTTON || type == BS_OWNERDRAW ||
            type == BS_USERBUTTON) {
            NotifyParent(hwnd, BN_DOUBLECLICKED);
            return 0;
        }
        [[fallthrough]];
    }
    case WM_LBUTTONDOWN:
        if (TypeOf(hwnd) == BS_GROUPBOX)
            return 0;
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        // Moving the focus runs handlers in other windows, which may have destroyed this one.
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
            // Dragging off the button lets it up and dragging back presses it again, so only a
            // release over the button clicks.
            SetPressed(hwnd, s, PtInRect(&r, PointFromLParam(lParam)) != 0);
        }
        return 0;
    case WM_LBUTTONUP:
        if (s->tracking) {
            // Remembered now because the button is let up before the click is reported.
            bool wasPressed = s->pressed;
            // Cleared before ReleaseCapture, which brings on WM_CAPTURECHANGED; that handler then
            // finds no press left to cancel.
            s->tracking = false;
            SetPressed(hwnd, s, false);
            ReleaseCapture();
            if (wasPressed && IsWindow(hwnd))
                Clicked(hwnd);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // The capture went elsewhere in the middle of a press: the press is dropped without a
        // click.
        if (s->tracking) {
            s->tracking = false;
            SetPressed(hwnd, s, false);
        }
        return 0;
    case WM_KEYDOWN:
        // Bit 30 is set when the key was already down, so auto-repeat does not start the press
        // again.
        if (wParam == static_cast<WPARAM>(VK_SPACE) && !(lParam & (1L << 30)) && TypeOf(hwnd) != BS_GROUPBOX) {
            s->spaceDown = true;
            SetPressed(hwnd, s, true);
        }
        return 0;
    case WM_KEYUP:
        // Counts only if the press began here: a space bar pressed in another window and released
        // in this one does nothing.
        if (wParam == static_cast<WPARAM>(VK_SPACE) && s->spaceDown) {
            s->spaceDown = false;
            SetPressed(hwnd, s, false);
            Clicked(hwnd);
        }
        return 0;
    // Goes straight to the click, with no pressed look in between, and does nothing on a disabled
    // button.
    case BM_CLICK:
        if (IsWindowEnabled(hwnd) && TypeOf(hwnd) != BS_GROUPBOX)
            Clicked(hwnd);
        return 0;
    case BM_GETCHECK:
        return s->check;
    case BM_SETCHECK:
        SetCheck(hwnd, s, static_cast<UINT>(wParam));
        return 0;
    case BM_GETSTATE:
        // The check value sits in the low bits with the flags above it: checked (1) and focused
        // (8) gives 9.
        return s->check | (s->pressed ? BST_PUSHED : 0u) | (s->focused ? BST_FOCUS : 0u);
    case BM_SETSTATE:
        SetPressed(hwnd, s, wParam != 0);
        return 0;
    case BM_SETSTYLE: {
        DWORD style = ControlStyle(hwnd);
        // An owner-drawn button stays owner-drawn when the dialog manager moves the default.
        if ((style & BS_TYPEMASK) == BS_OWNERDRAW)
            wParam = (wParam & ~static_cast<WPARAM>(BS_TYPEMASK)) | BS_OWNERDRAW;
        // Only the kind changes: a picture button (BS_BITMAP, BS_ICON) that takes the focus and so
        // becomes the default keeps its picture.
        DWORD updated = (style & ~static_cast<DWORD>(BS_TYPEMASK)) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
        if (updated != style) {
            SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>(updated));
            if (lParam)
                Redraw(hwnd, kEraseOnRedraw);
        }
        return 0;
    }
    case BM_SETIMAGE:
        return SetImage(hwnd, s, wParam, lParam);
    case BM_GETIMAGE:
        if (wParam == IMAGE_BITMAP)
            return reinterpret_cast<LRESULT>(s->bitmap);
        if (wParam == IMAGE_ICON)
            return reinterpret_cast<LRESULT>(s->icon);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

namespace winsys {

void RegisterButtonClass()
{
    // Without CS_DBLCLKS the window would never receive WM_LBUTTONDBLCLK.
    RegisterControlClass(u"BUTTON", StatefulControlProc<ButtonState, ButtonProc, kTraits>,
                         CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW);
}

} // namespace winsys
