// The Preferences dialog on the real desktop (GTK on a private Xvfb): it shows as it renders
// headless, and a click on "Remember last mat size" and on OK changes that value in the store.

#include "PreferencesTestSupport.h"
#include "tests/gtk/GtkTestSupport.h"
#include "tests/ui/UiTestSupport.h"

#include "dialogs/preferences/NuboOptionsDialog.h"
#include "dialogs/preferences/NuboPreferencesHost.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/window/Dialog.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowSystem.h"
#include "ui/framework/WindowResourceBridge.h"

namespace unity_PreferencesDesktopTest {

using namespace gtktest;

} // namespace unity_PreferencesDesktopTest

namespace gtktest {
// This program has no clipboard peer to play.
bool RunClipboardPeerIfAsked(int&)
{
    return false;
}
} // namespace gtktest

namespace unity_PreferencesDesktopTest {

namespace {

constexpr int kWaitMs = 20000;
constexpr UINT_PTR kWatchTimer = 32;

class DesktopHost : public CZR_NuboPreferencesHost {
public:
    HWND GetWindow() override { return window; }
    void ApplyPreferences() override { ++applied; }
    void RedrawCanvas(int) override {}
    int GetDocumentUnit() override { return 0; }
    uint32_t GetMatPreviewFlags() override { return 0; }
    void SetCanvasPreviewFlags(uint32_t) override {}
    void EndPreviewMode(bool) override {}
    void RebuildWorkspaceMenu() override {}

    HWND window = nullptr;
    int applied = 0;
};

struct OptionsWatch {
    CZR_NuboOptionsDialog* dialog = nullptr;
    std::vector<COLORREF> headless;
    int width = 0;
    int height = 0;
    int differing = -1;
    bool clicked = false;
    uint64_t started = 0;
};
OptionsWatch g_watch;

POINT CentreOf(HWND item, int fromLeft)
{
    RECT rect{};
    GetWindowRect(item, &rect);
    return POINT{fromLeft >= 0 ? rect.left + fromLeft : (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// Compares the screen with the headless render once the dialog is there, then clicks.
void WatchOptions(HWND hwnd, UINT, UINT_PTR id, DWORD)
{
    HWND box = FindWindowW(nullptr, u"Preferences");
    if (!box || !IsWindowVisible(box)) {
        if (GetTickCount64() - g_watch.started > kWaitMs)
            KillTimer(hwnd, id);
        return;
    }
    POINT origin{0, 0};
    ClientToScreen(box, &origin);
    ScreenImage screen;
    if (!CaptureScreen(screen))
        return;
    int differing = 0;
    for (int y = 0; y < g_watch.height; ++y)
        for (int x = 0; x < g_watch.width; ++x) {
            if (origin.x + x >= screen.width || origin.y + y >= screen.height) {
                ++differing;
                continue;
            }
            const uint32_t v = screen.At(origin.x + x, origin.y + y);
            if (RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF) != g_watch.headless[size_t(y) * g_watch.width + x])
                ++differing;
        }
    g_watch.differing = differing;
    // The desktop may still be drawing the first frames: wait for a match, or give up in time.
    if (differing != 0 && GetTickCount64() - g_watch.started < kWaitMs / 2)
        return;
    KillTimer(hwnd, id);
    const POINT check = CentreOf(GetDlgItem(g_watch.dialog->GetGeneralPane().GetWindow(), 1055), 6);
    const POINT ok = CentreOf(GetDlgItem(box, IDOK), -1);
    g_watch.clicked = RunChild({"xdotool", "mousemove", std::to_string(check.x), std::to_string(check.y), "click", "1",
                                "sleep", "0.3", "mousemove", std::to_string(ok.x), std::to_string(ok.y), "click", "1"},
                               kWaitMs) == 0;
}

} // namespace

TEST(PreferencesDesktop, TheOptionsDialogShowsAsItRendersHeadlessAndTakesAClick)
{
    std::string reason;
    if (!EnsureXServer(reason))
        GTEST_SKIP() << "No X server for the GTK tests: " << reason;
    nubo::reg::Store::ResetDefault();
    CZR_NuboPreferences prefs;
    ASSERT_TRUE(prefs.remember_last_mat_size);
    DesktopHost host;

    // The headless render first.
    StopGtkBackend();
    HeadlessBackend& headless = UseHeadlessBackend();
    InstallWindowResourceProviders();
    {
        CZR_NuboOptionsDialog dialog(&host, prefs, 0);
        headless.ScriptDialog(kOptionsDialogTemplate, [&](HWND window) {
            RECT client{};
            GetClientRect(window, &client);
            g_watch.width = client.right;
            g_watch.height = client.bottom;
            g_watch.headless = uitest::ClientPixels(window);
            dialog.End(IDCANCEL);
        });
        ASSERT_EQ(dialog.RunModal(kOptionsDialogTemplate, nullptr), IDCANCEL);
    }
    ASSERT_GT(g_watch.width, 0);

    NUBO_REQUIRE_DESKTOP();
    InstallWindowResourceProviders();
    RegisterTestClass(u"OptionsOwner", DefWindowProcW);
    host.window = CreateTestWindow(u"OptionsOwner", WS_OVERLAPPEDWINDOW, 10, 10, 200, 150);
    ShowWindow(host.window, SW_SHOWNORMAL);
    CZR_NuboOptionsDialog dialog(&host, prefs, 0);
    g_watch.dialog = &dialog;
    g_watch.started = GetTickCount64();
    SetTimer(host.window, kWatchTimer, 100, WatchOptions);
    const int result = dialog.RunModal(kOptionsDialogTemplate, host.window);
    KillTimer(host.window, kWatchTimer);
    EXPECT_TRUE(g_watch.clicked);
    EXPECT_EQ(g_watch.differing, 0) << "the screen differs from the headless render";
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(host.applied, 1);
    EXPECT_FALSE(prefs.remember_last_mat_size);
    ASSERT_TRUE(prefs.SaveToRegistry());
    EXPECT_EQ(preftest::Get(u"remember_last_mat_size").data, (std::vector<uint8_t>{0, 0, 0, 0}));
    DestroyWindow(host.window);
}

} // namespace unity_PreferencesDesktopTest
