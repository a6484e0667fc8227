// The canvas's picture on the desktop, in the real main window driven by xdotool: the window shows
// the composed picture pixel for pixel, a click frames a shape, a drag moves it by the pointer's
// distance, a band drawn from bottom-right to top-left selects, and a wheel turn shifts the picture.

#include "CanvasScreenCompare.h"
#include "GtkTestSupport.h"

#include "canvas/NuboControlMatUI.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "tests/support/TestSandbox.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <filesystem>
#include <string>

namespace unity_CanvasDrawingDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;

std::string Text(int value)
{
    return std::to_string(value);
}

CZR_NuboObject* AddRect(CZR_NuboPage& page, double left, double top, double right, double bottom)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->OwnPathList().AddRectangle(ShapeRect{left * 96, top * 96, right * 96, bottom * 96});
    shape->UpdateBounds();
    CZR_NuboObject* raw = shape.get();
    std::unique_ptr<CZR_NuboObject> object = std::move(shape);
    return page.AddObject(object, 0, nullptr) ? raw : nullptr;
}

// The canvas's window pixel of a document inch at zoom 1 and no scroll.
int Win(double inches)
{
    return 88 + static_cast<int>(inches * 96);
}

} // namespace

TEST(CanvasDrawingDesktop, PictureClicksDragsBandsAndWheelOnTheRealMainWindow)
{
    NUBO_REQUIRE_DESKTOP();
    const fs::path home = TestFolder();
    fs::create_directories(home / "config");
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    InstallWindowResourceProviders();
    CZR_NuboPreferences& preferences = GetNuboPreferences();
    preferences.ResetToDefaults();
    preferences.snap_obj = preferences.snap_grid = preferences.snap_guide = false;
    preferences.keep_drag_objects_on_mat = false;
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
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
        CZR_NuboObject* a = AddRect(*page, 1, 1, 2, 2);
        CZR_NuboObject* b = AddRect(*page, 3, 1, 4, 2);
        CZR_NuboObject* c = AddRect(*page, 1, 2.5, 2, 3.5);
        ASSERT_TRUE(a && b && c);
        std::string id;
        ASSERT_EQ(
            RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Nubovant: Untitled$"}, kWaitMs, &id),
            0);
        id = id.substr(0, id.find('\n'));
        ASSERT_EQ(RunChild({"xdotool", "windowfocus", "--sync", id}, kWaitMs), 0);
        POINT origin{0, 0};
        ClientToScreen(canvas->GetWindow(), &origin);
        auto screen = [&](double inchX, double inchY) {
            return std::pair<std::string, std::string>{Text(origin.x + Win(inchX)), Text(origin.y + Win(inchY))};
        };
        auto moveTo = [&](double inchX, double inchY) {
            const auto p = screen(inchX, inchY);
            ASSERT_EQ(RunChild({"xdotool", "mousemove", p.first, p.second}, kWaitMs), 0);
            PumpFor(150);
        };

        // The window shows the composed picture exactly.
        moveTo(5, 5);
        canvas->Redraw(1);
        PumpFor(800);
        EXPECT_EQ(CanvasPixelsDifferingFromScreen(*canvas, origin), 0);
        ScreenImage shot;

        // A click on a shape frames it with its handles.
        moveTo(1.5, 1.5);
        ASSERT_EQ(RunChild({"xdotool", "click", "1"}, kWaitMs), 0);
        EXPECT_TRUE(PumpUntil([&] { return page->GetSelection().Contains(a); }, kWaitMs));
        PumpFor(300);
        ASSERT_TRUE(CaptureScreen(shot));
        int frame = 0;
        for (int y = Win(1.1); y < Win(1.9); ++y)
            if (shot.At(origin.x + Win(1), origin.y + y) == 0x888888)
                ++frame;
        EXPECT_GT(frame, 10) << "no dashed frame on the left edge";

        // A drag of (96, 48) pixels moves it by (1.0, 0.5) inch; the wait keeps the press from
        // making a double click with the click before.
        PumpFor(900);
        ASSERT_EQ(RunChild({"xdotool", "mousedown", "1"}, kWaitMs), 0);
        PumpFor(150);
        moveTo(1.7, 1.6);
        moveTo(2.2, 1.8);
        moveTo(2.5, 2.0);
        ASSERT_EQ(RunChild({"xdotool", "mouseup", "1"}, kWaitMs), 0);
        EXPECT_TRUE(PumpUntil([&] { return canvas->GetDragMode() == 0; }, kWaitMs));
        PumpFor(300);
        NuboSelectionRect bounds;
        page->GetSelection().GetBounds(bounds, 0);
        EXPECT_NEAR(bounds.x0 / 96, 2.0, 1e-6);
        EXPECT_NEAR(bounds.y0 / 96, 1.5, 1e-6);
        ASSERT_TRUE(CaptureScreen(shot));
        EXPECT_EQ(shot.At(origin.x + Win(1.2), origin.y + Win(1.2)), 0xFFFFFFu) << "the old place is empty";
        EXPECT_NE(shot.At(origin.x + Win(2.7), origin.y + Win(2.3)), 0xFFFFFFu) << "the shape shows at its new place";

        // A band from bottom-right to top-left: the moved shape and b lie wholly inside, c does not.
        moveTo(4.5, 3.0);
        PumpFor(900);
        ASSERT_EQ(RunChild({"xdotool", "mousedown", "1"}, kWaitMs), 0);
        PumpFor(150);
        moveTo(3.0, 1.5);
        moveTo(1.9, 0.5);
        ASSERT_EQ(RunChild({"xdotool", "mouseup", "1"}, kWaitMs), 0);
        EXPECT_TRUE(PumpUntil([&] { return page->GetSelection().Count() == 2; }, kWaitMs));
        EXPECT_TRUE(page->GetSelection().Contains(a));
        EXPECT_TRUE(page->GetSelection().Contains(b));
        EXPECT_FALSE(page->GetSelection().Contains(c));

        // A wheel turn over the canvas shifts the picture by the scroll step.
        moveTo(3.5, 3.2);
        PumpFor(300);
        ScreenImage before;
        ASSERT_TRUE(CaptureScreen(before));
        int x0 = 0, y0 = 0;
        w.GetScrollPosition(x0, y0);
        ASSERT_EQ(RunChild({"xdotool", "click", "5"}, kWaitMs), 0);
        EXPECT_TRUE(PumpUntil(
            [&] {
                int nx = 0, ny = 0;
                w.GetScrollPosition(nx, ny);
                return ny > y0;
            },
            kWaitMs));
        PumpFor(500);
        int nx = 0, ny = 0;
        w.GetScrollPosition(nx, ny);
        const int step = ny - y0;
        ASSERT_GT(step, 0);
        ScreenImage after;
        ASSERT_TRUE(CaptureScreen(after));
        // Away from the rulers and the pointer marks: every row moved up by the step.
        int shifted = 0, compared = 0;
        for (int y = 40; y < 300; ++y)
            for (int x = 40; x < 400; x += 3) {
                ++compared;
                if (after.At(origin.x + x, origin.y + y) == before.At(origin.x + x, origin.y + y + step))
                    ++shifted;
            }
        EXPECT_EQ(shifted, compared);
        DestroyWindow(w.GetWindow());
        PumpFor(200);
    }
    StopCutterCatalogue();
}

} // namespace unity_CanvasDrawingDesktopTest
