// EPS and Illustrator files dropped on the real main window on the desktop: potrace's EPS and
// pstoedit's Illustrator file come through the GTK back end's drop message and the canvas region
// of the screen shows what the headless picture does; a file that runs an endless loop ends at
// the interpreter's limit and shows the refusal box, the page left as it was.

#include "CanvasScreenCompare.h"
#include "GtkTestSupport.h"

#include "canvas/NuboControlMatUI.h"
#include "core/TextConversion.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "geometry/path/PathBox.h"
#include "platform/window/Input.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "tests/support/TestSandbox.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace unity_EpsDropDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;

size_t LayerCount(CZR_NuboDocument* document)
{
    CZR_NuboPage* page = document ? document->GetCurrentPage() : nullptr;
    return page && page->GetRoot() ? page->GetRoot()->GetChildCount() : 0;
}

// A 60 x 40 bitmap of a ring beside a bar.
std::string Bitmap()
{
    std::string pbm = "P1\n60 40\n";
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x) {
            const double r = std::hypot(x - 18.5, y - 19.5);
            pbm += (r < 15.0 && r > 6.0) || (x >= 40 && x < 52 && y >= 6 && y < 34) ? "1 " : "0 ";
        }
        pbm += '\n';
    }
    return pbm;
}

HWND ShownDialog(const char16_t* caption)
{
    HWND dialog = FindWindowW(nullptr, caption);
    return dialog && IsWindowVisible(dialog) ? dialog : nullptr;
}

} // namespace

TEST(EpsDropDesktop, DroppedEpsAndIllustratorFilesShowOnTheCanvas)
{
    NUBO_REQUIRE_DESKTOP();
    const fs::path home = TestFolder();
    fs::create_directories(home / "config");
    const fs::path bitmap = home / "art.pbm";
    WriteFileText(bitmap, Bitmap());
    const fs::path eps = home / "traced.eps";
    if (RunProgram({"potrace", "-e", "-c", bitmap.string(), "-o", eps.string()}) != 0)
        GTEST_SKIP() << "potrace is not installed (Debian package potrace)";
    const fs::path drawing = home / "drawing.eps";
    WriteFileText(drawing, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 200\n%%EndComments\n"
                           "1 0 0 setrgbcolor 20 20 moveto 80 20 lineto 80 80 lineto closepath fill\n"
                           "0 0 1 setrgbcolor newpath 140 140 30 0 360 arc fill\nshowpage\n%%EOF\n");
    const fs::path ai = home / "drawing.ai";
    if (RunProgram({"pstoedit", "-f", "ps2ai", drawing.string(), ai.string()}) != 0)
        GTEST_SKIP() << "pstoedit is not installed (Debian package pstoedit)";
    const fs::path endless = home / "endless.eps";
    WriteFileText(endless, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 200\n%%EndComments\n"
                           "0 0 moveto 10 0 lineto { 1 1 add pop } loop\n%%EOF\n");

    ScopedEnvironment homeVariable("HOME", home.c_str());
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    InstallWindowResourceProviders();
    GetNuboPreferences().ResetToDefaults();
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    struct CatalogueStop {
        ~CatalogueStop() { StopCutterCatalogue(); }
    } catalogueStop;

    CZR_NuboWorkspaceDialog w;
    ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
    ShowWindow(w.GetWindow(), SW_SHOWNORMAL);
    CZR_NuboControlMatUI* canvas = w.GetCanvas();
    ASSERT_TRUE(canvas && canvas->GetWindow());
    w.Zoom(1.0, 0, 0);
    w.SetScrollPosition(0, 0);
    PumpFor(500);
    POINT origin{0, 0};
    ClientToScreen(canvas->GetWindow(), &origin);
    ASSERT_EQ(LayerCount(w.GetDocument()), 0u);

    struct Drop {
        const fs::path* file;
        POINT at;
        double width; // inches, of what it adds
    } drops[] = {
        // potrace draws a pixel as a point: the ink runs from pixel 4 to pixel 51.
        {&eps, {origin.x + 150, origin.y + 150}, 48.0 / 72.0},
        // The triangle's left edge to the circle's right one: 150 points.
        {&ai, {origin.x + 400, origin.y + 150}, 150.0 / 72.0},
    };
    size_t layers = 0;
    for (const Drop& drop : drops) {
        ASSERT_TRUE(InjectFileDrop(drop.at, {Utf8ToUtf16(drop.file->string())}));
        EXPECT_TRUE(RunProgramLoopUntil(
            w.GetWindow(), [&] { return LayerCount(w.GetDocument()) == layers + 1; }, kWaitMs))
            << drop.file->string();
        ASSERT_EQ(LayerCount(w.GetDocument()), layers + 1) << drop.file->string();
        CZR_NuboObject* layer = w.GetDocument()->GetCurrentPage()->GetRoot()->GetChild(static_cast<long>(layers));
        PathBox box;
        ASSERT_TRUE(CZR_NuboObject::GetObjectsBounds({layer}, box));
        EXPECT_NEAR(box.maxX - box.minX, drop.width, 0.03) << drop.file->string();
        ++layers;
        canvas->Redraw(1);
        PumpFor(800);
        EXPECT_EQ(CanvasPixelsDifferingFromScreen(*canvas, origin), 0) << drop.file->string();
    }

    // The endless loop: the refusal box comes within the interpreter's limit (a fraction of a
    // second of work), is answered, and nothing was added.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(InjectFileDrop({origin.x + 300, origin.y + 300}, {Utf8ToUtf16(endless.string())}));
    bool refused = false;
    double seconds = 0;
    EXPECT_TRUE(RunProgramLoopUntil(
        w.GetWindow(),
        [&] {
            if (HWND box = ShownDialog(u"Error")) {
                if (!refused)
                    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                refused = true;
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                return false;
            }
            // Done once the box was answered and is gone again.
            return refused;
        },
        kWaitMs));
    EXPECT_TRUE(refused);
    EXPECT_LT(seconds, 10.0);
    EXPECT_EQ(LayerCount(w.GetDocument()), layers);
}

} // namespace unity_EpsDropDesktopTest
