// Drawing paths anchor by anchor with the Bezier pen, and its undo steps.

#include "tests/geometry/PathTestSupport.h"
#include "tests/geometry/TestOwner.h"

#include <gtest/gtest.h>

#include <cmath>

namespace unity_PathDrawTest {

namespace {

using Type = CZR_NuboPathNode::NodeType;

TEST(PathDrawTest, BeginDrawMakesFourNodesAtThePoint)
{
    CZR_NuboSubPath sp;
    sp.BeginDraw(5, 5);
    ASSERT_EQ(Layout(sp), "AccA");
    for (const auto& node : sp.Nodes())
        EXPECT_EQ(Pos(node.get()), (PointD{5, 5}));
    EXPECT_EQ(sp.editAnchor, sp.LastNode());
    EXPECT_EQ(sp.LastNode()->selected, 1);
    EXPECT_EQ(sp.FirstNode()->selected, 0);
    EXPECT_EQ(sp.FirstNode()->nodeType, Type::kSymmetric);
    EXPECT_EQ(sp.LastNode()->nodeType, Type::kSymmetric);
    EXPECT_EQ(sp.controlBox, (PathBox{5, 5, 5, 5}));
    EXPECT_EQ(sp.outlineBox, (PathBox{5, 5, 5, 5}));
    EXPECT_WELL_FORMED(sp);
}

TEST(PathDrawTest, PlacingAnchorsAppendsRubberBands)
{
    CZR_NuboSubPath sp;
    sp.BeginDraw(0, 0);
    CZR_NuboPathNode* first = sp.editAnchor;
    // The pen pulled a handle out of the edit anchor: its incoming handle sits at (-10, 5).
    sp.NodeAt(2)->SetBoth(-10, 5);
    sp.controlBox.Widen(-10, 5);
    sp.AddPointAfterCurrent(50, 20, false);
    ASSERT_EQ(Layout(sp), "AccAccA");
    EXPECT_EQ(sp.editAnchor, first);
    EXPECT_EQ(first->selected, 1);
    EXPECT_EQ(Pos(sp.NodeAt(4)), (PointD{10, -5})); // the incoming handle mirrored
    EXPECT_EQ(Pos(sp.NodeAt(5)), (PointD{50, 20}));
    EXPECT_EQ(Pos(sp.NodeAt(6)), (PointD{50, 20}));
    EXPECT_EQ(sp.NodeAt(6)->nodeType, Type::kSymmetric);
    // The next anchor: the last node becomes the edit anchor; its handle rests on it.
    sp.AddPointAfterCurrent(80, 0, false);
    EXPECT_EQ(sp.editAnchor, sp.NodeAt(6));
    EXPECT_EQ(first->selected, 0);
    EXPECT_EQ(Pos(sp.NodeAt(7)), (PointD{50, 20}));
    // Trimming drops the rubber band after the edit anchor and makes it a cusp first.
    CZR_NuboPathNode* anchor = sp.editAnchor;
    sp.AddPointAfterCurrent(120, 0, true);
    EXPECT_EQ(anchor->nodeType, Type::kCusp);
    EXPECT_EQ(sp.NodeCount(), 10u);
    EXPECT_EQ(sp.editAnchor, anchor);
    EXPECT_EQ(Pos(sp.LastNode()), (PointD{120, 0}));
    EXPECT_WELL_FORMED(sp);
}

TEST(PathDrawTest, AppendDrawSegmentKeepsTheEditAnchor)
{
    CZR_NuboSubPath sp;
    sp.BeginDraw(0, 0);
    CZR_NuboPathNode* edit = sp.editAnchor;
    sp.AppendDrawSegment(10, 0, 20, 10, 30, 10);
    EXPECT_EQ(Layout(sp), "AccAccA");
    EXPECT_EQ(sp.editAnchor, edit);
    EXPECT_EQ(edit->selected, 0);
    EXPECT_EQ(Pos(sp.LastNode()), (PointD{30, 10}));
    EXPECT_EQ(sp.LastNode()->nodeType, Type::kSymmetric);
    CZR_NuboSubPath empty;
    empty.AppendDrawSegment(1, 1, 2, 2, 3, 3);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(PathDrawTest, MoveEditNodeCarriesItsHandles)
{
    RecordingOwner owner;
    CZR_NuboPathList list(&owner);
    CZR_NuboSubPath* sp = list.BeginDraw(0, 0);
    ASSERT_NE(sp, nullptr);
    sp->AddPointAfterCurrent(50, 0, false); // edit anchor: node 3, handles 2 and 4
    const int calls = owner.boundsCalls;
    sp->MoveEditNode(10, -5);
    EXPECT_EQ(Pos(sp->NodeAt(3)), (PointD{10, -5}));
    EXPECT_EQ(Pos(sp->NodeAt(2)), (PointD{10, -5}));
    EXPECT_EQ(Pos(sp->NodeAt(4)), (PointD{10, -5}));
    EXPECT_EQ(Pos(sp->NodeAt(0)), (PointD{0, 0}));
    EXPECT_EQ(Pos(sp->NodeAt(5)), (PointD{50, 0}));
    EXPECT_GT(owner.boundsCalls, calls);
    EXPECT_DOUBLE_EQ(list.ControlBox().minY, -5);
    EXPECT_WELL_FORMED(*sp);
}

// A segment whose handles rest within 1 unit of their anchors becomes a line when committed.
TEST(PathDrawTest, CommitStraightensSegmentsWithRestingHandles)
{
    for (const double offset : {0.9, 1.0}) {
        SCOPED_TRACE(offset);
        CZR_NuboSubPath sp;
        sp.BeginDraw(0, 0);
        sp.AppendDrawSegment(offset, offset, 100 - offset, -offset, 100, 0); // 0 c c 3 c c 6
        sp.editAnchor = sp.LastNode();
        EXPECT_EQ(sp.CommitEditNode(false, false), sp.LastNode());
        EXPECT_EQ(Layout(sp), offset < 1.0 ? "AccAA" : "AccAccA");
        // Keeping the curve leaves it alone.
        CZR_NuboSubPath kept;
        kept.BeginDraw(0, 0);
        kept.AppendDrawSegment(0.5, 0, 99.5, 0, 100, 0);
        kept.editAnchor = kept.LastNode();
        kept.CommitEditNode(true, false);
        EXPECT_EQ(Layout(kept), "AccAccA");
    }
}

// With seven nodes and closing allowed, an edit anchor within 10 units of the start closes the path.
TEST(PathDrawTest, CommitClosesNearTheStart)
{
    const struct {
        double dx;
        bool allow;
        bool closes;
    } cases[] = {{9.0, true, true}, {9.99, true, true}, {10.0, true, false}, {9.0, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dx);
        CZR_NuboPathList list;
        CZR_NuboSubPath* sp = list.BeginDraw(0, 0);
        sp->AddPointAfterCurrent(100, 0, false); // 7 nodes, edit anchor node 3
        sp->MoveEditNode(c.dx, 0);
        CZR_NuboPathNode* edit = sp->editAnchor;
        EXPECT_EQ(list.CommitEditNode(true, c.allow), c.closes);
        EXPECT_EQ(sp->closed, c.closes ? 1 : 0);
        if (c.closes) {
            EXPECT_EQ(list.CurrentSubPath(), nullptr);
            EXPECT_EQ(sp->editAnchor, nullptr);
            EXPECT_EQ(edit->selected, 0);
            EXPECT_EQ(sp->NodeCount(), 4u); // the rubber band is trimmed
            EXPECT_EQ(Pos(sp->LastNode()), Pos(sp->FirstNode()));
        } else {
            EXPECT_EQ(list.CurrentSubPath(), sp);
            EXPECT_EQ(sp->editAnchor, edit);
        }
        EXPECT_WELL_FORMED(*sp);
    }
    // Fewer nodes never close.
    CZR_NuboSubPath short_;
    short_.BeginDraw(0, 0);
    EXPECT_EQ(short_.CommitEditNode(false, true), short_.LastNode());
    EXPECT_EQ(short_.closed, 0);
}

TEST(PathDrawTest, MoveHandleTurnsTheOppositeHandle)
{
    // An anchor at (100, 0) with its incoming handle at (80, 0) and outgoing one at (130, 0).
    auto make = [](int type) {
        auto sp = std::make_unique<CZR_NuboSubPath>();
        sp->MoveTo(0, 0);
        sp->CubicTo(20, 0, 80, 0, 100, 0);
        sp->CubicTo(130, 0, 180, 0, 200, 0);
        sp->NodeAt(3)->nodeType = type;
        return sp;
    };
    {
        auto sp = make(Type::kSymmetric);
        CZR_NuboPathNode::MoveHandle(140, 0, sp->NodeAt(4)); // outgoing +10
        EXPECT_EQ(Pos(sp->NodeAt(2)), (PointD{60, 0})); // incoming -10 from where it mirrors
        CZR_NuboPathNode::MoveHandle(90, 10, sp->NodeAt(2)); // the incoming one moves the outgoing one
        EXPECT_EQ(Pos(sp->NodeAt(4)), (PointD{110, -10}));
    }
    {
        auto sp = make(Type::kSmooth);
        CZR_NuboPathNode::MoveHandle(100, 50, sp->NodeAt(4)); // straight down
        EXPECT_NEAR(sp->NodeAt(2)->x, 100, 1e-12);
        EXPECT_NEAR(sp->NodeAt(2)->y, -20, 1e-12); // opposite, keeping its 20
        // Onto the anchor: no direction, the opposite handle stays.
        CZR_NuboPathNode::MoveHandle(100, 0, sp->NodeAt(4));
        EXPECT_EQ(Pos(sp->NodeAt(2)), (PointD{100, -20}));
        EXPECT_WELL_FORMED(*sp);
    }
    {
        auto sp = make(Type::kCusp);
        CZR_NuboPathNode::MoveHandle(100, 50, sp->NodeAt(4));
        EXPECT_EQ(Pos(sp->NodeAt(4)), (PointD{100, 50}));
        EXPECT_EQ(Pos(sp->NodeAt(2)), (PointD{80, 0}));
        CZR_NuboPathNode::MoveHandle(1, 1, sp->NodeAt(3)); // an anchor is not a handle
        EXPECT_EQ(Pos(sp->NodeAt(3)), (PointD{100, 0}));
        CZR_NuboPathNode::MoveHandle(1, 1, nullptr);
    }
}

TEST(PathDrawTest, ListDrawingKeepsTheSubPathInTheList)
{
    RecordingOwner owner;
    CZR_NuboPathList list(&owner);
    double x = -1, y = -1;
    list.GetLastPoint(x, y);
    EXPECT_EQ((PointD{x, y}), (PointD{0, 0}));
    CZR_NuboSubPath* first = list.BeginDraw(10, 10);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.CurrentSubPath(), first);
    EXPECT_TRUE(list.IsEditNode(first->LastNode()));
    EXPECT_FALSE(list.IsEditNode(first->FirstNode()));
    first->AddPointAfterCurrent(100, 10, false);
    first->MoveEditNode(50, 0);
    EXPECT_FALSE(list.CommitEditNode(false, true));
    list.GetLastPoint(x, y);
    EXPECT_EQ((PointD{x, y}), (PointD{100, 10}));
    EXPECT_TRUE(list.SetEditNodeType(Type::kCorner));
    EXPECT_EQ(first->editAnchor->nodeType, Type::kCorner);
    // A second path finishes the first (its start segment was straightened, its rubber band
    // is trimmed) and the list's boxes cover both.
    CZR_NuboSubPath* second = list.BeginDraw(0, 200);
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_EQ(Layout(*first), "AA");
    EXPECT_EQ(first->editAnchor, nullptr);
    list.EndDraw(0);
    EXPECT_EQ(list.CurrentSubPath(), nullptr);
    EXPECT_EQ(Layout(*second), "AccA");
    EXPECT_EQ(list.ControlBox(), (PathBox{0, 10, 60, 200}));
    EXPECT_FALSE(list.CommitEditNode(false, true));
    EXPECT_FALSE(list.SetEditNodeType(Type::kCusp));
}

TEST(PathDrawTest, EndDrawClosesOrKeepsTheRubberBand)
{
    CZR_NuboPathList closing;
    CZR_NuboSubPath* sp = closing.BeginDraw(0, 0);
    sp->AddPointAfterCurrent(100, 0, false);
    sp->MoveEditNode(100, 0);
    sp->AddPointAfterCurrent(100, 100, false);
    closing.EndDraw(1); // trim to the edit anchor (100, 0), then close with a line
    EXPECT_EQ(sp->closed, 1);
    EXPECT_EQ(Layout(*sp), "AccAccAA");
    EXPECT_EQ(Pos(sp->LastNode()), (PointD{0, 0}));

    CZR_NuboPathList keeping;
    sp = keeping.BeginDraw(0, 0);
    sp->AddPointAfterCurrent(100, 0, false);
    keeping.EndDraw(8);
    EXPECT_EQ(sp->NodeCount(), 7u);
    EXPECT_EQ(sp->editAnchor, nullptr);
    EXPECT_EQ(keeping.CurrentSubPath(), nullptr);
}

// Undo takes the last segment off the first sub-path; redo puts it back.
TEST(PathDrawTest, TakeAndAppendTheLastSegment)
{
    CZR_NuboPathList list;
    CZR_NuboSubPath* sp = list.BeginDraw(0, 0);
    sp->AppendDrawSegment(10, 0, 20, 10, 30, 10);
    list.EndDraw(8);
    PointD c1, c2, end;
    ASSERT_TRUE(list.TakeLastSegment(c1, c2, end));
    EXPECT_EQ(c1, (PointD{10, 0}));
    EXPECT_EQ(c2, (PointD{20, 10}));
    EXPECT_EQ(end, (PointD{30, 10}));
    EXPECT_EQ(Layout(*sp), "AccA");
    EXPECT_EQ(list.CurrentSubPath(), sp);
    EXPECT_EQ(sp->editAnchor, sp->LastNode());
    ASSERT_TRUE(list.AppendDrawSegment(c1, c2, end));
    EXPECT_EQ(Layout(*sp), "AccAccA");
    EXPECT_EQ(Pos(sp->LastNode()), (PointD{30, 10}));
    EXPECT_WELL_FORMED(*sp);
    // Down to the start segment; a lone anchor gives nothing more to take.
    ASSERT_TRUE(list.TakeLastSegment(c1, c2, end));
    ASSERT_TRUE(list.TakeLastSegment(c1, c2, end));
    EXPECT_EQ(Layout(*sp), "A");
    EXPECT_FALSE(list.TakeLastSegment(c1, c2, end));
    CZR_NuboPathList empty;
    EXPECT_FALSE(empty.TakeLastSegment(c1, c2, end));
    EXPECT_FALSE(empty.AppendDrawSegment(c1, c2, end));
}

// A sub-path still being built point by point is not lost to the undo steps.
TEST(PathDrawTest, UndoStepsLeaveAPathUnderConstructionAlone)
{
    CZR_NuboPathList list;
    CZR_NuboSubPath* drawn = list.BeginDraw(0, 0);
    drawn->AppendDrawSegment(1, 0, 2, 0, 3, 0);
    list.EndDraw(8);
    list.BeginSubPath(50, 50, 0);
    list.LineTo(60, 60);
    PointD c1, c2, end;
    EXPECT_FALSE(list.TakeLastSegment(c1, c2, end));
    EXPECT_FALSE(list.AppendDrawSegment(c1, c2, end));
    EXPECT_NE(list.EndSubPath(0), nullptr);
    EXPECT_EQ(list.Count(), 2u);
}

} // namespace

} // namespace unity_PathDrawTest
