// Message boxes.

#include "platform/window/MessageBox.h"

#include "platform/window/Dialog.h"
#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/StylePainter.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowInternal.h"
#include "platform/window/WindowResources.h"

#include "platform/window/Clipboard.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace winsys;

namespace {

// Layout of the box, in pixels.
constexpr int kMargin = 12;
constexpr int kIconGap = 12;
constexpr int kMaxTextWidth = 420;
constexpr int kMinTextWidth = 120;
constexpr int kButtonHeight = 23;
constexpr int kMinButtonWidth = 75;
constexpr int kButtonTextPadding = 20;
constexpr int kButtonGap = 6;

// Shared by MessageBoxEscapeW, BoxProc and CopyTextFilter. It lives on the stack of
// MessageBoxEscapeW, which stays in the modal loop while the box is in use, so the raw pointers to
// it hold until then.
struct BoxState {
    HWND owner = nullptr;
    UINT style = 0;
    std::vector<int> buttons;
    // What Escape or the close box answers when there is no Cancel button; 0 means they do nothing
    // and the box stays open.
    int escapeResult = 0;
    int defaultButton = IDOK;
    RECT iconRect;
    HWND box = nullptr;
    std::u16string text;
};

// The box the modal loop runs now (boxes nest: each run puts back the one before it).
BoxState* runningBox = nullptr;

// Ctrl+C in a box copies its text, as a user copies an address or an error to pass it on.
LRESULT CopyTextFilter(int code, WPARAM wParam, LPARAM lParam)
{
    auto* msg = reinterpret_cast<MSG*>(lParam);
    // OpenClipboard comes last so that the clipboard is opened only once every other test has
    // passed. If it fails, the key goes on to the next hook like any other message.
    if (code == MSGF_MESSAGEBOX && msg && runningBox && msg->message == WM_KEYDOWN && msg->wParam == 'C' &&
        (GetKeyState(VK_CONTROL) & 0x8000) &&
        (msg->hwnd == runningBox->box || IsChild(runningBox->box, msg->hwnd)) && OpenClipboard(runningBox->box)) {
        const std::u16string& text = runningBox->text;
        // The size counts the terminating zero, which CF_UNICODETEXT needs: a text of 5 units
        // takes 12 bytes.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
        if (void* bytes = block ? GlobalLock(block) : nullptr) {
            std::memcpy(bytes, text.c_str(), (text.size() + 1) * sizeof(char16_t));
            GlobalUnlock(block);
            // The old contents are dropped only once the new block is filled, so a failed
            // allocation leaves the clipboard as it was.
            EmptyClipboard();
            // On success the system owns the block, so it is not freed here.
            SetClipboardData(CF_UNICODETEXT, block);
        }
        CloseClipboard();
        // Nonzero marks the message as handled, so the key does not also reach the focused button.
        return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Lists the button ids from left to right. The order matters because the default button is picked
// by index. The list is never empty, since an unknown type falls back to OK; the layout and the
// default choice rely on that.
std::vector<int> ButtonsFor(UINT style)
{
    std::vector<int> b;
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
        b = {IDOK, IDCANCEL};
        break;
    case MB_ABORTRETRYIGNORE:
        b = {IDABORT, IDRETRY, IDIGNORE};
        break;
    case MB_YESNOCANCEL:
        b = {IDYES, IDNO, IDCANCEL};
        break;
    case MB_YESNO:
        b = {IDYES, IDNO};
        break;
    case MB_RETRYCANCEL:
        b = {IDRETRY, IDCANCEL};
        break;
    case MB_CANCELTRYCONTINUE:
        b = {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
        break;
    default:
        b = {IDOK};
        break;
    }
    // Help goes last, so it does not shift the index of the other buttons.
    if (style & MB_HELP)
        b.push_back(IDHELP);
    return b;
}

INT_PTR BoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null for messages that arrive before WM_INITDIALOG has stored the pointer, hence the null
    // checks below.
    auto* state = reinterpret_cast<BoxState*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        state = reinterpret_cast<BoxState*>(lParam);
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        // Makes Enter press the chosen default button, which need not be the first one.
        SendMessageW(hwnd, DM_SETDEFID, static_cast<WPARAM>(state->defaultButton), 0);
        if (Window* w = FromHandle(hwnd); w && w->dialog)
            w->dialog->savedFocus = GetDlgItem(hwnd, state->defaultButton);
        // FALSE keeps the dialog code from moving the focus to the first tab stop in place of the
        // default button.
        return FALSE;
    }
    case WM_COMMAND: {
        if (!state)
            return FALSE;
        int id = LOWORD(wParam);
        // Help leaves the box open, and the owner is checked again because it may have been
        // destroyed meanwhile.
        if (id == IDHELP) {
            if (IsWindow(state->owner))
                SendMessageW(state->owner, WM_HELP, 0, 0);
            return TRUE;
        }
        // Escape and the close box of a box without Cancel.
        if (id == IDCANCEL &&
            std::find(state->buttons.begin(), state->buttons.end(), IDCANCEL) == state->buttons.end()) {
            if (state->escapeResult)
                EndDialog(hwnd, state->escapeResult);
            return TRUE;
        }
        // Ids that match no button are swallowed without closing the box.
        if (std::find(state->buttons.begin(), state->buttons.end(), id) != state->buttons.end())
            EndDialog(hwnd, id);
        return TRUE;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (state)
            StylePainter::PaintMessageBoxIcon(dc, state->iconRect, state->style);
        EndPaint(hwnd, &ps);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

} // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style)
{
    return MessageBoxEscapeW(owner, text, caption, style, 0);
}

// Builds a dialog template sized to its text, then runs it modally. Returns the id of the button
// chosen, or 0 if the box could not be created.
int MessageBoxEscapeW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style, int escapeAnswer)
{
    if (owner && !IsWindow(owner))
        owner = nullptr;
    std::u16string body = text ? std::u16string(text) : std::u16string();
    // Only a null caption becomes "Error"; an empty one stays empty.
    std::u16string title = caption ? std::u16string(caption) : std::u16string(u"Error");

    BoxState state;
    state.owner = owner;
    state.style = style;
    state.buttons = ButtonsFor(style);
    // The default button is stored as an index in bits 8 to 11: MB_DEFBUTTON2 is 0x100, which
    // gives 1. An index past the last button falls back to the first.
    size_t defaultIndex = (style & MB_DEFMASK) >> 8;
    if (defaultIndex >= state.buttons.size())
        defaultIndex = 0;
    state.defaultButton = state.buttons[defaultIndex];
    if (std::find(state.buttons.begin(), state.buttons.end(), IDCANCEL) != state.buttons.end())
        state.escapeResult = IDCANCEL;
    else if ((style & MB_TYPEMASK) == MB_OK)
        state.escapeResult = IDOK;
    // The caller's answer counts only where the buttons leave Escape without one, and only if it
    // is a button of this box: IDNO works for MB_YESNO but is ignored for MB_OKCANCEL.
    if (!state.escapeResult && escapeAnswer &&
        std::find(state.buttons.begin(), state.buttons.end(), escapeAnswer) != state.buttons.end())
        state.escapeResult = escapeAnswer;

    // Measure the text and the buttons with the dialog font.
    HDC dc = GetDC(nullptr);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    // The right edge is the width to wrap at; DT_CALCRECT then replaces the rectangle with the
    // size the text really takes.
    RECT textRect{0, 0, kMaxTextWidth, 0};
    DrawTextW(dc, body.c_str(), static_cast<int>(body.size()), &textRect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    int buttonWidth = kMinButtonWidth;
    for (int id : state.buttons) {
        std::u16string label = MessageBoxButtonText(id);
        RECT r{0, 0, 0, 0};
        DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &r, DT_CALCRECT | DT_SINGLELINE);
        // All buttons share the widest width: a label of 40 pixels keeps the minimum of 75, one of
        // 70 makes every button 90.
        buttonWidth = std::max(buttonWidth, static_cast<int>(r.right - r.left) + kButtonTextPadding);
    }
    ReleaseDC(nullptr, dc);

    bool hasIcon = (style & MB_ICONMASK) != 0;
    int iconSize = hasIcon ? StylePainter::kMessageBoxIconSize : 0;
    int textWidth = std::clamp<int>(textRect.right - textRect.left + 2, kMinTextWidth, kMaxTextWidth);
    int textHeight = std::max<int>(textRect.bottom - textRect.top, iconSize);
    int buttonsWidth =
        static_cast<int>(state.buttons.size()) * buttonWidth + static_cast<int>(state.buttons.size() - 1) * kButtonGap;
    // Without an icon, text measured at 200 gives 202, and two buttons of 75 take 156, so the
    // content is 202 and the box 226 wide.
    int contentWidth = std::max(iconSize + (hasIcon ? kIconGap : 0) + textWidth, buttonsWidth);
    int width = contentWidth + 2 * kMargin;
    int height = kMargin + textHeight + kMargin + kButtonHeight + kMargin;
    int textLeft = kMargin + iconSize + (hasIcon ? kIconGap : 0);
    state.iconRect = RECT{kMargin, kMargin, kMargin + iconSize, kMargin + iconSize};

    DialogTemplate t;
    t.pixelUnits = true;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    t.exStyle = (style & MB_TOPMOST) ? WS_EX_TOPMOST : 0;
    t.cx = width;
    t.cy = height;
    t.caption = title;
    DialogItemTemplate label;
    label.className = u"STATIC";
    label.text = body;
    label.id = kMessageBoxTextId;
    label.style = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
    label.x = textLeft;
    // Centres text shorter than the icon beside it: in a row of 32, text 13 high starts at 12 + 9
    // = 21.
    label.y = kMargin + (textHeight - (textRect.bottom - textRect.top)) / 2;
    label.cx = textWidth;
    label.cy = textRect.bottom - textRect.top;
    t.items.push_back(label);
    // Buttons are right-aligned beside an icon and centred without one.
    int x = width - kMargin - buttonsWidth;
    if (!hasIcon)
        x = (width - buttonsWidth) / 2;
    for (size_t i = 0; i < state.buttons.size(); ++i) {
        DialogItemTemplate b;
        b.className = u"BUTTON";
        b.text = MessageBoxButtonText(state.buttons[i]);
        b.id = state.buttons[i];
        b.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0u) |
                  (state.buttons[i] == state.defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        b.x = x;
        b.y = height - kMargin - kButtonHeight;
        b.cx = buttonWidth;
        b.cy = kButtonHeight;
        t.items.push_back(b);
        x += buttonWidth + kButtonGap;
    }

    // Windows are disabled before the box exists, so that it is not disabled along with them.
    TopLevelDisabler disabler;
    if (style & (MB_TASKMODAL | MB_SYSTEMMODAL))
        disabler.DisableThreadWindows(GetCurrentThreadId());
    // WM_INITDIALOG runs inside this call, so the default button must already be set in state.
    HWND box = CreateDialogIndirectParamW(nullptr, &t, owner, BoxProc, reinterpret_cast<LPARAM>(&state));
    if (!box)
        return 0;
    GetWindowBackend().MessageBoxStarted(box, body, title, style);
    state.box = box;
    state.text = body;
    BoxState* outer = runningBox;
    runningBox = &state;
    HHOOK copier = SetWindowsHookExW(WH_MSGFILTER, &CopyTextFilter, nullptr, GetCurrentThreadId());
    // The owner may be a child window, so its top-level window is passed to the loop.
    INT_PTR result = RunModalDialogLoop(box, owner ? GetAncestor(owner, GA_ROOT) : nullptr, MSGF_MESSAGEBOX, false);
    if (copier)
        UnhookWindowsHookEx(copier);
    runningBox = outer;
    disabler.Restore();
    return static_cast<int>(result);
}
