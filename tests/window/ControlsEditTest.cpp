// "EDIT": typing with EN_UPDATE / EN_CHANGE, selection by keys, mouse and messages, the
// clipboard, undo, the text limit, number-only, read-only and password boxes, and multi-line
// boxes with their lines and scrolling.

#include "ControlsBasicTestSupport.h"

namespace unity_ControlsEditTest {

using namespace wintest;

namespace {

// Drives simulated "EDIT" boxes with keys, mouse input and window messages, then checks the text,
// the selection and the notifications that reach the parent. Field makes the box that most tests
// work on, gives it the focus and empties the message log last, so that Notes reports what the
// test itself caused. Selection reads the selection back as a start and end pair. Steps within a
// test build on one another: the text, caret, selection and undo state that one step leaves are
// the starting point of the next. The clipboard is shared between boxes, so tests fill it
// themselves before a paste or a copy that matters.
class Edit : public ControlsTest {
protected:
    HWND Field(DWORD style = ES_AUTOHSCROLL, const char16_t* text = u"", int w = 200, int h = 22)
    {
        HWND e = Make(u"EDIT", 100, style | WS_TABSTOP, 10, 10, w, h, text, WS_EX_CLIENTEDGE);
        SetFocus(e);
        // The queue is drained before the log is cleared, so that notifications from creating and
        // focusing the box cannot turn up in the exact lists that tests compare.
        PumpMessagesUntilIdle();
        ClearLog();
        return e;
    }

    std::pair<DWORD, DWORD> Selection(HWND e)
    {
        DWORD start = 0, end = 0;
        // The two ends come back sorted, so this pair does not tell at which end the caret is.
        // Tests that care find out by extending the selection with Shift.
        SendMessageW(e, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }
};

using Sel = std::pair<DWORD, DWORD>;

TEST_F(Edit, TypingReportsUpdateThenChange)
{
    HWND e = Field();
    Type(u"ab");
    EXPECT_EQ(TextOf(e), u"ab");
    EXPECT_EQ(Notes(100), (std::vector<WORD>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
    EXPECT_TRUE(SendMessageW(e, EM_GETMODIFY, 0, 0));
    Press(VK_BACK);
    EXPECT_EQ(TextOf(e), u"a");

    // Setting the text announces itself in a single-line box only, and is not a modification.
    ClearLog();
    SetWindowTextW(e, u"set");
    EXPECT_EQ(Notes(100), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
    EXPECT_FALSE(SendMessageW(e, EM_GETMODIFY, 0, 0));
    // The second box has its own id, 101, so its notifications can be told from those of box 100
    // in the same log.
    HWND multi = Make(u"EDIT", 101, ES_MULTILINE, 10, 50, 200, 60);
    SetWindowTextW(multi, u"quiet");
    EXPECT_TRUE(Notes(101).empty());
    EXPECT_EQ(TextOf(multi), u"quiet");
}

TEST_F(Edit, FocusIsReported)
{
    // Not made with Field, because that would take the focus and clear the log before the test
    // could see EN_SETFOCUS.
    HWND e = Make(u"EDIT", 100, ES_AUTOHSCROLL, 10, 10, 100, 22);
    HWND other = Make(u"BUTTON", 7, BS_PUSHBUTTON, 10, 50, 60, 22, u"Other");
    ClickAt(e, POINT{5, 5});
    ClickAt(other, POINT{5, 5});
    EXPECT_EQ(Notes(100), (std::vector<WORD>{EN_SETFOCUS, EN_KILLFOCUS}));
}

TEST_F(Edit, KeysAndMessagesSelect)
{
    HWND e = Field(ES_AUTOHSCROLL, u"hello world");
    Press(VK_HOME);
    EXPECT_EQ(Selection(e), Sel(0, 0));
    Press(VK_RIGHT, {VK_SHIFT});
    Press(VK_RIGHT, {VK_SHIFT});
    EXPECT_EQ(Selection(e), Sel(0, 2));
    // The caret stands at 2, inside "hello". The blank is at 5, so the next word starts at 6, and
    // without Shift the old selection collapses there.
    Press(VK_RIGHT, {VK_CONTROL});
    EXPECT_EQ(Selection(e), Sel(6, 6)) << "a word and the blank after it";
    Press(VK_END, {VK_SHIFT});
    EXPECT_EQ(Selection(e), Sel(6, 11));
    // The first letter replaces the selected "world" and the others follow it, so the text before
    // position 6 stays.
    Type(u"there");
    EXPECT_EQ(TextOf(e), u"hello there");

    Press('A', {VK_CONTROL});
    EXPECT_EQ(Selection(e), Sel(0, 11));
    SendMessageW(e, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(Selection(e), Sel(11, 11)) << "start -1 only removes the selection";
    // EM_SETSEL takes the fixed end first and the caret second. Given 8 and 3 the range reads back
    // as 3 to 8, but 8 stays fixed, so Shift+Right shrinks the selection instead of growing it to
    // 9.
    SendMessageW(e, EM_SETSEL, 8, 3);
    EXPECT_EQ(Selection(e), Sel(3, 8));
    Press(VK_RIGHT, {VK_SHIFT});
    EXPECT_EQ(Selection(e), Sel(4, 8)) << "the caret was at the start, where EM_SETSEL put its end";
    // With null pointers the answer is the return value alone: start in the low word, end in the
    // high word. That leaves 16 bits for either end, which is why Selection uses the pointers.
    EXPECT_EQ(SendMessageW(e, EM_GETSEL, 0, 0), MAKELRESULT(4, 8));
    // An end of -1 means the end of the text, so 0 and -1 select everything, while a start of -1
    // above dropped the selection.
    SendMessageW(e, EM_SETSEL, 0, -1);
    EXPECT_EQ(Selection(e), Sel(0, 11));
    SendMessageW(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"new"));
    EXPECT_EQ(TextOf(e), u"new");
}

TEST_F(Edit, ClipboardCutCopyAndPaste)
{
    HWND e = Field(ES_AUTOHSCROLL, u"cut and paste");
    SendMessageW(e, EM_SETSEL, 0, 4);
    Press('C', {VK_CONTROL});
    std::u16string clip;
    ASSERT_TRUE(GetClipboardText(clip));
    EXPECT_EQ(clip, u"cut ");
    // Copying left the selection in place, so the cut takes the same four characters, and the
    // pastes below still insert "cut " with its blank.
    Press('X', {VK_CONTROL});
    EXPECT_EQ(TextOf(e), u"and paste");
    Press(VK_END);
    Press('V', {VK_CONTROL});
    EXPECT_EQ(TextOf(e), u"and pastecut ");
    Press(VK_HOME);
    Press(VK_INSERT, {VK_SHIFT});
    EXPECT_EQ(TextOf(e), u"cut and pastecut ");
    SendMessageW(e, EM_SETSEL, 0, 3);
    SendMessageW(e, WM_CUT, 0, 0);
    EXPECT_EQ(TextOf(e), u" and pastecut ");
    // The cut left a bare caret at 0. WM_CLEAR deletes a selection and, unlike the Delete key,
    // does not take the character after the caret.
    SendMessageW(e, WM_CLEAR, 0, 0);
    EXPECT_EQ(TextOf(e), u" and pastecut ") << "nothing selected, nothing cleared";

    // A single-line box takes the first line of a pasted text.
    SetClipboardText(u"one\r\ntwo");
    SendMessageW(e, EM_SETSEL, 0, -1);
    SendMessageW(e, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(e), u"one");

    // A password is never copied out.
    HWND secret = Make(u"EDIT", 102, ES_PASSWORD | ES_AUTOHSCROLL, 10, 60, 100, 22, u"hunter2");
    // A known text goes in first: had the password been copied, it would have replaced "before".
    SetClipboardText(u"before");
    SendMessageW(secret, EM_SETSEL, 0, -1);
    SendMessageW(secret, WM_COPY, 0, 0);
    ASSERT_TRUE(GetClipboardText(clip));
    EXPECT_EQ(clip, u"before");
    // The mask character concerns what is drawn. The stored text is unchanged, as reading it
    // through TextOf shows.
    EXPECT_EQ(SendMessageW(secret, EM_GETPASSWORDCHAR, 0, 0), u'*');
    EXPECT_EQ(TextOf(secret), u"hunter2");
}

TEST_F(Edit, UndoTakesBackTheLastEditAndRedoesIt)
{
    HWND e = Field(ES_AUTOHSCROLL, u"base ");
    Press(VK_END);
    Type(u"word");
    EXPECT_TRUE(SendMessageW(e, EM_CANUNDO, 0, 0));
    Press('Z', {VK_CONTROL});
    EXPECT_EQ(TextOf(e), u"base ") << "typing in a row is one edit";
    // Undoing records its own reverse, so a second undo brings the typed word back. "base " is 5
    // characters long, so the word returns at 5 to 9.
    SendMessageW(e, EM_UNDO, 0, 0);
    EXPECT_EQ(TextOf(e), u"base word") << "undoing the undo";
    EXPECT_EQ(Selection(e), Sel(5, 9)) << "what came back is selected";

    // End drops the selection that the undo left. Without it the first Backspace would delete all
    // of "word" and the text would be "base " before the second one.
    Press(VK_END);
    Press(VK_BACK);
    Press(VK_BACK);
    EXPECT_EQ(TextOf(e), u"base wo");
    SendMessageW(e, WM_UNDO, 0, 0);
    EXPECT_EQ(TextOf(e), u"base word") << "backspaces in a row are one edit";

    // Typing over a selection is a removal and an insertion in one edit. The undo has to take out
    // "X" and put back "base" together.
    SendMessageW(e, EM_SETSEL, 0, 4);
    Type(u"X");
    EXPECT_EQ(TextOf(e), u"X word");
    SendMessageW(e, EM_UNDO, 0, 0);
    EXPECT_EQ(TextOf(e), u"base word") << "replacing a selection comes back whole";
    EXPECT_EQ(Selection(e), Sel(0, 4));

    SetWindowTextW(e, u"fresh");
    EXPECT_FALSE(SendMessageW(e, EM_CANUNDO, 0, 0));
    EXPECT_FALSE(SendMessageW(e, EM_UNDO, 0, 0));
    // Gives the box something to undo again; otherwise the last check would hold even if
    // EM_EMPTYUNDOBUFFER did nothing.
    Type(u"!");
    SendMessageW(e, EM_EMPTYUNDOBUFFER, 0, 0);
    EXPECT_FALSE(SendMessageW(e, EM_CANUNDO, 0, 0));
}

TEST_F(Edit, LimitCutsWhatDoesNotFit)
{
    HWND e = Field();
    SendMessageW(e, EM_LIMITTEXT, 5, 0);
    EXPECT_EQ(SendMessageW(e, EM_GETLIMITTEXT, 0, 0), 5);
    // Seven keys against a limit of 5: "a" to "e" go in with one EN_CHANGE apiece, "f" and "g" are
    // refused with one EN_MAXTEXT apiece.
    Type(u"abcdefg");
    EXPECT_EQ(TextOf(e), u"abcde");
    std::vector<WORD> notes = Notes(100);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), EN_MAXTEXT), 2);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), EN_CHANGE), 5);

    // Selects "bc". The three characters that stay leave room for 5 - 3 = 2, so "12" goes in and
    // "345" is cut off.
    SendMessageW(e, EM_SETSEL, 1, 3);
    SetClipboardText(u"12345");
    SendMessageW(e, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(e), u"a12de") << "the selection's room is used";
    SetWindowTextW(e, u"longer than five");
    EXPECT_EQ(TextOf(e), u"longer than five") << "setting the text ignores the limit";
}

TEST_F(Edit, NumberOnlyBoxesRefuseOtherCharacters)
{
    HWND e = Field(ES_NUMBER | ES_AUTOHSCROLL);
    // Beeps are compared by difference, so those counted earlier do not matter.
    int beeps = headless->BeepCount();
    Type(u"1a2");
    EXPECT_EQ(TextOf(e), u"12");
    EXPECT_EQ(headless->BeepCount(), beeps + 1);
    // A paste is taken or refused as a whole: "3x" adds nothing, not even its digit, while "34"
    // below is appended at the caret.
    SetClipboardText(u"3x");
    SendMessageW(e, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(e), u"12");
    SetClipboardText(u"34");
    SendMessageW(e, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(e), u"1234");
    // Control characters still reach the box (select all, copy).
    Press('A', {VK_CONTROL});
    Press('C', {VK_CONTROL});
    std::u16string clip;
    // The clipboard held "34" until now, so finding "1234" shows that both the select-all and the
    // copy got through.
    GetClipboardText(clip);
    EXPECT_EQ(clip, u"1234");
}

TEST_F(Edit, ReadOnlyAndCaseConvertingBoxes)
{
    HWND e = Field(ES_READONLY | ES_AUTOHSCROLL, u"fixed");
    int beeps = headless->BeepCount();
    // Three attempts to change the text bring two beeps in all, so one refusal is silent. The text
    // has to survive all three.
    Type(u"x");
    Press(VK_DELETE);
    SetClipboardText(u"pasted");
    SendMessageW(e, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(e), u"fixed");
    EXPECT_EQ(headless->BeepCount(), beeps + 2);
    SendMessageW(e, EM_SETREADONLY, FALSE, 0);
    Type(u"x");
    // The caret was never placed, so the test checks that the text changed and not where the "x"
    // went.
    EXPECT_NE(TextOf(e), u"fixed");

    HWND upper = Make(u"EDIT", 103, ES_UPPERCASE | ES_AUTOHSCROLL, 10, 60, 100, 22);
    SetFocus(upper);
    Type(u"Mixed");
    EXPECT_EQ(TextOf(upper), u"MIXED");
}

TEST_F(Edit, MultiLineBoxesKeepLines)
{
    HWND e = Field(ES_MULTILINE | ES_WANTRETURN | ES_AUTOHSCROLL, u"", 200, 80);
    // Return is stored as two characters, \r\n. "one" takes 0 to 2 and the break 3 and 4, so the
    // second line starts at 5.
    Type(u"one\rtwo");
    EXPECT_EQ(TextOf(e), u"one\r\ntwo");
    EXPECT_EQ(SendMessageW(e, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(e, EM_LINEINDEX, 1, 0), 5);
    // EM_LINELENGTH takes a character position, not a line number. Position 6 lies in "two", whose
    // length is 3 without any break.
    EXPECT_EQ(SendMessageW(e, EM_LINELENGTH, 6, 0), 3);
    EXPECT_EQ(SendMessageW(e, EM_LINEFROMCHAR, 6, 0), 1);
    char16_t line[8] = {};
    // EM_GETLINE reads the buffer's capacity from its first word, so it must be set before the
    // call. No terminating null is promised, so the string is built from the returned length.
    line[0] = 8;
    EXPECT_EQ(SendMessageW(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 3);
    EXPECT_EQ(std::u16string(line, 3), u"two");
    // The caret is behind "two", at column 3. Column 3 of "one" is position 3, just before the
    // break, which is where Delete then acts.
    Press(VK_UP);
    EXPECT_EQ(Selection(e), Sel(3, 3)) << "up keeps the column";
    Press(VK_DELETE);
    EXPECT_EQ(TextOf(e), u"onetwo") << "a line break goes as one";
    Press('Z', {VK_CONTROL});
    EXPECT_EQ(TextOf(e), u"one\r\ntwo");

    // Without ES_AUTOHSCROLL the lines wrap at the box's width.
    HWND wrapped =
        Make(u"EDIT", 104, ES_MULTILINE, 10, 100, 60, 80, u"several words that cannot fit on one narrow line");
    EXPECT_GT(SendMessageW(wrapped, EM_GETLINECOUNT, 0, 0), 3);
    // Wrapping adds no characters to the text, so the character before the second line's start is
    // the last one of the first line. The assertion keeps second - 1 from being a negative index.
    LRESULT second = SendMessageW(wrapped, EM_LINEINDEX, 1, 0);
    ASSERT_GT(second, 0);
    std::u16string text = TextOf(wrapped);
    EXPECT_EQ(text[static_cast<size_t>(second - 1)], u' ') << "lines break after a blank";
}

TEST_F(Edit, MultiLineBoxesScroll)
{
    std::u16string text;
    // Twenty lines that all end in a break leave an empty one after them. That makes 21 lines,
    // numbered 0 to 20, hence the nMax of 20 below.
    for (int i = 0; i < 20; ++i)
        text += u"line\r\n";
    HWND e = Field(ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, text.c_str(), 150, 60);
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(e, SB_VERT, &si));
    EXPECT_EQ(si.nMax, 20);
    EXPECT_GT(si.nPage, 0u);
    SendMessageW(e, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(SendMessageW(e, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
    EXPECT_EQ(GetScrollPos(e, SB_VERT), 1);
    Press(VK_END, {VK_CONTROL});
    EXPECT_GT(SendMessageW(e, EM_GETFIRSTVISIBLELINE, 0, 0), 10) << "the caret is kept in view";
    SendMessageW(e, EM_LINESCROLL, 0, -100);
    EXPECT_EQ(SendMessageW(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

TEST_F(Edit, MousePlacesAndDragsTheSelection)
{
    HWND e = Field(ES_AUTOHSCROLL, u"alpha beta gamma");
    LRESULT pos = SendMessageW(e, EM_POSFROMCHAR, 6, 0);
    ASSERT_NE(pos, -1);
    // Position 6 is the "b" of "beta". One pixel right and three down from its corner is a point
    // on that letter, in client coordinates.
    POINT b{GET_X_LPARAM(pos) + 1, GET_Y_LPARAM(pos) + 3};
    EXPECT_EQ(LOWORD(static_cast<uintptr_t>(
                  SendMessageW(e, EM_CHARFROMPOS, 0, MAKELPARAM(static_cast<WORD>(b.x), static_cast<WORD>(b.y))))),
              6);
    ClickAt(e, b);
    EXPECT_EQ(Selection(e), Sel(6, 6));
    // Position 10 is the blank after "beta", so its left edge is where the word ends and a drag to
    // it selects 6 to 10.
    LRESULT endPos = SendMessageW(e, EM_POSFROMCHAR, 10, 0);
    POINT end{GET_X_LPARAM(endPos), b.y};
    POINT from = b, to = end;
    ClientToScreen(e, &from);
    ClientToScreen(e, &to);
    // Time has to pass since the last click, or this press could count as the second half of a
    // double click.
    headless->AdvanceClock(1000);
    headless->MouseDown(from);
    headless->MoveMouse(to);
    headless->MouseUp(to);
    PumpMessagesUntilIdle();
    EXPECT_EQ(Selection(e), Sel(6, 10));
    headless->AdvanceClock(1000);
    // Position 12 is the second letter of "gamma". The word runs from 11 to the end of the text at
    // 16.
    headless->DoubleClick(e, POINT{GET_X_LPARAM(SendMessageW(e, EM_POSFROMCHAR, 12, 0)) + 1, b.y});
    PumpMessagesUntilIdle();
    EXPECT_EQ(Selection(e), Sel(11, 16)) << "a double click takes the word";
}

TEST_F(Edit, DialogsSelectAllOnTabAndKeepReturnForTheDefaultButton)
{
    // The provider answers any request with the same XML, so the dialog template needs no resource
    // file.
    SetResourceProvider([](const char*, unsigned, std::string& bytes) {
        bytes = ControlsBasicXml();
        return true;
    });
    HWND d = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(300), parent, nullptr, 0);
    ASSERT_NE(d, nullptr);
    ShowWindow(d, SW_SHOW);
    PumpMessagesUntilIdle();
    HWND name = GetDlgItem(d, 1101);
    ASSERT_EQ(GetClassNameString(name), u"EDIT");
    EXPECT_EQ(GetFocus(), name) << "the first tab stop";
    DWORD start = 0, end = 0;
    SendMessageW(name, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, static_cast<DWORD>(GetWindowTextLengthW(name)));
    HWND notes = GetDlgItem(d, 1114);
    SetFocus(notes);
    // The break at offset 0 shows that Return was typed into the box at its start and did not
    // press the default button.
    Press(VK_RETURN);
    EXPECT_EQ(TextOf(notes).find(u"\r\n"), 0u) << "ES_WANTRETURN keeps Return";
    Press(VK_TAB);
    EXPECT_NE(GetFocus(), notes) << "Tab still moves on from a multi-line box";
}

} // namespace

} // namespace unity_ControlsEditTest
