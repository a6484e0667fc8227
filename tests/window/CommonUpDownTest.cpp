// The up-down control: UDN_DELTAPOS before every step (also at the ends and with an inverted
// range), its buddy edit box found, aligned, written and read, holding an arrow on the clock, and
// the buddy's arrow keys.

#include "CommonControlsTestSupport.h"

namespace unity_CommonUpDownTest {

using namespace wintest;

namespace {

// Pairs an up-down control with an edit box and checks how position, buddy text and notifications
// stay in step. MakePair creates the two windows and ClickArrow presses either half of the
// control. Deltas returns the steps the parent was asked about, taken from the log the tests share
// with their base class. A step runs in a fixed order: the buddy is read, the parent is asked
// through UDN_DELTAPOS, and then the position, the buddy text and the scroll message follow.
class UpDown : public CommonControlTest {
protected:
    // An edit box with an up-down that finds it as its buddy.
    void MakePair(DWORD extraStyle = 0)
    {
        parent = Parent();
        // The edit box has to exist first, because UDS_AUTOBUDDY picks the window that precedes
        // the up-down in the z-order.
        edit = Control(parent, u"EDIT", 10, WS_BORDER | ES_NUMBER | WS_TABSTOP, 20, 20, 80, 22);
        ASSERT_NE(edit, nullptr);
        updown = Control(parent, UPDOWN_CLASSW, 11,
                         UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | extraStyle, 0, 0, 16, 10);
        ASSERT_NE(updown, nullptr);
    }

    void ClickArrow(bool up)
    {
        RECT r;
        GetClientRect(updown, &r);
        // Up is the upper half and down the lower, so a height of 24 puts the clicks at 6 and 18.
        ClickAt(updown, POINT{r.right / 2, up ? r.bottom / 4 : r.bottom * 3 / 4});
    }

    std::vector<NMUPDOWN> Deltas() const
    {
        std::vector<NMUPDOWN> out;
        for (const Heard& h : Notifications().Notes(UDN_DELTAPOS))
            out.push_back(h.As<NMUPDOWN>());
        return out;
    }

    HWND parent = nullptr;
    HWND edit = nullptr;
    HWND updown = nullptr;
};

TEST_F(UpDown, FindsAlignsAndWritesItsBuddy)
{
    MakePair();
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(updown, UDM_GETBUDDY, 0, 0)), edit);
    RECT editRect, spinRect;
    GetWindowRect(edit, &editRect);
    GetWindowRect(updown, &spinRect);
    // 80 less the up-down's 16 leaves 64. The position and height given at creation are replaced
    // by the alignment, while the width stays.
    EXPECT_EQ(editRect.right - editRect.left, 64) << "the buddy gives up the up-down's width";
    EXPECT_EQ(spinRect.left, editRect.right);
    EXPECT_EQ(spinRect.top, editRect.top);
    EXPECT_EQ(spinRect.bottom, editRect.bottom);
    SendMessageW(updown, UDM_SETRANGE32, 0, 1500);
    // The message returns the position it replaces, here the initial 0.
    EXPECT_EQ(SendMessageW(updown, UDM_SETPOS32, 0, 999), 0);
    EXPECT_EQ(GetWindowTextString(edit), u"999");
    ClickArrow(true);
    EXPECT_EQ(GetWindowTextString(edit), u"1,000") << "thousands are grouped unless UDS_NOTHOUSANDS";
    auto deltas = Deltas();
    ASSERT_EQ(deltas.size(), 1u);
    EXPECT_EQ(deltas[0].iPos, 999);
    EXPECT_EQ(deltas[0].iDelta, 1);
    EXPECT_EQ(heard.Notes(UDN_DELTAPOS)[0].id, 11u);
    auto scrolls = heard.Of(WM_VSCROLL, SB_THUMBPOSITION);
    ASSERT_EQ(scrolls.size(), 1u);
    // The scroll message carries the new position, whereas the notification before it carried the
    // old 999 and the step.
    EXPECT_EQ(scrolls[0].id, 1000u);
    EXPECT_EQ(scrolls[0].from, updown);
    EXPECT_EQ(heard.Of(WM_VSCROLL, SB_ENDSCROLL).size(), 1u) << "releasing the arrow ends the scroll";
    // What the user typed is where the next step starts.
    SetWindowTextW(edit, u"42");
    // The position was still 1000, so 41 can come only from reading the 42 in the buddy before
    // stepping.
    ClickArrow(false);
    EXPECT_EQ(GetWindowTextString(edit), u"41");
    EXPECT_EQ(Deltas().back().iPos, 42);
    // Text that is no number is reported by UDM_GETPOS.
    SetWindowTextW(edit, u"abc");
    EXPECT_NE(HIWORD(static_cast<uintptr_t>(SendMessageW(updown, UDM_GETPOS, 0, 0))), 0);
    BOOL failed = FALSE;
    // The 32-bit form has no high word free for an error, so it reports through the flag and
    // returns the last good position.
    EXPECT_EQ(SendMessageW(updown, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&failed)), 41);
    EXPECT_TRUE(failed);
}

TEST_F(UpDown, EveryStepAsksFirstEvenAtTheEndOfTheRange)
{
    MakePair();
    // The upper bound goes in the low word and the lower in the high word, the reverse of the
    // order UDM_SETRANGE32 takes.
    SendMessageW(updown, UDM_SETRANGE, 0, MAKELPARAM(5, 0));
    SendMessageW(updown, UDM_SETPOS, 0, 5);
    ClickArrow(true);
    ASSERT_EQ(Deltas().size(), 1u) << "asked although nothing can move";
    EXPECT_EQ(SendMessageW(updown, UDM_GETPOS, 0, 0), 5);
    EXPECT_TRUE(heard.Of(WM_VSCROLL, SB_THUMBPOSITION).empty());
    // A nonzero answer refuses a step that could be made.
    heard.answers[UDN_DELTAPOS] = 1;
    ClickArrow(false);
    EXPECT_EQ(LOWORD(static_cast<uintptr_t>(SendMessageW(updown, UDM_GETPOS, 0, 0))), 5);
    EXPECT_EQ(GetWindowTextString(edit), u"5");
    heard.answers.clear();
    // The handler may change the step.
    heard.handler = [](NMHDR* hdr, LRESULT&) {
        if (hdr->code == UDN_DELTAPOS)
            reinterpret_cast<NMUPDOWN*>(hdr)->iDelta = -3;
        return false;
    };
    // The arrow proposes -1 and the handler turns it into -3, so 5 becomes 2. Returning false lets
    // the step go ahead.
    ClickArrow(false);
    EXPECT_EQ(GetWindowTextString(edit), u"2");
}

TEST_F(UpDown, WrapsWithUdsWrapAndHexShowsInBase16)
{
    MakePair(UDS_WRAP);
    SendMessageW(updown, UDM_SETRANGE32, 0, 3);
    SendMessageW(updown, UDM_SETPOS32, 0, 3);
    // One step up from the maximum of 3 comes round to the minimum of 0.
    ClickArrow(true);
    EXPECT_EQ(GetWindowTextString(edit), u"0");
    // A change of base returns the old one, so the 0 for base 7 below can stand for a refusal.
    EXPECT_EQ(SendMessageW(updown, UDM_SETBASE, 16, 0), 10);
    SendMessageW(updown, UDM_SETPOS32, 0, 255);
    EXPECT_EQ(SendMessageW(updown, UDM_GETPOS32, 0, 0), 3) << "kept inside the range";
    SendMessageW(updown, UDM_SETRANGE32, 0, 4096);
    SendMessageW(updown, UDM_SETPOS32, 0, 255);
    EXPECT_EQ(GetWindowTextString(edit), u"0x00FF");
    EXPECT_EQ(SendMessageW(updown, UDM_SETBASE, 7, 0), 0) << "only 10 and 16";
}

TEST_F(UpDown, AnInvertedRangeTurnsTheUpArrowIntoANegativeDelta)
{
    // A stepper: lower bound 1 above upper bound 0, position 0, and no buddy.
    HWND p = Parent();
    // MakePair is not used, so the control has no buddy; it is still stored in the member because
    // ClickArrow works on that.
    updown = Control(p, UPDOWN_CLASSW, 12, 0, 10, 10, 16, 24);
    SendMessageW(updown, UDM_SETRANGE, 0, MAKELPARAM(0, 1));
    SendMessageW(updown, UDM_SETPOS, 0, 0);
    // Up heads for the upper bound, which is the smaller number here, so its step is -1. It is
    // reported even though position 0 cannot go lower.
    ClickArrow(true);
    ClickArrow(false);
    auto deltas = Deltas();
    ASSERT_EQ(deltas.size(), 2u);
    EXPECT_EQ(deltas[0].iDelta, -1);
    EXPECT_EQ(deltas[1].iDelta, 1);
    EXPECT_EQ(SendMessageW(updown, UDM_GETRANGE, 0, 0), MAKELONG(0, 1));
}

TEST_F(UpDown, HoldingAnArrowRepeatsAndTheBuddysArrowKeysStep)
{
    MakePair();
    SendMessageW(updown, UDM_SETRANGE32, 0, 100);
    SendMessageW(updown, UDM_SETPOS32, 0, 10);
    RECT r;
    GetClientRect(updown, &r);
    POINT up{r.right / 2, r.bottom / 4};
    ClientToScreen(updown, &up);
    // The button goes down without coming up, which ClickArrow cannot do, so that the repeat has a
    // chance to start.
    headless->MouseDown(up);
    PumpMessagesUntilIdle();
    EXPECT_EQ(GetWindowTextString(edit), u"11");
    Wait(499);
    EXPECT_EQ(GetWindowTextString(edit), u"11");
    Wait(1);
    EXPECT_EQ(GetWindowTextString(edit), u"12");
    Wait(100);
    EXPECT_EQ(GetWindowTextString(edit), u"13");
    headless->MouseUp(up);
    PumpMessagesUntilIdle();
    // At one step per 100 this wait would add ten more if the repeat were still running.
    Wait(1000);
    EXPECT_EQ(GetWindowTextString(edit), u"13") << "released: no more steps";
    EXPECT_EQ(heard.Of(WM_VSCROLL, SB_ENDSCROLL).size(), 1u);
    SetFocus(edit);
    PumpMessagesUntilIdle();
    headless->PressKey(VK_UP);
    headless->PressKey(VK_UP);
    headless->PressKey(VK_DOWN);
    PumpMessagesUntilIdle();
    // Two steps up and one down from 13 give 14.
    EXPECT_EQ(GetWindowTextString(edit), u"14");
    // Asking for the arrow keys keeps a dialog from using them to move the focus.
    EXPECT_TRUE(SendMessageW(edit, WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS);
    // Another buddy: the old one is let go.
    HWND other = Control(parent, u"EDIT", 13, WS_BORDER, 20, 60, 80, 22);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(updown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(other), 0)), edit);
    SetFocus(edit);
    // The key goes to the former buddy. Were it still attached, the position would rise to 15;
    // both boxes showing 14 proves it is not, and that the new buddy was given the current
    // position.
    headless->PressKey(VK_UP);
    PumpMessagesUntilIdle();
    EXPECT_EQ(GetWindowTextString(edit), u"14");
    EXPECT_EQ(GetWindowTextString(other), u"14");
}

} // namespace

} // namespace unity_CommonUpDownTest
