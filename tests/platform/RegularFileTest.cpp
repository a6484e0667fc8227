/*
 * Runs the file and folder layer against real files, links, FIFOs and devices, and pins the errno
 * value behind each refusal, with 0 standing for success. Three of the tests walk the set of paths
 * that FileCases lays out under TestFolder(), each with its own idea of what counts as readable.
 * The others build their own files to follow one object through its life: opened, read or written,
 * then closed or handed over. The folder tests work relative to an open FolderHandle and check
 * that neither a link nor an odd name leads out of it.
 */
#include "platform/system/FileSystem.h"
#include "platform/system/FolderHandle.h"
#include "platform/system/OutputFile.h"
#include "platform/system/RegularFile.h"

#include "tests/support/RegularFileCases.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace unity_RegularFileTest {

using nubo::system::RegularFileOptions;
using nubo::system::RegularFileReader;
namespace fs = std::filesystem;

namespace {

// Goes both to FileCases and to maxBytes, and the two must agree: the OverCap file holds kCap + 1
// bytes, so a larger maxBytes would let it be read.
constexpr uint64_t kCap = 4096;
// Must stay shorter than the 64-byte buffer of the stream test and hold no NUL, because that test
// rebuilds the text as a C string.
const std::string kContent = "the file's own bytes";

// What the reader answers for each row, with links followed and not.
struct Expected {
    FileCase kind;
    int followed;
    int notFollowed;
};

// The two columns differ only for links. A dangling link gives ENOENT when followed, because its
// target is missing, but ELOOP when not, because the link itself is refused before its target
// matters.
const Expected kTable[] = {
    {FileCase::Regular, 0, 0},
    {FileCase::Fifo, EINVAL, EINVAL},
    {FileCase::Folder, EISDIR, EISDIR},
    {FileCase::DevNull, EINVAL, EINVAL},
    {FileCase::DevZero, EINVAL, EINVAL},
    {FileCase::Link, 0, ELOOP},
    {FileCase::DanglingLink, ENOENT, ELOOP},
    {FileCase::OverCap, EFBIG, EFBIG},
    {FileCase::Unreadable, EACCES, EACCES},
    {FileCase::Empty, 0, 0},
};

std::string Text(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

TEST(RegularFile, EachKindOfPathIsReadOrRefusedWithItsReason)
{
    const FileCases cases(TestFolder(), kContent, kCap);
    for (const Expected& row : kTable) {
        const fs::path& path = cases.Path(row.kind);
        ASSERT_FALSE(path.empty());
        for (const bool follow : {true, false}) {
            SCOPED_TRACE(path.string() + (follow ? " (links followed)" : " (links not followed)"));
            // Made anew in each pass, so the object lives only while the Unreadable row is read. A
            // superuser is not held back by permission bits, and EACCES could not be expected from
            // one.
            std::optional<ReadAsUnprivilegedUser> unprivileged;
            if (row.kind == FileCase::Unreadable)
                unprivileged.emplace();
            RegularFileOptions options;
            options.maxBytes = kCap;
            options.followLinks = follow;
            // The one byte already there tells three outcomes apart: a refusal must keep "x", a
            // read must replace it rather than append to it, and reading the empty file must clear
            // it.
            std::vector<uint8_t> bytes{'x'};
            const int result = nubo::system::ReadRegularFile(path.string(), options, bytes);
            EXPECT_EQ(result, follow ? row.followed : row.notFollowed);
            if (result != 0) {
                EXPECT_EQ(Text(bytes), "x") << "a refused read leaves the caller's bytes alone";
            } else {
                EXPECT_EQ(Text(bytes), row.kind == FileCase::Empty ? "" : kContent);
            }
            // The yes-or-no question has to agree with the read under the same options, the cap
            // and the link rule included.
            EXPECT_EQ(nubo::system::IsReadableRegularFile(path.string(), options), result == 0);
        }
    }
}

TEST(RegularFile, TheStreamReadsInPiecesAndKnowsTheFile)
{
    const fs::path path = TestFolder() / "pieces.bin";
    std::string content;
    // If each read fills the 333-byte piece, 10000 bytes make 30 full pieces and a last one of 10.
    // As 333 is no multiple of 26, neighbouring pieces start at different letters, so a repeated
    // or swapped piece shows.
    for (int i = 0; i < 10000; ++i)
        content += static_cast<char>('a' + i % 26);
    WriteFileText(path, content);
    fs::permissions(path, fs::perms(0640));
    RegularFileReader reader;
    ASSERT_EQ(reader.Open(path.string()), 0);
    EXPECT_EQ(reader.GetInfo().size, content.size());
    EXPECT_EQ(reader.GetInfo().permissions, 0640u);
    EXPECT_TRUE(reader.GetInfo().ownedByUser);
    EXPECT_GT(reader.GetInfo().modifiedSeconds, 0);
    std::string read;
    char piece[333];
    for (;;) {
        size_t got = 0;
        ASSERT_EQ(reader.Read(piece, sizeof piece, got), 0);
        // The end of the file is a success with zero bytes, not an error, so this is the only
        // regular way out of the loop.
        if (got == 0)
            break;
        read.append(piece, got);
    }
    EXPECT_EQ(read, content);
    reader.Close();
    // Starts at a nonzero value to prove that a failed Read sets the count to 0 itself.
    size_t got = 7;
    EXPECT_EQ(reader.Read(piece, sizeof piece, got), EBADF);
    EXPECT_EQ(got, 0u);
}

TEST(RegularFile, AFileThatGrowsPastTheCapWhileItIsReadIsRefused)
{
    const fs::path path = TestFolder() / "growing.txt";
    WriteFileText(path, std::string(100, 'a'));
    RegularFileOptions options;
    options.maxBytes = 150;
    RegularFileReader reader;
    // The file has 100 bytes here, under the cap of 150, so Open accepts it. It then grows to 200,
    // which ReadRest can notice only by counting what it reads, not by relying on the size seen at
    // Open.
    ASSERT_EQ(reader.Open(path.string(), options), 0);
    {
        // The inner block destroys the stream, which flushes the new bytes to the file before
        // ReadRest runs.
        std::ofstream more(path, std::ios::app);
        more << std::string(100, 'b');
    }
    std::vector<uint8_t> bytes;
    EXPECT_EQ(reader.ReadRest(bytes), EFBIG);
    EXPECT_TRUE(bytes.empty());
}

TEST(RegularFile, TheStreamHandedOverReadsTheFile)
{
    const fs::path path = TestFolder() / "stream.txt";
    WriteFileText(path, kContent);
    RegularFileReader reader;
    ASSERT_EQ(reader.Open(path.string()), 0);
    // Ownership moves with the stream: the reader is no longer open, and the test must close the
    // file itself.
    FILE* file = reader.ReleaseAsStream();
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(reader.IsOpen());
    // The zeros behind the 20 bytes read end the string that is compared below.
    char text[64] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, file), kContent.size());
    std::fclose(file);
    EXPECT_EQ(std::string(text), kContent);
}

TEST(RegularFile, TheFileSystemReadersRefuseWhatIsNoRegularFile)
{
    const FileCases cases(TestFolder(), kContent, kCap);
    for (const FileCaseRow& row : cases.Rows()) {
        SCOPED_TRACE(row.name);
        std::optional<ReadAsUnprivilegedUser> unprivileged;
        if (row.kind == FileCase::Unreadable)
            unprivileged.emplace();
        // No cap is passed to these two calls, so OverCap counts as readable here, unlike in
        // kTable. Links are followed.
        const bool readable = row.kind == FileCase::Regular || row.kind == FileCase::Link ||
                              row.kind == FileCase::Empty || row.kind == FileCase::OverCap;
        std::unique_ptr<uint8_t[]> data;
        size_t size = 0;
        EXPECT_EQ(nubo::system::ReadFileBytes(row.path.string(), data, size) == 0, readable);
        FILE* stream = nubo::system::OpenRegularFileStream(row.path.string());
        EXPECT_EQ(stream != nullptr, readable);
        if (stream)
            std::fclose(stream);
    }
}

TEST(RegularFile, TheStatusOfAPathTellsItsKindAndSizeWithoutOpeningIt)
{
    const FileCases cases(TestFolder(), kContent, kCap);
    for (const FileCaseRow& row : cases.Rows()) {
        SCOPED_TRACE(row.name);
        nubo::system::FileStatus status;
        const int result = nubo::system::GetFileStatus(row.path.string(), status);
        // The status is that of a link's target, so a dangling link has none to report and the
        // checks below are skipped.
        if (row.kind == FileCase::DanglingLink) {
            EXPECT_EQ(result, ENOENT);
            continue;
        }
        // A FIFO is looked at, never opened, so nothing blocks.
        ASSERT_EQ(result, 0);
        // Unreadable counts as regular and needs no change of user: looking at a file takes search
        // permission on its folders, not read permission on the file.
        const bool regular = row.kind == FileCase::Regular || row.kind == FileCase::Link ||
                             row.kind == FileCase::Empty || row.kind == FileCase::OverCap ||
                             row.kind == FileCase::Unreadable;
        EXPECT_EQ(status.regular, regular);
        if (row.kind == FileCase::Regular || row.kind == FileCase::Link) {
            EXPECT_EQ(status.size, kContent.size());
        }
        if (row.kind == FileCase::OverCap) {
            EXPECT_EQ(status.size, kCap + 1);
        }
    }
    nubo::system::FileStatus status;
    EXPECT_EQ(nubo::system::GetFileStatus("", status), ENOENT);
}

TEST(OutputFile, ANewFileNeverTakesANameThatIsThereAndTheLinkNeverReplaces)
{
    const fs::path folder = TestFolder();
    // The link's name is taken although its target is missing. Create must refuse the name instead
    // of following it and making "target".
    fs::create_symlink(folder / "target", folder / "dangling");
    nubo::system::OutputFile file;
    EXPECT_EQ(file.Create((folder / "dangling").string()), EEXIST);
    EXPECT_FALSE(fs::exists(folder / "target"));
    ASSERT_EQ(file.Create((folder / "new").string()), 0);
    ASSERT_EQ(file.Write("abcdef", 6), 0);
    // Overwrites in place: "abcdef" becomes "aXYdef", and cutting it to 4 bytes leaves "aXYd".
    ASSERT_EQ(file.WriteAt(1, "XY", 2), 0);
    ASSERT_EQ(file.Truncate(4), 0);
    ASSERT_EQ(file.Close(), 0);
    EXPECT_EQ(ReadFileText(folder / "new"), "aXYd");
    EXPECT_EQ(fs::status(folder / "new").permissions() & fs::perms::all, fs::perms(0600));

    WriteFileText(folder / "taken", "kept");
    // A plain rename would silently replace "taken"; here an existing name has to be an error.
    EXPECT_EQ(nubo::system::LinkNewName((folder / "new").string(), (folder / "taken").string()), EEXIST);
    EXPECT_EQ(ReadFileText(folder / "taken"), "kept");
    EXPECT_EQ(nubo::system::LinkNewName((folder / "new").string(), (folder / "second").string()), 0);
    EXPECT_EQ(ReadFileText(folder / "second"), "aXYd");
}

TEST(FolderHandle, ALinkOrAFileWhereAFolderShouldBeIsRefused)
{
    const fs::path folder = TestFolder();
    const fs::path outside = folder / "outside";
    fs::create_directories(folder / "root");
    fs::create_directories(outside);
    fs::create_symlink(outside, folder / "root" / "link");
    WriteFileText(folder / "root" / "file", "x");
    nubo::system::FolderHandle root;
    ASSERT_EQ(root.Open((folder / "root").string()), 0);
    nubo::system::FolderHandle child;
    // Either value is a proper refusal. Which one a system gives for a link opened as a folder
    // without following it varies.
    const int throughLink = root.OpenOrMakeChild("link", child);
    EXPECT_TRUE(throughLink == ELOOP || throughLink == ENOTDIR) << throughLink;
    EXPECT_EQ(root.OpenOrMakeChild("file", child), ENOTDIR);
    ASSERT_EQ(root.OpenOrMakeChild("made", child), 0);
    EXPECT_TRUE(fs::is_directory(folder / "root" / "made"));
    EXPECT_EQ(root.GetEntryKind("made"), nubo::system::FolderHandle::EntryKind::Folder);
    // The entry itself is judged, so a link to a folder is Other, not Folder.
    EXPECT_EQ(root.GetEntryKind("link"), nubo::system::FolderHandle::EntryKind::Other);
    EXPECT_EQ(root.GetEntryKind("none"), nubo::system::FolderHandle::EntryKind::None);
    nubo::system::OutputFile file;
    ASSERT_EQ(file.CreateIn(child, "inner.txt", 0644), 0);
    ASSERT_EQ(file.Write("in", 2), 0);
    ASSERT_EQ(file.Close(), 0);
    EXPECT_EQ(ReadFileText(folder / "root" / "made" / "inner.txt"), "in");
    // Removes the link and must leave the folder it points to in place.
    EXPECT_EQ(root.RemoveEntry("link"), 0);
    EXPECT_TRUE(fs::exists(outside));
}

TEST(FolderHandle, ANameThatIsNotOneEntryIsRefusedBeforeTheSystemSeesIt)
{
    const fs::path folder = TestFolder();
    fs::create_directories(folder / "root" / "sub");
    WriteFileText(folder / "root" / "sub" / "kept", "k");
    nubo::system::FolderHandle sub;
    ASSERT_EQ(sub.Open((folder / "root" / "sub").string()), 0);
    // The explicit lengths keep the embedded NULs in the strings. Passed on as C strings, "..\0"
    // would shrink to ".." and "a\0b" to "a", so the check must look at the whole name.
    for (const std::string& name : {std::string(".."), std::string("."), std::string("..\0", 3), std::string("a\0b", 3),
                                    std::string("x/y"), std::string("../up")}) {
        SCOPED_TRACE(name);
        nubo::system::FolderHandle child;
        EXPECT_EQ(sub.OpenOrMakeChild(name, child), EINVAL);
        EXPECT_FALSE(child.IsOpen());
        nubo::system::OutputFile file;
        EXPECT_EQ(file.CreateIn(sub, name, 0644), EINVAL);
        // This call returns a kind and no errno value, so a refused name looks the same as an
        // absent one.
        EXPECT_EQ(sub.GetEntryKind(name), nubo::system::FolderHandle::EntryKind::None);
        EXPECT_EQ(sub.RemoveEntry(name), EINVAL);
    }
    // Cut at its NUL, this name would be that of the real file, which would then be deleted.
    EXPECT_EQ(sub.RemoveEntry(std::string("kept\0", 5)), EINVAL);
    EXPECT_EQ(ReadFileText(folder / "root" / "sub" / "kept"), "k");
    // Nothing was made beside or above the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "root"), fs::directory_iterator()), 1);
    EXPECT_FALSE(fs::exists(folder / "root" / "a"));
}

} // namespace unity_RegularFileTest
