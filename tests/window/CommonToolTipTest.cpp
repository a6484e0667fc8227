// Tooltips: a tip appears when the pointer rests on a subclassed tool for the initial delay on the
// virtual clock, goes when the pointer leaves, a button is pressed or the auto-pop delay ends,
// asks the tool's window for its text, and follows TTM_ACTIVATE and the tool window's life.

#include "CommonControlsTestSupport.h"

#include "platform/window/WindowResources.h"

namespace unity_CommonToolTipTest {

using namespace wintest;

namespace {

class ToolTip : public CommonControlTest {
protected:
    void SetUp() override
    {
        CommonControlTest::SetUp();
        parent = Parent(400, 300);
        SetActiveWindow(parent);
        tool = Control(parent, u"TESTWND", 51, 0, 50, 50, 100, 40);
        other = Control(parent, u"TESTWND", 52, 0, 200, 50, 100, 40);
        // As dialogs make theirs: a topmost popup owned by the dialog, then activated.
        tip =
            CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, u"", WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr, nullptr, nullptr);
        ASSERT_NE(tip, nullptr);
        SendMessageW(tip, TTM_ACTIVATE, TRUE, 0);
        PumpMessagesUntilIdle();
        heard.Clear();
    }

    bool AddTool(HWND window, LPCWSTR text)
    {
        TTTOOLINFOW info;
        info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        info.hwnd = parent;
        info.uId = reinterpret_cast<UINT_PTR>(window);
        info.lpszText = const_cast<LPWSTR>(text);
        return SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)) != 0;
    }

    void PointAt(HWND window, POINT client)
    {
        headless->MoveMouseTo(window, client);
        PumpMessagesUntilIdle();
    }

    bool Shown() { return IsWindowVisible(tip) != 0; }

    HWND parent = nullptr;
    HWND tool = nullptr;
    HWND other = nullptr;
    HWND tip = nullptr;
};

TEST_F(ToolTip, ATipShowsAfterTheInitialDelayBelowThePointer)
{
    ASSERT_TRUE(AddTool(tool, u"Selection Tool - to select objects"));
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), static_cast<LRESULT>(GetDoubleClickTime()));
    PointAt(tool, POINT{20, 20});
    EXPECT_FALSE(Shown());
    Wait(GetDoubleClickTime() - 1);
    EXPECT_FALSE(Shown()) << "not before the pointer has rested";
    Wait(1);
    ASSERT_TRUE(Shown());
    EXPECT_NE(GetActiveWindow(), tip) << "a tip never takes the activation";
    auto shows = heard.Notes(TTN_SHOW);
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0].from, tip);
    EXPECT_EQ(shows[0].id, reinterpret_cast<UINT_PTR>(tool)) << "the tool's id";
    RECT r;
    GetWindowRect(tip, &r);
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_GT(r.top, cursor.y) << "below the pointer, so it never covers it";
    EXPECT_GT(r.right - r.left, 60) << "as wide as its text";
    EXPECT_EQ(Pixel(tip, 3, (r.bottom - r.top) / 2), GetSysColor(COLOR_INFOBK));
    EXPECT_TRUE(SendMessageW(tip, TTM_GETCURRENTTOOLW, 0, 0));
    // Moving within the tool keeps the tip; leaving it hides it on the next check.
    PointAt(tool, POINT{30, 25});
    EXPECT_TRUE(Shown());
    PointAt(parent, POINT{10, 10});
    Wait(100);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(heard.Notes(TTN_POP).size(), 1u);
}

TEST_F(ToolTip, TheTipPopsAfterItsTimeAndAPressHidesItUntilThePointerLeaves)
{
    ASSERT_TRUE(AddTool(tool, u"Hint"));
    PointAt(tool, POINT{20, 20});
    Wait(GetDoubleClickTime());
    ASSERT_TRUE(Shown());
    Wait(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0) - 50);
    EXPECT_TRUE(Shown());
    Wait(50);
    EXPECT_FALSE(Shown()) << "the auto-pop delay ended";
    // A press hides the tip and keeps it away while the pointer stays on the tool.
    PointAt(tool, POINT{25, 20});
    Wait(GetDoubleClickTime());
    ASSERT_TRUE(Shown());
    headless->Click(tool, POINT{25, 20});
    PumpMessagesUntilIdle();
    EXPECT_FALSE(Shown());
    PointAt(tool, POINT{26, 21});
    Wait(GetDoubleClickTime());
    EXPECT_FALSE(Shown());
    PointAt(parent, POINT{10, 10});
    Wait(100);
    PointAt(tool, POINT{20, 20});
    Wait(GetDoubleClickTime());
    EXPECT_TRUE(Shown()) << "back after leaving and coming back";
}

TEST_F(ToolTip, TextsAreAskedOfTheToolsWindowWithTheToolsId)
{
    ASSERT_TRUE(AddTool(tool, LPSTR_TEXTCALLBACKW));
    ASSERT_TRUE(AddTool(other, MAKEINTRESOURCEW(77)));
    SetStringProvider([](unsigned id, std::u16string& text) {
        if (id != 77)
            return false;
        text = u"From the string table";
        return true;
    });
    heard.handler = [this](NMHDR* hdr, LRESULT&) {
        if (hdr->code == TTN_GETDISPINFOW && hdr->idFrom == reinterpret_cast<UINT_PTR>(tool))
            std::char_traits<char16_t>::copy(reinterpret_cast<NMTTDISPINFOW*>(hdr)->szText, u"Asked", 6);
        return false;
    };
    PointAt(tool, POINT{20, 20});
    Wait(GetDoubleClickTime());
    ASSERT_TRUE(Shown());
    ASSERT_EQ(heard.Notes(TTN_GETDISPINFOW).size(), 1u);
    EXPECT_EQ(heard.Notes(TTN_GETDISPINFOW)[0].from, tip);
    WCHAR text[80] = {};
    TTTOOLINFOW info;
    info.hwnd = parent;
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(std::u16string(text), u"Asked");
    // Moving to the next tool swaps the tip after the shorter reshow delay.
    PointAt(other, POINT{20, 20});
    EXPECT_FALSE(Shown());
    Wait(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_RESHOW, 0));
    EXPECT_TRUE(Shown());
    info.uId = reinterpret_cast<UINT_PTR>(other);
    SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(std::u16string(text), u"From the string table");
    SetStringProvider(nullptr);
}

TEST_F(ToolTip, DeactivatedTipsStayHiddenAndToolsGoWithTheirWindows)
{
    ASSERT_TRUE(AddTool(tool, u"Hint"));
    EXPECT_FALSE(AddTool(tool, u"Twice")) << "one tool per id";
    SendMessageW(tip, TTM_ACTIVATE, FALSE, 0);
    PointAt(tool, POINT{20, 20});
    Wait(GetDoubleClickTime() * 2);
    EXPECT_FALSE(Shown());
    SendMessageW(tip, TTM_ACTIVATE, TRUE, 0);
    PointAt(tool, POINT{21, 20});
    Wait(GetDoubleClickTime());
    EXPECT_TRUE(Shown());
    DestroyWindow(tool);
    PumpMessagesUntilIdle();
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
    EXPECT_FALSE(Shown());
    // A tool whose window does not exist is refused.
    EXPECT_FALSE(AddTool(tool, u"Late"));
}

} // namespace

} // namespace unity_CommonToolTipTest
