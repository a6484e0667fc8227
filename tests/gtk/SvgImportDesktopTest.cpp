// SVG artwork with an embedded picture and a shape turned about its centre, imported into the
// real main window: the window shows the canvas's own composed picture pixel for pixel, the
// picture shows with its light band on top, and the shape stands where the turn puts it. A file
// large enough to be drawn on several threads, dropped on the window, shows in full and goes
// again with Undo.

#include "CanvasScreenCompare.h"
#include "GtkTestSupport.h"

#include "canvas/NuboControlMatUI.h"
#include "core/Base64.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboPage.h"
#include "formats/common/NuboObjectImporter.h"
#include "formats/svg/NuboObjectImporterSvg.h"
#include "imaging/Image.h"
#include "imaging/MediaImporter.h"
#include "imaging/codecs/ImagePng.h"
#include "imaging/codecs/RasterImporters.h"
#include "core/TextConversion.h"
#include "document/NuboObjectRoot.h"
#include "formats/svg/SvgDraw.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/window/Input.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "tests/formats/SvgBenchmarkArtwork.h"
#include "tests/support/TestSandbox.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace unity_SvgImportDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

// 40 x 30 pixels: light across the top third, dark below.
std::string PictureDataUrl()
{
    CZR_Image picture;
    EXPECT_TRUE(picture.Create(40, 30, 24));
    uint8_t* p = picture.GetPixels();
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x, p += 3)
            p[0] = p[1] = p[2] = y < 10 ? 235 : 30;
    std::vector<uint8_t> png;
    EXPECT_TRUE(EncodePngToMemory(picture, png));
    CZR_Base64 base64;
    EXPECT_TRUE(base64.Encode(png.data(), png.size()));
    const std::unique_ptr<char[]> text = base64.ToNewString();
    return std::string("data:image/png;base64,") + (text ? text.get() : "");
}

int Luminance(uint32_t pixel)
{
    return static_cast<int>(0.299 * ((pixel >> 16) & 0xFF) + 0.587 * ((pixel >> 8) & 0xFF) + 0.114 * (pixel & 0xFF));
}

} // namespace

TEST(SvgImportDesktop, APictureAndATurnedShapeShowWhereTheFilePutsThem)
{
    NUBO_REQUIRE_DESKTOP();
    const fs::path home = TestFolder();
    fs::create_directories(home / "config");
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    InstallWindowResourceProviders();
    // The program installs the raster importers at start; the canvas's previews go through them.
    if (!GetMediaImporterRegistry())
        if (CZR_MediaImporterRegistry* registry = CreateMediaImporterRegistry())
            RegisterRasterImporters(*registry);
    CZR_NuboPreferences& preferences = GetNuboPreferences();
    preferences.ResetToDefaults();
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    const fs::path svg = home / "artwork.svg";
    WriteFileText(svg, "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                       "width='500' height='300'><image x='100' y='100' width='160' height='120' xlink:href='" +
                           PictureDataUrl() +
                           "'/><rect x='300' y='100' width='120' height='40' transform='rotate(90 360 120)'/></svg>");
    {
        CZR_NuboWorkspaceDialog w;
        ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
        ShowWindow(w.GetWindow(), SW_SHOWNORMAL);
        CZR_NuboControlMatUI* canvas = w.GetCanvas();
        ASSERT_TRUE(canvas && canvas->GetWindow());
        CZR_NuboPage* page = w.GetDocument() ? w.GetDocument()->GetCurrentPage() : nullptr;
        ASSERT_TRUE(page);
        w.SetMatSize(24000, 24000);
        w.Zoom(1.0, 0, 0);
        w.SetScrollPosition(0, 0);
        CZR_NuboObjectImporterSvg importer;
        std::unique_ptr<CZR_NuboObject> artwork =
            importer.Import(PathOf(svg), kImportKeepPosition | kImportUserUnits96);
        ASSERT_NE(artwork, nullptr);
        ASSERT_TRUE(page->AddObject(artwork, 0, nullptr));
        std::string id;
        ASSERT_EQ(RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Nubovant: Untitled$"}, 20000,
                           &id),
                  0);
        POINT origin{0, 0};
        ClientToScreen(canvas->GetWindow(), &origin);
        canvas->Redraw(1);
        PumpFor(800);
        // The window shows the canvas's composed picture exactly.
        EXPECT_EQ(CanvasPixelsDifferingFromScreen(*canvas, origin), 0);
        ScreenImage shot;
        ASSERT_TRUE(CaptureScreen(shot));
        // A document unit is a pixel at zoom 1; the page starts 88 pixels into the canvas.
        auto at = [&](int x, int y) { return Luminance(shot.At(origin.x + 88 + x, origin.y + 88 + y)); };
        EXPECT_GT(at(180, 115), 200) << "the picture's light band";
        EXPECT_LT(at(180, 190), 100) << "the picture's dark part";
        EXPECT_LT(at(360, 70), 160) << "the turned shape stands upright";
        EXPECT_GT(at(310, 120), 200) << "nothing where the unturned shape would lie";
        DestroyWindow(w.GetWindow());
        PumpFor(200);
    }
    StopCutterCatalogue();
}

namespace {

size_t LayerCount(CZR_NuboDocument* document)
{
    CZR_NuboPage* page = document ? document->GetCurrentPage() : nullptr;
    return page && page->GetRoot() ? page->GetRoot()->GetChildCount() : 0;
}

size_t LeafCount(const CZR_NuboObject& object)
{
    const size_t children = object.GetChildCount();
    if (children == 0)
        return 1;
    size_t leaves = 0;
    for (size_t i = 0; i < children; ++i)
        leaves += LeafCount(*object.GetChild(static_cast<long>(i)));
    return leaves;
}

} // namespace

TEST(SvgImportDesktop, ALargeDroppedFileShowsWholeAndUndoTakesItAway)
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
    // Enough elements that the import draws its top-level groups on several threads.
    constexpr int kPaths = 12000;
    static_assert(kPaths + kPaths / 1000 >= zrsvgparser::kDrawApartFromElements);
    const fs::path svg = home / "sheet.svg";
    WriteFileText(svg, SvgBenchmarkArtwork(kPaths));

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
    canvas->Redraw(1);
    PumpFor(500);
    ScreenImage empty;
    ASSERT_TRUE(CaptureScreen(empty));

    ASSERT_TRUE(InjectFileDrop({origin.x + 200, origin.y + 200}, {Utf8ToUtf16(svg.string())}));
    EXPECT_TRUE(RunProgramLoopUntil(w.GetWindow(), [&] { return LayerCount(w.GetDocument()) == 1; }, 30000));
    ASSERT_EQ(LayerCount(w.GetDocument()), 1u);
    // Every path of the file, each a shape of its own.
    EXPECT_EQ(LeafCount(*w.GetDocument()->GetCurrentPage()->GetRoot()), static_cast<size_t>(kPaths));
    canvas->Redraw(1);
    PumpFor(800);
    EXPECT_EQ(CanvasPixelsDifferingFromScreen(*canvas, origin), 0);
    ScreenImage shown;
    ASSERT_TRUE(CaptureScreen(shown));
    RECT client{};
    GetClientRect(canvas->GetWindow(), &client);
    int changed = 0;
    const int right = std::min<int>(origin.x + client.right, shown.width);
    const int bottom = std::min<int>(origin.y + client.bottom, shown.height);
    for (int y = std::max<int>(origin.y, 0); y < bottom; y += 4)
        for (int x = std::max<int>(origin.x, 0); x < right; x += 4)
            changed += shown.At(x, y) != empty.At(x, y);
    EXPECT_GT(changed, 500) << "the shapes show on the canvas";

    // Edit > Undo: the page and the canvas as they were before the drop.
    SendMessageW(w.GetWindow(), WM_COMMAND, MAKEWPARAM(57643, 0), 0);
    PumpFor(800);
    EXPECT_EQ(LayerCount(w.GetDocument()), 0u);
    canvas->Redraw(1);
    PumpFor(800);
    EXPECT_EQ(CanvasPixelsDifferingFromScreen(*canvas, origin), 0);
    DestroyWindow(w.GetWindow());
    PumpFor(200);
}

} // namespace unity_SvgImportDesktopTest
