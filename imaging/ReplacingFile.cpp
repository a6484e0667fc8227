/*
 * Writes a file beside its target and renames it into place, so the target path shows the old
 * content or the new, not a mixture. The constructor makes the temporary file, Write appends,
 * Commit syncs, closes and renames, and the destructor unlinks what was not committed.
 */
#include "imaging/ReplacingFile.h"

#include "core/FilePath.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The mode a new file would get: an existing target keeps its own.
mode_t ModeForTarget(const std::string& target)
{
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 07777;
    // The mask can be read only by setting it, so it is put straight back; 022 gives mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

ReplacingFile::ReplacingFile(const FilePath& target) : m_targetPath(target.GetNativePath())
{
    if (m_targetPath.empty() || m_targetPath.back() == '/')
        return;
    m_tempPath = m_targetPath + ".XXXXXX";
    // Replaces the X characters in place and creates the file with mode 0600, hence the fchmod
    // below.
    m_fd = ::mkostemp(m_tempPath.data(), O_CLOEXEC);
    if (m_fd < 0) {
        m_tempPath.clear();
        return;
    }
    ::fchmod(m_fd, ModeForTarget(m_targetPath));
}

ReplacingFile::~ReplacingFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed && !m_tempPath.empty())
        ::unlink(m_tempPath.c_str());
}

// Afterwards Write fails and thereby blocks Commit; the new owner must finish writing before
// Commit is called.
int ReplacingFile::TakeFd()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

bool ReplacingFile::Write(const void* data, size_t size)
{
    if (m_fd < 0) {
        m_failed = true;
        return false;
    }
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::write(m_fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_failed = true;
            return false;
        }
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool ReplacingFile::Commit()
{
    if (m_tempPath.empty() || m_failed || m_committed)
        return false;
    if (m_fd >= 0) {
        // Synced before the rename, so that a crash cannot leave the target name on data that
        // never reached the disk.
        const bool synced = ::fsync(m_fd) == 0;
        const bool closed = ::close(m_fd) == 0;
        m_fd = -1;
        if (!synced || !closed)
            return false;
    }
    if (::rename(m_tempPath.c_str(), m_targetPath.c_str()) != 0)
        return false;
    m_committed = true;
    return true;
}

bool WriteImageFile(const FilePath& path, const uint8_t* data, size_t size)
{
    ReplacingFile file(path);
    return file.Write(data, size) && file.Commit();
}
