// The properties panel in the real main window on the desktop, driven by xdotool as a user would:
// the side bar on screen is what the window draws, a click on a shape and on the POSITION & SIZE tab,
// 5 and Tab typed into X move the shape (the canvas on screen shows the moved shape), the Mm units
// reach the boxes, and a drag of the bar between mat and panel widens the panel by as much.

#include "CanvasScreenCompare.h"
#include "GtkTestSupport.h"
#include "WindowScreenCompare.h"
#include "canvas/NuboControlMatUI.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/LineStyle.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/WindowConstants.h"
#include "project/undo/NuboUndo.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "tests/support/TestSandbox.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"
#include "workspace/panels/NuboPropSideBarUI.h"
#include "workspace/panels/NuboPropertiesSectionUI4Appearance.h"
#include "workspace/panels/NuboPropertiesParentView.h"
#include "workspace/panels/NuboPropertiesSectionUI4PosSize.h"
#include "workspace/panels/NuboPropertiesUI4.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

namespace unity_PropertiesPanelDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;

std::string Text(int value)
{
    return std::to_string(value);
}


std::u16string BoxText(CZR_ControlEditBox& box)
{
    WideStringBuffer text;
    box.GetText(text);
    return text.GetText() ? std::u16string(text.GetText()) : std::u16string();
}

} // namespace

TEST(PropertiesPanelDesktop, TypingXMovesTheClickedShapeAndTheBarWidensThePanel)
{
    NUBO_REQUIRE_DESKTOP();
    const fs::path home = TestFolder();
    fs::create_directories(home / "config");
    ScopedEnvironment homeVariable("HOME", home.c_str());
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    ScopedEnvironment state("XDG_STATE_HOME", (home / "state").c_str());
    InstallWindowResourceProviders();
    CZR_NuboPreferences& preferences = GetNuboPreferences();
    preferences.ResetToDefaults();
    preferences.snap_obj = preferences.snap_grid = preferences.snap_guide = false;
    preferences.auto_prop_tabs = false;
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
        CZR_NuboObject* object = shape.get();
        std::unique_ptr<CZR_NuboObject> owned = std::move(shape);
        ASSERT_TRUE(w.GetDocument()->GetCurrentPage()->AddObject(owned, 0, nullptr));
        ShowWindow(w.GetWindow(), SW_SHOWNORMAL);
        MoveWindow(w.GetWindow(), 0, 0, 1200, 860, TRUE);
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
        PumpFor(500);
        auto click = [&](HWND window, int x, int y) {
            POINT at{x, y};
            ClientToScreen(window, &at);
            ASSERT_EQ(RunChild({"xdotool", "mousemove", Text(at.x), Text(at.y), "click", "1"}, kWaitMs), 0);
            PumpFor(300);
        };

        // The side bar on screen is the window's own picture.
        CZR_NuboPropSideBarUI* bar = w.GetPropertiesSideBar();
        ASSERT_TRUE(bar && bar->GetWindow());
        {
            const WindowPixels shown = CompareWindowWithScreen(bar->GetWindow());
            EXPECT_GT(shown.compared, 0);
            EXPECT_EQ(shown.differing, 0);
        }
        {
            const WindowPixels shown = CompareWindowWithScreen(w.GetPropertiesView()->GetWindow());
            EXPECT_GT(shown.compared, 0);
            EXPECT_EQ(shown.differing, 0);
        }

        // A click on the shape selects it; a click on the POSITION & SIZE tab shows its section.
        POINT canvasOrigin{0, 0};
        ClientToScreen(canvas->GetWindow(), &canvasOrigin);
        const int shapeX = 88 + int(1.5 * 96), shapeY = 88 + int(1.5 * 96);
        click(canvas->GetWindow(), shapeX, shapeY);
        CZR_NuboPage* page = w.GetDocument()->GetCurrentPage();
        ASSERT_TRUE(PumpUntil([&] { return page->GetSelection().Count() == 1; }, kWaitMs));
        CZR_NuboPropSideBarUI_Entry* posSizeTab = bar->GetEntry(CZR_NuboPropSideBarUI::kPosSize);
        const int tabY = posSizeTab->container->top + CZR_NuboPropContainerView::kHeaderHeight +
                         42 * posSizeTab->container->IndexOf(posSizeTab) + 16;
        click(bar->GetWindow(), 20, tabY);
        ASSERT_TRUE(PumpUntil([&] { return posSizeTab->container->active == posSizeTab; }, kWaitMs));

        // 5 and Tab in X: the shape's left edge goes to 5 inches.
        CZR_NuboPropertiesSectionUI4PosSize* section = w.GetPropertiesPanel()->GetPosSize();
        CZR_ControlEditBoxMeasure& xBox = section->GetXBox();
        RECT box{};
        GetClientRect(xBox.GetWindow(), &box);
        click(xBox.GetWindow(), box.right / 4, box.bottom / 2);
        ASSERT_EQ(RunChild({"xdotool", "key", "--clearmodifiers", "ctrl+a"}, kWaitMs), 0);
        Child typist;
        ASSERT_TRUE(StartChild({"xdotool", "type", "--delay", "50", "5"}, typist));
        EXPECT_EQ(WaitChild(typist, kWaitMs, true), 0);
        Child tab;
        ASSERT_TRUE(StartChild({"xdotool", "key", "Tab"}, tab));
        EXPECT_TRUE(RunProgramLoopUntil(
            w.GetWindow(), [&] { return std::abs(object->GetCurveBox().minX - 5 * 96) < 1e-6; }, kWaitMs));
        EXPECT_EQ(WaitChild(tab, kWaitMs, true), 0);
        EXPECT_EQ(BoxText(xBox), u"5.000 in");
        // The pointer leaves the canvas so the rulers show no pointer marks.
        ASSERT_EQ(RunChild({"xdotool", "mousemove", Text(canvasOrigin.x + 600), Text(canvasOrigin.y + 500)}, kWaitMs),
                  0);
        canvas->Redraw(1);
        PumpFor(800);
        EXPECT_EQ(CanvasPixelsDifferingFromScreen(*canvas, canvasOrigin), 0);

        // The units reach the boxes.
        w.ChooseRulerUnits(33246);
        PumpFor(300);
        EXPECT_EQ(BoxText(xBox), u"127.000 mm");

        // A drag of the bar between mat and panel by 40 pixels to the left widens the panel by 40.
        CZR_Control* split = w.GetPropertiesSplitBar();
        ASSERT_TRUE(split && split->GetWindow());
        CZR_Rect viewBefore;
        w.GetPropertiesView()->GetRectInParent(viewBefore);
        POINT grip{4, 200};
        ClientToScreen(split->GetWindow(), &grip);
        ASSERT_EQ(RunChild({"xdotool", "mousemove", Text(grip.x), Text(grip.y), "mousedown", "1"}, kWaitMs), 0);
        PumpFor(200);
        for (int step = 1; step <= 4; ++step) {
            ASSERT_EQ(RunChild({"xdotool", "mousemove", Text(grip.x - 10 * step), Text(grip.y)}, kWaitMs), 0);
            PumpFor(150);
        }
        ASSERT_EQ(RunChild({"xdotool", "mouseup", "1"}, kWaitMs), 0);
        PumpFor(400);
        CZR_Rect viewAfter;
        w.GetPropertiesView()->GetRectInParent(viewAfter);
        EXPECT_EQ(viewAfter.Width(), viewBefore.Width() + 40);
        EXPECT_EQ(viewAfter.right, viewBefore.right);
        DestroyWindow(w.GetWindow());
        PumpFor(200);
    }
}

TEST(PropertiesPanelDesktop, TheLineStyleListShowsDashesAndAClickedRowDashesTheShape)
{
    NUBO_REQUIRE_DESKTOP();
    const fs::path home = TestFolder();
    fs::create_directories(home / "config");
    ScopedEnvironment homeVariable("HOME", home.c_str());
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    ScopedEnvironment state("XDG_STATE_HOME", (home / "state").c_str());
    InstallWindowResourceProviders();
    CZR_NuboPreferences& preferences = GetNuboPreferences();
    preferences.ResetToDefaults();
    preferences.auto_prop_tabs = false;
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    struct CatalogueStop {
        ~CatalogueStop() { StopCutterCatalogue(); }
    } catalogueStop;
    {
        CZR_NuboWorkspaceDialog w;
        ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
        CZR_NuboLineStyleGroup* group = GetUserLineStyleGroup();
        ASSERT_TRUE(group && group->styles.size() >= 3);
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        shape->OwnPathList().AddRectangle(ShapeRect{96, 96, 192, 192});
        shape->UpdateBounds();
        CZR_NuboObject* object = shape.get();
        std::unique_ptr<CZR_NuboObject> owned = std::move(shape);
        CZR_NuboPage* page = w.GetDocument()->GetCurrentPage();
        ASSERT_TRUE(page->AddObject(owned, 0, nullptr));
        page->GetSelection().Select(object, false);
        ShowWindow(w.GetWindow(), SW_SHOWNORMAL);
        // Inside the screen, so the section's list sits near its right edge.
        const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
        MoveWindow(w.GetWindow(), 0, 0, std::min(1200, screenWidth), std::min(860, screenHeight - 20), TRUE);
        std::string id;
        ASSERT_EQ(
            RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Nubovant: Untitled$"}, kWaitMs, &id),
            0);
        id = id.substr(0, id.find('\n'));
        ASSERT_EQ(RunChild({"xdotool", "windowfocus", "--sync", id}, kWaitMs), 0);
        PumpFor(500);
        auto clickScreen = [&](POINT at) {
            ASSERT_EQ(RunChild({"xdotool", "mousemove", Text(at.x), Text(at.y), "click", "1"}, kWaitMs), 0);
            PumpFor(300);
        };

        // The FILL & STROKE tab shows its section.
        CZR_NuboPropSideBarUI* bar = w.GetPropertiesSideBar();
        ASSERT_TRUE(bar && bar->GetWindow());
        CZR_NuboPropSideBarUI_Entry* tab = bar->GetEntry(CZR_NuboPropSideBarUI::kAppearance);
        ASSERT_TRUE(tab && tab->container);
        POINT tabAt{20, tab->container->top + CZR_NuboPropContainerView::kHeaderHeight +
                            42 * tab->container->IndexOf(tab) + 16};
        ClientToScreen(bar->GetWindow(), &tabAt);
        clickScreen(tabAt);
        ASSERT_TRUE(PumpUntil([&] { return tab->container->active == tab; }, kWaitMs));
        auto* fill = static_cast<CZR_NuboPropertiesSectionUI4Appearance*>(
            w.GetPropertiesPanel()->GetSection(CZR_NuboPropSideBarUI::kAppearance));
        w.UpdatePropertySections();
        HWND list = fill->GetLineStyleList().GetWindow();
        ASSERT_TRUE(list && IsWindowVisible(list) && IsWindowEnabled(list));

        // The list drops down and its rows show their dashes on the screen.
        POINT field{10, 6};
        ClientToScreen(list, &field);
        clickScreen(field);
        ASSERT_TRUE(PumpUntil([&] { return SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0) != 0; }, kWaitMs));
        PumpFor(500);
        RECT fieldRect{};
        GetWindowRect(list, &fieldRect);
        HWND rows = WindowFromPoint(POINT{fieldRect.left + 20, fieldRect.bottom + 5});
        ASSERT_TRUE(rows && rows != list);
        RECT dropped{};
        GetWindowRect(rows, &dropped);
        const int height = static_cast<int>(SendMessageW(list, CB_GETITEMHEIGHT, 0, 0));
        EXPECT_EQ(height, 20);
        EXPECT_LE(dropped.right, screenWidth) << "the rows run off the screen";
        // Row 1 (dashes of 6 and 6): along its middle line the screen alternates ink and paper.
        int changes = 0;
        COLORREF last = CLR_INVALID;
        for (int x = 10; x < 150; ++x) {
            // Client coordinates of the list: row 1 starts at one row's height.
            const COLORREF at = ScreenPixelOf(rows, x, height + height / 2);
            const bool dark = at != CLR_INVALID && GetRValue(at) + GetGValue(at) + GetBValue(at) < 3 * 128;
            const COLORREF kind = dark ? 0 : 1;
            if (last != CLR_INVALID && kind != last)
                ++changes;
            last = kind;
        }
        EXPECT_GE(changes, 10) << "the dashed row shows no dashes on the screen";

        // A click on row 2 gives the shape that style, one undo step.
        clickScreen(POINT{dropped.left + 40, dropped.top + 1 + 2 * height + height / 2});
        EXPECT_TRUE(PumpUntil([&] { return object->GetLineStyle() == group->styles[2].get(); }, kWaitMs));
        EXPECT_EQ(std::u16string(w.GetUndoManager()->GetUndoLabel().GetText()), u"Line style");
        DestroyWindow(w.GetWindow());
        PumpFor(200);
    }
}

} // namespace unity_PropertiesPanelDesktopTest
