// "COMBOBOX": a field with an arrow button that drops a list down below it. A drop-down list
// (CBS_DROPDOWNLIST) shows the selected item in its field; a drop-down combo box (CBS_DROPDOWN,
// and CBS_SIMPLE, which is shown the same way here) has an edit box in its field that the user
// may type into. The items live in the list (ComboBoxControl.h); the CB_ item messages are the
// list's LB_ messages.
//
// What the parent hears: CBN_DROPDOWN before the list opens; CBN_SELENDOK or CBN_SELENDCANCEL,
// then CBN_CLOSEUP, when it closes; CBN_SELCHANGE when the user changed the selection (at once for
// the keyboard on the closed field, when the list closes for the mouse and for the keys in the
// dropped list); CBN_EDITUPDATE and CBN_EDITCHANGE when the
// user edits the text; CBN_SETFOCUS and CBN_KILLFOCUS when the focus enters and leaves the combo
// box as a whole. The template height of a combo box is its height when dropped; the window
// itself is as high as its field.

#include "platform/window/ComboBoxControl.h"
#include "platform/window/ControlSupport.h"
#include "platform/window/Painting.h"
#include "platform/window/StylePainter.h"
#include "platform/window/WindowHelpers.h"

#include <algorithm>
#include <string>

using namespace winsys;

namespace {

constexpr int kDropButtonWidth = StylePainter::kScrollBarSize;
constexpr int kFieldBorder = 1;
// With the border this adds 2 * (3 + 1) = 8 pixels to the text height: text 13 pixels high makes a
// field of 21.
constexpr int kFieldTextPadding = 3; // above and below the field's text
constexpr int kFieldItemInset = 1; // around the selected item drawn in a drop-down list's field
constexpr int kListBorder = 1;
// The most rows a dropped list shows until CB_SETMINVISIBLE changes it.
constexpr int kDefaultMinVisible = 30;
constexpr int kEditId = 1001;

// The focus is the combo box's or its edit box's: ComboState::focused follows both.
constexpr ControlTraits kTraits{.redrawOn = kRedrawOnEnable | kRedrawOnSize | kRedrawOnFont, .keepsFont = true};

// What one combo box keeps between messages. The list holds the current selection; committed
// trails it, and the difference between the two tells CloseList whether to report a change or what
// to go back to.
struct ComboState : ControlBase {
    HWND list = nullptr;
    HWND edit = nullptr;
    bool dropped = false;
    // True only while the combo box itself writes the edit box's text, so that the EN_UPDATE and
    // EN_CHANGE this causes are not passed on as the user's edits.
    bool settingEditText = false;
    int committed = -1; // the selection the parent last heard of
    // A lower limit for the width of the dropped list; 0 leaves it as wide as the field.
    int droppedWidth = 0;
    int minVisible = kDefaultMinVisible;
    // 0 until Create has measured the field; WM_WINDOWPOSCHANGING leaves heights alone until then
    // and enforces this one afterwards.
    int fieldHeight = 0;
    // The height asked for below the field, reported by CB_GETDROPPEDCONTROLRECT. DropList does
    // not use it: it sizes the list from its rows.
    int droppedHeight = 0;
    // When set, Down on the closed field opens the list instead of moving the selection.
    bool extendedUI = false;
};

ComboState* StateOf(HWND hwnd)
{
    return ControlState<ComboState>(hwnd);
}

// CBS_DROPDOWNLIST (3) is made of the bits of CBS_SIMPLE (1) and CBS_DROPDOWN (2), so both bits
// must be compared; testing for a nonzero result would take every kind for a drop-down list.
bool HasEdit(DWORD style)
{
    return (style & CBS_DROPDOWNLIST) != CBS_DROPDOWNLIST;
}

bool IsOwnerDrawn(DWORD style)
{
    return (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
}

// Answers CB_ERR once WM_DESTROY has cleared the list handle. CB_ERR and LB_ERR are both -1, so
// the list's failures can be returned to callers of CB_ messages unchanged.
LRESULT ToList(const ComboState* s, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return s->list ? SendMessageW(s->list, message, wParam, lParam) : CB_ERR;
}

int Selection(const ComboState* s)
{
    LRESULT sel = ToList(s, LB_GETCURSEL);
    return sel < 0 ? -1 : static_cast<int>(sel);
}

// Owner-drawn items without CBS_HASSTRINGS are values belonging to the parent, with no text to
// show or return.
bool HasStrings(DWORD style)
{
    return !IsOwnerDrawn(style) || (style & CBS_HASSTRINGS);
}

std::u16string ItemText(const ComboState* s, int index)
{
    LRESULT n = ToList(s, LB_GETTEXTLEN, static_cast<WPARAM>(index));
    if (n < 0)
        return {};
    // One character more than the length, for the terminator LB_GETTEXT writes; the resize below
    // drops it again. For "abc" the buffer holds 4 and the result 3.
    std::u16string text(static_cast<size_t>(n) + 1, u'\0');
    LRESULT got = ToList(s, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(got < 0 ? 0 : static_cast<size_t>(got));
    return text;
}

RECT ButtonRect(HWND hwnd)
{
    RECT r;
    GetClientRect(hwnd, &r);
    // The button sits inside the border at the right edge. In a field narrower than the button,
    // the left side stops at the client edge instead of going negative.
    return RECT{std::max(r.left, r.right - kFieldBorder - kDropButtonWidth), r.top + kFieldBorder,
                r.right - kFieldBorder, r.bottom - kFieldBorder};
}

// Shows the selected item's text in the edit box without reporting it as an edit.
void ShowSelectionInEdit(HWND hwnd, ComboState* s)
{
    // A drop-down list has no edit box: its field reads the selection when it is painted, so a
    // redraw is enough.
    if (!s->edit) {
        Redraw(hwnd);
        return;
    }
    int sel = Selection(s);
    // No selection, or items without strings, empties the edit box.
    std::u16string text = sel >= 0 && HasStrings(ControlStyle(hwnd)) ? ItemText(s, sel) : std::u16string();
    s->settingEditText = true;
    SetWindowTextW(s->edit, text.c_str());
    s->settingEditText = false;
    // With the focus inside, the new text is selected as a whole, as GotFocus does, so that typing
    // replaces it.
    if (s->focused)
        SendMessageW(s->edit, EM_SETSEL, 0, -1);
}

// Returns the height of the whole field, borders included. It measures the control's font on a
// screen DC, with 13 as the text height if that fails, and lets the parent of an owner-drawn combo
// box choose another height.
int MeasureField(HWND hwnd, ComboState* s)
{
    int textHeight = 13;
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = s->font ? SelectObject(dc, s->font) : nullptr;
    TEXTMETRICW tm;
    if (GetTextMetricsW(dc, &tm))
        textHeight = tm.tmHeight;
    // The font goes out of the DC before the DC is released, as the DC is shared and the font
    // belongs to someone else.
    if (old)
        SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    if (IsOwnerDrawn(ControlStyle(hwnd))) {
        if (HWND parent = GetParent(hwnd)) {
            MEASUREITEMSTRUCT mis;
            mis.CtlType = ODT_COMBOBOX;
            mis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
            // Item -1 asks the parent for the height of the field rather than of a list row.
            mis.itemID = static_cast<UINT>(-1);
            mis.itemHeight = static_cast<UINT>(textHeight);
            SendMessageW(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
            // The same range of 1 to 255 that CB_SETITEMHEIGHT accepts for the field.
            textHeight = std::clamp(static_cast<int>(mis.itemHeight), 1, 255);
        }
    }
    return textHeight + 2 * (kFieldTextPadding + kFieldBorder);
}

void ApplyFieldHeight(HWND hwnd, ComboState* s)
{
    // Stored before the window is resized: WM_WINDOWPOSCHANGING forces each new height to
    // fieldHeight, so with the old value still there the resize would be undone.
    s->fieldHeight = MeasureField(hwnd, s);
    RECT wr;
    GetWindowRect(hwnd, &wr);
    if (wr.bottom - wr.top != s->fieldHeight)
        SetWindowPos(hwnd, nullptr, 0, 0, wr.right - wr.left, s->fieldHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void LayoutEdit(HWND hwnd, ComboState* s)
{
    if (!s->edit)
        return;
    RECT r;
    GetClientRect(hwnd, &r);
    RECT button = ButtonRect(hwnd);
    // The edit box keeps 2 pixels from the top, left and bottom and ends 1 pixel before the
    // button: a field 21 high gets an edit box 17 high. Tiny fields give a size of 0, never a
    // negative one.
    MoveWindow(s->edit, kFieldBorder + 1, kFieldBorder + 1, std::max<LONG>(0, button.left - kFieldBorder - 2),
               std::max<LONG>(0, r.bottom - 2 * kFieldBorder - 2), TRUE);
}

// ---- Dropping and closing ------------------------------------------------------------------------------

void CloseList(HWND hwnd, ComboState* s, bool accept)
{
    if (!s->dropped)
        return;
    // Cleared first, so that a nested call, caused by releasing the capture or by a handler in the
    // parent, returns at once and the closing is reported once.
    s->dropped = false;
    // A committed value of -1 passes through the cast as -1 and clears the list's selection.
    if (!accept)
        ToList(s, LB_SETCURSEL, static_cast<WPARAM>(s->committed));
    if (GetCapture() == s->list)
        ReleaseCapture();
    ShowWindow(s->list, SW_HIDE);
    Redraw(hwnd);
    NotifyParent(hwnd, accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
    // The parent may destroy the combo box in its handler, which ends the state too; both are
    // looked up again after a notification before s is used.
    if (!IsWindow(hwnd) || !(s = StateOf(hwnd)))
        return;
    NotifyParent(hwnd, CBN_CLOSEUP);
    if (!IsWindow(hwnd) || !(s = StateOf(hwnd)))
        return;
    // Read after the notifications: if a handler set the selection with CB_SETCURSEL, committed
    // already matches it and no CBN_SELCHANGE follows.
    int sel = Selection(s);
    if (accept && sel != s->committed) {
        // The state and the edit box are brought up to date before the parent hears of the change,
        // so it reads the new values in its handler.
        s->committed = sel;
        ShowSelectionInEdit(hwnd, s);
        NotifyParent(hwnd, CBN_SELCHANGE);
    }
}

void DropList(HWND hwnd, ComboState* s)
{
    if (s->dropped || !s->list || !IsWindowEnabled(hwnd))
        return;
    // Sent before anything is measured, because parents often fill the list in this handler; the
    // selection and the row count are read afterwards.
    NotifyParent(hwnd, CBN_DROPDOWN);
    if (!IsWindow(hwnd) || !(s = StateOf(hwnd)))
        return;
    s->committed = Selection(s);
    RECT wr;
    GetWindowRect(hwnd, &wr);
    int count = static_cast<int>(std::max<LRESULT>(0, ToList(s, LB_GETCOUNT)));
    // An empty list still opens with one row, and 50 items under the default limit of 30 open with
    // 30 rows.
    int rows = std::clamp(count, 1, std::max(1, s->minVisible));
    int height = 2 * kListBorder;
    // Rows are measured one by one, since an owner-drawn list may have rows of different heights.
    // Five rows of 15 give 2 + 75 = 77 pixels.
    for (int i = 0; i < rows; ++i)
        height += static_cast<int>(std::max<LRESULT>(1, ToList(s, LB_GETITEMHEIGHT, static_cast<WPARAM>(i))));
    int width = std::max<int>(s->droppedWidth, wr.right - wr.left);
    int y = wr.bottom;
    // The list opens upwards only if it would pass the bottom of the screen and fits above the
    // field. On a screen 768 high, a field from 700 to 721 with a list of 77 would reach 798, so
    // the list starts at 623.
    if (y + height > GetSystemMetrics(SM_CYSCREEN) && wr.top - height >= 0)
        y = wr.top - height;
    // A list dropped wider than its field near the right edge of the screen moves left until it
    // fits, so its rows are not cut off; it never moves past the work area's left edge.
    int x = wr.left;
    RECT area{};
    // With a right edge at 1024, a list 200 wide under a field at 900 starts at 824.
    if (GetMonitorWorkArea(area, hwnd) && x + width > area.right)
        x = std::max<int>(area.left, area.right - width);
    // SWP_NOACTIVATE leaves the activation and the focus with the combo box, which goes on
    // receiving the keys; taking the focus would make LostFocus close the list again.
    SetWindowPos(s->list, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    s->dropped = true;
    if (s->committed >= 0)
        ToList(s, LB_SETCURSEL, static_cast<WPARAM>(s->committed));
    // The list gets the mouse input even outside its own window, so it can notice a click
    // elsewhere. CloseList gives the capture back if the list still has it.
    SetCapture(s->list);
    Redraw(hwnd);
}

void ToggleList(HWND hwnd, ComboState* s)
{
    // Closing this way keeps the selection shown in the list, as Return does.
    if (s->dropped)
        CloseList(hwnd, s, true);
    else
        DropList(hwnd, s);
}

// ---- Focus -----------------------------------------------------------------------------------------------------

void GotFocus(HWND hwnd, ComboState* s)
{
    // Focus moving between the combo box and its edit box counts as one stay, so CBN_SETFOCUS is
    // sent once on entry.
    if (s->focused)
        return;
    s->focused = true;
    if (s->edit)
        SendMessageW(s->edit, EM_SETSEL, 0, -1);
    Redraw(hwnd);
    NotifyParent(hwnd, CBN_SETFOCUS);
}

void LostFocus(HWND hwnd, ComboState* s, HWND newFocus)
{
    // Moving to the combo box itself or to its edit box is not leaving. The null test matters
    // without an edit box: a null newFocus would otherwise equal the null edit handle, and losing
    // the focus to no window would go unnoticed.
    if (!s->focused || newFocus == hwnd || (newFocus && newFocus == s->edit))
        return;
    // Leaving cancels an open list, and its closing notifications come before CBN_KILLFOCUS.
    CloseList(hwnd, s, false);
    if (!IsWindow(hwnd) || !(s = StateOf(hwnd)))
        return;
    s->focused = false;
    Redraw(hwnd);
    NotifyParent(hwnd, CBN_KILLFOCUS);
}

// ---- Painting --------------------------------------------------------------------------------------------------

void PaintField(HWND hwnd, ComboState* s, HDC dc)
{
    RECT r;
    GetClientRect(hwnd, &r);
    DWORD style = ControlStyle(hwnd);
    bool disabled = !IsWindowEnabled(hwnd);
    RECT button = ButtonRect(hwnd);
    StylePainter::PaintComboField(dc, r, s->focused, disabled, HasEdit(style));
    if (!HasEdit(style)) {
        RECT item{r.left + kFieldBorder + kFieldItemInset, r.top + kFieldBorder + kFieldItemInset,
                  button.left - kFieldItemInset, r.bottom - kFieldBorder - kFieldItemInset};
        int sel = Selection(s);
        // While the list is open it shows the highlight itself, so the field does not.
        bool highlighted = s->focused && !s->dropped;
        if (IsOwnerDrawn(style)) {
            if (HWND parent = GetParent(hwnd)) {
                DRAWITEMSTRUCT dis;
                dis.CtlType = ODT_COMBOBOX;
                dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
                // Becomes 0xFFFFFFFF when nothing is selected, the usual sign to an owner-drawing
                // parent that there is no item.
                dis.itemID = static_cast<UINT>(sel);
                dis.itemAction = ODA_DRAWENTIRE;
                dis.itemState =
                    ODS_COMBOBOXEDIT | (highlighted ? (ODS_SELECTED | ODS_FOCUS) : 0u) | (disabled ? ODS_DISABLED : 0u);
                dis.hwndItem = hwnd;
                dis.hDC = dc;
                dis.rcItem = item;
                dis.itemData =
                    sel >= 0 ? static_cast<ULONG_PTR>(ToList(s, LB_GETITEMDATA, static_cast<WPARAM>(sel))) : 0;
                // The saved state undoes the clipping and whatever colours or fonts the parent
                // selects, so they do not affect the button painted below.
                int saved = SaveDC(dc);
                IntersectClipRect(dc, item.left, item.top, item.right, item.bottom);
                SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
                RestoreDC(dc, saved);
            }
        } else {
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            StylePainter::ItemLook look;
            look.selected = highlighted;
            look.caret = highlighted;
            look.active = true;
            look.disabled = disabled;
            StylePainter::PaintListItem(dc, item, sel >= 0 ? ItemText(s, sel) : std::u16string(), look);
        }
    }
    StylePainter::PaintDropButton(dc, button, s->dropped, disabled);
}

void Paint(HWND hwnd, ComboState* s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (s->font)
        SelectObject(dc, s->font);
    PaintField(hwnd, s, dc);
    EndPaint(hwnd, &ps);
}

// ---- Keys ------------------------------------------------------------------------------------------------------

void KeyDown(HWND hwnd, ComboState* s, int key)
{
    switch (key) {
    case VK_F4:
        ToggleList(hwnd, s);
        return;
    case VK_RETURN:
        if (s->dropped)
            CloseList(hwnd, s, true);
        return;
    case VK_ESCAPE:
        if (s->dropped)
            CloseList(hwnd, s, false);
        return;
    case VK_DOWN:
        if (!s->dropped && s->extendedUI) {
            DropList(hwnd, s);
            return;
        }
        // Without the extended interface, or with the list open, Down moves the selection like Up
        // and the page keys.
        [[fallthrough]];
    case VK_UP:
    case VK_PRIOR:
    case VK_NEXT:
        ToList(s, WM_KEYDOWN, static_cast<WPARAM>(key));
        return;
    case VK_HOME:
    case VK_END:
        // In an edit box Home and End belong to the text cursor, so they do not move the
        // selection.
        if (!s->edit)
            ToList(s, WM_KEYDOWN, static_cast<WPARAM>(key));
        return;
    default:
        return;
    }
}

// ---- Messages ---------------------------------------------------------------------------------------------------

DWORD ListStyleFor(DWORD style)
{
    DWORD list = WS_POPUP | WS_VSCROLL;
    if (style & CBS_OWNERDRAWFIXED)
        list |= LBS_OWNERDRAWFIXED;
    if (style & CBS_OWNERDRAWVARIABLE)
        list |= LBS_OWNERDRAWVARIABLE;
    if (style & CBS_HASSTRINGS)
        list |= LBS_HASSTRINGS;
    if (style & CBS_SORT)
        list |= LBS_SORT;
    if (style & CBS_DISABLENOSCROLL)
        list |= LBS_DISABLENOSCROLL;
    return list;
}

// Makes the list and the edit box, then shrinks the window to its field. A template height of 120
// with a field of 21 leaves 99 as droppedHeight. Returning false makes WM_CREATE answer -1, which
// fails the creation of the window.
bool Create(HWND hwnd, ComboState* s, const CREATESTRUCTW* cs)
{
    DWORD style = static_cast<DWORD>(cs->style);
    HWND root = GetAncestor(hwnd, GA_ROOT);
    // The top-level window owns the list; a combo box that is itself top-level gives it no owner.
    // The combo box passes its own handle as the creation parameter.
    s->list =
        CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kComboListClassName, u"",
                        ListStyleFor(style), 0, 0, 0, 0, root != hwnd ? root : nullptr, nullptr, cs->hInstance, hwnd);
    if (!s->list)
        return false;
    if (HasEdit(style)) {
        DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ((style & CBS_UPPERCASE) ? ES_UPPERCASE : 0u) |
                          ((style & CBS_LOWERCASE) ? ES_LOWERCASE : 0u);
        // A window name may be a resource number instead of a pointer, which must not be read as
        // text. Notifications sent while this call runs are ignored, because s->edit is still null
        // and WM_COMMAND does not match them.
        s->edit = CreateWindowExW(0, u"EDIT", cs->lpszName && !IS_INTRESOURCE(cs->lpszName) ? cs->lpszName : u"",
                                  editStyle, 0, 0, 0, 0, hwnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(kEditId)),
                                  cs->hInstance, nullptr);
        if (!s->edit)
            return false;
    }
    s->fieldHeight = MeasureField(hwnd, s);
    // Taken from the template height before ApplyFieldHeight cuts the window down.
    s->droppedHeight = std::max(0, cs->cy - s->fieldHeight);
    ApplyFieldHeight(hwnd, s);
    LayoutEdit(hwnd, s);
    return true;
}

// Carries out the CB_ item messages on the list. Changes made here update committed without
// notifying the parent, since the program made them and not the user.
LRESULT ItemMessage(HWND hwnd, ComboState* s, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case CB_ADDSTRING:
        return ToList(s, LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING:
        return ToList(s, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: {
        LRESULT r = ToList(s, LB_DELETESTRING, wParam, lParam);
        // Deleting an item can shift or clear the selection, so the committed index is read again.
        s->committed = Selection(s);
        Redraw(hwnd);
        return r;
    }
    case CB_RESETCONTENT:
        ToList(s, LB_RESETCONTENT);
        s->committed = -1;
        if (s->edit) {
            s->settingEditText = true;
            SetWindowTextW(s->edit, u"");
            s->settingEditText = false;
        }
        Redraw(hwnd);
        return CB_OKAY;
    case CB_GETCOUNT:
        return ToList(s, LB_GETCOUNT);
    case CB_GETLBTEXT:
        return ToList(s, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN:
        return ToList(s, LB_GETTEXTLEN, wParam, lParam);
    case CB_FINDSTRING:
        return ToList(s, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT:
        return ToList(s, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_GETITEMDATA:
        return ToList(s, LB_GETITEMDATA, wParam, lParam);
    case CB_SETITEMDATA:
        return ToList(s, LB_SETITEMDATA, wParam, lParam);
    case CB_GETTOPINDEX:
        return ToList(s, LB_GETTOPINDEX);
    case CB_SETTOPINDEX:
        return ToList(s, LB_SETTOPINDEX, wParam) < 0 ? CB_ERR : CB_OKAY;
    case CB_INITSTORAGE:
        return ToList(s, LB_INITSTORAGE, wParam, lParam);
    case CB_GETCURSEL:
        // CB_SETCURSEL with -1 also answers CB_ERR below, although clearing the selection is what
        // was asked.
        return Selection(s) < 0 ? CB_ERR : Selection(s);
    case CB_SETCURSEL: {
        ToList(s, LB_SETCURSEL, wParam);
        s->committed = Selection(s);
        ShowSelectionInEdit(hwnd, s);
        Redraw(hwnd);
        return s->committed < 0 ? CB_ERR : s->committed;
    }
    case CB_SELECTSTRING: {
        // The list looks for an item beginning with the text, using wParam as the starting index;
        // if none is found, the selection stays.
        LRESULT found = ToList(s, LB_FINDSTRING, wParam, lParam);
        if (found < 0)
            return CB_ERR;
        ToList(s, LB_SETCURSEL, static_cast<WPARAM>(found));
        s->committed = Selection(s);
        ShowSelectionInEdit(hwnd, s);
        Redraw(hwnd);
        return found;
    }
    case CB_GETITEMHEIGHT:
        // Index -1 means the field. A caller may pass it as 32 bits, 0xFFFFFFFF, which is not -1
        // in a 64-bit WPARAM; the cast through int32_t accepts both forms. A field of 21 answers
        // 13.
        if (static_cast<int>(static_cast<int32_t>(wParam)) == -1)
            return s->fieldHeight - 2 * (kFieldTextPadding + kFieldBorder);
        return ToList(s, LB_GETITEMHEIGHT, wParam);
    case CB_SETITEMHEIGHT:
        if (static_cast<int>(static_cast<int32_t>(wParam)) == -1) {
            int h = static_cast<int>(lParam);
            if (h <= 0 || h > 255)
                return CB_ERR;
            // The height given is that of the contents: 20 makes a field of 28. It is stored
            // before SetWindowPos because WM_WINDOWPOSCHANGING enforces it.
            s->fieldHeight = h + 2 * (kFieldTextPadding + kFieldBorder);
            RECT wr;
            GetWindowRect(hwnd, &wr);
            SetWindowPos(hwnd, nullptr, 0, 0, wr.right - wr.left, s->fieldHeight,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            return CB_OKAY;
        }
        return ToList(s, LB_SETITEMHEIGHT, wParam, lParam);
    default:
        return CB_ERR;
    }
}

LRESULT ComboProc(HWND hwnd, ComboState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A pointer rather than the reference, because it is looked up again after calls during which
    // the window may be destroyed.
    ComboState* s = &state;
    switch (message) {
    case WM_NCCREATE: {
        // The combo box draws its own frame; its scroll bar styles are for the list.
        DWORD style = ControlStyle(hwnd);
        DWORD own = style & ~(WS_BORDER | WS_VSCROLL | WS_HSCROLL);
        if (own != style)
            SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>(own));
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case CB_ADDSTRING:
    case CB_INSERTSTRING:
    case CB_DELETESTRING:
    case CB_RESETCONTENT:
    case CB_GETCOUNT:
    case CB_GETLBTEXT:
    case CB_GETLBTEXTLEN:
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
    case CB_GETITEMDATA:
    case CB_SETITEMDATA:
    case CB_GETTOPINDEX:
    case CB_SETTOPINDEX:
    case CB_INITSTORAGE:
    case CB_GETCURSEL:
    case CB_SETCURSEL:
    case CB_SELECTSTRING:
    case CB_GETITEMHEIGHT:
    case CB_SETITEMHEIGHT:
        return ItemMessage(hwnd, s, message, wParam, lParam);
    case WM_CREATE:
        return Create(hwnd, s, reinterpret_cast<const CREATESTRUCTW*>(lParam)) ? 0 : -1;
    case WM_DESTROY:
        if (s->list) {
            // The list is a popup, not a child, so it does not go away with the combo box. The
            // handle is cleared first, so messages arriving while the list is destroyed find no
            // list and ToList answers CB_ERR.
            HWND list = s->list;
            s->list = nullptr;
            s->dropped = false;
            DestroyWindow(list);
        }
        return 0;
    case WM_GETDLGCODE: {
        // While the list is open the combo box takes Return and Escape; Tab still leaves it.
        auto* msg = reinterpret_cast<const MSG*>(lParam);
        // lParam is null when the dialog code is asked for in general rather than for one key.
        bool tab = msg && msg->message == WM_KEYDOWN && msg->wParam == static_cast<WPARAM>(VK_TAB);
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (s->dropped && !tab ? DLGC_WANTALLKEYS : 0);
    }
    case WM_PAINT:
        Paint(hwnd, s);
        return 0;
    case WM_WINDOWPOSCHANGING: {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        // A height asked for from outside is taken as the dropped height. With a field of 21, a
        // request for 200 stores 179 and leaves the window at 21; a smaller request keeps the
        // stored value.
        if (pos && !(pos->flags & SWP_NOSIZE) && s->fieldHeight > 0 && pos->cy != s->fieldHeight) {
            if (pos->cy > s->fieldHeight)
                s->droppedHeight = pos->cy - s->fieldHeight;
            pos->cy = s->fieldHeight;
        }
        return 0;
    }
    case WM_SIZE:
        LayoutEdit(hwnd, s);
        return 0;
    case WM_SETFONT:
        if (s->edit)
            SendMessageW(s->edit, WM_SETFONT, wParam, lParam);
        if (s->list)
            SendMessageW(s->list, WM_SETFONT, wParam, FALSE);
        // An owner-drawn field keeps the height its parent chose or CB_SETITEMHEIGHT set, whatever
        // the font.
        if (!IsOwnerDrawn(ControlStyle(hwnd)))
            ApplyFieldHeight(hwnd, s);
        // Needed even after ApplyFieldHeight, which resizes nothing when the height is unchanged,
        // so that no WM_SIZE would arrive.
        LayoutEdit(hwnd, s);
        return 0;
    case WM_SETTEXT: {
        auto* text = reinterpret_cast<LPCWSTR>(lParam);
        if (s->edit) {
            s->settingEditText = true;
            SetWindowTextW(s->edit, text ? text : u"");
            s->settingEditText = false;
            return TRUE;
        }
        // Without an edit box the text can only be that of an item: an exact match is selected,
        // searching from the start (-1). Null or unknown text changes nothing and answers CB_ERR.
        LRESULT found = text ? ToList(s, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam) : CB_ERR;
        if (found < 0)
            return CB_ERR;
        ToList(s, LB_SETCURSEL, static_cast<WPARAM>(found));
        s->committed = Selection(s);
        Redraw(hwnd);
        return TRUE;
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        std::u16string text;
        if (s->edit)
            text = GetWindowTextString(s->edit);
        else if (Selection(s) >= 0 && HasStrings(ControlStyle(hwnd)))
            text = ItemText(s, Selection(s));
        if (message == WM_GETTEXTLENGTH)
            return static_cast<LRESULT>(text.size());
        return CopyTextToBuffer(text, wParam, lParam);
    }
    case WM_ENABLE:
        if (s->edit)
            EnableWindow(s->edit, static_cast<BOOL>(wParam));
        // A disabled combo box must not keep a list open with the mouse captured.
        if (!wParam)
            CloseList(hwnd, s, false);
        return 0;
    case WM_SETFOCUS:
        // The edit box takes the focus and answers with EN_SETFOCUS, which leads to GotFocus. The
        // WM_KILLFOCUS this sends to the combo box names the edit box, so LostFocus ignores it.
        if (s->edit)
            SetFocus(s->edit);
        else
            GotFocus(hwnd, s);
        return 0;
    case WM_KILLFOCUS:
        LostFocus(hwnd, s, reinterpret_cast<HWND>(wParam));
        return 0;
    // The same check for focus leaving the edit box, whose own WM_KILLFOCUS does not reach the
    // combo box.
    case kComboEditFocusLeaving:
        LostFocus(hwnd, s, reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_LBUTTONDOWN:
    // The second click of a fast pair arrives as a double click; handled alike, each click toggles
    // the list.
    case WM_LBUTTONDBLCLK: {
        // The focus is taken before the list opens; the notifications this causes may destroy the
        // combo box, hence the check below.
        if (GetFocus() != hwnd && GetFocus() != s->edit)
            SetFocus(hwnd);
        if (!IsWindow(hwnd) || !(s = StateOf(hwnd)))
            return 0;
        RECT button = ButtonRect(hwnd);
        // With an edit box only the button opens the list, since a click in the text places the
        // cursor; otherwise the whole field does.
        if (!s->edit || PtInRect(&button, PointFromLParam(lParam)))
            ToggleList(hwnd, s);
        return 0;
    }
    case WM_KEYDOWN:
        KeyDown(hwnd, s, static_cast<int>(wParam));
        return 0;
    case WM_SYSKEYDOWN:
        // Alt with Up or Down toggles the list; other Alt combinations go on to the default
        // handling.
        if (wParam == static_cast<WPARAM>(VK_DOWN) || wParam == static_cast<WPARAM>(VK_UP)) {
            ToggleList(hwnd, s);
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_CHAR:
        // In a drop-down list the list itself handles typed characters.
        if (!s->edit)
            ToList(s, WM_CHAR, wParam, lParam);
        return 0;
    case WM_COMMAND: {
        auto from = reinterpret_cast<HWND>(lParam);
        WORD code = HIWORD(wParam);
        // Either handle may be null, so a WM_COMMAND without a sender must not match one of them.
        if (from && from == s->list) {
            if (code == kComboListChosen)
                CloseList(hwnd, s, true);
            else if (code == kComboListDismissed)
                CloseList(hwnd, s, false);
            else if (code == kComboListKeySelChange) {
                // In the dropped list the keys only show the choice: it is made when the list
                // closes with Return (once), and Escape takes it back.
                if (s->dropped) {
                    // committed stays as it was, so CloseList can still tell what to restore or
                    // report.
                    ShowSelectionInEdit(hwnd, s);
                    Redraw(hwnd);
                    return 0;
                }
                // On the closed field no closing step follows, so the change is committed and
                // reported at once.
                s->committed = Selection(s);
                ShowSelectionInEdit(hwnd, s);
                Redraw(hwnd);
                NotifyParent(hwnd, CBN_SELCHANGE);
            }
            return 0;
        }
        if (from && from == s->edit) {
            if (code == EN_SETFOCUS) {
                GotFocus(hwnd, s);
            } else if (!s->settingEditText && code == EN_UPDATE) {
                NotifyParent(hwnd, CBN_EDITUPDATE);
            } else if (!s->settingEditText && code == EN_CHANGE) {
                // What is typed selects the first item it begins; nothing when none does.
                std::u16string text = GetWindowTextString(s->edit);
                // Every item begins with an empty string, so empty text is treated as no match
                // instead of selecting the first item.
                LRESULT found = text.empty() ? LB_ERR
                                             : ToList(s, LB_FINDSTRING, static_cast<WPARAM>(-1),
                                                      reinterpret_cast<LPARAM>(text.c_str()));
                // Set before CBN_EDITCHANGE, so the parent finds the matching selection when it
                // asks in its handler.
                ToList(s, LB_SETCURSEL, static_cast<WPARAM>(found < 0 ? -1 : found));
                NotifyParent(hwnd, CBN_EDITCHANGE);
            }
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
        // The edit box and the list ask the combo box for their colours; passing the question on
        // lets the parent colour them like its other controls.
        if (HWND parent = GetParent(hwnd))
            return SendMessageW(parent, message, wParam, lParam);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case CB_SHOWDROPDOWN:
        if (wParam)
            DropList(hwnd, s);
        else
            CloseList(hwnd, s, false);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return s->dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r)
            return CB_ERR;
        RECT wr;
        GetWindowRect(hwnd, &wr);
        *r = RECT{wr.left, wr.top, std::max<LONG>(wr.right, wr.left + s->droppedWidth), wr.bottom + s->droppedHeight};
        return CB_OKAY;
    }
    case CB_SETDROPPEDWIDTH:
        // A negative width becomes 0, which means the width of the field.
        s->droppedWidth = std::max(0, static_cast<int>(wParam));
        return s->droppedWidth;
    case CB_GETDROPPEDWIDTH: {
        RECT wr;
        GetWindowRect(hwnd, &wr);
        return std::max<int>(s->droppedWidth, wr.right - wr.left);
    }
    case CB_SETEXTENDEDUI:
        s->extendedUI = wParam != 0;
        return CB_OKAY;
    case CB_GETEXTENDEDUI:
        return s->extendedUI ? TRUE : FALSE;
    case CB_SETMINVISIBLE:
        if (static_cast<int>(wParam) <= 0)
            return FALSE;
        s->minVisible = static_cast<int>(wParam);
        return TRUE;
    case CB_GETMINVISIBLE:
        return s->minVisible;
    case CB_LIMITTEXT:
        if (!s->edit)
            return CB_ERR;
        SendMessageW(s->edit, EM_LIMITTEXT, wParam, 0);
        return TRUE;
    case CB_GETEDITSEL:
        if (!s->edit)
            return CB_ERR;
        return SendMessageW(s->edit, EM_GETSEL, wParam, lParam);
    case CB_SETEDITSEL:
        if (!s->edit)
            return CB_ERR;
        // The start is in the low word and the end in the high word, both signed so that 0xFFFF
        // becomes -1. An lParam of 0xFFFF0000 thus gives 0 and -1, which selects all the text.
        SendMessageW(
            s->edit, EM_SETSEL,
            static_cast<WPARAM>(static_cast<intptr_t>(static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lParam))))),
            static_cast<LPARAM>(static_cast<SHORT>(HIWORD(static_cast<uintptr_t>(lParam)))));
        return TRUE;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

namespace winsys {

// Must run before a combo box is created; the "EDIT" and list classes that Create uses must be
// registered by then as well.
void RegisterComboBoxClass()
{
    RegisterControlClass(u"COMBOBOX", StatefulControlProc<ComboState, ComboProc, kTraits>,
                         CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW);
}

} // namespace winsys
