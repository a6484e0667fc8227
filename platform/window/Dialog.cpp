// Dialog windows, the dialog manager and modal runs.

#include "platform/window/Dialog.h"

#include "platform/window/Gdi.h"
#include "platform/window/GdiExtras.h"
#include "platform/window/Menu.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowInternal.h"

#include <algorithm>
#include <charconv>
#include <cstring>

using namespace winsys;

namespace {

// Builds dialogs from templates, routes their messages and runs modal loops.
// CreateDialogFromTemplate makes the window and its controls, sends WM_INITDIALOG and shows the
// result. DefDlgProcW offers a message to the dialog's own procedure first and then to
// DialogDefaultProc. IsDialogMessageImpl turns Tab, arrows, Enter, Escape and mnemonics into focus
// moves and commands. RunModalLoop pumps messages until EndDialog marks the shared DialogState as
// ended. Sent messages can destroy windows, so code that goes on after one checks or looks up the
// handle again.
constexpr const char16_t* kDialogClassName = u"#32770";
// Sent to a dialog by EndDialog called on another thread.
constexpr UINT kEndDialogMessage = 0x03F0;

// A window whose class reserves fewer than DLGWINDOWEXTRA extra bytes has no slot for the
// procedure, and reading one would go past its storage; it counts as having none.
DLGPROC DialogProcOf(Window* w)
{
    if (static_cast<int>(w->extra.size()) >= DLGWINDOWEXTRA)
        return reinterpret_cast<DLGPROC>(GetWindowLongPtrW(w->handle, DWLP_DLGPROC));
    return nullptr;
}

// The slot where a dialog procedure leaves its real answer when its return value says no more than
// "handled". DefDlgProcW clears it before each call.
LRESULT MessageResultOf(Window* w)
{
    if (static_cast<int>(w->extra.size()) >= DLGWINDOWEXTRA)
        return GetWindowLongPtrW(w->handle, DWLP_MSGRESULT);
    return 0;
}

// For these messages the dialog procedure's return value is itself the answer, for example the
// brush for WM_CTLCOLORSTATIC. For the others DefDlgProcW takes the answer from DWLP_MSGRESULT.
bool ReturnsProcValue(UINT message)
{
    return (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_COMPAREITEM ||
           message == WM_VKEYTOITEM || message == WM_CHARTOITEM || message == WM_INITDIALOG || message == 0x0037;
}

// Asks a control what it is and which keys it wants. With a message the control can decide for
// that very key; without one the question is about its kind in general.
LRESULT DialogCode(HWND control, MSG* msg)
{
    return SendMessageW(control, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg));
}

void DialogSetFocus(HWND control)
{
    if (!control)
        return;
    // Selects the whole text (0 to -1) of a control that supports it, so that typing replaces the
    // old content.
    if (DialogCode(control, nullptr) & DLGC_HASSETSEL)
        SendMessageW(control, EM_SETSEL, 0, -1);
    SetFocus(control);
}

// Looks at the window's own style bits; a hidden or disabled parent is the caller's concern.
bool Focusable(const Window* w)
{
    return (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

void CollectTabStops(Window* parent, std::vector<Window*>& out);
void CollectControls(Window* parent, std::vector<Window*>& out);

// A control may itself hold pages that hold controls (the tab control holds its property pages):
// those pages come right after the control in the order, as the controls of a page placed beside
// it would.
template <typename Collect>
void CollectNestedPages(Window* control, std::vector<Window*>& out, Collect collect)
{
    // The hidden pages of a tab control are passed over here, so their controls stay out of the
    // Tab order.
    for (Window* page : control->children)
        if ((page->exStyle & WS_EX_CONTROLPARENT) && (page->style & WS_VISIBLE) && !(page->style & WS_DISABLED))
            collect(page, out);
}

// Walks depth first in child order. A container with WS_EX_CONTROLPARENT is replaced by its
// contents and is no stop itself; a hidden or disabled one takes everything inside it out of the
// order.
void CollectTabStops(Window* parent, std::vector<Window*>& out)
{
    for (Window* c : parent->children) {
        if (!Focusable(c))
            continue;
        if (c->exStyle & WS_EX_CONTROLPARENT) {
            CollectTabStops(c, out);
            continue;
        }
        if (c->style & WS_TABSTOP)
            out.push_back(c);
        CollectNestedPages(c, out, [](Window* page, std::vector<Window*>& o) { CollectTabStops(page, o); });
    }
}

// Unlike CollectTabStops this keeps labels and disabled controls, because HandleMnemonic needs the
// labels and does its own check for disabled controls.
void CollectControls(Window* parent, std::vector<Window*>& out)
{
    for (Window* c : parent->children) {
        if (!(c->style & WS_VISIBLE))
            continue;
        if (c->exStyle & WS_EX_CONTROLPARENT) {
            CollectControls(c, out);
            continue;
        }
        out.push_back(c);
        CollectNestedPages(c, out, [](Window* page, std::vector<Window*>& o) { CollectControls(page, o); });
    }
}

// The saved control may have been destroyed, moved to another window, hidden or disabled while the
// dialog was inactive. Then the first tab stop takes the focus, and with no tab stop the focus
// stays where it is.
void RestoreDialogFocus(Window* dlg)
{
    DialogState* ds = dlg->dialog.get();
    HWND hwnd = dlg->handle;
    HWND target = nullptr;
    if (ds && ds->savedFocus) {
        Window* saved = FromHandle(ds->savedFocus);
        if (saved && IsDescendant(dlg, saved) && saved != dlg && !saved->destroying && IsEnabledChain(saved) &&
            IsVisibleChain(saved))
            target = ds->savedFocus;
    }
    if (!target)
        target = GetNextDlgTabItem(hwnd, nullptr, FALSE);
    if (target)
        DialogSetFocus(target);
}

// Folds ASCII letters alone; a mnemonic in another script has to match exactly.
char16_t Upper(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return static_cast<char16_t>(c - 32);
    return c;
}

// A doubled ampersand is a literal one and is skipped as a pair, so "Save && &Quit" gives Q. A
// single ampersand at the very end marks nothing, and the answer is 0 when there is no mnemonic.
char16_t MnemonicOf(const std::u16string& text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == u'&') {
            if (text[i + 1] == u'&') {
                ++i;
                continue;
            }
            return static_cast<char16_t>(Upper(text[i + 1]));
        }
    }
    return 0;
}

// Searches from the control after the focused one and wraps round, so that controls sharing a
// letter take turns. Answers false when nobody took the letter, and the caller then dispatches the
// message normally.
bool HandleMnemonic(Window* dlg, char16_t ch)
{
    char16_t wanted = static_cast<char16_t>(Upper(ch));
    if (!wanted)
        return false;
    std::vector<Window*> controls;
    CollectControls(dlg, controls);
    if (controls.empty())
        return false;
    HWND focus = GetFocus();
    // With the focus on the second of three controls start is 2 and the order becomes 2, 0, 1.
    // With the focus on the last, start is 3 and the remainder below brings it back to 0.
    size_t start = 0;
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i]->handle == focus)
            start = i + 1;
    // Handles are kept instead of pointers because DialogCode sends messages, and a control may be
    // gone by its turn.
    std::vector<HWND> order;
    for (size_t k = 0; k < controls.size(); ++k)
        order.push_back(controls[(start + k) % controls.size()]->handle);
    for (size_t k = 0; k < order.size(); ++k) {
        Window* c = FromHandle(order[k]);
        if (!c)
            continue;
        LRESULT code = DialogCode(c->handle, nullptr);
        // In a label with SS_NOPREFIX an ampersand is ordinary text, so it has no mnemonic.
        if ((code & DLGC_STATIC) && (c->style & SS_NOPREFIX))
            continue;
        if (MnemonicOf(c->text) != wanted)
            continue;
        if (code & DLGC_STATIC) {
            // A label passes its mnemonic to the next control that takes the focus.
            std::vector<Window*> all;
            // Collected anew, since the messages sent meanwhile may have changed the children.
            CollectControls(dlg, all);
            auto it = std::find(all.begin(), all.end(), c);
            for (++it; it != all.end(); ++it) {
                if (((*it)->style & WS_TABSTOP) && Focusable(*it)) {
                    DialogSetFocus((*it)->handle);
                    return true;
                }
            }
            // The search for a label's partner does not wrap round, and other controls with the
            // same letter are not tried after it.
            return false;
        }
        if (!Focusable(c))
            continue;
        // Check boxes and radio buttons, which report neither push button code, get the focus
        // before the click; a push button is clicked with the focus left where it was.
        if (code & DLGC_BUTTON) {
            if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
                DialogSetFocus(c->handle);
            SendMessageW(c->handle, BM_CLICK, 0, 0);
            return true;
        }
        DialogSetFocus(c->handle);
        return true;
    }
    return false;
}

namespace {

// A captioned dialog with an owner opens centred over the owner's top-level window, as desktop
// dialogs do, unless its template asks for absolute coordinates or its own initialisation moved
// it; and it never opens beyond the screen's edge. The template's own offsets (all 0 in practice)
// would put it at the owner's top-left corner.
void PlaceOverOwner(HWND hwnd, const RECT& placed, DWORD style)
{
    Window* w = FromHandle(hwnd);
    // WS_CAPTION is made of two bits, so both must be compared; a nonzero test would also accept a
    // window with a mere border.
    if (!w || (style & WS_CHILD) || (style & WS_CAPTION) != WS_CAPTION)
        return;
    RECT now{};
    GetWindowRect(hwnd, &now);
    // placed was taken just before WM_INITDIALOG. Any difference means that the dialog moved or
    // resized itself, and its choice stands.
    if (!EqualRect(&now, &placed))
        return;
    const int width = now.right - now.left;
    const int height = now.bottom - now.top;
    int x = now.left;
    int y = now.top;
    Window* ownerWindow = FromHandle(w->owner);
    HWND owner = ownerWindow ? Root(ownerWindow)->handle : nullptr;
    if (!(style & (DS_ABSALIGN | DS_CENTER)) && owner && IsWindowVisible(owner) && !IsIconic(owner)) {
        RECT area{};
        GetWindowRect(owner, &area);
        // An owner from 100 to 900 and a dialog 300 wide give 100 + (800 - 300) / 2 = 350.
        x = area.left + ((area.right - area.left) - width) / 2;
        y = area.top + ((area.bottom - area.top) - height) / 2;
    }
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (screenWidth > 0 && screenHeight > 0) {
        // The lower limit is applied last: a dialog 1000 wide on a screen of 800 gives a limit of
        // -200, which becomes 0, so its left edge with the start of the caption stays visible.
        x = std::max(0, std::min(x, screenWidth - width));
        y = std::max(0, std::min(y, screenHeight - height));
    }
    if (x != now.left || y != now.top)
        SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

// The window stays hidden until its controls exist and WM_INITDIALOG has run. Answers null when
// the window or a required control cannot be made, and also when a handler destroys the dialog on
// the way.
HWND CreateDialogFromTemplate(const DialogTemplate& t, HWND parent, DLGPROC proc, LPARAM param, bool modal,
                              HINSTANCE instance)
{
    RegisterBuiltinClasses();
    SIZE units = DialogBaseUnitsForPointSize(t.pointSize);
    // A horizontal dialog unit is a quarter of the average character width, a vertical one an
    // eighth of the character height. With a width of 6 pixels, 50 units become 50 * 6 / 4 = 75
    // pixels.
    auto mapX = [&](int v) { return t.pixelUnits ? v : MulDiv(v, units.cx, 4); };
    auto mapY = [&](int v) { return t.pixelUnits ? v : MulDiv(v, units.cy, 8); };

    // Visibility is held back so that the user does not see the dialog being filled; the
    // template's own style decides at the end whether it is shown.
    DWORD style = t.style & ~WS_VISIBLE;
    DWORD exStyle = t.exStyle;
    // A DS_CONTROL dialog is a page inside another one: it loses its caption, and
    // WS_EX_CONTROLPARENT lets the Tab order reach into it.
    if (style & DS_CONTROL) {
        style &= ~(WS_CAPTION | WS_SYSMENU);
        exStyle |= WS_EX_CONTROLPARENT;
    }
    bool child = (style & WS_CHILD) != 0;
    if (child)
        exStyle |= WS_EX_CONTROLPARENT;
    HMENU menu = nullptr;
    if (!child && t.menuId)
        menu = LoadMenuW(instance, MAKEINTRESOURCEW(t.menuId));
    // The template gives the size of the client area; borders, caption and menu are added around
    // it.
    RECT r{0, 0, mapX(t.cx), mapY(t.cy)};
    AdjustWindowRectEx(&r, style, menu != nullptr, exStyle);
    int width = r.right - r.left, height = r.bottom - r.top;
    int x, y;
    Window* parentWindow = FromHandle(parent);
    if (child) {
        x = mapX(t.x);
        y = mapY(t.y);
    } else if (style & DS_CENTER) {
        RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (parentWindow)
            GetWindowRect(Root(parentWindow)->handle, &area);
        x = area.left + ((area.right - area.left) - width) / 2;
        y = area.top + ((area.bottom - area.top) - height) / 2;
    } else if ((style & DS_ABSALIGN) || !parentWindow) {
        x = mapX(t.x);
        y = mapY(t.y);
    } else {
        // The template's offsets count from the client area of the parent's top-level window, also
        // when parent is a control deep inside it.
        POINT o{0, 0};
        ClientToScreen(Root(parentWindow)->handle, &o);
        x = o.x + mapX(t.x);
        y = o.y + mapY(t.y);
    }
    const char16_t* className = t.className.empty() ? kDialogClassName : t.className.c_str();
    HWND hwnd = CreateWindowExW(exStyle, className, t.caption.c_str(), style, x, y, width, height, parent,
                                child ? nullptr : menu, instance, nullptr);
    // The menu becomes the window's own with a successful creation; until then it has to be
    // destroyed here.
    if (!hwnd) {
        if (menu)
            DestroyMenu(menu);
        return nullptr;
    }
    Window* w = FromHandle(hwnd);
    // DefDlgProcW makes the record at WM_NCCREATE; this covers a template class whose procedure
    // did not pass that message on.
    if (!w->dialog) {
        w->dialog = std::make_unique<DialogState>();
        w->dialog->createdAt = GetTickCount();
    }
    DialogState* ds = w->dialog.get();
    ds->templateId = t.id;
    ds->modal = modal;
    // 4 and 8 turn the conversion in MapDialogRect into a factor of 1, as fits a template measured
    // in pixels.
    ds->baseUnitX = t.pixelUnits ? 4 : units.cx;
    ds->baseUnitY = t.pixelUnits ? 8 : units.cy;
    LOGFONTW lf;
    // A point is 1/72 inch, and a negative height asks for character height without internal
    // leading: 9 points at 96 dpi give -12.
    lf.lfHeight = -MulDiv(t.pointSize, GetScreenDpi(), 72);
    lf.lfWeight = t.weight;
    lf.lfItalic = t.italic ? 1 : 0;
    // The face name field holds 32 characters with the terminator, so a longer name is cut to 31
    // before the copy.
    std::u16string face = t.fontFace.empty() ? std::u16string(u"MS Shell Dlg") : t.fontFace.substr(0, 31);
    std::memcpy(lf.lfFaceName, face.c_str(), (face.size() + 1) * sizeof(char16_t));
    ds->font = CreateFontIndirectW(&lf);
    ds->ownsFont = true;
    // Stored after creation, so the messages sent by CreateWindowExW have passed without reaching
    // proc; WM_SETFONT is the first one sent to it here.
    if (static_cast<int>(w->extra.size()) >= DLGWINDOWEXTRA)
        SetWindowLongPtrW(hwnd, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(ds->font), FALSE);
    if (!IsWindow(hwnd))
        return nullptr;

    bool sawDefault = false;
    for (const DialogItemTemplate& item : t.items) {
        HWND c = CreateWindowExW(item.exStyle | WS_EX_NOPARENTNOTIFY, item.className.c_str(), item.text.c_str(),
                                 item.style | WS_CHILD, mapX(item.x), mapY(item.y), mapX(item.cx), mapY(item.cy), hwnd,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(item.id)), instance, nullptr);
        // Creating a control can run code that destroys the dialog, so this comes before the
        // failed control is considered.
        if (!IsWindow(hwnd))
            return nullptr;
        if (!c) {
            // A control that cannot be made fails the whole dialog, unless DS_NOFAILCREATE lets it
            // open without that control.
            if (!(t.style & DS_NOFAILCREATE)) {
                DestroyWindow(hwnd);
                return nullptr;
            }
            continue;
        }
        Window* dialogWindow = FromHandle(hwnd);
        SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(dialogWindow->dialog->font), FALSE);
        // The first default push button in the template sets the default id; later ones do not
        // replace it.
        if (!sawDefault && EqualsNoCase(item.className, u"BUTTON") && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            dialogWindow->dialog->defaultId = item.id;
            sawDefault = true;
        }
    }
    HWND first = GetNextDlgTabItem(hwnd, nullptr, FALSE);
    RECT placed{};
    GetWindowRect(hwnd, &placed);
    // Nonzero asks for the usual initial focus; zero means that the procedure has placed the focus
    // itself.
    LRESULT focusDefault = SendMessageW(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    w = FromHandle(hwnd);
    if (!w)
        return nullptr;
    PlaceOverOwner(hwnd, placed, style);
    if (focusDefault) {
        // Asked again, because WM_INITDIALOG may have hidden or disabled the control that was
        // first before.
        first = GetNextDlgTabItem(hwnd, nullptr, FALSE);
        // Usually the focus is just noted here, and RestoreDialogFocus sets it on activation. A
        // page inside the window that is already active gets no activation of its own, so its
        // control is focused at once.
        w->dialog->savedFocus = first;
        Window* root = Root(w);
        if (first && root && root->handle == GetActiveWindow() && root != w)
            DialogSetFocus(first);
    }
    if (t.style & WS_VISIBLE)
        ShowWindow(hwnd, SW_SHOWNORMAL);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

// Escape that the dialog did not take as a Cancel closes it as its close box would (Alt+F4), so
// a window without a Cancel button (a "Done" only, or no button at all) still goes on Escape.
// Only a modal dialog or one with an owner: a main window without either would ask to quit.
bool EscapeClosesLikeCloseBox(HWND dialog)
{
    // Asked right after the Cancel command, when commandHandled tells whether the dialog procedure
    // took it. The lookup is new because that command may have destroyed the dialog.
    Window* w = FromHandle(dialog);
    if (!w || !w->dialog || w->dialog->ended || w->dialog->commandHandled || (w->style & WS_CHILD))
        return false;
    return w->dialog->modal || w->owner != nullptr;
}

// True means that the message is used up, dispatched normally included, so the caller must not
// dispatch it again. False means that it belongs to another window. RunModalLoop passes runFilter
// as false because it has already run the filter.
bool IsDialogMessageImpl(HWND dialog, MSG* msg, bool runFilter)
{
    Window* dlg = FromHandle(dialog);
    if (!dlg || !msg)
        return false;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))
        return false;
    if (runFilter && dlg->dialog && dlg->dialog->filter) {
        // Called through a copy, so a filter that replaces itself or destroys the dialog does not
        // delete the function while it runs.
        auto filter = dlg->dialog->filter;
        if (filter(*msg))
            return true;
        // The filter closed the dialog, so the message has nowhere left to go and counts as used.
        if (!IsWindow(dialog))
            return true;
    }
    switch (msg->message) {
    case WM_KEYDOWN: {
        LRESULT code = DialogCode(msg->hwnd, msg);
        // Leaving the switch dispatches the key to the control as ordinary input.
        if (code & DLGC_WANTALLKEYS)
            break;
        int key = static_cast<int>(msg->wParam);
        if (key == VK_TAB) {
            if (code & DLGC_WANTTAB)
                break;
            HWND focus = GetFocus();
            // With the focus outside the dialog the search starts from null and gives the first
            // stop, or the last one with Shift.
            HWND next = GetNextDlgTabItem(dialog, IsChild(dialog, focus) ? focus : nullptr, GetKeyState(VK_SHIFT) < 0);
            if (next)
                DialogSetFocus(next);
            return true;
        }
        if (key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN) {
            if (code & DLGC_WANTARROWS)
                break;
            HWND focus = GetFocus();
            if (!focus || !IsChild(dialog, focus))
                return true;
            HWND next = GetNextDlgGroupItem(dialog, focus, key == VK_LEFT || key == VK_UP);
            if (next && next != focus) {
                DialogSetFocus(next);
                // An arrow key selects the radio button it reaches as well as focusing it.
                if (DialogCode(next, nullptr) & DLGC_RADIOBUTTON)
                    SendMessageW(next, BM_CLICK, 0, 0);
            }
            return true;
        }
        if ((key == VK_RETURN || key == VK_ESCAPE) && dlg->dialog) {
            DialogState& state = *dlg->dialog;
            // Enter and Escape count once they have been pressed freshly in this dialog. Otherwise
            // a key still held from the window before would press a button here at once.
            bool& downHere = key == VK_RETURN ? state.returnDownHere : state.escapeDownHere;
            const bool repeat = (msg->lParam & (LPARAM(1) << 30)) != 0;
            // Bit 30 is set when the key was already down. With createdAt 1000, a press stamped
            // 990 gives -10 and is ignored, as are its repeats. The signed difference stays right
            // when the tick count wraps; a message without a time counts as fresh.
            if (!repeat && (msg->time == 0 || static_cast<int32_t>(msg->time - state.createdAt) >= 0))
                downHere = true;
            if (!downHere)
                return true;
        }
        if (key == VK_RETURN) {
            HWND focus = GetFocus();
            LRESULT focusCode = focus && IsChild(dialog, focus) ? DialogCode(focus, nullptr) : 0;
            int id;
            HWND control;
            // A focused push button takes Enter itself; otherwise the dialog's default button
            // does.
            if ((focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) && IsWindowEnabled(focus)) {
                id = GetDlgCtrlID(focus);
                control = focus;
            } else {
                LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
                // The high word says whether the answer holds an id at all; without one IDOK is
                // assumed.
                id = HIWORD(static_cast<uintptr_t>(def)) == DC_HASDEFID ? LOWORD(static_cast<uintptr_t>(def)) : IDOK;
                control = GetDlgItem(dialog, id);
            }
            if (control && !IsWindowEnabled(control)) {
                MessageBeep(0);
                return true;
            }
            // Sent even when no control has the id, with a null handle, so a dialog without an OK
            // button still hears of Enter.
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                         reinterpret_cast<LPARAM>(control));
            return true;
        }
        if (key == VK_ESCAPE) {
            HWND control = GetDlgItem(dialog, IDCANCEL);
            if (control && !IsWindowEnabled(control))
                return true;
            // Cleared first, so that its value after the command tells about this command and not
            // an earlier one.
            if (dlg->dialog)
                dlg->dialog->commandHandled = false;
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(control));
            if (!control && EscapeClosesLikeCloseBox(dialog))
                SendMessageW(dialog, WM_CLOSE, 0, 0);
            return true;
        }
        break;
    }
    case WM_SYSCHAR:
        if (HandleMnemonic(dlg, static_cast<char16_t>(msg->wParam)))
            return true;
        break;
    case WM_CHAR: {
        LRESULT code = DialogCode(msg->hwnd, msg);
        if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS))
            break;
        char16_t ch = static_cast<char16_t>(msg->wParam);
        // A plain letter works as a mnemonic when the focused control does not want characters.
        // Space and the control characters below it are left out.
        if (ch > u' ' && HandleMnemonic(dlg, ch))
            return true;
        break;
    }
    default:
        break;
    }
    TranslateMessage(msg);
    DispatchMessageW(msg);
    return true;
}

// Runs the dialog until it is ended, destroyed or the program quits, with the owner disabled
// meanwhile, and destroys it at the end. The result is IDCANCEL unless EndDialog gave one.
INT_PTR RunModalLoop(HWND hwnd, HWND owner, int filterCode, bool announce)
{
    ThreadState& ts = CurrentThread();
    ++ts.modalDepth;
    Window* w = FromHandle(hwnd);
    w->dialog->modal = true;
    // Remembered so that an owner which was disabled before stays disabled afterwards.
    bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled)
        EnableWindow(owner, FALSE);
    // A dialog that ended itself during WM_INITDIALOG is not shown, and the loop below leaves with
    // its result in the first round.
    if (IsWindow(hwnd) && !FromHandle(hwnd)->dialog->ended)
        ShowWindow(hwnd, SW_SHOWNORMAL);
    if (announce && IsWindow(hwnd))
        GetWindowBackend().ModalDialogStarted(hwnd, FromHandle(hwnd)->dialog->templateId);
    INT_PTR result = IDCANCEL;
    MSG msg;
    for (;;) {
        Window* current = FromHandle(hwnd);
        if (!current || !current->dialog)
            break;
        if (current->dialog->ended) {
            result = current->dialog->result;
            break;
        }
        // WM_QUIT ends every loop of the thread, so it is posted again for the loop outside this
        // one.
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        current = FromHandle(hwnd);
        if (current && current->dialog && current->dialog->filter) {
            auto filter = current->dialog->filter;
            if (filter(msg))
                continue;
        }
        if (CallMsgFilterW(&msg, filterCode))
            continue;
        if (!IsDialogMessageImpl(hwnd, &msg, false)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    if (Window* current = FromHandle(hwnd); current && current->dialog && current->dialog->ended)
        result = current->dialog->result;
    --ts.modalDepth;
    // The owner is enabled before the dialog is destroyed, because a disabled window cannot take
    // over the activation and another program's window could come to the front.
    if (ownerWasEnabled && IsWindow(owner))
        EnableWindow(owner, TRUE);
    if (IsWindow(hwnd))
        DestroyWindow(hwnd);
    return result;
}

LRESULT DialogClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefDlgProcW(hwnd, message, wParam, lParam);
}

} // namespace

namespace winsys {

void RegisterDialogClass()
{
    WNDCLASSEXW wc;
    wc.style = CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = DialogClassProc;
    // Reserves the extra words from which DialogProcOf and MessageResultOf read.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kDialogClassName;
    RegisterClassExW(&wc);
}

// Starts with the window itself, so a caller looking for the dialog around a control passes the
// control's parent.
Window* NearestDialog(Window* w)
{
    for (; w; w = w->parent)
        if (w->dialog)
            return w;
    return nullptr;
}

// Moves the default look to the button that Enter would press: the focused push button, or the one
// with the dialog's default id when something else has the focus.
void UpdateDefaultButton(HWND newFocus)
{
    Window* f = FromHandle(newFocus);
    if (!f || !f->parent)
        return;
    Window* dlg = NearestDialog(f->parent);
    if (!dlg || !dlg->dialog)
        return;
    HWND dialog = dlg->handle;
    LRESULT code = DialogCode(newFocus, nullptr);
    HWND newDefault =
        (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) ? newFocus : GetDlgItem(dialog, dlg->dialog->defaultId);
    // A copy of handles, since the messages sent below may change the list of children.
    std::vector<HWND> kids;
    for (Window* c : dlg->children)
        kids.push_back(c->handle);
    // The old default buttons are set back before the new one is marked, so that two are not
    // marked at the end.
    for (HWND k : kids)
        if (k != newDefault && IsWindow(k) && (DialogCode(k, nullptr) & DLGC_DEFPUSHBUTTON))
            SendMessageW(k, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    if (newDefault && IsWindow(newDefault) && (DialogCode(newDefault, nullptr) & DLGC_UNDEFPUSHBUTTON))
        SendMessageW(newDefault, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

// What a dialog does with messages its own procedure did not take. Cases that break out of the
// switch, and those not listed, go on to DefWindowProcW.
LRESULT DialogDefaultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return 0;
    DialogState* ds = w->dialog.get();
    switch (message) {
    // The brush is asked for through a message to the dialog itself, so its procedure can choose
    // the background.
    case WM_ERASEBKGND: {
        HDC hdc = reinterpret_cast<HDC>(wParam);
        auto brush =
            reinterpret_cast<HBRUSH>(SendMessageW(hwnd, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hwnd)));
        if (!brush)
            brush = GetSysColorBrush(COLOR_BTNFACE);
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(hdc, &r, brush);
        return 1;
    }
    case WM_ACTIVATE:
        if (!ds)
            break;
        // The focused control is noted on the way out and gets the focus back through
        // RestoreDialogFocus on the way in.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(hwnd, focus))
                ds->savedFocus = focus;
        } else {
            RestoreDialogFocus(w);
        }
        return 0;
    case WM_SETFOCUS:
        if (ds)
            RestoreDialogFocus(w);
        return 0;
    // Closing acts as Cancel. A modal dialog whose procedure left that command untaken is ended
    // here; a modeless one stays open until its own code closes it.
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(hwnd, IDCANCEL);
        if (ds)
            ds->commandHandled = false;
        SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        w = FromHandle(hwnd);
        if (w && w->dialog && w->dialog->modal && !w->dialog->ended && !w->dialog->commandHandled)
            EndDialog(hwnd, IDCANCEL);
        return 0;
    }
    case WM_NEXTDLGCTL: {
        HWND target;
        // A nonzero low word of lParam means that wParam is the control to focus; otherwise wParam
        // is the direction, nonzero for backwards.
        if (LOWORD(static_cast<uintptr_t>(lParam)))
            target = reinterpret_cast<HWND>(wParam);
        else
            target = GetNextDlgTabItem(hwnd, GetFocus(), wParam != 0);
        if (target && IsChild(hwnd, target))
            DialogSetFocus(target);
        return 0;
    }
    case DM_GETDEFID:
        return ds ? MAKELRESULT(static_cast<WORD>(ds->defaultId), DC_HASDEFID) : 0;
    case DM_SETDEFID:
        if (ds) {
            ds->defaultId = static_cast<int>(wParam);
            // Applies the new id at once, so the marked button changes without waiting for the
            // next focus change.
            HWND focus = GetFocus();
            if (focus && IsChild(hwnd, focus))
                UpdateDefaultButton(focus);
        }
        return TRUE;
    case WM_GETFONT:
        return ds ? reinterpret_cast<LRESULT>(ds->font) : 0;
    // CreateDialogFromTemplate has already put the font in the record, so there is nothing to
    // store; the message serves the dialog's own procedure.
    case WM_SETFONT:
        return 0;
    case kEndDialogMessage:
        EndDialog(hwnd, static_cast<INT_PTR>(wParam));
        return 0;
    case WM_NCDESTROY:
        // The controls were given this same font, so it has to live until the dialog's last
        // message. Clearing the field keeps a deleted handle from being given out.
        if (ds && ds->ownsFont && ds->font) {
            DeleteObject(ds->font);
            ds->font = nullptr;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace winsys

// ---- Public entry points ---------------------------------------------------------------------------

LRESULT DefDlgProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return 0;
    // createdAt is the moment against which IsDialogMessageImpl measures whether Enter or Escape
    // was pressed before the dialog existed.
    if (message == WM_NCCREATE && !w->dialog) {
        w->dialog = std::make_unique<DialogState>();
        w->dialog->createdAt = GetTickCount();
    }
    if (message == WM_NCDESTROY && w->dialog && w->dialog->modal)
        PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0); // wakes the loop of a run that lost its dialog
    DLGPROC proc = DialogProcOf(w);
    INT_PTR r = 0;
    if (proc) {
        // Cleared so that a procedure which sets no result answers 0 instead of the value left by
        // an earlier message.
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 0);
        r = proc(hwnd, message, wParam, lParam);
    }
    // The procedure may have destroyed the dialog; its plain return value is then all there is to
    // answer.
    w = FromHandle(hwnd);
    if (!w)
        return r;
    // Read after the Cancel command by WM_CLOSE and by the Escape handling.
    if (message == WM_COMMAND && w->dialog)
        w->dialog->commandHandled = r != 0;
    if (r) {
        if (ReturnsProcValue(message))
            return r;
        return MessageResultOf(w);
    }
    // The zero has to reach CreateDialogFromTemplate, where it leaves the focus alone.
    if (message == WM_INITDIALOG)
        return 0;
    return DialogDefaultProc(hwnd, message, wParam, lParam);
}

HWND CreateDialogIndirectParamW(HINSTANCE instance, const DialogTemplate* dialogTemplate, HWND parent, DLGPROC proc,
                                LPARAM param)
{
    if (!dialogTemplate)
        return nullptr;
    return CreateDialogFromTemplate(*dialogTemplate, parent, proc, param, false, instance);
}

// Templates are found by number; a name given as a string is refused with null.
HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param)
{
    DialogTemplate t;
    if (!templateName || !IS_INTRESOURCE(templateName) ||
        !LoadDialogTemplate(instance, ResourceNumber(templateName), t))
        return nullptr;
    return CreateDialogFromTemplate(t, parent, proc, param, false, instance);
}

// Answers -1 when no dialog could be made, otherwise the value given to EndDialog. A modal dialog
// must be a window of its own, so a copy of the template is turned from child into popup. The
// owner is the parent's top-level window, which disables that window as a whole.
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const DialogTemplate* dialogTemplate, HWND parent, DLGPROC proc,
                                LPARAM param)
{
    if (!dialogTemplate)
        return -1;
    Window* p = FromHandle(parent);
    HWND owner = p ? Root(p)->handle : nullptr;
    DialogTemplate t = *dialogTemplate;
    t.style &= ~WS_CHILD;
    t.style |= WS_POPUP;
    HWND hwnd = CreateDialogFromTemplate(t, owner, proc, param, true, instance);
    if (!hwnd)
        return -1;
    return RunModalLoop(hwnd, owner, MSGF_DIALOGBOX, true);
}

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param)
{
    DialogTemplate t;
    if (!templateName || !IS_INTRESOURCE(templateName) ||
        !LoadDialogTemplate(instance, ResourceNumber(templateName), t))
        return -1;
    return DialogBoxIndirectParamW(instance, &t, parent, proc, param);
}

namespace winsys {
// Runs a dialog that already exists as a modal one. The dialog is destroyed when this returns,
// except for the answer -1, which means that the handle is no dialog.
INT_PTR RunModalDialogLoop(HWND dialog, HWND owner, int filterCode, bool announce)
{
    Window* w = FromHandle(dialog);
    if (!w || !w->dialog)
        return -1;
    return RunModalLoop(dialog, owner, filterCode, announce);
}
} // namespace winsys

// Records the result and does not destroy the window: RunModalLoop does that once control is back
// in its loop, so the dialog procedure can go on using the handle after this call. A modeless
// dialog is hidden and has to be destroyed by its user.
BOOL EndDialog(HWND dialog, INT_PTR result)
{
    std::shared_ptr<Window> w = Pin(dialog);
    if (!w)
        return FALSE;
    // The dialog's state belongs to its own thread, so another thread posts the request; TRUE then
    // means that it was posted, not that the dialog has ended.
    if (w->thread->threadId != std::this_thread::get_id())
        return PostMessageW(dialog, kEndDialogMessage, static_cast<WPARAM>(result), 0);
    if (!w->dialog)
        return FALSE;
    w->dialog->ended = true;
    w->dialog->result = result;
    if (!w->dialog->modal)
        ShowWindow(dialog, SW_HIDE);
    else
        PostMessageW(dialog, WM_NULL, 0, 0); // wakes the modal loop when called from outside it
    return TRUE;
}

BOOL IsDialogMessageW(HWND dialog, MSG* msg)
{
    return IsDialogMessageImpl(dialog, msg, true) ? TRUE : FALSE;
}

bool IsDialogWindow(HWND hwnd)
{
    Window* w = FromHandle(hwnd);
    return w && w->dialog;
}

unsigned GetDialogTemplateId(HWND dialog)
{
    Window* w = FromHandle(dialog);
    return w && w->dialog ? w->dialog->templateId : 0;
}

// Looks at direct children alone and answers the first match in child order, so a control inside a
// nested page has to be asked for through that page.
HWND GetDlgItem(HWND dialog, int id)
{
    Window* w = FromHandle(dialog);
    if (!w)
        return nullptr;
    for (Window* c : w->children)
        if (static_cast<int>(c->id) == id)
            return c->handle;
    return nullptr;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int capacity)
{
    HWND c = GetDlgItem(dialog, id);
    // A missing control leaves an empty string, so the caller does not read an unset buffer.
    if (!c) {
        if (buffer && capacity > 0)
            buffer[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowTextW(c, buffer, capacity));
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text)
{
    HWND c = GetDlgItem(dialog, id);
    return c ? SetWindowTextW(c, text) : FALSE;
}

// The whole text has to be one number, apart from blanks around it: " 42 " gives 42, while "12a",
// "+5" and an empty text give 0. As 0 is also a valid number, translated is what tells the two
// apart.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    if (translated)
        *translated = FALSE;
    HWND c = GetDlgItem(dialog, id);
    if (!c)
        return 0;
    std::u16string text = GetWindowTextString(c);
    std::string ascii;
    for (char16_t ch : text) {
        if (ch > 0x7F)
            return 0;
        ascii.push_back(static_cast<char>(ch));
    }
    size_t start = ascii.find_first_not_of(" \t");
    size_t end = ascii.find_last_not_of(" \t");
    if (start == std::string::npos)
        return 0;
    // For " 42" start is 1 and end is 2, which gives the two characters "42".
    std::string_view digits(ascii.data() + start, end - start + 1);
    long long v = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (ec != std::errc() || ptr != digits.data() + digits.size())
        return 0;
    // Parsed in 64 bits so that both ranges can be tested: 4294967295 passes as unsigned and fails
    // as signed. A negative number is returned as its bit pattern, so the caller casts -1 back
    // from 0xFFFFFFFF.
    if (isSigned ? (v < INT32_MIN || v > INT32_MAX) : (v < 0 || v > UINT32_MAX))
        return 0;
    if (translated)
        *translated = TRUE;
    return static_cast<UINT>(v);
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    char buffer[24];
    // The same bits are read by the flag: 0xFFFFFFFF is written as "-1" or as "4294967295". The
    // longest text has 11 characters, so the buffer suffices.
    auto [end, ec] = isSigned ? std::to_chars(buffer, buffer + sizeof(buffer), static_cast<int>(value))
                              : std::to_chars(buffer, buffer + sizeof(buffer), value);
    (void)ec;
    std::u16string text(buffer, end);
    return SetDlgItemTextW(dialog, id, text.c_str());
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND c = GetDlgItem(dialog, id);
    return c ? SendMessageW(c, message, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND c = GetDlgItem(dialog, id);
    if (!c)
        return FALSE;
    SendMessageW(c, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    HWND c = GetDlgItem(dialog, id);
    return c ? static_cast<UINT>(SendMessageW(c, BM_GETCHECK, 0, 0)) : 0;
}

// Ids without a control are skipped, and a checkId outside the range leaves the whole group
// unchecked.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId)
{
    if (!IsWindow(dialog))
        return FALSE;
    for (int id = firstId; id <= lastId; ++id)
        if (HWND c = GetDlgItem(dialog, id))
            SendMessageW(c, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

// A page held by a control (a property page inside its tab control) is no dialog of its own for
// Tab: the order runs through the window that holds the control, so Tab leaves the page's last
// control for the buttons below it.
Window* TabOrderRoot(Window* dlg)
{
    Window* root = dlg;
    while ((root->style & WS_CHILD) && (root->exStyle & WS_EX_CONTROLPARENT) && root->parent) {
        Window* holder = root->parent;
        // Climbs when the page sits in a plain child control. A parent that is itself a container
        // or a dialog already has the page in its own order, so the climb ends there.
        if ((holder->exStyle & WS_EX_CONTROLPARENT) || holder->dialog || !(holder->style & WS_CHILD) ||
            !holder->parent)
            break;
        // Two levels at once, from the page over its control to the window around it; the loop
        // repeats this for pages within pages.
        root = holder->parent;
    }
    return root;
}

// Moves one stop on or back and wraps at the ends. Without a control it gives the first or last
// stop, and with no stops at all it hands back control, which may be null.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    Window* dlg = FromHandle(dialog);
    if (!dlg)
        return nullptr;
    // With a null control the question is for the first stop of this very dialog, so the order
    // must not widen to the window around it.
    if (control)
        dlg = TabOrderRoot(dlg);
    std::vector<Window*> stops;
    CollectTabStops(dlg, stops);
    if (stops.empty())
        return control;
    Window* current = FromHandle(control);
    int index = -1;
    // The focus may be in a part of a control, such as the edit field of a combo box, which is no
    // stop itself. Its nearest ancestor in the list then gives the position.
    for (Window* walk = current; walk && walk != dlg && index < 0; walk = walk->parent)
        for (size_t i = 0; i < stops.size(); ++i)
            if (stops[i] == walk)
                index = static_cast<int>(i);
    int n = static_cast<int>(stops.size());
    if (index < 0)
        return previous ? stops.back()->handle : stops.front()->handle;
    // Adding n keeps the remainder from going negative: with three stops, back from 0 gives (0 - 1
    // + 3) % 3 = 2.
    int next = previous ? (index - 1 + n) % n : (index + 1) % n;
    return stops[static_cast<size_t>(next)]->handle;
}

// Moves within a group: the siblings from the nearest one with WS_GROUP, at or before the control,
// up to the next one with it. When no other member can take the focus, control itself is the
// answer.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
    Window* c = FromHandle(control);
    if (!FromHandle(dialog) || !c || !c->parent)
        return control;
    const std::vector<Window*>& siblings = c->parent->children;
    auto it = std::find(siblings.begin(), siblings.end(), c);
    if (it == siblings.end())
        return control;
    size_t pos = static_cast<size_t>(it - siblings.begin());
    size_t start = pos;
    while (start > 0 && !(siblings[start]->style & WS_GROUP))
        --start;
    size_t end = pos + 1;
    while (end < siblings.size() && !(siblings[end]->style & WS_GROUP))
        ++end;
    size_t count = end - start;
    for (size_t step = 1; step < count; ++step) {
        size_t offset = pos - start;
        // With control at sibling 4 in a group from 4 to 6, going back starts at offset 0 and
        // gives (0 + 3 - 1) % 3 = 2, sibling 6. The steps end at count - 1, before coming round to
        // the control itself.
        size_t k = previous ? (offset + count - step) % count : (offset + step) % count;
        Window* candidate = siblings[start + k];
        if (Focusable(candidate))
            return candidate->handle;
    }
    return control;
}

// Turns dialog units into pixels in place, with the base units stored when the dialog was made.
// Without a dialog record the rectangle is left as it was.
BOOL MapDialogRect(HWND dialog, RECT* rect)
{
    Window* w = FromHandle(dialog);
    if (!w || !w->dialog || !rect)
        return FALSE;
    rect->left = MulDiv(rect->left, w->dialog->baseUnitX, 4);
    rect->right = MulDiv(rect->right, w->dialog->baseUnitX, 4);
    rect->top = MulDiv(rect->top, w->dialog->baseUnitY, 8);
    rect->bottom = MulDiv(rect->bottom, w->dialog->baseUnitY, 8);
    return TRUE;
}

LONG GetDialogBaseUnits()
{
    // The system font's character cell.
    return MAKELONG(8, 16);
}

// The filter sees messages before the dialog handling, and true from it uses a message up. In a
// modal run it gets the messages for other windows of the thread too; through IsDialogMessageW
// just those for the dialog and its children.
void SetDialogMessageFilter(HWND dialog, std::function<bool(MSG&)> filter)
{
    Window* w = FromHandle(dialog);
    if (w && w->dialog)
        w->dialog->filter = std::move(filter);
}

// Expects an enabled window, because Restore enables everything on the list. The active window is
// noted before disabling, as that may already change the activation; the first one noted is kept.
void TopLevelDisabler::Disable(HWND hwnd)
{
    if (!m_active && hwnd == GetActiveWindow())
        m_active = hwnd;
    EnableWindow(hwnd, FALSE);
    m_disabled.push_back(hwnd);
}

void TopLevelDisabler::DisableThreadWindows(DWORD threadId, HWND except)
{
    for (HWND h : GetThreadTopLevelWindows(threadId))
        if (h != except && IsWindowEnabled(h))
            Disable(h);
}

// A null owner disables nothing; without that test it would match the windows that have no owner.
void TopLevelDisabler::DisableOwnedWindows(DWORD threadId, HWND owner)
{
    for (HWND h : GetThreadTopLevelWindows(threadId))
        if (owner && GetParent(h) == owner && IsWindowEnabled(h))
            Disable(h);
}

// Enables in reverse order and skips windows destroyed meanwhile. The old active window comes back
// only if no other window is active now, so a choice made in between is kept.
void TopLevelDisabler::Restore()
{
    for (auto it = m_disabled.rbegin(); it != m_disabled.rend(); ++it)
        if (IsWindow(*it))
            EnableWindow(*it, TRUE);
    m_disabled.clear();
    const HWND active = m_active;
    // The state is emptied before the activation, whose messages can run other code that uses this
    // object again.
    m_active = nullptr;
    if (active && !GetActiveWindow() && IsWindow(active) && IsWindowEnabled(active) && IsWindowVisible(active))
        SetActiveWindow(active);
}
