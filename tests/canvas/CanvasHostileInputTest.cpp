// Input the canvas must survive: extreme positions, zooms from a damaged file, and events in an
// order no real device sends. Afterwards one consistent tool stack, no pending action and no
// number that is not a number in the view. (Also run under AddressSanitizer.)

#include "CanvasFixture.h"

#include "document/NuboObject.h"

#include <cmath>
#include <limits>

namespace unity_CanvasHostileInputTest {

namespace {

using namespace canvastest;

// Feeds the canvas bad input through window messages and direct calls, then checks only what is
// left behind. Both tests finish in ExpectConsistent, which compares the tool stack with the
// document, the use counts and the undo actions, and looks for numbers that are not finite. The
// first test checks once after all zooms, the second after each base tool. Canvas and host live
// through the whole test, so a leftover from one round is carried into the next.
class CanvasHostileTest : public CanvasTest {
protected:
    // Narrowing to 16 bits first keeps a negative x from spilling its sign into y's half: At(-1,
    // 0) gives 0x0000FFFF.
    LPARAM At(int x, int y)
    {
        return static_cast<LPARAM>(static_cast<uint32_t>(static_cast<uint16_t>(x)) |
                                   (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
    }

    void ExpectConsistent()
    {
        const std::vector<int>& stack = canvas->GetToolStack();
        // Fatal because front() needs an entry. It leaves only this helper, and the calling test
        // goes on.
        ASSERT_EQ(stack.size(), 1u);
        EXPECT_EQ(stack.front(), host.document->GetToolData().toolCode);
        EXPECT_EQ(canvas->GetCurrentToolNumber(), stack.front());
        EXPECT_EQ(canvas->GetCurrentTool(), canvas->GetToolObject(stack.front()));
        // Numbers without a tool object are skipped. A push that was never released would show as
        // a count of 1 on a tool that is not the base.
        for (int n = 0; n <= kToolLast; ++n)
            if (CZR_NuboToolUI* tool = canvas->GetToolObject(n)) {
                EXPECT_EQ(tool->GetUseCount(), n == stack.front() ? 1 : 0) << "tool " << n;
            }
        EXPECT_EQ(canvas->GetDragState().GetPendingAction(), nullptr);
        // An action is either deleted or handed to the undo list. A leak makes the left side
        // larger, a double delete makes it smaller.
        EXPECT_EQ(host.actions.made, host.actions.deleted + static_cast<int>(host.pushed.size()));
        EXPECT_TRUE(std::isfinite(canvas->GetZoom()));
        double x = 0, y = 0;
        canvas->WindowToDocument(32767, -32767, x, y);
        EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
        for (const auto& [px, py] : host.positions)
            EXPECT_TRUE(std::isfinite(px) && std::isfinite(py));
        int w = 0, h = 0;
        canvas->GetContentSize(w, h);
        EXPECT_GE(w, 0);
        EXPECT_GE(h, 0);
    }
};

TEST_F(CanvasHostileTest, ExtremePositionsAndDamagedZoomsLeaveASaneView)
{
    // NaN fails every ordered comparison, so a range check that only asks "too small?" and "too
    // large?" lets it through.
    const double zooms[] = {std::nan(""), 1e300, -1e300, std::numeric_limits<double>::infinity(), 100.0, 0.0100001};
    const int positions[] = {-32768, -32767, 0, 32767};
    for (double zoom : zooms) {
        host.document->SetMatZoom(zoom);
        canvas->SetZoom(host.document->GetMatZoom());
        canvas->ZoomAt(zoom, zoom, zoom);
        // The width is 4294967294, which a 32-bit int cannot hold.
        canvas->ZoomToRect(RECT{-2147483647, -2147483647, 2147483647, 2147483647});
        for (int x : positions)
            for (int y : positions) {
                for (UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
                    SendMessageW(canvasWindow, message, MK_LBUTTON, At(x, y));
                // With x at 0 and an infinite zoom the product is NaN, so the caret gets that as
                // well.
                canvas->SetCaretBounds(x * zoom, y, zoom, -zoom);
                RECT r = canvas->DocumentRectToWindow(zoom, -zoom, x * 1e300, y);
                (void)r;
            }
        // The largest positive wheel delta is no whole number of notches: 273 times 120 leaves 7.
        SendMessageW(canvasWindow, WM_MOUSEWHEEL, MAKEWPARAM(0, 32767), At(32767, 32767));
    }
    ExpectConsistent();
}

TEST_F(CanvasHostileTest, EventsOutOfOrderLeaveOneToolStack)
{
    for (int base : {kToolArrow, kToolZoomOut, kToolText}) {
        host.SelectTool(base, false);
        SetFocus(canvasWindow);
        // Up without down, two downs, a double click without clicks.
        SendMessageW(canvasWindow, WM_LBUTTONUP, 0, At(10, 10));
        SendMessageW(canvasWindow, WM_LBUTTONDOWN, MK_LBUTTON, At(10, 10));
        SendMessageW(canvasWindow, WM_LBUTTONDOWN, MK_LBUTTON, At(12, 10));
        SendMessageW(canvasWindow, WM_LBUTTONDBLCLK, MK_LBUTTON, At(12, 10));
        // Space pressed while a drag is going, released twice; pushes and pops without their pair.
        SendMessageW(canvasWindow, WM_KEYDOWN, VK_SPACE, 0);
        // Bit 30 says that the key was already down, as in auto-repeat.
        SendMessageW(canvasWindow, WM_KEYDOWN, VK_SPACE, 0x40000000);
        canvas->PushZoomTool();
        canvas->PushNodeTool();
        SendMessageW(canvasWindow, WM_KEYUP, VK_SPACE, 0);
        SendMessageW(canvasWindow, WM_KEYUP, VK_SPACE, 0);
        SendMessageW(canvasWindow, WM_SYSKEYUP, VK_MENU, 0);
        canvas->PopTemporaryTool();
        SendMessageW(canvasWindow, WM_LBUTTONUP, 0, At(12, 10));
        // Gestures nothing feeds, in the wrong order.
        canvas->OnZoomGestureEnd(0, 0, 1.0, 0);
        canvas->BeginZoomGesture(0, 0, 2.0, 0);
        canvas->BeginZoomGesture(0, 0, 2.0, 0);
        canvas->OnZoomGestureEnd(0, 0, 1.0, 0);
        canvas->OnZoomGestureEnd(0, 0, 1.0, 0);
        // Drags begun twice, committed and ended without a drag.
        canvas->GetDragState().CommitDrag();
        canvas->GetDragState().EndDrag();
        canvas->BeginDrag(1, host.NewUndoAction(0, 0), 0, 0);
        // Finds the first drag's action still pending and has to delete it, or the tally in
        // ExpectConsistent fails.
        canvas->BeginDrag(1, host.NewUndoAction(0, 0), std::nan(""), 1e300);
        // Without a counted change CommitDrag would push nothing. The second commit below must not
        // push again.
        CountObjectChange();
        canvas->GetDragState().CommitDrag();
        canvas->GetDragState().CommitDrag();
        canvas->GetDragState().EndDrag();
        canvas->GetDragState().EndDrag();
        canvas->ReleaseMouse();
        SCOPED_TRACE(base);
        ExpectConsistent();
    }
    // One per base tool: six actions made, three deleted as stale, three pushed.
    EXPECT_EQ(host.pushed.size(), 3u);
}

} // namespace

} // namespace unity_CanvasHostileInputTest
