// The drawing and cutting tools in the real main window driven by xdotool: a freehand drag leaves
// a path, a brush click a disc, an eraser stroke splits a rectangle in two and a knife line cuts
// two rectangles into two pieces each; the window then shows the composed picture exactly.

#include "CanvasScreenCompare.h"
#include "GtkTestSupport.h"

#include "canvas/NuboCanvasHost.h"
#include "canvas/NuboControlMatUI.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectRoot.h"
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
#include <functional>
#include <string>
#include <vector>

namespace unity_EditingToolsDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;

CZR_NuboObject* AddRect(CZR_NuboPage& page, double left, double top, double right, double bottom)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->OwnPathList().AddRectangle(ShapeRect{left * 96, top * 96, right * 96, bottom * 96});
    shape->SetFillType(kFillColor);
    shape->SetFillColor(RGB(40, 90, 200));
    shape->UpdateBounds();
    CZR_NuboObject* raw = shape.get();
    std::unique_ptr<CZR_NuboObject> object = std::move(shape);
    return page.AddObject(object, 0, nullptr) ? raw : nullptr;
}

// The closed or open outlines of the page's childless objects that lie within the box (inches).
size_t PiecesWithin(CZR_NuboPage& page, double left, double top, double right, double bottom)
{
    size_t pieces = 0;
    std::function<void(CZR_NuboObject*)> walk = [&](CZR_NuboObject* o) {
        if (o->GetChildCount() > 0) {
            for (const auto& child : o->GetChildren())
                walk(child.get());
            return;
        }
        const PathBox box = o->GetCurveBox();
        if (box.minX >= left * 96 - 1 && box.maxX <= right * 96 + 1 && box.minY >= top * 96 - 1 &&
            box.maxY <= bottom * 96 + 1)
            pieces += o->OwnPathList().Count();
    };
    for (const auto& layer : page.GetRoot()->GetChildren())
        walk(layer.get());
    return pieces;
}

} // namespace

TEST(EditingToolsDesktop, FreehandBrushEraserAndKnifeOnTheRealMainWindow)
{
    NUBO_REQUIRE_DESKTOP();
    const fs::path home = TestFolder();
    fs::create_directories(home / "config");
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    InstallWindowResourceProviders();
    CZR_NuboPreferences& preferences = GetNuboPreferences();
    preferences.ResetToDefaults();
    preferences.snap_obj = preferences.snap_grid = preferences.snap_guide = false;
    preferences.brush_thick = 0.25;
    preferences.brush_shape = 0;
    preferences.erase_thick = 0.25;
    preferences.erase_keep_closed = true;
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    {
        CZR_NuboWorkspaceDialog w;
        ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
        // The start-up layout keeps a band of the screen for the library window; this test wants
        // a canvas of the size its strokes were laid out for.
        MoveWindow(w.GetWindow(), 0, 0, 1000, 740, TRUE);
        ShowWindow(w.GetWindow(), SW_SHOWNORMAL);
        CZR_NuboControlMatUI* canvas = w.GetCanvas();
        ASSERT_TRUE(canvas && canvas->GetWindow() && canvas->GetHost());
        CZR_NuboPage* page = w.GetDocument() ? w.GetDocument()->GetCurrentPage() : nullptr;
        ASSERT_TRUE(page);
        w.SetMatSize(24000, 24000);
        w.Zoom(1.0, 0, 0);
        w.SetScrollPosition(0, 0);
        // All within the 4.4 inches the canvas shows at the smallest window.
        ASSERT_TRUE(AddRect(*page, 0.5, 2.2, 2, 3));
        ASSERT_TRUE(AddRect(*page, 2.5, 3.3, 3.2, 4));
        ASSERT_TRUE(AddRect(*page, 3.5, 3.3, 4.2, 4));
        canvas->Redraw(1);
        std::string id;
        ASSERT_EQ(
            RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Nubovant: Untitled$"}, kWaitMs, &id),
            0);
        id = id.substr(0, id.find('\n'));
        ASSERT_EQ(RunChild({"xdotool", "windowfocus", "--sync", id}, kWaitMs), 0);
        POINT origin{0, 0};
        ClientToScreen(canvas->GetWindow(), &origin);
        auto moveTo = [&](double inchX, double inchY) {
            double wx = 0, wy = 0;
            canvas->DocumentToWindow(inchX, inchY, wx, wy);
            ASSERT_EQ(RunChild({"xdotool", "mousemove", std::to_string(origin.x + static_cast<int>(wx)),
                                std::to_string(origin.y + static_cast<int>(wy))},
                               kWaitMs),
                      0);
            PumpFor(120);
        };
        // Presses wait long enough not to make a double click with the one before.
        auto drag = [&](std::vector<std::pair<double, double>> points) {
            moveTo(points.front().first, points.front().second);
            PumpFor(900);
            ASSERT_EQ(RunChild({"xdotool", "mousedown", "1"}, kWaitMs), 0);
            PumpFor(150);
            for (const auto& p : points)
                moveTo(p.first, p.second);
            ASSERT_EQ(RunChild({"xdotool", "mouseup", "1"}, kWaitMs), 0);
            EXPECT_TRUE(PumpUntil([&] { return canvas->GetDragMode() == 0; }, kWaitMs));
            PumpFor(300);
        };
        const size_t layers = page->GetRoot()->GetChildCount();

        canvas->GetHost()->SelectTool(kToolDrawFreehand, false);
        drag({{0.5, 1}, {1.2, 1.2}, {1.9, 1.4}, {2.6, 1.2}, {3.3, 1}});
        ASSERT_EQ(page->GetRoot()->GetChildCount(), layers + 1);
        EXPECT_GE(page->GetRoot()->GetChild(static_cast<long>(layers))->OwnPathList().CountAnchors(), 2u);

        canvas->GetHost()->SelectTool(kToolDrawBrush, false);
        drag({{3.5, 1.8}});
        ASSERT_EQ(page->GetRoot()->GetChildCount(), layers + 2);
        const PathBox disc = page->GetRoot()->GetChild(static_cast<long>(layers + 1))->GetCurveBox();
        EXPECT_NEAR(disc.maxX - disc.minX, 24, 1.5);

        canvas->GetHost()->SelectTool(kToolErase, false);
        drag({{1.25, 1.9}, {1.25, 2.4}, {1.25, 2.9}, {1.25, 3.3}});
        EXPECT_EQ(PiecesWithin(*page, 0.5, 2.2, 2, 3), 2u);

        canvas->GetHost()->SelectTool(kToolCut, false);
        drag({{2.3, 3.65}, {3.3, 3.65}, {4.35, 3.65}});
        EXPECT_EQ(PiecesWithin(*page, 2.5, 3.3, 3.2, 4), 2u);
        EXPECT_EQ(PiecesWithin(*page, 3.5, 3.3, 4.2, 4), 2u);

        // The window shows what the canvas composed, pixel for pixel.
        canvas->GetHost()->SelectTool(kToolArrow, false);
        moveTo(4, 0.5);
        canvas->Redraw(1);
        PumpFor(800);
        EXPECT_EQ(CanvasPixelsDifferingFromScreen(*canvas, origin), 0);
        DestroyWindow(w.GetWindow());
        PumpFor(200);
    }
    StopCutterCatalogue();
}

} // namespace unity_EditingToolsDesktopTest
