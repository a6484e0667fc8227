// The tab control: items, the selection by click and key with TCN_SELCHANGING / TCN_SELCHANGE
// (and refusing it), the silent TCM_SETCURSEL, deletion, and the page area.

#include "CommonControlsTestSupport.h"

namespace unity_CommonTabTest {

using namespace wintest;

namespace {

// Runs a tab control through its messages, mouse clicks and keys, and compares the selection with
// the notifications that reach the parent. MakeTabs must come first in a test: it fills the parent
// and tabs handles that ClickTab and the checks use, and clears what was heard during set-up. A
// change by click or key is announced, while one by TCM_SETCURSEL is silent, so the tests check
// both the current index and the recorded codes.
class Tab : public CommonControlTest {
protected:
    HWND MakeTabs(std::initializer_list<const char16_t*> titles)
    {
        parent = Parent();
        tabs = Control(parent, WC_TABCONTROLW, 21, WS_TABSTOP, 10, 10, 300, 200);
        int i = 0;
        for (const char16_t* title : titles) {
            TCITEMW item;
            item.mask = TCIF_TEXT | TCIF_PARAM;
            item.pszText = const_cast<LPWSTR>(title);
            // The parameter encodes the insertion index, so the third tab carries 102 and can be
            // recognised when read back.
            item.lParam = 100 + i;
            EXPECT_EQ(SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)), i);
            ++i;
        }
        PumpMessagesUntilIdle();
        heard.Clear();
        return tabs;
    }

    void ClickTab(int index)
    {
        RECT r;
        // A failed ASSERT leaves only this helper: for a bad index no click is made, but the
        // calling test carries on.
        ASSERT_TRUE(SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)));
        ClickAt(tabs, Centre(r));
    }

    HWND parent = nullptr;
    HWND tabs = nullptr;
};

TEST_F(Tab, ItemsKeepTextAndParameterAndTheFirstIsSelected)
{
    MakeTabs({u"&General", u"Edit", u"Advanced"});
    EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0) << "the first tab inserted is selected";
    WCHAR buffer[32];
    TCITEMW item;
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = buffer;
    // The control needs the buffer's size on the way in, as it copies the text into the caller's
    // buffer.
    item.cchTextMax = 32;
    ASSERT_TRUE(SendMessageW(tabs, TCM_GETITEMW, 2, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(std::u16string(buffer), u"Advanced");
    EXPECT_EQ(item.lParam, 102);
    EXPECT_FALSE(SendMessageW(tabs, TCM_GETITEMW, 3, reinterpret_cast<LPARAM>(&item)));
    RECT first, second;
    SendMessageW(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    SendMessageW(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    EXPECT_EQ(first.right, second.left) << "tabs stand side by side";
    EXPECT_EQ(first.top, second.top);
    TCHITTESTINFO hit;
    hit.pt = Centre(second);
    EXPECT_EQ(SendMessageW(tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
    EXPECT_EQ(hit.flags, TCHT_ONITEMLABEL);
    // Silent selection by message.
    EXPECT_EQ(SendMessageW(tabs, TCM_SETCURSEL, 2, 0), 0);
    // An index out of range answers -1 and leaves the selection at 2, as the next line confirms.
    EXPECT_EQ(SendMessageW(tabs, TCM_SETCURSEL, 7, 0), -1);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 2);
    EXPECT_TRUE(heard.NoteCodes().empty());
}

TEST_F(Tab, ClickingATabAsksThenTellsAndARefusalKeepsTheOldOne)
{
    MakeTabs({u"One", u"Two", u"Three"});
    // While asked, the old tab is still the selected one.
    int selectedWhenAsked = -2;
    // The handler queries the control in the middle of the notification. The variable starts at -2
    // because -1 is a real answer, meaning no selection, so a handler that never ran can be told
    // apart.
    heard.handler = [&](NMHDR* hdr, LRESULT&) {
        if (hdr->code == TCN_SELCHANGING)
            selectedWhenAsked = static_cast<int>(SendMessageW(hdr->hwndFrom, TCM_GETCURSEL, 0, 0));
        return false;
    };
    ClickTab(2);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(selectedWhenAsked, 0);
    // The order matters: the question comes before the change, the news after it, and the click is
    // reported last.
    std::vector<UINT> expected{TCN_SELCHANGING, TCN_SELCHANGE, NM_CLICK};
    EXPECT_EQ(heard.NoteCodes(), expected);
    EXPECT_EQ(heard.Notes(TCN_SELCHANGE)[0].id, 21u);
    EXPECT_EQ(GetFocus(), tabs);
    // Clicking the selected tab changes nothing.
    heard.Clear();
    ClickTab(2);
    EXPECT_EQ(heard.Notes(TCN_SELCHANGING).size(), 0u);
    // A page that refuses to be left.
    heard.handler = nullptr;
    // TRUE as the answer to TCN_SELCHANGING forbids the change, so the selection stays at 2 and no
    // TCN_SELCHANGE follows.
    heard.answers[TCN_SELCHANGING] = TRUE;
    ClickTab(0);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(heard.Notes(TCN_SELCHANGE).size(), 0u);
}

TEST_F(Tab, ArrowKeysSwitchTabsWithTheSameNotifications)
{
    MakeTabs({u"One", u"Two", u"Three"});
    // Keys go to the focused window, so focus comes first; the clear afterwards drops anything
    // that gaining it reported.
    SetFocus(tabs);
    PumpMessagesUntilIdle();
    heard.Clear();
    headless->PressKey(VK_RIGHT);
    headless->PressKey(VK_RIGHT);
    headless->PressKey(VK_RIGHT); // past the last tab: nothing
    PumpMessagesUntilIdle();
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 2);
    // From tab 0 the three presses go to 1, to 2 and then nowhere: two changes, but three key
    // notifications.
    EXPECT_EQ(heard.Notes(TCN_SELCHANGE).size(), 2u);
    EXPECT_EQ(heard.Notes(TCN_KEYDOWN).size(), 3u);
    headless->PressKey(VK_HOME);
    PumpMessagesUntilIdle();
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0);
}

TEST_F(Tab, DeletingAdjustsTheSelectionAndThePageAreaRoundTrips)
{
    MakeTabs({u"One", u"Two", u"Three"});
    SendMessageW(tabs, TCM_SETCURSEL, 2, 0);
    // The selection belongs to the tab, not to the index: with tab 0 gone, "Three" is still
    // selected but now at 1.
    EXPECT_TRUE(SendMessageW(tabs, TCM_DELETEITEM, 0, 0));
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 1) << "the selected tab moved down one place";
    EXPECT_TRUE(SendMessageW(tabs, TCM_DELETEITEM, 1, 0));
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), -1) << "the selected tab went";
    EXPECT_FALSE(SendMessageW(tabs, TCM_DELETEITEM, 5, 0));
    RECT window{0, 0, 300, 200};
    RECT page = window;
    // FALSE turns a window rectangle into its page area and TRUE does the reverse; the two must be
    // exact inverses for the comparison below to hold.
    SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
    EXPECT_GT(page.top, 20) << "below the tabs";
    EXPECT_GT(page.left, 0);
    EXPECT_LT(page.right, 300);
    RECT back = page;
    SendMessageW(tabs, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&back));
    EXPECT_TRUE(EqualRect(&back, &window));
    // The page area is drawn in the pane colour; the strip beside the tabs is the parent's.
    PumpMessagesUntilIdle();
    EXPECT_EQ(Pixel(tabs, 150, page.top + 20), GetSysColor(COLOR_WINDOW));
    // Only "Two" is left by now, so x = 290 is well to the right of the last tab.
    EXPECT_EQ(Pixel(tabs, 290, 5), GetSysColor(COLOR_BTNFACE));
    EXPECT_TRUE(SendMessageW(tabs, TCM_DELETEALLITEMS, 0, 0));
    EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 0);
}

} // namespace

} // namespace unity_CommonTabTest
