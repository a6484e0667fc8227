// "COMBOBOX": the drop-down list opened and closed by mouse and keys with CBN_DROPDOWN,
// CBN_SELENDOK / CBN_SELENDCANCEL, CBN_CLOSEUP and CBN_SELCHANGE; the drop-down combo box's edit
// with CBN_EDITUPDATE / CBN_EDITCHANGE; focus notes, item messages and owner drawing.

#include "ControlsBasicTestSupport.h"
#include "platform/window/ComboBoxControl.h"
#include "platform/window/WindowHelpers.h"

namespace unity_ControlsComboTest {

using namespace wintest;

namespace {

// Tests the combo box from outside, with keys, mouse and messages, and compares its selection,
// text and open state with the notifications its parent logged. The common thread is when a choice
// counts: in a closed list each key selects and reports at once, while in an open list the
// selection moves silently until it is accepted or cancelled. Most tests build a box of four items
// with Filled and clear the log before the step they look at. The last two put the box in other
// owners: a dialog that records its commands, and a window that draws the items itself.
constexpr int kCombo = 300;

class Combo : public ControlsTest {
protected:
    // The items are alpha, beta, gamma and delta at 0 to 3, with none selected. The queue is
    // drained before the log is cleared, so notes from setting up do not show in a test's expected
    // list.
    HWND Filled(DWORD style)
    {
        HWND c = Make(u"COMBOBOX", kCombo, style | WS_TABSTOP, 20, 20, 150, 200);
        for (const char16_t* t : {u"alpha", u"beta", u"gamma", u"delta"})
            SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        PumpMessagesUntilIdle();
        ClearLog();
        return c;
    }

    // The screen point of a list item while the list is dropped.
    POINT ListItem(HWND c, int index)
    {
        RECT dropped;
        GetWindowRect(c, &dropped);
        int h = static_cast<int>(SendMessageW(c, CB_GETITEMHEIGHT, 0, 0));
        // GetWindowRect gives the field alone, and the list opens right below it with a border of
        // one pixel. With rows of 16, index 2 lies at bottom + 1 + 32 + 8. The index counts the
        // rows in view: once the list has scrolled, 0 is the top row and not item 0.
        return POINT{dropped.left + 10, dropped.bottom + 1 + index * h + h / 2};
    }

    // Takes a screen point and leaves it to the system which window is hit, so it can press on the
    // list or outside it. The clock is moved on so that two calls never make a double click.
    void PressAndRelease(POINT screen)
    {
        headless->AdvanceClock(1000);
        headless->MouseDown(screen);
        headless->MouseUp(screen);
        PumpMessagesUntilIdle();
    }

    bool Dropped(HWND c) { return SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0) != 0; }
};

TEST_F(Combo, TheFieldIsAsHighAsItsText)
{
    HWND c = Filled(CBS_DROPDOWNLIST);
    RECT r;
    GetWindowRect(c, &r);
    EXPECT_LT(r.bottom - r.top, 40) << "the created height is the dropped height";
    RECT drop;
    SendMessageW(c, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&drop));
    EXPECT_EQ(drop.bottom - drop.top, 200);
    // A later resize follows the same rule as creation: the new height goes to the dropped list
    // and the field stays as it was.
    MoveWindow(c, 20, 20, 150, 300, TRUE);
    GetWindowRect(c, &r);
    EXPECT_LT(r.bottom - r.top, 40);
}

// Typing in a drop-down list box, open or closed, looks for what was typed: letters in quick
// succession make one prefix ("rol" is Roland, not the next item with an "l"); the same letter again
// steps through the items it begins; after a pause the next letter starts afresh.
TEST_F(Combo, TypingLooksForThePrefixTypedSoFar)
{
    struct Case {
        const char* name;
        bool dropped;
        std::vector<std::u16string> typed; // each string typed at once, a pause between them
        std::u16string chosen;
    };
    // Each case starts at Liyu, item 0. "rrr" goes to Redsail, Refine and Roland. "ro", a pause
    // and "l" find Roland and then, starting afresh, Liyu. "rox" reaches Roland with its first two
    // letters, and the third finds nothing and changes nothing.
    const Case cases[] = {
        {"a prefix", false, {u"rol"}, u"Roland"},
        {"a prefix in the open list", true, {u"rol"}, u"Roland"},
        {"a prefix whose first item comes first", false, {u"re"}, u"Redsail"},
        {"one letter again steps on", false, {u"rrr"}, u"Roland"},
        {"a pause starts afresh", false, {u"ro", u"l"}, u"Liyu"},
        {"no item begins so: the choice stays", false, {u"rox"}, u"Roland"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND combo = Make(u"COMBOBOX", kCombo, CBS_DROPDOWNLIST | WS_TABSTOP, 20, 20, 150, 200);
        for (const char16_t* t : {u"Liyu", u"Redsail", u"Refine", u"Roland", u"Saga"})
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
        PumpMessagesUntilIdle();
        SetFocus(combo);
        if (c.dropped)
            ClickAt(combo, POINT{10, 5});
        EXPECT_EQ(Dropped(combo), c.dropped);
        EXPECT_EQ(GetFocus(), combo);
        for (const std::u16string& typed : c.typed) {
            // This is the pause between strings. The letters of one string are typed without
            // moving the clock, so they belong to one prefix.
            headless->AdvanceClock(2000);
            Type(typed);
        }
        // In an open list the row found is still provisional; Return makes it the choice.
        if (c.dropped)
            Press(VK_RETURN);
        char16_t text[64] = {};
        const LRESULT at = SendMessageW(combo, CB_GETCURSEL, 0, 0);
        SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(std::u16string(text), c.chosen);
        // The next case makes a box with the same id, so this one must be gone first, along with
        // its typed prefix and its list.
        DestroyWindow(combo);
        PumpMessagesUntilIdle();
    }
}

TEST_F(Combo, AClickOnAnItemChoosesIt)
{
    HWND c = Filled(CBS_DROPDOWNLIST);
    ClickAt(c, POINT{10, 5});
    EXPECT_TRUE(Dropped(c));
    EXPECT_EQ(GetFocus(), c);
    EXPECT_EQ(Notes(kCombo), (std::vector<WORD>{CBN_SETFOCUS, CBN_DROPDOWN}));
    ClearLog();
    PressAndRelease(ListItem(c, 2));
    EXPECT_FALSE(Dropped(c));
    // The order matters to a parent that reacts to these notes: the verdict first, then the
    // closing, and the change of selection last, when the list is already shut.
    EXPECT_EQ(Notes(kCombo), (std::vector<WORD>{CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(TextOf(c), u"gamma");

    // Choosing the item that is already selected is no change.
    ClickAt(c, POINT{10, 5});
    ClearLog();
    PressAndRelease(ListItem(c, 2));
    EXPECT_EQ(Notes(kCombo), (std::vector<WORD>{CBN_SELENDOK, CBN_CLOSEUP}));
}

TEST_F(Combo, APressOutsideOrEscapeCancels)
{
    HWND c = Filled(CBS_DROPDOWNLIST);
    SendMessageW(c, CB_SETCURSEL, 1, 0);
    ClickAt(c, POINT{10, 5});
    ClearLog();
    // In the parent's client area the box starts at x 20, and a list 200 high dropped from y 20
    // ends near 220, so 5,250 misses both.
    POINT away{5, 250};
    ClientToScreen(parent, &away);
    PressAndRelease(away);
    EXPECT_FALSE(Dropped(c));
    EXPECT_EQ(Notes(kCombo), (std::vector<WORD>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
    EXPECT_TRUE(Messages(parent, WM_LBUTTONDOWN).empty()) << "the press only closed the list";

    // Keys move the selection while the list is open without choosing yet; Escape takes it back.
    Press(VK_F4);
    EXPECT_TRUE(Dropped(c));
    ClearLog();
    Press(VK_DOWN);
    EXPECT_EQ(Notes(kCombo), (std::vector<WORD>{}));
    // CB_GETCURSEL already follows the highlight although no note was sent. The box remembers the
    // selection it had on opening, 1, and Escape puts that back.
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 2);
    Press(VK_ESCAPE);
    EXPECT_FALSE(Dropped(c));
    EXPECT_EQ(Notes(kCombo), (std::vector<WORD>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 1);

    // The pointer highlights without choosing; cancelling puts the selection back.
    SendMessageW(c, CB_SHOWDROPDOWN, TRUE, 0);
    headless->MoveMouse(ListItem(c, 0));
    PumpMessagesUntilIdle();
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 0);
    // Closing the list by message counts as cancelling and not as accepting, so the row under the
    // pointer is dropped.
    SendMessageW(c, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 1);
}

// A name typed into the open list, a space in it: the row shown as the choice (the list's caret
// and selection) is the row Return chooses, reported once; Escape takes the typing back.
TEST_F(Combo, TypingInTheOpenListShowsWhatReturnChoosesAndEscapeTakesItBack)
{
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Return");
        HWND combo = Make(u"COMBOBOX", kCombo, CBS_DROPDOWNLIST | WS_TABSTOP, 20, 20, 150, 200);
        for (const char16_t* t : {u"Liberation Mono", u"Liberation Sans", u"Nimbus Mono PS", u"Nimbus Roman",
                                  u"Nimbus Sans"})
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
        PumpMessagesUntilIdle();
        SetFocus(combo);
        ClickAt(combo, POINT{10, 5});
        ASSERT_TRUE(Dropped(combo));
        // The list is found by class name alone, so no other combo box may be alive; each round
        // destroys its own at the end.
        HWND list = FindWindowW(winsys::kComboListClassName, nullptr);
        ASSERT_TRUE(list && IsWindowVisible(list));
        ClearLog();
        headless->AdvanceClock(2000);
        // "nimbus" fits items 2, 3 and 4, and only "nimbus r" singles out item 3. The space must
        // therefore be taken as part of the prefix, and the search must ignore case.
        Type(u"nimbus r");
        EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 3);
        // The combo box and its list are asked separately, since the row the user sees could
        // differ from the selection the box reports.
        EXPECT_EQ(SendMessageW(list, LB_GETCARETINDEX, 0, 0), 3) << "the row shown is the row found";
        EXPECT_EQ(TextOf(combo), u"Nimbus Roman");
        EXPECT_EQ(Notes(kCombo), (std::vector<WORD>{})) << "nothing is chosen while typing";
        Press(escape ? VK_ESCAPE : VK_RETURN);
        EXPECT_FALSE(Dropped(combo));
        if (escape) {
            EXPECT_EQ(Notes(kCombo), (std::vector<WORD>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
            EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
            EXPECT_EQ(TextOf(combo), u"Liberation Mono");
        } else {
            EXPECT_EQ(Notes(kCombo), (std::vector<WORD>{CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
            EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 3);
        }
        DestroyWindow(combo);
        PumpMessagesUntilIdle();
    }
}

TEST_F(Combo, ALongListScrollsWhileOpen)
{
    HWND c = Make(u"COMBOBOX", kCombo, CBS_DROPDOWNLIST | WS_VSCROLL, 20, 20, 150, 200);
    for (int i = 0; i < 40; ++i) {
        // Gives 40 different texts: "item Aa" to "item Za" for 0 to 25, then "item Ab" up to "item
        // Nb" for 39.
        std::u16string t = u"item " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                           std::u16string(1, static_cast<char16_t>(u'a' + i / 26));
        SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
    }
    // With 8 rows in view out of 40 the list must have a scroll bar.
    SendMessageW(c, CB_SETMINVISIBLE, 8, 0);
    SendMessageW(c, CB_SHOWDROPDOWN, TRUE, 0);
    PumpMessagesUntilIdle();
    HWND popup = nullptr;
    for (HWND w : GetThreadTopLevelWindows(GetCurrentThreadId()))
        if (IsWindowVisible(w) && GetClassNameString(w) == u"ComboLBox")
            popup = w;
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(GetWindowLongPtrW(popup, GWL_STYLE) & WS_VSCROLL);
    RECT wr;
    GetWindowRect(popup, &wr);
    EXPECT_EQ(SendMessageW(c, CB_GETTOPINDEX, 0, 0), 0);
    // The bottom right corner of the list is the scroll bar's lower arrow, so one press moves the
    // list by one row.
    PressAndRelease(POINT{wr.right - 5, wr.bottom - 5});
    EXPECT_TRUE(Dropped(c)) << "scrolling is no choice";
    EXPECT_EQ(SendMessageW(c, CB_GETTOPINDEX, 0, 0), 1);
    // Row 0 on the screen is item 1 after the scroll, which is the index expected below.
    PressAndRelease(ListItem(c, 0));
    EXPECT_FALSE(Dropped(c));
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 1) << "the first item shown after the scroll";
}

TEST_F(Combo, AWideListNearTheRightEdgeOpensInsideTheWorkArea)
{
    RECT area{};
    ASSERT_TRUE(GetMonitorWorkArea(area, nullptr));
    struct Case {
        int parentLeft; // from the work area's right edge
        bool moves;
    };
    // Leaving the window frame aside, the field starts 20 pixels into the parent. At -200 a list
    // of 300 would run about 120 past the work area, so it must move left until it ends at the
    // edge. At -600 it ends about 280 short of the edge and stays aligned with the field.
    for (const Case c : {Case{-200, true}, Case{-600, false}}) {
        MoveWindow(parent, area.right + c.parentLeft, 100, 190, 300, TRUE);
        HWND combo = Filled(CBS_DROPDOWNLIST);
        SendMessageW(combo, CB_SETDROPPEDWIDTH, 300, 0);
        SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
        ASSERT_TRUE(Dropped(combo));
        RECT field;
        GetWindowRect(combo, &field);
        // Finding the list by a point just under the field works in both cases, since a list that
        // moved left still covers that point.
        HWND list = WindowFromPoint(POINT{field.left + 5, field.bottom + 5});
        ASSERT_TRUE(list && list != parent && list != combo);
        RECT dropped;
        GetWindowRect(list, &dropped);
        EXPECT_EQ(dropped.right - dropped.left, 300);
        EXPECT_LE(dropped.right, area.right);
        EXPECT_EQ(dropped.left, c.moves ? area.right - 300 : field.left);
        EXPECT_EQ(dropped.top, field.bottom);
        // The rows stay where the mouse finds them: a click on the last row chooses it.
        const int h = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
        // Row 3 is the last of the four: with rows of 16 its middle lies 1 + 48 + 8 below the
        // list's top. If the list were drawn in one place and hit-tested in another, this would
        // choose the wrong row or none.
        PressAndRelease(POINT{dropped.right - 10, dropped.top + 1 + 3 * h + h / 2});
        EXPECT_FALSE(Dropped(combo));
        EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 3);
        DestroyWindow(combo);
    }
}

TEST_F(Combo, KeysSelectInAClosedList)
{
    HWND c = Filled(CBS_DROPDOWNLIST);
    SetFocus(c);
    ClearLog();
    // Nothing is selected yet, so Down goes to item 0. End then goes to 3 and "b" to beta at 1.
    // Each step sends its own CBN_SELCHANGE because no open list holds the choice back.
    Press(VK_DOWN);
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 0);
    Press(VK_END);
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 3);
    Type(u"b");
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 1);
    EXPECT_FALSE(Dropped(c));
    EXPECT_EQ(Notes(kCombo), (std::vector<WORD>{CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE}));
    Press(VK_DOWN, {VK_MENU});
    EXPECT_TRUE(Dropped(c)) << "Alt+Down opens the list";
    Press(VK_RETURN);
    EXPECT_FALSE(Dropped(c));
}

TEST_F(Combo, TheEditBoxReportsEditing)
{
    HWND c = Filled(CBS_DROPDOWN);
    HWND other = Make(u"BUTTON", 9, BS_PUSHBUTTON | WS_TABSTOP, 20, 100, 60, 22, u"Other");
    SetFocus(c);
    HWND edit = GetFocus();
    // The drop-down style has an edit box as a child, and the focus ends up there and not on the
    // combo box.
    ASSERT_NE(edit, c);
    EXPECT_EQ(GetParent(edit), c) << "the combo box hands the focus to its edit box";
    ClearLog();
    Type(u"be");
    // One pair for each letter typed, with the update note before the change note.
    EXPECT_EQ(Notes(kCombo), (std::vector<WORD>{CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_EDITUPDATE, CBN_EDITCHANGE}));
    EXPECT_EQ(TextOf(c), u"be");
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 1) << "the text picks the item it begins";

    ClearLog();
    SendMessageW(c, CB_SETCURSEL, 2, 0);
    EXPECT_EQ(TextOf(c), u"gamma");
    EXPECT_TRUE(Notes(kCombo).empty()) << "showing the selection is no edit";
    Press(VK_F4);
    EXPECT_TRUE(Dropped(c)) << "the edit box passes the list keys on";
    Press(VK_DOWN);
    // The edit shows the new row at once, but the selection is not reported before the list
    // closes. Filling the edit from the list sends no edit notes, as the list expected below
    // shows.
    EXPECT_EQ(TextOf(c), u"delta");
    Press(VK_RETURN);
    EXPECT_FALSE(Dropped(c));
    // Chosen with Return, reported as a choice with the mouse is: when the list closes.
    EXPECT_EQ(Notes(kCombo), (std::vector<WORD>{CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));

    SendMessageW(c, CB_LIMITTEXT, 6, 0);
    // The high word 0xFFFF stands for -1, the end of the text, so all of "delta" is selected and
    // typing replaces it. Without that, the limit of 6 would leave room for one letter only. The
    // last two of the eight letters typed are refused.
    SendMessageW(c, CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
    Type(u"abcdefgh");
    EXPECT_EQ(TextOf(c), u"abcdef");
    SetWindowTextW(c, u"typed");
    EXPECT_EQ(TextOf(c), u"typed");

    ClearLog();
    SetFocus(other);
    // The focus leaves the inner edit box, yet the parent hears of it as one note from the combo
    // box.
    EXPECT_EQ(Notes(kCombo), (std::vector<WORD>{CBN_KILLFOCUS}));
    SetFocus(c);
    EXPECT_EQ(Notes(kCombo), (std::vector<WORD>{CBN_KILLFOCUS, CBN_SETFOCUS}));
    DWORD start = 0, end = 0;
    SendMessageW(c, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // Five is the length of "typed", the text set above.
    EXPECT_EQ(end - start, 5u) << "the text is selected when the focus comes in";
}

TEST_F(Combo, ItemMessagesGoToTheList)
{
    // Sorting puts the items in the order alpha, beta, delta, gamma. The indexes below follow from
    // that: gamma is 3 and delta is 2.
    HWND c = Filled(CBS_DROPDOWNLIST | CBS_SORT);
    EXPECT_EQ(SendMessageW(c, CB_GETCOUNT, 0, 0), 4);
    char16_t text[16] = {};
    EXPECT_EQ(SendMessageW(c, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text)), 5);
    EXPECT_EQ(std::u16string(text), u"alpha");
    EXPECT_EQ(SendMessageW(c, CB_GETLBTEXTLEN, 1, 0), 4);
    // A start of -1 searches from the first item. The match takes the whole text but ignores case.
    EXPECT_EQ(SendMessageW(c, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"GAMMA")), 3);
    EXPECT_EQ(SendMessageW(c, CB_SETITEMDATA, 3, 42), TRUE);
    EXPECT_EQ(SendMessageW(c, CB_GETITEMDATA, 3, 0), 42);
    EXPECT_EQ(SendMessageW(c, CB_SETCURSEL, 9, 0), CB_ERR);
    EXPECT_EQ(SendMessageW(c, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"de")), 2);
    // This style has no edit box, so setting the text means selecting the item that has it. A text
    // no item has is refused with CB_ERR.
    EXPECT_EQ(SetWindowTextW(c, u"beta"), TRUE);
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessageW(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"none")), CB_ERR);
    // The return value is the number of items left. The item deleted was the selected one, so the
    // selection is lost, and with it the text of the field.
    EXPECT_EQ(SendMessageW(c, CB_DELETESTRING, 1, 0), 3);
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(TextOf(c), u"");
    SendMessageW(c, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageW(c, CB_GETCOUNT, 0, 0), 0);
    // None of the messages above notified the parent: notes are for what the user does, not for
    // what the program sets.
    EXPECT_TRUE(Notes(kCombo).empty());
}

// A dialog procedure is a plain function without access to the fixture, so it records here. The
// test must clear it first.
std::vector<WORD> g_dialogCommands;

INT_PTR CommandRecordingDialogProc(HWND, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_COMMAND)
        g_dialogCommands.push_back(LOWORD(wParam));
    return message == WM_INITDIALOG;
}

TEST_F(Combo, InADialogTheOpenListTakesReturnAndEscapeButNotTab)
{
    g_dialogCommands.clear();
    SetResourceProvider([](const char*, unsigned, std::string& bytes) {
        bytes = ControlsBasicXml();
        return true;
    });
    HWND d = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(300), parent, CommandRecordingDialogProc, 0);
    ASSERT_NE(d, nullptr);
    ShowWindow(d, SW_SHOW);
    HWND units = GetDlgItem(d, 1108);
    for (const char16_t* t : {u"in", u"mm", u"cm"})
        SendMessageW(units, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    SetFocus(units);
    PumpMessagesUntilIdle();
    Press(VK_F4);
    ASSERT_TRUE(Dropped(units));
    // The list has no selection yet, so Down goes to item 0, and Return keeps that choice.
    Press(VK_DOWN);
    Press(VK_RETURN);
    EXPECT_FALSE(Dropped(units));
    EXPECT_EQ(SendMessageW(units, CB_GETCURSEL, 0, 0), 0);
    Press(VK_F4);
    Press(VK_ESCAPE);
    EXPECT_FALSE(Dropped(units));
    // This has to be checked before the Tab part, where Return is meant to reach the dialog.
    EXPECT_TRUE(std::find(g_dialogCommands.begin(), g_dialogCommands.end(), IDOK) == g_dialogCommands.end());
    EXPECT_TRUE(std::find(g_dialogCommands.begin(), g_dialogCommands.end(), IDCANCEL) == g_dialogCommands.end())
        << "the open list kept Return and Escape from the dialog";
    Press(VK_F4);
    Press(VK_TAB);
    EXPECT_FALSE(Dropped(units)) << "leaving closes the list";
    EXPECT_NE(GetFocus(), units);
    // With the list closed the same key does give IDOK. That also shows that the recording works,
    // so its absence above means something.
    Press(VK_RETURN);
    EXPECT_TRUE(std::find(g_dialogCommands.begin(), g_dialogCommands.end(), IDOK) != g_dialogCommands.end());
    DestroyWindow(d);
}

// Copies of what the owner was sent, since the structures behind the message pointers last only
// while the message is handled. Of a copy only the plain values may be used later, not its device
// context.
struct ComboDraws {
    std::vector<MEASUREITEMSTRUCT> measures;
    std::vector<DRAWITEMSTRUCT> draws;
};
ComboDraws g_combo;

LRESULT ComboOwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MEASUREITEM) {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        g_combo.measures.push_back(*mis);
        // The copy is taken first, so it holds the question and not the answer. The same height is
        // given for the field and the rows, and the test expects it in each row's rectangle.
        mis->itemHeight = 18;
        return TRUE;
    }
    if (message == WM_DRAWITEM) {
        g_combo.draws.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST_F(Combo, OwnerDrawnCombosDrawTheFieldAndTheItems)
{
    // The measure messages come while the combo box is being created, so the record must be reset,
    // and the owner must exist with this procedure, before that.
    g_combo = ComboDraws{};
    WNDCLASSEXW wc;
    wc.lpfnWndProc = ComboOwnerProc;
    wc.lpszClassName = u"COMBOOWNER";
    RegisterClassExW(&wc);
    HWND owner = CreateWindowExW(0, u"COMBOOWNER", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 300, nullptr,
                                 nullptr, nullptr, nullptr);
    HWND c = CreateWindowExW(0, u"COMBOBOX", u"",
                             WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 10, 10,
                             150, 150, owner, reinterpret_cast<HMENU>(intptr_t{8}), nullptr, nullptr);
    ASSERT_FALSE(g_combo.measures.empty());
    bool askedField = false, askedItems = false;
    for (const MEASUREITEMSTRUCT& m : g_combo.measures) {
        EXPECT_EQ(m.CtlType, ODT_COMBOBOX);
        EXPECT_EQ(m.CtlID, 8u);
        // An itemID of -1 asks for the height of the field, and 0 for the rows, which share one
        // height in the fixed style.
        askedField = askedField || m.itemID == static_cast<UINT>(-1);
        askedItems = askedItems || m.itemID == 0;
    }
    EXPECT_TRUE(askedField);
    EXPECT_TRUE(askedItems);
    SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Sans"));
    SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Serif"));
    SendMessageW(c, CB_SETCURSEL, 1, 0);
    // Painting waits for the pump below, so the last drawing of the field already carries this
    // value.
    SendMessageW(c, CB_SETITEMDATA, 1, 99);
    PumpMessagesUntilIdle();
    ASSERT_FALSE(g_combo.draws.empty());
    // A reference into the vector, which must not be used once the draws are cleared below.
    const DRAWITEMSTRUCT& field = g_combo.draws.back();
    EXPECT_TRUE(field.itemState & ODS_COMBOBOXEDIT);
    EXPECT_EQ(field.itemID, 1u);
    EXPECT_EQ(field.itemData, 99u);
    EXPECT_EQ(field.hwndItem, c);

    g_combo.draws.clear();
    SendMessageW(c, CB_SHOWDROPDOWN, TRUE, 0);
    PumpMessagesUntilIdle();
    std::vector<UINT> items;
    for (const DRAWITEMSTRUCT& d : g_combo.draws)
        if (!(d.itemState & ODS_COMBOBOXEDIT)) {
            items.push_back(d.itemID);
            EXPECT_EQ(d.CtlType, ODT_COMBOBOX);
            EXPECT_EQ(d.hwndItem, c);
            EXPECT_EQ(d.rcItem.bottom - d.rcItem.top, 18);
        }
    // Each row is drawn exactly once, from the top down.
    EXPECT_EQ(items, (std::vector<UINT>{0, 1}));
    SendMessageW(c, CB_SHOWDROPDOWN, FALSE, 0);
    DestroyWindow(owner);
}

} // namespace

} // namespace unity_ControlsComboTest
