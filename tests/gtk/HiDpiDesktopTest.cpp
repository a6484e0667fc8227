// On a HiDPI screen (GDK_SCALE=2) windows are drawn at the screen's own resolution: text has the
// smooth edges of its real size instead of blocks of four equal pixels, and a click still reaches
// the point under the pointer. The desktop's logical resolution (GDK_DPI_SCALE) sets text sizes.

#include "GtkTestSupport.h"

#include "platform/gtk/GtkDesktop.h"
#include "platform/window/Gdi.h"
#include "platform/window/GdiExtras.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/support/TestSandbox.h"

#include <cstdlib>
#include <string>

namespace unity_HiDpiDesktopTest {

using namespace gtktest;

namespace {

constexpr int kWaitMs = 10000;
constexpr int kScale = 2;
constexpr char16_t kText[] = u"Hamburgefonstiv 0123456789";

POINT g_clicked{-1, -1};

LRESULT TextProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        RECT r{};
        GetClientRect(hwnd, &r);
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        TextOutW(dc, 10, 10, kText, static_cast<int>(std::char_traits<char16_t>::length(kText)));
        SelectObject(dc, old);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_LBUTTONDOWN:
        g_clicked = POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

TEST(HiDpiDesktop, TextIsDrawnAtTheScreensResolutionAndClicksLandWhereThePointerIs)
{
    // GTK reads the scale once, when it opens the display: this needs a test process of its own.
    if (!XDisplayName().empty())
        GTEST_SKIP() << "the desktop of this test process already runs (run the test on its own, as ctest does)";
    ScopedEnvironment scale("GDK_SCALE", "2");
    ScopedEnvironment dpi("GDK_DPI_SCALE", "1.25");
    NUBO_REQUIRE_DESKTOP();
    ASSERT_TRUE(RegisterTestClass(u"HiDpiText", TextProc));
    HWND window = CreateTestWindow(u"HiDpiText", WS_OVERLAPPEDWINDOW, 30, 40, 300, 120);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    ASSERT_EQ(GtkWindowScale(window), kScale);

    // 96 dpi times GDK_DPI_SCALE, as GTK sizes its own text; the dialog font follows.
    HDC screenDc = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screenDc, LOGPIXELSY), 120);
    ReleaseDC(nullptr, screenDc);
    LOGFONTW gui{};
    ASSERT_NE(GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(gui), &gui), 0);
    EXPECT_EQ(gui.lfHeight, -MulDiv(8, 120, 72));

    // The screen of the server has twice the window system's pixels each way.
    const SIZE logical{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    ScreenImage shot;
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    auto device = [&](int x, int y) { return shot.At((origin.x + x) * kScale, (origin.y + y) * kScale); };
    ASSERT_TRUE(PumpUntil(
        [&] {
            return CaptureScreen(shot) && shot.width == logical.cx * kScale && device(290, 110) == 0xFFFFFF &&
                   device(12, 20) != 0xFFFFFF;
        },
        kWaitMs))
        << "the window is not on the screen at twice its size (" << shot.width << " wide for " << logical.cx << ")";

    // Over the text: blocks of 2x2 device pixels that touch ink. A picture drawn at the window's
    // pixels and doubled has all four equal in every one; drawn at the screen's, the edges differ.
    int inked = 0, uneven = 0;
    for (int y = 4; y < 40; ++y)
        for (int x = 4; x < 290; ++x) {
            const int dx = (origin.x + x) * kScale, dy = (origin.y + y) * kScale;
            const uint32_t a = shot.At(dx, dy), b = shot.At(dx + 1, dy), c = shot.At(dx, dy + 1),
                           d = shot.At(dx + 1, dy + 1);
            if (a == 0xFFFFFF && b == 0xFFFFFF && c == 0xFFFFFF && d == 0xFFFFFF)
                continue;
            ++inked;
            uneven += !(a == b && a == c && a == d);
        }
    ASSERT_GT(inked, 200) << "no text on the screen";
    EXPECT_GT(uneven, inked / 4) << "the text is made of 2x2 blocks (" << uneven << " of " << inked << " uneven)";

    // A click at a device pixel reaches the window at the window system's point under it.
    for (POINT at : {POINT{150, 60}, POINT{7, 95}}) {
        g_clicked = POINT{-1, -1};
        const std::string x = std::to_string((origin.x + at.x) * kScale + 1);
        const std::string y = std::to_string((origin.y + at.y) * kScale + 1);
        ASSERT_EQ(RunChild({"xdotool", "mousemove", x, y, "click", "1"}, kWaitMs, nullptr, {}, true), 0);
        EXPECT_TRUE(PumpUntil([&] { return g_clicked.x >= 0; }, kWaitMs));
        EXPECT_EQ(g_clicked.x, at.x);
        EXPECT_EQ(g_clicked.y, at.y);
    }
    DestroyWindow(window);
}

} // namespace unity_HiDpiDesktopTest
