/*
 * Checks how a folder record gets its paths and how those paths become directories, with the
 * written files kept inside the test sandbox. The plain tests use the shared record from
 * Folders::Get or a local one filled by SetStandardLayout, which reads the environment. The
 * fixture instead sets the slots by hand below a root named after the running test and then calls
 * CreateMissing. In both ways parents come before children, because a slot is joined onto the path
 * its parent slot already holds. Tests that touch shared state, such as the record from Get or the
 * Data folder in the sandbox's home, put it back at their end.
 */
#include "core/AppFolders.h"

#include "core/TextConversion.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace unity_AppFoldersTest {

namespace fs = std::filesystem;

namespace {

using Folders = CZR_NuboAppFolders;

// Converts to UTF-8 so that a path can be compared with the std::string values the tests build
// from SandboxRoot and std::filesystem.
std::string N(const FilePath& path)
{
    return Utf16ToUtf8(path.GetString());
}

// Slots CreateMissing makes below UserRoot, in its order.
constexpr Folders::Slot kCreated[] = {Folders::Logs,
                                      Folders::MyProjects,
                                      Folders::MyDesigns,
                                      Folders::MyFonts,
                                      Folders::MyPatterns,
                                      Folders::MyMats,
                                      Folders::DesignDownloads,
                                      Folders::PatternDownloads,
                                      Folders::FontDownloads,
                                      Folders::ProjectDownloads,
                                      Folders::PartnerSiteOne,
                                      Folders::PartnerSiteTwo,
                                      Folders::Data,
                                      Folders::Favorites,
                                      Folders::ProductData,
                                      Folders::Prefs,
                                      Folders::Recovery,
                                      Folders::Pens,
                                      Folders::Gradients,
                                      Folders::LineStyles,
                                      Folders::Presets,
                                      Folders::CutPlugins};

// Gives each test a record whose slots are known without SetStandardLayout or the environment.
// Logs is left unset on purpose of the checks: CreateMissing has to fill that slot itself.
class AppFoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name keeps the tests apart on disk, so folders made by one cannot satisfy a
        // check in another.
        m_root = fs::path(SandboxRoot()) / "folders" / info->name();
        // There is no TearDown, so folders of an earlier run may still be here. Left in place,
        // they would make the IsFolder checks pass without any work by CreateMissing.
        fs::remove_all(m_root);
        // Only the parent of Assets and DTest is made. The two folders themselves must come from
        // CreateMissing.
        fs::create_directories(m_root / "temp");
        m_folders[Folders::Assets].Set(Utf8ToUtf16((m_root / "temp" / "Assets").string()));
        m_folders[Folders::DTest].Set(Utf8ToUtf16((m_root / "temp" / "dtest").string()));
        m_folders[Folders::Program].Set(u"/opt/nubovant");
        // UserRoot is set but not made on disk, so CreateMissing has to make it before anything
        // below it.
        m_folders[Folders::UserRoot].Set(Utf8ToUtf16((m_root / "Marlowen").string()));
        const FilePath& user = m_folders[Folders::UserRoot];
        const struct {
            Folders::Slot slot;
            const char16_t* name;
        } below[] = {{Folders::MyProjects, u"My Projects"},
                     {Folders::MyDesigns, u"My Designs"},
                     {Folders::MyFonts, u"My Fonts"},
                     {Folders::MyPatterns, u"My Patterns"},
                     {Folders::MyMats, u"My Mats"},
                     {Folders::DesignDownloads, u"Design Downloads"},
                     {Folders::PatternDownloads, u"Pattern Downloads"},
                     {Folders::FontDownloads, u"Font Downloads"},
                     {Folders::ProjectDownloads, u"Project Downloads"},
                     {Folders::PartnerSiteOne, u"Partner One"},
                     {Folders::PartnerSiteTwo, u"Partner Two"},
                     {Folders::Data, u"Data"},
                     {Folders::Pens, u"Pens"},
                     {Folders::Palettes, u"Palettes"},
                     {Folders::Mats, u"Mats"},
                     {Folders::Gradients, u"Gradients"},
                     {Folders::LineStyles, u"Line Styles"},
                     {Folders::Presets, u"Presets"},
                     {Folders::CutPlugins, u"CutPlugins"}};
        // UserRoot must be set before this loop, since every name in the table is joined onto it.
        for (const auto& folder : below)
            m_folders[folder.slot].JoinFolder(folder.name, user);
        // These joins depend on the loop having set Data, and the last two on ProductData from the
        // line between. Prefs ends up as Marlowen/Data/Nubovant/Prefs, three levels below the user
        // root.
        m_folders[Folders::Favorites].JoinFolder(u"Favorites", m_folders[Folders::Data]);
        m_folders[Folders::ProductData].JoinFolder(u"Nubovant", m_folders[Folders::Data]);
        m_folders[Folders::Prefs].JoinFolder(u"Prefs", m_folders[Folders::ProductData]);
        m_folders[Folders::Recovery].JoinFolder(u"Recovery", m_folders[Folders::ProductData]);
    }

    fs::path m_root;
    Folders m_folders;
};

} // namespace

TEST(AppFoldersRecord, GetMakesOneRecordWithTheTemporaryFolders)
{
    ASSERT_TRUE(CreateProductTempFolder());
    Folders& first = Folders::Get();
    EXPECT_EQ(first.GetKind(), 1);
    // The user's number is part of the folder name, so the expected path is built at run time. For
    // user 1000 it ends in /tmp/nubovant-1000/_nubovant.
    const std::string product = SandboxRoot() + "/tmp/nubovant-" + std::to_string(getuid()) + "/_nubovant";
    EXPECT_EQ(N(first[Folders::Assets]), product + "/Assets");
    EXPECT_EQ(N(first[Folders::DTest]), product + "/dtest");
    // Get fills the temporary folders but leaves the user folders unset. In these tests those come
    // from SetStandardLayout.
    EXPECT_TRUE(first[Folders::UserRoot].IsEmpty());

    // The changed slot serves as a mark: if the second Get made or refilled a record, the mark
    // would be gone.
    first[Folders::Pens].Set(u"/changed");
    Folders& second = Folders::Get();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second[Folders::Pens].GetString(), u"/changed");
    EXPECT_EQ(N(second[Folders::Assets]), product + "/Assets");
    // The record outlives this test, so the mark is taken out again for whatever runs later in the
    // same process.
    first[Folders::Pens].Set(u"");
}

TEST(AppFoldersRecord, StandardLayoutWithoutAnyUsableFolderStaysEmpty)
{
    // A plain file stands where the documents folder, the shared data folder and the private
    // temporary folder would have to be made.
    const fs::path blocked = TestFolder() / "file";
    // Nothing can be created below a plain file, not even by root, so this blocks the folders
    // whatever rights the test runs with.
    WriteFileText(blocked, "x");
    const std::string under = (blocked / "below").string();
    // HOME is blocked along with the XDG variables because the XDG defaults lie below it, as in
    // $HOME/.config and $HOME/.local/share.
    ScopedEnvironment home("HOME", under.c_str());
    ScopedEnvironment config("XDG_CONFIG_HOME", under.c_str());
    ScopedEnvironment data("XDG_DATA_HOME", under.c_str());
    ScopedEnvironment temp("TMPDIR", under.c_str());

    Folders folders;
    folders.SetStandardLayout();
    EXPECT_TRUE(folders[Folders::UserRoot].IsEmpty());
    EXPECT_TRUE(folders[Folders::CommonRoot].IsEmpty());
    EXPECT_TRUE(folders[Folders::MyProjects].IsEmpty());
    EXPECT_TRUE(folders[Folders::Prefs].IsEmpty());
    EXPECT_FALSE(folders.CreateMissing());
    // A name joined onto an empty root could turn into a relative path and land in the current
    // folder. This checks that no such folder appeared.
    EXPECT_FALSE(fs::exists(fs::current_path() / "Marlowen"));
}

TEST(AppFoldersRecord, StandardLayoutSitsOnTheXdgFolders)
{
    // A local record keeps the layout out of the shared one, whose user folders another test
    // expects to be empty.
    Folders folders;
    folders.SetStandardLayout();
    const std::string user = SandboxRoot() + "/home/Documents/Marlowen";
    EXPECT_EQ(N(folders[Folders::UserRoot]), user);
    EXPECT_TRUE(fs::is_directory(user)); // made at once
    EXPECT_EQ(N(folders[Folders::CommonRoot]), SandboxRoot() + "/data/nubovant/Marlowen");
    EXPECT_EQ(N(folders[Folders::MyProjects]), user + "/My Projects");
    EXPECT_EQ(N(folders[Folders::Prefs]), user + "/Data/Nubovant/Prefs");
    EXPECT_EQ(N(folders[Folders::Favorites]), user + "/Data/Favorites");
    EXPECT_EQ(N(folders[Folders::LineStyles]), user + "/Line Styles");
    EXPECT_TRUE(folders[Folders::Unused].IsEmpty());
    EXPECT_FALSE(folders[Folders::PartnerSiteOne].IsEmpty());
    // The two partner folders are only checked to be set and different, so their names can change
    // without touching this test.
    EXPECT_TRUE(folders[Folders::PartnerSiteOne].Differs(folders[Folders::PartnerSiteTwo]));

    // The installed mats folder is derived from Program alone: /P gives /P/Mats.
    folders[Folders::Program].Set(u"/P");
    FilePath mats;
    ASSERT_TRUE(folders.GetInstalledMatsFolder(mats));
    EXPECT_EQ(mats.GetString(), u"/P/Mats");

    FilePath state;
    ASSERT_TRUE(Folders::GetStateFolder(state));
    EXPECT_EQ(N(state), SandboxRoot() + "/state/nubovant");
    // The state folder is already on disk when the call returns, with no CreateMissing needed.
    EXPECT_TRUE(state.IsFolder());
}

TEST(AppFoldersRecord, TheProductDataFolderOfAnEarlierVersionMovesToTheProductName)
{
    const fs::path data = SandboxRoot() + "/home/Documents/Marlowen/Data";
    const fs::path earlier = data / "VINKORAPRO";
    const fs::path now = data / "Nubovant";
    struct Case {
        const char* name;
        bool earlierThere;
        bool nowThere;
        fs::path expected;
    };
    const Case cases[] = {
        {"first start", false, false, now},
        {"earlier folder moves", true, false, now},
        {"both there: the new one holds", true, true, now},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty Data folder, so it sees just what its two flags ask for
        // and nothing the previous case moved.
        fs::remove_all(data);
        fs::create_directories(data);
        if (c.earlierThere) {
            fs::create_directories(earlier / "Prefs");
            // Both folders hold a file of the same name but different text, so the text read back
            // later tells which folder it came from.
            WriteFileText(earlier / "Prefs" / "Blade_X.xml", "earlier");
        }
        if (c.nowThere) {
            fs::create_directories(now / "Prefs");
            WriteFileText(now / "Prefs" / "Blade_X.xml", "now");
        }
        Folders folders;
        // The move is part of SetStandardLayout, so the result can be checked without calling
        // CreateMissing.
        folders.SetStandardLayout();
        EXPECT_EQ(N(folders[Folders::Prefs]), (c.expected / "Prefs").string());
        if (c.earlierThere) {
            EXPECT_EQ(ReadFileText(c.expected / "Prefs" / "Blade_X.xml"), c.nowThere ? "now" : "earlier");
        }
        // With both folders present nothing is merged or overwritten. In the other two cases the
        // earlier folder must be gone, either because it was moved or because it never existed.
        if (c.nowThere)
            EXPECT_EQ(ReadFileText(earlier / "Prefs" / "Blade_X.xml"), "earlier") << "left alone";
        else
            EXPECT_FALSE(fs::exists(earlier));
    }
    // This Data folder lies in the home that the other standard layout tests use too, so no trace
    // of the cases stays behind.
    fs::remove_all(data);
}

TEST_F(AppFoldersTest, CreateMissingMakesParentsFirst)
{
    ASSERT_TRUE(m_folders.CreateMissing());
    EXPECT_TRUE(m_folders[Folders::Assets].IsFolder());
    EXPECT_TRUE(m_folders[Folders::DTest].IsFolder());
    // The slot was empty before the call, so this path was worked out by CreateMissing from
    // UserRoot.
    EXPECT_EQ(N(m_folders[Folders::Logs]), (m_root / "Marlowen" / "Logs").string());
    for (Folders::Slot slot : kCreated)
        EXPECT_TRUE(m_folders[slot].IsFolder()) << slot;
    // Palettes and Mats are never made here.
    EXPECT_FALSE(m_folders[Folders::Palettes].Exists());
    EXPECT_FALSE(m_folders[Folders::Mats].Exists());

    // With everything there, nothing is made and the result stays true.
    auto before = std::distance(fs::recursive_directory_iterator(m_root), fs::recursive_directory_iterator());
    EXPECT_TRUE(m_folders.CreateMissing());
    // The count covers entries at every depth, so one extra folder anywhere below the root would
    // change it.
    EXPECT_EQ(std::distance(fs::recursive_directory_iterator(m_root), fs::recursive_directory_iterator()), before);
}

TEST_F(AppFoldersTest, EmptyUserRootStopsBeforeLogs)
{
    m_folders[Folders::UserRoot].Set(u"");
    // The call fails as a whole, yet the temporary folders handled before UserRoot stay made. Logs
    // gets no path, since there is no root to build it from.
    EXPECT_FALSE(m_folders.CreateMissing());
    EXPECT_TRUE(m_folders[Folders::Assets].IsFolder()); // made before UserRoot
    EXPECT_TRUE(m_folders[Folders::Logs].IsEmpty());
    EXPECT_FALSE(fs::exists(m_root / "Marlowen"));
}

TEST_F(AppFoldersTest, OneFailureDoesNotStopTheRest)
{
    // The user root is made by hand here because the blocking file has to be inside it before
    // CreateMissing runs.
    fs::create_directories(m_root / "Marlowen");
    std::ofstream(m_root / "Marlowen" / "blocker") << "a file, not a folder";
    // A plain file as parent makes this one slot impossible to create, while its neighbours stay
    // possible.
    m_folders[Folders::MyDesigns].Set(Utf8ToUtf16((m_root / "Marlowen" / "blocker" / "My Designs").string()));
    EXPECT_FALSE(m_folders.CreateMissing());
    // The false result only says that something failed. Every other slot is still checked,
    // including those that come after MyDesigns.
    for (Folders::Slot slot : kCreated) {
        if (slot != Folders::MyDesigns) {
            EXPECT_TRUE(m_folders[slot].IsFolder()) << slot;
        }
    }

    // A missing temporary folder counts as a failure, and the user folders are still made.
    fs::remove_all(m_root / "Marlowen" / "CutPlugins");
    // MyDesigns gets a usable path again, so that the temporary folder is the only cause of
    // failure in the second call.
    m_folders[Folders::MyDesigns].Set(Utf8ToUtf16((m_root / "Marlowen" / "My Designs").string()));
    // The folder "no" does not exist. CreateMissing does not make it for Assets, so that slot
    // fails.
    m_folders[Folders::Assets].Set(Utf8ToUtf16((m_root / "no" / "Assets").string()));
    EXPECT_FALSE(m_folders.CreateMissing());
    // CutPlugins was deleted just above, so finding it again shows that the second call went on
    // past the failed Assets.
    EXPECT_TRUE(m_folders[Folders::CutPlugins].IsFolder());
}

} // namespace unity_AppFoldersTest
