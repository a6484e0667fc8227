/*
 * Exercises pens, the sets that own them and the library that owns the sets, from file format to
 * lookup. Sets are written to real files in a test folder and read back, or loaded from fixture
 * files, some of them unusable on purpose. Lookups go by colour distance, by exact colour and
 * name, or by set name, and the library asks its current set first. That current set is a plain
 * pointer into the library's own list, so the tests follow what adding, removing and clearing do
 * to it.
 */
#include "document/PenLibrary.h"

#include "tests/document/DocumentTestSupport.h"

#include <gtest/gtest.h>

namespace unity_PenLibraryTest {

namespace {

constexpr COLORREF Rgb(int r, int g, int b)
{
    // Red goes in the lowest byte: Rgb(1, 2, 3) is 0x030201. Channels are not masked, so they have
    // to lie within 0 to 255.
    return COLORREF(r | (g << 8) | (b << 16));
}

std::unique_ptr<CZR_NuboPen> MakePen(COLORREF color, const char16_t* name)
{
    auto pen = std::make_unique<CZR_NuboPen>();
    pen->color = color;
    pen->name.Assign(name);
    return pen;
}

CZR_NuboPenSet* AddSet(CZR_NuboPenLibrary& library, const char16_t* name)
{
    // The list holds pointers, so a set returned earlier stays where it is when the list grows.
    // The library's current set is not touched here; tests that need one assign it themselves.
    library.sets.push_back(std::make_unique<CZR_NuboPenSet>());
    library.sets.back()->name.Assign(name);
    return library.sets.back().get();
}

} // namespace

TEST(PenSet, SaveWritesTheExactFileAndLoadsItBack)
{
    const auto folder = DocumentTestFolder();
    CZR_NuboPenSet set;
    // The ampersand has to be escaped in the file and the accented letter written as the two UTF-8
    // bytes C3 A9.
    set.name.Assign(u"Tools & Caf\u00e9");
    set.lock = true;
    ASSERT_TRUE(set.AddPen(MakePen(Rgb(255, 0, 0), u"Red")));
    ASSERT_TRUE(set.AddPen(MakePen(Rgb(1, 2, 3), u"A<b>")));
    const FilePath path = PathOf(folder / "tools.pens");
    ASSERT_TRUE(set.Save(&path));
    EXPECT_TRUE(set.file.Equals(path));
    // The whole text is compared, so the blanks before the closing brackets and the empty line
    // before the end tag count as part of the format.
    EXPECT_EQ(ReadFileText(folder / "tools.pens"), "<xml version=\"1.0\" encoding=\"UTF-8\">\n"
                                                   "<pen_set name=\"Tools &amp; Caf\xC3\xA9\" lock=\"true\" >\n"
                                                   "<pen r=\"255\" g=\"0\" b=\"0\" name=\"Red\" />\n"
                                                   "<pen r=\"1\" g=\"2\" b=\"3\" name=\"A&lt;b&gt;\" />\n"
                                                   "</pen_set>\n"
                                                   "\n</xml>\n");
    // A negative result means there is no verdict to compare, and the check is skipped.
    if (RunXmllint(folder / "tools.pens") >= 0) {
        EXPECT_EQ(RunXmllint(folder / "tools.pens"), 0);
    }

    CZR_NuboPenSet back;
    ASSERT_TRUE(back.Load(path));
    EXPECT_TRUE(back.file.Equals(path));
    EXPECT_TRUE(back.name.Equals(u"Tools & Caf\u00e9", true));
    EXPECT_TRUE(back.lock);
    ASSERT_EQ(back.pens.size(), 2u);
    EXPECT_EQ(back.pens[1]->color, Rgb(1, 2, 3));
    EXPECT_TRUE(back.pens[1]->name.Equals(u"A<b>", true));
    // Set name and set id are not in the pen elements. Loading gives them to each pen from the set
    // it ends up in.
    EXPECT_TRUE(back.pens[1]->setName.Equals(u"Tools & Caf\u00e9", true));
    EXPECT_EQ(back.pens[1]->setId, back.id);
    EXPECT_NE(back.pens[0]->id, set.pens[0]->id) << "ids are not stored";

    // Without a path the remembered file is written; without one at all nothing is.
    back.lock = false;
    ASSERT_TRUE(back.Save(nullptr));
    EXPECT_NE(ReadFileText(folder / "tools.pens").find("lock=\"false\""), std::string::npos);
    CZR_NuboPenSet unsaved;
    EXPECT_FALSE(unsaved.Save(nullptr));
    const FilePath folderPath = PathOf(folder);
    // A folder cannot be written as a file, so Save has to report failure.
    EXPECT_FALSE(unsaved.Save(&folderPath));
}

TEST(PenSet, LoadReadsTheFileRules)
{
    CZR_NuboPenSet set;
    const FilePath path = PathOf(FixtureFolder("pens") / "standard.pens");
    ASSERT_TRUE(set.Load(path));
    // Two pen_set elements: the later name and lock win, the pens add up.
    EXPECT_TRUE(set.name.Equals(u"Standard", true));
    EXPECT_FALSE(set.lock);
    ASSERT_EQ(set.pens.size(), 4u);
    EXPECT_EQ(set.pens[0]->color, Rgb(0, 0, 0));
    // 300 - 256 = 44: the low byte is kept, the value is not capped at 255.
    EXPECT_EQ(set.pens[1]->color, Rgb(44, 128, 64)) << "300 cut to 8 bits";
    EXPECT_TRUE(set.pens[2]->name.Equals(u"Defaults", true));
    EXPECT_EQ(set.pens[2]->color, 0u) << "missing channels are 0";
    EXPECT_TRUE(set.pens[3]->name.Equals(u"White", true));
    // The pens of both elements carry the name that won, whichever element they came from.
    for (const auto& pen : set.pens) {
        EXPECT_EQ(pen->setId, set.id);
        EXPECT_TRUE(pen->setName.Equals(u"Standard", true));
    }

    const auto folder = DocumentTestFolder();
    WriteFileText(folder / "text.pens", "pens");
    // Covers files that cannot be used, a file that does not exist and a folder in place of a
    // file. Load must return false for all of them and leave the set without file name or pens.
    const std::filesystem::path bad[] = {FixtureFolder("pens") / "broken.pens", FixtureFolder("pens") / "empty.pens",
                                         folder / "text.pens", folder / "missing.pens", folder};
    for (const auto& file : bad) {
        CZR_NuboPenSet failed;
        EXPECT_FALSE(failed.Load(PathOf(file))) << file;
        EXPECT_TRUE(failed.file.IsEmpty());
        EXPECT_TRUE(failed.pens.empty());
    }
    // Trying to load a file must not create it.
    EXPECT_FALSE(std::filesystem::exists(folder / "missing.pens"));
}

TEST(PenSet, FindingPens)
{
    CZR_NuboPenSet set;
    int32_t distance = 0;
    EXPECT_EQ(set.FindClosestPen(Rgb(1, 1, 1), &distance), nullptr);
    // With no pens there is no match, and the distance comes back as this large start value, not
    // as the 0 it held before.
    EXPECT_EQ(distance, 9999999);

    set.AddPen(MakePen(Rgb(100, 0, 0), u"Dark"));
    set.AddPen(MakePen(Rgb(120, 0, 0), u"Light"));
    set.AddPen(MakePen(Rgb(110, 0, 0), u"Middle"));
    set.AddPen(MakePen(Rgb(110, 0, 0), u"Twin"));
    EXPECT_FALSE(set.AddPen(nullptr));

    // An exact match ends the scan: Middle, not its twin.
    EXPECT_EQ(set.FindClosestPen(Rgb(110, 0, 0), &distance), set.pens[2].get());
    EXPECT_EQ(distance, 0);
    EXPECT_EQ(set.FindClosestPen(Rgb(110, 5, 0), &distance), set.pens[2].get());
    // The distance is the sum of the absolute channel differences, here 0 + 5 + 0.
    EXPECT_EQ(distance, 5);
    // Dark and Light are both 10 away: the earlier wins.
    CZR_NuboPenSet tie;
    tie.AddPen(MakePen(Rgb(100, 0, 0), u"Dark"));
    tie.AddPen(MakePen(Rgb(120, 0, 0), u"Light"));
    EXPECT_EQ(tie.FindClosestPen(Rgb(110, 0, 0), nullptr), tie.pens[0].get());
    EXPECT_EQ(tie.FindClosestPen(Rgb(255, 255, 255), &distance), tie.pens[1].get());
    // Light is 135 + 255 + 255 = 645 away and Dark 155 + 255 + 255 = 665, so Light wins.
    EXPECT_EQ(distance, 135 + 255 + 255);

    EXPECT_EQ(set.FindPen(Rgb(110, 0, 0), u"Twin"), set.pens[3].get());
    EXPECT_EQ(set.FindPen(Rgb(110, 0, 0), u"twin"), nullptr) << "exact names";
    EXPECT_EQ(set.FindPen(Rgb(111, 0, 0), u"Twin"), nullptr);
    // Case is ignored here, unlike in FindPen: "TWIN" counts as taken because of "Twin".
    EXPECT_FALSE(set.IsPenNameFree(u"TWIN"));
    EXPECT_TRUE(set.IsPenNameFree(u"Twins"));

    const int32_t id = set.pens[1]->id;
    EXPECT_TRUE(set.RemovePen(id));
    // The id went with the pen, so a second removal finds nothing.
    EXPECT_FALSE(set.RemovePen(id));
    EXPECT_EQ(set.pens.size(), 3u);
}

TEST(Pen, DiffersComparesColourNameIdAndSetName)
{
    CZR_NuboPen a;
    CZR_NuboPen b;
    a.color = b.color = Rgb(1, 2, 3);
    a.name.Assign(u"Same");
    b.name.Assign(u"Same");
    a.setName.Assign(u"Set");
    b.setName.Assign(u"Set");
    // A new pen gets an id of its own, so two pens with equal contents still differ until the id
    // is copied.
    EXPECT_NE(a.id, b.id);
    EXPECT_TRUE(a.Differs(b)) << "only the ids differ";
    b.id = a.id;
    b.setId = a.setId + 5;
    EXPECT_FALSE(a.Differs(b)) << "set ids are not compared";
    // The set name is compared with case. It is put back below so that the colour is the single
    // difference left for the last check.
    b.setName.Assign(u"set");
    EXPECT_TRUE(a.Differs(b));
    b.setName.Assign(u"Set");
    b.color = Rgb(1, 2, 4);
    EXPECT_TRUE(a.Differs(b));
}

TEST(PenLibrary, LoadFolderKeepsGoodSetsAndMakesStandardCurrent)
{
    CZR_NuboPenLibrary library;
    EXPECT_EQ(library.kind, 0);
    EXPECT_EQ(library.folder.GetFileName(false), u"nubopen");
    // Files that cannot be read are passed over without making the whole call fail.
    ASSERT_TRUE(library.LoadFolder(PathOf(FixtureFolder("pens"))));
    ASSERT_EQ(library.sets.size(), 2u) << "the broken, empty and text files are left out";
    EXPECT_TRUE(library.sets[0]->name.Equals(u"Basics", true));
    EXPECT_TRUE(library.sets[1]->name.Equals(u"Standard", true));
    EXPECT_EQ(library.currentSet, library.sets[1].get());

    // The last "Standard" of the listing wins; a missing folder adds nothing.
    const auto folder = DocumentTestFolder();
    for (const char* name : {"a.pens", "b.pens"})
        WriteFileText(folder / name, "<xml><pen_set name=\"Standard\"><pen r=\"1\"/></pen_set></xml>");
    CZR_NuboPenLibrary two;
    ASSERT_TRUE(two.LoadFolder(PathOf(folder)));
    // Loading adds to the sets already there, and a missing folder still counts as success.
    ASSERT_TRUE(two.LoadFolder(PathOf(folder / "missing")));
    ASSERT_EQ(two.sets.size(), 2u);
    EXPECT_EQ(two.currentSet, two.sets[1].get());

    two.ClearSets();
    EXPECT_TRUE(two.sets.empty());
    // The pointer has to be reset along with the list, as the set it named is gone.
    EXPECT_EQ(two.currentSet, nullptr);
}

TEST(PenLibrary, ClosestPenPrefersTheCurrentSet)
{
    CZR_NuboPenLibrary library;
    EXPECT_EQ(library.FindClosestPen(Rgb(1, 2, 3)), nullptr);
    CZR_NuboPenSet* blacks = AddSet(library, u"Blacks");
    blacks->AddPen(MakePen(Rgb(0, 0, 0), u"Black"));
    CZR_NuboPenSet* whites = AddSet(library, u"Whites");
    whites->AddPen(MakePen(Rgb(250, 250, 250), u"Grey"));
    whites->AddPen(MakePen(Rgb(255, 255, 255), u"White"));

    // No current set: the nearest pen of all sets.
    EXPECT_EQ(library.FindClosestPen(Rgb(255, 255, 255)), whites->pens[1].get());
    // Black is 30 away and Grey 720.
    EXPECT_EQ(library.FindClosestPen(Rgb(10, 10, 10)), blacks->pens[0].get());

    // The current set answers however far its pen is.
    library.currentSet = blacks;
    EXPECT_EQ(library.FindClosestPen(Rgb(255, 255, 255)), blacks->pens[0].get());

    // An empty current set hands over to all sets.
    library.currentSet = AddSet(library, u"Empty");
    // Grey differs by 1 and White by 5 + 5 + 4 = 14.
    EXPECT_EQ(library.FindClosestPen(Rgb(250, 250, 251)), whites->pens[0].get());
}

TEST(PenLibrary, FindPenByNameUsesTheFirstSetOfThatName)
{
    CZR_NuboPenLibrary library;
    AddSet(library, u"S")->AddPen(MakePen(Rgb(1, 1, 1), u"One"));
    AddSet(library, u"S")->AddPen(MakePen(Rgb(2, 2, 2), u"Two"));
    EXPECT_EQ(library.FindPenByName(Rgb(1, 1, 1), u"One", u"S"), library.sets[0]->pens[0].get());
    // The search stops at the first set named "S", so a pen held by the second one is not found
    // even though its colour and name match.
    EXPECT_EQ(library.FindPenByName(Rgb(2, 2, 2), u"Two", u"S"), nullptr);
    EXPECT_EQ(library.FindPenByName(Rgb(1, 1, 1), u"One", u"s"), nullptr);
    EXPECT_EQ(library.FindPenByName(Rgb(1, 1, 1), nullptr, nullptr), nullptr);
}

TEST(PenLibrary, AddPenStoresACopyInTheCurrentSet)
{
    CZR_NuboPenLibrary library;
    // A null pen is refused before any set is made for it.
    EXPECT_FALSE(library.AddPen(nullptr));
    EXPECT_TRUE(library.sets.empty());

    CZR_NuboPen projectPen;
    projectPen.color = Rgb(9, 8, 7);
    projectPen.name.Assign(u"From project");
    projectPen.setName.Assign(u"Unknown set");
    // Kept because AddPen writes to the pen it is given: its id and set id are replaced by those
    // of the stored copy.
    const int32_t oldId = projectPen.id;
    ASSERT_TRUE(library.AddPen(&projectPen));
    ASSERT_EQ(library.sets.size(), 1u);
    // There was no current set, so AddPen made one named "<Other>" and made it current.
    CZR_NuboPenSet* other = library.currentSet;
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->name.Equals(u"<Other>", true));
    ASSERT_EQ(other->pens.size(), 1u);
    const CZR_NuboPen& stored = *other->pens[0];
    EXPECT_NE(&stored, &projectPen);
    EXPECT_NE(projectPen.id, oldId);
    EXPECT_EQ(projectPen.id, stored.id) << "the object's pen takes the new pen's id";
    EXPECT_EQ(projectPen.setId, other->id);
    EXPECT_EQ(stored.setId, other->id);
    EXPECT_EQ(stored.color, Rgb(9, 8, 7));
    EXPECT_TRUE(stored.name.Equals(u"From project", true));
    // The copy takes the name of the set it went into, not the one the project pen came with.
    EXPECT_TRUE(stored.setName.Equals(u"<Other>", true));

    // With a current set the pen goes there.
    CZR_NuboPenSet* mine = AddSet(library, u"Mine");
    library.currentSet = mine;
    CZR_NuboPen second;
    ASSERT_TRUE(library.AddPen(&second));
    EXPECT_EQ(mine->pens.size(), 1u);
    // The current set was used, so no further set was made.
    EXPECT_EQ(library.sets.size(), 2u);
}

TEST(PenLibrary, RemoveSetMakesTheFirstSetCurrent)
{
    CZR_NuboPenLibrary library;
    CZR_NuboPenSet* first = AddSet(library, u"1");
    CZR_NuboPenSet* second = AddSet(library, u"2");
    CZR_NuboPenSet* third = AddSet(library, u"3");
    library.currentSet = third;
    EXPECT_TRUE(library.RemoveSet(second->id));
    // The current set was the third and was not the one removed; a successful removal still moves
    // the choice to the first set.
    EXPECT_EQ(library.currentSet, first);
    EXPECT_EQ(library.sets.size(), 2u);
    EXPECT_FALSE(library.RemoveSet(-1));

    EXPECT_TRUE(library.RemoveSet(first->id));
    // The first set is gone, so the third now leads the list and becomes current. Once the list is
    // empty the pointer must be null.
    EXPECT_EQ(library.currentSet, third);
    EXPECT_TRUE(library.RemoveSet(third->id));
    EXPECT_EQ(library.currentSet, nullptr);
}

TEST(PenLibrary, OneUserLibrary)
{
    // The user library is shared by the whole process, so the test clears it first and again at
    // the end.
    DeleteAllPenLibraries();
    EXPECT_EQ(GetUserPenSet(), nullptr);
    CZR_NuboPenLibrary* library = CreateUserPenLibrary();
    ASSERT_NE(library, nullptr);
    // While one user library exists a second is not made; the call returns null and the first
    // stays in place.
    EXPECT_EQ(CreateUserPenLibrary(), nullptr);
    EXPECT_EQ(GetUserPenSet(), library);
    // Ends the life of the library, so the pointer obtained above must not be used from here on.
    DeleteAllPenLibraries();
    EXPECT_EQ(GetUserPenSet(), nullptr);
}

} // namespace unity_PenLibraryTest
