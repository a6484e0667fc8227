/*
 * Holds one directory descriptor and reaches entries relative to it, not to a path, so renaming
 * the folder meanwhile does not redirect later calls. Open starts from a path; OpenOrMakeChild
 * then goes down one level at a time, giving a handle that works the same way.
 */
#include "platform/system/FolderHandle.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nubo::system {

namespace {

// Keeps a failed call from being reported as 0, which callers read as success.
int ErrnoOr(int fallback)
{
    return errno != 0 ? errno : fallback;
}

} // namespace

FolderHandle::FolderHandle(FolderHandle&& other) noexcept : m_fd(other.m_fd)
{
    other.m_fd = -1;
}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept
{
    if (this != &other) {
        Close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

FolderHandle::~FolderHandle()
{
    Close();
}

void FolderHandle::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

int FolderHandle::Open(const std::string& path)
{
    Close();
    if (path.empty())
        return ENOENT;
    errno = 0;
    m_fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return m_fd >= 0 ? 0 : ErrnoOr(EIO);
}

bool FolderHandle::IsEntryName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

int FolderHandle::OpenOrMakeChild(const std::string& name, FolderHandle& child) const
{
    if (m_fd < 0 || name.empty())
        return ENOENT;
    if (!IsEntryName(name))
        return EINVAL;
    errno = 0;
    // An entry that already exists is accepted here; the openat below decides whether it is a real
    // folder.
    if (::mkdirat(m_fd, name.c_str(), 0755) != 0 && errno != EEXIST)
        return ErrnoOr(EIO);
    errno = 0;
    const int fd = ::openat(m_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return ErrnoOr(EIO);
    // child changes only after success, so a failure leaves it as it was, and a handle may even be
    // passed as its own child.
    child.Close();
    child.m_fd = fd;
    return 0;
}

FolderHandle::EntryKind FolderHandle::GetEntryKind(const std::string& name) const
{
    struct stat st {};
    // Every failure, not just a missing entry, gives None.
    if (m_fd < 0 || !IsEntryName(name) || ::fstatat(m_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return EntryKind::None;
    return S_ISDIR(st.st_mode) ? EntryKind::Folder : EntryKind::Other;
}

int FolderHandle::RemoveEntry(const std::string& name) const
{
    if (m_fd < 0 || name.empty())
        return ENOENT;
    if (!IsEntryName(name))
        return EINVAL;
    errno = 0;
    return ::unlinkat(m_fd, name.c_str(), 0) == 0 ? 0 : ErrnoOr(EIO);
}

} // namespace nubo::system
