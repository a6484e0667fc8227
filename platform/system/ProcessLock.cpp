/*
 * Builds on lstat, exclusive creation and flock to manage private folders and tell whether their
 * owner still runs. A running process keeps its lock file open through ProcessLock, and
 * ProbeProcessLock tests that lock from outside by trying to take it. Release leaves the lock file
 * on disk, so its presence alone says nothing; only the lock counts.
 */
#include "platform/system/ProcessLock.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nubo::system {

namespace {

int ErrnoOr(int fallback)
{
    return errno != 0 ? errno : fallback;
}

} // namespace

int EnsurePrivateFolder(const std::string& path)
{
    if (path.empty())
        return ENOENT;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno != ENOENT)
            return ErrnoOr(EIO);
        // EEXIST means something took the name since the first lstat; the second lstat fetches its
        // data, so it passes through the same checks as an older entry.
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
            return ErrnoOr(EIO);
        if (::lstat(path.c_str(), &info) != 0)
            return ErrnoOr(EIO);
    }
    if (S_ISLNK(info.st_mode))
        return ELOOP;
    if (!S_ISDIR(info.st_mode))
        return ENOTDIR;
    if (info.st_uid != ::geteuid())
        return EPERM;
    // The mask covers the set-id and sticky bits too, so 01700 is also reset to 0700, as is a new
    // folder that the umask left narrower.
    if ((info.st_mode & 07777) != 0700 && ::chmod(path.c_str(), 0700) != 0)
        return ErrnoOr(EIO);
    return 0;
}

int CreateFileExclusively(const std::string& path)
{
    if (path.empty())
        return ENOENT;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return ErrnoOr(EIO);
    ::close(fd);
    return 0;
}

int RemoveEmptyFolder(const std::string& path)
{
    if (path.empty())
        return ENOENT;
    return ::rmdir(path.c_str()) == 0 ? 0 : ErrnoOr(EIO);
}

bool IsPlainFile(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

uint32_t MonotonicTickMilliseconds()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    // The value wraps to 0 after 2^32 ms, about 49.7 days, so a later tick can be smaller than an
    // earlier one; unsigned subtraction still gives the right span for shorter intervals.
    return static_cast<uint32_t>(ms);
}

int32_t CurrentProcessId()
{
    return static_cast<int32_t>(::getpid());
}

int ProcessLock::Acquire(const std::string& path)
{
    // The old lock goes first, so a failed Acquire leaves nothing held, not even the lock from
    // before.
    Release();
    if (path.empty())
        return ENOENT;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return ErrnoOr(EIO);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before close, which may change errno.
        const int error = ErrnoOr(EIO);
        ::close(fd);
        return error;
    }
    m_fd = fd;
    return 0;
}

void ProcessLock::Release()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        m_fd = -1;
    }
}

int ProbeProcessLock(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return errno == ENOENT ? 0 : -1;
    if (!S_ISREG(info.st_mode))
        return -1;
    // Read-only: probing never creates or changes the file. A lock of our own taken through
    // another open file also counts as held, so this process's folder is never taken for stale.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    int result = 0;
    // Getting the lock shows that nobody held it; it is given up again at once. Only EWOULDBLOCK
    // proves a holder, and other errors stay undecided.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        result = errno == EWOULDBLOCK ? 1 : -1;
    else
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return result;
}

} // namespace nubo::system
