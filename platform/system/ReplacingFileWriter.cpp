#include "platform/system/ReplacingFileWriter.h"

#include "platform/system/FileSystem.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace nubo::system {

namespace {

constexpr size_t kBufferSize = 64 * 1024;
constexpr int kNameAttempts = 100;
// Leaves room for the dot, the separator and the suffix within the file system's name limit.
constexpr size_t kLongestNameStem = 200;

int ErrnoOr(int fallback)
{
    return errno != 0 ? errno : fallback;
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

// The target's name, shortened on a UTF-8 character boundary when it is too long to carry a suffix.
std::string NameStem(const std::string& name)
{
    if (name.size() <= kLongestNameStem)
        return name;
    size_t length = kLongestNameStem;
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
        --length;
    return name.substr(0, length);
}

uint64_t SeededSuffix()
{
    // Seeded per thread from the system's entropy, so two running copies never walk the same names.
    static thread_local std::mt19937_64 generator = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    return generator();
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

// The process's umask, read without the set-and-restore of umask(2), which would race with other
// threads creating files.
unsigned int ProcessUmask()
{
    constexpr unsigned int kUsual = 022;
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return kUsual;
    std::string text;
    char chunk[1024];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(chunk, static_cast<size_t>(got));
    }
    ::close(fd);
    const size_t at = text.find("\nUmask:");
    if (at == std::string::npos)
        return kUsual;
    char* end = nullptr;
    const unsigned long mask = std::strtoul(text.c_str() + at + 7, &end, 8);
    return end != text.c_str() + at + 7 ? static_cast<unsigned int>(mask & 0777) : kUsual;
}

int WriteAll(int fd, const uint8_t* bytes, size_t count)
{
    while (count > 0) {
        const ssize_t written = ::write(fd, bytes, count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return ErrnoOr(EIO);
        }
        if (written == 0)
            return EIO;
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return 0;
}

} // namespace

ReplacingFileWriter::ReplacingFileWriter() = default;

ReplacingFileWriter::~ReplacingFileWriter()
{
    Discard();
}

bool ReplacingFileWriter::Fail(int error)
{
    if (m_error == 0)
        m_error = error != 0 ? error : EIO;
    return false;
}

bool ReplacingFileWriter::Open(const std::string& target, const ReplacingFileOptions& options)
{
    Discard();
    m_error = 0;
    m_targetPath.clear();
    m_replace = options.replace;
    m_newFileMode = options.newFileMode & 07777;
    m_sync = options.sync;
    if (target.empty())
        return Fail(ENOENT);
    if (target.back() == '/')
        return Fail(EISDIR);
    if (m_replace) {
        m_targetPath = WriteTarget(target);
        if (IsDirectory(m_targetPath))
            return Fail(EISDIR);
    } else {
        if (PathExistsNoFollow(target))
            return Fail(EEXIST);
        m_targetPath = target;
    }
    if (!m_buffer)
        m_buffer.reset(new (std::nothrow) uint8_t[kBufferSize]);
    if (!m_buffer)
        return Fail(ENOMEM);

    uint64_t (*suffixSource)() = options.suffixSource ? options.suffixSource : SeededSuffix;
    const std::string stem = FolderOf(m_targetPath) + "/." + NameStem(NameOf(m_targetPath)) + ".";
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, "%012llx",
                      static_cast<unsigned long long>(suffixSource() & 0xffffffffffffULL));
        std::string candidate = stem + suffix;
        // Exclusive and private: whatever sits at the name (a link someone planted included) makes
        // the attempt fail, and nobody else can open the file while it is written.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            m_fd = fd;
            m_tempPath = std::move(candidate);
            return true;
        }
        if (errno != EEXIST)
            return Fail(ErrnoOr(EIO));
    }
    return Fail(EEXIST);
}

bool ReplacingFileWriter::FlushBuffer()
{
    if (m_buffered == 0)
        return true;
    const int result = WriteAll(m_fd, m_buffer.get(), m_buffered);
    m_buffered = 0;
    return result == 0 || Fail(result);
}

bool ReplacingFileWriter::Write(const void* bytes, size_t count)
{
    if (m_fd < 0)
        return Fail(EBADF);
    if (m_error != 0)
        return false;
    if (count == 0)
        return true;
    if (!bytes)
        return Fail(EINVAL);
    const auto* data = static_cast<const uint8_t*>(bytes);
    if (count <= kBufferSize - m_buffered) {
        std::memcpy(m_buffer.get() + m_buffered, data, count);
        m_buffered += count;
        return true;
    }
    if (!FlushBuffer())
        return false;
    if (count < kBufferSize) {
        std::memcpy(m_buffer.get(), data, count);
        m_buffered = count;
        return true;
    }
    const int result = WriteAll(m_fd, data, count);
    return result == 0 || Fail(result);
}

bool ReplacingFileWriter::Commit()
{
    if (m_fd < 0)
        return Fail(EBADF);
    // A failed flush records itself in m_error, which is looked at next.
    if (m_error == 0)
        (void)FlushBuffer();
    if (m_error == 0) {
        // A replaced file keeps its permissions (a private file must not become readable); a new one
        // gets what any new file would. Until now the file was private to us.
        struct stat st;
        const unsigned int mode = ::stat(m_targetPath.c_str(), &st) == 0 && S_ISREG(st.st_mode)
                                      ? st.st_mode & 07777
                                      : m_newFileMode & ~ProcessUmask();
        if (::fchmod(m_fd, mode) != 0)
            Fail(ErrnoOr(EIO));
    }
    if (m_error == 0 && m_sync && ::fsync(m_fd) != 0)
        Fail(ErrnoOr(EIO));
    const int fd = m_fd;
    m_fd = -1;
    // On Linux the descriptor is gone even when close is interrupted, and the data is already synced.
    if (::close(fd) != 0 && errno != EINTR)
        Fail(ErrnoOr(EIO));
    if (m_error == 0) {
        if (const int result = RenamePath(m_tempPath, m_targetPath, m_replace))
            Fail(result);
    }
    if (m_error != 0) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
        return false;
    }
    m_tempPath.clear();
    return true;
}

void ReplacingFileWriter::Discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
    m_buffered = 0;
}

} // namespace nubo::system
