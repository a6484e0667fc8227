#pragma once
// An open folder whose entries are reached by name without ever following a symbolic link, so
// that a writer led by outside names (the entries of an archive) cannot leave the folder it was
// given. Results are 0 or an errno value.

#include <string>

namespace nubo::system {

class FolderHandle {
public:
    FolderHandle() = default;
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    FolderHandle(FolderHandle&& other) noexcept;
    FolderHandle& operator=(FolderHandle&& other) noexcept;
    ~FolderHandle();

    // True for a name that stands for one entry of this folder: not empty, not "." or "..", and
    // holding no "/" and no NUL (the system would read only what comes before it). Every call below
    // refuses other names with EINVAL.
    static bool IsEntryName(const std::string& name);

    // The folder at path (links on the way are followed: the caller chose it).
    [[nodiscard]] int Open(const std::string& path);
    // The sub-folder name, made (mode 0755 before the umask) when missing. ELOOP or ENOTDIR when a
    // link or a file stands where it should be.
    [[nodiscard]] int OpenOrMakeChild(const std::string& name, FolderHandle& child) const;
    enum class EntryKind { None, Folder, Other };
    // What stands at name, links not followed.
    EntryKind GetEntryKind(const std::string& name) const;
    // Removes a file or link (never a folder).
    [[nodiscard]] int RemoveEntry(const std::string& name) const;

    bool IsOpen() const { return m_fd >= 0; }
    int GetDescriptor() const { return m_fd; }
    void Close();

private:
    int m_fd = -1;
};

} // namespace nubo::system
