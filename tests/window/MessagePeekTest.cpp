// PeekMessageW lets the back end hand over its pending desktop input before it looks at the queue;
// the headless back end has none, so what a peek answers is unchanged.

#include "WindowTestSupport.h"

#include <functional>
#include <memory>

namespace unity_MessagePeekTest {

using namespace wintest;

namespace {

// A headless back end that plays a desktop: each peek hands over the input waiting "on the screen".
class DesktopLikeBackend : public HeadlessBackend {
public:
    void DispatchPendingEvents() override
    {
        ++dispatches;
        if (pending) {
            std::function<void()> deliver = std::move(pending);
            pending = nullptr;
            deliver();
        }
    }

    int dispatches = 0;
    std::function<void()> pending;
};

class MessagePeek : public WindowTest {
protected:
    // Runs one fixed sequence of peeks and returns what each answered (0 for "nothing").
    std::vector<UINT> PeekSequence()
    {
        HWND a = TopLevel(u"a", 0, 0, 40, 40, WS_POPUP);
        HWND b = TopLevel(u"b", 50, 0, 40, 40, WS_POPUP);
        MSG msg;
        std::vector<UINT> seen;
        auto peek = [&](HWND hwnd, UINT min, UINT max, UINT flags) {
            seen.push_back(PeekMessageW(&msg, hwnd, min, max, flags) ? msg.message : 0);
        };
        peek(nullptr, 0, 0, PM_REMOVE); // empty queue
        PostMessageW(a, WM_USER + 1, 0, 0);
        PostMessageW(b, WM_USER + 2, 0, 0);
        PostMessageW(a, WM_USER + 3, 0, 0);
        peek(nullptr, 0, 0, PM_NOREMOVE); // looks, leaves it
        peek(b, 0, 0, PM_REMOVE); // window filter skips a's
        peek(nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE); // range filter skips the first
        peek(nullptr, 0, 0, PM_REMOVE);
        peek(nullptr, 0, 0, PM_REMOVE);
        PostQuitMessage(4);
        peek(nullptr, 0, 0, PM_REMOVE);
        peek(nullptr, 0, 0, PM_REMOVE);
        DestroyWindow(a);
        DestroyWindow(b);
        return seen;
    }
};

TEST_F(MessagePeek, AnswersDoNotDependOnTheBackEndsDispatching)
{
    const std::vector<UINT> expected{0, WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_USER + 1, 0, WM_QUIT, 0};
    EXPECT_EQ(PeekSequence(), expected);

    auto backend = std::make_unique<DesktopLikeBackend>();
    DesktopLikeBackend& desktop = *backend;
    SetWindowBackend(std::move(backend));
    headless = &desktop;
    EXPECT_EQ(PeekSequence(), expected);
    EXPECT_EQ(desktop.dispatches, static_cast<int>(expected.size())) << "every peek lets the back end run first";
}

TEST_F(MessagePeek, InputTheBackEndDeliversDuringAPeekIsSeenByThatPeek)
{
    auto backend = std::make_unique<DesktopLikeBackend>();
    DesktopLikeBackend& desktop = *backend;
    SetWindowBackend(std::move(backend));
    headless = &desktop;
    HWND w = TopLevel(u"w", 0, 0, 50, 50, WS_POPUP | WS_VISIBLE);
    PumpMessagesUntilIdle();
    Log().clear();

    // The loop a long job pumps while it works: nothing but peeks.
    desktop.pending = [&] { desktop.Click(w, POINT{10, 10}); };
    MSG msg;
    std::vector<UINT> buttons;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONUP)
            buttons.push_back(msg.message);
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    EXPECT_EQ(buttons, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    ASSERT_EQ(Messages(w, WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(Messages(w, WM_LBUTTONDOWN)[0].lParam, MAKELPARAM(10, 10));

    // PumpMessagesUntilIdle peeks too.
    desktop.pending = [&] { PostMessageW(w, WM_USER + 9, 0, 0); };
    PumpMessagesUntilIdle();
    EXPECT_EQ(Messages(w, WM_USER + 9).size(), 1u);
}

} // namespace

} // namespace unity_MessagePeekTest
