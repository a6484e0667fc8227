// The importer base: the empty import and probe, and the merging of shapes nested in one another.

#include "core/FilePath.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectImage.h"
#include "document/NuboObjectShape.h"
#include "formats/common/NuboObjectImporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace unity_ImporterBaseTest {

namespace {

// A shape with one rectangle outline tagged by its left edge, so tests can tell outlines apart.
CZR_NuboObjectShape* AddRect(CZR_NuboObject& group, double left, double top, double right, double bottom)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->OwnPathList().AddRectangle(ShapeRect{left, top, right, bottom});
    CZR_NuboObjectShape* raw = shape.get();
    group.AddChild(std::move(shape));
    return raw;
}

// The left edges of an object's outlines, in path-list order.
std::vector<double> OutlineLefts(const CZR_NuboObject& object)
{
    std::vector<double> lefts;
    for (const CZR_NuboSubPath* subPath : object.OwnPathList().SubPaths())
        lefts.push_back(subPath->controlBox.minX);
    return lefts;
}

TEST(ImporterBase, TheBaseImportsNothing)
{
    CZR_NuboObjectImporter importer;
    EXPECT_EQ(importer.Import(FilePath(u"/nonexistent.svg"), 0), nullptr);
    EXPECT_FALSE(importer.Probe(FilePath(u"/nonexistent.svg")));
    EXPECT_EQ(importer.GetFlags(), 0u);
    EXPECT_DOUBLE_EQ(importer.GetUnitScale(), 72.0);
    EXPECT_FALSE(importer.MergeContainedShapes(nullptr));
}

TEST(ImporterBase, GroupsWithNothingToMergeStayAsTheyAre)
{
    CZR_NuboObjectImporter importer;
    CZR_NuboObjectGroup empty;
    EXPECT_TRUE(importer.MergeContainedShapes(&empty));
    EXPECT_EQ(empty.GetChildCount(), 0u);

    CZR_NuboObjectGroup single;
    AddRect(single, 0, 0, 10, 10);
    EXPECT_TRUE(importer.MergeContainedShapes(&single));
    EXPECT_EQ(single.GetChildCount(), 1u);

    CZR_NuboObjectGroup images;
    images.AddChild(std::make_unique<CZR_NuboObjectImage>());
    images.AddChild(std::make_unique<CZR_NuboObjectImage>());
    EXPECT_TRUE(importer.MergeContainedShapes(&images));
    EXPECT_EQ(images.GetChildCount(), 2u);

    CZR_NuboObjectGroup apart;
    AddRect(apart, 0, 0, 10, 10);
    AddRect(apart, 20, 0, 30, 10);
    AddRect(apart, 5, 5, 25, 8); // overlaps both, inside neither
    EXPECT_TRUE(importer.MergeContainedShapes(&apart));
    EXPECT_EQ(apart.GetChildCount(), 3u);
}

TEST(ImporterBase, EqualBoxesMergeIntoTheEarlierChild)
{
    CZR_NuboObjectImporter importer;
    CZR_NuboObjectGroup group;
    CZR_NuboObjectShape* first = AddRect(group, 0, 0, 10, 10);
    AddRect(group, 0, 0, 10, 10);
    EXPECT_TRUE(importer.MergeContainedShapes(&group));
    ASSERT_EQ(group.GetChildCount(), 1u);
    EXPECT_EQ(group.GetChild(0), first);
    EXPECT_EQ(first->OwnPathList().Count(), 2u);
}

TEST(ImporterBase, NestedShapesBecomeOneInEitherOrder)
{
    CZR_NuboObjectImporter importer;
    for (bool outerFirst : {true, false}) {
        CZR_NuboObjectGroup group;
        if (outerFirst) {
            AddRect(group, 0, 0, 100, 100);
            AddRect(group, 10, 10, 90, 90);
            AddRect(group, 20, 20, 80, 80);
        } else {
            AddRect(group, 20, 20, 80, 80);
            AddRect(group, 10, 10, 90, 90);
            AddRect(group, 0, 0, 100, 100);
        }
        EXPECT_TRUE(importer.MergeContainedShapes(&group));
        ASSERT_EQ(group.GetChildCount(), 1u);
        std::vector<double> lefts = OutlineLefts(*group.GetChild(0));
        // Each merge appends the inner child's outlines after the outer child's own.
        EXPECT_EQ(lefts, outerFirst ? std::vector<double>({0, 10, 20}) : std::vector<double>({0, 10, 20}));
    }
}

TEST(ImporterBase, ImagesAndGroupsKeepTheirPlace)
{
    CZR_NuboObjectImporter importer;
    CZR_NuboObjectGroup group;
    AddRect(group, 0, 0, 100, 100);
    group.AddChild(std::make_unique<CZR_NuboObjectImage>());
    auto inner = std::make_unique<CZR_NuboObjectGroup>();
    AddRect(*inner, 10, 10, 20, 20);
    group.AddChild(std::move(inner));
    EXPECT_TRUE(importer.MergeContainedShapes(&group));
    // A group's own path list is not what it shows: its shapes would be lost in a merge.
    EXPECT_EQ(group.GetChildCount(), 3u);
    EXPECT_EQ(group.GetChild(0)->OwnPathList().Count(), 1u);
}

TEST(ImporterBase, APairMadePossibleByTheLastMergeIsMergedToo)
{
    // The last merge happens while the outer loop stands on the second-to-last child; a scan that
    // ended there would leave the first two children apart.
    CZR_NuboObjectImporter importer;
    CZR_NuboObjectGroup group;
    AddRect(group, 20, 20, 30, 30); // inside the last
    AddRect(group, 50, 50, 60, 60); // inside the last
    AddRect(group, 0, 0, 100, 100);
    EXPECT_TRUE(importer.MergeContainedShapes(&group));
    ASSERT_EQ(group.GetChildCount(), 1u);
    EXPECT_EQ(OutlineLefts(*group.GetChild(0)), (std::vector<double>{0, 20, 50}));
}

// The merge as first described: after every merge the scan starts over at the first child.
void ReferenceMerge(std::vector<std::pair<PathBox, std::vector<int>>>& children)
{
    auto inside = [](const PathBox& inner, const PathBox& outer) {
        return outer.minX <= inner.minX && outer.minY <= inner.minY && inner.maxX <= outer.maxX &&
               inner.maxY <= outer.maxY;
    };
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t a = 0; a < children.size() && !merged; ++a)
            for (size_t b = 0; b < children.size() && !merged; ++b) {
                if (a == b)
                    continue;
                size_t outer = a;
                size_t inner = b;
                if (!inside(children[b].first, children[a].first)) {
                    if (!inside(children[a].first, children[b].first))
                        continue;
                    outer = b;
                    inner = a;
                }
                auto& target = children[outer].second;
                target.insert(target.end(), children[inner].second.begin(), children[inner].second.end());
                children.erase(children.begin() + static_cast<std::ptrdiff_t>(inner));
                merged = true;
            }
    }
}

TEST(ImporterBase, MergeMatchesTheScanThatStartsOverAfterEveryMerge)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(0, 40);
    CZR_NuboObjectImporter importer;
    for (int round = 0; round < 200; ++round) {
        const int count = 2 + round % 12;
        CZR_NuboObjectGroup group;
        std::vector<std::pair<PathBox, std::vector<int>>> reference;
        for (int i = 0; i < count; ++i) {
            int x1 = coordinate(random), x2 = coordinate(random), y1 = coordinate(random), y2 = coordinate(random);
            if (x1 > x2)
                std::swap(x1, x2);
            if (y1 > y2)
                std::swap(y1, y2);
            // The outline's tag is its index, carried in its left edge's fraction.
            const double left = x1 + i / 100.0;
            AddRect(group, left, y1, x2 + 1, y2 + 1);
            reference.push_back({group.GetChild(i)->GetCurveBox(), {i}});
        }
        ReferenceMerge(reference);
        ASSERT_TRUE(importer.MergeContainedShapes(&group));
        ASSERT_EQ(group.GetChildCount(), reference.size()) << "round " << round;
        for (size_t c = 0; c < reference.size(); ++c) {
            std::vector<int> tags;
            for (double left : OutlineLefts(*group.GetChild(static_cast<long>(c))))
                tags.push_back(static_cast<int>(std::lround((left - std::floor(left)) * 100.0)));
            EXPECT_EQ(tags, reference[c].second) << "round " << round << " child " << c;
        }
    }
}

TEST(ImporterBase, MergedOutlinesStayInPlaceUnderATransform)
{
    CZR_NuboObjectImporter importer;
    CZR_NuboObjectGroup group;
    CZR_NuboObjectShape* outer = AddRect(group, 0, 0, 100, 100);
    AddRect(group, 10, 10, 20, 20);
    // Both children carry a committed scale and shift, as imported shapes do.
    group.ApplyMatrix(CZR_Matrix2D(2.0, 0.0, 0.0, 3.0, 5.0, 7.0), kMatrixCommit);
    ASSERT_TRUE(importer.MergeContainedShapes(&group));
    ASSERT_EQ(group.GetChildCount(), 1u);
    const CZR_NuboSubPath* moved = outer->OwnPathList().SubPathAt(1);
    ASSERT_NE(moved, nullptr);
    EXPECT_DOUBLE_EQ(moved->controlBox.minX, 25.0);
    EXPECT_DOUBLE_EQ(moved->controlBox.minY, 37.0);
    // A refresh computes the outline from its base points through the matrices again.
    group.Refresh(0);
    moved = outer->OwnPathList().SubPathAt(1);
    EXPECT_NEAR(moved->Nodes().front()->x, 25.0, 1e-9);
    EXPECT_NEAR(moved->Nodes().front()->y, 37.0, 1e-9);
}

} // namespace

} // namespace unity_ImporterBaseTest
