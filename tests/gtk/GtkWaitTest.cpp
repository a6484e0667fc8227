// Waiting for work on the desktop: GLib's sources, the window system's wake-up descriptor, watched
// sockets and timers all end the same wait.

#include "GtkTestSupport.h"

#include "platform/window/WindowSystem.h"

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace unity_GtkWaitTest {

using namespace gtktest;

namespace {

constexpr UINT kSocketMessage = WM_USER + 7;
constexpr UINT kPosted = WM_USER + 8;

using Clock = std::chrono::steady_clock;

long ElapsedMs(Clock::time_point since)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// GetMessageW blocks in the back end's wait; the watchdog makes sure a broken wait fails the test
// instead of hanging it.
bool GetOneMessage(MSG& msg, int timeoutMs)
{
    UINT_PTR watchdog = SetTimer(nullptr, 0, static_cast<UINT>(timeoutMs), nullptr);
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    KillTimer(nullptr, watchdog);
    return got && !(msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == watchdog);
}

} // namespace

TEST(GtkWait, PostsFromOtherThreadsSocketsAndTimersEndTheWait)
{
    NUBO_REQUIRE_DESKTOP();
    ASSERT_TRUE(RegisterTestClass(u"GtkWaitWindow", DefWindowProcW));
    HWND hwnd = CreateTestWindow(u"GtkWaitWindow", WS_POPUP, 0, 0, 10, 10);
    ASSERT_TRUE(hwnd);
    PumpFor(50);

    // Another thread posts while this one waits.
    auto start = Clock::now();
    std::thread poster([hwnd] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        PostMessageW(hwnd, kPosted, 1, 2);
    });
    MSG msg;
    bool got = GetOneMessage(msg, 5000);
    poster.join();
    ASSERT_TRUE(got) << "the post never woke the wait";
    EXPECT_EQ(msg.message, kPosted);
    EXPECT_GE(ElapsedMs(start), 90);

    // A watched socket becomes readable.
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    ASSERT_EQ(WSAAsyncSelect(pair[0], hwnd, kSocketMessage, FD_READ), 0);
    std::thread writer([fd = pair[1]] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ssize_t n = write(fd, "x", 1);
        (void)n;
    });
    got = GetOneMessage(msg, 5000);
    writer.join();
    ASSERT_TRUE(got) << "the socket never woke the wait";
    EXPECT_EQ(msg.message, kSocketMessage);
    EXPECT_EQ(static_cast<int>(msg.wParam), pair[0]);
    WSAAsyncSelect(pair[0], hwnd, 0, 0);
    close(pair[0]);
    close(pair[1]);

    // A window's timer, on the real clock.
    start = Clock::now();
    SetTimer(hwnd, 5, 150, nullptr);
    got = GetOneMessage(msg, 5000);
    KillTimer(hwnd, 5);
    ASSERT_TRUE(got);
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.wParam, 5u);
    EXPECT_GE(ElapsedMs(start), 140);
    DestroyWindow(hwnd);
}

} // namespace unity_GtkWaitTest
