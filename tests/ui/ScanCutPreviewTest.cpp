// The scan-and-cut view: handles hit within half a handle at the zoom, Shift drags that move one
// picture pixel per screen pixel, the zoom floor, the fit of a large picture, the loupe centred on
// the dragged handle, and a picture too large to show refused.

#include "tests/ui/UiTestSupport.h"

#include "imaging/Image.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/NuboControlScanCutPreview.h"

#include <cmath>
#include <memory>

namespace unity_ScanCutPreviewTest {

using namespace uitest;

namespace {

// Holds the points that the preview drags. GetHandlePoints() hands out the arrays themselves, so a
// drag writes straight into corners or marks and the tests read the result there; a set other than
// 0 or 1 gives null.
class FakeScanCutDialog : public ScanCutHost {
public:
    int GetStep() override { return step; }
    ScanCutPoint* GetHandlePoints(int which) override { return which == 0 ? corners : which == 1 ? marks : nullptr; }
    void SetScrollRanges(int horizontal, int vertical) override
    {
        horizontalRange = horizontal;
        verticalRange = vertical;
    }
    CZR_NuboControlScanCutZoomPreview* GetLoupe() override { return loupe; }

    int step = 0;
    ScanCutPoint corners[4] = {{10, 10}, {90, 10}, {10, 90}, {90, 90}};
    ScanCutPoint marks[4] = {{20, 20}, {80, 20}, {20, 80}, {80, 80}};
    // Starts at -1, which no fitting picture reports, so that a range of 0 proves the preview
    // really called SetScrollRanges().
    int horizontalRange = -1;
    int verticalRange = -1;
    CZR_NuboControlScanCutZoomPreview* loupe = nullptr;
};

// Wires preview, loupe and fake dialog together. The windows must exist before the controls attach
// to them by id, and the preview reaches the loupe through the dialog's pointer, which is set
// last.
class ScanCutPreviewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        owner = TopLevel(u"Scan", 50, 50, 600, 600);
        preview = std::make_unique<CZR_NuboControlScanCutPreview>(&dialog);
        loupe = std::make_unique<CZR_NuboControlScanCutZoomPreview>();
        window = Item(u"WNDCLASS_CONTROLNUBOSCANCUT", 2072, 300, 300);
        ASSERT_TRUE(window);
        ASSERT_TRUE(preview->AttachToDialogItem(2072, &owner, 0));
        ASSERT_TRUE(Item(u"WNDCLASS_CONTROLNUBOSCANCUTZOOM", 2084, 100, 100));
        ASSERT_TRUE(loupe->AttachToDialogItem(2084, &owner, 0));
        dialog.loupe = loupe.get();
    }

    void TearDown() override
    {
        // The preview goes first because it can reach the loupe through the dialog; the other
        // order would leave it with a pointer to a destroyed loupe. Both go before the base class
        // tears down the environment.
        preview.reset();
        loupe.reset();
        UiTest::TearDown();
    }

    // Puts the preview at x 0 and the loupe at x 320. The preview is 300 wide, so the two do not
    // overlap and injected mouse input meant for one cannot land on the other.
    HWND Item(const char16_t* windowClass, int id, int width, int height)
    {
        return CreateWindowExW(0, windowClass, u"", WS_CHILD | WS_VISIBLE, id == 2072 ? 0 : 320, 0, width, height,
                               owner, reinterpret_cast<HMENU>(intptr_t{id}), nullptr, nullptr);
    }

    // Dispatches what is waiting and returns once the queue is empty, without blocking. It is
    // called after injected input so that the controls have handled it before a test looks at
    // them.
    static void Pump()
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    // A grey picture of the size.
    static std::unique_ptr<CZR_Image> Picture(int width, int height)
    {
        // A picture that cannot be created comes back as null, leaving it to the caller to assert.
        auto picture = std::make_unique<CZR_Image>();
        if (!picture->Create(width, height, 24))
            return nullptr;
        return picture;
    }

    FakeScanCutDialog dialog;
    HWND owner = nullptr;
    HWND window = nullptr;
    std::unique_ptr<CZR_NuboControlScanCutPreview> preview;
    std::unique_ptr<CZR_NuboControlScanCutZoomPreview> loupe;
};

} // namespace

TEST_F(ScanCutPreviewTest, HandlesAreHitWithinHalfAHandleAtTheZoom)
{
    auto picture = Picture(100, 100);
    ASSERT_TRUE(picture);
    ASSERT_TRUE(preview->SetImage(picture.get()));
    preview->Zoom(1.0, 3); // 2.0: the picture lies at 60 + 2 x its pixel in a 300-pixel view
    ASSERT_DOUBLE_EQ(preview->GetZoom(), 2.0);
    struct Case {
        int dx;
        int handle;
    };
    // 7 view pixels are 3.5 picture pixels: on the edge of the top-left handle; 8 are past it.
    const Case cases[] = {{0, 1}, {7, 1}, {-7, 1}, {8, 0}};
    for (const Case& c : cases) {
        // corners[0] at (10, 10) is drawn at 60 + 2 * 10 = 80. The offset goes into both axes, so
        // a press moves away from the handle diagonally.
        const bool hit = preview->OnLButtonDown(80 + c.dx, 80 + c.dx);
        EXPECT_EQ(hit, c.handle != 0) << c.dx;
        EXPECT_EQ(preview->GetDragHandle(), c.handle) << c.dx;
        // Ends the drag before the next case. A press without a move leaves the corner at (10,
        // 10), which the following cases count on.
        preview->OnLButtonUp();
    }
    EXPECT_EQ(dialog.horizontalRange, 0) << "(100 + 20) x 2 fits in 300";
}

TEST_F(ScanCutPreviewTest, ShiftDragsOnePicturePixelPerScreenPixelAndTheLoupeFollows)
{
    auto picture = Picture(100, 100);
    ASSERT_TRUE(preview->SetImage(picture.get()));
    preview->Zoom(1.0, 3);
    // Shift has to be down before the first move, since the drag reads it while moving.
    headless->SetKeyState(VK_SHIFT, true);
    // MouseDown() and MouseUp() take screen coordinates and need this conversion, while
    // MoveMouseTo() takes a window and a point inside it.
    POINT screen{80, 80};
    ClientToScreen(window, &screen);
    headless->MouseDown(screen);
    Pump();
    ASSERT_EQ(preview->GetDragHandle(), 1);
    // The two ways of dragging differ here: with Shift the corner goes from 10 to 10 + 10 = 20,
    // without it the pointer would stand for (90 - 60) / 2 = 15.
    headless->MoveMouseTo(window, POINT{90, 80});
    Pump();
    headless->SetKeyState(VK_SHIFT, false);
    EXPECT_DOUBLE_EQ(dialog.corners[0].x, 20.0) << "10 screen pixels are 10 picture pixels with Shift";
    EXPECT_DOUBLE_EQ(dialog.corners[0].y, 10.0);
    // Shift was let go in the middle of the drag, so this move follows the pointer itself. That
    // gives 20 again, whereas a drag still counting pixel for pixel would have gone on to 30.
    headless->MoveMouseTo(window, POINT{100, 80});
    Pump();
    EXPECT_DOUBLE_EQ(dialog.corners[0].x, 20.0) << "without Shift the pointer's picture point: (100 - 60) / 2";
    screen = POINT{100, 80};
    ClientToScreen(window, &screen);
    headless->MouseUp(screen);
    Pump();
    EXPECT_EQ(preview->GetDragHandle(), 0);
    EXPECT_EQ(GetCapture(), nullptr);
    // The loupe is centred on the handle: its red square of 28 pixels is around (50, 50).
    ImagePixels pixels;
    ASSERT_TRUE(loupe->GetSurface().ToImage(pixels));
    // Samples column 50 of row 36, the middle of the square's top edge, 14 pixels above the
    // centre. The pixels are four bytes each with red first.
    const uint8_t* p = &pixels.pixels[(size_t(50 - 14) * pixels.width + 50) * 4];
    EXPECT_GT(p[0], 200) << "red";
    EXPECT_LT(p[1], 200);
    EXPECT_LT(p[2], 200);
}

TEST_F(ScanCutPreviewTest, ZoomFloorFitAndPicturesTooLargeToShow)
{
    auto picture = Picture(1000, 1000);
    ASSERT_TRUE(preview->SetImage(picture.get()));
    // Mode 2 fits the picture and ignores the 0.1. The picture counts with 20 extra pixels, so the
    // result is 300 / 1020 - 0.02, about 0.274.
    preview->Zoom(0.1, 2);
    EXPECT_NEAR(preview->GetZoom(), 300.0 / 1020.0 - 0.02, 1e-9);
    // Mode 4 subtracts its first argument from the zoom, so taking away the zoom less 0.15 leaves
    // exactly 0.15.
    preview->Zoom(preview->GetZoom() - 0.15, 4);
    EXPECT_NEAR(preview->GetZoom(), 0.15, 1e-9);
    // 0.15 - 0.1 would be 0.05, below the floor.
    preview->Zoom(0.1, 4);
    EXPECT_NEAR(preview->GetZoom(), 0.1, 1e-9) << "zooming out stops at 0.1";

    auto huge = Picture(40000, 2);
    ASSERT_TRUE(huge);
    // The image itself can be created; it is the view that turns it down. The refusal also drops
    // the 1000 x 1000 picture shown before, as HasPicture() confirms.
    EXPECT_FALSE(preview->SetImage(huge.get()));
    EXPECT_FALSE(preview->HasPicture());
    preview->Zoom(0.1, 2);
    // A full zoom of 1.0 less the same 0.02 that the fit above takes off.
    EXPECT_NEAR(preview->GetZoom(), 0.98, 1e-9) << "without a picture the fit is 0.98";
    // The dialog still has its corner at (10, 10), yet without a picture no handle can be taken.
    EXPECT_FALSE(preview->OnLButtonDown(80, 80));
}

} // namespace unity_ScanCutPreviewTest
