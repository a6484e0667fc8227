// Undo and Redo through the real main window on the desktop, driven by xdotool: a dragged shape
// names its step in the Edit menu, Ctrl+Z shows the canvas as it was before the drag and
// Ctrl+Shift+Z as it was after it.

#include "CanvasScreenCompare.h"
#include "GtkTestSupport.h"

#include "canvas/NuboControlMatUI.h"
#include "canvas/NuboToolUI.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "geometry/path/PathBox.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/window/Menu.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "tests/support/TestSandbox.h"
#include "ui/framework/Application.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace unity_UndoDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;
constexpr UINT kUndoItem = 57643;
constexpr UINT kRedoItem = 57644;

std::string Text(int value)
{
    return std::to_string(value);
}

int Win(double inches)
{
    return 88 + static_cast<int>(inches * 96);
}

std::u16string MenuText(HWND window, UINT item)
{
    char16_t text[256] = {};
    GetMenuStringW(GetMenu(window), item, text, 256, MF_BYCOMMAND);
    return text;
}

std::string Narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += static_cast<char>(c);
    return out;
}

// Screen pixels at the canvas's origin that differ from a picture the canvas composed earlier,
// the rulers left out: their pointer marks follow the pointer, not the document.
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
            if (shot.At(origin.x + x, origin.y + y) != pixel) {
                if (differing < 4)
                    std::fprintf(stderr, "differs at %d,%d: %06x on screen, %06x composed\n", x, y,
                                 shot.At(origin.x + x, origin.y + y), pixel);
                ++differing;
            }
        }
    return differing;
}

double Left(CZR_NuboObject* object)
{
    return object->GetCurveBox().minX;
}

} // namespace

TEST(UndoDesktop, DragThenUndoAndRedoByTheKeyboard)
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
    preferences.keep_drag_objects_on_mat = false;
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    struct CatalogueStop {
        ~CatalogueStop() { StopCutterCatalogue(); }
    } catalogueStop;
    {
        CZR_NuboWorkspaceDialog w;
        ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
        w.SetMatSize(24000, 24000);
        std::vector<CZR_NuboObject*> shapes;
        for (double x : {1.0, 3.0}) {
            auto shape = std::make_unique<CZR_NuboObjectShape>();
            shape->OwnPathList().AddRectangle(ShapeRect{x * 96, 96, (x + 1) * 96, 192});
            shape->UpdateBounds();
            shapes.push_back(shape.get());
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
        auto type = [&](const std::vector<std::string>& argv, const std::function<bool()>& done) {
            Child typist;
            ASSERT_TRUE(StartChild(argv, typist));
            EXPECT_TRUE(RunProgramLoopUntil(w.GetWindow(), done, kWaitMs)) << argv.back();
            EXPECT_EQ(WaitChild(typist, kWaitMs, true), 0);
        };

        EXPECT_EQ(Narrow(MenuText(w.GetWindow(), kUndoItem)), "Undo\tCtrl+Z");
        // A click selects the first shape; the picture before the drag.
        moveTo(1.5, 1.5);
        ASSERT_EQ(RunChild({"xdotool", "click", "1"}, kWaitMs), 0);
        CZR_NuboPage* page = w.GetDocument()->GetCurrentPage();
        ASSERT_TRUE(PumpUntil([&] { return page->GetSelection().Count() == 1; }, kWaitMs));
        moveTo(6, 6);
        const ImagePixels before = compose();
        const double left = Left(shapes[0]);

        // A drag of (96, 48) pixels.
        moveTo(1.5, 1.5);
        PumpFor(900);
        ASSERT_EQ(RunChild({"xdotool", "mousedown", "1"}, kWaitMs), 0);
        PumpFor(150);
        moveTo(1.7, 1.6);
        moveTo(2.2, 1.8);
        moveTo(2.5, 2.0);
        ASSERT_EQ(RunChild({"xdotool", "mouseup", "1"}, kWaitMs), 0);
        EXPECT_TRUE(PumpUntil([&] { return canvas->GetDragMode() == 0; }, kWaitMs));
        moveTo(6, 6);
        ASSERT_NEAR(Left(shapes[0]) - left, 96, 1e-6);
        const ImagePixels after = compose();
        EXPECT_EQ(Narrow(MenuText(w.GetWindow(), kUndoItem)), "Undo (Move object)\tCtrl+Z");
        EXPECT_EQ(Narrow(MenuText(w.GetWindow(), kRedoItem)), "Redo\tCtrl+Shift+Z");

        // Ctrl+Z: the screen shows the picture from before the drag; Ctrl+Shift+Z the one after.
        auto shapeLeft = [&]() -> double {
            CZR_NuboPage* current = w.GetDocument()->GetCurrentPage();
            CZR_NuboObject* first = current && current->GetRoot() ? current->GetRoot()->GetChild(0) : nullptr;
            return first ? Left(first) : -1;
        };
        // The rulers' pointer marks follow the pointer: it goes back to where the pictures had it.
        auto pointerBack = [&] {
            moveTo(6.2, 6.2);
            moveTo(6, 6);
            PumpFor(500);
        };
        type({"xdotool", "key", "--clearmodifiers", "ctrl+z"}, [&] { return std::abs(shapeLeft() - left) < 1e-6; });
        pointerBack();
        EXPECT_EQ(ScreenPixelsDifferingFrom(before, *canvas, origin), 0);
        EXPECT_EQ(Narrow(MenuText(w.GetWindow(), kRedoItem)), "Redo (Move object)\tCtrl+Shift+Z");
        type({"xdotool", "key", "--clearmodifiers", "ctrl+shift+z"},
             [&] { return std::abs(shapeLeft() - left - 96) < 1e-6; });
        pointerBack();
        EXPECT_EQ(ScreenPixelsDifferingFrom(after, *canvas, origin), 0);
        EXPECT_GT(ScreenPixelsDifferingFrom(before, *canvas, origin), 1000) << "the two pictures differ";
        EXPECT_EQ(Narrow(MenuText(w.GetWindow(), kUndoItem)), "Undo (Move object)\tCtrl+Z");
        DestroyWindow(w.GetWindow());
        PumpFor(200);
    }
}

// The node tool on the desktop: a corner of a box dragged with the mouse, Ctrl+Z puts the corner
// back (on the screen and in the document) and Ctrl+Shift+Z moves it again.
TEST(UndoDesktop, NodeDragUndoneAndRedoneByTheKeyboard)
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
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    struct CatalogueStop {
        ~CatalogueStop() { StopCutterCatalogue(); }
    } catalogueStop;
    {
        CZR_NuboWorkspaceDialog w;
        ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
        w.SetMatSize(24000, 24000);
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        shape->OwnPathList().AddRectangle(ShapeRect{96, 96, 192, 192});
        shape->UpdateBounds();
        CZR_NuboObject* box = shape.get();
        // Placed as the program places a shape: numbered, as every object a user makes is.
        ASSERT_TRUE(w.AddObjectToPage(std::move(shape), 0x80, 0, 0));
        ShowWindow(w.GetWindow(), SW_SHOWNORMAL);
        CZR_NuboControlMatUI* canvas = w.GetCanvas();
        ASSERT_TRUE(canvas && canvas->GetWindow());
        w.Zoom(1.0, 0, 0);
        w.SetScrollPosition(0, 0);
        w.SelectTool(kToolArrowNode, false);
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
        auto type = [&](const std::vector<std::string>& argv, const std::function<bool()>& done) {
            Child typist;
            ASSERT_TRUE(StartChild(argv, typist));
            EXPECT_TRUE(RunProgramLoopUntil(w.GetWindow(), done, kWaitMs)) << argv.back();
            EXPECT_EQ(WaitChild(typist, kWaitMs, true), 0);
        };
        // The node marks are in every picture; an undo or redo puts the whole outline back, its
        // nodes unselected, so the pictures to compare are composed with no node selected.
        auto compose = [&] {
            if (CZR_NuboPage* shown = w.GetDocument()->GetCurrentPage())
                shown->GetSelection().GetNodeSelection().Clear();
            canvas->Redraw(1);
            PumpFor(500);
            ImagePixels picture;
            EXPECT_TRUE(canvas->GetCompositeSurface().ToImage(picture));
            return picture;
        };
        auto pointerBack = [&] {
            moveTo(6.2, 6.2);
            moveTo(6, 6);
            PumpFor(500);
        };
        // A click on the box's edge selects it; the picture before the drag.
        moveTo(1.5, 1.0);
        ASSERT_EQ(RunChild({"xdotool", "click", "1"}, kWaitMs), 0);
        CZR_NuboPage* page = w.GetDocument()->GetCurrentPage();
        ASSERT_TRUE(PumpUntil([&] { return page->GetSelection().Count() == 1; }, kWaitMs));
        moveTo(6, 6);
        w.SelectTool(kToolArrowNode, false);
        PumpFor(300);
        const ImagePixels before = compose();
        auto corner = [&] {
            PathBox b;
            box->UpdateBounds();
            CZR_NuboObject::GetObjectsBounds({box}, b);
            return std::pair<double, double>(b.minX, b.minY);
        };
        ASSERT_NEAR(corner().first, 1.0, 1e-6);

        // The top left corner dragged up and left by half an inch.
        moveTo(1.0, 1.0);
        PumpFor(900);
        ASSERT_EQ(RunChild({"xdotool", "mousedown", "1"}, kWaitMs), 0);
        PumpFor(150);
        moveTo(0.9, 0.9);
        moveTo(0.7, 0.7);
        moveTo(0.5, 0.5);
        ASSERT_EQ(RunChild({"xdotool", "mouseup", "1"}, kWaitMs), 0);
        EXPECT_TRUE(PumpUntil([&] { return canvas->GetDragMode() == 0; }, kWaitMs));
        ASSERT_NEAR(corner().first, 0.5, 0.02);
        moveTo(6, 6);
        const ImagePixels after = compose();
        EXPECT_EQ(Narrow(MenuText(w.GetWindow(), kUndoItem)), "Undo (Move nodes)\tCtrl+Z");

        auto cornerOf = [&]() -> double {
            CZR_NuboPage* current = w.GetDocument()->GetCurrentPage();
            CZR_NuboObject* first = current && current->GetRoot() ? current->GetRoot()->GetChild(0) : nullptr;
            if (!first)
                return -1;
            box = first;
            return corner().first;
        };
        type({"xdotool", "key", "--clearmodifiers", "ctrl+z"}, [&] { return std::abs(cornerOf() - 1.0) < 1e-6; });
        pointerBack();
        EXPECT_EQ(ScreenPixelsDifferingFrom(before, *canvas, origin), 0) << "the corner is back on the screen";
        type({"xdotool", "key", "--clearmodifiers", "ctrl+shift+z"}, [&] { return std::abs(cornerOf() - 0.5) < 0.02; });
        pointerBack();
        EXPECT_EQ(ScreenPixelsDifferingFrom(after, *canvas, origin), 0);
        EXPECT_GT(ScreenPixelsDifferingFrom(before, *canvas, origin), 100) << "the two pictures differ";
        DestroyWindow(w.GetWindow());
        PumpFor(200);
    }
}

} // namespace unity_UndoDesktopTest
