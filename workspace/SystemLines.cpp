// The start-up log's system lines: the system as the core services describe it, the physical
// memory, the user and the program.

#include "workspace/NuboWorkspaceUI.h"

#include "core/SystemInfo.h"
#include "platform/system/ProcessInfo.h"
#include "platform/system/SystemFolders.h"

#include <string>

StartupSystemInfo ReadStartupSystemInfo()
{
    StartupSystemInfo info;
    const CZR_SystemInfo system;
    info.systemName = system.GetOsName();
    info.majorVersion = system.GetWindowsMajorVersion();
    info.minorVersion = system.GetWindowsMinorVersion();
    info.processorGhz = system.GetCpuMhz() / 1000.0;
    if (const uint64_t memory = nubo::system::PhysicalMemoryBytes())
        info.memoryMiB = static_cast<long long>(memory / (1024 * 1024));
    info.userName = nubo::system::CurrentUserName();
    const std::string program = nubo::system::ExecutablePath();
    if (!program.empty()) {
        info.programPath = program;
        const size_t slash = info.programPath.find_last_of('/');
        info.programFolder = slash == std::string::npos ? std::string() : info.programPath.substr(0, slash);
    }
    return info;
}
