// "SCROLLBAR" controls and the scroll bars in a window's frame: the WM_HSCROLL / WM_VSCROLL codes
// of arrows, track, thumb and keys, repeating while held, and the scroll-bar info calls.

#include "ControlsBasicTestSupport.h"

namespace unity_ControlsScrollTest {

using namespace wintest;

namespace {

using Moves = std::vector<std::pair<WORD, int>>;

// A parent that moves its scroll bars the way scrolling views do, so the tests see positions
// change: a line is 1, a page 10.
LRESULT ScrollerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_VSCROLL || message == WM_HSCROLL) {
        // Logged before anything moves, so the tests see the codes in the order they arrived,
        // including those that change no position.
        Log().push_back(Logged{hwnd, message, wParam, lParam});
        // A scroll bar control passes its own handle in lParam, while a frame bar passes 0. That
        // decides which window and which bar are read and moved below.
        auto bar = reinterpret_cast<HWND>(lParam);
        int which = bar ? SB_CTL : (message == WM_VSCROLL ? SB_VERT : SB_HORZ);
        HWND target = bar ? bar : hwnd;
        SCROLLINFO si;
        si.fMask = SIF_ALL;
        GetScrollInfo(target, which, &si);
        int pos = si.nPos;
        switch (LOWORD(wParam)) {
        case SB_LINEUP:
            pos -= 1;
            break;
        case SB_LINEDOWN:
            pos += 1;
            break;
        case SB_PAGEUP:
            pos -= 10;
            break;
        case SB_PAGEDOWN:
            pos += 10;
            break;
        case SB_TOP:
            pos = si.nMin;
            break;
        case SB_BOTTOM:
            pos = si.nMax;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // The track position is read from the bar because the message has just 16 bits for it
            // in the high word of wParam.
            pos = si.nTrackPos;
            break;
        default:
            // SB_ENDSCROLL ends up here: it marks the end of an action and moves nothing.
            return 0;
        }
        // The sum may lie outside the range, such as -1 after a line up from 0. SetScrollPos
        // brings it back within the limits.
        SetScrollPos(target, which, pos, TRUE);
        return 0;
    }
    return RecordingProc(hwnd, message, wParam, lParam);
}

// Gives the tests a top-level window that answers scroll messages by really moving its bars, and
// helpers to add a control to it and to work the mouse on it. SetUp and Bar both end by clearing
// the log, so a test reads just the messages of its own actions.
class Scroll : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        WNDCLASSEXW wc;
        wc.lpfnWndProc = ScrollerProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
        wc.lpszClassName = u"SCROLLER";
        RegisterClassExW(&wc);
        scroller = CreateWindowExW(0, u"SCROLLER", u"Scroller", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 300,
                                   nullptr, nullptr, nullptr, nullptr);
        PumpMessagesUntilIdle();
        ClearLog();
    }

    HWND Bar(DWORD style, int min, int max, UINT page, int pos)
    {
        // SBS_HORZ is 0 and cannot be tested for, so a bar without SBS_VERT counts as horizontal.
        // The size follows: 17 by 200 standing, 200 by 17 lying.
        bool vertical = style & SBS_VERT;
        HWND b =
            CreateWindowExW(0, u"SCROLLBAR", u"", WS_CHILD | WS_VISIBLE | style, 20, 20, vertical ? 17 : 200,
                            vertical ? 200 : 17, scroller, reinterpret_cast<HMENU>(intptr_t{400}), nullptr, nullptr);
        SCROLLINFO si;
        // Range, page and position go in with one call, so the position is limited by the new
        // range and not by the one the control was created with.
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = min;
        si.nMax = max;
        si.nPage = page;
        si.nPos = pos;
        SetScrollInfo(b, SB_CTL, &si, TRUE);
        PumpMessagesUntilIdle();
        ClearLog();
        return b;
    }

    // Presses, moves and releases at screen points, and handles messages just once at the end. A
    // test that has to look at the bar during a drag sends the mouse steps itself.
    void Hold(POINT screen, std::initializer_list<POINT> moves = {})
    {
        // Keeps the press from pairing with the previous one as a double click.
        headless->AdvanceClock(1000);
        headless->MouseDown(screen);
        for (POINT m : moves)
            headless->MoveMouse(m);
        // The button goes up where the last move ended, or at the starting point when there were
        // no moves.
        headless->MouseUp(moves.size() ? *(moves.end() - 1) : screen);
        PumpMessagesUntilIdle();
    }

    POINT Screen(HWND hwnd, POINT client)
    {
        ClientToScreen(hwnd, &client);
        return client;
    }

    HWND scroller = nullptr;
};

TEST_F(Scroll, ArrowsAndTrackSendLinesAndPages)
{
    HWND bar = Bar(SBS_VERT, 0, 100, 10, 0);
    // The bar is 200 high with an arrow of 17 at its lower end, from 183 on, so y 195 is on that
    // arrow.
    Hold(Screen(bar, POINT{8, 195}));
    // The second value is the position in the message. It is 0 here because just the thumb codes
    // carry one.
    EXPECT_EQ(Scrolls(scroller, WM_VSCROLL), (Moves{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));
    EXPECT_EQ(Messages(scroller, WM_VSCROLL)[0].lParam, reinterpret_cast<LPARAM>(bar)) << "the control names itself";
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 1);
    ClearLog();
    // Below the thumb and above the lower arrow, so a page is scrolled: from 1 to 1 + 10 = 11.
    Hold(Screen(bar, POINT{8, 150}));
    EXPECT_EQ(Scrolls(scroller, WM_VSCROLL), (Moves{{SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}}));
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 11);
    ClearLog();
    Hold(Screen(bar, POINT{8, 5}));
    EXPECT_EQ(Scrolls(scroller, WM_VSCROLL), (Moves{{SB_LINEUP, 0}, {SB_ENDSCROLL, 0}}));

    HWND across = Bar(SBS_HORZ, 0, 10, 0, 0);
    // Both bars start at the same corner of the parent. The first is just 17 wide, so x 195 hits
    // the new one alone.
    Hold(Screen(across, POINT{195, 8}));
    EXPECT_EQ(Scrolls(scroller, WM_HSCROLL), (Moves{{SB_LINERIGHT, 0}, {SB_ENDSCROLL, 0}}));
}

TEST_F(Scroll, AHeldArrowRepeats)
{
    HWND bar = Bar(SBS_VERT, 0, 100, 10, 0);
    headless->AdvanceClock(1000);
    headless->MouseDown(Screen(bar, POINT{8, 195}));
    PumpMessagesUntilIdle();
    // The first repeat comes after a longer wait than the following ones: 300 ms bring the second
    // line and 50 ms more the third.
    headless->AdvanceClock(300);
    PumpMessagesUntilIdle();
    headless->AdvanceClock(50);
    PumpMessagesUntilIdle();
    headless->MouseUp(Screen(bar, POINT{8, 195}));
    PumpMessagesUntilIdle();
    // Half a second after the release would be enough for more repeats, so the expected list also
    // shows that letting go stops them.
    headless->AdvanceClock(500);
    PumpMessagesUntilIdle();
    EXPECT_EQ(Scrolls(scroller, WM_VSCROLL),
              (Moves{{SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 3);
}

TEST_F(Scroll, TheThumbTracksAndLandsWhereItIsLetGo)
{
    HWND bar = Bar(SBS_VERT, 0, 100, 10, 0);
    // Arrows 17 high at both ends leave a track of 166; the thumb (a tenth of the range) starts at 17.
    POINT grab = Screen(bar, POINT{8, 25});
    POINT middle = Screen(bar, POINT{8, 60});
    POINT end = Screen(bar, POINT{8, 100});
    headless->AdvanceClock(1000);
    headless->MouseDown(grab);
    // Messages are handled after the press and after the first move, so that the drag reports
    // separate steps and the track position can be read while the button is still down.
    PumpMessagesUntilIdle();
    headless->MoveMouse(middle);
    PumpMessagesUntilIdle();
    SCROLLINFO si;
    si.fMask = SIF_POS | SIF_TRACKPOS;
    GetScrollInfo(bar, SB_CTL, &si);
    EXPECT_GT(si.nTrackPos, 0) << "tracking";
    headless->MoveMouse(end);
    headless->MouseUp(end);
    PumpMessagesUntilIdle();
    Moves moves = Scrolls(scroller, WM_VSCROLL);
    // At least two SB_THUMBTRACK codes, then SB_THUMBPOSITION and SB_ENDSCROLL. The indexes used
    // below rely on that many.
    ASSERT_GE(moves.size(), 4u);
    EXPECT_EQ(moves[0].first, SB_THUMBTRACK);
    EXPECT_LT(moves[0].second, moves[1].second);
    EXPECT_EQ(moves[moves.size() - 2].first, SB_THUMBPOSITION);
    int landed = moves[moves.size() - 2].second;
    // The thumb moves 75 pixels. Its free way is 166 - 17 = 149 and the highest position is 100 -
    // 10 + 1 = 91, so 75 * 91 / 149 gives 45, with 2 allowed for rounding.
    EXPECT_NEAR(landed, (100 - 25) * 91 / 149, 2);
    EXPECT_EQ(moves.back().first, SB_ENDSCROLL);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), landed);
}

// The window procedure leaves the position here for the test to read; -1 means that no release of
// the thumb was seen.
int g_trackAtThumbPosition = -1;

// Moves the bar only when the thumb is let go, reading where from the track position.
LRESULT ThumbOnlyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // SB_THUMBTRACK is passed on to the default procedure, so the bar's position stays put during
    // the drag and the track position is the one source for where the thumb went.
    if (message == WM_VSCROLL && LOWORD(wParam) == SB_THUMBPOSITION) {
        SCROLLINFO si;
        si.fMask = SIF_TRACKPOS;
        GetScrollInfo(hwnd, SB_VERT, &si);
        g_trackAtThumbPosition = si.nTrackPos;
        SetScrollPos(hwnd, SB_VERT, si.nTrackPos, TRUE);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST_F(Scroll, TheTrackPositionIsReadableWhenTheThumbIsLetGo)
{
    g_trackAtThumbPosition = -1;
    WNDCLASSEXW wc;
    wc.lpfnWndProc = ThumbOnlyProc;
    wc.lpszClassName = u"THUMBONLY";
    RegisterClassExW(&wc);
    HWND w = CreateWindowExW(0, u"THUMBONLY", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 100, 200, 200, nullptr,
                             nullptr, nullptr, nullptr);
    // The window was created without WS_VSCROLL; giving it a range is what brings up the bar.
    SetScrollRange(w, SB_VERT, 0, 100, TRUE);
    PumpMessagesUntilIdle();
    RECT wr, client;
    GetWindowRect(w, &wr);
    GetClientRect(w, &client);
    // Eight pixels right of the client area is the middle of the bar, and 17 + 3 below the top is
    // just past the upper arrow, on the thumb of a bar at 0.
    POINT from{wr.left + client.right + 8, wr.top + 17 + 3};
    Hold(from, {POINT{from.x, from.y + 50}});
    EXPECT_GT(g_trackAtThumbPosition, 0);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), g_trackAtThumbPosition);
    SCROLLINFO si;
    si.fMask = SIF_TRACKPOS;
    GetScrollInfo(w, SB_VERT, &si);
    EXPECT_EQ(si.nTrackPos, g_trackAtThumbPosition) << "after the drag the track position is the position";
    // This window is the test's own and not the fixture's scroller, so it is destroyed here.
    DestroyWindow(w);
}

TEST_F(Scroll, KeysAndMessagesOfTheControl)
{
    HWND bar = Bar(SBS_VERT | WS_TABSTOP, 0, 50, 0, 45);
    SetFocus(bar);
    // ScrollerProc moves the bar from 45 to 46 for Down, and End then takes it to the maximum of
    // 50.
    Press(VK_DOWN);
    Press(VK_END);
    EXPECT_EQ(Scrolls(scroller, WM_VSCROLL),
              (Moves{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}, {SB_BOTTOM, 0}, {SB_ENDSCROLL, 0}}));
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50);

    EXPECT_EQ(SendMessageW(bar, SBM_SETPOS, 70, TRUE), 50) << "answers the old position";
    EXPECT_EQ(SendMessageW(bar, SBM_GETPOS, 0, 0), 50) << "kept within the range";
    // The position was 50. The new range of 10 to 20 does not contain it, so it is pulled back to
    // 20 without being set.
    SendMessageW(bar, SBM_SETRANGE, 10, 20);
    int lo = 0, hi = 0;
    SendMessageW(bar, SBM_GETRANGE, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
    EXPECT_EQ(lo, 10);
    EXPECT_EQ(hi, 20);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 20);

    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = 99;
    si.nPage = 20;
    si.nPos = 95;
    // The highest position is the one that shows the last full page: 99 - 20 + 1 = 80, so 95 is
    // cut to that.
    EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &si, TRUE), 80) << "the last page starts at 80";

    // A disabled arrow does nothing.
    EnableScrollBar(bar, SB_CTL, ESB_DISABLE_DOWN);
    ClearLog();
    // The same point on the lower arrow that scrolls a line in the other tests.
    Hold(Screen(bar, POINT{8, 195}));
    EXPECT_TRUE(Scrolls(scroller, WM_VSCROLL).empty());
}

TEST_F(Scroll, FrameScrollBarsShowWhenThereIsSomethingToScroll)
{
    // The client size is kept from before the bar exists, to measure how much width the bar takes
    // away.
    RECT before;
    GetClientRect(scroller, &before);
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    EXPECT_FALSE(GetScrollInfo(scroller, SB_VERT, &si)) << "no bar yet";

    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = 99;
    si.nPage = 20;
    si.nPos = 200;
    EXPECT_EQ(SetScrollInfo(scroller, SB_VERT, &si, TRUE), 80);
    EXPECT_TRUE(GetWindowLongPtrW(scroller, GWL_STYLE) & WS_VSCROLL);
    RECT after;
    GetClientRect(scroller, &after);
    EXPECT_EQ(after.right, before.right - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_FALSE(Messages(scroller, WM_SIZE).empty()) << "the client area shrank";
    // The call answers the position before the change, which confirms that the 200 asked for was
    // stored as 80.
    EXPECT_EQ(SetScrollPos(scroller, SB_VERT, 10, TRUE), 80);
    int lo = -1, hi = -1;
    EXPECT_TRUE(GetScrollRange(scroller, SB_VERT, &lo, &hi));
    EXPECT_EQ(hi, 99);

    // Everything fits: the bar goes, unless asked to stay (disabled).
    si.fMask = SIF_PAGE;
    // The range 0 to 99 has 100 positions, so a page of 100 covers it and nothing is left to
    // scroll.
    si.nPage = 100;
    SetScrollInfo(scroller, SB_VERT, &si, TRUE);
    EXPECT_FALSE(GetWindowLongPtrW(scroller, GWL_STYLE) & WS_VSCROLL);
    // The page stays at 100. SIF_DISABLENOSCROLL alone makes the difference, and it brings back
    // the bar that was just removed.
    si.fMask = SIF_PAGE | SIF_DISABLENOSCROLL;
    SetScrollInfo(scroller, SB_VERT, &si, TRUE);
    EXPECT_TRUE(GetWindowLongPtrW(scroller, GWL_STYLE) & WS_VSCROLL);
    EXPECT_TRUE(ShowScrollBar(scroller, SB_HORZ, TRUE));
    EXPECT_TRUE(GetWindowLongPtrW(scroller, GWL_STYLE) & WS_HSCROLL);
    EXPECT_TRUE(ShowScrollBar(scroller, SB_BOTH, FALSE));
    EXPECT_FALSE(GetWindowLongPtrW(scroller, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL));
    // Without a window there is no frame bar to set, and the call reports failure.
    EXPECT_FALSE(SetScrollRange(nullptr, SB_VERT, 0, 1, TRUE));
}

TEST_F(Scroll, FrameScrollBarsAreClickedAndDragged)
{
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = 99;
    si.nPage = 20;
    si.nPos = 0;
    SetScrollInfo(scroller, SB_VERT, &si, TRUE);
    PumpMessagesUntilIdle();
    RECT wr;
    GetWindowRect(scroller, &wr);
    RECT client;
    GetClientRect(scroller, &client);
    // A frame bar lies outside the client area, so the point is worked out from the window's
    // corner: 8 pixels in from the right edge and 8 above the bottom of the client area, on the
    // lower arrow.
    POINT downArrow{wr.right - 8, wr.top + client.bottom - 8};
    Hold(downArrow);
    EXPECT_EQ(Scrolls(scroller, WM_VSCROLL), (Moves{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));
    EXPECT_EQ(Messages(scroller, WM_VSCROLL)[0].lParam, 0) << "a frame bar reports with lParam 0";
    EXPECT_EQ(GetScrollPos(scroller, SB_VERT), 1);
    EXPECT_TRUE(Messages(scroller, WM_LBUTTONUP).empty()) << "the window never sees the press";

    // The thumb, just below the upper arrow, can be dragged.
    POINT thumb{client.right + 8, 17 + 10};
    // Drops the codes of the arrow click, so the drag's first code is at the front of the list.
    ClearLog();
    POINT from{wr.left + thumb.x, wr.top + thumb.y};
    POINT to{from.x, from.y + 60};
    Hold(from, {to});
    Moves moves = Scrolls(scroller, WM_VSCROLL);
    ASSERT_GE(moves.size(), 3u);
    EXPECT_EQ(moves.front().first, SB_THUMBTRACK);
    EXPECT_EQ(moves[moves.size() - 2].first, SB_THUMBPOSITION);
    // The window is 300 high, so the track is at most 300 - 34 = 266 and the thumb, a fifth of it,
    // about 53. Moving 60 of the remaining 213 pixels over 80 positions gives about 22, and a
    // shorter track gives more.
    EXPECT_GT(GetScrollPos(scroller, SB_VERT), 20);
}

} // namespace

} // namespace unity_ControlsScrollTest
