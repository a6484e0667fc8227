#include "core/FilePath.h"

#include "core/OFStream.h"
#include "core/TextConversion.h"
#include "core/WideStringBuffer.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include "tests/support/TestPaths.h"

namespace unity_FilePathTest {

namespace fs = std::filesystem;

namespace {

std::u16string W(const std::string& utf8)
{
    return Utf8ToUtf16(utf8);
}

std::string N(const std::u16string& wide)
{
    return Utf16ToUtf8(wide);
}

FilePath P(const std::string& utf8)
{
    return FilePath(W(utf8));
}

void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Names(const FilePathList& list)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < list.Count(); ++i)
        names.push_back(N(list.Get(i)->GetString()));
    return names;
}

// A fresh folder of the sandbox for each test.
class FileOperationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::path(SandboxRoot()) / "files" / info->name();
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }

    std::string At(const std::string& relative) const { return (m_dir / relative).string(); }

    fs::path m_dir;
};

} // namespace

TEST(FilePathText, EqualsIgnoresCaseAndOneTrailingSeparator)
{
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"/Data/", "/data", true},
        {"/Data//", "/Data", false},
        {"C:\\Data\\", "c:\\data", true},
        {"C:\\Data\\\\", "C:\\Data", false},
        {"/home/u\\file.txt", "/home/u/file.txt", true}, // written on Windows
        {"/a", "/b", false},
        {"", "", true},
        {"/", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(P(c.a).Equals(P(c.b)), c.equal) << c.a << " vs " << c.b;
        EXPECT_EQ(P(c.b).Differs(P(c.a)), !c.equal) << c.a << " vs " << c.b;
    }
}

TEST(FilePathText, SetCopiesEvenFromItsOwnText)
{
    FilePath path(u"/x/y.txt");
    path.Set(path.GetText());
    EXPECT_EQ(path.GetString(), u"/x/y.txt");
    path.Set(static_cast<const char16_t*>(nullptr));
    EXPECT_TRUE(path.IsEmpty());
}

TEST(FilePathText, PartsOfThePath)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* folderWithSeparator;
        const char* name;
        const char* stem;
        const char* extension;
    } cases[] = {
        {"/x/photo.jpg", "/x", "/x/", "photo.jpg", "photo", "jpg"},
        {"/", "", "", "", "", ""},
        {"/x", "/", "/", "x", "x", ""},
        {"/x/a.tar.gz", "/x", "/x/", "a.tar.gz", "a.tar", "gz"},
        {"/x/README", "/x", "/x/", "README", "README", ""},
        {"/v.1/README", "/v.1", "/v.1/", "README", "README", ""},
        {"/a/b/", "/a/b", "/a/b/", "b", "b", ""},
        {"name.txt", "", "", "name.txt", "name", "txt"},
        {"C:\\x\\y.txt", "C:\\x", "C:\\x/", "y.txt", "y", "txt"}, // from Windows
        {"C:\\", "", "", "", "", ""},
        {"", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        FilePath path = P(c.path);
        EXPECT_EQ(N(path.GetFolder(false)), c.folder) << c.path;
        EXPECT_EQ(N(path.GetFolder(true)), c.folderWithSeparator) << c.path;
        EXPECT_EQ(N(path.GetFileName(false)), c.name) << c.path;
        EXPECT_EQ(N(path.GetFileName(true)), c.stem) << c.path;
        EXPECT_EQ(N(path.GetExtension()), c.extension) << c.path;
        WideStringBuffer extension(u"old");
        EXPECT_EQ(path.GetExtensionText(extension), c.extension[0] != 0) << c.path;
        EXPECT_EQ(extension.ToUtf8String(), c.extension) << c.path;
    }
}

TEST(FilePathText, BuildingPaths)
{
    FilePath path;
    path.Join(u"", u"/f");
    EXPECT_EQ(path.GetString(), u"/f/");
    path.Join(u"n.txt", u"/f/");
    EXPECT_EQ(path.GetString(), u"/f/n.txt");
    path.Join(u"n.txt", u"C:\\f\\");
    EXPECT_EQ(path.GetString(), u"C:\\f\\n.txt");
    path.Join(u"n.txt", u"");
    EXPECT_EQ(path.GetString(), u"n.txt");
    path.JoinFolder(u"Mats", FilePath(u"/P"));
    EXPECT_EQ(path.GetString(), u"/P/Mats");

    struct Case {
        const char16_t* path;
        void (FilePath::*change)(const char16_t*);
        const char16_t* argument;
        const char16_t* expected;
    } cases[] = {
        {u"/x/a.txt", &FilePath::SetFileName, u"b.txt", u"/x/b.txt"},
        {u"/a.txt", &FilePath::SetFileName, u"b.txt", u"/b.txt"},
        {u"", &FilePath::SetFileName, u"b.txt", u"b.txt"},
        {u"/x.d/a.txt", &FilePath::SetExtension, u".xml", u"/x.d/a.xml"},
        {u"/x.d/a", &FilePath::SetExtension, u".xml", u"/x.d/a.xml"}, // the folder's dot stays
        {u"", &FilePath::SetExtension, u".xml", u""},
    };
    for (const Case& c : cases) {
        path.Set(c.path);
        (path.*c.change)(c.argument);
        EXPECT_EQ(path.GetString(), c.expected) << N(c.path);
    }
}

TEST(FilePathText, MakeAbsoluteAgainstAFileOrFolder)
{
    const std::string folder = SandboxRoot();
    struct Case {
        std::string relative;
        std::string base;
        std::string expected;
    } cases[] = {
        {"..\\b\\c.txt", "/x/y/z.zorp", "/x/b/c.txt"}, // written on Windows
        {"../b/c.txt", "/x/y/z.zorp", "/x/b/c.txt"},
        {"./c.txt", "/x/y/z.zorp", "/x/y/c.txt"},
        {"c.txt", folder, folder + "/c.txt"}, // an existing folder is the base itself
        {"../../../../q", "/x/y/z", "/q"}, // cannot climb above the root
        {"/abs/c.txt", "/x/y/z", "/abs/c.txt"},
        {"", "/x/y/z", ""},
        {"c.txt", "", "c.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(N(FilePath::MakeAbsolute(P(c.relative), P(c.base))), c.expected) << c.relative;
}

TEST(FilePathText, MakeRelativeRoundTrips)
{
    struct Case {
        const char* from;
        const char* target;
        const char* expected;
    } cases[] = {
        {"/x/y/z.zorp", "/x/b/c.txt", "../b/c.txt"},       {"/x/y/z.zorp", "/x/y/c.txt", "./c.txt"},
        {"/x/y/z.zorp", "/x/y/sub/c.txt", "./sub/c.txt"},  {"/x/y/z.zorp", "/q.txt", "../../q.txt"},
        {"/x/y/z.zorp", "rel/c.txt", "rel/c.txt"}, // no relative form: the target
        {"C:\\a\\f.zorp", "D:\\b\\c.txt", "D:\\b\\c.txt"}, // another drive
    };
    for (const Case& c : cases) {
        std::u16string relative = P(c.from).MakeRelative(P(c.target));
        EXPECT_EQ(N(relative), c.expected) << c.from << " -> " << c.target;
        if (!FilePath::IsRelative(P(c.target).GetText())) {
            EXPECT_EQ(N(FilePath::MakeAbsolute(FilePath(relative), P(c.from))), c.target);
        }
    }
}

TEST(FilePathText, ListSortsByNameAndAddsUniquePaths)
{
    FilePathList list;
    EXPECT_TRUE(list.AddUnique(P("/z/b.txt")));
    EXPECT_TRUE(list.AddUnique(P("/y/A.txt")));
    EXPECT_FALSE(list.AddUnique(P("/Z/B.TXT/")));
    list.Add(P("/x/c.txt"));
    list.SortByName();
    EXPECT_EQ(Names(list), (std::vector<std::string>{"/y/A.txt", "/z/b.txt", "/x/c.txt"}));
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
}

TEST_F(FileOperationTest, ListFolderSkipsDotNamesAndAppends)
{
    fs::create_directories(m_dir / ".git");
    fs::create_directories(m_dir / "sub");
    WriteText(m_dir / "a.txt", "a");
    WriteText(m_dir / ".hidden", "h");
    FilePathList list;
    list.Add(P("/earlier"));
    ASSERT_TRUE(P(m_dir.string()).ListFolder(list));
    std::vector<std::string> names = Names(list);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "/earlier");
    std::sort(names.begin() + 1, names.end());
    EXPECT_EQ(names[1], At("a.txt"));
    EXPECT_EQ(names[2], At("sub"));

    EXPECT_FALSE(P(At("missing")).ListFolder(list));
    EXPECT_FALSE(FilePath().ListFolder(list));
}

TEST_F(FileOperationTest, ListFolderFollowsALinkToItsTarget)
{
    fs::create_directories(m_dir / "real");
    WriteText(m_dir / "real" / "x.txt", "x");
    FilePath link = P(At("link"));
    ASSERT_TRUE(P(At("real")).CreateShortcut(link));
    EXPECT_TRUE(link.IsShortcut());
    EXPECT_FALSE(P(At("real")).IsShortcut());
    FilePath target;
    ASSERT_TRUE(link.ResolveShortcut(target));
    EXPECT_EQ(N(target.GetString()), At("real"));

    FilePathList list;
    ASSERT_TRUE(link.ListFolder(list));
    EXPECT_EQ(Names(list), std::vector<std::string>{At("real/x.txt")});
}

TEST_F(FileOperationTest, ShortcutsAreSymbolicLinks)
{
    WriteText(m_dir / "doc.txt", "d");
    FilePath link = P(At("doc link"));
    ASSERT_TRUE(P(At("doc.txt")).CreateShortcut(link));
    EXPECT_EQ(N(link.GetString()), At("doc link")); // no suffix added
    EXPECT_TRUE(fs::is_symlink(m_dir / "doc link"));
    // An old link is replaced; a real file of that name is never overwritten.
    ASSERT_TRUE(P(At("other.txt")).CreateShortcut(link));
    EXPECT_EQ(fs::read_symlink(m_dir / "doc link").string(), At("other.txt"));
    FilePath file = P(At("doc.txt"));
    EXPECT_FALSE(P(At("other.txt")).CreateShortcut(file));
    EXPECT_EQ(ReadText(m_dir / "doc.txt"), "d");

    // A relative link resolves against its own folder.
    fs::create_symlink("doc.txt", m_dir / "relative");
    FilePath target;
    ASSERT_TRUE(P(At("relative")).ResolveShortcut(target));
    EXPECT_EQ(N(target.GetString()), At("doc.txt"));
    EXPECT_FALSE(P(At("doc.txt")).ResolveShortcut(target));
}

TEST_F(FileOperationTest, DeleteFolderFilesKeepsFolders)
{
    fs::create_directories(m_dir / "sub" / "deeper");
    WriteText(m_dir / "a.txt", "a");
    WriteText(m_dir / "sub" / "b.txt", "b");
    WriteText(m_dir / "sub" / "deeper" / "c.txt", "c");
    // A link to a folder elsewhere is removed as a link; the folder it names is left alone.
    const fs::path elsewhere = fs::path(SandboxRoot()) / "elsewhere-of-delete";
    fs::create_directories(elsewhere);
    WriteText(elsewhere / "keep.txt", "k");
    fs::create_directories(m_dir / "tree");
    fs::create_directory_symlink(elsewhere, m_dir / "tree" / "link");
    WriteText(m_dir / "tree" / "t.txt", "t");

    ASSERT_TRUE(P(At("sub")).DeleteFolderFiles(false));
    EXPECT_FALSE(fs::exists(m_dir / "sub" / "b.txt"));
    EXPECT_TRUE(fs::exists(m_dir / "sub" / "deeper" / "c.txt"));
    WriteText(m_dir / "sub" / "b.txt", "b");

    ASSERT_TRUE(P(m_dir.string()).DeleteFolderFiles(false));
    EXPECT_FALSE(fs::exists(m_dir / "a.txt"));
    EXPECT_TRUE(fs::exists(m_dir / "sub" / "b.txt"));

    ASSERT_TRUE(P(m_dir.string()).DeleteFolderFiles(true));
    EXPECT_FALSE(fs::exists(m_dir / "sub" / "b.txt"));
    EXPECT_FALSE(fs::exists(m_dir / "sub" / "deeper" / "c.txt"));
    EXPECT_TRUE(fs::is_directory(m_dir / "sub" / "deeper"));
    EXPECT_FALSE(fs::exists(m_dir / "tree" / "t.txt"));
    EXPECT_FALSE(fs::is_symlink(m_dir / "tree" / "link"));
    EXPECT_EQ(ReadText(elsewhere / "keep.txt"), "k");

    WriteText(m_dir / "file", "f");
    EXPECT_FALSE(P(At("file")).DeleteFolderFiles(true));
    EXPECT_FALSE(FilePath().DeleteFolderFiles(true));
}

TEST_F(FileOperationTest, DeleteFileRecordsOnlyFailures)
{
    LastFileError = 12345;
    EXPECT_TRUE(P(At("missing")).DeleteFile());
    EXPECT_TRUE(FilePath().DeleteFile());
    EXPECT_EQ(LastFileError, 12345u);

    fs::create_directories(m_dir / "folder");
    EXPECT_FALSE(P(At("folder")).DeleteFile());
    EXPECT_EQ(LastFileError, static_cast<uint32_t>(EISDIR));

    WriteText(m_dir / "a.txt", "a");
    fs::create_symlink(m_dir / "gone", m_dir / "dangling");
    EXPECT_TRUE(P(At("a.txt")).DeleteFile());
    EXPECT_TRUE(P(At("dangling")).DeleteFile());
    EXPECT_FALSE(fs::exists(m_dir / "a.txt"));
    EXPECT_FALSE(fs::is_symlink(m_dir / "dangling"));
}

TEST_F(FileOperationTest, MoveToAFolderOrAPath)
{
    fs::create_directories(m_dir / "dest");
    WriteText(m_dir / "a.txt", "new");
    WriteText(m_dir / "dest" / "a.txt", "old");

    FilePath file = P(At("a.txt"));
    EXPECT_FALSE(file.MoveTo(P(At("dest")), false));
    EXPECT_EQ(N(file.GetString()), At("a.txt"));
    EXPECT_EQ(ReadText(m_dir / "dest" / "a.txt"), "old");

    ASSERT_TRUE(file.MoveTo(P(At("dest")), true));
    EXPECT_EQ(N(file.GetString()), At("dest/a.txt"));
    EXPECT_EQ(ReadText(m_dir / "dest" / "a.txt"), "new");
    EXPECT_FALSE(fs::exists(m_dir / "a.txt"));

    WriteText(m_dir / "b.txt", "b");
    EXPECT_FALSE(file.MoveTo(P(At("b.txt")), false));
    ASSERT_TRUE(file.MoveTo(P(At("c.txt")), false));
    EXPECT_EQ(N(file.GetString()), At("c.txt"));
    EXPECT_EQ(ReadText(m_dir / "c.txt"), "new");

    FilePath missing = P(At("missing"));
    EXPECT_FALSE(missing.MoveTo(P(At("dest")), true));
    EXPECT_EQ(N(missing.GetString()), At("missing"));
}

TEST_F(FileOperationTest, RenameNeverReplacesOrLeavesTheFolder)
{
    WriteText(m_dir / "a.txt", "a");
    WriteText(m_dir / "b.txt", "b");
    FilePath file = P(At("a.txt"));
    EXPECT_FALSE(file.Rename(u"b.txt"));
    EXPECT_EQ(N(file.GetString()), At("a.txt"));
    EXPECT_EQ(ReadText(m_dir / "b.txt"), "b");

    for (const char16_t* name : {u"../out.txt", u"sub/x.txt", u"..", u""})
        EXPECT_FALSE(file.Rename(name));
    EXPECT_TRUE(fs::exists(m_dir / "a.txt"));

    ASSERT_TRUE(file.Rename(u"c.txt"));
    EXPECT_EQ(N(file.GetString()), At("c.txt"));
    EXPECT_EQ(ReadText(m_dir / "c.txt"), "a");
}

TEST_F(FileOperationTest, CopyToKeepsTheSourceAndExistingTargets)
{
    fs::create_directories(m_dir / "dest");
    WriteText(m_dir / "a.txt", "source");
    WriteText(m_dir / "dest" / "a.txt", "old");
    const FilePath file = P(At("a.txt"));

    EXPECT_FALSE(file.CopyTo(P(At("dest")), nullptr, false));
    EXPECT_EQ(ReadText(m_dir / "dest" / "a.txt"), "old");
    ASSERT_TRUE(file.CopyTo(P(At("dest")), nullptr, true));
    EXPECT_EQ(ReadText(m_dir / "dest" / "a.txt"), "source");
    ASSERT_TRUE(file.CopyTo(P(At("dest")), u"renamed.txt", false));
    EXPECT_EQ(ReadText(m_dir / "dest" / "renamed.txt"), "source");
    ASSERT_TRUE(file.CopyTo(P(At("plain.txt")), nullptr, false));
    EXPECT_EQ(ReadText(m_dir / "plain.txt"), "source");
    EXPECT_EQ(ReadText(m_dir / "a.txt"), "source");

    EXPECT_FALSE(P(At("missing")).CopyTo(P(At("dest")), nullptr, true));
    EXPECT_FALSE(P(At("dest")).CopyTo(P(At("copy")), nullptr, true)); // folders are not copied
    // No temporary file is left behind by any of these.
    FilePathList left;
    ASSERT_TRUE(P(At("dest")).ListFolder(left));
    EXPECT_EQ(left.Count(), 2u);
    for (const auto& entry : fs::directory_iterator(m_dir / "dest"))
        EXPECT_NE(entry.path().filename().string()[0], '.');
}

TEST_F(FileOperationTest, WholeFileReadsAndWrites)
{
    WriteText(m_dir / "empty", "");
    size_t size = 99;
    std::unique_ptr<uint8_t[]> bytes = P(At("empty")).ReadAllBytes(size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 0u);

    const uint8_t data[] = {0, 1, 2, 0xff, '\n', '\r'};
    ASSERT_TRUE(P(At("data.bin")).WriteAllBytes(data, sizeof data));
    bytes = P(At("data.bin")).ReadAllBytes(size);
    ASSERT_NE(bytes, nullptr);
    ASSERT_EQ(size, sizeof data);
    EXPECT_TRUE(std::equal(data, data + sizeof data, bytes.get()));
    ASSERT_TRUE(P(At("data.bin")).WriteAllBytes(data, 2)); // replaces
    bytes = P(At("data.bin")).ReadAllBytes(size);
    EXPECT_EQ(size, 2u);

    // Replacing keeps a private file private, and writing through a link updates its target.
    chmod(At("data.bin").c_str(), 0600);
    fs::create_symlink(m_dir / "data.bin", m_dir / "link.bin");
    ASSERT_TRUE(P(At("link.bin")).WriteAllBytes(data, 3));
    EXPECT_TRUE(fs::is_symlink(m_dir / "link.bin"));
    EXPECT_EQ(fs::file_size(m_dir / "data.bin"), 3u);
    struct stat st;
    ASSERT_EQ(stat(At("data.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    fs::remove(m_dir / "link.bin");

    size = 7;
    EXPECT_EQ(P(At("missing")).ReadAllBytes(size), nullptr);
    EXPECT_EQ(FilePath().ReadAllBytes(size), nullptr);
    EXPECT_EQ(P(m_dir.string()).ReadAllBytes(size), nullptr);
    EXPECT_EQ(size, 7u);
    EXPECT_FALSE(P(m_dir.string()).WriteAllBytes(data, 1));
    EXPECT_FALSE(P(At("no/such/folder/x")).WriteAllBytes(data, 1));
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 2);
}

TEST_F(FileOperationTest, CreateEmptyFileAndFolder)
{
    fs::create_directories(m_dir / "folder");
    EXPECT_FALSE(P(At("folder")).CreateEmptyFile(true));
    EXPECT_TRUE(fs::is_directory(m_dir / "folder"));

    WriteText(m_dir / "a.txt", "content");
    EXPECT_FALSE(P(At("a.txt")).CreateEmptyFile(false));
    EXPECT_EQ(ReadText(m_dir / "a.txt"), "content");
    EXPECT_TRUE(P(At("a.txt")).CreateEmptyFile(true));
    EXPECT_EQ(fs::file_size(m_dir / "a.txt"), 0u);
    EXPECT_TRUE(P(At("new.txt")).CreateEmptyFile(false));
    EXPECT_TRUE(fs::exists(m_dir / "new.txt"));

    EXPECT_TRUE(P(At("folder")).CreateFolder()); // exists already
    EXPECT_TRUE(P(At("made")).CreateFolder());
    EXPECT_FALSE(P(At("one/two")).CreateFolder()); // one level only
    EXPECT_FALSE(FilePath().CreateFolder());
}

TEST_F(FileOperationTest, OutputStreamWritesTheFile)
{
    CZR_OFStream stream;
    ASSERT_TRUE(P(At("out.txt")).OpenOFStream(stream));
    EXPECT_EQ(stream.GetCodePage(), 65001u);
    stream << "line\n";
    stream.close();
    EXPECT_EQ(ReadText(m_dir / "out.txt"), "line\n");

    EXPECT_FALSE(P(At("no/such/out.txt")).OpenOFStream(stream));
    EXPECT_TRUE(stream.fail());
    EXPECT_FALSE(FilePath().OpenOFStream(stream));
}

TEST_F(FileOperationTest, DeleteToRecycleBinMovesToTheUserTrash)
{
    WriteText(m_dir / "trash me.txt", "t");
    ASSERT_TRUE(P(At("trash me.txt")).DeleteToRecycleBin());
    EXPECT_FALSE(fs::exists(m_dir / "trash me.txt"));
    EXPECT_TRUE(fs::exists(fs::path(SandboxRoot()) / "data" / "Trash" / "files" / "trash me.txt"));
    EXPECT_FALSE(P(At("missing")).DeleteToRecycleBin());
    EXPECT_FALSE(FilePath().DeleteToRecycleBin());
}

TEST(PrivateTempFolder, IsMadePrivateForThisUser)
{
    FilePath temp;
    ASSERT_TRUE(temp.SetTempFolder());
    const std::string expected = SandboxRoot() + "/tmp/nubovant-" + std::to_string(getuid());
    EXPECT_EQ(N(temp.GetString()), expected);
    struct stat st;
    ASSERT_EQ(lstat(expected.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    // A folder of ours with loose permissions is tightened.
    chmod(expected.c_str(), 0755);
    ASSERT_TRUE(temp.SetTempFolder());
    ASSERT_EQ(lstat(expected.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    ASSERT_TRUE(CreateProductTempFolder());
    EXPECT_EQ(ProductTempFolderName, u"_nubovant");
    EXPECT_TRUE(fs::is_directory(expected + "/_nubovant"));
    FilePath inProduct;
    ASSERT_TRUE(inProduct.SetInTempFolder(u"x.png", true));
    EXPECT_EQ(N(inProduct.GetString()), expected + "/_nubovant/x.png");
    ASSERT_TRUE(inProduct.SetInTempFolder(u"x.png", false));
    EXPECT_EQ(N(inProduct.GetString()), expected + "/x.png");
}

TEST(PrivateTempFolder, RefusesALinkOrAFile)
{
    const std::string base = SandboxRoot() + "/hostile-tmp";
    fs::create_directories(base + "/elsewhere");
    ScopedEnvironment tmpdir("TMPDIR", base.c_str());
    const std::string name = base + "/nubovant-" + std::to_string(getuid());

    fs::create_directory_symlink(base + "/elsewhere", name);
    FilePath temp(u"/previous");
    EXPECT_FALSE(temp.SetTempFolder());
    EXPECT_TRUE(temp.IsEmpty());
    EXPECT_FALSE(temp.SetInTempFolder(u"asset.png", true));
    EXPECT_TRUE(fs::is_empty(base + "/elsewhere"));

    fs::remove(name);
    WriteText(name, "not a folder");
    EXPECT_FALSE(temp.SetTempFolder());

    fs::remove(name);
    EXPECT_TRUE(temp.SetTempFolder());
}

TEST(SpecialFolders, FollowTheXdgFolders)
{
    const std::string home = SandboxRoot() + "/home";
    {
        std::ofstream dirs(SandboxRoot() + "/config/user-dirs.dirs");
        dirs << "# written by xdg-user-dirs-update\n"
             << "XDG_DESKTOP_DIR=\"$HOME/My Desk\"\n"
             << "XDG_DOCUMENTS_DIR=\"" << SandboxRoot() << "/elsewhere/Docs\"\n";
    }
    FilePath folder;
    ASSERT_TRUE(folder.SetSpecialFolder(CSIDL_PERSONAL));
    EXPECT_EQ(N(folder.GetString()), SandboxRoot() + "/elsewhere/Docs");
    EXPECT_TRUE(folder.IsFolder()); // made when missing
    ASSERT_TRUE(folder.SetInSpecialFolder(u"x.zorp", CSIDL_PERSONAL));
    EXPECT_EQ(N(folder.GetString()), SandboxRoot() + "/elsewhere/Docs/x.zorp");

    ASSERT_TRUE(folder.SetDesktopFolder());
    EXPECT_EQ(N(folder.GetString()), home + "/My Desk");
    ASSERT_TRUE(folder.SetOnDesktop(u"cut.svg"));
    EXPECT_EQ(N(folder.GetString()), home + "/My Desk/cut.svg");

    ASSERT_TRUE(folder.SetSpecialFolder(CSIDL_COMMON_DOCUMENTS));
    EXPECT_EQ(N(folder.GetString()), SandboxRoot() + "/data/nubovant");
    ASSERT_TRUE(folder.SetSpecialFolder(CSIDL_APPDATA));
    EXPECT_EQ(N(folder.GetString()), SandboxRoot() + "/data");

    FilePath temp;
    ASSERT_TRUE(temp.SetTempFolder());
    ASSERT_TRUE(folder.SetSpecialFolder(0x7777)); // unknown: the temporary folder
    EXPECT_TRUE(folder.Equals(temp));

    fs::remove(SandboxRoot() + "/config/user-dirs.dirs");
    ASSERT_TRUE(folder.SetSpecialFolder(CSIDL_PERSONAL));
    EXPECT_EQ(N(folder.GetString()), home + "/Documents");
}

TEST(SpecialFolders, ProgramFolderIsTheInstallDataFolder)
{
    FilePath program;
    {
        ScopedEnvironment data("NUBOVANT_DATA_DIR", "/opt/nubo data/");
        ASSERT_TRUE(program.SetModuleFolder());
        EXPECT_EQ(program.GetString(), u"/opt/nubo data");
        ASSERT_TRUE(program.SetInModuleFolder(u"Installer.xml"));
        EXPECT_EQ(program.GetString(), u"/opt/nubo data/Installer.xml");
    }
    // The test program has no ../share/nubovant beside it: the source tree's data folder.
    ASSERT_TRUE(program.SetModuleFolder());
    std::string source = NUBO_TEST_DATA_DIR;
    source.resize(source.size() - std::string("/tests/data").size());
    EXPECT_EQ(N(program.GetString()), source + "/resources/data");
    EXPECT_TRUE(program.IsFolder());
}

} // namespace unity_FilePathTest
