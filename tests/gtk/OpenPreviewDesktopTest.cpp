// The Import command's chooser on the desktop, from the real main window: the user types an SVG's
// path into the GTK chooser's location bar, the preview pane draws the artwork, and what the screen
// shows of the object preview is exactly the picture the preview drew off screen.

#include "GtkTestSupport.h"

#include "core/GraphicsContext.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/files/NuboOpenFileDialog.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "tests/support/TestSandbox.h"
#include "ui/controls/NuboControlObjectPreview.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace unity_OpenPreviewDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;
constexpr UINT_PTR kWatchTimer = 81;
constexpr UINT kWatchEveryMs = 50;
// Ticks the pane gets to reach the screen once the artwork is drawn, and ticks before giving up.
constexpr int kSettleTicks = 10;
constexpr int kGiveUpTicks = kWaitMs / kWatchEveryMs;

struct Watch {
    CZR_NuboControlObjectPreview* preview = nullptr;
    int ticks = 0;
    int drawnTicks = 0;
    bool compared = false;
    int ink = -1;
    int differing = -1;
    int width = 0;
    int height = 0;
};
Watch g_watch;

// The object preview of the open dialog's pane, found among the top-level windows (the pane is
// one, shown inside the chooser).
BOOL FindPanePreview(HWND window, LPARAM found)
{
    HWND item = GetDlgItem(window, CZR_NuboOpenFileDialog::kObjectPreviewItem);
    auto* preview = item ? dynamic_cast<CZR_NuboControlObjectPreview*>(CZR_Control::FromWindow(item)) : nullptr;
    if (!preview)
        return TRUE;
    *reinterpret_cast<CZR_NuboControlObjectPreview**>(found) = preview;
    return FALSE;
}

// Pixels of the object preview on screen that differ from its off-screen picture, and the inked
// pixels of that picture.
void Compare(Watch& watch)
{
    HWND preview = watch.preview->GetWindow();
    ImagePixels drawn;
    ScreenImage shot;
    if (!preview || !watch.preview->GetSurface().ToImage(drawn) || !CaptureScreen(shot))
        return;
    watch.width = drawn.width;
    watch.height = drawn.height;
    POINT origin{0, 0};
    ClientToScreen(preview, &origin);
    watch.ink = 0;
    watch.differing = 0;
    for (int y = 0; y < drawn.height; ++y)
        for (int x = 0; x < drawn.width; ++x) {
            const uint8_t* p = &drawn.pixels[(size_t(y) * drawn.width + x) * 4];
            watch.ink += p[0] < 200 || p[1] < 200 || p[2] < 200;
            const uint32_t expected = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
            const int sx = origin.x + x;
            const int sy = origin.y + y;
            if (sx < 0 || sy < 0 || sx >= shot.width || sy >= shot.height || shot.At(sx, sy) != expected)
                ++watch.differing;
        }
    watch.compared = true;
}

void WatchPane(HWND hwnd, UINT, UINT_PTR id, DWORD)
{
    Watch& watch = g_watch;
    ++watch.ticks;
    if (!watch.preview)
        EnumWindows(FindPanePreview, reinterpret_cast<LPARAM>(&watch.preview));
    if (watch.preview && watch.preview->GetObjects())
        ++watch.drawnTicks;
    if (watch.drawnTicks >= kSettleTicks)
        Compare(watch);
    if (watch.compared || watch.ticks >= kGiveUpTicks) {
        KillTimer(hwnd, id);
        (void)AnswerFileChooserForTesting({}, false);
    }
}

} // namespace

TEST(OpenPreviewDesktop, ATypedSvgPathShowsItsArtworkInThePaneAsDrawnOffScreen)
{
    NUBO_REQUIRE_DESKTOP();
    const fs::path home = TestFolder();
    fs::create_directories(home / "config");
    fs::create_directories(home / "art");
    ScopedEnvironment homeVariable("HOME", home.c_str());
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    InstallWindowResourceProviders();
    GetNuboPreferences().ResetToDefaults();
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    struct CatalogueStop {
        ~CatalogueStop() { StopCutterCatalogue(); }
    } catalogueStop;
    const fs::path svg = home / "art" / "plan.svg";
    std::ofstream(svg) << "<svg xmlns='http://www.w3.org/2000/svg' width='2in' height='1in' viewBox='0 0 192 96'>"
                          "<rect width='192' height='96' fill='red'/></svg>";

    CZR_NuboWorkspaceDialog w;
    ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
    ShowWindow(w.GetWindow(), SW_SHOWNORMAL);
    PumpFor(300);

    g_watch = Watch{};
    int failed = -1;
    std::thread typist([&] {
        const std::vector<std::vector<std::string>> runs = {
            // GTK's chooser opens wider than the test screen: brought onto it whole first.
            {"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Open$", "windowsize", "--sync", "%1", "900",
             "640", "windowmove", "--sync", "%1", "20", "20", "windowfocus", "--sync", "%1"},
            {"xdotool", "sleep", "0.5", "key", "ctrl+l"},
            {"xdotool", "sleep", "0.3", "type", "--delay", "20", svg.string()},
        };
        for (size_t i = 0; i < runs.size() && failed < 0; ++i)
            if (RunChild(runs[i], kWaitMs) != 0)
                failed = static_cast<int>(i);
    });
    SetTimer(w.GetWindow(), kWatchTimer, kWatchEveryMs, WatchPane);
    EXPECT_FALSE(w.Import(nullptr)) << "the watch cancels the chooser";
    KillTimer(w.GetWindow(), kWatchTimer);
    typist.join();
    EXPECT_EQ(failed, -1) << "xdotool run " << failed << " failed";

    ASSERT_TRUE(g_watch.compared) << "the pane never previewed the typed SVG";
    EXPECT_GT(g_watch.width, 100);
    EXPECT_GT(g_watch.ink, 0) << "the artwork is drawn";
    EXPECT_EQ(g_watch.differing, 0) << "the screen shows the preview's own picture";
    g_watch = Watch{};
    DestroyWindow(w.GetWindow());
    PumpFor(200);
}

} // namespace unity_OpenPreviewDesktopTest
