/*
 * Exercises the cut material presets, from a single preset's comparison and copying up to the
 * manager that owns, filters, searches, links and stores them. The manager keeps the presets it
 * owns apart from the list it shows: adding changes the first, and applying a type filter rebuilds
 * the second. Positions in the shown list count the standard presets first, then the custom
 * preset, then the user presets, and many expected indexes rest on that order. The file tests
 * write and read one fixture, so both directions are tied to the same bytes.
 */
#include "cutters/CutMaterialPresetManager.h"
#include "tests/cutters/CutterTestSupport.h"

#include <gtest/gtest.h>

namespace unity_MaterialPresetTest {

namespace {

using Material = CZR_NuboCutMaterialPreset;
using Manager = CZR_NuboCutMaterialPresetManager;

// Returns an owning pointer, because the manager takes over the presets given to it.
std::unique_ptr<Material> MakeMaterial(const char16_t* name, int32_t speed, int32_t pressure,
                                       int32_t type = Material::kTypeCut)
{
    return std::make_unique<Material>(name, speed, pressure, type);
}

// Goes through the filtered view and relies on GetUserAt returning null behind the last entry.
std::vector<std::string> VisibleUserNames(Manager& manager)
{
    std::vector<std::string> names;
    for (int32_t i = 0; Material* preset = manager.GetUserAt(i); ++i)
        names.push_back(U8(preset->name));
    return names;
}

// Reads the owning list directly, so presets hidden by the filter are included.
std::vector<std::string> OwnedUserNames(const Manager& manager)
{
    std::vector<std::string> names;
    for (const auto& preset : manager.userPresets)
        names.push_back(U8(preset->name));
    return names;
}

// Cut and draw standard presets and user presets of both types, all visible.
class MaterialManagerTest : public ::testing::Test {
protected:
    // With everything visible the indexes are Cut 0, Pen 1, the custom preset 2, Vinyl 3 and
    // Marker 4; the searches below count on them. The filter has to come last, since added presets
    // are not shown before.
    void SetUp() override
    {
        manager.AddStandard(MakeMaterial(u"Cut", 10, 10), true);
        manager.AddStandard(MakeMaterial(u"Pen", 10, 10, Material::kTypeDraw), false);
        manager.AddUser(MakeMaterial(u"Vinyl", 5, 7), 0);
        manager.AddUser(MakeMaterial(u"Marker", 4, 2, Material::kTypeDraw), 0);
        manager.SetTypeFilter(Manager::kFilterAll);
    }

    Manager manager;
};

TEST(CutMaterialPreset, ConstructionAndComparison)
{
    Material preset(u"Card", 6, 8, Material::kTypeCut);
    // The constructor flags three values, and the speed of 6 also fills the move, plunge and lift
    // speeds.
    EXPECT_EQ(preset.flags, Material::kFlagSpeed | Material::kFlagPressure | Material::kFlagMoveSpeed);
    EXPECT_EQ(preset.moveSpeed, 6);
    EXPECT_EQ(preset.plungeSpeed, 6);
    EXPECT_EQ(preset.liftSpeed, 6);
    EXPECT_EQ(preset.passes, 1);
    EXPECT_TRUE(preset.standard);

    Material other(preset);
    other.standard = false;
    // The second argument decides whether being a standard preset counts as a difference.
    EXPECT_TRUE(preset.IsEqual(other, false));
    EXPECT_FALSE(preset.IsEqual(other, true));
    other.startDepth = 5; // not flagged here: does not count
    EXPECT_TRUE(preset.IsEqual(other, false));
    other.moveSpeed = 1; // flagged
    EXPECT_FALSE(preset.IsEqual(other, false));
    // Put back to 6, so that the type alone makes the difference in the next checks.
    other.moveSpeed = 6;
    other.type = Material::kTypeDraw;
    EXPECT_FALSE(preset.IsEqual(other, false));
    EXPECT_TRUE(preset.IsEqualIgnoringType(other));
    EXPECT_FALSE(preset.IsSameNameAndType(other));
    preset.flags |= Material::kFlagHolder;
    other.holder.Assign(u"Blade");
    EXPECT_FALSE(preset.IsEqualIgnoringType(other));

    // Assign takes the source's flags and the values they name; the availability stays.
    Material target;
    // Both are changed from what a new preset has, to show that Assign leaves them alone.
    target.availableFlags = 0x3;
    target.holderStandard = false;
    // The move speed is not flagged here, so the target keeps its 0 although the source holds 6.
    // The start depth of 5, which did not count before, is copied now.
    other.flags = Material::kFlagSpeed | Material::kFlagHolder | Material::kFlagStartDepth;
    target.Assign(other);
    EXPECT_EQ(U8(target.name), "Card");
    EXPECT_EQ(target.flags, other.flags);
    EXPECT_EQ(U8(target.holder), "Blade");
    EXPECT_EQ(target.startDepth, 5);
    EXPECT_EQ(target.moveSpeed, 0);
    EXPECT_EQ(target.availableFlags, 0x3u);
    EXPECT_FALSE(target.holderStandard);
    auto copy = target.Clone();
    EXPECT_TRUE(copy->IsEqual(target, true));
}

// Uses a manager of its own, because the one in the fixture already has a default preset.
TEST_F(MaterialManagerTest, DefaultPresetSetsTheCustomSpeedAndPressure)
{
    Manager fresh;
    fresh.AddStandard(MakeMaterial(u"Paper", 3, 4), true);
    EXPECT_EQ(fresh.custom.speed, 3);
    EXPECT_EQ(fresh.custom.pressure, 4);
    EXPECT_EQ(U8(fresh.custom.name), "< Custom Preset >");
    EXPECT_EQ(fresh.custom.flags, Material::kAllFlags);
    // A null preset is refused and reported by the return value.
    EXPECT_FALSE(fresh.AddStandard(nullptr, true));
}

TEST_F(MaterialManagerTest, AddingDoesNotShowUntilTheFilterIsApplied)
{
    EXPECT_EQ(manager.GetStandardCount(), 2);
    manager.AddUser(MakeMaterial(u"Zebra", 1, 1), Manager::kSetModified);
    EXPECT_EQ(VisibleUserNames(manager), (std::vector<std::string>{"Vinyl", "Marker"}));
    // The owned list runs in descending order of names: Zebra, Vinyl, Marker. The same order
    // explains the lists expected in the tests below, whatever the order of adding.
    EXPECT_EQ(OwnedUserNames(manager), (std::vector<std::string>{"Zebra", "Vinyl", "Marker"}));
    EXPECT_EQ(U8(manager.lastAdded->name), "Zebra");
    EXPECT_TRUE(manager.modified);
    manager.ReapplyTypeFilters();
    EXPECT_EQ(VisibleUserNames(manager), (std::vector<std::string>{"Zebra", "Vinyl", "Marker"}));
}

TEST_F(MaterialManagerTest, UniqueNamesGetABlankAndStars)
{
    // The name clashes with a standard preset and becomes "Cut *". The next "Cut" finds both names
    // taken and gets a second star, "Cut **". Standard and user names are therefore checked
    // together.
    manager.AddUser(MakeMaterial(u"Cut", 1, 1), Manager::kUniqueName);
    manager.AddUser(MakeMaterial(u"Cut", 2, 2), Manager::kUniqueName);
    manager.AddUser(MakeMaterial(u"Vinyl", 3, 3), Manager::kUniqueName);
    manager.AddUser(MakeMaterial(u"Vinyl", 4, 4), 0); // without the option the name stays
    EXPECT_EQ(OwnedUserNames(manager),
              (std::vector<std::string>{"Vinyl *", "Vinyl", "Vinyl", "Marker", "Cut **", "Cut *"}));
}

// Under the cut filter the list is Cut 0, custom 1, Vinyl 2. The custom preset remains visible
// under either filter and takes on its type.
TEST_F(MaterialManagerTest, TypeFilterHidesTheOtherType)
{
    manager.SetTypeFilter(Manager::kFilterCut);
    EXPECT_EQ(manager.GetStandardCount(), 1);
    EXPECT_EQ(manager.GetAt(1), &manager.custom);
    EXPECT_EQ(manager.custom.type, Material::kTypeCut);
    EXPECT_EQ(VisibleUserNames(manager), (std::vector<std::string>{"Vinyl"}));
    EXPECT_EQ(manager.IndexOf(manager.userPresets[1].get()), -1); // "Marker" is hidden

    // Each filter comes back to the preset last chosen under it.
    manager.SetCurrentByIndex(2);
    EXPECT_EQ(U8(manager.current->name), "Vinyl");
    manager.SetTypeFilter(Manager::kFilterDraw);
    EXPECT_EQ(manager.custom.type, Material::kTypeDraw);
    // Nothing has been chosen under the draw filter yet, so the custom preset is current.
    EXPECT_EQ(manager.current, &manager.custom);
    manager.SetCurrent(manager.GetUserAt(0));
    EXPECT_EQ(U8(manager.current->name), "Marker");
    manager.SetTypeFilter(Manager::kFilterCut);
    EXPECT_EQ(U8(manager.current->name), "Vinyl");
    manager.SetTypeFilter(Manager::kFilterDraw);
    EXPECT_EQ(U8(manager.current->name), "Marker");
    int32_t index = -1;
    EXPECT_EQ(manager.GetFirstStandardDraw(&index), manager.GetStandardAt(0));
    // Pen was at index 1 with everything shown; with Cut hidden it moves to 0.
    EXPECT_EQ(index, 0);
}

// Removal destroys the preset, so the manager may not keep pointing at it.
TEST_F(MaterialManagerTest, RemovingTheCurrentPresetSelectsTheCustomPreset)
{
    manager.SetCurrent(manager.GetUserAt(0));
    ASSERT_EQ(U8(manager.current->name), "Vinyl");
    // Two user presets are visible, so 2 is one past the end. Nothing is removed.
    EXPECT_FALSE(manager.RemoveUserAt(2, 0));
    EXPECT_TRUE(manager.RemoveUserAt(0, Manager::kSetModified));
    EXPECT_EQ(manager.current, &manager.custom);
    // The preset remembered for the cut filter has to be replaced too; otherwise switching filters
    // later would return to a destroyed object.
    EXPECT_EQ(manager.lastCut, &manager.custom);
    EXPECT_EQ(VisibleUserNames(manager), (std::vector<std::string>{"Marker"}));
    EXPECT_EQ(OwnedUserNames(manager), (std::vector<std::string>{"Marker"}));
    EXPECT_TRUE(manager.modified);
}

TEST_F(MaterialManagerTest, SearchesByValues)
{
    int32_t index = -1;
    // Flags speed, pressure and move speed, all of which fit Vinyl. The differing name "q" does
    // not matter to a search by values.
    Material query(u"q", 5, 7, Material::kTypeCut);
    EXPECT_EQ(U8(manager.FindSameValues(&query, 0, &index)->name), "Vinyl");
    EXPECT_EQ(index, 3);
    // Vinyl has the default of one pass, so as soon as passes are flagged it no longer fits.
    query.flags |= Material::kFlagPasses;
    query.passes = 2;
    EXPECT_EQ(manager.FindSameValues(&query, 0, &index), nullptr);

    // Without a match the custom preset stands in, unless the names must agree.
    EXPECT_EQ(manager.FindMatchOrCustom(&query, 0, &index), &manager.custom);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(manager.FindMatchOrCustom(&query, Manager::kSameName, &index), nullptr);
    // Once the query carries the custom preset's own name, the condition on names is met and the
    // custom preset may stand in again.
    query.name = manager.custom.name;
    EXPECT_EQ(manager.FindMatchOrCustom(&query, Manager::kSameName, &index), &manager.custom);

    Material empty;
    empty.flags = 0;
    EXPECT_NE(manager.FindSameValues(&empty, 0, &index), nullptr); // flags 0 match any of the type
    EXPECT_EQ(manager.FindSameValues(&empty, Manager::kNeedFlags, &index), nullptr);

    // Holders count among the user presets only.
    manager.userPresets[0]->holder.Assign(u"Deep");
    Material byHolder(u"h", 5, 7, Material::kTypeCut);
    byHolder.flags |= Material::kFlagHolder;
    byHolder.holder.Assign(u"Shallow");
    // Speed, pressure and type fit Vinyl, but "Shallow" is not its holder "Deep".
    EXPECT_EQ(manager.FindSameValuesUser(&byHolder, 0, &index), nullptr);

    EXPECT_EQ(U8(manager.FindBySpeedPressureType(4, 2, nullptr, Material::kTypeDraw)->name), "Marker");
    EXPECT_EQ(manager.FindBySpeedPressureType(4, 2, nullptr, Material::kTypeCut), nullptr);
    // Cut and Pen have the same speed and pressure, so the name decides.
    EXPECT_EQ(U8(manager.FindBySpeedPressure(10, 10, u"Pen")->name), "Pen");
    // The search among user presets ignores case, while the one among standard presets below does
    // not find "pen". The index here counts user presets alone, hence 0 and not 3.
    EXPECT_EQ(manager.FindUserBySpeedPressure(5, 7, u"VINYL", &index), manager.GetUserAt(0));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(manager.FindStandardBySpeedPressure(10, 10, u"pen", &index), nullptr);
    // The second argument chooses where to look: this user preset is found with 2 and not with 1.
    EXPECT_EQ(U8(manager.FindByNameIn(u"Marker", 2)->name), "Marker");
    EXPECT_EQ(manager.FindByNameIn(u"Marker", 1), nullptr);
    EXPECT_EQ(manager.FindByName(u"< Custom Preset >", &index), &manager.custom);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(manager.FindByNameNoCase(u"marker", &index), manager.GetUserAt(1));
    EXPECT_EQ(index, 4);
}

TEST(CutMaterialPresetManagerRef, LinkedManagersReceiveCopiesAndFilters)
{
    Manager owner;
    // Declared after the owner, so it is destroyed first, while the manager it refers to still
    // exists.
    CZR_NuboCutMaterialPresetManagerRef second(&owner);
    owner.AddLinkedRef(&second);
    owner.AddUser(MakeMaterial(u"Felt", 2, 3), Manager::kAlsoLinked | Manager::kSetModified);
    EXPECT_EQ(OwnedUserNames(second), (std::vector<std::string>{"Felt"}));
    // The linked manager holds a copy. Each manager owns its presets, so a shared object would be
    // deleted twice.
    EXPECT_NE(second.userPresets[0].get(), owner.lastAdded);
    EXPECT_TRUE(second.modified);
    // The filter reaches linked managers without an option, whereas adding and removing need
    // kAlsoLinked.
    owner.SetTypeFilter(Manager::kFilterAll);
    EXPECT_EQ(VisibleUserNames(second), (std::vector<std::string>{"Felt"}));
    EXPECT_TRUE(owner.RemoveUserAt(0, Manager::kAlsoLinked));
    EXPECT_TRUE(OwnedUserNames(owner).empty());
    EXPECT_TRUE(OwnedUserNames(second).empty());
    EXPECT_EQ(second.GetManager(), &owner);
    // A linked manager reports success even for a path that does not exist; an ordinary manager
    // returns false there.
    EXPECT_TRUE(second.Load(PathOf("/nonexistent"), true));
}

TEST(CutMaterialPresetFile, WritesUserPresetsByteForByte)
{
    const auto folder = TestFolder();
    Manager manager;
    // A standard preset, so it must not turn up in the file.
    manager.AddStandard(MakeMaterial(u"Cut", 10, 10), true);
    auto vinyl = MakeMaterial(u"Vinyl", 5, 7);
    // All values have to be set before the preset is moved into the manager, because the local
    // pointer is null afterwards.
    vinyl->flags |= Material::kFlagHolder | Material::kFlagPasses | Material::kFlagAbt;
    vinyl->holder.Assign(u"Blade");
    vinyl->passes = 2;
    vinyl->abt = true;
    manager.AddUser(std::move(vinyl), 0);
    auto card = MakeMaterial(u"Card & Stock", 3, 9, Material::kTypeDraw);
    // Assigned, not added, so holder, passes and abt stay unflagged. The numbers that follow all
    // differ from each other and from speed 3 and pressure 9, so two swapped attributes would
    // show.
    card->flags = Material::kFlagSpeed | Material::kFlagPressure | Material::kFlagOffset | Material::kFlagOvercutIndex |
                  Material::kFlagQuality | Material::kFlagStartDepth | Material::kFlagEndDepth |
                  Material::kFlagMoveSpeed | Material::kFlagPlungeSpeed | Material::kFlagLiftSpeed;
    card->offset = 10;
    card->overcutIndex = 2;
    card->qualityIndex = 1;
    card->startDepth = 4;
    card->endDepth = 8;
    card->moveSpeed = 12;
    card->plungeSpeed = 6;
    card->liftSpeed = 7;
    manager.AddUser(std::move(card), Manager::kSetModified);
    // The file holds every user preset, whatever the filter shows.
    manager.SetTypeFilter(Manager::kFilterDraw);

    const auto path = folder / "Cut_Alpha.xml";
    ASSERT_TRUE(manager.Save(PathOf(path), false));
    EXPECT_EQ(ReadFileText(path), ReadFileText(CutterFixture("Cut_Alpha.xml")));
    const int lint = RunXmllint(path);
    if (lint < 0)
        GTEST_SKIP() << "xmllint is not installed; the bytes were checked";
    EXPECT_EQ(lint, 0);
}

TEST(CutMaterialPresetFile, ReadsBackAndUniquesClashingNames)
{
    Manager manager;
    // Takes the name "Vinyl" before loading, which forces the user preset from the file to become
    // "Vinyl *".
    manager.AddStandard(MakeMaterial(u"Vinyl", 10, 10), true);
    ASSERT_TRUE(manager.Load(PathOf(CutterFixture("Cut_Alpha.xml")), false));
    manager.SetTypeFilter(Manager::kFilterAll);
    // Loading adds presets but is no change by the user, so there is nothing to save.
    EXPECT_FALSE(manager.modified);
    ASSERT_EQ(VisibleUserNames(manager), (std::vector<std::string>{"Vinyl *", "Card & Stock"}));
    const Material* vinyl = manager.GetUserAt(0);
    EXPECT_EQ(U8(vinyl->holder), "Blade");
    EXPECT_TRUE(vinyl->holderStandard); // not in the file
    EXPECT_EQ(vinyl->passes, 2);
    EXPECT_TRUE(vinyl->abt);
    EXPECT_EQ(vinyl->flags, Material::kFlagSpeed | Material::kFlagPressure | Material::kFlagMoveSpeed |
                                Material::kFlagHolder | Material::kFlagPasses | Material::kFlagAbt);
    const Material* card = manager.GetUserAt(1);
    EXPECT_EQ(card->type, Material::kTypeDraw);
    EXPECT_EQ(card->offset, 10);
    EXPECT_EQ(card->overcutIndex, 2);
    EXPECT_EQ(card->liftSpeed, 7);
    // Not flagged when written, so it has the default of one pass.
    EXPECT_EQ(card->passes, 1);
}

TEST(CutMaterialPresetFile, ReaderRules)
{
    const auto folder = TestFolder();
    Manager manager;
    EXPECT_FALSE(manager.Load(PathOf(folder / "missing.xml"), true));
    // Covers a hexadecimal number, upper-case words and an empty attribute in one file.
    WriteFileText(folder / "odd.xml", "<root><cut_material_presets name=\"n\" lock=\"1\">"
                                      "<preset name=\"a\" speed=\"0x0A\" type=\"DRAW\" abt=\"TRUE\" />"
                                      "<preset name=\"b\" pressure=\"\" type=\"draw\" />"
                                      "</cut_material_presets></root>");
    ASSERT_TRUE(manager.Load(PathOf(folder / "odd.xml"), false));
    EXPECT_EQ(U8(manager.listName), "n");
    // "b" comes before "a" through the descending order of names, so index 1 below is "a".
    ASSERT_EQ(OwnedUserNames(manager), (std::vector<std::string>{"b", "a"}));
    const Material* a = manager.userPresets[1].get();
    EXPECT_EQ(a->speed, 10);
    EXPECT_EQ(a->type, Material::kTypeCut); // the word is compared exactly
    EXPECT_TRUE(a->abt);
    // Flags follow from the attributes present: speed and abt here. The type has no flag of its
    // own.
    EXPECT_EQ(a->flags, Material::kFlagSpeed | Material::kFlagAbt);
    const Material* b = manager.userPresets[0].get();
    // An empty attribute still counts as given: the flag is set and the value is 0.
    EXPECT_EQ(b->flags, Material::kFlagPressure);
    EXPECT_EQ(b->pressure, 0);
    EXPECT_EQ(b->type, Material::kTypeDraw);

    WriteFileText(folder / "broken.xml", "<xml><cut_material_presets><preset name=\"x\"");
    EXPECT_FALSE(manager.Load(PathOf(folder / "broken.xml"), true));
    // The broken file fails as a whole; the two presets loaded before are kept and "x" is not
    // added.
    EXPECT_EQ(manager.userPresets.size(), 2u);
}

} // namespace

} // namespace unity_MaterialPresetTest
