#include "geometry/math/ConcaveHull.h"
#include "tests/geometry/PythonOracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace unity_ConcaveHullTest {

namespace {

PointList ToList(const std::vector<PointD>& points)
{
    PointList list;
    for (const PointD& p : points)
        PointVectorAppend(list, p.x, p.y);
    return list;
}

std::vector<PointD> ToVector(const PointList& list)
{
    std::vector<PointD> points;
    for (const auto& p : list)
        points.push_back(*p);
    return points;
}

// A filled C: a grid of points 4 apart over a 100 x 100 square, less a notch on the right whose
// edge points lie at x = 60 and y = 28 and 72.
std::vector<PointD> CShape()
{
    std::vector<PointD> points;
    for (int x = 0; x <= 100; x += 4) {
        for (int y = 0; y <= 100; y += 4) {
            if (x > 60 && y > 30 && y < 70)
                continue;
            points.push_back({double(x), double(y)});
        }
    }
    return points;
}

// Even-odd test of a point against a closed ring.
bool InsideRing(const std::vector<PointD>& ring, const PointD& p)
{
    bool inside = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const PointD& a = ring[i];
        const PointD& b = ring[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

double RingArea(const std::vector<PointD>& ring)
{
    double area = 0.0;
    for (size_t i = 0; i + 1 < ring.size(); ++i)
        area += ring[i].x * ring[i + 1].y - ring[i + 1].x * ring[i].y;
    return std::fabs(area) / 2.0;
}

TEST(ConcaveHullTest, ConvexSetsKeepTheirHull)
{
    std::vector<PointD> circle;
    for (int i = 0; i < 24; ++i) {
        const double a = i * std::numbers::pi / 12;
        circle.push_back({std::round(500 + 400 * std::cos(a)), std::round(500 + 400 * std::sin(a))});
    }
    PointList points = ToList(circle);
    PointList ring;
    PointVectorAppend(ring, 7, 7); // replaced
    CZR_ConcaveHull hull;
    ASSERT_TRUE(hull.Compute(points, ring));
    const std::vector<PointD> result = ToVector(ring);
    ASSERT_EQ(result.size(), 25u);
    EXPECT_EQ(result.front(), result.back());
    // It starts at the last point of the sorted order and runs along the upper chain first.
    EXPECT_EQ(result.front(), PointD(900, 500));
    // The input is left sorted, without duplicates, in descending order.
    const std::vector<PointD> input = ToVector(points);
    for (size_t i = 1; i < input.size(); ++i)
        EXPECT_TRUE(input[i].x < input[i - 1].x || (input[i].x == input[i - 1].x && input[i].y < input[i - 1].y));
}

TEST(ConcaveHullTest, CShapeIsDugAlongItsInside)
{
    const std::vector<PointD> c = CShape();
    PointList points = ToList(c);
    // Every point twice: duplicates appear once.
    for (const PointD& p : c)
        PointVectorAppend(points, p.x, p.y);
    PointList ring;
    CZR_ConcaveHull hull;
    ASSERT_TRUE(hull.Compute(points, ring));
    EXPECT_EQ(points.size(), c.size());
    const std::vector<PointD> result = ToVector(ring);
    ASSERT_GT(result.size(), 4u);
    EXPECT_EQ(result.front(), result.back());
    for (size_t i = 0; i + 1 < result.size(); ++i) {
        for (size_t j = i + 1; j + 1 < result.size(); ++j)
            EXPECT_NE(result[i], result[j]) << i << " " << j;
    }
    // The ring runs round the notch along its points: the notch is outside, the arms inside.
    EXPECT_FALSE(InsideRing(result, {80, 50}));
    EXPECT_FALSE(InsideRing(result, {61, 50}));
    EXPECT_TRUE(InsideRing(result, {59, 50}));
    EXPECT_TRUE(InsideRing(result, {80, 27}));
    EXPECT_TRUE(InsideRing(result, {80, 73}));
    EXPECT_DOUBLE_EQ(RingArea(result), 100 * 100 - 40 * 44);
}

TEST(ConcaveHullTest, SetsTooThinToGridKeepTheirConvexHull)
{
    struct Case {
        const char* name;
        std::vector<PointD> points;
        std::vector<PointD> ring;
    };
    const Case cases[] = {
        {"empty", {}, {}},
        {"one point", {{3, 4}}, {{3, 4}}},
        {"two points", {{10, 0}, {0, 0}}, {{10, 0}, {0, 0}, {10, 0}}},
        {"one point many times", {{5, 5}, {5, 5}, {5, 5}}, {{5, 5}}},
        {"horizontal line", {{0, 7}, {50, 7}, {20, 7}, {100, 7}}, {{100, 7}, {0, 7}, {100, 7}}},
        {"vertical line", {{7, 0}, {7, 50}, {7, 100}}, {{7, 100}, {7, 0}, {7, 100}}},
        {"tiny area", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0.5}}, {{1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointList points = ToList(c.points);
        PointList ring;
        CZR_ConcaveHull hull;
        EXPECT_TRUE(hull.Compute(points, ring));
        EXPECT_EQ(ToVector(ring), c.ring);
    }
}

TEST(ConcaveHullTest, BadPointsFailAndLongLinesEnd)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const PointD& bad : {PointD{nan, 1}, PointD{1, std::numeric_limits<double>::infinity()}}) {
        PointList points = ToList({{0, 0}, {10, 10}, bad, {20, 0}});
        PointList ring;
        PointVectorAppend(ring, 1, 1);
        CZR_ConcaveHull hull;
        EXPECT_FALSE(hull.Compute(points, ring));
        EXPECT_TRUE(ring.empty());
        EXPECT_EQ(points.size(), 4u);
    }
    // Thousands of points on one slanted line, each one several times: the digging ends, and the
    // ring goes out and back along the line without leaving it.
    PointList points;
    for (int i = 0; i < 3000; ++i) {
        for (int copy = 0; copy < 3; ++copy)
            PointVectorAppend(points, i * 3.0, i * 2.0);
    }
    PointList ring;
    CZR_ConcaveHull hull;
    ASSERT_TRUE(hull.Compute(points, ring));
    ASSERT_GE(ring.size(), 3u);
    EXPECT_EQ(*ring.front(), *ring.back());
    for (const auto& p : ring)
        EXPECT_DOUBLE_EQ(p->x * 2.0, p->y * 3.0);

    // Odd settings cannot keep a search going for ever.
    CZR_ConcaveHull odd;
    odd.boxFactor = std::numeric_limits<double>::quiet_NaN();
    odd.minCosine = 2.0; // no candidate is ever good enough
    PointList c = ToList(CShape());
    ASSERT_TRUE(odd.Compute(c, ring));
    EXPECT_EQ(ring.size(), 5u); // the square's hull
}

TEST(ConcaveHullTest, Steps)
{
    struct CrossCase {
        PointD a, b, c, d;
        bool cross;
    };
    const CrossCase crossings[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true},   {{0, 0}, {10, 0}, {0, 5}, {10, 5}, false}, // parallel
        {{0, 0}, {10, 0}, {5, 0.9}, {5, 10}, false}, // 0.9 truncates onto the first segment
        {{0, 0}, {10, 0}, {5, -0.9}, {5, 10}, false}, {{0, 0}, {10, 0}, {5, -1.5}, {5, 10}, true},
    };
    for (const CrossCase& c : crossings)
        EXPECT_EQ(SegmentsCrossInt(c.a, c.b, c.c, c.d), c.cross) << c.c.x << "," << c.c.y;
    // Touching: an end on the other segment, after truncation.
    EXPECT_TRUE(SegmentsTouchInt({0, 0}, {10, 0}, {5, 0.5}, {5, 10}));
    EXPECT_TRUE(SegmentsTouchInt({5, 0}, {5, 10}, {0, 10}, {10, 10}));
    EXPECT_FALSE(SegmentsTouchInt({0, 0}, {10, 0}, {5, 1}, {5, 10}));
    EXPECT_FALSE(SegmentsTouchInt({0, 0}, {10, 0}, {11, 0}, {20, 0})); // in line, apart
    const std::vector<PointD> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    EXPECT_TRUE(SegmentCrossesRing({5, 5}, {15, 5}, square));
    EXPECT_FALSE(SegmentCrossesRing({10, 0}, {20, 5}, square)); // the edges at (10, 0) do not count
    EXPECT_FALSE(SegmentCrossesRing({2, 2}, {8, 8}, square));
    EXPECT_TRUE(SegmentCrossesRing({5, 5}, {10, 5}, square)); // ends on an edge

    EXPECT_NEAR(AngleCosine({0, 0}, {1, 0}, {0, 1}), 0.0, 1e-12);
    EXPECT_NEAR(AngleCosine({0, 0}, {1, 0}, {1, 1}), std::sqrt(0.5), 1e-12);
    const HullBox box = PointListBounds({{3, -1}, {-2, 4}, {0, 0}});
    EXPECT_EQ(box.minX, -2);
    EXPECT_EQ(box.minY, -1);
    EXPECT_EQ(box.maxX, 3);
    EXPECT_EQ(box.maxY, 4);
    const HullBox none = PointListBounds({});
    EXPECT_EQ(none.maxX, 0);

    EXPECT_EQ(EdgeKey({1, 2}, {3, 4.5}), "1.000000,2.000000,3.000000,4.500000");
    EXPECT_NE(EdgeKey({1, 2}, {3, 4}), EdgeKey({3, 4}, {1, 2}));

    // A grid: cells by truncation, boxes collect cell by cell, removal takes one equal point.
    CZR_PointGrid grid;
    grid.Build({{1, 1}, {9, 9}, {10, 1}, {25, 25}, {9, 9}}, 10);
    ASSERT_NE(grid.CellAt(0, 0), nullptr);
    EXPECT_EQ(grid.CellAt(0, 0)->size(), 3u);
    EXPECT_EQ(grid.CellAt(1, 0)->size(), 1u);
    EXPECT_EQ(grid.CellAt(5, 5), nullptr);
    std::vector<PointD> found;
    grid.CollectInBox({0, 0, 10, 5}, found); // columns 0 and 1, row 0
    EXPECT_EQ(found.size(), 4u);
    grid.Remove({9, 9});
    EXPECT_EQ(grid.CellAt(0, 0)->size(), 2u);

    // An edge whose search reaches the limits without a candidate is marked, and stays as it is.
    CZR_ConcaveHull hull;
    std::vector<PointD> ring{{0, 0}, {100, 0}, {100, 100}, {0, 0}};
    CZR_PointGrid empty;
    empty.Build({{200, 200}}, 10);
    std::set<std::string> marked;
    hull.DigEdges(ring, empty, marked, 25.0, 60.0, 60.0);
    EXPECT_EQ(ring.size(), 4u);
    EXPECT_TRUE(IsEdgeMarked(marked, {0, 0}, {100, 0}));
    EXPECT_FALSE(IsEdgeMarked(marked, {100, 0}, {0, 0}));
}

TEST(ConcaveHullTest, RingIsValidCoversThePointsAndLiesInTheConvexHull)
{
    REQUIRE_PYTHON_MODULES(python, "shapely");
    // The C, and a scattered cloud from a fixed generator.
    std::vector<PointD> cloud;
    uint32_t seed = 12345;
    for (int i = 0; i < 400; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double r = 100 + (seed >> 16) % 150;
        seed = seed * 1664525u + 1013904223u;
        const double a = ((seed >> 8) % 10000) / 10000.0 * 1.6 * std::numbers::pi;
        cloud.push_back({std::round(300 + r * std::cos(a)), std::round(300 + r * std::sin(a))});
    }
    for (const auto& set : {CShape(), cloud}) {
        PointList points = ToList(set);
        PointList ring;
        CZR_ConcaveHull hull;
        ASSERT_TRUE(hull.Compute(points, ring));
        std::string input;
        for (const PointD& p : set)
            input += NumberText(p.x) + " " + NumberText(p.y) + " ";
        input += "\n";
        for (const auto& p : ring)
            input += NumberText(p->x) + " " + NumberText(p->y) + " ";
        input += "\n";
        const auto output = RunOracle(python, "hull_oracle.py", input);
        ASSERT_TRUE(output);
        const std::vector<double> answers = ParseNumbers(*output);
        ASSERT_EQ(answers.size(), 5u);
        EXPECT_EQ(answers[0], 1) << "valid ring";
        EXPECT_EQ(answers[1], 1) << "covers every point";
        EXPECT_EQ(answers[2], 1) << "inside the convex hull";
        EXPECT_LT(answers[3], answers[4]) << "dug into the hull";
    }
}

} // namespace

} // namespace unity_ConcaveHullTest
