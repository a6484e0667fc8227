// The main window headless: its title follows the document, Escape closes the dialogs it opens,
// the rulers go when View > Show Rulers unticks, every design-library item says that the library
// is not part of the program, and the closing initialisation steps with the reload and refresh
// built from them.

#include "canvas/NuboControlMatUI.h"
#include "core/AppFolders.h"
#include "core/WideStringBuffer.h"
#include "cutters/CutterCatalogue.h"
#include "cutui/NuboCustomSizeDialogs.h"
#include "cutui/NuboCutterManagerDialog.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "dialogs/preferences/NuboPreviewOptionsDialog4.h"
#include "document/LineStyle.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/PenLibrary.h"
#include "platform/window/Input.h"
#include "platform/window/Menu.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "platform/window/WindowHelpers.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/framework/Dialog.h"
#include "workspace/NuboStatusBarUI.h"
#include "workspace/NuboWorkspaceDialog.h"
#include "canvas/NuboToolsUI.h"
#include "workspace/panels/NuboPropertiesSectionUI4Layers.h"
#include "workspace/panels/NuboPropContainerList.h"
#include "workspace/panels/NuboPropSideBarUI.h"
#include "ui/controls/NuboControlLayers.h"

#include <filesystem>
#include <functional>
#include <fstream>
#include <algorithm>
#include <memory>

namespace unity_WorkspaceFrameTest {

using namespace uitest;
namespace fs = std::filesystem;

namespace {

// Identifies the notice text in the string table. The library test loads the expected wording with
// it and also tells the headless message box script which box to answer.
constexpr unsigned kNotPartOfProgramText = 61400;

// The main window with its layouts recorded.
class FrameWindow : public CZR_NuboWorkspaceDialog {
public:
    // Each override records its code first and then runs the real layout code, so the window
    // behaves as usual. The codes 0, 1 and 100 are the values of the "applied" columns in the
    // tests below.
    void ShowBasicWorkspace() override
    {
        layouts.push_back(0);
        CZR_NuboWorkspaceDialog::ShowBasicWorkspace();
    }
    void ShowAdvancedWorkspace() override
    {
        layouts.push_back(1);
        CZR_NuboWorkspaceDialog::ShowAdvancedWorkspace();
    }
    void ApplyWorkspaceLayout(CZR_NuboWorkspaceLayout* layout) override
    {
        // A null layout is recorded as -1, so a call without a layout can't pass for a saved
        // layout, which counts as 100.
        layouts.push_back(layout ? 100 : -1);
        CZR_NuboWorkspaceDialog::ApplyWorkspaceLayout(layout);
    }
    // The layout calls in the order they came. Tests compare the whole vector with one element,
    // which also proves that no second layout was applied on the way. A window that has already
    // opened has entries here, so a test that goes on using it clears the vector first.
    std::vector<int> layouts;
};

// Gives each test its own home folder, default preferences, a running cutter catalogue and a main
// window that is already shown and idle. Tests may destroy or replace the window, since TearDown
// copes with an empty pointer.
class WorkspaceFrameTest : public UiTest {
protected:
    // The order matters: the folders and environment variables are in place before the preferences
    // are reset and the window is built, so folder lookups from then on lead into the test's home
    // and not the user's own.
    void SetUp() override
    {
        UiTest::SetUp();
        home = TestFolder();
        fs::create_directories(home / "config");
        fs::create_directories(home / "Documents");
        // The XDG user folder file, which names the documents folder. It is found through
        // XDG_CONFIG_HOME, so it has to lie directly in the folder that variable is given below.
        WriteFileText(home / "config" / "user-dirs.dirs",
                      "XDG_DOCUMENTS_DIR=\"" + (home / "Documents").string() + "\"\n");
        environment.push_back(std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", (home / "config").c_str()));
        environment.push_back(std::make_unique<ScopedEnvironment>("XDG_DATA_HOME", (home / "data").c_str()));
        GetNuboPreferences().ResetToDefaults();
        // The catalogue is shared by the process, so it is started only when its group isn't there
        // yet. TearDown stops it again.
        if (!CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup))
            StartCutterCatalogue(PathOf(home / "plugins"));
        window = std::make_unique<FrameWindow>();
        // A fatal failure here makes the test framework skip the test body, so the tests may use
        // the window without checking it first. TearDown still runs.
        ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
        ShowWindow(window->GetWindow(), SW_SHOW);
        // Lets the messages posted while the window was created and shown run out, so a test
        // starts from a settled window.
        PumpMessagesUntilIdle();
    }

    void TearDown() override
    {
        // The window goes first, while the cutter catalogue it was built with is still running.
        window.reset();
        StopCutterCatalogue();
        MSG message;
        // Takes a WM_QUIT off the queue if closing the window left one there. It would otherwise
        // reach the next test that pumps messages in the same process. Finding none is fine, so
        // the result isn't looked at.
        PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        UiTest::TearDown();
    }

    std::u16string Title()
    {
        // Holds 255 characters and the closing zero; a longer title would come back cut short. The
        // zeroed array gives an empty string when the window has no text.
        char16_t text[256] = {};
        GetWindowTextW(window->GetWindow(), text, 256);
        return text;
    }

    // The root of everything the test writes: configuration, documents, data and saved projects.
    fs::path home;
    // Keeps the variables set for as long as the fixture lives. Members are destroyed in reverse
    // order, so even a window still held at that point would go before the environment does.
    std::vector<std::unique_ptr<ScopedEnvironment>> environment;
    std::unique_ptr<FrameWindow> window;
};

TEST_F(WorkspaceFrameTest, TheCanvasHasTheKeyboardAtStartAndAfterAnotherWindowUnlessAControlTookIt)
{
    HWND main = window->GetWindow();
    HWND canvas = window->GetCanvas()->GetWindowHandle();
    EXPECT_EQ(GetFocus(), canvas) << "at start";
    // Plays a visit to another top-level window: a popup edit box takes activation and the
    // keyboard, is destroyed, and the main window is activated again. The messages are pumped
    // after each half, so that any focus change that was only posted has happened before the
    // caller looks.
    auto visitAnotherWindow = [&] {
        HWND other = CreateWindowExW(0, u"EDIT", u"", WS_POPUP | WS_VISIBLE, 0, 0, 60, 20, nullptr, nullptr, nullptr,
                                     nullptr);
        SetActiveWindow(other);
        SetFocus(other);
        PumpMessagesUntilIdle();
        DestroyWindow(other);
        SetActiveWindow(main);
        PumpMessagesUntilIdle();
    };
    // With no control focused when the main window loses activation, there is nothing to give the
    // keyboard back to, so it has to fall to the canvas.
    SetFocus(nullptr);
    visitAnotherWindow();
    EXPECT_EQ(GetFocus(), canvas) << "after a dialog, with no control holding the keyboard";

    HWND edit = nullptr;
    // Searches the child windows depth first for the first edit box the user could type in. It is
    // a std::function because the lambda calls itself, and it reports through the captured edit
    // variable.
    std::function<void(HWND)> findEdit = [&](HWND parent) {
        // Testing edit in the loop condition ends the outer levels as well once an inner call has
        // found a box, so a later one can't replace it.
        for (HWND child = GetWindow(parent, GW_CHILD); child && !edit; child = GetWindow(child, GW_HWNDNEXT)) {
            if (IsWindowVisible(child) && IsWindowEnabled(child) && GetClassNameString(child) == u"EDIT")
                edit = child;
            else
                findEdit(child);
        }
    };
    findEdit(main);
    ASSERT_TRUE(edit) << "the properties panel shows an edit box";
    SetFocus(edit);
    visitAnotherWindow();
    EXPECT_EQ(GetFocus(), edit) << "the edit box the user was in keeps the keyboard";
}

TEST_F(WorkspaceFrameTest, TheScrollBarsTheWheelsAndTheMiddleButtonMoveTheView)
{
    HWND main = window->GetWindow();
    // A fixed window size keeps the scroll range and the pointer positions below the same on every
    // run.
    MoveWindow(main, 0, 0, 1000, 700, TRUE);
    PumpMessagesUntilIdle();
    CZR_NuboControlMatUI* canvas = window->GetCanvas();
    HWND mat = canvas->GetWindowHandle();
    ASSERT_TRUE(window->SetZoom(4.0, 6.0, 6.0));
    PumpMessagesUntilIdle();
    HWND vertical = window->GetVerticalScrollBar().GetWindow();
    HWND horizontal = window->GetHorizontalScrollBar().GetWindow();
    auto scroll = [&] {
        int x = 0, y = 0;
        window->GetScrollPosition(x, y);
        return POINT{x, y};
    };
    // Asks the bar itself for its thumb and page, so the checks cover what the user sees on the
    // bar and not only the position the window holds.
    auto thumb = [](HWND bar) {
        SCROLLINFO info{};
        info.fMask = SIF_POS | SIF_PAGE;
        SendMessageW(bar, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&info));
        return info;
    };
    int rangeX = 0, rangeY = 0;
    window->GetScrollRange(rangeX, rangeY);
    // The steps below begin at 500 and move on by a whole view, so they need a page with plenty of
    // room to scroll.
    ASSERT_GT(rangeY, 1000) << "zoomed in, the page is taller than the view";
    window->SetScrollPosition(500, 500);
    EXPECT_EQ(thumb(vertical).nPos, 500) << "the thumb shows where the view is";
    // The bar's page equals the height of the view, which gives the thumb its proportion to the
    // track.
    EXPECT_EQ(thumb(vertical).nPage, static_cast<UINT>(canvas->GetClientHeight()));

    // The bar's requests, as its arrows, track and thumb send them.
    struct Case {
        const char* what;
        HWND bar;
        WORD request;
        int track;
        POINT expected;
    };
    // One page step is the full height of the view. The rows build on each other, each starting
    // where the last one ended: 500, down a line to 540, back to 500, down a page to 500 + page,
    // up to 0, still 0 at the top edge, then the end of the range.
    const int page = canvas->GetClientHeight();
    for (const Case& c : {Case{"line down", vertical, SB_LINEDOWN, 0, {500, 540}},
                          Case{"line up", vertical, SB_LINEUP, 0, {500, 500}},
                          Case{"page down", vertical, SB_PAGEDOWN, 0, {500, 500 + page}},
                          Case{"top", vertical, SB_TOP, 0, {500, 0}},
                          Case{"line up at the top", vertical, SB_LINEUP, 0, {500, 0}},
                          Case{"bottom", vertical, SB_BOTTOM, 0, {500, rangeY}}}) {
        // WM_VSCROLL is the message number right after WM_HSCROLL, hence the added 1 for the
        // vertical bar. The bar's handle goes in the last parameter, as scroll bar controls send
        // it.
        SendMessageW(main, WM_HSCROLL + (c.bar == vertical ? 1 : 0), MAKEWPARAM(c.request, c.track),
                     reinterpret_cast<LPARAM>(c.bar));
        PumpMessagesUntilIdle();
        // The horizontal position must stay at 500 throughout, since a request from the vertical
        // bar may move only the vertical one.
        EXPECT_EQ(scroll().x, c.expected.x) << c.what;
        EXPECT_EQ(scroll().y, c.expected.y) << c.what;
    }
    // The thumb dragged along the bar; then a click on the vertical bar's lower arrow.
    window->SetScrollPosition(0, 0);
    // A horizontal bar's arrow is about as wide as the bar is high. At position 0 the thumb lies
    // against that arrow, so the point 4 pixels past one bar height lands on the thumb. With a bar
    // 17 high that is the point (21, 8).
    RECT along{};
    GetClientRect(horizontal, &along);
    POINT grip{along.bottom + 4, along.bottom / 2};
    ClientToScreen(horizontal, &grip);
    headless->MouseDown(grip);
    // The position is checked before the button is released, to show that the view moves during
    // the drag and not just at its end.
    headless->MoveMouse(POINT{grip.x + 100, grip.y});
    PumpMessagesUntilIdle();
    EXPECT_GT(scroll().x, 0) << "the view follows the thumb while it is dragged";
    EXPECT_EQ(thumb(horizontal).nPos, scroll().x);
    headless->MouseUp(POINT{grip.x + 100, grip.y});
    PumpMessagesUntilIdle();
    EXPECT_EQ(thumb(horizontal).nPos, scroll().x);
    window->SetScrollPosition(200, 200);
    RECT bar{};
    GetClientRect(vertical, &bar);
    // Three pixels above the bar's lower end, half way across, is inside the arrow button.
    headless->Click(vertical, POINT{bar.right / 2, bar.bottom - 3});
    PumpMessagesUntilIdle();
    EXPECT_GT(scroll().y, 200) << "the arrow moved the view";

    // The sideways wheel; the middle button drags the view.
    window->SetScrollPosition(200, 200);
    POINT centre{canvas->GetClientWidth() / 2, canvas->GetClientHeight() / 2};
    POINT screen = centre;
    ClientToScreen(mat, &screen);
    // One notch with a positive delta, which for the sideways wheel means right, so x must grow.
    // The wheel message carries screen coordinates, unlike the click messages.
    SendMessageW(mat, WM_MOUSEHWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(screen.x, screen.y));
    EXPECT_GT(scroll().x, 200);
    window->SetScrollPosition(200, 200);
    // The page moves with the pointer, so the scroll position changes the opposite way: dragging
    // 30 left and 50 up takes 200, 200 to 230, 250.
    headless->MouseDown(screen, VK_MBUTTON);
    headless->MoveMouse(POINT{screen.x - 30, screen.y - 50});
    headless->MouseUp(POINT{screen.x - 30, screen.y - 50}, VK_MBUTTON);
    PumpMessagesUntilIdle();
    EXPECT_EQ(scroll().x, 230);
    EXPECT_EQ(scroll().y, 250);

    // Ctrl + wheel keeps the page's point under the pointer where it was.
    POINT off{centre.x / 2, centre.y / 2};
    // The point lies a quarter of the way into the view and not at its centre. If the zoom were
    // anchored at the centre, the document point under the pointer would shift and the comparison
    // below would show it.
    double beforeX = 0, beforeY = 0;
    canvas->WindowToDocument(off.x, off.y, beforeX, beforeY);
    POINT offScreen = off;
    ClientToScreen(mat, &offScreen);
    // Ctrl is given both as the key's state and as the flag in the message, as when a user really
    // holds it, so it doesn't matter which of the two the handler reads. It is released at once so
    // that it can't affect later input.
    headless->SetKeyState(VK_CONTROL, true);
    SendMessageW(mat, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, WHEEL_DELTA), MAKELPARAM(offScreen.x, offScreen.y));
    headless->SetKeyState(VK_CONTROL, false);
    PumpMessagesUntilIdle();
    double afterX = 0, afterY = 0;
    canvas->WindowToDocument(off.x, off.y, afterX, afterY);
    EXPECT_GT(canvas->GetZoom(), 4.0);
    // The view scrolls by whole pixels, so the point may come back slightly off; 0.02 document
    // units allows for that.
    EXPECT_NEAR(afterX, beforeX, 0.02);
    EXPECT_NEAR(afterY, beforeY, 0.02);
}

// The owned top-level window built from template, or null.
HWND FindDialog(const char16_t* caption)
{
    // Matches on the caption alone, whatever the window class. The tests use it both to get hold
    // of an open dialog and to see that none is left.
    return FindWindowW(nullptr, caption);
}

} // namespace

TEST_F(WorkspaceFrameTest, TheTitleFollowsTheDocumentAtOnce)
{
    // The part of the title in front of the document's name comes from the string table, so the
    // test holds whatever wording the program has there.
    const std::u16string prefix = WideStringBuffer(1096u).GetText();
    EXPECT_EQ(Title(), prefix + u"Untitled");
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->OwnPathList().AddRectangle(ShapeRect{0, 0, 10, 10});
    ASSERT_TRUE(window->AddObjectToPage(std::move(shape), 0, 0, 0));
    struct Case {
        const char* name;
        const char* file;
        std::u16string title;
    };
    // The expected title is the file's name without folder or extension, spaces kept: "second
    // name.vkq4" gives "second name". Each row saves the same document again, so the title must
    // replace the earlier name each time.
    const Case cases[] = {
        {"saved as", "first.vkq4", u"first"},
        {"saved as again under a new name", "second name.vkq4", u"second name"},
        {"renamed once more", "third.vkq4", u"third"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The answer is queued before the save starts, because SaveProjectAs asks for the file
        // while it runs.
        headless->ScriptChooser(u"save", {PathOf(home / c.file).GetText()});
        ASSERT_TRUE(window->SaveProjectAs());
        EXPECT_EQ(Title(), prefix + c.title);
    }
    // A title set by hand replaces the whole text, prefix included. The new document after it must
    // bring back both the prefix and the untitled name.
    window->SetTitle(u"Given title");
    EXPECT_EQ(Title(), u"Given title");
    window->NewDocument();
    EXPECT_EQ(Title(), prefix + u"Untitled");
}

TEST_F(WorkspaceFrameTest, EscapeClosesTheDialogsAsTheirCancelOrCloseBoxDoes)
{
    // Where the focus stands decides nothing: an edit box with units, a list, a check box.
    struct Case {
        const char* name;
        const char16_t* caption;
        // The number of the control that gets the focus before Escape is pressed.
        int focus;
    };
    const Case cases[] = {
        {"Custom Mat Size (focus in the width)", u"Custom Mat Size", 1385},
        {"Custom Mat Size (focus in the preset list)", u"Custom Mat Size", 1600},
        {"Manage My Cutters (focus in the list)", u"Manage My Cutters", 1600},
        {"Manage My Cutters (focus on Done)", u"Manage My Cutters", IDOK},
        {"Preview Options (focus on a switch)", u"Preview Options", 2020},
    };
    CZR_NuboDocument* document = window->GetDocument();
    ASSERT_NE(document, nullptr);
    // Read once before any dialog opens. Each cancelled size dialog is compared with this same
    // value, so a change made by an earlier row would show too.
    const int32_t matWidth = document->GetMatWidth();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set when Escape left the dialog up and the test had to close it.
        auto forced = std::make_shared<bool>(false);
        // Set from inside the dialog. If the dialog never opened, the script would never run, and
        // this flag turns that into a failure instead of a silent pass.
        bool pressed = false;
        // Runs with the open dialog's handle while the call that opened the dialog is still
        // waiting for it to close.
        auto pressEscape = [&](HWND dialog) {
            SetActiveWindow(dialog);
            SetFocus(GetDlgItem(dialog, c.focus));
            ASSERT_EQ(GetFocus(), GetDlgItem(dialog, c.focus));
            headless->PressKey(VK_ESCAPE);
            pressed = true;
            // Once the keys are handled: a dialog still up (its object still in it) is closed here,
            // so the run never hangs. When Escape closed it, the window is gone by then.
            headless->QueueIdleStep([forced, dialog] {
                if (IsWindow(dialog) && CZR_Dialog::FromWindow(dialog)) {
                    *forced = true;
                    // Sending WM_CLOSE ends the waiting call, and the flag set just before makes
                    // the test fail afterwards. The flag is held by a shared pointer that the step
                    // copies, so it stays valid whenever the step runs.
                    SendMessageW(dialog, WM_CLOSE, 0, 0);
                }
            });
        };
        const std::u16string caption = c.caption;
        // Preview Options doesn't hold up its caller: EnterPreviewMode returns with the dialog
        // open. The test can therefore find it by caption and press the key directly, with no
        // script.
        if (caption == u"Preview Options") {
            window->EnterPreviewMode();
            HWND dialog = FindDialog(c.caption);
            ASSERT_NE(dialog, nullptr);
            SetActiveWindow(dialog);
            SetFocus(GetDlgItem(dialog, c.focus));
            headless->PressKey(VK_ESCAPE);
            PumpMessagesUntilIdle();
            EXPECT_FALSE(IsWindow(dialog)) << "Escape is Done: the window is gone";
            EXPECT_FALSE(FindDialog(c.caption));
            // Leaving again finds nothing left of it.
            window->EndPreviewMode(true);
            // The checks at the end of the loop belong to the scripted dialogs; neither flag is
            // used on this path.
            continue;
        }
        if (caption == u"Custom Mat Size") {
            // The script must be queued before the dialog is opened, since the call in the next
            // line returns only after the dialog has closed.
            headless->ScriptDialog(kCustomMatSizeTemplate, pressEscape);
            EXPECT_EQ(window->ShowCustomMatSizeDialog(), IDCANCEL);
            EXPECT_EQ(document->GetMatWidth(), matWidth) << "nothing applied";
        } else {
            headless->ScriptDialog(kCutterManagerTemplate, pressEscape);
            window->ManageCutters();
        }
        EXPECT_TRUE(pressed);
        EXPECT_FALSE(*forced) << "Escape closed it";
    }
}

TEST_F(WorkspaceFrameTest, ShowRulersUntickedHidesTheRulers)
{
    CZR_NuboControlMatUI* canvas = window->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    HWND canvasWindow = canvas->GetWindow();
    const int thickness = canvas->GetRulerThickness();
    // The sampling below leaves out the first and last pixel rows of the strip. A ruler thicker
    // than 4 pixels makes sure that rows are left to compare.
    ASSERT_GT(thickness, 4);
    // The top ruler's band, away from the corner.
    auto band = [&] {
        // Forces the pending paint, so the pixels read are those of the current state and not of
        // the last drawing.
        UpdateWindow(canvasWindow);
        std::vector<COLORREF> pixels;
        for (int x = thickness + 10; x < thickness + 300; x += 3)
            for (int y = 1; y < thickness - 1; ++y) {
                // Stays in the list if no pixel can be read, so the lists keep the same length and
                // order and can be compared element by element. The samples are every third pixel
                // along 290, which gives 97 columns.
                COLORREF c = CLR_INVALID;
                GetWindowPixel(canvasWindow, x, y, &c);
                pixels.push_back(c);
            }
        return pixels;
    };
    HMENU menu = GetMenu(window->GetWindow());
    ASSERT_TRUE(GetNuboPreferences().show_rulers);
    const std::vector<COLORREF> shown = band();
    // Sends the menu item's command straight to the window. Each call flips the setting, so two
    // calls must lead back to the first picture.
    auto toggle = [&] {
        DialogMessage none;
        window->OnCommand(32872, none);
        PumpMessagesUntilIdle();
    };
    toggle();
    EXPECT_FALSE(GetNuboPreferences().show_rulers);
    EXPECT_FALSE(GetMenuState(menu, 32872, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(canvas->AreRulersVisible());
    // Kept as the picture of a canvas without rulers. The window started with rulers off is
    // compared with it at the end.
    const std::vector<COLORREF> hidden = band();
    EXPECT_NE(hidden, shown) << "the rulers went from the screen";
    toggle();
    EXPECT_TRUE(GetMenuState(menu, 32872, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_EQ(band(), shown) << "and came back";

    // A window started with the rulers switched off shows none.
    GetNuboPreferences().show_rulers = false;
    // The old window is gone before the new one is built, so the new one can take its state only
    // from the preferences.
    window.reset();
    window = std::make_unique<FrameWindow>();
    ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
    ShowWindow(window->GetWindow(), SW_SHOW);
    PumpMessagesUntilIdle();
    // The earlier canvas pointer and handle died with the old window. The band lambda captured
    // canvasWindow by reference, so after these two assignments it reads the new window.
    canvas = window->GetCanvas();
    canvasWindow = canvas->GetWindow();
    EXPECT_FALSE(canvas->AreRulersVisible());
    EXPECT_EQ(band(), hidden);
}

TEST_F(WorkspaceFrameTest, AWindowClosedMaximisedStartsMaximisedNextTime)
{
    // The second pass begins with the window that the first one opened maximised, so restoring it
    // is a real change and the stored flag has to go back to false.
    for (bool maximised : {true, false}) {
        SCOPED_TRACE(maximised ? "maximised" : "restored");
        ShowWindow(window->GetWindow(), maximised ? SW_MAXIMIZE : SW_RESTORE);
        PumpMessagesUntilIdle();
        // Closing the window is what writes its state to the preferences, where the next line
        // reads it.
        window->CloseMainWindow(false);
        EXPECT_EQ(GetNuboPreferences().main_window_maximized, maximised);
        window = std::make_unique<FrameWindow>();
        ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
        // ShowWindow isn't called for the new window, so the maximised state has to come from its
        // creation alone.
        EXPECT_EQ(IsZoomed(window->GetWindow()) != FALSE, maximised);
    }
}

TEST_F(WorkspaceFrameTest, TheWindowOpensInTheChosenLayout)
{
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    // A workspace value of 100 or more means a saved layout, its index counted from zero: 101 is
    // index 1, the second one. With two layouts saved, 109 asks for index 9, which doesn't exist,
    // and the advanced layout is used.
    struct Case {
        const char* name;
        int workspace;
        int applied; // 0 basic, 1 advanced, 100 a saved layout
    };
    const Case cases[] = {
        {"basic", 0, 0},
        {"advanced", 1, 1},
        {"the second saved layout", 101, 100},
        {"a saved layout that is gone: the advanced one", 109, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window from the row before goes first, so it isn't there to see its layouts cleared
        // or to affect the preferences set for this row.
        window.reset();
        prefs.ClearWorkspaces();
        // The two layouts differ by one pixel in position and width: A has 20 and 640, B has 21
        // and 641. The checks for 21 and 641 below thus tell the second layout from the first.
        for (int i = 0; i < 2; ++i) {
            auto layout = std::make_unique<CZR_NuboWorkspaceLayout>();
            layout->name = WideStringBuffer(i == 0 ? u"A" : u"B");
            layout->mainx = 20 + i;
            layout->mainy = 30;
            layout->mainw = 640 + i;
            layout->mainh = 480;
            prefs.AddOrReplaceWorkspace(layout);
        }
        prefs.current_workspace = c.workspace;
        // Object snapping is off before the window is built, so the greyed snap item at the end of
        // the loop shows that the menu read the preference at start.
        prefs.snap_obj = false;
        window = std::make_unique<FrameWindow>();
        ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
        EXPECT_EQ(window->layouts, std::vector<int>{c.applied});
        // A saved layout that was found stays the chosen one, so 101 remains 101. After the
        // fallback the preference itself changes, so 109 becomes 1.
        EXPECT_EQ(prefs.current_workspace, c.applied == 100 ? c.workspace : c.applied);
        RECT rect{};
        GetWindowRect(window->GetWindow(), &rect);
        if (c.applied == 100) {
            EXPECT_EQ(rect.left, 21);
            EXPECT_EQ(rect.right - rect.left, 641);
        } else {
            RECT area{};
            ASSERT_TRUE(GetMonitorWorkArea(area, window->GetWindow()));
            EXPECT_EQ(rect.right - rect.left, area.right - area.left);
            EXPECT_EQ(rect.bottom - rect.top, area.bottom - area.top) << "the whole work area";
        }
        // The snap sub-menu follows the preferences from the start.
        EXPECT_TRUE(GetMenuState(GetMenu(window->GetWindow()), 33454, MF_BYCOMMAND) & MF_GRAYED);
    }
    // The preferences object is shared by the process, so the layouts made here are taken out
    // again.
    prefs.ClearWorkspaces();
}

// However short the window, the tool column ends above the status bar, and the zoom box stays whole
// inside the window: the Basic layout on a small screen makes the window about 675 pixels high.
TEST_F(WorkspaceFrameTest, TheToolColumnNeverCoversTheStatusBar)
{
    HWND main = window->GetWindow();
    HWND tools = GetDlgItem(main, CZR_NuboToolsPanel::kPlaceItem);
    ASSERT_NE(tools, nullptr);
    ASSERT_NE(window->GetStatusBar(), nullptr);
    HWND status = window->GetStatusBar()->GetWindow();
    ASSERT_NE(status, nullptr);
    HWND zoom = GetDlgItem(status, kZoomBoxItem);
    ASSERT_NE(zoom, nullptr);
    // Tool column, status bar and zoom box have different parents, so they are compared in screen
    // coordinates.
    auto screenRect = [](HWND w) {
        RECT r{};
        GetWindowRect(w, &r);
        return r;
    };
    // The heights rise from 500 to 1100, so the column's length may never fall from one pass to
    // the next. This catches a column that was shortened once and never grows back.
    int tallest = 0;
    for (int height : {500, 675, 700, 900, 1100}) {
        SCOPED_TRACE(height);
        MoveWindow(main, 0, 0, 1200, height, TRUE);
        PumpMessagesUntilIdle();
        RECT client{};
        GetClientRect(main, &client);
        POINT origin{0, 0};
        ClientToScreen(main, &origin);
        // The client area in screen coordinates. A client rectangle starts at 0, 0, so its right
        // and bottom are its size and only need the origin added.
        const RECT inside{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
        const RECT strip = screenRect(tools), bar = screenRect(status), box = screenRect(zoom);
        RECT overlap{};
        // IntersectRect is true only for a shared area, so a column that ends exactly where the
        // status bar begins is allowed.
        EXPECT_FALSE(IntersectRect(&overlap, &strip, &bar));
        EXPECT_FALSE(IntersectRect(&overlap, &strip, &box));
        EXPECT_TRUE(IsWindowVisible(zoom));
        EXPECT_GT(box.bottom, box.top);
        EXPECT_GE(box.top, inside.top);
        EXPECT_LE(box.bottom, inside.bottom);
        EXPECT_GE(box.left, inside.left);
        EXPECT_LE(box.right, inside.right);
        // A taller window gives the column its length back.
        EXPECT_GE(strip.bottom - strip.top, tallest);
        tallest = strip.bottom - strip.top;
    }
}

// A window too short for the tool column scrolls it: the arrow strip under the column, the wheel
// and a tool chosen by its key each bring the hidden buttons into reach, and Layers keeps a row in
// view above the status bar. A tall window shows every button and no arrows.
TEST_F(WorkspaceFrameTest, AShortWindowScrollsTheToolColumnAndKeepsALayersRow)
{
    HWND main = window->GetWindow();
    CZR_NuboToolsPanel* bar = window->GetToolBar();
    ASSERT_TRUE(bar && bar->GetWindow());
    HWND tools = bar->GetWindow();
    HWND status = window->GetStatusBar()->GetWindow();
    auto screenRect = [](HWND w) {
        RECT r{};
        GetWindowRect(w, &r);
        return r;
    };
    // Moves the pointer before pressing, in screen coordinates, so the press arrives at the window
    // under that point as it would from a real mouse.
    auto click = [](POINT p) {
        InjectMouseMove(p);
        InjectMouseButton(VK_LBUTTON, true, p);
        InjectMouseButton(VK_LBUTTON, false, p);
        PumpMessagesUntilIdle();
    };
    auto centre = [&](HWND w) {
        const RECT r = screenRect(w);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    auto tool = [&] { return window->GetDocument()->GetToolData().toolCode; };
    // The buttons from the zoom tool down, the ones a short window used to cut off.
    const int lowest[] = {1694, 1084, 1079};
    // Layers is opened before the window is made short, so the first check of its rows covers a
    // pane that was already open when the space shrank.
    window->GetPropertiesSideBar()->ActivateEntry(CZR_NuboPropSideBarUI::kLayers);
    for (int height : {560, 576}) {
        SCOPED_TRACE(height);
        MoveWindow(main, 0, 0, 1024, height, TRUE);
        PumpMessagesUntilIdle();
        ASSERT_TRUE(bar->IsScrolling());
        // The column has to start at its top. Either the call scrolls there or it was there
        // already; both are accepted, because the offset may or may not be left over from the
        // height before.
        ASSERT_TRUE(bar->ScrollTo(0) || bar->GetScrollOffset() == 0);
        const RECT column = screenRect(tools);
        EXPECT_LE(column.bottom, screenRect(status).top);
        HWND hand = GetDlgItem(tools, 1079);
        ASSERT_TRUE(hand);
        // The hand is the lowest button. If it were visible at offset 0, the clicks on the arrow
        // below would prove nothing.
        EXPECT_FALSE(IsWindowVisible(hand));
        // Every shown button lies whole between the arrow strips.
        for (HWND child = GetWindow(tools, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            // A button that doesn't fit whole is hidden, so hidden ones are skipped and the rest
            // must clear both strips.
            if (!IsWindowVisible(child))
                continue;
            const RECT r = screenRect(child);
            EXPECT_GE(r.top, column.top + CZR_NuboToolsPanel::kArrowHeight);
            EXPECT_LE(r.bottom, column.bottom - CZR_NuboToolsPanel::kArrowHeight);
        }
        // Clicks on the lower arrow strip reach the hand, and a click on it takes its tool.
        const POINT downArrow{(column.left + column.right) / 2, column.bottom - CZR_NuboToolsPanel::kArrowHeight / 2};
        // Stops as soon as the hand appears. The limit of 20 ends the loop when the arrow has no
        // effect, and the visibility checks after it then fail.
        for (int clicks = 0; clicks < 20 && !IsWindowVisible(hand); ++clicks)
            click(downArrow);
        for (int id : lowest)
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(tools, id))) << id;
        click(centre(hand));
        EXPECT_EQ(tool(), 8);
        // The top button went out of view; the wheel brings it back and it takes its tool.
        HWND selection = GetDlgItem(tools, 1693);
        EXPECT_FALSE(IsWindowVisible(selection));
        // Thirty notches up, 120 units each, are far more than the column needs, so the offset
        // must stop at 0 and not run past it.
        InjectMouseWheel(120 * 30, centre(hand));
        PumpMessagesUntilIdle();
        EXPECT_EQ(bar->GetScrollOffset(), 0);
        ASSERT_TRUE(IsWindowVisible(selection));
        click(centre(selection));
        EXPECT_EQ(tool(), 0);
        // A tool chosen by its key brings its button into view.
        window->SelectTool(19, false);
        PumpMessagesUntilIdle();
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(tools, 1084)));
        // Tool 19 has its button near the lower end of the column and tool 0 has the top one, so
        // the two choices need the column to scroll in opposite directions.
        window->SelectTool(0, false);
        PumpMessagesUntilIdle();
        EXPECT_TRUE(IsWindowVisible(selection));

        // Layers: its list shows at least a row, above the status bar, and its buttons stand
        // whole below the rows, inside the section's window and above the status bar, where a
        // click reaches them. So too when Layers is chosen in a short window after Hints, whose
        // pane needed less.
        auto layersUsable = [&] {
            // Run twice for each height, once for Layers opened before the shrinking and once
            // after Hints. An ASSERT in here leaves only this lambda, not the test.
            CZR_NuboPropertiesSectionUI4Layers* layers = window->GetLayersSection();
            ASSERT_TRUE(layers && layers->GetListControl()->GetWindow());
            HWND list = layers->GetListControl()->GetWindow();
            EXPECT_TRUE(IsWindowVisible(list));
            const RECT rows = screenRect(list);
            EXPECT_GE(rows.bottom - rows.top, CZR_NuboControlLayersUI::kRowHeight);
            EXPECT_LE(rows.bottom, screenRect(status).top);
            HWND section = layers->GetWindow();
            // Narrows the section's rectangle by each parent up to the main window, which leaves
            // the part that isn't clipped away. A section reaching down to 600 inside a pane that
            // ends at 520 yields a bottom of 520, so a button ending at 540 would fail.
            RECT shown = screenRect(section);
            for (HWND p = GetParent(section); p && p != main; p = GetParent(p)) {
                const RECT r = screenRect(p);
                shown = RECT{std::max(shown.left, r.left), std::max(shown.top, r.top), std::min(shown.right, r.right),
                             std::min(shown.bottom, r.bottom)};
            }
            for (int id : {CZR_NuboLayersUI::kDeleteButton, CZR_NuboLayersUI::kAddFolderButton,
                           CZR_NuboPropertiesSectionUI4Layers::kMenuButtonItem}) {
                SCOPED_TRACE(id);
                HWND button = GetDlgItem(section, id);
                ASSERT_TRUE(button);
                EXPECT_TRUE(IsWindowVisible(button));
                const RECT r = screenRect(button);
                // The buttons must start at or below the end of the list, so no row covers them.
                EXPECT_GE(r.top, rows.bottom);
                EXPECT_GE(r.left, shown.left);
                EXPECT_LE(r.right, shown.right);
                EXPECT_LE(r.bottom, shown.bottom);
                EXPECT_LE(r.bottom, screenRect(status).top);
            }
        };
        layersUsable();
        CZR_NuboPropSideBarUI* sideBar = window->GetPropertiesSideBar();
        sideBar->ActivateEntry(CZR_NuboPropSideBarUI::kHints);
        // The window is made tall while Hints is open, so that the upper container has room to
        // take its natural height before the window shrinks again.
        MoveWindow(main, 0, 0, 1024, 900, TRUE);
        PumpMessagesUntilIdle();
        // The user drags the splitter under the upper container down to its tall height again.
        CZR_NuboPropContainerList& containers = sideBar->GetContainers();
        // The upper container is taken as the first of exactly two; with another number the resize
        // below would act on a different split.
        ASSERT_EQ(containers.containers.size(), 2u);
        CZR_NuboPropContainerView* upper = containers.containers.front().get();
        containers.ResizeContainer(upper, upper->NaturalHeight());
        PumpMessagesUntilIdle();
        // Shrinking with Hints still open sets the heights for that pane. Choosing Layers
        // afterwards must then make room by itself, with no further resizing of the window to
        // trigger it.
        MoveWindow(main, 0, 0, 1024, height, TRUE);
        PumpMessagesUntilIdle();
        sideBar->ActivateEntry(CZR_NuboPropSideBarUI::kLayers);
        PumpMessagesUntilIdle();
        {
            SCOPED_TRACE("Layers chosen after Hints");
            layersUsable();
        }
    }
    // A tall window: no arrows, every button in place.
    MoveWindow(main, 0, 0, 1024, 900, TRUE);
    PumpMessagesUntilIdle();
    // The same panel object was scrolling a moment ago, so this also shows that the arrows go away
    // again once there is room.
    EXPECT_FALSE(bar->IsScrolling());
    for (HWND child = GetWindow(tools, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(tools, 1079)));
}

// A layout saved on a larger screen comes back inside this screen's work area.
TEST_F(WorkspaceFrameTest, ASavedLayoutLargerThanTheScreenIsBroughtOntoIt)
{
    RECT area{};
    ASSERT_TRUE(GetMonitorWorkArea(area, window->GetWindow()));
    CZR_NuboWorkspaceLayout layout;
    // The layout breaks out on every side: it starts 40 left of the area and 100 above its bottom,
    // and is 400 wider and 300 higher. Since it is larger than the area both ways, the only right
    // result is the work area itself, moved as well as cut.
    layout.mainx = area.left - 40;
    layout.mainy = area.bottom - 100;
    layout.mainw = (area.right - area.left) + 400;
    layout.mainh = (area.bottom - area.top) + 300;
    window->ApplyWorkspaceLayout(&layout);
    RECT rect{};
    GetWindowRect(window->GetWindow(), &rect);
    EXPECT_EQ(rect.left, area.left);
    EXPECT_EQ(rect.top, area.top);
    EXPECT_EQ(rect.right, area.right);
    EXPECT_EQ(rect.bottom, area.bottom);
}

// Whatever changes the selection (a click on a shape, a band, a click on the empty mat, a hover
// over a shape), both rulers stay on the screen: white strips with their marks, not the canvas's
// background drawn over them.
TEST_F(WorkspaceFrameTest, TheRulersStayOnTheScreenWhenTheSelectionChanges)
{
    CZR_NuboControlMatUI* canvas = window->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    HWND canvasWindow = canvas->GetWindow();
    // The window is sized before the mat is fitted, because the fit depends on the size of the
    // view.
    MoveWindow(window->GetWindow(), 0, 0, 1200, 800, TRUE);
    // The mat fitted to this size, so the canvas's background shows beside it.
    window->FitToWindow();
    PumpMessagesUntilIdle();
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->OwnPathList().AddRectangle(ShapeRect{96, 96, 288, 288});
    ASSERT_TRUE(window->AddObjectToPage(std::move(shape), 0x80, 0, 0));
    // Nothing may be selected before the first row, otherwise its count of 1 could come from
    // adding the shape and not from the click.
    window->GetDocument()->GetCurrentPage()->GetSelection().DeselectAll();
    window->RedrawCanvas(1);
    PumpMessagesUntilIdle();
    const int thickness = canvas->GetRulerThickness();
    RECT client{};
    GetClientRect(canvasWindow, &client);
    // The share of a colour in each ruler's strip, past the corner where they meet.
    auto share = [&](bool top, COLORREF colour) {
        UpdateWindow(canvasWindow);
        int hits = 0, all = 0;
        const int length = top ? client.right : client.bottom;
        for (int along = thickness + 4; along < length - 4; along += 5)
            for (int across = 2; across < thickness / 2; ++across) {
                COLORREF c = CLR_INVALID;
                GetWindowPixel(canvasWindow, top ? along : across, top ? across : along, &c);
                hits += c == colour;
                ++all;
            }
        // With no sample points the share is 0, which avoids a division by zero. The painted check
        // reads a white share of 0 as painted over, so an empty strip fails the test and doesn't
        // slip through.
        return all ? static_cast<double>(hits) / all : 0.0;
    };
    // The canvas's background around the mat, which must not show where the rulers are.
    COLORREF background = CLR_INVALID;
    // Taken close to the lower right corner, where the fitted mat leaves the canvas's background
    // uncovered.
    GetWindowPixel(canvasWindow, client.right - 30, client.bottom - 5, &background);
    // If the background were white too, a covered ruler couldn't be told from a good one.
    ASSERT_NE(background, RGB(255, 255, 255));
    // A ruler counts as painted over when less than half of its samples are white, or when more
    // than 2 in 100 have the background's colour. The second condition also finds a strip that is
    // covered only in part.
    auto painted = [&](bool top) {
        return share(top, RGB(255, 255, 255)) < 0.5 || share(top, background) > 0.02;
    };
    // Both rulers must be right before anything is clicked, so a failure further down belongs to
    // the change of selection.
    ASSERT_FALSE(painted(true));
    ASSERT_FALSE(painted(false));
    auto at = [&](double x, double y) {
        double wx = 0, wy = 0;
        canvas->DocumentToWindow(x, y, wx, wy);
        return POINT{static_cast<LONG>(wx), static_cast<LONG>(wy)};
    };
    // Goes to the start, presses, moves in four equal steps and releases, pumping after each. The
    // steps in between matter because the band is drawn and erased as the pointer moves, which
    // could touch the rulers. For a way of 100 pixels the stops are 25, 50, 75 and 100.
    auto drag = [&](POINT from, POINT to) {
        POINT a = from, b = to;
        ClientToScreen(canvasWindow, &a);
        ClientToScreen(canvasWindow, &b);
        headless->MoveMouse(a);
        PumpMessagesUntilIdle();
        headless->MouseDown(a);
        PumpMessagesUntilIdle();
        for (int step = 1; step <= 4; ++step) {
            headless->MoveMouse(POINT{a.x + (b.x - a.x) * step / 4, a.y + (b.y - a.y) * step / 4});
            PumpMessagesUntilIdle();
        }
        headless->MouseUp(b);
        PumpMessagesUntilIdle();
    };
    struct Case {
        const char* name;
        std::function<void()> act;
        // How many objects must be selected afterwards. The rows run in order on one page: the
        // points 2, 2 and 2.5, 2.5 lie on the shape, 6, 6 lies beside it, and the band from 0.5 to
        // 3.5 goes round it. The hover must leave the count at 0.
        size_t selected;
    };
    const Case cases[] = {
        {"a click on the shape", [&] { headless->Click(canvasWindow, at(2, 2)); }, 1},
        {"a click on the empty mat", [&] { headless->Click(canvasWindow, at(6, 6)); }, 0},
        {"a band around the shape", [&] { drag(at(0.5, 0.5), at(3.5, 3.5)); }, 1},
        {"a click on the empty mat again", [&] { headless->Click(canvasWindow, at(6, 6)); }, 0},
        {"the pointer over the shape", [&] { headless->MoveMouseTo(canvasWindow, at(2.5, 2.5)); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A second is longer than the usual double-click time, so the click of one row can't join
        // with that of the next.
        headless->AdvanceClock(1000);
        c.act();
        PumpMessagesUntilIdle();
        EXPECT_EQ(window->GetDocument()->GetCurrentPage()->GetSelection().Count(), c.selected);
        EXPECT_FALSE(painted(true)) << "the top ruler is painted over";
        EXPECT_FALSE(painted(false)) << "the left ruler is painted over";
    }
}

TEST_F(WorkspaceFrameTest, AClosedWindowLeavesNoMenuBehind)
{
    // The fixture's own window has menus as well, so it goes before the count is taken.
    window.reset();
    const size_t before = CountLiveMenus();
    // Two rounds compared with the same starting count would show menus that pile up from window
    // to window.
    for (int round = 0; round < 2; ++round) {
        window = std::make_unique<FrameWindow>();
        ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
        // Binding the menus again creates new ones beside or in place of the first, so those
        // replaced must be gone by the end as well as the current ones.
        ASSERT_TRUE(window->ReloadData()); // the menus bound again
        EXPECT_GT(CountLiveMenus(), before);
        window.reset();
        EXPECT_EQ(CountLiveMenus(), before) << "round " << round;
    }
    window = std::make_unique<FrameWindow>();
    ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
}

TEST_F(WorkspaceFrameTest, EveryDesignLibraryItemSaysItIsNotPartOfTheProgram)
{
    const std::u16string text = WideStringBuffer(kNotPartOfProgramText).GetText();
    // An empty expected text would also match an empty message box, so a missing string has to
    // stop the test here.
    ASSERT_FALSE(text.empty());
    struct Case {
        const char* name;
        // Rows with a command go through OnCommand; rows with 0 write the named file and drop it
        // on the window instead.
        int command; // 0: a drop
        const char* dropped;
    };
    const Case cases[] = {
        {"Window > Shapes Library, the quick bar's Library button, Ctrl+1", 32825, nullptr},
        {"the library window", 33394, nullptr},
        {"Sync My Library", 33410, nullptr},
        {"the store's sign-in", 33558, nullptr},
        {"a design order dropped", 0, "order.nuboorder"},
        {"a pattern library dropped", 0, "stripes.NUBOPAT"},
        {"a library font dropped", 0, "letters.nubofont"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list of shown texts keeps growing over the rows, so each one compares with the count
        // before it. Exactly one more box must have appeared.
        const size_t boxes = headless->MessageBoxTexts().size();
        // The answer is queued first, because the box waits for a reply while the command or the
        // drop is still running.
        headless->ScriptMessageBoxForString(kNotPartOfProgramText, IDOK);
        if (c.command) {
            DialogMessage none;
            EXPECT_TRUE(window->OnCommand(c.command, none));
        } else {
            const fs::path file = home / c.dropped;
            // The content is no real library file, so the notice has to come from the file name's
            // ending alone. One name has its ending in capitals, which must be recognised too.
            WriteFileText(file, "not a library file");
            window->OnFileDropped(PathOf(file), 10, 10);
        }
        ASSERT_EQ(headless->MessageBoxTexts().size(), boxes + 1);
        EXPECT_EQ(headless->MessageBoxTexts().back(), text);
    }
    // Every queued answer was used up, so no row passed without its box being shown.
    EXPECT_EQ(headless->PendingScripts(), 0u);
}

TEST_F(WorkspaceFrameTest, ClosingStepsReloadAndRefresh)
{
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    // A pen set and a custom line style of the user's, loaded again by every reload.
    const CZR_NuboAppFolders& folders = CZR_NuboAppFolders::Get();
    const fs::path pens = folders[CZR_NuboAppFolders::Pens].GetNativePath();
    const fs::path strokes = folders[CZR_NuboAppFolders::LineStyles].GetNativePath();
    ASSERT_FALSE(pens.empty());
    // The folders are made and filled while the window already exists, so the files can only come
    // in through the reload below.
    fs::create_directories(pens);
    fs::create_directories(strokes);
    WriteFileText(pens / "Mine.pens", "<?xml version=\"1.0\"?><pens><pen_set name=\"Mine\" locked=\"0\">"
                                      "<pen name=\"Red\" color=\"255\"/></pen_set></pens>");
    WriteFileText(strokes / "custom_strokes.xml", "<?xml version=\"1.0\"?><strokes><custom_stroke p0=\"7\" "
                                                  "p1=\"3\"/></strokes>");
    CZR_NuboPenLibrary* penLibrary = GetUserPenSet();
    CZR_NuboLineStyleGroup* styles = GetUserLineStyleGroup();
    ASSERT_TRUE(penLibrary && styles);
    // The libraries live for the whole process: what this test adds goes again at its end.
    const size_t setsBefore = penLibrary->sets.size();
    const size_t stylesBefore = styles->styles.size();
    CZR_NuboPenSet* currentBefore = penLibrary->currentSet;
    // The clean-up sits in a destructor so that it also runs when an ASSERT leaves the test early.
    struct Restore {
        CZR_NuboPenLibrary* pens;
        CZR_NuboLineStyleGroup* styles;
        size_t sets, lineStyles;
        CZR_NuboPenSet* current;
        ~Restore()
        {
            // The window goes before the sets and styles are removed, so it can't be left pointing
            // at one that is no longer there.
            window.reset();
            // What the test added stands at the end of the list, so cutting to the old length
            // removes just that. The minimum keeps resize from adding empty entries if the list
            // has become shorter meanwhile.
            pens->sets.resize(std::min(pens->sets.size(), sets));
            // The set in use before the test is put back, since the one chosen in the meantime may
            // have been cut off with the rest.
            pens->currentSet = current;
            styles->styles.resize(std::min(styles->styles.size(), lineStyles));
        }
        // A reference to the fixture's pointer, so after the reset above TearDown finds it empty
        // and has nothing left to destroy.
        std::unique_ptr<FrameWindow>& window;
    } restore{penLibrary, styles, setsBefore, stylesBefore, currentBefore, window};
    ASSERT_TRUE(window->ReloadData());
    ASSERT_GT(penLibrary->sets.size(), setsBefore) << "the user's set is read";
    ASSERT_GT(styles->styles.size(), stylesBefore) << "and the user's line style";
    // The counts after the first reload are the measure from here on: that one had to add the
    // user's entries, the next two must add nothing.
    const size_t penSets = penLibrary->sets.size();
    const size_t lineStyles = styles->styles.size();
    CZR_NuboPenSet* current = penLibrary->currentSet;
    for (int again = 0; again < 2; ++again) {
        ASSERT_TRUE(window->ReloadData());
        EXPECT_EQ(penLibrary->sets.size(), penSets) << "a reload lists no set twice";
        EXPECT_EQ(styles->styles.size(), lineStyles) << "nor a line style";
        // Compared by address, so the reload has to leave the chosen set in use and not just pick
        // one that looks the same.
        EXPECT_EQ(penLibrary->currentSet, current);
    }
    EXPECT_NE(GetMenu(window->GetWindow()), nullptr) << "the menus stay bound";

    struct Case {
        // As in the opening test, the index of a saved layout is the value less 100, counted from
        // zero. With three saved, 101 is index 1 and exists, while 105 is index 5 and doesn't. The
        // value 7 is neither built in nor a saved one. Both fall back to the advanced layout.
        const char* name;
        int workspace;
        size_t saved;
        int applied; // 0 basic, 1 advanced, 100 a saved layout
    };
    const Case cases[] = {
        {"basic", 0, 0, 0},
        {"advanced", 1, 0, 1},
        {"saved layout 1 of 3", 101, 3, 100},
        {"saved layout 5 of 3: the advanced one", 105, 3, 1},
        {"an unknown value: the advanced one", 7, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.ClearWorkspaces();
        for (size_t i = 0; i < c.saved; ++i) {
            auto layout = std::make_unique<CZR_NuboWorkspaceLayout>();
            // The names are A, B and C, one for each layout, so adding one doesn't replace
            // another.
            layout->name = WideStringBuffer(std::u16string(1, static_cast<char16_t>(u'A' + i)).c_str());
            layout->mainx = 10;
            layout->mainy = 10;
            layout->mainw = 900;
            layout->mainh = 700;
            prefs.AddOrReplaceWorkspace(layout);
        }
        prefs.current_workspace = c.workspace;
        // The window already recorded the layout it opened with. Clearing leaves only what this
        // refresh applies.
        window->layouts.clear();
        ASSERT_TRUE(window->RefreshWorkspace());
        EXPECT_EQ(window->layouts, std::vector<int>{c.applied});
    }

    // The closing steps: a built-in layout takes the remembered mat; units out of range stay.
    prefs.ClearWorkspaces();
    // The advanced layout is chosen on purpose: being built in, it takes the remembered mat, and
    // it sets the units to inches by itself.
    prefs.current_workspace = 1;
    prefs.remember_last_mat_size = true;
    prefs.last_mat_orientation = 1;
    prefs.last_mat_units = 7;
    CZR_NuboDocument* document = window->GetDocument();
    // Starts from a third value, so the result shows where the units came from: 2 would mean
    // nothing was changed, 7 that the stored value was taken unchecked, and 0 that the layout's
    // own units stayed.
    document->SetUnits(2);
    window->layouts.clear();
    ASSERT_TRUE(window->FinishInit());
    EXPECT_EQ(window->layouts, std::vector<int>{1});
    EXPECT_EQ(document->GetOrientation(), kMatHorizontal);
    EXPECT_EQ(document->GetUnits(), 0) << "the advanced layout's inches, not the stored 7";
    EXPECT_FALSE(prefs.first_run);
    // A stored value within the range is applied over the layout's inches, so the second run ends
    // with 1 where the first ended with 0.
    prefs.last_mat_units = 1;
    window->FinishInit();
    EXPECT_EQ(document->GetUnits(), 1);
}

} // namespace unity_WorkspaceFrameTest
