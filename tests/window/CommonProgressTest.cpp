// The progress bar: range and position messages with their previous values, stepping round, the
// filled part as pixels, and the marquee block moving on the clock.

#include "CommonControlsTestSupport.h"

namespace unity_CommonProgressTest {

using namespace wintest;

namespace {

// Drives a progress bar by messages and judges it by what they return and by which pixels carry
// the bar colour. MakeBar sets this exact colour and FilledColumns looks for it, so both depend on
// the one constant. The bar is 102 pixels wide, leaving 100 columns inside its frame, so with the
// default range of 0 to 100 one position equals one column. Tests that change the position pump
// messages before reading pixels, so that the repaint is done.
constexpr COLORREF kBar = RGB(200, 30, 40);

class Progress : public CommonControlTest {
protected:
    HWND MakeBar(DWORD style = 0)
    {
        HWND p = Parent();
        HWND bar = Control(p, PROGRESS_CLASSW, 5, style, 10, 10, 102, 16);
        SendMessageW(bar, PBM_SETBARCOLOR, 0, static_cast<LPARAM>(kBar));
        PumpMessagesUntilIdle();
        return bar;
    }

    // The columns of the bar's middle row painted in the bar colour.
    std::vector<int> FilledColumns(HWND bar)
    {
        // Columns are gathered from left to right, so front() and back() are the two ends of the
        // fill. The match is exact: a blended shade counts as unfilled.
        std::vector<int> xs;
        for (int x = 0; x < 102; ++x)
            if (Pixel(bar, x, 8) == kBar)
                xs.push_back(x);
        return xs;
    }
};

TEST_F(Progress, MessagesAnswerThePreviousValuesAndClamp)
{
    HWND bar = MakeBar();
    EXPECT_EQ(SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 200)), MAKELONG(0, 100));
    EXPECT_EQ(SendMessageW(bar, PBM_SETPOS, 150, 0), 0);
    // The answer is the position before the call; 500 itself is cut to the upper limit of 200.
    EXPECT_EQ(SendMessageW(bar, PBM_SETPOS, 500, 0), 150);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 200);
    EXPECT_EQ(SendMessageW(bar, PBM_DELTAPOS, static_cast<WPARAM>(-50), 0), 200);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 150);
    SendMessageW(bar, PBM_SETRANGE32, 10, 20);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 20) << "the position follows a smaller range";
    PBRANGE range;
    EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range)), 10);
    EXPECT_EQ(range.iHigh, 20);
    EXPECT_EQ(SendMessageW(bar, PBM_SETSTEP, 4, 0), 10);
    SendMessageW(bar, PBM_SETPOS, 18, 0);
    // 18 plus the step of 4 is 22, beyond 20, so the position returns to the lower limit instead
    // of stopping at the upper one.
    EXPECT_EQ(SendMessageW(bar, PBM_STEPIT, 0, 0), 18);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 10) << "past the end the bar starts over";
    EXPECT_EQ(SendMessageW(bar, PBM_SETSTATE, PBST_ERROR, 0), PBST_NORMAL);
    EXPECT_EQ(SendMessageW(bar, PBM_GETSTATE, 0, 0), PBST_ERROR);
    EXPECT_EQ(SendMessageW(bar, PBM_SETSTATE, 99, 0), 0) << "unknown states are refused";
}

TEST_F(Progress, TheFilledPartFollowsThePosition)
{
    HWND bar = MakeBar();
    EXPECT_TRUE(FilledColumns(bar).empty());
    SendMessageW(bar, PBM_SETPOS, 50, 0);
    PumpMessagesUntilIdle();
    auto xs = FilledColumns(bar);
    ASSERT_FALSE(xs.empty());
    EXPECT_EQ(xs.front(), 1) << "inside the one-pixel frame";
    EXPECT_EQ(xs.back(), 50);
    SendMessageW(bar, PBM_SETPOS, 100, 0);
    PumpMessagesUntilIdle();
    EXPECT_EQ(FilledColumns(bar).back(), 100);
    EXPECT_NE(Pixel(bar, 101, 8), kBar) << "the frame stays";
}

TEST_F(Progress, AMarqueeBlockSlidesOnTheClockAndStops)
{
    HWND bar = MakeBar();
    // The way dialogs turn a bar into a marquee: add the style, then start it.
    SetWindowLongPtrW(bar, GWL_STYLE, GetWindowLongPtrW(bar, GWL_STYLE) | PBS_MARQUEE);
    SendMessageW(bar, PBM_SETMARQUEE, TRUE, 50);
    PumpMessagesUntilIdle();
    // Ten steps of 50 ms bring the block into view before it is measured.
    Wait(50 * 10);
    auto first = FilledColumns(bar);
    ASSERT_FALSE(first.empty());
    EXPECT_LE(first.size(), 26u) << "a block of a quarter of the bar";
    Wait(50);
    auto second = FilledColumns(bar);
    ASSERT_FALSE(second.empty());
    // Comparing right ends works only while the block has not reached the frame or started over
    // between the two readings; a longer first wait could break that.
    EXPECT_GT(second.back(), first.back()) << "it moved on";
    SendMessageW(bar, PBM_SETMARQUEE, FALSE, 0);
    PumpMessagesUntilIdle();
    auto stopped = FilledColumns(bar);
    Wait(500);
    EXPECT_EQ(FilledColumns(bar), stopped);
}

} // namespace

} // namespace unity_CommonProgressTest
