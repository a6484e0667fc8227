// The pen, node and rectangle tools on the desktop, in the real main window driven by xdotool:
// p, five clicks and Return leave a five-anchor path; with a, a 48-pixel drag of an anchor moves it
// half an inch; the rectangle tool's drag from (1, 1) to (3, 2) inches leaves a selected 2 x 1 inch
// rectangle. Each time the window shows the canvas's own composed picture pixel for pixel.

#include "CanvasScreenCompare.h"
#include "GtkTestSupport.h"

#include "canvas/NuboControlMatUI.h"
#include "canvas/tools/NuboToolClasses.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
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

namespace unity_PenShapeDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;

int Win(double inches)
{
    return 88 + static_cast<int>(inches * 96);
}

std::vector<CZR_NuboPathNode*> Anchors(CZR_NuboObject* object)
{
    std::vector<CZR_NuboPathNode*> out;
    for (CZR_NuboSubPath* sub : object->OwnPathList().SubPaths())
        for (const auto& node : sub->Nodes())
            if (node->IsAnchor())
                out.push_back(node.get());
    return out;
}

} // namespace

TEST(PenShapeDesktop, PenNodeAndRectangleToolsOnTheRealMainWindow)
{
    NUBO_REQUIRE_DESKTOP();
    const fs::path home = TestFolder();
    fs::create_directories(home / "config");
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    InstallWindowResourceProviders();
    CZR_NuboPreferences& preferences = GetNuboPreferences();
    preferences.ResetToDefaults();
    preferences.snap_obj = preferences.snap_grid = preferences.snap_guide = false;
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
        std::string id;
        ASSERT_EQ(
            RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Nubovant: Untitled$"}, kWaitMs, &id),
            0);
        id = id.substr(0, id.find('\n'));
        ASSERT_EQ(RunChild({"xdotool", "windowfocus", "--sync", id}, kWaitMs), 0);
        POINT origin{0, 0};
        ClientToScreen(canvas->GetWindow(), &origin);
        auto moveTo = [&](double x, double y) {
            ASSERT_EQ(RunChild({"xdotool", "mousemove", std::to_string(origin.x + Win(x)),
                                std::to_string(origin.y + Win(y))},
                               kWaitMs),
                      0);
            PumpFor(120);
        };
        auto click = [&](double x, double y) {
            moveTo(x, y);
            ASSERT_EQ(RunChild({"xdotool", "click", "1"}, kWaitMs), 0);
            // Apart in time, so two clicks are never a double click.
            PumpFor(700);
        };
        auto key = [&](const char* name) {
            ASSERT_EQ(RunChild({"xdotool", "key", name}, kWaitMs), 0);
            PumpFor(300);
        };
        auto showsItsPicture = [&] {
            moveTo(7, 5);
            canvas->Redraw(1);
            PumpFor(800);
            EXPECT_EQ(CanvasPixelsDifferingFromScreen(*canvas, origin), 0);
        };

        // A click on the empty mat gives the canvas the keyboard; p chooses the pen.
        click(6, 5);
        SetFocus(canvas->GetWindow());
        PumpFor(200);
        key("p");
        ASSERT_TRUE(PumpUntil([&] { return canvas->GetCurrentToolNumber() == kToolDraw; }, kWaitMs));
        const PointD points[] = {{1, 1}, {2, 1}, {3, 1.5}, {3, 2.5}, {2, 3}};
        for (const PointD& p : points)
            click(p.x, p.y);
        key("Return");
        ASSERT_EQ(page->GetRoot()->GetChildren().size(), 1u);
        CZR_NuboObject* path = page->GetRoot()->GetChildren()[0].get();
        auto anchors = Anchors(path);
        ASSERT_EQ(anchors.size(), 5u);
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_NEAR(anchors[i]->x, Win(points[i].x) - 88, 1e-6);
            EXPECT_NEAR(anchors[i]->y, Win(points[i].y) - 88, 1e-6);
        }
        showsItsPicture();

        // With a, a 48-pixel drag of the third anchor moves it half an inch.
        key("a");
        ASSERT_TRUE(PumpUntil([&] { return canvas->GetCurrentToolNumber() == kToolArrowNode; }, kWaitMs));
        moveTo(3, 1.5);
        ASSERT_EQ(RunChild({"xdotool", "mousedown", "1"}, kWaitMs), 0);
        PumpFor(150);
        moveTo(3.25, 1.5);
        moveTo(3.5, 1.5);
        ASSERT_EQ(RunChild({"xdotool", "mouseup", "1"}, kWaitMs), 0);
        EXPECT_TRUE(PumpUntil([&] { return canvas->GetDragMode() == 0; }, kWaitMs));
        anchors = Anchors(path);
        EXPECT_NEAR(anchors[2]->x, 3.5 * 96, 1e-6);
        EXPECT_NEAR(anchors[2]->y, 1.5 * 96, 1e-6);
        showsItsPicture();

        // The rectangle tool (until the tool bar lands, chosen as the main window does).
        w.SelectTool(kToolShapeRect, false);
        PumpFor(700);
        moveTo(1, 1);
        ASSERT_EQ(RunChild({"xdotool", "mousedown", "1"}, kWaitMs), 0);
        PumpFor(150);
        moveTo(2, 1.5);
        moveTo(3, 2);
        ASSERT_EQ(RunChild({"xdotool", "mouseup", "1"}, kWaitMs), 0);
        EXPECT_TRUE(PumpUntil([&] { return canvas->GetDragMode() == 0; }, kWaitMs));
        ASSERT_EQ(page->GetRoot()->GetChildren().size(), 2u);
        CZR_NuboObject* rect = page->GetRoot()->GetChildren()[1].get();
        EXPECT_TRUE(page->GetSelection().Contains(rect));
        const PathBox& box = rect->GetCurveBox();
        EXPECT_NEAR(box.minX / 96, 1, 1e-6);
        EXPECT_NEAR(box.minY / 96, 1, 1e-6);
        EXPECT_NEAR((box.maxX - box.minX) / 96, 2, 1e-6);
        EXPECT_NEAR((box.maxY - box.minY) / 96, 1, 1e-6);
        showsItsPicture();
        DestroyWindow(w.GetWindow());
        PumpFor(200);
    }
    StopCutterCatalogue();
}

} // namespace unity_PenShapeDesktopTest
