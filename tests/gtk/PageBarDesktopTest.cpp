// The page bar of the real main window on the desktop, driven by xdotool: the bar under the mat on
// the screen shows exactly what it drew off-screen, a click on the third tab makes that page current, a drag
// of the first tab past the third moves it to the end, and a click on the add button adds a page.

#include "GtkTestSupport.h"

#include "canvas/NuboControlMatUI.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboPage.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/WindowConstants.h"
#include "platform/window/Window.h"
#include "tests/support/TestSandbox.h"
#include "ui/controls/NuboControlPageBar.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace unity_PageBarDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;

// Pixels of the bar on the screen whose colour differs from the bar's own bitmap by more than a
// little (the desktop may shade glyph edges a little differently); -1 when the screen cannot be read.
int BarPixelsDifferingFromScreen(CZR_NuboControlPageBar& bar, int& compared)
{
    ScreenImage shot;
    if (!CaptureScreen(shot))
        return -1;
    RECT client{};
    GetClientRect(bar.GetWindow(), &client);
    POINT origin{0, 0};
    ClientToScreen(bar.GetWindow(), &origin);
    HDC back = bar.GetBackBitmap().GetDC();
    int differing = 0;
    compared = 0;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x) {
            const int sx = origin.x + x;
            const int sy = origin.y + y;
            if (sx < 0 || sy < 0 || sx >= shot.width || sy >= shot.height)
                continue;
            ++compared;
            const COLORREF drawn = GetPixel(back, x, y);
            const uint32_t screen = shot.At(sx, sy);
            const int dr = std::abs(int(drawn & 0xFF) - int((screen >> 16) & 0xFF));
            const int dg = std::abs(int((drawn >> 8) & 0xFF) - int((screen >> 8) & 0xFF));
            const int db = std::abs(int((drawn >> 16) & 0xFF) - int(screen & 0xFF));
            if (std::max({dr, dg, db}) > 48)
                ++differing;
        }
    return differing;
}

} // namespace

TEST(PageBarDesktop, TabsShowAsDrawnAndClicksAndDragsReachThePages)
{
    NUBO_REQUIRE_DESKTOP();
    const fs::path home = TestFolder();
    fs::create_directories(home / "config");
    ScopedEnvironment homeVariable("HOME", home.c_str());
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    InstallWindowResourceProviders();
    GetNuboPreferences().ResetToDefaults();
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    struct CatalogueStop {
        ~CatalogueStop() { StopCutterCatalogue(); }
    } catalogueStop;
    {
        CZR_NuboWorkspaceDialog w;
        ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
        CZR_NuboDocument* document = w.GetDocument();
        ASSERT_TRUE(document);
        while (document->GetPageCount() < 3)
            document->AddPage(false);
        std::vector<CZR_NuboPage*> pages;
        for (size_t i = 0; i < 3; ++i)
            pages.push_back(document->GetPage(i));
        w.SelectPage(0);
        ShowWindow(w.GetWindow(), SW_SHOWNORMAL);
        CZR_NuboControlPageBar& bar = w.GetPageBar();
        ASSERT_TRUE(bar.GetWindow());
        std::string id;
        ASSERT_EQ(
            RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Nubovant: Untitled$"}, kWaitMs, &id),
            0);
        id = id.substr(0, id.find('\n'));
        ASSERT_EQ(RunChild({"xdotool", "windowfocus", "--sync", id}, kWaitMs), 0);
        PumpFor(500);
        ASSERT_EQ(bar.GetTabEdges().size(), 3u);

        // The strip on the screen is the bar's own picture.
        int compared = 0;
        const int differing = BarPixelsDifferingFromScreen(bar, compared);
        RECT client{};
        GetClientRect(bar.GetWindow(), &client);
        EXPECT_GT(compared, client.right * client.bottom / 2) << "the bar is mostly off the screen";
        EXPECT_GE(differing, 0);
        EXPECT_LE(differing, compared / 100);

        POINT origin{0, 0};
        ClientToScreen(bar.GetWindow(), &origin);
        const int middle = origin.y + client.bottom / 2;
        // The tabs run under the mat, left-aligned with it.
        RECT mat{};
        ASSERT_TRUE(w.GetCanvas());
        GetWindowRect(w.GetCanvas()->GetWindowHandle(), &mat);
        EXPECT_GE(origin.y, mat.bottom) << "the page bar is not under the mat";
        EXPECT_EQ(origin.x, mat.left);
        auto moveTo = [&](int x) {
            ASSERT_EQ(RunChild({"xdotool", "mousemove", std::to_string(origin.x + x), std::to_string(middle)}, kWaitMs),
                      0);
            PumpFor(150);
        };

        // A click on the third tab, left of its close zone.
        moveTo(bar.GetTabEdges()[1] + 5);
        ASSERT_EQ(RunChild({"xdotool", "click", "1"}, kWaitMs), 0);
        EXPECT_TRUE(PumpUntil([&] { return document->GetCurrentPage() == pages[2]; }, kWaitMs));
        PumpFor(300);

        // The first tab dragged onto the right half of the third goes to the end.
        moveTo(5);
        ASSERT_EQ(RunChild({"xdotool", "mousedown", "1"}, kWaitMs), 0);
        PumpFor(150);
        const int target = bar.GetTabEdges()[2] - 4;
        moveTo(20);
        moveTo(target / 2);
        moveTo(target);
        ASSERT_EQ(RunChild({"xdotool", "mouseup", "1"}, kWaitMs), 0);
        EXPECT_TRUE(PumpUntil([&] { return document->GetPage(2) == pages[0]; }, kWaitMs));
        EXPECT_EQ(document->GetPage(0), pages[1]);
        EXPECT_EQ(document->GetPage(1), pages[2]);
        PumpFor(300);

        // The add button after the last tab: the page dialog proposes the new page's name and OK takes it.
        static HWND s_main = nullptr;
        static bool s_dialogSeen = false;
        s_main = w.GetWindow();
        s_dialogSeen = false;
        const UINT_PTR timer = SetTimer(s_main, 41, 100, [](HWND, UINT, UINT_PTR, DWORD) {
            HWND dialog = GetActiveWindow();
            if (dialog && dialog != s_main && IsWindowVisible(dialog)) {
                s_dialogSeen = true;
                PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            }
        });
        moveTo(bar.GetTabEdges().back() + 12);
        ASSERT_EQ(RunChild({"xdotool", "click", "1"}, kWaitMs), 0);
        EXPECT_TRUE(PumpUntil([&] { return document->GetPageCount() == 4; }, kWaitMs));
        KillTimer(s_main, timer);
        EXPECT_TRUE(s_dialogSeen) << "the add button did not ask for the page";
        EXPECT_TRUE(PumpUntil([&] { return bar.GetTabEdges().size() == 4; }, kWaitMs));
        DestroyWindow(w.GetWindow());
        PumpFor(200);
    }
}

} // namespace unity_PageBarDesktopTest
