// The pen, node and shape tools under hostile conditions: their objects deleted mid-drag, the
// tools reset by an undo or redo in the middle of a drag, a path of 10,000 anchors, absurd stored
// settings. Nothing may crash, hang or touch freed memory (run it under AddressSanitizer).

#include "DrawingToolsFixture.h"

#include "document/NuboDocument.h"

#include <gtest/gtest.h>

namespace unity_DrawingToolsHostileTest {

namespace {

using namespace canvastest;

// Splits the fixture's click and drag into a separate press and release, so that a test can delete
// objects, reset tools or press keys while the button is still down.
class DrawingToolsHostileTest : public DrawingToolsTest {
protected:
    // Moves the clock on by 2000 before the button goes down, so two presses in a row are far
    // apart in time. The button stays down until Release, and a test that presses must also
    // release.
    void Press(POINT p)
    {
        headless->AdvanceClock(2000);
        Move(p);
        headless->MouseDown(Screen(p));
        Pump();
    }

    void Release(POINT p)
    {
        headless->MouseUp(Screen(p));
        Pump();
    }

    CZR_NuboToolUI_Draw* Pen() { return static_cast<CZR_NuboToolUI_Draw*>(canvas->GetToolObject(kToolDraw)); }
};

TEST_F(DrawingToolsHostileTest, PenPathDeletedInTheMiddleOfAHandleDrag)
{
    host.SelectTool(kToolDraw, false);
    Click(Win(1, 1));
    Press(Win(2, 1));
    Move(Win(2.3, 1.2));
    // A borrowed pointer, read while the handle drag is still running. It is handed to
    // DeleteObject and not used after that; the checks below ask the pen for its own pointer
    // instead.
    CZR_NuboObject* path = Pen()->GetPenPath();
    ASSERT_TRUE(path);
    Selection().DeselectAll();
    Page().DeleteObject(path, nullptr, nullptr);
    // The drag goes on as if nothing had happened: a move, a release and two keys all reach a pen
    // whose path has gone. Any pointer it kept to the path would be read here.
    Move(Win(2.5, 1.4));
    Release(Win(2.5, 1.4));
    canvas->OnVirtualKey(VK_LEFT);
    canvas->OnEnterKey();
    EXPECT_EQ(Pen()->GetPenPath(), nullptr);
    EXPECT_EQ(Layers(), 0u);
    // The pen must still be usable after losing its path: a click on the page starts a new one.
    Click(Win(3, 3));
    EXPECT_NE(Pen()->GetPenPath(), nullptr);
}

TEST_F(DrawingToolsHostileTest, UndoAndRedoResetTheToolsDuringDrags)
{
    // The document takes ownership of the history, so a plain pointer is kept to change its state
    // later. It stays good while the document holds that history.
    auto history = std::make_unique<StateHistory>();
    StateHistory* state = history.get();
    host.document->SetUndoHistory(std::move(history));
    struct Case {
        int tool;
        int undoState;
    };
    // Each case pairs a tool with the state the history reports during the reset. The page is
    // cleared before each, so no case builds on the last one's objects.
    for (const Case& c : {Case{kToolDraw, 1}, Case{kToolDraw, 2}, Case{kToolShapeStar, 1}, Case{kToolShapeRect, 2},
                          Case{kToolShapeSpiral, 1}, Case{kToolArrowNode, 1}}) {
        SCOPED_TRACE(testing::Message() << "tool " << c.tool << " state " << c.undoState);
        ClearPage();
        AddPath({{4, 4}, {5, 4}, {5, 5}});
        host.SelectTool(c.tool, false);
        Click(Win(1, 1));
        // The node tool is pressed on the middle anchor of the path just added, so it drags a
        // node. The other tools are pressed on a free spot.
        Press(c.tool == kToolArrowNode ? Win(5, 4) : Win(2, 2));
        Move(Win(2.5, 2.5));
        // What the main window does before an undo or a redo.
        state->state = c.undoState;
        canvas->ResetTools();
        state->state = 0;
        EXPECT_EQ(ToolData().shapeUnderConstruction, nullptr);
        // The button is still down after the reset. This move, the release and the Escape must not
        // bring the ended drag back, which the drag mode of 0 confirms.
        Move(Win(3, 3));
        Release(Win(3, 3));
        canvas->OnEscapeKey();
        EXPECT_EQ(canvas->GetDragMode(), 0);
    }
}

TEST_F(DrawingToolsHostileTest, TenThousandAnchors)
{
    // A zigzag of 10,000 anchors, continued, edited and finished by the pen.
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    auto sub = std::make_unique<CZR_NuboSubPath>();
    for (int i = 0; i < 10000; ++i) {
        // Rows of 500 anchors, 1.92 units apart, with rows 20 units apart and odd anchors 6 units
        // lower. Anchor 501 lies at x = 96 + 1.92 = 97.92 and y = 96 + 20 + 6 = 122.
        const double x = 96 + (i % 500) * 0.8 * 96 / 40, y = 96 + (i / 500) * 20 + (i % 2) * 6;
        if (i == 0)
            sub->MoveTo(x, y);
        else
            sub->LineTo(x, y);
    }
    sub->RecomputeBounds();
    shape->OwnPathList().AddSubPath(sub.release());
    shape->OwnPathList().UpdateBounds();
    // Kept before ownership moves through the base-class pointer to the page, as the checks below
    // need the path list.
    CZR_NuboObject* big = shape.get();
    std::unique_ptr<CZR_NuboObject> object = std::move(shape);
    ASSERT_TRUE(Page().AddObject(object, 0, nullptr));
    canvas->Redraw(1);
    const CZR_NuboPathNode* last = big->OwnPathList().SubPathAt(0)->LastNode();
    host.SelectTool(kToolDraw, false);
    // A pen click on the last anchor picks up the existing path rather than starting another. The
    // two clicks that follow then add two anchors: 10,000 + 2 = 10,002.
    Click(Win(last->x / 96, last->y / 96));
    ASSERT_EQ(Pen()->GetPenPath(), big);
    Click(Win(5, 7));
    Click(Win(4, 7));
    canvas->OnEnterKey();
    EXPECT_EQ(big->OwnPathList().CountAnchors(), 10002u);
    // The node tool selects all of them and nudges them as one step.
    host.SelectTool(kToolArrowNode, false);
    canvas->GetCurrentTool()->SelectAll();
    EXPECT_GT(Selection().GetNodeSelection().Count(), 9000u);
    const size_t pushed = host.pushed.size();
    canvas->OnVirtualKey(VK_RIGHT);
    EXPECT_EQ(host.pushed.size(), pushed + 1);
    canvas->OnVirtualKey(VK_DELETE);
    EXPECT_EQ(Layers(), 0u);
}

TEST_F(DrawingToolsHostileTest, AbsurdStoredSettings)
{
    CZR_NuboPreferences& p = GetNuboPreferences();
    p.shape_poly_corners = 1000000000;
    p.shape_star_pts = 1000000000;
    p.shape_star_radius = std::nan("");
    p.shape_rrect_radius = 1e300;
    p.spiralTurns = std::nan("");
    p.spiralDivergence = 1e-12;
    for (int tool : {kToolShapePolygon, kToolShapeStar, kToolShapeRectRounded, kToolShapeSpiral}) {
        SCOPED_TRACE(testing::Message() << "tool " << tool);
        host.SelectTool(tool, false);
        Drag({Win(3, 3), Win(3.5, 3.2), Win(4, 3.5)});
        canvas->GetToolObject(tool)->OnOptionChanged();
    }
    // With an ordinary number of turns the spiral can no longer be turned away because of the
    // turns, so the tiny divergence of 1e-12 is put to use by itself.
    p.spiralTurns = 3;
    host.SelectTool(kToolShapeSpiral, false);
    Drag({Win(3, 3), Win(3.5, 3.2), Win(4, 3.5)});
    canvas->Redraw(1);
}

} // namespace

} // namespace unity_DrawingToolsHostileTest
