// Accelerator tables and menus from XML: accelerators reaching the target window, popup tracking
// by mouse and keyboard, owner-drawn items, the menu bar, and dynamic changes by id and position.

#include "WindowTestSupport.h"

namespace unity_MenuAcceleratorTest {

using namespace wintest;

namespace {

// Menu tests here have to feed input while TrackPopupMenu or the menu bar runs its own loop, which
// does not return until the menu closes. They therefore queue idle steps first and open the menu
// afterwards; the steps run inside that loop. The two helpers pump with accelerators and reduce
// the log to command ids.
class MenusAndAccelerators : public WindowTest {
protected:
    // The program's loop: accelerators for the main window first (not for plain keys of a field).
    int PumpWithAccelerators(HWND target, HACCEL table)
    {
        // Counts every message taken, including those that an accelerator consumed.
        int n = 0;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ++n;
            // A consumed message must go no further: dispatching it as well would give the focused
            // field the key in addition to the command.
            if (TranslateAcceleratorW(target, table, &msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        return n;
    }

    std::vector<WORD> Commands(HWND hwnd) const
    {
        // Keeps the low words in arrival order. The high word, which tells an accelerator from a
        // menu choice, is dropped here and must be read from the message itself.
        std::vector<WORD> out;
        for (const Logged& l : Messages(hwnd, WM_COMMAND))
            out.push_back(LOWORD(l.wParam));
        return out;
    }
};

TEST_F(MenusAndAccelerators, AcceleratorsReachTheTargetWindowFromAnyFocus)
{
    HACCEL table = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(128));
    ASSERT_NE(table, nullptr);
    // With no destination buffer the call returns the number of entries and copies nothing.
    EXPECT_EQ(CopyAcceleratorTableW(table, nullptr, 0), 4);
    HWND main = TopLevel(u"main", 0, 0, 400, 300);
    HWND field = Child(main, u"TESTFIELD", 5, 10, 10, 100, 20);
    SetFocus(field);
    PumpWithAccelerators(main, table);
    Log().clear();
    headless->PressKey('Z', {VK_CONTROL});
    headless->PressKey(VK_DELETE);
    headless->TypeText(u"?");
    headless->PressKey(VK_F5, {VK_SHIFT, VK_CONTROL});
    headless->PressKey('Z', {VK_CONTROL, VK_SHIFT}); // not in the table: modifiers must match exactly
    PumpWithAccelerators(main, table);
    // In order of pressing: Control+Z gives 501, Delete 502, the question mark 503 and
    // Shift+Control+F5 504. The fifth press adds nothing.
    EXPECT_EQ(Commands(main), (std::vector<WORD>{501, 502, 503, 504}));
    for (const Logged& l : Messages(main, WM_COMMAND)) {
        EXPECT_EQ(HIWORD(l.wParam), 1) << "accelerator commands say so in the high word";
        EXPECT_EQ(l.lParam, 0);
    }
    // The earlier Control+Z was consumed as command 501, so a Z in the field's log can come only
    // from the Shift+Control press.
    auto fieldKeys = Messages(field, WM_KEYDOWN);
    bool fieldGotShiftControlZ =
        std::any_of(fieldKeys.begin(), fieldKeys.end(), [](const Logged& l) { return l.wParam == 'Z'; });
    EXPECT_TRUE(fieldGotShiftControlZ) << "an untranslated key reaches the focus";
    EXPECT_TRUE(DestroyAcceleratorTable(table));
    // Once destroyed, the handle translates nothing, and the call must answer zero even though the
    // message pointer is null.
    EXPECT_EQ(TranslateAcceleratorW(main, table, nullptr), 0);
}

TEST_F(MenusAndAccelerators, DamagedAcceleratorTablesAreRefused)
{
    std::vector<ACCEL> out;
    // Command ids travel in the 16-bit low word of wParam, whose largest value is 65535. If 70000
    // were cut to fit, it would become 4464 and name another command, so the table is refused.
    EXPECT_FALSE(
        ParseAcceleratorTableXml("<accelerators id='1'><accel key='Q' command='70000'/></accelerators>", 1, out));
    // An unknown key name, and below it an unknown modifier, must fail the parse and not be
    // skipped, which would leave a table lacking an entry or matching the wrong keys.
    EXPECT_FALSE(
        ParseAcceleratorTableXml("<accelerators id='1'><accel key='NOPE' command='1'/></accelerators>", 1, out));
    EXPECT_FALSE(ParseAcceleratorTableXml(
        "<accelerators id='1'><accel key='Q' modifiers='Hyper' command='1'/></accelerators>", 1, out));
    EXPECT_EQ(LoadAcceleratorsW(nullptr, MAKEINTRESOURCEW(9999)), nullptr);
}

TEST_F(MenusAndAccelerators, LoadedMenusKeepTheirStructureAndStates)
{
    HMENU bar = LoadMenuW(nullptr, MAKEINTRESOURCEW(200));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    // The later tests rely on this order: Undo at 0, Redo (disabled) at 1, a separator at 2, Grid
    // (checked) at 3 and the More submenu at 4.
    HMENU edit = GetSubMenu(bar, 0);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(GetMenuItemCount(edit), 6);
    EXPECT_EQ(GetMenuItemID(edit, 0), 301u);
    EXPECT_EQ(GetMenuItemID(edit, 4), 0xFFFFFFFFu) << "a submenu has no id";
    EXPECT_TRUE(GetMenuState(bar, 302, MF_BYCOMMAND) & MF_GRAYED) << "found through the submenus";
    EXPECT_TRUE(GetMenuState(edit, 303, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(GetMenuState(edit, 2, MF_BYPOSITION) & MF_SEPARATOR);
    char16_t text[32];
    // Returns the length without the terminator: five characters of "&Undo", the tab and six of
    // "Ctrl+Z" make 12.
    EXPECT_EQ(GetMenuStringW(edit, 301, text, 32, MF_BYCOMMAND), 12);
    EXPECT_EQ(std::u16string(text), u"&Undo\tCtrl+Z");
    // Changes by command and by position.
    EXPECT_EQ(CheckMenuItem(bar, 303, MF_BYCOMMAND | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
    EXPECT_FALSE(GetMenuState(edit, 303, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_EQ(EnableMenuItem(bar, 302, MF_BYCOMMAND | MF_ENABLED), static_cast<BOOL>(MF_GRAYED));
    // The call names the bar, but 303 lives in its first submenu, so the new item lands there, at
    // position 3, and pushes Grid to 4.
    ASSERT_TRUE(InsertMenuW(bar, 303, MF_BYCOMMAND | MF_STRING, 305, u"Inserted before Grid"));
    EXPECT_EQ(GetMenuItemID(edit, 3), 305u);
    ASSERT_TRUE(InsertMenuW(edit, 0, MF_BYPOSITION | MF_STRING, 300, u"First"));
    EXPECT_EQ(GetMenuItemID(edit, 0), 300u);
    MENUITEMINFOW info;
    // The mask says which fields of the record count; here those are the id and the text. TRUE in
    // the call below makes 1 a position and not a command id.
    info.fMask = MIIM_ID | MIIM_STRING;
    info.wID = 306;
    info.dwTypeData = const_cast<char16_t*>(u"By record");
    ASSERT_TRUE(InsertMenuItemW(edit, 1, TRUE, &info));
    EXPECT_EQ(GetMenuItemID(edit, 1), 306u);
    // Checks 301 and clears the rest of the range 300 to 301, as a radio group needs.
    EXPECT_TRUE(CheckMenuRadioItem(edit, 300, 301, 301, MF_BYCOMMAND));
    EXPECT_TRUE(GetMenuState(edit, 301, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(DeleteMenu(bar, 305, MF_BYCOMMAND));
    // A missing item answers with all bits set, so testing a single flag without ruling this value
    // out would wrongly find it set.
    EXPECT_EQ(GetMenuState(bar, 305, MF_BYCOMMAND), 0xFFFFFFFFu);
    // A menu placed inside itself would form a cycle, and a search or a destroy that walks down
    // the submenus would never end.
    EXPECT_FALSE(InsertMenuW(edit, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(edit), u"self"));
    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(IsMenu(edit)) << "submenus go with their menu";
    EXPECT_EQ(ParseMenuXml("<menu id='1'><item text='no id'/></menu>", 1), nullptr);
}

// Fills in the item size, then hands the message on to RecordingProc so that it is still logged.
// The size must be written into the caller's structure before returning, because the menu lays
// itself out from it.
LRESULT OwnerDrawOwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MEASUREITEM) {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        mis->itemWidth = 90;
        mis->itemHeight = 30;
    }
    return RecordingProc(hwnd, message, wParam, lParam);
}

TEST_F(MenusAndAccelerators, PopupMenusTrackClicksKeysAndOwnerDrawnItems)
{
    WNDCLASSEXW wc;
    wc.lpfnWndProc = OwnerDrawOwnerProc;
    wc.lpszClassName = u"MENUOWNER";
    RegisterClassExW(&wc);
    HWND owner = CreateWindowExW(0, u"MENUOWNER", u"owner", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                                 nullptr, nullptr);
    HMENU bar = LoadMenuW(nullptr, MAKEINTRESOURCEW(200));
    HMENU edit = GetSubMenu(bar, 0);
    PumpMessagesUntilIdle();

    // Click "Undo" (position 0).
    headless->QueueIdleStep([&]() {
        RECT r;
        // With no window given, the rectangle of a popup item is in screen coordinates, which
        // suits the mouse calls below.
        ASSERT_TRUE(GetMenuItemRect(nullptr, edit, 0, &r));
        headless->MoveMouse(POINT{r.left + 5, r.top + 5});
        headless->MouseDown(POINT{r.left + 5, r.top + 5});
        headless->MouseUp(POINT{r.left + 5, r.top + 5});
    });
    Log().clear();
    // TPM_RETURNCMD makes the chosen id the return value in place of a WM_COMMAND.
    EXPECT_EQ(TrackPopupMenu(edit, TPM_RETURNCMD, 50, 50, 0, owner, nullptr), 301);
    EXPECT_EQ(Messages(owner, WM_INITMENUPOPUP).size(), 1u);
    auto measured = Messages(owner, WM_MEASUREITEM);
    ASSERT_EQ(measured.size(), 1u) << "the owner-drawn item is measured by the owner";
    auto drawn = Messages(owner, WM_DRAWITEM);
    ASSERT_GE(drawn.size(), 1u);
    EXPECT_EQ(GetTrackedMenuWindow(), nullptr);

    // Keyboard: Down moves over the separator, Right opens "More", Enter picks "Alpha".
    headless->QueueIdleStep([&]() {
        headless->PressKey(VK_DOWN); // Undo
        headless->PressKey(VK_DOWN); // Redo (disabled, but may be highlighted)
        headless->PressKey(VK_DOWN); // Grid
        headless->PressKey(VK_DOWN); // More
        headless->PressKey(VK_RIGHT);
        headless->PressKey(VK_RETURN);
    });
    EXPECT_EQ(TrackPopupMenu(edit, TPM_RETURNCMD, 50, 50, 0, owner, nullptr), 311);

    // A disabled item cannot be chosen; Escape dismisses with no command.
    headless->QueueIdleStep([&]() {
        RECT r;
        GetMenuItemRect(nullptr, edit, 1, &r);
        headless->MouseDown(POINT{r.left + 5, r.top + 5});
        headless->MouseUp(POINT{r.left + 5, r.top + 5});
        // The click on the disabled item leaves the menu open, so Escape is needed to end the
        // tracking; the result is then zero.
        headless->PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(TrackPopupMenu(edit, TPM_RETURNCMD, 50, 50, 0, owner, nullptr), 0);

    // A click outside dismisses; without TPM_RETURNCMD a choice is posted as WM_COMMAND.
    headless->QueueIdleStep([&]() { headless->Click(owner, POINT{390, 290}); });
    EXPECT_TRUE(TrackPopupMenu(edit, 0, 50, 50, 0, owner, nullptr));
    headless->QueueIdleStep([&]() { headless->PressKey('G'); }); // mnemonic of "&Grid"
    Log().clear();
    EXPECT_TRUE(TrackPopupMenu(edit, 0, 50, 50, 0, owner, nullptr));
    // The choice was posted, so it reaches the owner's log only once the queue is pumped.
    PumpMessagesUntilIdle();
    EXPECT_EQ(Commands(owner), (std::vector<WORD>{303}));
    DestroyMenu(bar);
}

// What assistive programs ask of an open menu: the menu a popup window shows, the highlighted item
// (MF_HILITE, gone once the menu closes), and pressing an item by position as a click does: a
// submenu opens, a command is chosen; a disabled item or a separator chooses nothing.
TEST_F(MenusAndAccelerators, OpenMenusAnswerTheirMenuHighlightAndPressedItems)
{
    HWND owner = CreateWindowExW(0, u"STATIC", u"owner", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                                 nullptr, nullptr);
    HMENU bar = LoadMenuW(nullptr, MAKEINTRESOURCEW(200));
    HMENU edit = GetSubMenu(bar, 0);
    HMENU more = GetSubMenu(edit, 4);
    PumpMessagesUntilIdle();
    HWND first = nullptr;
    // Starting from -1 makes the checks below fail if the step never ran, because they expect
    // zero.
    LRESULT pressedDisabled = -1, pressedSeparator = -1;
    UINT highlighted = 0;
    headless->QueueIdleStep([&]() {
        first = GetTrackedMenuWindow();
        EXPECT_EQ(reinterpret_cast<HMENU>(SendMessageW(first, MN_GETHMENU, 0, 0)), edit);
        headless->PressKey(VK_DOWN);
    });
    // A separate step, so that the menu can handle Down before the highlight is read. The
    // highlight is read before the presses, which could change it.
    headless->QueueIdleStep([&]() {
        highlighted = GetMenuState(edit, 0, MF_BYPOSITION);
        pressedDisabled = SendMessageW(first, MN_PRESSITEM, 1, 0);
        pressedSeparator = SendMessageW(first, MN_PRESSITEM, 2, 0);
        // Posted, unlike the two above whose answers are wanted at once: the step can return
        // first, and the menu's own loop then opens the submenu.
        PostMessageW(first, MN_PRESSITEM, 4, 0);
    });
    headless->QueueIdleStep([&]() {
        HWND sub = GetTrackedMenuWindow();
        EXPECT_NE(sub, first) << "pressing More opens its submenu";
        EXPECT_EQ(reinterpret_cast<HMENU>(SendMessageW(sub, MN_GETHMENU, 0, 0)), more);
        EXPECT_TRUE(GetMenuState(edit, 4, MF_BYPOSITION) & MF_HILITE);
        PostMessageW(sub, MN_PRESSITEM, 1, 0);
    });
    // Position 1 of the More submenu, pressed in the last step.
    EXPECT_EQ(TrackPopupMenu(edit, TPM_RETURNCMD, 50, 50, 0, owner, nullptr), 312);
    EXPECT_TRUE(highlighted & MF_HILITE) << "Down highlights Undo";
    EXPECT_FALSE(pressedDisabled);
    EXPECT_FALSE(pressedSeparator);
    // Highlights are kept in the menu, which outlives its popup window, so closing must clear
    // them, including the one on More.
    for (int i = 0; i < GetMenuItemCount(edit); ++i)
        EXPECT_FALSE(GetMenuState(edit, static_cast<UINT>(i), MF_BYPOSITION) & MF_HILITE) << i;
    EXPECT_EQ(SendMessageW(owner, MN_GETHMENU, 0, 0), 0);
    DestroyMenu(bar);
}

// Letters typed in a popup whose items have no mnemonic for them select the first item the text
// begins (a space included), a letter that fits none leaving it; Return chooses it, Escape leaves
// with nothing chosen.
TEST_F(MenusAndAccelerators, PopupMenusSelectTheItemTypedAhead)
{
    HWND owner = CreateWindowExW(0, u"STATIC", u"owner", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                                 nullptr, nullptr);
    HMENU fonts = CreatePopupMenu();
    // Ids follow the order of the names: 7000 Liberation Mono, 7001 Liberation Sans, 7002 Nimbus
    // Mono PS, 7003 Nimbus Roman, 7004 Nimbus Sans.
    UINT id = 7000;
    for (const char16_t* name : {u"Liberation Mono", u"Liberation Sans", u"Nimbus Mono PS", u"Nimbus Roman",
                                 u"Nimbus Sans"})
        AppendMenuW(fonts, MF_STRING, id++, name);
    PumpMessagesUntilIdle();
    struct Case {
        const char16_t* typed;
        int key;
        UINT chosen;
    } cases[] = {{u"nimbus r", VK_RETURN, 7003}, {u"liberation s", VK_RETURN, 7001}, {u"n", VK_RETURN, 7002},
                 {u"nimbus r", VK_ESCAPE, 0}, {u"nimbus rz", VK_RETURN, 7003}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed)));
        headless->QueueIdleStep([&]() {
            // Lets virtual time pass first, so that letters typed for the previous case are not
            // joined with these.
            headless->AdvanceClock(2000);
            headless->TypeText(c.typed);
            headless->PressKey(c.key);
        });
        EXPECT_EQ(TrackPopupMenu(fonts, TPM_RETURNCMD, 50, 50, 0, owner, nullptr), static_cast<BOOL>(c.chosen));
        PumpMessagesUntilIdle();
    }
    DestroyMenu(fonts);
    DestroyWindow(owner);
}

TEST_F(MenusAndAccelerators, TheMenuBarTakesRoomAndOpensItsPopups)
{
    HWND main = TopLevel(u"main", 0, 0, 400, 300, WS_POPUP | WS_VISIBLE);
    RECT before;
    GetClientRect(main, &before);
    HMENU bar = LoadMenuW(nullptr, MAKEINTRESOURCEW(200));
    ASSERT_TRUE(SetMenu(main, bar));
    EXPECT_EQ(GetMenu(main), bar);
    RECT after;
    GetClientRect(main, &after);
    // The bar is taken from the client area, whose height shrinks by exactly one menu row.
    EXPECT_EQ(after.bottom, before.bottom - GetSystemMetrics(SM_CYMENU));
    PumpMessagesUntilIdle();
    RECT view;
    ASSERT_TRUE(GetMenuItemRect(main, bar, 1, &view));
    // Queued before the click on the title, because the pump that handles the click stays in the
    // menu's loop until an item is chosen.
    headless->QueueIdleStep([&]() {
        RECT zoom;
        ASSERT_TRUE(GetMenuItemRect(nullptr, GetSubMenu(bar, 1), 0, &zoom));
        headless->Click(nullptr, POINT{zoom.left + 4, zoom.top + 4});
    });
    Log().clear();
    headless->Click(nullptr, POINT{view.left + 4, view.top + 4});
    PumpMessagesUntilIdle();
    EXPECT_EQ(Messages(main, WM_INITMENU).size(), 1u);
    EXPECT_EQ(Commands(main), (std::vector<WORD>{401}));
    DestroyWindow(main);
    EXPECT_FALSE(IsMenu(bar)) << "a window's menu goes with the window";
}

TEST_F(MenusAndAccelerators, TheKeyboardReachesEveryTitleOfTheMenuBar)
{
    HWND main = TopLevel(u"main", 0, 0, 400, 300, WS_POPUP | WS_VISIBLE);
    // The handle need not be kept: the window owns the menu and destroys it along with itself.
    ASSERT_TRUE(SetMenu(main, LoadMenuW(nullptr, MAKEINTRESOURCEW(201))));
    PumpMessagesUntilIdle();
    // Each case: the keys that open the bar, then the keys pressed inside it; Down and Return
    // choose the first item of the title then open.
    struct Case {
        const char* what;
        int openKey;
        std::vector<int> openModifiers;
        std::vector<int> keys;
        WORD command;
    };
    // Menu 201 has three titles, whose first items are 301, 601 and 401. The first two share the
    // letter E; two steps right from the first, or one step left, both end at 401.
    const std::vector<Case> cases = {
        {"Alt+E opens the first title with the letter", 'E', {VK_MENU}, {}, 301},
        {"E again goes on to the next title that shares it", 'E', {VK_MENU}, {'E'}, 601},
        {"and round to the first", 'E', {VK_MENU}, {'E', 'E'}, 301},
        {"F10 opens the first title", VK_F10, {}, {}, 301},
        {"Right steps along the bar", VK_F10, {}, {VK_RIGHT, VK_RIGHT}, 401},
        {"Left wraps round to the last title", VK_F10, {}, {VK_LEFT}, 401},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log().clear();
        std::vector<int> keys = c.keys;
        keys.push_back(VK_DOWN);
        keys.push_back(VK_RETURN);
        for (int key : keys)
            headless->QueueIdleStep([this, key] {
                if (key >= 'A' && key <= 'Z')
                    headless->TypeText(std::u16string(1, static_cast<char16_t>(key - 'A' + u'a')));
                else
                    headless->PressKey(key);
            });
        // The list is tested only for being empty; if it has entries, Alt is the modifier pressed.
        if (c.openModifiers.empty())
            headless->PressKey(c.openKey);
        else
            headless->PressKey(c.openKey, {VK_MENU});
        PumpMessagesUntilIdle();
        EXPECT_EQ(Commands(main), (std::vector<WORD>{c.command}));
    }
    DestroyWindow(main);
}

} // namespace

} // namespace unity_MenuAcceleratorTest
