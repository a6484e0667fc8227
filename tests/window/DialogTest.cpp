// Dialogs from XML templates: building, the dialog manager's keys, modal runs nested several deep,
// the close box, pages parked and embedded, message filters, and damaged templates.

#include "WindowTestSupport.h"

namespace unity_DialogTest {

using namespace wintest;

namespace {

struct DialogRecord {
    std::vector<int> commands;
    bool initialised = false;
    HWND initFocus = nullptr;
};
DialogRecord g_record;

// Records commands; ends the dialog on IDOK and IDCANCEL like an ordinary dialog would.
INT_PTR RecordingDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        g_record.initialised = true;
        g_record.initFocus = reinterpret_cast<HWND>(wParam);
        return TRUE;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        int id = LOWORD(wParam);
        g_record.commands.push_back(id);
        if (id == IDOK || id == IDCANCEL)
            EndDialog(hwnd, id);
        return TRUE;
    }
    return FALSE;
}

class Dialogs : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        g_record = DialogRecord{};
    }

    HWND Modeless(HWND owner = nullptr)
    {
        HWND d = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(101), owner, RecordingDialogProc, 0);
        EXPECT_NE(d, nullptr);
        ShowWindow(d, SW_SHOW);
        PumpMessagesUntilIdle();
        return d;
    }
};

TEST_F(Dialogs, TemplateBuildsTheDialogAndItsControls)
{
    HWND d = Modeless();
    ASSERT_TRUE(IsWindow(d));
    EXPECT_TRUE(g_record.initialised);
    EXPECT_EQ(GetWindowTextString(d), u"Sample settings");
    EXPECT_EQ(GetDialogTemplateId(d), 101u);
    HWND field = GetDlgItem(d, 1000);
    HWND ok = GetDlgItem(d, IDOK);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(g_record.initFocus, field) << "WM_INITDIALOG names the first tab stop";
    EXPECT_EQ(GetFocus(), field);
    EXPECT_EQ(GetClassNameString(GetDlgItem(d, 1001)), u"BUTTON");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 1002)));
    EXPECT_EQ(GetDlgItem(d, 4242), nullptr);
    // Dialog units: 200 x 90 units at 6 x 13 pixel base units.
    RECT client;
    GetClientRect(d, &client);
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 146);
    RECT units{50, 7, 110, 19};
    MapDialogRect(d, &units);
    RECT fieldRect;
    GetWindowRect(field, &fieldRect);
    POINT origin{0, 0};
    ClientToScreen(d, &origin);
    EXPECT_EQ(fieldRect.left - origin.x, units.left);
    EXPECT_EQ(fieldRect.bottom - fieldRect.top, units.bottom - units.top);
    EXPECT_EQ(GetWindowTextString(GetDlgItem(d, 1003)), u"&Second");
}

TEST_F(Dialogs, TabAndShiftTabWalkTheTabStopsSkippingDisabledOnes)
{
    Modeless();
    std::vector<int> order;
    for (int i = 0; i < 5; ++i) {
        headless->PressKey(VK_TAB);
        PumpMessagesUntilIdle();
        order.push_back(GetDlgCtrlID(GetFocus()));
    }
    EXPECT_EQ(order, (std::vector<int>{1001, 1003, IDOK, IDCANCEL, 1000}));
    headless->PressKey(VK_TAB, {VK_SHIFT});
    PumpMessagesUntilIdle();
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDCANCEL);
    EXPECT_TRUE(g_record.commands.empty()) << "navigation sends no commands";
}

TEST_F(Dialogs, EnterPressesTheDefaultButtonOrTheFocusedPushButton)
{
    HWND d = Modeless();
    HWND ok = GetDlgItem(d, IDOK);
    HWND first = GetDlgItem(d, 1001);
    EXPECT_EQ(GetWindowLongPtrW(ok, GWL_STYLE) & BS_TYPEMASK, static_cast<LONG_PTR>(BS_DEFPUSHBUTTON));
    // Focus on a push button makes it the default for the time being.
    SetFocus(first);
    EXPECT_EQ(GetWindowLongPtrW(first, GWL_STYLE) & BS_TYPEMASK, static_cast<LONG_PTR>(BS_DEFPUSHBUTTON));
    EXPECT_EQ(GetWindowLongPtrW(ok, GWL_STYLE) & BS_TYPEMASK, static_cast<LONG_PTR>(BS_PUSHBUTTON));
    headless->PressKey(VK_RETURN);
    PumpMessagesUntilIdle();
    EXPECT_EQ(g_record.commands, (std::vector<int>{1001}));
    // Back in the field, Enter goes to the dialog's default button.
    SetFocus(GetDlgItem(d, 1000));
    EXPECT_EQ(GetWindowLongPtrW(ok, GWL_STYLE) & BS_TYPEMASK, static_cast<LONG_PTR>(BS_DEFPUSHBUTTON));
    headless->PressKey(VK_RETURN);
    PumpMessagesUntilIdle();
    EXPECT_EQ(g_record.commands, (std::vector<int>{1001, IDOK}));
}

// Return and Escape pressed in another window before a dialog came up, or held down from there,
// answer nothing in it (a Return that closed the print dialog must not answer the question that
// opens after it); a press in the dialog itself does.
TEST_F(Dialogs, AKeyPressedBeforeTheDialogCameUpAnswersNothing)
{
    HWND main = TopLevel(u"main", 0, 0, 640, 480);
    for (int key : {VK_RETURN, VK_ESCAPE}) {
        SCOPED_TRACE(key);
        const int answer = key == VK_RETURN ? IDOK : IDCANCEL;
        // Held down from before: its repeats are ignored, a fresh press answers.
        g_record = {};
        headless->SetKeyState(key, true);
        headless->ScriptDialog(101, [this, key](HWND d) {
            headless->KeyDown(key);
            headless->KeyDown(key);
            PumpMessagesUntilIdle();
            EXPECT_TRUE(IsWindow(d) && g_record.commands.empty()) << "a repeat of a key held from before";
            headless->KeyUp(key);
            headless->PressKey(key);
        });
        EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(101), main, RecordingDialogProc, 0), answer);
        EXPECT_EQ(g_record.commands, (std::vector<int>{answer}));
        // Pressed before the dialog came up and taken from the queue after: ignored.
        g_record = {};
        headless->PressKey(key);
        headless->AdvanceClock(40);
        headless->ScriptDialog(101, [this, key](HWND d) {
            PumpMessagesUntilIdle();
            EXPECT_TRUE(IsWindow(d) && g_record.commands.empty()) << "a press from before the dialog";
            headless->PressKey(key);
        });
        EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(101), main, RecordingDialogProc, 0), answer);
        EXPECT_EQ(g_record.commands, (std::vector<int>{answer}));
    }
}

TEST_F(Dialogs, EscapeSendsCancelAndMnemonicsClickOrMoveTheFocus)
{
    HWND d = Modeless();
    headless->PressKey('S', {VK_MENU});
    PumpMessagesUntilIdle();
    EXPECT_EQ(g_record.commands, (std::vector<int>{1003})) << "Alt+S clicks &Second";
    SetFocus(GetDlgItem(d, IDOK));
    headless->PressKey('N', {VK_MENU});
    PumpMessagesUntilIdle();
    EXPECT_EQ(GetFocus(), GetDlgItem(d, 1000)) << "&Name: hands the focus to the control after it";
    headless->PressKey('F');
    PumpMessagesUntilIdle();
    EXPECT_EQ(g_record.commands.size(), 1u) << "plain letters belong to a field that wants characters";
    headless->PressKey(VK_ESCAPE);
    PumpMessagesUntilIdle();
    EXPECT_EQ(g_record.commands, (std::vector<int>{1003, IDCANCEL}));
    EXPECT_FALSE(IsWindowVisible(d)) << "EndDialog hides a modeless dialog";
}

// Nested modal runs: the owner dialog's "&First" button opens template 102 owned by it, whose
// "&Deeper" button opens another 102, and so on; the innermost shows a message box.
struct NestState {
    std::vector<std::vector<bool>> enabledAtDepth; // enabled state of every run's owner chain
    std::vector<HWND> chain;
    std::vector<INT_PTR> results;
};
NestState g_nest;

void RecordEnabled()
{
    std::vector<bool> now;
    for (HWND h : g_nest.chain)
        now.push_back(IsWindowEnabled(h) != FALSE);
    g_nest.enabledAtDepth.push_back(now);
}

INT_PTR NestingDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        g_nest.chain.push_back(hwnd);
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == 1001) {
        RecordEnabled();
        INT_PTR r;
        if (g_nest.chain.size() < 4)
            r = DialogBoxParamW(nullptr, MAKEINTRESOURCEW(102), hwnd, NestingDialogProc, 0);
        else
            r = MessageBoxW(hwnd, u"Innermost", u"Deep", MB_OKCANCEL | MB_ICONQUESTION);
        g_nest.results.push_back(r);
        RecordEnabled();
        EndDialog(hwnd, 100 + static_cast<INT_PTR>(g_nest.chain.size()));
        return TRUE;
    }
    if (message == WM_DESTROY)
        g_nest.chain.pop_back();
    return FALSE;
}

TEST_F(Dialogs, ModalRunsNestFourDeepAndLeaveOwnersAsTheyFoundThem)
{
    g_nest = NestState{};
    HWND main = TopLevel(u"main", 0, 0, 640, 480);
    HWND palette = CreateWindowExW(WS_EX_TOOLWINDOW, u"TESTWND", u"palette", WS_POPUP | WS_VISIBLE, 650, 0, 100, 300,
                                   main, nullptr, nullptr, nullptr);
    HWND alreadyOff = TopLevel(u"off", 0, 500, 100, 100);
    EnableWindow(alreadyOff, FALSE);
    PumpMessagesUntilIdle();
    g_nest.chain.push_back(main);
    // Each run's script clicks "&First"/"&Deeper" (id 1001) with the mouse.
    auto clickDeeper = [this](HWND dialog) {
        HWND button = GetDlgItem(dialog, 1001);
        headless->Click(button, POINT{3, 3});
    };
    headless->ScriptDialog(101, clickDeeper);
    headless->ScriptDialog(102, clickDeeper);
    headless->ScriptDialog(102, clickDeeper);
    headless->ScriptMessageBox(IDCANCEL, u"Innermost");

    INT_PTR outer = DialogBoxParamW(nullptr, MAKEINTRESOURCEW(101), main, NestingDialogProc, 0);
    EXPECT_EQ(outer, 102) << "the outer dialog ended itself after the nested runs";
    EXPECT_EQ(g_nest.results, (std::vector<INT_PTR>{IDCANCEL, 104, 103}));
    // While the message box was up every window of the chain was disabled.
    ASSERT_GE(g_nest.enabledAtDepth.size(), 4u);
    EXPECT_EQ(g_nest.enabledAtDepth[2], (std::vector<bool>{false, false, false, true})) << "before the box";
    // After unwinding, the owners are enabled again, and the window disabled before stays disabled.
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_TRUE(IsWindowEnabled(palette));
    EXPECT_FALSE(IsWindowEnabled(alreadyOff));
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(headless->PendingScripts(), 0u);
}

// A box run while its caller keeps the thread's windows disabled ends with none of them enabled,
// so it hands the activation to nobody; the restore gives it back, and the keys go to the window
// again, unless another window took the activation meanwhile.
TEST_F(Dialogs, TheActivationComesBackWhenTheWindowsAreEnabledAgain)
{
    struct Case {
        const char* name;
        bool callerDisables; // the caller's own disabler around the box, as the program's boxes have
        bool owned; // the box names the main window as its owner
        UINT style;
        bool otherStaysOn; // a second window is left enabled and takes the activation
    };
    const Case cases[] = {
        {"the program's box over its window", true, true, MB_OK | MB_TASKMODAL, false},
        {"a task-modal box without an owner", false, false, MB_OK | MB_TASKMODAL, false},
        {"another window took the activation", true, false, MB_OK, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND main = TopLevel(u"main", 0, 0, 640, 480);
        HWND other = TopLevel(u"other", 700, 0, 100, 100);
        SetActiveWindow(main);
        ASSERT_EQ(GetActiveWindow(), main);
        TopLevelDisabler disabler;
        if (c.callerDisables)
            disabler.DisableThreadWindows(GetCurrentThreadId(), c.otherStaysOn ? other : nullptr);
        headless->ScriptMessageBox(IDOK, u"Done");
        EXPECT_EQ(MessageBoxW(c.owned ? main : nullptr, u"Done", u"Box", c.style), IDOK);
        disabler.Restore();
        EXPECT_TRUE(IsWindowEnabled(main));
        const HWND expected = c.otherStaysOn ? other : main;
        EXPECT_EQ(GetActiveWindow(), expected);
        Log().clear();
        headless->PressKey(VK_F5);
        PumpMessagesUntilIdle();
        EXPECT_EQ(Messages(expected, WM_KEYDOWN).size(), 1u) << "the key reaches the active window";
        DestroyWindow(other);
        DestroyWindow(main);
    }
}

TEST_F(Dialogs, AModalRunLeavesADisabledOwnerDisabled)
{
    HWND main = TopLevel(u"main", 0, 0, 640, 480);
    EnableWindow(main, FALSE);
    headless->ScriptDialog(101, [](HWND d) { EndDialog(d, 5); });
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(101), main, RecordingDialogProc, 0), 5);
    EXPECT_FALSE(IsWindowEnabled(main));
}

INT_PTR IgnoreCancelProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

INT_PTR RefuseCancelProc(HWND, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    return message == WM_COMMAND && LOWORD(wParam) == IDCANCEL ? TRUE : FALSE;
}

TEST_F(Dialogs, TheCloseBoxHasADefinedResult)
{
    HWND main = TopLevel(u"main", 0, 0, 640, 480);
    // A dialog that does not handle IDCANCEL still ends with IDCANCEL from its close box.
    headless->ScriptDialog(101, [](HWND d) { SendMessageW(d, WM_SYSCOMMAND, SC_CLOSE, 0); });
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(101), main, IgnoreCancelProc, 0), IDCANCEL);
    // A dialog that handles IDCANCEL decides for itself.
    headless->ScriptDialog(101, [](HWND d) {
        SendMessageW(d, WM_CLOSE, 0, 0);
        EXPECT_TRUE(IsWindowVisible(d));
        EndDialog(d, 9);
    });
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(101), main, RefuseCancelProc, 0), 9);
    // Destroyed without EndDialog: IDCANCEL.
    headless->ScriptDialog(101, [](HWND d) { DestroyWindow(d); });
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(101), main, IgnoreCancelProc, 0), IDCANCEL);
    EXPECT_TRUE(IsWindowEnabled(main));
}

TEST_F(Dialogs, QuitDuringAModalRunUnwindsAndStaysQueued)
{
    HWND main = TopLevel(u"main", 0, 0, 640, 480);
    headless->ScriptDialog(101, [](HWND) { PostQuitMessage(4); });
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(101), main, RecordingDialogProc, 0), IDCANCEL);
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_QUIT)
        DispatchMessageW(&msg);
    EXPECT_EQ(msg.message, WM_QUIT) << "posted again for the loop outside";
    EXPECT_EQ(msg.wParam, 4u);
    EXPECT_TRUE(IsWindowEnabled(main));
}

TEST_F(Dialogs, AMessageFilterSeesEveryMessageOfTheModalLoopFirst)
{
    HWND main = TopLevel(u"main", 0, 0, 640, 480);
    static std::vector<UINT> filtered;
    filtered.clear();
    headless->ScriptDialog(101, [main](HWND d) {
        SetDialogMessageFilter(d, [](MSG& msg) {
            filtered.push_back(msg.message);
            return msg.message == WM_USER + 3; // swallowed
        });
        PostMessageW(main, WM_USER + 3, 0, 0);
        PostMessageW(main, WM_USER + 4, 0, 0);
        PostMessageW(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    Log().clear();
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(101), main, RecordingDialogProc, 0), IDOK);
    EXPECT_NE(std::find(filtered.begin(), filtered.end(), WM_USER + 3), filtered.end());
    EXPECT_NE(std::find(filtered.begin(), filtered.end(), WM_USER + 4), filtered.end())
        << "messages of other windows too";
    EXPECT_TRUE(Messages(main, WM_USER + 3).empty());
    EXPECT_EQ(Messages(main, WM_USER + 4).size(), 1u);
}

TEST_F(Dialogs, PagesAreParkedThenEmbeddedWithoutActivation)
{
    HWND main = TopLevel(u"main", 0, 0, 640, 480);
    DialogTemplate page;
    page.style = WS_CHILD | DS_CONTROL;
    page.cx = 100;
    page.cy = 40;
    DialogItemTemplate field;
    field.className = u"TESTFIELD";
    field.id = 7;
    field.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    field.cx = 50;
    field.cy = 12;
    page.items.push_back(field);
    // Created without a parent: parked, invisible, not activated, focus untouched.
    HWND outer = Modeless(main);
    HWND focusBefore = GetFocus();
    HWND p = CreateDialogIndirectParamW(nullptr, &page, nullptr, RecordingDialogProc, 0);
    ASSERT_TRUE(IsWindow(p));
    EXPECT_FALSE(IsWindowVisible(p));
    EXPECT_EQ(GetFocus(), focusBefore);
    // Embedded as a page of the outer dialog: shown, still not activated, and in the Tab order.
    SetParent(p, outer);
    SetWindowPos(p, nullptr, 0, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(p, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(p));
    EXPECT_EQ(GetActiveWindow(), outer);
    EXPECT_EQ(GetFocus(), focusBefore);
    SetFocus(GetDlgItem(outer, IDCANCEL));
    headless->PressKey(VK_TAB);
    PumpMessagesUntilIdle();
    EXPECT_EQ(GetFocus(), GetDlgItem(p, 7)) << "the page's control follows the outer dialog's last tab stop";
    // Detached again: hidden and parked, alive.
    ShowWindow(p, SW_HIDE);
    SetParent(p, HWND_MESSAGE);
    EXPECT_TRUE(IsWindow(p));
    EXPECT_FALSE(IsChild(outer, p));
}

TEST_F(Dialogs, TabEntersThePagesATabControlHoldsAndLeavesThemAgain)
{
    HWND outer = Modeless();
    // A tab control after Cancel that holds two pages, as a property sheet's tab control does; the
    // hidden page's control is never a stop.
    HWND tabs = Child(outer, u"TESTFIELD", 1500, 0, 60, 200, 80, WS_VISIBLE | WS_TABSTOP);
    DialogTemplate page;
    page.style = WS_CHILD | DS_CONTROL;
    page.cx = 100;
    page.cy = 40;
    for (int id : {7, 8}) {
        DialogItemTemplate field;
        field.className = u"TESTFIELD";
        field.id = id;
        field.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        field.cx = 40;
        field.cy = 12;
        page.items.push_back(field);
    }
    HWND shown = CreateDialogIndirectParamW(nullptr, &page, nullptr, RecordingDialogProc, 0);
    HWND hidden = CreateDialogIndirectParamW(nullptr, &page, nullptr, RecordingDialogProc, 0);
    ASSERT_TRUE(IsWindow(shown) && IsWindow(hidden));
    SetParent(shown, tabs);
    SetParent(hidden, tabs);
    ShowWindow(shown, SW_SHOW);

    SetFocus(tabs);
    std::vector<HWND> order;
    for (int i = 0; i < 4; ++i) {
        headless->PressKey(VK_TAB);
        PumpMessagesUntilIdle();
        order.push_back(GetFocus());
    }
    EXPECT_EQ(order, (std::vector<HWND>{GetDlgItem(shown, 7), GetDlgItem(shown, 8), GetDlgItem(outer, 1000),
                                        GetDlgItem(outer, 1001)}));
    headless->PressKey(VK_TAB, {VK_SHIFT});
    PumpMessagesUntilIdle();
    headless->PressKey(VK_TAB, {VK_SHIFT});
    PumpMessagesUntilIdle();
    EXPECT_EQ(GetFocus(), GetDlgItem(shown, 8)) << "Shift+Tab goes back into the page";
    EXPECT_EQ(GetNextDlgTabItem(outer, GetDlgItem(outer, IDCANCEL), FALSE), tabs);
}

TEST_F(Dialogs, DamagedOrUnsafeTemplatesFailCleanly)
{
    DialogTemplate t;
    std::string error;
    EXPECT_FALSE(ParseDialogTemplateXml("<dialog id='5' width='10' height='10' style='WS_NOPE'/>", 5, t, &error));
    EXPECT_NE(error.find("WS_NOPE"), std::string::npos);
    EXPECT_FALSE(ParseDialogTemplateXml("<dialog id='5' width='99999999' height='10'/>", 5, t, &error));
    EXPECT_FALSE(ParseDialogTemplateXml("<dialog id='5' height='10'/>", 5, t, &error)) << "width is required";
    EXPECT_FALSE(ParseDialogTemplateXml(
        "<dialog id='5' width='10' height='10'><control id='1' width='1' height='1'/></dialog>", 5, t, &error))
        << "a control needs a class";
    EXPECT_FALSE(ParseDialogTemplateXml("<dialog id='5' width='10'", 5, t, &error)) << "not well-formed";
    EXPECT_FALSE(ParseDialogTemplateXml("<dialog id='6' width='10' height='10'/>", 5, t, &error)) << "wrong id";
    const char* withEntities =
        "<?xml version='1.0'?><!DOCTYPE d [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;'>]>"
        "<dialog id='5' width='10' height='10' caption='&b;'/>";
    EXPECT_FALSE(ParseDialogTemplateXml(withEntities, 5, t, &error)) << "documents with a DTD are refused";
    const char* external = "<?xml version='1.0'?><!DOCTYPE d SYSTEM 'http://example.invalid/d.dtd'>"
                           "<dialog id='5' width='10' height='10'/>";
    EXPECT_FALSE(ParseDialogTemplateXml(external, 5, t, &error));
    ASSERT_TRUE(ParseDialogTemplateXml("<dialog id='5' width='10' height='10' caption='A &amp; B'/>", 5, t, &error));
    EXPECT_EQ(t.caption, u"A & B");
    EXPECT_EQ(t.style, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
    // Missing templates and unknown control classes fail the creation, not the program.
    EXPECT_EQ(CreateDialogParamW(nullptr, MAKEINTRESOURCEW(999), nullptr, RecordingDialogProc, 0), nullptr);
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(999), nullptr, RecordingDialogProc, 0), -1);
    DialogTemplate unknown;
    unknown.cx = unknown.cy = 10;
    DialogItemTemplate item;
    item.className = u"NO_SUCH_CONTROL";
    item.style = WS_CHILD;
    unknown.items.push_back(item);
    EXPECT_EQ(CreateDialogIndirectParamW(nullptr, &unknown, nullptr, RecordingDialogProc, 0), nullptr);
    SetResourceProvider(nullptr);
    EXPECT_EQ(CreateDialogParamW(nullptr, MAKEINTRESOURCEW(101), nullptr, RecordingDialogProc, 0), nullptr);
}

TEST_F(Dialogs, DialogItemHelpersReadAndWriteControls)
{
    HWND d = Modeless();
    EXPECT_TRUE(SetDlgItemInt(d, 1000, static_cast<UINT>(-42), TRUE));
    BOOL ok = FALSE;
    EXPECT_EQ(static_cast<int>(GetDlgItemInt(d, 1000, &ok, TRUE)), -42);
    EXPECT_TRUE(ok);
    SetDlgItemTextW(d, 1000, u"12x");
    GetDlgItemInt(d, 1000, &ok, FALSE);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(SetDlgItemTextW(d, 4242, u"nothing"));
    CheckDlgButton(d, 1001, BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(d, 1001), BST_CHECKED);
}

} // namespace

namespace {

LRESULT WantAllKeysProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETDLGCODE)
        return DLGC_WANTALLKEYS;
    return FieldProc(hwnd, message, wParam, lParam);
}

struct DrawRecord {
    int draws = 0;
    UINT lastState = 0;
    UINT lastType = 0;
};
DrawRecord g_draw;

INT_PTR OwnerDrawDialogProc(HWND, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_DRAWITEM) {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        ++g_draw.draws;
        g_draw.lastState = dis->itemState;
        g_draw.lastType = dis->CtlType;
        HBRUSH b = CreateSolidBrush(RGB(1, 2, 3));
        FillRect(dis->hDC, &dis->rcItem, b);
        DeleteObject(b);
        return TRUE;
    }
    return FALSE;
}

class DialogKeysAndDrawing : public WindowTest {};

TEST_F(DialogKeysAndDrawing, AControlThatWantsAllKeysGetsTabEnterAndEscape)
{
    WNDCLASSEXW wc;
    wc.lpfnWndProc = WantAllKeysProc;
    wc.lpszClassName = u"ALLKEYS";
    RegisterClassExW(&wc);
    DialogTemplate t;
    t.cx = 100;
    t.cy = 50;
    DialogItemTemplate canvas;
    canvas.className = u"ALLKEYS";
    canvas.id = 50;
    canvas.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    canvas.cx = 40;
    canvas.cy = 20;
    t.items.push_back(canvas);
    DialogItemTemplate ok;
    ok.className = u"BUTTON";
    ok.text = u"OK";
    ok.id = IDOK;
    ok.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;
    ok.y = 30;
    ok.cx = 40;
    ok.cy = 14;
    t.items.push_back(ok);
    HWND d = CreateDialogIndirectParamW(nullptr, &t, nullptr, IgnoreCancelProc, 0);
    ShowWindow(d, SW_SHOW);
    PumpMessagesUntilIdle();
    HWND control = GetDlgItem(d, 50);
    ASSERT_EQ(GetFocus(), control);
    Log().clear();
    headless->PressKey(VK_TAB);
    headless->PressKey(VK_RETURN);
    headless->PressKey(VK_ESCAPE);
    headless->PressKey(VK_LEFT);
    PumpMessagesUntilIdle();
    std::vector<WPARAM> keys;
    for (const Logged& l : Messages(control, WM_KEYDOWN))
        keys.push_back(l.wParam);
    EXPECT_EQ(keys, (std::vector<WPARAM>{VK_TAB, VK_RETURN, VK_ESCAPE, VK_LEFT}));
    EXPECT_EQ(GetFocus(), control);
    EXPECT_TRUE(IsWindowVisible(d));
}

TEST_F(DialogKeysAndDrawing, OwnerDrawnButtonsAreDrawnByTheirDialog)
{
    g_draw = DrawRecord{};
    DialogTemplate t;
    t.cx = 100;
    t.cy = 50;
    DialogItemTemplate b;
    b.className = u"BUTTON";
    b.id = 60;
    b.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;
    b.x = 10;
    b.y = 10;
    b.cx = 40;
    b.cy = 14;
    t.items.push_back(b);
    HWND d = CreateDialogIndirectParamW(nullptr, &t, nullptr, OwnerDrawDialogProc, 0);
    ShowWindow(d, SW_SHOW);
    PumpMessagesUntilIdle();
    HWND button = GetDlgItem(d, 60);
    EXPECT_GE(g_draw.draws, 1);
    EXPECT_EQ(g_draw.lastType, ODT_BUTTON);
    COLORREF c;
    ASSERT_TRUE(GetWindowPixel(button, 2, 2, &c));
    EXPECT_EQ(c, RGB(1, 2, 3));
    POINT p{3, 3};
    ClientToScreen(button, &p);
    headless->MouseDown(p);
    PumpMessagesUntilIdle();
    EXPECT_TRUE(g_draw.lastState & ODS_SELECTED) << "drawn pressed while the button is held";
    EXPECT_TRUE(g_draw.lastState & ODS_FOCUS);
    headless->MouseUp(p);
    PumpMessagesUntilIdle();
    EXPECT_FALSE(g_draw.lastState & ODS_SELECTED);
}

} // namespace

} // namespace unity_DialogTest
