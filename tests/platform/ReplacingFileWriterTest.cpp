/*
 * Checks that a file's new contents appear under its name only at Commit, and that any other
 * ending leaves the old file and no temporary behind. From Open on, the bytes go to a temporary
 * file in the target's folder; Commit puts it in place, while Discard, the destructor or another
 * Open drops it. The tests list the whole folder afterwards, so a leftover shows up as an extra
 * name. Two things are shared by the process and not by one writer: the umask, and the scripted
 * suffixes that make temporary names predictable.
 */
#include "platform/system/ReplacingFileWriter.h"

#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace unity_ReplacingFileWriterTest {

using nubo::system::ReplacingFileOptions;
using nubo::system::ReplacingFileWriter;
namespace fs = std::filesystem;

namespace {

// Follows links and keeps the setuid, setgid and sticky bits along with the permissions. The
// failure value 0xFFFF lies above 07777, so it can never match a real mode.
unsigned Mode(const fs::path& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0xFFFFu;
}

// Sorted because a directory is listed in no particular order, and the tests compare the complete
// list.
std::vector<std::string> Entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The umask belongs to the whole process. Setting it returns the old one, which the destructor
// puts back even when a failed ASSERT leaves the test early.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_old(umask(mask)) {}
    ~ScopedUmask() { umask(m_old); }

private:
    mode_t m_old;
};

// Suffixes handed out in order, the last one repeated once they run out.
std::vector<uint64_t> g_suffixes;
// ScriptedSuffix takes no arguments, so the script and the position in it have to live outside it.
size_t g_nextSuffix = 0;

// With {0xabc, 0xdef, 0x123} the calls give 0xabc, 0xdef, 0x123, 0x123 and so on. The list must
// not be empty, or size() - 1 would wrap around and the index would point at nothing.
uint64_t ScriptedSuffix()
{
    const uint64_t value = g_suffixes[std::min(g_nextSuffix, g_suffixes.size() - 1)];
    ++g_nextSuffix;
    return value;
}

// Starts the script from its first suffix. There is only one script at a time, so a second call
// also changes what an earlier writer with these options would draw next.
ReplacingFileOptions Scripted(std::vector<uint64_t> suffixes)
{
    g_suffixes = std::move(suffixes);
    g_nextSuffix = 0;
    ReplacingFileOptions options;
    options.suffixSource = ScriptedSuffix;
    return options;
}

} // namespace

TEST(ReplacingFileWriter, CommitReplacesTheTargetOnlyAtTheEnd)
{
    const fs::path folder = TestFolder();
    const fs::path target = folder / "picture.bin";
    for (bool sync : {true, false}) {
        SCOPED_TRACE(sync ? "synced" : "not synced");
        WriteFileText(target, "old contents");
        // A mode unlike the temporary file's 0600, so that the check after Commit proves the
        // permissions were carried over.
        ASSERT_EQ(chmod(target.c_str(), 0640), 0);

        // Pieces around the buffer size: tiny, straddling, larger than the buffer.
        std::string expected;
        ReplacingFileWriter writer;
        ReplacingFileOptions options;
        options.sync = sync; // unsynced files are rewritten just the same
        ASSERT_TRUE(writer.Open(target.string(), options));
        const fs::path temp = writer.GetTempPath();
        // The temporary file must share the target's folder, since a rename cannot cross from one
        // file system to another.
        EXPECT_EQ(temp.parent_path(), folder);
        EXPECT_EQ(Mode(temp), 0600u); // private while it is written
        // The first two lengths add up to exactly 65536, so the third piece starts right on that
        // boundary. In all 331081 bytes are written.
        for (size_t length : {size_t(1), size_t(65535), size_t(2), size_t(200000), size_t(65536), size_t(7)}) {
            std::string piece(length, static_cast<char>('a' + length % 26));
            // The marks at both ends make a lost, cut or reordered piece visible in the
            // comparison. For the piece of length 1 both fall on the same byte and '>' stays.
            piece.front() = '<';
            piece.back() = '>';
            ASSERT_TRUE(writer.Write(piece.data(), piece.size()));
            expected += piece;
        }
        // An empty write succeeds even with a null pointer and must not spoil the Commit that
        // follows.
        EXPECT_TRUE(writer.Write(nullptr, 0));
        EXPECT_EQ(ReadFileText(target), "old contents");
        ASSERT_TRUE(writer.Commit());
        EXPECT_EQ(writer.GetError(), 0);
        EXPECT_EQ(ReadFileText(target), expected);
        EXPECT_EQ(Mode(target), 0640u); // a replaced file keeps its permissions
        EXPECT_EQ(Entries(folder), std::vector<std::string>{"picture.bin"});
        EXPECT_FALSE(writer.Commit()); // nothing open any more
    }
}

TEST(ReplacingFileWriter, NewFilesGetTheModeAnyNewFileWouldGet)
{
    const fs::path folder = TestFolder();
    // The expected mode is newFileMode without the bits of the umask: 0755 under 027 gives 0750.
    struct Case {
        mode_t umask;
        unsigned newFileMode;
        unsigned expected;
    } cases[] = {{022, 0666, 0644}, {077, 0666, 0600}, {027, 0755, 0750}};
    for (const Case& c : cases) {
        ScopedUmask mask(c.umask);
        // The name carries the expected mode in decimal, such as "new-420" for 0644. The three
        // differ, so each pass creates a file; replacing one would keep its permissions and test
        // nothing here.
        const fs::path target = folder / ("new-" + std::to_string(c.expected));
        ReplacingFileOptions options;
        options.newFileMode = c.newFileMode;
        ReplacingFileWriter writer;
        ASSERT_TRUE(writer.Open(target.string(), options));
        ASSERT_TRUE(writer.Write("x", 1) && writer.Commit());
        EXPECT_EQ(Mode(target), c.expected) << std::oct << c.umask;
    }
}

TEST(ReplacingFileWriter, WithoutCommitTheOldFileStaysAndNoTemporaryIsLeft)
{
    const fs::path folder = TestFolder();
    const fs::path target = folder / "doc.xml";
    WriteFileText(target, "kept");
    {
        // Leaving the block without Commit makes the destructor do the cleaning up.
        ReplacingFileWriter writer;
        ASSERT_TRUE(writer.Open(target.string()));
        ASSERT_TRUE(writer.Write("lost", 4));
        EXPECT_TRUE(fs::exists(writer.GetTempPath()));
    }
    EXPECT_EQ(ReadFileText(target), "kept");
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"doc.xml"});

    // Discard, and a writer opened again for another file, leave nothing behind either.
    ReplacingFileWriter writer;
    ASSERT_TRUE(writer.Open(target.string()));
    ASSERT_TRUE(writer.Write(std::string(100000, 'z').data(), 100000));
    writer.Discard();
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_FALSE(writer.Write("late", 4));
    ASSERT_TRUE(writer.Open(target.string()));
    // Opens another file while the first is still uncommitted. The listing below has one temporary
    // name, so this Open must have removed the earlier one.
    ASSERT_TRUE(writer.Open((folder / "other.xml").string()));
    // The temporary name starts with a dot, which sorts before "doc.xml".
    EXPECT_EQ(Entries(folder),
              (std::vector<std::string>{fs::path(writer.GetTempPath()).filename().string(), "doc.xml"}));
    writer.Discard();
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"doc.xml"});
    EXPECT_EQ(ReadFileText(target), "kept");
}

TEST(ReplacingFileWriter, RefusedTargetsAreLeftAsTheyWere)
{
    const fs::path folder = TestFolder();
    fs::create_directory(folder / "sub");
    WriteFileText(folder / "sub" / "inside", "i");
    WriteFileText(folder / "existing", "e");
    fs::create_directory_symlink(folder / "sub", folder / "link to sub");
    fs::create_symlink(folder / "nowhere", folder / "dangling");

    // With replace off, the dangling link gives EEXIST and not ENOENT, because the link already
    // occupies the name. A link to a folder is refused like the folder itself, with or without a
    // trailing slash on the folder's path.
    struct Case {
        std::string target;
        bool replace;
        int error;
    } cases[] = {
        {(folder / "missing" / "a.txt").string(), true, ENOENT}, // the folder does not exist
        {(folder / "sub").string(), true, EISDIR},
        {(folder / "sub").string() + "/", true, EISDIR},
        {(folder / "link to sub").string(), true, EISDIR},
        {(folder / "existing").string(), false, EEXIST},
        {(folder / "dangling").string(), false, EEXIST},
        {"", true, ENOENT},
    };
    for (const Case& c : cases) {
        ReplacingFileOptions options;
        options.replace = c.replace;
        ReplacingFileWriter writer;
        EXPECT_FALSE(writer.Open(c.target, options)) << c.target;
        EXPECT_EQ(writer.GetError(), c.error) << c.target;
        // A failed Open leaves the writer closed, so Write and Commit fail too instead of acting
        // on some half-opened file.
        EXPECT_FALSE(writer.IsOpen());
        EXPECT_FALSE(writer.Write("x", 1));
        EXPECT_FALSE(writer.Commit());
    }
    EXPECT_TRUE(fs::is_directory(folder / "sub"));
    EXPECT_EQ(Entries(folder / "sub"), std::vector<std::string>{"inside"});
    EXPECT_EQ(ReadFileText(folder / "existing"), "e");
    EXPECT_TRUE(fs::is_symlink(folder / "dangling"));
    EXPECT_FALSE(fs::exists(folder / "missing"));
    // The complete list proves that no refused Open left a temporary file behind.
    EXPECT_EQ(Entries(folder), (std::vector<std::string>{"dangling", "existing", "link to sub", "sub"}));
}

TEST(ReplacingFileWriter, ANewFileNeverReplacesOneThatAppearedMeanwhile)
{
    const fs::path folder = TestFolder();
    const fs::path target = folder / "report.txt";
    ReplacingFileOptions options;
    options.replace = false;
    ReplacingFileWriter writer;
    // The name is still free, so Open succeeds. The other file appears only afterwards, which
    // means that Commit has to refuse an existing name by itself and cannot rely on what Open saw.
    ASSERT_TRUE(writer.Open(target.string(), options));
    ASSERT_TRUE(writer.Write("mine", 4));
    WriteFileText(target, "theirs");
    EXPECT_FALSE(writer.Commit());
    EXPECT_EQ(writer.GetError(), EEXIST);
    EXPECT_EQ(ReadFileText(target), "theirs");
    // The writer is still alive here, so it is the failed Commit, not the destructor, that removed
    // the temporary file.
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"report.txt"});
}

TEST(ReplacingFileWriter, ALinkAtTheTargetIsWrittenThrough)
{
    const fs::path folder = TestFolder();
    WriteFileText(folder / "real.txt", "old");
    // A relative link is resolved from the folder it lies in, not from the working directory.
    // Renaming over "link.txt" would replace the link, so the writer has to find the real file
    // first.
    fs::create_symlink("real.txt", folder / "link.txt");
    ReplacingFileWriter writer;
    ASSERT_TRUE(writer.Open((folder / "link.txt").string()));
    ASSERT_TRUE(writer.Write("new", 3) && writer.Commit());
    EXPECT_TRUE(fs::is_symlink(folder / "link.txt"));
    EXPECT_EQ(ReadFileText(folder / "real.txt"), "new");
}

TEST(ReplacingFileWriter, ALinkPlantedAtATemporaryNameIsNeverFollowed)
{
    const fs::path folder = TestFolder();
    const fs::path elsewhere = folder / "elsewhere";
    fs::create_directory(elsewhere);
    WriteFileText(elsewhere / "victim", "untouched");
    const fs::path target = folder / "save.dat";
    // The names the writer will try first: one link to an existing file, one dangling link.
    fs::create_symlink(elsewhere / "victim", folder / ".save.dat.000000000abc");
    fs::create_symlink(elsewhere / "created", folder / ".save.dat.000000000def");

    ReplacingFileWriter writer;
    // Suffixes become twelve hex digits padded with zeros, so 0xabc gives
    // ".save.dat.000000000abc". The first two names are taken by the links, a dangling one
    // included, and the third is free.
    ASSERT_TRUE(writer.Open(target.string(), Scripted({0xabc, 0xdef, 0x123})));
    EXPECT_EQ(fs::path(writer.GetTempPath()).filename(), ".save.dat.000000000123");
    ASSERT_TRUE(writer.Write("data", 4) && writer.Commit());
    EXPECT_EQ(ReadFileText(target), "data");
    EXPECT_EQ(ReadFileText(elsewhere / "victim"), "untouched");
    EXPECT_FALSE(fs::exists(elsewhere / "created"));
    // The links stay where they are: the writer cleans up only the temporary file it made.
    EXPECT_TRUE(fs::is_symlink(folder / ".save.dat.000000000abc"));
    EXPECT_TRUE(fs::is_symlink(folder / ".save.dat.000000000def"));

    // When every name it tries is taken, it gives up rather than writing through any of them.
    ReplacingFileWriter blocked;
    // The lone suffix is repeated for each attempt and its link is still there, so Open must stop
    // after a limited number of tries. EEXIST is about the temporary name, as replacing the target
    // is allowed by default.
    EXPECT_FALSE(blocked.Open(target.string(), Scripted({0xabc})));
    EXPECT_EQ(blocked.GetError(), EEXIST);
    EXPECT_EQ(ReadFileText(target), "data");
    EXPECT_EQ(ReadFileText(elsewhere / "victim"), "untouched");
}

} // namespace unity_ReplacingFileWriterTest
