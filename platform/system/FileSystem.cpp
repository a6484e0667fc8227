#include "platform/system/FileSystem.h"

#include "platform/system/RegularFile.h"
#include "platform/system/ReplacingFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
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
    void Release() { m_fd = -1; }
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
int OpenRegularFile(const std::string& path, FileDescriptor& fd, RegularFileInfo& info)
{
    int opened = -1;
    const int error = OpenRegularFileDescriptor(path, RegularFileOptions{}, opened, info);
    fd.Reset(opened);
    return error;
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
    RegularFileInfo info;
    if (int error = OpenRegularFile(from, in, info))
        return error;
    ReplacingFileOptions options;
    options.replace = replace;
    options.newFileMode = info.permissions & 0777;
    ReplacingFileWriter out;
    if (!out.Open(to, options))
        return out.GetError();
    uint8_t buffer[65536];
    for (;;) {
        const ssize_t got = ::read(in.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return ErrnoOr(EIO);
        }
        if (got == 0)
            break;
        if (!out.Write(buffer, static_cast<size_t>(got)))
            return out.GetError();
    }
    return out.Commit() ? 0 : out.GetError();
}

int WriteFileAtomically(const std::string& path, const void* bytes, size_t count)
{
    ReplacingFileWriter out;
    if (!out.Open(path) || !out.Write(bytes, count) || !out.Commit())
        return out.GetError();
    return 0;
}

int ReadFileBytes(const std::string& path, std::unique_ptr<uint8_t[]>& data, size_t& size)
{
    if (path.empty())
        return ENOENT;
    FileDescriptor in(-1);
    RegularFileInfo info;
    if (int error = OpenRegularFile(path, in, info))
        return error;
    const size_t length = static_cast<size_t>(info.size);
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

int OpenRegularFileForReading(const std::string& path)
{
    if (path.empty()) {
        errno = ENOENT;
        return -1;
    }
    FileDescriptor fd(-1);
    RegularFileInfo info;
    if (int error = OpenRegularFile(path, fd, info)) {
        errno = error;
        return -1;
    }
    const int result = fd.Get();
    fd.Release();
    return result;
}

FILE* OpenRegularFileStream(const std::string& path)
{
    const int fd = OpenRegularFileForReading(path);
    if (fd < 0)
        return nullptr;
    FILE* file = ::fdopen(fd, "r");
    if (!file)
        ::close(fd);
    return file;
}

FILE* OpenFileStream(const std::string& path, const char* mode)
{
    if (path.empty() || !mode)
        return nullptr;
    return std::fopen(path.c_str(), mode);
}

int CloseFile(int fd)
{
    if (fd < 0)
        return EBADF;
    // On Linux the descriptor is released even when close is interrupted.
    return ::close(fd) == 0 || errno == EINTR ? 0 : ErrnoOr(EIO);
}

int GetStreamStatus(FILE* file, FileStatus& status)
{
    if (!file)
        return EBADF;
    struct stat st;
    if (::fstat(::fileno(file), &st) != 0)
        return ErrnoOr(EIO);
    status.regular = S_ISREG(st.st_mode);
    status.size = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
    return 0;
}

int GetFileStatus(const std::string& path, FileStatus& status)
{
    if (path.empty())
        return ENOENT;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return ErrnoOr(EIO);
    status.regular = S_ISREG(st.st_mode);
    status.size = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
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
