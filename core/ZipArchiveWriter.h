#pragma once
// ZIP archives written by the program itself: each file deflated (raw deflate, level 8) or, when its
// name says it is compressed already, stored; a local header with the entry's times, a central
// directory and the end record. No data descriptors, no comment, no ZIP64: sizes and offsets are
// 32-bit.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FilePath;
class FilePathList;

namespace nubo::system {
class OutputFile;
class RegularFileReader;
} // namespace nubo::system

// Result codes of the writer.
inline constexpr uint32_t kZipOk = 0;
inline constexpr uint32_t kZipErrorOpen = 0x200;
inline constexpr uint32_t kZipErrorWrite = 0x400;
inline constexpr uint32_t kZipErrorName = 0x10000;
inline constexpr uint32_t kZipErrorPending = 0x40000;
inline constexpr uint32_t kZipErrorClosed = 0x50000;
inline constexpr uint32_t kZipErrorSeek = 0x2000000;

// What the central directory needs of one entry.
struct ZipEntryRecord {
    uint16_t versionMadeBy = 0;
    uint16_t versionNeeded = 0;
    uint16_t flags = 0;
    uint16_t method = 0;
    uint32_t dosTime = 0; // time in the low 16 bits, date in the high 16
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    std::string name; // UTF-8
    uint32_t modifyTime = 0, accessTime = 0, createTime = 0; // Unix seconds
    uint16_t internalAttributes = 0;
    uint32_t externalAttributes = 0;
    uint32_t headerOffset = 0;
};

class ZipArchiveWriter {
public:
    ZipArchiveWriter();
    ~ZipArchiveWriter();
    ZipArchiveWriter(const ZipArchiveWriter&) = delete;
    ZipArchiveWriter& operator=(const ZipArchiveWriter&) = delete;

    // Creates the archive, replacing a file of that name.
    uint32_t Create(const char16_t* archivePath);
    // Adds the file at sourcePath as entry name ("\" becomes "/").
    uint32_t Add(const char16_t* name, const char16_t* sourcePath);
    // Writes the central directory and the end record (once), then closes the file.
    uint32_t Close();

    const std::vector<ZipEntryRecord>& GetRecords() const { return m_records; }

private:
    struct Compressor;
    bool WriteAt(uint64_t offset, const void* data, size_t size);
    bool WriteLocalHeader(const ZipEntryRecord& record, uint64_t offset);
    uint32_t CopyData(nubo::system::RegularFileReader& source, ZipEntryRecord& record, uint64_t& written);

    std::unique_ptr<nubo::system::OutputFile> m_file;
    uint64_t m_position = 0;
    uint32_t m_pendingError = 0;
    bool m_closed = false;
    std::vector<ZipEntryRecord> m_records;
    std::unique_ptr<Compressor> m_compressor;
    std::vector<uint8_t> m_buffer;
    std::vector<uint8_t> m_output;
};

// Packs every file of the list, under its file name alone, into a new archive. Files that cannot
// be added are left out; false only when the archive cannot be created or finished.
bool ZipFiles(const FilePathList& files, const FilePath& archive);
