// The tree view: building and walking the tree, expanding with TVN_ITEMEXPANDINGW / EDW by click,
// key and message, selecting with TVN_SELCHANGINGW / EDW, deletion notifications and dead
// handles, sorting, text callbacks, and the right click on a drop-highlighted item.

#include "CommonControlsTestSupport.h"

namespace unity_CommonTreeViewTest {

using namespace wintest;

namespace {

// Builds a tree of two root items, the first with two children, and checks how it answers
// messages, clicks and keys. SetUp creates it and empties the log, so a test starts counting from
// zero. Helpers such as Insert, Next and TextOf wrap the tree view messages, and the notifications
// the parent gets end up in heard. That object also steers the parent's side: answers holds fixed
// replies by notification code, while handler runs code during the notification itself. Tests that
// act more than once usually clear the log in between, since its counts otherwise add up.
constexpr DWORD kTreeStyle = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | WS_TABSTOP;

// Fixture whose four items carry the lParam values 1, 11, 12 and 2, by which the tests recognise
// them in notifications. The branch under a starts collapsed, so a test that needs the rectangle
// of a1 or a2 has to expand it first.
class TreeView : public CommonControlTest {
protected:
    void SetUp() override
    {
        CommonControlTest::SetUp();
        parent = Parent();
        tree = Control(parent, WC_TREEVIEWW, 31, kTreeStyle, 10, 10, 200, 150);
        a = Insert(TVI_ROOT, u"Alpha", 1);
        a1 = Insert(a, u"Alpha one", 11);
        a2 = Insert(a, u"Alpha two", 12);
        b = Insert(TVI_ROOT, u"Beta", 2);
        PumpMessagesUntilIdle();
        // Clearing comes after the pump, so that whatever creation and insertion caused is not
        // counted by a test.
        heard.Clear();
    }

    HTREEITEM Insert(HTREEITEM under, const char16_t* text, LPARAM param, HTREEITEM after = TVI_LAST)
    {
        TVINSERTSTRUCTW in;
        in.hParent = under;
        in.hInsertAfter = after;
        // The mask names the fields the control may read, which is why the rest of the structure
        // can stay unset.
        in.item.mask = TVIF_TEXT | TVIF_PARAM;
        // The cast is needed because the same structure also serves calls that write text back; an
        // insertion just reads it.
        in.item.pszText = const_cast<LPWSTR>(text);
        in.item.lParam = param;
        return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&in)));
    }

    HTREEITEM Next(HTREEITEM item, UINT how)
    {
        // The relation goes in wParam and the starting item in lParam. Root, caret and drop
        // highlight belong to the whole tree, so the tests pass a null item for them.
        return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
    }

    RECT ItemRect(HTREEITEM item, bool label)
    {
        RECT r{};
        std::memcpy(static_cast<void*>(&r), &item, sizeof item); // the item goes in, the rectangle comes out
        // A true label asks for the text's rectangle, false for the whole row. The call fails for
        // an item hidden in a collapsed branch.
        EXPECT_TRUE(SendMessageW(tree, TVM_GETITEMRECT, label, reinterpret_cast<LPARAM>(&r)));
        return r;
    }

    std::u16string TextOf(HTREEITEM item)
    {
        WCHAR buffer[64] = {};
        TVITEMW tv;
        tv.mask = TVIF_TEXT;
        tv.hItem = item;
        tv.pszText = buffer;
        tv.cchTextMax = 64;
        // A dead handle makes the message fail, and the marker text lets a test compare that case
        // like an ordinary text.
        if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv)))
            return u"<gone>";
        return buffer;
    }

    bool Expanded(HTREEITEM item)
    {
        // The reply is masked again so that no other state bit can pass for the expanded one.
        return (SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) & TVIS_EXPANDED) !=
               0;
    }

    // The expander of a root item sits in the first indent column.
    void ClickButton(HTREEITEM item)
    {
        RECT row = ItemRect(item, false);
        int indent = static_cast<int>(SendMessageW(tree, TVM_GETINDENT, 0, 0));
        TVHITTESTINFO hit;
        // Half an indent across and half a row down: an indent of 20 and a row from 0 to 16 would
        // give the point 10, 8.
        hit.pt = POINT{indent / 2, (row.top + row.bottom) / 2};
        // The hit test comes before the click so that a changed layout fails here and not as a
        // puzzling result later. A failed ASSERT leaves just this helper; the calling test runs
        // on.
        ASSERT_EQ(reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit))),
                  item);
        ASSERT_EQ(hit.flags, TVHT_ONITEMBUTTON);
        ClickAt(tree, hit.pt);
    }

    HWND parent = nullptr;
    HWND tree = nullptr;
    HTREEITEM a = nullptr, a1 = nullptr, a2 = nullptr, b = nullptr;
};

TEST_F(TreeView, ItemsFormATreeThatCanBeWalked)
{
    // The count includes the two children that the collapsed branch hides.
    EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(Next(nullptr, TVGN_ROOT), a);
    EXPECT_EQ(Next(a, TVGN_NEXT), b);
    EXPECT_EQ(Next(b, TVGN_PREVIOUS), a);
    EXPECT_EQ(Next(a, TVGN_CHILD), a1);
    EXPECT_EQ(Next(a2, TVGN_PARENT), a);
    EXPECT_EQ(Next(a, TVGN_PARENT), nullptr);
    EXPECT_EQ(Next(a, TVGN_NEXTVISIBLE), b) << "the children of a collapsed item are not shown";
    EXPECT_EQ(Next(nullptr, TVGN_CARET), nullptr);
    HTREEITEM first = Insert(a, u"Alpha zero", 10, TVI_FIRST);
    EXPECT_EQ(Next(a, TVGN_CHILD), first);
    EXPECT_EQ(Next(first, TVGN_NEXT), a1);
    HTREEITEM after = Insert(a, u"Alpha one and a half", 15, a1);
    EXPECT_EQ(Next(a1, TVGN_NEXT), after);
    EXPECT_EQ(Next(after, TVGN_NEXT), a2);
    // The three go in out of order, and one starts with a small letter. A comparison by character
    // code would put Charlie and Delta ahead of alpha.
    HTREEITEM delta = Insert(b, u"Delta", 0, TVI_SORT);
    HTREEITEM alpha = Insert(b, u"alpha", 0, TVI_SORT);
    HTREEITEM charlie = Insert(b, u"Charlie", 0, TVI_SORT);
    EXPECT_EQ(Next(b, TVGN_CHILD), alpha) << "sorted in, ignoring case";
    EXPECT_EQ(Next(alpha, TVGN_NEXT), charlie);
    EXPECT_EQ(Next(charlie, TVGN_NEXT), delta);
    TVITEMW tv;
    tv.mask = TVIF_PARAM | TVIF_CHILDREN;
    tv.hItem = a;
    ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv)));
    EXPECT_EQ(tv.lParam, 1);
    // This is a flag and not a count: four children are under the item by now.
    EXPECT_EQ(tv.cChildren, 1);
    // A parent that does not exist is refused.
    EXPECT_EQ(Insert(reinterpret_cast<HTREEITEM>(uintptr_t{12345}), u"orphan", 0), nullptr);
}

TEST_F(TreeView, ClickingTheButtonExpandsWithNotificationsAndARefusalKeepsItClosed)
{
    ClickButton(a);
    EXPECT_TRUE(Expanded(a));
    EXPECT_EQ(Next(a, TVGN_NEXTVISIBLE), a1);
    auto expanding = heard.Notes(TVN_ITEMEXPANDINGW);
    auto expanded = heard.Notes(TVN_ITEMEXPANDEDW);
    ASSERT_EQ(expanding.size(), 1u);
    ASSERT_EQ(expanded.size(), 1u);
    EXPECT_EQ(expanding[0].As<NMTREEVIEWW>().action, TVE_EXPAND);
    EXPECT_EQ(expanding[0].As<NMTREEVIEWW>().itemNew.hItem, a);
    EXPECT_EQ(expanding[0].As<NMTREEVIEWW>().itemNew.lParam, 1);
    EXPECT_FALSE(expanding[0].As<NMTREEVIEWW>().itemNew.state & TVIS_EXPANDED) << "asked before the change";
    EXPECT_TRUE(expanded[0].As<NMTREEVIEWW>().itemNew.state & TVIS_EXPANDED);
    EXPECT_TRUE(heard.Notes(TVN_SELCHANGINGW).empty()) << "the button does not select";
    heard.Clear();
    ClickButton(a);
    EXPECT_FALSE(Expanded(a));
    ASSERT_EQ(heard.Notes(TVN_ITEMEXPANDEDW).size(), 1u);
    EXPECT_EQ(heard.Notes(TVN_ITEMEXPANDEDW)[0].As<NMTREEVIEWW>().action, TVE_COLLAPSE);
    // TRUE as the answer to the "expanding" notification vetoes the change. Clearing the log
    // afterwards leaves the answer in force, as the refused click shows.
    heard.answers[TVN_ITEMEXPANDINGW] = TRUE;
    heard.Clear();
    ClickButton(a);
    EXPECT_FALSE(Expanded(a));
    EXPECT_TRUE(heard.Notes(TVN_ITEMEXPANDEDW).empty());
}

TEST_F(TreeView, ExpandingByMessageNotifiesOnlyTheFirstTime)
{
    EXPECT_TRUE(SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(a)));
    EXPECT_EQ(heard.Notes(TVN_ITEMEXPANDEDW).size(), 1u);
    // This state bit marks a branch as already expanded once. It outlives a collapse and keeps
    // later expansions by message silent.
    EXPECT_TRUE(SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(a), TVIS_EXPANDEDONCE));
    SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(a));
    SendMessageW(tree, TVM_EXPAND, TVE_TOGGLE, reinterpret_cast<LPARAM>(a));
    EXPECT_TRUE(Expanded(a));
    // The log has not been cleared since the first expansion, so a total of 1 means the collapse
    // and the toggle added nothing.
    EXPECT_EQ(heard.Notes(TVN_ITEMEXPANDEDW).size(), 1u);
    EXPECT_FALSE(SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(b))) << "nothing to expand";
    // Collapse-reset forgets the children (each reported) and the first expansion.
    SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE | TVE_COLLAPSERESET, reinterpret_cast<LPARAM>(a));
    // Both children are reported as deleted, which leaves the two root items in the count below.
    EXPECT_EQ(heard.Notes(TVN_DELETEITEMW).size(), 2u);
    EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 2);
    EXPECT_FALSE(SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(a), TVIS_EXPANDEDONCE));
}

TEST_F(TreeView, ClickingALabelSelectsWithNotificationsThatCanRefuse)
{
    // The children need to be on show before their labels have a rectangle to click.
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(a));
    PumpMessagesUntilIdle();
    heard.Clear();
    ClickAt(tree, Centre(ItemRect(a1, true)));
    EXPECT_EQ(Next(nullptr, TVGN_CARET), a1);
    EXPECT_EQ(GetFocus(), tree);
    std::vector<UINT> codes;
    // Other notifications, such as those about focus, may fall in between; just the order of these
    // three counts.
    for (UINT c : heard.NoteCodes())
        if (c == TVN_SELCHANGINGW || c == TVN_SELCHANGEDW || c == NM_CLICK)
            codes.push_back(c);
    std::vector<UINT> expected{TVN_SELCHANGINGW, TVN_SELCHANGEDW, NM_CLICK};
    EXPECT_EQ(codes, expected);
    auto changed = heard.Notes(TVN_SELCHANGEDW)[0].As<NMTREEVIEWW>();
    EXPECT_EQ(changed.action, TVC_BYMOUSE);
    EXPECT_EQ(changed.itemOld.hItem, nullptr);
    EXPECT_EQ(changed.itemNew.hItem, a1);
    EXPECT_EQ(changed.itemNew.lParam, 11);
    EXPECT_TRUE(changed.itemNew.state & TVIS_SELECTED);
    heard.Clear();
    heard.answers[TVN_SELCHANGINGW] = TRUE;
    ClickAt(tree, Centre(ItemRect(a2, true)));
    EXPECT_EQ(Next(nullptr, TVGN_CARET), a1) << "refused";
    EXPECT_TRUE(heard.Notes(TVN_SELCHANGEDW).empty());
    // The refusal has to go before the steps below, which expect the selection to change.
    heard.answers.clear();
    // Collapsing the branch of the selection moves it up to the collapsed item, reported.
    heard.Clear();
    SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(a));
    // A collapsed branch cannot hold the selection, so it passes from the hidden a1 to the item
    // that was closed.
    EXPECT_EQ(Next(nullptr, TVGN_CARET), a);
    ASSERT_EQ(heard.Notes(TVN_SELCHANGEDW).size(), 1u);
    EXPECT_EQ(heard.Notes(TVN_SELCHANGEDW)[0].As<NMTREEVIEWW>().itemOld.hItem, a1);
    // Selecting by message reports too, and shows the item's branch.
    heard.Clear();
    // The target sits in the branch just collapsed, so selecting it has to open that branch again.
    EXPECT_TRUE(SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(a2)));
    ASSERT_EQ(heard.Notes(TVN_SELCHANGEDW).size(), 1u);
    EXPECT_EQ(heard.Notes(TVN_SELCHANGEDW)[0].As<NMTREEVIEWW>().action, TVC_UNKNOWN);
    EXPECT_EQ(heard.Notes(TVN_SELCHANGEDW)[0].As<NMTREEVIEWW>().itemOld.hItem, a);
    EXPECT_TRUE(Expanded(a));
    // The selection is drawn highlighted while the tree has the focus.
    SetFocus(tree);
    PumpMessagesUntilIdle();
    RECT label = ItemRect(a2, true);
    // One pixel in from the corner lies in the margin of the label, where the background colour
    // shows and not a letter.
    EXPECT_EQ(Pixel(tree, label.left + 1, label.top + 1), GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(TreeView, KeysMoveExpandAndCollapse)
{
    // The keys need a known start: the first item selected and its branch still closed.
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(a));
    SetFocus(tree);
    PumpMessagesUntilIdle();
    heard.Clear();
    headless->PressKey(VK_RIGHT); // expands
    PumpMessagesUntilIdle();
    EXPECT_TRUE(Expanded(a));
    EXPECT_EQ(heard.Notes(TVN_ITEMEXPANDEDW).size(), 1u);
    headless->PressKey(VK_RIGHT); // into the first child
    // The second Right enters the open branch at a1, and Down goes on to a2; the check follows
    // both moves.
    headless->PressKey(VK_DOWN);
    PumpMessagesUntilIdle();
    EXPECT_EQ(Next(nullptr, TVGN_CARET), a2);
    EXPECT_EQ(heard.Notes(TVN_SELCHANGEDW).back().As<NMTREEVIEWW>().action, TVC_BYKEYBOARD);
    headless->PressKey(VK_LEFT); // to the parent
    headless->PressKey(VK_LEFT); // collapses
    PumpMessagesUntilIdle();
    EXPECT_EQ(Next(nullptr, TVGN_CARET), a);
    EXPECT_FALSE(Expanded(a));
    // End goes to the last item on show, which is b now that the first branch is closed again.
    headless->PressKey(VK_END);
    PumpMessagesUntilIdle();
    EXPECT_EQ(Next(nullptr, TVGN_CARET), b);
    // Six keys were pressed: Right twice, Down, Left twice and End.
    EXPECT_GE(heard.Notes(TVN_KEYDOWN).size(), 6u);
}

TEST_F(TreeView, DeletingReportsEveryItemAndKillsItsHandles)
{
    // The selection is put inside the doomed branch to see what becomes of it. It ends up empty
    // and does not jump to b.
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(a1));
    heard.Clear();
    EXPECT_TRUE(SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(a)));
    auto deleted = heard.Notes(TVN_DELETEITEMW);
    ASSERT_EQ(deleted.size(), 3u);
    EXPECT_EQ(deleted.back().As<NMTREEVIEWW>().itemOld.hItem, a) << "children first";
    // The parent still gets the item's lParam here, its last chance to release what that value
    // refers to. With the children first, a parent item is reported after its whole branch.
    EXPECT_EQ(deleted.back().As<NMTREEVIEWW>().itemOld.lParam, 1);
    EXPECT_EQ(TextOf(a1), u"<gone>");
    EXPECT_FALSE(SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(a))) << "a dead handle is refused";
    EXPECT_EQ(Next(nullptr, TVGN_CARET), nullptr);
    EXPECT_EQ(Next(nullptr, TVGN_ROOT), b);
    // Items inserted later never take an old handle.
    HTREEITEM c = Insert(TVI_ROOT, u"Gamma", 3);
    // A handle the parent kept too long would otherwise quietly name a different item.
    EXPECT_NE(c, a);
    EXPECT_NE(c, a1);
    heard.Clear();
    DestroyWindow(tree);
    // The two left are b and the item just added. They are reported while the window is being
    // destroyed, so no pump is needed before reading the log.
    EXPECT_EQ(heard.Notes(TVN_DELETEITEMW).size(), 2u) << "the rest goes with the window";
}

int CALLBACK_Descending(LPARAM x, LPARAM y, LPARAM sign)
{
    // A negative result puts x first. With sign 1, comparing 11 to 13 gives 2, so 13 comes first
    // and the order is descending; -1 would turn it round. The product has to fit an int, as it
    // does for these small values.
    return static_cast<int>((y - x) * sign);
}

TEST_F(TreeView, SortingWithACallbackAndTextsAskedOfTheParent)
{
    Insert(a, u"Alpha three", 13);
    TVSORTCB sort;
    sort.hParent = a;
    sort.lpfnCompare = CALLBACK_Descending;
    sort.lParam = 1;
    // The callback gets the lParam values of two items, not their handles, so the children end up
    // as 13, 12, 11.
    EXPECT_TRUE(SendMessageW(tree, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort)));
    EXPECT_EQ(TextOf(Next(a, TVGN_CHILD)), u"Alpha three");
    EXPECT_EQ(TextOf(Next(Next(a, TVGN_CHILD), TVGN_NEXT)), u"Alpha two");
    // A text the parent gives when asked.
    heard.handler = [](NMHDR* hdr, LRESULT&) {
        if (hdr->code == TVN_GETDISPINFOW) {
            auto* info = reinterpret_cast<NMTVDISPINFOW*>(hdr);
            // The text has eight characters and a terminator, so nine are copied and the buffer
            // must hold more than eight.
            if ((info->item.mask & TVIF_TEXT) && info->item.pszText && info->item.cchTextMax > 8)
                std::char_traits<char16_t>::copy(info->item.pszText, u"Asked #7", 9);
        }
        // The text travels back in the structure itself, so the handler need not claim an answer.
        return false;
    };
    TVINSERTSTRUCTW in;
    in.hParent = TVI_ROOT;
    in.hInsertAfter = TVI_LAST;
    in.item.mask = TVIF_TEXT | TVIF_PARAM;
    // This is a marker and not a pointer to text. The control keeps no string for the item and
    // asks the parent when it needs one.
    in.item.pszText = LPSTR_TEXTCALLBACKW;
    in.item.lParam = 7;
    auto asked = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&in)));
    EXPECT_EQ(TextOf(asked), u"Asked #7");
    auto requests = heard.Notes(TVN_GETDISPINFOW);
    // Painting may ask as well, so the number of requests is left open; the lParam of 7 tells the
    // parent which item is meant.
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].As<NMTVDISPINFOW>().item.lParam, 7);
}

TEST_F(TreeView, ARightClickIsReportedWithTheItemDropHighlighted)
{
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(a));
    HTREEITEM highlighted = nullptr;
    // The lambda refers to a local variable of the test, so it must not be called once the test
    // body has ended; it is taken off further down.
    heard.handler = [&](NMHDR* hdr, LRESULT& answer) {
        if (hdr->code != NM_RCLICK)
            return false;
        // The highlight has to be read during the notification, since it is gone again when the
        // click has been dealt with.
        highlighted = reinterpret_cast<HTREEITEM>(SendMessageW(hdr->hwndFrom, TVM_GETNEXTITEM, TVGN_DROPHILITE, 0));
        answer = TRUE; // handled: no context menu request follows
        return true;
    };
    RECT label = ItemRect(b, true);
    headless->Click(tree, Centre(label), VK_RBUTTON);
    PumpMessagesUntilIdle();
    EXPECT_EQ(highlighted, b);
    EXPECT_EQ(Next(nullptr, TVGN_DROPHILITE), nullptr) << "only while the click is reported";
    EXPECT_EQ(Next(nullptr, TVGN_CARET), a) << "a right click does not select";
    // A double click on a label toggles the item's branch unless the parent answers NM_DBLCLK.
    heard.handler = nullptr;
    // With the handler off, nothing answers the double click, and the closed branch opens by
    // default.
    headless->DoubleClick(tree, Centre(ItemRect(a, true)));
    PumpMessagesUntilIdle();
    EXPECT_TRUE(Expanded(a));
    EXPECT_EQ(heard.Notes(NM_DBLCLK).size(), 1u);
}

} // namespace

} // namespace unity_CommonTreeViewTest
