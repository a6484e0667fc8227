// The font menu with previews: its items follow the installed-font list of a pinned fontconfig
// fixture (and fc-list on it), the samples stand where a menu and a combo box's edit field put
// them, and selected items are drawn on the highlight colour.

#include "canvas/options/NuboFontMenu.h"
#include "canvas/options/NuboFontPreviewDialog.h"
#include "platform/fonts/FontMatch.h"
#include "platform/window/Gdi.h"
#include "platform/window/GdiExtras.h"
#include "platform/window/Menu.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/support/RunTool.h"
#include "tests/support/TestSandbox.h"
#include "tests/text/FontTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "text/NuboFont.h"
#include "text/NuboFontManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace unity_FontMenuTest {

namespace fs = std::filesystem;

namespace {

// Narrows UTF-16 for comparison with tool output. Only ASCII survives: each other code unit
// becomes one '?', so a surrogate pair gives two. Names that differ only outside ASCII can
// therefore collapse into one entry in the sets built below.
std::string Utf8(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

// Five faces of the fixture: Liberation Sans, Serif and Mono, DejaVu Sans and Sans Mono.
class FontMenuTest : public uitest::UiTest {
protected:
    // Each step feeds the next: copy the fonts, write the configuration, point fontconfig at it,
    // then reload and enumerate. Leaving early at the font check keeps config null, which TearDown
    // relies on.
    void SetUp() override
    {
        UiTest::SetUp();
        const fs::path dejavu = "/usr/share/fonts/truetype/dejavu";
        if (!fs::exists(LiberationSans()) || !fs::exists(dejavu / "DejaVuSans.ttf"))
            GTEST_SKIP() << "the Liberation and DejaVu fonts are not installed";
        folder = TestFolder();
        fs::create_directories(folder / "fonts");
        for (const char* file : {"LiberationSans-Regular.ttf", "LiberationSerif-Regular.ttf", "LiberationMono-Regular.ttf"})
            fs::copy_file(LiberationFont(file), folder / "fonts" / file);
        for (const char* file : {"DejaVuSans.ttf", "DejaVuSansMono.ttf"})
            fs::copy_file(dejavu / file, folder / "fonts" / file);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the reload reads it. Naming a single font directory keeps the
        // machine's other fonts out, and the cache stays inside the test folder.
        std::ofstream(folder / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig><dir>"
                                             << (folder / "fonts").string() << "</dir><cachedir>"
                                             << (folder / "cache").string() << "</cachedir></fontconfig>\n";
        config = std::make_unique<ScopedEnvironment>("FONTCONFIG_FILE", (folder / "fonts.conf").c_str());
        ASSERT_TRUE(ReloadInstalledFonts());
        ASSERT_TRUE(manager.EnumerateInstalledFonts(fonts));
        manager.RemoveDuplicateFonts(fonts);
        window = TopLevel(u"fonts", 0, 0, 500, 300);
    }

    void TearDown() override
    {
        // Runs even when SetUp skipped, in which case there is nothing to undo. The override is
        // dropped before the reload, so that the fixture's list does not carry over into later
        // tests in the same process.
        if (config) {
            config.reset();
            ReloadInstalledFonts();
        }
        UiTest::TearDown();
    }

    fs::path folder;
    // Null until the fixture's configuration has been written, so it also tells TearDown whether a
    // reload is due.
    std::unique_ptr<ScopedEnvironment> config;
    CZR_NuboFontManager manager;
    NuboFontList fonts;
    HWND window = nullptr;
};

// The buffer starts zeroed and the limit of 255 leaves room for the terminator, so a lookup that
// writes nothing yields an empty string.
std::u16string ItemText(HMENU menu, int position)
{
    char16_t buffer[256] = {};
    GetMenuStringW(menu, static_cast<UINT>(position), buffer, 255, MF_BYPOSITION);
    return buffer;
}

} // namespace

TEST_F(FontMenuTest, ItemsFollowTheInstalledListAndMatchFcList)
{
    CZR_NuboFontMenu menu;
    HMENU handle = CreatePopupMenu();
    menu.SetMenu(handle);
    // Gives RemoveAllItems something to remove. Were this item left behind, the menu would hold
    // one entry more than the font list and every position would shift.
    AppendMenuW(handle, MF_STRING, 33016, u"placeholder");
    menu.RemoveAllItems();
    menu.Fill(fonts, window);
    ASSERT_EQ(fonts.size(), static_cast<size_t>(GetMenuItemCount(handle)));
    std::set<std::string> names;
    for (size_t i = 0; i < fonts.size(); ++i) {
        // Command ids run on from 7000 in list order, so the third font, at position 2, has id
        // 7002.
        EXPECT_EQ(7000 + static_cast<int>(i), static_cast<int>(GetMenuItemID(handle, static_cast<int>(i))));
        EXPECT_EQ(std::u16string(fonts[i]->GetFaceName().GetText()), ItemText(handle, static_cast<int>(i)));
        names.insert(Utf8(ItemText(handle, static_cast<int>(i))));
    }
    std::string listed;
    ASSERT_TRUE(RunTool({"fc-list", ":", "family"}, &listed));
    std::set<std::string> families;
    std::istringstream lines(listed);
    // A line may list several comma-separated names for one face, and only the first is kept: "A,A
    // Light" gives "A". Without a comma, find returns npos and substr takes the whole line. The
    // set merges faces that share a family.
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            families.insert(line.substr(0, line.find(',')));
    EXPECT_EQ(families, names);
    // Equality alone would also hold for two empty sets, so the fixture's size is checked too.
    EXPECT_EQ(5u, names.size());

    // Owner-drawn: each item carries the preview of its position.
    ASSERT_TRUE(menu.MakeOwnerDraw(true));
    MENUITEMINFOW info;
    info.fMask = MIIM_FTYPE | MIIM_DATA;
    ASSERT_TRUE(GetMenuItemInfoW(handle, 2, TRUE, &info));
    EXPECT_TRUE(info.fType & MFT_OWNERDRAW);
    // The item data is the address of the preview object itself, so the preview list has to keep
    // that object in place while the menu refers to it.
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(menu.GetPreviewList().Item(2)), info.dwItemData);

    // No fonts: an empty submenu.
    menu.RemoveAllItems();
    menu.Fill(NuboFontList{}, window);
    EXPECT_EQ(0, GetMenuItemCount(handle));
    EXPECT_EQ(0u, menu.GetPreviewList().Count());
    DestroyMenu(handle);
}

TEST_F(FontMenuTest, FontPreviewCellsAreTheScalableFacesFcListNames)
{
    // The dialog is handed the manager, not a list, so the fonts go there first. The fixture's own
    // list is moved from and not read again in this test.
    manager.availableFonts = std::move(fonts);
    CZR_NuboFontPreviewDialog dialog(&manager, nullptr);
    std::set<std::string> names;
    for (int i = 0; i < dialog.GetFontCount(); ++i)
        names.insert(Utf8(dialog.GetFontName(i)));
    // A repeated face would shrink the set: six cells with five different names would compare 6
    // with 5.
    EXPECT_EQ(static_cast<size_t>(dialog.GetFontCount()), names.size()) << "each face once";
    std::string listed;
    ASSERT_TRUE(RunTool({"fc-list", ":scalable=true", "family"}, &listed));
    std::set<std::string> families;
    std::istringstream lines(listed);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            families.insert(line.substr(0, line.find(',')));
    EXPECT_EQ(families, names);
    EXPECT_EQ(dialog.GetFont(dialog.GetFontCount()), nullptr) << "past the list: no font, no crash";
}

TEST_F(FontMenuTest, SamplesStandAfterTheWidestNameOrAfterTheNameInAnEditField)
{
    CZR_NuboFontPreviewList list;
    ASSERT_TRUE(list.Build(fonts, window));
    // Names are measured in the 12-pixel GUI font, the font the rows are drawn in.
    LOGFONTW gui{};
    ASSERT_TRUE(GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(gui), &gui));
    gui.lfHeight = -12;
    HFONT measuring = CreateFontIndirectW(&gui);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, measuring);
    int widest = 0;
    std::vector<int> widths;
    // Widths are stored in list order, so widths[i] belongs to the preview at index i.
    for (const auto& font : fonts) {
        const std::u16string name = font->GetFaceName().GetText();
        SIZE size{};
        GetTextExtentPoint32W(memory, name.c_str(), static_cast<int>(name.size()), &size);
        widths.push_back(size.cx);
        widest = std::max<int>(widest, size.cx);
    }
    ASSERT_GT(widest, 0);
    for (size_t i = 0; i < fonts.size(); ++i) {
        // With a left edge of 10 and a widest name of 90, every menu sample starts at 10 + 4 + 90
        // + 8 = 112. In an edit field a name 60 wide puts its own sample at 10 + 4 + 60 + 16 = 90,
        // whatever the other names measure.
        EXPECT_EQ(10 + 4 + widest + 8, list.Item(i)->SampleLeft(memory, 10, false));
        EXPECT_EQ(10 + 4 + widths[i] + 16, list.Item(i)->SampleLeft(memory, 10, true));
    }
    // The font must be deselected before it is deleted.
    SelectObject(memory, old);
    DeleteObject(measuring);
    DeleteDC(memory);
    // Both indexes just outside the range are refused and leave the count unchanged; removing
    // index 0 then takes exactly one away.
    EXPECT_FALSE(list.RemoveAt(-1));
    EXPECT_FALSE(list.RemoveAt(static_cast<int>(list.Count())));
    EXPECT_EQ(fonts.size(), list.Count());
    EXPECT_TRUE(list.RemoveAt(0));
    EXPECT_EQ(fonts.size() - 1, list.Count());
}

TEST_F(FontMenuTest, SampleWidthsAgreeWithPangoView)
{
    // Each item's sample, measured in the font the item draws it in, against pango-view drawing
    // the same text at the same size with the same fontconfig fixture (its picture is as wide as
    // the text's logical extent when there is no margin).
    HDC screen = GetDC(window);
    HDC dc = CreateCompatibleDC(screen);
    const std::u16string sample = kFontSampleText;
    ASSERT_EQ(5u, fonts.size());
    for (const auto& font : fonts) {
        const std::string face = Utf8(font->GetFaceName().GetText());
        LOGFONTW logFont = font->GetLogFont();
        // Zero lets the font mapper choose the natural width; a stored average width could stretch
        // the glyphs and spoil the comparison.
        logFont.lfWidth = 0;
        // A negative height asks for character height, not cell height. At 96 dpi this gives -12,
        // matching the 12px passed to pango-view.
        logFont.lfHeight = -MulDiv(12, GetDeviceCaps(dc, LOGPIXELSY), 96);
        HFONT sampleFont = CreateFontIndirectW(&logFont);
        ASSERT_NE(sampleFont, nullptr) << face;
        HGDIOBJ old = SelectObject(dc, sampleFont);
        SIZE size{};
        ASSERT_TRUE(GetTextExtentPoint32W(dc, sample.c_str(), static_cast<int>(sample.size()), &size)) << face;
        SelectObject(dc, old);
        DeleteObject(sampleFont);

        const fs::path picture = folder / (face + ".png");
        // Any failed run of the tool counts as not installed and skips the rest of the test.
        if (!RunTool({"pango-view", "-q", "--font=" + face + " 12px", "--margin=0", "--text=" + Utf8(sample),
                      "--output=" + picture.string()}))
            GTEST_SKIP() << "pango-view (pango1.0-tools) is not installed";
        std::string width;
        ASSERT_TRUE(RunTool({"identify", "-format", "%w", picture.string()}, &width)) << face;
        // One pixel of rounding is allowed: an extent of 250 accepts pictures 249 to 251 wide.
        EXPECT_NEAR(size.cx, std::stoi(width), 1) << face;
    }
    DeleteDC(dc);
    ReleaseDC(window, screen);
}

TEST_F(FontMenuTest, SelectedItemsAreDrawnOnTheHighlightColour)
{
    CZR_NuboFontPreviewList list;
    ASSERT_TRUE(list.Build(fonts, window));
    HDC screen = GetDC(window);
    HDC dc = CreateCompatibleDC(screen);
    // Made compatible with the window's DC because a new memory DC holds a monochrome bitmap, and
    // a bitmap made from that could not show the highlight colour.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 400, 20);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Both passes paint the same bitmap, selected first, so the second also proves that an
    // unselected row covers the highlight left there.
    for (bool selected : {true, false}) {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_MENU;
        item.hDC = dc;
        item.rcItem = RECT{0, 0, 400, 20};
        item.itemState = selected ? ODS_SELECTED : 0;
        ASSERT_TRUE(list.Item(0)->Draw(&item, 0));
        // The right end of the row holds no ink: only the item's brush.
        const COLORREF expected = selected ? GetSysColor(COLOR_HIGHLIGHT) : GetBkColor(screen);
        EXPECT_EQ(expected, GetPixel(dc, 398, 1)) << selected;
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(window, screen);
}

} // namespace unity_FontMenuTest
