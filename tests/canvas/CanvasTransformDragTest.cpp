// Transform drags of the selection: 45-degree moves, keeping the selection on the mat, scaling with
// flat sides and the smallest size, angle snapping and the rotation readout.

#include "CanvasFixture.h"

#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboObject.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace unity_CanvasTransformDragTest {

namespace {

using namespace canvastest;

// Fixture for driving the drag calls directly, with distances in inches and no pointer input.
// Snapping and keeping on the mat are off at the start, so a test turns on just the preference it
// is about. TearDown restores the five saved preferences.
class TransformDragTest : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        CZR_NuboPreferences& p = GetNuboPreferences();
        // Filled in the order in which the struct declares its members, so a member added there
        // needs its value at the same place here.
        saved = {p.snap_obj, p.snap_grid, p.snap_guide, p.keep_drag_objects_on_mat, p.angle_constrain};
        // Any of these could round a dragged position and hide the exact results the tests expect.
        p.snap_obj = p.snap_grid = p.snap_guide = false;
        p.keep_drag_objects_on_mat = false;
        Layout(6, 4, kMatShownAsSet);
    }

    void TearDown() override
    {
        CZR_NuboPreferences& p = GetNuboPreferences();
        p.snap_obj = saved.snapObj;
        p.snap_grid = saved.snapGrid;
        p.snap_guide = saved.snapGuide;
        p.keep_drag_objects_on_mat = saved.keepOnMat;
        p.angle_constrain = saved.constrain;
        // Released here too, so that a test that stops early while holding Shift does not leave it
        // down for the next one.
        headless->SetKeyState(VK_SHIFT, false);
        CanvasTest::TearDown();
    }

    // Selects one rectangle (inches) and saves its transform as a drag does when it begins.
    void SelectRect(double left, double top, double right, double bottom)
    {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        shape->OwnPathList().AddRectangle(ShapeRect{left * 96, top * 96, right * 96, bottom * 96});
        // Taken before the move, since the selection needs the object's address after the page has
        // been given the object.
        CZR_NuboObject* raw = shape.get();
        std::unique_ptr<CZR_NuboObject> object = std::move(shape);
        ASSERT_TRUE(host.document->GetCurrentPage()->AddObject(object, 0, nullptr));
        Selection().SelectSingle(raw);
        // Drags work from these saved transforms and not from the last position, so the calls
        // after one SelectRect do not add up. It must follow the selecting, or there would be no
        // transform of this rectangle to save.
        Selection().SaveTransforms();
        canvas->Redraw(1);
    }

    CZR_NuboSelection& Selection() { return host.document->GetCurrentPage()->GetSelection(); }

    // Left, top, width, height in inches.
    std::array<double, 4> Bounds()
    {
        NuboSelectionRect r;
        // The selection's bounds are in document pixels, 96 to the inch, while the drag calls take
        // inches.
        Selection().GetBounds(r, 0);
        return {r.x0 / 96, r.y0 / 96, (r.x1 - r.x0) / 96, (r.y1 - r.y0) / 96};
    }

    struct {
        bool snapObj, snapGrid, snapGuide, keepOnMat;
        double constrain;
    } saved{};
};

TEST_F(TransformDragTest, ShiftMoveSnapsTheDirectionToMultiplesOf45Degrees)
{
    struct Case {
        double degrees;
        double expected;
    };
    // The nearer multiple wins: 30 is past the halfway mark of 22.5 and goes to 45, while 20 falls
    // back to 0. The table also covers a negative angle and one that ends at 180.
    for (const Case& c : {Case{30, 45}, Case{20, 0}, Case{-30, -45}, Case{100, 90}, Case{160, 180}}) {
        SCOPED_TRACE(c.degrees);
        SelectRect(1, 1, 2, 2);
        const double rad = c.degrees * M_PI / 180, want = c.expected * M_PI / 180;
        // The target is where the selection's top left corner should go, here 2 inches away from
        // (1, 1). Bits 1 and 2 free the two axes and 1024 asks for the 45-degree direction. The
        // length is kept: at 30 degrees the corner ends at 1 + 2 x cos 45 = 2.414 on both axes.
        canvas->MoveDragTo(1 + 2 * std::cos(rad), 1 + 2 * std::sin(rad), 3 | 1024);
        const auto b = Bounds();
        EXPECT_NEAR(b[0], 1 + 2 * std::cos(want), 1e-6);
        EXPECT_NEAR(b[1], 1 + 2 * std::sin(want), 1e-6);
        host.document->GetCurrentPage()->SelectAll(false);
        Selection().DeselectAll();
    }
}

TEST_F(TransformDragTest, MoveFlagsChooseTheAxesAndTheReadoutShowsTheCorner)
{
    SelectRect(1, 1, 2, 2);
    canvas->MoveDragTo(3, 2.5, 1);
    auto b = Bounds();
    EXPECT_NEAR(b[0], 3, 1e-9);
    EXPECT_NEAR(b[1], 1, 1e-9);
    // The left edge is back at 1 although the call before moved it to 3, because the move starts
    // again from the saved transform.
    canvas->MoveDragTo(3, 2.5, 2);
    b = Bounds();
    EXPECT_NEAR(b[0], 1, 1e-9);
    EXPECT_NEAR(b[1], 2.5, 1e-9);
    ASSERT_FALSE(host.statusTexts.empty());
    // The readout gives the corner that was reached, not the requested point (3, 2.5).
    EXPECT_EQ(host.statusTexts.back(), u"1.00,2.50");
}

TEST_F(TransformDragTest, KeepOnMatStopsAtTheFarEdge)
{
    GetNuboPreferences().keep_drag_objects_on_mat = true;
    SelectRect(1, 1, 2, 2);
    struct Case {
        double x, y, left, top;
    };
    // The 6 x 4 inch mat: the selection may leave it only until its far edge meets the mat's edge.
    for (const Case& c : {Case{-5, 1, -1, 1}, Case{10, 1, 6, 1}, Case{1, -3, 1, -1}, Case{1, 9, 1, 4}}) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        // For the 1-inch square the left edge may run from -1 to 6 and the top from -1 to 4. A
        // request for x = -5 stops at -1, where the right edge touches the mat's left edge at 0.
        canvas->MoveDragTo(c.x, c.y, 3);
        const auto b = Bounds();
        EXPECT_NEAR(b[0], c.left, 1e-9);
        EXPECT_NEAR(b[1], c.top, 1e-9);
    }
}

TEST_F(TransformDragTest, ScalingTable)
{
    struct Case {
        const char* what;
        double top, bottom; // of the 1-inch-wide rectangle at x 1
        // Growth in inches, added to the width and the height: 1 + 0.5 gives 1.5.
        double gr, gb;
        bool keep;
        int bits;
        double width, height;
    };
    // The flat row has no height to form a ratio with, so it stays at 0 even with keep set. In the
    // second row the height follows the width, 2 x 1.5 = 3. In the fourth, 1 - 5 = -4 is held at
    // 0.005 instead of turning the shape over. With 1024 the growth counts on both sides, 1 + 2 x
    // 0.5 = 2.
    const Case cases[] = {
        {"flat selection scales only its width", 1, 1, 0.5, 0.5, true, 16, 1.5, 0},
        {"right-middle keeps proportions by the start ratio", 1, 3, 0.5, 0, true, 16, 1.5, 3},
        {"bottom-right free", 1, 2, 0.5, 1, false, 128, 1.5, 2},
        {"never below 0.005 inch", 1, 2, -5, -5, false, 128, 0.005, 0.005},
        {"about the centre both sides grow", 1, 2, 0.5, 0.5, false, 128 | 1024, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SelectRect(1, c.top, 2, c.bottom);
        canvas->ScaleDragBy(0, 0, c.gr, c.gb, c.keep, c.bits);
        const auto b = Bounds();
        EXPECT_NEAR(b[2], c.width, 1e-6);
        EXPECT_NEAR(b[3], c.height, 1e-6);
        Selection().DeselectAll();
    }
}

TEST_F(TransformDragTest, LeftHandlesKeepTheRightEdge)
{
    SelectRect(1, 1, 2, 2);
    // Growth is positive here as well; bit 8 makes the left edge travel, from 1 to 0.5.
    canvas->ScaleDragBy(0, 0, 0.5, 0, false, 8);
    const auto b = Bounds();
    EXPECT_NEAR(b[0] + b[2], 2, 1e-6);
    EXPECT_NEAR(b[2], 1.5, 1e-6);
}

TEST_F(TransformDragTest, ScaleByFactorRoundsToTheGridNeverToZero)
{
    CZR_NuboPreferences& p = GetNuboPreferences();
    // Kept locally, because the fixture does not save the grid spacing.
    const double spacing = p.user_grid_hdistance;
    p.snap_grid = true;
    struct Case {
        double spacing, factor, width;
    };
    // With a spacing of 0.5 a width of 1.4 rounds to 1.5, and 0.1 would round to 0 and gets the
    // smallest size of 0.005 instead. A spacing of zero or less cannot be rounded to, so the width
    // stays at 1.4.
    for (const Case& c : {Case{0.5, 1.4, 1.5}, Case{0.0, 1.4, 1.4}, Case{-1.0, 1.4, 1.4}, Case{0.5, 0.1, 0.005}}) {
        SCOPED_TRACE(testing::Message() << c.spacing << " x " << c.factor);
        p.user_grid_hdistance = c.spacing;
        SelectRect(1, 1, 2, 2);
        canvas->ScaleByFactor(c.factor, c.factor, false, 128);
        EXPECT_NEAR(Bounds()[2], c.width, 1e-6);
        Selection().DeselectAll();
    }
    p.user_grid_hdistance = spacing;
}

TEST_F(TransformDragTest, RotationSnapsTowardZeroAndShowsItsReadout)
{
    GetNuboPreferences().angle_constrain = 15;
    SelectRect(1, 1, 2, 2);
    headless->SetKeyState(VK_SHIFT, true);
    struct Case {
        double constrain, degrees, expected;
    };
    // 37.9 / 15 is about 2.5 steps and gives 30, where rounding to the nearest would give 45; the
    // negative case gives -30, where rounding down would give -45. A step of 0, 0.5 or below zero
    // leaves the angle as it is.
    for (const Case& c :
         {Case{15, 37.9, 30}, Case{15, -37.9, -30}, Case{0, 37.9, 37.9}, Case{0.5, 37.9, 37.9}, Case{-15, 20, 20}}) {
        SCOPED_TRACE(testing::Message() << c.constrain << " / " << c.degrees);
        GetNuboPreferences().angle_constrain = c.constrain;
        // The angle is the start angle less the vector's: a vector at -a degrees turns by a.
        const double rad = -c.degrees * M_PI / 180;
        canvas->RotateDragTo(std::cos(rad), std::sin(rad), 1);
        EXPECT_NEAR(canvas->GetLastRotation(), c.expected, 1e-6);
    }
    headless->SetKeyState(VK_SHIFT, false);
    // The vector points to -90 degrees, so the turn is 90. The readout counts the other way round
    // and shows 360 - 90 = 270.
    canvas->RotateDragTo(0, -1, 1);
    EXPECT_NEAR(canvas->GetLastRotation(), 90, 1e-9);
    ASSERT_FALSE(host.otherStatusTexts.empty());
    EXPECT_EQ(host.otherStatusTexts.back(), u"Rotate (270.00)");
}

TEST_F(TransformDragTest, HostileValuesLeaveTheSelectionAlone)
{
    SelectRect(1, 1, 2, 2);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN fails every ordered comparison, so a minimum or maximum alone would not hold it back,
    // and one such value in a transform would spread to the bounds.
    canvas->MoveDragTo(nan, 1, 3);
    canvas->MoveDragTo(inf, inf, 3 | 1024);
    canvas->ScaleDragBy(0, 0, nan, 1, false, 128);
    canvas->ScaleByFactor(inf, 1, false, 128);
    canvas->RotateDragTo(nan, 0, 1);
    canvas->RotateByAngle(inf);
    const auto b = Bounds();
    EXPECT_NEAR(b[0], 1, 1e-9);
    EXPECT_NEAR(b[2], 1, 1e-9);
}

} // namespace

} // namespace unity_CanvasTransformDragTest
