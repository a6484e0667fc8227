#pragma once
// The extensions (without dot) by which a file's type is recognised; compared without regard to case.
// The raster importers and the file dialogs share it.

#include <string>
#include <vector>

class FilePath;

class FileExtensionList {
public:
    FileExtensionList() = default;
    FileExtensionList(const FileExtensionList& other) = default;
    FileExtensionList& operator=(const FileExtensionList& other) = default;
    ~FileExtensionList() = default;

    void Assign(const FileExtensionList& other) { m_extensions = other.m_extensions; }
    // Appends a copy; null and empty texts are ignored.
    void Add(const char16_t* text);
    // The list becomes the path's extension alone (empty when the file name has none).
    void SetFromPath(const FilePath& path);
    bool MatchesAny(const FileExtensionList& other) const;

    size_t Count() const { return m_extensions.size(); }
    const std::u16string& Get(size_t index) const { return m_extensions[index]; }

private:
    std::vector<std::u16string> m_extensions;
};
