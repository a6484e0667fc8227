// Focus, activation, capture and input: message order and the input state seen by handlers.

#include "WindowTestSupport.h"

namespace unity_FocusInputTest {

using namespace wintest;

namespace {

// Tests here share one pattern: build windows, pump until the set-up messages are gone, clear the
// log, act, pump again, then compare. Forgetting the clear would mix creation and first-focus
// messages into the expected order. Sequence gives the order across several windows; the details
// of a single message are read from Messages.
class FocusInput : public WindowTest {
protected:
    // A sequence of "window:message" entries for the windows of interest, in arrival order.
    std::vector<std::string> Sequence(const std::vector<std::pair<HWND, std::string>>& names,
                                      const std::vector<UINT>& wanted) const
    {
        // The result follows the log's order, not the order of wanted, so a caller may list the
        // message ids in any order. A message has to pass both filters: its id is in wanted and
        // its window has a name.
        std::vector<std::string> out;
        for (const Logged& l : Log()) {
            if (std::find(wanted.begin(), wanted.end(), l.message) == wanted.end())
                continue;
            // "?" marks a window the caller did not name, and its entries are dropped, so "?"
            // cannot serve as a real name in the list.
            std::string who = "?";
            for (auto& [h, n] : names)
                if (h == l.hwnd)
                    who = n;
            if (who == "?")
                continue;
            std::string what;
            switch (l.message) {
            case WM_SETFOCUS:
                what = "SETFOCUS";
                break;
            case WM_KILLFOCUS:
                what = "KILLFOCUS";
                break;
            case WM_ACTIVATE:
                // Only the low word holds the activation state. WA_ACTIVE and WA_CLICKACTIVE both
                // read as "on"; a test that needs to tell them apart looks at the raw wParam.
                what = LOWORD(l.wParam) == WA_INACTIVE ? "ACTIVATE(off)" : "ACTIVATE(on)";
                break;
            case WM_NCACTIVATE:
                what = l.wParam ? "NCACTIVATE(on)" : "NCACTIVATE(off)";
                break;
            case WM_CAPTURECHANGED:
                what = "CAPTURECHANGED";
                break;
            case WM_LBUTTONDOWN:
                what = "LBUTTONDOWN";
                break;
            case WM_LBUTTONUP:
                what = "LBUTTONUP";
                break;
            case WM_COMMAND:
                // The low word is the control id and the high word the notification code: id 100
                // with EN_KILLFOCUS gives "COMMAND(100,EN_KILLFOCUS)". BN_CLICKED is zero, so a
                // command with an empty high word reads as a click too.
                what = "COMMAND(" + std::to_string(LOWORD(l.wParam)) + "," +
                       (HIWORD(l.wParam) == EN_KILLFOCUS ? "EN_KILLFOCUS"
                        : HIWORD(l.wParam) == BN_CLICKED ? "BN_CLICKED"
                                                         : "?") +
                       ")";
                break;
            default:
                what = std::to_string(l.message);
            }
            out.push_back(who + ":" + what);
        }
        return out;
    }
};

// The built-in BUTTON class has a window procedure of its own, so this subclass does the logging
// for it. It records before calling DefSubclassProc; messages that the button's own handling sends
// are therefore logged after the one that caused them.
LRESULT RecordButton(HWND h, UINT m, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR)
{
    if (Interesting(m))
        Log().push_back(Logged{h, m, w, l});
    return DefSubclassProc(h, m, w, l);
}

TEST_F(FocusInput, ClickingAButtonMovesTheFocusBeforeTheCommandArrives)
{
    HWND top = TopLevel(u"top", 10, 10, 300, 200);
    HWND field = Child(top, u"TESTFIELD", 100, 10, 10, 100, 20);
    // For a child window the menu argument carries the control id; this 200 comes back in the low
    // word of the button's WM_COMMAND.
    HWND button = CreateWindowExW(0, u"BUTTON", u"Go", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 50, 80, 24, top,
                                  reinterpret_cast<HMENU>(intptr_t{200}), nullptr, nullptr);
    SetWindowSubclass(button, RecordButton, 1, 0);
    PumpMessagesUntilIdle();
    SetFocus(field);
    PumpMessagesUntilIdle();
    // Drops the focus message that the field received during set-up, which would otherwise lead
    // the sequence.
    Log().clear();
    headless->Click(button, POINT{5, 5});
    PumpMessagesUntilIdle();
    std::vector<std::pair<HWND, std::string>> names = {{top, "parent"}, {field, "field"}, {button, "button"}};
    // The press reaches the button, whose handling takes the focus: the field loses it (and tells
    // its parent) before the button has it, and the command comes only on release.
    std::vector<std::string> expected = {
        "button:LBUTTONDOWN", "field:KILLFOCUS",       "parent:COMMAND(100,EN_KILLFOCUS)", "button:SETFOCUS",
        "button:LBUTTONUP",   "button:CAPTURECHANGED", "parent:COMMAND(200,BN_CLICKED)"};
    EXPECT_EQ(Sequence(names, {WM_SETFOCUS, WM_KILLFOCUS, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_CAPTURECHANGED, WM_COMMAND}),
              expected);
    auto kill = Messages(field, WM_KILLFOCUS);
    // Stops the test here if the count is wrong, since the next line indexes the first element.
    ASSERT_EQ(kill.size(), 1u);
    EXPECT_EQ(reinterpret_cast<HWND>(kill[0].wParam), button) << "WM_KILLFOCUS names the window getting the focus";
    EXPECT_EQ(GetFocus(), button);
    // The button held the capture between press and release; by now it must have let it go.
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(FocusInput, ClickingAnotherTopLevelWindowDeactivatesBeforeActivating)
{
    HWND a = TopLevel(u"a", 0, 0, 200, 200);
    HWND field = Child(a, u"TESTFIELD", 100, 10, 10, 100, 20);
    HWND b = TopLevel(u"b", 300, 0, 200, 200);
    PumpMessagesUntilIdle();
    SetFocus(field);
    // Focusing a child activates its top-level window, so a is active although b was created
    // later. Without this the click on b would have no active window to take over from.
    ASSERT_EQ(GetActiveWindow(), a);
    PumpMessagesUntilIdle();
    Log().clear();
    headless->Click(b, POINT{50, 50});
    PumpMessagesUntilIdle();
    // The old window finishes completely, its field's focus included, before the new one hears
    // anything, and b is active and focused before it sees the press.
    std::vector<std::string> expected = {"a:NCACTIVATE(off)", "a:ACTIVATE(off)", "field:KILLFOCUS", "b:NCACTIVATE(on)",
                                         "b:ACTIVATE(on)",    "b:SETFOCUS",      "b:LBUTTONDOWN",   "b:LBUTTONUP"};
    EXPECT_EQ(Sequence({{a, "a"}, {b, "b"}, {field, "field"}},
                       {WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS, WM_LBUTTONDOWN, WM_LBUTTONUP}),
              expected);
    auto activate = Messages(b, WM_ACTIVATE);
    ASSERT_EQ(activate.size(), 1u);
    // The low word tells activation by mouse from other kinds, and lParam names the window that
    // was deactivated.
    EXPECT_EQ(LOWORD(activate[0].wParam), WA_CLICKACTIVE);
    EXPECT_EQ(reinterpret_cast<HWND>(activate[0].lParam), a);
}

TEST_F(FocusInput, CaptureRoutesThePointerAndReportsItsLoss)
{
    HWND top = TopLevel(u"top", 0, 0, 300, 300);
    HWND a = Child(top, u"TESTWND", 1, 0, 0, 100, 100);
    HWND b = Child(top, u"TESTWND", 2, 150, 150, 100, 100);
    PumpMessagesUntilIdle();
    SetCapture(a);
    // Cleared after a takes the capture, so that the loss alone is counted for a.
    Log().clear();
    // SetCapture returns the previous holder. WM_CAPTURECHANGED is checked without pumping, so it
    // has to be sent during this call and not posted.
    EXPECT_EQ(SetCapture(b), a);
    auto changed = Messages(a, WM_CAPTURECHANGED);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(reinterpret_cast<HWND>(changed[0].lParam), b);
    // Outside b, the pointer still goes to b, in b's client coordinates.
    headless->MoveMouse(POINT{10, 20});
    PumpMessagesUntilIdle();
    auto moves = Messages(b, WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    // The pointer is at x 10 and b starts at 150, which gives -140. GET_X_LPARAM keeps the sign;
    // LOWORD would yield 65396.
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 10 - 150);
    EXPECT_TRUE(Messages(a, WM_MOUSEMOVE).empty());
    // Disabling the capturing window cancels the capture.
    EnableWindow(b, FALSE);
    EXPECT_EQ(GetCapture(), nullptr);
    // b gained the capture without a message of this kind, so the one entry is the loss caused by
    // disabling it.
    EXPECT_EQ(Messages(b, WM_CAPTURECHANGED).size(), 1u);
}

TEST_F(FocusInput, HandlersSeeTheKeyStateOfTheMessageNotOfTheKeyboardNow)
{
    struct Seen {
        bool controlDown = false;
        bool sawC = false;
    };
    // A lambda converts to a plain window procedure only if it captures nothing, so the results go
    // through a static. It is reset on the next line because a static keeps its values if the test
    // runs again in the same process.
    static Seen seen;
    seen = Seen{};
    WNDCLASSEXW wc;
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_KEYDOWN && w == 'C') {
            seen.sawC = true;
            // A negative result means the high bit is set, that is, the key is down as of the
            // message being handled.
            seen.controlDown = GetKeyState(VK_CONTROL) < 0;
        }
        return DefWindowProcW(h, m, w, l);
    };
    wc.lpszClassName = u"KEYS";
    RegisterClassExW(&wc);
    HWND w = CreateWindowExW(0, u"KEYS", u"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    SetFocus(w);
    headless->PressKey('C', {VK_CONTROL});
    EXPECT_LT(GetAsyncKeyState(VK_CONTROL), 1) << "the keyboard already has Control up";
    PumpMessagesUntilIdle();
    EXPECT_TRUE(seen.sawC);
    EXPECT_TRUE(seen.controlDown);
    // The pump has now taken Control's release as well, so the message-based state has caught up
    // and shows the key up.
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
    // A key held before the scene starts is seen as held.
    headless->SetKeyState(VK_SPACE, true);
    EXPECT_LT(GetKeyState(VK_SPACE), 0);
    // Lets the key go again so that Space does not stay held after the check.
    headless->SetKeyState(VK_SPACE, false);
}

TEST_F(FocusInput, AutoRepeatIsToldFromTheFirstPressAndCharactersAreTranslated)
{
    HWND w = TopLevel(u"w", 0, 0, 50, 50, WS_POPUP | WS_VISIBLE);
    SetFocus(w);
    PumpMessagesUntilIdle();
    Log().clear();
    // Two presses with no release between them make the second an auto-repeat. Bit 30 of lParam
    // holds the key's previous state: clear on the first, set on the second.
    headless->KeyDown(VK_RIGHT);
    headless->KeyDown(VK_RIGHT);
    headless->KeyUp(VK_RIGHT);
    headless->TypeText(u"aZ?");
    PumpMessagesUntilIdle();
    auto downs = Messages(w, WM_KEYDOWN);
    // A lower bound, because the text typed afterwards may bring key presses of its own; the first
    // two are the ones examined.
    ASSERT_GE(downs.size(), 2u);
    EXPECT_EQ(downs[0].wParam, static_cast<WPARAM>(VK_RIGHT));
    EXPECT_FALSE(downs[0].lParam & (1L << 30));
    EXPECT_TRUE(downs[1].lParam & (1L << 30)) << "the repeat carries the previous-state bit";
    std::u16string typed;
    for (const Logged& l : Messages(w, WM_CHAR))
        typed.push_back(static_cast<char16_t>(l.wParam));
    EXPECT_EQ(typed, u"aZ?");
    // Alt+letter becomes a system character.
    headless->PressKey('F', {VK_MENU});
    PumpMessagesUntilIdle();
    auto sys = Messages(w, WM_SYSCHAR);
    ASSERT_EQ(sys.size(), 1u);
    // The key was given as the virtual key 'F', but Shift was not held, so the character is a
    // lower-case f.
    EXPECT_EQ(sys[0].wParam, static_cast<WPARAM>(u'f'));
}

TEST_F(FocusInput, KeysTypedAfterATabGoToTheNewFocus)
{
    HWND top = TopLevel(u"top", 0, 0, 200, 200);
    HWND first = Child(top, u"TESTFIELD", 1, 0, 0, 50, 20, WS_VISIBLE | WS_TABSTOP);
    HWND second = Child(top, u"TESTFIELD", 2, 0, 30, 50, 20, WS_VISIBLE | WS_TABSTOP);
    SetFocus(first);
    PumpMessagesUntilIdle();
    Log().clear();
    // Both keys are queued before either is handled; routing happens when each is taken.
    headless->KeyDown('A');
    headless->KeyUp('A');
    // Nothing is pumped between the first key and this call. A pump here would deliver A to the
    // first field and defeat the test.
    SetFocus(second);
    headless->KeyDown('B');
    headless->KeyUp('B');
    PumpMessagesUntilIdle();
    EXPECT_EQ(Messages(first, WM_KEYDOWN).size(), 0u) << "routed when taken, after the focus moved";
    // Both presses count: A, queued while the first field had the focus, and B, queued after the
    // change.
    EXPECT_EQ(Messages(second, WM_KEYDOWN).size(), 2u);
}

TEST_F(FocusInput, PointerPositionLeaveTrackingWheelAndDoubleClicks)
{
    HWND top = TopLevel(u"top", 0, 0, 300, 300, WS_POPUP | WS_VISIBLE);
    HWND child = Child(top, u"TESTWND", 1, 10, 10, 100, 100);
    PumpMessagesUntilIdle();
    // Screen (20,20) lies inside the child, which covers 10 to 110 in both directions. The pointer
    // must be inside before leave tracking is requested, or there is nothing to leave.
    headless->MoveMouse(POINT{20, 20});
    PumpMessagesUntilIdle();
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 20);
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = child;
    ASSERT_TRUE(TrackMouseEvent(&track));
    Log().clear();
    headless->MoveMouse(POINT{200, 200});
    PumpMessagesUntilIdle();
    EXPECT_EQ(Messages(child, WM_MOUSELEAVE).size(), 1u);
    // Hovering: one WM_MOUSEHOVER once the pointer rests for the hover time on the virtual clock.
    headless->MoveMouse(POINT{30, 30});
    PumpMessagesUntilIdle();
    TRACKMOUSEEVENT hover;
    hover.dwFlags = TME_HOVER;
    hover.hwndTrack = child;
    hover.dwHoverTime = 300;
    ASSERT_TRUE(TrackMouseEvent(&hover));
    // 299 is one short of the 300 set above, so no hover may come yet; the next single step
    // completes it. The further 1000 shows that a request yields one message and does not repeat
    // while the pointer rests.
    headless->AdvanceClock(299);
    PumpMessagesUntilIdle();
    EXPECT_TRUE(Messages(child, WM_MOUSEHOVER).empty());
    headless->AdvanceClock(1);
    PumpMessagesUntilIdle();
    headless->AdvanceClock(1000);
    PumpMessagesUntilIdle();
    auto hovers = Messages(child, WM_MOUSEHOVER);
    ASSERT_EQ(hovers.size(), 1u);
    // Screen x 30 less the child's origin of 10.
    EXPECT_EQ(GET_X_LPARAM(hovers[0].lParam), 20) << "client coordinates";
    // The wheel goes to the window under the pointer and on to its parent.
    headless->Wheel(child, POINT{5, 5}, -WHEEL_DELTA);
    PumpMessagesUntilIdle();
    auto wheels = Messages(top, WM_MOUSEWHEEL);
    ASSERT_EQ(wheels.size(), 1u);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[0].wParam), -WHEEL_DELTA);
    EXPECT_EQ(Messages(child, WM_MOUSEWHEEL).size(), 1u);
    // Two quick clicks make a double click for a class that asks for it, two clicks otherwise.
    headless->DoubleClick(child, POINT{5, 5});
    PumpMessagesUntilIdle();
    EXPECT_EQ(Messages(child, WM_LBUTTONDBLCLK).size(), 1u);
    // The log still holds the double click from above, so the later count of one means that
    // neither of these two clicks added another. The clock moves just past the double-click time
    // between them.
    headless->Click(child, POINT{5, 5});
    headless->AdvanceClock(GetDoubleClickTime() + 1);
    headless->Click(child, POINT{5, 5});
    PumpMessagesUntilIdle();
    EXPECT_EQ(Messages(child, WM_LBUTTONDBLCLK).size(), 1u) << "too slow for a double click";
}

TEST_F(FocusInput, ClicksOnDisabledWindowsAreDroppedAndDisabledChildrenPassThem)
{
    HWND top = TopLevel(u"top", 0, 0, 300, 300, WS_POPUP | WS_VISIBLE);
    HWND child = Child(top, u"TESTWND", 1, 10, 10, 100, 100, WS_VISIBLE | WS_DISABLED);
    PumpMessagesUntilIdle();
    Log().clear();
    headless->Click(child, POINT{5, 5});
    PumpMessagesUntilIdle();
    EXPECT_TRUE(Messages(child, WM_LBUTTONDOWN).empty());
    EXPECT_EQ(Messages(top, WM_LBUTTONDOWN).size(), 1u) << "the parent gets clicks on a disabled child";
    EnableWindow(top, FALSE);
    Log().clear();
    // This point is outside the child's area, so the window hit is the disabled parent itself.
    headless->Click(top, POINT{150, 150});
    PumpMessagesUntilIdle();
    EXPECT_TRUE(Messages(top, WM_LBUTTONDOWN).empty());
}

TEST_F(FocusInput, DroppedFilesReachTheWindowThatAcceptsThem)
{
    HWND top = TopLevel(u"top", 0, 0, 300, 300, WS_POPUP | WS_VISIBLE);
    HWND child = Child(top, u"TESTWND", 1, 10, 10, 100, 100);
    PumpMessagesUntilIdle();
    // No window has asked for files yet, so the drop is refused instead of being queued.
    EXPECT_FALSE(InjectFileDrop(POINT{20, 20}, {u"/tmp/a.svg"}));
    DragAcceptFiles(top, TRUE);
    // The point is over the child, which never accepted files; the drop goes to its parent, which
    // did.
    ASSERT_TRUE(InjectFileDrop(POINT{20, 25}, {u"/tmp/b.svg", u"/tmp/A.png"}));
    // Clearing after the injection loses nothing, because the drop message is still waiting in the
    // queue and arrives with the pump.
    Log().clear();
    PumpMessagesUntilIdle();
    auto drops = Messages(top, WM_DROPFILES);
    ASSERT_EQ(drops.size(), 1u);
    HDROP drop = reinterpret_cast<HDROP>(drops[0].wParam);
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    EXPECT_EQ(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), 2u);
    char16_t name[64];
    // The returned length leaves out the terminator: "/tmp/A.png" has 10 characters.
    EXPECT_EQ(DragQueryFileW(drop, 1, name, 64), 10u);
    EXPECT_EQ(std::u16string(name), u"/tmp/A.png");
    POINT at;
    ASSERT_TRUE(DragQueryPoint(drop, &at));
    EXPECT_EQ(at.x, 20);
    EXPECT_EQ(at.y, 25);
    // The receiver owns the drop handle and must finish it, after which a query finds no files.
    DragFinish(drop);
    EXPECT_EQ(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), 0u);
    (void)child;
}

} // namespace

} // namespace unity_FocusInputTest
