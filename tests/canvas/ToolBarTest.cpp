// The tool bar on the headless window system's clock: presses select at once, a press held past
// 250 ms opens a grouped button's flyout beside it, a release on a row picks that row's tool, and
// the main window's SetCurrentTool lights the right button.

#include "BarsFixture.h"

#include "platform/window/WindowBackend.h"

#include <cairo.h>
#include <gtest/gtest.h>

namespace unity_ToolBarTest {

namespace {

using namespace barstest;

class CanvasToolBarTest : public BarsTest {
protected:
    HWND Button(int item) { return GetDlgItem(toolBar->GetWindow(), item); }

    POINT ButtonCentre(int item)
    {
        RECT r{};
        ::GetClientRect(Button(item), &r);
        return Screen(Button(item), POINT{r.right / 2, r.bottom / 2});
    }

    // Presses the button, holds it for the time, then releases at the screen point.
    void Hold(int item, int milliseconds, POINT release)
    {
        headless->AdvanceClock(2000);
        headless->MouseDown(ButtonCentre(item));
        Pump();
        headless->AdvanceClock(static_cast<uint64_t>(milliseconds));
        Pump();
        headless->MoveMouse(release);
        Pump();
        headless->MouseUp(release);
        Pump();
    }

    CZR_NuboToolsExtrasDialog* Flyout(int type) { return toolBar->GetButton(type)->GetFlyout(); }
};

TEST_F(CanvasToolBarTest, HoldingTheTextButtonOpensItsFlyoutBesideIt)
{
    headless->AdvanceClock(2000);
    headless->MouseDown(ButtonCentre(1078));
    Pump();
    // The tool changes at the press, before any flyout.
    ASSERT_FALSE(host.selectedTools.empty());
    EXPECT_EQ(host.selectedTools.back(), kToolText);
    CZR_NuboToolsExtrasDialog* flyout = Flyout(2);
    ASSERT_TRUE(flyout && flyout->GetWindow());
    headless->AdvanceClock(240);
    Pump();
    EXPECT_FALSE(IsWindowVisible(flyout->GetWindow())) << "opened before 250 ms";
    headless->AdvanceClock(20);
    Pump();
    ASSERT_TRUE(IsWindowVisible(flyout->GetWindow()));
    RECT button{}, opened{};
    ::GetWindowRect(Button(1078), &button);
    ::GetWindowRect(flyout->GetWindow(), &opened);
    EXPECT_EQ(opened.left, button.right);
    EXPECT_EQ(opened.top, button.top);
    EXPECT_EQ(opened.right - opened.left, 200);
    EXPECT_EQ(opened.bottom - opened.top, 4 * 28);
    EXPECT_EQ(GetCapture(), flyout->GetWindow());

    // A release on the fourth row picks the arched-text tool, whose icon the button then shows.
    const POINT row4 = Screen(flyout->GetWindow(), POINT{60, 3 * 28 + 14});
    headless->MoveMouse(row4);
    Pump();
    EXPECT_EQ(flyout->GetHoverRow(), 3);
    headless->MouseUp(row4);
    Pump();
    EXPECT_FALSE(IsWindowVisible(flyout->GetWindow()));
    EXPECT_EQ(host.selectedTools.back(), kToolTextArch);
    CZR_NuboToolsButton* text = toolBar->GetButton(2);
    ASSERT_TRUE(text->GetCurrentEntry());
    EXPECT_EQ(text->GetCurrentEntry()->iconId, 845u);
    EXPECT_EQ(text->GetCurrentToolId(), kToolTextArch);
    EXPECT_TRUE(text->IsSelected());
    EXPECT_EQ(toolBar->GetCurrentButton(), text);
    // The next short press selects the arched-text tool again, without a flyout.
    Hold(1078, 100, ButtonCentre(1078));
    EXPECT_EQ(host.selectedTools.back(), kToolTextArch);
    EXPECT_FALSE(IsWindowVisible(flyout->GetWindow()));
}

TEST_F(CanvasToolBarTest, ShortClicksAndReleasesOffTheRows)
{
    struct Case {
        const char* what;
        int holdMs;
        int releaseRowY; // in the flyout's client pixels
        int expectTool;
    };
    const Case cases[] = {
        {"a 100 ms click opens nothing", 100, -1000, kToolShapeRect},
        {"released above the rows", 400, -5, kToolShapeRect},
        {"released below the rows", 400, 7 * 28 + 3, kToolShapeRect},
        {"released beside the flyout at the star row's height", 400, 5 * 28 + 10, kToolShapeStar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.SelectTool(kToolArrow, false);
        toolBar->GetButton(21)->SetCurrentEntry(toolBar->GetButton(21)->GetEntries().front().get());
        CZR_NuboToolsExtrasDialog* flyout = Flyout(21);
        POINT release = ButtonCentre(1090);
        if (c.releaseRowY != -1000) {
            RECT button{};
            ::GetWindowRect(Button(1090), &button);
            // The flyout opens at the button's top-right: rows start at its top.
            release = POINT{button.right + 260, button.top + c.releaseRowY};
        }
        Hold(1090, c.holdMs, release);
        EXPECT_FALSE(IsWindowVisible(flyout->GetWindow()));
        EXPECT_EQ(host.selectedTools.back(), c.expectTool);
        EXPECT_EQ(host.document->GetToolData().toolCode, c.expectTool);
    }
    // "Star" lights the shape button with the star's icon.
    CZR_NuboToolsButton* shapes = toolBar->GetButton(21);
    EXPECT_TRUE(shapes->IsSelected());
    EXPECT_EQ(shapes->GetCurrentEntry()->iconId, 823u);
    EXPECT_FALSE(toolBar->GetButton(0)->IsSelected());
    EXPECT_EQ(optionsBar->GetShownNumber(), 19);
}

TEST_F(CanvasToolBarTest, SingleEntryButtonsNeverOpenAFlyout)
{
    for (int type : {0, 1, 6, 8, 9, 10, 13, 14, 15, 16, 17, 18, 19, 28}) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(toolBar->GetButton(type)->HasFlyout());
        EXPECT_EQ(toolBar->GetButton(type)->GetFlyout(), nullptr);
    }
    Hold(1079, 600, ButtonCentre(1079));
    EXPECT_EQ(host.selectedTools.back(), kToolHand);
}

TEST_F(CanvasToolBarTest, SetCurrentToolLightsTheButtonOfEachToolNumber)
{
    struct Case {
        int tool;
        int buttonType;
    };
    const Case cases[] = {{0, 0},   {1, 1},   {2, 2},   {3, 2},   {4, 2},   {29, 2},  {6, 6},   {7, 7},
                          {8, 8},   {9, 9},   {10, 10}, {11, 11}, {13, 13}, {14, 14}, {15, 15}, {16, 16},
                          {17, 17}, {18, 18}, {19, 19}, {20, 20}, {21, 21}, {22, 21}, {23, 21}, {25, 21},
                          {26, 21}, {27, 21}, {30, 21}, {28, 28}, {5, 0},   {12, 0},  {99, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        toolBar->SetCurrentTool(c.tool);
        CZR_NuboToolsButton* expected = toolBar->GetButton(c.buttonType);
        EXPECT_EQ(toolBar->GetCurrentButton(), expected);
        EXPECT_TRUE(expected->IsSelected());
        int lit = 0;
        for (int type : {0, 1, 2, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 28})
            lit += toolBar->GetButton(type)->IsSelected() ? 1 : 0;
        EXPECT_EQ(lit, 1);
        if (expected->HasFlyout() && c.tool < 31 && c.tool != 5 && c.tool != 12) {
            EXPECT_EQ(expected->GetCurrentToolId(), c.tool);
        }
    }
    // The zoom-out and crop buttons have no place on the bar.
    EXPECT_EQ(toolBar->GetButton(7)->GetWindow(), nullptr);
    EXPECT_EQ(toolBar->GetButton(20)->GetWindow(), nullptr);
    // Choosing a tool a button does not hold changes nothing.
    const size_t before = host.selectedTools.size();
    toolBar->GetButton(2)->ChooseEntry(kToolShapeStar);
    EXPECT_EQ(host.selectedTools.size(), before);
}

TEST_F(CanvasToolBarTest, ButtonsDrawTheirIconAndFramesOnTheGreyBar)
{
    host.SelectTool(kToolShapeStar, false);
    Pump();
    UpdateWindow(toolBar->GetWindow());
    Pump();
    HWND shapes = Button(1090);
    COLORREF corner = CLR_INVALID;
    ASSERT_TRUE(GetWindowPixel(toolBar->GetWindow(), 2, 300, &corner));
    EXPECT_EQ(corner, RGB(204, 204, 204));
    // The star's outline shows inside the icon square of the shape button.
    int dark = 0;
    for (int y = 4; y < 20; ++y)
        for (int x = 4; x < 20; ++x) {
            COLORREF c = CLR_INVALID;
            if (GetWindowPixel(shapes, x, y, &c) && GetRValue(c) < 80 && GetGValue(c) < 80)
                ++dark;
        }
    EXPECT_GT(dark, 10);
}

TEST_F(CanvasToolBarTest, AtAScreensScaleTheFlyoutsRowsAreDrawnAtItsPixels)
{
    constexpr int kScale = 2;
    HWND root = GetAncestor(toolBar->GetWindow(), GA_ROOT);
    struct Back {
        HeadlessBackend* backend;
        HWND window;
        ~Back()
        {
            backend->SetSurfaceScale(1);
            TopLevelScaleChanged(window);
        }
    } restore{headless, root};
    headless->SetSurfaceScale(kScale);
    TopLevelScaleChanged(root);
    Pump();
    // Held open: the text tools' rows, each an icon and a label.
    headless->AdvanceClock(2000);
    headless->MouseDown(ButtonCentre(1078));
    Pump();
    // The flyout, made at scale 1 with the bar, is a window of its own: it moves to the new scale
    // by itself and opens with its rows made again at it.
    CZR_NuboToolsExtrasDialog* flyout = Flyout(2);
    ASSERT_TRUE(flyout && flyout->GetWindow());
    HWND top = GetAncestor(flyout->GetWindow(), GA_ROOT);
    TopLevelScaleChanged(top);
    headless->AdvanceClock(300);
    Pump();
    ASSERT_TRUE(IsWindowVisible(flyout->GetWindow()));
    UpdateWindow(flyout->GetWindow());
    cairo_surface_t* shown = TopLevelSurface(top);
    ASSERT_NE(shown, nullptr);
    cairo_surface_flush(shown);
    POINT origin{0, 0};
    ClientToScreen(flyout->GetWindow(), &origin);
    RECT frame{};
    GetWindowRect(top, &frame);
    auto at = [&](int x, int y) {
        return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(shown) +
                                                 static_cast<size_t>(y) * cairo_image_surface_get_stride(shown))[x] &
               0xFFFFFF;
    };
    // Over the first row: the blocks of four pixels a unit that hold the label's or the icon's
    // edges are not four equal pixels, as they are in a picture of units shown doubled.
    const int ox = (origin.x - frame.left) * kScale, oy = (origin.y - frame.top) * kScale;
    const uint32_t background = at(ox + 2 * 190, oy + 2 * 2);
    int inked = 0, uneven = 0;
    for (int y = 1; y < CZR_NuboToolsExtrasDialog::kRowHeight - 1; ++y)
        for (int x = 8; x < 180; ++x) {
            const int dx = ox + x * kScale, dy = oy + y * kScale;
            const uint32_t a = at(dx, dy), b = at(dx + 1, dy), c = at(dx, dy + 1), d = at(dx + 1, dy + 1);
            const bool even = a == b && a == c && a == d;
            if (even && a == background)
                continue;
            ++inked;
            uneven += !even;
        }
    ASSERT_GT(inked, 50) << "no label on the row";
    EXPECT_GT(uneven, inked / 4) << "the row is made of 2x2 blocks (" << uneven << " of " << inked << ")";
    headless->MouseUp(ButtonCentre(1078));
    Pump();
}

} // namespace

} // namespace unity_ToolBarTest
