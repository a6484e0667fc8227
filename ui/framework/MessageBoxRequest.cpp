#include "ui/framework/MessageBoxRequest.h"

#include "platform/window/Dialog.h"
#include "platform/window/MessageBox.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <string>
#include <utility>

namespace {

// The boxes being shown, oldest first, each with its request and, once it came up, its window.
struct ShownBox {
    const MessageBoxRequest* request = nullptr;
    HWND box = nullptr;
};

std::vector<ShownBox>& ShownBoxes()
{
    static std::vector<ShownBox> boxes;
    return boxes;
}

// One button hook serves every box that renames buttons; it is up while any such box is.
HHOOK g_buttonHook = nullptr;
int g_buttonHookUsers = 0;

bool RenamesButtons(const MessageBoxRequest& request)
{
    return request.yesTextSet || request.noTextSet || request.cancelTextSet;
}

bool IsMessageBoxWindow(HWND window)
{
    return IsDialogWindow(window) && GetDlgItem(window, kMessageBoxTextId) != nullptr;
}

void RenameButtons(HWND box, const MessageBoxRequest& request)
{
    if (request.yesTextSet)
        SetDlgItemTextW(box, IDYES, request.yesText.GetText());
    if (request.noTextSet)
        SetDlgItemTextW(box, IDNO, request.noText.GetText());
    if (request.cancelTextSet)
        SetDlgItemTextW(box, IDCANCEL, request.cancelText.GetText());
}

LRESULT MessageBoxButtonHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code < 0 || code != HCBT_ACTIVATE)
        return CallNextHookEx(g_buttonHook, code, wParam, lParam);
    const auto window = reinterpret_cast<HWND>(wParam);
    std::vector<ShownBox>& boxes = ShownBoxes();
    for (ShownBox& shown : boxes)
        if (shown.box == window) {
            RenameButtons(window, *shown.request);
            return 0;
        }
    // A box activated for the first time belongs to the newest request still waiting for its box;
    // any other window (a dialog that happens to have Yes and No buttons) keeps its texts.
    if (!IsMessageBoxWindow(window))
        return 0;
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
        if (!it->box) {
            it->box = window;
            RenameButtons(window, *it->request);
            break;
        }
    return 0;
}

// The position of the answer among the buttons of the style, or -1.
int ButtonPosition(UINT style, int answer)
{
    std::vector<int> buttons;
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = {IDOK, IDCANCEL}; break;
    case MB_ABORTRETRYIGNORE: buttons = {IDABORT, IDRETRY, IDIGNORE}; break;
    case MB_YESNOCANCEL: buttons = {IDYES, IDNO, IDCANCEL}; break;
    case MB_YESNO: buttons = {IDYES, IDNO}; break;
    case MB_RETRYCANCEL: buttons = {IDRETRY, IDCANCEL}; break;
    case MB_CANCELTRYCONTINUE: buttons = {IDCANCEL, IDTRYAGAIN, IDCONTINUE}; break;
    default: buttons = {IDOK}; break;
    }
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i] == answer)
            return static_cast<int>(i);
    return -1;
}

void DeliverAnswer(MessageBoxRequest& request, int answer)
{
    if (request.resultCallback) {
        request.resultCallback(answer, request.userValue);
        return;
    }
    if (request.resultVariable) {
        *request.resultVariable = answer;
        request.resultEvent.Fire(request.resultVariable);
        return;
    }
    request.resultEvent.Fire(reinterpret_cast<void*>(static_cast<intptr_t>(answer)));
}

} // namespace

MessageBoxRequest::MessageBoxRequest(HWND parentWindow, UINT boxStyle, ResultEvent::Callback handler, int32_t* variable)
    : parent(parentWindow), style(boxStyle), resultVariable(variable)
{
    if (handler)
        resultEvent.Subscribe(std::move(handler));
}

MessageBoxRequest::~MessageBoxRequest()
{
    resultEvent.ClearHandlers();
}

void MessageBoxRequest::SetYesText(const char16_t* text)
{
    yesTextSet = yesText.Assign(text);
}

void MessageBoxRequest::SetNoText(const char16_t* text)
{
    noTextSet = noText.Assign(text);
}

void MessageBoxRequest::SetCancelText(const char16_t* text)
{
    cancelTextSet = cancelText.Assign(text);
}

std::unique_ptr<MessageBoxRequest> MakeErrorRequest(HWND parent)
{
    return std::make_unique<MessageBoxRequest>(parent, MB_ICONSTOP);
}

bool ShowMessageBoxWith(std::unique_ptr<MessageBoxRequest> request, const char16_t* caption, const char16_t* format,
                        const std::vector<MessageArgument>& arguments)
{
    if (!request)
        request = std::make_unique<MessageBoxRequest>(nullptr, 0);
    std::u16string text;
    FormatMessageText(format, arguments, text);

    HWND parent = request->parent && IsWindow(request->parent) ? request->parent : nullptr;
    TopLevelDisabler disabler;
    if (parent)
        disabler.DisableThreadWindows(GetWindowThreadProcessId(parent, nullptr));

    const bool renames = RenamesButtons(*request);
    if (renames && g_buttonHookUsers++ == 0)
        g_buttonHook = SetWindowsHookExW(WH_CBT, MessageBoxButtonHook, nullptr, GetCurrentThreadId());
    ShownBoxes().push_back(ShownBox{request.get(), nullptr});

    UINT style = request->style | kMessageBoxAddedStyle;
    if (const int position = ButtonPosition(request->style, request->defaultAnswer); request->defaultAnswer && position >= 0)
        style = (style & ~static_cast<UINT>(MB_DEFMASK)) | (static_cast<UINT>(position) << 8);
    const int answer =
        MessageBoxEscapeW(parent, text.c_str(), caption ? caption : u"", style, request->escapeAnswer);

    std::vector<ShownBox>& boxes = ShownBoxes();
    for (auto it = boxes.begin(); it != boxes.end(); ++it)
        if (it->request == request.get()) {
            boxes.erase(it);
            break;
        }
    if (renames && --g_buttonHookUsers == 0) {
        UnhookWindowsHookEx(g_buttonHook);
        g_buttonHook = nullptr;
    }
    disabler.Restore();
    DeliverAnswer(*request, answer);
    return true;
}
