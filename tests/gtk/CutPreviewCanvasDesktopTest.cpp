// The cut preview of the real main window on the desktop: with a cutter chosen, Ctrl+Shift+P shows
// on the canvas the prepared cut paths over the page's objects drawn light, the screen shows
// exactly the canvas's own composed picture, a second Ctrl+Shift+P gives the same picture again,
// and closing the preview gives the page back as it was.

#include "CanvasScreenCompare.h"
#include "GtkTestSupport.h"

#include "canvas/NuboControlMatUI.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/support/TestSandbox.h"
#include "ui/framework/Application.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace unity_CutPreviewCanvasDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;
constexpr int kPreviewCommand = 32838;
constexpr uint32_t kLightGrey = 0xC8C8C8; // the light outline of the page's objects

class CommandRecordingWindow : public CZR_NuboWorkspaceDialog {
public:
    bool OnCommand(int id, const DialogMessage& message) override
    {
        if (id == kPreviewCommand)
            ++previews;
        return CZR_NuboWorkspaceDialog::OnCommand(id, message);
    }
    int previews = 0;
};

// The canvas's composed picture, one 0x00RRGGBB value a pixel.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool operator==(const Picture&) const = default;
};

Picture Composite(CZR_NuboControlMatUI& canvas)
{
    Picture picture;
    ImagePixels image;
    if (!canvas.GetCompositeSurface().ToImage(image))
        return picture;
    picture.width = image.width;
    picture.height = image.height;
    for (int i = 0; i < image.width * image.height; ++i) {
        const uint8_t* p = image.pixels.get() + static_cast<size_t>(i) * 4;
        picture.pixels.push_back((uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]);
    }
    return picture;
}

// Pixels of the canvas region of the screen that differ from the composed picture, leaving out
// the screen rectangle another window covers; -1 when the screen cannot be read.
int DifferingOutside(CZR_NuboControlMatUI& canvas, POINT origin, const RECT& covered)
{
    const Picture picture = Composite(canvas);
    ScreenImage shot;
    if (picture.pixels.empty() || !CaptureScreen(shot))
        return -1;
    const int width = std::min({canvas.GetClientWidth(), shot.width - origin.x, picture.width});
    const int height = std::min({canvas.GetClientHeight(), shot.height - origin.y, picture.height});
    if (width <= 400 || height <= 300)
        return -1;
    int differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int sx = origin.x + x, sy = origin.y + y;
            if (sx >= covered.left && sx < covered.right && sy >= covered.top && sy < covered.bottom)
                continue;
            if (shot.At(sx, sy) != picture.At(x, y))
                ++differing;
        }
    return differing;
}

// The window pixel of a document point in inches.
POINT Pixel(CZR_NuboControlMatUI& canvas, double inchX, double inchY)
{
    double x = 0, y = 0;
    canvas.DocumentToWindow(inchX, inchY, x, y);
    return POINT{static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))};
}

CZR_NuboObject* AddSquare(CZR_NuboDocument* document, double left, double top)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->OwnPathList().AddRectangle(ShapeRect{left * 96, top * 96, (left + 1) * 96, (top + 1) * 96});
    shape->SetStrokeWidth(6.0);
    shape->UpdateBounds();
    CZR_NuboObject* raw = shape.get();
    std::unique_ptr<CZR_NuboObject> object = std::move(shape);
    EXPECT_TRUE(document->GetCurrentPage()->AddObject(object, 0, nullptr));
    return raw;
}

} // namespace

TEST(CutPreviewCanvasDesktop, PreviewShowsPreparedPathsOverLightSourcesAndGivesThePageBack)
{
    NUBO_REQUIRE_DESKTOP();
    const fs::path home = TestFolder();
    fs::create_directories(home / "config");
    ScopedEnvironment homeVariable("HOME", home.c_str());
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    InstallWindowResourceProviders();
    GetNuboPreferences().ResetToDefaults();
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    CZR_NuboCutterCatalogue* users = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kUserGroup);
    CZR_NuboCutterCatalogue* all = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup);
    ASSERT_TRUE(users && all);
    CZR_NuboCutter* roland = nullptr;
    for (CZR_NuboCutter* cutter : all->cutters)
        if (cutter->kind == 48)
            roland = cutter;
    ASSERT_TRUE(roland);
    users->AddCutter(roland);
    users->SetCurrentCutter(roland);
    struct Cleanup {
        CZR_NuboCutterCatalogue* users;
        CZR_NuboCutter* cutter;
        ~Cleanup()
        {
            users->RemoveCutter(cutter);
            StopCutterCatalogue();
        }
    } cleanup{users, roland};
    {
        CommandRecordingWindow w;
        ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
        // A 4-inch mat: one square inside it, one across its right edge, whose outside part the
        // cut leaves out.
        w.SetMatSize(4000, 4000);
        CZR_NuboDocument* document = w.GetDocument();
        ASSERT_TRUE(document && document->GetCurrentPage());
        document->UpdateCutArea();
        AddSquare(document, 0.5, 0.5);
        AddSquare(document, 3.5, 1.0);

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
        // The pointer rests away from the canvas, so its ruler marks stay put.
        ASSERT_EQ(RunChild({"xdotool", "mousemove", "0", "0"}, kWaitMs), 0);
        canvas->Redraw(1);
        PumpFor(800);
        const RECT nothing{0, 0, 0, 0};
        ASSERT_EQ(DifferingOutside(*canvas, origin, nothing), 0);
        const Picture page = Composite(*canvas);

        // The top edges of the inside square and of the part of the other square beyond the mat,
        // which nothing is cut along; two pixels above an edge lie inside its 6-pixel stroke.
        const POINT insideEdge = Pixel(*canvas, 1.0, 0.5);
        const POINT outsideEdge = Pixel(*canvas, 4.3, 1.0);
        for (POINT p : {insideEdge, outsideEdge})
            EXPECT_NE(page.At(p.x, p.y - 2), kLightGrey) << "the page shows its objects in their own colours";

        auto press = [&](int expected) {
            Child typist;
            ASSERT_TRUE(StartChild({"xdotool", "key", "--clearmodifiers", "ctrl+shift+p"}, typist));
            EXPECT_TRUE(RunProgramLoopUntil(
                w.GetWindow(), [&] { return w.previews == expected && canvas->IsOutputPreviewOn(); }, kWaitMs));
            EXPECT_EQ(WaitChild(typist, kWaitMs, true), 0);
            PumpFor(800);
        };
        // The options window stands over part of the main window; that part is left out.
        auto optionsRect = [] {
            RECT r{0, 0, 0, 0};
            if (HWND options = FindWindowW(nullptr, u"Preview Options"))
                GetWindowRect(options, &r);
            return r;
        };

        press(1);
        ASSERT_TRUE(canvas->IsOutputPreviewOn());
        EXPECT_EQ(DifferingOutside(*canvas, origin, optionsRect()), 0);
        const Picture preview = Composite(*canvas);
        EXPECT_NE(preview, page);
        // The objects as light outlines; the cut line over the inside one's; beyond the mat only
        // the light outline.
        EXPECT_EQ(preview.At(insideEdge.x, insideEdge.y - 2), kLightGrey);
        EXPECT_EQ(preview.At(outsideEdge.x, outsideEdge.y - 2), kLightGrey);
        EXPECT_EQ(preview.At(outsideEdge.x, outsideEdge.y), kLightGrey) << "nothing is cut beyond the mat";
        EXPECT_NE(preview.At(insideEdge.x, insideEdge.y), kLightGrey) << "the cut line runs along the edge";

        // The command again builds the same preview.
        press(2);
        EXPECT_TRUE(canvas->IsOutputPreviewOn());
        EXPECT_EQ(DifferingOutside(*canvas, origin, optionsRect()), 0);
        EXPECT_TRUE(Composite(*canvas) == preview);

        // Closing the preview options ends the preview: the page as it was.
        HWND options = FindWindowW(nullptr, u"Preview Options");
        ASSERT_NE(options, nullptr);
        SendMessageW(options, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        EXPECT_TRUE(PumpUntil([&] { return !canvas->IsOutputPreviewOn(); }, kWaitMs));
        PumpFor(800);
        EXPECT_EQ(DifferingOutside(*canvas, origin, nothing), 0);
        EXPECT_TRUE(Composite(*canvas) == page);
        DestroyWindow(w.GetWindow());
        PumpFor(200);
    }
}

} // namespace unity_CutPreviewCanvasDesktopTest
