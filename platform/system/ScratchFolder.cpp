#include "platform/system/ScratchFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace nubo::system {

bool MakeScratchFolder(const std::string& parent, const std::string& prefix, std::string& out)
{
    if (parent.empty() || prefix.find('/') != std::string::npos)
        return false;
    std::string pattern = parent;
    if (pattern.back() != '/')
        pattern.push_back('/');
    pattern += prefix + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data()))
        return false;
    out.assign(buffer.data());
    return true;
}

namespace {

// Empties the folder open as fd (closed here); depth bounds a hostile nesting.
bool EmptyFolderAt(int fd, int depth)
{
    DIR* listing = ::fdopendir(fd);
    if (!listing) {
        ::close(fd);
        return false;
    }
    bool ok = true;
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    for (const std::string& name : names) {
        struct stat status {};
        if (::fstatat(fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
            continue;
        }
        if (S_ISDIR(status.st_mode)) {
            const int child = depth < 64 ? ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                                         : -1;
            if (child < 0 || !EmptyFolderAt(child, depth + 1) || ::unlinkat(fd, name.c_str(), AT_REMOVEDIR) != 0)
                ok = false;
        } else if (::unlinkat(fd, name.c_str(), 0) != 0) {
            ok = false;
        }
    }
    ::closedir(listing);
    return ok;
}

} // namespace

bool RemoveFolderTree(const std::string& path)
{
    if (path.empty())
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    const bool emptied = EmptyFolderAt(fd, 0);
    return ::rmdir(path.c_str()) == 0 && emptied;
}

} // namespace nubo::system
