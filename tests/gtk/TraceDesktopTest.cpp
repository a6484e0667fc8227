// The trace road on the desktop, through the real main window: a picture placed and selected,
// Ctrl+Shift+T opens "Trace Image" on it, the dialog on the screen is the dialog's own picture,
// xdotool clicks OK, and the page holds the traced shape, selected, in the picture's place, the
// canvas on the screen showing it as the canvas composes it.

#include "CanvasScreenCompare.h"
#include "GtkTestSupport.h"
#include "WindowScreenCompare.h"

#include "core/TextConversion.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "tests/support/TestSandbox.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace unity_TraceDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;
constexpr UINT_PTR kStepTimer = 4411;

struct Step {
    const char* what;
    std::function<bool()> ready;
    std::function<void()> act;
};

std::vector<Step> g_steps;
size_t g_next = 0;

// The steps run from a timer, so they go on inside the dialog's own loop.
void RunNextStep(HWND, UINT, UINT_PTR, DWORD)
{
    static bool running = false;
    if (running || g_next >= g_steps.size() || !g_steps[g_next].ready())
        return;
    running = true;
    g_steps[g_next++].act();
    running = false;
}


} // namespace

TEST(TraceDesktop, CtrlShiftTTracesTheSelectedPictureAndOkPlacesIt)
{
    NUBO_REQUIRE_DESKTOP();
    const fs::path home = TestFolder();
    fs::create_directories(home / "config");
    ScopedEnvironment homeVariable("HOME", home.c_str());
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    const fs::path png = home / "disc.png";
    if (RunProgram({"convert", "-size", "60x60", "xc:white", "-fill", "black", "-draw", "circle 30,30 30,8",
                    png.string()}) != 0)
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    InstallWindowResourceProviders();
    GetNuboPreferences().ResetToDefaults();
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    struct CatalogueStop {
        ~CatalogueStop() { StopCutterCatalogue(); }
    } catalogueStop;

    CZR_NuboWorkspaceDialog w;
    ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
    w.RegisterMediaImporters();
    ASSERT_TRUE(w.PlaceImageFile(PathOf(png)));
    CZR_NuboPage* page = w.GetDocument()->GetCurrentPage();
    ASSERT_EQ(page->GetSelection().Count(), 1u);
    CZR_NuboObject* picture = page->GetSelection().GetObjects()[0];
    ShowWindow(w.GetWindow(), SW_SHOWNORMAL);
    char16_t title[256] = {};
    GetWindowTextW(w.GetWindow(), title, 256);
    std::string id;
    ASSERT_EQ(RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^" + Utf16ToUtf8(title) + "$"},
                       kWaitMs, &id),
              0);
    id = id.substr(0, id.find('\n'));
    ASSERT_EQ(RunChild({"xdotool", "windowfocus", "--sync", id}, kWaitMs), 0);
    PumpFor(300);

    const auto traced = [&] {
        const CZR_NuboSelection& selection = page->GetSelection();
        return selection.Count() == 1 && selection.GetObjects()[0] != picture;
    };
    HWND dialog = nullptr;
    WindowPixels dialogPixels;
    g_next = 0;
    g_steps = {
        {"the main window", [] { return true; },
         [] { EXPECT_EQ(RunChild({"xdotool", "key", "--clearmodifiers", "ctrl+shift+t"}, kWaitMs), 0); }},
        {"the Trace Image dialog",
         [&] {
             dialog = FindWindowW(nullptr, u"Trace Image");
             return dialog && IsWindowVisible(dialog);
         },
         [&] {
             PumpFor(800);
             // Text is drawn by the same code on both sides; the desktop may shade a glyph's edge a little
             // differently, so a channel may move by up to 48.
             dialogPixels = CompareWindowWithScreen(dialog, 48);
             // OK sits at (404, 301) and is 50 x 14 in the template's 461 x 322 dialog units.
             RECT r{};
             GetWindowRect(dialog, &r);
             const int x = r.left + (r.right - r.left) * 429 / 461;
             const int y = r.top + (r.bottom - r.top) * 308 / 322;
             EXPECT_EQ(RunChild({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"}, kWaitMs),
                       0);
         }},
    };
    SetTimer(w.GetWindow(), kStepTimer, 100, RunNextStep);
    EXPECT_TRUE(RunProgramLoopUntil(w.GetWindow(), [&] { return g_next == g_steps.size() && traced(); }, 60000))
        << "waiting for " << (g_next < g_steps.size() ? g_steps[g_next].what : "the trace");
    KillTimer(w.GetWindow(), kStepTimer);
    EXPECT_GT(dialogPixels.compared, 100000) << "the dialog is not on the screen";
    EXPECT_EQ(dialogPixels.differing, 0) << "the screen does not show the dialog's picture";
    ASSERT_TRUE(traced());
    CZR_NuboObject* shape = page->GetSelection().GetObjects()[0];
    EXPECT_NE(shape->GetKind(), kObjectKindImage);
    // The trace lies over the picture it came from.
    PathBox pictureBox;
    PathBox shapeBox;
    picture->UpdateBounds();
    shape->UpdateBounds();
    CZR_NuboObject::GetObjectsBounds({picture}, pictureBox);
    CZR_NuboObject::GetObjectsBounds({shape}, shapeBox);
    EXPECT_GE(shapeBox.minX, pictureBox.minX - 1e-6);
    EXPECT_LE(shapeBox.maxX, pictureBox.maxX + 1e-6);
    EXPECT_GT(shapeBox.maxX - shapeBox.minX, (pictureBox.maxX - pictureBox.minX) / 2);

    // The canvas on the screen is the canvas's own composed picture, the trace in it.
    CZR_NuboControlMatUI* canvas = w.GetCanvas();
    ASSERT_TRUE(canvas && canvas->GetWindow());
    canvas->Redraw(1);
    PumpFor(800);
    POINT origin{0, 0};
    ClientToScreen(canvas->GetWindow(), &origin);
    EXPECT_EQ(CanvasPixelsDifferingFromScreen(*canvas, origin), 0);
}

} // namespace unity_TraceDesktopTest
