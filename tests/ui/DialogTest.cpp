// CZR_Dialog: where templates come from, how the dialog procedure routes messages to the virtual
// operations, dropped files, nested modal runs and their accelerators, and centring.

#include "UiTestSupport.h"

#include "core/FilePath.h"
#include "platform/window/Input.h"
#include "ui/framework/Control.h"
#include "ui/framework/Dialog.h"

#include <functional>
#include <string>
#include <vector>

namespace unity_DialogTest {

using namespace uitest;

namespace {

// Writes the operations it overrides into calls in the order they arrive, so a test can compare
// whole sequences; dropped files go to lists of their own. The answers for init and erase are set
// by the test, and the two hooks let it act from inside a run.
class ProbeDialog : public CZR_Dialog {
public:
    bool OnInitDialog() override
    {
        calls.push_back("init");
        // The window already exists here but a modal run has not begun to loop, so tests use this
        // hook to queue idle steps that act once the dialog is up.
        if (onInit)
            onInit(*this);
        return initAnswer;
    }
    bool OnEraseBackground(HDC) override
    {
        calls.push_back("erase");
        return eraseAnswer;
    }
    bool OnPaint(const DialogMessage& m) override
    {
        // A background erase that OnEraseBackground declined arrives here too, and the separate
        // tag keeps it apart from a real paint.
        calls.push_back(m.message == WM_ERASEBKGND ? "paint(erase)" : "paint");
        if (m.message == WM_PAINT) {
            PAINTSTRUCT ps;
            // BeginPaint validates the update region, without which WM_PAINT would keep coming. It
            // also sends the pending WM_ERASEBKGND, so "erase" is recorded after "paint".
            BeginPaint(m.window, &ps);
            EndPaint(m.window, &ps);
            return true;
        }
        return false;
    }
    bool OnCommand(int id, const DialogMessage& m) override
    {
        // The high word is the notification code: an edit control with id 1000 losing the focus
        // gives "command 1000 512", as EN_KILLFOCUS is 0x0200.
        calls.push_back("command " + std::to_string(id) + " " + std::to_string(HIWORD(m.wParam)));
        // Windows puts 1 in the high word for an accelerator and 0 for a menu choice, so the hook
        // leaves out menu choices and notifications such as a lost focus.
        if (onCommand && HIWORD(m.wParam) == 1)
            onCommand(id); // accelerators
        return true;
    }
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override
    {
        calls.push_back("notify");
        // Only the latest notification is kept here; how many came, and when, can be read from
        // calls.
        notifyArgument = codeOrWindow;
        notifyControl = control;
        return true;
    }
    bool OnHScroll(WPARAM, HWND) override
    {
        calls.push_back("hscroll");
        return true;
    }
    bool OnVScroll(WPARAM, HWND) override
    {
        calls.push_back("vscroll");
        return true;
    }
    void OnDropFile(const FilePath& path, int x, int y) override
    {
        // The tests compare bare names with their extension, such as "A.png", so the folder part
        // is dropped here.
        drops.push_back(path.GetFileName(false));
        dropPoints.push_back(POINT{x, y});
    }

    std::vector<std::string> calls;
    std::function<void(ProbeDialog&)> onInit;
    std::function<void(int)> onCommand;
    bool initAnswer = true;
    bool eraseAnswer = false;
    WPARAM notifyArgument = 0;
    HWND notifyControl = nullptr;
    std::vector<std::u16string> drops;
    std::vector<POINT> dropPoints;

    // Matches the whole entry: "paint" does not find "paint(erase)", and a command has to be given
    // with its id and code.
    bool Saw(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
};

// A control that binds itself into its window, as steppers and scroll bars do.
class BoundControl : public CZR_Control {
public:
    bool OnAttached() override
    {
        // After this the control can be found from its window handle, which is what lets the
        // dialog hand scroll messages to OnScroll instead of taking them itself.
        BindObject();
        return true;
    }
    void OnScroll(int requestCode) override { scrolls.push_back(requestCode); }
    std::vector<int> scrolls;
};

// The caption goes into the attribute as it is, so it must not contain quotes, ampersands or angle
// brackets.
std::string DialogXml(unsigned id, const char* caption)
{
    return "<dialog id=\"" + std::to_string(id) + "\" caption=\"" + caption +
           "\" width=\"120\" height=\"60\" style=\"DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU\">"
           "<control class=\"BUTTON\" id=\"1\" text=\"OK\" x=\"5\" y=\"40\" width=\"50\" height=\"14\" "
           "style=\"BS_DEFPUSHBUTTON | WS_TABSTOP\"/></dialog>";
}

} // namespace

class DialogTest : public UiTest {
protected:
    // Takes the map by value so that the probe template can be added to the caller's entries; an
    // entry already under that name is replaced. The return type has to be void because
    // ASSERT_TRUE leaves with a plain return.
    void LoadProbeBundle(std::map<std::string, std::string> more = {})
    {
        more["DIALOG/9001.xml"] = ProbeTemplateXml();
        ASSERT_TRUE(LoadBundle(more));
    }
};

// Modal and parked dialogs find a template in the bundle or in the program, the bundle winning
// when both have it. CreateModelessAt looks only in the bundle while one is loaded, so 214 fails
// there and works once the bundle is freed.
TEST_F(DialogTest, TemplatesComeFromTheBundleOrTheProgramAsEachCreationSays)
{
    // 208 is in the program and in the bundle, 214 only in the program, 9005 only in the bundle.
    ASSERT_TRUE(LoadBundle(
        {{"DIALOG/208.xml", DialogXml(208, "From the bundle")}, {"DIALOG/9005.xml", DialogXml(9005, "Bundle only")}}));
    struct Case {
        unsigned id;
        // The three flags say whether each way of creating the dialog is expected to succeed for
        // this id.
        bool modal;
        bool parked;
        bool modelessAt;
        const char16_t* caption; // of the template used, when it is the bundle's
    };
    const Case cases[] = {
        {208, true, true, true, u"From the bundle"},
        {214, true, true, false, nullptr},
        {9005, true, true, true, u"Bundle only"},
        {9999, false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        ProbeDialog modal;
        std::u16string modalCaption;
        // The script has to be in place before RunModal, which does not return until the dialog
        // ends. Id 9999 opens no dialog, so nothing is scripted for it.
        if (c.modal)
            headless->ScriptDialog(c.id, [&](HWND dialog) {
                // Copied while the dialog is open, since its window is gone once RunModal returns.
                modalCaption = GetWindowTextString(dialog);
                modal.End(IDOK);
            });
        // A template that is found nowhere gives -1 at once, which differs from the IDOK that the
        // script passes to End.
        EXPECT_EQ(modal.RunModal(c.id, nullptr), c.modal ? IDOK : -1) << c.id;
        if (c.caption) {
            EXPECT_EQ(modalCaption, c.caption) << c.id;
        }

        ProbeDialog parked;
        EXPECT_EQ(parked.CreateParked(c.id), c.parked) << c.id;
        if (c.parked) {
            EXPECT_TRUE(IsWindow(parked.GetWindow()));
            EXPECT_FALSE(IsWindowVisible(parked.GetWindow()));
            EXPECT_TRUE(parked.IsModeless());
        }

        ProbeDialog modeless;
        EXPECT_EQ(modeless.CreateModelessAt(c.id, nullptr, nullptr), c.modelessAt) << c.id;
        if (c.modelessAt && c.caption) {
            EXPECT_EQ(GetWindowTextString(modeless.GetWindow()), c.caption);
        }
    }
    // Without a bundle every creation takes the program's template.
    FreeResourceLibrary();
    // Uses 214 again because it is the id that this same call refused while the bundle was loaded.
    ProbeDialog modeless;
    EXPECT_TRUE(modeless.CreateModelessAt(214, nullptr, nullptr));
}

TEST_F(DialogTest, InitDialogAlwaysLetsTheFirstControlTakeTheFocus)
{
    LoadProbeBundle();
    // In Win32 a FALSE answer to WM_INITDIALOG means that the program has set the focus itself.
    // Here the answer must make no difference: the edit control has the focus either way.
    for (bool answer : {true, false}) {
        ProbeDialog dialog;
        dialog.initAnswer = answer;
        HWND windowAtInit = nullptr;
        // Shows that GetWindow already works inside OnInitDialog, so initialisation code may use
        // the handle.
        dialog.onInit = [&](ProbeDialog& d) { windowAtInit = d.GetWindow(); };
        int focus = 0;
        headless->ScriptDialog(kProbeTemplate, [&](HWND window) {
            focus = GetDlgCtrlID(GetFocus());
            EXPECT_EQ(CZR_Dialog::FromWindow(window), &dialog);
            dialog.End(IDCANCEL);
        });
        EXPECT_EQ(dialog.RunModal(kProbeTemplate, nullptr), IDCANCEL);
        EXPECT_NE(windowAtInit, nullptr);
        EXPECT_EQ(focus, kEditId) << "OnInitDialog answered " << answer;
        // The handle is cleared when the run ends, but the ended flag and the result stay readable
        // on the object.
        EXPECT_EQ(dialog.GetWindow(), nullptr);
        EXPECT_TRUE(dialog.HasEnded());
        EXPECT_EQ(dialog.GetEndResult(), IDCANCEL);
    }
}

TEST_F(DialogTest, AnUnhandledEraseIsOfferedToOnPaint)
{
    LoadProbeBundle();
    for (bool eraseHandled : {false, true}) {
        ProbeDialog dialog;
        dialog.eraseAnswer = eraseHandled;
        ASSERT_TRUE(dialog.CreateModelessAt(kProbeTemplate, nullptr, nullptr));
        ShowWindow(dialog.GetWindow(), SW_SHOW);
        UpdateWindow(dialog.GetWindow());
        // Showing the window has painted it already, so the record is emptied to leave only what
        // the next invalidation causes.
        dialog.calls.clear();
        // TRUE asks for the background to be erased as well; with FALSE no WM_ERASEBKGND would
        // follow and both cases would look alike.
        InvalidateRect(dialog.GetWindow(), nullptr, TRUE);
        UpdateWindow(dialog.GetWindow());
        // OnPaint's BeginPaint erases.
        std::vector<std::string> expected = eraseHandled ? std::vector<std::string>{"paint", "erase"}
                                                         : std::vector<std::string>{"paint", "erase", "paint(erase)"};
        EXPECT_EQ(dialog.calls, expected);
    }
}

TEST_F(DialogTest, ALostFocusIsNotifiedBeforeOnCommandSeesIt)
{
    LoadProbeBundle();
    ProbeDialog dialog;
    ASSERT_TRUE(dialog.CreateModelessAt(kProbeTemplate, nullptr, nullptr));
    HWND window = dialog.GetWindow();
    ShowWindow(window, SW_SHOW);
    SetActiveWindow(window);
    HWND edit = GetDlgItem(window, kEditId);
    HWND button = GetDlgItem(window, kButtonId);
    SetFocus(edit);
    dialog.calls.clear();
    SetFocus(button);

    auto notify = std::find(dialog.calls.begin(), dialog.calls.end(), "notify");
    auto command = std::find(dialog.calls.begin(), dialog.calls.end(), "command 1000 512");
    // Both entries must be found before their places are compared, because an end iterator would
    // make the order below meaningless.
    ASSERT_NE(notify, dialog.calls.end());
    ASSERT_NE(command, dialog.calls.end());
    EXPECT_LT(notify, command);
    // The field holds the latest notification, so this also shows that none for another control
    // came after the edit's.
    EXPECT_EQ(dialog.notifyControl, edit);
}

TEST_F(DialogTest, ScrollMessagesOfBoundControlsAreAbsorbedOthersReachTheDialog)
{
    LoadProbeBundle();
    ProbeDialog dialog;
    ASSERT_TRUE(dialog.CreateModelessAt(kProbeTemplate, nullptr, nullptr));
    HWND window = dialog.GetWindow();
    BoundControl stepper;
    // Attaching runs OnAttached, which binds the object. From here on the stepper's window counts
    // as a bound control.
    ASSERT_TRUE(stepper.AttachToDialogItem(kStepperId, dialog.GetWindowPtr(), 0));
    HWND slider = GetDlgItem(window, kSliderId);

    // The LPARAM of a scroll message names the control it comes from, and the dialog uses it to
    // find the bound object. Vertical and horizontal messages both end in the same OnScroll, with
    // the request code unchanged.
    SendMessageW(window, WM_VSCROLL, SB_LINEUP, reinterpret_cast<LPARAM>(stepper.GetWindow()));
    SendMessageW(window, WM_HSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(stepper.GetWindow()));
    EXPECT_FALSE(dialog.Saw("vscroll"));
    EXPECT_FALSE(dialog.Saw("hscroll"));
    EXPECT_EQ(stepper.scrolls, (std::vector<int>{SB_LINEUP, SB_LINEDOWN}));

    // The slider has no bound object: its scrolls are the dialog's.
    SetFocus(slider);
    // A key press makes the slider produce the scroll message itself, so the whole path from
    // keyboard to dialog is covered and not just a message sent by hand.
    headless->PressKey(VK_RIGHT);
    PumpMessagesUntilIdle();
    EXPECT_TRUE(dialog.Saw("hscroll"));
}

TEST_F(DialogTest, DroppedFilesArriveSortedByNameWithOnePoint)
{
    LoadProbeBundle();
    ProbeDialog dialog;
    ASSERT_TRUE(dialog.CreateModelessAt(kProbeTemplate, nullptr, nullptr));
    HWND window = dialog.GetWindow();
    ShowWindow(window, SW_SHOW);
    // A window gets WM_DROPFILES only after it has registered for dropped files.
    DragAcceptFiles(window, TRUE);
    POINT at{40, 50};
    // The drop is injected at a screen position, so the client point has to be converted first.
    ClientToScreen(window, &at);
    ASSERT_TRUE(InjectFileDrop(at, {u"/work/d/b.svg", u"/work/d/A.png", u"/work/d/c.pdf"}));
    PumpMessagesUntilIdle();
    // Dropped as b, A, c and delivered as A, b, c, with one OnDropFile call for each file.
    EXPECT_EQ(dialog.drops, (std::vector<std::u16string>{u"A.png", u"b.svg", u"c.pdf"}));
    ASSERT_EQ(dialog.dropPoints.size(), 3u);
    // The points are compared with one another and not with 40, 50: what matters here is that one
    // drop gives the same position to each of its files.
    for (const POINT& p : dialog.dropPoints) {
        EXPECT_EQ(p.x, dialog.dropPoints[0].x);
        EXPECT_EQ(p.y, dialog.dropPoints[0].y);
    }
}

TEST_F(DialogTest, NestedModalRunsLeaveEveryWindowAsTheyFoundIt)
{
    LoadProbeBundle();
    HWND main = TopLevel(u"Main");
    HWND tool = TopLevel(u"Tool", 500, 100);
    HWND disabledBefore = TopLevel(u"Disabled", 500, 400);
    // This window is disabled before the first run, so a run that simply enabled everything at its
    // end would be caught by the last check.
    EnableWindow(disabledBefore, FALSE);

    std::vector<HWND> dialogs;
    bool innermostSawAllDisabled = false;
    // A std::function, so that the lambda can call itself by name. Level 1 opens level 2 and so on
    // to level 4; each call stays inside RunModal until its own dialog ends, so they finish in the
    // order 4, 3, 2, 1.
    std::function<int(HWND, int)> runLevel = [&](HWND owner, int level) {
        ProbeDialog dialog;
        dialog.onInit = [&, level](ProbeDialog& d) {
            ProbeDialog* self = &d;
            dialogs.push_back(self->GetWindow());
            // Nesting starts from an idle step because the outer dialog must already be in its
            // modal loop. OnInitDialog has returned by then, so self and level are captured by
            // value.
            headless->QueueIdleStep([&, self, level] {
                if (level < 4) {
                    EXPECT_EQ(runLevel(self->GetWindow(), level + 1), IDOK);
                    // Back in this run: its own window works again, the outer ones do not.
                    EXPECT_TRUE(IsWindowEnabled(self->GetWindow()));
                    // The inner run gives back only what it disabled itself. Main was disabled by
                    // level 1 and has to wait for that run to end.
                    EXPECT_FALSE(IsWindowEnabled(main));
                } else {
                    innermostSawAllDisabled = !IsWindowEnabled(main) && !IsWindowEnabled(tool);
                    // The bound leaves out the last entry, which is the innermost dialog: with
                    // four dialogs, indices 0 to 2 must be disabled and index 3 enabled.
                    for (size_t i = 0; i + 1 < dialogs.size(); ++i)
                        innermostSawAllDisabled = innermostSawAllDisabled && !IsWindowEnabled(dialogs[i]);
                    innermostSawAllDisabled = innermostSawAllDisabled && IsWindowEnabled(self->GetWindow());
                }
                // Reached only after a deeper run has returned, so no dialog ends while one opened
                // from it is still running.
                self->End(IDOK);
            });
        };
        return dialog.RunModal(kProbeTemplate, owner);
    };
    EXPECT_EQ(runLevel(main, 1), IDOK);
    EXPECT_EQ(dialogs.size(), 4u);
    EXPECT_TRUE(innermostSawAllDisabled);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_TRUE(IsWindowEnabled(tool));
    EXPECT_FALSE(IsWindowEnabled(disabledBefore));
}

TEST_F(DialogTest, TheOuterDialogKeepsItsAcceleratorsAfterAnInnerOne)
{
    LoadProbeBundle();
    // Both tables use Ctrl+Z but with different commands, so the number that arrives, 501 or 601,
    // tells which table translated the key.
    ACCEL outerEntries[] = {{FCONTROL | FVIRTKEY, 'Z', 501}};
    ACCEL innerEntries[] = {{FCONTROL | FVIRTKEY, 'Z', 601}};
    HACCEL outerTable = CreateAcceleratorTableW(outerEntries, 1);
    HACCEL innerTable = CreateAcceleratorTableW(innerEntries, 1);
    ProbeDialog outer;
    outer.SetAccelerators(outerTable);
    std::vector<int> outerCommands;
    std::vector<int> innerCommands;
    outer.onCommand = [&](int id) { outerCommands.push_back(id); };
    outer.onInit = [&](ProbeDialog&) {
        headless->QueueIdleStep([&] {
            ProbeDialog inner;
            inner.SetAccelerators(innerTable);
            inner.onCommand = [&](int id) { innerCommands.push_back(id); };
            inner.onInit = [&](ProbeDialog&) {
                // The key press and the end are separate idle steps, so the key is translated
                // while the inner dialog is still running.
                headless->QueueIdleStep([&] { headless->PressKey('Z', {VK_CONTROL}); });
                headless->QueueIdleStep([&] { inner.End(IDOK); });
            };
            // Blocks until the inner dialog ends. The steps queued after it therefore run in the
            // outer dialog's loop, where the outer table has to be in force again.
            inner.RunModal(kProbeTemplate, outer.GetWindow());
            headless->QueueIdleStep([&] { headless->PressKey('Z', {VK_CONTROL}); });
            headless->QueueIdleStep([&] { outer.End(IDOK); });
        });
    };
    HWND main = TopLevel(u"Main");
    EXPECT_EQ(outer.RunModal(kProbeTemplate, main), IDOK);
    // The exact lists also show that neither key press reached both dialogs or was translated
    // twice.
    EXPECT_EQ(innerCommands, std::vector<int>{601});
    EXPECT_EQ(outerCommands, std::vector<int>{501});
    DestroyAcceleratorTable(outerTable);
    DestroyAcceleratorTable(innerTable);
}

TEST_F(DialogTest, TheResultHandlerHearsHowTheRunEnded)
{
    LoadProbeBundle();
    ProbeDialog dialog;
    std::vector<long> heard;
    headless->ScriptDialog(kProbeTemplate, [&](HWND) { dialog.End(42); });
    // The same result comes back by two ways, as the return value and through the handler, while 7
    // is only stored for GetUserValue.
    EXPECT_EQ(dialog.RunModal(kProbeTemplate, nullptr, 7, [&](long result) { heard.push_back(result); }), 42);
    EXPECT_EQ(heard, std::vector<long>{42});
    EXPECT_EQ(dialog.GetUserValue(), 7);
    // A second run starts with only its own handler.
    headless->ScriptDialog(kProbeTemplate, [&](HWND) { dialog.End(IDCANCEL); });
    // Run without a handler on the same object: had the first handler been kept, heard would now
    // have two entries.
    EXPECT_EQ(dialog.RunModal(kProbeTemplate, nullptr), IDCANCEL);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(DialogTest, AModalRunFromAMemoryTemplateSizesItInDialogUnits)
{
    HWND main = TopLevel(u"Main");
    // A popup created with main as its parent is owned by main, so it belongs to the windows that
    // a run with this owner disables.
    HWND owned = CreateWindowExW(0, u"UITESTWND", u"Owned", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, main, nullptr, nullptr,
                                 nullptr);
    HWND other = TopLevel(u"Other", 600, 100);
    for (DWORD style : {DWORD{WS_POPUP | WS_CAPTION}, DWORD{WS_POPUP | WS_CAPTION | DS_SYSMODAL}}) {
        ProbeDialog dialog;
        RECT client{};
        // Both flags start as true, so if the idle step never ran, the check that the owned window
        // was disabled would fail.
        bool ownedEnabled = true;
        bool otherEnabled = true;
        dialog.onInit = [&](ProbeDialog& d) {
            headless->QueueIdleStep([&] {
                GetClientRect(d.GetWindow(), &client);
                ownedEnabled = IsWindowEnabled(owned) != FALSE;
                otherEnabled = IsWindowEnabled(other) != FALSE;
                d.End(5);
            });
        };
        EXPECT_EQ(dialog.RunModalIndirect(CZR_Rect{0, 0, 120, 65}, main, style, 0), 5);
        // The size went through dialog units and came back as asked.
        EXPECT_EQ(client.right, 120);
        EXPECT_EQ(client.bottom, 65);
        EXPECT_FALSE(ownedEnabled);
        // Without DS_SYSMODAL a window unrelated to the owner stays usable; with it, that window
        // is disabled too. The owned popup is disabled in both cases.
        EXPECT_EQ(otherEnabled, !(style & DS_SYSMODAL));
        EXPECT_TRUE(IsWindowEnabled(owned));
        EXPECT_TRUE(IsWindowEnabled(other));
    }
}

TEST_F(DialogTest, CenteringHalvesRoundTowardMinusInfinity)
{
    LoadProbeBundle();
    HWND main = TopLevel(u"Main", 0, 0, 300, 200);
    RECT client;
    // Outer size less client size is the frame, so the client is measured before the window is
    // resized. If 300 outside left a client of 290, the frame would be 10 and the new width 300 -
    // (290 - 100) = 110.
    GetClientRect(main, &client);
    // A client 100 wide and 60 high.
    SetWindowPos(main, nullptr, 0, 0, 300 - (client.right - 100), 200 - (client.bottom - 60),
                 SWP_NOMOVE | SWP_NOZORDER);
    GetClientRect(main, &client);
    // The expected positions below are worked out from exactly 100 by 60, so the test stops here
    // if the frame took another size.
    ASSERT_EQ(client.right, 100);
    ASSERT_EQ(client.bottom, 60);

    ProbeDialog dialog;
    // Odd sizes are chosen on purpose: with even ones, halving each part and halving the
    // difference would give the same result.
    CZR_Rect size{0, 0, 51, 31};
    ASSERT_TRUE(dialog.CreateModelessAt(kProbeTemplate, &size, nullptr));
    EXPECT_TRUE(dialog.CenterIn(main));
    RECT r;
    GetWindowRect(dialog.GetWindow(), &r);
    // 100 / 2 - 51 / 2 = 25 (the halves apart, not (100 - 51) / 2 = 24).
    EXPECT_EQ(r.left, 25);
    // The same rule vertically: 60 / 2 - 31 / 2 = 30 - 15 = 15, where (60 - 31) / 2 would give 14.
    EXPECT_EQ(r.top, 15);
    EXPECT_EQ(r.right - r.left, 51);

    // With no window given, the dialog is centred on the screen. On one 1920 wide the left edge is
    // 960 - 25 = 935.
    EXPECT_TRUE(dialog.CenterIn(nullptr));
    GetWindowRect(dialog.GetWindow(), &r);
    EXPECT_EQ(r.left, GetSystemMetrics(SM_CXSCREEN) / 2 - 25);
    EXPECT_EQ(r.top, GetSystemMetrics(SM_CYSCREEN) / 2 - 15);
}

TEST_F(DialogTest, PagesMoveBetweenParkedAndEmbedded)
{
    LoadProbeBundle(
        {{"DIALOG/9002.xml", R"(<dialog id="9002" width="60" height="30" style="WS_CHILD | DS_CONTROL"/>)"}});
    ProbeDialog host;
    ASSERT_TRUE(host.CreateModelessAt(kProbeTemplate, nullptr, nullptr));
    ShowWindow(host.GetWindow(), SW_SHOW);
    ProbeDialog page;
    ASSERT_TRUE(page.CreateParked(9002));
    EXPECT_FALSE(IsWindowVisible(page.GetWindow()));

    CZR_Rect at{10, 20, 70, 60};
    // Embedding makes the page a child of the host and shows it, though it was created hidden.
    EXPECT_TRUE(host.EmbedPage(&page, &at));
    EXPECT_EQ(GetParent(page.GetWindow()), host.GetWindow());
    EXPECT_TRUE(IsWindowVisible(page.GetWindow()));
    CZR_Rect placed;
    page.GetNormalRect(placed);
    // The rectangle is relative to the host, so left is 10 as passed in, and the width is 70 - 10
    // = 60.
    EXPECT_EQ(placed.left, 10);
    EXPECT_EQ(placed.Width(), 60);

    // Detaching hides the page but keeps its window, so the same object can be embedded again
    // below.
    EXPECT_TRUE(page.DetachPage());
    EXPECT_FALSE(IsWindowVisible(page.GetWindow()));
    // With no rectangle the page takes the full width of the host's client area, which the last
    // check compares.
    EXPECT_TRUE(host.EmbedPage(&page, nullptr));
    CZR_Rect hostClient;
    host.GetClientRect(hostClient);
    RECT pageClient;
    GetClientRect(page.GetWindow(), &pageClient);
    EXPECT_EQ(pageClient.right, hostClient.Width());
}

TEST_F(DialogTest, NoMessageReachesADialogOrControlThatIsGone)
{
    LoadProbeBundle();
    // Held by pointers so that the test can choose the order in which the control and the dialog
    // are destroyed.
    auto dialog = std::make_unique<ProbeDialog>();
    ASSERT_TRUE(dialog->CreateModelessAt(kProbeTemplate, nullptr, nullptr));
    HWND window = dialog->GetWindow();
    auto control = std::make_unique<BoundControl>();
    ASSERT_TRUE(control->AttachToDialogItem(kStepperId, dialog->GetWindowPtr(), 0));
    HWND item = control->GetWindow();
    EXPECT_EQ(CZR_Control::FromWindow(item), control.get());

    // The control goes first (as members of a dialog do): its window stays with the dialog.
    control.reset();
    EXPECT_TRUE(IsWindow(item));
    EXPECT_EQ(CZR_Control::FromWindow(item), nullptr);
    // The message that a bound stepper would absorb. With its object gone the dialog must treat
    // the window as an ordinary control and take the scroll itself.
    SendMessageW(window, WM_VSCROLL, SB_LINEUP, reinterpret_cast<LPARAM>(item));
    EXPECT_TRUE(dialog->Saw("vscroll"));

    // A window that keeps some other word in its user data is nobody's.
    SetWindowLongPtrW(item, GWLP_USERDATA, 12345);
    EXPECT_EQ(CZR_Control::FromWindow(item), nullptr);
    EXPECT_EQ(CZR_Dialog::FromWindow(item), nullptr);

    // The dialog created this window, so destroying the object destroys the window too, unlike the
    // adopted one below.
    dialog.reset();
    EXPECT_FALSE(IsWindow(window));

    // A window handed over to a dialog object stays when the object goes.
    HWND plain = TopLevel(u"Adopted");
    {
        ProbeDialog adopter;
        adopter.AdoptWindow(plain, true);
    }
    EXPECT_TRUE(IsWindow(plain));
}

TEST_F(DialogTest, CloseHidesAndDestroysAModelessDialog)
{
    LoadProbeBundle();
    ProbeDialog dialog;
    ASSERT_TRUE(dialog.CreateModelessAt(kProbeTemplate, nullptr, nullptr));
    HWND window = dialog.GetWindow();
    // SendMessageW returns only after the dialog has handled the close, so the checks need no
    // message pump. The object outlives its window and has to drop the handle.
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(dialog.GetWindow(), nullptr);
}

} // namespace unity_DialogTest
