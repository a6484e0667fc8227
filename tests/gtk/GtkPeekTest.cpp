// A loop that only peeks (the pump of a long job's progress window) still gets the desktop's
// input and repaints: each peek lets GTK handle what is waiting.

#include "GtkTestSupport.h"

#include "platform/gtk/GtkDesktop.h"
#include "platform/window/WindowSystem.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace unity_GtkPeekTest {

using namespace gtktest;

namespace {

constexpr int kWaitMs = 10000;
constexpr COLORREF kFirstColor = RGB(0x30, 0x90, 0x40);
constexpr COLORREF kSecondColor = RGB(0xC0, 0x40, 0x20);

COLORREF g_fill = kFirstColor;
int g_buttonDowns = 0;
POINT g_downAt{};
int g_peeksInsideHandler = 0;

LRESULT PeekWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        ++g_buttonDowns;
        g_downAt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        return 0;
    case WM_SIZE: {
        // Also sent from the back end's geometry read-back, which GLib dispatches: a peek there
        // must not run GLib again under it, and must still answer.
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
        ++g_peeksInsideHandler;
        break;
    }
    case WM_ERASEBKGND: {
        RECT r{};
        GetClientRect(hwnd, &r);
        HBRUSH brush = CreateSolidBrush(g_fill);
        FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
        DeleteObject(brush);
        return 1;
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

COLORREF ScreenPixel(POINT p)
{
    ScreenImage screen;
    if (!CaptureScreen(screen) || p.x < 0 || p.y < 0 || p.x >= screen.width || p.y >= screen.height)
        return CLR_INVALID;
    uint32_t v = screen.At(p.x, p.y);
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// The classic "pump while working" loop and nothing else: no GetMessage, no WaitMessage. Short
// naps stand in for the work between pumps. True when done answered true before the deadline.
bool PeekOnlyUntil(const std::function<bool()>& done, int timeoutMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace

TEST(GtkPeek, APeekOnlyLoopGetsClicksAndRepaints)
{
    NUBO_REQUIRE_DESKTOP();
    g_fill = kFirstColor;
    g_buttonDowns = 0;
    g_peeksInsideHandler = 0;
    ASSERT_TRUE(RegisterTestClass(u"GtkPeekWindow", PeekWindowProc));
    HWND hwnd = CreateTestWindow(u"GtkPeekWindow", WS_OVERLAPPEDWINDOW, 60, 60, 240, 160);
    ASSERT_TRUE(hwnd);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);
    POINT center{120, 80};
    ClientToScreen(hwnd, &center);
    // Showing the window the usual way; from here on the test only peeks.
    ASSERT_TRUE(PumpUntil(
        [&] {
            center = POINT{120, 80};
            ClientToScreen(hwnd, &center);
            return ScreenPixel(center) == kFirstColor;
        },
        kWaitMs));
    EXPECT_GT(g_peeksInsideHandler, 0) << "the window was never sized from the desktop";

    // A click made on the screen arrives while the loop only peeks.
    Child clicker;
    ASSERT_TRUE(StartChild(
        {"xdotool", "mousemove", "--sync", std::to_string(center.x), std::to_string(center.y), "click", "1"}, clicker));
    bool clicked = PeekOnlyUntil(
        [&] {
            ChildEnded(clicker);
            return g_buttonDowns > 0;
        },
        kWaitMs);
    EXPECT_EQ(WaitChild(clicker, kWaitMs), 0) << clicker.output;
    EXPECT_TRUE(clicked) << "the click never reached a loop that only peeks";
    EXPECT_EQ(g_buttonDowns, 1);
    EXPECT_NEAR(g_downAt.x, 120, 1);
    EXPECT_NEAR(g_downAt.y, 80, 1);

    // New pixels reach the screen too.
    g_fill = kSecondColor;
    InvalidateRect(hwnd, nullptr, TRUE);
    EXPECT_TRUE(PeekOnlyUntil([&] { return ScreenPixel(center) == kSecondColor; }, kWaitMs))
        << "the window did not repaint under a loop that only peeks";

    DestroyWindow(hwnd);
    PumpFor(20);
}

} // namespace unity_GtkPeekTest
