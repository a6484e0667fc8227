// The font preview grid with a fake dialog: cell geometry and its widening, "Change font" for
// exactly one chosen font, presses in chosen-only mode, gaps that hit nothing, and samples made
// forty at a time as cells come into view; a font that fails to load keeps its name and no sample.

#include "tests/ui/UiTestSupport.h"

#include "core/GraphicsContext.h"
#include "document/NuboObjectShape.h"
#include "tests/support/TestSandbox.h"
#include "tests/text/FontTestSupport.h"
#include "text/NuboFont.h"
#include "text/NuboObjectGroupText.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "ui/controls/NuboControlFontPreview.h"
#include "ui/framework/ControlScrollView.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace unity_FontPreviewGridTest {

using namespace uitest;

namespace {

constexpr int kGridId = 2048;

class FakeFontDialog : public FontPreviewHost {
public:
    int GetFontCount() override { return fonts; }
    const CZR_NuboFont* GetFont(int) override { return nullptr; }
    std::u16string GetFontName(int index) override { return u"Font " + std::u16string(1, char16_t(u'A' + index % 26)); }
    void EnableChangeFont(bool enable) override { changeFont.push_back(enable); }

    int fonts = 10;
    std::vector<bool> changeFont;
};

class FontPreviewGridTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        owner = TopLevel(u"Font Preview", 50, 50, 500, 400);
        text = std::make_unique<CZR_NuboObjectShape>();
        text->OwnPathList().AddRectangle(ShapeRect{0.0, 0.0, 96.0, 48.0});
        text->UpdateBounds();
    }

    void Attach(CZR_NuboControlFontPreview& grid)
    {
        window = CreateWindowExW(0, u"WNDCLASS_CONTROLNUBOFONTPREVIEW", u"", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300,
                                 owner, reinterpret_cast<HMENU>(intptr_t{kGridId}), nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        grid.SetScrollView(&view);
        ASSERT_TRUE(grid.AttachToDialogItem(kGridId, &owner, 0));
    }

    void Click(POINT point)
    {
        headless->AdvanceClock(1000); // not a double click
        headless->Click(window, point);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    // The centre of the cell in display order, in client pixels (no scrolling).
    static POINT CellCentre(CZR_NuboControlFontPreview& grid, int cell)
    {
        const int row = cell / grid.GetColumns();
        const int column = cell % grid.GetColumns();
        return POINT{grid.GetLeftMargin() + column * (grid.GetCellWidth() + grid.GetColumnGap()) +
                         grid.GetCellWidth() / 2,
                     10 + row * (grid.GetCellHeight() + 30) + grid.GetCellHeight() / 2};
    }

    HWND owner = nullptr;
    FakeFontDialog host;
    CZR_ControlScrollView view;
    HWND window = nullptr;
    std::unique_ptr<CZR_NuboObjectShape> text;
};

} // namespace

TEST_F(FontPreviewGridTest, CellsOfHalfAnInchWidenTheGapsUntilZoomTwo)
{
    CZR_NuboControlFontPreview grid(&host);
    Attach(grid);
    grid.SetText(text.get());
    EXPECT_EQ(grid.GetCellWidth(), 96);
    EXPECT_EQ(grid.GetCellHeight(), 48);
    EXPECT_EQ(grid.GetColumnGap(), 70);
    EXPECT_EQ(grid.GetLeftMargin(), 64);
    EXPECT_EQ(grid.GetColumns(), 2);
    EXPECT_TRUE(grid.SetZoom(2.0));
    EXPECT_EQ(grid.GetCellWidth(), 192);
    EXPECT_EQ(grid.GetCellHeight(), 96);
    EXPECT_EQ(grid.GetColumnGap(), 16);
    EXPECT_EQ(grid.GetLeftMargin(), 10);
    EXPECT_FALSE(grid.SetZoom(2.0)) << "an unchanged zoom does nothing";
}

TEST_F(FontPreviewGridTest, ChangeFontOnlyForExactlyOneChosenAndGapsHitNothing)
{
    CZR_NuboControlFontPreview grid(&host);
    Attach(grid);
    grid.SetText(text.get());
    const POINT first = CellCentre(grid, 0);
    const POINT third = CellCentre(grid, 2);
    Click(first);
    Click(third);
    EXPECT_EQ(grid.GetChosen(), (std::vector<int32_t>{0, 2}));
    Click(first);
    EXPECT_EQ(host.changeFont, (std::vector<bool>{true, false, true}));
    // Left of the first column, in the gap between the columns and below the last row.
    for (POINT miss : {POINT{30, first.y}, POINT{64 + 96 + 35, first.y}, POINT{first.x, 10 + 5 * 78 + 20}})
        EXPECT_EQ(grid.HitTest(miss.x, miss.y), -1) << miss.x << "," << miss.y;

    // Chosen only: the second cell is the second-lowest chosen font.
    Click(first);
    EXPECT_EQ(grid.GetChosen(), (std::vector<int32_t>{0, 2}));
    grid.SetChosenOnly(true);
    Click(CellCentre(grid, 1));
    EXPECT_EQ(grid.GetChosen(), std::vector<int32_t>{0});
}

TEST_F(FontPreviewGridTest, SamplesComeFortyAtATimeAsCellsComeIntoView)
{
    host.fonts = 45;
    CZR_NuboControlFontPreview grid(&host);
    Attach(grid);
    grid.SetText(text.get());
    EXPECT_EQ(grid.CountSamples(), 40u);
    EXPECT_FALSE(grid.HasSample(40));
    view.SetScrollPosition(0, grid.GetContentHeight());
    grid.Render(false);
    EXPECT_EQ(grid.CountSamples(), 45u);

    // Without a text every cell is a frame with a name; a press still chooses.
    grid.SetText(nullptr);
    EXPECT_EQ(grid.CountSamples(), 0u);
    EXPECT_EQ(grid.GetCellWidth(), 100);
    view.SetScrollPosition(0, 0);
    grid.OnPress(CellCentre(grid, 0).x, CellCentre(grid, 0).y);
    EXPECT_EQ(grid.GetChosen(), std::vector<int32_t>{0});
}

namespace {

class FontsOnDisk : public FontPreviewHost {
public:
    int GetFontCount() override { return static_cast<int>(fonts.size()); }
    const CZR_NuboFont* GetFont(int index) override { return fonts[size_t(index)].get(); }
    std::u16string GetFontName(int index) override { return names[size_t(index)]; }
    void EnableChangeFont(bool) override {}

    std::vector<std::unique_ptr<CZR_NuboFont>> fonts;
    std::vector<std::u16string> names;
};

// Dark pixels of the surface inside the rectangle.
int DarkPixels(const CZR_NuboGraphicsContext& surface, const RECT& rect)
{
    ImagePixels pixels;
    if (!surface.ToImage(pixels))
        return -1;
    int dark = 0;
    for (int y = std::max<int>(0, rect.top); y < std::min<int>(pixels.height, rect.bottom); ++y)
        for (int x = std::max<int>(0, rect.left); x < std::min<int>(pixels.width, rect.right); ++x) {
            const uint8_t* p = &pixels.pixels[(size_t(y) * pixels.width + x) * 4];
            dark += p[0] + p[1] + p[2] < 3 * 128 ? 1 : 0;
        }
    return dark;
}

} // namespace

// A font whose file does not load keeps its cell: the frame and its name, and nothing drawn in it,
// while the fonts beside it show the text.
TEST_F(FontPreviewGridTest, AFontThatFailsToLoadKeepsItsNameAndNoSample)
{
    if (!std::filesystem::exists(LiberationSans()))
        GTEST_SKIP() << "fonts-liberation2 is not installed";
    const std::filesystem::path folder = TestFolder();
    std::ofstream(folder / "damaged.ttf") << "not a font at all";
    FontsOnDisk fonts;
    for (int i = 0; i < 3; ++i)
        fonts.fonts.push_back(std::make_unique<CZR_NuboFont>());
    ASSERT_TRUE(fonts.fonts[0]->CreateFromFile(PathOf(LiberationSans())));
    ASSERT_TRUE(fonts.fonts[1]->SetDigiFont(PathOf(folder / "damaged.ttf"))); // known, never read yet
    ASSERT_TRUE(fonts.fonts[2]->CreateFromFile(PathOf(LiberationSans())));
    fonts.names = {u"Sans", u"Damaged", u"Sans again"};

    auto sample = std::make_unique<CZR_NuboObjectGroupText>();
    for (char16_t c : std::u16string(u"Ab")) {
        std::unique_ptr<CZR_NuboObjectGlyph> glyph = LoadTestGlyph(*fonts.fonts[0], c);
        ASSERT_TRUE(glyph);
        ASSERT_TRUE(sample->InsertGlyph(std::move(glyph), nullptr));
    }
    CZR_NuboControlFontPreview grid(&fonts);
    Attach(grid);
    grid.SetText(sample.get());
    EXPECT_TRUE(grid.HasSample(0));
    EXPECT_TRUE(grid.HasSample(2));
    EXPECT_FALSE(grid.HasSample(1)) << "a font that gave no glyphs leaves no sample";
    EXPECT_EQ(2u, grid.CountSamples());

    // The cells in one row: the damaged font's box is white inside, its name is written below.
    ASSERT_GE(grid.GetColumns(), 2);
    const int g = grid.GetCellWidth();
    const int f = grid.GetCellHeight();
    const auto cellBox = [&](int column) {
        const int x = grid.GetLeftMargin() + column * (g + grid.GetColumnGap());
        return RECT{x + 2, 12, x + g - 2, 10 + f - 2};
    };
    const RECT damaged = cellBox(1);
    EXPECT_GT(DarkPixels(grid.GetSurface(), cellBox(0)), 0) << "the loaded font shows the text";
    EXPECT_EQ(DarkPixels(grid.GetSurface(), damaged), 0) << "no sample in the damaged font's cell";
    EXPECT_GT(DarkPixels(grid.GetSurface(),
                         RECT{damaged.left - 2, 10 + f, damaged.right + 2, 10 + f + CZR_NuboControlFontPreview::kNameHeight}),
              0)
        << "its name stays";
    CZR_NuboFontCache::Clear();
}

} // namespace unity_FontPreviewGridTest
