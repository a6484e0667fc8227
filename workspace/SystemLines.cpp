// The start-up log's system lines: os-release's name, the kernel's version, the processor's speed
// and the physical memory, the user and the program.

#include "workspace/NuboWorkspaceUI.h"

#include "core/FilePath.h"
#include "core/TextConversion.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// Reads at most this much of a system file.
constexpr std::streamsize kMaxSystemFile = 1 << 20;

std::string ReadSmallFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::string text(static_cast<size_t>(kMaxSystemFile), '\0');
    in.read(text.data(), kMaxSystemFile);
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

std::string OsReleaseName(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0)
            continue;
        std::string value = line.substr(12);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return "Linux";
}

double ProcessorGhz(const std::string& cpuInfo)
{
    std::istringstream lines(cpuInfo);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("cpu MHz", 0) != 0)
            continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        return std::strtod(line.c_str() + colon + 1, nullptr) / 1000.0;
    }
    return 0;
}

} // namespace

StartupSystemInfo ReadStartupSystemInfo()
{
    StartupSystemInfo info;
    std::string release = ReadSmallFile("/etc/os-release");
    if (release.empty())
        release = ReadSmallFile("/usr/lib/os-release");
    info.systemName = OsReleaseName(release);
    utsname names{};
    if (uname(&names) == 0)
        std::sscanf(names.release, "%d.%d", &info.majorVersion, &info.minorVersion);
    info.processorGhz = ProcessorGhz(ReadSmallFile("/proc/cpuinfo"));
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
