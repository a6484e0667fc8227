// The recent projects list: moving an equal path to the front, the maximum, and the settings round
// trip that restores the menu order, with stale and missing values handled.

#include "core/NuboRecentProjects.h"
#include "core/RegistryKey.h"
#include "core/WideStringBuffer.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace unity_NuboRecentProjectsTest {

namespace fs = std::filesystem;
using nubo::reg::KEY_READ;
using nubo::reg::KEY_WRITE;
using nubo::reg::Root;
using nubo::reg::Store;

namespace {

// Lists the paths from front to back, so a comparison checks order as well as content.
std::vector<std::u16string> Texts(const CZR_NuboRecentProjects& list)
{
    std::vector<std::u16string> out;
    for (size_t i = 0; i < list.GetCount(); ++i)
        out.push_back(list.GetAt(i)->GetString());
    return out;
}

// Two keys on the same path of one store, so what the tests save through the writer can be checked
// through the reader.
struct Settings {
    std::shared_ptr<Store> store;
    CZR_RegistryKey writer, reader;
    explicit Settings(const fs::path& folder)
    {
        // EXPECT rather than ASSERT, because a fatal assertion returns from its function and can't
        // be used in a constructor.
        EXPECT_EQ(Store::Open((folder / "registry.sqlite").string(), store), 0);
        EXPECT_TRUE(writer.Create(store, Root::CurrentUser, kNuboSettingsKeyPath, KEY_WRITE));
        EXPECT_TRUE(reader.Create(store, Root::CurrentUser, kNuboSettingsKeyPath, KEY_READ));
    }
};

} // namespace

TEST(NuboRecentProjects, AddRecentMovesAndKeepsBeyondTheMaximum)
{
    CZR_NuboRecentProjects list;
    EXPECT_EQ(list.GetMaximum(), 10u);
    list.AddRecent(FilePath(u"/p/c:/A.ZORP"));
    list.AddRecent(FilePath(u"/p/b.zorp"));
    list.AddRecent(FilePath(u"/p/C:/a.zorp"));
    // The first and third paths differ in letter case alone and count as equal, so two entries
    // remain.
    EXPECT_EQ(Texts(list), (std::vector<std::u16string>{u"/p/C:/a.zorp", u"/p/b.zorp"}))
        << "moved to the front with the new letter case";

    CZR_NuboRecentProjects many;
    // Adds "l" first and "a" last, so the list reads a to l from the front and "k" stands 11th.
    for (int i = 12; i >= 1; --i)
        many.AddRecent(FilePath(u"/p/" + std::u16string(1, static_cast<char16_t>(u'a' + i - 1))));
    // The maximum limits how many entries are shown, not how many are kept.
    ASSERT_EQ(many.GetCount(), 12u);
    EXPECT_EQ(many.GetShownCount(), 10u);
    many.AddRecent(FilePath(u"/p/k")); // the 11th entry, beyond the maximum
    // The search for an equal path does not reach the hidden 11th entry, so "k" is added again
    // instead of moved.
    EXPECT_EQ(many.GetCount(), 13u) << "a duplicate of a hidden entry";

    CZR_NuboRecentProjects copy;
    // Assign turns the order round, so a second Assign brings the first order back; the round trip
    // through the settings depends on this.
    copy.Assign(list);
    EXPECT_EQ(Texts(copy), (std::vector<std::u16string>{u"/p/b.zorp", u"/p/C:/a.zorp"})) << "reversed";
    // A maximum other than 10 is set first, so that Clear can be seen to restore the default.
    copy.SetMaximum(5);
    copy.Clear();
    EXPECT_EQ(copy.GetCount(), 0u);
    EXPECT_EQ(copy.GetMaximum(), 10u);
}

TEST(NuboRecentProjects, SaveAndLoadRestoreTheMenuOrder)
{
    const fs::path folder = TestFolder();
    Settings settings(folder);
    std::vector<std::u16string> files;
    // The files have to exist, because Load drops paths whose file is gone.
    for (const char* name : {"one.zorp", "two.zorp", "three.zorp"}) {
        WriteFileText(folder / name, "x");
        files.push_back(PathOf(folder / name).GetString());
    }
    CZR_NuboRecentProjects menu;
    for (const auto& file : files)
        menu.AddRecent(FilePath(file)); // three is newest
    CZR_NuboRecentProjects preferences;
    // The menu is three, two, one, so this copy is one, two, three. Save numbers from the back,
    // which makes the newest file value 1.
    preferences.Assign(menu);
    ASSERT_TRUE(preferences.Save(settings.writer));
    WideStringBuffer newest;
    ASSERT_TRUE(settings.reader.ReadString(u"recent_projects_1", newest));
    EXPECT_EQ(std::u16string(newest.GetText()), files[2]);

    CZR_NuboRecentProjects loaded;
    ASSERT_TRUE(loaded.Load(settings.reader));
    CZR_NuboRecentProjects restored;
    // Load puts each value it takes at the front: reading three, two, one gives one, two, three,
    // and Assign turns that into the menu order.
    restored.Assign(loaded);
    EXPECT_EQ(Texts(restored), Texts(menu));

    // A shorter list deletes the values the longer one left.
    CZR_NuboRecentProjects shorter;
    shorter.AddRecent(FilePath(files[0]));
    ASSERT_TRUE(shorter.Save(settings.writer));
    uint32_t size = 0;
    // Were value 2 still there, the load below would go on past value 1 and bring back old
    // entries.
    EXPECT_EQ(settings.reader.ReadBinary(u"recent_projects_2", size), nullptr);
    CZR_NuboRecentProjects again;
    ASSERT_TRUE(again.Load(settings.reader));
    EXPECT_EQ(Texts(again), (std::vector<std::u16string>{files[0]}));
}

TEST(NuboRecentProjects, LoadSkipsEmptyMissingAndDeleted)
{
    const fs::path folder = TestFolder();
    Settings settings(folder);
    WriteFileText(folder / "a.zorp", "x");
    WriteFileText(folder / "c.zorp", "x");
    WriteFileText(folder / "d.zorp", "x");
    settings.writer.WriteDword(u"recent_projects_max", 5);
    settings.writer.WriteString(u"recent_projects_1", PathOf(folder / "a.zorp").GetText());
    // An empty value and a path without a file are stepped over, and the load goes on to value 4;
    // a missing value ends it.
    settings.writer.WriteString(u"recent_projects_2", u"");
    settings.writer.WriteString(u"recent_projects_3", PathOf(folder / "gone.zorp").GetText());
    settings.writer.WriteString(u"recent_projects_4", PathOf(folder / "c.zorp").GetText());
    settings.writer.WriteString(u"recent_projects_6", PathOf(folder / "d.zorp").GetText());
    CZR_NuboRecentProjects list;
    ASSERT_TRUE(list.Load(settings.reader));
    EXPECT_EQ(list.GetMaximum(), 5u);
    EXPECT_EQ(Texts(list), (std::vector<std::u16string>{PathOf(folder / "c.zorp").GetString(),
                                                        PathOf(folder / "a.zorp").GetString()}))
        << "value 5 is missing, so 6 is never read";

    // Value 4 still names an existing file, but the load stops at the first gap and reports
    // success with an empty list.
    settings.writer.GetKey().DeleteValue(u"recent_projects_1");
    CZR_NuboRecentProjects none;
    ASSERT_TRUE(none.Load(settings.reader));
    EXPECT_EQ(none.GetCount(), 0u) << "value 1 missing ends the load";
    list.Clear();
    EXPECT_EQ(list.GetMaximum(), 10u);
}

} // namespace unity_NuboRecentProjectsTest
