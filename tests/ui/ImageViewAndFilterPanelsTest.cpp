// The picture box (shrink to fit, centre, fit to width, plain colour, an empty picture) and the
// filters' settings rows built by the user interface (clamping, one Changed, a silent thumb drag).

#include "tests/ui/UiTestSupport.h"

#include "imaging/Image.h"
#include "imaging/filters/ImageFilterBlackWhite.h"
#include "imaging/filters/ImageFilterBrightness.h"
#include "platform/window/CommonControls.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/ControlImage.h"
#include "ui/controls/FilterPanelRows.h"
#include "ui/framework/Dialog.h"

#include <string>

namespace unity_ImageViewAndFilterPanelsTest {

using namespace uitest;

namespace {

// The number has to agree in three places: this constant, the id attribute in the template's XML
// and the file name under DIALOG/ that SetUp loads. The same holds for the empty template.
constexpr unsigned kThresholdTemplate = 9002;
constexpr unsigned kEmptyTemplate = 9003;

const char* ThresholdTemplateXml()
{
    return R"(<dialog id="9002" caption="Threshold" x="10" y="10" width="200" height="100"
        style="DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU">
  <control class="msctls_trackbar32" id="1001" text="" x="7" y="7" width="100" height="15" style="WS_TABSTOP"/>
  <control class="EDIT" id="1002" text="" x="110" y="7" width="40" height="12" style="WS_TABSTOP | ES_AUTOHSCROLL"/>
</dialog>)";
}

// With no controls of its own, a host made from this template can only hold controls that a
// filter's panel has added.
const char* EmptyTemplateXml()
{
    return R"(<dialog id="9003" caption="Panel" x="10" y="10" width="200" height="60"
        style="DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU"></dialog>)";
}

class ImageViewAndFilterPanelsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The templates must be loaded before any dialog is created from them, so this comes
        // first. A failed assertion here also keeps the test's body from running.
        ASSERT_TRUE(LoadBundle({{"DIALOG/9001.xml", ProbeTemplateXml()}, {"DIALOG/9002.xml", ThresholdTemplateXml()},
                                {"DIALOG/9003.xml", EmptyTemplateXml()}}));
        ASSERT_TRUE(dialog.CreateModelessAt(kProbeTemplate, nullptr, nullptr));
        InstallFilterPanelRows();
    }
    void TearDown() override
    {
        // Takes the builder away again, so that it does not outlast this test.
        SetFilterPanelBuilder(nullptr);
        UiTest::TearDown();
    }

    // A picture box whose client area is width x height.
    void MakeView(CZR_ControlImage& view, int width, int height)
    {
        ASSERT_TRUE(view.Create(&dialog, 3000, CZR_Rect{0, 0, width, height}, 0));
        int clientWidth = 0;
        int clientHeight = 0;
        view.GetSize(clientWidth, clientHeight);
        // The first size was the outer one, so the frame takes 200 - 196 = 4 pixels if a box asked
        // for 200 reports 196. The new outer width is 2 * 200 - 196 = 204, which leaves a client
        // width of exactly 200.
        SetWindowPos(view.GetWindow(), nullptr, 0, 0, 2 * width - clientWidth, 2 * height - clientHeight,
                     SWP_NOMOVE | SWP_NOZORDER);
        view.Reset();
    }

    static CZR_Image Picture(int width, int height)
    {
        CZR_Image image;
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(image.Create(width, height, 32));
        image.Fill(0x00FF0000);
        return image;
    }

    static std::u16string Text(HWND window)
    {
        char16_t text[64] = {};
        GetWindowTextW(window, text, 64);
        return text;
    }

    // Parent of the picture boxes. They are locals of the tests, so they are destroyed before it.
    CZR_Dialog dialog;
};

} // namespace

TEST_F(ImageViewAndFilterPanelsTest, PicturesShrinkToFitCentredAndNeverGrow)
{
    struct Case {
        int width, height;
        CZR_Rect target;
    };
    // In a 200 x 200 box, 400 x 300 is halved to 200 x 150 and starts at (200 - 150) / 2 = 25. 100
    // x 50 already fits and keeps its size. 50 x 400 becomes 25 x 200, and its left edge of 87.5
    // is expected as 88.
    const Case cases[] = {{400, 300, {0, 25, 200, 175}}, {100, 50, {50, 75, 150, 125}}, {50, 400, {88, 0, 113, 200}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        CZR_ControlImage view;
        MakeView(view, 200, 200);
        EXPECT_TRUE(view.SetImage(Picture(c.width, c.height), 2));
        EXPECT_EQ(view.GetFitFlags(), 2u);
        const CZR_Rect& t = view.GetTargetRect();
        EXPECT_EQ(t.left, c.target.left);
        EXPECT_EQ(t.top, c.target.top);
        EXPECT_EQ(t.right, c.target.right);
        EXPECT_EQ(t.bottom, c.target.bottom);
        // The picture (blue) inside the target, the background (black) outside it.
        ImagePixels pixels;
        ASSERT_TRUE(view.Compose().ToImage(pixels));
        // Four bytes a pixel, rows without padding, blue in the third byte.
        auto blue = [&](int x, int y) { return pixels.pixels[(size_t(y) * pixels.width + x) * 4 + 2]; };
        EXPECT_EQ(blue((t.left + t.right) / 2, (t.top + t.bottom) / 2), 255);
        // The third picture fills the whole height, so its top is 0 and the row above it would lie
        // outside the pixels.
        if (t.top > 0) {
            EXPECT_EQ(blue(100, t.top - 1), 0);
        }
        view.Destroy();
    }
}

TEST_F(ImageViewAndFilterPanelsTest, FitToWidthEnlargesAndPlainColoursAndEmptyPicturesShowNoPicture)
{
    CZR_ControlImage view;
    MakeView(view, 400, 400);
    // 100 x 50 widened to 400 is enlarged four times, to 400 x 200, which leaves (400 - 200) / 2 =
    // 100 above it.
    view.FitToView(0, 100, 50, 2);
    EXPECT_EQ(view.GetTargetRect().top, 100);
    EXPECT_EQ(view.GetTargetRect().Width(), 400);
    EXPECT_EQ(view.GetTargetRect().Height(), 200);

    view.ClearToColor(RGB(255, 0, 0));
    ImagePixels pixels;
    ASSERT_TRUE(view.Compose().ToImage(pixels));
    EXPECT_EQ(pixels.pixels[0], 255);
    EXPECT_EQ(pixels.pixels[1], 0);

    // A picture without pixels shows the background.
    view.SetBackgroundColour(0, 255, 0);
    CZR_Image empty;
    EXPECT_TRUE(view.SetImage(empty, 0));
    ASSERT_TRUE(view.Compose().ToImage(pixels));
    // The green byte at the centre, where a picture would be drawn. The red left from ClearToColor
    // has no green, so it would fail here too.
    EXPECT_EQ(pixels.pixels[(size_t(200) * pixels.width + 200) * 4 + 1], 255);

    CZR_ControlImage second;
    ASSERT_TRUE(second.Create(&dialog, 3001, CZR_Rect{0, 0, 10, 10}, 0));
    // The id differs from the first one, so the refusal cannot come from a clash of ids.
    EXPECT_FALSE(second.Create(&dialog, 3002, CZR_Rect{0, 0, 10, 10}, 0)) << "a second window is refused";
}

TEST_F(ImageViewAndFilterPanelsTest, TheBrightnessPanelClampsTypedValuesAndIgnoresAThumbDrag)
{
    CZR_Dialog host;
    ASSERT_TRUE(host.CreateModelessAt(kEmptyTemplate, nullptr, nullptr));
    RECT before{};
    GetWindowRect(host.GetWindow(), &before);
    CZR_ImageFilterBrightness filter;
    int changes = 0;
    filter.Changed.Subscribe([&](CZR_ImageFilter*) { ++changes; });
    ASSERT_TRUE(filter.CreatePanel(&host, FilterPanelOrigin{10, 10}));
    RECT after{};
    GetWindowRect(host.GetWindow(), &after);
    // Both heights include the window's frame, so the difference is just what the panel added to
    // its host.
    EXPECT_EQ((after.bottom - after.top) - (before.bottom - before.top), 120);
    HWND window = host.GetWindow();
    // Two rows of three: label, slider and edit box for brightness, then the same for contrast.
    for (int id : {1000, 1001, 1002, 1003, 1004, 1005})
        EXPECT_NE(GetDlgItem(window, id), nullptr) << id;
    EXPECT_EQ(Text(GetDlgItem(window, 1000)), u"Brightness:");

    SetWindowTextW(GetDlgItem(window, 1002), u"150");
    // Reset after the text is set, so that only changes raised by OnCommand are counted.
    changes = 0;
    // 150 is cut to 100, and the field, the edit box and the slider must all agree on it, with a
    // single Changed for the three.
    EXPECT_TRUE(filter.OnCommand(1002, 0));
    EXPECT_EQ(filter.brightness, 100);
    EXPECT_EQ(Text(GetDlgItem(window, 1002)), u"100");
    EXPECT_EQ(SendMessageW(GetDlgItem(window, 1001), TBM_GETPOS, 0, 0), 100);
    EXPECT_EQ(changes, 1);

    // The contrast slider dragged by its thumb changes nothing until it is let go.
    HWND contrast = GetDlgItem(window, 1004);
    // TBM_SETPOS moves the thumb without sending a scroll message, so the test calls OnHScroll
    // itself.
    SendMessageW(contrast, TBM_SETPOS, TRUE, -40);
    changes = 0;
    EXPECT_FALSE(filter.OnHScroll(SB_THUMBTRACK, contrast));
    EXPECT_EQ(filter.contrast, 0);
    EXPECT_EQ(changes, 0);
    // Letting go takes the slider's position over into the field and the text. The result is false
    // for both scroll codes, so it does not tell whether a value changed.
    EXPECT_FALSE(filter.OnHScroll(SB_THUMBPOSITION, contrast));
    EXPECT_EQ(filter.contrast, -40);
    EXPECT_EQ(Text(GetDlgItem(window, 1005)), u"-40");
    EXPECT_EQ(changes, 1);

    EXPECT_FALSE(filter.OnCommand(1003, 0)) << "a label has no action";
    EXPECT_TRUE(filter.DestroyPanel());
    EXPECT_EQ(GetDlgItem(window, 1002), nullptr);
}

TEST_F(ImageViewAndFilterPanelsTest, AThresholdRowUsesTheHostsOwnControls)
{
    CZR_Dialog host;
    ASSERT_TRUE(host.CreateModelessAt(kThresholdTemplate, nullptr, nullptr));
    HWND window = host.GetWindow();
    // A new trackbar runs from 0 to 100, too short for the starting threshold of 127, so the range
    // is widened before the panel is built.
    SendMessageW(GetDlgItem(window, 1001), TBM_SETRANGE, TRUE, MAKELONG(0, 255));
    CZR_ImageFilterBlackWhite filter;
    ASSERT_TRUE(filter.CreatePanel(&host, FilterPanelOrigin{0, 0}));
    EXPECT_EQ(Text(GetDlgItem(window, 1002)), u"127");
    SetWindowTextW(GetDlgItem(window, 1002), u"-300");
    // The lower end of the clamp: -300 becomes 0 in both the field and the edit box.
    EXPECT_TRUE(filter.OnCommand(1002, 0));
    EXPECT_EQ(filter.threshold, 0);
    EXPECT_EQ(Text(GetDlgItem(window, 1002)), u"0");
    EXPECT_TRUE(filter.DestroyPanel());
    // Unlike the brightness rows, which go with their panel, these controls came from the host's
    // template and outlive it.
    EXPECT_NE(GetDlgItem(window, 1002), nullptr) << "the host's controls stay";
}

} // namespace unity_ImageViewAndFilterPanelsTest
