/*
 * Tests the builders that add rectangles, rounded rectangles, circles and ellipses to a path list.
 * ExpectNodes compares a built sub-path node by node with a table of positions and kinds, so the
 * starting point and direction are fixed along with the shape. Further tests cover what a builder
 * does to a sub-path still being drawn, the refusal of values that are not finite, and a circle
 * appended straight to a sub-path.
 */
#include "geometry/path/NuboPathList.h"
#include "tests/geometry/TestOwner.h"

#include <gtest/gtest.h>

#include <cmath>

namespace unity_ShapeBuilderTest {

namespace {

// Handle length of a quarter arc as a fraction of its radius: a radius of 50 puts the control
// point about 27.6 from its anchor.
constexpr double k = 0.5522847498;

struct Expected {
    double x, y;
    bool control;
};

void ExpectNodes(const CZR_NuboSubPath& sp, const std::vector<Expected>& expected)
{
    // A failed ASSERT leaves only this helper, not the calling test; here it keeps the loop from
    // indexing past the nodes.
    ASSERT_EQ(sp.NodeCount(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(sp.NodeAt(i)->x, expected[i].x, 1e-12);
        EXPECT_NEAR(sp.NodeAt(i)->y, expected[i].y, 1e-12);
        EXPECT_EQ(sp.NodeAt(i)->IsControl(), expected[i].control);
        // The two pairs must match exactly, since a new shape has not been transformed yet.
        EXPECT_EQ(sp.NodeAt(i)->x, sp.NodeAt(i)->baseX);
    }
}

TEST(ShapeBuilderTest, Rectangle)
{
    RecordingOwner owner;
    CZR_NuboPathList list(&owner);
    ASSERT_TRUE(list.AddRectangle({10, 20, 110, 70}));
    ASSERT_EQ(list.Count(), 1u);
    const CZR_NuboSubPath& sp = *list.SubPathAt(0);
    ExpectNodes(sp, {{10, 20, false}, {110, 20, false}, {110, 70, false}, {10, 70, false}, {10, 20, false}});
    EXPECT_TRUE(sp.closed);
    EXPECT_EQ(sp.controlBox, (PathBox{10, 20, 110, 70}));
    EXPECT_EQ(sp.outlineBox, (PathBox{10, 20, 110, 70}));
    EXPECT_EQ(list.ControlBox(), (PathBox{10, 20, 110, 70}));
    EXPECT_EQ(list.CurrentSubPath(), nullptr);
    // The owner is told once for the finished shape, not for each of its nodes.
    EXPECT_EQ(owner.boundsCalls, 1);
}

TEST(ShapeBuilderTest, RoundedRectangle)
{
    struct Case {
        const char* name;
        double radius;
        ShapeRect rect;
        std::vector<Expected> nodes;
    };
    const double L = 0, T = 0, R = 100, B = 50;
    // Lists the outline from the left side over the top, four nodes to a corner: anchor, two
    // handles, anchor. That makes 16, and the closing line back to the start adds a 17th. When
    // snapped is set, the last arc already ends on the start: with cy = 25 and height 50, B − cy
    // and T + cy are both 25.
    auto corners = [&](double cx, double cy, bool snapped) {
        std::vector<Expected> n = {
            {L, T + cy, false}, {L, T + cy - k * cy, true}, {L + cx - k * cx, T, true}, {L + cx, T, false},
            {R - cx, T, false}, {R - cx + k * cx, T, true}, {R, T + cy - k * cy, true}, {R, T + cy, false},
            {R, B - cy, false}, {R, B - cy + k * cy, true}, {R - cx + k * cx, B, true}, {R - cx, B, false},
            {L + cx, B, false}, {L + cx - k * cx, B, true}, {L, B - cy + k * cy, true}, {L, B - cy, false},
        };
        if (!snapped)
            n.push_back({L, T + cy, false});
        return n;
    };
    Case cases[] = {
        {"radius 10", 10, {L, T, R, B}, corners(10, 10, false)},
        {"radius 0: zero-length arcs", 0, {L, T, R, B}, corners(0, 0, false)},
        // cy is half the height: the vertical sides have length 0 and the end snaps onto the start.
        {"radius above half the height", 40, {L, T, R, B}, corners(40, 25, true)},
        {"negative radius counts as 0", -5, {L, T, R, B}, corners(0, 0, false)},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        CZR_NuboPathList list;
        ASSERT_TRUE(list.AddRoundedRectangle(c.radius, c.rect));
        ExpectNodes(*list.SubPathAt(0), c.nodes);
        EXPECT_TRUE(list.SubPathAt(0)->closed);
    }
}

TEST(ShapeBuilderTest, CircleUsesHalfTheWidth)
{
    CZR_NuboPathList list;
    ASSERT_TRUE(list.AddCircle({0, 0, 100, 50}));
    const CZR_NuboSubPath& sp = *list.SubPathAt(0);
    // Centre (50, 25) with half the width, 50, as the radius; the height only places the centre.
    const double C = 50, M = 25, a = 50;
    ExpectNodes(sp, {
                        {C - a, M, false},
                        {C - a, M - k * a, true},
                        {C - k * a, M - a, true},
                        {C, M - a, false},
                        {C + k * a, M - a, true},
                        {C + a, M - k * a, true},
                        {C + a, M, false},
                        {C + a, M + k * a, true},
                        {C + k * a, M + a, true},
                        {C, M + a, false},
                        {C - k * a, M + a, true},
                        {C - a, M + k * a, true},
                        {C - a, M, false},
                    });
    EXPECT_TRUE(sp.closed);
    list.RecomputeAllBounds();
    EXPECT_NEAR(list.OutlineBox().minY, -25, 1e-3); // reaches 25 above and below the rectangle
    EXPECT_NEAR(list.OutlineBox().maxY, 75, 1e-3);
    EXPECT_NEAR(list.OutlineBox().maxX, 100, 1e-12);
}

TEST(ShapeBuilderTest, EllipseTouchesAllFourSides)
{
    CZR_NuboPathList list;
    ASSERT_TRUE(list.AddEllipse({0, 0, 100, 50}));
    const CZR_NuboSubPath& sp = *list.SubPathAt(0);
    // One starting anchor and four curves of three nodes each. Unlike the circle, the handles
    // scale per axis: k·25 vertically and k·50 horizontally.
    ASSERT_EQ(sp.NodeCount(), 13u);
    EXPECT_NEAR(sp.NodeAt(1)->y, 25 - k * 25, 1e-12);
    EXPECT_NEAR(sp.NodeAt(2)->x, 50 - k * 50, 1e-12);
    list.RecomputeAllBounds();
    EXPECT_NEAR(list.OutlineBox().minX, 0, 1e-12);
    EXPECT_NEAR(list.OutlineBox().minY, 0, 1e-12);
    EXPECT_NEAR(list.OutlineBox().maxX, 100, 1e-12);
    EXPECT_NEAR(list.OutlineBox().maxY, 50, 1e-12);
}

TEST(ShapeBuilderTest, BuildersFinishTheCurrentSubPathFirst)
{
    struct Case {
        const char* name;
        bool (*build)(CZR_NuboPathList&);
        bool closesFully;
    } cases[] = {
        {"rectangle",
         [](CZR_NuboPathList& l) {
             return l.AddRectangle({0, 0, 10, 10});
         },
         false},
        {"rounded",
         [](CZR_NuboPathList& l) {
             return l.AddRoundedRectangle(2, {0, 0, 10, 10});
         },
         false},
        {"circle",
         [](CZR_NuboPathList& l) {
             return l.AddCircle({0, 0, 10, 10});
         },
         false},
        {"ellipse",
         [](CZR_NuboPathList& l) {
             return l.AddEllipse({0, 0, 10, 10});
         },
         true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingOwner owner;
        CZR_NuboPathList list(&owner);
        // Leaves a two-node line open as the current sub-path, which the builder has to finish
        // before adding its own. The ellipse closes that line, while the other three builders
        // leave it open.
        list.BeginSubPath(100, 100, 0);
        list.LineTo(200, 100);
        ASSERT_TRUE(c.build(list));
        ASSERT_EQ(list.Count(), 2u);
        EXPECT_EQ(list.SubPathAt(0)->closed != 0, c.closesFully); // an open line closes only fully
        EXPECT_TRUE(list.SubPathAt(1)->closed);
        EXPECT_EQ(list.CurrentSubPath(), nullptr);
        EXPECT_EQ(owner.boundsCalls, 2);
    }
}

TEST(ShapeBuilderTest, NonFiniteRectanglesAreRefused)
{
    CZR_NuboPathList list;
    EXPECT_FALSE(list.AddRectangle({0, 0, NAN, 1}));
    EXPECT_FALSE(list.AddRoundedRectangle(NAN, {0, 0, 1, 1}));
    EXPECT_FALSE(list.AddCircle({0, INFINITY, 1, 1}));
    EXPECT_FALSE(list.AddEllipse({-INFINITY, 0, 1, 1}));
    // Each side is finite, but the width of 2e308 is beyond the largest double, so checking the
    // four inputs alone would not be enough.
    EXPECT_FALSE(list.AddEllipse({-1e308, 0, 1e308, 1})); // the radius overflows
    EXPECT_EQ(list.Count(), 0u);
}

TEST(ShapeBuilderTest, SubPathCircleAppendsWithoutClosing)
{
    CZR_NuboSubPath sp;
    sp.MoveTo(-50, 0);
    // The circle's centre is (10, 10) and its radius 10, so its 13 nodes start at (0, 10) and join
    // the existing anchor by a line, 14 in all.
    ASSERT_TRUE(sp.AddCircle({0, 0, 20, 20}));
    EXPECT_EQ(sp.NodeCount(), 14u);
    EXPECT_FALSE(sp.closed);
    EXPECT_EQ(sp.NodeAt(1)->x, 0);
    EXPECT_EQ(sp.NodeAt(1)->y, 10);
    EXPECT_EQ(sp.controlBox.minX, -50);
    EXPECT_FALSE(sp.AddCircle({0, 0, NAN, 20}));
    EXPECT_EQ(sp.NodeCount(), 14u);
}

} // namespace

} // namespace unity_ShapeBuilderTest
