// The Layers section in the real main window on the desktop, driven by xdotool as a user would:
// the list on screen is the list's own picture, a click on a row's eye hides that shape on the
// canvas, a row dragged below the last one becomes the bottom layer; and File > Open's chooser
// carries the preview pane, which shows the picture stored in the chosen project.

#include "CanvasScreenCompare.h"
#include "GtkTestSupport.h"
#include "WindowScreenCompare.h"
#include "canvas/NuboControlMatUI.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "tests/support/TestSandbox.h"
#include "ui/controls/NuboControlLayers.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"
#include "workspace/dialogs/NuboOpenProjectDialog.h"
#include "workspace/panels/NuboPropSideBarUI.h"
#include "workspace/panels/NuboPropertiesSectionUI4Layers.h"

#include <cairo.h>

#include <filesystem>
#include <string>

namespace unity_LayersDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;
constexpr UINT_PTR kAnswerTimer = 78;

std::string Text(int value)
{
    return std::to_string(value);
}


std::u16string g_answer;
bool g_answered = false;

void AnswerWhenUp(HWND hwnd, UINT, UINT_PTR id, DWORD)
{
    if (AnswerFileChooserForTesting({g_answer}, true)) {
        g_answered = true;
        KillTimer(hwnd, id);
    }
}

// The open dialog, counting the picture's non-background pixels each time the selection changes.
class WatchedOpenDialog : public CZR_NuboOpenProjectDialog {
public:
    using CZR_NuboOpenProjectDialog::CZR_NuboOpenProjectDialog;
    void SelectionChanged(HWND pane, std::u16string_view path) override
    {
        CZR_NuboOpenProjectDialog::SelectionChanged(pane, path);
        paneShown = paneShown || IsWindowVisible(pane);
        if (!IsShowingPicture())
            return;
        cairo_surface_t* surface = GetImage().Compose().GetSurface();
        if (!surface)
            return;
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const uint32_t background = *reinterpret_cast<const uint32_t*>(data);
        for (int y = 0; y < cairo_image_surface_get_height(surface); ++y)
            for (int x = 0; x < cairo_image_surface_get_width(surface); ++x)
                pictured += *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) != background;
    }
    int pictured = 0;
    bool paneShown = false;
};

} // namespace

TEST(LayersDesktop, TheListOnScreenHidesAndMovesShapesAndOpenShowsThePreview)
{
    NUBO_REQUIRE_DESKTOP();
    const fs::path home = TestFolder();
    fs::create_directories(home / "config");
    ScopedEnvironment homeVariable("HOME", home.c_str());
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    ScopedEnvironment state("XDG_STATE_HOME", (home / "state").c_str());
    InstallWindowResourceProviders();
    CZR_NuboPreferences& preferences = GetNuboPreferences();
    preferences.ResetToDefaults();
    preferences.auto_prop_tabs = false;
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    struct CatalogueStop {
        ~CatalogueStop() { StopCutterCatalogue(); }
    } catalogueStop;
    CZR_NuboWorkspaceDialog w;
    ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
    CZR_NuboPage* page = w.GetDocument()->GetCurrentPage();
    CZR_NuboObject* shapes[3] = {};
    for (int i = 0; i < 3; ++i) {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        shape->OwnPathList().AddRectangle(ShapeRect{96.0 + 144 * i, 96, 192.0 + 144 * i, 192});
        shape->UpdateBounds();
        shapes[i] = shape.get();
        std::unique_ptr<CZR_NuboObject> owned = std::move(shape);
        ASSERT_TRUE(page->AddObject(owned, 1, nullptr));
    }
    ShowWindow(w.GetWindow(), SW_SHOWNORMAL);
    MoveWindow(w.GetWindow(), 0, 0, 1200, 860, TRUE);
    w.Zoom(1.0, 0, 0);
    w.SetScrollPosition(0, 0);
    w.GetPropertiesSideBar()->ActivateEntry(CZR_NuboPropSideBarUI::kLayers);
    CZR_NuboPropertiesSectionUI4Layers* layers = w.GetLayersSection();
    ASSERT_TRUE(layers);
    HWND list = layers->GetListControl()->GetWindow();
    ASSERT_TRUE(list && IsWindowVisible(list));
    std::string id;
    ASSERT_EQ(RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Nubovant: Untitled$"}, kWaitMs, &id),
              0);
    id = id.substr(0, id.find('\n'));
    ASSERT_EQ(RunChild({"xdotool", "windowfocus", "--sync", id}, kWaitMs), 0);
    w.RefreshLayersPanel(true);
    PumpFor(500);

    // The rows on screen are the list's own picture.
    {
        const WindowPixels shown = CompareWindowWithScreen(list);
        EXPECT_GT(shown.compared, 0);
        EXPECT_EQ(shown.differing, 0);
    }

    // The eye of the top row hides the top shape; the canvas on screen shows it gone.
    CZR_NuboControlMatUI* canvas = w.GetCanvas();
    ASSERT_TRUE(canvas && canvas->GetWindow());
    POINT canvasOrigin{0, 0};
    ClientToScreen(canvas->GetWindow(), &canvasOrigin);
    ScreenImage before;
    ASSERT_TRUE(CaptureScreen(before));
    POINT eye{10, 16};
    ClientToScreen(list, &eye);
    ASSERT_EQ(RunChild({"xdotool", "mousemove", Text(eye.x), Text(eye.y), "click", "1"}, kWaitMs), 0);
    ASSERT_TRUE(PumpUntil([&] { return !shapes[2]->IsVisible(); }, kWaitMs));
    PumpFor(500);
    EXPECT_EQ(CanvasPixelsDifferingFromScreen(*canvas, canvasOrigin), 0);
    ScreenImage after;
    ASSERT_TRUE(CaptureScreen(after));
    int changed = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 600; ++x)
            changed += before.At(canvasOrigin.x + x, canvasOrigin.y + y) != after.At(canvasOrigin.x + x, canvasOrigin.y + y);
    EXPECT_GT(changed, 0);
    EXPECT_TRUE(shapes[0]->IsVisible() && shapes[1]->IsVisible());

    // The top row dragged below the last one at depth 0: its shape becomes the bottom layer.
    POINT grip{200, 16};
    ClientToScreen(list, &grip);
    ASSERT_EQ(RunChild({"xdotool", "mousemove", Text(grip.x), Text(grip.y), "mousedown", "1"}, kWaitMs), 0);
    PumpFor(200);
    POINT drop{90, 3 * 32};
    ClientToScreen(list, &drop);
    for (int step = 1; step <= 4; ++step) {
        ASSERT_EQ(RunChild({"xdotool", "mousemove", Text(grip.x + (drop.x - grip.x) * step / 4),
                            Text(grip.y + (drop.y - grip.y) * step / 4)},
                           kWaitMs),
                  0);
        PumpFor(150);
    }
    ASSERT_EQ(RunChild({"xdotool", "mouseup", "1"}, kWaitMs), 0);
    ASSERT_TRUE(PumpUntil([&] { return page->GetRoot()->GetChildren().front().get() == shapes[2]; }, kWaitMs));

    // The open dialog over the GTK chooser: the pane is beside the list and shows the stored picture.
    const fs::path project = home / "stored.vkq4";
    shapes[2]->SetVisible(true);
    ASSERT_TRUE(w.SaveProjectFile(PathOf(project), 1));
    {
        WatchedOpenDialog dialog(&w);
        g_answer = project.u16string();
        g_answered = false;
        SetTimer(w.GetWindow(), kAnswerTimer, 50, AnswerWhenUp);
        ASSERT_TRUE(dialog.Run(w.GetWindow()));
        KillTimer(w.GetWindow(), kAnswerTimer);
        EXPECT_TRUE(g_answered);
        EXPECT_TRUE(dialog.paneShown);
        EXPECT_GT(dialog.pictured, 0);
        EXPECT_EQ(dialog.GetPath().GetString(), project.u16string());
    }
    // Ctrl+O runs the same chooser from the menu's accelerator and opens the chosen project (the
    // window's own project saved first, so no save question comes up).
    ASSERT_TRUE(w.SaveProjectFile(PathOf(home / "current.vkq4"), 0));
    ASSERT_FALSE(w.IsDocumentModified());
    g_answered = false;
    SetTimer(w.GetWindow(), kAnswerTimer, 50, AnswerWhenUp);
    Child keys;
    ASSERT_TRUE(StartChild({"xdotool", "windowfocus", "--sync", id, "key", "--clearmodifiers", "ctrl+o"}, keys));
    EXPECT_TRUE(RunProgramLoopUntil(
        w.GetWindow(), [&] { return w.GetDocument()->GetFilePath().GetString() == project.u16string(); }, kWaitMs));
    KillTimer(w.GetWindow(), kAnswerTimer);
    EXPECT_EQ(WaitChild(keys, kWaitMs, true), 0);
    EXPECT_TRUE(g_answered);
    DestroyWindow(w.GetWindow());
    PumpFor(200);
}

} // namespace unity_LayersDesktopTest
