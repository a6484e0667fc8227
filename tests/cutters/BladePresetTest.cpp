/*
 * Checks blade presets, the manager that lists and selects them, the reference manager that shares
 * another's lists, and the XML file that holds the user presets. Many tests start from two
 * standard presets, add user presets, then look at list positions, the current selection and what
 * becomes of it when a preset goes. A reference manager is linked to its owner so that removals
 * through the owner reach its selection too. The file tests compare written bytes with a fixture,
 * read that fixture back and try damaged or incomplete files.
 */
#include "cutters/BladePresetManager.h"
#include "tests/cutters/CutterTestSupport.h"

#include <gtest/gtest.h>

namespace unity_BladePresetTest {

namespace {

using Blade = CZR_NuboBladePreset;
using Manager = CZR_NuboBladePresetManager;

std::unique_ptr<Blade> MakeBlade(const char16_t* name, int32_t offset, int32_t overcut, uint32_t flags,
                                 int32_t type = Blade::kTypeCut)
{
    return std::make_unique<Blade>(name, offset, overcut, flags, type);
}

std::vector<std::string> UserNames(Manager& manager)
{
    std::vector<std::string> names;
    for (int32_t i = 0; Blade* preset = manager.GetUserAt(i); ++i)
        names.push_back(U8(preset->name));
    return names;
}

// Two standard presets (a default cut preset and a pen) like the base model makes.
void AddFactoryPresets(Manager& manager)
{
    // The true marks this preset as the default, and it also becomes the current one of a fresh
    // manager. The two standard presets take list indices 0 and 1.
    manager.AddStandard(MakeBlade(u"Blade", 12, 40, Blade::kFlagOffset), true);
    manager.AddStandard(MakeBlade(u"Pen", 0, 0, Blade::kFlagOffset | Blade::kFlagOvercut, Blade::kTypeDraw), false);
}

TEST(BladePreset, ConstructorPutsArgumentsWhereTheFlagsSay)
{
    // The flags pick the fields: with the index flags, 3 and 4 go to offsetIndex and overcutIndex
    // and offset stays 0; with no flags they go to offset and overcut.
    Blade byIndex(u"i", 3, 4, Blade::kFlagOffsetIndex | Blade::kFlagOvercutIndex, Blade::kTypeCut);
    EXPECT_EQ(byIndex.offsetIndex, 3);
    EXPECT_EQ(byIndex.overcutIndex, 4);
    EXPECT_EQ(byIndex.offset, 0);
    Blade byValue(u"v", 3, 4, 0, Blade::kTypeDraw);
    EXPECT_EQ(byValue.offset, 3);
    EXPECT_EQ(byValue.overcut, 4);
    EXPECT_TRUE(byValue.standard);

    // Equality looks at the flagged numbers and the exact name only.
    Blade other(u"v", 3, 99, 0, Blade::kTypeCut);
    EXPECT_TRUE(byValue.IsEqual(other));
    byValue.flags = Blade::kFlagOvercut;
    EXPECT_FALSE(byValue.IsEqual(other));
    other.name.Assign(u"V");
    // With the flags back at 0, the names "v" and "V" are what is left to differ.
    byValue.flags = 0;
    EXPECT_FALSE(byValue.IsEqual(other));
}

TEST(BladePresetManager, UserPresetsAreOrderedByNameDescending)
{
    Manager manager;
    manager.AddUser(MakeBlade(u"b", 1, 0, Blade::kFlagOffset));
    manager.AddUser(MakeBlade(u"A", 1, 0, Blade::kFlagOffset));
    manager.AddUser(MakeBlade(u"c", 1, 0, Blade::kFlagOffset));
    EXPECT_EQ(UserNames(manager), (std::vector<std::string>{"c", "b", "A"}));
    // The constructor marks a preset as standard; AddUser clears that mark.
    EXPECT_FALSE(manager.GetUserAt(0)->standard);
    EXPECT_FALSE(manager.AddUser(nullptr));
    EXPECT_FALSE(manager.IsModified()); // adding does not mark the list
}

TEST(BladePresetManager, ListIndexPutsTheCustomCutPresetBetweenTheLists)
{
    Manager manager;
    AddFactoryPresets(manager);
    manager.AddUser(MakeBlade(u"Mine", 5, 0, Blade::kFlagOffset));
    EXPECT_EQ(manager.GetStandardCount(), 2);
    // With S standard presets the custom cut preset sits at S and user presets start at S + 1,
    // here 2 and 3. Adding a standard preset therefore shifts the index of each user preset.
    EXPECT_EQ(manager.GetFirstUserIndex(), 3);
    EXPECT_EQ(U8(manager.GetAt(0)->name), "Blade");
    EXPECT_EQ(manager.GetAt(2), &manager.customCut);
    EXPECT_EQ(U8(manager.GetAt(3)->name), "Mine");
    EXPECT_EQ(manager.GetAt(4), nullptr);
    EXPECT_EQ(manager.GetAt(-1), nullptr);
    EXPECT_EQ(manager.IndexOf(&manager.customCut), 2);
    EXPECT_EQ(manager.IndexOf(&manager.customDraw), -1);
    int32_t index = -1;
    // The custom draw preset is found by name although it has no list place (IndexOf gives -1).
    // The 3 reported with it is also the index of "Mine" in GetAt, so go by the returned pointer.
    EXPECT_EQ(manager.FindByName(u"< Custom Draw Preset >", &index), &manager.customDraw);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(manager.FindByName(u"pen", &index), nullptr);
    EXPECT_EQ(manager.FindByNameNoCase(u"MINE", &index), manager.GetUserAt(0));
    EXPECT_EQ(index, 3);
    EXPECT_EQ(manager.FindByNameNoCase(u"Blade", &index), nullptr); // user presets only
}

TEST(BladePresetManager, DefaultAndCurrentSelection)
{
    Manager manager;
    int32_t index = -1;
    EXPECT_EQ(manager.GetCurrent(&index), &manager.customCut);
    EXPECT_EQ(index, 0);
    AddFactoryPresets(manager);
    EXPECT_EQ(U8(manager.defaultPreset->name), "Blade");
    EXPECT_EQ(manager.GetCurrent(&index), manager.GetStandardAt(0));
    EXPECT_EQ(manager.firstStandardDraw, manager.GetStandardAt(1));

    // With no user presets S+1 names nothing: the custom cut preset.
    manager.SetCurrentByIndex(manager.GetFirstUserIndex());
    EXPECT_EQ(manager.current, &manager.customCut);
    // A preset that is no member selects by its type.
    Blade stranger(u"x", 0, 0, 0, Blade::kTypeDraw);
    // The two types fall back differently: a draw preset leads to the first standard draw preset,
    // a cut preset to the custom cut preset and not to the default "Blade".
    manager.SetCurrent(&stranger);
    EXPECT_EQ(manager.current, manager.firstStandardDraw);
    stranger.type = Blade::kTypeCut;
    manager.SetCurrent(&stranger);
    EXPECT_EQ(manager.current, &manager.customCut);
    EXPECT_EQ(manager.GetDefaultDrawPreset(&index), manager.GetStandardAt(1));
    EXPECT_EQ(index, 1);
}

TEST(BladePresetManager, DeletingTheCurrentPresetKeepsItsValuesInTheCustomPreset)
{
    Manager manager;
    AddFactoryPresets(manager);
    manager.AddUser(MakeBlade(u"Felt", 7, 9, Blade::kFlagOffset | Blade::kFlagOvercut, Blade::kTypeDraw));
    manager.SetCurrent(manager.GetUserAt(0));
    // One user preset exists, so index 1 is out of range: the call returns false and the selection
    // stays.
    EXPECT_FALSE(manager.RemoveUserAt(1));
    EXPECT_TRUE(manager.RemoveUserAt(0));
    // Felt is a draw preset, so its 7 and 9 are copied to the custom draw preset, which becomes
    // current; the selection is not left on the removed preset.
    EXPECT_EQ(manager.current, &manager.customDraw);
    EXPECT_EQ(manager.customDraw.offset, 7);
    EXPECT_EQ(manager.customDraw.overcut, 9);
    EXPECT_EQ(manager.GetCurrent(nullptr), nullptr); // the custom draw preset has no list index

    // Removing a preset that is not in the list counts as success. This object is on the stack, so
    // the manager must not free what it does not hold.
    Blade outsider(u"o", 0, 0, 0, Blade::kTypeCut);
    EXPECT_TRUE(manager.RemoveUser(&outsider));
}

TEST(BladePresetManager, FindSameValuesComparesWhatTheQueryCarries)
{
    Manager manager;
    AddFactoryPresets(manager);
    manager.AddUser(MakeBlade(u"Long", 12, 80, Blade::kFlagOffset | Blade::kFlagOvercut));
    int32_t index = -1;
    // Only the overcut (and the type) count when the query has no offset flag.
    Blade query(u"q", 0, 80, Blade::kFlagOvercut, Blade::kTypeCut);
    EXPECT_EQ(U8(manager.FindSameValues(&query, &index)->name), "Long");
    EXPECT_EQ(index, 3);
    // Both "Blade" and "Long" have offset 12; the standard preset is found ahead of the user one,
    // so "Blade" at index 0 wins.
    query.flags = Blade::kFlagOffset;
    query.offset = 12;
    EXPECT_EQ(U8(manager.FindSameValues(&query, &index)->name), "Blade");
    EXPECT_EQ(index, 0);
    query.type = Blade::kTypeDraw;
    EXPECT_EQ(manager.FindSameValues(&query, &index), nullptr);
    // No flags means nothing to compare, and the result is null rather than the first preset of
    // the type, which would be "Pen".
    query.flags = 0;
    EXPECT_EQ(manager.FindSameValues(&query, &index), nullptr);
    EXPECT_EQ(manager.FindSameValues(nullptr, &index), nullptr);
}

TEST(BladePresetManager, ReferenceManagerSharesTheListsButNotTheSelection)
{
    Manager owner;
    AddFactoryPresets(owner);
    CZR_NuboBladePresetManagerRef second(&owner);
    // The link lets the owner reset the selection in second when a preset is removed or the lists
    // are cleared.
    owner.AddLinkedRef(&second);
    second.AddUser(MakeBlade(u"Shared", 3, 0, Blade::kFlagOffset));
    EXPECT_EQ(UserNames(owner), (std::vector<std::string>{"Shared"}));
    EXPECT_EQ(second.GetStandardCount(), 2);
    second.SetCurrent(second.GetUserAt(0));
    EXPECT_EQ(owner.current, owner.GetStandardAt(0));
    EXPECT_TRUE(second.Load(PathOf("/nonexistent"), true));
    EXPECT_TRUE(second.Save(PathOf("/nonexistent/x.xml"), true));

    // Removing through the owner leaves no manager pointing at the deleted preset.
    EXPECT_TRUE(owner.RemoveUserAt(0));
    EXPECT_EQ(second.current, &second.customCut);
    EXPECT_EQ(second.customCut.offset, 3);

    second.SetCurrent(second.GetStandardAt(1));
    owner.Clear();
    EXPECT_EQ(second.current, &second.customCut);
    EXPECT_EQ(second.GetStandardCount(), 0);
}

TEST(BladePresetManagerRef, EitherSideMayGoFirst)
{
    auto owner = std::make_unique<Manager>();
    auto first = std::make_unique<CZR_NuboBladePresetManagerRef>(owner.get());
    CZR_NuboBladePresetManagerRef second(owner.get());
    owner->AddLinkedRef(first.get());
    owner->AddLinkedRef(&second);
    // A reference that goes first takes itself off the owner's list; otherwise the owner would be
    // left with a pointer to a dead object. When the owner goes first, referenced becomes null and
    // GetManager returns the reference itself.
    first.reset();
    EXPECT_EQ(owner->linkedRefs.size(), 1u);
    owner.reset();
    EXPECT_EQ(second.referenced, nullptr);
    EXPECT_EQ(second.GetManager(), &second);
}

TEST(BladePresetFile, WritesUserPresetsByteForByte)
{
    const auto folder = TestFolder();
    Manager manager;
    AddFactoryPresets(manager);
    manager.listName.Assign(u"Alpha list");
    manager.AddUser(MakeBlade(u"fine", 1, 0, Blade::kFlagOffsetIndex, Blade::kTypeDraw));
    // The quotes and the less-than sign in the name have to be escaped inside an XML attribute.
    manager.AddUser(MakeBlade(u"Thick \"2\" <mm>", 20, 3, Blade::kFlagOffset | Blade::kFlagOvercutIndex));
    const auto path = folder / "Blade_Alpha.xml";

    // Unforced and unmodified: nothing is written, and that is success.
    EXPECT_TRUE(manager.Save(PathOf(path), false));
    EXPECT_FALSE(std::filesystem::exists(path));
    // AddUser leaves the list unmarked, so without this call the unforced Save would again write
    // nothing.
    manager.SetModified(true);
    ASSERT_TRUE(manager.Save(PathOf(path), false));
    EXPECT_EQ(ReadFileText(path), ReadFileText(CutterFixture("Blade_Alpha.xml")));
    // Save does not clear the modified mark; that is left to the caller.
    EXPECT_TRUE(manager.IsModified());
    const int lint = RunXmllint(path);
    if (lint < 0)
        GTEST_SKIP() << "xmllint is not installed; the bytes were checked";
    EXPECT_EQ(lint, 0);
}

TEST(BladePresetFile, ReadsBackWhatItWrote)
{
    Manager manager;
    AddFactoryPresets(manager);
    ASSERT_TRUE(manager.Load(PathOf(CutterFixture("Blade_Alpha.xml")), false));
    EXPECT_EQ(U8(manager.listName), "Alpha list");
    // The descending order ignores case: by character code "T" (84) would come after "f" (102),
    // yet "Thick" stands first because t sorts above f.
    ASSERT_EQ(UserNames(manager), (std::vector<std::string>{"Thick \"2\" <mm>", "fine"}));
    const Blade* thick = manager.GetUserAt(0);
    EXPECT_EQ(thick->flags, Blade::kFlagOffset | Blade::kFlagOvercutIndex);
    EXPECT_EQ(thick->offset, 20);
    EXPECT_EQ(thick->overcutIndex, 3);
    EXPECT_EQ(thick->type, Blade::kTypeCut);
    const Blade* fine = manager.GetUserAt(1);
    EXPECT_EQ(fine->flags, Blade::kFlagOffsetIndex);
    EXPECT_EQ(fine->offsetIndex, 1);
    EXPECT_EQ(fine->type, Blade::kTypeDraw);
    EXPECT_FALSE(manager.IsModified());
    EXPECT_EQ(manager.GetStandardCount(), 2);
}

TEST(BladePresetFile, ReaderRules)
{
    const auto folder = TestFolder();
    Manager manager;
    AddFactoryPresets(manager);
    EXPECT_FALSE(manager.Load(FilePath(), false));
    EXPECT_FALSE(manager.Load(PathOf(folder / "missing.xml"), true));
    EXPECT_EQ(manager.GetStandardCount(), 2); // a failed load clears nothing

    // Any root; two lists, both read, the second name kept; unknown words and attributes ignored.
    WriteFileText(
        folder / "two.xml",
        "<presets>\n"
        "<blade_presets name=\"first\" lock=\"true\"><preset name=\"a\" bo=\"x5\" type=\"Cut\" /></blade_presets>\n"
        "<blade_presets name=\"second\"><preset name=\"b\" ovi=\"0x10\" type=\"draw\" extra=\"1\" />"
        "<other name=\"c\" /></blade_presets>\n"
        "</presets>\n");
    ASSERT_TRUE(manager.Load(PathOf(folder / "two.xml"), false));
    EXPECT_EQ(U8(manager.listName), "second");
    ASSERT_EQ(UserNames(manager), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(manager.GetUserAt(1)->offset, 0); // does not parse: 0
    EXPECT_EQ(manager.GetUserAt(1)->type, Blade::kTypeCut);
    // The 0x prefix is honoured, so "0x10" is 16, while "x5" above gives 0.
    EXPECT_EQ(manager.GetUserAt(0)->overcutIndex, 16);
    EXPECT_EQ(manager.GetUserAt(0)->type, Blade::kTypeDraw);

    // A damaged file changes nothing, even when asked to clear first.
    WriteFileText(folder / "broken.xml", "<xml><blade_presets name=\"x\"><preset name=\"a\" </xml>");
    // A parse error leaves the lists as they were, so clearing has to wait until the file has been
    // parsed.
    EXPECT_FALSE(manager.Load(PathOf(folder / "broken.xml"), true));
    EXPECT_EQ(UserNames(manager).size(), 2u);
    EXPECT_EQ(manager.GetStandardCount(), 2);
    // Clearing before a readable file drops every preset, the standard ones too.
    WriteFileText(folder / "none.xml", "<xml><other/></xml>");
    // False does not mean unchanged: this file parses, so the lists are cleared, and the load
    // still fails because it holds no preset list.
    EXPECT_FALSE(manager.Load(PathOf(folder / "none.xml"), true));
    EXPECT_EQ(manager.GetStandardCount(), 0);
    EXPECT_TRUE(UserNames(manager).empty());
    EXPECT_EQ(manager.current, &manager.customCut);
}

TEST(BladePresetFile, SaveIntoAFolderThatIsMissingFails)
{
    const auto folder = TestFolder();
    Manager manager;
    manager.SetModified(true);
    EXPECT_FALSE(manager.Save(PathOf(folder / "missing" / "Blade_X.xml"), true));
    // The mark survives a failed save, so the changes still count as unsaved.
    EXPECT_TRUE(manager.IsModified());
}

} // namespace

} // namespace unity_BladePresetTest
