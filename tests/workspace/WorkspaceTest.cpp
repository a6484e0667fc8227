// The main window headless: its parts, the initialisation stages and start-up log, the command
// dispatch with its ranges and tables, the quick bar and status bar, the messages another copy
// sends, and what the orderly close writes into the settings store.

#include "canvas/NuboControlMatUI.h"
#include "core/AppFolders.h"
#include "core/RegistryKey.h"
#include "core/SystemInfo.h"
#include "core/Resources.h"
#include "core/TextConversion.h"
#include "cutters/CutterCatalogue.h"
#include "cutters/CutterDeviceMakers.h"
#include "cutters/brands/CutterBrands.h"
#include "devices/base/NuboDevice.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/MatPreset.h"
#include "document/NuboDocument.h"
#include "document/NuboRhinestoneLibrary.h"
#include "core/Gradient.h"
#include "document/LineStyle.h"
#include "document/PenLibrary.h"
#include "document/services/DrawSettings.h"
#include "document/services/SnapGuides.h"
#include "platform/registry/RegistryStore.h"
#include "platform/window/Accelerator.h"
#include "platform/window/CommonControls.h"
#include "platform/window/Input.h"
#include "platform/window/Menu.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "platform/window/WindowResources.h"
#include "tests/core/LocalHttpServer.h"
#include "tests/ui/UiTestSupport.h"
#include "platform/net/LocalMessageSocket.h"
#include "workspace/LanguageResources.h"
#include "workspace/NuboAppHooks.h"
#include "workspace/NuboQuickbarUI.h"
#include "workspace/NuboStatusBarUI.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <algorithm>
#include <atomic>
#include <thread>

namespace unity_WorkspaceTest {

using namespace uitest;
namespace fs = std::filesystem;

namespace {

// The main window with its document operations recorded instead of run.
class RecordingWorkspace : public CZR_NuboWorkspaceDialog {
public:
    // Records the call without touching the file and answers true, so the caller goes on as after
    // a successful open. The flags are written behind the path so that a test can compare both in
    // one string.
    bool OpenProjectFile(const FilePath& path, int flags) override
    {
        calls.push_back("open " + path.GetNativePath() + " " + std::to_string(flags));
        return true;
    }
    bool ImportSvgFile(const FilePath& path) override
    {
        calls.push_back("import " + path.GetNativePath());
        return true;
    }
    // Recorded in the same list as the two above but under its own word, so a test can tell a path
    // handed over for sorting out ("openpath") from a project opened directly ("open").
    bool OpenPath(const FilePath& path, int flags) override
    {
        calls.push_back("openpath " + path.GetNativePath() + " " + std::to_string(flags));
        return true;
    }
    // Unlike the recorders around it, this one passes the entry on to the real window. The id is
    // noted first, so `performed` holds the commands found in a table, in the order they were
    // dispatched.
    bool Perform(const WorkspaceCommandEntry& entry) override
    {
        performed.push_back(entry.id);
        return CZR_NuboWorkspaceDialog::Perform(entry);
    }
    // A few of the named operations, recorded by name.
    bool Copy() override { return Named("Copy"); }
    void BringForward() override { Named("BringForward"); }
    void ConvertToPath() override { Named("ConvertToPath"); }
    void ShowLatticeDialog() override { Named("ShowLatticeDialog"); }
    void ToggleSnapToGrid() override { Named("ToggleSnapToGrid"); }
    void ChooseRulerUnits(int id) override { Named("ChooseRulerUnits " + std::to_string(id)); }
    bool OpenForumPage() override { return Named("OpenForumPage"); }
    bool CheckForUpdates() override { return Named("CheckForUpdates"); }
    bool SendToOlderProduct() override { return Named("SendToOlderProduct"); }
    bool OpenSupportPage() override { return Named("OpenSupportPage"); }
    // These start outside programs, write on the desktop or show a box of their own.
    bool OpenHelpPage() override { return Named("OpenHelpPage"); }
    bool OpenTutorialsPage() override { return Named("OpenTutorialsPage"); }
    bool InstallDriver() override { return Named("InstallDriver"); }
    bool ShowAbout() override { return Named("ShowAbout"); }
    bool WriteSystemInfo() override { return Named("WriteSystemInfo"); }
    // Operations that take an id or mode write it behind their name. Command 33110 therefore shows
    // up as "Layers 33110", which proves both that the right operation ran and that it was given
    // the right argument.
    void ForwardToLayersSection(int id) override { Named("Layers " + std::to_string(id)); }
    bool ShowPublishSignIn(int mode) override { return Named("ShowPublishSignIn " + std::to_string(mode)); }
    bool SyncMyLibrary(int flags) override { return Named("SyncMyLibrary " + std::to_string(flags)); }
    void ChooseWorkspace(int id) override { Named("ChooseWorkspace " + std::to_string(id)); }
    void ShowFontPreviewDialog() override { Named("ShowFontPreviewDialog"); }
    void AddPage() override { Named("AddPage"); }
    // Only the path is kept; the drop position is left out of the record, so tests of dropping can
    // check which files came and in what order, but not where.
    void OnFileDropped(const FilePath& path, int, int) override { Named("dropped " + path.GetNativePath()); }
    // Lets a test pretend that objects are selected without drawing any. Commands that want a
    // selection read this number: Lattice stays quiet at 0 and opens its dialog at 2.
    int GetSelectionSize() override { return selectionSize; }
    // Always answers true, so an override with a bool result can return this call directly and
    // count as having succeeded.
    bool Named(const std::string& name)
    {
        named.push_back(name);
        return true;
    }

    // Only the change flags are kept, then the real canvas is sized, because later checks read the
    // zoom and the content rectangle. The flags tell a plain refresh (1) from a new mat size (3).
    void SetCanvasMatSize(double along, double across, int changeFlags) override
    {
        canvasSizes.push_back(changeFlags);
        CZR_NuboWorkspaceDialog::SetCanvasMatSize(along, across, changeFlags);
    }

    std::vector<std::string> calls;
    std::vector<int> performed;
    std::vector<int> canvasSizes;
    std::vector<std::string> named;
    int selectionSize = 0;
};

class WorkspaceTest : public UiTest {
protected:
    // Every test starts with a home of its own inside the test folder. The folders and the
    // user-dirs file must be there before XDG_CONFIG_HOME points at them, and the catalogue is
    // started only if no earlier start has left its group in place.
    void SetUp() override
    {
        UiTest::SetUp();
        home = TestFolder();
        fs::create_directories(home / "Desktop");
        fs::create_directories(home / "config");
        // This is the file in which the desktop's standard folders are named. It moves the desktop
        // and the documents into the test folder, so that markers and logs never land on the real
        // desktop. Only Desktop is created here; Documents is merely named.
        WriteFileText(home / "config" / "user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + (home / "Desktop").string() +
                                                              "\"\nXDG_DOCUMENTS_DIR=\"" +
                                                              (home / "Documents").string() + "\"\n");
        // Held in a member and not in a local, so the variable stays set after SetUp returns and
        // for as long as the fixture lives.
        environment.push_back(std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", (home / "config").c_str()));
        // The preferences are one object shared by the whole process, so values that an earlier
        // test changed would otherwise still be in force here.
        GetNuboPreferences().ResetToDefaults();
        if (!CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup))
            StartCutterCatalogue(PathOf(home / "plugins"));
    }

    // The window goes first, while the catalogue and the headless desktop it works with are still
    // there. Stopping the catalogue lets the next SetUp start a fresh one; tests that have already
    // called the program's exit pass through here as well.
    void TearDown() override
    {
        workspace.reset();
        StopCutterCatalogue();
        UiTest::TearDown();
    }

    // A second call replaces the window of the first: the new object is built, the old one is
    // destroyed by the assignment, and only then is the new window created. References from an
    // earlier call are dead after that, so a test that opens twice must take the new reference.
    RecordingWorkspace& Open()
    {
        workspace = std::make_unique<RecordingWorkspace>();
        EXPECT_TRUE(workspace->CreateModeless(kWorkspaceTemplate, nullptr));
        return *workspace;
    }

    // Two brands of the catalogue in the user's list, the first current.
    void TwoUserCutters()
    {
        CZR_NuboCutterCatalogue* all = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup);
        CZR_NuboCutterCatalogue* user = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kUserGroup);
        // A fatal check in a helper leaves only the helper, not the test that called it. The test
        // then goes on without cutters and fails at its own checks.
        ASSERT_TRUE(all && user);
        ASSERT_GE(all->cutters.size(), 2u);
        user->AddCutter(all->cutters[0]);
        user->AddCutter(all->cutters[1]);
        // The current cutter has to be set before the window opens if its menu is to come up with
        // the first item checked.
        user->SetCurrentCutter(user->cutters[0]);
    }

    fs::path home;
    std::vector<std::unique_ptr<ScopedEnvironment>> environment;
    std::unique_ptr<RecordingWorkspace> workspace;
};

// A file that is missing or cannot be read gives an empty string, the same as an empty file.
// Checks that need to tell the two apart ask the file system as well.
std::string FileText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Looking up by command also searches the submenus, so the handle of the menu bar is enough for an
// item that lies deep in one of its menus.
bool Checked(HMENU menu, UINT id)
{
    return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

} // namespace

TEST_F(WorkspaceTest, TheWindowHasItsTitleMenuBarsAndReadyStatus)
{
    RecordingWorkspace& w = Open();
    HWND window = w.GetWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(GetWindowTextString(window), u"Nubovant: Untitled");
    HMENU bar = GetMenu(window);
    ASSERT_TRUE(bar);
    EXPECT_EQ(GetMenuItemCount(bar), 12);
    // GetMenuState answers 0xFFFFFFFF when no item in the menu or its submenus has the id. That
    // makes it a test for absence, where a greyed or hidden item would still give a state.
    EXPECT_EQ(GetMenuState(bar, 33294, MF_BYCOMMAND), 0xFFFFFFFFu) << "Check for Updates is removed";
    EXPECT_EQ(GetMenuState(bar, 33405, MF_BYCOMMAND), 0xFFFFFFFFu) << "Tablet Connection is removed";
    ASSERT_TRUE(w.GetQuickbar() && w.GetStatusBar());
    // The message field names the tool in use from the start.
    EXPECT_EQ(w.GetStatusBar()->GetFieldText(1), u"Selection Tool");
    // The mat is fitted to the window at start: the zoom box shows the zoom the canvas took.
    ASSERT_TRUE(w.GetCanvas());
    EXPECT_DOUBLE_EQ(w.GetCanvas()->GetZoom(), w.GetDocument()->GetMatZoom());
    EXPECT_LT(w.GetDocument()->GetMatZoom(), 1.0);
    // The canvas lays out the document's 12 x 12 in mat, not its own starting default.
    const RECT content = w.GetCanvas()->GetContentRect();
    // The mat is compared in its own units and the content in pixels. Only the shape can be
    // compared directly: a square mat must give a square content rectangle at any zoom.
    EXPECT_EQ(w.GetDocument()->GetMatWidth(), w.GetDocument()->GetMatHeight());
    EXPECT_EQ(content.right - content.left, content.bottom - content.top);
    EXPECT_EQ(w.GetStatusBar()->GetZoomBoxText(), ZoomText(w.GetDocument()->GetMatZoom()));
    EXPECT_EQ(SendMessageW(w.GetStatusBar()->GetZoomList().GetWindow(), CB_GETCOUNT, 0, 0), 10);
    int buttons = 0;
    for (int b = 0; b < CZR_NuboQuickbarUI::ButtonCount; ++b)
        if (w.GetQuickbar()->GetButton(static_cast<CZR_NuboQuickbarUI::Button>(b))->GetWindow())
            ++buttons;
    // Only buttons that really have a window are counted, so an entry of the enumeration for which
    // no window was made would lower the sum.
    EXPECT_EQ(buttons, 13);
    EXPECT_EQ(w.GetDocument()->GetPageCount(), 1u);
    EXPECT_FALSE(GetNuboPreferences().first_run);
}

TEST_F(WorkspaceTest, ResizingKeepsTheStatusBarAtTheBottomAndTheQuickBarAcrossTheTop)
{
    RecordingWorkspace& w = Open();
    HWND window = w.GetWindow();
    // The sizes go down and then up again, so a bar that only follows growth, or only follows
    // shrinking, is caught.
    const int sizes[][2] = {{1000, 700}, {700, 500}, {1200, 900}};
    for (const auto& size : sizes) {
        // With SWP_NOMOVE and SWP_NOZORDER the zeros and the null are ignored and only the size
        // counts. It is the outer size, frame and menu included, so the client area is read back
        // below instead of being worked out.
        SetWindowPos(window, nullptr, 0, 0, size[0], size[1], SWP_NOMOVE | SWP_NOZORDER);
        RECT client{};
        GetClientRect(window, &client);
        RECT status{};
        GetWindowRect(w.GetStatusBar()->GetWindow(), &status);
        // GetWindowRect answers in screen coordinates, so the corner is converted before it is
        // compared with the client area. Right and bottom lie one past the last pixel, so a bar
        // that sits flush gives exactly the client's own figures.
        POINT bottomRight{status.right, status.bottom};
        ScreenToClient(window, &bottomRight);
        EXPECT_EQ(bottomRight.y, client.bottom) << size[0] << "x" << size[1];
        EXPECT_EQ(bottomRight.x, client.right);
        RECT quick{};
        GetWindowRect(w.GetQuickbar()->GetWindow(), &quick);
        // A width is a difference, so no conversion is needed here. The client area starts at 0,
        // which makes client.right its width.
        EXPECT_EQ(quick.right - quick.left, client.right);
        RECT canvas{};
        GetWindowRect(w.GetCanvas()->GetWindow(), &canvas);
        POINT canvasBottom{canvas.right, canvas.bottom};
        ScreenToClient(window, &canvasBottom);
        // The canvas must end above the top edge of the status bar. The comparison is strict, so
        // merely touching the bar fails too.
        EXPECT_LT(canvasBottom.y, client.bottom - (status.bottom - status.top));
    }
}

TEST_F(WorkspaceTest, TheAcceleratorTableReachesItsCommands)
{
    std::string bytes;
    // The table is read from the resources and parsed without a window, so this test covers the
    // shipped data and not what a running window makes of it.
    ASSERT_TRUE(LoadResourceBytes("ACCELERATORS", 128, bytes));
    std::vector<ACCEL> table;
    ASSERT_TRUE(ParseAcceleratorTableXml(bytes, 128, table));
    // Only the Ctrl, Shift and Alt bits are compared, and they must match exactly: Ctrl+L does not
    // find the entry for Ctrl+Shift+L. Other bits in fVirt are masked off. A combination without
    // an entry gives 0.
    auto command = [&](BYTE modifiers, WORD key) {
        for (const ACCEL& a : table)
            if ((a.fVirt & (FCONTROL | FSHIFT | FALT)) == modifiers && a.key == key)
                return int(a.cmd);
        return 0;
    };
    EXPECT_EQ(command(FCONTROL | FSHIFT, 'L'), 33418);
    EXPECT_EQ(command(FCONTROL, 'L'), 33417);
    EXPECT_EQ(command(FCONTROL, 'Q'), 32778);
    // Plus and minus each have two key codes, one on the number pad (107, 109) and one in the main
    // block (187, 189). Each needs an entry of its own, or the shortcut would work on only one of
    // the two keys.
    EXPECT_EQ(command(FCONTROL, 107), 32875);
    EXPECT_EQ(command(FCONTROL, 187), 32875);
    EXPECT_EQ(command(FCONTROL, 189), 32876);
    EXPECT_EQ(command(FCONTROL, 109), 32876);
    EXPECT_EQ(command(FALT, VK_BACK), 57643);
    // Beside the design's 51: Ctrl+Y redoes, Ctrl with Shift and the plus key (either one) zooms
    // in as the menu's "Ctrl + (+)" reads, and Ctrl+3 opens the library as the menu shows.
    EXPECT_EQ(command(FCONTROL, 'Y'), 57644);
    EXPECT_EQ(command(FCONTROL | FSHIFT, 'Z'), 57644);
    EXPECT_EQ(command(FCONTROL | FSHIFT, 187), 32875);
    EXPECT_EQ(command(FCONTROL | FSHIFT, 107), 32875);
    EXPECT_EQ(command(FCONTROL, '3'), 32825);
    EXPECT_EQ(command(FCONTROL, '1'), 32825);
    // The 51 of the design and the four named above: Ctrl+Y, Ctrl+Shift with each of the two plus
    // keys, and Ctrl+3. An entry added or dropped must change this figure too.
    EXPECT_EQ(table.size(), 55u);
    // Every accelerator's command is served, but for the three the window has no handler for.
    for (const ACCEL& a : table) {
        const bool served =
            FindCommandEntry(GetBaseCommandTable(), a.cmd) || FindCommandEntry(GetDialogCommandTable(), a.cmd);
        // The comparison works both ways: it fails when an accelerator leads nowhere, and also
        // when one of the three exceptions gains a handler, so that this list has to be kept up to
        // date.
        EXPECT_EQ(served, a.cmd != 57680 && a.cmd != 57681 && a.cmd != 32816) << a.cmd;
    }
}

TEST_F(WorkspaceTest, FixedIdsReachTheirOperations)
{
    // One row per command: the operation its entry must name, the argument handed along with it,
    // and which of the two tables must hold it.
    struct Case {
        int id;
        WorkspaceOp op;
        int argument;
        bool base;
    };
    // The argument is what lets several ids share one operation. LoadMat tells its two commands
    // apart by 0 and 1, while the mat and material sizes pass their own id on and look the size up
    // from it.
    const Case cases[] = {
        {33418, WorkspaceOp::LoadMat, 0, true},
        {33417, WorkspaceOp::LoadMat, 1, true},
        {32778, WorkspaceOp::Exit, 0, false},
        {32797, WorkspaceOp::ChooseMatSize, 32797, false},
        {33235, WorkspaceOp::ChooseMaterialSize, 33235, false},
        {33410, WorkspaceOp::SyncLibrary, 15, true},
        {33106, WorkspaceOp::TransformCommand, 33106, true},
        {33424, WorkspaceOp::SetLanguage, 33424, false},
        {33176, WorkspaceOp::RedrawCanvas, 1, false},
        {33309, WorkspaceOp::Nothing, 0, true},
    };
    for (const Case& c : cases) {
        const WorkspaceCommandEntry* e =
            FindCommandEntry(c.base ? GetBaseCommandTable() : GetDialogCommandTable(), c.id);
        ASSERT_TRUE(e) << c.id;
        EXPECT_EQ(e->op, c.op) << c.id;
        EXPECT_EQ(e->argument, c.argument) << c.id;
    }
    // These ids must be missing from both tables. A hit in either one would make the window claim
    // a command that it does nothing for.
    for (int unhandled : {33056, 33310, 33321, 57680, 32816})
        EXPECT_FALSE(FindCommandEntry(GetBaseCommandTable(), unhandled) ||
                     FindCommandEntry(GetDialogCommandTable(), unhandled))
            << unhandled;
    RecordingWorkspace& w = Open();
    DialogMessage none;
    // An id without an entry comes back as false, which tells the caller that the command is still
    // open. A known one returns true and leaves its id as the last one performed.
    EXPECT_FALSE(w.OnCommand(33056, none));
    EXPECT_TRUE(w.OnCommand(57643, none));
    EXPECT_EQ(w.performed.back(), 57643);
}

TEST_F(WorkspaceTest, GroupedIdsReachTheirOwnNamedOperations)
{
    // `selection` is the number of objects the window pretends to have selected. Left out of a
    // row, it is 0.
    struct Case {
        int id;
        const char* operation; // "" for none
        int selection = 0;
    };
    const Case cases[] = {
        {57634, "Copy"},
        {33106, "BringForward"}, // "Raise Layer" moves the selection as Bring Forward does
        {32973, "BringForward"},
        {33325, "ConvertToPath"},
        {32996, "ConvertToPath"},
        {33152, ""}, // Lattice wants a selection
        {33152, "ShowLatticeDialog", 2},
        {33456, "ToggleSnapToGrid"},
        {33246, "ChooseRulerUnits 33246"},
        {33009, "OpenForumPage"},
        {33298, "OpenSupportPage"},
        {33110, "Layers 33110"},
        {33558, "ShowPublishSignIn 0"},
        {33410, "SyncMyLibrary 15"},
        {32897, "ChooseWorkspace 32897"},
        {33488, "ShowFontPreviewDialog"},
        {32863, "AddPage"},
    };
    RecordingWorkspace& w = Open();
    DialogMessage none;
    for (const Case& c : cases) {
        // The list is emptied for each row, so the comparison below also catches a command that
        // runs a second operation besides the expected one.
        w.named.clear();
        // Must be set before the command is sent, as the operation asks for the selection while it
        // runs.
        w.selectionSize = c.selection;
        EXPECT_TRUE(w.OnCommand(c.id, none)) << c.id;
        // An empty name stands for an empty list and not for a list with one empty string. Lattice
        // without a selection is such a row: the command still counts as handled, but no operation
        // runs.
        const std::vector<std::string> expected =
            *c.operation ? std::vector<std::string>{c.operation} : std::vector<std::string>{};
        EXPECT_EQ(w.named, expected) << c.id;
    }
    // Every entry reaches a named operation, but for those the switch serves itself (the cut
    // flow's among them) and Print Setup, which would open the printer dialog.
    const WorkspaceOp served[] = {WorkspaceOp::None,
                                  WorkspaceOp::Nothing,
                                  WorkspaceOp::RedrawCanvas,
                                  WorkspaceOp::Exit,
                                  WorkspaceOp::ChooseMatSize,
                                  WorkspaceOp::ChooseMaterialSize,
                                  WorkspaceOp::SetLanguage,
                                  WorkspaceOp::FlipPrintOutlines,
                                  WorkspaceOp::FitToWindow,
                                  WorkspaceOp::PageMenu,
                                  WorkspaceOp::CutWith,
                                  WorkspaceOp::PrintAndCut,
                                  WorkspaceOp::LaserCutPreview,
                                  WorkspaceOp::CutterSettings,
                                  WorkspaceOp::ManageCutters,
                                  WorkspaceOp::LaserCalibration,
                                  WorkspaceOp::OriginCalibration,
                                  WorkspaceOp::LoadMat,
                                  WorkspaceOp::ToggleLoadMat,
                                  WorkspaceOp::Preview,
                                  WorkspaceOp::PrintSetup};
    // With nothing selected some operations would return early, as Lattice does above, and the
    // scripts waiting for their dialogs would stay unused.
    w.selectionSize = 1;
    headless->ScriptMessageBoxForString(567, IDNO); // "Delete Page" asks first
    // The library window (the Shapes Library item and the library's own id) says that the design
    // library is not part of the program.
    headless->ScriptMessageBoxForString(61400, IDOK);
    // Each script answers one box only, so the two commands that show this message need two
    // scripts.
    headless->ScriptMessageBoxForString(61400, IDOK);
    // Preferences, the two workspace layout dialogs and Page Properties run their dialogs; Cancel
    // ends each.
    for (unsigned dialog : {859u, 299u, 300u, 263u})
        headless->ScriptDialog(dialog, [](HWND window) { PostMessageW(window, WM_COMMAND, IDCANCEL, 0); });
    // Move, Rotate, Scale, Duplicate, the object dialogs, the shape effects, 3D Extrude, Line Fill,
    // Knockout, the picture filters, Rhinestones, Tiling and Weeding run their dialogs; Cancel ends
    // each (Lattice only records its name here); so does the Tablet Server.
    for (unsigned dialog : {851u, 852u, 853u, 381u, 809u, 819u, 820u, 805u, 806u, 807u, 808u, 811u, 817u, 861u, 810u,
                            497u, 862u, 867u, 891u, 897u, 896u, 895u, 388u, 648u, 475u, 842u, 870u, 818u, 375u, 863u,
                            557u, 868u, 812u, 609u})
        headless->ScriptDialog(dialog, [](HWND window) { PostMessageW(window, WM_COMMAND, IDCANCEL, 0); });
    // Reru2Ziv runs its dialog; Cancel ends it.
    headless->ScriptDialog(869, [](HWND window) { PostMessageW(window, WM_COMMAND, IDCANCEL, 0); });
    // Print, FCM Batch Convert, Import and Place Image ask first; each is cancelled or closed.
    headless->ScriptChooser(u"print", {});
    // The 2 is the value of IDCANCEL, so this dialog is closed in the same way as the others.
    headless->ScriptDialog(865, [](HWND window) { PostMessageW(window, WM_COMMAND, 2, 0); });
    // "Trace Image..." runs the trace dialog; Cancel ends it.
    headless->ScriptDialog(748, [](HWND window) { PostMessageW(window, WM_COMMAND, IDCANCEL, 0); });
    // Text > Size > Other... asks the size; cancelled.
    headless->ScriptDialog(343, [](HWND window) { PostMessageW(window, WM_COMMAND, IDCANCEL, 0); });
    // Project Info shows its dialog; OK ends it.
    headless->ScriptDialog(878, [](HWND window) { PostMessageW(window, WM_COMMAND, IDOK, 0); });
    // One empty answer for each of the two commands that ask for a file, Import and Place Image.
    headless->ScriptChooser(u"open", {});
    headless->ScriptChooser(u"open", {});
    // Runs every entry of both tables except those whose operation stands in `served`. An entry
    // added later whose operation opens a box, a dialog or a chooser therefore needs a script
    // above, or a place in that list.
    for (const auto* table : {&GetBaseCommandTable(), &GetDialogCommandTable()})
        for (const WorkspaceCommandEntry& e : *table) {
            const bool own = std::find(std::begin(served), std::end(served), e.op) != std::end(served);
            if (!own) {
                // The entry is run directly and not through OnCommand, so an id cannot be caught
                // by another handler on the way and the result belongs to this very entry.
                EXPECT_TRUE(w.RunCommandOperation(e)) << e.id;
            }
        }
    // Catches the opposite mistake: a command that no longer opens its dialog still returns true,
    // but its script is left over.
    EXPECT_EQ(headless->PendingScripts(), 0u);
}

TEST_F(WorkspaceTest, DroppedFilesReachTheWindowOneByOneInNameOrder)
{
    RecordingWorkspace& w = Open();
    // The drop is aimed at a point on the screen, so the window has to be visible there, and the
    // messages from showing it have to be through, before its frame is measured.
    ShowWindow(w.GetWindow(), SW_SHOW);
    PumpMessagesUntilIdle();
    RECT frame{};
    GetWindowRect(w.GetWindow(), &frame);
    // The files are handed over as b, A and must come out as A, b. The order of the drop itself
    // does not count.
    ASSERT_TRUE(InjectFileDrop(POINT{frame.left + 200, frame.top + 200}, {u"/tmp/b.svg", u"/tmp/A.zorp4"}));
    PumpMessagesUntilIdle();
    EXPECT_EQ(w.named, (std::vector<std::string>{"dropped /tmp/A.zorp4", "dropped /tmp/b.svg"}));
}

TEST_F(WorkspaceTest, ThePageMenuButtonListsThePagesAndSelectsTheChosenOne)
{
    RecordingWorkspace& w = Open();
    CZR_NuboDocument& document = *w.GetDocument();
    // False leaves the current page alone: after two calls there are three pages and the index is
    // still 0, which the later checks take as their starting point.
    document.AddPage(false);
    document.AddPage(false);
    ASSERT_EQ(document.GetPageCount(), 3u);
    ASSERT_EQ(document.GetCurrentPageIndex(), 0);
    DialogMessage none;
    // The menu runs a loop of its own inside OnCommand, which does not return until the menu
    // closes. The click must therefore be queued beforehand; it runs while the menu is open, and
    // as it lands outside the menu it dismisses it.
    headless->QueueIdleStep([&]() { headless->Click(w.GetWindow(), POINT{20, 300}); });
    EXPECT_TRUE(w.OnCommand(1131, none));
    EXPECT_EQ(document.GetCurrentPageIndex(), 0) << "dismissed";
    EXPECT_EQ(w.GetPageMenuSize(), 3);
    // Taken only after the first opening, since that fills the menu. The list that pops up is the
    // first submenu of the loaded context menu.
    HMENU menu = GetSubMenu(w.GetPageContextMenu().GetMenu(), 0);
    ASSERT_TRUE(menu);
    // Queues a click on the item at a position for the next time the menu is open. The position is
    // captured by value because the step runs after this lambda has returned. The item's rectangle
    // is asked for inside the step, as it has a place on the screen only while the menu is shown.
    auto choose = [&](int position) {
        headless->QueueIdleStep([&, position]() {
            RECT r;
            ASSERT_TRUE(GetMenuItemRect(nullptr, menu, position, &r));
            headless->MoveMouse(POINT{r.left + 5, r.top + 5});
            headless->MouseDown(POINT{r.left + 5, r.top + 5});
            headless->MouseUp(POINT{r.left + 5, r.top + 5});
        });
    };
    // Add Page, Delete Page, the separator, then one item per page.
    choose(5);
    EXPECT_TRUE(w.OnCommand(1131, none));
    // Position 5 is the third page: 0 and 1 are Add Page and Delete Page, 2 is the separator, and
    // the pages start at 3. So 5 gives page index 2.
    EXPECT_EQ(document.GetCurrentPageIndex(), 2);
    w.named.clear();
    choose(0);
    EXPECT_TRUE(w.OnCommand(1131, none));
    // AddPage is only recorded here, so the document keeps its three pages and the range checked
    // below does not shift.
    EXPECT_EQ(w.named, std::vector<std::string>{"AddPage"});
    // Page commands count from 6500, so 6501 is page index 1. They also work with the menu closed,
    // up to the number of pages last listed: three pages give 6500 to 6502, and 6503 is refused.
    EXPECT_TRUE(w.OnCommand(6501, none)) << "the page range is as long as the menu was";
    EXPECT_EQ(document.GetCurrentPageIndex(), 1);
    EXPECT_TRUE(w.OnCommand(6503, none) == false);
}

TEST_F(WorkspaceTest, ThePreferencesReachTheDrawingAndSnapSettingsAtStartAndAfterOptions)
{
    // Set before the window opens, because the first half checks what start-up alone carries over.
    // Each value has a visible counterpart below: `snap_objc` ends up in `centres` and `snap_objl`
    // in `insideGroups`.
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    prefs.fill_closed_only = false;
    prefs.snap_grid = true;
    prefs.snap_objc = false;
    prefs.snap_objl = true;
    prefs.user_grid_hdistance = 2.0;
    prefs.user_grid_hsubdivisions = 4;
    prefs.workspace_alpha_fill = 40;
    prefs.last_mat_units = 1;
    prefs.outlines_only = true;
    RecordingWorkspace& w = Open();
    // A reference to the settings the program itself uses, so the checks after ApplyPreferences
    // read the new values through it without fetching it again.
    NuboSnapSettings& snap = GetSnapSettings();
    EXPECT_FALSE(GetDrawSettings().fillClosedOnly);
    EXPECT_TRUE(snap.grid);
    EXPECT_FALSE(snap.centres);
    EXPECT_TRUE(snap.insideGroups);
    // The spacing is the grid distance divided by its subdivisions: 2.0 / 4 = 0.5.
    EXPECT_DOUBLE_EQ(snap.GetGridSpacing(), 0.5);
    // The preference is a percentage and the drawing code takes a fraction, so 40 becomes 0.4.
    EXPECT_DOUBLE_EQ(objectTranslucency, 0.4);
    EXPECT_EQ(w.GetDocument()->GetUnits(), 1);
    HMENU bar = w.GetMenuBar();
    EXPECT_TRUE(Checked(bar, 33246)) << "Millimeters(mm)";
    EXPECT_FALSE(Checked(bar, 33245)) << "Centimeters(cm)";
    EXPECT_TRUE(Checked(bar, 32981)) << "Show Outlines Only";

    // The Options dialog applies through the host form; the percentage is held to 0..1.
    struct Case {
        int alpha;
        double translucency;
    };
    // 150 is cut to 1.0 and -20 raised to 0.0. 100 is the upper edge and comes through unchanged
    // as 1.0.
    for (const Case& c : {Case{150, 1.0}, Case{-20, 0.0}, Case{100, 1.0}}) {
        prefs.workspace_alpha_fill = c.alpha;
        // Called through the host interface, the way the Options dialog reaches the window.
        static_cast<CZR_NuboPreferencesHost&>(w).ApplyPreferences();
        EXPECT_DOUBLE_EQ(objectTranslucency, c.translucency) << c.alpha;
    }
    prefs.fill_closed_only = true;
    prefs.snap_grid = false;
    // The units preference moves the check mark: 1 marks millimeters and 2 centimeters, and the
    // mark of the unit left behind must go away.
    prefs.last_mat_units = 2;
    prefs.outlines_only = false;
    static_cast<CZR_NuboPreferencesHost&>(w).ApplyPreferences();
    EXPECT_TRUE(GetDrawSettings().fillClosedOnly);
    EXPECT_FALSE(snap.grid);
    EXPECT_TRUE(Checked(bar, 33245));
    EXPECT_FALSE(Checked(bar, 33246));
    EXPECT_FALSE(Checked(bar, 32981));
    // The drawing and snap settings outlive the window, and SetUp resets only the preferences.
    // Applying the defaults once more keeps this test's values out of the next one.
    prefs.ResetToDefaults();
    static_cast<CZR_NuboPreferencesHost&>(w).ApplyPreferences();
}

TEST_F(WorkspaceTest, TheLastMatComesBackAtStartWhenItFitsTheLargestMedia)
{
    struct Case {
        // The stored sides are in hundredths of an inch, the document's in thousandths. 2400
        // therefore comes back as 24000, which is 24 inches.
        int32_t xu, yu;
        bool horizontal;
        int32_t width, height; // 1/1000 inch
        int32_t orientation;
    };
    // The last two rows are refused as a whole: 99 is 0.99 inch, and 200000 would be 2,000,000
    // thousandths against a limit of 1,200,000. In both cases the 12 x 12 inch mat is used, and
    // the good second side is not kept on its own.
    const Case cases[] = {
        {2400, 1200, false, 24000, 12000, kMatVertical},
        {1200, 2400, true, 12000, 24000, kMatHorizontal},
        {99, 1200, false, 12000, 12000, kMatVertical}, // below one inch
        {200000, 1200, false, 12000, 12000, kMatVertical}, // longer than the largest media
    };
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    for (const Case& c : cases) {
        prefs.last_mat_xu = c.xu;
        prefs.last_mat_yu = c.yu;
        prefs.last_mat_orientation = c.horizontal;
        // The size is taken over only while the window starts, so each row needs a window of its
        // own. It replaces that of the row before.
        RecordingWorkspace& w = Open();
        const CZR_NuboDocument& document = *w.GetDocument();
        EXPECT_EQ(document.GetMatWidth(), c.width) << c.xu;
        EXPECT_EQ(document.GetMatHeight(), c.height) << c.xu;
        EXPECT_EQ(document.GetMaterialWidth(), c.width) << c.xu;
        EXPECT_EQ(document.GetOrientation(), c.orientation) << c.xu;
        EXPECT_EQ(document.GetPageCount(), 1u);
    }
    prefs.remember_last_mat_size = false;
    // The loop leaves a width that would be refused anyway. With 2400 and the 1200 still stored as
    // the other side the pair is valid, so only the switched-off preference can explain the
    // default size.
    prefs.last_mat_xu = 2400;
    EXPECT_EQ(Open().GetDocument()->GetMatWidth(), 12000) << "not remembered";
}

TEST_F(WorkspaceTest, StartUpLoadsTheLibrariesAndMovesAnOlderInstallationsPresets)
{
    // The first start lays out the folders, so that the paths below can be asked for. The old
    // files are then put in place for a second start to find.
    Open();
    const CZR_NuboAppFolders& folders = CZR_NuboAppFolders::Get();
    const fs::path common = folders[CZR_NuboAppFolders::CommonRoot].GetNativePath();
    const fs::path presets = folders[CZR_NuboAppFolders::Presets].GetNativePath();
    ASSERT_FALSE(common.empty());
    // A folder whose name ends in .xml: it must stay where it is, since only files are moved.
    fs::create_directories(common / "Presets" / "sub.xml");
    WriteFileText(common / "Presets" / "Cut_A.xml", "old a");
    WriteFileText(common / "Presets" / "Cut_B.xml", "old b");
    // The ending is compared exactly, so .XML does not count as a preset.
    WriteFileText(common / "Presets" / "Cut_C.XML", "upper case stays");
    WriteFileText(presets / "Cut_B.xml", "user b");
    Open();
    // Cut_A had no counterpart and moves over. Cut_B has one in the user's folder, so neither copy
    // is touched: the user's keeps its content and the old one stays where it was.
    EXPECT_EQ(FileText(presets / "Cut_A.xml"), "old a");
    EXPECT_EQ(FileText(presets / "Cut_B.xml"), "user b") << "an existing file is never replaced";
    EXPECT_TRUE(fs::exists(common / "Presets" / "Cut_B.xml"));
    EXPECT_TRUE(fs::exists(common / "Presets" / "Cut_C.XML"));
    EXPECT_TRUE(fs::is_directory(common / "Presets" / "sub.xml"));
    fs::remove_all(common / "Presets");

    CZR_NuboLineStyleGroup* strokes = GetUserLineStyleGroup();
    ASSERT_TRUE(strokes);
    EXPECT_EQ(strokes->styles.size(), 6u) << "the built-in dashes";
    EXPECT_TRUE(strokes->folder.Equals(folders[CZR_NuboAppFolders::LineStyles]));
    ASSERT_TRUE(GetUserPenSet());
    EXPECT_TRUE(GetUserPenSet()->folder.Equals(folders[CZR_NuboAppFolders::Pens]));
    ASSERT_TRUE(FindGradientPresetList());
    EXPECT_EQ(FindGradientPresetList()->gradients.size(), 2u) << "the two built-in gradients";
}

TEST_F(WorkspaceTest, MyCutterSwitchesTheCurrentCutterAndItsCheckMark)
{
    TwoUserCutters();
    RecordingWorkspace& w = Open();
    HMENU menu = w.GetCutterMenu().GetMenu();
    ASSERT_EQ(w.GetCutterMenuSize(), 2);
    // Cutter commands count from 6600 in the order of the user's list, so 6600 is the first cutter
    // and 6601 the second.
    EXPECT_TRUE(Checked(menu, 6600));
    EXPECT_FALSE(Checked(menu, 6601));
    DialogMessage none;
    EXPECT_TRUE(w.OnCommand(6601, none));
    EXPECT_FALSE(Checked(menu, 6600));
    EXPECT_TRUE(Checked(menu, 6601));
    CZR_NuboCutterCatalogue* user = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kUserGroup);
    // The check mark alone would not prove the change; the list itself must now point at the
    // second cutter.
    EXPECT_EQ(user->current, user->cutters[1]);
    EXPECT_FALSE(w.OnCommand(6602, none)) << "one past the last cutter";
}

TEST_F(WorkspaceTest, TheMatPresetChosenLastIsCheckedWhileTheMatKeepsItsSize)
{
    RecordingWorkspace& w = Open();
    // The group of custom mats exists only once somebody has created it. It is shared, so it is
    // emptied before use and again at the end of the test.
    CZR_NuboMatPresetGroup* group = GetCustomMatGroup();
    if (!group)
        group = CreateCustomMatGroup();
    ASSERT_TRUE(group);
    group->Clear();
    // Two presets of one size: the one chosen is checked, not its twin. Height first.
    for (const char16_t* name : {u"Poster", u"Twin"}) {
        auto preset = std::make_unique<CZR_NuboMatPreset>();
        // The names are crossed on purpose: a preset's width becomes the mat's height and its
        // height the mat's width. 10000 x 20000 therefore gives a mat 20000 wide and 10000 high,
        // as checked below.
        preset->width = 10000;
        preset->height = 20000;
        preset->name = WideStringBuffer(name);
        group->Add(std::move(preset));
    }
    // The commands are handed out by position in the group, 6900 for the first preset and 6901 for
    // the second, so the menu must be rebuilt whenever the group changes.
    w.RebuildMatSizeMenu();
    HMENU bar = GetMenu(w.GetWindow());
    DialogMessage none;
    EXPECT_TRUE(w.OnCommand(6901, none));
    EXPECT_EQ(w.GetDocument()->GetMatHeight(), 10000);
    EXPECT_EQ(w.GetDocument()->GetMatWidth(), 20000);
    EXPECT_TRUE(Checked(bar, 6901));
    EXPECT_FALSE(Checked(bar, 6900));
    EXPECT_FALSE(Checked(bar, 33200));
    // A fixed size takes the mark back; a custom size of the same figures without that choice
    // checks "Custom Size...".
    w.OnCommand(32796, none);
    EXPECT_TRUE(Checked(bar, 32796));
    EXPECT_FALSE(Checked(bar, 6901));
    // The name is changed so that the second preset is no longer the choice remembered from
    // before, though its size still fits.
    group->presets[1]->name = WideStringBuffer(u"Renamed");
    // The arguments are height, then width, so these are exactly the figures of both presets. Size
    // alone does not check a preset: without a choice from the menu the mark goes to the custom
    // size.
    w.SetMatSize(10000, 20000);
    EXPECT_TRUE(Checked(bar, 33200));
    EXPECT_FALSE(Checked(bar, 6901));
    group->Clear();
}

TEST_F(WorkspaceTest, MatSizesOutsideTheMediaOnlyRefreshTheView)
{
    RecordingWorkspace& w = Open();
    CZR_NuboMatPresetGroup* group = GetCustomMatGroup();
    if (!group)
        group = CreateCustomMatGroup();
    ASSERT_TRUE(group);
    group->Clear();
    auto wide = std::make_unique<CZR_NuboMatPreset>();
    wide->width = 80000;
    wide->height = 500;
    group->Add(std::move(wide));
    // The limit belongs to the whole process, so the end of the test puts 1,200,000 back. At 72000
    // the preset's 80000 is too long.
    SetLargestMatSize(72000, 72000);
    CZR_NuboDocument& document = *w.GetDocument();
    const int32_t width = document.GetMatWidth();
    const int32_t height = document.GetMatHeight();
    DialogMessage none;
    // Drops whatever opening the window recorded, so that the list below holds only the calls made
    // by the command.
    w.canvasSizes.clear();
    // The command counts as handled although the size is refused. That differs from 6901 below,
    // which has no preset behind it and comes back as false.
    EXPECT_TRUE(w.OnCommand(6900, none));
    EXPECT_EQ(document.GetMatWidth(), width);
    EXPECT_EQ(document.GetMatHeight(), height);
    EXPECT_EQ(w.canvasSizes, std::vector<int>{1}) << "refreshed, unchanged";
    EXPECT_FALSE(w.OnCommand(6901, none));
    // A side of 0 is no size at all and is ignored, and the mat keeps its former width.
    w.SetMatSize(0, 12000);
    EXPECT_EQ(document.GetMatWidth(), width) << "size 0 ignored";
    w.OnCommand(32797, none);
    EXPECT_EQ(document.GetMatWidth(), 24000);
    EXPECT_EQ(document.GetMatHeight(), 12000);
    // A size that is accepted passes 3, where the mere refresh above passed 1.
    EXPECT_EQ(w.canvasSizes.back(), 3);
    group->Clear();
    SetLargestMatSize(1200000, 1200000);
}

TEST_F(WorkspaceTest, SizeChecksMatchTheSizesTheirCommandsSet)
{
    // Mats are looked up by height first: 12000, 24000 is the command that makes a mat 24000 wide
    // and 12000 high.
    EXPECT_EQ(FindMatSizeCommand(12000, 24000), 32797);
    // Material sizes are width then height; the 12 x 24 inch material is 24 inches wide.
    EXPECT_EQ(FindMaterialSizeCommand(24000, 12000), 33236);
    EXPECT_EQ(FindMaterialSizeCommand(11000, 8500), 33232);
    EXPECT_EQ(FindMaterialSizeCommand(8270, 11690), 33235);
    // The figures of the size found just before, with the sides swapped. A material matches in one
    // orientation only, and 0 means that no command has this size.
    EXPECT_EQ(FindMaterialSizeCommand(11690, 8270), 0);
    // A round trip over the six fixed sizes: looking up the size of a command must lead back to
    // the same command. Two entries with the same figures would fail here.
    for (int id = 33231; id <= 33236; ++id) {
        int32_t width = 0, height = 0;
        ASSERT_TRUE(GetMaterialSizeOfCommand(id, width, height));
        EXPECT_EQ(FindMaterialSizeCommand(width, height), id);
    }
    RecordingWorkspace& w = Open();
    DialogMessage none;
    // The 12 x 24 inch material covers the 12 x 24 inch mat whole.
    w.OnCommand(32797, none);
    w.OnCommand(33236, none);
    EXPECT_EQ(w.GetDocument()->GetMaterialWidth(), 24000);
    EXPECT_EQ(w.GetDocument()->GetMaterialHeight(), 12000);
    w.OnCommand(32796, none);
    w.OnCommand(33235, none);
    // The menu bar leaves the material sizes out; a menu of them is checked on request.
    HMENU sizes = CreatePopupMenu();
    // The menu is built by hand with one id more than the fixed sizes, 33237, so the checking also
    // has to cope with an item that has no size in the round trip above.
    for (UINT id = 33231; id <= 33237; ++id)
        AppendMenuW(sizes, MF_STRING, id, u"size");
    w.UpdateMaterialSizeChecks(sizes);
    EXPECT_TRUE(Checked(sizes, 33235));
    EXPECT_FALSE(Checked(sizes, 33231));
    // This menu hangs on no window, so nothing else would destroy it.
    DestroyMenu(sizes);
}

TEST_F(WorkspaceTest, TooltipsComeFromTheStringTable)
{
    const std::pair<int, unsigned> table[] = {{57600, 129}, {57601, 130}, {32780, 167}, {33309, 638}, {32783, 168}};
    for (auto [tool, text] : table)
        EXPECT_EQ(GetTooltipStringId(tool), text);
    // A tool without a text gives 0, which tells the caller to show nothing.
    EXPECT_EQ(GetTooltipStringId(57607), 0u);
    RecordingWorkspace& w = Open();
    NMTTDISPINFOW info;
    // The notification is built by hand and passed straight to OnNotify, so no tooltip control has
    // to be hovered over.
    info.hdr.code = TTN_GETDISPINFOW;
    info.hdr.idFrom = 57601;
    w.OnNotify(0, &info.hdr);
    // The text pointer carries the string's number and not an address, as the tooltip control
    // allows for texts from resources. It must be compared as a number and never read through.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(info.lpszText), 130u);
    NMTTDISPINFOW other;
    other.hdr.code = TTN_GETDISPINFOW;
    other.hdr.idFrom = 1;
    w.OnNotify(0, &other.hdr);
    EXPECT_EQ(other.lpszText, nullptr);
}

TEST_F(WorkspaceTest, ScrollZoomAndCursorTexts)
{
    RecordingWorkspace& w = Open();
    w.SetScrollPosition(-5, 10);
    // Started at 1, so that the 0 expected for x must have been written by the call and cannot be
    // left over. The negative position is raised to 0, while 10 stays as it is.
    int x = 1, y = 1;
    w.GetScrollPosition(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 10);
    struct Typed {
        std::u16string text;
        bool taken;
        double factor;
    };
    // The text is a percentage. Small and large values are brought into the range and still taken:
    // 5 becomes 0.1 (10%) and 20000 becomes 100 (10000%). Zero, negative numbers, words and an
    // empty box are refused.
    const Typed typed[] = {{u"5", true, 0.1}, {u"20000", true, 100}, {u"150", true, 1.5}, {u"0", false, 0},
                           {u"-3", false, 0}, {u"abc", false, 0},    {u"", false, 0}};
    for (const Typed& t : typed) {
        double factor = 0;
        EXPECT_EQ(ZoomFactorFromTypedText(t.text, factor), t.taken);
        // The factor is looked at only when the text was taken; what a refusal leaves in it is not
        // part of the rule.
        if (t.taken) {
            EXPECT_DOUBLE_EQ(factor, t.factor);
        }
    }
    EXPECT_EQ(ZoomText(1.255), u"125%");
    EXPECT_EQ(ZoomText(1.0), u"100%");
    EXPECT_DOUBLE_EQ(ZoomFactorOfListIndex(0, 50), 10);
    EXPECT_DOUBLE_EQ(ZoomFactorOfListIndex(5, 1), 1.5);
    // A combo box answers -1 when nothing is chosen. Here the factor comes out as the 1 passed in,
    // while index 0 above gives 10 in spite of the 50 passed with it.
    EXPECT_DOUBLE_EQ(ZoomFactorOfListIndex(-1, 1), 1);
    w.ShowCursorPosition(1, 2.5);
    // Both numbers are shown with two decimals, and the blank at the front is part of the text.
    EXPECT_EQ(w.GetStatusBar()->GetFieldText(0), u" 1.00, 2.50");
    // Saving comes before the new message and restoring after it; the pair puts the tool's name
    // back once a passing message is done.
    w.SaveStatusMessage();
    w.SetStatusMessageF(u"Busy %d", 3);
    EXPECT_EQ(w.GetStatusBar()->GetFieldText(1), u"Busy 3");
    w.RestoreStatusMessage();
    EXPECT_EQ(w.GetStatusBar()->GetFieldText(1), u"Selection Tool");
}

TEST_F(WorkspaceTest, HoverFramesTheButtonOnceAndDisabledButtonsAreGrey)
{
    RecordingWorkspace& w = Open();
    ShowWindow(w.GetWindow(), SW_SHOW);
    CZR_NuboQuickbarButton* open = w.GetQuickbar()->GetButton(CZR_NuboQuickbarUI::Open);
    HWND button = open->GetWindow();
    UpdateWindow(button);
    PumpMessagesUntilIdle();
    // Counted only after the first painting has settled, since otherwise a late paint would be
    // taken for the hover.
    const int before = open->GetRepaintCount();
    headless->MoveMouseTo(button, POINT{10, 10});
    PumpMessagesUntilIdle();
    // A second move inside the same button. The frame is already there, so the count may rise by
    // one in all and not once per move; leaving adds exactly one more.
    headless->MoveMouseTo(button, POINT{12, 11});
    PumpMessagesUntilIdle();
    EXPECT_TRUE(open->IsHovering());
    EXPECT_EQ(open->GetRepaintCount(), before + 1);
    headless->MoveMouseTo(w.GetCanvas()->GetWindow(), POINT{100, 100});
    PumpMessagesUntilIdle();
    EXPECT_FALSE(open->IsHovering());
    EXPECT_EQ(open->GetRepaintCount(), before + 2);

    CZR_NuboQuickbarButton* save = w.GetQuickbar()->GetButton(CZR_NuboQuickbarUI::Save);
    save->Enable(false);
    UpdateWindow(save->GetWindow());
    PumpMessagesUntilIdle();
    int grey = 0, coloured = 0;
    // Stays four pixels away from the edge on each side, which leaves 32 x 32 = 1024 pixels of the
    // button's middle.
    for (int y = 4; y < 36; ++y)
        for (int x = 4; x < 36; ++x) {
            COLORREF c = CLR_INVALID;
            if (!GetWindowPixel(save->GetWindow(), x, y, &c) || c == kQuickbarBackground)
                continue;
            (GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c) ? grey : coloured)++;
        }
    // Without this lower limit a button that drew nothing at all would pass, as it has no coloured
    // pixels either.
    EXPECT_GT(grey, 50);
    EXPECT_EQ(coloured, 0);
}

TEST_F(WorkspaceTest, CopyDataImportsPlainNamesAndOpensExistingFiles)
{
    RecordingWorkspace& w = Open();
    GetNuboPreferences().importFolder = PathOf(home / "Import");
    const fs::path existing = home / "a.zorp4";
    WriteFileText(existing, "x");
    // Builds the message as another copy would send it. `terminate` adds the closing zero, and
    // `trimBytes` shortens the stated length, so that 1 gives an odd number of bytes that cannot
    // be whole UTF-16 characters.
    auto send = [&](ULONG_PTR kind, std::u16string text, bool terminate = true, int trimBytes = 0) {
        if (terminate)
            text.push_back(0);
        COPYDATASTRUCT data;
        data.dwData = kind;
        data.cbData = static_cast<DWORD>(text.size() * 2 - trimBytes);
        data.lpData = text.data();
        w.FilterMessage(DialogMessage{w.GetWindow(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)});
    };
    send(kCopyDataImportName, u"logo");
    // An import name is looked up in the import folder, so it must be a bare name. One that climbs
    // out of the folder or goes into a subfolder is dropped.
    send(kCopyDataImportName, u"../logo");
    send(kCopyDataImportName, u"sub/logo");
    send(kCopyDataImportName, u"logo", false);
    send(kCopyDataOpenPath, PathOf(existing).GetString());
    send(kCopyDataOpenPath, PathOf(home / "missing.zorp4").GetString());
    send(kCopyDataOpenPath, PathOf(existing).GetString(), true, 1);
    // A kind that is neither of the two known ones is ignored, although its text alone would be a
    // good name.
    send(1001, u"logo");
    // Of the eight messages only the first name and the first existing path come through. The name
    // gains the import folder and the ending .svg.
    const std::vector<std::string> expected = {"import " + (home / "Import" / "logo.svg").string(),
                                               "openpath " + existing.string() + " 4"};
    EXPECT_EQ(w.calls, expected);
    COPYDATASTRUCT empty;
    empty.dwData = kCopyDataOpenPath;
    w.FilterMessage(DialogMessage{w.GetWindow(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&empty)});
    // 1 << 19 is 524,288 characters, a little over one megabyte with the closing zero. It is
    // terminated and plain, so its length alone must not get it refused.
    std::u16string huge(1 << 19, u'a');
    huge.push_back(0);
    COPYDATASTRUCT big;
    big.dwData = kCopyDataImportName;
    big.cbData = static_cast<DWORD>(huge.size() * 2);
    big.lpData = huge.data();
    w.FilterMessage(DialogMessage{w.GetWindow(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&big)});
    EXPECT_EQ(w.calls.size(), 3u) << "a long plain name is still a name";
}

TEST_F(WorkspaceTest, CommandLinesReachTheirOperation)
{
    const fs::path folder = TestFolder();
    for (const char* name : {"a.ZORP4", "a.zorp5", "a.svg", "b.hx4", "noextension"})
        WriteFileText(folder / name, "x");
    // A folder with a fitting ending. The entry exists, but it is no file, so it must be refused
    // like a missing one.
    fs::create_directories(folder / "art.svg");
    const FilePath import = PathOf(folder / "Import");
    auto p = [&](const char* name) { return PathOf(folder / name).GetString(); };
    struct Case {
        std::vector<std::u16string> arguments;
        CommandLineAction::Kind kind;
        std::string path;
    };
    // Endings are matched without regard to case (a.ZORP4 opens), but switches are not: /i imports
    // and /I does nothing. A bare path is checked at once, so a missing file is refused, while /o
    // passes a missing path on as it is.
    const Case cases[] = {
        {{p("a.ZORP4")}, CommandLineAction::OpenProject, (folder / "a.ZORP4").string()},
        {{p("b.hx4")}, CommandLineAction::OpenProject, (folder / "b.hx4").string()},
        {{p("a.zorp5")}, CommandLineAction::Refused, (folder / "a.zorp5").string()},
        {{p("a.svg")}, CommandLineAction::ImportFile, (folder / "a.svg").string()},
        {{p("gone.zorp4")}, CommandLineAction::Refused, (folder / "gone.zorp4").string()},
        {{p("gone.dxf")}, CommandLineAction::Refused, (folder / "gone.dxf").string()},
        {{p("art.svg")}, CommandLineAction::Refused, (folder / "art.svg").string()},
        {{p("noextension")}, CommandLineAction::Refused, (folder / "noextension").string()},
        {{u"/I", u"logo"}, CommandLineAction::Nothing, ""},
        {{u"/i", u"logo"}, CommandLineAction::ImportSvg, (folder / "Import" / "logo.svg").string()},
        {{u"/i", u"../logo"}, CommandLineAction::Nothing, ""},
        {{u"/i", u"a/b"}, CommandLineAction::Nothing, ""},
        {{u"/o", p("missing")}, CommandLineAction::OpenPath, (folder / "missing").string()},
        {{u"/x", u"logo"}, CommandLineAction::Nothing, ""},
        {{}, CommandLineAction::Nothing, ""},
    };
    for (const Case& c : cases) {
        CommandLineAction action = ReadCommandLine(c.arguments, import);
        EXPECT_EQ(action.kind, c.kind) << (c.arguments.empty() ? "" : Utf16ToUtf8(c.arguments.back()));
        if (c.kind != CommandLineAction::Nothing) {
            EXPECT_EQ(action.path.GetNativePath(), c.path);
        }
        // A refusal always has its reason to say, naming the path.
        EXPECT_EQ(action.reason != nullptr, c.kind == CommandLineAction::Refused);
        if (action.reason)
            EXPECT_NE(std::u16string(action.reason).find(u"%s"), std::u16string::npos);
    }
}

TEST_F(WorkspaceTest, BundleDefaults)
{
    struct Case {
        int bundle;
        bool firstRun;
        int32_t matX;
        int32_t units;
        double grid;
        int32_t simplify;
        int32_t largestWidth;
    };
    // An untouched copy of the preferences. Rows name its fields wherever a bundle must leave a
    // value alone.
    const CZR_NuboPreferences defaults;
    // Bundle 6 sets the mat and the units on later starts too, but the grid only on the first run.
    // Bundle 2 sets all three on the first run and none later. Bundle 3 changes nothing, and
    // bundles 1 and 2 also lower the largest mat.
    const Case cases[] = {
        {6, false, 1654, 1, defaults.user_grid_hdistance, defaults.simplify_thresh, 1200000},
        {6, true, 1654, 1, 3.937007874015748, defaults.simplify_thresh, 1200000},
        {1, true, defaults.last_mat_xu, 1, defaults.user_grid_hdistance, 10, 72050},
        {2, true, 1654, 1, 3.937007874015748, defaults.simplify_thresh, 72000},
        {2, false, defaults.last_mat_xu, defaults.last_mat_units, defaults.user_grid_hdistance,
         defaults.simplify_thresh, 72000},
        {3, true, defaults.last_mat_xu, defaults.last_mat_units, defaults.user_grid_hdistance, defaults.simplify_thresh,
         1200000},
    };
    for (const Case& c : cases) {
        CZR_NuboPreferences& prefs = GetNuboPreferences();
        prefs.ResetToDefaults();
        // A threshold set beforehand, so that a bundle that leaves it alone can be told from one
        // that writes a default into it.
        prefs.simplify_thresh = 3;
        SetLargestMatSize(1200000, 1200000);
        ApplyBundleDefaults(c.bundle, 1, c.firstRun);
        EXPECT_EQ(prefs.last_mat_xu, c.matX) << c.bundle << c.firstRun;
        EXPECT_EQ(prefs.last_mat_units, c.units) << c.bundle << c.firstRun;
        EXPECT_DOUBLE_EQ(prefs.user_grid_hdistance, c.grid) << c.bundle << c.firstRun;
        // A row that names the default means "left alone", and what is left is the 3 from above.
        // Bundle 1 is excepted because it really writes its value, 10.
        EXPECT_EQ(prefs.simplify_thresh, c.simplify == defaults.simplify_thresh && c.bundle != 1 ? 3 : c.simplify);
        EXPECT_EQ(GetLargestMatWidth(), c.largestWidth);
    }
    SetLargestMatSize(1200000, 1200000);
    GetNuboPreferences().ResetToDefaults();
}

TEST_F(WorkspaceTest, LanguageBundlesAreChosenByExactCode)
{
    const fs::path data = TestFolder();
    fs::create_directories(data / "lang" / "de");
    WriteFileText(data / "lang" / "de" / "strings.xml",
                  "<?xml version=\"1.0\"?><strings><string id=\"441\">Oberflaeche...</string></strings>");
    ScopedEnvironment dataDir("NUBOVANT_DATA_DIR", data.c_str());
    // True without a bundle loaded: a code that is not on the list means the built-in English
    // texts, and that counts as success.
    EXPECT_TRUE(SelectLanguageResources(u"fr"));
    EXPECT_FALSE(IsResourceLibraryLoaded()) << "fr is not a listed code";
    EXPECT_TRUE(SelectLanguageResources(u"DE"));
    EXPECT_TRUE(IsResourceLibraryLoaded());
    // The code is on the list but its bundle is missing. This is a real failure, and the language
    // in use must survive it, as the German text below shows.
    EXPECT_FALSE(SelectLanguageResources(u"IT")) << "no Italian bundle";
    std::u16string text;
    ASSERT_TRUE(FindStringTableEntry(441, text));
    EXPECT_EQ(text, u"Oberflaeche...") << "the German bundle stays";
    // Going back to a code that is not on the list also unloads the German bundle; the former
    // language does not linger.
    EXPECT_TRUE(SelectLanguageResources(u"XX"));
    EXPECT_FALSE(IsResourceLibraryLoaded());
    EXPECT_STREQ(reinterpret_cast<const char*>(LanguageCodeOfCommand(33424)), reinterpret_cast<const char*>(u"FR"));
}

TEST_F(WorkspaceTest, TheLogMarkerGivesAStartUpLogFromVersionToInitDone)
{
    // The markers are empty files; that they exist on the desktop is all that counts.
    WriteFileText(home / "Desktop" / "DoNuboLog.txt", "");
    WriteFileText(home / "Desktop" / "DoNuboReset.txt", "");
    // A value to recognise later. It would be lost if the reset went ahead in spite of the answer
    // No.
    GetNuboPreferences().auto_simplify_thresh = 77;
    headless->ScriptMessageBox(IDOK, u"NUBOLog.txt");
    headless->ScriptMessageBox(IDNO, u"default settings");
    Open();
    ASSERT_EQ(headless->MessageBoxTexts().size(), 2u);
    EXPECT_NE(headless->MessageBoxTexts()[0].find(u"NUBOLog.txt"), std::u16string::npos) << "the log comes first";
    EXPECT_NE(headless->MessageBoxTexts()[1].find(u"default settings"), std::u16string::npos);
    EXPECT_FALSE(fs::exists(home / "Desktop" / "DoNuboLog.txt"));
    EXPECT_FALSE(fs::exists(home / "Desktop" / "DoNuboReset.txt")) << "No still deletes the marker";
    EXPECT_EQ(GetNuboPreferences().auto_simplify_thresh, 77) << "No keeps the settings";
    const std::string log = FileText(home / "Desktop" / "NUBOLog.txt");
    // rfind with position 0 looks at the start only, so this asks whether the log begins with the
    // version line.
    EXPECT_EQ(log.rfind("NUBO 4;57\n", 0), 0u) << log;
    EXPECT_NE(log.find("\nQuickUI\n"), std::string::npos);
    EXPECT_NE(log.find("\nStatus Bar\n"), std::string::npos);
    EXPECT_LT(log.find("QuickUI"), log.find("Status Bar"));
    // Keeps the subtraction below from wrapping round on a shorter log. Ten is the length of "Init
    // Done" with its line end.
    ASSERT_GE(log.size(), 10u);
    EXPECT_EQ(log.substr(log.size() - 10), "Init Done\n");
    // The system line names the system as os-release does.
    const std::string release = FileText("/etc/os-release");
    const size_t at = release.find("PRETTY_NAME=");
    // A system without os-release, or without this entry, gives nothing to compare with, and the
    // check is left out.
    if (at != std::string::npos) {
        // 12 is the length of "PRETTY_NAME=". The value runs to the end of the line, and the
        // quotes around it, if there are some, are taken off below.
        std::string name = release.substr(at + 12, release.find('\n', at) - at - 12);
        if (name.size() >= 2 && name.front() == '"')
            name = name.substr(1, name.size() - 2);
        EXPECT_NE(log.find("System: " + name + ";"), std::string::npos) << log;
    }
    // The memory is the total that free(1) reports.
    if (FILE* free = popen("free -m 2>/dev/null", "r")) {
        char line[512];
        // Stays -1 when the program is missing or prints no memory line, and the comparison is
        // then skipped.
        long long total = -1;
        while (std::fgets(line, sizeof line, free))
            if (std::sscanf(line, "Mem: %lld", &total) == 1)
                break;
        pclose(free);
        if (total >= 0) {
            const size_t hw = log.find("\nHW: ");
            ASSERT_NE(hw, std::string::npos) << log;
            // The hit starts at the line end before "HW:", so one character is skipped to get the
            // line itself.
            const std::string hwLine = log.substr(hw + 1, log.find('\n', hw + 1) - hw - 1);
            // What follows the first comma and blank must be the total and nothing more, in the
            // same unit that free -m prints.
            EXPECT_EQ(hwLine.substr(hwLine.find(", ") + 2), std::to_string(total)) << hwLine;
        }
    }
}

TEST_F(WorkspaceTest, WithoutAMarkerNoLogIsWritten)
{
    Open();
    EXPECT_TRUE(headless->MessageBoxTexts().empty());
    EXPECT_FALSE(fs::exists(home / "Desktop" / "NUBOLog.txt"));
}

TEST_F(WorkspaceTest, FreshFoldersAreMadeButNotPalettesOrMats)
{
    Open();
    const CZR_NuboAppFolders& folders = CZR_NuboAppFolders::Get();
    EXPECT_TRUE(folders[CZR_NuboAppFolders::UserRoot].IsFolder());
    EXPECT_TRUE(folders[CZR_NuboAppFolders::MyProjects].IsFolder());
    EXPECT_TRUE(folders[CZR_NuboAppFolders::Presets].IsFolder());
    // These two folders are known to the program but are not made at the start. Code that uses
    // them has to expect that they are missing.
    EXPECT_FALSE(folders[CZR_NuboAppFolders::Palettes].Exists());
    EXPECT_FALSE(folders[CZR_NuboAppFolders::Mats].Exists());
}

TEST_F(WorkspaceTest, TheOrderlyCloseSavesTheMatAndClearsTheStartFlags)
{
    TwoUserCutters();
    RecordingWorkspace& w = Open();
    DialogMessage none;
    w.OnCommand(6601, none);
    w.OnCommand(32797, none);
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    // Both flags are raised after the start, so that the zeros read back later can only come from
    // the close.
    prefs.recover_crash = true;
    prefs.first_run = true;
    const int32_t matWidth = w.GetDocument()->GetMatWidth();
    FilePath own;
    ASSERT_TRUE(CZR_NuboWorkspaceUI::GetProcessAssetsFolder(own));
    const fs::path ownAssets = own.GetNativePath();
    // The folder of assets is named per running copy. This one lies beside it under another number
    // and stands for a second copy, whose files the close must not touch.
    const fs::path otherAssets = ownAssets.parent_path() / "99999999";
    fs::create_directories(ownAssets);
    fs::create_directories(otherAssets);
    WriteFileText(ownAssets / "mine.png", "x");
    WriteFileText(otherAssets / "theirs.png", "x");
    EXPECT_TRUE(w.OnCommand(32778, none)) << "Exit";
    EXPECT_FALSE(fs::exists(ownAssets / "mine.png"));
    EXPECT_TRUE(fs::exists(otherAssets / "theirs.png")) << "another copy's assets stay";
    fs::remove_all(otherAssets);
    // The window is gone after Exit, but the object still exists, as the fixture owns it.
    EXPECT_FALSE(IsWindow(w.GetWindow()));
    CZR_RegistryKey key;
    ASSERT_TRUE(key.CreateSettingsKey(nubo::reg::KEY_READ));
    // 99 is a value that the close never writes, so a 0 found afterwards must have been read from
    // the store.
    uint32_t value = 99;
    ASSERT_TRUE(key.ReadDword(u"first_run", value));
    EXPECT_EQ(value, 0u);
    ASSERT_TRUE(key.ReadDword(u"recover_crash", value));
    EXPECT_EQ(value, 0u);
    ASSERT_TRUE(key.ReadDword(u"last_mat_xu", value));
    // The way back of the conversion made at the start: the document's 24000 thousandths are
    // stored as 2400 hundredths.
    EXPECT_EQ(value, uint32_t(matWidth / 10));
    WideStringBuffer current;
    ASSERT_TRUE(key.ReadString(u"cutter_current", current));
    CZR_NuboCutterCatalogue* user = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kUserGroup);
    // The cutter is stored by the key of its brand and not by its position in the list.
    EXPECT_EQ(std::u16string(current.GetText()), std::u16string(user->cutters[1]->brand_key.GetText()));
    MSG message;
    // Also takes the message out of the queue, where it would end the message loop of a later
    // test.
    EXPECT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit message is posted";
}

TEST_F(WorkspaceTest, AnotherCopysMessagesArriveOverTheLocalSocket)
{
    RecordingWorkspace& w = Open();
    const std::string socket = (home / "copy.sock").string();
    ASSERT_TRUE(w.StartCopyDataServer(socket));
    {
        // Tried while the window's own server is listening. The attempt fails, and the first
        // server goes on working, as the deliveries below show.
        LocalMessageServer second;
        EXPECT_FALSE(second.Listen(socket)) << "a running copy's socket is not taken over";
    }
    const fs::path existing = home / "b.zorp4";
    WriteFileText(existing, "x");
    // Turns a text into the bytes of a message. The buffer starts as zeros, so the closing zero is
    // simply the two bytes that the copy leaves alone.
    auto utf16 = [](const std::u16string& text, bool terminate) {
        std::vector<uint8_t> bytes((text.size() + (terminate ? 1 : 0)) * 2, 0);
        std::memcpy(bytes.data(), text.data(), text.size() * 2);
        return bytes;
    };
    // The other copy is another process: its send must not wait for this thread to read.
    auto deliver = [&](uint32_t kind, const std::vector<uint8_t>& bytes) {
        std::atomic<bool> sent{false};
        std::thread sender([&] { sent = SendLocalMessage(socket, kind, bytes.data(), bytes.size()); });
        // This thread is the receiver, so it has to keep pumping while the other one sends. It
        // gives up after 50 rounds of 10 ms, so a lost message does not spin here for ever.
        for (int i = 0; i < 50 && !sent; ++i) {
            PumpMessagesUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The sender can be done before the window has read its message, so the queue is pumped
        // once more after the join. Without that the checks could come too early.
        sender.join();
        PumpMessagesUntilIdle();
    };
    deliver(kCopyDataOpenPath, utf16(PathOf(existing).GetString(), true));
    deliver(kCopyDataOpenPath, utf16(PathOf(home / "missing.zorp4").GetString(), true));
    deliver(kCopyDataImportName, utf16(u"../logo", true));
    deliver(kCopyDataImportName, {});
    // "logo" with its zero has 10 bytes; one is taken away, and 9 bytes cannot be whole UTF-16
    // characters.
    std::vector<uint8_t> odd = utf16(u"logo", true);
    odd.pop_back();
    deliver(kCopyDataImportName, odd);
    // Larger than a message may be: refused without reading on for ever.
    std::vector<uint8_t> huge(kMaxLocalMessage, 'a');
    deliver(kCopyDataImportName, huge);
    // Only the first delivery counts. The others were refused one by one without stopping the
    // server, which serves the next deliveries as before.
    EXPECT_EQ(w.calls, std::vector<std::string>{"openpath " + existing.string() + " 4"});

    // socat as the other copy: kind 1002 and the path, as bytes on the socket.
    if (RunProgram({"socat", "-V"}) == 0) {
        const fs::path message = home / "message.bin";
        // The kind comes first, as four bytes with the lowest in front: 0xEA + 3 * 256 = 234 + 768
        // = 1002. The length is given because the zero bytes would otherwise end the string early.
        std::string bytes = std::string("\xEA\x03\x00\x00", 4);
        const std::vector<uint8_t> path = utf16(PathOf(existing).GetString(), true);
        bytes.append(reinterpret_cast<const char*>(path.data()), path.size());
        WriteFileText(message, bytes);
        w.calls.clear();
        int status = -1;
        std::thread peer([&] {
            status = RunProgram({"socat", "-u", "OPEN:" + message.string(), "UNIX-CONNECT:" + socket});
        });
        // Ends as soon as the call has arrived, or after 100 rounds. `status` is written by the
        // other thread and is read only after the join.
        for (int i = 0; i < 100 && w.calls.empty(); ++i) {
            PumpMessagesUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        peer.join();
        EXPECT_EQ(status, 0);
        EXPECT_EQ(w.calls, std::vector<std::string>{"openpath " + existing.string() + " 4"});
    }

    // A second start's command line goes over as the program sends it: the project to open (its
    // whole path), the import name; nothing to hand over sends nothing.
    auto handOver = [&](const std::vector<std::u16string>& arguments) {
        const CommandLineAction action = ReadCommandLine(arguments, PathOf(home / "Import"));
        std::atomic<bool> sent{false};
        std::thread sender([&] { sent = HandOverToRunningCopy(action, socket); });
        for (int i = 0; i < 50 && !sent; ++i) {
            PumpMessagesUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        sender.join();
        PumpMessagesUntilIdle();
        return sent.load();
    };
    w.calls.clear();
    EXPECT_TRUE(handOver({PathOf(existing).GetString()}));
    EXPECT_EQ(w.calls, std::vector<std::string>{"openpath " + existing.string() + " 4"});
    EXPECT_FALSE(handOver({})) << "a start without a file is a start of its own";
    EXPECT_FALSE(handOver({PathOf(home / "gone.zorp4").GetString()})) << "a refused path is said by the new start";
    w.StopCopyDataServer();
    // Stopping the server also removes its socket file, so a later start does not find a socket
    // that nobody listens on.
    EXPECT_FALSE(fs::exists(socket));
    const CommandLineAction alone = ReadCommandLine({PathOf(existing).GetString()}, PathOf(home / "Import"));
    // Needs no second thread: with no server there, the call fails at once and waits for nobody.
    EXPECT_FALSE(HandOverToRunningCopy(alone, socket)) << "no copy running: nobody takes it";
}

TEST(LocalMessageSocket, PeersOfAnotherUserAreRefused)
{
    const fs::path folder = TestFolder();
    const std::string socket = (folder / "peer.sock").string();
    LocalMessageServer server;
    ASSERT_TRUE(server.Listen(socket));
    // Allows only a user id other than this process's own, which makes the test's own connection
    // that of a stranger.
    server.SetAllowedUser(getuid() + 1);
    // Sending succeeds all the same: the message waits in the socket, and the user is checked only
    // when it is received. Two bytes fit in the socket's buffer, so sending and receiving can
    // share one thread.
    ASSERT_TRUE(SendLocalMessage(socket, 1002, "ab", 2));
    uint32_t kind = 0;
    std::vector<uint8_t> data;
    std::string reason;
    EXPECT_FALSE(server.Receive(kind, data, &reason));
    EXPECT_EQ(reason, "another user's peer");
    server.SetAllowedUser(getuid());
    ASSERT_TRUE(SendLocalMessage(socket, 1002, "ab", 2));
    EXPECT_TRUE(server.Receive(kind, data, &reason));
    EXPECT_EQ(kind, 1002u);
    EXPECT_EQ(data.size(), 2u);
    // With no connection waiting, Receive returns false at once instead of blocking.
    EXPECT_FALSE(server.Receive(kind, data, &reason)) << "nothing waiting";
    // Something that is not a socket is never replaced.
    WriteFileText(folder / "file.sock", "keep");
    LocalMessageServer other;
    EXPECT_FALSE(other.Listen((folder / "file.sock").string()));
    // The refused Listen must also leave the content of the file as it was.
    EXPECT_EQ(ReadFileText(folder / "file.sock"), "keep");
}

TEST_F(WorkspaceTest, DamagedStartUpFilesStartCleanly)
{
    // A damaged install configuration and a huge installer language file: the program starts in
    // English without bundle defaults, and the one-shot file is gone.
    const fs::path data = TestFolder();
    // The text breaks off in the middle of an attribute. The bundle number before the break is
    // readable, but a file that does not parse must not be used in part.
    WriteFileText(data / "Installer.xml", "<?xml version=\"1.0\"?><root><nubo_install bundle=\"6\" units=");
    ScopedEnvironment dataDir("NUBOVANT_DATA_DIR", data.c_str());
    // The program's own start sets the catalogue up, so the one from SetUp is taken down first.
    // Otherwise the checks for the groups would prove nothing.
    StopCutterCatalogue();
    // The language file must be in place before the start, so the folders are laid out by hand to
    // learn where it belongs.
    CZR_NuboAppFolders::Get().SetStandardLayout();
    const FilePath& common = CZR_NuboAppFolders::Get()[CZR_NuboAppFolders::CommonRoot];
    ASSERT_FALSE(common.IsEmpty());
    const fs::path setup = fs::path(common.GetNativePath()) / "Setup";
    fs::create_directories(setup);
    // 10 << 20 bytes, ten megabytes, where a short language code is expected. It must not be taken
    // for a language, and the file is still deleted.
    WriteFileText(setup / "Setup_Lang.xml", std::string(10 << 20, 'F'));
    const int32_t largest = GetLargestMatWidth();
    EXPECT_TRUE(CZR_NuboAppInit(u""));
    EXPECT_FALSE(fs::exists(setup / "Setup_Lang.xml"));
    EXPECT_FALSE(IsResourceLibraryLoaded());
    EXPECT_EQ(GetLargestMatWidth(), largest);
    EXPECT_TRUE(CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup));
    EXPECT_TRUE(CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kUserGroup));
    CZR_NuboAppExit();
    EXPECT_FALSE(CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup));
}

// A stored language whose translation is not installed: the start says so once and the program
// starts in English, keeping the code; a stored English start says nothing.
TEST_F(WorkspaceTest, AStoredLanguageWithoutItsTranslationStartsInEnglishAndSaysSo)
{
    const fs::path data = TestFolder() / "no-bundles";
    fs::create_directories(data);
    ScopedEnvironment dataDir("NUBOVANT_DATA_DIR", data.c_str());
    struct Case {
        const char16_t* stored;
        size_t boxes;
    };
    // An installed-language code without a bundle gives one box. The empty code stands for English
    // and gives none.
    const Case cases[] = {{u"IT", 1}, {u"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.stored));
        {
            // In a block of its own, so that the key is closed before the start reads the store.
            CZR_RegistryKey key;
            ASSERT_TRUE(key.CreateSettingsKey(nubo::reg::KEY_WRITE));
            ASSERT_TRUE(key.WriteString(u"lang_code", c.stored));
        }
        StopCutterCatalogue();
        // The list of boxes grows over the whole test, so each row compares with the count from
        // just before its own start.
        const size_t before = headless->MessageBoxTexts().size();
        if (c.boxes)
            headless->ScriptMessageBox(IDOK, u"The program stays in English.");
        EXPECT_TRUE(CZR_NuboAppInit(u""));
        ASSERT_EQ(headless->MessageBoxTexts().size(), before + c.boxes);
        if (c.boxes) {
            EXPECT_NE(headless->MessageBoxTexts().back().find(u"(IT)"), std::u16string::npos);
        }
        EXPECT_EQ(headless->PendingScripts(), 0u);
        EXPECT_FALSE(IsResourceLibraryLoaded());
        // The stored code is not replaced by English, so the language comes back once its
        // translation is installed.
        EXPECT_EQ(std::u16string(GetNuboPreferences().lang_code.GetText()), c.stored);
        CZR_NuboAppExit();
    }
}

// A settings store that cannot be used (its folder cannot be made) is said once at start, with
// what is not kept; a usable one says nothing.
TEST_F(WorkspaceTest, AnUnusableSettingsStoreIsSaidAtStart)
{
    const fs::path data = TestFolder() / "no-bundles";
    fs::create_directories(data);
    ScopedEnvironment dataDir("NUBOVANT_DATA_DIR", data.c_str());
    // A plain file where the settings folder should be: no folder can be made inside it, whatever
    // rights the user running the test has.
    const fs::path blocked = TestFolder() / "config-file";
    WriteFileText(blocked, "not a folder");
    {
        ScopedEnvironment config("XDG_CONFIG_HOME", blocked.c_str());
        // The store is kept once it has been opened. Without the reset it would go on using the
        // folder from SetUp and never notice the new variable.
        nubo::reg::Store::ResetDefault();
        StopCutterCatalogue();
        const size_t before = headless->MessageBoxTexts().size();
        headless->ScriptMessageBox(IDOK, u"cannot be used");
        EXPECT_TRUE(CZR_NuboAppInit(u""));
        ASSERT_EQ(headless->MessageBoxTexts().size(), before + 1);
        const std::u16string said = headless->MessageBoxTexts().back();
        EXPECT_NE(said.find(u"nothing changed in this session is kept"), std::u16string::npos) << Utf16ToUtf8(said);
        EXPECT_EQ(headless->PendingScripts(), 0u);
        CZR_NuboAppExit();
    }
    // The variable has its former value again after the block, but the store still remembers the
    // unusable place until it is reset once more.
    nubo::reg::Store::ResetDefault();
    StopCutterCatalogue();
    const size_t before = headless->MessageBoxTexts().size();
    EXPECT_TRUE(CZR_NuboAppInit(u""));
    EXPECT_EQ(headless->MessageBoxTexts().size(), before) << "a usable store says nothing";
    CZR_NuboAppExit();
}

TEST_F(WorkspaceTest, StartUpGivesTheBrandsTheirDrivers)
{
    std::unique_ptr<CZR_NuboCutter> roland = CreateBrand("Roland");
    ASSERT_TRUE(roland);
    // Takes the maker of this kind away, so that the starting point is known: the cutter exists
    // but has no driver. Another test in the same process may have installed one.
    InstallCutterDeviceMaker(roland->kind, nullptr);
    EXPECT_EQ(std::unique_ptr<CZR_NuboDevice>(roland->CreateDevice()), nullptr);
    StopCutterCatalogue();
    EXPECT_TRUE(CZR_NuboAppInit(u""));
    // The same cutter object now gets a device. The maker is thus looked up by kind at the moment
    // of the call and not stored when the cutter is created.
    std::unique_ptr<CZR_NuboDevice> device(roland->CreateDevice());
    EXPECT_NE(device, nullptr);
    CZR_NuboAppExit();
}

TEST_F(WorkspaceTest, TheWindowLoadsTheProgramsStonesOnceAndTheExitFreesThem)
{
    const fs::path data = TestFolder();
    fs::create_directories(data / "Rhinestones");
    WriteFileText(data / "Rhinestones" / "Round.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" "
                                                      "height=\"10\"><circle cx=\"5\" cy=\"5\" r=\"5\"/></svg>");
    // A file that cannot be parsed is left out and does not stop the others from loading, so the
    // set holds one stone.
    WriteFileText(data / "Rhinestones" / "broken.svg", "<svg");
    ScopedEnvironment dataDir("NUBOVANT_DATA_DIR", data.c_str());
    // The sets are shared by the whole process and are loaded only once. A set left from an
    // earlier test would keep this folder from being read.
    CZR_NuboRhinestoneLibrary::FreeRhinestoneSets();
    Open();
    CZR_NuboRhinestoneSet* set = CZR_NuboRhinestoneLibrary::GetUserRhinestoneSet();
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->stones.size(), 1u);
    EXPECT_NE(CZR_NuboRhinestoneLibrary::FindStone(set, u"Round.svg"), nullptr);
    // A second load keeps the set as it is.
    WriteFileText(data / "Rhinestones" / "Square.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect "
                                                       "width=\"4\" height=\"4\"/></svg>");
    // The new file is not picked up: the pointer and the count stay the same, so stones held
    // elsewhere remain valid. A fresh load needs the sets to be freed first.
    workspace->LoadLibraries(nullptr);
    EXPECT_EQ(CZR_NuboRhinestoneLibrary::GetUserRhinestoneSet(), set);
    EXPECT_EQ(set->stones.size(), 1u);
    // The window is closed before the program's exit frees the sets it was using.
    workspace.reset();
    CZR_NuboAppExit();
    EXPECT_EQ(CZR_NuboRhinestoneLibrary::GetUserRhinestoneSet(), nullptr);
}

namespace {

// Stores the address where the version check looks for its server. It goes through the settings
// store, so it has to be called before the check is run.
void SetUpdateAddress(const std::u16string& address)
{
    CZR_RegistryKey key;
    ASSERT_TRUE(key.CreateSettingsKey(nubo::reg::KEY_WRITE));
    ASSERT_TRUE(key.WriteString(CZR_NuboVersionCheck::kAddressValue, address.c_str()));
}

} // namespace

TEST_F(WorkspaceTest, TheVersionCheckTellsOfANewerMinorVersionOnly)
{
    {
        StartupVersionCheck unset;
        EXPECT_FALSE(unset.Run(5000)) << "no server named: nobody is asked";
    }
    LocalHttpServer server(home / "www");
    if (!server.IsRunning())
        GTEST_SKIP() << "python3 cannot serve the version";
    SetUpdateAddress(server.WideUrl("/"));
    const struct {
        const char* answer;
        // Measured against the program's own 4.57: only a higher second number under the same
        // first one is announced. 5.10 is newer but has another first number, and anything that is
        // no version is passed over in silence.
        bool notice;
    } cases[] = {{"4.58", true}, {"5.10", false}, {"4.57", false}, {"garbage", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        WriteFileText(server.Folder() / "version.txt", c.answer);
        // Boxes add up over the rows, so only the difference tells what this answer caused.
        const size_t shown = headless->MessageBoxTexts().size();
        if (c.notice)
            headless->ScriptMessageBoxForString(171, IDOK);
        StartupVersionCheck check;
        EXPECT_EQ(check.Run(20000), c.notice);
        ASSERT_EQ(headless->MessageBoxTexts().size(), shown + (c.notice ? 1 : 0));
        if (c.notice) {
            // Comparing with the string table, and not with a written-out sentence, keeps the test
            // valid when the wording changes.
            EXPECT_EQ(headless->MessageBoxTexts().back(), WideStringBuffer(171u).GetText());
        }
    }
}

TEST_F(WorkspaceTest, AServerThatNeverAnswersHoldsTheStartOnlyBriefly)
{
    // A listener that never accepts: the connection opens, the answer never comes.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The address was zeroed, so its port is 0 and the system picks a free one. getsockname below
    // reads which one it was.
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    // Widened character by character, which is enough because the address holds only ASCII.
    SetUpdateAddress(std::u16string(url.begin(), url.end()));
    const size_t shown = headless->MessageBoxTexts().size();
    {
        StartupVersionCheck check;
        // The limit is small, so the call gives up while the request is still open and reports no
        // newer version.
        EXPECT_FALSE(check.Run(200));
        EXPECT_EQ(headless->MessageBoxTexts().size(), shown);
        close(listener); // the waiting request ends with the connection reset
    }
    // Checked again after the block, because the broken request ends only then. A late failure
    // must not bring up a box either.
    EXPECT_EQ(headless->MessageBoxTexts().size(), shown);
}

TEST_F(WorkspaceTest, RecentProjectsFillTheirMenuOpenAndComeBackAfterAClose)
{
    const fs::path folder = TestFolder();
    WriteFileText(folder / "a.zorp4", "a");
    WriteFileText(folder / "b.zorp4", "b");
    {
        RecordingWorkspace& w = Open();
        EXPECT_EQ(GetMenuItemCount(w.GetRecentProjectsMenu().GetMenu()), 0);
        HMENU file = GetSubMenu(w.GetMenuBar(), 0);
        EXPECT_EQ(GetSubMenu(file, 2), w.GetRecentProjectsMenu().GetMenu()) << "under File > Recent Projects";
        w.AddRecentProject(PathOf(folder / "a.zorp4"));
        w.AddRecentProject(PathOf(folder / "b.zorp4"));
        w.AddRecentProject(PathOf(folder / "a.zorp4")); // the same project moves to the front
        HMENU recent = w.GetRecentProjectsMenu().GetMenu();
        // Three additions leave two items: the repeated project moves to the front instead of
        // appearing twice, which gives a, b.
        ASSERT_EQ(GetMenuItemCount(recent), 2);
        EXPECT_EQ(GetMenuItemID(recent, 0), 5000u);
        EXPECT_EQ(GetMenuItemID(recent, 1), 5001u);
        DialogMessage none;
        // Commands count from 5000 in the order of the menu, so 5001 is the second project, b.
        // With two entries 5002 is already out of range.
        EXPECT_TRUE(w.OnCommand(5001, none));
        EXPECT_FALSE(w.OnCommand(5002, none)) << "past the list";
        ASSERT_EQ(w.calls.size(), 1u);
        EXPECT_EQ(w.calls[0], "openpath " + (folder / "b.zorp4").string() + " 4");
        EXPECT_TRUE(w.OnCommand(32778, none)) << "Exit saves the list";
    }
    // The next start reads the list back in the same order; a project that has gone is left out.
    fs::remove(folder / "b.zorp4");
    // Clears the list held in memory first; what the next window shows can then only have come
    // from the store.
    GetNuboPreferences().ResetToDefaults();
    GetNuboPreferences().LoadFromRegistry();
    RecordingWorkspace& again = Open();
    ASSERT_EQ(again.GetRecentProjects().GetCount(), 1u);
    EXPECT_EQ(again.GetRecentProjects().GetAt(0)->GetNativePath(), (folder / "a.zorp4").string());
    EXPECT_EQ(GetMenuItemCount(again.GetRecentProjectsMenu().GetMenu()), 1);
    MSG message;
    // Exit has posted a quit message, which is taken out here so that it does not end the loop of
    // a test that runs later.
    PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

} // namespace unity_WorkspaceTest
