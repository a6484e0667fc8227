#pragma once
// Web pages and links open in the desktop's own handler (xdg-open, run with an argument vector,
// started and left to run); when no handler can be started, or the handler soon ends saying it
// found no browser (xdg-open's failure status), the user is told so, with the address to copy
// (Ctrl+C copies a message box's text), instead of nothing happening. User-interface thread only.

#include "platform/window/WindowTypes.h"

#include <string_view>

// True when the handler was started for the page (its failure, if it fails, is told later, from the
// message loop). An address that is not a web or file address is refused silently; one for which
// no handler could be started shows the message over owner (null: no owner).
bool OpenWebAddress(HWND owner, std::u16string_view address);
