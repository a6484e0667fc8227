#include "document/DashGenerator.h"

#include "document/LineStyle.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace unity_DashGeneratorTest {

namespace {

struct Piece {
    double x1, y1, x2, y2;
};

// First and last node of every finished piece.
std::vector<Piece> Pieces(const CZR_NuboPathList& list)
{
    std::vector<Piece> out;
    for (const CZR_NuboSubPath* s : list.SubPaths())
        out.push_back({s->FirstNode()->x, s->FirstNode()->y, s->LastNode()->x, s->LastNode()->y});
    return out;
}

void ExpectPieces(const std::vector<Piece>& expected, const std::vector<Piece>& actual, double tolerance = 1e-6)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(expected[i].x1, actual[i].x1, tolerance);
        EXPECT_NEAR(expected[i].y1, actual[i].y1, tolerance);
        EXPECT_NEAR(expected[i].x2, actual[i].x2, tolerance);
        EXPECT_NEAR(expected[i].y2, actual[i].y2, tolerance);
    }
}

std::unique_ptr<CZR_NuboSubPath> Polyline(std::initializer_list<std::pair<double, double>> points)
{
    auto s = std::make_unique<CZR_NuboSubPath>();
    bool first = true;
    for (const auto& [x, y] : points) {
        if (first)
            s->MoveTo(x, y);
        else
            s->LineTo(x, y);
        first = false;
    }
    return s;
}

DashGenerator Pattern(std::vector<double> lengths)
{
    DashGenerator g;
    EXPECT_TRUE(g.SetLengths(lengths.data(), static_cast<int>(lengths.size())));
    return g;
}

} // namespace

TEST(DashGenerator, PatternCopyRules)
{
    struct Case {
        std::vector<double> given;
        bool ok;
        std::vector<double> taken;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {{10, 5, 0, 7}, true, {10, 5}}, // stops at the first 0
        {{4, 2, 6}, true, {4, 2, 6, 6}}, // odd count repeats the last
        {{7}, true, {7, 7}}, // one length: dash and equal gap
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, // ten at most
        {{0, 5}, false, {}}, // a first length of 0 never moves
        {{-3, 5}, false, {}},
        {{5, nan}, false, {}},
        {{5, std::numeric_limits<double>::infinity()}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.size());
        DashGenerator g;
        EXPECT_EQ(c.ok, g.SetLengths(c.given.data(), static_cast<int>(c.given.size())));
        ASSERT_EQ(static_cast<int>(c.taken.size()), g.dashCount);
        for (size_t i = 0; i < c.taken.size(); ++i)
            EXPECT_EQ(c.taken[i], g.dashLengths[i]);
    }
    CZR_NuboLineStyle style;
    style.lengths[0] = 6;
    style.lengths[1] = 3;
    DashGenerator g;
    EXPECT_TRUE(g.SetLengths(style));
    EXPECT_EQ(2, g.dashCount);
}

TEST(DashGenerator, UnusablePatternDashesNothing)
{
    DashGenerator g;
    CZR_NuboPathList list;
    auto line = Polyline({{0, 0}, {50, 0}});
    EXPECT_FALSE(g.DashSubPath(list, *line));
    EXPECT_EQ(nullptr, list.CurrentSubPath());
}

TEST(DashGenerator, ClosedSquareStartsEverySideAtItsCorner)
{
    DashGenerator g = Pattern({10, 10});
    CZR_NuboPathList list;
    auto square = Polyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    square->Close();
    ASSERT_TRUE(g.DashSubPath(list, *square));
    DashGenerator::Finish(list);
    std::vector<Piece> expected;
    for (int d = 0; d < 90; d += 20)
        expected.push_back({double(d), 0, double(d + 10), 0});
    for (int d = 0; d < 90; d += 20)
        expected.push_back({100, double(d), 100, double(d + 10)});
    for (int d = 0; d < 90; d += 20)
        expected.push_back({double(100 - d), 100, double(90 - d), 100});
    for (int d = 0; d < 90; d += 20)
        expected.push_back({0, double(100 - d), 0, double(90 - d)});
    ExpectPieces(expected, Pieces(list));
    for (const CZR_NuboSubPath* s : list.SubPaths()) {
        EXPECT_EQ(2u, s->NodeCount());
        EXPECT_EQ(0, s->closed);
    }
}

TEST(DashGenerator, LineCarriesTheRestOfADashIntoTheNextSegment)
{
    DashGenerator g = Pattern({30, 10});
    CZR_NuboPathList list;
    auto one = Polyline({{0, 0}, {20, 0}});
    ASSERT_TRUE(g.DashSubPath(list, *one));
    EXPECT_DOUBLE_EQ(10.0, g.remaining);
    EXPECT_EQ(1, g.penState);
    EXPECT_EQ(0, g.dashIndex);

    CZR_NuboPathList list2;
    auto two = Polyline({{0, 0}, {20, 0}, {60, 0}});
    ASSERT_TRUE(g.DashSubPath(list2, *two));
    DashGenerator::Finish(list2);
    // The dash of 30 runs over the node at 20 and is split there.
    ExpectPieces({{0, 0, 20, 0}, {20, 0, 30, 0}, {40, 0, 60, 0}}, Pieces(list2));
    EXPECT_DOUBLE_EQ(10.0, g.remaining);
}

TEST(DashGenerator, EverySubPathStartsWithAFullDash)
{
    DashGenerator g = Pattern({10, 10});
    CZR_NuboPathList list;
    auto first = Polyline({{0, 0}, {15, 0}}); // ends five units into a gap
    auto second = Polyline({{0, 50}, {30, 50}});
    ASSERT_TRUE(g.DashSubPath(list, *first));
    ASSERT_TRUE(g.DashSubPath(list, *second));
    DashGenerator::Finish(list);
    ExpectPieces({{0, 0, 10, 0}, {0, 50, 10, 50}, {20, 50, 30, 50}}, Pieces(list));
}

TEST(DashGenerator, SegmentStartingInAGapLeavesNoDot)
{
    // A side of 95 ends inside a gap; the next side's first piece begins where the gap ends.
    DashGenerator g = Pattern({10, 10});
    CZR_NuboPathList list;
    auto path = Polyline({{0, 0}, {95, 0}, {95, 40}});
    ASSERT_TRUE(g.DashSubPath(list, *path));
    DashGenerator::Finish(list);
    ExpectPieces({{0, 0, 10, 0},
                  {20, 0, 30, 0},
                  {40, 0, 50, 0},
                  {60, 0, 70, 0},
                  {80, 0, 90, 0},
                  {95, 5, 95, 15},
                  {95, 25, 95, 35}},
                 Pieces(list));
}

TEST(DashGenerator, ShortCubicIsDrawnWholeOrNotAtAllAndEndsItsLength)
{
    // The arch below is about 55 long.
    {
        DashGenerator g = Pattern({100, 10});
        CZR_NuboPathList list;
        auto path = std::make_unique<CZR_NuboSubPath>();
        path->MoveTo(0, 0);
        path->CubicTo(10, 20, 30, 20, 40, 0);
        path->LineTo(100, 0);
        ASSERT_TRUE(g.DashSubPath(list, *path));
        DashGenerator::Finish(list);
        // Drawn whole with the pen down; the line then starts with the gap of 10.
        ASSERT_EQ(2u, list.Count());
        EXPECT_EQ(4u, list.SubPathAt(0)->NodeCount());
        ExpectPieces({{0, 0, 40, 0}, {50, 0, 100, 0}}, Pieces(list));
    }
    {
        DashGenerator g = Pattern({10, 100});
        CZR_NuboPathList list;
        auto path = std::make_unique<CZR_NuboSubPath>();
        path->MoveTo(-10, 0);
        path->LineTo(0, 0);
        path->CubicTo(10, 20, 30, 20, 40, 0);
        path->LineTo(100, 0);
        ASSERT_TRUE(g.DashSubPath(list, *path));
        DashGenerator::Finish(list);
        // The gap of 100 ends with the arch, which is not drawn; the line starts with a dash.
        ExpectPieces({{-10, 0, 0, 0}, {40, 0, 50, 0}}, Pieces(list));
    }
}

TEST(DashGenerator, LongCubicIsSplitAtTheDashLengths)
{
    // A straight cubic with evenly spaced handles runs at constant speed, so its pieces land on
    // the same places as a line's.
    DashGenerator g = Pattern({10, 10});
    CZR_NuboPathList list;
    auto path = std::make_unique<CZR_NuboSubPath>();
    path->MoveTo(0, 0);
    path->CubicTo(100.0 / 3.0, 0, 200.0 / 3.0, 0, 100, 0);
    ASSERT_TRUE(g.DashSubPath(list, *path));
    DashGenerator::Finish(list);
    std::vector<Piece> expected;
    for (int d = 0; d < 90; d += 20)
        expected.push_back({double(d), 0, double(d + 10), 0});
    ExpectPieces(expected, Pieces(list), 1e-3);
    for (const CZR_NuboSubPath* s : list.SubPaths())
        EXPECT_EQ(4u, s->NodeCount()); // each piece is a cubic of its own
}

TEST(DashGenerator, ArcPiecesKeepTheDashLength)
{
    // A quarter circle of radius 100 (length about 157) dashed by 20 and 10.
    DashGenerator g = Pattern({20, 10});
    CZR_NuboPathList list;
    const double k = 0.5522847498 * 100;
    auto path = std::make_unique<CZR_NuboSubPath>();
    path->MoveTo(100, 0);
    path->CubicTo(100, k, k, 100, 0, 100);
    ASSERT_TRUE(g.DashSubPath(list, *path));
    DashGenerator::Finish(list);
    ASSERT_EQ(6u, list.Count()); // dashes at 0, 30, 60, 90, 120, 150
    for (size_t i = 0; i + 1 < list.Count(); ++i)
        EXPECT_NEAR(20.0, list.SubPathAt(i)->GetLength(), 0.05) << i;
    EXPECT_LT(list.SubPathAt(5)->GetLength(), 20.0);
}

TEST(DashGenerator, HugeOutlineWithTinyPatternStopsAtTheBudget)
{
    DashGenerator g = Pattern({0.001, 0.001});
    g.ResetBudget(1000);
    CZR_NuboPathList list;
    auto line = Polyline({{0, 0}, {1e9, 0}});
    EXPECT_FALSE(g.DashSubPath(list, *line));
    EXPECT_TRUE(g.Exhausted());
    EXPECT_LE(list.Count(), 1000u);
}

} // namespace unity_DashGeneratorTest
