// The export options' picture preview (shown at its size or shrunk, centred over a grid) and the
// image-effect preview (fit, zoom floor, crop handles that swap and a crop move that keeps its size).

#include "tests/ui/UiTestSupport.h"

#include "imaging/Image.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/NuboControlImageFxPreview.h"
#include "ui/controls/NuboControlPreview.h"
#include "ui/framework/Dialog.h"

#include <string>

namespace unity_ExportAndEffectPreviewsTest {

using namespace uitest;

namespace {

// Supplies the picture and no effect. The tests set the crop fields inherited from the host
// directly and read them back after a drag.
class StandInHost : public ImageFxPreviewHost {
public:
    const CZR_Image* GetSourcePicture() override { return &picture; }
    CZR_NuboImageFx* GetEffect() override { return nullptr; }
    CZR_Image picture;
};

class ExportAndEffectPreviewsTest : public UiTest {
protected:
    // The bundle is loaded before the dialog is created from its template. A failed assertion here
    // keeps the test body from running.
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(LoadBundle({{"DIALOG/9001.xml", ProbeTemplateXml()}}));
        ASSERT_TRUE(dialog.CreateModelessAt(kProbeTemplate, nullptr, nullptr));
    }

    // Gives the control's window a client area of width x height.
    static void SizeClient(CZR_Control& control, int width, int height)
    {
        // The difference between window and client size is the frame, which is added to the wanted
        // size. With a client width of 300 in a window of 304, asking for 324 sets the window to
        // 304 - 300 + 324 = 328.
        int clientWidth = 0;
        int clientHeight = 0;
        control.GetSize(clientWidth, clientHeight);
        RECT outer{};
        GetWindowRect(control.GetWindow(), &outer);
        const int outerWidth = outer.right - outer.left;
        const int outerHeight = outer.bottom - outer.top;
        SetWindowPos(control.GetWindow(), nullptr, 0, 0, outerWidth - clientWidth + width,
                     outerHeight - clientHeight + height, SWP_NOMOVE | SWP_NOZORDER);
    }

    static int Red(const ImagePixels& pixels, int x, int y)
    {
        // Rows follow each other without gaps, four bytes to a pixel with red first. The
        // coordinates are not checked, so callers must stay inside the image.
        return pixels.pixels[(size_t(y) * pixels.width + x) * 4];
    }

    CZR_Dialog dialog;
};

} // namespace

TEST_F(ExportAndEffectPreviewsTest, TheExportPreviewCentresSmallPicturesAndShrinksLargeOnes)
{
    CZR_NuboControlPreview preview;
    ASSERT_TRUE(preview.Create(&dialog, 2137, CZR_Rect{0, 0, 324, 468}, 0));
    // The rectangles expected below are worked out for exactly this client area, so a frame must
    // not take anything from it.
    SizeClient(preview, 324, 468);
    int fired = 0;
    preview.Refresh();
    ASSERT_EQ(preview.GetSurface().GetWidth(), 324);
    ASSERT_EQ(preview.GetSurface().GetHeight(), 468);
    ImagePixels pixels;
    ASSERT_TRUE(preview.GetSurface().ToImage(pixels));
    EXPECT_EQ(Red(pixels, 5, 5), 238) << "the grey background";
    EXPECT_LT(Red(pixels, 16, 5), 238) << "a grid line";

    struct Case {
        int width, height;
        CZR_Rect shown;
    };
    // The small picture keeps its size: (324 - 100) / 2 = 112 and (468 - 50) / 2 = 209. The large
    // one is scaled by 324 / 1000 to 324 x 162, which leaves (468 - 162) / 2 = 153 above it.
    const Case cases[] = {{100, 50, {112, 209, 212, 259}}, {1000, 500, {0, 153, 324, 315}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width));
        CZR_NuboGraphicsContext source;
        ASSERT_TRUE(source.CreateSurface(c.width, c.height, kSurfaceArgb32));
        source.FillBackground(RGB(255, 0, 0));
        // Without this the second round would leave two handlers subscribed, and the single
        // refresh at the end would count twice.
        preview.redrawEvent.ClearHandlers();
        preview.redrawEvent.Subscribe([&](CZR_NuboControlPreview*) { ++fired; });
        EXPECT_TRUE(preview.ShowImage(source, 0));
        ASSERT_TRUE(preview.GetSurface().ToImage(pixels));
        const CZR_Rect& s = c.shown;
        EXPECT_EQ(Red(pixels, s.left + 1, s.top + 1), 255);
        EXPECT_EQ(Red(pixels, s.right - 2, s.bottom - 2), 255);
        // Only the rows above and below are probed, since the shrunk picture takes the full width
        // and has no background beside it.
        EXPECT_NE(Red(pixels, s.left + 1, s.top - 1), 255);
        EXPECT_NE(Red(pixels, s.left + 1, s.bottom + 1), 255);
    }
    preview.Refresh();
    // The count covers the whole test, so it also shows that ShowImage raised no event in either
    // round.
    EXPECT_EQ(fired, 1) << "a refresh asks the owner for the picture";
}

TEST_F(ExportAndEffectPreviewsTest, TheEffectPreviewFitsZoomsToAFloorAndDragsItsCrop)
{
    StandInHost host;
    ASSERT_TRUE(host.picture.Create(100, 100, 32));
    CZR_NuboControlImageFxPreview preview(&host);
    HWND window = CreateWindowExW(0, CZR_NuboControlImageFxPreview::kClassName, u"", WS_CHILD | WS_VISIBLE, 0, 0,
                                  240, 240, dialog.GetWindow(), nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    HWND dialogWindow = dialog.GetWindow();
    // The window was created without an id, so it gets one before the attach looks it up by
    // number.
    SetWindowLongPtrW(window, GWLP_ID, 2114);
    ASSERT_TRUE(preview.AttachToDialogItem(2114, &dialogWindow, 0));
    EXPECT_DOUBLE_EQ(preview.GetZoom(), 0.98) << "an empty view";
    preview.Render();
    ImagePixels pixels;
    ASSERT_TRUE(preview.GetSurface().ToImage(pixels));
    EXPECT_EQ(Red(pixels, 100, 100), 255) << "white only";
    for (int i = 0; i < 12; ++i)
        preview.Zoom(0.1, 4);
    // Twelve steps of 0.1 add up to 1.2, more than the starting 0.98, so ending on exactly 0.1
    // pins the lower limit.
    EXPECT_DOUBLE_EQ(preview.GetZoom(), 0.1);

    host.cropMode = 1;
    host.crop = PixelRect{20, 20, 80, 80};
    preview.SetCropImage(&host.picture);
    preview.Zoom(0.1, 2);
    // Read after the last zoom, because both helpers below use this value.
    const double zoom = preview.GetZoom();
    // Turns a picture coordinate into a view coordinate, rounded to the nearest pixel. With an
    // origin of 10 and a zoom of 2, picture pixel 20 lies at 50.
    auto wx = [&](int px) { return static_cast<int>(preview.GetOriginX() + px * zoom + 0.5); };
    auto wy = [&](int py) { return static_cast<int>(preview.GetOriginY() + py * zoom + 0.5); };
    // Less than 4 pixels: nothing changes and the crop is not marked changed.
    preview.OnLButtonDown(wx(20), wy(50));
    // The press was on the left edge, halfway between the top at 20 and the bottom at 80, which
    // selects the left handle.
    EXPECT_EQ(preview.GetDragMode(), 10);
    preview.OnMouseMove(wx(20) + 2, wy(50));
    preview.OnLButtonUp(preview.GetDragMode());
    EXPECT_EQ(host.crop.left, 20);
    EXPECT_EQ(host.cropChanged, 0);
    // The left edge dragged past the right one swaps them on release.
    preview.OnLButtonDown(wx(20), wy(50));
    preview.OnMouseMove(wx(95), wy(50));
    preview.OnLButtonUp(preview.GetDragMode());
    EXPECT_EQ(host.cropChanged, 1);
    EXPECT_EQ(host.crop.left, 80);
    // The position went through whole view pixels and back, so it may be off by one. The old right
    // edge, 80, becomes the left one exactly.
    EXPECT_NEAR(host.crop.right, 95, 1);
    // Moved past the right edge, the rectangle keeps its width and ends on the edge.
    host.crop = PixelRect{20, 20, 60, 60};
    preview.OnLButtonDown(wx(40), wy(40));
    // (40, 40) lies inside the 20 to 60 square and away from its edges, so the press moves the
    // whole crop.
    EXPECT_EQ(preview.GetDragMode(), 11);
    preview.OnMouseMove(wx(40) + 400, wy(40));
    preview.OnLButtonUp(preview.GetDragMode());
    EXPECT_EQ(host.crop.right, 100);
    EXPECT_EQ(host.crop.right - host.crop.left, 40);
    // A short press without crop mode does not pan.
    host.cropMode = 0;
    preview.OnLButtonDown(50, 50);
    preview.OnMouseMove(53, 53);
    preview.OnLButtonUp(preview.GetDragMode());
    EXPECT_FALSE(preview.IsPanned());
}

} // namespace unity_ExportAndEffectPreviewsTest
