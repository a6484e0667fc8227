// The node tool driven through the canvas window: hit tolerances at three zooms, Shift toggling,
// segment drags, bands, nudges, node deletion and the temporary entry over the pen tool.

#include "DrawingToolsFixture.h"

#include "document/NuboDocument.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace unity_NodeToolTest {

namespace {

using namespace canvastest;

class NodeToolTest : public DrawingToolsTest {
protected:
    void SetUp() override
    {
        DrawingToolsTest::SetUp();
        square = AddPath({{1, 1}, {2, 1}, {2, 2}, {1, 2}}, true);
        MSG message{};
        message.message = WM_CHAR;
        message.wParam = u'a';
        canvas->OnChar(message);
        ASSERT_EQ(canvas->GetCurrentToolNumber(), kToolArrowNode);
    }

    CZR_NuboPathNode* NodeAt(CZR_NuboObject* object, double x, double y)
    {
        for (auto* a : Anchors(object))
            if (std::fabs(a->x - x * 96) < 1e-6 && std::fabs(a->y - y * 96) < 1e-6)
                return a;
        return nullptr;
    }

    CZR_NuboObject* square = nullptr;
};

TEST_F(NodeToolTest, TolerancesAtThreeZooms)
{
    EXPECT_EQ(CZR_NuboToolUI_ArrowNode::NodeTolerance(1.0), 4.0);
    EXPECT_EQ(CZR_NuboToolUI_ArrowNode::SegmentTolerance(0.5), 2.0);
    EXPECT_EQ(CZR_NuboToolUI_ArrowNode::NodeTolerance(2.0), 2.0);
    EXPECT_EQ(CZR_NuboToolUI_ArrowNode::SegmentTolerance(4.0), 0.5);
    // Pixel offsets from the top-left corner, outside the square: above zoom 1 the reach stays
    // four pixels on screen, so the same offsets answer alike at every zoom.
    struct Case {
        int dx, dy;
        bool drags;
    };
    const Case cases[] = {{-3, -2, true}, {-2, -3, true}, {-4, 0, false}, {-3, -3, false}, {0, 0, true}};
    for (double zoom : {1.0, 2.0, 4.0}) {
        SetView(View{zoom, 0, 0, 0, 0});
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " offset " << c.dx << ", " << c.dy);
            Selection().DeselectAll();
            const POINT corner = Win(1, 1);
            const POINT press{corner.x + c.dx, corner.y + c.dy};
            Drag({press, POINT{press.x - 10, press.y - 10}});
            CZR_NuboPathNode* moved = NodeAt(square, 1 - 10 / (96 * zoom), 1 - 10 / (96 * zoom));
            EXPECT_EQ(moved != nullptr, c.drags);
            if (moved) {
                // Put it (and its twin closing the outline) back for the next case.
                for (auto* a : Anchors(square))
                    if (a->x < 96 && a->y < 96)
                        a->SetBoth(96, 96);
                square->OwnPathList().RecomputeAllBounds();
                square->OwnPathList().UpdateBounds();
            }
        }
    }
}

TEST_F(NodeToolTest, ShiftTogglesAndSegmentsMoveTheirAnchors)
{
    Click(Win(1, 1));
    headless->SetKeyState(VK_SHIFT, true);
    Click(Win(2, 1));
    EXPECT_EQ(Selection().GetNodeSelection().Count(), 2u);
    Click(Win(2, 1));
    EXPECT_EQ(Selection().GetNodeSelection().Count(), 1u);
    headless->SetKeyState(VK_SHIFT, false);
    // The bottom edge dragged half an inch down takes both its anchors along.
    const size_t pushed = host.pushed.size();
    Drag({Win(1.5, 2), Win(1.5, 2.25), Win(1.5, 2.5)});
    EXPECT_TRUE(NodeAt(square, 1, 2.5));
    EXPECT_TRUE(NodeAt(square, 2, 2.5));
    EXPECT_EQ(host.pushed.size(), pushed + 1);
    // A drag that never moves is no step.
    Drag({Win(2, 1)});
    EXPECT_EQ(host.pushed.size(), pushed + 1);
}

// A busy canvas comes to a press, its release and the pointer's moves after them at once: each is
// taken where it happened, not where the pointer has gone since.
TEST_F(NodeToolTest, PointerMessagesWaitingInTheQueueAreTakenWhereTheyHappened)
{
    Selection().DeselectAll();
    headless->AdvanceClock(2000);
    Move(Win(1, 1));
    headless->MouseDown(Screen(Win(1, 1)));
    headless->MouseUp(Screen(Win(1, 1)));
    headless->MoveMouse(Screen(Win(4, 4)));
    Pump();
    EXPECT_TRUE(Selection().Contains(square)) << "the click on the corner took it";
    EXPECT_EQ(Selection().GetNodeSelection().Count(), 1u);
    // A whole drag waiting: the corner ends where the button was let go.
    headless->AdvanceClock(2000);
    Move(Win(2, 2));
    headless->MouseDown(Screen(Win(2, 2)));
    headless->MoveMouse(Screen(Win(2.5, 2.25)));
    headless->MouseUp(Screen(Win(2.5, 2.25)));
    headless->MoveMouse(Screen(Win(4, 4)));
    Pump();
    EXPECT_TRUE(NodeAt(square, 2.5, 2.25));
    EXPECT_FALSE(NodeAt(square, 4, 4));
}

// The node marks are part of the picture while the node tool is in use: whatever draws the
// whole canvas again (a change elsewhere, the scroll bars, the mat, the tool taken again) shows
// them as the tool's own drawing left them.
TEST_F(NodeToolTest, EveryWholeRedrawKeepsTheNodeMarks)
{
    Click(Win(1, 1));
    ASSERT_TRUE(Selection().Contains(square));
    Move(Win(4, 4));
    // 9 x 9 pixels around each corner of the square, where the marks sit.
    auto marks = [&] {
        std::vector<COLORREF> pixels;
        for (auto [x, y] : {PointD{1, 1}, PointD{2, 1}, PointD{2, 2}, PointD{1, 2}}) {
            const POINT at = Win(x, y);
            for (int dy = -4; dy <= 4; ++dy)
                for (int dx = -4; dx <= 4; ++dx) {
                    COLORREF c = CLR_INVALID;
                    GetWindowPixel(canvasWindow, at.x + dx, at.y + dy, &c);
                    pixels.push_back(c);
                }
        }
        return pixels;
    };
    const std::vector<COLORREF> shown = marks();
    struct Case {
        const char* what;
        std::function<void()> redraw;
    };
    const Case cases[] = {
        {"Redraw(0)", [&] { canvas->Redraw(0); }},
        {"Redraw(1)", [&] { canvas->Redraw(1); }},
        {"Repaint", [&] { canvas->RepaintIfAttached(); }},
        {"scrolled", [&] { canvas->OnScrolled(); }},
        {"mat laid out again", [&] { canvas->SetMatSize(12, 12, kMatShownAsSet | kMatRedrawNow); }},
        {"tool taken again", [&] { canvas->SetTool(kToolArrowNode, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Something else on the screen first, so a redraw that leaves the marks out shows.
        canvas->SetTool(kToolArrow, true);
        ASSERT_NE(marks(), shown) << "the marks are not what the corners show without them";
        canvas->SetTool(kToolArrowNode, true);
        Move(Win(4.2, 4.2));
        c.redraw();
        EXPECT_EQ(marks(), shown);
        // The pointer passing over the page afterwards keeps them too.
        Move(Win(4, 4));
        EXPECT_EQ(marks(), shown);
    }
}

TEST_F(NodeToolTest, BandsSelectNodesOrOneObject)
{
    CZR_NuboObject* other = AddPath({{4, 1}, {5, 1}, {5, 2}});
    // A band over the top edge of the square selects its two anchors.
    Drag({Win(0.5, 0.5), Win(1.2, 1.2), Win(2.5, 1.5)});
    EXPECT_TRUE(Selection().Contains(square));
    EXPECT_FALSE(Selection().Contains(other));
    EXPECT_EQ(Selection().GetNodeSelection().Count(), 2u);
    // A click in the middle of the square (no node or segment near) is a tiny band: one object.
    Selection().DeselectAll();
    Click(Win(1.5, 1.5));
    EXPECT_EQ(Selection().Count(), 1u);
    EXPECT_TRUE(Selection().Contains(square));
    EXPECT_EQ(Selection().GetNodeSelection().Count(), 0u);
}

TEST_F(NodeToolTest, NudgesAreOneStepEach)
{
    Click(Win(2, 2));
    ASSERT_EQ(Selection().GetNodeSelection().Count(), 1u);
    const size_t pushed = host.pushed.size();
    canvas->OnVirtualKey(VK_LEFT);
    EXPECT_TRUE(NodeAt(square, 2 - 1.0 / 96, 2));
    headless->SetKeyState(VK_SHIFT, true);
    canvas->OnVirtualKey(VK_LEFT);
    headless->SetKeyState(VK_SHIFT, false);
    EXPECT_TRUE(NodeAt(square, 1.9 - 1.0 / 96, 2) || NodeAt(square, 2 - 1.0 / 96 - 0.1, 2));
    EXPECT_EQ(host.pushed.size(), pushed + 2);
    EXPECT_EQ(canvas->GetDragMode(), 0);
    // Kept: a nudge with nothing selected is still a "Move nodes" step.
    Selection().DeselectAll();
    canvas->OnVirtualKey(VK_UP);
    EXPECT_EQ(host.pushed.size(), pushed + 3);
}

TEST_F(NodeToolTest, DeleteRemovesNodesAndEmptiedObjects)
{
    CZR_NuboObject* line = AddPath({{4, 1}, {5, 1}});
    Click(Win(2, 2));
    const size_t pushed = host.pushed.size();
    canvas->OnVirtualKey(VK_DELETE);
    EXPECT_EQ(Anchors(square).size(), 4u);
    EXPECT_EQ(host.pushed.size(), pushed + 1);
    // A line losing an end has no outline left: it leaves the page in the same step.
    const size_t layers = Layers();
    Click(Win(4, 1));
    canvas->OnBackspaceKey();
    EXPECT_EQ(Layers(), layers - 1);
    EXPECT_EQ(host.pushed.size(), pushed + 2);
    (void)line;
}

TEST_F(NodeToolTest, ControlOverThePenEditsItsPathAndGivesItBack)
{
    MSG message{};
    message.message = WM_CHAR;
    message.wParam = u'p';
    canvas->OnChar(message);
    Click(Win(3, 3));
    Click(Win(4, 3));
    auto* pen = static_cast<CZR_NuboToolUI_Draw*>(canvas->GetToolObject(kToolDraw));
    CZR_NuboObject* path = pen->GetPenPath();
    ASSERT_TRUE(path);
    headless->SetKeyState(VK_CONTROL, true);
    canvas->OnVirtualKey(VK_CONTROL);
    ASSERT_EQ(canvas->GetCurrentToolNumber(), kToolArrowNode);
    // Drag the pen path's first anchor with Ctrl held: it is the path under edit.
    const size_t pushed = host.pushed.size();
    headless->AdvanceClock(2000);
    Move(Win(3, 3));
    headless->MouseDown(Screen(Win(3, 3)));
    Pump();
    EXPECT_EQ(ToolData().pathUnderEdit, path);
    Move(Win(3, 3.25));
    Move(Win(3, 3.5));
    headless->MouseUp(Screen(Win(3, 3.5)));
    Pump();
    EXPECT_EQ(host.pushed.size(), pushed + 1);
    EXPECT_NEAR(path->OwnPathList().SubPathAt(0)->FirstNode()->y, 3.5 * 96, 1.0);
    headless->SetKeyState(VK_CONTROL, false);
    canvas->OnKeyRelease();
    EXPECT_EQ(canvas->GetCurrentToolNumber(), kToolDraw);
    EXPECT_EQ(pen->GetPenPath(), path);
    EXPECT_EQ(ToolData().pathUnderEdit, nullptr);
    Click(Win(5, 3));
    canvas->OnEnterKey();
    EXPECT_EQ(Anchors(path).size(), 3u);
}

} // namespace

} // namespace unity_NodeToolTest
