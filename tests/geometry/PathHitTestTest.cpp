// Hit tests, node picking and segment dragging on sub-paths and path lists.

#include "geometry/math/CubicBezier.h"
#include "geometry/path/NuboPathHit.h"
#include "tests/geometry/PathTestSupport.h"
#include "tests/geometry/TestOwner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace unity_PathHitTestTest {

namespace {

// Path units in one unit of the pointer positions. NodeAtPoint, NearestNode, CollectNodesInRect,
// BeginCurveDrag and DragTo take positions divided by this, so x = 48 is passed as 0.5.
// NearestSegment, HitTest and Contains take plain path units. Mixing the two puts a query 96 times
// too far out or too close in.
constexpr double kInch = 96.0;

// One curve of four nodes: anchors at index 0 and 3, controls at 1 and 2. At t = 0.5 each control
// weighs 3/8, so the outline reaches y = 2 * 3/8 * 100 = 75 while the control polygon reaches 100.
// Several tests below rely on that gap.
std::unique_ptr<CZR_NuboSubPath> Arch()
{
    auto sp = std::make_unique<CZR_NuboSubPath>();
    sp->MoveTo(0, 0);
    sp->CubicTo(0, 100, 100, 100, 100, 0);
    return sp;
}

// A list owning the given sub-paths, in order.
void Fill(CZR_NuboPathList& list, std::vector<std::unique_ptr<CZR_NuboSubPath>> subPaths)
{
    // The list takes over each pointer released here. ASSERT_EQ returns from this helper only, so
    // after a refused sub-path the calling test still runs on, with a shorter list.
    for (auto& sp : subPaths)
        ASSERT_EQ(list.AddSubPath(sp.release()), 1);
}

TEST(PathHitTest, NearestSegmentOfALine)
{
    auto line = PolylinePath({{0, 0}, {100, 0}});
    // The nearest point is the foot of the perpendicular, held between the two anchors: (150, 10)
    // projects to x = 150 and is pulled back to 100, which makes its distance hypot(50, 10), about
    // 51.
    const struct {
        PointD query;
        PointD nearest;
    } cases[] = {
        {{50, 0}, {50, 0}}, // on the line: distance 0, the query itself
        {{30, -7}, {30, 0}},
        {{150, 10}, {100, 0}}, // beyond the end: the end anchor
        {{-20, 5}, {0, 0}},
    };
    for (const auto& c : cases) {
        CZR_NuboPathHit hit;
        double distance = -1;
        // A stop distance of 0 turns the early stop off, since no distance is below 0. It is not a
        // limit on reach either: the query 51 units away still returns true.
        ASSERT_TRUE(line->NearestSegment(&hit, &distance, c.query.x, c.query.y, 0.0));
        EXPECT_EQ(hit.kind, CZR_NuboPathHit::kLine);
        EXPECT_EQ(hit.startAnchor, line->NodeAt(0));
        EXPECT_EQ(hit.endAnchor, line->NodeAt(1));
        EXPECT_DOUBLE_EQ(hit.x, c.nearest.x);
        EXPECT_DOUBLE_EQ(hit.y, c.nearest.y);
        EXPECT_DOUBLE_EQ(distance, std::hypot(c.query.x - c.nearest.x, c.query.y - c.nearest.y));
    }
    // A lone anchor has no segment.
    auto dot = PolylinePath({{5, 5}});
    // With no segment to measure the search returns false, and null out parameters are accepted;
    // the sub-path without nodes on the next line behaves the same.
    EXPECT_FALSE(dot->NearestSegment(nullptr, nullptr, 5, 5, 1.0));
    EXPECT_FALSE(CZR_NuboSubPath().NearestSegment(nullptr, nullptr, 0, 0, 1.0));
}

TEST(PathHitTest, NearestSegmentOfACurve)
{
    auto arch = Arch(); // its top, at t = 0.5, is (50, 75)
    CZR_NuboPathHit hit;
    double distance = 0;
    // The query lies straight above the top of the arch, so the nearest point is (50, 75) and the
    // distance 80 - 75 = 5. The record must also name both controls, which the drag tests need in
    // order to bend the curve.
    ASSERT_TRUE(arch->NearestSegment(&hit, &distance, 50, 80, 0.0));
    EXPECT_EQ(hit.kind, CZR_NuboPathHit::kCurve);
    EXPECT_EQ(hit.firstControl, arch->NodeAt(1));
    EXPECT_EQ(hit.secondControl, arch->NodeAt(2));
    EXPECT_EQ(hit.endAnchor, arch->NodeAt(3));
    EXPECT_NEAR(hit.x, 50, 1e-9);
    EXPECT_NEAR(hit.y, 75, 1e-9);
    EXPECT_NEAR(distance, 5, 1e-9);
}

// The search stops at the first segment closer than the stop distance, even when a later one is
// nearer; with no stop it finds the nearest, the earlier winning a tie.
TEST(PathHitTest, StopDistanceEndsTheSearchEarly)
{
    // Segment 1 passes 3 units from (50, 3), segment 3 passes through it.
    auto path = PolylinePath({{0, 0}, {100, 0}, {100, 3}, {0, 3}});
    CZR_NuboPathHit hit;
    double distance = 0;
    // Segment n ends at node n, so the end anchor tells which segment won. Segment 1 is 3 away,
    // under the stop of 4, and the search ends before it sees segment 3 at distance 0.
    ASSERT_TRUE(path->NearestSegment(&hit, &distance, 50, 3, 4.0));
    EXPECT_EQ(hit.endAnchor, path->NodeAt(1));
    EXPECT_DOUBLE_EQ(distance, 3.0);
    ASSERT_TRUE(path->NearestSegment(&hit, &distance, 50, 3, 0.0));
    EXPECT_EQ(hit.endAnchor, path->NodeAt(3));
    EXPECT_DOUBLE_EQ(distance, 0.0);
    // (50, 1.5) lies as far from segment 1 as from segment 3: the earlier wins.
    ASSERT_TRUE(path->NearestSegment(&hit, &distance, 50, 1.5, 0.0));
    EXPECT_EQ(hit.endAnchor, path->NodeAt(1));
}

TEST(PathHitTest, ListSearchesSubPathsInOrderAndSkipsHoles)
{
    RecordingOwner owner;
    CZR_NuboPathList list(&owner);
    std::vector<std::unique_ptr<CZR_NuboSubPath>> parts;
    parts.push_back(SquarePath(0, 0, 100));
    parts.push_back(SquarePath(40, 40, 20)); // a hole
    Fill(list, std::move(parts));
    CZR_NuboPathHit hit;
    double distance = 0;
    // The hole's top edge at y = 40 is 2 away and the outer one at y = 0 is 38 away. The record
    // has no field for the sub-path in use here; the anchor's owner tells which one was hit.
    ASSERT_TRUE(list.NearestSegment(hit, 0, &distance, 50, 38, 0.0));
    EXPECT_EQ(hit.startAnchor->owner, list.SubPathAt(1));
    EXPECT_DOUBLE_EQ(distance, 2.0);
    // Nothing here calls ClassifyNesting, so the search with this flag has to settle the roles
    // itself before it can leave the hole out.
    ASSERT_TRUE(list.NearestSegment(hit, kHitSkipHoles, &distance, 50, 38, 0.0));
    EXPECT_EQ(hit.startAnchor->owner, list.SubPathAt(0));
    EXPECT_DOUBLE_EQ(distance, 38.0);
    // Within the tolerance the first sub-path is taken at once.
    ASSERT_TRUE(list.NearestSegment(hit, 0, &distance, 50, 41, 45.0));
    EXPECT_EQ(hit.startAnchor->owner, list.SubPathAt(0));
    EXPECT_FALSE(CZR_NuboPathList().NearestSegment(hit, 0, &distance, 0, 0, 5));
}

TEST(PathHitTest, AuxiliaryControlPointCountsAsACurveHit)
{
    CZR_NuboPathList list;
    std::vector<std::unique_ptr<CZR_NuboSubPath>> parts;
    parts.push_back(PolylinePath({{0, 0}, {100, 0}}));
    Fill(list, std::move(parts));
    CZR_NuboPathNode handle(50, 20, CZR_NuboPathNode::kControl);
    CZR_NuboPathNode anchor(0, 0);
    // The list is given the address of this vector, not its contents: the assignments to aux
    // further down take effect without another SetAuxiliaryPoints call. The control is offered
    // only as the first of at least two entries.
    std::vector<CZR_NuboPathList::AuxiliaryPoint> aux{{&handle}, {&anchor}};
    list.SetAuxiliaryPoints(&aux);
    CZR_NuboPathHit hit;
    double distance = 0;
    // The control at (50, 20) is 2 away, within the tolerance of 5, and the line is 18 away. The
    // hit is reported as a curve although the list holds no curve.
    ASSERT_TRUE(list.NearestSegment(hit, 0, &distance, 50, 18, 5.0));
    EXPECT_EQ(hit.kind, CZR_NuboPathHit::kCurve);
    EXPECT_DOUBLE_EQ(hit.x, 50);
    EXPECT_DOUBLE_EQ(hit.y, 20);
    EXPECT_DOUBLE_EQ(distance, 2.0);
    // Too far for the tolerance, or the line nearer: the line.
    ASSERT_TRUE(list.NearestSegment(hit, 0, &distance, 50, 12, 1.0));
    EXPECT_EQ(hit.kind, CZR_NuboPathHit::kLine);
    EXPECT_DOUBLE_EQ(distance, 12.0);
    // One entry, or an anchor as the first entry, is not offered.
    aux = {{&handle}};
    ASSERT_TRUE(list.NearestSegment(hit, 0, &distance, 50, 18, 5.0));
    EXPECT_EQ(hit.kind, CZR_NuboPathHit::kLine);
    aux = {{&anchor}, {&handle}};
    ASSERT_TRUE(list.NearestSegment(hit, 0, &distance, 50, 18, 5.0));
    EXPECT_EQ(hit.kind, CZR_NuboPathHit::kLine);
    // aux is declared after the list and so destroyed before it; the list must not be left with a
    // pointer to it.
    list.SetAuxiliaryPoints(nullptr);
}

TEST(PathHitTest, HitTestFlagsAndTolerance)
{
    CZR_NuboPathList list;
    std::vector<std::unique_ptr<CZR_NuboSubPath>> parts;
    parts.push_back(SquarePath(0, 0, 100));
    parts.push_back(SquarePath(40, 40, 20));
    Fill(list, std::move(parts));
    CZR_NuboPathHit hit;
    // Only the hole's top edge, 1 away, is within 2; the outer outline is 41 away. That is why
    // skipping holes two checks below turns the same query into a miss.
    EXPECT_TRUE(list.HitTest(&hit, 0, 50, 41, 2.0));
    EXPECT_EQ(hit.startAnchor->owner, list.SubPathAt(1));
    EXPECT_FALSE(list.HitTest(nullptr, 0, 50, 42, 2.0)); // strict: 2 is not within 2
    EXPECT_FALSE(list.HitTest(nullptr, kHitSkipHoles, 50, 41, 2.0));

    // The segment being drawn (ending at the last node) can be left out.
    auto drawn = PolylinePath({{0, 0}, {100, 0}, {100, 100}});
    EXPECT_TRUE(drawn->HitTest(nullptr, 0, 101, 50, 2.0));
    // (101, 50) is 1 away from the second segment, which is the last one. Leaving it out must not
    // drop the first segment, as the next check shows.
    EXPECT_FALSE(drawn->HitTest(nullptr, kHitIgnoreLastSegment, 101, 50, 2.0));
    EXPECT_TRUE(drawn->HitTest(nullptr, kHitIgnoreLastSegment, 50, 1, 2.0));
    // A curve is measured exactly.
    EXPECT_TRUE(Arch()->HitTest(nullptr, 0, 50, 78.9, 4.0));
    EXPECT_FALSE(Arch()->HitTest(nullptr, 0, 50, 79.1, 4.0));
}

TEST(PathHitTest, ContainsCountsClosedOutlinesAndHitsOpenOnes)
{
    // A point is inside when an odd number of closed outlines surround it: the nested centre lies
    // in two and is outside, and with the hole skipped it lies in one and is inside. An open line
    // has no interior, so it counts by distance instead. The cases bracket a reach of 4 units, or
    // 5 with the wide flag.
    const struct {
        const char* name;
        bool nested;
        bool openLine;
        int flags;
        PointD point;
        bool inside;
    } cases[] = {
        {"square, centre", false, false, 0, {50, 50}, true},
        {"square, outside", false, false, 0, {150, 50}, false},
        {"nested, centre in two", true, false, 0, {50, 50}, false},
        {"nested, ring", true, false, 0, {10, 10}, true},
        {"nested, hole skipped", true, false, kHitSkipHoles, {50, 50}, true},
        {"line at 3.9", false, true, 0, {50, 3.9}, true},
        {"line at 4.1", false, true, 0, {50, 4.1}, false},
        {"line at 4.9, wide", false, true, kHitWideTolerance, {50, 4.9}, true},
        {"line at 5.1, wide", false, true, kHitWideTolerance, {50, 5.1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CZR_NuboPathList list;
        std::vector<std::unique_ptr<CZR_NuboSubPath>> parts;
        if (c.openLine) {
            parts.push_back(PolylinePath({{0, 0}, {100, 0}}));
        } else {
            parts.push_back(SquarePath(0, 0, 100));
            if (c.nested)
                parts.push_back(SquarePath(25, 25, 50));
        }
        Fill(list, std::move(parts));
        EXPECT_EQ(list.Contains(c.flags, c.point.x, c.point.y), c.inside);
    }
}

// Curves count by the outline drawn, not by the polygon through their control points.
TEST(PathHitTest, ContainsFollowsCurvesExactly)
{
    CZR_NuboPathList list;
    // The box gives a circle of radius 100 around the origin. The points at 99.5 and 100.5 on the
    // axes test the outline to within half a unit on each side.
    ASSERT_TRUE(list.AddCircle({-100, -100, 100, 100}));
    const struct {
        PointD point;
        bool inside;
    } cases[] = {
        {{70, 70}, true}, // 99 from the centre
        {{72, 72}, false}, // 101.8: outside the circle, inside its control polygon
        {{0, 99.5}, true}, {{0, 100.5}, false}, {{-99.5, 0}, true}, {{0, -100.5}, false}, {{0, 0}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list.Contains(0, c.point.x, c.point.y), c.inside) << c.point.x << ", " << c.point.y;
    // A point that is not a number is reported as outside.
    EXPECT_FALSE(list.Contains(0, std::numeric_limits<double>::quiet_NaN(), 0));
}

TEST(PathHitTest, NodeAtPointWithinThreeUnits)
{
    CZR_NuboPathList list;
    std::vector<std::unique_ptr<CZR_NuboSubPath>> parts;
    parts.push_back(PolylinePath({{96, 96}, {192, 96}}));
    Fill(list, std::move(parts));
    // The reach is a square, not a circle: (2.9, 2.9) is about 4.1 units away and is still found.
    // Its border counts. 99 / 96 is 1.03125, which a double holds exactly, so rounding cannot
    // disturb the case at 3.0.
    const struct {
        double dx, dy;
        bool found;
    } cases[] = {
        {2.9, 2.9, true}, {-2.9, -2.9, true}, {3.0, 3.0, true}, {3.1, 0, false}, {0, -3.1, false}, {3.1, 3.1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list.NodeAtPoint((96 + c.dx) / kInch, (96 + c.dy) / kInch, 0) != nullptr, c.found)
            << c.dx << ", " << c.dy;
}

// The selection rule of the node searches, on a curve whose controls sit apart.
TEST(PathHitTest, NodeSelectionFlags)
{
    CZR_NuboPathList list;
    std::vector<std::unique_ptr<CZR_NuboSubPath>> parts;
    auto sp = std::make_unique<CZR_NuboSubPath>();
    sp->MoveTo(0, 0);
    // The nodes stand 96 units apart, far more than the pick reach, so a query at one node can
    // return that node or nothing. A wrong neighbour cannot hide a failure.
    sp->CubicTo(96, 0, 192, 0, 288, 0);
    parts.push_back(std::move(sp));
    Fill(list, std::move(parts));
    CZR_NuboSubPath* path = list.SubPathAt(0);
    CZR_NuboPathNode* anchor = path->NodeAt(0);
    CZR_NuboPathNode* control = path->NodeAt(1);
    CZR_NuboPathNode* last = path->NodeAt(3);
    auto at = [&](const CZR_NuboPathNode* node, int flags) {
        return list.NodeAtPoint(node->x / kInch, node->y / kInch, flags);
    };
    // Selection, drawn handle and visibility are node state; the flags say which state matters.
    // The unselected-only flag alone still lets a control through, and adding the anchors-only
    // flag shuts it out.
    const struct {
        const char* name;
        CZR_NuboPathNode* node;
        bool selected;
        bool handleDrawn;
        bool shown;
        int flags;
        bool found;
    } cases[] = {
        {"anchor", anchor, false, false, true, 0, true},
        {"control", control, false, false, true, 0, true},
        {"control, anchors only", control, false, false, true, kPickAnchorsOnly, false},
        {"control, handle not drawn", control, false, false, true, kPickDrawnHandlesOnly, false},
        {"control, handle drawn", control, false, true, true, kPickDrawnHandlesOnly, true},
        {"hidden control", control, false, false, false, 0, false},
        {"selected anchor, unselected only", anchor, true, false, true, kPickUnselectedOnly, false},
        {"anchor, unselected only", anchor, false, false, true, kPickUnselectedOnly, true},
        {"control, unselected only", control, false, false, true, kPickUnselectedOnly, true},
        {"control, unselected anchors only", control, false, false, true, kPickUnselectedOnly | kPickAnchorsOnly,
         false},
        {"last node", last, false, false, true, 0, true},
        {"last node skipped", last, false, false, true, kPickSkipLastNode, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.node->selected = c.selected;
        c.node->handleDrawn = c.handleDrawn;
        c.node->shown = c.shown;
        EXPECT_EQ(at(c.node, c.flags), c.found ? c.node : nullptr);
        // All cases share the same nodes, so the state goes back to its defaults. Otherwise a
        // hidden or selected node would decide the outcome of later rows.
        c.node->selected = 0;
        c.node->handleDrawn = 0;
        c.node->shown = 1;
    }
}

TEST(PathHitTest, ClosedSubPathsOfferTheirLastAnchorForTheFirstNode)
{
    CZR_NuboPathList list;
    std::vector<std::unique_ptr<CZR_NuboSubPath>> parts;
    parts.push_back(SquarePath(96, 96, 96));
    Fill(list, std::move(parts));
    const CZR_NuboSubPath* square = list.SubPathAt(0);
    // Nodes 0 and 4 of the closed square both lie at (96, 96). The searches offer just one of
    // them, the last, so a pick at the corner gives a definite node and the collection below finds
    // one entry, not two.
    EXPECT_EQ(list.NodeAtPoint(1.0, 1.0, 0), square->LastNode());
    double distance = -1;
    EXPECT_EQ(list.NearestNode(0, &distance, 1.0, 1.0), square->LastNode());
    EXPECT_DOUBLE_EQ(distance, 0.0);
    std::vector<CZR_NuboPathNode*> nodes;
    // The rectangle is given as left, top, width and height. Here it spans 48 to 105.6 units both
    // ways and holds only the corner at (96, 96).
    EXPECT_EQ(list.CollectNodesInRect(nodes, 0, 0.5, 0.5, 0.6, 0.6), 1);
    EXPECT_EQ(nodes.front(), square->LastNode());
    // Without its last node the corner is not offered at all.
    EXPECT_EQ(list.NodeAtPoint(1.0, 1.0, kPickSkipLastNode), nullptr);
}

TEST(PathHitTest, CollectNodesInRectAppendsInclusiveMatches)
{
    CZR_NuboPathList list;
    std::vector<std::unique_ptr<CZR_NuboSubPath>> parts;
    parts.push_back(PolylinePath({{96, 96}, {192, 96}, {288, 96}}));
    parts.push_back(SquarePath(0, 0, 10));
    // Set by hand to a wrong role: the second collection below must replace it by classifying
    // before it skips holes.
    parts.back()->role = CZR_NuboSubPath::kRoleHole;
    Fill(list, std::move(parts));
    CZR_NuboPathNode marker(0, 0);
    std::vector<CZR_NuboPathNode*> nodes{&marker};
    // Edges count: (96, 96) and (192, 96) lie on the rectangle's border.
    EXPECT_EQ(list.CollectNodesInRect(nodes, 0, 1.0, 0.5, 1.0, 0.5), 3);
    EXPECT_EQ(nodes[0], &marker);
    EXPECT_EQ(nodes[1], list.SubPathAt(0)->NodeAt(0));
    EXPECT_EQ(nodes[2], list.SubPathAt(0)->NodeAt(1));
    nodes.clear();
    // Flag 0x10 classifies first: the small square is not inside anything, so it is offered.
    EXPECT_EQ(list.CollectNodesInRect(nodes, kPickSkipHoles, -0.1, -0.1, 0.3, 0.3), 4);
}

TEST(PathHitTest, NearestNodeTakesTheClosestCandidate)
{
    CZR_NuboPathList list;
    std::vector<std::unique_ptr<CZR_NuboSubPath>> parts;
    parts.push_back(PolylinePath({{100, 100}, {104, 100}, {96, 100}, {300, 300}}));
    Fill(list, std::move(parts));
    const CZR_NuboSubPath* sp = list.SubPathAt(0);
    double distance = 0;
    // The candidates are 3, 1 and 7 units away from x = 103, so the second node wins although the
    // first is also within reach.
    EXPECT_EQ(list.NearestNode(0, &distance, 103 / kInch, 100 / kInch), sp->NodeAt(1));
    EXPECT_NEAR(distance, 1.0, 1e-12);
    // A tie goes to the earlier node.
    EXPECT_EQ(list.NearestNode(0, &distance, 100 / kInch, 100 / kInch), sp->NodeAt(0));
    EXPECT_EQ(list.NearestNode(0, &distance, 102 / kInch, 100 / kInch), sp->NodeAt(0));
    // The square reaches 7 units each way.
    EXPECT_EQ(list.NearestNode(0, &distance, 306.9 / kInch, 306.9 / kInch), sp->NodeAt(3));
    EXPECT_EQ(list.NearestNode(0, &distance, 307.1 / kInch, 300 / kInch), nullptr);
}

TEST(PathHitTest, NearestNodeFallsBackOnTheAuxiliaryControlPoint)
{
    CZR_NuboPathList list;
    std::vector<std::unique_ptr<CZR_NuboSubPath>> parts;
    parts.push_back(PolylinePath({{0, 0}, {10, 0}}));
    Fill(list, std::move(parts));
    CZR_NuboPathNode handle(500, 500, CZR_NuboPathNode::kControl);
    CZR_NuboPathNode other(0, 0);
    std::vector<CZR_NuboPathList::AuxiliaryPoint> aux{{&handle}, {&other}};
    list.SetAuxiliaryPoints(&aux);
    double distance = 0;
    // The query is at x = 96, 86 units from the nearest path node and so out of its reach of 7.
    // The control point has no such limit: it is returned from 404 across and 500 down.
    EXPECT_EQ(list.NearestNode(0, &distance, 1.0, 0), &handle);
    EXPECT_NEAR(distance, std::hypot(500 - 96, 500), 1e-9);
    EXPECT_EQ(list.NearestNode(kPickAnchorsOnly, &distance, 1.0, 0), nullptr);
    // Drawn handles only: not while the first sub-path's last node is unselected.
    EXPECT_EQ(list.NearestNode(kPickDrawnHandlesOnly, &distance, 1.0, 0), nullptr);
    // The last node of the first sub-path acts as the switch here; the control's own handleDrawn
    // mark is not touched by the test.
    list.SubPathAt(0)->LastNode()->selected = 1;
    EXPECT_EQ(list.NearestNode(kPickDrawnHandlesOnly, &distance, 1.0, 0), &handle);
    // A node within reach is still preferred.
    EXPECT_EQ(list.NearestNode(0, &distance, 0, 0), list.SubPathAt(0)->NodeAt(0));
    list.SetAuxiliaryPoints(nullptr);
}

TEST(PathHitTest, IntersectsCrossingAndTouchingOutlines)
{
    // Touching counts as crossing, end to end included. "boxes meet, lines miss" needs a test
    // beyond the boxes. In "collinear apart, boxes meet" the first path reaches x = 130 and the
    // second starts at 120, so the boxes overlap while the collinear pieces, ending at 100 and
    // starting at 120, do not. The parallel diagonals have the same direction but lie on different
    // lines.
    const struct {
        const char* name;
        std::vector<PointD> a;
        std::vector<PointD> b;
        bool crosses;
    } cases[] = {
        {"cross", {{0, 0}, {100, 100}}, {{0, 100}, {100, 0}}, true},
        {"T junction", {{0, 0}, {100, 0}}, {{50, 0}, {50, 100}}, true},
        {"end to end", {{0, 0}, {100, 0}}, {{100, 0}, {200, 50}}, true},
        {"apart", {{0, 0}, {100, 0}}, {{0, 10}, {100, 10}}, false},
        {"boxes meet, lines miss", {{0, 0}, {100, 100}}, {{60, 0}, {100, 30}}, false},
        {"collinear overlapping", {{0, 0}, {100, 0}}, {{50, 0}, {150, 0}}, true},
        {"collinear touching", {{0, 0}, {100, 0}}, {{100, 0}, {150, 0}}, true},
        {"collinear apart", {{0, 0}, {100, 0}}, {{120, 0}, {200, 0}}, false},
        {"collinear apart, boxes meet", {{0, 0}, {100, 0}, {130, 50}}, {{120, 0}, {200, 0}, {150, 40}}, false},
        {"parallel diagonal", {{0, 0}, {100, 100}}, {{10, 0}, {110, 100}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto make = [](const std::vector<PointD>& points) {
            auto sp = std::make_unique<CZR_NuboSubPath>();
            sp->MoveTo(points[0].x, points[0].y);
            for (size_t i = 1; i < points.size(); ++i)
                sp->LineTo(points[i].x, points[i].y);
            return sp;
        };
        auto a = make(c.a);
        auto b = make(c.b);
        // Asked both ways round, since the answer must not depend on which path is the caller.
        EXPECT_EQ(a->Intersects(*b), c.crosses);
        EXPECT_EQ(b->Intersects(*a), c.crosses);
    }
    // Curves are flattened first: an arch crosses a line through its top.
    auto line = PolylinePath({{0, 70}, {100, 70}});
    EXPECT_TRUE(Arch()->Intersects(*line));
    // y = 80 is above the outline's top at 75 but below the controls at 100, so flattening, not
    // the control box, has to decide.
    auto above = PolylinePath({{0, 80}, {100, 80}});
    EXPECT_FALSE(Arch()->Intersects(*above));
}

TEST(PathHitTest, DraggingALineMovesItsAnchors)
{
    RecordingOwner owner;
    CZR_NuboPathList list(&owner);
    std::vector<std::unique_ptr<CZR_NuboSubPath>> parts;
    parts.push_back(PolylinePath({{0, 0}, {96, 0}, {96, 96}}));
    Fill(list, std::move(parts));
    CZR_NuboSubPath* sp = list.SubPathAt(0);
    CZR_NuboPathHit hit;
    ASSERT_TRUE(list.NearestSegment(hit, 0, nullptr, 48, 1, 0));
    hit.BeginCurveDrag(0.5, 0.0);
    // A line needs no saved curve: its drag works from step to step, whereas a curve drag starts
    // from a copy.
    EXPECT_EQ(hit.curveCopy, nullptr);
    const int before = owner.boundsCalls;
    // 0.25 * 96 = 24 units. Both anchors of the segment move, their base points too, and the far
    // anchor at (96, 96) stays.
    hit.DragTo(0.5, 0.25); // 24 units down
    EXPECT_EQ(Pos(sp->NodeAt(0)), (PointD{0, 24}));
    EXPECT_EQ(Pos(sp->NodeAt(1)), (PointD{96, 24}));
    EXPECT_DOUBLE_EQ(sp->NodeAt(1)->baseY, 24);
    EXPECT_EQ(Pos(sp->NodeAt(2)), (PointD{96, 96}));
    EXPECT_DOUBLE_EQ(hit.dragY, 0.25);
    EXPECT_GT(owner.boundsCalls, before);
    EXPECT_DOUBLE_EQ(list.ControlBox().minY, 24);
    // Each step moves by what the mouse moved since the last.
    hit.DragTo(0.5, 0.5);
    EXPECT_EQ(Pos(sp->NodeAt(0)), (PointD{0, 48}));
    EXPECT_WELL_FORMED(*sp);
}

TEST(PathHitTest, DraggingOnAClosedOutlineKeepsItClosed)
{
    auto square = SquarePath(0, 0, 96);
    const CZR_NuboSubPath& sp = *square;
    CZR_NuboPathHit hit;
    // The first segment starts at the first node: the closing anchor follows it.
    ASSERT_TRUE(square->NearestSegment(&hit, nullptr, 48, 0, 0));
    hit.BeginCurveDrag(0.5, 0);
    hit.DragTo(0.5, -0.5);
    EXPECT_EQ(Pos(sp.LastNode()), Pos(sp.FirstNode()));
    EXPECT_EQ(Pos(sp.FirstNode()), (PointD{0, -48}));
    // The last segment ends at the last node: the first anchor follows it.
    ASSERT_TRUE(square->NearestSegment(&hit, nullptr, 0, 48, 0));
    EXPECT_EQ(hit.endAnchor, sp.LastNode());
    hit.BeginCurveDrag(0, 0.5);
    hit.DragTo(-0.25, 0.5);
    EXPECT_EQ(Pos(sp.FirstNode()), (PointD{-24, -48}));
    EXPECT_EQ(Pos(sp.LastNode()), Pos(sp.FirstNode()));
}

// A grabbed curve bends so that the grabbed point follows the mouse, from its state at the start
// of the drag.
TEST(PathHitTest, DraggingACurveMovesTheGrabbedPoint)
{
    for (double grab : {0.1, 0.3, 0.5, 0.7, 0.95}) {
        SCOPED_TRACE(grab);
        auto arch = Arch();
        const CZR_CubicBezier before({0, 0}, {0, 100}, {100, 100}, {100, 0});
        const PointD start = before.PointAt(grab);
        CZR_NuboPathHit hit;
        ASSERT_TRUE(arch->NearestSegment(&hit, nullptr, start.x, start.y, 0));
        hit.BeginCurveDrag(start.x / kInch, start.y / kInch);
        ASSERT_NE(hit.curveCopy, nullptr);
        EXPECT_NEAR(hit.parameter, grab, 1e-6);
        hit.DragTo((start.x + 30) / kInch, (start.y - 10) / kInch);
        // The result must be 12 across and 20 down from the start, not the sum with the step
        // before (42 and 10). Each step bends the saved copy anew, so errors do not build up over
        // a long drag.
        hit.DragTo((start.x + 12) / kInch, (start.y + 20) / kInch); // again from the original curve
        const CZR_CubicBezier after(Pos(arch->NodeAt(0)), Pos(arch->NodeAt(1)), Pos(arch->NodeAt(2)),
                                    Pos(arch->NodeAt(3)));
        // Checked at the same parameter as grabbed: the point there must land on the pointer while
        // both anchors stay, so only the controls have taken up the movement.
        const PointD moved = after.PointAt(hit.parameter);
        EXPECT_NEAR(moved.x, start.x + 12, 1e-6);
        EXPECT_NEAR(moved.y, start.y + 20, 1e-6);
        EXPECT_EQ(Pos(arch->NodeAt(0)), (PointD{0, 0}));
        EXPECT_EQ(Pos(arch->NodeAt(3)), (PointD{100, 0}));
        EXPECT_WELL_FORMED(*arch);
    }
}

// Grabbed exactly at an end, the curve is taken a little inside it: the weights stay finite.
TEST(PathHitTest, DraggingACurveGrabbedAtItsEnd)
{
    // At t = 0 and t = 1 the control weights 3t(1-t)^2 and 3t^2(1-t) are both zero, so no movement
    // of the controls could shift the grabbed point there.
    for (const PointD grab : {PointD{0, 0}, PointD{100, 0}}) {
        auto arch = Arch();
        CZR_NuboPathHit hit;
        ASSERT_TRUE(arch->NearestSegment(&hit, nullptr, grab.x, grab.y, 0));
        hit.BeginCurveDrag(grab.x / kInch, grab.y / kInch);
        ASSERT_NE(hit.curveCopy, nullptr);
        hit.DragTo(grab.x / kInch + 0.1, grab.y / kInch + 0.1);
        EXPECT_WELL_FORMED(*arch);
        // The sum is above zero as soon as either control has left its original place; which of
        // them moves more depends on the end grabbed.
        EXPECT_GT(PointDistance(Pos(arch->NodeAt(1)), {0, 100}) + PointDistance(Pos(arch->NodeAt(2)), {100, 100}), 0);
    }
}

TEST(PathHitTest, CopyCurvePointsAndAssignment)
{
    auto arch = Arch();
    CZR_NuboPathHit hit;
    ASSERT_TRUE(arch->NearestSegment(&hit, nullptr, 50, 50, 0));
    std::array<PointD, 4> points;
    // The points come in path order: start anchor, first control, second control, end anchor.
    ASSERT_TRUE(hit.CopyCurvePoints(points));
    EXPECT_EQ(points[1], (PointD{0, 100}));
    EXPECT_EQ(points[3], (PointD{100, 0}));
    hit.BeginCurveDrag(0.5, 0.5);
    CZR_NuboPathHit copy;
    copy = hit;
    EXPECT_EQ(copy.startAnchor, hit.startAnchor);
    EXPECT_EQ(copy.secondControl, hit.secondControl);
    EXPECT_DOUBLE_EQ(copy.x, hit.x);
    EXPECT_EQ(copy.curveCopy, nullptr); // the drag state is not copied
    auto line = PolylinePath({{0, 0}, {10, 0}});
    // The record used for the curve drag is filled again with a line. It must then no longer offer
    // curve points, just like the record that was never filled.
    ASSERT_TRUE(line->NearestSegment(&hit, nullptr, 5, 0, 0));
    EXPECT_FALSE(hit.CopyCurvePoints(points));
    EXPECT_FALSE(CZR_NuboPathHit().CopyCurvePoints(points));
    // Dragging a record that holds nothing, or to a point that is not finite, changes nothing.
    CZR_NuboPathHit empty;
    empty.DragTo(1, 1);
    hit.DragTo(std::numeric_limits<double>::infinity(), 0);
    EXPECT_EQ(Pos(line->NodeAt(0)), (PointD{0, 0}));
}

} // namespace

} // namespace unity_PathHitTestTest
