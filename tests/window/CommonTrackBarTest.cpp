// The trackbar: its range and position messages, and the WM_HSCROLL / WM_VSCROLL requests that
// keys, drags, page clicks and the wheel send.

#include "CommonControlsTestSupport.h"

namespace unity_CommonTrackBarTest {

using namespace wintest;

namespace {

// Drives a trackbar window with messages and simulated input, then compares its position with the
// scroll requests its parent heard. MakeTrackBar supplies the control, and the tests pump messages
// after keys and mouse actions so that the results are in before they check. Requests reads the
// log shared through the base class and keeps one scroll message at a time, in order of arrival.
// The tests can therefore compare whole sequences, such as a line request followed by the end of
// the move.
class TrackBar : public CommonControlTest {
protected:
    HWND MakeTrackBar(HWND parent, DWORD style = TBS_AUTOTICKS | WS_TABSTOP, int w = 216, int h = 30)
    {
        HWND t = Control(parent, TRACKBAR_CLASSW, 7, style, 10, 10, w, h);
        // The numbers in the tests rest on this range: 0 to 50 gives a page of 10, so five pages
        // lead from one end to the other.
        SendMessageW(t, TBM_SETRANGE, TRUE, MAKELPARAM(0, 50));
        return t;
    }

    std::vector<std::pair<UINT, UINT_PTR>> Requests(UINT message = WM_HSCROLL) const
    {
        // The second half of a pair is the logged id. It holds the position for thumb requests,
        // such as 50 at the end of a drag, and 0 for line, page and end requests.
        std::vector<std::pair<UINT, UINT_PTR>> out;
        for (const Heard& h : Notifications().heard)
            if (h.message == message)
                out.push_back({h.code, h.id});
        return out;
    }
};

TEST_F(TrackBar, RangeAndPositionMessagesClampAndStaySilent)
{
    HWND parent = Parent();
    HWND t = MakeTrackBar(parent);
    EXPECT_EQ(SendMessageW(t, TBM_GETRANGEMIN, 0, 0), 0);
    EXPECT_EQ(SendMessageW(t, TBM_GETRANGEMAX, 0, 0), 50);
    EXPECT_EQ(SendMessageW(t, TBM_GETPAGESIZE, 0, 0), 10) << "a fifth of the range by default";
    SendMessageW(t, TBM_SETPOS, TRUE, 60);
    EXPECT_EQ(SendMessageW(t, TBM_GETPOS, 0, 0), 50);
    SendMessageW(t, TBM_SETPOS, TRUE, -5);
    EXPECT_EQ(SendMessageW(t, TBM_GETPOS, 0, 0), 0);
    // 45 fits the old range, so the drop to 40 can come from nothing but the new maximum.
    SendMessageW(t, TBM_SETPOS, TRUE, 45);
    SendMessageW(t, TBM_SETRANGEMAX, TRUE, 40);
    EXPECT_EQ(SendMessageW(t, TBM_GETPOS, 0, 0), 40) << "a shrinking range pulls the position in";
    // Signed 16-bit bounds, as dialogs send them.
    SendMessageW(t, TBM_SETRANGE, TRUE, MAKELPARAM(static_cast<WORD>(-100), 100));
    // The low word holds 0xFF9C, which must be sign-extended to give -100; taken as unsigned it
    // would read 65436.
    EXPECT_EQ(SendMessageW(t, TBM_GETRANGEMIN, 0, 0), -100);
    SendMessageW(t, TBM_SETTICFREQ, 50, 0);
    EXPECT_TRUE(SendMessageW(t, TBM_SETTIC, 0, 25));
    EXPECT_FALSE(SendMessageW(t, TBM_SETTIC, 0, 500)) << "a tick outside the range is refused";
    EXPECT_EQ(SendMessageW(t, TBM_GETNUMTICS, 0, 0), 6) << "-100, -50, 0, 25, 50 and 100";
    // Index 0 gives the tick set by hand, not the end at -100 or the automatic tick at -50.
    EXPECT_EQ(SendMessageW(t, TBM_GETTIC, 0, 0), 25);
    PumpMessagesUntilIdle();
    EXPECT_TRUE(Requests().empty()) << "moves made by message are not reported";
    // A huge range with a tick at every value still paints a bounded number of ticks.
    SendMessageW(t, TBM_SETTICFREQ, 1, 0);
    SendMessageW(t, TBM_SETRANGEMAX, TRUE, 2000000000);
    EXPECT_LE(SendMessageW(t, TBM_GETNUMTICS, 0, 0), 1100);
    // The pump lets the pending paint run, so a loop over two billion values would show up here as
    // a hang.
    PumpMessagesUntilIdle();
}

TEST_F(TrackBar, KeysMoveTheThumbAndReportEachRequest)
{
    HWND parent = Parent();
    HWND t = MakeTrackBar(parent);
    // Two short of the end: one line leads to 49, and a page of 10 from there must stop at 50
    // instead of 59.
    SendMessageW(t, TBM_SETPOS, TRUE, 48);
    SetFocus(t);
    PumpMessagesUntilIdle();
    headless->PressKey(VK_RIGHT);
    PumpMessagesUntilIdle();
    EXPECT_EQ(SendMessageW(t, TBM_GETPOS, 0, 0), 49);
    headless->PressKey(VK_NEXT);
    PumpMessagesUntilIdle();
    EXPECT_EQ(SendMessageW(t, TBM_GETPOS, 0, 0), 50);
    headless->PressKey(VK_RIGHT); // already at the end: nothing to report but the end of the move
    headless->PressKey(VK_HOME);
    PumpMessagesUntilIdle();
    EXPECT_EQ(SendMessageW(t, TBM_GETPOS, 0, 0), 0);
    std::vector<std::pair<UINT, UINT_PTR>> expected{{TB_LINEDOWN, 0}, {TB_ENDTRACK, 0}, {TB_PAGEDOWN, 0},
                                                    {TB_ENDTRACK, 0}, {TB_ENDTRACK, 0}, {TB_TOP, 0},
                                                    {TB_ENDTRACK, 0}};
    EXPECT_EQ(Requests(), expected);
    for (const Heard& h : heard.heard)
        EXPECT_EQ(h.from, t) << "the trackbar is lParam";
}

TEST_F(TrackBar, DraggingTheThumbTracksThenSettles)
{
    HWND parent = Parent();
    HWND t = MakeTrackBar(parent);
    RECT thumb;
    SendMessageW(t, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    RECT channel;
    SendMessageW(t, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    ASSERT_LT(thumb.left, thumb.right);
    // The press has to land on the thumb, because one on the bare channel pages instead of
    // dragging.
    POINT start = Centre(thumb);
    ClientToScreen(t, &start);
    headless->MouseDown(start);
    PumpMessagesUntilIdle();
    // Half a channel from position 0 should give about 25; the bounds of 15 and 35 below leave
    // room for thumb width and rounding.
    POINT middle{start.x + (channel.right - channel.left) / 2, start.y};
    headless->MoveMouse(middle);
    PumpMessagesUntilIdle();
    POINT beyond{start.x + 500, start.y + 40}; // the capture keeps the drag going outside
    headless->MoveMouse(beyond);
    PumpMessagesUntilIdle();
    headless->MouseUp(beyond);
    PumpMessagesUntilIdle();
    EXPECT_EQ(SendMessageW(t, TBM_GETPOS, 0, 0), 50);
    auto requests = Requests();
    // The least a drag can give here is two tracks, the final position and the end. The last three
    // are counted from the back, so extra tracks in between do no harm.
    ASSERT_GE(requests.size(), 4u);
    EXPECT_EQ(requests[0].first, TB_THUMBTRACK);
    EXPECT_GT(requests[0].second, 15u);
    EXPECT_LT(requests[0].second, 35u) << "half way along the channel";
    EXPECT_EQ(requests[requests.size() - 3], (std::pair<UINT, UINT_PTR>{TB_THUMBTRACK, 50}));
    EXPECT_EQ(requests[requests.size() - 2], (std::pair<UINT, UINT_PTR>{TB_THUMBPOSITION, 50}));
    EXPECT_EQ(requests.back().first, TB_ENDTRACK);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(TrackBar, AHeldPageClickRepeatsOnTheClockUntilTheThumbReachesThePointer)
{
    HWND parent = Parent();
    HWND t = MakeTrackBar(parent);
    RECT channel;
    SendMessageW(t, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    POINT p{channel.right - 12, (channel.top + channel.bottom) / 2}; // near the maximum
    ClientToScreen(t, &p);
    headless->MouseDown(p);
    PumpMessagesUntilIdle();
    EXPECT_EQ(SendMessageW(t, TBM_GETPOS, 0, 0), 10);
    // The first repeat is due at 500 on the test clock; waiting 499 and then 1 pins it exactly.
    Wait(499);
    EXPECT_EQ(SendMessageW(t, TBM_GETPOS, 0, 0), 10) << "no repeat before the delay";
    Wait(1);
    EXPECT_EQ(SendMessageW(t, TBM_GETPOS, 0, 0), 20);
    // Three repeats would do to get from 20 to 50. The other seven give a repeat that fails to
    // stop the chance to show itself.
    for (int i = 0; i < 10; ++i)
        Wait(100);
    EXPECT_EQ(SendMessageW(t, TBM_GETPOS, 0, 0), 50) << "the last page stops at the pointer";
    headless->MouseUp(p);
    PumpMessagesUntilIdle();
    auto requests = Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.front().first, TB_PAGEDOWN);
    EXPECT_EQ(requests.back().first, TB_ENDTRACK);
    // One page comes from the press and four from repeats: 10, 20, 30, 40, 50. Repeats that went
    // on at the pointer would raise this count even though the position stayed at 50.
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(), [](auto& r) { return r.first == TB_PAGEDOWN; }), 5);
}

TEST_F(TrackBar, VerticalTrackbarsReportThroughVScrollAndTheWheelSteps)
{
    HWND parent = Parent();
    HWND t = MakeTrackBar(parent, TBS_VERT | TBS_BOTH, 30, 200);
    SendMessageW(t, TBM_SETPOS, TRUE, 10);
    // Both notches arrive in one wheel event, hence two line requests but a single end of the
    // move.
    headless->Wheel(t, POINT{15, 100}, -2 * WHEEL_DELTA);
    PumpMessagesUntilIdle();
    EXPECT_EQ(SendMessageW(t, TBM_GETPOS, 0, 0), 12) << "each notch towards the user is a line down";
    auto requests = Requests(WM_VSCROLL);
    std::vector<std::pair<UINT, UINT_PTR>> expected{{TB_LINEDOWN, 0}, {TB_LINEDOWN, 0}, {TB_ENDTRACK, 0}};
    EXPECT_EQ(requests, expected);
    EXPECT_TRUE(Requests(WM_HSCROLL).empty());
    RECT thumb;
    SendMessageW(t, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    EXPECT_GT(thumb.bottom - thumb.top, 0);
    EXPECT_LT(thumb.bottom - thumb.top, thumb.right - thumb.left) << "the thumb lies across a vertical channel";
}

} // namespace

} // namespace unity_CommonTrackBarTest
