// "Tablet Server" on the real desktop: the main window's command opens it, the screen shows the
// dialog as it draws itself, its start button reads "Start Server" while no server runs, and the
// close box ends it.

#include "CutFlowDesktopSupport.h"
#include "GtkTestSupport.h"
#include "WindowScreenCompare.h"

#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <gtest/gtest.h>

#include <string>

namespace unity_TabletServerDesktopTest {

namespace {

using namespace gtktest;
using namespace cutflowtest;

constexpr UINT_PTR kWatchTimer = 0x7A01;
constexpr UINT kTabletServerCommand = 33405;

struct Watch {
    int ticksShown = 0;
    bool done = false;
    WindowPixels pixels;
    std::u16string startCaption;
};
Watch g_watch;

// Runs inside the dialog's own loop: a few ticks after the dialog shows (it has painted by then),
// its screen picture and caption are taken and the close box is pressed.
void WatchDialog(HWND, UINT, UINT_PTR, DWORD)
{
    HWND dialog = FindWindowW(nullptr, reinterpret_cast<LPCWSTR>(u"Tablet Server"));
    if (g_watch.done || !dialog || !IsWindowVisible(dialog) || ++g_watch.ticksShown < 3)
        return;
    g_watch.pixels = CompareWindowWithScreen(dialog);
    char16_t text[64] = {};
    GetDlgItemTextW(dialog, 1798, reinterpret_cast<LPWSTR>(text), 64);
    g_watch.startCaption = text;
    g_watch.done = true;
    PostMessageW(dialog, WM_CLOSE, 0, 0);
}

} // namespace

TEST(TabletServerDesktop, TheCommandShowsTheDialogAsItDrawsItself)
{
    NUBO_REQUIRE_DESKTOP();
    DesktopCutRig rig;
    ASSERT_TRUE(rig.started);
    CZR_NuboWorkspaceDialog window;
    ASSERT_TRUE(window.CreateModeless(kWorkspaceTemplate, nullptr));
    ShowWindow(window.GetWindow(), SW_SHOW);
    PumpFor(300);
    g_watch = Watch{};
    SetTimer(window.GetWindow(), kWatchTimer, 200, WatchDialog);
    PostMessageW(window.GetWindow(), WM_COMMAND, kTabletServerCommand, 0);
    const bool closed = PumpUntil(
        [] { return g_watch.done && !FindWindowW(nullptr, reinterpret_cast<LPCWSTR>(u"Tablet Server")); }, 20000);
    KillTimer(window.GetWindow(), kWatchTimer);
    EXPECT_TRUE(closed) << "\"Tablet Server\" did not show and close";
    EXPECT_GT(g_watch.pixels.compared, 10000) << "the dialog is not on the screen";
    EXPECT_EQ(g_watch.pixels.differing, 0) << "the screen does not show the dialog's picture";
    EXPECT_EQ(g_watch.startCaption, u"Start Server");
}

} // namespace unity_TabletServerDesktopTest
