#pragma once
// Every message box of the program goes through ShowMessageBox: errors, warnings and questions,
// with caption and text usually from the string table and the text formatted from typed arguments
// (MessageText.h). Each box is task-modal, topmost and brought to the front, has its second button
// as the default (added to the caller's default-button bits, not replacing them) unless the request
// names its default answer, may let Escape answer a question without Cancel, keeps the other
// windows of its parent's thread disabled while it is up and afterwards enables exactly those it
// disabled, may rename its Yes, No and Cancel buttons, and hands the answer (IDOK, IDYES ...) to a
// callback, to a variable or to an event.
//
// A MessageBoxRequest describes one box; ShowMessageBox takes it over and deletes it. Boxes may
// nest (a box shown while another is up): each keeps its own request. User-interface thread only.

#include "core/Event.h"
#include "core/WideStringBuffer.h"
#include "platform/window/WindowTypes.h"
#include "ui/framework/MessageText.h"

#include <cstdint>
#include <memory>
#include <vector>

class MessageBoxRequest {
public:
    using ResultCallback = void (*)(int answer, LONG_PTR userValue);
    using ResultEvent = TZR_Event<void*>;

    // handler, when given, becomes the result event's only handler; resultVariable, when given,
    // receives the answer.
    MessageBoxRequest(HWND parent, UINT style, ResultEvent::Callback handler = nullptr,
                      int32_t* resultVariable = nullptr);
    MessageBoxRequest(const MessageBoxRequest&) = delete;
    MessageBoxRequest& operator=(const MessageBoxRequest&) = delete;
    ~MessageBoxRequest();

    void SetYesText(const char16_t* text);
    void SetNoText(const char16_t* text);
    void SetCancelText(const char16_t* text);

    // When set (IDYES ...), the button Enter answers, in place of the second one.
    int defaultAnswer = 0;
    // When set, what Escape and the close box answer in a box without Cancel (else they do nothing
    // there).
    int escapeAnswer = 0;
    // When set, receives the answer and nothing else does.
    ResultCallback resultCallback = nullptr;
    LONG_PTR userValue = 0;
    HWND parent = nullptr;
    UINT style = 0;
    bool yesTextSet = false;
    bool noTextSet = false;
    bool cancelTextSet = false;
    WideStringBuffer yesText;
    WideStringBuffer noText;
    WideStringBuffer cancelText;
    // Without a callback: receives the answer, and the event is fired with its address.
    int32_t* resultVariable = nullptr;
    // Without a callback or variable: fired with the answer itself as the pointer-sized argument.
    ResultEvent resultEvent;
};

// The style bits every box gets: task-modal, topmost, foreground, second button the default.
inline constexpr UINT kMessageBoxAddedStyle = 0x52100;

// Shows the box and delivers the answer; always true. A null request is shown as a plain box
// without receivers.
bool ShowMessageBoxWith(std::unique_ptr<MessageBoxRequest> request, const char16_t* caption, const char16_t* format,
                        const std::vector<MessageArgument>& arguments);

template <typename... Args>
bool ShowMessageBox(std::unique_ptr<MessageBoxRequest> request, const char16_t* caption, const char16_t* format,
                    const Args&... arguments)
{
    return ShowMessageBoxWith(std::move(request), caption, format, std::vector<MessageArgument>{arguments...});
}

// Caption and format from the string table (empty when missing).
template <typename... Args>
bool MessageBoxWithRequest(std::unique_ptr<MessageBoxRequest> request, unsigned captionId, unsigned textId,
                           const Args&... arguments)
{
    WideStringBuffer caption(captionId);
    WideStringBuffer format(textId);
    return ShowMessageBox(std::move(request), caption.GetText(), format.GetText(), arguments...);
}

template <typename... Args>
bool MessageBoxWithRequestText(std::unique_ptr<MessageBoxRequest> request, const char16_t* caption,
                               const char16_t* format, const Args&... arguments)
{
    return ShowMessageBox(std::move(request), caption, format, arguments...);
}

// An error or warning that needs no answer (MB_ICONSTOP).
std::unique_ptr<MessageBoxRequest> MakeErrorRequest(HWND parent);

template <typename... Args>
bool MessageBoxError(HWND parent, unsigned captionId, unsigned textId, const Args&... arguments)
{
    return MessageBoxWithRequest(MakeErrorRequest(parent), captionId, textId, arguments...);
}

template <typename... Args>
bool MessageBoxText(HWND parent, const char16_t* caption, const char16_t* format, const Args&... arguments)
{
    return ShowMessageBox(MakeErrorRequest(parent), caption, format, arguments...);
}
