// ZIP archives: what we write is read by unzip and Python's zipfile, compresses exactly as zlib does
// at level 8, and keeps the format's fields; extraction unpacks folders and keeps files, and no
// hostile archive (escaping names, links, bad CRC, bombs) writes outside its destination.

#include "core/FilePath.h"
#include "core/ZipArchiveWriter.h"
#include "core/ZipExtractor.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <memory>

namespace unity_ZipArchiveTest {

namespace fs = std::filesystem;

namespace {

// ZIP fields are little-endian. Each byte goes through uint8_t so that values from 0x80 up are not
// sign-extended, and the top byte is widened to uint32_t before its shift so it cannot reach the
// sign bit of an int. The caller must keep at + 3 inside the string.
uint32_t Read32(const std::string& bytes, size_t at)
{
    return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
           static_cast<uint8_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
}

// Same byte order as Read32, for the two-byte fields such as flags and name lengths; at + 1 must
// be inside the string.
uint16_t Read16(const std::string& bytes, size_t at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

// Runs a Python check script given as text; its exit status.
int RunPython(const fs::path& folder, const std::string& script, const std::vector<std::string>& args)
{
    // The script is left in the given folder, so a test that compares a folder's contents must
    // look at a subfolder and not at this one. A failed assert in the script raises an exception
    // and makes the exit status non-zero.
    const fs::path file = folder / "check.py";
    WriteFileText(file, script);
    // The script sees args from sys.argv[1] on, as sys.argv[0] is its own path.
    std::vector<std::string> argv{"python3", file.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv);
}

// The fixed seed gives the same text on each run, so a failure can be repeated. The size is exact
// because one character is added per step.
std::string Pseudorandom(size_t size)
{
    std::string text;
    uint32_t state = 12345;
    for (size_t i = 0; i < size; ++i) {
        // Unsigned arithmetic wraps at 32 bits, which the generator relies on. The character is
        // picked from the upper half, since the low bits of such a generator repeat in short
        // cycles; 13 is the number of characters in the alphabet.
        state = state * 1103515245 + 12345;
        // Words from a small alphabet compress like real text rather than like noise.
        text += static_cast<char>("abcdefgh <>/\n"[(state >> 16) % 13]);
    }
    return text;
}

// Sets a file's modification time to the given UTC clock time of 2021-06-15.
void SetModified(const fs::path& path, int hour, int minute, int second)
{
    struct tm parts {};
    // struct tm counts years from 1900 and months from 0, so 121 and 5 mean June 2021.
    parts.tm_year = 121;
    parts.tm_mon = 5;
    parts.tm_mday = 15;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // timegm reads the parts as UTC whatever TZ is set to, so the stored time does not depend on
    // the machine's zone.
    const time_t when = timegm(&parts);
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Checks names and their order, contents and compression method. For deflated entries it also
// compresses the data again as raw deflate and compares the bytes: they start after the fixed
// 30-byte local header, the name in UTF-8 and 17 more bytes. A change to the local header's extra
// data must be matched here.
const char* kZipCheck = R"PY(
import sys, zipfile, zlib
archive, folder = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(archive) as z:
    assert z.testzip() is None
    names = [i.filename for i in z.infolist()]
    assert names == ["design.zip", "cut.svg", "empty.txt", "Caf\u00e9 \u00fc.svg"], names
    for info in z.infolist():
        data = open(folder + "/" + info.filename, "rb").read()
        assert z.read(info) == data, info.filename
        if info.compress_type == zipfile.ZIP_DEFLATED:
            c = zlib.compressobj(8, zlib.DEFLATED, -15)
            expected = c.compress(data) + c.flush()
            raw = open(archive, "rb").read()
            start = info.header_offset + 30 + len(info.filename.encode()) + 17
            assert raw[start:start + info.compress_size] == expected, info.filename
    assert z.getinfo("design.zip").compress_type == zipfile.ZIP_STORED
    assert z.getinfo("cut.svg").compress_type == zipfile.ZIP_DEFLATED
    assert z.getinfo("empty.txt").file_size == 0
)PY";

} // namespace

TEST(ZipArchive, WrittenArchivesAreReadByOtherTools)
{
    const fs::path folder = TestFolder();
    // The .zip name is what makes this entry stored instead of deflated, although its text would
    // compress well.
    WriteFileText(folder / "design.zip", Pseudorandom(5000));
    WriteFileText(folder / "cut.svg", Pseudorandom(200000));
    WriteFileText(folder / "empty.txt", "");
    WriteFileText(folder / "Caf\u00e9 \u00fc.svg", "<svg/>");
    FilePathList files;
    // missing.svg is never created. ZipFiles still succeeds, and the script's list of four names
    // shows that the missing file left no entry behind.
    for (const char* name : {"design.zip", "cut.svg", "empty.txt", "missing.svg", "Caf\u00e9 \u00fc.svg"})
        files.Add(PathOf(folder / name));
    const fs::path archive = folder / "out" / "1_Upload_2.zip";
    // ZipFiles does not create the archive's parent folder, so it has to exist first.
    fs::create_directories(archive.parent_path());
    ASSERT_TRUE(ZipFiles(files, PathOf(archive))) << "a file that cannot be read is left out";
    EXPECT_EQ(RunProgram({"unzip", "-tq", archive.string()}), 0);
    EXPECT_EQ(RunPython(folder, kZipCheck, {archive.string(), folder.string()}), 0);

    // The central directory of the non-ASCII name says it is UTF-8; the others do not.
    const std::string bytes = ReadFileText(archive);
    // The end record is 22 bytes when the archive has no comment, and the directory's offset is at
    // byte 16 of it, which is 6 bytes before the end.
    const size_t directory = Read32(bytes, bytes.size() - 6);
    size_t at = directory;
    std::vector<uint16_t> flags;
    std::vector<uint32_t> attributes;
    // The loop walks the directory entries by their signature and stops at the end record, which
    // has a different one.
    while (Read32(bytes, at) == 0x02014B50) {
        EXPECT_EQ(Read16(bytes, at + 4), 0x0B17);
        flags.push_back(Read16(bytes, at + 8));
        attributes.push_back(Read32(bytes, at + 38));
        // An entry is 46 fixed bytes followed by its name and extra field. Its comment length is
        // not added, so this walk depends on entries without comments.
        at += 46 + Read16(bytes, at + 28) + Read16(bytes, at + 30);
    }
    // In the order the files were added: the stored entry has no flags, the deflated ones have
    // 0x0002, even the empty file, and the accented name adds 0x0800, the format's mark for UTF-8.
    EXPECT_EQ(flags, (std::vector<uint16_t>{0x0000, 0x0002, 0x0002, 0x0802}));
    // Index 1 is cut.svg. The upper half is the Unix mode 0100600, a regular file its owner may
    // read and write; the low byte 0x20 is the DOS archive bit.
    EXPECT_EQ(attributes[1], 0x81800020u) << "a writable file";
}

TEST(ZipArchive, EmptyListEndRecordAndTimes)
{
    const fs::path folder = TestFolder();
    FilePathList none;
    ASSERT_TRUE(ZipFiles(none, PathOf(folder / "empty.zip")));
    // An archive without entries is just the 22-byte end record.
    EXPECT_EQ(fs::file_size(folder / "empty.zip"), 22u);
    EXPECT_EQ(RunPython(folder, "import sys, zipfile\nassert zipfile.ZipFile(sys.argv[1]).namelist() == []\n",
                        {(folder / "empty.zip").string()}),
              0);

    // DOS time is local time: with the zone set to UTC, 10:20:31 is hour 10 and seconds field 15.
    auto zone = std::make_unique<ScopedEnvironment>("TZ", "UTC");
    // localtime_r is not required to look at TZ again by itself, so the new zone is applied here
    // before any time is converted.
    tzset();
    WriteFileText(folder / "a.txt", "x");
    SetModified(folder / "a.txt", 10, 20, 31);
    // Without write permission the entry must get the read-only attribute that is checked further
    // down.
    chmod((folder / "a.txt").c_str(), 0444);
    ZipArchiveWriter writer;
    ASSERT_EQ(writer.Create(PathOf(folder / "t.zip").GetText()), kZipOk);
    EXPECT_EQ(writer.Add(u"", PathOf(folder / "a.txt").GetText()), kZipErrorName);
    // The limit applies to the encoded name: 200 characters of two bytes each make 400 bytes, so
    // counting characters would give a wrong answer.
    EXPECT_EQ(writer.Add(std::u16string(200, u'\u00e9').c_str(), PathOf(folder / "a.txt").GetText()), kZipErrorName)
        << "400 UTF-8 bytes do not fit a name";
    // Backslashes in the entry name become slashes, the separator the ZIP format uses.
    EXPECT_EQ(writer.Add(u"sub\\a.txt", PathOf(folder / "a.txt").GetText()), kZipOk);
    // The two refused names left no record, so the accepted file is the first and only one.
    ASSERT_EQ(writer.GetRecords().size(), 1u);
    const ZipEntryRecord& record = writer.GetRecords()[0];
    EXPECT_EQ(record.name, "sub/a.txt");
    // The low half holds the time with seconds in units of two: 31 / 2 is 15. The hour is in the
    // top five bits of that half.
    EXPECT_EQ(record.dosTime & 0x1F, 15u);
    EXPECT_EQ((record.dosTime >> 11) & 0x1F, 10u);
    // The upper half is the date, with years counted from 1980: 2021 gives 41, then month 6 and
    // day 15.
    EXPECT_EQ(record.dosTime >> 16, (41u << 9) | (6u << 5) | 15u);
    // Mode 0100400 in the upper half, and below it the read-only bit 0x01 added to the archive bit
    // 0x20.
    EXPECT_EQ(record.externalAttributes, 0x81000021u) << "read-only";
    EXPECT_EQ(writer.Close(), kZipOk);
    // A closed writer refuses further files with the same code as one that never had an archive.
    EXPECT_EQ(writer.Add(u"b", PathOf(folder / "a.txt").GetText()), kZipErrorClosed);
    chmod((folder / "a.txt").c_str(), 0644);
    // zone is held by pointer so that it can end before the following tzset. In the other order
    // the C library would go on using UTC for later tests in this process.
    zone.reset();
    tzset();
}

TEST(ZipArchive, WriterFailures)
{
    const fs::path folder = TestFolder();
    FilePathList files;
    // Even an empty list has to create the archive, so a missing parent folder or a folder in the
    // archive's place is a failure.
    EXPECT_FALSE(ZipFiles(files, PathOf(folder / "no" / "such" / "a.zip")));
    EXPECT_FALSE(ZipFiles(files, PathOf(folder)));
    ZipArchiveWriter writer;
    EXPECT_EQ(writer.Add(u"a", u"/nothing"), kZipErrorClosed) << "no archive yet";
    ASSERT_EQ(writer.Create(PathOf(folder / "a.zip").GetText()), kZipOk);
    // A source that cannot be opened fails its own Add but not the archive, which still closes
    // without error after both refusals.
    EXPECT_EQ(writer.Add(u"a", PathOf(folder / "none").GetText()), kZipErrorOpen);
    EXPECT_EQ(writer.Add(u"dir", PathOf(folder).GetText()), kZipErrorOpen) << "a folder is no file";
    EXPECT_EQ(writer.Close(), kZipOk);
}

// Archives for the extraction tests, made with Python's zipfile so their names and attributes are
// exactly what a hostile archive would carry.
namespace {

// Arguments after the output path come in threes: kind, name and data. "zeros" reads the data as a
// byte count, "link" stores a symbolic link whose target is the data, "nul" puts a zero byte
// wherever the name has "#", and "file" needs no special step. Entries get the fixed time
// 2020-01-02 03:04:06, which the extraction test looks for.
const char* kMakeArchive = R"PY(
import sys, zipfile, stat
out = sys.argv[1]
nul_names = []
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    i = 2
    while i < len(sys.argv):
        kind, name, data = sys.argv[i], sys.argv[i + 1], sys.argv[i + 2]
        if kind == "zeros":
            data = bytes(int(data))
        info = zipfile.ZipInfo(name, (2020, 1, 2, 3, 4, 6))
        info.compress_type = zipfile.ZIP_DEFLATED
        if kind == "link":
            info.create_system = 3
            info.external_attr = (stat.S_IFLNK | 0o777) << 16
        z.writestr(info, data)
        if kind == "nul":
            nul_names.append(name)
        i += 3
# zipfile cuts a name at its first NUL, so a "#" stands for it and both headers are patched after,
# with the name's length as it was.
if nul_names:
    with open(out, "rb") as f:
        raw = f.read()
    for name in nul_names:
        raw = raw.replace(name.encode(), name.replace("#", "\0").encode())
    with open(out, "wb") as f:
        f.write(raw)
)PY";

// The entries are a flat list, so its length must be a multiple of three. The path is returned
// even when the script fails; the failed expectation is then reported together with whatever the
// caller finds.
fs::path MakeArchive(const fs::path& folder, const std::string& name, const std::vector<std::string>& entries)
{
    const fs::path out = folder / name;
    std::vector<std::string> args{out.string()};
    args.insert(args.end(), entries.begin(), entries.end());
    EXPECT_EQ(RunPython(folder, kMakeArchive, args), 0);
    return out;
}

// Every regular file below root, relative.
std::vector<std::string> FilesBelow(const fs::path& root)
{
    // Symbolic links are listed as well, so a link created by extraction would show up in a
    // comparison. The result is sorted because directory iteration has no fixed order.
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() || entry.is_symlink())
            out.push_back(fs::relative(entry.path(), root).string());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST(ZipExtract, FoldersKeptFilesCommonRootAndTimes)
{
    const fs::path folder = TestFolder();
    // Four entries: a file two folders deep, one that already exists at the destination, a folder
    // entry with a trailing slash and no data, and a non-ASCII name.
    const fs::path archive = MakeArchive(
        folder, "a.zip",
        {"file", "x/y/z.svg", "zz", "file", "x/kept.txt", "new", "file", "x/", "", "file", "x/w\u00e9.svg", "w"});
    const fs::path destination = folder / "dest";
    // Makes x and kept.txt beforehand, so extraction has to work inside an existing folder and
    // meet an existing file.
    fs::create_directories(destination / "x");
    WriteFileText(destination / "x" / "kept.txt", "old");
    ZipExtractor extractor;
    ASSERT_TRUE(extractor.ExtractAll(PathOf(archive), PathOf(destination), 0));
    EXPECT_EQ(ReadFileText(destination / "x" / "y" / "z.svg"), "zz");
    EXPECT_EQ(ReadFileText(destination / "x" / "kept.txt"), "old") << "flags 0 keep what exists";
    EXPECT_EQ(ReadFileText(destination / "x" / "w\u00e9.svg"), "w");
    struct stat info {};
    ASSERT_EQ(stat((destination / "x" / "y" / "z.svg").c_str(), &info), 0);
    struct tm local {};
    // ZIP times carry no zone and are taken as local time, so the result is converted back with
    // localtime_r and holds in any zone. tm_year 120 is 2020, and the even second 6 survives the
    // two-second steps.
    localtime_r(&info.st_mtim.tv_sec, &local);
    EXPECT_EQ(local.tm_year, 120);
    EXPECT_EQ(local.tm_hour, 3);
    EXPECT_EQ(local.tm_sec, 6);
    // The same archive is unpacked over its own result, and this time the existing file is
    // replaced.
    ASSERT_TRUE(extractor.ExtractAll(PathOf(archive), PathOf(destination), kZipOverwriteExisting));
    EXPECT_EQ(ReadFileText(destination / "x" / "kept.txt"), "new");

    // Names of any length: 40 folders of 20 characters, far past the old 511-byte buffer.
    std::string longName;
    // The full name has 808 characters, but each folder is just 19 letters plus a slash, well
    // within the length a file system allows for one component.
    for (int i = 0; i < 40; ++i)
        longName += std::string(19, static_cast<char>('a' + i % 26)) + "/";
    longName += "deep.svg";
    const fs::path deep = MakeArchive(folder, "deep.zip", {"file", longName, "d"});
    ASSERT_TRUE(extractor.ExtractAll(PathOf(deep), PathOf(destination), 0));
    EXPECT_EQ(ReadFileText(destination / longName), "d");
    ZipEntryNames deepNames;
    ASSERT_TRUE(ListZipEntries(PathOf(deep), deepNames));
    ASSERT_EQ(deepNames.names.size(), 1u);
    EXPECT_EQ(deepNames.names[0]->ToUtf8String(), longName);

    ZipEntryNames names;
    ASSERT_TRUE(ListZipEntries(PathOf(archive), names));
    // The folder entry "x/" is counted too, so four entries are listed although three of them are
    // files.
    EXPECT_EQ(names.count, 4);
    ASSERT_EQ(names.names.size(), 4u);
    EXPECT_EQ(std::u16string(names.names[3]->GetText()), u"x/w\u00e9.svg");
    WideStringBuffer root;
    // Every entry is below x, and the result comes back without a slash.
    EXPECT_TRUE(names.GetCommonRootFolder(&root));
    EXPECT_EQ(std::u16string(root.GetText()), u"x");

    ZipEntryNames mixed;
    ASSERT_TRUE(
        ListZipEntries(PathOf(MakeArchive(folder, "b.zip", {"file", "a/b.svg", "1", "file", "d.svg", "2"})), mixed));
    // d.svg lies at the top level, so there is no common folder. The result pointer may be null
    // when only the answer matters, and a cleared list has no common folder either.
    EXPECT_FALSE(mixed.GetCommonRootFolder(nullptr));
    mixed.Clear();
    EXPECT_EQ(mixed.count, 0);
    EXPECT_FALSE(mixed.GetCommonRootFolder(nullptr));
}

TEST(ZipExtract, HostileEntriesWriteNothingOutside)
{
    struct Case {
        const char* label;
        std::vector<std::string> entries;
        std::vector<std::string> inside; // what is unpacked below the sandbox
    };
    // Each case holds exactly one entry that must be refused, which the counts below rely on. Both
    // separators are tried, since a backslash also climbs once it is treated as a slash.
    const Case cases[] = {
        {"parent", {"file", "../evil", "x"}, {}},
        {"absolute", {"file", "/tmp/abs-evil", "x"}, {}},
        {"drive", {"file", "C:\\x", "x"}, {}},
        {"climbing", {"file", "a/../../x", "x"}, {}},
        {"backslash climb", {"file", "a\\..\\..\\x", "x"}, {}},
        {"link", {"link", "ln", "/etc"}, {}},
        // "..\0" reads as ".." to the system: it must never be taken for a folder name.
        {"nul climb", {"nul", "..#/..#/nul-evil", "x"}, {}},
        {"nul in a file name", {"nul", "a#b", "x"}, {}},
        // The link is left out, so the next entry makes a real folder of that name.
        {"link then through it", {"link", "ln", "..", "file", "ln/evil", "x"}, {"dest/ln/evil"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path folder = TestFolder() / c.label;
        // The destination is one level below the sandbox, so "../evil" would land in the sandbox
        // and appear in FilesBelow. The archive and the script are kept outside it and do not
        // disturb the comparison.
        fs::create_directories(folder / "sandbox" / "dest");
        const fs::path archive = MakeArchive(folder, "h.zip", c.entries);
        ZipExtractor extractor;
        // One refused entry makes the whole result false, but extraction goes on: in the last case
        // ln/evil is still unpacked after the link is refused.
        EXPECT_FALSE(extractor.ExtractAll(PathOf(archive), PathOf(folder / "sandbox" / "dest"), 1));
        EXPECT_EQ(extractor.GetRefusedCount(), 1);
        EXPECT_EQ(extractor.GetRefusedNames().size(), 1u);
        EXPECT_EQ(FilesBelow(folder / "sandbox"), c.inside);
        // This name climbs two levels, past the sandbox, where FilesBelow would not see it.
        EXPECT_FALSE(fs::exists(folder / "nul-evil"));
        // Picks the case whose name starts with ".." and holds zero bytes. The refused name shows
        // each of them as the visible text \x00 instead of being cut off at the first.
        if (c.entries[0] == "nul" && c.entries[1][0] == '.')
            EXPECT_EQ(extractor.GetRefusedNames().at(0), "..\\x00/..\\x00/nul-evil") << "named as it is stored";
    }
    EXPECT_FALSE(fs::exists("/tmp/abs-evil"));

    // A link planted in the destination beforehand does not lead out either.
    const fs::path folder = TestFolder() / "planted";
    fs::create_directories(folder / "dest");
    fs::create_directories(folder / "outside");
    // Here the names in the archive are harmless and the danger is already on disk. "sub" is a
    // link used as a parent folder, while "f" is a link in the place of the file itself and points
    // to a file that does not exist yet.
    fs::create_directory_symlink(folder / "outside", folder / "dest" / "sub");
    fs::create_symlink(folder / "outside" / "f", folder / "dest" / "f");
    ZipExtractor extractor;
    // sub/evil would pass through the link into the outside folder, so the entry is refused even
    // though overwriting is not the question.
    EXPECT_FALSE(extractor.ExtractAll(PathOf(MakeArchive(folder, "p.zip", {"file", "sub/evil", "x"})),
                                      PathOf(folder / "dest"), 1));
    EXPECT_EQ(extractor.GetRefusedCount(), 1);
    EXPECT_TRUE(extractor.ExtractAll(PathOf(MakeArchive(folder, "q.zip", {"file", "f", "y"})), PathOf(folder / "dest"),
                                     kZipOverwriteExisting))
        << "the link itself is replaced";
    // Writing through the link f would have created outside/f, so an empty folder shows that the
    // link was replaced by a regular file.
    EXPECT_TRUE(fs::is_empty(folder / "outside"));
    EXPECT_EQ(ReadFileText(folder / "dest" / "f"), "y");
}

// What `unzip -l` lists of an archive, less the names that lead out of the destination and the
// folder entries, must be exactly the files on disk.
const char* kUnzipListCheck = R"PY(
import os, subprocess, sys
archive, dest = sys.argv[1], sys.argv[2]
lines = subprocess.run(["unzip", "-l", archive], capture_output=True, text=True, check=True).stdout.splitlines()
dashes = [i for i, line in enumerate(lines) if line.startswith("-----")]
listed = [line.split(None, 3)[3] for line in lines[dashes[0] + 1:dashes[1]]]
good = sorted(n for n in listed if not n.endswith("/") and not n.startswith("/") and ".." not in n.split("/"))
found = sorted(os.path.relpath(os.path.join(root, f), dest) for root, _, files in os.walk(dest) for f in files)
assert found == good, (found, good)
)PY";

TEST(ZipExtract, UnpacksTheGoodEntriesUnzipLists)
{
    struct Case {
        const char* label;
        std::vector<std::string> names;
        int refused;
    };
    // The last two cases put refused names between good ones, so stopping at the first refusal
    // would leave files missing from the comparison.
    const Case cases[] = {
        {"common root", {"root/", "root/a.svg", "root/sub/b.svg"}, 0},
        {"no root", {"a.svg", "sub/b.svg", "c.svg"}, 0},
        {"parent between good ones", {"a.svg", "../x.svg", "b/c.svg", "d.svg"}, 1},
        {"absolute names", {"/tmp/nubo-zip-abs.svg", "a.svg", "root/../../y.svg", "b.svg"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path folder = TestFolder() / c.label;
        fs::create_directories(folder / "dest");
        std::vector<std::string> entries;
        for (const std::string& name : c.names)
            entries.insert(entries.end(), {"file", name, name.back() == '/' ? "" : "<svg/>"});
        const fs::path archive = MakeArchive(folder, "a.zip", entries);
        ZipExtractor extractor;
        // The result is true exactly when nothing was refused; the good entries are unpacked in
        // either case.
        EXPECT_EQ(extractor.ExtractAll(PathOf(archive), PathOf(folder / "dest"), 0), c.refused == 0);
        EXPECT_EQ(extractor.GetRefusedCount(), c.refused);
        // The script is written to the case's folder and not to dest, so it does not count as an
        // unpacked file.
        EXPECT_EQ(RunPython(folder, kUnzipListCheck, {archive.string(), (folder / "dest").string()}), 0);
        // From dest, both "../x.svg" and "root/../../y.svg" lead to this folder, which is where a
        // stray file would appear.
        EXPECT_FALSE(fs::exists(folder / "x.svg"));
        EXPECT_FALSE(fs::exists(folder / "y.svg"));
    }
    EXPECT_FALSE(fs::exists("/tmp/nubo-zip-abs.svg"));
}

TEST(ZipExtract, DamagedMissingAndOversized)
{
    const fs::path folder = TestFolder();
    ZipExtractor extractor;
    // A valid archive, so the failure that follows comes from the missing destination, which
    // ExtractAll does not create.
    const fs::path good = MakeArchive(folder, "g.zip", {"file", "a.txt", std::string(1000, 'a')});
    fs::create_directories(folder / "d1");
    EXPECT_FALSE(extractor.ExtractAll(PathOf(good), PathOf(folder / "missing"), 0)) << "no destination";
    EXPECT_FALSE(extractor.ExtractAll(PathOf(folder / "none.zip"), PathOf(folder / "d1"), 0));
    ZipEntryNames names;
    EXPECT_FALSE(ListZipEntries(PathOf(folder / "none.zip"), names));
    // Starts with the signature of a local file header but has no central directory, so a matching
    // beginning is not enough for listing or extraction.
    WriteFileText(folder / "junk.zip", "PK\x03\x04 not really an archive");
    EXPECT_FALSE(ListZipEntries(PathOf(folder / "junk.zip"), names));
    EXPECT_FALSE(extractor.ExtractAll(PathOf(folder / "junk.zip"), PathOf(folder / "d1"), 0));

    // A stored entry with one data byte changed fails its CRC; the file is not left behind.
    const fs::path stored = folder / "s.zip";
    // zipfile stores entries without compression by default, so the data begins right after the
    // 30-byte header and the 5-byte name. Flipping the lowest bit there turns "h" into "i" and
    // leaves sizes and headers intact, so the CRC alone reveals the change.
    EXPECT_EQ(RunPython(folder,
                        "import sys, zipfile\n"
                        "with zipfile.ZipFile(sys.argv[1], 'w') as z: z.writestr('s.txt', 'hello world')\n"
                        "b = bytearray(open(sys.argv[1], 'rb').read()); b[30 + 5] ^= 1\n"
                        "open(sys.argv[1], 'wb').write(b)\n",
                        {stored.string()}),
              0);
    EXPECT_FALSE(extractor.ExtractAll(PathOf(stored), PathOf(folder / "d1"), 0));
    EXPECT_FALSE(fs::exists(folder / "d1" / "s.txt"));

    // More than the bound is refused however small the archive is.
    const fs::path bomb = MakeArchive(folder, "bomb.zip", {"zeros", "big.bin", "200000"});
    // 200000 zero bytes shrink to under 2000, so the archive's own size says nothing about how
    // much it unpacks to.
    EXPECT_LT(fs::file_size(bomb), 2000u);
    fs::create_directories(folder / "d2");
    // The first limit is per file and the second for the whole archive. The file is 200000 bytes:
    // first the per-file limit of 100000 stops it, then the total of 150000. The limits last until
    // they are set again.
    extractor.SetSizeLimits(100000, 1000000);
    EXPECT_FALSE(extractor.ExtractAll(PathOf(bomb), PathOf(folder / "d2"), 0));
    EXPECT_FALSE(fs::exists(folder / "d2" / "big.bin"));
    extractor.SetSizeLimits(1000000, 150000);
    EXPECT_FALSE(extractor.ExtractAll(PathOf(bomb), PathOf(folder / "d2"), 0)) << "the total bound";
    extractor.SetSizeLimits(1000000, 1000000);
    // The same archive and destination now succeed, which shows that the two refusals came from
    // the limits and left nothing in the way.
    EXPECT_TRUE(extractor.ExtractAll(PathOf(bomb), PathOf(folder / "d2"), 0));
    EXPECT_EQ(fs::file_size(folder / "d2" / "big.bin"), 200000u);
}

TEST(ZipExtract, RoundTripThroughOurWriter)
{
    const fs::path folder = TestFolder();
    // The two files take different paths through the writer: the .svg is deflated and the .zip is
    // stored. 70000 bytes is more than deflate's 32 KiB window, so the text does not fit into it
    // at once.
    WriteFileText(folder / "a.svg", Pseudorandom(70000));
    WriteFileText(folder / "b.zip", "stored");
    FilePathList files;
    files.Add(PathOf(folder / "a.svg"));
    files.Add(PathOf(folder / "b.zip"));
    ASSERT_TRUE(ZipFiles(files, PathOf(folder / "r.zip")));
    // Extraction needs an existing destination, and a separate folder keeps the unpacked files
    // from meeting their originals.
    fs::create_directories(folder / "out");
    ZipExtractor extractor;
    ASSERT_TRUE(extractor.ExtractAll(PathOf(folder / "r.zip"), PathOf(folder / "out"), 0));
    EXPECT_EQ(ReadFileText(folder / "out" / "a.svg"), ReadFileText(folder / "a.svg"));
    EXPECT_EQ(ReadFileText(folder / "out" / "b.zip"), "stored");
}

} // namespace unity_ZipArchiveTest
