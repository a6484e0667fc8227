#include "platform/system/SystemFolders.h"

#include "platform/system/FileSystem.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace nubo::system {

namespace {

// An environment value, used only when it is an absolute path (relative XDG values are invalid).
bool AbsoluteFromEnvironment(const char* name, std::string& out)
{
    const char* value = std::getenv(name);
    if (!value || value[0] != '/')
        return false;
    out = value;
    return true;
}

std::string StripTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string XdgBase(const char* variable, const char* fallback)
{
    std::string folder;
    if (AbsoluteFromEnvironment(variable, folder))
        return StripTrailingSlashes(folder);
    return StripTrailingSlashes(HomeFolder()) + "/" + fallback;
}

// The value of one line of user-dirs.dirs: "$HOME/..." or an absolute path, in double quotes.
bool ParseUserDirValue(const std::string& raw, std::string& out)
{
    if (raw.size() < 2 || raw.front() != '"')
        return false;
    std::string value;
    bool closed = false;
    for (size_t i = 1; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '\\' && i + 1 < raw.size()) {
            value += raw[++i];
            continue;
        }
        if (c == '"') {
            closed = true;
            break;
        }
        value += c;
    }
    if (!closed)
        return false;
    if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) {
        out = StripTrailingSlashes(StripTrailingSlashes(HomeFolder()) + value.substr(5));
        return true;
    }
    if (!value.empty() && value[0] == '/') {
        out = StripTrailingSlashes(value);
        return true;
    }
    return false;
}

} // namespace

std::string HomeFolder()
{
    std::string home;
    if (AbsoluteFromEnvironment("HOME", home))
        return StripTrailingSlashes(home);
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    struct passwd entry;
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return StripTrailingSlashes(found->pw_dir);
    return "/";
}

std::string XdgConfigHome()
{
    return XdgBase("XDG_CONFIG_HOME", ".config");
}

std::string XdgDataHome()
{
    return XdgBase("XDG_DATA_HOME", ".local/share");
}

std::string XdgStateHome()
{
    return XdgBase("XDG_STATE_HOME", ".local/state");
}

std::string XdgUserDir(const char* key, const char* fallbackName)
{
    const std::string prefix = std::string("XDG_") + key + "_DIR=";
    std::ifstream file(XdgConfigHome() + "/user-dirs.dirs");
    std::string line;
    std::string found;
    while (std::getline(file, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        if (line.compare(start, prefix.size(), prefix) != 0)
            continue;
        std::string value;
        if (ParseUserDirValue(line.substr(start + prefix.size()), value))
            found = value; // the last assignment wins, as when the file is sourced
    }
    if (!found.empty())
        return found;
    return StripTrailingSlashes(HomeFolder()) + "/" + fallbackName;
}

std::string ExecutablePath()
{
    std::string path;
    return ReadSymlink("/proc/self/exe", path) ? path : std::string();
}

std::string InstallDataFolder()
{
    const char* configured = std::getenv("NUBOVANT_DATA_DIR");
    if (configured && configured[0] != '\0')
        return StripTrailingSlashes(configured);
    std::string executable = ExecutablePath();
    size_t slash = executable.find_last_of('/');
    if (slash != std::string::npos) {
        std::string candidate = executable.substr(0, slash) + "/../share/nubovant";
        if (IsDirectory(candidate)) {
            char resolved[PATH_MAX];
            if (::realpath(candidate.c_str(), resolved))
                return resolved;
            return candidate;
        }
    }
    return NUBO_SOURCE_DATA_DIR;
}

int PrivateTempFolder(std::string& out)
{
    std::string base;
    if (!AbsoluteFromEnvironment("TMPDIR", base))
        base = "/tmp";
    base = StripTrailingSlashes(base);
    std::string folder = (base == "/" ? "" : base) + "/nubovant-" + std::to_string(::getuid());

    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return errno;
    // Whatever already has that name must be our own real folder: a link planted by someone else
    // would send our files where they choose.
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOTDIR ? ENOTDIR : (errno ? errno : EIO);
    struct stat st;
    int result = 0;
    if (::fstat(fd, &st) != 0)
        result = errno ? errno : EIO;
    else if (!S_ISDIR(st.st_mode))
        result = ENOTDIR;
    else if (st.st_uid != ::getuid())
        result = EPERM;
    else if ((st.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0)
        result = errno ? errno : EIO;
    ::close(fd);
    if (result == 0)
        out = std::move(folder);
    return result;
}

} // namespace nubo::system
