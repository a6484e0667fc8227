// Rhinestone templates: stone placement along outlines and in rows, the stone pictures and their
// set, the single stone, and counting stones.

#include "core/FilePath.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectRhinestone.h"
#include "document/NuboRhinestoneLibrary.h"
#include "document/NuboSelection.h"
#include "formats/svg/NuboObjectImporterSvg.h"
#include "operations/effects/NuboObjectUtilsRhinestoneCounter.h"
#include "tests/effects/EffectsTestSupport.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <cmath>

namespace unity_RhinestoneTest {

namespace {

// The stone radius of 1.5 mm stones, the walking step along an outline (r / 2), and the outline
// and fill pitches with 2 mm spacing.
constexpr double kRadius = 1.5 * 0.5 / 2.54 / 10.0 * 96.0;
// 2.8346 / 2 = 1.4173 units. Stones on an outline can only stand at multiples of this step, so the
// distance between them is the pitch rounded up to a whole step: 7 * 1.4173 = 9.9213.
constexpr double kStep = kRadius / 2.0;
// Rows add the full 2 mm to the diameter, 5.6693 + 7.5591 = 13.2283, whereas the outline pitch in
// the first test adds only 3.7795, which is 1 mm.
constexpr double kFillPitch = 2.0 * kRadius + 2.0 / 2.54 / 10.0 * 96.0;

// A refusal is recorded as a failure but does not stop the test, so callers check the number of
// stones before they index them. The result points back to the source as its owner; keep the
// source alive as long as the stones are used.
std::unique_ptr<CZR_NuboObjectRhinestone> StonesOn(CZR_NuboObject& source, const CZR_NuboRhinestoneSettings& settings)
{
    auto stones = std::make_unique<CZR_NuboObjectRhinestone>();
    EXPECT_TRUE(stones->SetFromSource(&source, &settings));
    return stones;
}

// Keeps the order of GetStones(), which the tests rely on when they take the front, the back or
// the neighbour of a stone. The values are in the outline's units, not inches.
std::vector<PointD> Centres(const CZR_NuboObjectRhinestone& stones)
{
    std::vector<PointD> centres;
    for (const RhinestoneBox& box : stones.GetStones())
        centres.push_back({(box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0});
    return centres;
}

// A group of two parts, black and white, named as a stone file.
std::unique_ptr<CZR_NuboObjectGroup> StonePicture(const char16_t* name, double width, double height)
{
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    auto black = MakeRect(0, 0, width, height);
    black->SetFillColor(0x000000);
    auto white = MakeRect(width / 4, height / 4, width / 2, height / 2);
    white->SetFillColor(0xFFFFFF);
    // The order counts: the tint test reads black as child 0 and white as child 1. Black spans the
    // whole width and height and so gives the picture its size.
    group->AddChild(std::move(black));
    group->AddChild(std::move(white));
    group->SetName(WideStringBuffer(name));
    group->Refresh(0);
    return group;
}

// The rhinestone sets are static and outlast a test. Freeing them before and after makes the
// result of creating a set independent of which tests ran earlier. Declare it first in a test, so
// that it is destroyed last; stone pointers taken from a set must not be used after that.
struct CleanRhinestoneSets {
    CleanRhinestoneSets() { CZR_NuboRhinestoneLibrary::FreeRhinestoneSets(); }
    ~CleanRhinestoneSets()
    {
        CZR_NuboRhinestoneLibrary::FreeRhinestoneSets();
        SetRhinestoneFileImporter(nullptr);
    }
};

} // namespace

TEST(Rhinestones, OutlineStonesFollowTheWalkAndPitch)
{
    // r = 2.8346; the outline pitch 3.7795 + 5.6693 = 9.4488 is first reached at the seventh
    // step of r / 2, so stones stand 7 steps apart along a line.
    EXPECT_NEAR(2.8346, kRadius, 1e-4);
    auto line = MakePolyline({0, 0, 100, 0}, false);
    CZR_NuboRhinestoneSettings settings;
    auto stones = StonesOn(*line, settings);
    EXPECT_NEAR(kRadius, stones->GetStoneRadius(), 1e-12);
    const std::vector<PointD> centres = Centres(*stones);
    // Ten gaps of 9.9213 reach 99.21, and an eleventh would end at 109.13, past the line's 100
    // units. With the stone at the start that makes eleven.
    ASSERT_EQ(11u, centres.size());
    for (size_t i = 0; i < centres.size(); ++i)
        EXPECT_NEAR(i * 7 * kStep, centres[i].x, 1e-9) << i;
    // One closed circle of four cubics per stone is what is cut.
    ASSERT_EQ(11u, stones->OwnPathList().Count());
    const CZR_NuboSubPath& circle = *stones->OwnPathList().SubPathAt(1);
    EXPECT_TRUE(circle.closed);
    // One start node and three more for each of the four cubics: 1 + 4 * 3 = 13.
    EXPECT_EQ(13u, circle.NodeCount());
    EXPECT_NEAR(7 * kStep - kRadius, circle.outlineBox.minX, 1e-9);
    EXPECT_NEAR(7 * kStep + kRadius, circle.outlineBox.maxX, 1e-9);
    EXPECT_EQ(line.get(), stones->GetOwner());

    // Every sub-path offers a stone at its first node: taken when it does not overlap (8.4 from
    // the last stone, less than the pitch), dropped when it does (2.4 away).
    for (double start : {52.0, 58.0}) {
        // The first line's last stone stands at 5 * 9.9213 = 49.61. The limit is the diameter,
        // 5.67: 52 is closer than that, 58 is not.
        SCOPED_TRACE(start);
        auto two = MakePolyline({0, 0, 50, 0}, false);
        auto second = std::make_unique<CZR_NuboSubPath>();
        second->MoveTo(start, 0);
        second->LineTo(start + 1, 0);
        // The pointer is released only after the list has accepted the sub-path. Should the
        // assertion return early, the unique_ptr still frees it.
        ASSERT_TRUE(two->OwnPathList().AddSubPath(second.get()));
        second.release();
        auto placed = StonesOn(*two, settings);
        const std::vector<PointD> at = Centres(*placed);
        ASSERT_FALSE(at.empty());
        // The second sub-path is 1 unit long, shorter than one walking step, so the only stone it
        // can add is at its first node. The last centre equals the start exactly when that stone
        // was taken.
        EXPECT_EQ(start == 58.0, at.back().x == start);
    }
}

TEST(Rhinestones, FilledRowsSpreadTheStonesOverEachPiece)
{
    CZR_NuboRhinestoneSettings settings;
    settings.fill = true;
    EXPECT_NEAR(13.2283, kFillPitch, 1e-4);
    struct Case {
        const char* name;
        double width, height;
        // Only the first and last entries are compared, with the first and last stone. A single
        // entry stands for both, which shows that there is just one row.
        std::vector<double> rows; // y of each row
        size_t perRow;
    } cases[] = {
        // Lower than the pitch: one row, 2 units below the top; 100 wide: 7 pitches, 8 stones
        // spread 100 / 7 apart from end to end.
        {"one row", 100, 10, {2}, 8},
        // 100 high: 7 pitches, 8 rows from 2 to 98.
        {"eight rows", 100, 100, {2, 98}, 8},
        // A piece shorter than the pitch gets one stone at its left end.
        {"short piece", 10, 10, {2}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto box = MakeRect(0, 0, c.width, c.height);
        auto stones = StonesOn(*box, settings);
        const std::vector<PointD> centres = Centres(*stones);
        ASSERT_FALSE(centres.empty());
        EXPECT_NEAR(c.rows.front(), centres.front().y, 1e-9);
        EXPECT_NEAR(c.rows.back(), centres.back().y, 1e-9);
        size_t first = 0;
        // Stones of one row follow each other and share exactly the same y, so the run of equal
        // values from the front is the first row's count.
        while (first < centres.size() && centres[first].y == centres.front().y)
            ++first;
        ASSERT_EQ(c.perRow, first);
        EXPECT_NEAR(0.0, centres.front().x, 1e-9);
        // With one stone there is no neighbour to measure and the divisor below would be zero. For
        // eight stones on 100 units the gap is 100 / 7 = 14.29, wider than the pitch of 13.23,
        // because the remainder is shared out.
        if (c.perRow > 1) {
            EXPECT_NEAR(c.width / (c.perRow - 1), centres[1].x - centres[0].x, 1e-9);
            EXPECT_NEAR(c.width, centres[first - 1].x, 1e-9);
        }
    }
}

TEST(Rhinestones, StonePicturesAreTintedAndFittedToTheStone)
{
    auto square = StonePicture(u"Stone Sq.svg", 10, 10);
    auto round = StonePicture(u"Round.svg", 20, 10);
    // The settings hold a plain pointer to a stone, so both stones are declared outside the loop
    // and outlive the settings and the artwork made from them.
    CZR_NuboRhinestoneStone squareStone{std::move(square)};
    CZR_NuboRhinestoneStone roundStone{std::move(round)};
    const double diameter = 2.0 * kRadius / 96.0; // inches
    struct Case {
        CZR_NuboRhinestoneStone* stone;
        double width, height;
    } cases[] = {
        // Scaled so that its diagonal is the stone's diameter.
        {&squareStone, diameter / std::sqrt(2.0), diameter / std::sqrt(2.0)},
        // Fitted into the stone's square.
        {&roundStone, diameter, diameter / 2.0},
    };
    for (const Case& c : cases) {
        auto line = MakePolyline({0, 0, 30, 0}, false);
        // A COLORREF keeps red in its lowest byte: C8 is 200, 64 is 100 and 32 is 50.
        line->SetFillColor(0x3264C8); // (200, 100, 50)
        CZR_NuboRhinestoneSettings settings;
        settings.stone = c.stone;
        auto stones = StonesOn(*line, settings);
        CZR_NuboObject* artwork = stones->GetArtwork();
        ASSERT_NE(nullptr, artwork);
        double w = 0.0;
        double h = 0.0;
        artwork->GetSize(w, h);
        EXPECT_NEAR(c.width, w, 1e-9);
        EXPECT_NEAR(c.height, h, 1e-9);
        // Across, the artwork is centred in the diameter; down, it is centred on the line itself,
        // hence -h / 2. The round picture fills the full width, so its offset in x is 0.
        EXPECT_NEAR((diameter - w) / 2.0, stones->GetArtworkOffsetX(), 1e-12);
        EXPECT_NEAR(-h / 2.0, stones->GetArtworkOffsetY(), 1e-12);
        // Black becomes (100, 50, 25); white stays white.
        COLORREF part = 0;
        artwork->GetChild(0)->GetFillColor(part);
        // Half of each channel of the line's colour, again with red lowest: 64 is 100, 32 is 50
        // and 19 is 25.
        EXPECT_EQ(0x193264u, part);
        artwork->GetChild(1)->GetFillColor(part);
        EXPECT_EQ(0xFFFFFFu, part);
    }
}

TEST(Rhinestones, SingleStoneTakesItsWidthWhenRebuilt)
{
    CZR_NuboObjectRhinestone stone;
    CZR_NuboRhinestoneSettings settings;
    // No source is set here: the object makes its one stone from the settings alone.
    EXPECT_TRUE(stone.SetRhinestoneSettings(&settings, true));
    ASSERT_EQ(1u, stone.GetStones().size());
    EXPECT_EQ(1u, stone.OwnPathList().Count());
    EXPECT_TRUE(stone.SetSize(0.2, 0.2));
    // SetSize changes only the object; the rebuild is what carries the width back into the
    // settings. 0.2 inches * 25.4 = 5.08 mm.
    EXPECT_TRUE(stone.RebuildRhinestones());
    EXPECT_NEAR(5.08, stone.GetRhinestoneSettings()->stoneSize, 1e-9);
    EXPECT_NEAR(0.2, stone.GetWidth(), 1e-9);
    EXPECT_FALSE(stone.SetRhinestoneSettings(nullptr, true));
}

TEST(Rhinestones, SettingsCompareAllButTheThirdFlag)
{
    CZR_NuboRhinestoneSettings a;
    CZR_NuboRhinestoneSettings b;
    b.thirdFlag = true;
    EXPECT_FALSE(a.Differs(b));
    b.secondValue = 1;
    EXPECT_TRUE(a.Differs(b));
    b.Reset();
    // Holds whether or not Reset() clears the third flag, since Differs() ignores it.
    EXPECT_FALSE(a.Differs(b));
    EXPECT_DOUBLE_EQ(1.5, b.stoneSize);
    EXPECT_EQ(30, b.firstValue);
}

TEST(Rhinestones, CountsAddUpByColourAndSize)
{
    // Lines of 390 and 240 units hold 40 and 25 stones (one every 7 steps of r / 2).
    PageFixture f;
    auto* first = f.Layer(MakePolyline({0, 0, 390, 0}, false));
    auto* second = f.Layer(MakePolyline({0, 50, 240, 50}, false));
    auto* third = f.Layer(MakePolyline({0, 100, 240, 100}, false));
    CZR_NuboRhinestoneSettings settings;
    CZR_NuboSelection& selection = f.page->GetSelection();
    selection.Select(first, false, false);
    selection.Select(second, false, false);
    long reported = 0;
    // Applies to the two selected lines only and reports their sum. 390 / 9.9213 gives 39 whole
    // gaps and 40 stones, 240 / 9.9213 gives 24 gaps and 25 stones. The third line stays bare,
    // which the zero count below depends on.
    EXPECT_TRUE(selection.SetRhinestoneSettings(&settings, &reported));
    EXPECT_EQ(65, reported);
    EXPECT_EQ(40, CZR_NuboObjectUtilsRhinestoneCounter::CountObjectStones(first));
    EXPECT_EQ(0, CZR_NuboObjectUtilsRhinestoneCounter::CountObjectStones(third));
    EXPECT_EQ(0, CZR_NuboObjectUtilsRhinestoneCounter::CountObjectStones(nullptr));
    CZR_NuboObjectUtilsRhinestoneCounter counter;
    counter.AddObjects({first, second, third}, 0);
    EXPECT_EQ(65, counter.CountStones());
    // A group adds up its children's stones.
    CZR_NuboObjectGroup group;
    // The group gets clones, as the originals stay on the page's layer. The count of 65 also shows
    // that a clone brings its stones along.
    group.AddChild(first->Clone(kCloneGeometry, 0xFFFF));
    group.AddChild(second->Clone(kCloneGeometry, 0xFFFF));
    EXPECT_EQ(65, CZR_NuboObjectUtilsRhinestoneCounter::CountObjectStones(&group));

    // A second size on the third line gives the table two entries under one colour. The table is
    // keyed by fill colour, then by stone size in mm; 1.5 and 2.0 are exact as doubles, so looking
    // them up by value works.
    settings.stoneSize = 2.0;
    ASSERT_TRUE(third->SetRhinestoneSettings(&settings, true));
    RhinestoneTable table;
    CZR_NuboObjectUtilsRhinestoneCounter::CollectStones(&f.root, table);
    COLORREF colour = 0;
    first->GetFillColor(colour);
    ASSERT_EQ(1u, table.entries.size());
    const auto& sizes = *table.entries.at(colour);
    ASSERT_EQ(2u, sizes.size());
    EXPECT_EQ(65, sizes.at(1.5));
    EXPECT_GT(sizes.at(2.0), 0);
    RhinestoneTable twice;
    twice.Merge(table);
    twice.Merge(table);
    // Merging the same table twice gives 65 + 65 = 130: counts are added, not replaced.
    EXPECT_EQ(130, twice.entries.at(colour)->at(1.5));
    twice.Clear();
    EXPECT_TRUE(twice.entries.empty());
}

TEST(RhinestoneSets, LoadTheSvgFilesOfTheFolder)
{
    CleanRhinestoneSets clean;
    const auto folder = TestFolder() / "Rhinestones";
    std::filesystem::create_directories(folder);
    WriteFileText(folder / "Stone Sq.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                                           "<path d=\"M0 0 L10 0 L10 10 L0 10 Z\" fill=\"#000000\"/></svg>");
    WriteFileText(folder / "Pair.SVG", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\">"
                                       "<rect x=\"0\" y=\"0\" width=\"8\" height=\"8\"/>"
                                       "<rect x=\"10\" y=\"0\" width=\"8\" height=\"8\"/></svg>");
    WriteFileText(folder / "notes.txt", "not a stone");
    // Has the right extension but cannot be read as a picture. The load must pass over it and
    // still succeed, unlike notes.txt, which does not count as a stone file at all.
    WriteFileText(folder / "broken.svg", "\x01\x02 nothing like svg");

    CZR_NuboRhinestoneSet* set = CZR_NuboRhinestoneLibrary::CreateUserRhinestoneSet();
    ASSERT_NE(nullptr, set);
    // There is one user set at a time: a second request gets null, and the existing set stays
    // reachable through the getter.
    EXPECT_EQ(nullptr, CZR_NuboRhinestoneLibrary::CreateUserRhinestoneSet());
    EXPECT_EQ(set, CZR_NuboRhinestoneLibrary::GetUserRhinestoneSet());
    // Without an importer nothing can be read.
    EXPECT_TRUE(CZR_NuboRhinestoneLibrary::LoadRhinestoneSet(set, PathOf(folder)));
    // The load returns true even though it read nothing, so the return value does not tell whether
    // stones were added; look at the set itself.
    EXPECT_TRUE(set->stones.empty());

    auto import = [](const FilePath& file) { return CZR_NuboObjectImporterSvg().Import(file, 0); };
    EXPECT_TRUE(CZR_NuboRhinestoneLibrary::LoadRhinestoneSet(set, PathOf(folder), import));
    ASSERT_EQ(2u, set->stones.size());
    const CZR_NuboRhinestoneStone* square = CZR_NuboRhinestoneLibrary::FindStone(set, u"Stone Sq.svg");
    ASSERT_NE(nullptr, square);
    EXPECT_EQ(0u, square->object->GetChildCount()); // the single path itself
    EXPECT_EQ(1u, square->object->OwnPathList().Count());
    const CZR_NuboRhinestoneStone* pair = CZR_NuboRhinestoneLibrary::FindStone(set, u"Pair.SVG");
    ASSERT_NE(nullptr, pair);
    EXPECT_EQ(2u, pair->object->GetChildCount()); // the whole group
    // Stones are found by exact file name, case included, although the folder scan above accepted
    // the upper-case extension of Pair.SVG.
    EXPECT_EQ(nullptr, CZR_NuboRhinestoneLibrary::FindStone(set, u"stone sq.svg"));
    EXPECT_EQ(nullptr, CZR_NuboRhinestoneLibrary::FindStone(set, u"notes.txt"));

    // A missing folder adds nothing.
    EXPECT_TRUE(CZR_NuboRhinestoneLibrary::LoadRhinestoneSet(set, PathOf(folder / "missing"), import));
    EXPECT_EQ(2u, set->stones.size());
}

TEST(RhinestoneSets, StartUpLoadsTheProgramFolderOnce)
{
    CleanRhinestoneSets clean;
    const auto data = TestFolder();
    std::filesystem::create_directories(data / "Rhinestones");
    WriteFileText(data / "Rhinestones" / "Round.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" "
                                                      "height=\"10\"><circle cx=\"5\" cy=\"5\" r=\"5\"/></svg>");
    // The variable names the parent folder; the loader looks in its Rhinestones subfolder.
    ScopedEnvironment dataDir("NUBOVANT_DATA_DIR", data.c_str());
    SetRhinestoneFileImporter([](const FilePath& file) { return CZR_NuboObjectImporterSvg().Import(file, 0); });
    CZR_NuboRhinestoneSet* set = LoadUserRhinestones();
    ASSERT_NE(nullptr, set);
    ASSERT_EQ(1u, set->stones.size());
    EXPECT_EQ(u"Round.svg", set->stones[0]->object->GetName().ToWString());
    // The second call finds the user set already there and returns null without reading the folder
    // again, so Round.svg is not added twice. Callers must not take this null for a failed load.
    EXPECT_EQ(nullptr, LoadUserRhinestones());
    EXPECT_EQ(1u, CZR_NuboRhinestoneLibrary::GetUserRhinestoneSet()->stones.size());
}

TEST(Rhinestones, UnplaceableSettingsAreRefused)
{
    // 960 units are 10 inches, large enough for the tiny stones below to reach huge counts. At
    // 1e-4 mm without spacing a row would need about 2.5 million stones, with as many rows; at
    // 1e-6 mm the walk round 3840 units would take about 4 billion steps.
    auto square = MakeRect(0, 0, 960, 960);
    struct Case {
        const char* name;
        double size, spacing;
        bool fill;
    } cases[] = {
        {"stone size 0", 0.0, 2.0, false},
        {"stone size below 0", -1.5, 2.0, true},
        {"stone size not a number", NAN, 2.0, false},
        {"spacing not a number", 1.5, NAN, true},
        {"spacing below 0", 1.5, -3.0, false},
        {"spacing infinite", 1.5, INFINITY, true},
        {"too many stones in rows", 1e-4, 0.0, true},
        {"too many steps along the outline", 1e-6, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZR_NuboRhinestoneSettings settings;
        settings.stoneSize = c.size;
        settings.spacing = c.spacing;
        settings.fill = c.fill;
        // A fresh object for each case, so empty stones and paths afterwards prove that the
        // refused call left nothing half built.
        CZR_NuboObjectRhinestone stones;
        EXPECT_FALSE(stones.SetFromSource(square.get(), &settings));
        EXPECT_TRUE(stones.GetStones().empty());
        EXPECT_EQ(0u, stones.OwnPathList().Count());
        // The object keeps the settings but shows no stones.
        EXPECT_FALSE(square->SetRhinestoneSettings(&settings, true));
        EXPECT_EQ(nullptr, square->GetRhinestoneObject());
    }
    CZR_NuboObjectRhinestone stones;
    CZR_NuboRhinestoneSettings settings;
    EXPECT_FALSE(stones.SetFromSource(nullptr, &settings));
    EXPECT_FALSE(stones.SetFromSource(square.get(), nullptr));
    CZR_NuboObjectShape empty;
    // A shape without any outline offers no place for a stone, so it is refused like a null
    // source, even though the settings are the valid defaults.
    EXPECT_FALSE(stones.SetFromSource(&empty, &settings));
}

} // namespace unity_RhinestoneTest
