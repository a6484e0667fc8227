// The framework on the real desktop: the about box shows on the screen exactly as it renders
// headless and a click closes it; RunFileDialog brings up the system's chooser, and a name typed
// into it comes back.

#include "GtkTestSupport.h"
#include "tests/ui/UiTestSupport.h"

#include "core/FilePath.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowConstants.h"
#include "platform/window/WindowSystem.h"
#include "platform/window/Window.h"
#include "ui/controls/XAppAboutBox.h"
#include "ui/framework/FileDialog.h"
#include "ui/framework/FileDialogRequest.h"
#include "ui/framework/WindowResourceBridge.h"

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace unity_FrameworkDesktopTest {

using namespace gtktest;
using uitest::ClientPixels;

namespace {

constexpr int kWaitMs = 20000;
constexpr UINT_PTR kWatchTimer = 31;

XAppAboutInfo AboutInfo()
{
    XAppAboutInfo info;
    info.textY = 20;
    EXPECT_TRUE(info.caption.LoadResourceString(kAboutCaptionText));
    return info;
}

// What the watch timer of the about box found on the screen.
struct AboutWatch {
    std::vector<COLORREF> headless;
    int width = 0;
    int height = 0;
    int differing = -1;
    bool clicked = false;
    uint64_t started = 0;
};
AboutWatch g_watch;

// Compares the screen with the headless render once the box is there, then clicks into it.
void WatchAboutBox(HWND hwnd, UINT, UINT_PTR id, DWORD)
{
    HWND box = FindWindowW(nullptr, AboutInfo().caption.GetText());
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
            const COLORREF shown = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
            if (shown != g_watch.headless[size_t(y) * g_watch.width + x])
                ++differing;
        }
    g_watch.differing = differing;
    // The desktop may still be drawing the first frames: wait for a match, or give up in time.
    if (differing != 0 && GetTickCount64() - g_watch.started < kWaitMs / 2)
        return;
    KillTimer(hwnd, id);
    // Not in the middle: the pointer may rest there already, and a move that moves nothing never
    // reports itself done.
    POINT inside{90, 70};
    ClientToScreen(box, &inside);
    g_watch.clicked =
        RunChild({"xdotool", "mousemove", std::to_string(inside.x), std::to_string(inside.y), "click", "1"}, kWaitMs) ==
        0;
}

} // namespace

TEST(FrameworkDesktop, TheAboutBoxShowsAsItRendersHeadlessAndAClickClosesIt)
{
    std::string reason;
    if (!EnsureXServer(reason))
        GTEST_SKIP() << "No X server for the GTK tests: " << reason;
    // The headless render first.
    StopGtkBackend();
    HeadlessBackend& headless = UseHeadlessBackend();
    InstallWindowResourceProviders();
    {
        CZR_XAppAboutBox about(AboutInfo());
        headless.ScriptDialog(kAboutBoxTemplate, [&](HWND dialog) {
            RECT client{};
            GetClientRect(dialog, &client);
            g_watch.width = client.right;
            g_watch.height = client.bottom;
            g_watch.headless = ClientPixels(dialog);
            about.End(IDOK);
        });
        ASSERT_EQ(about.RunModal(kAboutBoxTemplate, nullptr), IDOK);
    }
    ASSERT_EQ(g_watch.width, 300);
    ASSERT_EQ(g_watch.height, 200);

    NUBO_REQUIRE_DESKTOP();
    InstallWindowResourceProviders();
    RegisterTestClass(u"AboutOwner", DefWindowProcW);
    HWND owner = CreateTestWindow(u"AboutOwner", WS_OVERLAPPEDWINDOW, 10, 10, 200, 150);
    ShowWindow(owner, SW_SHOWNORMAL);
    g_watch.started = GetTickCount64();
    SetTimer(owner, kWatchTimer, 100, WatchAboutBox);
    CZR_XAppAboutBox about(AboutInfo());
    EXPECT_EQ(about.RunModal(kAboutBoxTemplate, owner), IDOK);
    KillTimer(owner, kWatchTimer);
    EXPECT_TRUE(g_watch.clicked);
    EXPECT_EQ(g_watch.differing, 0) << "the screen differs from the headless render";
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

TEST(FrameworkDesktop, TheSystemChooserBringsBackATypedName)
{
    NUBO_REQUIRE_DESKTOP();
    InstallWindowResourceProviders();
    const std::string folder = PrivateFolder() + "/typed";
    std::filesystem::create_directories(folder);
    RegisterTestClass(u"ChooserOwner", DefWindowProcW);
    HWND owner = CreateTestWindow(u"ChooserOwner", WS_OVERLAPPEDWINDOW, 10, 10, 200, 150);
    ShowWindow(owner, SW_SHOWNORMAL);

    FileDialogRequest request;
    request.flags =
        kFileDialogInitialFolderPath | kFileDialogDefaultFileName | kFileDialogDefaultExtension | kFileDialogUseFilters;
    request.initialFolder.Set(std::u16string(folder.begin(), folder.end()));
    request.defaultFileName.Assign(u"Untitled.svg");
    request.defaultExtension.Assign(u"svg");
    request.filters.AddPattern(u"*.svg");

    // The user: finds the chooser, replaces the proposed name and confirms.
    int typed = -1;
    std::thread user([&typed] {
        std::string found;
        if (RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Save As$"}, kWaitMs, &found) != 0)
            return;
        std::string id = found.substr(0, found.find('\n'));
        RunChild({"xdotool", "windowfocus", "--sync", id}, kWaitMs);
        RunChild({"sleep", "0.3"}, kWaitMs);
        typed =
            RunChild({"xdotool", "key", "--clearmodifiers", "ctrl+a", "type", "--delay", "30", "typed-name"}, kWaitMs);
        if (typed == 0)
            typed = RunChild({"xdotool", "key", "Return"}, kWaitMs);
    });
    CZR_FileDialogResult result;
    const bool chosen = RunFileDialog(kFileDialogSave, request, result, owner);
    user.join();
    EXPECT_EQ(typed, 0);
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(result.chosen);
    EXPECT_EQ(result.path.GetString(), std::u16string(folder.begin(), folder.end()) + u"/typed-name.svg");
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

TEST(FrameworkDesktop, AWideDropListNearTheRightEdgeOpensOnTheScreenAndItsRowsTakeClicks)
{
    NUBO_REQUIRE_DESKTOP();
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    ASSERT_GT(screenWidth, 400);
    RegisterTestClass(u"DropOwner", DefWindowProcW);
    HWND owner = CreateTestWindow(u"DropOwner", WS_POPUP | WS_BORDER, screenWidth - 200, 100, 190, 220);
    ASSERT_TRUE(owner);
    HWND combo = CreateWindowExW(0, u"COMBOBOX", u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_TABSTOP, 10, 10,
                                 150, 200, owner, reinterpret_cast<HMENU>(300), nullptr, nullptr);
    ASSERT_TRUE(combo);
    for (const char16_t* t : {u"Arial Black Condensed", u"DejaVu Sans Mono", u"Liberation Serif", u"Noto Sans"})
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    SendMessageW(combo, CB_SETDROPPEDWIDTH, 300, 0);
    ShowWindow(owner, SW_SHOWNORMAL);
    PumpFor(400);
    const auto clickAt = [](POINT screen) {
        return RunChild({"xdotool", "mousemove", std::to_string(screen.x), std::to_string(screen.y), "click", "1"},
                        20000);
    };
    POINT field{20, 8};
    ClientToScreen(combo, &field);
    ASSERT_EQ(clickAt(field), 0);
    ASSERT_TRUE(PumpUntil([&] { return SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }, 20000));
    PumpFor(300);
    RECT fieldRect{};
    GetWindowRect(combo, &fieldRect);
    HWND list = WindowFromPoint(POINT{fieldRect.left + 5, fieldRect.bottom + 5});
    ASSERT_TRUE(list && list != combo && list != owner);
    RECT dropped{};
    GetWindowRect(list, &dropped);
    EXPECT_EQ(dropped.right - dropped.left, 300);
    EXPECT_LE(dropped.right, screenWidth) << "the list runs off the screen";
    EXPECT_GE(dropped.left, 0);
    // The last row, clicked near the list's right edge, is chosen.
    const int row = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
    ASSERT_EQ(clickAt(POINT{dropped.right - 12, dropped.top + 1 + 3 * row + row / 2}), 0);
    EXPECT_TRUE(PumpUntil([&] { return SendMessageW(combo, CB_GETCURSEL, 0, 0) == 3; }, 20000));
    EXPECT_TRUE(PumpUntil([&] { return SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) == 0; }, 20000));
    DestroyWindow(owner);
    PumpFor(100);
}

} // namespace unity_FrameworkDesktopTest
