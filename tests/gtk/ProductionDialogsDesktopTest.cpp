// Tiling and Weeding through the real main window on the desktop, driven by xdotool: Effects >
// Tiling... on a design 20 inches wide shows the preview on screen as the preview composes it, a
// click in the vertical-split mode splits the tile and OK keeps the tiles; then Object >
// Weeding..., a click in its preview and OK add the weeding shape, and the canvas on screen shows
// what the canvas composes.
#include "GtkTestSupport.h"

#include "canvas/NuboControlMatUI.h"
#include "core/GraphicsContext.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/NuboTileLayout.h"
#include "geometry/path/NuboPathList.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/window/Dialog.h"
#include "platform/window/Menu.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "tests/support/TestSandbox.h"
#include "ui/controls/NuboControlTilePreview.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace unity_ProductionDialogsDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

// Two menu commands and their dialogs are worked by real clicks while the program's own message
// loops run. Each scenario is a list of steps in g_steps, and a 150 ms timer calls RunNextStep,
// which acts on the next step once that step is ready. MenuSteps supplies the clicks that open a
// menu and choose a command, and the test appends those for the dialog. The list and g_next must
// be set before the timer starts, and the timer is stopped before the page is checked.
constexpr int kWaitMs = 20000;
constexpr UINT kTilingItem = 33419;
constexpr UINT kWeedingItem = 33328;
constexpr UINT_PTR kStepTimer = 4407;
// The rulers show where the pointer is; they are left out of the comparisons.
constexpr int kRulerBand = 40;

std::string Text(long value)
{
    return std::to_string(value);
}

// Screen pixels at origin that differ from the picture, over width x height from (skip, skip).
int ScreenPixelsDifferingFrom(const ImagePixels& picture, POINT origin, int width, int height, int skip)
{
    ScreenImage shot;
    // The result -1 says that nothing could be compared, so a caller expecting 0 fails instead of
    // passing on an empty comparison.
    if (!CaptureScreen(shot) || !picture.pixels)
        return -1;
    // The right and bottom limits shrink to what both images hold: with the origin at 1000 on a
    // 1920-pixel screen, a width of 1200 becomes 920.
    width = std::min({width, shot.width - static_cast<int>(origin.x), picture.width});
    height = std::min({height, shot.height - static_cast<int>(origin.y), picture.height});
    if (width <= skip || height <= skip)
        return -1;
    int differing = 0;
    for (int y = skip; y < height; ++y)
        for (int x = skip; x < width; ++x) {
            // The picture has four bytes to a pixel and no gap between rows, so pixel (5, 2) of a
            // picture 100 wide starts at byte 820. Bytes 0x12, 0x34, 0x56 pack to 0x123456, and
            // the fourth is ignored.
            const size_t i = (static_cast<size_t>(y) * picture.width + x) * 4;
            const uint32_t pixel = (uint32_t(picture.pixels[i]) << 16) | (uint32_t(picture.pixels[i + 1]) << 8) |
                                   picture.pixels[i + 2];
            if (shot.At(origin.x + x, origin.y + y) != pixel)
                ++differing;
        }
    return differing;
}

// Searches depth first and returns a position in the menu it was given, even when the command lies
// in a submenu; holder then receives that submenu. For a command second in the bar's third menu
// the result is 2, and a second call on the holder gives 1. The result is -1 when the command is
// nowhere, and holder is left alone for a direct hit.
int PositionOf(HMENU menu, UINT id, HMENU* holder = nullptr)
{
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (GetMenuItemID(menu, i) == id)
            return i;
        HMENU sub = GetSubMenu(menu, i);
        if (sub && PositionOf(sub, id) >= 0) {
            if (holder)
                *holder = sub;
            return i;
        }
    }
    return -1;
}

// ready is asked again on each free tick until it holds, then act runs once. what names the step
// in the failure message.
struct Step {
    const char* what;
    std::function<bool()> ready;
    std::function<void()> act;
};
// Steps capture locals of the test by reference, so none may run after the test returns. The list
// must also stay unchanged while an act is running.
std::vector<Step> g_steps;
size_t g_next = 0;

void RunNextStep(HWND, UINT, UINT_PTR, DWORD)
{
    // An act may pump messages, as the PumpFor calls in the dialog steps do, and the timer then
    // ticks inside it. Without this flag the next step would start in the middle of the current
    // one.
    static bool running = false;
    if (running || g_next >= g_steps.size() || !g_steps[g_next].ready())
        return;
    running = true;
    // g_next moves on before the act runs, so reaching the end of the list means only that the
    // last step has begun. The waits in the test therefore also require the dialog's window to be
    // gone.
    g_steps[g_next++].act();
    running = false;
}

void ClickAt(long x, long y)
{
    // A failed click is recorded but does not stop the steps; the scenario then runs on or into
    // its time limit.
    EXPECT_EQ(RunChild({"xdotool", "mousemove", Text(x), Text(y), "click", "1"}, kWaitMs), 0);
}

void ClickAt(const RECT& r)
{
    ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

RECT ScreenRectOf(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

// The menu bar's item holding the command, then the command itself.
std::vector<Step> MenuSteps(HWND window, UINT command)
{
    // The bar item's rectangle is taken here, when the list is built, so the window must already
    // be shown and must not move before the first click. The command has to sit directly in one of
    // the bar's menus, as only one menu is opened.
    HMENU bar = GetMenu(window);
    HMENU menu = nullptr;
    const int at = PositionOf(bar, command, &menu);
    RECT item{};
    EXPECT_TRUE(at >= 0 && menu && GetMenuItemRect(window, bar, static_cast<UINT>(at), &item));
    return {{"the menu", [] { return true; }, [item] { ClickAt(item); }},
            {"the command",
             [menu, command] {
                 RECT r{};
                 // The command's place is known only once its menu is open, so it is looked up on
                 // each tick and again for the click.
                 return GetTrackedMenuWindow() &&
                        GetMenuItemRect(nullptr, menu, static_cast<UINT>(PositionOf(menu, command)), &r);
             },
             [menu, command] {
                 RECT r{};
                 GetMenuItemRect(nullptr, menu, static_cast<UINT>(PositionOf(menu, command)), &r);
                 ClickAt(r);
             }}};
}

} // namespace

TEST(ProductionDialogsDesktop, TilingSplitsInItsPreviewAndWeedingAddsItsShape)
{
    NUBO_REQUIRE_DESKTOP();
    const fs::path home = TestFolder();
    fs::create_directories(home / "config");
    ScopedEnvironment homeVariable("HOME", home.c_str());
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    InstallWindowResourceProviders();
    CZR_NuboPreferences& preferences = GetNuboPreferences();
    preferences.ResetToDefaults();
    preferences.snap_obj = preferences.snap_grid = preferences.snap_guide = false;
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    // Stops the catalogue on every way out of the test, including a failed ASSERT. It is declared
    // before w, so the workspace is destroyed first.
    struct CatalogueStop {
        ~CatalogueStop() { StopCutterCatalogue(); }
    } catalogueStop;

    CZR_NuboWorkspaceDialog w;
    ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
    w.SetMatSize(24000, 24000);
    {
        // A design 20 inches wide and 2 high.
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        // At 96 units to the inch, 96 to 2016 is 1920 units or 20 inches across, and 96 to 288 is
        // 2 inches down.
        shape->OwnPathList().AddRectangle(ShapeRect{96, 96, 21 * 96, 3 * 96});
        shape->SetStrokeColor(RGB(0, 0, 0));
        shape->UpdateBounds();
        std::unique_ptr<CZR_NuboObject> object = std::move(shape);
        ASSERT_TRUE(w.GetDocument()->GetCurrentPage()->AddObject(object, 0, nullptr));
    }
    HWND window = w.GetWindow();
    ShowWindow(window, SW_SHOWNORMAL);
    CZR_NuboControlMatUI* canvas = w.GetCanvas();
    ASSERT_TRUE(canvas && canvas->GetWindow());
    // At a quarter of full size the 20-inch design takes 480 pixels.
    w.Zoom(0.25, 0, 0);
    w.SetScrollPosition(0, 0);
    std::string id;
    ASSERT_EQ(RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Nubovant: Untitled$"}, kWaitMs, &id),
              0);
    // xdotool prints one window id to a line; only the first is kept.
    id = id.substr(0, id.find('\n'));
    ASSERT_EQ(RunChild({"xdotool", "windowfocus", "--sync", id}, kWaitMs), 0);
    CZR_NuboPage* page = w.GetDocument()->GetCurrentPage();

    // ---- Tiling
    HWND tiling = nullptr;
    // Stays -2 if the preview is never reached or gives no picture, which tells that case from the
    // -1 of a failed comparison.
    int previewDiffers = -2;
    g_next = 0;
    g_steps = MenuSteps(window, kTilingItem);
    g_steps.push_back({"the tiling dialog",
                       [&] {
                           tiling = FindWindowW(nullptr, u"Tiling");
                           return tiling && IsWindowVisible(tiling);
                       },
                       [&] {
                           PumpFor(400);
                           HWND previewWindow = GetDlgItem(tiling, 1875);
                           auto* preview = dynamic_cast<CZR_NuboControlTilePreview*>(CZR_Control::FromWindow(previewWindow));
                           ImagePixels picture;
                           if (preview && preview->GetSurface().ToImage(picture)) {
                               POINT origin{0, 0};
                               ClientToScreen(previewWindow, &origin);
                               RECT client{};
                               GetClientRect(previewWindow, &client);
                               previewDiffers = ScreenPixelsDifferingFrom(picture, origin, client.right, client.bottom, 0);
                           }
                           // The mode button is clicked only after the comparison, so the picture
                           // and the screen are both taken before the split.
                           ClickAt(ScreenRectOf(GetDlgItem(tiling, 1486))); // split all vertically
                       }});
    // Always ready, so the only pause after the mode click is the wait for the next tick.
    g_steps.push_back({"the split", [] { return true; },
                       [&] {
                           const RECT r = ScreenRectOf(GetDlgItem(tiling, 1875));
                           ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
                       }});
    g_steps.push_back({"OK", [] { return true; }, [&] { ClickAt(ScreenRectOf(GetDlgItem(tiling, IDOK))); }});
    SetTimer(window, kStepTimer, 150, RunNextStep);
    EXPECT_TRUE(PumpUntil([&] { return g_next == g_steps.size() && !IsWindow(tiling); }, 60000))
        << "waiting for " << (g_next < g_steps.size() ? g_steps[g_next].what : "the dialog to close");
    KillTimer(window, kStepTimer);
    EXPECT_EQ(previewDiffers, 0) << "the preview on screen is not the preview's own picture";
    // These values are read from the page, not from the dialog, so they show that OK kept the
    // split.
    EXPECT_EQ(page->GetTileLayout().GetTileCount(), 2u);
    EXPECT_EQ(page->GetTileLayout().columnMode, kTileModeCustom);

    // ---- Weeding around the selected design
    page->GetSelection().Select(page->GetRoot()->GetChildren()[0].get(), false);
    // The selection was made in code, so the menus are brought up to date here before the Weeding
    // command is clicked.
    w.UpdateSelectionMenus();
    HWND weeding = nullptr;
    g_next = 0;
    // Replacing the list is possible here because the timer of the first scenario has been
    // stopped.
    g_steps = MenuSteps(window, kWeedingItem);
    g_steps.push_back({"the weeding dialog",
                       [&] {
                           weeding = FindWindowW(nullptr, u"Weeding");
                           return weeding && IsWindowVisible(weeding);
                       },
                       [&] {
                           PumpFor(400);
                           const RECT r = ScreenRectOf(GetDlgItem(weeding, 1481));
                           ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
                       }});
    g_steps.push_back({"OK", [] { return true; }, [&] { ClickAt(ScreenRectOf(GetDlgItem(weeding, IDOK))); }});
    SetTimer(window, kStepTimer, 150, RunNextStep);
    EXPECT_TRUE(PumpUntil([&] { return g_next == g_steps.size() && !IsWindow(weeding); }, 60000))
        << "waiting for " << (g_next < g_steps.size() ? g_steps[g_next].what : "the dialog to close");
    KillTimer(window, kStepTimer);
    page = w.GetDocument()->GetCurrentPage();
    // The design is child 0 and the weeding shape child 1; the ASSERT also guards the index used
    // next.
    ASSERT_EQ(page->GetRoot()->GetChildCount(), 2u);
    const CZR_NuboObject* weed = page->GetRoot()->GetChildren()[1].get();
    EXPECT_EQ(weed->GetName().ToWString(), u"<Weeding>");
    EXPECT_GE(weed->GetPathList(0)->SubPaths().size(), 2u) << "the box and the line's pieces";

    RECT client{};
    GetClientRect(canvas->GetWindow(), &client);
    POINT origin{0, 0};
    ClientToScreen(canvas->GetWindow(), &origin);
    // The pointer is parked 20 pixels inside the lower right corner before the redraw, so it does
    // not rest over the design during the comparison.
    ASSERT_EQ(RunChild({"xdotool", "mousemove", Text(origin.x + client.right - 20), Text(origin.y + client.bottom - 20)},
                       kWaitMs),
              0);
    canvas->Redraw(1);
    // Gives the redrawn canvas time to reach the screen before it is captured.
    PumpFor(800);
    ImagePixels picture;
    ASSERT_TRUE(canvas->GetCompositeSurface().ToImage(picture));
    EXPECT_EQ(ScreenPixelsDifferingFrom(picture, origin, client.right, client.bottom, kRulerBand), 0);
    DestroyWindow(window);
    PumpFor(200);
}

} // namespace unity_ProductionDialogsDesktopTest
