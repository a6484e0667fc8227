// The tool bar: buttons from TBBUTTON records with images from an image list, clicks sending
// WM_COMMAND, disabled, check and check-group buttons, hiding, drop-downs, and tooltips whose
// texts the parent gives by command id.

#include "CommonControlsTestSupport.h"

namespace unity_CommonToolBarTest {

using namespace wintest;

namespace {

// Tests a tool bar with a fixed set of buttons that SetUp creates for each test. These colours
// become images 0 to 2 of the image list, and a button's image index picks one, so a pixel at a
// button's centre tells which image was drawn. Tests address buttons mostly by command id, through
// ButtonRect and ClickButton, and Commands picks the WM_COMMAND ids out of what the parent heard.
// TearDown releases the bar and the images before the base class cleans up.
constexpr COLORREF kImageColors[] = {RGB(220, 40, 40), RGB(40, 160, 60), RGB(40, 80, 220)};

class ToolBar : public CommonControlTest {
protected:
    void SetUp() override
    {
        CommonControlTest::SetUp();
        parent = Parent(400, 300);
        bar = Control(parent, TOOLBARCLASSNAMEW, 71, TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NODIVIDER, 0, 0, 0, 0);
        ASSERT_NE(bar, nullptr);
        // The bar must know the size of TBBUTTON before any button is added, since it uses it to
        // step through the array.
        SendMessageW(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        images = ImageList_Create(16, 16, ILC_COLOR32, 4, 4);
        for (COLORREF c : kImageColors) {
            HBITMAP bitmap = SolidBitmap(16, 16, c);
            ImageList_Add(images, bitmap, nullptr);
            // ImageList_Add copies the pixels, so the bitmap can be deleted at once.
            DeleteObject(bitmap);
        }
        SendMessageW(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
        TBBUTTON buttons[6];
        buttons[0] = Button(0, 101, TBSTATE_ENABLED, BTNS_BUTTON);
        // The separator has no command but does take an index, which puts 102 at index 2 and 103
        // at index 3.
        buttons[1] = Button(0, 0, 0, BTNS_SEP);
        buttons[2] = Button(1, 102, TBSTATE_ENABLED, BTNS_CHECK);
        // 103 and 104 form one check group because they stand next to each other; a button of
        // another kind between them would split it.
        buttons[3] = Button(2, 103, TBSTATE_ENABLED | TBSTATE_CHECKED, BTNS_CHECKGROUP);
        buttons[4] = Button(0, 104, TBSTATE_ENABLED, BTNS_CHECKGROUP);
        // With no TBSTATE_ENABLED bit this button starts disabled. It shares image 1 with 102, so
        // the two can be compared by colour.
        buttons[5] = Button(1, 105, 0, BTNS_BUTTON);
        EXPECT_TRUE(SendMessageW(bar, TB_ADDBUTTONSW, 6, reinterpret_cast<LPARAM>(buttons)));
        SendMessageW(bar, TB_AUTOSIZE, 0, 0);
        PumpMessagesUntilIdle();
        heard.Clear();
    }

    void TearDown() override
    {
        // The bar only refers to the image list and does not own it, so the bar goes first and the
        // list is destroyed separately.
        DestroyWindow(bar);
        ImageList_Destroy(images);
        CommonControlTest::TearDown();
    }

    static TBBUTTON Button(int image, int command, BYTE state, BYTE style)
    {
        TBBUTTON b;
        b.iBitmap = image;
        b.idCommand = command;
        b.fsState = state;
        b.fsStyle = style;
        b.iString = -1;
        return b;
    }

    // TB_GETRECT looks the button up by command id, so the helper still works after an insertion
    // shifts the indices. It fails for a hidden button, so ask only for visible ones.
    RECT ButtonRect(int command)
    {
        RECT r{};
        EXPECT_TRUE(SendMessageW(bar, TB_GETRECT, static_cast<WPARAM>(command), reinterpret_cast<LPARAM>(&r)));
        return r;
    }

    void ClickButton(int command) { ClickAt(bar, Centre(ButtonRect(command))); }

    // Lists the command ids in the order heard. Entries pile up until heard.Clear(), so a test
    // that counts them must allow for its earlier clicks.
    std::vector<UINT_PTR> Commands() const
    {
        std::vector<UINT_PTR> out;
        for (const Heard& h : Notifications().heard)
            if (h.message == WM_COMMAND)
                out.push_back(h.id);
        return out;
    }

    bool Checked(int command) { return SendMessageW(bar, TB_ISBUTTONCHECKED, static_cast<WPARAM>(command), 0) != 0; }

    HWND parent = nullptr;
    HWND bar = nullptr;
    HIMAGELIST images = nullptr;
};

TEST_F(ToolBar, ButtonsAreLaidOutAlongTheTopWithTheirImages)
{
    EXPECT_EQ(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0), 6);
    EXPECT_EQ(SendMessageW(bar, TB_COMMANDTOINDEX, 103, 0), 3);
    RECT window;
    GetWindowRect(bar, &window);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&window), 2);
    EXPECT_EQ(window.top, 0);
    EXPECT_EQ(window.right - window.left, 400) << "as wide as its parent";
    RECT first = ButtonRect(101), second = ButtonRect(102);
    EXPECT_GT(second.left, first.right) << "a separator between them";
    EXPECT_LE(first.bottom, window.bottom - window.top);
    // Each button shows its image in the middle.
    EXPECT_EQ(Pixel(bar, Centre(first).x, Centre(first).y), kImageColors[0]);
    EXPECT_EQ(Pixel(bar, Centre(second).x, Centre(second).y), kImageColors[1]);
    // 105 has the same image as 102, so a different colour here can only come from the way
    // disabled buttons are drawn.
    EXPECT_NE(Pixel(bar, Centre(ButtonRect(105)).x, Centre(ButtonRect(105)).y), kImageColors[1])
        << "a disabled button's image is faded";
    TBBUTTON back;
    ASSERT_TRUE(SendMessageW(bar, TB_GETBUTTON, 2, reinterpret_cast<LPARAM>(&back)));
    EXPECT_EQ(back.idCommand, 102);
    EXPECT_EQ(back.fsStyle, BTNS_CHECK);
}

TEST_F(ToolBar, ClicksSendTheCommandAndCheckButtonsToggle)
{
    ClickButton(101);
    EXPECT_EQ(Commands(), std::vector<UINT_PTR>{101});
    auto wmCommand = heard.Of(WM_COMMAND, BN_CLICKED);
    ASSERT_EQ(wmCommand.size(), 1u);
    EXPECT_EQ(wmCommand[0].from, bar);
    EXPECT_EQ(heard.Notes(NM_CLICK).size(), 1u);
    EXPECT_EQ(heard.Notes(NM_CLICK)[0].As<NMMOUSE>().dwItemSpec, 101u);
    ClickButton(105);
    // The one entry is still the earlier click on 101.
    EXPECT_EQ(Commands().size(), 1u) << "a disabled button sends nothing";
    EXPECT_TRUE(SendMessageW(bar, TB_ENABLEBUTTON, 105, TRUE));
    ClickButton(105);
    EXPECT_EQ(Commands().back(), 105u);
    ClickButton(102);
    EXPECT_TRUE(Checked(102));
    ClickButton(102);
    EXPECT_FALSE(Checked(102));
    // 103 starts out checked; checking 104 must clear it without a click on 103.
    ClickButton(104);
    EXPECT_TRUE(Checked(104));
    EXPECT_FALSE(Checked(103)) << "one button of a group is checked";
    // Pressing, then leaving the button before the release, sends nothing.
    heard.Clear();
    POINT inside = Centre(ButtonRect(101));
    // The mouse calls here take screen coordinates, while ButtonRect answers in the bar's own.
    ClientToScreen(bar, &inside);
    headless->MouseDown(inside);
    PumpMessagesUntilIdle();
    EXPECT_TRUE(SendMessageW(bar, TB_ISBUTTONPRESSED, 101, 0));
    POINT outside{inside.x, inside.y + 200};
    headless->MoveMouse(outside);
    // The release happens outside the bar, yet the bar has to notice it, or 101 would stay
    // pressed.
    headless->MouseUp(outside);
    PumpMessagesUntilIdle();
    EXPECT_TRUE(Commands().empty());
    EXPECT_FALSE(SendMessageW(bar, TB_ISBUTTONPRESSED, 101, 0));
}

TEST_F(ToolBar, HiddenButtonsGiveUpTheirPlaceAndDropDownsNotify)
{
    // Measured before hiding, as the test is about how far 103 moves left once 102 is gone.
    RECT before = ButtonRect(103);
    EXPECT_TRUE(SendMessageW(bar, TB_HIDEBUTTON, 102, TRUE));
    EXPECT_TRUE(SendMessageW(bar, TB_ISBUTTONHIDDEN, 102, 0));
    RECT after = ButtonRect(103);
    EXPECT_LT(after.left, before.left);
    RECT hidden;
    EXPECT_FALSE(SendMessageW(bar, TB_GETRECT, 102, reinterpret_cast<LPARAM>(&hidden)));
    TBBUTTON drop = Button(2, 106, TBSTATE_ENABLED, BTNS_WHOLEDROPDOWN);
    EXPECT_TRUE(SendMessageW(bar, TB_INSERTBUTTONW, 0, reinterpret_cast<LPARAM>(&drop)));
    // The new button went in at index 0, so 101 moves from index 0 to 1.
    EXPECT_EQ(SendMessageW(bar, TB_COMMANDTOINDEX, 101, 0), 1);
    ClickButton(106);
    auto drops = heard.Notes(TBN_DROPDOWN);
    ASSERT_EQ(drops.size(), 1u);
    // iItem holds the command id, not the button's index.
    EXPECT_EQ(drops[0].As<NMTOOLBARW>().iItem, 106);
    EXPECT_TRUE(Commands().empty()) << "the drop-down takes the press";
    // Unlike most messages here, TB_DELETEBUTTON takes an index; 0 is where 106 was inserted.
    EXPECT_TRUE(SendMessageW(bar, TB_DELETEBUTTON, 0, 0));
    EXPECT_EQ(SendMessageW(bar, TB_COMMANDTOINDEX, 106, 0), -1);
}

TEST_F(ToolBar, TooltipsAskTheParentByCommandId)
{
    HWND tips = reinterpret_cast<HWND>(SendMessageW(bar, TB_GETTOOLTIPS, 0, 0));
    ASSERT_NE(tips, nullptr);
    // Six buttons less the separator make five; the disabled 105 still counts.
    EXPECT_EQ(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0), 5) << "one tool per button, separators left out";
    // The text is written straight into the notification's own buffer. The count of 12 is the 11
    // characters of "New Project" plus the terminating zero.
    heard.handler = [](NMHDR* hdr, LRESULT&) {
        if (hdr->code == TTN_GETDISPINFOW && hdr->idFrom == 101)
            std::char_traits<char16_t>::copy(reinterpret_cast<NMTTDISPINFOW*>(hdr)->szText, u"New Project", 12);
        return false;
    };
    headless->MoveMouseTo(bar, Centre(ButtonRect(101)));
    PumpMessagesUntilIdle();
    // The double-click time is also the tip's initial delay, so this is just long enough for it to
    // appear.
    Wait(GetDoubleClickTime());
    EXPECT_TRUE(IsWindowVisible(tips));
    auto asks = heard.Notes(TTN_GETDISPINFOW);
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].id, 101u);
    EXPECT_EQ(asks[0].from, tips);
    // The hot button shows its hover look around the image.
    RECT r = ButtonRect(101);
    // One pixel in from the corner lies outside the centred image; on a flat button at rest the
    // plain face colour would be there.
    EXPECT_NE(Pixel(bar, r.left + 1, r.top + 1), GetSysColor(COLOR_BTNFACE));
}

} // namespace

} // namespace unity_CommonToolBarTest
