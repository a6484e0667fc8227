// The list view in report mode: columns and items with sub-items, selection by click, Control,
// Shift and keys with LVN_ITEMCHANGING / LVN_ITEMCHANGED, check boxes, column clicks, deletion,
// sorting, and custom drawing of one sub-item by the parent.

#include "CommonControlsTestSupport.h"

namespace unity_CommonListViewTest {

using namespace wintest;

namespace {

// Drives a report-mode list with messages and simulated mouse and key input, then checks the
// list's own state, the notifications its parent recorded and the pixels drawn. Each test calls
// MakeList first, because the helpers work on the list it creates and the expected numbers come
// from its columns and rows. It ends by emptying the shared notification log, so the counts cover
// only what the test itself causes. Input and changes are followed by a message pump before pixels
// are read, as painting happens there. The last two tests add rows up to 60 to bring in the scroll
// bar.
constexpr COLORREF kCustomCell = RGB(30, 170, 60);

class ListView : public CommonControlTest {
protected:
    // The default style allows several selected rows and keeps the selection visible without the
    // focus; tests that need otherwise pass their own styles.
    void MakeList(DWORD style = LVS_REPORT | LVS_SHOWSELALWAYS | WS_TABSTOP, DWORD exStyle = LVS_EX_FULLROWSELECT)
    {
        parent = Parent(500, 400);
        list = Control(parent, WC_LISTVIEWW, 41, style, 10, 10, 360, 240);
        // A zero mask in wParam means that the styles in lParam are applied without a filter.
        SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(exStyle));
        const char16_t* titles[] = {u"Name", u"Kind", u"Size"};
        for (int c = 0; c < 3; ++c) {
            LVCOLUMNW col;
            col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
            col.pszText = const_cast<LPWSTR>(titles[c]);
            // Widths of 100, 110 and 120 put the columns at 0 to 100, 100 to 210 and 210 to 330.
            // The x positions used in the tests rely on these, and the sum fits the list's 360, so
            // nothing scrolls sideways.
            col.cx = 100 + 10 * c;
            col.fmt = c == 2 ? LVCFMT_RIGHT : LVCFMT_LEFT;
            EXPECT_EQ(SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col)), c);
        }
        for (int i = 0; i < 6; ++i) {
            std::u16string name = u"Item ";
            // Makes one digit, so this works for at most ten rows. Row i is "Item i" with
            // parameter 1000 + i, which lets tests recognise a row after it has moved.
            name.push_back(static_cast<char16_t>(u'0' + i));
            AddRow(name, u"Cut", 1000 + i);
        }
        // Pending work is handled before the log is cleared; the other way round, notifications
        // from building and first painting the list would be counted by the test.
        PumpMessagesUntilIdle();
        heard.Clear();
    }

    // Appends a row by using the current count as its index, then fills column 1. Column 2 stays
    // unset on purpose: one test expects it to read as empty.
    int AddRow(const std::u16string& name, const char16_t* kind, LPARAM param)
    {
        LVITEMW item;
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
        item.pszText = const_cast<LPWSTR>(name.c_str());
        item.lParam = param;
        int index = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        LVITEMW sub;
        sub.mask = LVIF_TEXT;
        // Uses the index the list returned, not the one asked for, so the sub-item lands on the
        // row that was really created.
        sub.iItem = index;
        sub.iSubItem = 1;
        sub.pszText = const_cast<LPWSTR>(kind);
        EXPECT_TRUE(SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&sub)));
        return index;
    }

    // The row travels in wParam and the column in the record. The buffer starts zeroed, so a
    // request that writes nothing gives an empty string.
    std::u16string Text(int index, int subItem)
    {
        WCHAR buffer[64] = {};
        LVITEMW item;
        item.iSubItem = subItem;
        item.pszText = buffer;
        item.cchTextMax = 64;
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        return buffer;
    }

    RECT Row(int index)
    {
        RECT r{};
        // On entry left selects the portion, here the whole row; on return the rectangle is in the
        // list's client coordinates.
        r.left = LVIR_BOUNDS;
        EXPECT_TRUE(SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)));
        return r;
    }

    // Clicks the middle of a row with the modifiers held down around the click. Column 0 means 30
    // pixels in; any other value means 150, which is in column 1. It does not scroll, so the row
    // must already be in view.
    void ClickRow(int index, int column = 1, std::initializer_list<int> modifiers = {})
    {
        RECT r = Row(index);
        int x = column == 0 ? r.left + 30 : r.left + 150;
        for (int m : modifiers)
            headless->KeyDown(m);
        ClickAt(list, POINT{x, (r.top + r.bottom) / 2});
        for (int m : modifiers)
            headless->KeyUp(m);
        PumpMessagesUntilIdle();
    }

    // Starting from -1 searches from the top, and each found index becomes the next start, which
    // the search itself excludes. With rows 3 and 5 selected i goes 3, 5, -1, so the result is in
    // ascending order.
    std::vector<int> Selected()
    {
        std::vector<int> out;
        for (int i = -1;
             (i = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) >= 0;)
            out.push_back(i);
        return out;
    }

    // The state changes reported, as (item, old selected, new selected).
    std::vector<std::tuple<int, bool, bool>> SelectionChanges()
    {
        std::vector<std::tuple<int, bool, bool>> out;
        for (const Heard& h : heard.Notes(LVN_ITEMCHANGED)) {
            auto nm = h.As<NMLISTVIEW>();
            // The exclusive or keeps only reports in which the selected bit flipped. A row that
            // goes from selected and focused to just selected differs in the focus bit alone and
            // is left out.
            if ((nm.uChanged & LVIF_STATE) && ((nm.uOldState ^ nm.uNewState) & LVIS_SELECTED))
                out.emplace_back(nm.iItem, (nm.uOldState & LVIS_SELECTED) != 0, (nm.uNewState & LVIS_SELECTED) != 0);
        }
        return out;
    }

    HWND parent = nullptr;
    HWND list = nullptr;
};

TEST_F(ListView, ColumnsAndItemsHoldTheirTexts)
{
    MakeList();
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 6);
    EXPECT_EQ(Text(2, 0), u"Item 2");
    EXPECT_EQ(Text(2, 1), u"Cut");
    EXPECT_EQ(Text(2, 2), u"") << "a sub-item never set is empty";
    WCHAR title[16];
    LVCOLUMNW col;
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    col.pszText = title;
    col.cchTextMax = 16;
    ASSERT_TRUE(SendMessageW(list, LVM_GETCOLUMNW, 2, reinterpret_cast<LPARAM>(&col)));
    EXPECT_EQ(std::u16string(title), u"Size");
    EXPECT_EQ(col.cx, 120);
    EXPECT_EQ(col.fmt, LVCFMT_RIGHT);
    LVITEMW item;
    item.mask = LVIF_PARAM | LVIF_STATE;
    item.iItem = 4;
    // Asks for the whole low word of state bits, so the zero below proves the row is neither
    // selected nor focused.
    item.stateMask = 0xFFFF;
    ASSERT_TRUE(SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(item.lParam, 1004);
    EXPECT_EQ(item.state, 0u);
    // One past the last of the six rows, the nearest index that must be refused.
    item.iItem = 6;
    EXPECT_FALSE(SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    LVITEMW far;
    far.mask = LVIF_TEXT;
    far.iItem = 0;
    far.iSubItem = 50000000;
    far.pszText = const_cast<LPWSTR>(u"far away");
    EXPECT_FALSE(SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&far)))
        << "no room made for absurd sub-items";
    // The sub-item rectangle of the third column starts where the first two end.
    RECT cell{};
    // For LVM_GETSUBITEMRECT top carries the sub-item index on entry and left the portion. The
    // third column then runs from 100 + 110 = 210 to 210 + 120 = 330.
    cell.top = 2;
    cell.left = LVIR_BOUNDS;
    ASSERT_TRUE(SendMessageW(list, LVM_GETSUBITEMRECT, 1, reinterpret_cast<LPARAM>(&cell)));
    EXPECT_EQ(cell.left, 210);
    EXPECT_EQ(cell.right, 330);
    EXPECT_EQ(cell.top, Row(1).top);
    LVHITTESTINFO hit;
    // x = 250 falls within 210 to 330, so the hit is sub-item 2; the message's result is the row.
    hit.pt = POINT{250, (cell.top + cell.bottom) / 2};
    EXPECT_EQ(SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
    EXPECT_EQ(hit.iSubItem, 2);
    LVFINDINFOW find;
    find.flags = LVFI_PARAM;
    find.lParam = 1003;
    // The search begins after the index in wParam, so -1 includes row 0.
    EXPECT_EQ(SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 3);
    find.flags = LVFI_STRING;
    // Lower case on purpose: the string search must find "Item 5" regardless of case.
    find.psz = u"item 5";
    EXPECT_EQ(SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 5);
}

TEST_F(ListView, ClicksSelectWithItemChangedNotifications)
{
    MakeList();
    ClickRow(1);
    EXPECT_EQ(Selected(), std::vector<int>{1});
    auto changes = SelectionChanges();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], std::make_tuple(1, false, true));
    // The first report must already carry the focus bit along with the row's own parameter.
    auto changed = heard.Notes(LVN_ITEMCHANGED)[0].As<NMLISTVIEW>();
    EXPECT_EQ(changed.uChanged, LVIF_STATE);
    EXPECT_EQ(changed.lParam, 1001);
    EXPECT_TRUE(changed.uNewState & LVIS_FOCUSED);
    // A change is asked about before it is reported, so with no refusal the two counts agree.
    EXPECT_EQ(heard.Notes(LVN_ITEMCHANGING).size(), heard.Notes(LVN_ITEMCHANGED).size());
    EXPECT_EQ(heard.Notes(NM_CLICK).size(), 1u);
    // Another row: the first is let go first.
    heard.Clear();
    ClickRow(3);
    changes = SelectionChanges();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0], std::make_tuple(1, true, false));
    EXPECT_EQ(changes[1], std::make_tuple(3, false, true));
    // Control adds (and moves the anchor), Shift selects from the anchor to the click.
    ClickRow(5, 1, {VK_CONTROL});
    EXPECT_EQ(Selected(), (std::vector<int>{3, 5}));
    EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0), 5);
    // The anchor is still 5 from the Control click, so a Shift click on 2 selects 2 to 5. The
    // focus goes to the clicked row.
    ClickRow(2, 1, {VK_SHIFT});
    EXPECT_EQ(Selected(), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 2);
    // A refusal keeps the state.
    heard.answers[LVN_ITEMCHANGING] = TRUE;
    // No handler is set, so the parent replies from the answers table, and a TRUE reply to
    // LVN_ITEMCHANGING forbids the change.
    ClickRow(0);
    EXPECT_EQ(Selected(), (std::vector<int>{2, 3, 4, 5}));
}

TEST_F(ListView, KeysMoveTheSelectionAndTheHighlightIsDrawn)
{
    // LVS_SHOWSELALWAYS is left out because the last check needs the highlight to vanish with the
    // focus.
    MakeList(LVS_REPORT | LVS_SINGLESEL | WS_TABSTOP);
    // Keys go to the focused window, and the click on row 0 gives them a known start: two steps
    // down end on row 2.
    SetFocus(list);
    ClickRow(0);
    headless->PressKey(VK_DOWN);
    headless->PressKey(VK_DOWN);
    PumpMessagesUntilIdle();
    EXPECT_EQ(Selected(), std::vector<int>{2});
    headless->PressKey(VK_END);
    PumpMessagesUntilIdle();
    EXPECT_EQ(Selected(), std::vector<int>{5});
    EXPECT_GE(heard.Notes(LVN_KEYDOWN).size(), 3u);
    RECT row = Row(5);
    // x = 150 is in column 1, so the highlight there shows that the selection covers more than the
    // label.
    EXPECT_EQ(Pixel(list, 150, (row.top + row.bottom) / 2), GetSysColor(COLOR_HIGHLIGHT)) << "full row selection";
    RECT other = Row(4);
    EXPECT_EQ(Pixel(list, 150, (other.top + other.bottom) / 2), GetSysColor(COLOR_WINDOW));
    // Without the focus a list without LVS_SHOWSELALWAYS hides its selection.
    SetFocus(parent);
    PumpMessagesUntilIdle();
    EXPECT_EQ(Pixel(list, 150, (row.top + row.bottom) / 2), GetSysColor(COLOR_WINDOW));
}

TEST_F(ListView, AnEmptyListWithTheFocusShowsTheMark)
{
    MakeList(LVS_REPORT | LVS_SINGLESEL | WS_TABSTOP);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    PumpMessagesUntilIdle();
    RECT client{};
    GetClientRect(list, &client);
    // Forces a full repaint and counts the pixels that differ from the window colour. Rows up to y
    // = 30 are left out to skip the header, and two pixels at either side to skip the edges.
    auto marked = [&] {
        InvalidateRect(list, nullptr, TRUE);
        UpdateWindow(list);
        int differing = 0;
        for (int x = 2; x < client.right - 2; ++x)
            for (int y = 0; y < client.bottom; ++y)
                differing += Pixel(list, x, y) != GetSysColor(COLOR_WINDOW) && y > 30;
        return differing;
    };
    // The unfocused count comes first as a baseline, so the pixels found later can only come from
    // gaining the focus.
    SetFocus(parent);
    PumpMessagesUntilIdle();
    EXPECT_EQ(marked(), 0) << "nothing without the focus";
    SetFocus(list);
    PumpMessagesUntilIdle();
    EXPECT_GT(marked(), 100) << "a focus mark where the first row would be";
}

TEST_F(ListView, CheckBoxesAreStateImagesThatClicksToggle)
{
    MakeList(LVS_REPORT | WS_TABSTOP, LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    // Inserted unchecked, read back unchecked.
    LVITEMW state;
    // The state image index sits in bits 12 to 15: 1 is an empty box (0x1000) and 2 a ticked one
    // (0x2000), hence the shifts by 12. Row 2 already has index 1, so setting it again must send
    // no LVN_ITEMCHANGED; the single report expected after the click depends on that.
    state.stateMask = LVIS_STATEIMAGEMASK;
    state.state = INDEXTOSTATEIMAGEMASK(1);
    ASSERT_TRUE(SendMessageW(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&state)));
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 2, LVIS_STATEIMAGEMASK) >> 12, 1);
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK) >> 12, 1) << "every item has a box";
    RECT row = Row(2);
    // Eight pixels in hits the box, whereas ClickRow would hit the row beside it.
    ClickAt(list, POINT{row.left + 8, (row.top + row.bottom) / 2});
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 2, LVIS_STATEIMAGEMASK) >> 12, 2);
    auto changed = heard.Notes(LVN_ITEMCHANGED);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].As<NMLISTVIEW>().uOldState & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(1));
    EXPECT_EQ(changed[0].As<NMLISTVIEW>().uNewState & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(2));
    EXPECT_TRUE(Selected().empty()) << "the box toggles without selecting";
    // Space toggles the focused item's box.
    SetFocus(list);
    // This click falls in column 1, so it focuses row 4 without touching its box, and Space alone
    // takes it from 1 to 2.
    ClickRow(4);
    headless->PressKey(VK_SPACE);
    PumpMessagesUntilIdle();
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 4, LVIS_STATEIMAGEMASK) >> 12, 2);
}

TEST_F(ListView, HeaderClicksDeletionAndSorting)
{
    MakeList();
    RECT cell{};
    cell.top = 1;
    cell.left = LVIR_BOUNDS;
    // The cell of sub-item 1 supplies the x range of its column, 100 to 210; y = 5 then puts the
    // click on the header above it.
    SendMessageW(list, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&cell));
    ClickAt(list, POINT{(cell.left + cell.right) / 2, 5});
    auto clicks = heard.Notes(LVN_COLUMNCLICK);
    ASSERT_EQ(clicks.size(), 1u);
    // The clicked column arrives in iSubItem, and iItem is -1 because no row is involved.
    EXPECT_EQ(clicks[0].As<NMLISTVIEW>().iSubItem, 1);
    EXPECT_EQ(clicks[0].As<NMLISTVIEW>().iItem, -1);
    EXPECT_TRUE(Selected().empty()) << "the header is not a row";
    // Sorting by parameter, descending.
    SendMessageW(
        list, LVM_SORTITEMS, static_cast<WPARAM>(-1),
        reinterpret_cast<LPARAM>(+[](LPARAM x, LPARAM y, LPARAM sign) { return static_cast<int>((x - y) * sign); }));
    // The -1 in wParam reaches the comparison as its third argument. For parameters 1005 and 1000
    // it returns 5 * -1 = -5, so the larger one goes first.
    EXPECT_EQ(Text(0, 0), u"Item 5");
    EXPECT_EQ(Text(5, 0), u"Item 0");
    heard.Clear();
    EXPECT_TRUE(SendMessageW(list, LVM_DELETEITEM, 0, 0));
    ASSERT_EQ(heard.Notes(LVN_DELETEITEM).size(), 1u);
    // After the sort row 0 is "Item 5", and the notification still carries the parameter of the
    // row being removed.
    EXPECT_EQ(heard.Notes(LVN_DELETEITEM)[0].As<NMLISTVIEW>().lParam, 1005);
    EXPECT_FALSE(SendMessageW(list, LVM_DELETEITEM, 9, 0));
    // An answered LVN_DELETEALLITEMS spares the notification per item.
    heard.Clear();
    heard.answers[LVN_DELETEALLITEMS] = TRUE;
    EXPECT_TRUE(SendMessageW(list, LVM_DELETEALLITEMS, 0, 0));
    EXPECT_EQ(heard.Notes(LVN_DELETEALLITEMS).size(), 1u);
    EXPECT_TRUE(heard.Notes(LVN_DELETEITEM).empty());
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);
}

TEST_F(ListView, TheParentCanDrawOneSubItemItself)
{
    MakeList();
    // As a progress column is drawn: ask for items and sub-items, draw sub-item 2, skip its default.
    heard.handler = [](NMHDR* hdr, LRESULT& answer) {
        // Returning false leaves the reply to the answers table, which is empty here, so the
        // parent answers 0 and the list goes on as usual.
        if (hdr->code != NM_CUSTOMDRAW)
            return false;
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
        switch (cd->nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            // Each stage has to ask for the next finer one: without this answer no row stage is
            // sent, and without the next one no sub-item stage.
            answer = CDRF_NOTIFYITEMDRAW;
            return true;
        case CDDS_ITEMPREPAINT:
            answer = CDRF_NOTIFYSUBITEMDRAW;
            return true;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
            if (cd->iSubItem != 2)
                return false;
            {
                RECT cell{};
                cell.top = 2;
                cell.left = LVIR_BOUNDS;
                // dwItemSpec is the row being drawn. For column 2 the rectangle spans 210 to 330
                // and shrinks to 212 to 328, leaving a border around the fill.
                SendMessageW(hdr->hwndFrom, LVM_GETSUBITEMRECT, cd->nmcd.dwItemSpec, reinterpret_cast<LPARAM>(&cell));
                InflateRect(&cell, -2, -2);
                HBRUSH b = CreateSolidBrush(kCustomCell);
                FillRect(cd->nmcd.hdc, &cell, b);
                DeleteObject(b);
            }
            // Without this the list would paint its own cell over the fill.
            answer = CDRF_SKIPDEFAULT;
            return true;
        default:
            return false;
        }
    };
    // MakeList has already painted the list, so a new paint is needed for the handler to see it.
    InvalidateRect(list, nullptr, TRUE);
    PumpMessagesUntilIdle();
    RECT row = Row(3);
    int y = (row.top + row.bottom) / 2;
    // 270 is the middle of column 2 and 150 lies in column 1, which the list drew itself.
    EXPECT_EQ(Pixel(list, 270, y), kCustomCell);
    EXPECT_NE(Pixel(list, 150, y), kCustomCell);
    // The parent logs a notification even when the handler has answered it, so the stages can be
    // counted afterwards. The test asks for at least 18, as the list may paint more than once.
    int subItemStages = 0;
    for (const Heard& h : heard.Notes(NM_CUSTOMDRAW))
        if (h.As<NMLVCUSTOMDRAW>().nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM))
            ++subItemStages;
    EXPECT_GE(subItemStages, 6 * 3) << "three sub-items for each of the six rows";
}

} // namespace

namespace {

TEST_F(ListView, LongListsScrollWithTheWheelKeysAndTheirScrollBar)
{
    MakeList();
    for (int i = 6; i < 60; ++i)
        AddRow(u"More", u"Cut", 1000 + i);
    PumpMessagesUntilIdle();
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &si));
    // The range counts row indexes, so 60 rows give a maximum of 59.
    EXPECT_EQ(si.nMax, 59);
    int page = static_cast<int>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
    EXPECT_EQ(static_cast<int>(si.nPage), page);
    EXPECT_TRUE(GetWindowLongPtrW(list, GWL_STYLE) & WS_VSCROLL) << "the bar shows when the rows do not fit";
    // One notch towards the user scrolls three rows down.
    headless->Wheel(list, POINT{50, 100}, -WHEEL_DELTA);
    PumpMessagesUntilIdle();
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 3);
    // Sent straight to the list, and it moves the top row on by one full page, from 3 to 3 + page.
    SendMessageW(list, WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 3 + page);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 3 + page);
    SetFocus(list);
    // This is now the top row, so ClickRow can reach it and End starts from a visible focus.
    ClickRow(3 + page);
    headless->PressKey(VK_END);
    PumpMessagesUntilIdle();
    // The last page starts at 60 - page: with ten rows to a page, row 50 is on top and row 59 at
    // the bottom.
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 60 - page) << "the focused row is kept in view";
    EXPECT_EQ(Selected(), std::vector<int>{59});
    RECT last = Row(59);
    RECT client;
    GetClientRect(list, &client);
    EXPECT_LE(last.bottom, client.bottom);
}

TEST_F(ListView, InsertedRowsSetTheRangeAtOnceAndTheBarIsDrawnWithThePaint)
{
    MakeList();
    // A column of the parent through the list's vertical bar (the list sits at 10,10, 360 wide).
    auto barColumn = [&] {
        // The bar lies outside the list's client area, so it is read through the parent: x = 366
        // is four pixels inside the list's right edge, and y covers its 240 pixels of height.
        // Nothing is pumped here, so it sees only what has already been drawn.
        std::vector<COLORREF> column;
        for (int y = 10; y < 250; ++y) {
            COLORREF c = CLR_INVALID;
            GetWindowPixel(parent, 10 + 360 - 4, y, &c);
            column.push_back(c);
        }
        return column;
    };
    for (int i = 6; i < 30; ++i)
        AddRow(u"More", u"Cut", 1000 + i);
    PumpMessagesUntilIdle();
    const std::vector<COLORREF> before = barColumn(); // the bar shows already
    for (int i = 30; i < 60; ++i)
        AddRow(u"More", u"Cut", 1000 + i);
    // No messages are pumped between the inserts and this query, so the range cannot have come
    // from a paint.
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &si));
    EXPECT_EQ(si.nMax, 59) << "the range is there before any paint";
    PumpMessagesUntilIdle();
    const std::vector<COLORREF> painted = barColumn();
    EXPECT_NE(painted, before) << "the thumb shrank";
    SCROLLINFO nothing;
    // An empty mask changes no value, so the call below only redraws. Had the paint used an older
    // range, the thumb would now change and the two columns would differ.
    nothing.fMask = 0;
    SetScrollInfo(list, SB_VERT, &nothing, TRUE); // draws the bar as it stands now
    EXPECT_EQ(barColumn(), painted) << "the paint drew the bar of the final range";
}

} // namespace

} // namespace unity_CommonListViewTest
