// On a 3840 x 2160 screen the main window takes the screen, and its page bar and Layers list show
// their own grey to their far ends and corners: no unpainted (black) blocks where the window grew
// past the pictures they first had.

#include "GtkTestSupport.h"

#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/support/TestSandbox.h"
#include "ui/controls/NuboControlLayers.h"
#include "ui/controls/NuboControlPageBar.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"
#include "workspace/panels/NuboPropSideBarUI.h"
#include "workspace/panels/NuboPropertiesSectionUI4Layers.h"
#include "workspace/panels/NuboPropertiesUI4.h"

#include <filesystem>
#include <string>

namespace unity_LargeScreenDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

// Opens the main window on a 3840 x 2160 screen with the Layers section active, then judges the
// page bar and the Layers list from a capture of that screen. Size checks come first, because
// small controls would pass without testing anything. BlackPixels then counts black over each
// control's client area, and a pixel near the far corner is compared with what the window itself
// holds there.
constexpr int kWaitMs = 20000;

// Pure black pixels of a window's client area on the screen.
int BlackPixels(const ScreenImage& shot, HWND hwnd, int& looked)
{
    RECT r{};
    GetClientRect(hwnd, &r);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    int black = 0;
    looked = 0;
    // The client rectangle starts at 0,0, so right and bottom are its width and height. Parts
    // beyond the right or lower edge of the capture are left out of looked, which lets the caller
    // notice them.
    for (int y = origin.y; y < origin.y + r.bottom && y < shot.height; ++y)
        for (int x = origin.x; x < origin.x + r.right && x < shot.width; ++x) {
            ++looked;
            black += shot.At(x, y) == 0;
        }
    return black;
}

} // namespace

TEST(LargeScreenDesktop, ThePageBarAndTheLayersListArePaintedToTheirEnds)
{
    std::string reason;
    // The screen size is requested before any window is created; where it cannot be had, the test
    // is skipped with the reason.
    if (!UseScreenGeometry("3840x2160x24", reason))
        GTEST_SKIP() << reason;
    NUBO_REQUIRE_DESKTOP();
    const fs::path home = TestFolder();
    fs::create_directories(home / "config");
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    ScopedEnvironment data("XDG_DATA_HOME", (home / "data").c_str());
    InstallWindowResourceProviders();
    GetNuboPreferences().ResetToDefaults();
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    // Declared before the workspace, so it is destroyed after it and the catalogue outlasts the
    // window, also when an assertion returns early.
    struct CatalogueStop {
        ~CatalogueStop() { StopCutterCatalogue(); }
    } catalogueStop;
    CZR_NuboWorkspaceDialog w;
    ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
    HWND window = w.GetWindow();
    ShowWindow(window, SW_SHOWNORMAL);
    w.GetPropertiesPanel()->GetSideBar()->ActivateEntry(CZR_NuboPropSideBarUI::kLayers);
    ASSERT_EQ(RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Nubovant: Untitled$"}, kWaitMs), 0);
    PumpFor(1000);
    RECT frame{};
    GetWindowRect(window, &frame);
    // Leaves 40 pixels of the width and 160 of the height for whatever the desktop keeps.
    ASSERT_GE(frame.right - frame.left, 3800) << "the window takes the screen";
    ASSERT_GE(frame.bottom - frame.top, 2000);

    HWND bar = w.GetPageBar().GetWindow();
    CZR_NuboPropertiesSectionUI4Layers* layers = w.GetLayersSection();
    ASSERT_TRUE(bar && layers && layers->GetListControl() && layers->GetListControl()->GetWindow());
    HWND list = layers->GetListControl()->GetWindow();
    RECT barRect{}, listRect{};
    GetClientRect(bar, &barRect);
    GetClientRect(list, &listRect);
    EXPECT_GT(barRect.right, 3000) << "the page bar spans the wide window";
    EXPECT_GT(listRect.bottom, 1000) << "the Layers list is tall";
    ScreenImage shot;
    ASSERT_TRUE(CaptureScreen(shot));
    ASSERT_EQ(shot.width, 3840);
    for (HWND hwnd : {bar, list}) {
        SCOPED_TRACE(hwnd == bar ? "the page bar" : "the Layers list");
        RECT r{};
        GetClientRect(hwnd, &r);
        int looked = 0;
        const int black = BlackPixels(shot, hwnd, looked);
        // Equal only if no part of the control was clipped by the screen's edge.
        EXPECT_EQ(looked, r.right * r.bottom) << "all of it on the screen";
        // Text and lines may be black, so just under one percent is allowed: of 330000 pixels, at
        // most 3299.
        EXPECT_LT(black, looked / 100) << black << " black pixels of " << looked;
        // The far corner on the screen is what the window drew there.
        COLORREF drawn = CLR_INVALID;
        // Three pixels in from the right and bottom, an area that exists only at the control's
        // full size.
        ASSERT_TRUE(GetWindowPixel(hwnd, r.right - 3, r.bottom - 3, &drawn));
        EXPECT_EQ(ScreenPixelOf(hwnd, r.right - 3, r.bottom - 3), drawn & 0xFFFFFF);
        // Without this, a corner that is black both in the window and on the screen would count as
        // a match.
        EXPECT_NE(drawn & 0xFFFFFF, RGB(0, 0, 0));
    }
}

} // namespace unity_LargeScreenDesktopTest
