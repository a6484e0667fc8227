#pragma once
// The program's file-system path value, with the file and folder operations the program needs.
// Paths are UTF-16 text; on disk they are UTF-8 with '/' separators. Paths read from files made on
// Windows may carry '\' separators: every operation that splits a path treats both as separators,
// and paths built here always use '/'.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class WideStringBuffer;
class FilePathList;
class CZR_OFStream; // core/OFStream.h

// Special folder numbers the program asks for (the values are the ones stored and passed around).
constexpr int CSIDL_DESKTOP = 0x0000;
constexpr int CSIDL_PERSONAL = 0x0005; // the user's documents folder
constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;
constexpr int CSIDL_COMMON_DESKTOPDIRECTORY = 0x0019;
constexpr int CSIDL_APPDATA = 0x001a;
constexpr int CSIDL_LOCAL_APPDATA = 0x001c;
constexpr int CSIDL_COMMON_APPDATA = 0x0023;
constexpr int CSIDL_COMMON_DOCUMENTS = 0x002e; // the maker's shared documents folder

// errno of the latest failed deletion (FilePath::DeleteFile, FilePath::DeleteFolderFiles); never reset.
extern uint32_t LastFileError;
// Name of the product's sub-folder of the private temporary folder; empty until CreateProductTempFolder.
extern std::u16string ProductTempFolderName;

// Names the product sub-folder and creates it (one level) in the private temporary folder.
[[nodiscard]] bool CreateProductTempFolder();

class FilePath {
public:
    FilePath() = default;
    FilePath(const char16_t* text);
    explicit FilePath(std::u16string text) : m_text(std::move(text)) {}
    FilePath(const FilePath& other) = default;
    FilePath(FilePath&& other) noexcept = default;
    FilePath& operator=(const FilePath& other) = default;
    FilePath& operator=(FilePath&& other) noexcept = default;

    // --- Text and comparison
    void Assign(const FilePath& other);
    // Null gives the empty path; a path may be set from its own text.
    void Set(const char16_t* text);
    void Set(const std::u16string& text);
    std::u16string GetString() const { return m_text; }
    const char16_t* GetText() const { return m_text.c_str(); }
    bool IsEmpty() const { return m_text.empty(); }
    // The UTF-8 text handed to the operating system.
    std::string GetNativePath() const;

    bool Exists() const;
    bool IsFolder() const;
    // One trailing separator is ignored on each side; letters compare without regard to case.
    bool Equals(const FilePath& other) const;
    bool Differs(const FilePath& other) const { return !Equals(other); }

    // --- Parts of the path
    std::u16string GetFolder(bool withTrailingSeparator) const;
    bool GetFolderText(WideStringBuffer& out) const;
    bool GetParentFolder(FilePath& out) const;
    std::u16string GetFileName(bool withoutExtension) const;
    bool GetFileNameText(WideStringBuffer& out, bool withoutExtension) const;
    std::u16string GetExtension() const;
    bool GetExtensionText(WideStringBuffer& out) const;

    // --- Building paths
    void Join(const char16_t* name, const char16_t* folder);
    void JoinFolder(const char16_t* name, const FilePath& folder);
    void SetFileName(const char16_t* name);
    // extension with its dot, e.g. u".xml"
    void SetExtension(const char16_t* extension);
    bool SetModuleFolder();
    bool SetInModuleFolder(const char16_t* name);
    // The user's private temporary folder; false (and the empty path) when it cannot be made safe.
    [[nodiscard]] bool SetTempFolder();
    [[nodiscard]] bool SetInTempFolder(const char16_t* name, bool inProductFolder);
    [[nodiscard]] bool SetDesktopFolder();
    [[nodiscard]] bool SetOnDesktop(const char16_t* name);
    [[nodiscard]] bool SetSpecialFolder(int csidl);
    [[nodiscard]] bool SetInSpecialFolder(const char16_t* name, int csidl);
    // target relative to this path; the target's full text when no relative form exists.
    std::u16string MakeRelative(const FilePath& target) const;
    static std::u16string MakeAbsolute(const FilePath& relative, const FilePath& base);
    static bool IsRelative(const char16_t* text);

    // --- Files
    FILE* OpenFile(const char16_t* mode) const;
    // The whole file; an empty file gives a non-null zero-length array. Null on failure.
    std::unique_ptr<uint8_t[]> ReadAllBytes(size_t& size) const;
    [[nodiscard]] bool WriteAllBytes(const void* bytes, size_t count) const;
    [[nodiscard]] bool CreateEmptyFile(bool replace) const;
    bool DeleteFile() const;
    bool DeleteToRecycleBin() const;
    [[nodiscard]] bool MoveTo(const FilePath& destination, bool replace);
    [[nodiscard]] bool Rename(const char16_t* newName);
    [[nodiscard]] bool CopyTo(const FilePath& destination, const char16_t* newName, bool replace) const;
    [[nodiscard]] bool OpenOFStream(CZR_OFStream& stream) const;

    // --- Folders
    [[nodiscard]] bool CreateFolder() const;
    [[nodiscard]] bool ListFolder(FilePathList& list) const;
    bool DeleteFolderFiles(bool descend) const;

    // --- Shortcuts (symbolic links)
    bool IsShortcut() const;
    [[nodiscard]] bool ResolveShortcut(FilePath& out) const;
    [[nodiscard]] bool CreateShortcut(FilePath& link) const;

private:
    std::u16string m_text;
};

// Orders by file name (extension included) without regard to case.
bool FilePathNameLess(const FilePath& a, const FilePath& b);

class FilePathList {
public:
    FilePathList() = default;
    FilePathList(const FilePathList&) = delete;
    FilePathList& operator=(const FilePathList&) = delete;
    ~FilePathList() { Clear(); }

    void Add(const FilePath& path);
    bool AddUnique(const FilePath& path);
    void Clear() { m_items.clear(); }
    size_t Count() const { return m_items.size(); }
    FilePath* Get(size_t index) const { return index < m_items.size() ? m_items[index].get() : nullptr; }
    void SortByName();

private:
    std::vector<std::unique_ptr<FilePath>> m_items;
};
