// A project through the real main window on the desktop, driven by xdotool with the keyboard
// shortcuts a user would press: an opened file shows as its composed picture, a dragged shape is
// saved in place by Ctrl+S, the zoom keys reach the status bar, Ctrl+N asks before dropping
// edits, and Ctrl+O with a typed path opens the saved file again.

#include "CanvasScreenCompare.h"
#include "GtkTestSupport.h"

#include "canvas/NuboControlMatUI.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "geometry/path/PathBox.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "tests/support/TestSandbox.h"
#include "ui/framework/Application.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboStatusBarUI.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <cmath>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace unity_ProjectsDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;

std::string Text(int value)
{
    return std::to_string(value);
}

// The canvas's window pixel of a document inch at zoom 1 and no scroll.
int Win(double inches)
{
    return 88 + static_cast<int>(inches * 96);
}

std::u16string Title(HWND window)
{
    char16_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

// The left-top corners of the curves, in inches, of the leaf objects under object in drawing order.
void Corners(CZR_NuboObject* object, std::vector<std::pair<double, double>>& corners)
{
    if (object->GetChildCount() == 0) {
        const PathBox& box = object->GetCurveBox();
        corners.emplace_back(box.minX / 96, box.minY / 96);
        return;
    }
    for (size_t i = 0; i < object->GetChildCount(); ++i)
        Corners(object->GetChild(static_cast<long>(i)), corners);
}

std::vector<std::pair<double, double>> Corners(CZR_NuboDocument* document)
{
    std::vector<std::pair<double, double>> corners;
    CZR_NuboPage* page = document ? document->GetCurrentPage() : nullptr;
    if (page && page->GetRoot())
        Corners(page->GetRoot(), corners);
    return corners;
}

// Compares the shapes' transforms of two project files: exactly one shape moved by (96, 48).
constexpr const char* kMovedShapeCheck = R"(
import sys
from lxml import etree
def shapes(name):
    found = {}
    for shape in etree.parse(name).iter('shape'):
        t = shape.find('transform')
        found[shape.get('id')] = [float(t.get(k)) for k in 'abcdefghi']
    return found
before, after = shapes(sys.argv[1]), shapes(sys.argv[2])
assert len(before) == 3 and before.keys() == after.keys(), (before, after)
moved = [k for k in before if before[k] != after[k]]
assert len(moved) == 1, moved
d = [b - a for a, b in zip(before[moved[0]], after[moved[0]])]
assert d == [0, 0, 0, 0, 0, 0, 96, 48, 0], d
)";

} // namespace

TEST(ProjectsDesktop, DragSaveZoomAndNewByTheKeyboard)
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
    const fs::path folder = home / "projects";
    fs::create_directories(folder);
    const fs::path path = folder / "a.vkq4";
    {
        CZR_NuboWorkspaceDialog w;
        ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
        w.SetMatSize(24000, 24000);
        // Three shapes written by the project writer, then opened as from the command line.
        const double places[3][2] = {{1, 1}, {3, 1}, {1, 2.5}};
        for (const auto& place : places) {
            auto shape = std::make_unique<CZR_NuboObjectShape>();
            shape->OwnPathList().AddRectangle(
                ShapeRect{place[0] * 96, place[1] * 96, (place[0] + 1) * 96, (place[1] + 1) * 96});
            shape->UpdateBounds();
            std::unique_ptr<CZR_NuboObject> object = std::move(shape);
            ASSERT_TRUE(w.GetDocument()->GetCurrentPage()->AddObject(object, 0, nullptr));
        }
        ASSERT_TRUE(w.SaveProjectFile(PathOf(path), 0));
        const fs::path written = home / "written.vkq4";
        fs::copy_file(path, written);
        ASSERT_TRUE(w.NewDocument());
        ASSERT_TRUE(w.OpenPath(PathOf(path), 4));
        const std::vector<std::pair<double, double>> opened = Corners(w.GetDocument());
        ASSERT_EQ(opened.size(), 3u);

        ShowWindow(w.GetWindow(), SW_SHOWNORMAL);
        CZR_NuboControlMatUI* canvas = w.GetCanvas();
        ASSERT_TRUE(canvas && canvas->GetWindow());
        w.Zoom(1.0, 0, 0);
        w.SetScrollPosition(0, 0);
        std::string id;
        ASSERT_EQ(RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Nubovant: a$"}, kWaitMs, &id),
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
        // Keys typed while the program's loop runs, until done holds.
        auto type = [&](std::vector<std::string> argv, const std::function<bool()>& done) {
            Child typist;
            ASSERT_TRUE(StartChild(argv, typist));
            EXPECT_TRUE(RunProgramLoopUntil(w.GetWindow(), done, kWaitMs)) << argv[3];
            EXPECT_EQ(WaitChild(typist, kWaitMs, true), 0);
        };
        // Several xdotool runs one after another (one "type" takes the rest of its command line as
        // text), from a thread of their own while the program's loop runs until done holds.
        auto typeInTurn = [&](const std::vector<std::vector<std::string>>& runs, const std::function<bool()>& done) {
            int failed = -1;
            std::thread typist([&] {
                for (size_t i = 0; i < runs.size() && failed < 0; ++i)
                    if (RunChild(runs[i], kWaitMs) != 0)
                        failed = static_cast<int>(i);
            });
            EXPECT_TRUE(RunProgramLoopUntil(w.GetWindow(), done, kWaitMs)) << runs.front()[3];
            typist.join();
            EXPECT_EQ(failed, -1) << "xdotool run " << failed << " failed";
        };
        auto drag = [&](double fromX, double fromY) {
            moveTo(fromX, fromY);
            PumpFor(900);
            ASSERT_EQ(RunChild({"xdotool", "mousedown", "1"}, kWaitMs), 0);
            PumpFor(150);
            moveTo(fromX + 0.2, fromY + 0.1);
            moveTo(fromX + 0.7, fromY + 0.3);
            moveTo(fromX + 1.0, fromY + 0.5);
            ASSERT_EQ(RunChild({"xdotool", "mouseup", "1"}, kWaitMs), 0);
            EXPECT_TRUE(PumpUntil([&] { return canvas->GetDragMode() == 0; }, kWaitMs));
            PumpFor(300);
        };

        // The canvas region of the screen is the headless picture.
        moveTo(5, 5);
        canvas->Redraw(1);
        PumpFor(800);
        EXPECT_EQ(CanvasPixelsDifferingFromScreen(*canvas, origin), 0);

        // A click selects the first shape, a drag of (96, 48) pixels moves it, Ctrl+S saves in place.
        moveTo(1.5, 1.5);
        ASSERT_EQ(RunChild({"xdotool", "click", "1"}, kWaitMs), 0);
        CZR_NuboPage* page = w.GetDocument()->GetCurrentPage();
        EXPECT_TRUE(PumpUntil([&] { return page->GetSelection().Count() == 1; }, kWaitMs));
        drag(1.5, 1.5);
        EXPECT_TRUE(w.IsDocumentModified());
        type({"xdotool", "key", "--clearmodifiers", "ctrl+s"}, [&] { return !w.IsDocumentModified(); });
        auto projectFolder = [&] {
            std::vector<fs::path> files;
            for (const auto& entry : fs::directory_iterator(folder))
                files.push_back(entry.path());
            return files;
        };
        EXPECT_EQ(projectFolder(), std::vector<fs::path>{path}) << "a temporary file was left";
        // Read by lxml, outside our own reader: the same three shapes, one of them moved by
        // (96, 48) document units (1 inch right, half an inch down), the others as written.
        std::string report;
        EXPECT_EQ(
            RunChild({"/usr/bin/python3", "-c", kMovedShapeCheck, written.string(), path.string()}, kWaitMs, &report),
            0)
            << report;

        // Ctrl with the keypad plus: one zoom step.
        type({"xdotool", "key", "--clearmodifiers", "ctrl+KP_Add"},
             [&] { return w.GetStatusBar()->GetZoomBoxText() == u"110%"; });
        w.Zoom(1.0, 0, 0);
        w.SetScrollPosition(0, 0);
        PumpFor(300);

        // One more drag, then Ctrl+N asks to save; N drops the edit.
        drag(2.5, 2.0);
        EXPECT_TRUE(w.IsDocumentModified());
        type({"xdotool", "key", "--clearmodifiers", "ctrl+n", "sleep", "2.5", "key", "n"},
             [&] { return Title(w.GetWindow()) == u"Nubovant: Untitled"; });
        EXPECT_FALSE(w.IsDocumentModified());

        // Ctrl+O right after the question's box closed reaches the window; in the chooser, a path
        // typed from its leading slash and Return open the saved file.
        const std::string typed = path.string();
        typeInTurn({{"xdotool", "key", "--clearmodifiers", "ctrl+o", "search", "--sync", "--onlyvisible", "--name",
                     "^Open$", "windowfocus", "--sync", "%1"},
                    {"sleep", "0.5"},
                    {"xdotool", "type", "/"},
                    {"sleep", "0.5"},
                    {"xdotool", "type", "--delay", "20", typed.substr(1)},
                    {"sleep", "0.5"},
                    {"xdotool", "key", "Return"}},
                   [&] { return Title(w.GetWindow()) == u"Nubovant: a"; });
        ASSERT_EQ(Title(w.GetWindow()), u"Nubovant: a");
        EXPECT_FALSE(w.IsDocumentModified());

        // It shows as its composed picture, and holds the first drag only.
        w.Zoom(1.0, 0, 0);
        w.SetScrollPosition(0, 0);
        moveTo(5, 5);
        canvas->Redraw(1);
        PumpFor(800);
        EXPECT_EQ(CanvasPixelsDifferingFromScreen(*canvas, origin), 0);
        const std::vector<std::pair<double, double>> saved = Corners(w.GetDocument());
        ASSERT_EQ(saved.size(), 3u);
        size_t moved = 0;
        for (size_t i = 0; i < 3; ++i) {
            const double dx = saved[i].first - opened[i].first;
            const double dy = saved[i].second - opened[i].second;
            if (std::abs(dx - 1.0) < 1e-6 && std::abs(dy - 0.5) < 1e-6)
                ++moved;
            else {
                EXPECT_NEAR(dx, 0, 1e-6) << i;
                EXPECT_NEAR(dy, 0, 1e-6) << i;
            }
        }
        EXPECT_EQ(moved, 1u) << "the dragged shape is saved one inch right and half an inch down";
        EXPECT_EQ(projectFolder(), std::vector<fs::path>{path});

        // File > Import (its command posted: Ctrl+Shift+I sent by xdotool does not reach the window
        // on this desktop): in the open chooser, a typed path and Return place the drawing's square
        // on the page, and the canvas on screen is its headless picture.
        const fs::path artwork = home / "square.svg";
        WriteFileText(artwork, "<svg xmlns='http://www.w3.org/2000/svg' width='2in' height='2in' viewBox='0 0 192 "
                               "192'><rect x='48' y='48' width='96' height='96' fill='#3060c0'/></svg>");
        const std::string importTyped = artwork.string();
        PostMessageW(w.GetWindow(), WM_COMMAND, 32831, 0);
        typeInTurn({{"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Open$", "windowfocus", "--sync",
                     "%1"},
                    {"sleep", "0.5"},
                    {"xdotool", "type", "/"},
                    {"sleep", "0.5"},
                    {"xdotool", "type", "--delay", "20", importTyped.substr(1)},
                    {"sleep", "0.5"},
                    {"xdotool", "key", "Return"}},
                   [&] { return Corners(w.GetDocument()).size() == 4; });
        ASSERT_EQ(Corners(w.GetDocument()).size(), 4u);
        w.Zoom(1.0, 0, 0);
        w.SetScrollPosition(0, 0);
        moveTo(5, 5);
        canvas->Redraw(1);
        PumpFor(800);
        EXPECT_EQ(CanvasPixelsDifferingFromScreen(*canvas, origin), 0);
        DestroyWindow(w.GetWindow());
        PumpFor(200);
    }
}

} // namespace unity_ProjectsDesktopTest
