#pragma once
// A question from the string table, answered at once: the button pressed (IDYES ...).

#include "ui/framework/MessageBoxRequest.h"

#include <memory>

template <typename... Args>
int AskStringTableQuestion(HWND parent, UINT style, unsigned captionId, unsigned textId, const Args&... arguments)
{
    int32_t answer = 0;
    MessageBoxWithRequest(std::make_unique<MessageBoxRequest>(parent, style, nullptr, &answer), captionId, textId,
                          arguments...);
    return answer;
}
