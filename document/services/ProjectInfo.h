#pragma once
// The project's metadata and help, one record per document: what the project files store in
// their notes and help elements and the project information dialog edits. The document keeps and
// empties it; the project files read and write it.
//
// The help is either a text or a set of help files (an HTML page with its pictures), which travel
// inside a project file as one bundle: a 16-bit file count, a 32-bit block length, then per file an
// 8-bit name length, the UTF-8 name, a 32-bit data length and the data, all little-endian. For
// display the help goes into a folder: the bundle extracted, or an "index.html" written from the
// text. A bundle read with a project is kept in a private folder of the record's own, so saving
// the project again still carries the help files.

#include "core/FilePath.h"
#include "core/WideStringBuffer.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZR_BitReader;
class CZR_BitStream;

// A file attached to a project.
struct CZR_NuboProjectAttachment {
    FilePath path;
    std::unique_ptr<WideStringBuffer> first;
    std::unique_ptr<WideStringBuffer> second;
    uint8_t keep = 0;
};

// A path in the user's private temporary folder (in the product's sub-folder) that names nothing
// yet: the stem, the process id, a random number from a seeded generator, and the extension (with
// its dot, or empty). Empty when the temporary folder cannot be had.
FilePath MakeUniqueTempPath(const char* stem, const char* extension);

// Help kinds.
constexpr int32_t kProjectHelpNone = 0;
constexpr int32_t kProjectHelpText = 1;
constexpr int32_t kProjectHelpFiles = 2;

class CZR_NuboProjectInfo {
public:
    // The longest help-file name a bundle can carry, in UTF-8 bytes.
    static constexpr size_t kLongestHelpName = 255;
    static constexpr size_t kMostHelpFiles = 65535;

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

    // The help files as a bundle into a little-endian stream. A file that cannot be read goes in
    // with size 0; a name longer than kLongestHelpName bytes, and files past kMostHelpFiles, stay
    // out. True.
    bool WriteHelpBundle(CZR_BitStream& stream) const;
    // Writes the files of a bundle into folder and lists them as the help files. The whole bundle
    // is checked first: one that claims more than it holds, or names a file that is not a plain
    // file name, is refused (false) and nothing is written or changed. An existing folder of a
    // file's name is left and the file skipped; links are removed, never written through.
    bool ExtractHelpBundle(CZR_BitReader& reader, const FilePath& folder);
    // The help for display in folder: the text as "index.html" (kind 1) or a copy of every help
    // file (kind 2). False for kind 0 and when the page cannot be written.
    bool WriteHelpPage(const FilePath& folder) const;
    // ExtractHelpBundle into the record's private folder (made on first use in the user's private
    // temporary folder, removed with its files by Reset and by the destructor).
    bool KeepHelpBundle(CZR_BitReader& reader);
    const FilePath& GetPrivateHelpFolder() const { return m_privateHelpFolder; }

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

private:
    void RemovePrivateHelpFolder();

    FilePath m_privateHelpFolder;
};
