// The tool bar and the tool options bar on the desktop, in the real main window driven by xdotool:
// holding the shape button opens its flyout on screen, a release on "Star" shows the star on the
// button and the star settings in the strip (both as they render themselves), the hand moves the
// picture by the pointer's distance, and "z" with a click zooms to 120 %.

#include "CanvasScreenCompare.h"
#include "GtkTestSupport.h"
#include "WindowScreenCompare.h"

#include "canvas/NuboControlMatUI.h"
#include "canvas/NuboToolsUI.h"
#include "canvas/options/NuboFooterSectionUI.h"
#include "canvas/options/NuboFooterUI.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/support/TestSandbox.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboStatusBarUI.h"
#include "ui/controls/NuboControlLayers.h"
#include "workspace/NuboWorkspaceDialog.h"
#include "workspace/panels/NuboPropSideBarUI.h"
#include "workspace/panels/NuboPropertiesSectionUI4Layers.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace unity_ToolBarsDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;

std::string Text(int value)
{
    return std::to_string(value);
}

// Pixels of the window's client area that the screen shows otherwise (the part on the screen).
int PixelsDifferingFromScreen(HWND window)
{
    ScreenImage shot;
    if (!window || !CaptureScreen(shot))
        return -1;
    RECT client{};
    ::GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    int differing = 0;
    const int bottom = std::min<int>(client.bottom, shot.height - origin.y);
    const int right = std::min<int>(client.right, shot.width - origin.x);
    for (int y = 0; y < bottom; ++y)
        for (int x = 0; x < right; ++x) {
            // The pixel of the deepest visible child there, as the screen composes it.
            HWND at = window;
            POINT p{x, y};
            for (HWND child = ChildWindowFromPoint(at, p); child && child != at && IsWindowVisible(child);
                 child = ChildWindowFromPoint(at, p)) {
                MapWindowPoints(at, child, &p, 1);
                at = child;
            }
            COLORREF own = CLR_INVALID;
            // A child's border lies outside every client area: the frame is the window system's.
            if (!GetWindowPixel(at, p.x, p.y, &own))
                continue;
            const uint32_t rgb = (uint32_t(GetRValue(own)) << 16) | (uint32_t(GetGValue(own)) << 8) | GetBValue(own);
            if (shot.At(origin.x + x, origin.y + y) != rgb)
                ++differing;

        }
    return differing;
}

bool HasChildWithText(HWND parent, const std::u16string& text)
{
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char16_t buffer[128] = {};
        GetWindowTextW(child, buffer, 127);
        if (text == buffer)
            return true;
    }
    return false;
}

} // namespace

TEST(ToolBarsDesktop, FlyoutStarHandAndZoomOnTheRealMainWindow)
{
    NUBO_REQUIRE_DESKTOP();
    const fs::path home = TestFolder();
    fs::create_directories(home / "config");
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    InstallWindowResourceProviders();
    CZR_NuboPreferences& preferences = GetNuboPreferences();
    preferences.ResetToDefaults();
    preferences.snap_obj = preferences.snap_grid = preferences.snap_guide = false;
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    {
        CZR_NuboWorkspaceDialog w;
        ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
        ShowWindow(w.GetWindow(), SW_SHOWNORMAL);
        CZR_NuboControlMatUI* canvas = w.GetCanvas();
        CZR_NuboToolsPanel* toolBar = w.GetToolBar();
        CZR_NuboFooterUI4* optionsBar = w.GetOptionsBar();
        ASSERT_TRUE(canvas && canvas->GetWindow() && toolBar && toolBar->GetWindow() && optionsBar &&
                    optionsBar->GetWindow());
        w.SetMatSize(24000, 24000);
        w.Zoom(1.0, 0, 0);
        w.SetScrollPosition(0, 0);
        std::string id;
        ASSERT_EQ(
            RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Nubovant: Untitled$"}, kWaitMs, &id),
            0);
        id = id.substr(0, id.find('\n'));
        ASSERT_EQ(RunChild({"xdotool", "windowfocus", "--sync", id}, kWaitMs), 0);
        auto moveToScreen = [&](POINT p) {
            ASSERT_EQ(RunChild({"xdotool", "mousemove", Text(p.x), Text(p.y)}, kWaitMs), 0);
            PumpFor(150);
        };
        auto centreOf = [&](HWND window) {
            RECT r{};
            ::GetClientRect(window, &r);
            POINT p{r.right / 2, r.bottom / 2};
            ClientToScreen(window, &p);
            return p;
        };

        // Holding the shape button 400 ms opens the flyout beside it, on screen.
        HWND shapes = GetDlgItem(toolBar->GetWindow(), 1090);
        ASSERT_TRUE(shapes);
        moveToScreen(centreOf(shapes));
        ASSERT_EQ(RunChild({"xdotool", "mousedown", "1"}, kWaitMs), 0);
        PumpFor(400);
        CZR_NuboToolsExtrasDialog* flyout = toolBar->GetButton(21)->GetFlyout();
        ASSERT_TRUE(flyout && flyout->GetWindow());
        EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(flyout->GetWindow()) != FALSE; }, kWaitMs));
        PumpFor(400);
        EXPECT_EQ(PixelsDifferingFromScreen(flyout->GetWindow()), 0) << "the screen shows the flyout";

        // A release on "Star" (the sixth row): the star on the button, its settings in the strip.
        RECT rows{};
        ::GetWindowRect(flyout->GetWindow(), &rows);
        moveToScreen(POINT{rows.left + 60, rows.top + 5 * 28 + 14});
        ASSERT_EQ(RunChild({"xdotool", "mouseup", "1"}, kWaitMs), 0);
        EXPECT_TRUE(PumpUntil([&] { return w.GetDocument()->GetToolData().toolCode == 23; }, kWaitMs));
        PumpFor(600);
        EXPECT_FALSE(IsWindowVisible(flyout->GetWindow()));
        ASSERT_TRUE(toolBar->GetButton(21)->GetCurrentEntry());
        EXPECT_EQ(toolBar->GetButton(21)->GetCurrentEntry()->iconId, 823u);
        EXPECT_EQ(optionsBar->GetShownNumber(), 19);
        ASSERT_TRUE(optionsBar->GetShownSection());
        EXPECT_TRUE(HasChildWithText(optionsBar->GetShownSection()->GetWindow(), u"Star points:"));
        EXPECT_EQ(PixelsDifferingFromScreen(toolBar->GetWindow()), 0) << "the bar as it renders itself";
        EXPECT_EQ(PixelsDifferingFromScreen(optionsBar->GetShownSection()->GetWindow()), 0)
            << "the strip as it renders itself";

        // The hand: a 96-pixel drag to the right moves the picture 96 pixels right.
        moveToScreen(centreOf(GetDlgItem(toolBar->GetWindow(), 1079)));
        ASSERT_EQ(RunChild({"xdotool", "click", "1"}, kWaitMs), 0);
        EXPECT_TRUE(PumpUntil([&] { return w.GetDocument()->GetToolData().toolCode == 8; }, kWaitMs));
        w.SetScrollPosition(300, 100);
        PumpFor(300);
        POINT origin{0, 0};
        ClientToScreen(canvas->GetWindow(), &origin);
        moveToScreen(POINT{origin.x + 150, origin.y + 200});
        canvas->Redraw(1);
        PumpFor(600);
        ScreenImage before;
        ASSERT_TRUE(CaptureScreen(before));
        int x0 = 0, y0 = 0;
        w.GetScrollPosition(x0, y0);
        PumpFor(900);
        ASSERT_EQ(RunChild({"xdotool", "mousedown", "1"}, kWaitMs), 0);
        PumpFor(150);
        moveToScreen(POINT{origin.x + 200, origin.y + 200});
        moveToScreen(POINT{origin.x + 246, origin.y + 200});
        ASSERT_EQ(RunChild({"xdotool", "mouseup", "1"}, kWaitMs), 0);
        EXPECT_TRUE(PumpUntil([&] { return canvas->GetDragMode() == 0; }, kWaitMs));
        PumpFor(600);
        int x1 = 0, y1 = 0;
        w.GetScrollPosition(x1, y1);
        EXPECT_EQ(x1, x0 - 96);
        EXPECT_EQ(y1, y0);
        ScreenImage after;
        ASSERT_TRUE(CaptureScreen(after));
        int shifted = 0, compared = 0;
        for (int y = 40; y < 300; y += 2)
            for (int x = 140; x < 400; x += 3) {
                ++compared;
                if (after.At(origin.x + x, origin.y + y) == before.At(origin.x + x - 96, origin.y + y))
                    ++shifted;
            }
        EXPECT_GT(shifted, compared * 95 / 100) << "the picture moved by 96 pixels";

        // "z" and a click: 120 %.
        ASSERT_EQ(RunChild({"xdotool", "key", "z"}, kWaitMs), 0);
        EXPECT_TRUE(PumpUntil([&] { return w.GetDocument()->GetToolData().toolCode == 6; }, kWaitMs));
        PumpFor(900);
        ASSERT_EQ(RunChild({"xdotool", "click", "1"}, kWaitMs), 0);
        EXPECT_TRUE(PumpUntil([&] { return w.GetStatusBar()->GetZoomBoxText() == u"120%"; }, kWaitMs));
        EXPECT_NEAR(w.GetDocument()->GetMatZoom(), 1.2, 1e-9);
        DestroyWindow(w.GetWindow());
        PumpFor(200);
    }
    StopCutterCatalogue();
}

// A 1024 x 560 window on the desktop: the tool column scrolls, so clicks on its lower arrow strip
// bring the hand into reach and a click on it takes the tool; Layers shows a row above the status
// bar, on the screen as the list draws it.
TEST(ToolBarsDesktop, AShortWindowReachesTheLastToolAndShowsALayersRow)
{
    NUBO_REQUIRE_DESKTOP();
    const fs::path home = TestFolder();
    fs::create_directories(home / "config");
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    InstallWindowResourceProviders();
    CZR_NuboPreferences& preferences = GetNuboPreferences();
    preferences.ResetToDefaults();
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    struct CatalogueStop {
        ~CatalogueStop() { StopCutterCatalogue(); }
    } catalogueStop;
    CZR_NuboWorkspaceDialog w;
    ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->OwnPathList().AddRectangle(ShapeRect{96, 96, 192, 192});
    shape->UpdateBounds();
    std::unique_ptr<CZR_NuboObject> owned = std::move(shape);
    ASSERT_TRUE(w.GetDocument()->GetCurrentPage()->AddObject(owned, 1, nullptr));
    ShowWindow(w.GetWindow(), SW_SHOWNORMAL);
    std::string id;
    ASSERT_EQ(RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Nubovant: Untitled$"}, kWaitMs, &id),
              0);
    id = id.substr(0, id.find('\n'));
    // The desktop, not the program, makes the window short, as a user dragging its edge would.
    ASSERT_EQ(RunChild({"xdotool", "windowsize", id, "1024", "560"}, kWaitMs), 0);
    ASSERT_EQ(RunChild({"xdotool", "windowfocus", "--sync", id}, kWaitMs), 0);
    EXPECT_TRUE(PumpUntil(
        [&] {
            RECT r{};
            ::GetWindowRect(w.GetWindow(), &r);
            return r.bottom - r.top <= 560 && r.right - r.left == 1024;
        },
        kWaitMs));
    w.GetPropertiesSideBar()->ActivateEntry(CZR_NuboPropSideBarUI::kLayers);
    w.RefreshLayersPanel(true);
    PumpFor(500);

    CZR_NuboToolsPanel* bar = w.GetToolBar();
    ASSERT_TRUE(bar && bar->GetWindow());
    ASSERT_TRUE(bar->IsScrolling());
    HWND hand = GetDlgItem(bar->GetWindow(), 1079);
    ASSERT_TRUE(hand);
    EXPECT_FALSE(IsWindowVisible(hand));
    RECT column{};
    ::GetWindowRect(bar->GetWindow(), &column);
    auto clickAt = [&](POINT p) {
        ASSERT_EQ(RunChild({"xdotool", "mousemove", Text(p.x), Text(p.y)}, kWaitMs), 0);
        PumpFor(100);
        ASSERT_EQ(RunChild({"xdotool", "click", "1"}, kWaitMs), 0);
        PumpFor(250);
    };
    const POINT downArrow{(column.left + column.right) / 2, column.bottom - CZR_NuboToolsPanel::kArrowHeight / 2};
    for (int clicks = 0; clicks < 20 && !IsWindowVisible(hand); ++clicks)
        clickAt(downArrow);
    ASSERT_TRUE(IsWindowVisible(hand));
    PumpFor(300);
    EXPECT_EQ(PixelsDifferingFromScreen(bar->GetWindow()), 0) << "the scrolled column on the screen";
    RECT button{};
    ::GetWindowRect(hand, &button);
    clickAt(POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
    EXPECT_TRUE(PumpUntil([&] { return w.GetDocument()->GetToolData().toolCode == 8; }, kWaitMs));

    CZR_NuboPropertiesSectionUI4Layers* layers = w.GetLayersSection();
    ASSERT_TRUE(layers);
    HWND list = layers->GetListControl()->GetWindow();
    ASSERT_TRUE(list && IsWindowVisible(list));
    RECT rows{};
    ::GetWindowRect(list, &rows);
    RECT status{};
    ::GetWindowRect(w.GetStatusBar()->GetWindow(), &status);
    EXPECT_GE(rows.bottom - rows.top, CZR_NuboControlLayersUI::kRowHeight);
    EXPECT_LE(rows.bottom, status.top);
    const WindowPixels shown = CompareWindowWithScreen(list);
    EXPECT_GT(shown.compared, 0);
    EXPECT_EQ(shown.differing, 0) << "the layer row on the screen";
    // Its buttons lie whole between the row and the status bar, the screen shows them as they
    // drew themselves, and a click near a button's lower edge reaches it.
    for (int item : {CZR_NuboLayersUI::kDeleteButton, CZR_NuboLayersUI::kAddFolderButton,
                     CZR_NuboPropertiesSectionUI4Layers::kMenuButtonItem}) {
        SCOPED_TRACE(item);
        HWND control = GetDlgItem(layers->GetWindow(), item);
        ASSERT_TRUE(control && IsWindowVisible(control));
        RECT r{};
        ::GetWindowRect(control, &r);
        EXPECT_GE(r.top, rows.bottom);
        EXPECT_LE(r.bottom, status.top);
        RECT client{};
        ::GetClientRect(control, &client);
        const WindowPixels drawn = CompareWindowWithScreen(control);
        EXPECT_EQ(drawn.compared, client.right * client.bottom);
        EXPECT_EQ(drawn.differing, 0);
    }
    CZR_NuboObject* root = w.GetDocument()->GetCurrentPage()->GetRoot();
    const size_t layerCount = root->GetChildCount();
    RECT add{};
    ::GetWindowRect(GetDlgItem(layers->GetWindow(), CZR_NuboLayersUI::kAddFolderButton), &add);
    clickAt(POINT{(add.left + add.right) / 2, add.bottom - 3});
    EXPECT_TRUE(PumpUntil([&] { return root->GetChildCount() == layerCount + 1; }, kWaitMs)) << "a folder added";
    DestroyWindow(w.GetWindow());
    PumpFor(200);
}

} // namespace unity_ToolBarsDesktopTest
