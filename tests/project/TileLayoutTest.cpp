// The tiling engine: grids, following the design, splitting, merging, reordering and edge drags.

#include "document/NuboTileLayout.h"
#include "tests/project/ProjectTestSupport.h"

#include <gtest/gtest.h>
#include <polyclipping/clipper.hpp>

#include <random>

namespace unity_TileLayoutTest {

namespace {

using Rects = std::vector<TileRect>;

// The rectangles come out in the layout's own tile order, so comparing two results also compares
// where in the list a tile stands, not just which tiles exist.
Rects RectsOf(const CZR_NuboTileLayout& layout)
{
    Rects rects;
    for (const auto& tile : layout.GetTiles())
        rects.push_back(tile->Rect());
    return rects;
}

// One text per tiling makes a failed comparison print both tilings whole. Tiles follow one another
// without a separator, so {0,0,96,48} and {0,48,96,96} give "(0,0,96,48)(0,48,96,96)", the form
// the expected texts below use.
std::string Describe(const Rects& rects)
{
    std::string text;
    for (const TileRect& r : rects)
        text += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                std::to_string(r.bottom) + ")";
    return text;
}

// A regular grid of columns x rows, each cell `cell` units, from the origin.
void MakeGrid(CZR_NuboTileLayout& layout, int columns, int rows, int cell)
{
    // Puts the modes, overlaps and margin back to their defaults first. The even mode the later
    // cases expect to find comes from here.
    layout.Reset();
    // BuildTiles divides the area the present tiles cover, so one tile over the whole area has to
    // be set before the counts mean anything. For 2 columns, 1 row and cell 96 it is (0,0,192,96),
    // which then divides at 96.
    layout.SetSingleTile({0, 0, columns * cell, rows * cell});
    layout.columnCount = columns;
    layout.rowCount = rows;
    layout.BuildTiles();
}

// One row of the column table: the settings that go into BuildTiles, and the left and right edges
// expected from it, in order from left to right.
struct ColumnCase {
    const char* name;
    int32_t mode;
    // The count matters in the even mode. The fixed rows leave it at 1 and still expect up to five
    // columns, because there the size decides.
    int32_t count;
    double size; // inches
    int32_t width; // units
    std::vector<std::pair<int32_t, int32_t>> columns;
};

class TileColumns : public testing::TestWithParam<ColumnCase> {};

TEST_P(TileColumns, DivideTheAreaAcross)
{
    const ColumnCase& c = GetParam();
    CZR_NuboTileLayout layout;
    // The row settings stay at their defaults, which give a single row, so the number of tiles is
    // the number of columns.
    layout.SetSingleTile({0, 0, c.width, 96});
    layout.columnMode = c.mode;
    layout.columnCount = c.count;
    layout.columnSize = c.size;
    layout.BuildTiles();
    std::vector<std::pair<int32_t, int32_t>> columns;
    for (const auto& tile : layout.GetTiles()) {
        EXPECT_EQ(tile->top, 0);
        EXPECT_EQ(tile->bottom, 96);
        EXPECT_EQ(tile->active, 1);
        EXPECT_EQ(tile->owner, &layout);
        columns.emplace_back(tile->left, tile->right);
    }
    // Comparing the whole lists checks the count too: a count of 0 or -3 must leave no tile at
    // all, not one tile over the area.
    EXPECT_EQ(columns, c.columns);
}

// Units are 96 to the inch. Even, 2 over 201: 201 / 2 is cut to 100, and the last column takes the
// odd unit. Fixed, 1 inch over 201: two columns of 96 leave 9 units, too few for a column, so the
// two share the width as 100 and 101. Over 211 the 19 units left become a column of their own, 192
// to 211. A size of 3 inches is 288 units, more than the area, and gives one column.
INSTANTIATE_TEST_SUITE_P(
    Grid, TileColumns,
    testing::Values(ColumnCase{"EvenOne", kTileModeEven, 1, 1.0, 201, {{0, 201}}},
                    // The last column ends at the area's edge: no unit of the area is left uncovered.
                    ColumnCase{"EvenTwoUneven", kTileModeEven, 2, 1.0, 201, {{0, 100}, {100, 201}}},
                    ColumnCase{"EvenThree", kTileModeEven, 3, 1.0, 300, {{0, 100}, {100, 200}, {200, 300}}},
                    ColumnCase{"FixedSmallRemainderWidens", kTileModeFixed, 1, 1.0, 201, {{0, 100}, {100, 201}}},
                    ColumnCase{"FixedRemainderColumn", kTileModeFixed, 1, 1.0, 211, {{0, 96}, {96, 192}, {192, 211}}},
                    ColumnCase{"FixedLargerThanArea", kTileModeFixed, 1, 3.0, 211, {{0, 211}}},
                    ColumnCase{"CustomIsOneColumn", kTileModeCustom, 7, 1.0, 201, {{0, 201}}},
                    ColumnCase{"EvenNone", kTileModeEven, 0, 1.0, 201, {}},
                    ColumnCase{"EvenNegative", kTileModeEven, -3, 1.0, 201, {}},
                    // A size under one unit counts as one unit.
                    ColumnCase{
                        "FixedUnderOneUnit", kTileModeFixed, 1, 0.001, 5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}},
                    ColumnCase{"FixedNegativeSize", kTileModeFixed, 1, -2.0, 3, {{0, 1}, {1, 2}, {2, 3}}}),
    [](const testing::TestParamInfo<ColumnCase>& info) { return std::string(info.param.name); });

TEST(TileLayout, GridsAreBoundedToAThousandColumnsAndRows)
{
    CZR_NuboTileLayout layout;
    layout.SetSingleTile({0, 0, 5000, 3000});
    layout.columnMode = kTileModeFixed;
    // Far less than one unit, so it counts as one and would ask for 5000 columns. The bound makes
    // it 1000 columns of 5 units.
    layout.columnSize = 0.0001;
    layout.rowMode = kTileModeEven;
    // Without a bound this count alone would ask for two thousand million rows. Bounded to 1000,
    // each row is 3000 / 1000 = 3 units high.
    layout.rowCount = 2000000000;
    layout.BuildTiles();
    // An assertion, because the lines below look into tile 999 and would follow a null pointer in
    // a shorter list.
    ASSERT_EQ(layout.GetTileCount(), 1000u * 1000u);
    EXPECT_EQ(layout.GetTile(0)->Rect(), (TileRect{0, 0, 5, 3}));
    // Index 999 is the last tile of the first row: 999 * 5 = 4995. It shows that tiles are listed
    // row by row.
    EXPECT_EQ(layout.GetTile(999)->Rect(), (TileRect{4995, 0, 5000, 3}));
    TileRect bounds;
    layout.GetBounds(bounds);
    // The bound makes the cells larger; it does not cut the area short.
    EXPECT_EQ(bounds, (TileRect{0, 0, 5000, 3000}));
}

TEST(TileLayout, RowsFollowColumnsWithRemaindersLast)
{
    CZR_NuboTileLayout layout;
    // The area starts away from the origin and is 211 units each way, so an offset lost in the
    // computation would show. 211 is 96 + 96 + 19.
    layout.SetSingleTile({10, 20, 221, 231});
    layout.columnMode = layout.rowMode = kTileModeFixed;
    layout.BuildTiles();
    // Column edges fall at 10, 106, 202 and 221, row edges at 20, 116, 212 and 231. The 19-unit
    // remainders stand in the last column and the last row, and each line of the text is one row.
    EXPECT_EQ(Describe(RectsOf(layout)), "(10,20,106,116)(106,20,202,116)(202,20,221,116)"
                                         "(10,116,106,212)(106,116,202,212)(202,116,221,212)"
                                         "(10,212,106,231)(106,212,202,231)(202,212,221,231)");
}

TEST(TileLayout, WithoutTilesTheGridIsZeroSizedAtTheOrigin)
{
    CZR_NuboTileLayout layout;
    layout.columnCount = 2;
    layout.rowCount = 3;
    // Nothing was added, so there is no area to divide. The counts are still honoured: 2 * 3
    // tiles, each with all four edges at 0.
    layout.BuildTiles();
    ASSERT_EQ(layout.GetTileCount(), 6u);
    for (const auto& tile : layout.GetTiles())
        EXPECT_EQ(tile->Rect(), TileRect{});
}

TEST(TileLayout, ResetAssignAndCutRect)
{
    CZR_NuboTileLayout layout;
    MakeGrid(layout, 2, 1, 96);
    layout.GetTile(1)->active = 0;
    layout.columnOverlapOn = 1;
    // A quarter of an inch is 24 units, the amount by which the cut rectangles below reach past
    // the tile at the left and right.
    layout.columnOverlap = 0.25;
    layout.rowOverlap = 0.5; // switched off: not applied
    layout.margin = 0.3;

    CZR_NuboTileLayout copy;
    copy.Assign(layout);
    EXPECT_EQ(RectsOf(copy), RectsOf(layout));
    EXPECT_EQ(copy.GetTile(0)->active, 1);
    EXPECT_EQ(copy.GetTile(1)->active, 0) << "a tile left out stays left out in the copy";
    // A tile belongs to the layout that holds it. The overlap switched on in the copy further down
    // reaches the copy's tiles, which needs them to know the copy and not the source.
    EXPECT_EQ(copy.GetTile(1)->owner, &copy);
    EXPECT_EQ(copy.margin, 0.3);
    EXPECT_EQ(copy.columnCount, 2);

    TileRect cut;
    copy.GetTile(0)->GetCutRect(cut);
    // The tile is (0,0,96,96). The column overlap widens it to -24 and 120, while the row overlap
    // is set but switched off and leaves 0 and 96.
    EXPECT_EQ(cut, (TileRect{-24, 0, 120, 96}));
    copy.rowOverlapOn = 1;
    copy.GetTile(1)->GetCutRect(cut);
    // Now both overlaps apply: 96 - 24 = 72 and 192 + 24 = 216 across, and half an inch, 48 units,
    // gives -48 and 144 down.
    EXPECT_EQ(cut, (TileRect{72, -48, 216, 144}));

    // Assigning a layout to itself must not empty the list it is about to copy from, so both tiles
    // have to survive.
    copy.Assign(copy);
    EXPECT_EQ(copy.GetTileCount(), 2u);
    copy.Reset();
    EXPECT_EQ(copy.GetTileCount(), 0u);
    EXPECT_EQ(copy.margin, 0.1);
    EXPECT_EQ(copy.columnCount, 1);
    EXPECT_EQ(copy.columnOverlapOn, 0);
}

// ---- Following the design

class FollowDesign : public testing::Test {
protected:
    // A page of its own whose design is the rectangle (units).
    CZR_NuboPage& Design(double left, double top, double right, double bottom)
    {
        // The fixture keeps the document because the page handed out belongs to it. The vector
        // holds pointers, so its growth moves those and leaves pages returned earlier where they
        // are.
        auto& document = m_documents.emplace_back(MakeDocument(1));
        CZR_NuboPage& page = *document->GetPage(0);
        AddRectangle(page, left, top, right, bottom);
        return page;
    }

    std::vector<std::unique_ptr<CZR_NuboDocument>> m_documents;
};

TEST_F(FollowDesign, OneTileOverTheDesignThenMovesAndGrowth)
{
    CZR_NuboTileLayout layout; // margin 0.1 in: 9 units
    // 0.1 inch is 9.6 units, cut to 9: 96 - 9 = 87 at the left and top, 288 + 9 = 297 at the
    // right, 192 + 9 = 201 at the bottom.
    ASSERT_TRUE(layout.FollowDesignBounds(&Design(96, 96, 288, 192)));
    EXPECT_EQ(Describe(RectsOf(layout)), "(87,87,297,201)");
    // Two columns of 105 units, meeting at 192. They make it visible whether a later step kept the
    // division or laid a single tile.
    layout.columnCount = 2;
    layout.BuildTiles();

    struct Step {
        // dx and dy shift the design from its first place (96,96,288,192); grow is added to the
        // right and bottom edges.
        int dx, dy, grow;
        const char* expected;
    } steps[] = {
        {3, 3, 0, "(87,87,192,201)(192,87,297,201)"}, // within reach: nothing changes
        {-3, 2, 0, "(87,87,192,201)(192,87,297,201)"},
        {6, 6, 0, "(93,93,198,207)(198,93,303,207)"}, // only moved: the tiles follow
        {6, 6, 10, "(93,93,313,217)"}, // grew: one tile over the new area
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.expected);
        // The layout sees a new page at each step and can go by the bounds alone. A shift of 3
        // units changes nothing. A shift of 6 carries both tiles along: 102 - 9 = 93, 192 + 6 =
        // 198, 294 + 9 = 303. With growth of 10 the right edge is 288 + 6 + 10 + 9 = 313, and one
        // tile replaces the two.
        ASSERT_TRUE(layout.FollowDesignBounds(
            &Design(96 + step.dx, 96 + step.dy, 288 + step.dx + step.grow, 192 + step.dy + step.grow)));
        EXPECT_EQ(Describe(RectsOf(layout)), step.expected);
        // The growing step is meant to start from the first position, so the tiles are brought
        // back after a pure move of 6.
        if (step.grow == 0 && step.dx == 6)
            layout.FollowDesignBounds(&Design(96, 96, 288, 192)); // back, for the next step
    }
    EXPECT_FALSE(layout.FollowDesignBounds(nullptr));
}

TEST_F(FollowDesign, AnEmptyPageTakesTheMatAndDropsTheMargin)
{
    auto document = MakeDocument(1);
    CZR_NuboTileLayout layout;
    // 12 inches are 1152 units. The margin still in force adds 9 on each side, which gives -9 and
    // 1161.
    ASSERT_TRUE(layout.FollowDesignBounds(document->GetPage(0)));
    EXPECT_EQ(Describe(RectsOf(layout)), "(-9,-9,1161,1161)") << "the 12 in mat grown by the old margin";
    EXPECT_EQ(layout.margin, 0.0);
    // The first call set the margin to 0, so the same page now gives the bare mat. The two calls
    // differ although nothing else changed.
    ASSERT_TRUE(layout.FollowDesignBounds(document->GetPage(0)));
    EXPECT_EQ(Describe(RectsOf(layout)), "(0,0,1152,1152)");
}

// ---- Editing

TEST(TileLayout, SplitAtKinds)
{
    struct Case {
        const char* name;
        int columns, rows; // of 96-unit cells
        // The point is in inches while tiles are in units: 0.5 lies at unit 48, 1.5 at unit 144.
        double x, y;
        int32_t kind;
        bool result;
        const char* expected;
        // A horizontal cut makes the rows custom and leaves the column mode, a vertical cut the
        // other way round. A refused split changes neither.
        int32_t columnMode, rowMode;
    } cases[] = {
        {"AllHorizontal", 2, 1, 0.25, 0.5, kSplitAllHorizontal, true,
         "(0,0,96,48)(0,48,96,96)(96,0,192,48)(96,48,192,96)", kTileModeEven, kTileModeCustom},
        {"OneHorizontal", 2, 1, 1.5, 0.5, kSplitOneHorizontal, true, "(0,0,96,96)(96,0,192,48)(96,48,192,96)",
         kTileModeEven, kTileModeCustom},
        {"AllVertical", 1, 2, 0.5, 0.25, kSplitAllVertical, true, "(0,0,48,96)(48,0,96,96)(0,96,48,192)(48,96,96,192)",
         kTileModeCustom, kTileModeEven},
        {"OneVertical", 1, 2, 0.5, 1.5, kSplitOneVertical, true, "(0,0,96,96)(0,96,48,192)(48,96,96,192)",
         kTileModeCustom, kTileModeEven},
        // A line on a row line splits the tiles that only touch it too: zero-height pieces.
        {"OnTheLine", 1, 2, 0.5, 1.0, kSplitAllHorizontal, true, "(0,0,96,96)(0,96,96,96)(0,96,96,96)(0,96,96,192)",
         kTileModeEven, kTileModeCustom},
        {"OutsideAll", 2, 1, 0.5, 3.0, kSplitAllHorizontal, false, "(0,0,96,96)(96,0,192,96)", kTileModeEven,
         kTileModeEven},
        {"OutsideOne", 2, 1, 5.0, 0.5, kSplitOneVertical, false, "(0,0,96,96)(96,0,192,96)", kTileModeEven,
         kTileModeEven},
        {"UnknownKind", 2, 1, 0.5, 0.5, 2, false, "(0,0,96,96)(96,0,192,96)", kTileModeEven, kTileModeEven},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZR_NuboTileLayout layout;
        MakeGrid(layout, c.columns, c.rows, 96);
        // One tile is switched off beforehand to see what a split does with that flag.
        layout.GetTile(0)->active = 0;
        EXPECT_EQ(layout.SplitAt(c.x, c.y, c.kind), c.result);
        EXPECT_EQ(Describe(RectsOf(layout)), c.expected);
        EXPECT_EQ(layout.columnMode, c.columnMode);
        EXPECT_EQ(layout.rowMode, c.rowMode);
        // The pieces of a split tile are switched on, even when the tile was off. The first tile
        // may stay off in the two "One" cases, where the cut goes through another tile and leaves
        // it untouched.
        if (c.result) {
            for (const auto& tile : layout.GetTiles())
                EXPECT_TRUE(tile->active ||
                            (tile.get() == layout.GetTile(0) && std::string(c.name).starts_with("One")));
        }
    }
}

TEST(TileLayout, RemoveTileMergesIntoTheFirstSideThatFits)
{
    struct Case {
        const char* name;
        Rects tiles;
        // Index into the tiles as listed in the case, which is also the order AddTile puts them
        // in.
        size_t remove;
        bool result;
        const char* expected;
    } cases[] = {
        {"OnlyTile", {{0, 0, 96, 96}}, 0, false, "(0,0,96,96)"},
        {"IntoAbove",
         {{0, 0, 48, 48}, {48, 0, 96, 48}, {0, 48, 48, 96}, {48, 48, 96, 96}},
         2,
         true,
         "(0,0,48,96)(48,0,96,48)(48,48,96,96)"},
        {"IntoBelow",
         {{0, 0, 48, 48}, {48, 0, 96, 48}, {0, 48, 48, 96}, {48, 48, 96, 96}},
         0,
         true,
         "(48,0,96,48)(0,0,48,96)(48,48,96,96)"},
        {"TwoAboveCoverIt", {{0, 0, 48, 48}, {48, 0, 96, 48}, {0, 48, 96, 96}}, 2, true, "(0,0,48,96)(48,0,96,96)"},
        {"IntoLeft", {{0, 0, 48, 96}, {48, 0, 96, 96}, {96, 0, 144, 96}}, 1, true, "(0,0,96,96)(96,0,144,96)"},
        {"IntoRight", {{0, 0, 48, 96}, {48, 0, 96, 96}}, 0, true, "(0,0,96,96)"},
        {"NothingFits",
         {{48, 0, 96, 48}, {0, 48, 144, 96}, {0, 0, 48, 40}},
         0,
         false,
         "(48,0,96,48)(0,48,144,96)(0,0,48,40)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZR_NuboTileLayout layout;
        for (const TileRect& r : c.tiles)
            layout.AddTile(r);
        // A side fits when its tiles together span exactly the removed tile's edge. Removing
        // (0,48,96,96) lengthens both 48-wide tiles above it down to 96. In the last case the tile
        // below is 144 wide against 48 and the one at the left 40 high against 48, so the call
        // refuses and the tiles stay.
        EXPECT_EQ(layout.RemoveTile(layout.GetTile(c.remove)), c.result);
        EXPECT_EQ(Describe(RectsOf(layout)), c.expected);
        // A merged layout is no longer described by counts or sizes, so both modes become custom;
        // a refusal leaves them even.
        EXPECT_EQ(layout.columnMode, c.result ? kTileModeCustom : kTileModeEven);
        EXPECT_EQ(layout.rowMode, c.result ? kTileModeCustom : kTileModeEven);
    }
    CZR_NuboTileLayout layout;
    CZR_NuboTileLayout other;
    other.AddTile({0, 0, 1, 1});
    EXPECT_FALSE(layout.RemoveTile(other.GetTile(0))) << "a tile of another layout";
    EXPECT_FALSE(layout.RemoveTile(nullptr));
}

TEST(TileLayout, MoveTileReorders)
{
    struct Case {
        // "to" is the place in the list before the tile is taken out: moving 0 to 2 puts A in
        // front of C and gives BAC, and 3 puts it at the end. Targets out of range are brought to
        // the nearest end, whereas a source out of range is refused.
        long from, to;
        bool result;
        const char* order;
    } cases[] = {{0, 2, true, "BAC"},  {2, 0, true, "CAB"},  {1, 1, true, "ABC"},  {0, 3, true, "BCA"},
                 {0, 10, true, "BCA"}, {1, -4, true, "BAC"}, {3, 0, false, "ABC"}, {-1, 0, false, "ABC"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        CZR_NuboTileLayout layout;
        // The left edge is the tile's number, so the letter made from it further down still names
        // the tile after the move.
        for (int i = 0; i < 3; ++i)
            layout.AddTile({i, 0, i + 1, 1});
        EXPECT_EQ(layout.MoveTile(c.from, c.to), c.result);
        std::string order;
        for (const auto& tile : layout.GetTiles())
            order += char('A' + tile->left);
        EXPECT_EQ(order, c.order);
    }
}

TEST(TileLayout, FindTileAtTakesTheFirstThatHolds)
{
    CZR_NuboTileLayout layout;
    MakeGrid(layout, 2, 2, 96);
    EXPECT_EQ(layout.FindTileAt(0.5, 0.5), layout.GetTile(0));
    // The point (96,96) lies on a corner of all four tiles. Edges count as inside, so the list
    // order decides.
    EXPECT_EQ(layout.FindTileAt(1.0, 1.0), layout.GetTile(0)) << "a shared corner belongs to the first tile";
    EXPECT_EQ(layout.FindTileAt(1.5, 1.5), layout.GetTile(3));
    EXPECT_EQ(layout.FindTileAt(2.5, 0.5), nullptr);
    // No tile may hold such a point: a NaN compares false with everything, and 1e300 inches has no
    // counterpart among 32-bit units.
    EXPECT_EQ(layout.FindTileAt(std::nan(""), 1e300), nullptr);
}

// ---- Edges

std::string GroupText(const CZR_NuboTileLayout& layout, const TileEdgeGroup* group)
{
    if (!group)
        return "none";
    // Turns tile pointers into their places in the layout, in the group's own order. One digit a
    // tile is enough for layouts this small, so "02" means tiles 0 and 2.
    auto names = [&layout](const std::vector<CZR_NuboTilingData_Tile*>& list) {
        std::string text;
        for (const CZR_NuboTilingData_Tile* tile : list)
            for (size_t i = 0; i < layout.GetTileCount(); ++i)
                if (layout.GetTile(i) == tile)
                    text += std::to_string(i);
        return text;
    };
    return "mode " + std::to_string(group->mode) + " left " + names(group->leftTiles) + " right " +
           names(group->rightTiles) + " upper " + names(group->upperTiles) + " lower " + names(group->lowerTiles);
}

TEST(TileLayout, EdgeGroups)
{
    // 0: a tall tile on the left; 1 and 2: the right column in two rows.
    const Rects tee = {{0, 0, 96, 192}, {96, 0, 192, 96}, {96, 96, 192, 192}};
    // 0 1 / 2 3: an even two by two grid of 96 units.
    const Rects grid = {{0, 0, 96, 96}, {96, 0, 192, 96}, {0, 96, 96, 192}, {96, 96, 192, 192}};
    // The tall tile on the right, listed last.
    const Rects teeRight = {{0, 0, 96, 96}, {0, 96, 96, 192}, {96, 0, 192, 192}};
    // Rows offset like bricks: 0 1 on top (split at 96), 2 3 below (split at 48).
    const Rects bricks = {{0, 0, 96, 96}, {96, 0, 192, 96}, {0, 96, 48, 192}, {48, 96, 192, 192}};
    struct Case {
        const char* name;
        const Rects* tiles;
        double x, y;
        // The tool asked for. The mode in the expected text tells what was found: 1 and 4 for a
        // horizontal and a vertical line, 2 and 8 for their extended forms.
        uint32_t flags;
        const char* expected;
    } cases[] = {
        {"GridWholeLine", &grid, 1.0, 0.5, kEdgeVerticalLine, "mode 4 left 02 right 13 upper  lower "},
        {"HorizontalToolOnVerticalEdge", &grid, 1.0, 0.5, kEdgeHorizontalLine, "mode 4 left 02 right 13 upper  lower "},
        {"GridOneTile", &grid, 1.0, 0.5, kEdgeVerticalExtended, "mode 8 left 0 right 1 upper  lower "},
        {"GridHorizontalLine", &grid, 0.5, 1.0, kEdgeAnyTool, "mode 1 left  right  upper 01 lower 23"},
        {"Border", &grid, 0.0, 0.5, kEdgeVerticalLine, "mode 4 left  right 02 upper  lower "},
        {"BottomBorder", &grid, 0.5, 2.0, kEdgeHorizontalLine, "mode 1 left  right  upper 23 lower "},
        {"TeeWholeLine", &tee, 1.0, 0.5, kEdgeVerticalLine, "mode 4 left 0 right 12 upper  lower "},
        {"TeeExtendedFromTheTall", &tee, 1.0, 0.5, kEdgeVerticalExtended, "mode 8 left 0 right 12 upper  lower "},
        {"TeeExtendedGrowsTheShortSide", &teeRight, 1.0, 1.5, kEdgeVerticalExtended,
         "mode 8 left 01 right 2 upper  lower "},
        {"TeeInnerHorizontal", &tee, 1.5, 1.0, kEdgeHorizontalExtended, "mode 2 left  right  upper 1 lower 2"},
        // Offset rows: no whole line, but the top row's tiles align.
        {"BricksAligned", &bricks, 1.0, 0.5, kEdgeVerticalLine, "mode 4 left 0 right 1 upper  lower "},
        {"BricksLowerRow", &bricks, 0.5, 1.5, kEdgeVerticalLine, "mode 4 left 2 right 3 upper  lower "},
        {"BricksHorizontal", &bricks, 0.25, 1.0, kEdgeHorizontalLine, "mode 1 left  right  upper 01 lower 23"},
        {"NoEdge", &grid, 0.5, 0.5, kEdgeAnyTool, "none"},
        {"FarAway", &grid, 10.0, 10.0, kEdgeAnyTool, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZR_NuboTileLayout layout;
        for (const TileRect& r : *c.tiles)
            layout.AddTile(r);
        // At (1.0, 0.5) in the bricks, unit 96 divides the upper row alone, so the group holds
        // tiles 0 and 1 and none from the lower row, whose own line is at 48.
        const auto group = layout.HitTestEdge(c.x, c.y, c.flags);
        EXPECT_EQ(GroupText(layout, group.get()), c.expected);
    }
}

TEST(TileLayout, MoveEdgeInnerAndBorder)
{
    struct Case {
        const char* name;
        // The hit point chooses the edge, and toX and toY say where it is dragged. Both are in
        // inches.
        double hitX, hitY;
        uint32_t flags;
        double toX, toY;
        bool result;
        const char* expected;
        int32_t mode;
    } cases[] = {
        {"InnerLine", 1.0, 0.5, kEdgeVerticalLine, 1.25, 0.5, true,
         "(0,0,120,96)(120,0,192,96)(0,96,120,192)(120,96,192,192)", kTileModeCustom},
        {"InnerOneTile", 1.0, 0.5, kEdgeVerticalExtended, 0.5, 0.5, true,
         "(0,0,48,96)(48,0,192,96)(0,96,96,192)(96,96,192,192)", kTileModeCustom},
        {"PastTheFarEdge", 1.0, 0.5, kEdgeVerticalLine, 2.5, 0.5, false,
         "(0,0,96,96)(96,0,192,96)(0,96,96,192)(96,96,192,192)", kTileModeEven},
        {"OntoTheFarEdge", 1.0, 0.5, kEdgeVerticalLine, 0.0, 0.5, false,
         "(0,0,96,96)(96,0,192,96)(0,96,96,192)(96,96,192,192)", kTileModeEven},
        // The border of an even grid lays the grid again over the new bounds.
        {"LeftBorder", 0.0, 0.5, kEdgeVerticalLine, -0.5, 0.5, true,
         "(-48,0,72,96)(72,0,192,96)(-48,96,72,192)(72,96,192,192)", kTileModeEven},
        {"BottomBorder", 0.5, 2.0, kEdgeHorizontalLine, 0.5, 2.5, true,
         "(0,0,96,120)(96,0,192,120)(0,120,96,240)(96,120,192,240)", kTileModeEven},
        {"BorderPastTheOtherSide", 0.0, 0.5, kEdgeVerticalLine, 3.0, 0.5, true,
         "(192,0,240,96)(240,0,288,96)(192,96,240,192)(240,96,288,192)", kTileModeEven},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZR_NuboTileLayout layout;
        MakeGrid(layout, 2, 2, 96);
        const auto group = layout.HitTestEdge(c.hitX, c.hitY, c.flags);
        // Without a group MoveEdge would refuse, and the cases that expect a refusal would pass
        // for the wrong reason.
        ASSERT_TRUE(group);
        // Dragging the left border to -0.5 inch makes the bounds -48 to 192, two columns of 120
        // meeting at 72. Dragged to 3.0 inches, unit 288, it passes the right side at 192: the
        // bounds become 192 to 288, with columns of 48.
        EXPECT_EQ(layout.MoveEdge(c.toX, c.toY, group.get()), c.result);
        EXPECT_EQ(Describe(RectsOf(layout)), c.expected);
        EXPECT_EQ(layout.columnMode, c.mode);
    }
    CZR_NuboTileLayout layout;
    MakeGrid(layout, 2, 2, 96);
    EXPECT_FALSE(layout.MoveEdge(1.0, 1.0, nullptr));
    // A group of another layout's tiles is refused, not followed.
    CZR_NuboTileLayout other;
    // Same geometry as the layout above, so the owner of the tiles is the sole thing that tells
    // the two groups apart.
    MakeGrid(other, 2, 2, 96);
    auto foreign = other.HitTestEdge(1.0, 0.5, kEdgeVerticalLine);
    ASSERT_TRUE(foreign);
    EXPECT_FALSE(layout.MoveEdge(1.25, 0.5, foreign.get()));

    // The border of a custom layout moves only while the tiles keep a size.
    layout.columnMode = layout.rowMode = kTileModeCustom;
    auto border = layout.HitTestEdge(2.0, 0.5, kEdgeVerticalLine);
    ASSERT_TRUE(border);
    // Unit 48 lies left of 96, where the right column starts, so those tiles would get a negative
    // width.
    EXPECT_FALSE(layout.MoveEdge(0.5, 0.5, border.get()));
    EXPECT_TRUE(layout.MoveEdge(2.5, 0.5, border.get()));
    // In the custom mode the outer column alone takes the change and becomes 144 wide; an even
    // grid would have shared it out.
    EXPECT_EQ(Describe(RectsOf(layout)), "(0,0,96,96)(96,0,240,96)(0,96,96,192)(96,96,240,192)");
}

// ---- Random edits keep a tiling: the union is the bounds and no two tiles overlap.

double UnionArea(const CZR_NuboTileLayout& layout, size_t& polygons)
{
    ClipperLib::Clipper clipper;
    for (const auto& tile : layout.GetTiles()) {
        // A split on a tile's edge leaves pieces without height or width. They have no area and
        // are no polygon for the union.
        if (tile->right <= tile->left || tile->bottom <= tile->top)
            continue;
        ClipperLib::Path path{
            {tile->left, tile->top}, {tile->right, tile->top}, {tile->right, tile->bottom}, {tile->left, tile->bottom}};
        clipper.AddPath(path, ClipperLib::ptSubject, true);
    }
    ClipperLib::Paths result;
    // The non-zero rule counts ground covered twice once, so overlapping tiles make the union
    // smaller than the sum of their areas.
    clipper.Execute(ClipperLib::ctUnion, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    // One path means one connected piece without a hole, since Clipper returns a hole as a path of
    // its own.
    polygons = result.size();
    double area = 0.0;
    for (const auto& path : result)
        area += std::abs(ClipperLib::Area(path));
    return area;
}

TEST(TileLayout, RandomEditsKeepATiling)
{
    // A fixed seed, so a failing run and step can be repeated.
    std::mt19937 random(19);
    // In units. The largest grid is 4 * 120 = 480 wide, so some points fall outside it and the
    // refusals are tried as well.
    std::uniform_int_distribution<int> coordinate(-20, 500);
    int splits = 0;
    int merges = 0;
    int moves = 0;
    for (int run = 0; run < 40; ++run) {
        CZR_NuboTileLayout layout;
        MakeGrid(layout, 1 + run % 4, 1 + run % 3, 120);
        for (int step = 0; step < 60; ++step) {
            const double x = coordinate(random) / 96.0;
            const double y = coordinate(random) / 96.0;
            // Values 3 and 4 both go to the edge drags, which makes them two fifths of the steps.
            switch (random() % 5) {
            case 0: {
                const int32_t kinds[] = {kSplitAllHorizontal, kSplitOneHorizontal, kSplitAllVertical,
                                         kSplitOneVertical};
                splits += layout.SplitAt(x, y, kinds[random() % 4]);
                break;
            }
            case 1:
                // A point outside the tiles gives null here, which RemoveTile answers with false
                // and so adds 0.
                merges += layout.RemoveTile(layout.FindTileAt(x, y));
                break;
            case 2:
                layout.MoveTile(static_cast<long>(random() % 8), static_cast<long>(random() % 8));
                break;
            default: {
                const uint32_t flags[] = {kEdgeHorizontalLine, kEdgeHorizontalExtended, kEdgeVerticalLine,
                                          kEdgeVerticalExtended};
                // A point on an edge of some tile.
                const CZR_NuboTilingData_Tile* tile =
                    layout.GetTile(random() % std::max<size_t>(1, layout.GetTileCount()));
                // The maximum above keeps the modulo from dividing by zero; with no tiles the
                // index 0 gives null.
                if (!tile)
                    break;
                const int edge = static_cast<int>(random() % 4);
                // Edges 0 to 3 are top, bottom, left and right. The coordinate along the edge is
                // the tile's middle, so the point lies on the edge and away from its corners.
                const double ex = edge == 2 ? tile->left : edge == 3 ? tile->right : (tile->left + tile->right) / 2;
                const double ey = edge == 0 ? tile->top : edge == 1 ? tile->bottom : (tile->top + tile->bottom) / 2;
                if (auto group = layout.HitTestEdge(ex / 96.0, ey / 96.0, flags[random() % 4]))
                    moves += layout.MoveEdge(coordinate(random) / 96.0, coordinate(random) / 96.0, group.get());
                break;
            }
            }
            TileRect bounds;
            layout.GetBounds(bounds);
            double sum = 0.0;
            for (const auto& tile : layout.GetTiles()) {
                ASSERT_LE(tile->left, tile->right);
                ASSERT_LE(tile->top, tile->bottom);
                // Multiplied as doubles, since a drag could make the sides large. The areas are
                // whole numbers far below 2^53, so comparing them exactly further down is sound.
                sum += double(tile->right - tile->left) * (tile->bottom - tile->top);
            }
            const double boundsArea = double(bounds.right - bounds.left) * (bounds.bottom - bounds.top);
            size_t polygons = 0;
            const double united = UnionArea(layout, polygons);
            // A union equal to the bounds leaves no gap; the sum being equal too leaves no
            // overlap. Either check alone would miss one of the two.
            ASSERT_EQ(united, boundsArea) << "run " << run << " step " << step << ": " << Describe(RectsOf(layout));
            ASSERT_EQ(sum, boundsArea) << "run " << run << " step " << step << ": " << Describe(RectsOf(layout));
            ASSERT_EQ(polygons, 1u);
        }
    }
    // The edits did happen: the checks above saw real changes.
    EXPECT_GT(splits, 100);
    EXPECT_GT(merges, 50);
    EXPECT_GT(moves, 300) << splits << " " << merges;
}

} // namespace

} // namespace unity_TileLayoutTest
