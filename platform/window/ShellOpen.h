#pragma once
// Opening an address with the desktop's handler (xdg-open, found on PATH), run with an argument
// vector, never through a shell. Only http, https and file addresses are opened; anything else
// (other schemes, a leading "-" that a program would read as an option, control characters) is
// refused.

#include <functional>
#include <string_view>

bool IsOpenableAddress(std::u16string_view address);
// True when the handler was started; it is left to run and never waited for (a handler may stay
// until the browser it opened closes). ended, when given, hears the handler's exit status (-1 when
// a signal ended it) from the thread that collects it.
bool OpenAddressWithDesktop(std::u16string_view address, std::function<void(int status)> ended = {});
