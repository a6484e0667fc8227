// The status bar: placing itself along its parent's bottom, parts and their texts, simple mode,
// and clicks reported with the part.

#include "CommonControlsTestSupport.h"

namespace unity_CommonStatusBarTest {

using namespace wintest;

namespace {

// Checks a status bar that is created with no size and must work out its own place from its
// parent. SetUp builds the parent and the bar anew for each test and then clears the recorded
// notifications, so a test sees only what it caused. The tests set state by SB_ messages, read it
// back by the matching queries, and look at pixels for what only painting can show.
constexpr COLORREF kBarColor = RGB(153, 153, 153);

class StatusBar : public CommonControlTest {
protected:
    void SetUp() override
    {
        CommonControlTest::SetUp();
        parent = Parent(400, 300);
        bar = Control(parent, STATUSCLASSNAMEW, 61, SBARS_SIZEGRIP, 0, 0, 0, 0);
        ASSERT_NE(bar, nullptr);
        heard.Clear();
    }

    // GetWindowRect answers in screen coordinates; mapping two points from the screen treats the
    // RECT as its two corners and makes them relative to the parent.
    RECT InParent(HWND hwnd)
    {
        RECT r;
        GetWindowRect(hwnd, &r);
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    HWND parent = nullptr;
    HWND bar = nullptr;
};

TEST_F(StatusBar, SitsAlongTheParentsBottomAndFollowsItsSize)
{
    RECT r = InParent(bar);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 400);
    EXPECT_EQ(r.bottom, 300);
    EXPECT_GT(r.bottom - r.top, 15);
    MoveWindow(parent, 0, 0, 500, 350, TRUE);
    // The size in the message is zero because the bar measures its parent itself; without this
    // message it would not learn of the new size.
    SendMessageW(bar, WM_SIZE, 0, 0); // parents forward their size change
    r = InParent(bar);
    EXPECT_EQ(r.right, 500);
    EXPECT_EQ(r.bottom, 350);
}

TEST_F(StatusBar, PartsHoldTheirTextsAndRectangles)
{
    // These are right edges, not widths: part 0 ends at 100, part 1 at 220, and -1 lets the last
    // part run to the bar's end.
    int edges[] = {100, 220, -1};
    EXPECT_TRUE(SendMessageW(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges)));
    int back[3] = {};
    EXPECT_EQ(SendMessageW(bar, SB_GETPARTS, 3, reinterpret_cast<LPARAM>(back)), 3);
    EXPECT_EQ(back[1], 220);
    EXPECT_TRUE(SendMessageW(bar, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(u"Ready")));
    // The low byte of wParam is the part and the bits above it are the drawing style, so this
    // addresses part 2; the style comes back below in the high word of the text length.
    EXPECT_TRUE(SendMessageW(bar, SB_SETTEXTW, 2 | SBT_NOBORDERS, reinterpret_cast<LPARAM>(u" 1.00, 2.50")));
    EXPECT_FALSE(SendMessageW(bar, SB_SETTEXTW, 7, reinterpret_cast<LPARAM>(u"nowhere")));
    WCHAR buffer[32];
    LRESULT r = SendMessageW(bar, SB_GETTEXTW, 1, reinterpret_cast<LPARAM>(buffer));
    EXPECT_EQ(std::u16string(buffer), u"Ready");
    EXPECT_EQ(LOWORD(static_cast<uintptr_t>(r)), 5);
    EXPECT_EQ(HIWORD(static_cast<uintptr_t>(SendMessageW(bar, SB_GETTEXTLENGTHW, 2, 0))), SBT_NOBORDERS);
    RECT part;
    ASSERT_TRUE(SendMessageW(bar, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&part)));
    int borders[3];
    SendMessageW(bar, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    // The third border value is the gap between parts, so part 1 starts that far after part 0's
    // edge at 100.
    EXPECT_EQ(part.left, 100 + borders[2]);
    EXPECT_EQ(part.right, 220);
    ASSERT_TRUE(SendMessageW(bar, SB_GETRECT, 2, reinterpret_cast<LPARAM>(&part)));
    RECT client;
    GetClientRect(bar, &client);
    EXPECT_LT(part.right, client.right) << "the last part stops at the size grip";
    // The text shows in the part: some dark pixels inside it.
    PumpMessagesUntilIdle();
    ASSERT_TRUE(SendMessageW(bar, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&part)));
    int dark = 0;
    for (int y = part.top; y < part.bottom; ++y)
        for (int x = part.left + 2; x < part.left + 40; ++x)
            if (GetRValue(Pixel(bar, x, y)) < 100)
                ++dark;
    EXPECT_GT(dark, 5);
}

TEST_F(StatusBar, SimpleModeAndClicksNameThePart)
{
    int edges[] = {100, -1};
    SendMessageW(bar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges));
    SendMessageW(bar, SB_SETBKCOLOR, 0, static_cast<LPARAM>(kBarColor));
    PumpMessagesUntilIdle();
    RECT client;
    GetClientRect(bar, &client);
    EXPECT_EQ(Pixel(bar, 101, 0), kBarColor) << "between the parts the bar's colour shows";
    // x = 150 lies beyond the edge at 100, so the click belongs to part 1.
    headless->Click(bar, POINT{150, client.bottom / 2});
    PumpMessagesUntilIdle();
    auto clicks = heard.Notes(NM_CLICK);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].As<NMMOUSE>().dwItemSpec, 1u);
    EXPECT_EQ(clicks[0].id, 61u);
    SendMessageW(bar, SB_SIMPLE, TRUE, 0);
    EXPECT_TRUE(SendMessageW(bar, SB_ISSIMPLE, 0, 0));
    SendMessageW(bar, SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(u"Busy"));
    WCHAR buffer[16];
    SendMessageW(bar, SB_GETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(buffer));
    EXPECT_EQ(std::u16string(buffer), u"Busy");
    // The buffer still holds "Busy", so an empty result shows that the call wrote part 1's own
    // empty text.
    SendMessageW(bar, SB_GETTEXTW, 1, reinterpret_cast<LPARAM>(buffer));
    EXPECT_EQ(std::u16string(buffer), u"") << "the parts keep their own texts";
}

} // namespace

} // namespace unity_CommonStatusBarTest
