// The canvas of the real main window on the desktop, driven by xdotool with the X server's key
// auto-repeat on: the pointer's position in the status bar, Space held for the hand tool, the tool
// letters, the mat menu on a right-click, and a wheel turn scrolling the page.

#include "GtkTestSupport.h"

#include "canvas/NuboControlMatUI.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "tests/support/TestSandbox.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboStatusBarUI.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <filesystem>
#include <string>
#include <vector>

namespace unity_CanvasDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;
constexpr UINT_PTR kShotTimer = 77;

class CommandRecordingWindow : public CZR_NuboWorkspaceDialog {
public:
    bool OnCommand(int id, const DialogMessage& message) override
    {
        commands.push_back(id);
        return CZR_NuboWorkspaceDialog::OnCommand(id, message);
    }
    std::vector<int> commands;
};

// The pixels of a screen rectangle that differ between two shots.
int Changed(const ScreenImage& a, const ScreenImage& b, const RECT& r)
{
    int changed = 0;
    for (int y = std::max<int>(r.top, 0); y < r.bottom && y < a.height && y < b.height; ++y)
        for (int x = std::max<int>(r.left, 0); x < r.right && x < a.width && x < b.width; ++x)
            if (a.At(x, y) != b.At(x, y))
                ++changed;
    return changed;
}

ScreenImage g_beforeMenu;
int g_menuPixels = -1;
RECT g_menuArea{};

// Runs inside the menu's own loop: the popup should be on the screen beside the click.
void ShootMenu(HWND hwnd, UINT, UINT_PTR id, DWORD)
{
    ScreenImage shot;
    if (CaptureScreen(shot))
        g_menuPixels = Changed(g_beforeMenu, shot, g_menuArea);
    KillTimer(hwnd, id);
}

std::string Text(int value)
{
    return std::to_string(value);
}

} // namespace

TEST(CanvasDesktop, PointerKeysMenuAndWheelOnTheRealMainWindow)
{
    NUBO_REQUIRE_DESKTOP();
    ASSERT_EQ(RunChild({"xset", "-display", XDisplayName(), "r", "on"}, kWaitMs), 0) << "auto-repeat on";
    const fs::path home = TestFolder();
    fs::create_directories(home / "config");
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    InstallWindowResourceProviders();
    GetNuboPreferences().ResetToDefaults();
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    {
        CommandRecordingWindow w;
        ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
        ShowWindow(w.GetWindow(), SW_SHOWNORMAL);
        CZR_NuboControlMatUI* canvas = w.GetCanvas();
        ASSERT_TRUE(canvas && canvas->GetWindow());
        ASSERT_TRUE(w.GetDocument() && w.GetDocument()->GetCurrentPage());
        // Zoom 1, not scrolled, and a mat larger than the window so it can scroll.
        w.SetMatSize(24000, 24000);
        w.Zoom(1.0, 0, 0);
        w.SetScrollPosition(0, 0);
        PumpFor(1500);
        std::string id;
        ASSERT_EQ(
            RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Nubovant: Untitled$"}, kWaitMs, &id),
            0);
        id = id.substr(0, id.find('\n'));
        ASSERT_EQ(RunChild({"xdotool", "windowfocus", "--sync", id}, kWaitMs), 0);
        auto status = [&] { return std::u16string(w.GetStatusBar()->GetFieldText(0)); };

        // One inch right of and below the mat's origin.
        POINT inch{184, 184};
        ClientToScreen(canvas->GetWindow(), &inch);
        ASSERT_EQ(RunChild({"xdotool", "mousemove", Text(inch.x), Text(inch.y)}, kWaitMs), 0);
        EXPECT_TRUE(PumpUntil([&] { return status() == u" 1.00, 1.00"; }, kWaitMs)) << "shown: " << [&] {
            std::string s;
            for (char16_t c : status())
                s += static_cast<char>(c);
            return s;
        }();

        // A click on the empty page gives the canvas the keyboard.
        ASSERT_EQ(RunChild({"xdotool", "click", "1"}, kWaitMs), 0);
        PumpFor(300);
        ASSERT_EQ(canvas->GetCurrentToolNumber(), 0);

        // Space held for a second: the hand stays current through the key's repeats.
        ASSERT_EQ(RunChild({"xdotool", "keydown", "space"}, kWaitMs), 0);
        EXPECT_TRUE(PumpUntil([&] { return canvas->GetCurrentToolNumber() == 8; }, kWaitMs));
        bool stayed = true;
        for (int i = 0; i < 10; ++i) {
            PumpFor(100);
            stayed = stayed && canvas->GetCurrentToolNumber() == 8;
        }
        EXPECT_TRUE(stayed) << "a repeat gave the base tool back";
        ASSERT_EQ(RunChild({"xdotool", "keyup", "space"}, kWaitMs), 0);
        EXPECT_TRUE(PumpUntil([&] { return canvas->GetCurrentToolNumber() == 0; }, kWaitMs));

        // The tool letters.
        ASSERT_EQ(RunChild({"xdotool", "key", "h"}, kWaitMs), 0);
        EXPECT_TRUE(PumpUntil([&] { return status() == u"Hand Tool"; }, kWaitMs));
        EXPECT_EQ(canvas->GetCurrentToolNumber(), 8);
        ASSERT_EQ(RunChild({"xdotool", "key", "v"}, kWaitMs), 0);
        EXPECT_TRUE(PumpUntil([&] { return status() == u"Selection Tool"; }, kWaitMs));
        EXPECT_EQ(canvas->GetCurrentToolNumber(), 0);

        // A right-click on the empty page: the mat menu, shot while it is up, then Escape.
        ASSERT_TRUE(CaptureScreen(g_beforeMenu));
        g_menuArea = RECT{inch.x, inch.y, inch.x + 150, inch.y + 150};
        g_menuPixels = -1;
        SetTimer(w.GetWindow(), kShotTimer, 1200, ShootMenu);
        w.commands.clear();
        Child clicker;
        ASSERT_TRUE(StartChild({"xdotool", "click", "3", "sleep", "2.5", "key", "Escape"}, clicker));
        EXPECT_EQ(WaitChild(clicker, kWaitMs, true), 0);
        EXPECT_TRUE(PumpUntil([&] { return !w.commands.empty(); }, kWaitMs));
        EXPECT_GT(g_menuPixels, 500) << "no popup on the screen";
        EXPECT_EQ(w.commands, std::vector<int>{0});

        // One wheel turn down scrolls by 10. The popup's pointer grab may outlive its closing for a
        // moment on a busy machine; the pointer is moved back over the page once it is gone.
        PumpFor(500);
        ASSERT_EQ(RunChild({"xdotool", "mousemove", Text(inch.x + 4), Text(inch.y + 4)}, kWaitMs), 0);
        PumpFor(200);
        int x = 0, y = 0;
        w.GetScrollPosition(x, y);
        ASSERT_EQ(RunChild({"xdotool", "click", "5"}, kWaitMs), 0);
        EXPECT_TRUE(PumpUntil(
            [&] {
                int nx = 0, ny = 0;
                w.GetScrollPosition(nx, ny);
                return ny == y + 10;
            },
            kWaitMs));
        PumpFor(300);
        int nx = 0, ny = 0;
        w.GetScrollPosition(nx, ny);
        EXPECT_EQ(ny, y + 10);
        EXPECT_EQ(nx, x);
        DestroyWindow(w.GetWindow());
        PumpFor(200);
    }
    StopCutterCatalogue();
}

} // namespace unity_CanvasDesktopTest
