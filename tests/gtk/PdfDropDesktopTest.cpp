// A PDF dropped on the real main window on the desktop: the drop message places the page's shapes
// at the placement point, and the canvas region of the screen shows what the headless picture does.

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
#include "platform/window/Window.h"
#include "tests/support/TestSandbox.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace unity_PdfDropDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;

// A one-page PDF (200 x 100 points) of two filled shapes, its cross-reference table exact.
std::string ShapesPdf()
{
    const std::string content = "1 0 0 rg 10 10 60 60 re f 0 0 1 rg 100 10 m 180 10 l 140 90 l h f";
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"};
    std::string out = "%PDF-1.4\n";
    std::string table = "xref\n0 5\n0000000000 65535 f \n";
    for (size_t i = 0; i < objects.size(); ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", out.size());
        table += line;
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t start = out.size();
    return out + table + "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(start) + "\n%%EOF\n";
}

size_t LayerCount(CZR_NuboDocument* document)
{
    CZR_NuboPage* page = document ? document->GetCurrentPage() : nullptr;
    return page && page->GetRoot() ? page->GetRoot()->GetChildCount() : 0;
}

} // namespace

TEST(PdfDropDesktop, ADroppedPdfShowsItsShapesOnTheCanvas)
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
    const fs::path pdf = home / "shapes.pdf";
    std::ofstream(pdf, std::ios::binary) << ShapesPdf();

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
    const POINT at{origin.x + 200, origin.y + 200};
    ASSERT_TRUE(InjectFileDrop(at, {Utf8ToUtf16(pdf.string())}));
    EXPECT_TRUE(RunProgramLoopUntil(
        w.GetWindow(), [&] { return LayerCount(w.GetDocument()) == 1; }, kWaitMs));
    ASSERT_EQ(LayerCount(w.GetDocument()), 1u);
    CZR_NuboObject* layer = w.GetDocument()->GetCurrentPage()->GetRoot()->GetChild(0);
    ASSERT_NE(layer, nullptr);
    // Both shapes came: 170 x 80 points of artwork, in inches.
    PathBox box;
    ASSERT_TRUE(CZR_NuboObject::GetObjectsBounds({layer}, box));
    EXPECT_NEAR(box.maxX - box.minX, 170 / 72.0, 1e-4);
    EXPECT_NEAR(box.maxY - box.minY, 80 / 72.0, 1e-4);

    canvas->Redraw(1);
    PumpFor(800);
    EXPECT_EQ(CanvasPixelsDifferingFromScreen(*canvas, origin), 0);
}

} // namespace unity_PdfDropDesktopTest
