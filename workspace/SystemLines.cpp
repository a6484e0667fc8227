// The start-up log's system lines: the system as the core services describe it, the physical
// memory, the user and the program.

#include "workspace/NuboWorkspaceUI.h"

#include "core/SystemInfo.h"

#include <string>

#include <pwd.h>
#include <unistd.h>

StartupSystemInfo ReadStartupSystemInfo()
{
    StartupSystemInfo info;
    const CZR_SystemInfo system;
    info.systemName = system.GetOsName();
    info.majorVersion = system.GetWindowsMajorVersion();
    info.minorVersion = system.GetWindowsMinorVersion();
    info.processorGhz = system.GetCpuMhz() / 1000.0;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        info.memoryMiB = static_cast<long long>(pages) * pageSize / (1024 * 1024);
    if (const passwd* user = getpwuid(getuid()))
        info.userName = user->pw_name ? user->pw_name : "";
    char program[4096];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    if (length > 0) {
        info.programPath.assign(program, static_cast<size_t>(length));
        const size_t slash = info.programPath.find_last_of('/');
        info.programFolder = slash == std::string::npos ? std::string() : info.programPath.substr(0, slash);
    }
    return info;
}
