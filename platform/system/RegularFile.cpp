/*
 * Opens a file first and then judges the open descriptor with fstat, so type, size and contents
 * belong to the same file. OpenRegularFileDescriptor does these checks for everything here.
 * RegularFileReader adds a running count that holds reads to the cap even if the file grows, and
 * ReadRegularFile and IsReadableRegularFile are short uses of that reader. Only Read advances the
 * count, so ReadRest goes through it as well.
 */
#include "platform/system/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace nubo::system {

namespace {

int ErrnoOr(int fallback)
{
    return errno != 0 ? errno : fallback;
}

int RefusalFor(mode_t mode)
{
    if (S_ISDIR(mode))
        return EISDIR;
    if (S_ISLNK(mode))
        return ELOOP;
    return EINVAL;
}

} // namespace

// fd and info are filled in only when every check has passed; on failure fd is -1, info is
// untouched and the descriptor is closed.
int OpenRegularFileDescriptor(const std::string& path, const RegularFileOptions& options, int& fd,
                              RegularFileInfo& info)
{
    fd = -1;
    if (path.empty())
        return ENOENT;
    // Non-blocking only for the open: a FIFO without a writer (or a device that waits) would
    // otherwise hold the open for ever. No controlling terminal is ever taken on by it.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    if (!options.followLinks)
        flags |= O_NOFOLLOW;
    errno = 0;
    const int opened = ::open(path.c_str(), flags);
    if (opened < 0)
        return ErrnoOr(EIO);
    struct stat st {};
    int result = 0;
    if (::fstat(opened, &st) != 0)
        result = ErrnoOr(EIO);
    else if (!S_ISREG(st.st_mode))
        result = RefusalFor(st.st_mode);
    else if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > options.maxBytes)
        result = EFBIG;
    if (result == 0) {
        // Other status flags are kept; only O_NONBLOCK is taken off, so callers get ordinary
        // blocking reads.
        const int status = ::fcntl(opened, F_GETFL);
        if (status == -1 || ::fcntl(opened, F_SETFL, status & ~O_NONBLOCK) == -1)
            result = ErrnoOr(EIO);
    }
    if (result != 0) {
        ::close(opened);
        return result;
    }
    info.size = static_cast<uint64_t>(st.st_size);
    info.permissions = static_cast<unsigned int>(st.st_mode & 07777);
    info.ownedByUser = st.st_uid == ::geteuid();
    info.modifiedSeconds = st.st_mtim.tv_sec;
    info.accessedSeconds = st.st_atim.tv_sec;
    info.changedSeconds = st.st_ctim.tv_sec;
    fd = opened;
    return 0;
}

RegularFileReader::~RegularFileReader()
{
    Close();
}

int RegularFileReader::Open(const std::string& path, const RegularFileOptions& options)
{
    Close();
    m_info = RegularFileInfo{};
    m_maxBytes = options.maxBytes;
    m_done = 0;
    // A failed open sets m_fd to -1, so the reader is then closed with blank info.
    return OpenRegularFileDescriptor(path, options, m_fd, m_info);
}

int RegularFileReader::Read(void* buffer, size_t count, size_t& got)
{
    got = 0;
    if (m_fd < 0)
        return EBADF;
    if (count == 0)
        return 0;
    // One byte past the cap is asked for, so a file that grew beyond it is noticed.
    const uint64_t room = m_maxBytes - m_done;
    // With a cap of 100 and 90 bytes done, room is 10 and at most 11 are asked for: 10 are
    // accepted, 11 give EFBIG. The first test keeps room + 1 from wrapping to 0 when there is no
    // cap.
    if (room < UINT64_MAX && count > room + 1)
        count = static_cast<size_t>(room + 1);
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return ErrnoOr(EIO);
        if (static_cast<uint64_t>(n) > room)
            return EFBIG;
        m_done += static_cast<uint64_t>(n);
        got = static_cast<size_t>(n);
        return 0;
    }
}

// On failure bytes gets back its former length and contents, but the file position stays where the
// reading stopped.
int RegularFileReader::ReadRest(std::vector<uint8_t>& bytes)
{
    if (m_fd < 0)
        return EBADF;
    // The size seen at the open is a good first guess; a file that changes meanwhile is read as
    // it is now, still within the cap.
    const size_t start = bytes.size();
    const uint64_t expected = m_info.size > m_done ? m_info.size - m_done : 0;
    try {
        // The extra byte lets the end be found without growing: for 10 expected bytes the buffer
        // has 11, the first read can fill 10, and the next, with 1 left, returns 0. Only a file
        // that has grown needs the larger steps below.
        bytes.resize(start + static_cast<size_t>(expected) + 1);
        size_t filled = start;
        for (;;) {
            if (filled == bytes.size())
                bytes.resize(bytes.size() + 65536);
            size_t got = 0;
            if (int error = Read(bytes.data() + filled, bytes.size() - filled, got)) {
                bytes.resize(start);
                return error;
            }
            if (got == 0)
                break;
            filled += got;
        }
        bytes.resize(filled);
    } catch (const std::bad_alloc&) {
        bytes.resize(start);
        return ENOMEM;
    } catch (const std::length_error&) {
        bytes.resize(start);
        return ENOMEM;
    }
    return 0;
}

void RegularFileReader::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

FILE* RegularFileReader::ReleaseAsStream()
{
    if (m_fd < 0)
        return nullptr;
    FILE* file = ::fdopen(m_fd, "r");
    if (!file)
        ::close(m_fd);
    // The stream now owns the descriptor, or it has been closed, so the destructor must not close
    // it again. Reading continues from the current position, not from the start.
    m_fd = -1;
    return file;
}

int ReadRegularFile(const std::string& path, const RegularFileOptions& options, std::vector<uint8_t>& bytes)
{
    RegularFileReader reader;
    if (int error = reader.Open(path, options))
        return error;
    // Read into a local vector, so the caller's bytes are replaced only on success; unlike
    // ReadRest, nothing is appended.
    std::vector<uint8_t> read;
    if (int error = reader.ReadRest(read))
        return error;
    bytes = std::move(read);
    return 0;
}

bool IsReadableRegularFile(const std::string& path, const RegularFileOptions& options)
{
    RegularFileReader reader;
    return reader.Open(path, options) == 0;
}

} // namespace nubo::system
