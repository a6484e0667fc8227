#pragma once
// What an open, save or folder dialog is asked for, and its list of file types.
//
// A caller fills a FileDialogRequest and hands it to the framework's file dialog. The request's
// FileFilterList holds the groups of file patterns shown as the dialog's file types: single patterns
// take their description from the program's table of file types, and patterns with well-known
// variants (jpg and jpeg, tif and tiff ...) are widened to all of them. Lists grow as needed.

#include "core/FilePath.h"
#include "core/WideStringBuffer.h"
#include "core/FileExtensionList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Flags of FileDialogRequest.
enum : uint32_t {
    kFileDialogInitialFolderText = 0x1,
    kFileDialogInitialFolderPath = 0x2,
    kFileDialogDefaultFileName = 0x4,
    kFileDialogTitle = 0x8,
    kFileDialogUseFilters = 0x80,
    kFileDialogMultipleFiles = 0x100,
    kFileDialogDefaultExtension = 0x200,
};

// One pattern of a group ("*.jpg") with the texts it stands for in the dialog ("*.jpg", "*.jpeg").
class FileFilterPattern {
public:
    // aliases is split at ';'.
    FileFilterPattern(const char16_t* aliases, const char16_t* pattern);

    const std::u16string& GetPattern() const { return m_pattern; }
    const std::vector<std::u16string>& GetAliases() const { return m_aliases; }

private:
    std::u16string m_pattern;
    std::vector<std::u16string> m_aliases;
};

// One entry of the dialog's file-type list.
struct FileFilterGroup {
    std::u16string description;
    std::vector<std::unique_ptr<FileFilterPattern>> patterns;
};

class FileFilterList {
public:
    FileFilterList() = default;
    FileFilterList(const FileFilterList&) = delete;
    FileFilterList& operator=(const FileFilterList&) = delete;
    ~FileFilterList() = default;

    // One group: the pattern's description from the table (empty without a row) and the pattern.
    void AddPattern(const char16_t* pattern);
    void AddGroup(const char16_t* description, int count, const char16_t* const* patterns);
    // Collects a pattern for the group under construction; a null pattern closes that group
    // (AddPendingGroup). True.
    bool AddPending(const char16_t* pattern);
    // Adds the pending description and patterns as one group and empties the pending list.
    void AddPendingGroup();
    bool AddAllFiles();
    // The dialog's filter text: per group its description, a zero, its patterns joined by ';', a
    // zero; one more zero at the end.
    void BuildFilterString(std::u16string& out) const;
    // Per pending pattern its table description, a zero, the pattern, a zero; one more zero at the end.
    void BuildPendingFilterString(WideStringBuffer& out) const;
    // The text after the first dot of pending pattern index; false outside the pending list.
    bool GetPendingExtension(int index, WideStringBuffer& out) const;
    void Clear() { m_groups.clear(); }

    WideStringBuffer& GetPendingDescription() { return m_pendingDescription; }
    int GetPendingCount() const { return static_cast<int>(m_pending.size()); }
    size_t GetGroupCount() const { return m_groups.size(); }
    const FileFilterGroup* GetGroup(size_t index) const
    {
        return index < m_groups.size() ? m_groups[index].get() : nullptr;
    }

private:
    std::vector<std::unique_ptr<FileFilterGroup>> m_groups;
    WideStringBuffer m_pendingDescription;
    std::vector<std::u16string> m_pending;
};

class FileDialogRequest {
public:
    FileDialogRequest() = default;
    FileDialogRequest(const FileDialogRequest&) = delete;
    FileDialogRequest& operator=(const FileDialogRequest&) = delete;
    ~FileDialogRequest() = default;

    uint32_t flags = 0;
    WideStringBuffer defaultExtension;
    FileFilterList filters;
    int32_t filterIndex = 0; // counted from 1 as the dialog counts; 0 for none
    WideStringBuffer initialFolderText;
    FilePath initialFolder;
    WideStringBuffer defaultFileName;
    WideStringBuffer title;
};

// The description of the table row whose pattern equals the given one exactly (case counts); false
// and out unchanged when there is none.
bool GetFileTypeDescription(const char16_t* pattern, WideStringBuffer& out);
// The pattern widened to its well-known variants (compared without regard to case), with or without
// the "*." of each; any other pattern stands for itself. True.
bool GetFileExtensionAliases(const char16_t* pattern, WideStringBuffer& out, bool starred);
