// The Object and Path menu commands through the real main window on the desktop, driven by
// xdotool: two overlapping squares band-selected and united with Alt+U show on screen as the
// window composes the union, Edit names the step "Undo (Union)", Ctrl+Z shows the squares again;
// then Object > Group clicked in the menu bar and taken back with Ctrl+Z.

#include "GtkTestSupport.h"

#include "canvas/NuboControlMatUI.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "geometry/path/NuboPathList.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/window/Menu.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "tests/support/TestSandbox.h"
#include "ui/framework/Application.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace unity_MenuCommandsDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;
constexpr UINT kUndoItem = 57643;
constexpr UINT kGroupItem = 32885;
constexpr UINT_PTR kStepTimer = 4406;

std::string Text(long value)
{
    return std::to_string(value);
}

// Window pixels of a point in inches at zoom 1 with the view scrolled to its start.
int Win(double inches)
{
    return 88 + static_cast<int>(inches * 96);
}

std::string MenuText(HWND window, UINT item)
{
    char16_t text[256] = {};
    GetMenuStringW(GetMenu(window), item, text, 256, MF_BYCOMMAND);
    std::string out;
    for (const char16_t* c = text; *c; ++c)
        out += static_cast<char>(*c);
    return out;
}

// Screen pixels at the canvas's origin that differ from a picture the canvas composed, the
// rulers left out: their pointer marks follow the pointer, not the document.
constexpr int kRulerBand = 40;
int ScreenPixelsDifferingFrom(const ImagePixels& picture, CZR_NuboControlMatUI& canvas, POINT origin)
{
    ScreenImage shot;
    if (!CaptureScreen(shot) || !picture.pixels)
        return -1;
    const int width = std::min({canvas.GetClientWidth(), shot.width - origin.x, picture.width});
    const int height = std::min({canvas.GetClientHeight(), shot.height - origin.y, picture.height});
    if (width <= 400 || height <= 300)
        return -1;
    int differing = 0;
    for (int y = kRulerBand; y < height; ++y)
        for (int x = kRulerBand; x < width; ++x) {
            const size_t i = (static_cast<size_t>(y) * picture.width + x) * 4;
            const uint32_t pixel = (uint32_t(picture.pixels[i]) << 16) | (uint32_t(picture.pixels[i + 1]) << 8) |
                                   picture.pixels[i + 2];
            if (shot.At(origin.x + x, origin.y + y) != pixel)
                ++differing;
        }
    return differing;
}

// The position in menu of the item with the id, or of the sub-menu that holds it (-1: neither).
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

// What the user does next, once what it needs is on the screen; run from a timer, so the steps go
// on inside the menu's own loop.
struct Step {
    const char* what;
    std::function<bool()> ready;
    std::function<void()> act;
};
std::vector<Step> g_steps;
size_t g_next = 0;

void RunNextStep(HWND, UINT, UINT_PTR, DWORD)
{
    static bool running = false;
    if (running || g_next >= g_steps.size() || !g_steps[g_next].ready())
        return;
    running = true;
    g_steps[g_next++].act();
    running = false;
}

void ClickAt(const RECT& r)
{
    EXPECT_EQ(RunChild({"xdotool", "mousemove", Text((r.left + r.right) / 2), Text((r.top + r.bottom) / 2), "click",
                        "1"},
                       kWaitMs),
              0);
}

} // namespace

TEST(MenuCommandsDesktop, UnionByKeyAndGroupByMenuUndoOnScreen)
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
    preferences.auto_simplify = false;
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    struct CatalogueStop {
        ~CatalogueStop() { StopCutterCatalogue(); }
    } catalogueStop;
    {
        CZR_NuboWorkspaceDialog w;
        ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
        // The start-up layout keeps a band of the screen for the library window; this test wants
        // a canvas of the size its strokes were laid out for.
        MoveWindow(w.GetWindow(), 0, 0, 1000, 740, TRUE);
        w.SetMatSize(24000, 24000);
        for (double x : {1.0, 2.0}) {
            auto shape = std::make_unique<CZR_NuboObjectShape>();
            shape->OwnPathList().AddRectangle(ShapeRect{x * 96, x * 96, (x + 1.5) * 96, (x + 1.5) * 96});
            // Two colours: the union takes the back one's.
            shape->SetFillColor(x == 1.0 ? RGB(40, 90, 200) : RGB(220, 60, 40));
            shape->SetStrokeColor(RGB(0, 0, 0));
            shape->UpdateBounds();
            std::unique_ptr<CZR_NuboObject> object = std::move(shape);
            ASSERT_TRUE(w.GetDocument()->GetCurrentPage()->AddObject(object, 0, nullptr));
        }
        ShowWindow(w.GetWindow(), SW_SHOWNORMAL);
        CZR_NuboControlMatUI* canvas = w.GetCanvas();
        ASSERT_TRUE(canvas && canvas->GetWindow());
        w.Zoom(1.0, 0, 0);
        w.SetScrollPosition(0, 0);
        std::string id;
        ASSERT_EQ(
            RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Nubovant: Untitled$"}, kWaitMs, &id),
            0);
        id = id.substr(0, id.find('\n'));
        ASSERT_EQ(RunChild({"xdotool", "windowfocus", "--sync", id}, kWaitMs), 0);
        POINT origin{0, 0};
        ClientToScreen(canvas->GetWindow(), &origin);
        auto moveTo = [&](double inchX, double inchY) {
            ASSERT_EQ(
                RunChild({"xdotool", "mousemove", Text(origin.x + Win(inchX)), Text(origin.y + Win(inchY))}, kWaitMs),
                0);
            PumpFor(150);
        };
        // The headless picture of the canvas, composed again from the document.
        auto compose = [&] {
            canvas->Redraw(1);
            PumpFor(500);
            ImagePixels picture;
            EXPECT_TRUE(canvas->GetCompositeSurface().ToImage(picture));
            return picture;
        };
        auto type = [&](const std::string& keys, const std::function<bool()>& done) {
            Child typist;
            ASSERT_TRUE(StartChild({"xdotool", "key", "--clearmodifiers", keys}, typist));
            EXPECT_TRUE(RunProgramLoopUntil(w.GetWindow(), done, kWaitMs)) << keys;
            EXPECT_EQ(WaitChild(typist, kWaitMs, true), 0);
        };
        CZR_NuboPage* page = w.GetDocument()->GetCurrentPage();
        auto layers = [&] {
            CZR_NuboPage* current = w.GetDocument()->GetCurrentPage();
            return current && current->GetRoot() ? current->GetRoot()->GetChildCount() : 0;
        };

        // A band around both squares selects them.
        moveTo(0.4, 0.4);
        PumpFor(900);
        ASSERT_EQ(RunChild({"xdotool", "mousedown", "1"}, kWaitMs), 0);
        PumpFor(150);
        moveTo(1.5, 1.5);
        moveTo(3.0, 3.0);
        moveTo(4.0, 4.0);
        ASSERT_EQ(RunChild({"xdotool", "mouseup", "1"}, kWaitMs), 0);
        ASSERT_TRUE(PumpUntil([&] { return page->GetSelection().Count() == 2; }, kWaitMs));
        moveTo(6, 6);
        const ImagePixels squares = compose();

        // Alt+U: one outline, shown on screen as the window composes it.
        type("alt+u", [&] { return layers() == 1; });
        moveTo(6.2, 6.2);
        moveTo(6, 6);
        const ImagePixels united = compose();
        EXPECT_EQ(ScreenPixelsDifferingFrom(united, *canvas, origin), 0);
        EXPECT_GT(ScreenPixelsDifferingFrom(squares, *canvas, origin), 100) << "the union shows no change";
        EXPECT_EQ(MenuText(w.GetWindow(), kUndoItem), "Undo (Union)\tCtrl+Z");

        // Ctrl+Z: the two squares again, as on the first picture.
        type("ctrl+z", [&] { return layers() == 2; });
        moveTo(6.2, 6.2);
        moveTo(6, 6);
        PumpFor(500);
        EXPECT_EQ(ScreenPixelsDifferingFrom(squares, *canvas, origin), 0);

        // Object > Group from the menu bar, over both squares.
        page = w.GetDocument()->GetCurrentPage();
        ASSERT_TRUE(page && page->GetRoot());
        page->GetSelection().DeselectAll();
        for (const auto& child : page->GetRoot()->GetChildren())
            page->GetSelection().Select(child.get(), false);
        w.UpdateSelectionMenus();
        HWND window = w.GetWindow();
        HMENU bar = GetMenu(window);
        HMENU objectMenu = nullptr;
        const int objectAt = PositionOf(bar, kGroupItem, &objectMenu);
        ASSERT_GE(objectAt, 0);
        ASSERT_TRUE(objectMenu);
        RECT objectItem{};
        ASSERT_TRUE(GetMenuItemRect(window, bar, static_cast<UINT>(objectAt), &objectItem));
        g_next = 0;
        g_steps = {
            {"the Object menu", [] { return true; }, [&] { ClickAt(objectItem); }},
            {"the Group item",
             [&] {
                 RECT r{};
                 return GetTrackedMenuWindow() &&
                        GetMenuItemRect(nullptr, objectMenu, static_cast<UINT>(PositionOf(objectMenu, kGroupItem)), &r);
             },
             [&] {
                 RECT r{};
                 GetMenuItemRect(nullptr, objectMenu, static_cast<UINT>(PositionOf(objectMenu, kGroupItem)), &r);
                 ClickAt(r);
             }},
        };
        SetTimer(window, kStepTimer, 100, RunNextStep);
        EXPECT_TRUE(PumpUntil([&] { return g_next == g_steps.size() && layers() == 1; }, 60000))
            << "waiting for " << (g_next < g_steps.size() ? g_steps[g_next].what : "the group");
        KillTimer(window, kStepTimer);
        EXPECT_EQ(MenuText(window, kUndoItem), "Undo (Group)\tCtrl+Z");
        type("ctrl+z", [&] { return layers() == 2; });
        EXPECT_EQ(MenuText(window, kUndoItem), "Undo\tCtrl+Z");
        DestroyWindow(window);
        PumpFor(200);
    }
}

} // namespace unity_MenuCommandsDesktopTest
