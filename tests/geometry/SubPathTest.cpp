/*
 * Tests a single sub-path: building it from lines and curves, editing, closing, reversing,
 * copying, measuring and flattening it. Polyline and Arch build the usual inputs, and
 * ExpectWellLinked checks after several edits that the prev and next links still follow the node
 * vector. Nodes hold a current and a base pair, and some tests set the two apart to show which one
 * an operation reads. The flattening tests at the end run the node, point, copy and in-place forms
 * and expect failures to leave the path and any earlier output as they were.
 */
#include "geometry/math/CubicBezier.h"
#include "geometry/path/NuboSubPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace unity_SubPathTest {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Compares with EXPECT_DOUBLE_EQ, which allows a few units in the last place, because recomputed
// curve extremes may round.
void ExpectBox(const PathBox& box, double minX, double minY, double maxX, double maxY)
{
    EXPECT_DOUBLE_EQ(box.minX, minX);
    EXPECT_DOUBLE_EQ(box.minY, minY);
    EXPECT_DOUBLE_EQ(box.maxX, maxX);
    EXPECT_DOUBLE_EQ(box.maxY, maxY);
}

// Checks the invariants every operation must keep: links follow the vector, owners are set.
void ExpectWellLinked(const CZR_NuboSubPath& sp)
{
    const NodeVector& nodes = sp.Nodes();
    for (size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(nodes[i]->owner, &sp);
        EXPECT_EQ(nodes[i]->prev, i > 0 ? nodes[i - 1].get() : nullptr);
        EXPECT_EQ(nodes[i]->next, i + 1 < nodes.size() ? nodes[i + 1].get() : nullptr);
    }
}

// The first point must start the sub-path and the others extend it; an empty list gives a sub-path
// without nodes.
std::unique_ptr<CZR_NuboSubPath> Polyline(std::initializer_list<PointD> points)
{
    auto sp = std::make_unique<CZR_NuboSubPath>();
    bool first = true;
    for (const PointD& p : points) {
        if (first)
            sp->MoveTo(p.x, p.y);
        else
            sp->LineTo(p.x, p.y);
        first = false;
    }
    return sp;
}

// The shared test curve: handles at y = 100, true top at y = 75, length about 199.97. Later box
// and flattening numbers rest on these values.
std::unique_ptr<CZR_NuboSubPath> Arch()
{
    auto sp = std::make_unique<CZR_NuboSubPath>();
    sp->MoveTo(0, 0);
    sp->CubicTo(0, 100, 100, 100, 100, 0);
    return sp;
}

TEST(SubPathTest, NewRecords)
{
    CZR_NuboSubPath sp;
    EXPECT_EQ(sp.colour, 0xFFFFFFu);
    EXPECT_EQ(sp.role, 0);
    EXPECT_EQ(sp.closed, 0);
    EXPECT_EQ(sp.scale, 1.0);
    EXPECT_TRUE(sp.controlBox.IsZero());
    EXPECT_TRUE(sp.outlineBox.IsZero());
    EXPECT_EQ(sp.FirstAnchor(), nullptr);

    CZR_NuboPathNode node(3, 4, CZR_NuboPathNode::kControl);
    EXPECT_EQ(node.baseX, 3);
    EXPECT_EQ(node.baseY, 4);
    EXPECT_EQ(node.shown, 1);
    EXPECT_EQ(node.selected, 0);
    EXPECT_EQ(node.handleDrawn, 0);
    EXPECT_EQ(node.firstFlag, 0);
}

TEST(SubPathTest, RectangleBuiltAndClosed)
{
    auto sp = Polyline({{10, 20}, {110, 20}, {110, 70}, {10, 70}});
    // Close returns the anchor it appends, here a fifth node on (10, 20). It returns null when it
    // adds nothing, as in the second call below.
    EXPECT_NE(sp->Close(), nullptr);
    ASSERT_EQ(sp->NodeCount(), 5u);
    EXPECT_TRUE(sp->closed);
    for (const auto& node : sp->Nodes()) {
        EXPECT_TRUE(node->IsAnchor());
        EXPECT_EQ(node->x, node->baseX);
    }
    EXPECT_EQ(sp->LastNode()->x, 10);
    EXPECT_EQ(sp->LastNode()->y, 20);
    ExpectBox(sp->controlBox, 10, 20, 110, 70);
    ExpectBox(sp->outlineBox, 10, 20, 110, 70);
    ExpectWellLinked(*sp);
    EXPECT_EQ(sp->Close(), nullptr); // already closed
    EXPECT_EQ(sp->NodeCount(), 5u);
}

TEST(SubPathTest, CurveBoxesIncludeHandlesUntilRecomputed)
{
    auto sp = Arch();
    ASSERT_EQ(sp->NodeCount(), 4u);
    EXPECT_EQ(sp->NodeAt(1)->kind, CZR_NuboPathNode::kControl);
    EXPECT_EQ(sp->NodeAt(2)->kind, CZR_NuboPathNode::kControl);
    EXPECT_EQ(sp->NodeAt(3)->kind, CZR_NuboPathNode::kAnchor);
    ExpectBox(sp->controlBox, 0, 0, 100, 100);
    // While building, the outline box is simply widened by the handles too, hence 100.
    // RecomputeBounds tightens it to the curve's real top at 75, and the control box keeps the
    // handles.
    ExpectBox(sp->outlineBox, 0, 0, 100, 100);
    sp->RecomputeBounds();
    ExpectBox(sp->controlBox, 0, 0, 100, 100);
    ExpectBox(sp->outlineBox, 0, 0, 100, 75);
    PathBox box;
    sp->GetOutlineBounds(box);
    ExpectBox(box, 0, 0, 100, 75);
}

TEST(SubPathTest, BuildingOnAnEmptySubPath)
{
    CZR_NuboSubPath sp;
    EXPECT_FALSE(sp.CubicTo(1, 1, 2, 2, 3, 3));
    EXPECT_FALSE(sp.QuadTo(1, 1, 2, 2));
    EXPECT_TRUE(sp.IsEmpty());
    // The first node has to replace the zero boxes of a new sub-path. Merely widening them would
    // leave a minimum of 0 in place of 4 and 5.
    EXPECT_TRUE(sp.LineTo(4, 5)); // the first node of a sub-path
    ExpectBox(sp.controlBox, 4, 5, 4, 5);
    ExpectBox(sp.outlineBox, 4, 5, 4, 5);
}

TEST(SubPathTest, QuadraticBecomesItsExactCubic)
{
    CZR_NuboSubPath sp;
    sp.MoveTo(0, 0);
    // Each handle lies two thirds of the way from its end to the quadratic control point: (0, 0)
    // towards (30, 60) gives (20, 40), and (90, 0) towards (30, 60) gives (50, 40).
    ASSERT_TRUE(sp.QuadTo(30, 60, 90, 0));
    ASSERT_EQ(sp.NodeCount(), 4u);
    EXPECT_DOUBLE_EQ(sp.NodeAt(1)->x, 20);
    EXPECT_DOUBLE_EQ(sp.NodeAt(1)->y, 40);
    EXPECT_DOUBLE_EQ(sp.NodeAt(2)->x, 50);
    EXPECT_DOUBLE_EQ(sp.NodeAt(2)->y, 40);
    EXPECT_EQ(sp.NodeAt(3)->x, 90);
}

TEST(SubPathTest, NonFiniteCoordinatesAreRefused)
{
    auto sp = Polyline({{0, 0}, {10, 0}});
    const PathBox box = sp->controlBox;
    EXPECT_FALSE(sp->MoveTo(kNaN, 0));
    EXPECT_FALSE(sp->LineTo(0, kInf));
    EXPECT_FALSE(sp->CubicTo(1, 1, kNaN, 2, 3, 3));
    EXPECT_FALSE(sp->QuadTo(1, -kInf, 2, 2));
    EXPECT_FALSE(sp->AppendNode(std::make_unique<CZR_NuboPathNode>(kNaN, 1)));
    auto node = std::make_unique<CZR_NuboPathNode>(1, 1);
    // The current pair is fine here; the node is refused for its base pair alone, so both pairs
    // are checked on the way in.
    node->baseY = kInf;
    EXPECT_FALSE(sp->AppendLineNode(std::move(node)));
    EXPECT_EQ(sp->InsertNodeBefore(0, std::make_unique<CZR_NuboPathNode>(kInf, 0)), -1);
    EXPECT_EQ(sp->NodeCount(), 2u);
    EXPECT_EQ(sp->controlBox, box);
}

TEST(SubPathTest, InsertAndPopNodes)
{
    auto sp = Polyline({{0, 0}, {10, 0}, {20, 0}});
    // Returns the new node's index, or -1 when it is refused or the position does not exist.
    EXPECT_EQ(sp->InsertNodeBefore(1, std::make_unique<CZR_NuboPathNode>(5, -8)), 1);
    EXPECT_EQ(sp->NodeAt(1)->y, -8);
    EXPECT_EQ(sp->controlBox.minY, -8);
    ExpectWellLinked(*sp);
    EXPECT_EQ(sp->InsertNodeBefore(9, std::make_unique<CZR_NuboPathNode>(5, 5)), -1); // no such node
    EXPECT_EQ(sp->FindNode(sp->NodeAt(2)), 2u);
    CZR_NuboPathNode stranger(0, 0);
    // A node that is not found gives NodeCount, one past the last index, so callers must compare
    // before indexing.
    EXPECT_EQ(sp->FindNode(&stranger), sp->NodeCount());

    auto last = sp->PopLastNode();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->x, 20);
    // The popped node now belongs to the caller, and its link back is cleared so that it does not
    // point into the sub-path it left.
    EXPECT_EQ(last->prev, nullptr);
    EXPECT_EQ(sp->LastNode()->next, nullptr);
    EXPECT_EQ(sp->NodeCount(), 3u);
}

TEST(SubPathTest, AnchorsAndCurveTouching)
{
    auto sp = Arch();
    sp->LineTo(200, 0);
    // The layout is anchor, control, control, anchor, anchor, so n[3] joins the curve to the line.
    const auto& n = sp->Nodes();
    EXPECT_EQ(sp->FirstAnchor(), n[0].get());
    EXPECT_EQ(sp->LastAnchor(), n[4].get());
    EXPECT_EQ(n[3]->PrevAnchor(), n[0].get());
    EXPECT_EQ(n[0]->NextAnchor(), n[3].get());
    EXPECT_EQ(n[3]->NextAnchor(), n[4].get());
    EXPECT_EQ(n[0]->PrevAnchor(), nullptr);
    EXPECT_TRUE(n[0]->TouchesCurve()); // two control points follow
    EXPECT_TRUE(n[3]->TouchesCurve()); // two control points precede
    EXPECT_FALSE(n[4]->TouchesCurve()); // a line end
    EXPECT_FALSE(n[1]->TouchesCurve()); // control points never do
    EXPECT_EQ(FindAnchorForward(n[1].get()), n[3].get());
    EXPECT_EQ(FindAnchorBackward(n[2].get()), n[0].get());
}

TEST(SubPathTest, RemoveLastSegment)
{
    struct Case {
        const char* name;
        std::unique_ptr<CZR_NuboSubPath> sp;
        bool removed;
        size_t left;
    };
    auto loneControl = Polyline({{0, 0}, {5, 5}});
    // Changing the kind by hand gives control, anchor, anchor, a layout these building calls do
    // not produce themselves. The last segment is still a line, so one node goes.
    loneControl->NodeAt(0)->kind = CZR_NuboPathNode::kControl;
    loneControl->LineTo(9, 9);
    // A line loses one node and a curve three, its two handles and its end: the arch goes from 4
    // nodes to 1. A lone node has no segment to remove.
    Case cases[] = {
        {"line", Polyline({{0, 0}, {5, 5}, {9, 9}}), true, 2},
        {"cubic", Arch(), true, 1},
        {"single node", Polyline({{0, 0}}), false, 1},
        {"leading control point", std::move(loneControl), true, 2},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.sp->RemoveLastSegment(), c.removed);
        EXPECT_EQ(c.sp->NodeCount(), c.left);
        if (!c.sp->IsEmpty()) {
            EXPECT_EQ(c.sp->LastNode()->next, nullptr);
        }
    }
    // A control point alone before the last node: nothing changes.
    CZR_NuboSubPath odd;
    odd.MoveTo(0, 0);
    odd.AppendNode(std::make_unique<CZR_NuboPathNode>(1, 1, CZR_NuboPathNode::kControl));
    odd.AppendNode(std::make_unique<CZR_NuboPathNode>(2, 2));
    EXPECT_FALSE(odd.RemoveLastSegment());
    EXPECT_EQ(odd.NodeCount(), 3u);
}

TEST(SubPathTest, DroppingLeadingNodes)
{
    auto sp = Arch();
    sp->LineTo(200, 0);
    // Removes the start and both handles, so that the curve's end (100, 0) becomes the new first
    // anchor.
    sp->DropFirstSegment();
    ASSERT_EQ(sp->NodeCount(), 2u);
    EXPECT_EQ(sp->FirstNode()->x, 100);
    EXPECT_EQ(sp->FirstNode()->prev, nullptr);
    sp->DropFirstSegment(); // fewer than four nodes: nothing
    EXPECT_EQ(sp->NodeCount(), 2u);

    CZR_NuboSubPath leading;
    leading.AppendNode(std::make_unique<CZR_NuboPathNode>(1, 1, CZR_NuboPathNode::kControl));
    leading.AppendNode(std::make_unique<CZR_NuboPathNode>(2, 2, CZR_NuboPathNode::kControl));
    leading.AppendNode(std::make_unique<CZR_NuboPathNode>(3, 3));
    leading.DropLeadingControls();
    ASSERT_EQ(leading.NodeCount(), 1u);
    EXPECT_EQ(leading.FirstNode()->prev, nullptr);
    EXPECT_EQ(leading.FirstNode()->x, 3);
}

TEST(SubPathTest, CloseSnapsCoincidentEnds)
{
    auto sp = Polyline({{0, 0}, {50, 0}, {50, 50}, {0, 0}});
    // The ends coincide in their current pairs only. Close takes that as meeting, adds no node and
    // so returns null, and the last node's base goes from 7 back to 0.
    sp->NodeAt(3)->baseX = 7; // the snap copies both pairs
    EXPECT_EQ(sp->Close(), nullptr);
    EXPECT_TRUE(sp->closed);
    EXPECT_EQ(sp->NodeCount(), 4u);
    EXPECT_EQ(sp->LastNode()->baseX, 0);

    auto single = Polyline({{3, 3}});
    EXPECT_EQ(single->Close(), nullptr);
    EXPECT_FALSE(single->closed);
}

TEST(SubPathTest, CloseWithinAToleranceKeepsTheNodes)
{
    struct Case {
        double lastX, lastY, tolerance;
        size_t nodes; // after closing
    } cases[] = {
        {10.004, 19.996, 0.01, 4}, // within: closed as it stands
        {10.01, 20.0, 0.01, 4}, // on the edge
        {10.02, 20.0, 0.01, 5}, // beyond in x: a line back to the start
        {10.0, 20.03, 0.01, 5}, // beyond in y
        {10.004, 20.0, 0.0, 5}, // no tolerance: as Close
        {10.004, 20.0, kNaN, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastX);
        auto sp = Polyline({{10, 20}, {60, 20}, {60, 70}, {c.lastX, c.lastY}});
        sp->CloseWithin(c.tolerance);
        EXPECT_TRUE(sp->closed);
        ASSERT_EQ(sp->NodeCount(), c.nodes);
        // Nothing moves: the stored last anchor stays where it was read.
        EXPECT_EQ(sp->NodeAt(3)->x, c.lastX);
        EXPECT_EQ(sp->NodeAt(3)->y, c.lastY);
        ExpectWellLinked(*sp);
    }
    auto closed = Polyline({{0, 0}, {5, 0}, {9, 9}});
    // The ends are 9 apart on each axis, yet a sub-path already flagged closed is left alone, with
    // no line added.
    closed->closed = 1;
    EXPECT_EQ(closed->CloseWithin(1.0), nullptr);
    EXPECT_EQ(closed->NodeCount(), 3u);
}

TEST(SubPathTest, CloseIfEndsMeet)
{
    struct Case {
        const char* name;
        std::unique_ptr<CZR_NuboSubPath> sp;
        bool closes;
        size_t left;
    } cases[] = {
        {"0.4 apart", Polyline({{0, 0}, {100, 0}, {100, 100}, {0.4, 0.4}}), true, 4},
        {"0.5 apart in x", Polyline({{0, 0}, {100, 0}, {100, 100}, {0.5, 0}}), false, 4},
        {"0.5 apart in y", Polyline({{0, 0}, {100, 0}, {100, 100}, {0, 0.5}}), false, 4},
        {"tail within 0.1 removed", Polyline({{0, 0}, {100, 0}, {100, 100}, {0, 0.05}, {0, 0}}), true, 4},
        {"tail 0.1 away kept", Polyline({{0, 0}, {100, 0}, {100, 100}, {0, 0.1}, {0, 0}}), true, 5},
        {"run of tail anchors removed", Polyline({{0, 0}, {100, 0}, {0, 0.08}, {0, 0.04}, {0, 0.01}}), true, 3},
        {"open line", Polyline({{0, 0}, {100, 0}}), false, 2},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from a set flag shows that the rows which do not close end up open, not just
        // unchanged.
        c.sp->closed = 1; // cleared first
        EXPECT_EQ(c.sp->CloseIfEndsMeet(), c.closes);
        EXPECT_EQ(c.sp->closed != 0, c.closes);
        EXPECT_EQ(c.sp->NodeCount(), c.left);
        ExpectWellLinked(*c.sp);
    }

    // A last curve whose second handle sits on its start is dropped whole.
    auto curve = Polyline({{0, 0}, {100, 0}, {100, 100}});
    // The second handle is 0.05 from the curve's start (100, 100), inside the 0.1 limit, so 6
    // nodes become 3. The result is still closed although the remaining last anchor is far from
    // (0, 0): the ends were judged while the curve's end (0, 0.2) was still there.
    curve->CubicTo(50, 50, 100.05, 100, 0, 0.2);
    EXPECT_TRUE(curve->CloseIfEndsMeet());
    EXPECT_EQ(curve->NodeCount(), 3u);
    EXPECT_EQ(curve->LastNode()->y, 100);
}

TEST(SubPathTest, ReverseKeepsKindsAndRelinks)
{
    auto sp = Arch();
    sp->LineTo(200, 0);
    sp->role = 2;
    sp->closed = 1;
    // Turns the order around without touching positions or kinds: anchor, control, control,
    // anchor, anchor becomes anchor, anchor, control, control, anchor.
    sp->Reverse();
    const auto& n = sp->Nodes();
    EXPECT_EQ(n[0]->x, 200);
    EXPECT_TRUE(n[1]->IsAnchor());
    EXPECT_EQ(n[1]->x, 100);
    EXPECT_TRUE(n[2]->IsControl());
    EXPECT_EQ(n[2]->x, 100); // the handle that entered (100, 0) now leaves it
    EXPECT_EQ(n[2]->y, 100);
    EXPECT_TRUE(n[4]->IsAnchor());
    EXPECT_EQ(sp->role, 2);
    EXPECT_TRUE(sp->closed);
    ExpectWellLinked(*sp);
}

TEST(SubPathTest, Copies)
{
    auto sp = Arch();
    // Sets base 500 against current 100 on the last node, so each copy below shows which pair it
    // took.
    sp->NodeAt(3)->baseX = 500;
    sp->colour = 0x123456;
    sp->pierce = 1;
    sp->closed = 1;
    sp->role = CZR_NuboSubPath::kRoleHole;
    sp->NodeAt(0)->selected = 1;

    EXPECT_EQ(sp->Copy(CZR_NuboSubPath::kCopySkipHole), nullptr);

    // A plain copy keeps both pairs, the role and the closed and pierce flags, but takes neither
    // the colour nor the selection.
    auto copy = sp->Copy(0);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->NodeCount(), 4u);
    EXPECT_EQ(copy->colour, 0xFFFFFFu); // not copied
    EXPECT_EQ(copy->role, CZR_NuboSubPath::kRoleHole);
    EXPECT_TRUE(copy->closed);
    EXPECT_TRUE(copy->pierce);
    EXPECT_EQ(copy->NodeAt(3)->baseX, 500);
    EXPECT_EQ(copy->NodeAt(0)->selected, 0);
    EXPECT_EQ(copy->NodeAt(1)->kind, CZR_NuboPathNode::kControl);
    EXPECT_EQ(copy->controlBox, sp->controlBox);
    ExpectWellLinked(*copy);

    // With this flag the current pair also fills the base, so 500 is replaced by 100.
    auto fromCurrent = sp->Copy(CZR_NuboSubPath::kCopyBaseFromCurrent);
    EXPECT_EQ(fromCurrent->NodeAt(3)->baseX, 100);

    // The opposite direction: the base fills both pairs. Here the colour is kept and the role is
    // not, the control box is computed anew up to 500, and the outline box stays zero until
    // someone computes it.
    auto fromBase = sp->CopyFromBase();
    EXPECT_EQ(fromBase->NodeAt(3)->x, 500);
    EXPECT_EQ(fromBase->NodeAt(3)->baseX, 500);
    EXPECT_EQ(fromBase->colour, 0x123456u);
    EXPECT_EQ(fromBase->role, 0);
    ExpectBox(fromBase->controlBox, 0, 0, 500, 100);
    EXPECT_TRUE(fromBase->outlineBox.IsZero());
}

TEST(SubPathTest, Length)
{
    auto rect = Polyline({{0, 0}, {30, 0}, {30, 40}});
    EXPECT_DOUBLE_EQ(rect->GetLength(), 70);
    auto arch = Arch();
    EXPECT_NEAR(arch->GetLength(), 199.96858286857605, 1e-9);
    EXPECT_EQ(CZR_NuboSubPath().GetLength(), 0);
}

// Flattens at scale 1 and returns the node count, with the length through the optional pointer. It
// also checks that the produced nodes are bare anchors: no owner and no previous link, since they
// do not yet belong to a sub-path.
size_t CountFlat(const CZR_NuboSubPath& sp, bool subdivide, double step, double* length = nullptr)
{
    NodeVector out;
    const double total = sp.FlattenToNodes(out, subdivide, 1.0, step);
    if (length)
        *length = total;
    for (const auto& node : out) {
        EXPECT_EQ(node->owner, nullptr);
        EXPECT_EQ(node->prev, nullptr);
        EXPECT_TRUE(node->IsAnchor());
    }
    return out.size();
}

TEST(SubPathTest, FlattenToNodes)
{
    auto square = Polyline({{0, 0}, {100, 0}, {100, 100}});
    auto shortLine = Polyline({{0, 0}, {3, 0}});
    auto tinyLine = Polyline({{0, 0}, {0.4, 0.4}, {10, 0}});
    auto arch = Arch();
    auto shortCubic = Polyline({{0, 0}});
    shortCubic->CubicTo(1, 1, 2, 1, 3, 0);
    struct Case {
        const char* name;
        const CZR_NuboSubPath* sp;
        bool subdivide;
        double step;
        size_t nodes;
        double length;
    } cases[] = {
        // 30, 60, 90 and the end on each side.
        {"subdivided square", square.get(), true, 30, 9, 200},
        {"square without subdivision", square.get(), false, 30, 3, 200},
        {"3-unit line at step 5, subdivided: nothing", shortLine.get(), true, 5, 1, 3},
        {"3-unit line at step 5, not subdivided: its end", shortLine.get(), false, 5, 2, 3},
        {"end within 0.5 skipped", tinyLine.get(), false, 5, 2, std::hypot(10, 0)},
        {"arch at step 10: 19 samples", arch.get(), false, 10, 20, 199.96858286857605},
        {"cubic shorter than the step: its end", shortCubic.get(), false, 50, 2, -1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        double length = 0;
        EXPECT_EQ(CountFlat(*c.sp, c.subdivide, c.step, &length), c.nodes);
        if (c.length >= 0) {
            EXPECT_NEAR(length, c.length, 1e-9);
        }
    }

    NodeVector out;
    // Step and skip distance are measured in unscaled units, and only the resulting points are
    // multiplied: the end 100 becomes 10000.
    arch->FlattenToNodes(out, false, 100.0, 10);
    EXPECT_EQ(out.back()->x, 10000); // scaled after the comparisons
    EXPECT_EQ(out.back()->baseX, 10000);
}

TEST(SubPathTest, FlattenToPointsGivesTheFlatNodesPoints)
{
    auto moved = Arch();
    // The current pairs move away from the base pairs, so the two walks differ.
    for (const auto& node : moved->Nodes()) {
        node->x = node->baseX * 1.5 + 7;
        node->y = node->baseY * 0.5 - 3;
    }
    auto lines = Polyline({{0, 0}, {0.4, 0.4}, {10, 0}, {10, 0}, {-5, 20}});
    auto mixed = Polyline({{0, 0}, {40, 0}});
    mixed->CubicTo(60, 10, 60, 30, 40, 40);
    mixed->LineTo(0, 40);
    struct Case {
        const char* name;
        const CZR_NuboSubPath* sp;
        double scale, step;
    } cases[] = {
        {"lines, points within 0.5 skipped", lines.get(), 100.0, 0.4},
        {"arch", moved.get(), 100.0, 0.4},
        {"lines and a cubic", mixed.get(), 1.0, 3.0},
    };
    for (const Case& c : cases)
        for (bool base : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (base ? ", base pairs" : ", current pairs"));
            NodeVector nodes;
            // The two node walks report success differently: the base form returns a bool, the
            // other a length that is negative on failure.
            ASSERT_TRUE(base ? c.sp->FlattenBaseToNodes(nodes, c.scale, c.step)
                             : c.sp->FlattenToNodes(nodes, false, c.scale, c.step) >= 0.0);
            // The point already present must survive, so the flattened points are compared from
            // index 1.
            std::vector<PointD> points{{1, 2}}; // appended to
            ASSERT_TRUE(c.sp->FlattenToPoints(points, base, c.scale, c.step));
            ASSERT_EQ(nodes.size() + 1, points.size());
            for (size_t i = 0; i < nodes.size(); ++i) {
                EXPECT_EQ(nodes[i]->x, points[i + 1].x);
                EXPECT_EQ(nodes[i]->y, points[i + 1].y);
            }
        }
    // Where the node walks fail, nothing is appended.
    std::vector<PointD> points;
    EXPECT_FALSE(moved->FlattenToPoints(points, false, 1.0, 0.0));
    // The base pairs reach x = 100, and 100·1e307 is beyond the largest double. The points made
    // before the overflow must not be left in the output.
    EXPECT_FALSE(moved->FlattenToPoints(points, true, 1e307, 10.0));
    EXPECT_TRUE(points.empty());
}

TEST(SubPathTest, FlatteningRefusesStepsThatCannotEnd)
{
    auto arch = Arch();
    // A step of zero, below zero or not finite could not advance along the curve. Each form
    // refuses it in its own way: -1, false or null.
    for (double step : {0.0, -1.0, kNaN, kInf}) {
        SCOPED_TRACE(step);
        NodeVector out;
        EXPECT_EQ(arch->FlattenToNodes(out, true, 1.0, step), -1.0);
        EXPECT_TRUE(out.empty());
        EXPECT_FALSE(arch->FlattenBaseToNodes(out, 1.0, step));
        EXPECT_EQ(arch->FlattenCopy(step, 1.0), nullptr);
        EXPECT_EQ(arch->FlattenBaseEvenly(step, 1.0), nullptr);
        EXPECT_FALSE(arch->Flatten(step, 1.0, true));
        EXPECT_EQ(arch->NodeCount(), 4u);
    }
    NodeVector out;
    EXPECT_EQ(arch->FlattenToNodes(out, false, kNaN, 1.0), -1.0);
    // A scale that overflows a point gives up as a whole instead of dropping that point.
    EXPECT_EQ(arch->FlattenToNodes(out, false, 1e307, 10.0), -1.0);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(arch->FlattenCopy(10.0, 1e307), nullptr);
    EXPECT_FALSE(arch->Flatten(10.0, 1e307, false));
    EXPECT_EQ(arch->NodeCount(), 4u);

    // A step that would need more points than one flattening may make fails up front, before it
    // spends the time or the memory, and keeps the path.
    struct Case {
        const char* name;
        std::unique_ptr<CZR_NuboSubPath> sp;
        double step;
    };
    auto curve = std::make_unique<CZR_NuboSubPath>();
    curve->MoveTo(0, 0);
    curve->CubicTo(0, 1, 1, 1, 1, 0);
    Case cases[] = {
        {"tiny step on a curve", std::move(curve), 1e-300},
        {"tiny step on a line", Polyline({{0, 0}, {1, 0}}), 1e-12},
        {"line too long to measure", Polyline({{-1.7e308, 0}, {1.7e308, 0}}), 5},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        NodeVector nodes;
        // A node put there beforehand shows that a failed call neither clears nor extends the
        // caller's vector.
        nodes.push_back(std::make_unique<CZR_NuboPathNode>(9, 9));
        EXPECT_EQ(c.sp->FlattenToNodes(nodes, true, 1.0, c.step), -1.0);
        EXPECT_EQ(nodes.size(), 1u); // what was there stays
        EXPECT_EQ(c.sp->FlattenBaseEvenly(c.step, 1.0), nullptr);
        const size_t count = c.sp->NodeCount();
        EXPECT_FALSE(c.sp->Flatten(c.step, 1.0, true));
        EXPECT_EQ(c.sp->NodeCount(), count);
    }
    // Within the limit the same operation works.
    auto line = Polyline({{0, 0}, {1, 0}});
    NodeVector nodes;
    EXPECT_EQ(line->FlattenToNodes(nodes, true, 1.0, 1e-5), 1.0);
    // 1 / 1e-5 gives 100000 steps, and the start adds one.
    EXPECT_EQ(nodes.size(), 100001u);
}

TEST(SubPathTest, FlattenCopyAndEvenly)
{
    auto arch = Arch();
    arch->closed = 1;
    arch->role = 2;
    auto copy = arch->FlattenCopy(10, 1.0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->NodeCount(), 20u);
    EXPECT_TRUE(copy->closed);
    EXPECT_EQ(copy->role, 2);
    EXPECT_EQ(copy->controlBox.minY, 0);
    // The maximum of exactly 100 shows that the last sample lands on the curve's end, although the
    // length is no whole multiple of the step.
    EXPECT_EQ(copy->controlBox.maxX, 100);
    EXPECT_LE(copy->controlBox.maxY, 75);
    EXPECT_EQ(copy->outlineBox, copy->controlBox);
    ExpectWellLinked(*copy);

    auto shortCubic = Polyline({{0, 0}});
    shortCubic->CubicTo(1, 1, 2, 1, 3, 0);
    shortCubic->LineTo(3, 10);
    // The cubic is shorter than the step of 50 and leaves no point of its own here, not even its
    // end (3, 0).
    auto shortCopy = shortCubic->FlattenCopy(50, 1.0);
    ASSERT_EQ(shortCopy->NodeCount(), 2u); // the start and the line end only
    EXPECT_EQ(shortCopy->LastNode()->y, 10);

    // The even copy follows base pairs and cuts long lines into equal steps.
    auto line = Polyline({{0, 0}, {1, 0}, {11, 0}});
    line->NodeAt(2)->x = 999; // current pair ignored
    auto even = line->FlattenBaseEvenly(2.5, 1.0);
    ASSERT_NE(even, nullptr);
    std::vector<double> xs;
    for (const auto& node : even->Nodes())
        xs.push_back(node->x);
    // The first side, of length 1, is shorter than the step and adds no point. The second still
    // starts at 1 and is cut into 10 / 2.5 = 4 steps: 3.5, 6, 8.5 and 11.
    EXPECT_EQ(xs, (std::vector<double>{0, 3.5, 6, 8.5, 11}));
    EXPECT_EQ(CZR_NuboSubPath().FlattenBaseEvenly(1, 1), nullptr);
}

TEST(SubPathTest, FlattenInPlace)
{
    auto arch = Arch();
    arch->RecomputeBounds();
    const PathBox outline = arch->outlineBox;
    // The flattened nodes replace the path's own, 4 becoming 20. Only the control box follows
    // them; the outline box keeps the curve's exact extent from before.
    ASSERT_TRUE(arch->Flatten(10, 1.0, false));
    EXPECT_EQ(arch->NodeCount(), 20u);
    ExpectWellLinked(*arch);
    EXPECT_EQ(arch->outlineBox, outline); // left as it was
    EXPECT_LT(arch->controlBox.maxY, 76); // rebuilt from the new nodes
}

} // namespace

} // namespace unity_SubPathTest
