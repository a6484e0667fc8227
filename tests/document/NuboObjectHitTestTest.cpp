#include "document/NuboObject.h"

#include "tests/document/NuboObjectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace unity_NuboObjectHitTestTest {

namespace {

class RecordingSelection : public NuboHitReceiver {
public:
    void Select(CZR_NuboObject* object, bool toggle) override
    {
        if (toggle) {
            const bool was = object->IsSelected();
            object->SetSelected(!was, false);
            if (was) {
                selected.erase(std::remove(selected.begin(), selected.end(), object), selected.end());
                return;
            }
        } else {
            object->SetSelected(true, false);
        }
        selected.push_back(object);
    }
    bool IsInSelection(const CZR_NuboObject* object) const override
    {
        return std::find(selected.begin(), selected.end(), object) != selected.end();
    }

    NuboObjectList selected;
};

// A vertical line from (x, top) to (x, bottom), inches.
std::unique_ptr<TestShape> MakeVerticalLine(double x, double top, double bottom)
{
    auto shape = std::make_unique<TestShape>();
    shape->OwnPathList().BeginSubPath(x * 96.0, top * 96.0, 0);
    shape->OwnPathList().LineTo(x * 96.0, bottom * 96.0);
    shape->OwnPathList().EndSubPath(0);
    return shape;
}

} // namespace

// Areas overlap when a corner of one lies in the other, and also when only their edges cross
// (the bars of a cross, neither holding a corner of the other).
TEST(NuboObjectHitTest, OverlapsSubPathFindsCornersAndCrossingEdges)
{
    const struct {
        const char* name;
        double left, top, right, bottom; // the probe, inches
        bool overlaps;
    } cases[] = {
        {"a bar across", 1.5, 0.0, 2.0, 3.0, true},
        {"a bar along", 0.0, 1.25, 4.0, 1.75, true},
        {"inside", 1.5, 1.25, 2.0, 1.75, true},
        {"around", 0.0, 0.0, 4.0, 3.0, true},
        {"a corner in", 2.5, 1.5, 4.0, 3.0, true},
        {"beside", 3.5, 1.0, 4.0, 2.0, false},
    };
    for (const auto& c : cases) {
        auto object = MakeRectangle(1, 1, 3, 2);
        object->UpdateBounds();
        auto probe = MakeRectangle(c.left, c.top, c.right, c.bottom);
        ASSERT_FALSE(probe->OwnPathList().SubPaths().empty());
        EXPECT_EQ(object->OverlapsSubPath(*probe->OwnPathList().SubPaths().front()), c.overlaps) << c.name;
    }
}

// A line has a box too thin to aim at: within one unit of it hits even without tolerance.
TEST(NuboObjectHitTest, ThinBoxesAreHitWithinOneUnit)
{
    auto line = MakeVerticalLine(1.0, 1.0, 2.0); // x = 96
    const struct {
        double xUnits;
        double yUnits;
        double tolerance;
        bool hit;
    } cases[] = {
        {96.0, 144.0, 0.0, true}, {96.9, 144.0, 0.0, true},  {95.5, 144.0, 0.0, true}, {97.0, 144.0, 0.0, false},
        {97.5, 144.0, 2.0, true}, {96.5, 200.0, 0.0, false}, {96.5, 193.0, 2.0, true}, {94.0, 144.0, 0.0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(line->HitTestPoint(c.xUnits / 96.0, c.yUnits / 96.0, c.tolerance, c.tolerance), c.hit)
            << c.xUnits << ", " << c.yUnits << " tolerance " << c.tolerance;

    // The same rule for a horizontal line.
    auto flat = std::make_unique<TestShape>();
    flat->OwnPathList().BeginSubPath(0, 96, 0);
    flat->OwnPathList().LineTo(96, 96);
    flat->OwnPathList().EndSubPath(0);
    EXPECT_TRUE(flat->HitTestPoint(0.5, 96.9 / 96.0, 0, 0));
    EXPECT_FALSE(flat->HitTestPoint(0.5, 97.0 / 96.0, 0, 0));
    // A wide box has no such margin.
    auto box = MakeRectangle(1, 1, 2, 2);
    EXPECT_FALSE(box->HitTestPoint(2.0 + 0.5 / 96.0, 1.5, 0, 0));
}

TEST(NuboObjectHitTest, RectangleTestsContainedAndOverlapping)
{
    auto shape = MakeRectangle(1, 1, 2, 2);
    const struct {
        double x, y, w, h;
        bool contained;
        bool result;
    } cases[] = {
        {0, 0, 3, 3, true, true},
        {0, 0, 2, 3, true, false}, // the right edge on the rectangle's right edge is outside
        {0, 0, 2, 3, false, true},
        {3, 3, -3, -3, true, true}, // negative sizes extend the other way
        {2, 2, 1, 1, false, true}, // touching counts as overlapping
        {2.5, 0, 1, 1, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shape->IsInRect(c.x, c.y, c.w, c.h, c.contained), c.result) << c.x << " " << c.w;
    auto inner = MakeRectangle(1.2, 1.2, 1.8, 1.8);
    EXPECT_TRUE(shape->BoxContains(*inner));
    EXPECT_FALSE(inner->BoxContains(*shape));
    EXPECT_TRUE(shape->BoxesOverlap(*inner));
    EXPECT_TRUE(shape->ContainsObject(*inner));
    EXPECT_FALSE(inner->ContainsObject(*shape));
}

TEST(NuboObjectHitTest, PointInPolygonUsesEvenOdd)
{
    const std::vector<PointD> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_TRUE(CZR_NuboObject::PointInPolygon(square, 5, 5));
    EXPECT_FALSE(CZR_NuboObject::PointInPolygon(square, 15, 5));
    EXPECT_TRUE(CZR_NuboObject::PointInPolygon(square, 0, 0)); // the low edges belong to it
    EXPECT_FALSE(CZR_NuboObject::PointInPolygon(square, 10, 10));
    EXPECT_FALSE(CZR_NuboObject::PointInPolygon({}, 0, 0));
}

TEST(NuboObjectHitTest, OutlineHitLeavesHolesOutForBlackout)
{
    auto shape = MakeRectangle(0, 0, 3, 3);
    shape->OwnPathList().AddRectangle(ShapeRect{96, 96, 192, 192});
    EXPECT_TRUE(shape->HitTestOutline(0.5, 0.5, 0));
    EXPECT_FALSE(shape->HitTestOutline(1.5, 1.5, 0)); // even-odd: the inner square is a hole
    EXPECT_FALSE(shape->HitTestOutline(4.0, 4.0, 0));
}

TEST(NuboObjectHitTest, VisibleChildrenSearchTopFirstThroughFoldersAndToggles)
{
    TestContainer root(kObjectKindPageRoot);
    auto* bottom = AddTo(root, MakeRectangle(0, 0, 2, 2));
    auto* folder = AddTo(root, std::make_unique<TestContainer>(kObjectKindLayerFolder));
    auto* inFolder = AddTo(*folder, MakeRectangle(1, 1, 3, 3));
    auto* hidden = AddTo(root, MakeRectangle(0, 0, 3, 3));
    hidden->SetVisible(false);

    RecordingSelection selection;
    EXPECT_EQ(CZR_NuboObject::HitTestVisibleChildren(&root, 1.5, 1.5, 0, 0, 8, &selection), inFolder);
    EXPECT_TRUE(inFolder->IsSelected());
    EXPECT_EQ(selection.selected, (NuboObjectList{inFolder}));
    CZR_NuboObject::HitTestVisibleChildren(&root, 1.5, 1.5, 0, 0, 8, &selection);
    EXPECT_FALSE(inFolder->IsSelected()); // the toggle flag deselects a selected hit
    EXPECT_TRUE(selection.selected.empty());

    EXPECT_EQ(CZR_NuboObject::HitTestVisibleChildren(&root, 0.5, 0.5, 0, 0, 0, nullptr), bottom);
    inFolder->SetLocked(true);
    EXPECT_EQ(CZR_NuboObject::HitTestVisibleChildren(&root, 1.5, 1.5, 0, 0, 0, nullptr), bottom);
    // The unfiltered search also finds hidden and locked objects.
    EXPECT_EQ(CZR_NuboObject::HitTestChildren(&root, 1.5, 1.5, 0, 0, 0, nullptr), hidden);
    root.SetLocked(true);
    EXPECT_EQ(CZR_NuboObject::HitTestVisibleChildren(&root, 0.5, 0.5, 0, 0, 0, nullptr), nullptr);
}

TEST(NuboObjectHitTest, SegmentAndRectangleSearchesAddToTheSelection)
{
    TestContainer layer;
    auto* left = AddTo(layer, MakeRectangle(0, 0, 1, 1));
    auto* right = AddTo(layer, MakeRectangle(2, 0, 3, 1));
    auto* locked = AddTo(layer, MakeRectangle(4, 0, 5, 1));
    locked->SetLocked(true);

    RecordingSelection selection;
    // A stroke across all three crosses each box; the locked one counts but is not selected.
    EXPECT_EQ(CZR_NuboObject::HitTestSegmentChildren(&layer, -1, 0.5, 6, 0.5, &selection), 3);
    EXPECT_EQ(selection.selected, (NuboObjectList{right, left}));
    // A stroke inside one box hits it too.
    RecordingSelection inside;
    EXPECT_EQ(CZR_NuboObject::HitTestSegmentChildren(&layer, 0.2, 0.2, 0.8, 0.8, &inside), 1);

    layer.SetSelected(false, true);
    RecordingSelection rect;
    EXPECT_EQ(CZR_NuboObject::HitTestRectChildren(&layer, -0.5, -0.5, 3, 2, 0, &rect), 1);
    EXPECT_EQ(CZR_NuboObject::HitTestRectChildren(&layer, -0.5, -0.5, 3, 2, 0x100, &rect), 2);
    EXPECT_EQ(rect.selected.size(), 2u);
}

} // namespace unity_NuboObjectHitTestTest
