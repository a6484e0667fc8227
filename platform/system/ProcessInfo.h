#pragma once
// Facts about this process and the user it runs for.

#include <cstdint>
#include <string>

namespace nubo::system {

int ProcessId();
// The machine's physical memory in bytes, 0 when unknown.
uint64_t PhysicalMemoryBytes();
// The login name of the user who started the program, empty when the user database does not know it.
std::string CurrentUserName();

} // namespace nubo::system
