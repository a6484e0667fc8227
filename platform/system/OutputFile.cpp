/*
 * Owns one descriptor for writing, obtained through Create, CreateIn or OpenTruncating, which all
 * hand the result of their open to Take. The writing calls return EBADF while nothing is open.
 * Close reports its error, whereas the destructor drops it, so a writer that must know its data
 * arrived calls Sync and Close itself.
 */
#include "platform/system/OutputFile.h"

#include "platform/system/FolderHandle.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nubo::system {

namespace {

int ErrnoOr(int fallback)
{
    return errno != 0 ? errno : fallback;
}

constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

} // namespace

OutputFile::~OutputFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Must directly follow the open, since a negative fd is explained by the errno that call left. The
// file held before is closed only once the new one is open, so a failed open leaves it in use.
int OutputFile::Take(int fd)
{
    if (fd < 0)
        return ErrnoOr(EIO);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
    return 0;
}

int OutputFile::Create(const std::string& path, unsigned int mode)
{
    if (path.empty())
        return ENOENT;
    errno = 0;
    return Take(::open(path.c_str(), kCreateFlags, static_cast<mode_t>(mode)));
}

int OutputFile::CreateIn(const FolderHandle& folder, const std::string& name, unsigned int mode)
{
    if (!folder.IsOpen() || name.empty())
        return ENOENT;
    if (!FolderHandle::IsEntryName(name))
        return EINVAL;
    errno = 0;
    return Take(::openat(folder.GetDescriptor(), name.c_str(), kCreateFlags, static_cast<mode_t>(mode)));
}

int OutputFile::OpenTruncating(const std::string& path, unsigned int mode)
{
    if (path.empty())
        return ENOENT;
    errno = 0;
    // Without O_EXCL an existing file is accepted, so O_NOFOLLOW alone is what refuses a link
    // here.
    return Take(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, static_cast<mode_t>(mode)));
}

int OutputFile::Write(const void* bytes, size_t count)
{
    if (m_fd < 0)
        return EBADF;
    const auto* next = static_cast<const uint8_t*>(bytes);
    while (count > 0) {
        // The system may take fewer bytes than asked: if it takes 4 of 10, the next turn writes 6
        // from next + 4. After an error, the part already taken stays in the file.
        const ssize_t done = ::write(m_fd, next, count);
        if (done < 0 && errno == EINTR)
            continue;
        // A result of 0 counts as an error, as repeating it might never end.
        if (done <= 0)
            return done < 0 ? ErrnoOr(EIO) : EIO;
        next += done;
        count -= static_cast<size_t>(done);
    }
    return 0;
}

int OutputFile::WriteAt(uint64_t offset, const void* bytes, size_t count)
{
    if (m_fd < 0)
        return EBADF;
    const auto* next = static_cast<const uint8_t*>(bytes);
    while (count > 0) {
        // pwrite leaves the current position alone, so a later Write goes on where the last one
        // stopped.
        const ssize_t done = ::pwrite(m_fd, next, count, static_cast<off_t>(offset));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return done < 0 ? ErrnoOr(EIO) : EIO;
        next += done;
        count -= static_cast<size_t>(done);
        offset += static_cast<uint64_t>(done);
    }
    return 0;
}

int OutputFile::Truncate(uint64_t size)
{
    if (m_fd < 0)
        return EBADF;
    return ::ftruncate(m_fd, static_cast<off_t>(size)) == 0 ? 0 : ErrnoOr(EIO);
}

int OutputFile::Sync()
{
    if (m_fd < 0)
        return EBADF;
    return ::fsync(m_fd) == 0 ? 0 : ErrnoOr(EIO);
}

int OutputFile::SetModificationTime(int64_t seconds, long nanoseconds)
{
    if (m_fd < 0)
        return EBADF;
    // The first entry is the access time, the second the modification time. A later write sets the
    // modification time anew, so this belongs after the last one.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), nanoseconds}};
    return ::futimens(m_fd, times) == 0 ? 0 : ErrnoOr(EIO);
}

int OutputFile::Close()
{
    if (m_fd < 0)
        return EBADF;
    const int fd = m_fd;
    // Cleared before the close, so the destructor cannot close the same number again after it has
    // gone to another file.
    m_fd = -1;
    // On Linux the descriptor is released even when close is interrupted.
    return ::close(fd) == 0 || errno == EINTR ? 0 : ErrnoOr(EIO);
}

int LinkNewName(const std::string& existing, const std::string& newName)
{
    if (existing.empty() || newName.empty())
        return ENOENT;
    errno = 0;
    return ::link(existing.c_str(), newName.c_str()) == 0 ? 0 : ErrnoOr(EIO);
}

} // namespace nubo::system
