// The please-wait box on the real desktop: it shows as it draws itself (the Cancel button's pixels
// on the screen are those of the window), and a click of xdotool on Cancel ends it with 2.

#include "GtkTestSupport.h"

#include "platform/gtk/GtkDesktop.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowSystem.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/PleaseWaitDialog.h"
#include "ui/framework/WindowResourceBridge.h"

#include <string>

namespace unity_PleaseWaitDesktopTest {

using namespace gtktest;

namespace {

// While the please-wait box holds the test inside hud.Run, a timer on the owner window does the
// user's part. Each tick of WatchPleaseWait looks for the box by its title, compares the Cancel
// button on the screen with the window's own pixels and then clicks it, which lets Run return. The
// callback takes no argument of its own, so its findings come back to the test through g_wait.
constexpr int kWaitMs = 20000;
constexpr UINT_PTR kWatchTimer = 32;

// A differing of -1 means no comparison was ever finished, so the test's check for 0 fails then
// too.
struct PleaseWaitWatch {
    uint64_t started = 0;
    int compared = 0;
    int differing = -1;
    bool clicked = false;
};
PleaseWaitWatch g_wait;

void WatchPleaseWait(HWND hwnd, UINT, UINT_PTR id, DWORD)
{
    HWND box = FindWindowW(nullptr, u"Please Wait...");
    if (!box || !IsWindowVisible(box)) {
        if (GetTickCount64() - g_wait.started > kWaitMs)
            KillTimer(hwnd, id);
        return;
    }
    HWND cancel = GetDlgItem(box, CZR_PleaseWaitDialog::kCancelId);
    RECT button{};
    GetWindowRect(cancel, &button);
    POINT origin{0, 0};
    ClientToScreen(box, &origin);
    ScreenImage screen;
    if (!CaptureScreen(screen))
        return;
    int compared = 0, differing = 0;
    for (int y = button.top; y < button.bottom; ++y)
        for (int x = button.left; x < button.right; ++x) {
            COLORREF drawn = CLR_INVALID;
            // GetWindowPixel takes positions inside the box, hence the subtraction of its origin.
            // A pixel off the screen or unreadable counts as differing but not as compared.
            if (x >= screen.width || y >= screen.height || !GetWindowPixel(box, x - origin.x, y - origin.y, &drawn)) {
                ++differing;
                continue;
            }
            const uint32_t v = screen.At(x, y);
            ++compared;
            // The screen value has red in its high byte and COLORREF has it in the low one:
            // 0xFF8000 becomes RGB(255, 128, 0), which is 0x0080FF.
            if (RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF) != drawn)
                ++differing;
        }
    g_wait.compared = compared;
    g_wait.differing = differing;
    // After 10 seconds the click goes ahead despite a mismatch, so the box still ends and the test
    // reports the count.
    if (differing != 0 && GetTickCount64() - g_wait.started < kWaitMs / 2)
        return; // the desktop may still be drawing its first frames
    KillTimer(hwnd, id);
    const int x = (button.left + button.right) / 2;
    const int y = (button.top + button.bottom) / 2;
    g_wait.clicked =
        RunChild({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"}, kWaitMs) == 0;
}

} // namespace

TEST(PleaseWaitDesktop, ShowsOnTheScreenAndCancelEndsIt)
{
    NUBO_REQUIRE_DESKTOP();
    InstallWindowResourceProviders();
    RegisterTestClass(u"WaitOwner", DefWindowProcW);
    HWND owner = CreateTestWindow(u"WaitOwner", WS_OVERLAPPEDWINDOW, 10, 10, 200, 150);
    ShowWindow(owner, SW_SHOWNORMAL);
    // Set before the timer starts, because the callback measures both of its time limits from it.
    g_wait.started = GetTickCount64();
    SetTimer(owner, kWatchTimer, 100, WatchPleaseWait);
    CZR_ProgressHUD hud;
    hud.GetDialog().SetCancelEnabled(true);
    CZR_ProgressHUD::RUN_PARAMS params;
    params.owner = owner;
    EXPECT_TRUE(hud.Run(params));
    KillTimer(owner, kWatchTimer);
    EXPECT_TRUE(g_wait.clicked);
    EXPECT_GT(g_wait.compared, 100);
    EXPECT_EQ(g_wait.differing, 0) << "the screen differs from the box's own drawing";
    EXPECT_EQ(hud.GetDialog().GetEndResult(), IDCANCEL);
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

} // namespace unity_PleaseWaitDesktopTest
