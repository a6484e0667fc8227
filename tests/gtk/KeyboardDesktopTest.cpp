// The keyboard alone on the desktop, through the real main window and xdotool: F10, Left and
// Right along the menu bar and a letter that two titles share; Tab into the controls of the
// Preferences dialog's page and out again to its buttons.

#include "GtkTestSupport.h"

#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "platform/window/Dialog.h"
#include "platform/window/Menu.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/support/TestSandbox.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace unity_KeyboardDesktopTest {

using namespace gtktest;

namespace {

// Sends keys through xdotool to a real main window and checks which drop-downs open and where the
// focus goes. The fixture starts the window on its own home folder and focuses it, because the
// keys go to whatever window holds the focus. The menu test puts RecordingProc in front of the
// window's procedure and compares the order of g_opened with the expected one. The Preferences
// test stores a step in g_step, which RunStep repeats on a timer while messages are pumped, until
// the step returns true.
constexpr int kWaitMs = 20000;
constexpr UINT_PTR kStepTimer = 4407;
constexpr int kPreferencesCommand = 32789;
constexpr int kPreferencesTabs = 1043;

std::function<bool()> g_step;

// Runs the stored step once per tick and drops it after it returns true. A step waits for child
// programs, and a tick dispatched during that wait would enter it a second time, so running turns
// such ticks away.
void RunStep(HWND, UINT, UINT_PTR, DWORD)
{
    static bool running = false;
    if (running || !g_step)
        return;
    running = true;
    if (g_step())
        g_step = nullptr;
    running = false;
}

// The drop-downs of the menu bar as they open, in order.
std::vector<HMENU> g_opened;
WNDPROC g_previousProc = nullptr;

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITMENUPOPUP && LOWORD(lParam) == 0)
        g_opened.push_back(reinterpret_cast<HMENU>(wParam));
    return CallWindowProcW(g_previousProc, hwnd, message, wParam, lParam);
}

class KeyboardDesktop : public ::testing::Test {
protected:
    // The environment is set before the preferences and the catalogue are touched, so that both
    // start under the test's folder. A failed assertion leaves this method early, but TearDown
    // still runs.
    void SetUp() override
    {
        NUBO_REQUIRE_DESKTOP();
        home = TestFolder();
        std::filesystem::create_directories(home / "config");
        homeVariable = std::make_unique<ScopedEnvironment>("HOME", home.c_str());
        config = std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", (home / "config").c_str());
        InstallWindowResourceProviders();
        GetNuboPreferences().ResetToDefaults();
        ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
        catalogueStarted = true;
        workspace = std::make_unique<CZR_NuboWorkspaceDialog>();
        ASSERT_TRUE(workspace->CreateModeless(kWorkspaceTemplate, nullptr));
        window = workspace->GetWindow();
        SetWindowPos(window, nullptr, 0, 0, 1000, 720, SWP_NOZORDER);
        ShowWindow(window, SW_SHOWNORMAL);
        PumpFor(800);
        std::string id;
        ASSERT_EQ(
            RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Nubovant: Untitled$"}, kWaitMs, &id),
            0);
        // xdotool prints one window id to a line; the first one is kept.
        id = id.substr(0, id.find('\n'));
        ASSERT_EQ(RunChild({"xdotool", "windowfocus", "--sync", id}, kWaitMs), 0);
    }

    // Has to cope with a SetUp that stopped halfway, hence the checks. The step is cleared first
    // because it refers to locals of a test body that has already returned. The window is
    // destroyed and its messages pumped while the workspace object still exists.
    void TearDown() override
    {
        g_step = nullptr;
        if (IsWindow(window))
            DestroyWindow(window);
        PumpFor(200);
        workspace.reset();
        if (catalogueStarted)
            StopCutterCatalogue();
    }

    std::filesystem::path home;
    std::unique_ptr<ScopedEnvironment> homeVariable;
    std::unique_ptr<ScopedEnvironment> config;
    bool catalogueStarted = false;
    std::unique_ptr<CZR_NuboWorkspaceDialog> workspace;
    HWND window = nullptr;
};

} // namespace

TEST_F(KeyboardDesktop, EveryMenuOfTheBarOpensFromTheKeyboard)
{
    HMENU bar = GetMenu(window);
    ASSERT_TRUE(bar);
    // Titles are compared with their ampersand, so a changed access letter fails the test as well
    // as a renamed menu. The result is -1 when no title matches.
    auto titleIndex = [&](const std::u16string& title) {
        for (int i = 0; i < GetMenuItemCount(bar); ++i) {
            char16_t text[64] = {};
            GetMenuStringW(bar, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
            if (std::u16string(text) == title)
                return i;
        }
        return -1;
    };
    const int file = titleIndex(u"&File"), edit = titleIndex(u"&Edit"), effects = titleIndex(u"&Effects");
    const int path = titleIndex(u"Pa&th"), text = titleIndex(u"&Text");
    ASSERT_TRUE(file >= 0 && edit >= 0 && effects >= 0 && path >= 0 && text >= 0);

    g_opened.clear();
    g_previousProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingProc)));
    Child typist;
    // F10 opens File and Right moves to Edit; alt+e opens Edit and a second e moves on to Effects;
    // alt+t opens Path and t moves on to Text; F10 opens File again and Left wraps round to the
    // last title. Each Escape closes the menu before the next group, which gives the eight
    // openings expected below.
    ASSERT_TRUE(StartChild({"xdotool", "key", "--delay", "250", "F10", "Right", "Escape", "alt+e", "e", "Escape",
                            "alt+t", "t", "Escape", "F10", "Left", "Escape"},
                           typist));
    EXPECT_EQ(WaitChild(typist, kWaitMs, true), 0);
    PumpFor(500);
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_previousProc));

    const int last = GetMenuItemCount(bar) - 1;
    std::vector<HMENU> expected;
    for (int i : {file, edit, edit, effects, path, text, file, last})
        expected.push_back(GetSubMenu(bar, i));
    EXPECT_EQ(g_opened, expected) << "opened " << g_opened.size() << " drop-downs";
}

TEST_F(KeyboardDesktop, TabReachesTheControlsOfAPreferencesPageAndLeavesForTheButtons)
{
    int stage = 0;
    bool reachedPage = false;
    bool reachedOk = false;
    // One tick of the Tab walk: looks at where the previous Tab left the focus, then presses Tab
    // again. Until the dialog is visible it returns false and tries at the next tick.
    g_step = [&] {
        HWND dialog = FindWindowW(nullptr, u"Preferences");
        if (!dialog || !IsWindowVisible(dialog))
            return false;
        HWND tabs = GetDlgItem(dialog, kPreferencesTabs);
        HWND focus = GetFocus();
        // At stage 0 no Tab has been sent yet, so the focus the dialog starts with does not count.
        if (stage > 0 && focus && tabs && IsChild(tabs, focus))
            reachedPage = true;
        if (stage > 0 && focus == GetDlgItem(dialog, IDOK))
            reachedOk = true;
        // The first arrival at OK ends the walk, so the page must have been entered before that.
        // The limit stops a focus that never gets there, after 41 Tabs.
        if (reachedOk || stage > 40) {
            RunChild({"xdotool", "key", "Escape"}, kWaitMs);
            return true;
        }
        ++stage;
        RunChild({"xdotool", "key", "Tab"}, kWaitMs);
        return false;
    };
    SetTimer(window, kStepTimer, 150, RunStep);
    // Posted rather than sent, so the command is handled inside PumpUntil, with the step timer
    // already running.
    PostMessageW(window, WM_COMMAND, kPreferencesCommand, 0);
    EXPECT_TRUE(PumpUntil(
        [&] {
            HWND shown = FindWindowW(nullptr, u"Preferences");
            // A missing dialog is not enough, since it is also missing before it opens; the step
            // must have finished too.
            return !g_step && !(shown && IsWindowVisible(shown));
        },
        60000));
    KillTimer(window, kStepTimer);
    EXPECT_TRUE(reachedPage) << "Tab never entered the page";
    EXPECT_TRUE(reachedOk) << "Tab never left the page for OK";
}

} // namespace unity_KeyboardDesktopTest
