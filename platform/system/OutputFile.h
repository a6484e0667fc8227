#pragma once
// A file written in place through its descriptor, for the few writers that cannot go through
// ReplacingFileWriter: a download that streams into a file made for it, an archive that goes back
// to fill in sizes, a work file whose name is taken before a library writes it. Names are never
// opened through a symbolic link. Results are 0 or an errno value.

#include <cstddef>
#include <cstdint>
#include <string>

namespace nubo::system {

class FolderHandle;

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Closes the file (it stays on disk).
    ~OutputFile();

    // Makes a new file: EEXIST when anything, a dangling link included, has the name already.
    [[nodiscard]] int Create(const std::string& path, unsigned int mode = 0600);
    // The same, for a name inside an open folder.
    [[nodiscard]] int CreateIn(const FolderHandle& folder, const std::string& name, unsigned int mode);
    // Opens path for writing from its start, making it when missing; a link at path is refused.
    [[nodiscard]] int OpenTruncating(const std::string& path, unsigned int mode);

    // All count bytes at the current position, or the error.
    [[nodiscard]] int Write(const void* bytes, size_t count);
    [[nodiscard]] int WriteAt(uint64_t offset, const void* bytes, size_t count);
    [[nodiscard]] int Truncate(uint64_t size);
    [[nodiscard]] int Sync();
    // Sets the modification time (the access time stays).
    int SetModificationTime(int64_t seconds, long nanoseconds);
    // For a library that writes to a descriptor; the file still belongs to this object.
    int GetDescriptor() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    [[nodiscard]] int Close();

private:
    int Take(int fd);
    int m_fd = -1;
};

// Gives the file at existing the second name newName, which must be free (EEXIST otherwise): a
// finished file is published under its final name without ever replacing what is there.
[[nodiscard]] int LinkNewName(const std::string& existing, const std::string& newName);

} // namespace nubo::system
