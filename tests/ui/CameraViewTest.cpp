// The print-and-cut camera view and the corner finder behind its cross-hair.

#include "UiTestSupport.h"

#include "devices/camera/NuboCameraMarkFinder.h"
#include "imaging/Image.h"
#include "imaging/codecs/ImagePng.h"
#include "ui/controls/NuboControlKnkForcePrint2CutCamera.h"

#include <cstring>
#include <memory>

namespace unity_CameraViewTest {

namespace {

using namespace uitest;

// Fills each byte with the same value, so a 24-bit picture becomes an even grey. The fill counts
// on rows without padding: 60 x 40 at 24 bits is 7200 bytes.
std::unique_ptr<CZR_Image> Plain(int width, int height, int bits, uint8_t value)
{
    auto image = std::make_unique<CZR_Image>();
    // A refused size still returns an object, only one without pixels, so callers that need the
    // pixels have to check GetPixels() and not the pointer.
    if (!image->Create(width, height, bits, nullptr))
        return image;
    std::memset(image->GetPixels(), value, size_t(width) * height * (bits / 8));
    return image;
}

// A black block on white whose top-left corner is at (left, top).
std::unique_ptr<CZR_Image> Block(int width, int height, int left, int top)
{
    auto image = Plain(width, height, 24, 255);
    // The block runs to the right and bottom edges, which leaves a single corner inside the
    // picture for the finder. With width 80, the first black byte is at (20 * 80 + 30) * 3 = 4890.
    for (int y = top; y < height; ++y)
        std::memset(image->GetPixels() + (size_t(y) * width + left) * 3, 0, size_t(width - left) * 3);
    return image;
}

TEST(CameraMarkFinder, FindsTheCornerOrKeepsThePoint)
{
    auto block = Block(80, 60, 30, 20);
    // Starts well away from (30, 20), so a finder that returned true without writing the point
    // would fail the checks below.
    CZR_Point<double> point{7, 9};
    ASSERT_TRUE(CZR_NuboCameraMarkFinder(*block, point));
    EXPECT_NEAR(point.x, 30, 2);
    EXPECT_NEAR(point.y, 20, 2);

    const struct {
        // Even grey has no corner at any of these depths, and 1 x 1 has no room for one. On false
        // the point must stay as it was passed in.
        int width, height, bits;
    } refused[] = {{40, 30, 24}, {40, 30, 32}, {40, 30, 8}, {1, 1, 24}};
    for (const auto& r : refused) {
        auto plain = Plain(r.width, r.height, r.bits, 128);
        CZR_Point<double> kept{7, 9};
        EXPECT_FALSE(CZR_NuboCameraMarkFinder(*plain, kept)) << r.width << "x" << r.height << "@" << r.bits;
        EXPECT_EQ(kept.x, 7);
        EXPECT_EQ(kept.y, 9);
    }
    CZR_Image empty;
    EXPECT_FALSE(CZR_NuboCameraMarkFinder(empty, point));
}

TEST(CameraMarkFinder, CornerDrawnByImageMagick)
{
    const std::filesystem::path file = TestFolder() / "corner.png";
    // The rectangle ends at 119,89, the last pixel of a 120 x 90 picture, so again only one corner
    // lies inside. PNG24 with TrueColor keeps convert from choosing a palette or grey format for a
    // two-colour picture.
    if (RunProgram({"convert", "-size", "120x90", "xc:white", "-fill", "black", "-draw", "rectangle 50,40 119,89",
                    "-type", "TrueColor", "PNG24:" + file.string()}) != 0)
        GTEST_SKIP() << "ImageMagick's convert is not installed (Debian package imagemagick)";
    CZR_ImagePng picture;
    ASSERT_TRUE(picture.LoadFile(PathOf(file)));
    CZR_Point<double> point;
    ASSERT_TRUE(CZR_NuboCameraMarkFinder(picture, point));
    EXPECT_NEAR(point.x, 50, 2);
    EXPECT_NEAR(point.y, 40, 2);
}

class CameraViewTest : public UiTest {
protected:
    // The window is made first and the control then finds it by the id 2218, so the two ids must
    // stay equal. The default 200 x 160 enters into the offsets that the first test expects.
    void Attach(CZR_NuboControlKnkForcePrint2CutCamera& camera, int width = 200, int height = 160)
    {
        parent = TopLevel(u"Camera", 0, 0, 600, 500);
        CreateWindowExW(0, u"WNDCLASS_CONTROLNUBOKNKFORCECAMERA", u"", WS_CHILD | WS_VISIBLE, 0, 0, width, height,
                        parent, reinterpret_cast<HMENU>(static_cast<uintptr_t>(2218)), nullptr, nullptr);
        ASSERT_TRUE(camera.AttachToDialogItem(2218, &parent, 0));
    }
    HWND parent = nullptr;
};

TEST_F(CameraViewTest, PictureEnlargedCentredAndPressed)
{
    CZR_NuboControlKnkForcePrint2CutCamera camera;
    Attach(camera);
    auto picture = Plain(60, 40, 24, 90);
    camera.SetImage(picture.get());
    // SetImage enlarges the caller's own picture by 1.5 each way: 60 x 40 becomes 90 x 60. The
    // cross-hair counts in enlarged pixels, so the centre is (45, 30).
    EXPECT_EQ(picture->GetWidth(), 90);
    EXPECT_EQ(picture->GetHeight(), 60);
    EXPECT_TRUE(camera.HasPicture());
    EXPECT_EQ(camera.GetCrosshair().x, 45) << "no corner keeps the centre";
    EXPECT_EQ(camera.GetCrosshair().y, 30);
    camera.Render();
    // Read after Render, with the picture centred in the window: (200 - 90) / 2 = 55 and (160 -
    // 60) / 2 = 50.
    EXPECT_EQ(camera.GetOffsetX(), 55);
    EXPECT_EQ(camera.GetOffsetY(), 50);

    // A press arrives in window coordinates and loses the offset: 100 - 55 = 45 and 80 - 50 = 30.
    SendMessageW(camera.GetWindow(), WM_LBUTTONDOWN, 0, MAKELPARAM(100, 80));
    EXPECT_EQ(camera.GetCrosshair().x, 45);
    EXPECT_EQ(camera.GetCrosshair().y, 30);
    // Direction 3 adds the distance to x, 45 + 5 = 50. The 9 below is no direction and must move
    // nothing.
    camera.Nudge(3, 5);
    EXPECT_EQ(camera.GetCrosshair().x, 50);
    camera.Nudge(9, 5);
    EXPECT_EQ(camera.GetCrosshair().x, 50);
    camera.RedrawNow();
    COLORREF c = 0;
    ASSERT_TRUE(GetWindowPixel(camera.GetWindow(), 55 + 50, 50 + 30, &c));
    EXPECT_EQ(c, RGB(255, 67, 67)) << "the cross-hair";
    // Window pixel (60, 55) is picture pixel (5, 5), away from both lines of the cross-hair; (5,
    // 5) below lies outside the picture.
    ASSERT_TRUE(GetWindowPixel(camera.GetWindow(), 60, 55, &c));
    EXPECT_EQ(c, RGB(90, 90, 90)) << "the picture";
    ASSERT_TRUE(GetWindowPixel(camera.GetWindow(), 5, 5, &c));
    EXPECT_EQ(c, RGB(255, 255, 255));

    camera.SetImage(nullptr);
    EXPECT_FALSE(camera.HasPicture());
}

TEST_F(CameraViewTest, CrosshairStartsOnTheCorner)
{
    CZR_NuboControlKnkForcePrint2CutCamera camera;
    Attach(camera);
    auto block = Block(80, 60, 30, 20);
    camera.SetImage(block.get());
    // The corner at (30, 20) is scaled by 1.5 to (45, 30), and the finder's tolerance of 2 grows
    // to 3 with it. The centre would be (60, 45), so falling back to it fails here.
    EXPECT_NEAR(camera.GetCrosshair().x, 45, 3);
    EXPECT_NEAR(camera.GetCrosshair().y, 30, 3);
}

// Pictures no camera sends: each counts as none or is drawn clipped, never a crash.
TEST_F(CameraViewTest, HostilePictures)
{
    CZR_NuboControlKnkForcePrint2CutCamera camera;
    Attach(camera);
    CZR_Image empty;
    camera.SetImage(&empty);
    EXPECT_FALSE(camera.HasPicture());
    auto tiny = Plain(1, 1, 32, 200);
    camera.SetImage(tiny.get());
    camera.Render();
    auto huge = Plain(30000, 30000, 24, 0);
    EXPECT_EQ(huge->GetPixels(), nullptr) << "past the image size cap";
    camera.SetImage(huge.get());
    EXPECT_FALSE(camera.HasPicture());
    // Within the cap, but not once enlarged.
    auto large = Plain(11000, 11000, 8, 0);
    // Enlarging by 1.5 each way turns 121 million pixels into about 272 million. The picture must
    // then count as none, and the calls below must cope without one.
    ASSERT_NE(large->GetPixels(), nullptr);
    camera.SetImage(large.get());
    EXPECT_FALSE(camera.HasPicture());
    camera.Render();
    camera.Nudge(1, 1000000);
    camera.RedrawNow();
}

} // namespace

} // namespace unity_CameraViewTest
