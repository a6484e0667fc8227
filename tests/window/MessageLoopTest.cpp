// Send versus post, queue order, timers on the virtual clock, quit, hooks, other threads, sockets.

#include "WindowTestSupport.h"

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace unity_MessageLoopTest {

using namespace wintest;

namespace {

// Checks in which order, on which thread and how often messages reach a window. The usual path is
// to create a window, pump until idle so that creation traffic is gone, clear the shared log,
// cause something, pump again and compare the log. Timers run on a virtual clock that the tests
// move with AdvanceClock or Sleep. Where another thread takes part, the test keeps this thread's
// loop running until that thread has been served, and joins it before checking.
class MessageLoop : public WindowTest {};

// Returns the window's logged messages in the order they were handled, leaving out system messages
// below WM_USER except timers and paints, so activation or sizing does not disturb the
// comparisons.
std::vector<UINT> UserMessages(HWND w)
{
    std::vector<UINT> out;
    for (const Logged& l : Log())
        if (l.hwnd == w && (l.message >= WM_USER || l.message == WM_TIMER || l.message == WM_PAINT))
            out.push_back(l.message);
    return out;
}

TEST_F(MessageLoop, SendRunsNowAndPostWaitsForTheLoop)
{
    HWND w = TopLevel(u"w", 0, 0, 50, 50, WS_POPUP);
    PumpMessagesUntilIdle();
    Log().clear();
    PostMessageW(w, WM_USER + 1, 0, 0);
    PostMessageW(w, WM_USER + 2, 0, 0);
    // A send calls the window procedure directly, so it is logged ahead of the two messages
    // already waiting in the queue.
    EXPECT_EQ(SendMessageW(w, WM_USER + 3, 0, 0), 0);
    EXPECT_EQ(UserMessages(w), (std::vector<UINT>{WM_USER + 3}));
    PumpMessagesUntilIdle();
    EXPECT_EQ(UserMessages(w), (std::vector<UINT>{WM_USER + 3, WM_USER + 1, WM_USER + 2}));
}

TEST_F(MessageLoop, PostedMessagesComeBeforePaintAndPaintBeforeTimers)
{
    HWND w = TopLevel(u"w", 0, 0, 50, 50, WS_POPUP | WS_VISIBLE);
    PumpMessagesUntilIdle();
    Log().clear();
    // Timer, paint and post are all due before the first peek, and the post is made last. The
    // order seen is therefore the queue's priority and not the order of arrival.
    SetTimer(w, 1, 10, nullptr);
    headless->AdvanceClock(10);
    InvalidateRect(w, nullptr, TRUE);
    PostMessageW(w, WM_USER, 0, 0);
    // The recording class lets DefWindowProc paint; record WM_PAINT by hand through a peek.
    MSG msg;
    std::vector<UINT> order;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        order.push_back(msg.message);
        DispatchMessageW(&msg);
        if (msg.message == WM_TIMER)
            KillTimer(w, 1);
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_PAINT, WM_TIMER}));
}

TEST_F(MessageLoop, TimersFollowTheVirtualClockAndDoNotPileUp)
{
    HWND w = TopLevel(u"w", 0, 0, 50, 50, WS_POPUP);
    PumpMessagesUntilIdle();
    Log().clear();
    ASSERT_NE(SetTimer(w, 7, 100, nullptr), 0u);
    // Tests the edge of the period: at 99 of 100 ms nothing is due, and one more millisecond makes
    // the timer fire.
    headless->AdvanceClock(99);
    PumpMessagesUntilIdle();
    EXPECT_TRUE(Messages(w, WM_TIMER).empty());
    headless->AdvanceClock(1);
    PumpMessagesUntilIdle();
    auto fired = Messages(w, WM_TIMER);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].wParam, 7u);
    // A long stall gives one WM_TIMER, not one per period missed.
    headless->AdvanceClock(1000);
    PumpMessagesUntilIdle();
    // The log is not cleared between steps, so the counts add up: ten missed periods raise the
    // total from 1 to 2.
    EXPECT_EQ(Messages(w, WM_TIMER).size(), 2u);
    // Sleep moves the virtual clock too.
    Sleep(100);
    PumpMessagesUntilIdle();
    EXPECT_EQ(Messages(w, WM_TIMER).size(), 3u);
    EXPECT_TRUE(KillTimer(w, 7));
    // The first call removed the timer, so a second finds nothing to stop.
    EXPECT_FALSE(KillTimer(w, 7));
    headless->AdvanceClock(1000);
    PumpMessagesUntilIdle();
    EXPECT_EQ(Messages(w, WM_TIMER).size(), 3u);
}

// Global because a timer procedure gets no pointer to the caller's data.
int g_timerProcCalls = 0;
void CountingTimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    ++g_timerProcCalls;
}

TEST_F(MessageLoop, TimerProceduresRunAndForgedTimerMessagesDoNot)
{
    g_timerProcCalls = 0;
    // Without a window the id passed in is not used; the returned one is needed to stop the timer.
    UINT_PTR id = SetTimer(nullptr, 0, 50, CountingTimerProc);
    ASSERT_NE(id, 0u);
    headless->AdvanceClock(50);
    PumpMessagesUntilIdle();
    EXPECT_EQ(g_timerProcCalls, 1);
    // A posted WM_TIMER naming a procedure is not a timer: nothing runs.
    HWND w = TopLevel(u"w", 0, 0, 50, 50, WS_POPUP);
    MSG forged{};
    forged.hwnd = w;
    forged.message = WM_TIMER;
    forged.wParam = 99;
    // A genuine timer message carries its procedure in lParam, so this one looks right but matches
    // no timer that was set.
    forged.lParam = reinterpret_cast<LPARAM>(&CountingTimerProc);
    DispatchMessageW(&forged);
    EXPECT_EQ(g_timerProcCalls, 1);
    KillTimer(nullptr, id);
}

TEST_F(MessageLoop, QuitComesAfterThePostedMessagesAndEndsGetMessage)
{
    HWND w = TopLevel(u"w", 0, 0, 50, 50, WS_POPUP);
    PumpMessagesUntilIdle();
    Log().clear();
    // Posted first yet delivered last: the quit request is held back until the posted messages
    // have been taken.
    PostQuitMessage(3);
    PostMessageW(w, WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER);
    // GetMessageW returns zero for WM_QUIT but still fills in the message, whose wParam is the
    // exit code.
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
}

HHOOK g_hook = nullptr;
// lParam points to the very message the loop is about to receive, so writing to it changes what
// gets dispatched. Negative codes must be passed on untouched.
LRESULT SwallowUserPlusOne(int code, WPARAM wParam, LPARAM lParam)
{
    auto* msg = reinterpret_cast<MSG*>(lParam);
    if (code >= 0 && msg->message == WM_USER + 1)
        *msg = MSG{}; // turned into a null message, as the accelerator hook of modal dialogs does
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

TEST_F(MessageLoop, GetMessageHooksSeeAndMayRewriteEveryMessage)
{
    HWND w = TopLevel(u"w", 0, 0, 50, 50, WS_POPUP);
    PumpMessagesUntilIdle();
    g_hook = SetWindowsHookExW(WH_GETMESSAGE, SwallowUserPlusOne, nullptr, GetCurrentThreadId());
    ASSERT_NE(g_hook, nullptr);
    EXPECT_EQ(SetWindowsHookExW(WH_GETMESSAGE, SwallowUserPlusOne, nullptr, GetCurrentThreadId() + 1000), nullptr)
        << "hooks are for the calling thread only";
    Log().clear();
    PostMessageW(w, WM_USER + 1, 0, 0);
    PostMessageW(w, WM_USER + 2, 0, 0);
    PumpMessagesUntilIdle();
    // The cleared message has a null window, so dispatching it reaches no procedure and only the
    // second post is logged.
    EXPECT_EQ(UserMessages(w), (std::vector<UINT>{WM_USER + 2}));
    EXPECT_TRUE(UnhookWindowsHookEx(g_hook));
    EXPECT_FALSE(UnhookWindowsHookEx(g_hook));
}

TEST_F(MessageLoop, RegisteredMessagesShareOneNameTable)
{
    UINT a = RegisterWindowMessageW(u"Nubo.Private");
    EXPECT_GE(a, 0xC000u);
    // Names are compared without regard to case, so both spellings give one id; an empty name is
    // refused with 0.
    EXPECT_EQ(RegisterWindowMessageW(u"nubo.private"), a);
    EXPECT_NE(RegisterWindowMessageW(u"Nubo.Other"), a);
    EXPECT_EQ(RegisterWindowMessageW(u""), 0u);
}

TEST_F(MessageLoop, OtherThreadsPostAndEndDialogs)
{
    HWND owner = TopLevel(u"owner", 0, 0, 300, 200);
    PumpMessagesUntilIdle();
    std::thread worker;
    // The callback runs while the dialog is up. The worker captures both handles by value because
    // it may outlive the callback and its parameter.
    headless->ScriptDialog(101, [&](HWND dialog) {
        worker = std::thread([owner, dialog]() {
            PostMessageW(owner, WM_USER + 5, 1, 2);
            EndDialog(dialog, 77);
        });
    });
    INT_PTR result = DialogBoxParamW(nullptr, MAKEINTRESOURCEW(101), owner, nullptr, 0);
    // Destroying a std::thread that is still joinable ends the process, so it is joined before any
    // check; the test guards against the script never having started it.
    if (worker.joinable())
        worker.join();
    EXPECT_EQ(result, 77);
    PumpMessagesUntilIdle();
    auto posted = Messages(owner, WM_USER + 5);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].lParam, 2);
}

TEST_F(MessageLoop, SendFromAnotherThreadRunsOnTheWindowsThread)
{
    std::thread::id handlerThread;
    WNDCLASSEXW wc;
    // A lambda without captures converts to the plain function pointer needed here, so the address
    // to write to travels in lParam instead.
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER + 9) {
            *reinterpret_cast<std::thread::id*>(lp) = std::this_thread::get_id();
            // With wParam 1 the answer is 42. It must not be zero, because the loop below reads
            // zero as "not answered yet".
            return 41 + static_cast<LRESULT>(wp);
        }
        return DefWindowProcW(h, m, wp, lp);
    };
    wc.lpszClassName = u"ANSWER";
    RegisterClassExW(&wc);
    HWND answer = CreateWindowExW(0, u"ANSWER", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    std::atomic<LRESULT> got{0};
    std::thread sender([&]() { got = SendMessageW(answer, WM_USER + 9, 1, reinterpret_cast<LPARAM>(&handlerThread)); });
    // A peek serves sends from other threads; the sender is answered from this thread.
    MSG msg;
    // Joining first would deadlock: the sender waits inside SendMessageW until this thread, which
    // created the window, looks at its queue.
    while (got.load() == 0) {
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        std::this_thread::yield();
    }
    sender.join();
    EXPECT_EQ(got, 42);
    EXPECT_EQ(handlerThread, std::this_thread::get_id());
}

TEST_F(MessageLoop, SocketReadinessArrivesAsWindowMessages)
{
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    HWND w = TopLevel(u"w", 0, 0, 50, 50, WS_POPUP);
    PumpMessagesUntilIdle();
    const UINT kSocketMessage = WM_USER + 20;
    ASSERT_EQ(WSAAsyncSelect(fds[0], w, kSocketMessage, FD_READ | FD_CLOSE), 0);
    Log().clear();
    PumpMessagesUntilIdle();
    EXPECT_TRUE(Messages(w, kSocketMessage).empty());
    ASSERT_EQ(write(fds[1], "abc", 3), 3);
    PumpMessagesUntilIdle();
    auto notes = Messages(w, kSocketMessage);
    ASSERT_EQ(notes.size(), 1u);
    // wParam names the socket and the low word of lParam the event.
    EXPECT_EQ(notes[0].wParam, static_cast<WPARAM>(fds[0]));
    EXPECT_EQ(WSAGETSELECTEVENT(notes[0].lParam), FD_READ);
    PumpMessagesUntilIdle();
    EXPECT_EQ(Messages(w, kSocketMessage).size(), 1u) << "unread data is not reported again and again";
    ASSERT_EQ(write(fds[1], "de", 2), 2);
    PumpMessagesUntilIdle();
    EXPECT_EQ(Messages(w, kSocketMessage).size(), 2u) << "more data is reported";
    char buffer[8];
    // Takes both writes, 3 + 2 bytes, so no unread data is left when the other end closes and the
    // next notice is the close.
    ASSERT_EQ(read(fds[0], buffer, sizeof(buffer)), 5);
    close(fds[1]);
    PumpMessagesUntilIdle();
    notes = Messages(w, kSocketMessage);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(WSAGETSELECTEVENT(notes[2].lParam), FD_CLOSE);
    PumpMessagesUntilIdle();
    EXPECT_EQ(Messages(w, kSocketMessage).size(), 3u) << "the close is reported once";
    DestroyWindow(w);
    close(fds[0]);
}

TEST_F(MessageLoop, AFilteredGetMessageDoesNotSpinOnOtherWindowsTimers)
{
    HWND a = TopLevel(u"a", 0, 0, 50, 50, WS_POPUP);
    HWND b = TopLevel(u"b", 0, 0, 50, 50, WS_POPUP);
    PumpMessagesUntilIdle();
    // This timer is due but belongs to window a, so the filtered call on b may neither return it
    // nor keep waking up for it.
    SetTimer(a, 1, 10, nullptr);
    headless->AdvanceClock(10);
    // b's loop cannot take a's timer; it must wait for work instead of spinning on it.
    headless->QueueIdleStep([b]() { PostMessageW(b, WM_USER, 0, 0); });
    MSG msg;
    ASSERT_TRUE(GetMessageW(&msg, b, 0, 0));
    EXPECT_EQ(msg.message, WM_USER);
    KillTimer(a, 1);
}

TEST_F(MessageLoop, MessagesForDestroyedWindowsAreDropped)
{
    HWND w = TopLevel(u"w", 0, 0, 50, 50, WS_POPUP);
    PostMessageW(w, WM_USER, 0, 0);
    DestroyWindow(w);
    // Destroying the window logs messages of its own, so the log is cleared afterwards; what is
    // left to check is the earlier post.
    Log().clear();
    EXPECT_EQ(PumpMessagesUntilIdle(), 0);
    EXPECT_TRUE(Log().empty());
}

} // namespace

} // namespace unity_MessageLoopTest
