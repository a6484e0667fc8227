// The program's windows as a screen reader reads them on the desktop. A private D-Bus session with
// its accessibility bus runs a pyatspi script, which starts a copy of this test program as the
// program: the main window with the Preferences dialog over it, on GTK with its accessibility
// bridge. The script finds, through AT-SPI, the dialog's buttons, check box, drop list, page tabs
// and edit boxes with their roles, names (from their text or the label before them), states and
// places; presses a check box, switches a tab and moves the focus, and hears each change
// announced; ends the dialog by pressing OK; reads the main window's menu bar titles and the
// tool column's tools by their tool tips, opens the File menu and leaves through its Exit item.

#include "GtkTestSupport.h"

#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboOptionsDialog.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "dialogs/preferences/NuboPreferencesHost.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestSandbox.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace unity_AccessibleDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

constexpr const char* kPeerVariable = "NUBO_ACCESSIBLE_PEER";
constexpr int kScriptWaitMs = 150000;
// The program gives up on a script that never answers, so nothing is left running.
constexpr UINT kGiveUpMs = 120000;
constexpr int kNoBus = 77;

class PeerHost : public CZR_NuboPreferencesHost {
public:
    HWND GetWindow() override { return nullptr; }
    void ApplyPreferences() override {}
    void RedrawCanvas(int) override {}
    int GetDocumentUnit() override { return 0; }
    uint32_t GetMatPreviewFlags() override { return 0; }
    void SetCanvasPreviewFlags(uint32_t) override {}
    void EndPreviewMode(bool) override {}
    void RebuildWorkspaceMenu() override {}
};

bool g_gaveUp = false;

void GiveUp(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    g_gaveUp = true;
    if (HWND box = FindWindowW(nullptr, u"Preferences"))
        PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
    else
        PostQuitMessage(5);
}

// The program's part: the main window, and the Preferences dialog run modally over it until the
// script presses OK.
bool RunAccessiblePeerIfAsked(int& exitCode)
{
    const char* folder = std::getenv(kPeerVariable);
    if (!folder || !*folder)
        return false;
    std::string message;
    if (!StartGtkBackend(message)) {
        std::fprintf(stderr, "no desktop: %s\n", message.c_str());
        exitCode = 2;
        return true;
    }
    InstallWindowResourceProviders();
    GetNuboPreferences().ResetToDefaults();
    if (!StartCutterCatalogue(PathOf(fs::path(folder) / "plugins"))) {
        exitCode = 3;
        return true;
    }
    CZR_NuboWorkspaceDialog w;
    if (!w.CreateModeless(kWorkspaceTemplate, nullptr)) {
        exitCode = 3;
        return true;
    }
    ShowWindow(w.GetWindow(), SW_SHOWNORMAL);
    PeerHost host;
    CZR_NuboPreferences prefs;
    prefs.ResetToDefaults();
    CZR_NuboOptionsDialog dialog(&host, prefs, 1);
    UINT_PTR timer = SetTimer(nullptr, 0, kGiveUpMs, GiveUp);
    const int result = dialog.RunModal(kOptionsDialogTemplate, w.GetWindow());
    KillTimer(nullptr, timer);
    if (result != IDOK) {
        exitCode = 4;
        return true;
    }
    // The script goes on with the main window's menus and leaves through File > Exit.
    timer = SetTimer(nullptr, 0, kGiveUpMs, GiveUp);
    MSG msg;
    while (IsWindow(w.GetWindow()) && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    KillTimer(nullptr, timer);
    exitCode = g_gaveUp ? 5 : 0;
    return true;
}

const bool g_peerAdded = AddPeerRunner(RunAccessiblePeerIfAsked);

bool Installed(const char* path)
{
    return access(path, X_OK) == 0;
}

} // namespace

TEST(AccessibleDesktop, ScreenReaderReadsControlsMenusAndToolsThroughAtSpi)
{
    std::string reason;
    if (!EnsureXServer(reason))
        GTEST_SKIP() << "No X server for the GTK tests: " << reason;
    for (const char* tool : {"/usr/bin/dbus-run-session", "/usr/libexec/at-spi-bus-launcher", "/usr/bin/python3"})
        if (!Installed(tool))
            GTEST_SKIP() << "the accessibility bus cannot start here: " << tool << " is not installed";
    const fs::path folder = fs::path(PrivateFolder()) / "accessible";
    fs::create_directories(folder / "plugins");
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string script = std::string(NUBO_TEST_DATA_DIR) + "/gtk/accessible_tree.py";
    std::string output;
    // The session bus starts the accessibility bus when the program's bridge asks for it; the
    // program runs with the bridge on, which every other test here keeps off.
    const int code = RunChild({"dbus-run-session", "--", "/usr/bin/python3", script, self}, kScriptWaitMs, &output,
                              {"NO_AT_BRIDGE", std::string(kPeerVariable) + "=" + folder.string()}, false);
    if (code == kNoBus)
        GTEST_SKIP() << "the accessibility bus does not start here:\n" << output;
    EXPECT_EQ(code, 0) << output;
    EXPECT_EQ(output.find("FAILED"), std::string::npos) << output;
    EXPECT_NE(output.find("ok File > Exit pressed through AT-SPI ends the program"), std::string::npos) << output;
}

} // namespace unity_AccessibleDesktopTest
