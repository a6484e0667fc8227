// Message boxes (buttons, default button, keys, hooks, modality, scripted answers) and the
// clipboard (text, private formats, bitmaps, listeners).

#include "WindowTestSupport.h"

#include <cstring>

namespace unity_MessageBoxClipboardTest {

using namespace wintest;

namespace {

// Puts up real message boxes and clipboard contents on a headless back end and checks what the
// caller gets back. MessageBoxW does not return until its box is answered, so most box tests queue
// an idle step first; the step runs while the box is up, records what it sees through captured
// variables and presses the key that ends the box. The checks on those variables follow the call.
// The clipboard tests keep the order open, empty, set, close, then open again to read, because a
// block or bitmap that was set belongs to the clipboard from then on.
class MessageBoxes : public WindowTest {};

// Walks the direct children in sibling order and keeps those of class BUTTON, so the text label is
// skipped. The ampersands that mark mnemonics stay in the result, which is why the expected lists
// contain them.
std::vector<std::u16string> ButtonTexts(HWND box)
{
    std::vector<std::u16string> out;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (GetClassNameString(c) == u"BUTTON")
            out.push_back(GetWindowTextString(c));
    return out;
}

TEST_F(MessageBoxes, ButtonsDefaultsAndKeys)
{
    HWND main = TopLevel(u"main", 0, 0, 400, 300);
    // One row: the style passed in, the buttons it must produce in order, and the id returned when
    // Enter presses the default button.
    struct Case {
        UINT style;
        std::vector<std::u16string> buttons;
        int enterAnswer;
    };
    const Case cases[] = {
        {MB_OK, {u"OK"}, IDOK},
        {MB_YESNO | MB_DEFBUTTON2, {u"&Yes", u"&No"}, IDNO},
        {MB_OKCANCEL, {u"OK", u"Cancel"}, IDOK},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {u"&Yes", u"&No", u"Cancel"}, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON4, {u"&Yes", u"&No"}, IDYES}, // past the last button: the first
        {MB_RETRYCANCEL | MB_ICONSTOP, {u"&Retry", u"Cancel"}, IDRETRY},
    };
    for (const Case& c : cases) {
        // Fresh for each row, so if the step never ran the list stays empty and the comparison
        // below fails.
        std::vector<std::u16string> seen;
        // Must be queued before MessageBoxW, which blocks. Capturing by reference works because
        // the step runs inside that call, while these locals still exist.
        headless->QueueIdleStep([&]() {
            HWND box = GetActiveWindow();
            seen = ButtonTexts(box);
            headless->PressKey(VK_RETURN);
        });
        EXPECT_EQ(MessageBoxW(main, u"Question?", u"Caption", c.style), c.enterAnswer) << c.style;
        EXPECT_EQ(seen, c.buttons) << c.style;
    }
    // Escape: Cancel when there is one, OK for a lone OK, nothing for Yes/No.
    headless->QueueIdleStep([&]() { headless->PressKey(VK_ESCAPE); });
    EXPECT_EQ(MessageBoxW(main, u"x", u"y", MB_OKCANCEL), IDCANCEL);
    headless->QueueIdleStep([&]() { headless->PressKey(VK_ESCAPE); });
    EXPECT_EQ(MessageBoxW(main, u"x", u"y", MB_OK), IDOK);
    // Yes/No has no Cancel, so neither Escape nor WM_CLOSE may end the box. The check waits in a
    // second step, which gives the box's loop a turn to act on both first.
    headless->QueueIdleStep([&]() {
        HWND box = GetActiveWindow();
        headless->PressKey(VK_ESCAPE);
        SendMessageW(box, WM_CLOSE, 0, 0);
        // The handle is captured by value because the outer step's local is gone by the time this
        // inner step runs.
        headless->QueueIdleStep([box]() {
            EXPECT_TRUE(IsWindow(box)) << "Escape and the close box do nothing for Yes/No";
            // Imitates a click on Yes: the low word of wParam carries the button id, and that id
            // becomes the box's answer.
            SendMessageW(box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
        });
    });
    EXPECT_EQ(MessageBoxW(main, u"x", u"y", MB_YESNO), IDYES);
    // The owner is disabled while a box is up, so this checks that the whole run of boxes left it
    // enabled.
    EXPECT_TRUE(IsWindowEnabled(main));
}

// Ctrl+C in a box copies its text (an address the box names can be pasted elsewhere); C alone and
// Ctrl+C in another window do not.
TEST_F(MessageBoxes, CtrlCCopiesTheText)
{
    HWND main = TopLevel(u"main", 0, 0, 400, 300);
    // Returns an empty string when the clipboard cannot be opened or holds no Unicode text. The
    // characters are copied out before the unlock, since the block stays the clipboard's.
    auto clipboardText = [] {
        std::u16string text;
        if (OpenClipboard(nullptr)) {
            if (HANDLE data = GetClipboardData(CF_UNICODETEXT))
                if (const auto* chars = static_cast<const char16_t*>(GlobalLock(data))) {
                    text = chars;
                    GlobalUnlock(data);
                }
            CloseClipboard();
        }
        return text;
    };
    // Returns nothing because ASSERT_TRUE can only be used in a function returning void.
    auto setClipboard = [](const std::u16string& text) {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        // The extra unit holds the terminating zero, which readers rely on to find the end:
        // "before" has 6 units, so the block is 7 * 2 = 14 bytes.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
        std::memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(char16_t));
        GlobalUnlock(block);
        // On success the clipboard owns the block, so it is not freed here.
        SetClipboardData(CF_UNICODETEXT, block);
        CloseClipboard();
    };
    const std::u16string text = u"No program could open https://example.org/a?b=1";
    for (const bool control : {false, true}) {
        // Reset in each round, so an unchanged clipboard can be told from one the box wrote.
        setClipboard(u"before");
        headless->QueueIdleStep([&]() {
            headless->PressKey('C', control ? std::initializer_list<int>{VK_CONTROL} : std::initializer_list<int>{});
            // Enter goes into a nested step so that the box handles the C key before it closes.
            headless->QueueIdleStep([&]() { headless->PressKey(VK_RETURN); });
        });
        EXPECT_EQ(MessageBoxW(main, text.c_str(), u"Error", MB_OK), IDOK);
        EXPECT_EQ(clipboardText(), control ? text : u"before");
    }
}

// A hook procedure is a plain function without a context argument, so the handle it passes on has
// to be global.
HHOOK g_cbt = nullptr;
// For HCBT_ACTIVATE, wParam is the window about to become active. The box's buttons already exist
// at that point, so their text can be replaced before the idle step reads it.
LRESULT RenameYes(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE)
        SetDlgItemTextW(reinterpret_cast<HWND>(wParam), IDYES, u"&Replace");
    return CallNextHookEx(g_cbt, code, wParam, lParam);
}

TEST_F(MessageBoxes, ACbtHookRenamesButtonsAsTheBoxActivates)
{
    HWND main = TopLevel(u"main", 0, 0, 400, 300);
    g_cbt = SetWindowsHookExW(WH_CBT, RenameYes, nullptr, GetCurrentThreadId());
    std::vector<std::u16string> seen;
    // The step runs after activation and so sees the new text. Alt+R still answers IDYES because
    // the hook changes the button's text and not its id.
    headless->QueueIdleStep([&]() {
        seen = ButtonTexts(GetActiveWindow());
        headless->PressKey('R', {VK_MENU}); // the new mnemonic works
    });
    EXPECT_EQ(MessageBoxW(main, u"File exists", u"Save", MB_YESNO), IDYES);
    // Removed once the box has answered, so that later boxes on this thread keep their own button
    // texts.
    UnhookWindowsHookEx(g_cbt);
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"&Replace", u"&No"}));
}

TEST_F(MessageBoxes, TaskModalBoxesDisableTheThreadAndRestoreExactlyWhatTheyDisabled)
{
    HWND main = TopLevel(u"main", 0, 0, 400, 300);
    HWND tool = TopLevel(u"tool", 420, 0, 100, 100);
    HWND off = TopLevel(u"off", 0, 320, 100, 100);
    // Disabled beforehand, so the test can tell restoring what the box disabled from simply
    // enabling every window.
    EnableWindow(off, FALSE);
    // The starting values are the opposite of what is expected, so a step that does not run fails
    // the checks.
    bool mainDuring = true, toolDuring = true;
    bool topmost = false;
    headless->QueueIdleStep([&]() {
        mainDuring = IsWindowEnabled(main);
        toolDuring = IsWindowEnabled(tool);
        topmost = (GetWindowLongPtrW(GetActiveWindow(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        headless->PressKey(VK_RETURN);
    });
    // The style the program's message-box request uses: task-modal, topmost, foreground, second default.
    EXPECT_EQ(MessageBoxW(main, u"Delete?", u"Confirm", MB_YESNO | 0x52100), IDNO);
    EXPECT_FALSE(mainDuring);
    EXPECT_FALSE(toolDuring);
    EXPECT_TRUE(topmost);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_TRUE(IsWindowEnabled(tool));
    EXPECT_FALSE(IsWindowEnabled(off));
    // Without an owner and without task modality nothing is disabled.
    headless->QueueIdleStep([&]() {
        // mainDuring is still false from the first box, so the check below also proves that this
        // step ran.
        mainDuring = IsWindowEnabled(main);
        headless->PressKey(VK_RETURN);
    });
    MessageBoxW(nullptr, u"Note", u"", MB_OK);
    EXPECT_TRUE(mainDuring);
}

TEST_F(MessageBoxes, ScriptedAnswersByTextAndByStringIdAndTextIsShownAsGiven)
{
    // Returning false means the id has no text here; returning true means the text was filled in.
    SetStringProvider([](unsigned id, std::u16string& text) {
        if (id != 4711)
            return false;
        text = u"Overwrite the file?";
        return true;
    });
    // This script is matched through the provider: 4711 stands for "Overwrite the file?", so the
    // box showing that text gets IDNO.
    headless->ScriptMessageBoxForString(4711, IDNO);
    // Matches on part of the text: "100%" occurs inside "Done 100% of %s %n". Neither scripted
    // call needs an idle step to answer it.
    headless->ScriptMessageBox(IDRETRY, u"100%");
    EXPECT_EQ(MessageBoxW(nullptr, u"Overwrite the file?", u"Save", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxW(nullptr, u"Done 100% of %s %n", u"Progress", MB_RETRYCANCEL), IDRETRY);
    // An ASSERT, because the next line indexes the second entry.
    ASSERT_EQ(headless->MessageBoxTexts().size(), 2u);
    EXPECT_EQ(headless->MessageBoxTexts()[1], u"Done 100% of %s %n") << "never used as a format";
    // A long text is shown whole.
    std::u16string longText(600, u'x');
    HWND label = nullptr;
    headless->QueueIdleStep([&]() {
        label = GetDlgItem(GetActiveWindow(), kMessageBoxTextId);
        // Checked inside the step because the label is destroyed together with the box.
        EXPECT_EQ(GetWindowTextString(label), longText);
        headless->PressKey(VK_RETURN);
    });
    MessageBoxW(nullptr, longText.c_str(), u"", MB_OK | MB_ICONINFORMATION);
}

TEST_F(MessageBoxes, ButtonTextsComeFromTheProvider)
{
    // Asked by button id. Returning false keeps the built-in text, so OK stays "OK" while Cancel
    // changes; Escape still gives IDCANCEL because it does not depend on the text.
    SetButtonTextProvider([](int id, std::u16string& text) {
        if (id != IDCANCEL)
            return false;
        text = u"Abbrechen";
        return true;
    });
    std::vector<std::u16string> seen;
    headless->QueueIdleStep([&]() {
        seen = ButtonTexts(GetActiveWindow());
        headless->PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(MessageBoxW(nullptr, u"?", u"", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"OK", u"Abbrechen"}));
}

class ClipboardTest : public WindowTest {};

TEST_F(ClipboardTest, TextRoundTripsAndListenersHear)
{
    HWND listener = TopLevel(u"l", 0, 0, 10, 10, WS_POPUP);
    ASSERT_TRUE(AddClipboardFormatListener(listener));
    DWORD before = GetClipboardSequenceNumber();
    ASSERT_TRUE(SetClipboardText(u"Grüße ✂"));
    std::u16string text;
    ASSERT_TRUE(GetClipboardText(text));
    EXPECT_EQ(text, u"Grüße ✂");
    EXPECT_GT(GetClipboardSequenceNumber(), before);
    // The listener's notice arrives through the message loop, so it is counted after pumping.
    PumpMessagesUntilIdle();
    EXPECT_EQ(Messages(listener, WM_CLIPBOARDUPDATE).size(), 1u);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    // Only one opener at a time; data needs an open clipboard.
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, GlobalAlloc(GHND, 4)), nullptr);
}

TEST_F(ClipboardTest, PrivateFormatsAndBitmaps)
{
    UINT marker = RegisterClipboardFormatW(u"Nubovant.Objects");
    ASSERT_GE(marker, 0xC000u);
    HWND owner = TopLevel(u"o", 0, 0, 10, 10, WS_POPUP);
    ASSERT_TRUE(OpenClipboard(owner));
    // Emptying makes the window that opened the clipboard its owner, which is checked after
    // closing.
    EXPECT_TRUE(EmptyClipboard());
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(int32_t));
    int32_t value = 1234;
    std::memcpy(GlobalLock(block), &value, sizeof(value));
    GlobalUnlock(block);
    ASSERT_EQ(SetClipboardData(marker, block), block);
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 3, 2);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, bitmap);
    SetPixel(mem, 2, 1, RGB(10, 20, 30));
    // The bitmap is taken out of the DC before it is handed over, because a bitmap still selected
    // into a DC must not be given to the clipboard.
    SelectObject(mem, old);
    ASSERT_NE(SetClipboardData(CF_BITMAP, bitmap), nullptr);
    CloseClipboard();
    EXPECT_EQ(GetClipboardOwner(), owner);

    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE got = GetClipboardData(marker);
    ASSERT_NE(got, nullptr);
    ASSERT_EQ(GlobalSize(got), sizeof(int32_t));
    int32_t read;
    std::memcpy(&read, GlobalLock(got), sizeof(read));
    GlobalUnlock(got);
    EXPECT_EQ(read, 1234);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB)) << "a bitmap is offered as a DIB too";
    auto pasted = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    ASSERT_NE(pasted, nullptr);
    HGDIOBJ old2 = SelectObject(mem, pasted);
    EXPECT_EQ(GetPixel(mem, 2, 1), RGB(10, 20, 30));
    SelectObject(mem, old2);
    HANDLE dib = GetClipboardData(CF_DIB);
    ASSERT_NE(dib, nullptr);
    // The header is followed by 3 * 2 pixels of 4 bytes, 24 bytes in all, with no palette.
    EXPECT_EQ(GlobalSize(dib), sizeof(BITMAPINFOHEADER) + 3 * 2 * 4);
    CloseClipboard();
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    // A damaged DIB from outside gives no bitmap rather than a crash.
    ReplaceClipboardContents({ClipboardItem{CF_DIB, std::vector<uint8_t>(20, 0xFF)}});
    ASSERT_TRUE(OpenClipboard(nullptr));
    // The 20 bytes are fewer than a bitmap header needs, so the conversion from DIB to bitmap has
    // to fail with null.
    EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
    CloseClipboard();
}

} // namespace

TEST_F(ClipboardTest, RegisteredNamesAndTheFormatsTheDesktopSees)
{
    EXPECT_EQ(FindRegisteredClipboardFormat(u"application/x-never-registered"), 0u);
    const UINT objects = RegisterClipboardFormatW(u"application/x-nubovant-objects");
    ASSERT_NE(objects, 0u);
    // Names are matched without regard to case, while the spelling first registered is the one
    // read back below.
    EXPECT_EQ(FindRegisteredClipboardFormat(u"Application/X-Nubovant-Objects"), objects);
    char16_t name[64];
    EXPECT_EQ(GetClipboardFormatNameW(objects, name, 64), 30);
    EXPECT_EQ(std::u16string(name), u"application/x-nubovant-objects");
    // The size counts the terminator: 12 units hold 11 characters, which cuts the name just before
    // the slash.
    EXPECT_EQ(GetClipboardFormatNameW(objects, name, 12), 11);
    EXPECT_EQ(std::u16string(name), u"application");
    EXPECT_EQ(GetClipboardFormatNameW(CF_TEXT, name, 64), 0);
    // A predefined format has no registered name; the call returns 0 and also clears what the
    // previous call left in the buffer.
    EXPECT_EQ(name[0], 0);

    struct Case {
        const char16_t* name;
        bool desktop;
    };
    // The rows show the rule: a name reaches the desktop when it has text on both sides of a
    // slash. The first name is registered already, so registering it again must work too.
    for (const Case& c : {Case{u"application/x-nubovant-objects", true}, Case{u"NuboObjects", false},
                          Case{u"/objects", false}, Case{u"objects/", false}}) {
        const UINT id = RegisterClipboardFormatW(c.name);
        std::u16string seen;
        EXPECT_EQ(IsDesktopClipboardFormat(id, &seen), c.desktop);
        if (c.desktop) {
            EXPECT_EQ(seen, c.name);
        }
    }
    EXPECT_FALSE(IsDesktopClipboardFormat(CF_UNICODETEXT));
}

} // namespace unity_MessageBoxClipboardTest
