#pragma once
// The one way the program writes a file: the bytes go to a new private file in the target's folder,
// and only a complete, synced file is renamed over the target. A failed or abandoned write never
// leaves a half-written target and never harms the file that was there.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace nubo::system {

struct ReplacingFileOptions {
    // False: an existing target (even a dangling link) is never touched; Open and Commit fail with EEXIST.
    bool replace = true;
    // Permissions of a new file, before the umask; a replaced regular file keeps its own.
    unsigned int newFileMode = 0666;
    // Where the temporary names' random suffixes come from; null is the process's seeded generator.
    // Tests set it to plant files at the names the writer will try.
    uint64_t (*suffixSource)() = nullptr;
    // False: the file is renamed into place without waiting for the disk. It still never shows half
    // written to another reader or after this process dies, but a power cut may lose it: for files
    // rewritten all the time whose loss costs little (the auto-save of the page at each edit).
    bool sync = true;
};

class ReplacingFileWriter {
public:
    ReplacingFileWriter();
    ReplacingFileWriter(const ReplacingFileWriter&) = delete;
    ReplacingFileWriter& operator=(const ReplacingFileWriter&) = delete;
    // Removes the temporary file unless Commit succeeded.
    ~ReplacingFileWriter();

    // Creates the temporary file beside target. A symbolic link at target is written through: the
    // file it names is replaced and the link stays. A folder at target is refused.
    [[nodiscard]] bool Open(const std::string& target, const ReplacingFileOptions& options = {});
    // Buffered; false once any write failed (later writes are dropped and Commit fails).
    bool Write(const void* bytes, size_t count);
    // Writes out the buffer, syncs and closes the temporary file and renames it over the target.
    [[nodiscard]] bool Commit();
    // Closes and removes the temporary file; the target stays as it was.
    void Discard();

    bool IsOpen() const { return m_fd >= 0; }
    bool HasFailed() const { return m_error != 0; }
    // errno of the first failure since Open, 0 when none.
    int GetError() const { return m_error; }
    // The file being written, empty when none is open.
    const std::string& GetTempPath() const { return m_tempPath; }

private:
    bool Fail(int error);
    [[nodiscard]] bool FlushBuffer();

    std::string m_targetPath;
    std::string m_tempPath;
    int m_fd = -1;
    int m_error = 0;
    bool m_replace = true;
    unsigned int m_newFileMode = 0666;
    bool m_sync = true;
    std::unique_ptr<uint8_t[]> m_buffer;
    size_t m_buffered = 0;
};

} // namespace nubo::system
