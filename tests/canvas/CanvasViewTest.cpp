// Where the mat lies at a zoom and scroll, the conversions both ways, zooming and its bounds, and
// the pointer position the status bar is given.

#include "CanvasFixture.h"

#include "document/services/DrawSettings.h"

#include <cmath>
#include <limits>

namespace unity_CanvasViewTest {

namespace {

using namespace canvastest;

// The three origins lie on one line, 36 + 52 x zoom: a fixed margin of 36 pixels plus a part that
// scales with the view.
TEST_F(CanvasTest, OriginMovesWithTheZoom)
{
    struct Case {
        double zoom;
        int origin;
    };
    for (const Case& c : {Case{1.0, 88}, Case{2.0, 140}, Case{0.5, 62}}) {
        SCOPED_TRACE(c.zoom);
        Layout(12, 12, kMatShownAsSet, c.zoom);
        EXPECT_EQ(canvas->GetOriginX(), c.origin);
        EXPECT_EQ(canvas->GetOriginY(), c.origin);
        double x = 0, y = 0;
        canvas->DocumentToWindow(0, 0, x, y);
        EXPECT_DOUBLE_EQ(x, c.origin);
        // The canvas also passes its origin and zoom to the shared draw settings, which have to
        // agree with its own getters.
        EXPECT_DOUBLE_EQ(GetDrawSettings().canvasOriginX, c.origin);
        EXPECT_DOUBLE_EQ(GetDrawSettings().canvasZoom, c.zoom);
    }
}

TEST_F(CanvasTest, MatLayoutRoundsUpToWholeInchesAndTurnsWithTheOrientation)
{
    struct Case {
        double width, height;
        int flags;
        int wholeWidth, wholeHeight;
        double shownWidth;
    };
    // 8.5 counts as 9 whole inches, but an excess as small as 0.04 does not add another inch. The
    // shown width keeps the exact size, and the rotated row swaps both pairs of numbers.
    const Case cases[] = {
        {8.5, 11, kMatShownAsSet, 9, 11, 8.5},      {12, 12, kMatShownAsSet, 12, 12, 12},
        {12.04, 12, kMatShownAsSet, 12, 12, 12.04}, {12, 24, kMatRotated, 24, 12, 24},
        {12, 24, kMatShownAsSet, 12, 24, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " flags " << c.flags);
        Layout(c.width, c.height, c.flags);
        EXPECT_EQ(canvas->GetWholeWidth(), c.wholeWidth);
        EXPECT_EQ(canvas->GetWholeHeight(), c.wholeHeight);
        double shownWidth = 0, shownHeight = 0;
        canvas->GetDisplayedMatSize(shownWidth, shownHeight);
        EXPECT_DOUBLE_EQ(shownWidth, c.shownWidth);
    }
    Layout(8.5, 11, kMatShownAsSet);
    const RECT content = canvas->GetContentRect();
    EXPECT_EQ(content.left, 0);
    EXPECT_EQ(content.top, 0);
    // Built from the whole inches and not from 8.5: 9 x 96 + 104 = 968, and 11 x 96 + 104 = 1160
    // below.
    EXPECT_EQ(content.right, 968);
    EXPECT_EQ(content.bottom, 1160);
    int width = 0, height = 0;
    canvas->GetContentSize(width, height);
    // The content size adds 72 pixels to the rectangle, and the scroll extent is what remains of
    // that after the window's own size.
    EXPECT_EQ(width, 968 + 72);
    int extentX = 0, extentY = 0;
    canvas->GetScrollExtent(extentX, extentY);
    EXPECT_EQ(extentX, 968 + 72 - kClientWidth);
    EXPECT_EQ(extentY, 1160 + 72 - kClientHeight);

    // Material turns with flag 2 alone.
    canvas->SetMaterialSize(8, 10, kMatRotated);
    double materialWidth = 0, materialHeight = 0;
    canvas->GetDisplayedMaterialSize(materialWidth, materialHeight);
    EXPECT_DOUBLE_EQ(materialWidth, 10);
    EXPECT_DOUBLE_EQ(materialHeight, 8);
}

TEST_F(CanvasTest, SmallMatNeedsNoScrolling)
{
    Layout(3, 2, kMatShownAsSet);
    // Starts at -1 to show that zero is really written. The content is smaller than the window
    // here, and the difference must not come out negative.
    int extentX = -1, extentY = -1;
    canvas->GetScrollExtent(extentX, extentY);
    EXPECT_EQ(extentX, 0);
    EXPECT_EQ(extentY, 0);
}

TEST_F(CanvasTest, WindowAndDocumentConvertBothWays)
{
    // Covers a reduced view, the largest zoom and scroll offsets that differ between the axes, so
    // that a swapped axis would show.
    for (double zoom : {0.37, 1.0, 2.5, 100.0})
        for (auto [sx, sy] : {std::pair{0, 0}, std::pair{123, 45}, std::pair{5000, 7}}) {
            Layout(12, 24, kMatShownAsSet, zoom);
            host.SetScrollPosition(sx, sy);
            // One point lies left of the window and has fractions, so the conversions may neither
            // clamp nor round to whole pixels.
            for (auto [wx, wy] : {std::pair{0.0, 0.0}, std::pair{184.0, 184.0}, std::pair{-17.5, 599.25}}) {
                SCOPED_TRACE(testing::Message()
                             << "zoom " << zoom << " scroll " << sx << "," << sy << " at " << wx << "," << wy);
                double dx = 0, dy = 0, bx = 0, by = 0;
                canvas->WindowToDocument(wx, wy, dx, dy);
                canvas->DocumentToWindow(dx, dy, bx, by);
                EXPECT_NEAR(bx, wx, 1e-9);
                EXPECT_NEAR(by, wy, 1e-9);
            }
        }
    // The scroll offset is added once: one inch right of the origin at zoom 1, scrolled by 10.
    Layout(12, 12, kMatShownAsSet);
    host.SetScrollPosition(10, 0);
    double x = 0, y = 0;
    // Across, 174 + 10 scrolled = 184, less the origin of 88 leaves 96 pixels, which is one inch.
    // Down, nothing is scrolled and 184 is used as it stands.
    canvas->WindowToDocument(88 + 96 - 10, 88 + 96, x, y);
    EXPECT_DOUBLE_EQ(x, 1.0);
    EXPECT_DOUBLE_EQ(y, 1.0);
}

TEST_F(CanvasTest, FitZoomFitsTheMatWithItsMarginsIntoTheWindow)
{
    // Starts at zoom 3 to show that the result does not depend on the zoom in force.
    Layout(12, 6, kMatShownAsSet, 3.0);
    const double fit = canvas->ComputeFitZoom();
    // The narrower axis decides: (600 - 36) / (12 x 96 + 72 + 104).
    EXPECT_NEAR(fit, 564.0 / 1328.0, 1e-12);
    EXPECT_DOUBLE_EQ(canvas->GetZoom(), 1.0) << "computing leaves the view at zoom 1; the caller applies it";
    Layout(12, 6, kMatShownAsSet, fit);
    int width = 0, height = 0;
    canvas->GetContentSize(width, height);
    EXPECT_LE(width, kClientWidth + 36);
}

TEST_F(CanvasTest, ZoomAtPutsThePointInTheMiddle)
{
    Layout(12, 12, kMatShownAsSet);
    canvas->ZoomAt(2.0, 3.0, 4.0);
    EXPECT_DOUBLE_EQ(canvas->GetZoom(), 2.0);
    // The point lies at origin 140 plus 96 x 3 x 2 = 576 pixels, and half the window is taken off
    // to bring it to the middle.
    EXPECT_EQ(host.scrollX, 140 + 96 * 3 * 2 - kClientWidth / 2);
    EXPECT_EQ(host.scrollY, 140 + 96 * 4 * 2 - kClientHeight / 2);
    double x = 0, y = 0;
    canvas->WindowToDocument(kClientWidth / 2, kClientHeight / 2, x, y);
    EXPECT_DOUBLE_EQ(x, 3.0);
    EXPECT_DOUBLE_EQ(y, 4.0);
    int extentX = 0, extentY = 0;
    canvas->GetScrollExtent(extentX, extentY);
    // The host's scroll range has to follow the new zoom as well, or the position just set could
    // lie outside it.
    EXPECT_EQ(host.rangeX, extentX);
    // Near the origin the scroll stays at 0 rather than going negative.
    canvas->ZoomAt(1.0, 0.0, 0.0);
    EXPECT_EQ(host.scrollX, 0);
    EXPECT_EQ(host.scrollY, 0);
}

TEST_F(CanvasTest, ZoomToRectKeepsViewAndDocumentInsideTheZoomBounds)
{
    Layout(12, 12, kMatShownAsSet);
    // The document keeps a zoom of its own beside the canvas's, so both are checked after each
    // call.
    host.document->SetMatZoom(1.0);
    // An empty or flat band changes nothing.
    for (RECT empty : {RECT{10, 10, 10, 50}, RECT{10, 10, 50, 10}, RECT{50, 50, 10, 10}}) {
        canvas->ZoomToRect(empty);
        EXPECT_DOUBLE_EQ(canvas->GetZoom(), 1.0);
        EXPECT_DOUBLE_EQ(host.document->GetMatZoom(), 1.0);
    }
    // A band of 4 x 4 document pixels would need 125 or more: it shows at 100, as the document says.
    canvas->ZoomToRect(RECT{96, 96, 100, 100});
    EXPECT_DOUBLE_EQ(canvas->GetZoom(), 100.0);
    EXPECT_DOUBLE_EQ(host.document->GetMatZoom(), 100.0);
    // A band of two inches square fills the shorter side.
    canvas->ZoomToRect(RECT{0, 0, 192, 192});
    EXPECT_DOUBLE_EQ(canvas->GetZoom(), kClientHeight / 192.0);
    EXPECT_DOUBLE_EQ(host.document->GetMatZoom(), kClientHeight / 192.0);
    double x = 0, y = 0;
    canvas->WindowToDocument(kClientWidth / 2, kClientHeight / 2, x, y);
    // The tolerance is one document pixel, because the scroll position is a whole number and the
    // centre can fall between two.
    EXPECT_NEAR(x, 1.0, 1.0 / 96);
    EXPECT_NEAR(y, 1.0, 1.0 / 96);
}

TEST_F(CanvasTest, ZoomsThatTheViewCannotShowAreTakenAsOne)
{
    // Both sides of the range are covered: 0.01 is too small and 100.5 too large, while 100 itself
    // is accepted further down.
    for (double bad : {std::nan(""), 1e300, -2.0, 0.0, 0.01, 100.5, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(bad);
        canvas->SetZoom(bad);
        EXPECT_DOUBLE_EQ(canvas->GetZoom(), 1.0);
        // The same values also go in as mat sizes, where NaN or infinity must not become a
        // negative rectangle.
        canvas->SetMatSize(bad, bad, kMatShownAsSet);
        const RECT content = canvas->GetContentRect();
        EXPECT_GE(content.right, 0);
        EXPECT_GE(content.bottom, 0);
    }
    // A huge mat at the largest zoom stays inside an int.
    canvas->SetZoom(100.0);
    // 1e9 inches x 96 x 100 is 9.6e12 pixels, far above the 2.1e9 that a 32-bit int can hold; an
    // overflow could show as a negative size.
    canvas->SetMatSize(1e9, 1e9, kMatShownAsSet);
    int width = 0, height = 0;
    canvas->GetContentSize(width, height);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
}

TEST_F(CanvasTest, PointerPositionIsReportedInTheDocumentUnit)
{
    struct Case {
        int32_t unit;
        double shown;
    };
    for (const Case& c : {Case{kDocumentUnitsInches, 1.0}, Case{kDocumentUnitsMillimetres, 25.4},
                          Case{kDocumentUnitsCentimetres, 2.54}}) {
        SCOPED_TRACE(c.unit);
        host.document->SetUnits(c.unit);
        Layout(12, 12, kMatShownAsSet);
        // Drops what earlier moves and the layout may have reported, so that the last entry
        // belongs to this unit.
        host.positions.clear();
        // 184 = 88 + 96, one inch from the origin on both axes. The move arrives as a message, so
        // it has to be pumped before the host sees a position.
        headless->MoveMouseTo(canvasWindow, POINT{184, 184});
        Pump();
        ASSERT_FALSE(host.positions.empty());
        EXPECT_NEAR(host.positions.back().first, c.shown, 1e-9);
        EXPECT_NEAR(host.positions.back().second, c.shown, 1e-9);
    }
}

TEST_F(CanvasTest, PlacementPointsFollowTheVisibleMat)
{
    // A small mat lies wholly in the window: its centre and a quarter into it.
    Layout(4, 2, kMatShownAsSet);
    double x = 0, y = 0;
    // Without scrolling the whole 4 x 2 mat is in view, so its own size decides and the window's
    // does not.
    canvas->GetPlacementCentre(x, y);
    EXPECT_DOUBLE_EQ(x, 2.0);
    EXPECT_DOUBLE_EQ(y, 1.0);
    canvas->GetPlacementCorner(x, y);
    EXPECT_DOUBLE_EQ(x, 1.0);
    EXPECT_DOUBLE_EQ(y, 0.5);
    // A large one reaches beyond: the window's centre, and never closer than 0.3 inch to the origin.
    Layout(24, 24, kMatShownAsSet);
    canvas->GetPlacementCentre(x, y);
    // Half the window's width less the origin of 88 gives document pixels, and dividing by 96
    // makes them inches.
    EXPECT_DOUBLE_EQ(x, (kClientWidth / 2.0 - 88) / 96);
    canvas->GetPlacementCorner(x, y);
    EXPECT_DOUBLE_EQ(x, (kClientWidth / 4.0 - 88) / 96);
    EXPECT_DOUBLE_EQ(y, (kClientHeight / 4.0 - 88) / 96);
    // A quarter of one inch would be 0.25, which is under the limit, so both coordinates are
    // raised to 0.3.
    Layout(1, 1, kMatShownAsSet);
    canvas->GetPlacementCorner(x, y);
    EXPECT_DOUBLE_EQ(x, 0.3);
    EXPECT_DOUBLE_EQ(y, 0.3);
    Layout(24, 24, kMatShownAsSet);
    EXPECT_TRUE(canvas->IsDocumentPointVisible(1, 1));
    // At zoom 1 the point lies at 88 + 20 x 96 = 2008 pixels, on the mat but far to the right of
    // the window.
    EXPECT_FALSE(canvas->IsDocumentPointVisible(20, 1));
}

} // namespace

} // namespace unity_CanvasViewTest
