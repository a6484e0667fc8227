#include "core/ZipExtractor.h"

#include "core/FilePath.h"
#include "core/TextConversion.h"

#include "platform/system/FolderHandle.h"
#include "platform/system/OutputFile.h"

#include <unzip.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <string_view>

namespace {

constexpr size_t kTransferSize = 16384;
constexpr unsigned kHostUnix = 3;
// The file-type bits of a Unix mode as archives made on Unix store it.
constexpr uLong kUnixTypeMask = 0170000;
constexpr uLong kUnixSymbolicLink = 0120000;

unzFile OpenArchive(const FilePath& archive)
{
    const std::string native = archive.GetNativePath();
    if (native.empty())
        return nullptr;
    unzFile file = unzOpen64(native.c_str());
    if (!file)
        file = unzOpen64(native.c_str()); // one more try: the file may still be being closed by its writer
    return file;
}

bool IsDriveName(std::string_view component)
{
    return component.size() >= 2 && component[1] == ':' &&
           ((component[0] >= 'A' && component[0] <= 'Z') || (component[0] >= 'a' && component[0] <= 'z'));
}

// The folders and the file name of an entry; false for a name that could lead anywhere but below
// the destination.
bool SplitEntryName(const std::string& name, std::vector<std::string>& folders, std::string& file)
{
    // The name is read with its stored length, but the system calls stop at a NUL: "..\0" would
    // pass every check below and then be opened as "..".
    if (name.empty() || name.find('\0') != std::string::npos || !IsValidUtf8(name) || name[0] == '/' || name[0] == '\\')
        return false;
    folders.clear();
    std::string part;
    auto take = [&](bool isFolder) {
        if (part == ".." || IsDriveName(part))
            return false;
        if (isFolder) {
            if (!part.empty() && part != ".")
                folders.push_back(part);
        } else {
            file = part == "." ? std::string() : part;
        }
        part.clear();
        return true;
    };
    for (char c : name) {
        if (c == '/' || c == '\\') {
            if (!take(true))
                return false;
        } else {
            part += c;
        }
    }
    return take(false);
}

// The archive's local time of an entry in seconds since 1970; false when it names no time.
bool DosToSeconds(uLong dosDate, int64_t& seconds)
{
    struct tm parts {};
    const uint32_t date = static_cast<uint32_t>(dosDate >> 16);
    const uint32_t time = static_cast<uint32_t>(dosDate & 0xFFFF);
    parts.tm_year = static_cast<int>((date >> 9) & 0x7F) + 80;
    parts.tm_mon = static_cast<int>((date >> 5) & 0x0F) - 1;
    parts.tm_mday = static_cast<int>(date & 0x1F);
    parts.tm_hour = static_cast<int>((time >> 11) & 0x1F);
    parts.tm_min = static_cast<int>((time >> 5) & 0x3F);
    parts.tm_sec = static_cast<int>((time & 0x1F) * 2);
    parts.tm_isdst = -1; // the archive holds local time
    const time_t made = mktime(&parts);
    if (made == static_cast<time_t>(-1))
        return false;
    seconds = static_cast<int64_t>(made);
    return true;
}

struct ExtractState {
    unzFile archive = nullptr;
    const nubo::system::FolderHandle* destination = nullptr;
    bool overwrite = false;
    uint64_t entryLimit = 0;
    uint64_t totalLimit = 0;
    uint64_t total = 0;
    std::vector<uint8_t> buffer;
};

// An entry name as a person can read it in a message: control bytes (a NUL among them) are shown
// as "\xNN", and a name that is not UTF-8 keeps only its ASCII.
std::string ShownEntryName(const std::string& name)
{
    const bool utf8 = IsValidUtf8(name);
    std::string shown;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            static const char kHex[] = "0123456789ABCDEF";
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xF];
        } else if (byte >= 0x80 && !utf8) {
            shown += '?';
        } else {
            shown += c;
        }
    }
    return shown;
}

// What became of one entry.
enum class EntryOutcome {
    Unpacked, // written, or kept as it was
    Refused, // its name or kind could lead outside the destination: skipped
    Failed, // damaged, unwritable or past the bounds: the extraction ends
};

// Extracts the current entry.
EntryOutcome ExtractCurrentEntry(ExtractState& state, std::string& name)
{
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(state.archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return EntryOutcome::Failed;
    name.assign(info.size_filename, '\0');
    if (unzGetCurrentFileInfo64(state.archive, &info, name.data(), info.size_filename + 1, nullptr, 0, nullptr, 0) !=
        UNZ_OK)
        return EntryOutcome::Failed;
    name.resize(info.size_filename);
    // A symbolic link entry would point anywhere once written; it is not unpacked.
    if ((info.version >> 8) == kHostUnix && (((info.external_fa >> 16) & kUnixTypeMask) == kUnixSymbolicLink))
        return EntryOutcome::Refused;
    std::vector<std::string> folders;
    std::string fileName;
    if (!SplitEntryName(name, folders, fileName))
        return EntryOutcome::Refused;

    // Each folder is opened without following links, so an existing link cannot lead out.
    const nubo::system::FolderHandle* current = state.destination;
    nubo::system::FolderHandle below;
    for (const std::string& folder : folders) {
        nubo::system::FolderHandle next;
        const int error = current->OpenOrMakeChild(folder, next);
        // A link or a file where the folder should be leads nowhere we write; EINVAL is a name
        // the folder itself would not take.
        if (error != 0)
            return error == ELOOP || error == ENOTDIR || error == EINVAL ? EntryOutcome::Refused : EntryOutcome::Failed;
        below = std::move(next);
        current = &below;
    }
    if (fileName.empty())
        return EntryOutcome::Unpacked; // a folder entry

    const auto existing = current->GetEntryKind(fileName);
    if (existing != nubo::system::FolderHandle::EntryKind::None) {
        if (!state.overwrite)
            return EntryOutcome::Unpacked; // kept as it is
        if (existing == nubo::system::FolderHandle::EntryKind::Folder || current->RemoveEntry(fileName) != 0)
            return EntryOutcome::Failed;
    }
    if (unzOpenCurrentFile(state.archive) != UNZ_OK)
        return EntryOutcome::Failed;
    nubo::system::OutputFile out;
    if (out.CreateIn(*current, fileName, 0644) != 0) {
        unzCloseCurrentFile(state.archive);
        return EntryOutcome::Failed;
    }
    bool ok = true;
    uint64_t entryBytes = 0;
    for (;;) {
        const int got =
            unzReadCurrentFile(state.archive, state.buffer.data(), static_cast<unsigned>(state.buffer.size()));
        if (got == 0)
            break;
        if (got < 0) {
            ok = false;
            break;
        }
        entryBytes += static_cast<uint64_t>(got);
        state.total += static_cast<uint64_t>(got);
        if (entryBytes > state.entryLimit || state.total > state.totalLimit) {
            ok = false; // more than any design archive holds: treated as hostile
            break;
        }
        if (out.Write(state.buffer.data(), static_cast<size_t>(got)) != 0) {
            ok = false;
            break;
        }
    }
    // Closing the entry checks its CRC once all of it was read.
    const int closed = unzCloseCurrentFile(state.archive);
    if (ok && closed != UNZ_OK)
        ok = false;
    int64_t seconds = 0;
    if (ok && DosToSeconds(info.dosDate, seconds))
        out.SetModificationTime(seconds, 0);
    if (out.Close() != 0)
        ok = false;
    if (!ok)
        (void)current->RemoveEntry(fileName); // a damaged or cut-off file is not left behind
    return ok ? EntryOutcome::Unpacked : EntryOutcome::Failed;
}

} // namespace

bool ZipExtractor::ExtractAll(const FilePath& archive, const FilePath& destination, uint32_t flags)
{
    m_flags = flags;
    m_refused = 0;
    m_refusedNames.clear();
    unzFile file = OpenArchive(archive);
    if (!file)
        return false;
    const std::string target = destination.GetNativePath();
    nubo::system::FolderHandle folder;
    unz_global_info64 global{};
    if (folder.Open(target) != 0 || unzGetGlobalInfo64(file, &global) != UNZ_OK) {
        unzClose(file);
        return false;
    }
    ExtractState state;
    state.archive = file;
    state.destination = &folder;
    state.overwrite = (flags & kZipOverwriteExisting) != 0;
    state.entryLimit = m_entryLimit;
    state.totalLimit = m_totalLimit;
    state.buffer.resize(kTransferSize);
    // An archive whose directory itself states more than the bounds is refused before anything is
    // written; what an entry really unpacks is still counted as it goes, for an archive that lies.
    uint64_t declared = 0;
    for (int at = unzGoToFirstFile(file); at == UNZ_OK; at = unzGoToNextFile(file)) {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        declared += info.uncompressed_size;
        if (info.uncompressed_size > m_entryLimit || declared > m_totalLimit) {
            unzClose(file);
            return false;
        }
    }
    bool ok = true;
    int step = unzGoToFirstFile(file);
    if (step != UNZ_OK && global.number_entry > 0)
        ok = false;
    while (ok && step == UNZ_OK) {
        // A refused entry is left out and the rest still unpacked; a failed one ends it all.
        std::string name;
        const EntryOutcome outcome = ExtractCurrentEntry(state, name);
        if (outcome == EntryOutcome::Failed) {
            ok = false;
            break;
        }
        if (outcome == EntryOutcome::Refused) {
            ++m_refused;
            m_refusedNames.push_back(ShownEntryName(name));
        }
        step = unzGoToNextFile(file);
        if (step != UNZ_OK && step != UNZ_END_OF_LIST_OF_FILE)
            ok = false;
    }
    return unzClose(file) == UNZ_OK && ok && m_refused == 0;
}

bool ListZipEntries(const FilePath& archive, ZipEntryNames& names)
{
    names.count = 0;
    unzFile file = OpenArchive(archive);
    if (!file)
        return false;
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(file, &global) != UNZ_OK) {
        unzClose(file);
        return false;
    }
    names.count = static_cast<int32_t>(global.number_entry);
    for (int step = unzGoToFirstFile(file); step == UNZ_OK; step = unzGoToNextFile(file)) {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        std::string name(info.size_filename, '\0');
        if (unzGetCurrentFileInfo64(file, &info, name.data(), info.size_filename + 1, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        name.resize(info.size_filename);
        auto entry = std::make_unique<WideStringBuffer>();
        entry->Assign(Utf8ToUtf16(name).c_str());
        names.names.push_back(std::move(entry));
    }
    return unzClose(file) == UNZ_OK;
}

bool ZipEntryNames::GetCommonRootFolder(WideStringBuffer* folder) const
{
    if (names.empty())
        return false;
    const std::u16string first = names[0]->GetText() ? names[0]->GetText() : u"";
    const size_t slash = first.find(u'/');
    if (slash == std::u16string::npos)
        return false;
    const std::u16string root = first.substr(0, slash + 1);
    for (const auto& name : names) {
        const std::u16string text = name->GetText() ? name->GetText() : u"";
        if (text.compare(0, root.size(), root) != 0)
            return false;
    }
    if (folder)
        folder->Assign(root.substr(0, slash).c_str());
    return true;
}

void ZipEntryNames::Clear()
{
    count = 0;
    names.clear();
}
