// The splash screen and the about box: the picture, the version and status lines, the strip a status
// text erases, a click that closes the about box, and bundles that carry broken resources.

#include "UiTestSupport.h"

#include "imaging/codecs/ImagePng.h"
#include "ui/controls/XAppAboutBox.h"
#include "ui/controls/XAppSplashScreen.h"

#include <string>
#include <vector>

namespace unity_XAppTest {

using namespace uitest;

namespace {

constexpr int kPictureWidth = 300;
constexpr int kPictureHeight = 200;

COLORREF PixelAt(HWND window, int x, int y)
{
    COLORREF c = CLR_INVALID;
    GetWindowPixel(window, x, y, &c);
    return c;
}

// The splash shown with the given status texts written one after the other.
std::vector<COLORREF> SplashWithStatus(const std::vector<const char16_t*>& texts)
{
    CZR_XAppSplashScreen splash{XAppSplashInfo{}};
    EXPECT_TRUE(splash.CreateModeless(kSplashTemplate, nullptr));
    ShowWindow(splash.GetWindow(), SW_SHOW);
    PumpMessagesUntilIdle();
    for (const char16_t* text : texts)
        splash.SetStatusText(text);
    return ClientPixels(splash.GetWindow());
}

uint32_t Crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBig32(std::string& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xFF);
}

void PutChunk(std::string& out, const char* type, const std::string& data)
{
    PutBig32(out, static_cast<uint32_t>(data.size()));
    std::string typed = std::string(type, 4) + data;
    out += typed;
    PutBig32(out, Crc32(typed));
}

// A well-formed PNG header that claims a picture of 100000 x 100000 pixels and has no pixels.
std::string HugeClaimingPng()
{
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    PutBig32(header, 100000);
    PutBig32(header, 100000);
    header += std::string("\x08\x06\x00\x00\x00", 5);
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IEND", "");
    return png;
}

} // namespace

class XAppTest : public UiTest {};

TEST_F(XAppTest, TheVersionReadsAsTheProgramShowsIt)
{
    EXPECT_EQ(XAppVersionText(4, 57), u"Version 4.057");
    EXPECT_EQ(XAppVersionText(5, 1), u"Version 5.001");
    EXPECT_EQ(XAppVersionText(4, 1234), u"Version 4.1234");
}

TEST_F(XAppTest, TheSplashShowsThePictureCentredWithItsLines)
{
    CZR_XAppSplashScreen splash{XAppSplashInfo{}};
    EXPECT_EQ(CZR_XAppSplashScreen::GetCurrent(), &splash);
    ASSERT_TRUE(splash.CreateModeless(kSplashTemplate, nullptr));
    HWND window = splash.GetWindow();
    ShowWindow(window, SW_SHOW);
    PumpMessagesUntilIdle();

    RECT r;
    GetWindowRect(window, &r);
    EXPECT_EQ(r.right - r.left, kPictureWidth);
    EXPECT_EQ(r.bottom - r.top, kPictureHeight);
    EXPECT_EQ(r.left, GetSystemMetrics(SM_CXSCREEN) / 2 - kPictureWidth / 2);
    EXPECT_EQ(r.top, GetSystemMetrics(SM_CYSCREEN) / 2 - kPictureHeight / 2);
    const RECT strip = splash.GetStatusRect();
    EXPECT_EQ(strip.left, 0);
    EXPECT_EQ(strip.top, 180);
    EXPECT_EQ(strip.right, kPictureWidth);
    // 200 + 20 is lowered to the picture's height.
    EXPECT_EQ(strip.bottom, kPictureHeight);

    // Away from the lines, the window shows the program's picture.
    CZR_ImagePng picture;
    ASSERT_TRUE(picture.LoadResource(kXAppPictureResource));
    int compared = 0;
    for (POINT p : {POINT{150, 120}, POINT{5, 150}, POINT{295, 100}, POINT{280, 170}, POINT{60, 80}}) {
        if (picture.GetAlphaAt(p.x, p.y) != 255)
            continue;
        const uint8_t* px = picture.GetPixels() + (size_t(p.y) * picture.GetWidth() + p.x) * 4;
        EXPECT_EQ(PixelAt(window, p.x, p.y), RGB(px[0], px[1], px[2])) << p.x << "," << p.y;
        ++compared;
    }
    EXPECT_GT(compared, 2);

    // The version line stands above y 20: the text changes pixels there, and not below the lines.
    CZR_ImagePng plain;
    ASSERT_TRUE(plain.LoadResource(kXAppPictureResource));
    int changed = 0;
    for (int y = 8; y < 20; ++y)
        for (int x = 10; x < 90; ++x) {
            const uint8_t* px = plain.GetPixels() + (size_t(y) * plain.GetWidth() + x) * 4;
            if (PixelAt(window, x, y) != RGB(px[0], px[1], px[2]))
                ++changed;
        }
    EXPECT_GT(changed, 30) << "no version line drawn";

    splash.SetStatusText(u"Init Interface...");
    EXPECT_EQ(splash.GetStatusText(), u"Init Interface...");
}

TEST_F(XAppTest, AStatusTextErasesOnlyTheStatusStrip)
{
    const std::vector<COLORREF> none = SplashWithStatus({});
    const std::vector<COLORREF> onlyLast = SplashWithStatus({u"B"});
    const std::vector<COLORREF> replaced = SplashWithStatus(
        {u"Init Interface... and a first status text far longer than the picture is wide, cut at its edge",
         u"Loading Fonts...", u"B"});
    ASSERT_EQ(none.size(), size_t(kPictureWidth * kPictureHeight));
    ASSERT_EQ(replaced.size(), none.size());
    // Nothing of the earlier texts is left: the strip holds only the last one.
    EXPECT_EQ(replaced, onlyLast);
    // Outside y 180 to 220 nothing changed.
    int differing = 0;
    int differingInStrip = 0;
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x) {
            const size_t i = size_t(y) * kPictureWidth + x;
            if (replaced[i] == none[i])
                continue;
            if (y >= 180 && y < 220)
                ++differingInStrip;
            else
                ++differing;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(differingInStrip, 0);
}

TEST_F(XAppTest, AClickAnywhereClosesTheAboutBox)
{
    XAppAboutInfo info;
    EXPECT_TRUE(info.caption.LoadResourceString(kAboutCaptionText));
    CZR_XAppAboutBox about(info);
    std::u16string caption;
    bool hadPicture = false;
    COLORREF middle = CLR_INVALID;
    headless->ScriptDialog(kAboutBoxTemplate, [&](HWND dialog) {
        caption = GetWindowTextString(dialog);
        hadPicture = about.HasPicture();
        middle = PixelAt(dialog, 150, 120);
        headless->Click(dialog, POINT{150, 120});
    });
    HWND main = TopLevel(u"Main");
    EXPECT_EQ(about.RunModal(kAboutBoxTemplate, main), IDOK);
    EXPECT_EQ(caption, u"About Nubovant...");
    EXPECT_TRUE(hadPicture);
    CZR_ImagePng picture;
    ASSERT_TRUE(picture.LoadResource(kXAppPictureResource));
    const uint8_t* px = picture.GetPixels() + (size_t(120) * picture.GetWidth() + 150) * 4;
    EXPECT_EQ(middle, RGB(px[0], px[1], px[2]));
    EXPECT_TRUE(IsWindowEnabled(main));

    // Closing the box ends it the same way.
    CZR_XAppAboutBox again(info);
    headless->ScriptDialog(kAboutBoxTemplate, [&](HWND dialog) { SendMessageW(dialog, WM_CLOSE, 0, 0); });
    EXPECT_EQ(again.RunModal(kAboutBoxTemplate, main), IDOK);

    // And so does Escape, the key a user reaches for first.
    CZR_XAppAboutBox escaped(info);
    headless->ScriptDialog(kAboutBoxTemplate, [&](HWND) { headless->PressKey(VK_ESCAPE); });
    EXPECT_EQ(escaped.RunModal(kAboutBoxTemplate, main), IDOK);
    EXPECT_TRUE(IsWindowEnabled(main));
}

TEST_F(XAppTest, TheAboutPictureIsFittedToANarrowerBox)
{
    ASSERT_TRUE(LoadBundle({{"DIALOG/208.xml", R"(<dialog id="208" caption="Narrow" width="100" height="123"
        style="DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU"/>)"}}));
    CZR_XAppAboutBox about{XAppAboutInfo{}};
    RECT client{};
    COLORREF below = CLR_INVALID;
    std::u16string caption;
    headless->ScriptDialog(kAboutBoxTemplate, [&](HWND dialog) {
        GetClientRect(dialog, &client);
        caption = GetWindowTextString(dialog);
        below = PixelAt(dialog, 20, client.bottom - 2);
        about.End(IDOK);
    });
    EXPECT_EQ(about.RunModal(kAboutBoxTemplate, nullptr), IDOK);
    EXPECT_EQ(client.right, 150);
    EXPECT_EQ(caption, u"Narrow") << "no caption given: the template's stays";
    // The picture is 150 x 100 now; below it the dialog face shows.
    EXPECT_EQ(below, GetSysColor(COLOR_BTNFACE));
}

TEST_F(XAppTest, ATruncatedTemplateInTheBundleFallsBackToTheProgramsOwn)
{
    std::string truncated = R"(<?xml version="1.0"?><dialog id="208" caption="Bundle about" width="200" he)";
    ASSERT_TRUE(LoadBundle({{"DIALOG/208.xml", truncated}}));
    XAppAboutInfo info;
    info.caption.Assign(u"About");
    CZR_XAppAboutBox about(info);
    bool shown = false;
    headless->ScriptDialog(kAboutBoxTemplate, [&](HWND dialog) {
        shown = true;
        headless->Click(dialog, POINT{10, 10});
    });
    EXPECT_EQ(about.RunModal(kAboutBoxTemplate, nullptr), IDOK);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(about.HasPicture());
}

TEST_F(XAppTest, APictureClaimingAHugeSizeLeavesAnEmptyPicture)
{
    ASSERT_TRUE(LoadBundle({{"GFXX/498.png", HugeClaimingPng()}}));
    CZR_ImagePng check;
    EXPECT_FALSE(check.LoadResource(kXAppPictureResource));

    CZR_XAppSplashScreen splash{XAppSplashInfo{}};
    ASSERT_TRUE(splash.CreateModeless(kSplashTemplate, nullptr));
    HWND window = splash.GetWindow();
    ShowWindow(window, SW_SHOW);
    PumpMessagesUntilIdle();
    EXPECT_EQ(PixelAt(window, 150, 100), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(window, 15, 15), RGB(0, 0, 0)) << "no lines on an empty picture";
    // The status line still works on it (in the default colour, black on the empty picture).
    splash.SetStatusText(u"Init Interface...");
    EXPECT_EQ(splash.GetStatusText(), u"Init Interface...");
    EXPECT_EQ(splash.GetStatusRect().bottom, 220);
    EXPECT_EQ(PixelAt(window, 100, 190), RGB(0, 0, 0));

    CZR_XAppAboutBox about{XAppAboutInfo{}};
    headless->ScriptDialog(kAboutBoxTemplate, [&](HWND dialog) { headless->Click(dialog, POINT{150, 100}); });
    EXPECT_EQ(about.RunModal(kAboutBoxTemplate, nullptr), IDOK);
    EXPECT_FALSE(about.HasPicture());
}

} // namespace unity_XAppTest
