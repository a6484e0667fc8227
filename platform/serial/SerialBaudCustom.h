#pragma once
// Baud rates outside the fixed termios table, set through the kernel's termios2 interface. Kept
// apart because its header clashes with <termios.h>.

#include <cstdint>

namespace nubo::serial {

[[nodiscard]] bool SetCustomBaud(int fd, uint32_t baudRate);
bool GetCustomBaud(int fd, uint32_t& baudRate);

} // namespace nubo::serial
