// "LISTBOX": single, multiple and extended selection by mouse and keys with LBN_SELCHANGE,
// sorting, searching and item data, owner-drawn items, and scrolling with the frame scroll bar.

#include "ControlsBasicTestSupport.h"

namespace unity_ControlsListTest {

using namespace wintest;

namespace {

// Exercises "LISTBOX" windows through clicks, keys and LB_ messages, and checks the selection, the
// item order and the LBN_ codes that reach the parent. Most selection tests fill a five-item list
// with Make5, find a row's click point with Row and read multiple selections with Selected. The
// owner-draw test uses a parent window of its own, whose procedure writes to a global log because
// it has no access to the test object. The log of notifications keeps growing until it is cleared,
// so expected lists include the codes of earlier steps in the same test.
constexpr int kList = 200;

class List : public ControlsTest {
protected:
    HWND Make5(DWORD style, int height = 150)
    {
        HWND l = Make(u"LISTBOX", kList, style | WS_TABSTOP, 10, 10, 120, height, u"", WS_EX_CLIENTEDGE);
        // The words are not in alphabetical order and the tests that use them do not ask for
        // sorting, so the indexes are 0 for "alpha" to 4 for "epsilon".
        for (const char16_t* t : {u"alpha", u"beta", u"gamma", u"delta", u"epsilon"})
            SendMessageW(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        PumpMessagesUntilIdle();
        ClearLog();
        return l;
    }

    // Gives a client point halfway down the row and a little in from the left edge. The row must
    // be scrolled into view, or a click there misses it.
    POINT Row(HWND l, int index)
    {
        RECT r;
        SendMessageW(l, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        return POINT{r.left + 5, (r.top + r.bottom) / 2};
    }

    std::vector<int> Selected(HWND l)
    {
        // Room for all items, so the answer fits whatever is selected. An error such as LB_ERR,
        // which is negative, becomes an empty list instead of a huge size.
        std::vector<int> items(static_cast<size_t>(SendMessageW(l, LB_GETCOUNT, 0, 0)));
        LRESULT n = SendMessageW(l, LB_GETSELITEMS, items.size(), reinterpret_cast<LPARAM>(items.data()));
        items.resize(n < 0 ? 0 : static_cast<size_t>(n));
        return items;
    }

    void ClickWith(HWND l, POINT p, int modifier)
    {
        // The modifier is down just for this click and let go afterwards, so that later clicks and
        // keys are plain ones again.
        headless->SetKeyState(modifier, true);
        ClickAt(l, p);
        headless->SetKeyState(modifier, false);
    }
};

TEST_F(List, SingleSelectionFollowsClicksAndKeys)
{
    HWND l = Make5(LBS_NOTIFY);
    ClickAt(l, Row(l, 2));
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Notes(kList), (std::vector<WORD>{LBN_SETFOCUS, LBN_SELCHANGE}));
    ClickAt(l, Row(l, 2));
    EXPECT_EQ(Notes(kList).size(), 2u) << "the same item again changes nothing";
    Press(VK_DOWN);
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 3);
    Press(VK_HOME);
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 0);
    // "epsilon" at index 4 is the one item that starts with "e". The four LBN_SELCHANGE codes
    // below come from the first click, Down, Home and this letter.
    Type(u"e");
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 4) << "typing a letter finds the item";
    EXPECT_EQ(Notes(kList),
              (std::vector<WORD>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE}));

    ClearLog();
    EXPECT_EQ(SendMessageW(l, LB_SETCURSEL, 1, 0), 1);
    EXPECT_TRUE(Notes(kList).empty()) << "a program's change is not reported";
    // An index of -1 removes the selection. LB_ERR is the normal answer to that and does not mean
    // the call failed.
    EXPECT_EQ(SendMessageW(l, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), LB_ERR);
    headless->AdvanceClock(1000);
    // Nothing is selected here, so the first press selects item 3 and reports a change before the
    // second reports the double click. The list still has the focus, so no LBN_SETFOCUS appears.
    headless->DoubleClick(l, Row(l, 3));
    PumpMessagesUntilIdle();
    EXPECT_EQ(Notes(kList), (std::vector<WORD>{LBN_SELCHANGE, LBN_DBLCLK}));
}

TEST_F(List, ListsWithoutNotifyStayQuiet)
{
    HWND l = Make5(0);
    ClickAt(l, Row(l, 1));
    Press(VK_DOWN);
    // The selection works without LBS_NOTIFY: the click selects 1 and Down moves to 2. Just the
    // reports to the parent are missing.
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 2);
    EXPECT_TRUE(Notes(kList).empty());
}

TEST_F(List, MultipleSelectionToggles)
{
    HWND l = Make5(LBS_NOTIFY | LBS_MULTIPLESEL);
    ClickAt(l, Row(l, 1));
    ClickAt(l, Row(l, 3));
    EXPECT_EQ(Selected(l), (std::vector<int>{1, 3}));
    EXPECT_EQ(SendMessageW(l, LB_GETSELCOUNT, 0, 0), 2);
    ClickAt(l, Row(l, 1));
    EXPECT_EQ(Selected(l), (std::vector<int>{3}));
    // The last click left the caret on item 1, although it deselected that item. Down moves it to
    // 2, the item that Space then selects.
    Press(VK_DOWN);
    EXPECT_EQ(Selected(l), (std::vector<int>{3})) << "the caret moves alone";
    Press(VK_SPACE);
    EXPECT_EQ(Selected(l), (std::vector<int>{2, 3})) << "Space toggles the caret item";
    std::vector<WORD> notes = Notes(kList);
    // Three clicks and Space make four changes; moving the caret with Down reports none.
    EXPECT_EQ(std::count(notes.begin(), notes.end(), LBN_SELCHANGE), 4);

    // LB_SETCURSEL belongs to single-selection lists and fails here. LB_SETSEL is the counterpart,
    // and its index -1 stands for all items.
    EXPECT_EQ(SendMessageW(l, LB_SETCURSEL, 0, 0), LB_ERR);
    SendMessageW(l, LB_SETSEL, TRUE, -1);
    EXPECT_EQ(SendMessageW(l, LB_GETSELCOUNT, 0, 0), 5);
    SendMessageW(l, LB_SETSEL, FALSE, 2);
    EXPECT_EQ(SendMessageW(l, LB_GETSEL, 2, 0), 0);
    // There are five items, so index 9 is an error, which is a different answer from the 0 of an
    // unselected item.
    EXPECT_EQ(SendMessageW(l, LB_GETSEL, 9, 0), LB_ERR);
}

TEST_F(List, ExtendedSelectionTakesRangesAndToggles)
{
    HWND l = Make5(LBS_NOTIFY | LBS_EXTENDEDSEL);
    ClickAt(l, Row(l, 1));
    // The plain click on row 1 set the anchor, so Shift selects from 1 to 3. Ctrl afterwards
    // toggles row 2 alone.
    ClickWith(l, Row(l, 3), VK_SHIFT);
    EXPECT_EQ(Selected(l), (std::vector<int>{1, 2, 3}));
    ClickWith(l, Row(l, 2), VK_CONTROL);
    EXPECT_EQ(Selected(l), (std::vector<int>{1, 3}));
    // A plain click drops the other items and moves the anchor to 0, from which the two Shift+Down
    // presses extend to 2.
    ClickAt(l, Row(l, 0));
    EXPECT_EQ(Selected(l), (std::vector<int>{0}));
    Press(VK_DOWN, {VK_SHIFT});
    Press(VK_DOWN, {VK_SHIFT});
    EXPECT_EQ(Selected(l), (std::vector<int>{0, 1, 2}));
    // The first index goes in wParam and the last in lParam. With first 4 and last 1, items 1 to 4
    // are deselected, which leaves 0.
    SendMessageW(l, LB_SELITEMRANGEEX, 4, 1);
    EXPECT_EQ(Selected(l), (std::vector<int>{0})) << "a reversed range deselects";
}

TEST_F(List, SortingSearchingAndItemData)
{
    HWND l = Make(u"LISTBOX", kList, LBS_SORT, 10, 10, 120, 150);
    // The answer is the index the item was sorted to, not the count. "Apple" goes in before
    // "pear", and "banana" between them at 1.
    EXPECT_EQ(SendMessageW(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"pear")), 0);
    EXPECT_EQ(SendMessageW(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Apple")), 0);
    EXPECT_EQ(SendMessageW(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"banana")), 1);
    char16_t text[32] = {};
    EXPECT_EQ(SendMessageW(l, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(text)), 4);
    EXPECT_EQ(std::u16string(text), u"pear");
    EXPECT_EQ(SendMessageW(l, LB_GETTEXTLEN, 1, 0), 6);
    EXPECT_EQ(SendMessageW(l, LB_GETTEXTLEN, 7, 0), LB_ERR);
    // The search begins after the given index, so -1 starts at the top. It matches beginnings and
    // ignores case, so "BA" finds "banana".
    EXPECT_EQ(SendMessageW(l, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"BA")), 1);
    EXPECT_EQ(SendMessageW(l, LB_FINDSTRING, 1, reinterpret_cast<LPARAM>(u"a")), 0) << "the search wraps round";
    // The exact search wants the whole text: "pea" is just the beginning of "pear" and fails,
    // while a difference in case is still accepted.
    EXPECT_EQ(SendMessageW(l, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"pea")), LB_ERR);
    EXPECT_EQ(SendMessageW(l, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"PEAR")), 2);
    EXPECT_EQ(SendMessageW(l, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"b")), 1);
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 1);

    EXPECT_EQ(SendMessageW(l, LB_SETITEMDATA, 2, 77), TRUE);
    EXPECT_EQ(SendMessageW(l, LB_GETITEMDATA, 2, 0), 77);
    EXPECT_EQ(SendMessageW(l, LB_SETITEMDATA, 9, 1), LB_ERR);
    // Everything moves down one: "Apple" to 1, the selected "banana" to 2 and "pear" to 3.
    EXPECT_EQ(SendMessageW(l, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"zzz")), 0) << "inserting does not sort";
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 2) << "the selection moves with its item";
    EXPECT_EQ(SendMessageW(l, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>(u"x")), LB_ERR);
    // Deletes "banana" and answers the number of items left. "pear" moves back to 2 and still
    // carries the 77 set on it earlier.
    EXPECT_EQ(SendMessageW(l, LB_DELETESTRING, 2, 0), 3);
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), LB_ERR) << "the selected item is gone";
    EXPECT_EQ(SendMessageW(l, LB_GETITEMDATA, 2, 0), 77);
    SendMessageW(l, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageW(l, LB_GETCOUNT, 0, 0), 0);
}

// Collects what a list asks of its parent: how often and for which items a height was wanted, and
// a copy of the data of each drawing request.
struct DrawLog {
    int measures = 0;
    std::vector<UINT> measuredIds;
    std::vector<DRAWITEMSTRUCT> draws;
};
DrawLog g_draws;

LRESULT OwnerDrawParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MEASUREITEM) {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        ++g_draws.measures;
        g_draws.measuredIds.push_back(mis->itemID);
        // Item 1 is 30 high and the others 20, so that a variable-height list has uneven rows to
        // check.
        mis->itemHeight = 20 + (mis->itemID == 1 ? 10 : 0);
        return TRUE;
    }
    if (message == WM_DRAWITEM) {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        // The structure is copied because the pointer is good just while the message is handled.
        // The hDC inside the copy must not be drawn to later.
        g_draws.draws.push_back(*dis);
        HBRUSH b = CreateSolidBrush((dis->itemState & ODS_SELECTED) ? RGB(200, 0, 0) : RGB(0, 0, 200));
        FillRect(dis->hDC, &dis->rcItem, b);
        DeleteObject(b);
        return TRUE;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST_F(List, OwnerDrawnItemsAreMeasuredAndDrawnByTheParent)
{
    // The log is global and outlives a test, so it starts afresh here.
    g_draws = DrawLog{};
    WNDCLASSEXW wc;
    wc.lpfnWndProc = OwnerDrawParentProc;
    wc.lpszClassName = u"ODPARENT";
    RegisterClassExW(&wc);
    HWND owner = CreateWindowExW(0, u"ODPARENT", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 300, nullptr,
                                 nullptr, nullptr, nullptr);
    HWND fixed = CreateWindowExW(0, u"LISTBOX", u"", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED, 10, 10, 100, 200,
                                 owner, reinterpret_cast<HMENU>(intptr_t{5}), nullptr, nullptr);
    EXPECT_EQ(g_draws.measures, 1) << "a fixed height is asked once";
    EXPECT_EQ(SendMessageW(fixed, LB_GETITEMHEIGHT, 0, 0), 20);
    // Without LBS_HASSTRINGS the list does not treat lParam as a string pointer, so a plain number
    // can be passed.
    SendMessageW(fixed, LB_ADDSTRING, 0, 1001);
    SendMessageW(fixed, LB_ADDSTRING, 0, 1002);
    EXPECT_EQ(SendMessageW(fixed, LB_GETITEMDATA, 1, 0), 1002) << "without strings the value is the item's data";
    SendMessageW(fixed, LB_SETCURSEL, 1, 0);
    PumpMessagesUntilIdle();
    ASSERT_GE(g_draws.draws.size(), 2u);
    // Refers into the vector, so it holds just until another WM_DRAWITEM adds an entry; the checks
    // below use it before that can happen.
    const DRAWITEMSTRUCT& second = g_draws.draws.back();
    EXPECT_EQ(second.CtlType, ODT_LISTBOX);
    EXPECT_EQ(second.CtlID, 5u);
    EXPECT_EQ(second.itemID, 1u);
    EXPECT_EQ(second.itemData, 1002u);
    EXPECT_TRUE(second.itemState & ODS_SELECTED);
    EXPECT_EQ(second.rcItem.top, 20);
    COLORREF c = 0;
    // The second row covers 20 to 40, so y 30 lies in its middle. Red there shows that the
    // parent's fill for a selected item reached the window.
    ASSERT_TRUE(GetWindowPixel(fixed, 50, 30, &c));
    EXPECT_EQ(c, RGB(200, 0, 0));

    HWND variable = CreateWindowExW(0, u"LISTBOX", u"", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS,
                                    120, 10, 100, 200, owner, reinterpret_cast<HMENU>(intptr_t{6}), nullptr, nullptr);
    // Forgets the requests made so far, so that the list compared below holds just those that come
    // from adding the three items.
    g_draws.measuredIds.clear();
    for (const char16_t* t : {u"a", u"b", u"c"})
        SendMessageW(variable, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    EXPECT_EQ(g_draws.measuredIds, (std::vector<UINT>{0, 1, 2}));
    EXPECT_EQ(SendMessageW(variable, LB_GETITEMHEIGHT, 1, 0), 30);
    RECT r;
    SendMessageW(variable, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
    // The rows above take 20 + 30 = 50 pixels, so item 2 starts at 50 and the point at y 55 falls
    // on it.
    EXPECT_EQ(r.top, 50);
    POINT p{5, 55};
    EXPECT_EQ(LOWORD(static_cast<uintptr_t>(SendMessageW(variable, LB_ITEMFROMPOINT, 0,
                                                         MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y))))),
              2);
    DestroyWindow(owner);
}

TEST_F(List, LongListsScrollWithTheirScrollBar)
{
    HWND l = Make(u"LISTBOX", kList, LBS_NOTIFY | WS_VSCROLL, 10, 10, 120, 100);
    // The list takes the bar's style bit away and puts it back as needed, so the style tells
    // whether the bar is showing.
    EXPECT_FALSE(GetWindowLongPtrW(l, GWL_STYLE) & WS_VSCROLL) << "hidden while everything fits";
    for (int i = 0; i < 30; ++i) {
        std::u16string t = u"item " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
        SendMessageW(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
    }
    EXPECT_TRUE(GetWindowLongPtrW(l, GWL_STYLE) & WS_VSCROLL);
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(l, SB_VERT, &si));
    EXPECT_EQ(si.nMax, 29);
    // How many rows fit is read from the bar and not assumed, so the checks below do not depend on
    // the height of an item.
    int page = static_cast<int>(si.nPage);
    EXPECT_GT(page, 2);
    SendMessageW(l, WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(SendMessageW(l, LB_GETTOPINDEX, 0, 0), page);
    EXPECT_EQ(GetScrollPos(l, SB_VERT), page);
    // Back to the top, so that a single step from the arrow is seen as index 1.
    SendMessageW(l, LB_SETTOPINDEX, 0, 0);

    // A click on the bar's lower arrow scrolls one item.
    RECT wr;
    GetWindowRect(l, &wr);
    // A screen point a few pixels in from the window's lower right corner, where the lower arrow
    // of the frame's bar is.
    POINT arrow{wr.right - 4, wr.bottom - 5};
    headless->AdvanceClock(1000);
    headless->MouseDown(arrow);
    headless->MouseUp(arrow);
    PumpMessagesUntilIdle();
    EXPECT_EQ(SendMessageW(l, LB_GETTOPINDEX, 0, 0), 1);

    SetFocus(l);
    Press(VK_END);
    EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 29);
    // With 30 items and page rows visible, the last item sits on the bottom row when the top index
    // is 30 - page.
    EXPECT_EQ(SendMessageW(l, LB_GETTOPINDEX, 0, 0), 30 - page) << "the caret item is scrolled into view";
    // A positive notch turns towards the start of the list and moves it by three items.
    headless->Wheel(l, POINT{10, 10}, WHEEL_DELTA);
    PumpMessagesUntilIdle();
    EXPECT_EQ(SendMessageW(l, LB_GETTOPINDEX, 0, 0), 30 - page - 3);
    SendMessageW(l, LB_RESETCONTENT, 0, 0);
    EXPECT_FALSE(GetWindowLongPtrW(l, GWL_STYLE) & WS_VSCROLL);
}

} // namespace

} // namespace unity_ControlsListTest
