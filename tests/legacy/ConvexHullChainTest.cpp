// The partition and chain building of the integer convex hull, against hand cases and against
// qconvex (qhull) on random point sets.

#include "geometry/math/ConvexHull.h"

#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

namespace unity_ConvexHullChainTest {

namespace {

// The whole caller's sequence; the hull polygon, or empty with fewer than three points.
std::vector<PointI> HullOf(const std::vector<PointI>& points)
{
    // The order is fixed: Partition fills the two side lists, BuildChain turns each into a chain,
    // and JoinChains makes the polygon out of both. The non-negative side goes with the lower
    // chain and +1, the negative side with the upper chain and -1; swapping a sign or a list would
    // keep the wrong turns.
    CZR_ConvexHull hull;
    hull.Reset();
    hull.points = points;
    // Leaves before Partition, so callers get an empty vector for one or two points rather than a
    // failed expectation.
    if (hull.points.size() < 3)
        return {};
    EXPECT_TRUE(hull.Partition());
    hull.BuildChain(hull.nonNegativeSide, hull.lowerChain, +1);
    hull.BuildChain(hull.negativeSide, hull.upperChain, -1);
    EXPECT_TRUE(hull.JoinChains());
    return hull.hull;
}

// Comparing as sets ignores the starting corner, the direction and the repeated closing point,
// none of which matter when only the corners are in question.
std::set<std::pair<int32_t, int32_t>> AsSet(const std::vector<PointI>& points)
{
    std::set<std::pair<int32_t, int32_t>> set;
    for (const PointI& p : points)
        set.insert({p.x, p.y});
    return set;
}

} // namespace

TEST(ConvexHullChainTest, PartitionSortsTakesTheEndsAndSplitsBySide)
{
    CZR_ConvexHull hull;
    hull.Reset();
    // Ties in x are ordered by y before the ends are taken.
    hull.points = {{10, 5}, {0, 3}, {5, 5}, {0, -2}, {5, -5}, {10, -1}, {5, 0}};
    ASSERT_TRUE(hull.Partition());
    // Sorted, the points begin with (0, -2), (0, 3) and end with (10, -1), (10, 5), so the ends
    // are the lowest point at the left and the highest at the right.
    EXPECT_EQ(hull.first, (PointI{0, -2}));
    EXPECT_EQ(hull.last, (PointI{10, 5}));
    // The line from (0, -2) to (10, 5) passes x = 5 at y = 1.5. (5, 5) lies above it and is
    // negative, (5, 0) lies below it and is not. Both lists keep the sorted order, which the
    // chains are then built from.
    EXPECT_EQ(hull.negativeSide, (std::vector<PointI>{{0, 3}, {5, 5}}));
    EXPECT_EQ(hull.nonNegativeSide, (std::vector<PointI>{{5, -5}, {5, 0}, {10, -1}}));
    // The two ends are taken out of the list: 7 - 2 = 5.
    EXPECT_EQ(hull.points.size(), 5u);

    // A point on the line from first to last (side value 0) counts as non-negative.
    CZR_ConvexHull line;
    line.Reset();
    line.points = {{10, 0}, {5, 0}, {0, 0}};
    ASSERT_TRUE(line.Partition());
    EXPECT_TRUE(line.negativeSide.empty());
    EXPECT_EQ(line.nonNegativeSide, (std::vector<PointI>{{5, 0}}));

    CZR_ConvexHull single;
    single.Reset();
    single.points = {{1, 1}};
    // One point cannot give two separate ends, so the call reports failure.
    EXPECT_FALSE(single.Partition());
}

TEST(ConvexHullChainTest, ChainsDropPointsWithoutATurn)
{
    struct Case {
        const char* name;
        std::vector<PointI> points;
        std::vector<PointI> hull; // as JoinChains writes it
    };
    const Case cases[] = {
        {"three collinear points keep only the ends", {{0, 0}, {5, 5}, {10, 10}}, {{0, 0}, {10, 10}, {0, 0}}},
        {"a point on the line from first to last is dropped",
         {{0, 0}, {10, 0}, {5, 0}, {5, 4}},
         {{0, 0}, {10, 0}, {5, 4}, {0, 0}}},
        {"square with an inner point and a point on an edge",
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}, {10, 5}},
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
        {"duplicates of the ends", {{0, 0}, {0, 0}, {4, 0}, {4, 0}, {2, 3}}, {{0, 0}, {4, 0}, {2, 3}, {0, 0}}},
    };
    // The set comparison would hide a corner written twice, so the size is compared as well. The
    // square must have 5 entries: four corners and the first one again.
    for (const Case& c : cases) {
        const std::vector<PointI> hull = HullOf(c.points);
        EXPECT_EQ(AsSet(hull), AsSet(c.hull)) << c.name;
        // Stops here because front and back must not be called on an empty vector.
        ASSERT_FALSE(hull.empty()) << c.name;
        EXPECT_EQ(hull.front(), hull.back()) << c.name << ": the polygon is closed";
        EXPECT_EQ(hull.size(), c.hull.size()) << c.name;
    }
}

TEST(ConvexHullChainTest, CoordinatesAtTheEndsOfThe32BitRange)
{
    // Differences between these corners reach 4294967295, and a product of two such differences
    // comes close to 2^64, beyond a signed 64-bit integer. A side value calculated too narrowly
    // would change sign and lose a corner or keep an inner point.
    const std::vector<PointI> corners = {
        {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MAX}};
    std::vector<PointI> points = corners;
    points.push_back({0, 0});
    // One unit inside the right edge, the smallest distance integer points can have from it, so
    // rounding would show.
    points.push_back({INT32_MAX - 1, 0});
    points.push_back({12345, INT32_MAX - 7});
    EXPECT_EQ(AsSet(HullOf(points)), AsSet(corners));
}

// qconvex reads "dimension, count, points" and with Fx writes the count and the indices of the
// hull's vertices.
TEST(ConvexHullChainTest, VerticesAgreeWithQconvexOnRandomSets)
{
    const std::filesystem::path folder = TestFolder();
    // The fixed seed repeats the same sets on every run with the same standard library; the
    // distributions may yield other numbers elsewhere.
    std::mt19937 random(4242);
    for (int set = 0; set < 25; ++set) {
        // A range of 50 leaves 101 x 101 positions for up to 200 points.
        const int range = set < 12 ? 50 : 100000; // small ranges make collinear and repeated points
        std::uniform_int_distribution<int32_t> coordinate(-range, range);
        std::uniform_int_distribution<int> size(5, 200);
        std::vector<PointI> points(size(random));
        for (PointI& p : points)
            p = {coordinate(random), coordinate(random)};

        const std::filesystem::path input = folder / "points.txt";
        const std::filesystem::path output = folder / "vertices.txt";
        std::ostringstream text;
        text << "2\n" << points.size() << "\n";
        for (const PointI& p : points)
            text << p.x << " " << p.y << "\n";
        WriteFileText(input, text.str());
        // The file name is reused for every set, so an old answer must not be there to be read if
        // this run writes none.
        std::filesystem::remove(output);
        const int status = RunProgram({"qconvex", "Fx", "TI", input.string(), "TO", output.string()});
        // Skipping ends the whole test, not just this set.
        if (status == -1)
            GTEST_SKIP() << "qconvex (qhull-bin) is not installed";
        ASSERT_EQ(status, 0) << "set " << set;
        std::istringstream reply(ReadFileText(output));
        size_t count = 0;
        reply >> count;
        std::set<std::pair<int32_t, int32_t>> expected;
        for (size_t i = 0; i < count; ++i) {
            size_t index = 0;
            reply >> index;
            // Checked before the index is used on the vector.
            ASSERT_LT(index, points.size());
            expected.insert({points[index].x, points[index].y});
        }
        // A reply that ends early leaves index at 0, which passes the range check above; the
        // stream's state is what reveals it.
        ASSERT_FALSE(reply.fail()) << "set " << set;
        // The indices in the reply refer to the order in the input file. HullOf sorts its own
        // copy, so points still has that order when the indices are looked up.
        EXPECT_EQ(AsSet(HullOf(points)), expected) << "set " << set;
    }
}

} // namespace unity_ConvexHullChainTest
