#pragma once
// The fronts through which the program opens and saves projects, and the one table of project
// file extensions: every open, import, save and preview chooses the version class here. The
// extension is the text after the last dot of the file name, compared without regard to case.
//
//   read:  zorp4 hx4 vkq4 wzt4 -> version 4; zorp5 hx5 vkq5 wzt5 -> 5; zorp3 -> 3; zorp2 -> 2;
//          zorp -> 1; anything else, no extension included -> 3
//   write: zorp4 hx4 vkq4 wzt4 -> version 4; zorp3 -> 3; zorp2 -> 2; sstate -> 4; anything else
//          (zorp, zorp5 and the stems with 5 among them) -> none, the save fails

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CZR_Image;
class CZR_NuboDocument;
class CZR_NuboZorp;
class FilePath;

// A new object of the version class (1 to 5); none for another number.
std::unique_ptr<CZR_NuboZorp> MakeZorpVersion(int32_t version);
// The version class that reads the file; the caller owns it.
std::unique_ptr<CZR_NuboZorp> CZR_NuboZorpReaderFactory(const FilePath& path);
// The version class that writes the file, or none for an extension no version writes.
std::unique_ptr<CZR_NuboZorp> CZR_NuboZorpWriterFactory(const FilePath& path);
// Whether the file's extension names a project file of some version (the reader table without
// its fallback).
bool IsProjectFileExtension(const FilePath& path);
// The version (1 to 5) a project extension names, compared without regard to case; 0 for any
// other. The command line, the choosers, Save and drops all go by this one table.
int32_t ProjectVersionOfExtension(std::u16string_view extension);
// The extensions of the versions first to last, in the table's order (a chooser's patterns).
std::vector<std::u16string> ProjectExtensions(int32_t first, int32_t last);

class CZR_NuboZorpReader {
public:
    CZR_NuboZorpReader();
    virtual ~CZR_NuboZorpReader();
    CZR_NuboZorpReader(const CZR_NuboZorpReader&) = delete;
    CZR_NuboZorpReader& operator=(const CZR_NuboZorpReader&) = delete;

    // Each makes a new version object for the path (dropping the one held) and forwards the call.
    virtual bool ProbeFile(const FilePath& path);
    virtual bool ReadFile(const FilePath& path, CZR_NuboDocument* document, uint32_t flags);
    virtual bool ReadPreview(const FilePath& path, CZR_Image& image);

    // The version object of the last call, for its error code; none before the first.
    CZR_NuboZorp* GetVersion() const { return m_version.get(); }

private:
    std::unique_ptr<CZR_NuboZorp> m_version;
};

class CZR_NuboZorpWriter {
public:
    CZR_NuboZorpWriter();
    virtual ~CZR_NuboZorpWriter();
    CZR_NuboZorpWriter(const CZR_NuboZorpWriter&) = delete;
    CZR_NuboZorpWriter& operator=(const CZR_NuboZorpWriter&) = delete;

    // False without touching any file when no version writes the extension.
    virtual bool WriteFile(const FilePath& path, CZR_NuboDocument* document, uint32_t flags);

    CZR_NuboZorp* GetVersion() const { return m_version.get(); }

private:
    std::unique_ptr<CZR_NuboZorp> m_version;
};
