#pragma once
// Writes a picture file through a temporary file in the target's folder that is renamed over the
// target only when everything was written, so a failed write never leaves a half-written file in place
// of the old one.

#include <cstddef>
#include <cstdint>
#include <string>

class FilePath;

class ReplacingFile {
public:
    explicit ReplacingFile(const FilePath& target);
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    // Removes the temporary file unless Commit succeeded.
    ~ReplacingFile();

    // The open temporary file, or -1 when it could not be created. Whoever takes it over (TakeFd)
    // closes it; otherwise Commit does.
    int GetFd() const { return m_fd; }
    int TakeFd();
    const std::string& GetTempPath() const { return m_tempPath; }
    // Writes all bytes to the temporary file; false on any short write.
    bool Write(const void* data, size_t size);
    // Flushes and closes the temporary file (when still held) and renames it over the target.
    bool Commit();

private:
    std::string m_targetPath;
    std::string m_tempPath;
    int m_fd = -1;
    bool m_failed = false;
    bool m_committed = false;
};

// The whole of a file written in one go through ReplacingFile.
bool WriteImageFile(const FilePath& path, const uint8_t* data, size_t size);
