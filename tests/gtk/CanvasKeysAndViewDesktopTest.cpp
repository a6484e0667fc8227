// The canvas of the real main window on the desktop, driven by xdotool: it has the keyboard as soon
// as the window is up and again once a dialog closes (a tool letter works without a click), its
// scroll bars move the view from their arrows and their track, a middle-button drag pans, and
// Ctrl with the wheel zooms about the point under the pointer.

#include "GtkTestSupport.h"

#include "canvas/NuboControlMatUI.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/support/TestSandbox.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

namespace unity_CanvasKeysAndViewDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;
constexpr UINT_PTR kStepTimer = 4471;
constexpr int kMoveCommand = 32964;
constexpr int kHandTool = 8;
constexpr int kSelectionTool = 0;
constexpr int kHorizontalScrollItem = 1689;
constexpr int kVerticalScrollItem = 1680;

std::function<bool()> g_step;

// A step pumps messages itself: the timer must not run it again meanwhile.
void RunStep(HWND, UINT, UINT_PTR, DWORD)
{
    std::function<bool()> step = std::move(g_step);
    g_step = nullptr;
    if (step && !step())
        g_step = std::move(step);
}

std::string Text(long value)
{
    return std::to_string(value);
}

// The main window on the desktop, with a mat larger than the window so the view can move.
class CanvasKeysAndViewDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        NUBO_REQUIRE_DESKTOP();
        m_home = TestFolder();
        fs::create_directories(m_home / "config");
        m_config = std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", (m_home / "config").c_str());
        InstallWindowResourceProviders();
        GetNuboPreferences().ResetToDefaults();
        ASSERT_TRUE(StartCutterCatalogue(PathOf(m_home / "plugins")));
        m_catalogue = true;
        w = std::make_unique<CZR_NuboWorkspaceDialog>();
        ASSERT_TRUE(w->CreateModeless(kWorkspaceTemplate, nullptr));
        window = w->GetWindow();
        SetWindowPos(window, nullptr, 0, 0, 1100, 800, SWP_NOZORDER);
        w->SetMatSize(24000, 24000);
        w->Zoom(1.0, 0, 0);
        w->SetScrollPosition(0, 0);
        ShowWindow(window, SW_SHOWNORMAL);
        canvas = w->GetCanvas();
        ASSERT_TRUE(canvas && canvas->GetWindow());
        PumpFor(1000);
        ASSERT_EQ(
            RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Nubovant: Untitled$"}, kWaitMs, &id),
            0);
        id = id.substr(0, id.find('\n'));
        ASSERT_EQ(RunChild({"xdotool", "windowfocus", "--sync", id}, kWaitMs), 0);
    }

    void TearDown() override
    {
        g_step = nullptr;
        if (w && IsWindow(window))
            DestroyWindow(window);
        w.reset();
        if (GtkBackendRunning())
            PumpFor(200);
        if (m_catalogue)
            StopCutterCatalogue();
    }

    bool Key(const char* key, const std::function<bool()>& done)
    {
        Child typist;
        if (!StartChild({"xdotool", "key", key}, typist))
            return false;
        const bool reached = RunProgramLoopUntil(window, done, kWaitMs);
        WaitChild(typist, kWaitMs, true);
        return reached;
    }

    POINT Scroll()
    {
        int x = 0, y = 0;
        w->GetScrollPosition(x, y);
        return POINT{x, y};
    }

    int Xdotool(std::vector<std::string> args)
    {
        args.insert(args.begin(), "xdotool");
        return RunChild(args, kWaitMs, nullptr, {}, true);
    }

    std::unique_ptr<CZR_NuboWorkspaceDialog> w;
    HWND window = nullptr;
    CZR_NuboControlMatUI* canvas = nullptr;
    std::string id;

private:
    fs::path m_home;
    std::unique_ptr<ScopedEnvironment> m_config;
    bool m_catalogue = false;
};

} // namespace

TEST_F(CanvasKeysAndViewDesktop, ToolLettersWorkAtStartAndAfterADialogWithoutAClick)
{
    ASSERT_NE(canvas->GetCurrentToolNumber(), kHandTool);
    EXPECT_TRUE(Key("h", [&] { return canvas->GetCurrentToolNumber() == kHandTool; }))
        << "the canvas did not have the keyboard at start";

    // Object > Transform > Move... on a selected square, closed again.
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->OwnPathList().AddRectangle(ShapeRect{96, 96, 192, 192});
    shape->UpdateBounds();
    CZR_NuboObject* square = shape.get();
    std::unique_ptr<CZR_NuboObject> object = std::move(shape);
    CZR_NuboPage* page = w->GetDocument()->GetCurrentPage();
    ASSERT_TRUE(page->AddObject(object, 0, nullptr));
    page->GetSelection().Select(square, false, false);
    bool shown = false;
    g_step = [&] {
        HWND dialog = FindWindowW(nullptr, u"Move");
        if (!dialog || !IsWindowVisible(dialog))
            return false;
        shown = true;
        PumpFor(300);
        // Closed as a user would, by its Cancel button.
        RECT cancel{};
        GetWindowRect(GetDlgItem(dialog, IDCANCEL), &cancel);
        Xdotool({"mousemove", Text((cancel.left + cancel.right) / 2), Text((cancel.top + cancel.bottom) / 2), "click",
                 "1"});
        return true;
    };
    SetTimer(window, kStepTimer, 100, RunStep);
    PostMessageW(window, WM_COMMAND, kMoveCommand, 0);
    EXPECT_TRUE(PumpUntil(
        [&] {
            HWND dialog = FindWindowW(nullptr, u"Move");
            return shown && !g_step && !(dialog && IsWindowVisible(dialog));
        },
        kWaitMs))
        << "the Move dialog did not open and close";
    KillTimer(window, kStepTimer);
    PumpFor(300);
    EXPECT_TRUE(Key("v", [&] { return canvas->GetCurrentToolNumber() == kSelectionTool; }))
        << "the canvas did not get the keyboard back after the dialog";
}

TEST_F(CanvasKeysAndViewDesktop, ScrollBarsMiddleDragAndCtrlWheelMoveTheView)
{
    HWND vertical = GetDlgItem(window, kVerticalScrollItem);
    HWND horizontal = GetDlgItem(window, kHorizontalScrollItem);
    ASSERT_TRUE(vertical && horizontal && IsWindowVisible(vertical) && IsWindowVisible(horizontal));
    const int arrow = GetSystemMetrics(SM_CYVSCROLL);
    RECT bar{};

    // The down arrow: one line; the track above the right arrow: one page.
    GetWindowRect(vertical, &bar);
    POINT before = Scroll();
    ASSERT_EQ(Xdotool({"mousemove", Text((bar.left + bar.right) / 2), Text(bar.bottom - arrow / 2), "click", "1"}), 0);
    EXPECT_TRUE(PumpUntil([&] { return Scroll().y == before.y + CZR_NuboWorkspaceUI::kScrollLinePixels; }, kWaitMs))
        << "the down arrow moved the view to " << Scroll().y;
    EXPECT_EQ(Scroll().x, before.x);
    GetWindowRect(horizontal, &bar);
    before = Scroll();
    ASSERT_EQ(Xdotool({"mousemove", Text(bar.right - arrow - 6), Text((bar.top + bar.bottom) / 2), "click", "1"}), 0);
    EXPECT_TRUE(PumpUntil([&] { return Scroll().x == before.x + canvas->GetClientWidth(); }, kWaitMs))
        << "the track moved the view to " << Scroll().x;
    EXPECT_EQ(Scroll().y, before.y);

    // A middle-button drag up and left by (60, 40) moves the view by as much the other way.
    RECT view{};
    GetWindowRect(canvas->GetWindow(), &view);
    const POINT middle{(view.left + view.right) / 2, (view.top + view.bottom) / 2};
    PumpFor(300);
    before = Scroll();
    ASSERT_EQ(Xdotool({"mousemove", Text(middle.x), Text(middle.y), "mousedown", "2"}), 0);
    PumpFor(150);
    for (int step = 1; step <= 4; ++step) {
        ASSERT_EQ(Xdotool({"mousemove", Text(middle.x - 15 * step), Text(middle.y - 10 * step)}), 0);
        PumpFor(80);
    }
    ASSERT_EQ(Xdotool({"mouseup", "2"}), 0);
    EXPECT_TRUE(PumpUntil([&] { return Scroll().x == before.x + 60 && Scroll().y == before.y + 40; }, kWaitMs))
        << "the drag moved the view by " << Scroll().x - before.x << "," << Scroll().y - before.y;

    // Ctrl with the wheel up: larger, and the point under the pointer stays under it.
    const POINT pointer{view.left + 300, view.top + 250};
    ASSERT_EQ(Xdotool({"mousemove", Text(pointer.x), Text(pointer.y)}), 0);
    PumpFor(200);
    double x0 = 0, y0 = 0;
    ASSERT_TRUE(canvas->ScreenToDocument(pointer.x, pointer.y, x0, y0));
    const double zoom = w->GetDocument()->GetMatZoom();
    Child wheel;
    ASSERT_TRUE(StartChild({"xdotool", "keydown", "ctrl", "click", "4", "keyup", "ctrl"}, wheel));
    EXPECT_TRUE(RunProgramLoopUntil(
        window, [&] { return w->GetDocument()->GetMatZoom() > zoom + 1e-6; }, kWaitMs));
    WaitChild(wheel, kWaitMs, true);
    PumpFor(300);
    double x1 = 0, y1 = 0;
    ASSERT_TRUE(canvas->ScreenToDocument(pointer.x, pointer.y, x1, y1));
    // Within a screen pixel of the new zoom (document units are 1/96 inch, drawn at zoom pixels each).
    const double pixel = 1.5 / w->GetDocument()->GetMatZoom();
    EXPECT_NEAR(x1, x0, pixel);
    EXPECT_NEAR(y1, y0, pixel);
}

} // namespace unity_CanvasKeysAndViewDesktopTest
