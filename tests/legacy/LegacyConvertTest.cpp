// Legacy groups into document objects: one group of shapes per group, placed outlines moved by the
// group's position, holes left out under blackout, curves kept cubic.

#include "tests/legacy/LegacyTestSupport.h"

#include "document/NuboObjectGroup.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace unity_LegacyConvertTest {

namespace {

// Reads content and converts every group under a new page root.
std::unique_ptr<CZR_NuboObjectRoot> Convert(const std::string& content)
{
    // Returns null when the content cannot be read. The reader is destroyed on return while the
    // root lives on, so the converted objects have to stand without the groups they came from.
    CZR_CricutContentReader reader;
    if (!ReadContent(content, reader))
        return nullptr;
    auto root = std::make_unique<CZR_NuboObjectRoot>();
    for (const auto& group : reader.GetGroups())
        EXPECT_TRUE(group->ConvertInto(*root, 0));
    return root;
}

// Both indices must exist, as nothing is checked on the way down from the root to the group and
// its shape. The reference is good only as long as the root lives.
const CZR_NuboPathList& ShapePaths(const CZR_NuboObjectRoot& root, size_t group, size_t shape)
{
    return root.GetChild(static_cast<long>(group))->GetChild(static_cast<long>(shape))->OwnPathList();
}

// Leaves out the em box, so the default of 1024 units applies and 1024 outline units make one
// inch.
std::string Glyph(const std::string& attributes, const std::string& paths)
{
    return GlyphXml(attributes, OutlinesXml(paths));
}

} // namespace

TEST(LegacyConvertTest, GroupsBecomeGroupsOfShapesPlacedByTheGroupsPosition)
{
    const std::string content =
        ContentXml(GroupXml("x=\"2\"", Glyph("x=\"1\"", SquarePathXml(0, 0, 1024, 1024)) +
                                           ShapeXml("x=\"3\"", OutlinesXml(SquarePathXml(0, 0, 10, 10), "10", "10"))) +
                   GroupXml("y=\"0.5\"", Glyph("", SquarePathXml(0, 0, 512, 512))));
    auto root = Convert(content);
    ASSERT_TRUE(root);
    // Two legacy groups give two children of the root, and each keeps its own shapes instead of
    // passing them up to the page.
    ASSERT_EQ(root->GetChildCount(), 2u);
    const CZR_NuboObject* group = root->GetChild(0);
    EXPECT_EQ(group->GetKind(), kObjectKindGroup);
    ASSERT_EQ(group->GetChildCount(), 2u);
    EXPECT_EQ(group->GetChild(0)->GetKind(), kObjectKindShape);
    EXPECT_EQ(group->GetChild(1)->GetKind(), kObjectKindShape);

    // 56 for the glyph's own inch and 112 for the group's two.
    const CZR_NuboSubPath& square = *ShapePaths(*root, 0, 0).SubPathAt(0);
    EXPECT_NEAR(square.NodeAt(0)->x, 168.0, 1e-9);
    EXPECT_NEAR(square.NodeAt(0)->y, 0.0, 1e-9);
    // The square is one inch wide, so its second node lies 56 further right: 168 + 56 = 224. The
    // tolerance is wider here than for the first node.
    EXPECT_NEAR(square.NodeAt(1)->x, 224.0, 1e-4);
    EXPECT_TRUE(square.closed);
    // Half an inch of group position: 0.5 x 56 = 28.
    EXPECT_NEAR(ShapePaths(*root, 1, 0).SubPathAt(0)->NodeAt(0)->y, 28.0, 1e-9);

    // The scale is committed, so it must be found in the nodes themselves: 168 x 1.71527 is about
    // 288.16.
    root->Scale(1.71526586620926, 1.71526586620926, kMatrixCommit);
    EXPECT_NEAR(ShapePaths(*root, 0, 0).SubPathAt(0)->NodeAt(0)->x, 288.16, 0.01);
}

TEST(LegacyConvertTest, ContoursCloseWithALineOnlyWhenTheyEndAwayFromTheirStart)
{
    struct Case {
        const char* name;
        std::string path;
        size_t nodes;
    };
    // The square path already returns to its start and keeps its 5 nodes. The four open points
    // gain one closing node, also making 5. A lone point is its own start and gains nothing.
    const Case cases[] = {
        {"ends on its first point", SquarePathXml(0, 0, 100, 100), 5},
        {"ends elsewhere", PathXml({{0, 0}, {100, 0}, {100, 100}, {0, 100}}), 5},
        {"a lone point", PathXml({{5, 5}}), 1},
    };
    for (const Case& c : cases) {
        auto root = Convert(ContentXml(GroupXml("", Glyph("", c.path))));
        const CZR_NuboSubPath& subPath = *ShapePaths(*root, 0, 0).SubPathAt(0);
        EXPECT_EQ(subPath.NodeCount(), c.nodes) << c.name;
        // Compared exactly: a closing node that was merely near the start would leave a tiny gap
        // in the contour.
        EXPECT_EQ(subPath.LastNode()->x, subPath.FirstNode()->x) << c.name;
        EXPECT_EQ(subPath.LastNode()->y, subPath.FirstNode()->y) << c.name;
    }
}

TEST(LegacyConvertTest, CurvesStayCubicAndShortCurvesEndInLines)
{
    // The kinds are compared as a whole list, so both the number of nodes and their order count.
    struct Case {
        const char* name;
        std::vector<OutlinePoint> points;
        std::vector<int32_t> kinds; // node kinds after conversion, the closing line included
    };
    const int32_t A = CZR_NuboPathNode::kAnchor;
    const int32_t C = CZR_NuboPathNode::kControl;
    // In the first case the curve takes the start, two controls and an end, giving A, C, C, A; the
    // point (15, 20) and the closing line add two anchors. In the last case the curve begins at
    // the second point with just two points after it, one too few for two controls and an end, so
    // everything becomes lines.
    const Case cases[] = {
        {"curve point", {{0, 0, "c"}, {10, -10, "co"}, {20, -10, "co"}, {30, 0}, {15, 20}}, {A, C, C, A, A, A}},
        {"a first point of type co starts a curve",
         {{0, 0, "co"}, {10, -10, "co"}, {20, -10, "co"}, {30, 0}},
         {A, C, C, A, A}},
        {"a curve with two points after it", {{0, 0}, {30, 0, "c"}, {30, 30}, {0, 30}}, {A, A, A, A, A}},
    };
    for (const Case& c : cases) {
        auto root = Convert(ContentXml(GroupXml("", Glyph("", PathXml(c.points)))));
        const CZR_NuboSubPath& subPath = *ShapePaths(*root, 0, 0).SubPathAt(0);
        std::vector<int32_t> kinds;
        for (const auto& node : subPath.Nodes())
            kinds.push_back(node->kind);
        EXPECT_EQ(kinds, c.kinds) << c.name;
    }
}

TEST(LegacyConvertTest, BlackoutLeavesTheHolesBehindAndMixedConvertsAsNormal)
{
    // The inner square is marked "i" and is the hole. Blackout keeps the outer contour alone,
    // which gives 1 sub-path, while the other styles keep both.
    const std::string ring = SquarePathXml(0, 0, 1000, 1000) + SquarePathXml(200, 200, 800, 800, "i");
    struct Case {
        const char* style;
        size_t subPaths;
    };
    const Case cases[] = {{"normal", 2}, {"blackout", 1}, {"mixed", 2}, {"shadow_blackout", 1}};
    for (const Case& c : cases) {
        // The style goes into the glyph and not the group, since conversion decides about holes
        // for each outline.
        auto root = Convert(ContentXml(GroupXml("", Glyph(std::string("style=\"") + c.style + "\"", ring))));
        EXPECT_EQ(ShapePaths(*root, 0, 0).Count(), c.subPaths) << c.style;
    }
}

TEST(LegacyConvertTest, NothingToConvertStillGivesAnEmptyShape)
{
    // Three ways to end up without contours: a shape with no outline, a path with no points, and a
    // shadow that vanishes.
    const std::string groups =
        GroupXml("", ShapeXml("library=\"basic\" name=\"star\"", "", "shape")) +
        GroupXml("", Glyph("", "<path t=\"e\"/>")) +
        // A shadow shrunk past the outline comes out empty.
        GroupXml("", Glyph("style=\"shadow\" shadow_size=\"-60\"", SquarePathXml(0, 0, 1024, 1024)));
    auto root = Convert(ContentXml(groups));
    ASSERT_EQ(root->GetChildCount(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // The shape must exist even when it is empty, so that shapes keep their places in the
        // group; the assertion also protects the lookup in the next line.
        ASSERT_EQ(root->GetChild(static_cast<long>(i))->GetChildCount(), 1u) << i;
        EXPECT_EQ(ShapePaths(*root, i, 0).Count(), 0u) << i;
    }
}

TEST(LegacyConvertTest, TheGroupsTurnCarriesIntoTheNodes)
{
    // Two glyphs of one inch: the group is 2 x 1 inches and turns about (56, 28).
    auto root = Convert(ContentXml(GroupXml("angle=\"180\"", Glyph("", SquarePathXml(0, 0, 1024, 1024)) +
                                                                 Glyph("x=\"1\"", SquarePathXml(0, 0, 1024, 1024)))));
    const CZR_NuboSubPath& first = *ShapePaths(*root, 0, 0).SubPathAt(0);
    // Half a turn about (56, 28) maps (0, 0) to (2 x 56 - 0, 2 x 28 - 0) = (112, 56).
    EXPECT_NEAR(first.NodeAt(0)->x, 112.0, 1e-3);
    EXPECT_NEAR(first.NodeAt(0)->y, 56.0, 1e-3);
    const CZR_NuboSubPath& second = *ShapePaths(*root, 0, 1).SubPathAt(0);
    // The second glyph starts at x = 56, which is the pivot's own x, so its first node keeps that
    // value. Turning each glyph about its own centre would give 112 here instead.
    EXPECT_NEAR(second.NodeAt(0)->x, 56.0, 1e-3);
}

} // namespace unity_LegacyConvertTest
