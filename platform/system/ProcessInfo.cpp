/*
 * Asks the system for the process id, memory size and user name, turning failed memory or name
 * lookups into 0 or an empty string.
 */
#include "platform/system/ProcessInfo.h"

#include <pwd.h>
#include <unistd.h>

namespace nubo::system {

int ProcessId()
{
    return static_cast<int>(::getpid());
}

uint64_t PhysicalMemoryBytes()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // sysconf reports failure as -1, which the unsigned casts would turn into a huge size.
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

std::string CurrentUserName()
{
    const passwd* user = ::getpwuid(::getuid());
    return user && user->pw_name ? std::string(user->pw_name) : std::string();
}

} // namespace nubo::system
