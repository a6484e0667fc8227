/*
 * Resets a project's metadata record, packs its help files into one binary bundle, unpacks such a
 * bundle and produces the help page for display. Bundle numbers pass through a pair of
 * little-endian helpers, and names and targets pass two checks before any file is written. Keeping
 * a bundle makes a private folder, extracts into it and leaves the help file list pointing at the
 * extracted copies, so that folder must outlive the list. Resetting therefore empties the list
 * first and then removes the folder.
 */
#include "document/services/ProjectInfo.h"

#include "core/BitReader.h"
#include "core/BitStream.h"
#include "core/HtmlWriter.h"
#include "core/TextConversion.h"
#include "platform/system/FileSystem.h"
#include "platform/system/ProcessInfo.h"
#include "platform/system/ReplacingFileWriter.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <system_error>

namespace sys = nubo::system;

namespace {

// One file of a bundle held in memory until the whole bundle has been checked. A file of length 0
// has null data.
struct BundleEntry {
    std::string name; // UTF-8
    CZR_ReaderBytes data;
    uint32_t length = 0;
};

// Exactly count bytes from the reader, or false.
bool TakeBytes(CZR_BitReader& reader, uint32_t count, CZR_ReaderBytes& out)
{
    // An empty request succeeds with a null buffer, so a caller must go by the count and not by
    // the pointer.
    if (count == 0) {
        out.reset();
        return true;
    }
    uint32_t got = 0;
    out = reader.ReadBytes(count, &got, false);
    return out && got == count;
}

// Assembles size bytes, lowest first: 0x34 then 0x12 with size 2 gives 0x1234. Size may be at most
// 4, and value is left unchanged when the bytes run out.
bool TakeLittle(CZR_BitReader& reader, uint32_t size, uint32_t& value)
{
    CZR_ReaderBytes bytes;
    if (!TakeBytes(reader, size, bytes))
        return false;
    value = 0;
    for (uint32_t i = 0; i < size; ++i)
        value |= uint32_t(bytes[i]) << (8 * i);
    return true;
}

// The inverse of TakeLittle. Size may be at most 4, the length of the local buffer, and higher
// bits of value are dropped, so callers bound their numbers beforehand.
void PutLittle(CZR_BitStream& stream, uint32_t value, int size)
{
    uint8_t bytes[4];
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    stream.WriteBytes(bytes, static_cast<uint32_t>(size));
}

// A name that lands in the folder it is written to and nowhere else, and that reads back the same.
bool IsPlainFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.size() > CZR_NuboProjectInfo::kLongestHelpName)
        return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0')
            return false;
    // Malformed UTF-8 does not survive the trip to UTF-16 and back, so such a name is refused here
    // instead of landing under a different one.
    return Utf16ToUtf8(Utf8ToUtf16(name)) == name;
}

// Makes room for a new file at target: false when something there must stay (a folder), or a link
// or file cannot be taken away.
bool ClearTarget(const std::string& target)
{
    // The no-follow test also sees a link whose destination is gone, which would otherwise count
    // as a free place.
    if (!sys::PathExistsNoFollow(target))
        return true;
    if (sys::IsRealDirectory(target))
        return false;
    if (sys::IsSymlink(target))
        return sys::RemoveFile(target) == 0;
    // A file that cannot be deleted is still replaced by the write, which renames over it.
    sys::RemoveFile(target);
    return !sys::IsSymlink(target) && !sys::IsRealDirectory(target);
}

// Replacement is allowed only if something still stands at target after ClearTarget. The file
// counts as written only once Commit succeeds.
bool WriteNewFile(const std::string& target, const uint8_t* bytes, uint32_t length)
{
    sys::ReplacingFileWriter out;
    sys::ReplacingFileOptions options;
    options.replace = sys::PathExistsNoFollow(target);
    return out.Open(target, options) && out.Write(bytes, length) && out.Commit();
}

constexpr const char* kHelpPageStart =
    "<html><head><style>"
    "body,html {color: #000;font-family: Verdana, Arial, Tahoma, sans-serif;background-color: #dad8c5;"
    "font-size:10px;}"
    "#hint_header {}"
    "#hint_header h3 {margin-bottom:0px}"
    "#hint_header hr {margin-top:2px;margin-bottom:6px;color:#960;}"
    "</style></head><body><div id=\"hintheader\"><h3>";

} // namespace

// Builds the name only; nothing is created on disk. The precision limits cap the stem at 40 and
// the extension at 10 bytes, which keeps the whole name within the buffer.
FilePath MakeUniqueTempPath(const char* stem, const char* extension)
{
    // Seeded from the system's entropy, so two running copies never walk the same names.
    static std::mt19937_64 generator = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    char name[128];
    std::snprintf(name, sizeof name, "%.40s_%d_%016llx%.10s", stem ? stem : "", nubo::system::ProcessId(),
                  static_cast<unsigned long long>(generator()), extension ? extension : "");
    FilePath path;
    if (!path.SetInTempFolder(Utf8ToUtf16(name).c_str(), true))
        path.Set(u"");
    return path;
}

void CZR_NuboProjectInfo::Reset()
{
    cutType = 0;
    for (WideStringBuffer* text : {&title, &category, &description, &email, &website, &notes, &author})
        text->Assign(u"");
    for (WideStringBuffer& keyword : keywords)
        keyword.Assign(u"");
    projectId = 0;
    ClearAttachments();
    helpKind = 0;
    helpText.Assign(u"");
    ClearHelpFiles();
    RemovePrivateHelpFolder();
    firstPath.Set(u"");
}

bool CZR_NuboProjectInfo::HasNotes() const
{
    return !title.IsEmpty() || !notes.IsEmpty() || !email.IsEmpty() || !website.IsEmpty() || !author.IsEmpty();
}

// Each marked entry found replaces the one held before it, which is freed: with marks 1, 0, 1 the
// third attachment survives. Null entries are passed over.
void CZR_NuboProjectInfo::ClearAttachments()
{
    std::unique_ptr<CZR_NuboProjectAttachment> kept;
    for (auto& entry : attachments)
        if (entry && entry->keep)
            kept = std::move(entry);
    attachments.clear();
    if (kept)
        attachments.push_back(std::move(kept));
}

// ---- Help bundle --------------------------------------------------------------------------------

bool CZR_NuboProjectInfo::WriteHelpBundle(CZR_BitStream& stream) const
{
    // Count and block length precede the entries in the stream, so the entries are gathered here
    // first and both numbers are known when written. A file "a.html" of 5 bytes takes 1 + 6 + 4 +
    // 5 = 16 bytes of the block.
    CZR_BitStreamLittleEndian block;
    uint32_t count = 0;
    for (const FilePath& file : helpFiles) {
        if (count == kMostHelpFiles)
            break;
        const std::string name = Utf16ToUtf8(file.GetFileName(false));
        // Skipped before counting, since the count must match the entries that follow; the length
        // has to fit its single byte.
        if (name.size() > kLongestHelpName)
            continue;
        ++count;
        PutLittle(block, static_cast<uint32_t>(name.size()), 1);
        block.WriteBytes(name.data(), static_cast<uint32_t>(name.size()));
        std::unique_ptr<uint8_t[]> data;
        size_t size = 0;
        // Also covers a file too large for the 32-bit length field: its name stays in the bundle
        // with no data.
        if (file.IsEmpty() || sys::ReadFileBytes(file.GetNativePath(), data, size) != 0 || size > UINT32_MAX)
            size = 0;
        PutLittle(block, static_cast<uint32_t>(size), 4);
        if (size > 0)
            block.WriteBytes(data.get(), static_cast<uint32_t>(size));
    }
    PutLittle(stream, count, 2);
    PutLittle(stream, block.GetByteCount(), 4);
    stream.WriteBytes(block.GetBuffer(), block.GetByteCount());
    return true;
}

bool CZR_NuboProjectInfo::ExtractHelpBundle(CZR_BitReader& reader, const FilePath& folder)
{
    if (folder.IsEmpty() || !sys::IsDirectory(folder.GetNativePath()))
        return false;
    // The whole bundle is read and checked before the first file is written.
    uint32_t count = 0;
    uint32_t blockLength = 0;
    if (!TakeLittle(reader, 2, count) || !TakeLittle(reader, 4, blockLength))
        return false;
    std::vector<BundleEntry> entries;
    entries.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        BundleEntry entry;
        uint32_t nameLength = 0;
        CZR_ReaderBytes name;
        if (!TakeLittle(reader, 1, nameLength) || !TakeBytes(reader, nameLength, name))
            return false;
        entry.name.assign(reinterpret_cast<const char*>(name.get()), nameLength);
        // The name is checked before its data is read. An empty name fails here too, so a zero
        // name length refuses the whole bundle.
        if (!IsPlainFileName(entry.name) || !TakeLittle(reader, 4, entry.length) ||
            !TakeBytes(reader, entry.length, entry.data))
            return false;
        entries.push_back(std::move(entry));
    }

    // The old list is dropped only now, after every check has passed. From here a file that cannot
    // be written is left out of the list without failing the call.
    ClearHelpFiles();
    std::set<std::string> listed;
    for (const BundleEntry& entry : entries) {
        FilePath target;
        target.JoinFolder(Utf8ToUtf16(entry.name).c_str(), folder);
        const std::string native = target.GetNativePath();
        if (!ClearTarget(native) || !WriteNewFile(native, entry.data.get(), entry.length))
            continue;
        // A name given twice keeps its last data and one place in the list.
        if (listed.insert(entry.name).second)
            helpFiles.push_back(target);
    }
    return true;
}

bool CZR_NuboProjectInfo::WriteHelpPage(const FilePath& folder) const
{
    if (helpKind == kProjectHelpText) {
        FilePath page;
        page.JoinFolder(u"index.html", folder);
        CZR_HtmlWriter writer;
        if (!writer.Open(page, 0, true))
            return false;
        writer.WriteNarrow(kHelpPageStart);
        // Title and text are escaped, so characters such as < show as typed and cannot become
        // markup.
        writer.WriteHtmlEscaped(title.ToUtf8String().c_str());
        writer.WriteNarrow("</h3><hr/></div>");
        writer.WriteHtmlEscaped(helpText.ToUtf8String().c_str());
        writer.WriteNarrow("</body></html>");
        return writer.Close();
    }
    if (helpKind == kProjectHelpFiles) {
        for (const FilePath& file : helpFiles) {
            FilePath target;
            target.JoinFolder(file.GetFileName(false).c_str(), folder);
            // A help file already in the folder, as when the private folder itself is displayed,
            // must not be copied onto itself.
            if (target.Equals(file))
                continue;
            const std::string native = target.GetNativePath();
            // Removing a link first makes the copy create a file in the folder instead of writing
            // to wherever the link leads.
            if (sys::IsSymlink(native))
                sys::RemoveFile(native);
            if (!file.CopyTo(folder, nullptr, true))
                return false;  // a help page that cannot be shown whole is not shown
        }
        return true;
    }
    return false;
}

// The previous bundle is discarded before the new one is read, so a failure leaves the record with
// no help files and no private folder.
bool CZR_NuboProjectInfo::KeepHelpBundle(CZR_BitReader& reader)
{
    ClearHelpFiles();
    RemovePrivateHelpFolder();
    const FilePath folder = MakeUniqueTempPath("help", "");
    // Mode 0700 gives access to the owner alone.
    if (folder.IsEmpty() || sys::MakeDirectory(folder.GetNativePath(), 0700) != 0)
        return false;
    // Recorded before extraction so that RemovePrivateHelpFolder can find the folder if the bundle
    // is refused.
    m_privateHelpFolder = folder;
    if (ExtractHelpBundle(reader, folder))
        return true;
    RemovePrivateHelpFolder();
    return false;
}

void CZR_NuboProjectInfo::RemovePrivateHelpFolder()
{
    if (m_privateHelpFolder.IsEmpty())
        return;
    // The folder is this record's own: its files go with it. Links inside are removed as links.
    std::error_code error;
    // The error_code overload reports failure without throwing filesystem errors, which matters
    // because the destructor reaches this through Reset. The path is forgotten even if the removal
    // fails.
    std::filesystem::remove_all(m_privateHelpFolder.GetNativePath(), error);
    m_privateHelpFolder.Set(u"");
}
