/*
 * Builds a ZIP archive in one pass over the sources, keeping all offsets itself and writing at
 * explicit positions. Add writes a provisional local header at m_position, streams the file's data
 * behind it, then goes back and overwrites the header with the checksum and sizes that are known
 * only by then. Completed entries collect in m_records, from which Close writes the central
 * directory and the end record. The order is Create, any number of Add calls, then Close; a failed
 * write sets m_pendingError, which blocks later Adds and makes Close report an error.
 */
#include "core/ZipArchiveWriter.h"

#include "core/FilePath.h"
#include "core/TextConversion.h"
#include "platform/system/OutputFile.h"
#include "platform/system/RegularFile.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

constexpr size_t kTransferSize = 16384;
// The two limits act differently: a longer UTF-16 name is cut to 259 units, while a UTF-8 form
// above 260 bytes is refused. So 259 ASCII characters fit, but 100 characters of three bytes each
// make 300 bytes and fail with kZipErrorName.
constexpr size_t kMaxNameUnits = 259;
constexpr size_t kMaxNameBytes = 260;
constexpr uint16_t kVersionMadeBy = 0x0B17;
constexpr uint16_t kVersionNeeded = 20;
constexpr uint16_t kFlagSizesLater = 0x0008;
constexpr uint16_t kFlagMaximumCompression = 0x0002;
constexpr uint16_t kFlagUtf8Name = 0x0800;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;
constexpr int kDeflateLevel = 8;
// These sizes must match what the Put calls produce, because Add advances m_position by them and
// the extra sizes are also written into the headers as length fields.
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kLocalExtraSize = 17;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kCentralExtraSize = 9;
constexpr size_t kEndRecordSize = 22;

// Data that is compressed already is stored as it is.
constexpr const char* kStoredExtensions[] = {".z", ".zip", ".zoo", ".arc", ".lzh", ".arj", ".gz", ".tgz"};

// ZIP fields are little-endian whatever the host's byte order, and bits above the low 16 are
// dropped. 0x5455 goes out as 55 54, which reads as "UT".
void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// The length excludes the four bytes of tag and length: 13 is the flag byte plus three times of
// four bytes, 5 is the flag byte plus the modification time alone. That gives the totals of 17 and
// 9 in kLocalExtraSize and kCentralExtraSize. The flag byte stays 7 in the central form too, since
// it describes what the local field holds.
void PutTimestampField(std::vector<uint8_t>& out, const ZipEntryRecord& record, bool central)
{
    Put16(out, 0x5455); // "UT"
    Put16(out, central ? 5 : 13);
    out.push_back(7); // modification, access and creation times
    Put32(out, record.modifyTime);
    if (!central) {
        Put32(out, record.accessTime);
        Put32(out, record.createTime);
    }
}

// Compares the end of the name, folding ASCII capitals only, so "A.ZIP" matches ".zip". Shorter
// names are skipped first because the index subtraction would otherwise wrap around.
bool IsStoredName(const std::string& name)
{
    for (const char* extension : kStoredExtensions) {
        const size_t length = std::strlen(extension);
        if (name.size() < length)
            continue;
        bool same = true;
        for (size_t i = 0; i < length && same; ++i) {
            char c = name[name.size() - length + i];
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            same = c == extension[i];
        }
        if (same)
            return true;
    }
    return false;
}

// The DOS form of a file time, in local time as the format has it.
uint32_t DosTimeOf(time_t seconds)
{
    struct tm parts {};
    if (!localtime_r(&seconds, &parts) || parts.tm_year < 80)
        return (1u << 5 | 1u) << 16; // 1980-01-01 00:00:00, the earliest the format holds
    // Years count from 1980 and months from 1. For 2024-03-15 13:45:31 the date is 44 << 9 | 3 <<
    // 5 | 15 = 0x586F and the time 13 << 11 | 45 << 5 | 15 = 0x6DAF, returned together as
    // 0x586F6DAF.
    const uint32_t date =
        static_cast<uint32_t>(((parts.tm_year - 80) & 0x7F) << 9 | (parts.tm_mon + 1) << 5 | parts.tm_mday);
    // Seconds are held in steps of two. The cap at 59 keeps a leap second from becoming 30, which
    // would read back as 60 seconds.
    const uint32_t time =
        static_cast<uint32_t>(parts.tm_hour << 11 | parts.tm_min << 5 | std::min(parts.tm_sec, 59) / 2);
    return date << 16 | time;
}

// Times before 1970 become 0, since a negative value would turn into a date far in the future.
uint32_t UnixSeconds(int64_t seconds)
{
    return seconds < 0 ? 0 : static_cast<uint32_t>(seconds);
}

} // namespace

// The deflate state is kept between entries so that its memory is allocated once. zlib's internal
// state points back to the z_stream, so this object must stay at one address; the writer holds it
// by pointer. The ready flag makes sure deflateEnd runs only after a successful initialisation.
struct ZipArchiveWriter::Compressor {
    z_stream stream{};
    bool ready = false;
    ~Compressor()
    {
        if (ready)
            deflateEnd(&stream);
    }
};

ZipArchiveWriter::ZipArchiveWriter() : m_buffer(kTransferSize), m_output(kTransferSize) {}

// Only releases the file. Without a prior Close the archive has no central directory or end
// record, so callers must call Close to get a usable archive and to learn of errors.
ZipArchiveWriter::~ZipArchiveWriter()
{
    if (m_file)
        (void)m_file->Close();
}

// Refused while an archive is still open. After Close the same writer can start another one, and
// the compressor is carried over.
uint32_t ZipArchiveWriter::Create(const char16_t* archivePath)
{
    if (m_file || !archivePath)
        return kZipErrorOpen;
    const std::string native = FilePath(archivePath).GetNativePath();
    if (native.empty())
        return kZipErrorOpen;
    auto file = std::make_unique<nubo::system::OutputFile>();
    if (file->OpenTruncating(native, 0644) != 0)
        return kZipErrorOpen;
    m_file = std::move(file);
    m_position = 0;
    m_pendingError = 0;
    m_closed = false;
    m_records.clear();
    return kZipOk;
}

// Leaves m_position alone, so the header can be rewritten at an earlier offset; callers advance
// the position themselves once a write has succeeded.
bool ZipArchiveWriter::WriteAt(uint64_t offset, const void* data, size_t size)
{
    return m_file && m_file->WriteAt(offset, data, size) == 0;
}

bool ZipArchiveWriter::WriteLocalHeader(const ZipEntryRecord& record, uint64_t offset)
{
    std::vector<uint8_t> header;
    header.reserve(kLocalHeaderSize + record.name.size() + kLocalExtraSize);
    Put32(header, 0x04034B50);
    Put16(header, record.versionNeeded);
    Put16(header, record.flags);
    Put16(header, record.method);
    Put32(header, record.dosTime);
    Put32(header, record.crc);
    Put32(header, record.compressedSize);
    Put32(header, record.uncompressedSize);
    Put16(header, static_cast<uint32_t>(record.name.size()));
    Put16(header, kLocalExtraSize);
    header.insert(header.end(), record.name.begin(), record.name.end());
    PutTimestampField(header, record, false);
    return WriteAt(offset, header.data(), header.size());
}

// On failure, written still tells how many bytes reached the archive, so Add can move past them.
// The record's checksum and sizes are set only on success. Failures to read or compress leave
// m_pendingError clear, and later entries can still be added.
uint32_t ZipArchiveWriter::CopyData(nubo::system::RegularFileReader& source, ZipEntryRecord& record, uint64_t& written)
{
    uLong crc = crc32(0, nullptr, 0);
    uint64_t read = 0;
    written = 0;
    const bool deflated = record.method == kMethodDeflated;
    if (deflated) {
        if (!m_compressor)
            m_compressor = std::make_unique<Compressor>();
        Compressor& c = *m_compressor;
        if (!c.ready) {
            // Negative window bits select raw deflate without the zlib header and trailer, as ZIP
            // entries require.
            if (deflateInit2(&c.stream, kDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
                return kZipErrorWrite;
            c.ready = true;
        } else if (deflateReset(&c.stream) != Z_OK) {
            return kZipErrorWrite;
        }
    }
    for (;;) {
        size_t got = 0;
        if (source.Read(m_buffer.data(), m_buffer.size(), got) != 0)
            return kZipErrorWrite;
        // A read of zero bytes marks the end. Deflate needs this extra round with Z_FINISH to
        // flush what it holds back; an empty file thus still yields two compressed bytes.
        const bool last = got == 0;
        read += static_cast<uint64_t>(got);
        if (read > UINT32_MAX)
            return kZipErrorWrite; // no ZIP64 here
        crc = crc32(crc, m_buffer.data(), static_cast<uInt>(got));
        if (!deflated) {
            if (last)
                break;
            if (!WriteAt(m_position + written, m_buffer.data(), static_cast<size_t>(got))) {
                m_pendingError = kZipErrorWrite;
                return kZipErrorWrite;
            }
            written += static_cast<uint64_t>(got);
            continue;
        }
        z_stream& z = m_compressor->stream;
        z.next_in = m_buffer.data();
        z.avail_in = static_cast<uInt>(got);
        int status;
        // A full output buffer may mean more output is waiting, so it is drained before m_buffer
        // is refilled. On the last round the loop also runs until Z_STREAM_END, or the stream
        // would be cut short.
        do {
            z.next_out = m_output.data();
            z.avail_out = static_cast<uInt>(m_output.size());
            status = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            if (status == Z_STREAM_ERROR)
                return kZipErrorWrite;
            const size_t produced = m_output.size() - z.avail_out;
            if (produced > 0 && !WriteAt(m_position + written, m_output.data(), produced)) {
                m_pendingError = kZipErrorWrite;
                return kZipErrorWrite;
            }
            written += produced;
        } while (z.avail_out == 0 || (last && status != Z_STREAM_END));
        if (last)
            break;
    }
    // Checked apart from the input size, because data that does not compress can grow slightly
    // under deflate.
    if (written > UINT32_MAX)
        return kZipErrorWrite;
    record.crc = static_cast<uint32_t>(crc);
    record.uncompressedSize = static_cast<uint32_t>(read);
    record.compressedSize = static_cast<uint32_t>(written);
    return kZipOk;
}

// A null name or source path counts as empty and is refused. The checks up to the first header
// write leave the archive unchanged when they fail.
uint32_t ZipArchiveWriter::Add(const char16_t* name, const char16_t* sourcePath)
{
    if (m_pendingError)
        return kZipErrorPending;
    if (m_closed || !m_file)
        return kZipErrorClosed;
    std::u16string entryName = name ? std::u16string(name) : std::u16string();
    if (entryName.size() > kMaxNameUnits)
        entryName.resize(kMaxNameUnits);
    for (char16_t& c : entryName)
        if (c == u'\\')
            c = u'/';
    const std::string utf8 = Utf16ToUtf8(entryName);
    if (utf8.empty() || utf8.size() > kMaxNameBytes)
        return kZipErrorName;

    ZipEntryRecord record;
    record.method = IsStoredName(utf8) ? kMethodStored : kMethodDeflated;
    const std::string native = sourcePath ? FilePath(sourcePath).GetNativePath() : std::string();
    // No ZIP64 here: a larger file cannot be an entry.
    nubo::system::RegularFileOptions limits;
    limits.maxBytes = UINT32_MAX;
    nubo::system::RegularFileReader source;
    if (native.empty() || source.Open(native, limits) != 0)
        return kZipErrorOpen;
    const nubo::system::RegularFileInfo& info = source.GetInfo();
    // The owner's write bit decides the attributes below: a writable file gets 0x81800020, a
    // read-only one 0x81000021.
    const bool writable = (info.permissions & 0200) != 0;
    record.versionMadeBy = kVersionMadeBy;
    record.versionNeeded = kVersionNeeded;
    record.flags = kFlagSizesLater;
    bool ascii = true;
    for (unsigned char c : utf8)
        ascii = ascii && c < 0x80;
    if (!ascii)
        record.flags |= kFlagUtf8Name; // readers take the name as UTF-8, not as an old code page
    record.dosTime = DosTimeOf(static_cast<time_t>(info.modifiedSeconds));
    record.uncompressedSize = static_cast<uint32_t>(info.size);
    record.compressedSize = record.method == kMethodStored ? record.uncompressedSize : 0;
    record.name = utf8;
    record.modifyTime = UnixSeconds(info.modifiedSeconds);
    record.accessTime = UnixSeconds(info.accessedSeconds);
    record.createTime = UnixSeconds(info.changedSeconds);
    // The archive attribute and read-only in the low byte, the Unix file mode in the high word.
    record.externalAttributes = (0x20u | (writable ? 0u : 0x01u)) | (0x8000u | 0x0100u | (writable ? 0x0080u : 0u))
                                                                        << 16;
    // Header offsets have 32 bits in the central directory. Close applies the same limit to the
    // directory's start.
    if (m_position > UINT32_MAX) {
        return kZipErrorWrite;
    }
    record.headerOffset = static_cast<uint32_t>(m_position);

    if (!WriteLocalHeader(record, m_position)) {
        m_pendingError = kZipErrorWrite;
        return kZipErrorWrite;
    }
    // For a name of 5 bytes the data begins 30 + 5 + 17 = 52 bytes behind the header's start.
    m_position += kLocalHeaderSize + record.name.size() + kLocalExtraSize;
    uint64_t written = 0;
    const uint32_t copied = CopyData(source, record, written);
    source.Close();
    // Done before the result is checked: the bytes of a failed entry stay in the file as a gap
    // that no directory record points to, and the next entry starts behind them.
    m_position += written;
    if (copied != kZipOk)
        return copied;
    // The sizes are now known, so the header must no longer announce them for later. The UTF-8
    // flag stays, and name and extra field keep their lengths, so the rewritten header covers
    // exactly the first one and does not touch the data.
    record.flags &= static_cast<uint16_t>(~kFlagSizesLater);
    if (record.method == kMethodDeflated)
        record.flags |= kFlagMaximumCompression;
    if (!WriteLocalHeader(record, record.headerOffset)) {
        m_pendingError = kZipErrorWrite;
        return kZipErrorWrite;
    }
    // Reached only when header and data are complete, so the central directory never lists a
    // partial entry.
    m_records.push_back(std::move(record));
    return kZipOk;
}

// After a pending error no directory is written, but the file is still cut to length and closed. A
// repeated call finds no file and returns kZipOk, so the first result is the one to keep.
uint32_t ZipArchiveWriter::Close()
{
    uint32_t result = kZipOk;
    if (!m_closed && m_file) {
        const uint64_t directoryStart = m_position;
        std::vector<uint8_t> header;
        bool ok = m_pendingError == 0;
        for (const ZipEntryRecord& record : m_records) {
            if (!ok)
                break;
            header.clear();
            Put32(header, 0x02014B50);
            Put16(header, record.versionMadeBy);
            Put16(header, record.versionNeeded);
            Put16(header, record.flags);
            Put16(header, record.method);
            Put32(header, record.dosTime);
            Put32(header, record.crc);
            Put32(header, record.compressedSize);
            Put32(header, record.uncompressedSize);
            Put16(header, static_cast<uint32_t>(record.name.size()));
            Put16(header, kCentralExtraSize);
            Put16(header, 0); // comment
            Put16(header, 0); // disk
            Put16(header, record.internalAttributes);
            Put32(header, record.externalAttributes);
            Put32(header, record.headerOffset);
            header.insert(header.end(), record.name.begin(), record.name.end());
            PutTimestampField(header, record, true);
            // The position moves only after a successful write, so its distance from
            // directoryStart is the directory size that the end record needs.
            ok = WriteAt(m_position, header.data(), header.size());
            if (ok)
                m_position += header.size();
        }
        // The end record has 32 bits for the directory's offset and 16 for the entry count, so
        // 65535 entries are the most it can state.
        if (ok && (directoryStart > UINT32_MAX || m_records.size() > 0xFFFF))
            ok = false;
        if (ok) {
            header.clear();
            Put32(header, 0x06054B50);
            // Both disk numbers are 0 because the archive is a single file.
            Put16(header, 0);
            Put16(header, 0);
            Put16(header, static_cast<uint32_t>(m_records.size()));
            Put16(header, static_cast<uint32_t>(m_records.size()));
            Put32(header, static_cast<uint32_t>(m_position - directoryStart));
            Put32(header, static_cast<uint32_t>(directoryStart));
            Put16(header, 0);
            ok = header.size() == kEndRecordSize && WriteAt(m_position, header.data(), header.size());
            if (ok)
                m_position += header.size();
        }
        if (!ok)
            result = kZipErrorWrite;
    }
    m_closed = true;
    if (m_file) {
        // Whatever stood in the file before is cut off behind what this archive wrote.
        if (m_file->Truncate(m_position) != 0 || m_file->Close() != 0)
            result = kZipErrorWrite;
        m_file.reset();
    }
    return result;
}

// Results of Add are ignored, yet a failed archive write still surfaces through Close. Files of
// the same name from different folders become separate entries with equal names, and an empty list
// gives an archive of just the 22-byte end record.
bool ZipFiles(const FilePathList& files, const FilePath& archive)
{
    ZipArchiveWriter writer;
    if (writer.Create(archive.GetText()) != kZipOk)
        return false;
    for (size_t i = 0; i < files.Count(); ++i) {
        const FilePath* file = files.Get(i);
        if (file)
            writer.Add(file->GetFileName(false).c_str(), file->GetText()); // a file that fails is left out
    }
    return writer.Close() == kZipOk;
}
