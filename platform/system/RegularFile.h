#pragma once
// The one way the program reads a file that a user names (a project, a picture, a font, a file an
// SVG refers to). Only a regular file is read: a FIFO, a device, a socket or a folder in its place
// is refused without blocking, a symbolic link is followed only where the caller allows it, and a
// file larger than the caller's cap is refused before anything is read. What is checked is the
// file that was opened, never a name looked at before the open, so nothing can be swapped in
// between. Results are 0 or an errno value:
//   ENOENT and the other codes of open(2) as they come (EACCES for a file the user may not read),
//   EISDIR a folder, EINVAL a FIFO, device or socket, ELOOP a symbolic link the caller refused,
//   EFBIG a file over the cap (also when it grows past the cap while it is read).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace nubo::system {

struct RegularFileOptions {
    // Files larger than this many bytes are refused.
    uint64_t maxBytes = UINT64_MAX;
    // False: a symbolic link at the path itself is refused (links in the folders above it are
    // followed as always).
    bool followLinks = true;
};

// What the opened file is.
struct RegularFileInfo {
    uint64_t size = 0;
    unsigned int permissions = 0; // the mode's 07777 bits
    bool ownedByUser = false; // owned by the effective user of this process
    int64_t modifiedSeconds = 0;
    int64_t accessedSeconds = 0;
    int64_t changedSeconds = 0;
};

// Reads one regular file in pieces; closes it when it goes.
class RegularFileReader {
public:
    RegularFileReader() = default;
    RegularFileReader(const RegularFileReader&) = delete;
    RegularFileReader& operator=(const RegularFileReader&) = delete;
    ~RegularFileReader();

    [[nodiscard]] int Open(const std::string& path, const RegularFileOptions& options = {});
    // Up to count bytes into buffer; got is 0 at the end of the file.
    [[nodiscard]] int Read(void* buffer, size_t count, size_t& got);
    // Everything from the current position to the end, appended to bytes.
    [[nodiscard]] int ReadRest(std::vector<uint8_t>& bytes);
    const RegularFileInfo& GetInfo() const { return m_info; }
    bool IsOpen() const { return m_fd >= 0; }
    void Close();
    // The open file as a stdio stream for reading, which the caller closes with fclose; null (and
    // the file closed) when none can be made. The cap is no longer watched after this.
    FILE* ReleaseAsStream();

private:
    int m_fd = -1;
    uint64_t m_maxBytes = UINT64_MAX;
    uint64_t m_done = 0;
    RegularFileInfo m_info;
};

// The whole regular file at path, within the options' cap.
[[nodiscard]] int ReadRegularFile(const std::string& path, const RegularFileOptions& options,
                                  std::vector<uint8_t>& bytes);
// Whether path can be opened for reading as a regular file under the options (the file is opened
// and closed again: a reader must still check its own open).
bool IsReadableRegularFile(const std::string& path, const RegularFileOptions& options = {});

// For the platform layer's own readers: a blocking, close-on-exec descriptor of the regular file
// at path, or an errno value as above.
[[nodiscard]] int OpenRegularFileDescriptor(const std::string& path, const RegularFileOptions& options, int& fd,
                                            RegularFileInfo& info);

} // namespace nubo::system
