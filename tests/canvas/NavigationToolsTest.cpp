// The hand, ruler, lasso, zoom and zoom-out tools on a real canvas, driven by pointer and key
// input at zoom 1 without scroll and again at scroll (300, 200) and zoom 2.

#include "BarsFixture.h"

#include "document/NuboObjectShapeFreehand.h"

#include <gtest/gtest.h>

#include <cmath>

namespace unity_NavigationToolsTest {

namespace {

using namespace barstest;

// Runs the same gestures under different views, so that a tool mixing up pixels, scroll offset and
// zoomed inches gives a wrong result in at least one of them. Tests set the view before they drag,
// since Win() points are turned into pixels of the current view.
class CanvasNavigationToolsTest : public BarsTest {
protected:
    struct View {
        double zoom;
        int scrollX, scrollY;
    };

    void SetView(const View& v)
    {
        // The document and the canvas are told the zoom separately, and both must agree. The
        // extent follows from the new zoom, and the scroll position is set last, within that
        // extent.
        host.document->SetMatZoom(v.zoom);
        canvas->SetZoom(v.zoom);
        host.UpdateCanvasExtent();
        host.SetScrollPosition(v.scrollX, v.scrollY);
    }
};

TEST_F(CanvasNavigationToolsTest, HandDragsTheMatAndHandsOverWithCtrl)
{
    for (const View& v : {View{1.0, 0, 0}, View{2.0, 300, 200}}) {
        SCOPED_TRACE(v.zoom);
        SetView(v);
        host.SelectTool(kToolHand, false);
        // 50 pixels to the right scroll the view 50 back: 300 becomes 250, while 0 stays at 0
        // instead of going negative. The drag is level, so the vertical position must not change.
        Drag({POINT{300, 300}, POINT{320, 300}, POINT{350, 300}});
        EXPECT_EQ(host.scrollX, std::max(v.scrollX - 50, 0));
        EXPECT_EQ(host.scrollY, v.scrollY);
        EXPECT_EQ(canvas->GetDragMode(), 0);
        EXPECT_EQ(canvas->GetCursorKind(), 12);
    }
    // Ctrl over the chosen hand: the selection tool while held.
    host.SelectTool(kToolHand, false);
    // Setting the key state alone tells the canvas nothing; OnModifierKeys and OnKeyRelease are
    // called by hand to make it look at the keys.
    headless->SetKeyState(VK_CONTROL, true);
    canvas->OnModifierKeys(canvas->GetModifierFlags());
    EXPECT_EQ(canvas->GetCurrentToolNumber(), kToolArrow);
    headless->SetKeyState(VK_CONTROL, false);
    canvas->OnKeyRelease();
    EXPECT_EQ(canvas->GetCurrentToolNumber(), kToolHand);
    // Space over the selection tool pushes the hand; Ctrl then gives the zoom tool.
    host.SelectTool(kToolArrow, false);
    ASSERT_TRUE(canvas->OnSpaceKey());
    EXPECT_EQ(canvas->GetCurrentToolNumber(), kToolHand);
    headless->SetKeyState(VK_CONTROL, true);
    canvas->OnModifierKeys(canvas->GetModifierFlags());
    EXPECT_EQ(canvas->GetCurrentToolNumber(), kToolZoom);
    headless->SetKeyState(VK_CONTROL, false);
}

TEST_F(CanvasNavigationToolsTest, RulerReadoutsAndShiftSnapping)
{
    struct Snap {
        double degrees, expect;
    };
    // The turning point isn't halfway between two eighths but about 23 degrees past the one nearer
    // zero: 67.9 is 22.9 past 45 and still goes back to 45, while 68.0 goes on to 90. Negative
    // angles mirror this, so -22.9 gives 0 and -23.5 gives -45.
    for (const Snap& s : {Snap{22.7, 0}, Snap{67.9, 45}, Snap{68.0, 90}, Snap{-22.9, 0}, Snap{-23.5, -45},
                          Snap{170.0, 180}, Snap{-113.5, -135}, Snap{-112.5, -90}, Snap{0.0, 0}}) {
        // A point 2 away from (1, 1) in the given direction. The call changes x and y in place,
        // and the distance must still be 2 afterwards: snapping turns the line without shortening
        // it.
        double x = 1 + 2 * std::cos(s.degrees / 57.29577951308232), y = 1 + 2 * std::sin(s.degrees / 57.29577951308232);
        CZR_NuboToolUI_Ruler::SnapToEighths(1, 1, x, y);
        EXPECT_NEAR(std::atan2(y - 1, x - 1) * 57.29577951308232, s.expect, 1e-9) << s.degrees;
        EXPECT_NEAR(std::hypot(x - 1, y - 1), 2.0, 1e-9);
    }
    struct Case {
        View view;
        double x1, y1, x2, y2;
        // Start point, width by height, length and angle. From (1, 1) to (4, 5) that is 3 x 4,
        // length 5 and atan(4 / 3) = 53.13 degrees.
        const char16_t* texts[4];
    };
    // The second view shows only part of the mat: a drag of the same shape inside it.
    const Case cases[] = {
        {{1.0, 0, 0}, 1, 1, 4, 5, {u"1.00, 1.00 in", u"3.00 x 4.00 in", u"5.00 in", u"53.13"}},
        {{2.0, 300, 200}, 2, 1.5, 3.5, 3.5, {u"2.00, 1.50 in", u"1.50 x 2.00 in", u"2.50 in", u"53.13"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view.zoom);
        SetView(c.view);
        host.SelectTool(kToolRuler, false);
        // The point in the middle is level with the start, so a readout that stuck at that move
        // would show an angle of 0 and fail.
        Drag({Win(c.x1, c.y1), Win((c.x1 + c.x2) / 2, c.y1), Win(c.x2, c.y2)});
        HWND section = optionsBar->GetShownSection()->GetWindow();
        char16_t text[64] = {};
        for (int i = 0; i < 4; ++i) {
            // Controls 1941 to 1944 hold the four texts in the order of the array.
            GetWindowTextW(GetDlgItem(section, 1941 + i), text, 63);
            EXPECT_EQ(std::u16string(text), c.texts[i]) << i;
        }
        EXPECT_EQ(canvas->GetDragMode(), 0);
        // With Shift a 22.7-degree drag reads as horizontal.
        headless->SetKeyState(VK_SHIFT, true);
        const double r = 1.5, a = 22.7 / 57.29577951308232;
        // 22.7 degrees is below the turning point of about 23, so the angle drops to 0. Shift is
        // held for the whole drag, the release included.
        Drag({Win(c.x1, c.y1), Win(c.x1 + r * std::cos(a), c.y1 + r * std::sin(a))});
        headless->SetKeyState(VK_SHIFT, false);
        GetWindowTextW(GetDlgItem(section, 1944), text, 63);
        EXPECT_EQ(std::u16string(text), u"0.00");
    }
}

TEST_F(CanvasNavigationToolsTest, LassoSelectsInsideOrTouchingAndEscapeFinishes)
{
    CZR_NuboObject* a = AddRect(2, 1.5, 2.5, 2);
    CZR_NuboObject* b = AddRect(3, 1.5, 3.5, 2);
    CZR_NuboObject* c = AddRect(2.2, 2.6, 2.8, 3.2);
    canvas->Redraw(1);
    for (const View& v : {View{1.0, 0, 0}, View{2.0, 300, 200}}) {
        SCOPED_TRACE(v.zoom);
        SetView(v);
        host.SelectTool(kToolSelectLasso, false);
        // Around a and b, crossing c.
        const auto outline = {Win(1.8, 1.3), Win(3.8, 1.3), Win(3.8, 2.8), Win(1.8, 2.8), Win(1.8, 1.4)};
        Drag(outline);
        EXPECT_TRUE(Selection().Contains(a));
        EXPECT_TRUE(Selection().Contains(b));
        EXPECT_FALSE(Selection().Contains(c));
        EXPECT_EQ(canvas->strokeObject, nullptr);
        headless->SetKeyState(VK_SHIFT, true);
        Drag(outline);
        headless->SetKeyState(VK_SHIFT, false);
        EXPECT_TRUE(Selection().Contains(c));
        EXPECT_TRUE(Selection().Contains(a) && Selection().Contains(b)) << "inside ones stay with Shift";
        // Around nothing: the selection is cleared.
        Drag({Win(3.6, 2.9), Win(3.75, 2.9), Win(3.75, 3.1), Win(3.6, 3.1)});
        EXPECT_TRUE(Selection().IsEmpty());
        // Escape during the drag selects as a release would.
        headless->AdvanceClock(2000);
        // Sent step by step instead of through Drag, because Escape has to come between the last
        // move and the release. The loop up to x = 2.7 holds a, but not b, which starts at 3.
        headless->MouseDown(Screen(canvasWindow, Win(1.8, 1.3)));
        Pump();
        for (const POINT& p : {Win(2.7, 1.3), Win(2.7, 2.2), Win(1.8, 2.2)}) {
            headless->MoveMouse(Screen(canvasWindow, p));
            Pump();
        }
        canvas->OnEscapeKey();
        EXPECT_TRUE(Selection().Contains(a));
        EXPECT_FALSE(Selection().Contains(b));
        EXPECT_EQ(canvas->GetDragMode(), 0);
        // The drag is already over; this release lets the button up before the next view begins.
        headless->MouseUp(Screen(canvasWindow, Win(1.8, 2.2)));
        Pump();
    }
}

TEST_F(CanvasNavigationToolsTest, ZoomClicksBandsAndZoomOut)
{
    for (const View& v : {View{1.0, 0, 0}, View{2.0, 300, 200}}) {
        SCOPED_TRACE(v.zoom);
        SetView(v);
        host.SelectTool(kToolZoom, false);
        const POINT at = Win(3, 2);
        Drag({at});
        EXPECT_NEAR(host.document->GetMatZoom(), v.zoom * 1.2, 1e-9);
        ASSERT_FALSE(host.zoomCalls.empty());
        // The zoom centre is recorded in inches. One pixel at zoom 1 is 1/96, about 0.0104 inches,
        // so 0.02 leaves room for rounding to whole pixels.
        EXPECT_NEAR(host.zoomCalls.back().x, 3, 0.02);
        EXPECT_NEAR(host.zoomCalls.back().y, 2, 0.02);
        // An 8 x 8 pixel drag is a click.
        SetView(v);
        Drag({Win(3, 2), POINT{Win(3, 2).x + 8, Win(3, 2).y + 8}});
        EXPECT_NEAR(host.document->GetMatZoom(), v.zoom * 1.2, 1e-9);
        // With Alt a click zooms out.
        SetView(v);
        headless->SetKeyState(VK_MENU, true);
        Drag({Win(3, 2)});
        headless->SetKeyState(VK_MENU, false);
        // Zooming out multiplies by 0.8, which isn't the inverse of 1.2: in and out again would
        // end at 0.96 of the start.
        EXPECT_NEAR(host.document->GetMatZoom(), v.zoom * 0.8, 1e-9);
        // A 12 x 3 pixel band fills the window.
        SetView(v);
        const POINT start = Win(3, 2);
        Drag({start, POINT{start.x + 6, start.y + 1}, POINT{start.x + 12, start.y + 3}});
        // The band is 12 / zoom units wide: at zoom 1 that gives 600 / 12 = 50, at zoom 2 it gives
        // 600 / 6 = 100, just at the upper limit. The width alone makes it a band, as 3 pixels of
        // height are within a click's reach.
        EXPECT_NEAR(host.document->GetMatZoom(), std::min(100.0, 600.0 / (12.0 / v.zoom)), 1e-6);
        EXPECT_EQ(canvas->GetDragMode(), 0);
        // Escape during a band keeps the zoom.
        SetView(v);
        // The button is still down when Escape comes, and the release that follows must not apply
        // the 60 x 40 band after all.
        headless->MouseDown(Screen(canvasWindow, Win(3, 2)));
        Pump();
        headless->MoveMouse(Screen(canvasWindow, POINT{Win(3, 2).x + 60, Win(3, 2).y + 40}));
        Pump();
        canvas->OnEscapeKey();
        headless->MouseUp(Screen(canvasWindow, POINT{Win(3, 2).x + 60, Win(3, 2).y + 40}));
        Pump();
        EXPECT_DOUBLE_EQ(host.document->GetMatZoom(), v.zoom);
    }
    // The zoom section's readout follows the zoom tool.
    SetView(View{1.0, 0, 0});
    host.SelectTool(kToolZoom, false);
    Drag({Win(3, 2)});
    char16_t text[32] = {};
    GetWindowTextW(GetDlgItem(optionsBar->GetShownSection()->GetWindow(), 1935), text, 31);
    EXPECT_EQ(std::u16string(text), u"120 %");
    // Zoom-out: 0.22 gives 0.2, and 0.2 stays.
    host.SelectTool(kToolZoomOut, false);
    // At the 0.8 of an Alt click, 0.22 would come to 0.176; the tool stops at 0.2 instead, and a
    // second click stays there.
    SetView(View{0.22, 0, 0});
    Drag({Win(1, 1)});
    EXPECT_DOUBLE_EQ(host.document->GetMatZoom(), 0.2);
    Drag({Win(1, 1)});
    EXPECT_DOUBLE_EQ(host.document->GetMatZoom(), 0.2);
    // Shift or Alt over the zoom tool gives the zoom-out tool; Ctrl the selection tool.
    host.SelectTool(kToolZoom, false);
    headless->SetKeyState(VK_SHIFT, true);
    canvas->OnModifierKeys(canvas->GetModifierFlags());
    EXPECT_EQ(canvas->GetCurrentToolNumber(), kToolZoomOut);
    headless->SetKeyState(VK_SHIFT, false);
    // Brings the zoom tool back before Ctrl is tried, so each modifier is tested from the chosen
    // tool.
    canvas->OnKeyRelease();
    headless->SetKeyState(VK_CONTROL, true);
    canvas->OnModifierKeys(canvas->GetModifierFlags());
    EXPECT_EQ(canvas->GetCurrentToolNumber(), kToolArrow);
    headless->SetKeyState(VK_CONTROL, false);
    canvas->OnKeyRelease();
    EXPECT_EQ(canvas->GetCurrentToolNumber(), kToolZoom);
}

} // namespace

} // namespace unity_NavigationToolsTest
