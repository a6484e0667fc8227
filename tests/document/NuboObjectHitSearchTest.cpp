// What the canvas tools find under the mouse: objects for the arrow and text tools, nodes and
// segments for the node tool, and the object's own outline queries behind them.

#include "geometry/path/NuboPathHit.h"
#include "operations/hittest/NuboObjectHit.h"
#include "tests/document/PageTestSupport.h"

#include <cmath>

#include <gtest/gtest.h>

namespace unity_NuboObjectHitSearchTest {

namespace {

constexpr double kInch = 96.0;

PointD Pos(const CZR_NuboPathNode* node)
{
    return {node->x, node->y};
}

// A shape with one open polyline, in document units.
std::unique_ptr<TestShape> MakePolyline(std::initializer_list<PointD> points)
{
    auto shape = std::make_unique<TestShape>();
    CZR_NuboPathList& list = shape->OwnPathList();
    bool first = true;
    for (const PointD& p : points) {
        if (first)
            list.BeginSubPath(p.x, p.y, 0);
        else
            list.LineTo(p.x, p.y);
        first = false;
    }
    list.EndSubPath(0);
    return shape;
}

TEST(NuboObjectHitSearchTest, SelectionFirstThenLayersFromTheTop)
{
    PageFixture f;
    TestShape* below = AddLayer(*f.page, MakeRectangle(1, 1, 3, 3));
    TestShape* above = AddLayer(*f.page, MakeRectangle(2, 2, 4, 4));
    EXPECT_EQ(FindObjectAtPoint(*f.page, 0, 2.5, 2.5), above);
    EXPECT_EQ(FindObjectAtPoint(*f.page, 0, 1.5, 1.5), below);
    EXPECT_EQ(FindObjectAtPoint(*f.page, 0, 5, 5), nullptr);
    // A selected object whose outline holds the point comes before the layers.
    f.selection.Select(below, false, false);
    EXPECT_EQ(FindObjectAtPoint(*f.page, 0, 2.5, 2.5), below);
    // Boxes are widened by one unit in the layer search.
    EXPECT_EQ(FindObjectAtPoint(*f.page, 0, 4 + 0.9 / kInch, 3), above);
    EXPECT_EQ(FindObjectAtPoint(*f.page, 0, 4 + 1.1 / kInch, 3), nullptr);
}

// Inside the box of a selected shape but away from its outline: found by the last step.
TEST(NuboObjectHitSearchTest, SelectedBoxesAreTheLastResort)
{
    PageFixture f;
    TestShape* vee = AddLayer(*f.page, MakePolyline({{96, 96}, {192, 288}, {288, 96}}));
    const double x = 192 / kInch, y = 120 / kInch; // between the arms
    EXPECT_EQ(FindObjectAtPoint(*f.page, kObjectHitOutline, x, y), nullptr);
    f.selection.Select(vee, false, false);
    EXPECT_EQ(FindObjectAtPoint(*f.page, kObjectHitOutline, x, y), vee);
    // On an arm the outline test itself finds it.
    EXPECT_EQ(FindObjectAtPoint(*f.page, kObjectHitOutline, 144 / kInch, 192 / kInch + 2 / kInch), vee);
}

TEST(NuboObjectHitSearchTest, TextOnlyPassesOverShapes)
{
    PageFixture f;
    TestShape* text = AddLayer(*f.page, MakeText(1, 1, 3, 3));
    TestShape* shape = AddLayer(*f.page, MakeRectangle(1, 1, 3, 3));
    f.selection.Select(shape, false, false);
    const int8_t textOnly = static_cast<int8_t>(kObjectHitTextOnly);
    EXPECT_EQ(FindObjectAtPoint(*f.page, 0, 2, 2), shape);
    EXPECT_EQ(FindObjectAtPoint(*f.page, textOnly, 2, 2), text);
    EXPECT_EQ(FindObjectAtPoint(*f.page, textOnly, 5, 5), nullptr);
}

TEST(NuboObjectHitSearchTest, LayerSearchSkipsHiddenAndLockedAndOpensFolders)
{
    PageFixture f;
    TestShape* bottom = AddLayer(*f.page, MakeRectangle(0, 0, 4, 4));
    auto folderObject = std::make_unique<CZR_NuboObjectGroupFolder>();
    TestShape* first = AddTo(*folderObject, MakeRectangle(1, 1, 3, 3));
    TestShape* second = AddTo(*folderObject, MakeRectangle(1, 1, 3, 3));
    AddLayer(*f.page, std::move(folderObject));
    TestShape* hidden = AddLayer(*f.page, MakeRectangle(1, 1, 3, 3));
    TestShape* locked = AddLayer(*f.page, MakeRectangle(1, 1, 3, 3));
    hidden->SetVisible(false);
    locked->SetLocked(true);
    EXPECT_EQ(FindObjectAtPoint(*f.page, 0, 2, 2), second); // the folder's top child
    second->SetVisible(false);
    EXPECT_EQ(FindObjectAtPoint(*f.page, 0, 2, 2), first);
    EXPECT_EQ(FindObjectAtPoint(*f.page, 0, 0.5, 0.5), bottom);
    EXPECT_EQ(HitTestObjectTree(locked, 0, {2, 2}), nullptr);
    EXPECT_EQ(HitTestObjectTree(hidden, 0, {2, 2}), nullptr);
    EXPECT_EQ(HitTestObjectTree(nullptr, 0, {2, 2}), nullptr);
}

TEST(NuboObjectHitSearchTest, NodesBeatSegmentsWithinFourUnits)
{
    PageFixture f;
    TestShape* square = AddLayer(*f.page, MakeRectangle(0, 0, 1, 1)); // a corner at (96, 96)
    f.selection.Select(square, false, false);
    const struct {
        PointD point; // document units
        bool node;
        double distance;
    } cases[] = {
        {{94, 94.5}, true, 2.5}, // within 3: the node at once
        {{92.6, 95}, true, std::hypot(3.4, 1.0)}, // the edge is nearer, but the node lies within 4
        {{91, 95}, false, 1.0}, // the node is 5.1 away: the edge
        {{48, 95}, false, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point.x);
        CZR_NuboObjectHit hit;
        ASSERT_TRUE(FindPathHit(*f.page, hit, c.point.x / kInch, c.point.y / kInch));
        EXPECT_EQ(hit.object, square);
        EXPECT_NEAR(hit.distance, c.distance, 1e-9);
        if (c.node) {
            ASSERT_NE(hit.node, nullptr);
            EXPECT_EQ(Pos(hit.node), (PointD{96, 96}));
            EXPECT_EQ(hit.segment, nullptr);
        } else {
            EXPECT_EQ(hit.node, nullptr);
            ASSERT_EQ(hit.segment, &hit.segmentHit);
            EXPECT_NEAR(hit.segmentHit.y, 96, 1e-9);
        }
    }
}

TEST(NuboObjectHitSearchTest, NearerSelectedObjectWinsAndTheFirstKeepsATie)
{
    PageFixture f;
    TestShape* outer = AddLayer(*f.page, MakeRectangle(0, 0, 98 / kInch, 98 / kInch)); // corner (98, 98)
    TestShape* inner = AddLayer(*f.page, MakeRectangle(0, 0, 1, 1)); // corner (96, 96)
    f.selection.Select(outer, false, false);
    f.selection.Select(inner, false, false);
    CZR_NuboObjectHit hit;
    ASSERT_TRUE(FindPathHit(*f.page, hit, 95.5 / kInch, 95.5 / kInch));
    EXPECT_EQ(hit.object, inner);
    EXPECT_NEAR(hit.distance, std::hypot(0.5, 0.5), 1e-9);
    // Two squares alike: the first selected keeps the hit.
    PageFixture g;
    TestShape* first = AddLayer(*g.page, MakeRectangle(0, 0, 1, 1));
    TestShape* second = AddLayer(*g.page, MakeRectangle(0, 0, 1, 1));
    g.selection.Select(first, false, false);
    g.selection.Select(second, false, false);
    ASSERT_TRUE(FindPathHit(*g.page, hit, 95 / kInch, 95 / kInch));
    EXPECT_EQ(hit.object, first);
}

TEST(NuboObjectHitSearchTest, WithoutASelectionTheTopObjectIsSearched)
{
    PageFixture f;
    AddLayer(*f.page, MakeRectangle(0, 0, 1, 1));
    TestShape* top = AddLayer(*f.page, MakeRectangle(0.5, 0.5, 1.5, 1.5));
    CZR_NuboObjectHit hit;
    // Outside the top square by 5 units, still within the search's 7.
    ASSERT_TRUE(FindPathHit(*f.page, hit, 148.0 / kInch, 100.0 / kInch));
    EXPECT_EQ(hit.object, top);
    EXPECT_EQ(hit.segment, &hit.segmentHit);
    EXPECT_FALSE(FindPathHit(*f.page, hit, 5, 5));
    EXPECT_EQ(hit.object, nullptr);
}

TEST(NuboObjectHitSearchTest, TextOnPathEditsItsGuidePath)
{
    PageFixture f;
    TextOnPath made = MakeTextOnPath(1, 1);
    CZR_NuboObject* group = AddLayer(*f.page, std::move(made.group));
    f.selection.Select(group, false, false);
    CZR_NuboObjectHit hit;
    ASSERT_TRUE(FindPathHit(*f.page, hit, 1.0, 1.0)); // the guide's corner
    EXPECT_EQ(hit.object, made.path);
    ASSERT_NE(hit.node, nullptr);
}

TEST(NuboObjectHitSearchTest, LockedObjectsOfferNoNodesOrSegments)
{
    PageFixture f;
    TestShape* square = AddLayer(*f.page, MakeRectangle(0, 0, 1, 1));
    square->SetLocked(true);
    CZR_NuboObjectHit hit;
    EXPECT_FALSE(HitTestPath(square, hit, {1.0, 1.0}));
    EXPECT_EQ(square->FindNodeAt(1.0, 1.0, 5.0), nullptr);
    CZR_NuboPathHit segment;
    EXPECT_FALSE(square->FindNearestPoint(1.0, 0.5, 4.0, 0, segment, nullptr));
    // Finding a segment is not an edit: a locked object answers.
    EXPECT_TRUE(square->FindSegmentAt(1.0, 0.5, 4.0, 0, &segment));
}

TEST(NuboObjectHitSearchTest, OutlineQueriesOfAnObject)
{
    auto ring = MakeRectangle(0, 0, 2, 2);
    ring->OwnPathList().AddRectangle(ShapeRect{48, 48, 144, 144});
    EXPECT_TRUE(ring->HitTestOutline(0.25, 0.25, 0));
    EXPECT_FALSE(ring->HitTestOutline(1.0, 1.0, 0)); // inside both: even-odd
    ring->SetStyle(kStyleBlackout, false);
    EXPECT_TRUE(ring->HitTestOutline(1.0, 1.0, 0)); // blackout fills the hole
    ring->SetStyle(kStyleNormal, false);

    CZR_NuboPathHit hit;
    double distance = 0;
    ASSERT_TRUE(ring->FindNearestPoint(1.0, 1.4, 1.0, 0, hit, &distance));
    EXPECT_NEAR(distance, 144 - 1.4 * kInch, 1e-9);
    // Within a wide tolerance the search stops at the first segment close enough.
    ASSERT_TRUE(ring->FindNearestPoint(1.0, 1.4, 100.0, 0, hit, &distance));
    EXPECT_NEAR(distance, 96, 1e-9);
    EXPECT_TRUE(ring->FindSegmentAt(1.0, 1.52, 4.0, 0, &hit));
    EXPECT_FALSE(ring->FindSegmentAt(1.0, 1.4, 4.0, 0, &hit));
    EXPECT_TRUE(ring->HitTestDisplayedOutline(1.0, 146.0 / kInch, 2));
    EXPECT_FALSE(ring->HitTestDisplayedOutline(1.0, 149.0 / kInch, 2));

    // The nearest anchor within the tolerance, by true distance.
    CZR_NuboPathNode* corner = ring->FindNodeAt(1.53, 1.53, 5.0);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(Pos(corner), (PointD{144, 144}));
    EXPECT_EQ(ring->FindNodeAt(1.54, 1.54, 5.0), nullptr); // 5.4 along the diagonal
}

TEST(NuboObjectHitSearchTest, NodeRectangleSelectsAnchorsOnly)
{
    PageFixture f;
    auto shape = std::make_unique<TestShape>();
    shape->OwnPathList().AddCircle(ShapeRect{0, 0, 192, 192}); // anchors at the four sides
    TestShape* circle = AddLayer(*f.page, std::move(shape));
    f.selection.Select(circle, false, false);
    f.selection.SelectNodesInRect(1.2, 1.2, 0.9, 0.9); // from (86.4, 86.4) to (201.6, 201.6)
    const auto& entries = f.selection.GetNodeSelection().Entries();
    ASSERT_EQ(entries.size(), 2u); // (192, 96) and (96, 192); the controls between them are left out
    for (const auto& entry : entries) {
        EXPECT_TRUE(entry->anchor->IsAnchor());
        EXPECT_EQ(entry->subPath, entry->anchor->owner);
    }
}

} // namespace

} // namespace unity_NuboObjectHitSearchTest
