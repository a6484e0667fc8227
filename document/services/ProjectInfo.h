#pragma once
// The project's metadata and help, one record per document: what the project files store in
// their notes and help elements and the project information dialog edits. The document keeps and
// empties it; the project files read and write it and handle the help bundle.

#include "core/FilePath.h"
#include "core/WideStringBuffer.h"

#include <cstdint>
#include <memory>
#include <vector>

// A file attached to a project.
struct CZR_NuboProjectAttachment {
    FilePath path;
    std::unique_ptr<WideStringBuffer> first;
    std::unique_ptr<WideStringBuffer> second;
    uint8_t keep = 0;
};

class CZR_NuboProjectInfo {
public:
    CZR_NuboProjectInfo() { Reset(); }
    ~CZR_NuboProjectInfo() { Reset(); }
    CZR_NuboProjectInfo(const CZR_NuboProjectInfo&) = delete;
    CZR_NuboProjectInfo& operator=(const CZR_NuboProjectInfo&) = delete;

    // Empties every field (the attachments as ClearAttachments does).
    void Reset();
    // True when the title, the notes, the email, the website or the author is not empty.
    bool HasNotes() const;
    // Deletes every attachment, except that the last one marked to keep stays as the only one.
    void ClearAttachments();
    void ClearHelpFiles() { helpFiles.clear(); }

    FilePath firstPath;
    int32_t cutType = 0; // 0 cut, 1 print-and-cut, 2 pattern, 3 font, 4 draw
    WideStringBuffer title;
    WideStringBuffer author;
    WideStringBuffer category;
    WideStringBuffer keywords[4];
    WideStringBuffer description;
    WideStringBuffer email;
    WideStringBuffer website;
    WideStringBuffer notes;
    uint32_t projectId = 0;
    std::vector<std::unique_ptr<CZR_NuboProjectAttachment>> attachments;
    int32_t helpKind = 0; // 0 none, 1 text, 2 HTML files
    WideStringBuffer helpText;
    std::vector<FilePath> helpFiles;
    FilePath secondPath;
};
