#pragma once
// Reading ZIP archives (through minizip): the list of entry names, the common root folder of a
// design archive, and extraction of every entry below a destination folder. Extraction never
// writes outside the destination: names with ".." or a NUL byte, absolute and drive names, link
// entries and paths that would lead through a link are refused, and what an archive may unpack is
// bounded, so a small hostile archive cannot fill the disk.

#include "core/WideStringBuffer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FilePath;

inline constexpr uint32_t kZipOverwriteExisting = 1;

class ZipExtractor {
public:
    // Extracts every entry below destination, which must exist; files that exist are kept unless
    // flags has kZipOverwriteExisting. A refused entry (a name leading out, a link, a path through
    // a link) is skipped and counted, and the entries after it are still unpacked. False when any
    // entry was refused, and when the archive cannot be read, the destination is missing, an entry
    // is damaged (CRC) or cannot be written, or the size bound is passed; these last stop it.
    bool ExtractAll(const FilePath& archive, const FilePath& destination, uint32_t flags);
    // The entries the last extraction refused.
    int32_t GetRefusedCount() const { return m_refused; }
    // Their names in archive order, as UTF-8 fit for a message (control bytes written as "\xNN").
    const std::vector<std::string>& GetRefusedNames() const { return m_refusedNames; }

    // Bounds on what one extraction writes: per entry and in all (bytes actually unpacked). An
    // archive whose directory states more is refused before anything is written.
    void SetSizeLimits(uint64_t entryBytes, uint64_t totalBytes)
    {
        m_entryLimit = entryBytes;
        m_totalLimit = totalBytes;
    }

    uint32_t GetFlags() const { return m_flags; }

private:
    uint32_t m_flags = 0;
    int32_t m_refused = 0;
    std::vector<std::string> m_refusedNames;
    uint64_t m_entryLimit = 1ull << 31;
    uint64_t m_totalLimit = 1ull << 33;
};

class ZipEntryNames {
public:
    ZipEntryNames() = default;
    ~ZipEntryNames() { Clear(); }
    ZipEntryNames(const ZipEntryNames&) = delete;
    ZipEntryNames& operator=(const ZipEntryNames&) = delete;

    // True when every name starts with the same first folder ("a/..."); that folder is given out.
    bool GetCommonRootFolder(WideStringBuffer* folder) const;
    void Clear();

    int32_t count = 0; // as the archive's directory reports it
    std::vector<std::unique_ptr<WideStringBuffer>> names;
};

// The entry names in archive order, read as UTF-8. False when the archive cannot be read.
bool ListZipEntries(const FilePath& archive, ZipEntryNames& names);
