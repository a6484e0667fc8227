#include "ui/framework/WebAddress.h"

#include "platform/window/ShellOpen.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/MessageBoxRequest.h"

#include <string>

namespace {

constexpr unsigned kErrorCaption = 133;
constexpr unsigned kNoOpenerText = 61401;

} // namespace

bool OpenWebAddress(HWND owner, std::u16string_view address)
{
    if (!IsOpenableAddress(address))
        return false;
    if (OpenAddressWithDesktop(address))
        return true;
    const std::u16string shown(address);
    MessageBoxWithRequest(std::make_unique<MessageBoxRequest>(owner, MB_ICONEXCLAMATION), kErrorCaption, kNoOpenerText,
                          shown.c_str());
    return false;
}
