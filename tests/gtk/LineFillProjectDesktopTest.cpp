// A saved project whose square carries a line fill, opened through the real main window as the
// command line opens it: the hatch is drawn, and the canvas region of the screen shows exactly
// the canvas's own composed picture.

#include "CanvasScreenCompare.h"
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
#include "document/services/EffectSettings.h"
#include "platform/window/Window.h"
#include "tests/support/TestSandbox.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace unity_LineFillProjectDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

// The number of dark runs down the column x of the picture between rows top and bottom: each
// hatch line crossed gives one.
int DarkRunsDown(const ImagePixels& picture, int x, int top, int bottom)
{
    int runs = 0;
    bool dark = false;
    for (int y = top; y < bottom && y < picture.height; ++y) {
        const uint8_t* p = &picture.pixels[(static_cast<size_t>(y) * picture.width + x) * 4];
        const bool now = p[0] < 128 && p[1] < 128 && p[2] < 128;
        if (now && !dark)
            ++runs;
        dark = now;
    }
    return runs;
}

} // namespace

TEST(LineFillProjectDesktop, AnOpenedProjectShowsItsHatch)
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
    const fs::path path = home / "hatch.vkq4";

    CZR_NuboWorkspaceDialog w;
    ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
    {
        // A two-inch black square at (1, 1) inch, hatched every quarter inch, written by the
        // project writer.
        auto square = std::make_unique<CZR_NuboObjectShape>();
        square->OwnPathList().AddRectangle(ShapeRect{96, 96, 288, 288});
        square->UpdateBounds();
        square->SetStrokeType(kStrokeColor);
        square->SetStrokeColor(0);
        CZR_NuboLineFillSettings settings;
        settings.spacing = 0.25;
        ASSERT_TRUE(square->SetLineFillSettings(&settings, true));
        std::unique_ptr<CZR_NuboObject> object = std::move(square);
        ASSERT_TRUE(w.GetDocument()->GetCurrentPage()->AddObject(object, 0, nullptr));
        ASSERT_TRUE(w.SaveProjectFile(PathOf(path), 0));
        ASSERT_TRUE(w.NewDocument());
    }
    ASSERT_TRUE(w.OpenPath(PathOf(path), 4));

    ShowWindow(w.GetWindow(), SW_SHOWNORMAL);
    CZR_NuboControlMatUI* canvas = w.GetCanvas();
    ASSERT_TRUE(canvas && canvas->GetWindow());
    w.Zoom(1.0, 0, 0);
    w.SetScrollPosition(0, 0);
    PumpFor(500);
    canvas->Redraw(1);
    PumpFor(800);
    POINT origin{0, 0};
    ClientToScreen(canvas->GetWindow(), &origin);

    // The square's middle column (one inch in) crosses the hatch: seven lines inside, between the
    // square's top and bottom edges, which are not counted.
    ImagePixels picture;
    ASSERT_TRUE(canvas->GetCompositeSurface().ToImage(picture));
    double x = 0, top = 0, bottom = 0, ignored = 0;
    canvas->DocumentToWindow(2.0, 1.0 + 4 / 96.0, x, top);
    canvas->DocumentToWindow(2.0, 3.0 - 4 / 96.0, ignored, bottom);
    EXPECT_GE(DarkRunsDown(picture, static_cast<int>(x), static_cast<int>(top), static_cast<int>(bottom)), 7);
    EXPECT_EQ(CanvasPixelsDifferingFromScreen(*canvas, origin), 0);
}

} // namespace unity_LineFillProjectDesktopTest
