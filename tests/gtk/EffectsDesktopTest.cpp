// Effects > Wave through the real main window on the desktop, driven by xdotool over two selected
// shapes: the menu opens the dialog, "Auto Preview" is ticked, an amplitude is typed, and the canvas
// on screen (the dialog over it left out) shows exactly the canvas's own composed preview; "OK"
// keeps the effect as the step "FX".

#include "CanvasScreenCompare.h"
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
#include "platform/window/Dialog.h"
#include "platform/window/Menu.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "tests/support/TestSandbox.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace unity_EffectsDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;
constexpr UINT kWaveItem = 33431;
constexpr UINT kUndoItem = 57643;
constexpr int kAutoPreviewItem = 1169;
constexpr int kAmplitudeItem = 1951;
constexpr UINT_PTR kStepTimer = 4407;

std::string Text(long value)
{
    return std::to_string(value);
}

void ClickAt(const RECT& r)
{
    EXPECT_EQ(RunChild({"xdotool", "mousemove", Text((r.left + r.right) / 2), Text((r.top + r.bottom) / 2), "click",
                        "1"},
                       kWaitMs),
              0);
}

RECT ItemRect(HWND dialog, int item)
{
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, item), &r);
    return r;
}

// The Effects menu's position on the bar; -1 without one.
int EffectsMenuAt(HMENU bar, HMENU& effects)
{
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
        HMENU sub = GetSubMenu(bar, i);
        for (int k = 0; sub && k < GetMenuItemCount(sub); ++k)
            if (GetMenuItemID(sub, k) == kWaveItem) {
                effects = sub;
                return i;
            }
    }
    return -1;
}

int WaveAt(HMENU effects)
{
    for (int k = 0; k < GetMenuItemCount(effects); ++k)
        if (GetMenuItemID(effects, k) == kWaveItem)
            return k;
    return -1;
}

// What the user does next, once what it needs is there; run from a timer, so the steps go on
// inside the menu's and the dialog's own loops.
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

std::string MenuText(HWND window, UINT item)
{
    char16_t text[256] = {};
    GetMenuStringW(GetMenu(window), item, text, 256, MF_BYCOMMAND);
    std::string out;
    for (const char16_t* c = text; *c; ++c)
        out += static_cast<char>(*c);
    return out;
}

} // namespace

TEST(EffectsDesktop, WaveFromTheMenuPreviewsOnTheCanvasAndOkKeepsIt)
{
    NUBO_REQUIRE_DESKTOP();
    const fs::path home = TestFolder();
    fs::create_directories(home / "config");
    ScopedEnvironment homeVariable("HOME", home.c_str());
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    InstallWindowResourceProviders();
    CZR_NuboPreferences& preferences = GetNuboPreferences();
    preferences.ResetToDefaults();
    preferences.fx_auto_update = false;
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    struct CatalogueStop {
        ~CatalogueStop() { StopCutterCatalogue(); }
    } catalogueStop;

    CZR_NuboWorkspaceDialog w;
    ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
    w.SetMatSize(24000, 24000);
    CZR_NuboPage* page = w.GetDocument()->GetCurrentPage();
    for (double x : {1.0, 3.0}) {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        shape->OwnPathList().AddRectangle(ShapeRect{x * 96, 96, (x + 1.5) * 96, 2.5 * 96});
        shape->SetStrokeColor(RGB(0, 0, 0));
        shape->UpdateBounds();
        CZR_NuboObject* raw = shape.get();
        std::unique_ptr<CZR_NuboObject> object = std::move(shape);
        ASSERT_TRUE(page->AddObject(object, 0, nullptr));
        page->GetSelection().Select(raw, false);
    }
    w.UpdateSelectionMenus();
    ShowWindow(w.GetWindow(), SW_SHOWNORMAL);
    CZR_NuboControlMatUI* canvas = w.GetCanvas();
    ASSERT_TRUE(canvas && canvas->GetWindow());
    w.Zoom(1.0, 0, 0);
    w.SetScrollPosition(0, 0);
    std::string id;
    ASSERT_EQ(RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Nubovant: Untitled$"}, kWaitMs, &id),
              0);
    id = id.substr(0, id.find('\n'));
    ASSERT_EQ(RunChild({"xdotool", "windowfocus", "--sync", id}, kWaitMs), 0);
    PumpFor(500);
    POINT origin{0, 0};
    ClientToScreen(canvas->GetWindow(), &origin);

    HWND window = w.GetWindow();
    HMENU bar = GetMenu(window);
    HMENU effects = nullptr;
    const int effectsAt = EffectsMenuAt(bar, effects);
    ASSERT_GE(effectsAt, 0);
    RECT effectsItem{};
    ASSERT_TRUE(GetMenuItemRect(window, bar, static_cast<UINT>(effectsAt), &effectsItem));
    HWND dialog = nullptr;
    int settled = 0;
    int differing = -2;
    g_next = 0;
    g_steps = {
        {"the Effects menu", [] { return true; }, [&] { ClickAt(effectsItem); }},
        {"the Wave item",
         [&] {
             RECT r{};
             return GetTrackedMenuWindow() && GetMenuItemRect(nullptr, effects, static_cast<UINT>(WaveAt(effects)), &r);
         },
         [&] {
             RECT r{};
             GetMenuItemRect(nullptr, effects, static_cast<UINT>(WaveAt(effects)), &r);
             ClickAt(r);
         }},
        {"the Wave dialog",
         [&] {
             dialog = FindWindowW(nullptr, u"Wave");
             return dialog && IsWindowVisible(dialog);
         },
         [&] { ClickAt(ItemRect(dialog, kAutoPreviewItem)); }},
        {"Auto Preview ticked", [&] { return IsDlgButtonChecked(dialog, kAutoPreviewItem) == BST_CHECKED; },
         [&] {
             ClickAt(ItemRect(dialog, kAmplitudeItem));
             EXPECT_EQ(RunChild({"xdotool", "key", "--clearmodifiers", "ctrl+a", "BackSpace"}, kWaitMs), 0);
             EXPECT_EQ(RunChild({"xdotool", "type", "0.5"}, kWaitMs), 0);
             EXPECT_EQ(RunChild({"xdotool", "key", "Tab"}, kWaitMs), 0);
         }},
        {"the preview on the canvas",
         [&] { return canvas->GetOverlayCount(2) == 1 && ++settled > 8; },
         [&] {
             RECT over{};
             GetWindowRect(dialog, &over);
             differing = CanvasPixelsDifferingFromScreen(*canvas, origin, &over);
             SendMessageW(dialog, WM_COMMAND, IDOK, 0);
         }},
    };
    SetTimer(window, kStepTimer, 100, RunNextStep);
    EXPECT_TRUE(PumpUntil([&] { return g_next == g_steps.size() && !IsWindow(dialog); }, 60000))
        << "waiting for " << (g_next < g_steps.size() ? g_steps[g_next].what : "the dialog to close");
    KillTimer(window, kStepTimer);
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(preferences.fx_auto_update);
    EXPECT_EQ(canvas->GetOverlayCount(2), 0u);
    EXPECT_EQ(MenuText(window, kUndoItem), "Undo (FX)\tCtrl+Z");
    DestroyWindow(window);
    PumpFor(200);
}

} // namespace unity_EffectsDesktopTest
