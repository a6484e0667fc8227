/*
 * Runs the monitor and enabling helpers against a headless back end, expecting a usable work area
 * and a real window switched off and on again.
 */
#include "platform/window/WindowHelpers.h"

#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowSystem.h"

#include <gtest/gtest.h>

namespace unity_WindowHelpersTest {

TEST(WindowHelpers, WorkAreaAndEnablingGoThroughTheWindowSystem)
{
    UseHeadlessBackend();
    RECT area{};
    ASSERT_TRUE(GetMonitorWorkArea(area, nullptr));
    EXPECT_EQ(area.left, 0);
    EXPECT_GT(area.right, 0);
    EXPECT_GT(area.bottom, 0);

    HWND window = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // The second argument is the wanted state, and the result is true for both 0 and 1, so it says
    // nothing about that state.
    EXPECT_TRUE(EnableThreadWindowProc(window, 0));
    EXPECT_FALSE(IsWindowEnabled(window));
    EXPECT_TRUE(EnableThreadWindowProc(window, 1));
    EXPECT_TRUE(IsWindowEnabled(window));
    DestroyWindow(window);
    ResetWindowSystemForTesting();
}

} // namespace unity_WindowHelpersTest
