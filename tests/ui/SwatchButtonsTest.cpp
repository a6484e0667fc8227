// The fill and stroke swatch buttons: the pictures they set on their buttons (padded rows, the
// mixed grey line, the red diagonal, patterns fitted to the button, gradients) and their presses.

#include "UiTestSupport.h"

#include "core/Gradient.h"
#include "document/PenLibrary.h"
#include "imaging/Image.h"
#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/NuboControlFillButton4.h"
#include "ui/controls/NuboControlStrokeButton4.h"

#include <cairo.h>

#include <vector>

namespace unity_SwatchButtonsTest {

using namespace uitest;

namespace {

constexpr int kSwatchId = 2001;

// A global because the window procedure has no access to the fixture. SetUp() empties it so that
// commands from an earlier test do not count.
std::vector<WPARAM> g_commands;

// The parent's window procedure: it notes the WPARAM of WM_COMMAND messages and then lets default
// handling go on as usual.
LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
        g_commands.push_back(wParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A bitmap's pixels, rows top to bottom, as 0x00RRGGBB.
struct Pixels {
    // Copies the pixels out, so the object stays valid after the bitmap is replaced. Without a
    // bitmap or surface it stays 0 x 0: Count() then gives 0 and At() throws instead of reading
    // stray memory.
    explicit Pixels(HBITMAP bitmap)
    {
        cairo_surface_t* surface = bitmap ? GetBitmapSurface(bitmap) : nullptr;
        if (!surface)
            return;
        // Cairo may still hold back drawing; the flush brings it into memory before the bytes are
        // read directly.
        cairo_surface_flush(surface);
        width = cairo_image_surface_get_width(surface);
        height = cairo_image_surface_get_height(surface);
        // A row can take more bytes than width * 4, so row starts are computed from the stride.
        // The mask on the copied values drops the top byte, which is not part of the colour.
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.push_back(*reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride + x * 4) &
                                 0xFFFFFF);
    }
    uint32_t At(int x, int y) const { return pixels.at(static_cast<size_t>(y) * width + x); }
    int Count(uint32_t colour) const { return static_cast<int>(std::count(pixels.begin(), pixels.end(), colour)); }
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// Implements both owner interfaces on one list, so the order of requests can be checked across
// fill and stroke buttons.
struct FakeAppearance : FillButtonOwner, StrokeButtonOwner {
    void ChooseFillPattern() override { calls.push_back("pattern"); }
    void EditFillGradient() override { calls.push_back("gradient"); }
    void ChooseStrokePen() override { calls.push_back("pen"); }
    std::vector<std::string> calls;
};

// Makes a picture of one colour. EXPECT is used because the ASSERT macros return without a value
// and do not compile in a function that returns one.
CZR_Image SolidImage(int width, int height, uint32_t rgba)
{
    CZR_Image image;
    EXPECT_TRUE(image.Create(width, height, 32));
    image.Fill(rgba);
    return image;
}

} // namespace

// Gives the buttons a parent of its own window class, so that RecordingProc sees the commands they
// send. The fake owner is a member and therefore outlives the button objects local to the tests.
class SwatchButtonsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        g_commands.clear();
        WNDCLASSEXW wc;
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = u"SWATCHTESTWND";
        RegisterClassExW(&wc);
        owner = CreateWindowExW(0, u"SWATCHTESTWND", u"Appearance", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200,
                                nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(owner);
    }
    // Replaces the button with one of the wanted size. The old one has to go first, because two
    // children with the same id would make the lookup by id ambiguous.
    void Button(int width, int height)
    {
        if (HWND old = GetDlgItem(owner, kSwatchId))
            DestroyWindow(old);
        ASSERT_TRUE(CreateWindowExW(0, u"BUTTON", u"", WS_CHILD | WS_VISIBLE | BS_BITMAP, 10, 10, width, height, owner,
                                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(kSwatchId)), nullptr, nullptr));
    }
    HWND owner = nullptr;
    FakeAppearance appearance;
};

TEST_F(SwatchButtonsTest, ColourPicturesAreUniformOverPaddedRows)
{
    const COLORREF colour = RGB(200, 90, 30);
    // In a bitmap of 3 bytes per pixel these widths make rows of 63, 66 and 3 bytes, all short of
    // a multiple of 4. Code that forgot the padding would skew the rows and spoil the count.
    for (auto [w, h] : {std::pair{21, 13}, std::pair{22, 7}, std::pair{1, 1}}) {
        Button(w, h);
        {
            // The inner block ends this object before Button() destroys the window it is attached
            // to.
            CZR_NuboControlStrokeButton4 stroke(&appearance);
            ASSERT_TRUE(stroke.AttachToDialogItem(kSwatchId, &owner, 0));
            stroke.SetColor(colour, false);
            const Pixels p(stroke.GetSwatch());
            ASSERT_EQ(p.width, w);
            // RGB(200, 90, 30) is 0xC85A1E when written red first. Three different components make
            // swapped channels show up.
            EXPECT_EQ(p.Count(0xC85A1E), w * h) << w << " x " << h;
            // The button must hold the very bitmap that the control reports, not just one that
            // looks the same.
            EXPECT_EQ(SendMessageW(stroke.GetWindow(), BM_GETIMAGE, IMAGE_BITMAP, 0),
                      reinterpret_cast<LRESULT>(stroke.GetSwatch()));
        }
        Button(w, h);
        CZR_NuboControlFillButton4 fill(&appearance);
        ASSERT_TRUE(fill.AttachToDialogItem(kSwatchId, &owner, 0));
        fill.SetColor(colour, false);
        const Pixels p(fill.GetPicture());
        EXPECT_EQ(p.Count(0xC85A1E), w * h) << w << " x " << h;
    }
}

TEST_F(SwatchButtonsTest, MixedShowsTheGreyLineAndKeepsTheColour)
{
    Button(20, 10);
    CZR_NuboControlFillButton4 fill(&appearance);
    ASSERT_TRUE(fill.AttachToDialogItem(kSwatchId, &owner, 0));
    fill.SetColor(RGB(0, 0, 255), true);
    Pixels p(fill.GetPicture());
    EXPECT_EQ(p.Count(0x888888), 20);
    // With 20 grey pixels in all and 20 of them in row 5, the line is one pixel high and sits at
    // half the height of 10.
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(p.At(x, 5), 0x888888u);
    // The other nine rows are white: the blue that was set does not appear while the look is
    // mixed.
    EXPECT_EQ(p.Count(0xFFFFFF), 20 * 9);
    EXPECT_EQ(fill.GetColor(), RGB(0, 0, 255));

    // The chooser's OK clears the mixed look and shows the colour.
    headless->ScriptChooser(u"color", {u"#102030"});
    // The press opens the chooser, so its answer had to be scripted beforehand.
    SendMessageW(fill.GetWindow(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_FALSE(fill.IsMixed());
    // The whole area of 20 x 10 shows the chosen colour, with nothing left of the grey line.
    EXPECT_EQ(Pixels(fill.GetPicture()).Count(0x102030), 200);

    CZR_NuboControlStrokeButton4 stroke(&appearance);
    Button(20, 10);
    ASSERT_TRUE(stroke.AttachToDialogItem(kSwatchId, &owner, 0));
    stroke.SetColor(RGB(1, 2, 3), true);
    p = Pixels(stroke.GetSwatch());
    EXPECT_EQ(p.Count(0x888888), 20);
    EXPECT_EQ(p.Count(0xFFFFFF), 180);
}

TEST_F(SwatchButtonsTest, NoFillAndNoStrokeShowTheRedDiagonal)
{
    Button(40, 40);
    CZR_NuboControlStrokeButton4 stroke(&appearance);
    ASSERT_TRUE(stroke.AttachToDialogItem(kSwatchId, &owner, 0));
    stroke.SetNoStroke();
    Pixels p(stroke.GetSwatch());
    // Accepts a range of reds because a smoothed line blends with the white around it. White
    // itself fails, since its green and blue are above 200.
    auto reddish = [](uint32_t c) { return ((c >> 16) & 0xFF) > 200 && (c & 0xFF) < 200 && ((c >> 8) & 0xFF) < 200; };
    for (int i : {2, 20, 37})
        EXPECT_TRUE(reddish(p.At(i, i))) << i;
    // These two points lie near the other corners, so a cross instead of a single diagonal would
    // fail here.
    EXPECT_EQ(p.At(35, 4), 0xFFFFFFu);
    EXPECT_EQ(p.At(4, 35), 0xFFFFFFu);

    Button(40, 40);
    CZR_NuboControlFillButton4 fill(&appearance);
    ASSERT_TRUE(fill.AttachToDialogItem(kSwatchId, &owner, 0));
    fill.SetNoFill(false);
    // Compares all pixels, so the fill and stroke buttons must draw this picture identically.
    EXPECT_EQ(Pixels(fill.GetPicture()).pixels, p.pixels);
}

TEST_F(SwatchButtonsTest, PatternsFitTheWidthOrTheHeight)
{
    Button(40, 40);
    CZR_NuboControlFillButton4 fill(&appearance);
    ASSERT_TRUE(fill.AttachToDialogItem(kSwatchId, &owner, 0));
    // Image bytes are red, green, blue, alpha.
    fill.SetPattern(SolidImage(20, 10, 0xFF0000FF), false);
    // The smaller scale decides: min(40 / 20, 40 / 10) = 2 turns 20 x 10 into 40 x 20.
    EXPECT_EQ(fill.GetPattern().GetWidth(), 40);
    EXPECT_EQ(fill.GetPattern().GetHeight(), 20);
    Pixels wide(fill.GetPicture());
    EXPECT_EQ(wide.At(0, 0), 0xFF0000u);
    EXPECT_EQ(wide.At(39, 19), 0xFF0000u);
    // The pattern fills rows 0 to 19 from the top, so row 20 is the first white one.
    EXPECT_EQ(wide.At(20, 20), 0xFFFFFFu);

    fill.SetPattern(SolidImage(10, 20, 0xFF0000FF), false);
    EXPECT_EQ(fill.GetPattern().GetWidth(), 20);
    EXPECT_EQ(fill.GetPattern().GetHeight(), 40);
    Pixels tall(fill.GetPicture());
    // A pattern of full height is centred across the button: (40 - 20) / 2 = 10 puts it in columns
    // 10 to 29, with white at 9 and 30.
    EXPECT_EQ(tall.At(9, 20), 0xFFFFFFu);
    EXPECT_EQ(tall.At(10, 0), 0xFF0000u);
    EXPECT_EQ(tall.At(29, 39), 0xFF0000u);
    EXPECT_EQ(tall.At(30, 20), 0xFFFFFFu);
    EXPECT_EQ(fill.GetKind(), CZR_NuboControlFillButton4::kPattern);
}

TEST_F(SwatchButtonsTest, GradientsAndWhatAPressAsks)
{
    Button(40, 10);
    CZR_NuboControlFillButton4 fill(&appearance);
    ASSERT_TRUE(fill.AttachToDialogItem(kSwatchId, &owner, 0));
    CZR_NuboGradient gradient;
    gradient.ReplaceStops({{0.0f, RGB(255, 0, 0), 1.0f}, {1.0f, RGB(0, 0, 255), 1.0f}});
    fill.SetGradient(&gradient, false);
    // A null gradient must not clear anything; the check after it compares with the gradient set
    // first.
    fill.SetGradient(nullptr, false);
    EXPECT_TRUE(fill.GetGradient().Equals(gradient)) << "no gradient keeps the one shown";
    Pixels p(fill.GetPicture());
    // Sampled one pixel in from either end, where the blend is still close to its end colour: red
    // sits in bits 16 to 23, blue in the lowest byte.
    EXPECT_GT((p.At(1, 5) >> 16) & 0xFF, 200u);
    EXPECT_GT(p.At(38, 5) & 0xFF, 200u);

    // What a press does follows from the kind of fill shown at that moment, so the kind is changed
    // between the three presses.
    SendMessageW(fill.GetWindow(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    fill.SetPattern(SolidImage(4, 4, 0xFFFFFFFF), false);
    SendMessageW(fill.GetWindow(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    fill.SetNoFill(false);
    SendMessageW(fill.GetWindow(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    // Three presses but two calls: with no fill shown the owner is asked for nothing.
    EXPECT_EQ(appearance.calls, (std::vector<std::string>{"gradient", "pattern"}));

    // A cancelled chooser keeps the colour and still tells the parent.
    fill.SetColor(RGB(1, 2, 3), false);
    // An empty answer list stands for a cancelled chooser.
    headless->ScriptChooser(u"color", {});
    SendMessageW(fill.GetWindow(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    // Lets a command that was posted rather than sent reach the parent before the list is checked.
    PumpMessagesUntilIdle();
    // The plain id is the complete WPARAM, as a click notification has 0 in the high word. One
    // entry also means that the three earlier presses sent no command.
    EXPECT_EQ(g_commands, std::vector<WPARAM>{kSwatchId});
    EXPECT_EQ(fill.GetColor(), RGB(1, 2, 3));

    Button(20, 10);
    CZR_NuboControlStrokeButton4 stroke(&appearance);
    ASSERT_TRUE(stroke.AttachToDialogItem(kSwatchId, &owner, 0));
    headless->ScriptChooser(u"color", {});
    SendMessageW(stroke.GetWindow(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    PumpMessagesUntilIdle();
    // One more command than before, this time from the stroke button.
    EXPECT_EQ(g_commands.size(), 2u);
    // No colour was ever set on this button and the cancelled chooser brought none, so it still
    // has its initial 0.
    EXPECT_EQ(stroke.GetColor(), 0u);
    stroke.SetStroke(nullptr, false);
    EXPECT_EQ(stroke.GetMode(), 1);
    CZR_NuboPen pen;
    pen.color = RGB(9, 8, 7);
    // The pen's colour fills the whole 20 x 10 swatch, and from here on a press asks the owner for
    // a pen instead of opening the colour chooser.
    stroke.SetStroke(&pen, false);
    EXPECT_EQ(Pixels(stroke.GetSwatch()).Count(0x090807), 200);
    SendMessageW(stroke.GetWindow(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(appearance.calls.back(), "pen");
}

} // namespace unity_SwatchButtonsTest
