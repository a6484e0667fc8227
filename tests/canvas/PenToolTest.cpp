// The pen tool driven through the canvas window: clicks, drags and keys at two views, editing
// while drawing, continuing and editing other paths, and a path taken away behind its back.

#include "DrawingToolsFixture.h"

#include "document/NuboDocument.h"

#include <gtest/gtest.h>

#include <numbers>

namespace unity_PenToolTest {

namespace {

using namespace canvastest;

class PenToolTest : public DrawingToolsTest {
protected:
    void SetUp() override
    {
        DrawingToolsTest::SetUp();
        // p reaches the pen until the tool bar does.
        SendChar(u'p');
        ASSERT_EQ(canvas->GetCurrentToolNumber(), kToolDraw);
    }

    void SendChar(char16_t c)
    {
        MSG message{};
        message.hwnd = canvasWindow;
        message.message = WM_CHAR;
        message.wParam = c;
        canvas->OnChar(message);
    }

    CZR_NuboToolUI_Draw* Pen() { return static_cast<CZR_NuboToolUI_Draw*>(canvas->GetToolObject(kToolDraw)); }

    // The view's point for inches (x, y).
    POINT At(const View& view, double x, double y) { return Win(x + view.shiftX, y + view.shiftY); }

    void Clicks(const View& view, std::initializer_list<PointD> points)
    {
        for (const PointD& p : points)
            Click(At(view, p.x, p.y));
    }

    size_t CountControls(CZR_NuboObject* object)
    {
        size_t n = 0;
        for (CZR_NuboSubPath* sub : object->OwnPathList().SubPaths())
            for (const auto& node : sub->Nodes())
                n += node->IsControl() ? 1 : 0;
        return n;
    }
};

TEST_F(PenToolTest, ClicksDragsAndKeysAtBothViews)
{
    for (const View& view : kViews) {
        SCOPED_TRACE(testing::Message() << "zoom " << view.zoom);
        SetView(view);
        const size_t layers = Layers(), pushed = host.pushed.size();

        // Five clicks and Enter: five anchors, four lines, five steps.
        Clicks(view, {{1, 1}, {2, 1}, {3, 1.5}, {3, 2.5}, {2, 3}});
        CZR_NuboObject* path = Pen()->GetPenPath();
        ASSERT_TRUE(path);
        canvas->OnEnterKey();
        EXPECT_EQ(Pen()->GetPenPath(), nullptr);
        ASSERT_EQ(Layers(), layers + 1);
        EXPECT_EQ(Anchors(path).size(), 5u);
        EXPECT_EQ(CountControls(path), 0u);
        EXPECT_FALSE(path->OwnPathList().SubPathAt(0)->closed);
        EXPECT_EQ(host.pushed.size(), pushed + 5);
        EXPECT_NEAR(Anchors(path)[2]->x, (3 + view.shiftX) * 96, 1.0);

        // A 0.5 in drag pulls symmetric handles; a drag under 0.02 in is a click.
        Click(At(view, 1, 4));
        Drag({At(view, 2, 4), At(view, 2.25, 4), At(view, 2.5, 4)});
        CZR_NuboObject* curve = Pen()->GetPenPath();
        ASSERT_TRUE(curve);
        CZR_NuboSubPath* sub = curve->OwnPathList().CurrentSubPath();
        ASSERT_TRUE(sub && sub->editAnchor);
        const CZR_NuboPathNode* anchor = sub->editAnchor;
        ASSERT_TRUE(anchor->next && anchor->prev && anchor->next->IsControl() && anchor->prev->IsControl());
        EXPECT_NEAR(anchor->next->x - anchor->x, 48, 1.0);
        EXPECT_NEAR(anchor->prev->x - anchor->x, -48, 1.0);
        EXPECT_NEAR(anchor->next->y, anchor->y, 1e-6);
        const POINT tiny = At(view, 3, 4);
        Drag({tiny, POINT{tiny.x + 1, tiny.y}});
        canvas->OnEscapeKey();
        const auto placed = Anchors(curve);
        ASSERT_EQ(placed.size(), 3u);
        // The tiny drag placed its anchor like a click: its incoming handle rests on it.
        ASSERT_TRUE(placed[2]->prev && placed[2]->prev->IsControl());
        EXPECT_NEAR(placed[2]->prev->x, placed[2]->x, 1.0);
        EXPECT_NEAR(placed[2]->prev->y, placed[2]->y, 1.0);
    }
}

TEST_F(PenToolTest, ShiftSnapsTheRubberBandToFortyFiveDegrees)
{
    Click(Win(2, 2));
    CZR_NuboObject* path = Pen()->GetPenPath();
    ASSERT_TRUE(path);
    struct Case {
        double degrees, snapped;
    };
    const Case cases[] = {{22, 0}, {23, 45}, {-23, -45}, {67, 45}, {-22, 0}, {100, 90}};
    headless->SetKeyState(VK_SHIFT, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees");
        const double a = c.degrees * std::numbers::pi / 180;
        Move(Win(2 + std::cos(a), 2 + std::sin(a)));
        const CZR_NuboPathNode* end = path->OwnPathList().CurrentSubPath()->LastNode();
        const double got = std::atan2(end->y - 192, end->x - 192) * 180 / std::numbers::pi;
        EXPECT_NEAR(got, c.snapped, 0.01);
    }
    headless->SetKeyState(VK_SHIFT, false);
}

TEST_F(PenToolTest, NodeRadiusFollowsTheZoom)
{
    struct Case {
        double zoom;
        bool hit;
    };
    for (const Case& c : {Case{1.0, true}, Case{2.0, false}}) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom);
        SetView(View{c.zoom, 0, 0, 0, 0});
        ClearPage();
        Clicks(kViews[0], {{1, 1}, {2, 1}});
        // Three units beside the second anchor (not the first, which also closes).
        const POINT anchor = Win(2, 1);
        Move(POINT{anchor.x, anchor.y + static_cast<int>(3 * c.zoom)});
        EXPECT_EQ(canvas->GetCursorKind() == 8 || canvas->GetCursorKind() == 10, c.hit);
        canvas->OnEscapeKey();
    }
}

TEST_F(PenToolTest, ClosingCuspingAndLeavingOpen)
{
    // A click on the first anchor closes a triangle and ends the drawing.
    Clicks(kViews[0], {{1, 1}, {2, 1}, {1.5, 2}, {1, 1}});
    CZR_NuboObject* triangle = LastLayer();
    EXPECT_EQ(Pen()->GetPenPath(), nullptr);
    EXPECT_EQ(canvas->GetCursorKind(), 11);
    ASSERT_TRUE(triangle->OwnPathList().SubPathAt(0));
    EXPECT_TRUE(triangle->OwnPathList().SubPathAt(0)->closed);
    EXPECT_EQ(Anchors(triangle).size(), 4u);
    // The next click starts a new path.
    Click(Win(4, 1));
    EXPECT_NE(Pen()->GetPenPath(), triangle);
    canvas->OnEscapeKey();

    // A click on the anchor just placed makes it a cusp, as one step.
    Clicks(kViews[0], {{1, 3}});
    Drag({Win(2, 3), Win(2.3, 3), Win(2.5, 3)});
    CZR_NuboObject* path = Pen()->GetPenPath();
    CZR_NuboPathNode* placed = path->OwnPathList().CurrentSubPath()->editAnchor;
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->nodeType, CZR_NuboPathNode::kSymmetric);
    const size_t pushed = host.pushed.size();
    Click(Win(2, 3));
    EXPECT_EQ(placed->nodeType, CZR_NuboPathNode::kCusp);
    EXPECT_EQ(host.pushed.size(), pushed + 1);

    // Escape, Delete and Backspace finish open; Shift+Enter closes.
    struct Case {
        int key;
        bool shift, closed;
    };
    for (const Case& c : {Case{VK_ESCAPE, false, false}, Case{VK_DELETE, false, false}, Case{VK_BACK, false, false},
                          Case{VK_RETURN, true, true}, Case{VK_RETURN, false, false}}) {
        SCOPED_TRACE(testing::Message() << "key " << c.key);
        canvas->OnEscapeKey();
        ClearPage();
        Clicks(kViews[0], {{1, 4}, {2, 4}, {2, 5}});
        CZR_NuboObject* drawn = Pen()->GetPenPath();
        ASSERT_TRUE(drawn);
        headless->SetKeyState(VK_SHIFT, c.shift);
        canvas->OnVirtualKey(c.key);
        headless->SetKeyState(VK_SHIFT, false);
        EXPECT_EQ(Pen()->GetPenPath(), nullptr);
        EXPECT_EQ(drawn->OwnPathList().SubPathAt(0)->closed != 0, c.closed);
    }

    // A path of one anchor is removed when finished.
    const size_t layers = Layers();
    Click(Win(5, 5));
    EXPECT_EQ(Layers(), layers + 1);
    canvas->OnEnterKey();
    EXPECT_EQ(Layers(), layers);
}

TEST_F(PenToolTest, OnePointPathStaysWhenARedoFinishesIt)
{
    auto history = std::make_unique<StateHistory>();
    StateHistory* state = history.get();
    host.document->SetUndoHistory(std::move(history));
    Click(Win(5, 5));
    const size_t layers = Layers();
    state->state = 2;
    canvas->ResetTools();
    EXPECT_EQ(Layers(), layers);
    state->state = 1;
    Click(Win(5, 4));
    canvas->ResetTools();
    EXPECT_EQ(Layers(), layers);
}

TEST_F(PenToolTest, EditingOtherPaths)
{
    CZR_NuboObject* open = AddPath({{1, 1}, {2, 1}, {3, 1}});
    // A middle node: one "Delete nodes" edit.
    size_t pushed = host.pushed.size();
    Click(Win(2, 1));
    EXPECT_EQ(Anchors(open).size(), 2u);
    EXPECT_EQ(host.pushed.size(), pushed + 1);
    EXPECT_EQ(Pen()->GetPenPath(), nullptr);
    // A segment: one "Add node" edit.
    pushed = host.pushed.size();
    Click(Win(1.5, 1));
    EXPECT_EQ(Anchors(open).size(), 3u);
    EXPECT_EQ(host.pushed.size(), pushed + 1);
    // The start node: the path is reversed and continued from its old start.
    Click(Win(1, 1));
    EXPECT_EQ(Pen()->GetPenPath(), open);
    Click(Win(1, 2));
    canvas->OnEnterKey();
    const auto anchors = Anchors(open);
    ASSERT_EQ(anchors.size(), 4u);
    EXPECT_NEAR(anchors.front()->x, 3 * 96, 1e-6);
    EXPECT_NEAR(anchors.back()->y, 2 * 96, 1.0);
    // The end node of an outline that is not the path's first continues it too.
    CZR_NuboObject* two = AddPath({{1, 3}, {2, 3}});
    auto second = std::make_unique<CZR_NuboSubPath>();
    second->MoveTo(96, 4 * 96);
    second->LineTo(2 * 96, 4 * 96);
    second->RecomputeBounds();
    two->OwnPathList().AddSubPath(second.release());
    two->OwnPathList().UpdateBounds();
    Click(Win(2, 4));
    EXPECT_EQ(Pen()->GetPenPath(), two);
    Click(Win(3, 4));
    canvas->OnEnterKey();
    EXPECT_EQ(Anchors(two).size(), 5u);
    // A closed outline has no end: its nodes are deleted instead.
    CZR_NuboObject* closed = AddPath({{4, 1}, {5, 1}, {5, 2}, {4, 2}}, true);
    const size_t before = Anchors(closed).size();
    Click(Win(5, 2));
    EXPECT_EQ(Pen()->GetPenPath(), nullptr);
    EXPECT_LT(Anchors(closed).size(), before);
}

TEST_F(PenToolTest, APathTakenAwayIsNeverTouchedAgain)
{
    Clicks(kViews[0], {{1, 1}, {2, 1}});
    CZR_NuboObject* path = Pen()->GetPenPath();
    ASSERT_TRUE(path);
    // As the undo of the first step does: the layer leaves the page and the flag is raised.
    Selection().DeselectAll();
    Page().DeleteObject(path, nullptr, nullptr);
    ToolData().penPathGone = 1;
    Move(Win(3, 2));
    Click(Win(3, 2));
    Click(Win(4, 2));
    CZR_NuboObject* fresh = Pen()->GetPenPath();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(Layers(), 1u);
    canvas->OnVirtualKey(VK_LEFT);
    canvas->OnEnterKey();
    EXPECT_EQ(Anchors(fresh).size(), 2u);

    // Taken away while a temporary tool covers the pen: resuming does not bring it back.
    Clicks(kViews[0], {{1, 3}, {2, 3}});
    path = Pen()->GetPenPath();
    ASSERT_TRUE(canvas->PushNodeTool());
    Selection().DeselectAll();
    Page().DeleteObject(path, nullptr, nullptr);
    ToolData().penPathGone = 1;
    canvas->PopTemporaryTool();
    EXPECT_EQ(canvas->GetCurrentToolNumber(), kToolDraw);
    EXPECT_EQ(Pen()->GetPenPath(), nullptr);
    Click(Win(5, 5));
    EXPECT_NE(Pen()->GetPenPath(), nullptr);
}

TEST_F(PenToolTest, ArrowKeysMoveTheCurrentAnchor)
{
    Clicks(kViews[0], {{1, 1}, {2, 1}});
    CZR_NuboPathNode* anchor = Pen()->GetPenPath()->OwnPathList().CurrentSubPath()->editAnchor;
    ASSERT_TRUE(anchor);
    const double x = anchor->x, y = anchor->y;
    const size_t pushed = host.pushed.size();
    canvas->OnVirtualKey(VK_LEFT);
    headless->SetKeyState(VK_SHIFT, true);
    canvas->OnVirtualKey(VK_DOWN);
    headless->SetKeyState(VK_SHIFT, false);
    EXPECT_DOUBLE_EQ(anchor->x, x - 1);
    EXPECT_DOUBLE_EQ(anchor->y, y + 10);
    EXPECT_EQ(host.pushed.size(), pushed);
}

} // namespace

} // namespace unity_PenToolTest
