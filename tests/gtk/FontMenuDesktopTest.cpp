// Text > Font on the desktop, in the real main window with the fontconfig fixture (Liberation and
// DejaVu): xdotool opens the Text menu and its Font submenu, and each row on the screen is the
// row the font menu draws headless, its name and its sample in place.

#include "GtkTestSupport.h"

#include "canvas/options/NuboFontMenu.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "platform/fonts/FontMatch.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/window/Gdi.h"
#include "platform/window/GdiExtras.h"
#include "platform/window/Menu.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/support/TestSandbox.h"
#include "tests/text/FontTestSupport.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace unity_FontMenuDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

// Longest wait, in milliseconds, for one xdotool child process to end.
constexpr int kWaitMs = 20000;
constexpr UINT_PTR kStepTimer = 4407;

// One stage of the menu walk. ready is asked on each timer tick until it returns true, then act
// runs once; what only names the stage in the message of a timed-out wait.
struct Step {
    const char* what;
    std::function<bool()> ready;
    std::function<void()> act;
};

// The lambdas stored here hold references to locals of the test, so they may run only while the
// test body is active and the timer is set.
std::vector<Step> g_steps;
size_t g_next = 0;

// The steps run from a timer, so they go on inside the menu's own loop.
void RunNextStep(HWND, UINT, UINT_PTR, DWORD)
{
    // An act may pump messages itself, as the last step does for 500 ms, and the timer then fires
    // again inside it. Without this flag the next step would start before the current one had
    // finished.
    static bool running = false;
    if (running || g_next >= g_steps.size() || !g_steps[g_next].ready())
        return;
    running = true;
    // The index moves on before the act runs, so during the last step it already equals the number
    // of steps. That is why the test also waits for the menu window to be gone.
    g_steps[g_next++].act();
    running = false;
}

// Clicks the middle of a rectangle in screen coordinates: left 10 and right 50 put the pointer at
// x = 30.
void ClickAt(const RECT& r)
{
    EXPECT_EQ(RunChild({"xdotool", "mousemove", std::to_string((r.left + r.right) / 2),
                        std::to_string((r.top + r.bottom) / 2), "click", "1"},
                       kWaitMs),
              0);
}

// The row as the font menu draws it headless, in an item of the given size.
ScreenImage RenderRow(CZR_NuboFontMenu& menu, HWND owner, int row, int width, int height)
{
    // If DrawFontItem refuses the row, this image goes back without a size or pixels, and the
    // caller's check of the width fails.
    ScreenImage image;
    HDC screen = GetDC(owner);
    HDC dc = CreateCompatibleDC(screen);
    // Made compatible with the screen DC because a fresh memory DC holds a monochrome bitmap, and
    // one made to match it would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // A popup menu draws its items with the GUI font selected.
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_MENU;
    // The item is named by its command, the menu's first command plus the row index, so rows must
    // count from 0 in menu order.
    item.itemID = static_cast<UINT>(menu.GetFirstCommand() + row);
    item.hDC = dc;
    item.rcItem = RECT{0, 0, width, height};
    if (menu.DrawFontItem(&item)) {
        image.width = width;
        image.height = height;
        image.pixels.resize(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const COLORREF c = GetPixel(dc, x, y);
                // COLORREF keeps red in the low byte, so the channels are repacked with red on
                // top: 0x0080FF, which is red 255 and green 128, becomes 0xFF8000.
                image.pixels[static_cast<size_t>(y) * width + x] =
                    (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
            }
    }
    // The old objects go back first, since a bitmap must not be deleted while a DC has it
    // selected. The stock font needs no deletion.
    SelectObject(dc, oldFont);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(owner, screen);
    return image;
}

} // namespace

TEST(FontMenuDesktop, TextFontRowsOnScreenAreTheirHeadlessRender)
{
    NUBO_REQUIRE_DESKTOP();
    const fs::path dejavu = "/usr/share/fonts/truetype/dejavu";
    if (!fs::exists(LiberationSans()) || !fs::exists(dejavu / "DejaVuSans.ttf"))
        GTEST_SKIP() << "the Liberation and DejaVu fonts are not installed";
    const fs::path home = TestFolder();
    fs::create_directories(home / "config");
    fs::create_directories(home / "fonts");
    for (const char* file : {"LiberationSans-Regular.ttf", "LiberationSerif-Regular.ttf", "LiberationMono-Regular.ttf"})
        fs::copy_file(LiberationFont(file), home / "fonts" / file);
    for (const char* file : {"DejaVuSans.ttf", "DejaVuSansMono.ttf"})
        fs::copy_file(dejavu / file, home / "fonts" / file);
    // This configuration lists only the fixture's folder, so fonts installed elsewhere on the
    // machine add no rows to the menu.
    std::ofstream(home / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << (home / "fonts").string()
                                       << "</dir><cachedir>" << (home / "cache").string()
                                       << "</cachedir></fontconfig>\n";
    // Both variables must be set before ReloadInstalledFonts, or the reload would read the
    // machine's own font configuration.
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    ScopedEnvironment fontConfig("FONTCONFIG_FILE", (home / "fonts.conf").c_str());
    ASSERT_TRUE(ReloadInstalledFonts());
    struct FontsBack {
        ~FontsBack() { ReloadInstalledFonts(); }
    } fontsBack;
    InstallWindowResourceProviders();
    GetNuboPreferences().ResetToDefaults();
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    // Stops the catalogue even when an ASSERT leaves the test early. It is declared before the
    // dialog, so the dialog is destroyed first.
    struct CatalogueStop {
        ~CatalogueStop() { StopCutterCatalogue(); }
    } catalogueStop;

    CZR_NuboWorkspaceDialog w;
    ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
    HWND window = w.GetWindow();
    ASSERT_TRUE(w.ReloadFonts());
    CZR_NuboFontMenu& fontMenu = w.GetFontMenu();
    HMENU fonts = fontMenu.GetMenu();
    ASSERT_TRUE(fonts);
    const int rows = GetMenuItemCount(fonts);
    // Three Liberation files and two DejaVu files were copied, one face each.
    ASSERT_EQ(rows, 5) << "the fixture's five faces";
    // Where Text > Font sits.
    HMENU bar = GetMenu(window);
    HMENU text = nullptr;
    int textAt = -1;
    int fontAt = -1;
    // The submenu is found by its handle, not its caption. Positions are kept because the
    // rectangle calls below take a position, not a command.
    for (int i = 0; i < GetMenuItemCount(bar) && textAt < 0; ++i)
        if (HMENU sub = GetSubMenu(bar, i))
            for (int j = 0; j < GetMenuItemCount(sub); ++j)
                if (GetSubMenu(sub, j) == fonts) {
                    text = sub;
                    textAt = i;
                    fontAt = j;
                }
    ASSERT_GE(textAt, 0);

    SetWindowPos(window, nullptr, 0, 0, 800, 600, SWP_NOZORDER);
    ShowWindow(window, SW_SHOWNORMAL);
    PumpFor(1000);
    std::string id;
    ASSERT_EQ(RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Nubovant: Untitled$"}, kWaitMs, &id),
              0);
    // The search prints one window id per line; the first is used, without its newline.
    id = id.substr(0, id.find('\n'));
    ASSERT_EQ(RunChild({"xdotool", "windowfocus", "--sync", id}, kWaitMs), 0);
    RECT textItem{};
    ASSERT_TRUE(GetMenuItemRect(window, bar, static_cast<UINT>(textAt), &textItem));

    ScreenImage shot;
    bool captured = false;
    // Sized before the steps start, because rowsShown writes into it by index.
    std::vector<RECT> rowRects(static_cast<size_t>(rows));
    const auto rowsShown = [&] {
        for (int i = 0; i < rows; ++i)
            if (!GetMenuItemRect(nullptr, fonts, static_cast<UINT>(i), &rowRects[static_cast<size_t>(i)]))
                return false;
        return true;
    };
    g_next = 0;
    g_steps = {
        {"the Text menu", [] { return true; }, [&] { ClickAt(textItem); }},
        {"the Font item",
         [&] {
             RECT r{};
             // The item can be clicked only once a menu is being tracked and its popup can give a
             // rectangle for it.
             return GetTrackedMenuWindow() && GetMenuItemRect(nullptr, text, static_cast<UINT>(fontAt), &r);
         },
         [&] {
             RECT r{};
             GetMenuItemRect(nullptr, text, static_cast<UINT>(fontAt), &r);
             ClickAt(r);
         }},
        {"the font rows", rowsShown,
         [&] {
             // Time for the submenu to paint. The rectangles are then read again just before the
             // capture, so they match the picture, and the menu is closed even if the capture
             // failed.
             PumpFor(500);
             captured = rowsShown() && CaptureScreen(shot);
             EndMenu();
         }},
    };
    SetTimer(window, kStepTimer, 100, RunNextStep);
    EXPECT_TRUE(PumpUntil([&] { return g_next == g_steps.size() && !GetTrackedMenuWindow(); }, 60000))
        << "waiting for " << (g_next < g_steps.size() ? g_steps[g_next].what : "the menu to close");
    KillTimer(window, kStepTimer);
    ASSERT_TRUE(captured) << "the screen could not be taken with the rows up";

    // Text is drawn by the same code on both sides; the desktop's font settings may still shade
    // a glyph's edge a little differently, so a channel may move by up to 48.
    for (int i = 0; i < rows; ++i) {
        SCOPED_TRACE(i);
        const RECT& r = rowRects[static_cast<size_t>(i)];
        const int width = r.right - r.left;
        const int height = r.bottom - r.top;
        // Without these lower limits an empty rectangle would compare no pixels and show no
        // difference.
        ASSERT_GT(width, 100);
        ASSERT_GT(height, 10);
        // The row must end within the captured picture, since pixels are read from it up to these
        // edges.
        ASSERT_LE(r.right, shot.width);
        ASSERT_LE(r.bottom, shot.height);
        const ScreenImage row = RenderRow(fontMenu, window, i, width, height);
        ASSERT_EQ(row.width, width);
        int differing = 0;
        int dark = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t a = row.At(x, y);
                const uint32_t b = shot.At(r.left + x, r.top + y);
                // Largest difference among the three channels. 0x20 against 0x50 is 48 and passes;
                // 0x20 against 0x51 is 49 and counts as differing.
                int most = 0;
                for (int shift : {0, 8, 16})
                    most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
                differing += most > 48;
                // Counts headless pixels with each channel below 80: 0x4F4F4F counts, 0x505050
                // does not. Two equally blank pictures would match, so this shows that something
                // was drawn.
                dark += ((a >> 16) & 0xFF) < 80 && ((a >> 8) & 0xFF) < 80 && (a & 0xFF) < 80;
            }
        EXPECT_EQ(differing, 0) << "the screen does not show the row's headless picture";
        EXPECT_GT(dark, 40) << "no name or sample in the row";
    }
}

} // namespace unity_FontMenuDesktopTest
