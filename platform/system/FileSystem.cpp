#include "platform/system/FileSystem.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace nubo::system {

namespace {

int ErrnoOr(int fallback)
{
    return errno != 0 ? errno : fallback;
}

// Closes fd on every path out of a scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { Close(); }
    int Get() const { return m_fd; }
    void Reset(int fd)
    {
        Close();
        m_fd = fd;
    }
    int Close()
    {
        int result = 0;
        if (m_fd >= 0 && ::close(m_fd) != 0)
            result = errno;
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

// Opens a regular file for reading; anything else (folder, device, FIFO) is refused.
int OpenRegularFile(const std::string& path, FileDescriptor& fd, struct stat& st)
{
    // Non-blocking so that a FIFO in place of a file cannot stall us; regular files ignore it.
    fd.Reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.Get() < 0)
        return ErrnoOr(EIO);
    if (::fstat(fd.Get(), &st) != 0)
        return ErrnoOr(EIO);
    if (!S_ISREG(st.st_mode))
        return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return 0;
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Creates a new file with an unused hidden name beside target; fills tempPath.
int CreateTempBeside(const std::string& target, unsigned int mode, std::string& tempPath)
{
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    const std::string stem = FolderOf(target) + "/." + NameOf(target) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, "%012llx",
                      static_cast<unsigned long long>(generator() & 0xffffffffffffULL));
        std::string candidate = stem + suffix;
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0) {
            tempPath = std::move(candidate);
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

int WriteAll(int fd, const uint8_t* bytes, size_t count)
{
    while (count > 0) {
        ssize_t written = ::write(fd, bytes, count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return 0;
}

// Where a write to path lands: the file a symbolic link names, so that replacing a linked file
// updates the file rather than turning the link into a copy.
std::string WriteTarget(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// Writes a new file beside target through fill(fd) and only then gives it the target's name, so a
// failure never leaves a half-written target and never harms an existing one.
template <typename Fill> int WriteThroughTemp(const std::string& target, unsigned int mode, bool replace, Fill fill)
{
    std::string tempPath;
    FileDescriptor out(CreateTempBeside(target, mode, tempPath));
    if (out.Get() < 0)
        return ErrnoOr(EIO);
    int result = fill(out.Get());
    int closed = out.Close();
    if (result == 0)
        result = closed;
    if (result == 0)
        result = RenamePath(tempPath, target, replace);
    if (result != 0)
        ::unlink(tempPath.c_str());
    return result;
}

} // namespace

bool PathExists(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool PathExistsNoFollow(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRealDirectory(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsSymlink(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool ReadSymlink(const std::string& path, std::string& target)
{
    if (path.empty())
        return false;
    std::string buffer(256, '\0');
    for (;;) {
        ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0)
            return false;
        if (static_cast<size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<size_t>(length));
            target = std::move(buffer);
            return true;
        }
        if (buffer.size() >= (1u << 20))
            return false;
        buffer.resize(buffer.size() * 2);
    }
}

int MakeDirectory(const std::string& path, unsigned int mode)
{
    if (path.empty())
        return ENOENT;
    return ::mkdir(path.c_str(), mode) == 0 ? 0 : ErrnoOr(EIO);
}

int MakeDirectories(const std::string& path, unsigned int mode)
{
    if (path.empty())
        return ENOENT;
    if (IsDirectory(path))
        return 0;
    size_t position = 0;
    while (position != std::string::npos) {
        position = path.find('/', position + 1);
        std::string prefix = path.substr(0, position);
        if (prefix.empty() || IsDirectory(prefix))
            continue;
        if (::mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST)
            return ErrnoOr(EIO);
    }
    return IsDirectory(path) ? 0 : ENOTDIR;
}

int RemoveFile(const std::string& path)
{
    if (path.empty())
        return ENOENT;
    return ::unlink(path.c_str()) == 0 ? 0 : ErrnoOr(EIO);
}

int RenamePath(const std::string& from, const std::string& to, bool replace)
{
    if (from.empty() || to.empty())
        return ENOENT;
    if (replace)
        return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : ErrnoOr(EIO);
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return ErrnoOr(EIO);
    // A file system without no-replace renames: a hard link cannot replace either.
    struct stat st;
    if (::lstat(from.c_str(), &st) != 0)
        return ErrnoOr(EIO);
    if (!S_ISDIR(st.st_mode) && ::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (errno == EEXIST || PathExistsNoFollow(to))
        return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : ErrnoOr(EIO);
}

int MovePath(const std::string& from, const std::string& to, bool replace)
{
    int result = RenamePath(from, to, replace);
    if (result != EXDEV)
        return result;
    if (IsRealDirectory(from))
        return EXDEV;
    result = CopyFile(from, to, replace);
    if (result != 0)
        return result;
    return RemoveFile(from);
}

int CopyFile(const std::string& from, const std::string& to, bool replace)
{
    if (from.empty() || to.empty())
        return ENOENT;
    FileDescriptor in(-1);
    struct stat st;
    if (int error = OpenRegularFile(from, in, st))
        return error;
    if (!replace && PathExistsNoFollow(to))
        return EEXIST;
    return WriteThroughTemp(replace ? WriteTarget(to) : to, st.st_mode & 0777, replace, [&in](int out) {
        uint8_t buffer[65536];
        for (;;) {
            ssize_t got = ::read(in.Get(), buffer, sizeof buffer);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                return ErrnoOr(EIO);
            }
            if (got == 0)
                return 0;
            if (int result = WriteAll(out, buffer, static_cast<size_t>(got)))
                return result;
        }
    });
}

int WriteFileAtomically(const std::string& path, const void* bytes, size_t count)
{
    if (path.empty())
        return ENOENT;
    if (IsDirectory(path))
        return EISDIR;
    const std::string target = WriteTarget(path);
    // A file that is replaced keeps its permissions: a private file must not become readable.
    struct stat st;
    const bool replacing = ::stat(target.c_str(), &st) == 0;
    return WriteThroughTemp(target, replacing ? 0600 : 0666, true, [&](int out) {
        if (replacing && ::fchmod(out, st.st_mode & 07777) != 0)
            return ErrnoOr(EIO);
        return count > 0 ? WriteAll(out, static_cast<const uint8_t*>(bytes), count) : 0;
    });
}

int ReadFileBytes(const std::string& path, std::unique_ptr<uint8_t[]>& data, size_t& size)
{
    if (path.empty())
        return ENOENT;
    FileDescriptor in(-1);
    struct stat st;
    if (int error = OpenRegularFile(path, in, st))
        return error;
    const size_t length = static_cast<size_t>(st.st_size);
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[length > 0 ? length : 1]);
    if (!bytes)
        return ENOMEM;
    size_t done = 0;
    while (done < length) {
        ssize_t got = ::read(in.Get(), bytes.get() + done, length - done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return ErrnoOr(EIO);
        }
        if (got == 0)
            return EIO; // the file shrank while it was read
        done += static_cast<size_t>(got);
    }
    data = std::move(bytes);
    size = length;
    return 0;
}

int ListDirectory(const std::string& path, std::vector<std::string>& names)
{
    if (path.empty())
        return ENOENT;
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return ErrnoOr(EIO);
    errno = 0;
    while (struct dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
        errno = 0;
    }
    int result = errno;
    ::closedir(dir);
    return result;
}

int CreateSymlink(const std::string& target, const std::string& linkPath)
{
    if (target.empty() || linkPath.empty())
        return ENOENT;
    return ::symlink(target.c_str(), linkPath.c_str()) == 0 ? 0 : ErrnoOr(EIO);
}

} // namespace nubo::system
