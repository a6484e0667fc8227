// Buttons and statics: icons from the program's pictures, the menu button, the colour button and
// its chooser, static texts and link texts with the desktop's opener.

#include "UiTestSupport.h"

#include "platform/window/Gdi.h"
#include "platform/window/GdiExtras.h"
#include "platform/window/Menu.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/ShellOpen.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/Dialog.h"
#include "ui/framework/WindowResourceBridge.h"

#include <cstdlib>
#include <unistd.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace unity_ControlButtonsTest {

using namespace uitest;

namespace {

class CommandDialog : public CZR_Dialog {
public:
    bool OnCommand(int id, const DialogMessage&) override
    {
        // Keeps only ids from 3000 up, the range used by the controls the tests create, so
        // commands from the template's own items do not disturb the counts. Smaller ids are still
        // reported as handled.
        if (id >= 3000)
            commands.push_back(id);
        return true;
    }
    std::vector<int> commands;
};

// Puts a stand-in for xdg-open first on PATH that records its arguments, one per line.
class OpenerStandIn {
public:
    OpenerStandIn()
    {
        // The process id keeps test programs running side by side out of each other's folder, and
        // remove_all clears what an earlier process with the same id left.
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("nubo-opener-" + std::to_string(getpid()));
        std::filesystem::path bin = folder / "bin";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(bin);
        record = folder / "opened.txt";
        {
            // The inner block closes the stream before the script can be run, so its text is fully
            // written and the file is no longer open for writing.
            std::ofstream script(bin / "xdg-open");
            // Each run appends the number of arguments and then the arguments, one per line. One
            // address therefore gives two lines, "1" and the address.
            script << "#!/bin/sh\necho \"$#\" >> '" << record.string() << "'\nfor a in \"$@\"; do echo \"$a\" >> '"
                   << record.string() << "'; done\n";
        }
        std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        // Copied before setenv, which may invalidate the pointer from getenv. The destructor needs
        // the old value to put PATH back.
        saved = path ? path : "";
        setenv("PATH", (bin.string() + ":" + saved).c_str(), 1);
    }
    ~OpenerStandIn()
    {
        setenv("PATH", saved.c_str(), 1);
        // The error code form keeps remove_all from throwing out of a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(record.parent_path(), ignored);
    }
    // The opener runs on its own: at least `expected` lines are waited for (briefly) before reading.
    std::vector<std::string> Lines(size_t expected = 0) const
    {
        std::vector<std::string> lines;
        // Reads the whole file again on each try, up to 500 times with 10 ms between, about five
        // seconds. After that it returns what there is, so the caller's comparison reports the
        // shortage. With 0 expected it reads once and does not wait.
        for (int attempt = 0; attempt < 500; ++attempt) {
            lines.clear();
            std::ifstream in(record);
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
            if (lines.size() >= expected)
                break;
            usleep(10000);
        }
        return lines;
    }
    std::filesystem::path record;
    std::string saved;
};

} // namespace

class ControlButtonsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The template must be in the bundle before the dialog is created from it.
        ASSERT_TRUE(LoadBundle({{"DIALOG/9001.xml", ProbeTemplateXml()}}));
        ASSERT_TRUE(dialog.CreateModelessAt(kProbeTemplate, nullptr, nullptr));
        ShowWindow(dialog.GetWindow(), SW_SHOW);
    }
    CommandDialog dialog;
};

TEST_F(ControlButtonsTest, IconsComeFromTheProgramsPictures)
{
    CZR_ControlButton button;
    ASSERT_TRUE(button.AttachToDialogItem(kButtonId, dialog.GetWindowPtr(), 0));
    ASSERT_TRUE(button.SetIconId(288));
    // The button owns this icon. The handle is good only until the button changes to another icon,
    // so it must not be kept or destroyed by the caller.
    HICON first = button.GetIcon();
    SIZE size{};
    ASSERT_TRUE(GetIconSize(first, &size));
    EXPECT_EQ(size.cx, 16);
    EXPECT_TRUE(button.SetIconId(288));
    EXPECT_EQ(button.GetIcon(), first) << "the icon shown already is not loaded again";
    EXPECT_EQ(SendMessageW(button.GetWindow(), BM_GETIMAGE, IMAGE_ICON, 0), reinterpret_cast<LRESULT>(first));
    // A failed change does not fall back to the previous icon: the button ends up with none.
    EXPECT_FALSE(button.SetIconId(60999)) << "no such picture";
    EXPECT_EQ(button.GetIcon(), nullptr);
    EXPECT_FALSE(GetIconSize(first, nullptr)) << "the replaced icon was destroyed";
    EXPECT_FALSE(button.SetIconName(u"NAMED"));

    // Drawn into a DC: icon 325 has its outline at the top-left and is transparent elsewhere.
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 20, 20);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all{0, 0, 20, 20};
    // The white ground makes the transparent parts visible as untouched pixels later.
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    auto icon = static_cast<HICON>(
        LoadImageW(ProgramResourceModule(), MAKEINTRESOURCEW(325), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
    ASSERT_NE(icon, nullptr);
    // The icon's corner is at (2, 3), so its pixel (5, 5) lands on (7, 8) and (14, 1) on (16, 4).
    // Pixel (0, 0) lies outside the icon.
    ASSERT_TRUE(DrawIconEx(memory, 2, 3, icon, 16, 16, 0, nullptr, DI_NORMAL | DI_COMPAT));
    EXPECT_EQ(GetPixel(memory, 0, 0), RGB(255, 255, 255));
    EXPECT_NE(GetPixel(memory, 2 + 5, 3 + 5), RGB(255, 255, 255)) << "the union's fill";
    EXPECT_EQ(GetPixel(memory, 2 + 14, 3 + 1), RGB(255, 255, 255)) << "outside the shape stays";
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    EXPECT_TRUE(DestroyIcon(icon));
}

TEST_F(ControlButtonsTest, MenuButtonShowsItsMenuAtTheBottomLeftAndFiresTheChoice)
{
    HMENU root = CreateMenu();
    HMENU sub = CreatePopupMenu();
    AppendMenuW(sub, MF_STRING, 41, u"First");
    AppendMenuW(sub, MF_STRING, 42, u"Second");
    AppendMenuW(root, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"Sub");
    CZR_ControlButtonMenu button;
    ASSERT_TRUE(button.Create(&dialog, 3100, CZR_Rect{10, 40, 90, 63}, u"Menu"));
    button.menu = root;
    // The root menu only carries the popup; with this flag the button shows the root's first
    // submenu, the one holding 41 and 42.
    button.useFirstSubmenu = true;
    int shown = 0;
    std::vector<unsigned long> commands;
    button.aboutToShowEvent.Subscribe([&](CZR_ControlButtonMenu*) { ++shown; });
    button.commandEvent.Subscribe([&](unsigned long id) { commands.push_back(id); });

    RECT buttonRect{};
    GetWindowRect(button.GetWindow(), &buttonRect);
    // Queued before the click, because WM_LBUTTONDOWN does not return until the menu is closed.
    // The step runs while the menu is open and picks from it.
    headless->QueueIdleStep([&]() {
        HWND popup = GetTrackedMenuWindow();
        ASSERT_NE(popup, nullptr);
        RECT r{};
        GetWindowRect(popup, &r);
        EXPECT_EQ(r.left, buttonRect.left);
        EXPECT_EQ(r.top, buttonRect.bottom);
        RECT item{};
        // Positions count from 0, so 1 is "Second" with id 42. The rectangle is in screen
        // coordinates, as the mouse calls need.
        ASSERT_TRUE(GetMenuItemRect(nullptr, sub, 1, &item));
        headless->MouseDown(POINT{item.left + 5, item.top + 5});
        headless->MouseUp(POINT{item.left + 5, item.top + 5});
    });
    SendMessageW(button.GetWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // Closing the menu with Escape still fires the command event, with id 0. Subscribers must take
    // 0 as no choice.
    headless->QueueIdleStep([&]() { headless->PressKey(VK_ESCAPE); });
    SendMessageW(button.GetWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(commands, (std::vector<unsigned long>{42, 0}));
    EXPECT_TRUE(button.Destroy());
    EXPECT_TRUE(IsWindow(button.GetWindow())) << "Destroy leaves the window to the destructor";
    // The menu belongs to the caller, not to the button. Destroying the root destroys its submenu
    // too.
    DestroyMenu(root);
}

TEST_F(ControlButtonsTest, ColourButtonPostsItsCommandConfirmedOrNot)
{
    CZR_ControlColorButton button;
    ASSERT_TRUE(button.Create(&dialog, 3200, CZR_Rect{10, 40, 50, 60}, u""));
    button.SetColor(RGB(10, 20, 30), false);
    ASSERT_NE(button.GetSwatch(), nullptr);
    EXPECT_EQ(SendMessageW(button.GetWindow(), BM_GETIMAGE, IMAGE_BITMAP, 0),
              reinterpret_cast<LRESULT>(button.GetSwatch()));

    // An empty answer list stands for a cancelled chooser.
    headless->ScriptChooser(u"color", {});
    SendMessageW(button.GetWindow(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    // The command is posted, not sent, so it reaches the dialog only once messages are pumped. As
    // it comes after a cancel too, the dialog has to compare GetColor() to know whether anything
    // changed.
    PumpMessagesUntilIdle();
    EXPECT_EQ(dialog.commands, std::vector<int>{3200}) << "a cancelled chooser still posts WM_COMMAND";
    EXPECT_EQ(button.GetColor(), RGB(10, 20, 30));

    headless->ScriptChooser(u"color", {u"#FF8000"});
    SendMessageW(button.GetWindow(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    PumpMessagesUntilIdle();
    EXPECT_EQ(dialog.commands, (std::vector<int>{3200, 3200}));
    EXPECT_EQ(button.GetColor(), RGB(255, 128, 0));

    button.chooserDisabled = true;
    headless->ScriptChooser(u"color", {u"#000000"});
    SendMessageW(button.GetWindow(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    PumpMessagesUntilIdle();
    EXPECT_EQ(dialog.commands.size(), 2u) << "a disabled chooser ignores the click";
    EXPECT_EQ(button.GetColor(), RGB(255, 128, 0));
    // The unused answer shows that the chooser was not opened at all, rather than opened and
    // ignored.
    EXPECT_EQ(headless->PendingScripts(), 1u);
    std::vector<std::u16string> drop;
    // Takes the unused #000000 out of the queue; otherwise the next chooser would be given it
    // instead of #102030.
    headless->ScriptedChooserAnswer(u"color", drop);

    COLORREF chosen = 0;
    headless->ScriptChooser(u"color", {u"#102030"});
    EXPECT_TRUE(ChooseColorDialog(RGB(1, 2, 3), chosen, dialog.GetWindow()));
    EXPECT_EQ(chosen, RGB(16, 32, 48));
    // An answer that is no colour counts as a cancel and returns false.
    headless->ScriptChooser(u"color", {u"bad"});
    EXPECT_FALSE(ChooseColorDialog(RGB(1, 2, 3), chosen, dialog.GetWindow()));
}

TEST_F(ControlButtonsTest, ColourButtonKeepsItsSwatchWithTheFocusAndOpensFromTheKeyboard)
{
    CZR_ControlColorButton button;
    ASSERT_TRUE(button.Create(&dialog, 3201, CZR_Rect{10, 40, 50, 60}, u""));
    SetWindowLongPtrW(button.GetWindow(), GWL_STYLE, GetWindowLongPtrW(button.GetWindow(), GWL_STYLE) | WS_TABSTOP);
    button.SetColor(RGB(10, 20, 30), false);
    SetFocus(button.GetWindow());
    PumpMessagesUntilIdle();
    // Dialogs restyle push buttons as the focus moves. A style written without BS_BITMAP would
    // make the button draw its empty text in place of the swatch.
    EXPECT_TRUE(GetWindowLongPtrW(button.GetWindow(), GWL_STYLE) & BS_BITMAP) << "the focus keeps the picture";
    EXPECT_EQ(SendMessageW(button.GetWindow(), BM_GETIMAGE, IMAGE_BITMAP, 0),
              reinterpret_cast<LRESULT>(button.GetSwatch()));
    struct Case {
        int key;
        const char16_t* answer;
        COLORREF colour;
    };
    for (const Case& c : {Case{VK_SPACE, u"#FF8000", RGB(255, 128, 0)}, Case{VK_RETURN, u"#102030", RGB(16, 32, 48)}}) {
        // Starts each key with an empty list, so a press that acted on both key down and key up
        // would show as two commands.
        dialog.commands.clear();
        headless->ScriptChooser(u"color", {c.answer});
        headless->PressKey(c.key);
        PumpMessagesUntilIdle();
        EXPECT_EQ(button.GetColor(), c.colour) << "key " << c.key;
        EXPECT_EQ(dialog.commands, std::vector<int>{3201}) << "one command for one press, key " << c.key;
        EXPECT_EQ(headless->PendingScripts(), 0u);
    }
}

TEST_F(ControlButtonsTest, StaticTextsAndLinks)
{
    CZR_ControlStaticText text;
    ASSERT_TRUE(text.Create(&dialog, 3300, CZR_Rect{10, 40, 110, 60}, u"x"));
    WideStringBuffer read;
    ASSERT_TRUE(text.GetText(read));
    EXPECT_TRUE(read.Equals(u"x", true));
    ASSERT_TRUE(text.SetNumber(-42));
    ASSERT_TRUE(text.GetText(read));
    EXPECT_TRUE(read.Equals(u"-42", true));
    ASSERT_TRUE(text.SetTextFormat(false, u"%s=%d", u"a", 7));
    ASSERT_TRUE(text.GetText(read));
    EXPECT_TRUE(read.Equals(u"a=7", true));
    SetWindowTextW(text.GetWindow(), u"");
    // False also means that the text is empty, not only that reading failed.
    EXPECT_FALSE(text.GetText(read));
    EXPECT_EQ(text.GetDefaultHeight(), 20);

    // Must exist before the first address is opened, since it works through PATH. It stays in
    // place until the test ends.
    OpenerStandIn opener;
    CZR_ControlStaticLink link;
    ASSERT_TRUE(link.Create(&dialog, 3301, CZR_Rect{10, 70, 150, 90}, u"Visit us"));
    EXPECT_EQ(CZR_Control::FromWindow(link.GetWindow()), &link);
    int clicks = 0;
    link.clickEvent.Subscribe([&](CZR_ControlStaticLink*) { ++clicks; });
    // No address is set yet, so the click goes to the subscribers. Once one is set the link opens
    // it instead, and the count stays at 1.
    SendMessageW(link.GetWindow(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(clicks, 1) << "an empty link fires the click event";

    // In a shell the space would split the address and the semicolon and $( ) would start further
    // commands. Arriving as one unchanged argument shows that none of this was interpreted.
    ASSERT_TRUE(link.SetLink(u"https://example.org/a b;$(rm -rf x)"));
    SendMessageW(link.GetWindow(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(opener.Lines(2), (std::vector<std::string>{"1", "https://example.org/a b;$(rm -rf x)"}))
        << "one argument, never through a shell";

    // Covers schemes that are not accepted, a leading dash that a program would read as an option,
    // a line break, and empty text. The opener is called as well, since it must refuse without
    // relying on the caller's check.
    for (const char16_t* refused : {u"javascript:alert(1)", u"-x", u"ftp://host/", u"http://a\nb", u""}) {
        EXPECT_FALSE(IsOpenableAddress(refused)) << WideToNarrow(refused);
        EXPECT_FALSE(OpenAddressWithDesktop(refused));
    }
    // The scheme is matched without regard to case, and file addresses are accepted.
    EXPECT_TRUE(IsOpenableAddress(u"FILE:///tmp/x"));
    // SetLink takes the address all the same; the refusal comes at the click. Only null is turned
    // down when it is set.
    ASSERT_TRUE(link.SetLink(u"javascript:alert(1)"));
    SendMessageW(link.GetWindow(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(opener.Lines().size(), 2u) << "nothing more was opened";
    EXPECT_FALSE(link.SetLink(nullptr));

    // A plain static control answers HTTRANSPARENT and lets clicks through to its parent. The link
    // has to answer HTCLIENT to receive them.
    EXPECT_EQ(SendMessageW(link.GetWindow(), WM_NCHITTEST, 0, 0), HTCLIENT);
    // A nonzero answer ends the handling of WM_SETCURSOR, so the parent does not replace the
    // link's cursor.
    EXPECT_EQ(SendMessageW(link.GetWindow(), WM_SETCURSOR, 0, 0), 1);

    // Drawn blue on the button face.
    InvalidateRect(link.GetWindow(), nullptr, TRUE);
    // Paints at once; otherwise the pixels read next could date from before the invalidation.
    UpdateWindow(link.GetWindow());
    COLORREF c = 0;
    ASSERT_TRUE(GetWindowPixel(link.GetWindow(), link.GetWidth() - 2, 2, &c));
    EXPECT_EQ(c, GetSysColor(COLOR_BTNFACE));
    bool blue = false;
    // Searches an area, since where the letters fall depends on the font. Asking for blue above
    // 200 and red below 80 rules out every grey, whose channels are equal.
    for (int y = 0; y < 20 && !blue; ++y)
        for (int x = 0; x < 60 && !blue; ++x)
            blue = GetWindowPixel(link.GetWindow(), x, y, &c) && GetBValue(c) > 200 && GetRValue(c) < 80;
    EXPECT_TRUE(blue);
}

TEST_F(ControlButtonsTest, CheckBoxesReadTheirDialogsState)
{
    CZR_ControlCheckBox box;
    ASSERT_TRUE(box.Create(&dialog, 3400, CZR_Rect{10, 40, 110, 60}, u"Check"));
    EXPECT_FALSE(box.IsChecked());
    // The state is set through the dialog and not through the box object, so IsChecked() has to
    // ask the window and cannot rely on a copy of its own.
    CheckDlgButton(dialog.GetWindow(), 3400, BST_CHECKED);
    EXPECT_TRUE(box.IsChecked());
    CZR_ControlRadioButton radio;
    ASSERT_TRUE(radio.Create(&dialog, 3401, CZR_Rect{10, 70, 110, 90}, u"Radio"));
    // A full click leaves the radio button unchecked. The dialog must set the check itself, for
    // instance when it handles the command.
    SendMessageW(radio.GetWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageW(radio.GetWindow(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(IsDlgButtonChecked(dialog.GetWindow(), 3401), 0u) << "the owner checks radio buttons";
    // No window was created for this control, yet Enable and Show must still report success.
    CZR_ControlTextViewBox holder;
    EXPECT_TRUE(holder.Enable(false));
    EXPECT_TRUE(holder.Show(false));
}

} // namespace unity_ControlButtonsTest
