// The main window's projects headless: the save question and its answers, opening and saving
// project files (refused files keep the window as it was), the names Save offers, dropped files
// and placing objects on the page.

#include "canvas/NuboCanvasHost.h"
#include "canvas/NuboControlMatUI.h"
#include "core/AppFolders.h"
#include "core/TextConversion.h"
#include "cutui/NuboCustomSizeDialogs.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/MatPreset.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "geometry/path/PathBox.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "project/NuboZorpReader.h"
#include "project/undo/NuboUndo.h"
#include "platform/fonts/FontMatch.h"
#include "platform/window/Clipboard.h"
#include "platform/window/WindowHelpers.h"
#include "tests/support/RegularFileCases.h"
#include "ui/framework/FileDialog.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/controls/Clipboard.h"
#include "ui/framework/Dialog.h"
#include "platform/window/MessageBox.h"
#include "platform/window/MessageLoop.h"
#include "workspace/NuboStatusBarUI.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>

namespace unity_WorkspaceProjectsTest {

using namespace uitest;
namespace fs = std::filesystem;

namespace {

// The main window with the names its save chooser proposes recorded.
class ProjectWindow : public CZR_NuboWorkspaceDialog {
public:
    // Records the proposed name, then runs the real chooser, so scripted answers still apply. The
    // saving code reaches this through the virtual call, which lets a test see both that a chooser
    // came up and what it proposed. The name is copied into a string, so it may not be null.
    bool ChooseProjectToSave(const char16_t* defaultName, const char16_t* defaultExtension) override
    {
        offered.push_back(defaultName);
        return CZR_NuboWorkspaceDialog::ChooseProjectToSave(defaultName, defaultExtension);
    }
    // One entry for each save chooser shown, in order. A size that does not grow during a save
    // proves that the file was written in place.
    std::vector<std::u16string> offered;
};

// Makes an object of one closed rectangle, in path units, with the edges given as left, top,
// right, bottom. The caller owns it until it is moved into a page.
std::unique_ptr<CZR_NuboObject> Rectangle(double left, double top, double right, double bottom)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->OwnPathList().AddRectangle(ShapeRect{left, top, right, bottom});
    return shape;
}

// Counts the objects directly under the root of the current page; other pages do not count. No
// document, no current page and no root give 0 too, so 0 alone does not prove that an empty page
// exists.
size_t LayerCount(CZR_NuboDocument* document)
{
    CZR_NuboPage* page = document ? document->GetCurrentPage() : nullptr;
    return page && page->GetRoot() ? page->GetRoot()->GetChildCount() : 0;
}

// Reads the file whole and untranslated, so that two results can be compared byte by byte. A file
// that cannot be opened gives an empty string, not an error.
std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Chooser scripts take UTF-16 while paths here are UTF-8 bytes, so the path is converted, not
// widened character by character.
std::u16string U16(const fs::path& path)
{
    return Utf8ToUtf16(path.string());
}

// Gives each test a fresh main window whose settings live in the test's own folder. Tests queue
// their answers on headless before calling the window, because choosers and message boxes run
// inside the call that opens them.
class WorkspaceProjectsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        home = TestFolder();
        fs::create_directories(home / "config");
        // The variable has to be set before the window is made, so that settings looked up through
        // it come from the test folder. The scoped object stays in the member vector and therefore
        // lasts until the fixture itself is destroyed, after TearDown.
        environment.push_back(std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", (home / "config").c_str()));
        GetNuboPreferences().ResetToDefaults();
        // The catalogue outlives a single window, so it is started just when its group is not
        // there yet; TearDown stops it again.
        if (!CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup))
            StartCutterCatalogue(PathOf(home / "plugins"));
        window = std::make_unique<ProjectWindow>();
        // A fatal failure here makes the test framework skip the test body, so the tests may use
        // window without checking it.
        ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
    }

    void TearDown() override
    {
        // The window goes first, while the cutter catalogue it was created with is still running.
        window.reset();
        StopCutterCatalogue();
        MSG message;
        // A window that exited can leave a quit message in the queue, and the next test's message
        // loop would end at once on reading it. The filter names WM_QUIT at both ends, so other
        // messages stay untouched.
        PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        UiTest::TearDown();
    }

    // A modified document of n rectangles, saved nowhere yet.
    void Draw(int n)
    {
        // Rectangle i covers x from i * 20 to i * 20 + 10: for n = 3 that is 0-10, 20-30 and
        // 40-50, with gaps of 10. A second call starts at 0 again, on top of the earlier shapes,
        // and adds n more layers.
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(window->AddObjectToPage(Rectangle(i * 20, 0, i * 20 + 10, 10), 0, 0, 0));
    }

    // Saves the window's document through Save As to path.
    bool SaveAs(const fs::path& path)
    {
        // The answer is queued first because SaveProjectAs does not return until the chooser is
        // done. The call also adds one entry to window->offered, which tests that count entries
        // must allow for.
        headless->ScriptChooser(u"save", {U16(path)});
        return window->SaveProjectAs();
    }

    std::u16string Title()
    {
        // The zeroed buffer makes a failed read an empty title. Titles are cut at 255 characters,
        // which the short names used here do not reach.
        char16_t text[256] = {};
        GetWindowTextW(window->GetWindow(), text, 256);
        return text;
    }

    fs::path home;
    // Destroyed after window, since members go in reverse order of declaration.
    std::vector<std::unique_ptr<ScopedEnvironment>> environment;
    std::unique_ptr<ProjectWindow> window;
};

} // namespace

// Runs one pending action, a new project, through the possible answers and checks what became of
// the question, the document and the file.
TEST_F(WorkspaceProjectsTest, TheSaveQuestionFollowsItsAnswer)
{
    const fs::path folder = TestFolder();
    struct Case {
        int answer;
        bool saveFails;
        // What GetAnswerState reports afterwards: in these rows 2 after Cancel, 1 when the action
        // went ahead and 7 when the save failed.
        int answerState;
        bool newDocument; // the pending "new project" ran
        bool saved;
    };
    const Case cases[] = {
        {IDCANCEL, false, 2, false, false},
        {IDNO, false, 1, true, false},
        {IDYES, false, 1, true, true},
        {IDYES, true, 7, false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        // Each row has its own file (q0.vkq4, q1.vkq4 and so on), so a file that exists afterwards
        // can only come from that row's save.
        const fs::path path = folder / ("q" + std::to_string(n++) + ".vkq4");
        // The Cancel and failed-save rows leave a changed document behind. NewDocument replaces it
        // without the question, which belongs to RequestDocumentAction, so no answer is queued
        // here.
        window->NewDocument();
        Draw(2);
        ASSERT_TRUE(window->IsDocumentModified());
        // The list of texts grows over the whole test, so a row looks at the difference. The later
        // check allows more than one new box because a failed save adds its own error after the
        // question.
        const size_t boxes = headless->MessageBoxTexts().size();
        // String 145 is the question asked before a new project; opening uses 146 and exiting 147
        // in the tests below.
        headless->ScriptMessageBoxForString(145, c.answer);
        if (c.answer == IDYES) {
            // A save that fails writes into a folder that is not there.
            headless->ScriptChooser(u"save", {U16(c.saveFails ? folder / "missing" / "x.vkq4" : path)});
            if (c.saveFails)
                headless->ScriptMessageBox(IDOK, u"Unable to write");
        }
        // The result tells whether the question was shown, not whether the action ran: it is true
        // for Cancel and for a failed save too. Whether the action ran is read from the answer
        // state and the document.
        EXPECT_TRUE(window->RequestDocumentAction(4, nullptr, 0)) << "the question was shown";
        EXPECT_GE(headless->MessageBoxTexts().size(), boxes + 1);
        EXPECT_EQ(window->GetAnswerState(), c.answerState);
        // The two drawn rectangles remain when the action was held back; the new project that
        // replaces them has none.
        EXPECT_EQ(LayerCount(window->GetDocument()), c.newDocument ? 0u : 2u);
        EXPECT_EQ(window->IsDocumentModified(), !c.newDocument);
        EXPECT_EQ(fs::exists(path), c.saved);
    }
    // Unmodified: no question, the action runs at once.
    window->NewDocument();
    const size_t boxes = headless->MessageBoxTexts().size();
    EXPECT_FALSE(window->RequestDocumentAction(4, nullptr, 0));
    EXPECT_EQ(headless->MessageBoxTexts().size(), boxes);
    EXPECT_EQ(window->GetAnswerState(), 1);
}

TEST_F(WorkspaceProjectsTest, TheSaveQuestionNamesWhatFollowsAndEnterSaves)
{
    struct Case {
        int action;
        const char16_t* text;
    };
    // The row for action 3 has to stay last: it destroys the window, and the other rows still need
    // it for NewDocument and Draw.
    const Case cases[] = {
        {4, u"Save changes before starting a new project?"},
        {2, u"Save changes before opening another project?"},
        {6, u"Save changes before closing?"},
        {3, u"Save changes before exiting?"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        const fs::path path = TestFolder() / ("enter" + std::to_string(n++) + ".vkq4");
        window->NewDocument();
        Draw(1);
        std::u16string text;
        int defaultButton = 0;
        // The question blocks inside RequestDocumentAction, so the step is queued beforehand and
        // runs from the box's own message loop. It reads the text and the default button, then
        // presses Enter to end the box. The locals it captures by reference are still alive, since
        // the call returns within the same round.
        headless->QueueIdleStep([&] {
            HWND box = GetActiveWindow();
            text = GetWindowTextString(GetDlgItem(box, kMessageBoxTextId));
            // DM_GETDEFID puts the button's id in the low word and a flag in the high word, so the
            // high word has to be dropped before comparing with IDYES.
            defaultButton = LOWORD(SendMessageW(box, DM_GETDEFID, 0, 0));
            headless->PressKey(VK_RETURN);
        });
        // The document has no file yet, so the Yes given by Enter leads on to the save chooser,
        // which needs this answer.
        headless->ScriptChooser(u"save", {U16(path)});
        // Action 2 needs a project to open. The path is the one the save is about to write, so the
        // file exists by the time it is opened; the other actions get null.
        const FilePath other = PathOf(path);
        EXPECT_TRUE(window->RequestDocumentAction(c.action, c.action == 2 ? &other : nullptr, 0));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(defaultButton, IDYES);
        EXPECT_TRUE(fs::exists(path)) << "Enter saved";
    }
    EXPECT_FALSE(IsWindow(window->GetWindow())) << "the last one exits";
}

TEST_F(WorkspaceProjectsTest, ExitWithAFailedSaveKeepsTheWindow)
{
    Draw(1);
    // Three answers are used up in order: Yes to the exit question, a folder that does not exist
    // in the save chooser, and OK to the error this causes.
    headless->ScriptMessageBoxForString(147, IDYES);
    headless->ScriptChooser(u"save", {U16(TestFolder() / "missing" / "x.vkq4")});
    headless->ScriptMessageBox(IDOK, u"Unable to write");
    DialogMessage none;
    // Command 32778 is the exit command. It is sent twice: the failed save must stop the first
    // run, while No lets the second one destroy the window.
    window->OnCommand(32778, none);
    EXPECT_TRUE(IsWindow(window->GetWindow())) << "still running";
    EXPECT_EQ(window->GetAnswerState(), 7);
    // No closes at once.
    headless->ScriptMessageBoxForString(147, IDNO);
    window->OnCommand(32778, none);
    EXPECT_FALSE(IsWindow(window->GetWindow()));
}

TEST_F(WorkspaceProjectsTest, SaveOpenAndTheModifiedState)
{
    const fs::path path = TestFolder() / "a.vkq4";
    Draw(3);
    ASSERT_TRUE(SaveAs(path));
    EXPECT_FALSE(window->IsDocumentModified());
    // The title shows the file's name without its extension, behind the program's prefix.
    EXPECT_EQ(Title(), u"Nubovant: a");
    ASSERT_GE(window->GetRecentProjects().GetCount(), 1u);
    EXPECT_EQ(window->GetRecentProjects().GetAt(0)->GetNativePath(), path.string());
    // Saved in place: no chooser, no temporary file beside it.
    Draw(1);
    EXPECT_TRUE(window->IsDocumentModified());
    EXPECT_TRUE(window->SaveProject());
    // The one entry comes from the SaveAs above. A second one would mean that Save had asked for a
    // name although the document already had a file.
    EXPECT_TRUE(window->offered.size() == 1u) << "Save wrote in place";
    EXPECT_FALSE(window->IsDocumentModified());
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(path.parent_path()))
        ++files;
    EXPECT_EQ(files, 1u);

    window->NewDocument();
    EXPECT_EQ(Title(), u"Nubovant: Untitled");
    ASSERT_TRUE(window->OpenPath(PathOf(path), 4));
    // Three rectangles from the first save and one from the save in place: the file holds the
    // later state.
    EXPECT_EQ(LayerCount(window->GetDocument()), 4u);
    EXPECT_EQ(Title(), u"Nubovant: a");
    EXPECT_FALSE(window->IsDocumentModified());

    // Inserting keeps title, path and recent list, and adds the layers.
    const size_t recent = window->GetRecentProjects().GetCount();
    // Mode 2 inserts into the open document, while the tests below pass 0 to replace it. The same
    // file is read twice here, so its 4 layers come on top of the 4 already shown and give 8.
    ASSERT_TRUE(window->OpenProjectFile(PathOf(path), 2));
    EXPECT_EQ(LayerCount(window->GetDocument()), 8u);
    EXPECT_EQ(Title(), u"Nubovant: a");
    EXPECT_EQ(window->GetDocument()->GetFilePath().GetNativePath(), path.string());
    EXPECT_EQ(window->GetRecentProjects().GetCount(), recent);
}

// Pages read from a project or added by the user move the page names on; a new project starts
// them again: its first page is "Page 1" after every New, however often.
TEST_F(WorkspaceProjectsTest, ANewProjectsFirstPageIsPage1)
{
    const fs::path path = TestFolder() / "pages.vkq4";
    // The project ends up with three pages, so opening it moves the page counter past the names a
    // new project needs.
    window->GetDocument()->AddPage(true);
    window->GetDocument()->AddPage(true);
    Draw(1);
    ASSERT_TRUE(SaveAs(path));
    // Several rounds are run because a counter that was merely reduced, not started again, could
    // still give the right name once.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(window->OpenPath(PathOf(path), 4));
        window->GetDocument()->AddPage(true);
        ASSERT_TRUE(window->NewDocument());
        ASSERT_NE(window->GetDocument()->GetCurrentPage(), nullptr);
        EXPECT_EQ(std::u16string(window->GetDocument()->GetCurrentPage()->GetName().GetText()), u"Page 1");
        // The second page shows that counting restarts, and not just that the first page gets a
        // fixed name.
        window->GetDocument()->AddPage(true);
        EXPECT_EQ(std::u16string(window->GetDocument()->GetPage(1)->GetName().GetText()), u"Page 2");
    }
}

// Covers the names proposed by the save chooser: a project with the older extension is not
// overwritten by Save, and Save As proposes the present name unless that name is too long.
TEST_F(WorkspaceProjectsTest, SaveOffersANewNameWhereItMayNotWriteInPlace)
{
    const fs::path folder = TestFolder();
    const std::string longName = std::string(26, 'n') + ".vkq4"; // 31 characters
    struct Case {
        std::string name;
        // True runs Save As and false runs plain Save. For old.zorp3 plain Save has to open the
        // chooser by itself.
        bool saveAs;
        // The 10 characters of short.vkq4 are offered again, while the 31 of the long name give
        // way to the default name.
        std::u16string offered;
    };
    const Case cases[] = {
        {"old.zorp3", false, u"Untitled.vkq4"},
        {"short.vkq4", true, u"short.vkq4"},
        {longName, true, u"Untitled.vkq4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = folder / c.name;
        // Every version writes what it can read back; the older one stands for a file made by it.
        Draw(1);
        ASSERT_TRUE(SaveAs(path));
        // SaveAs has just recorded a name of its own, so the list is emptied to leave just what
        // the command under test offers.
        window->offered.clear();
        if (c.saveAs)
            window->SaveProjectAs(); // no script: cancelled
        else
            window->SaveProject();
        ASSERT_EQ(window->offered.size(), 1u);
        EXPECT_EQ(window->offered[0], c.offered);
        // A chooser without a script counts as cancelled, which gives the same state as Cancel in
        // the save question.
        EXPECT_EQ(window->GetAnswerState(), 2);
    }
}

// Makes a save in place fail after a good one and checks that the old bytes, the folder and the
// changed state survive.
TEST_F(WorkspaceProjectsTest, AFailedSaveLeavesTheOldFileWhole)
{
    const fs::path folder = TestFolder() / "ro";
    fs::create_directories(folder);
    const fs::path path = folder / "a.vkq4";
    Draw(2);
    ASSERT_TRUE(SaveAs(path));
    const std::string before = Bytes(path);
    // Forty more rectangles make the new file larger than the old one. The size limit below is set
    // to the old size, so a smaller file would still fit and the save would succeed.
    Draw(40);
    // A read-only folder; root writes there anyway, so for root a file size limit refuses the
    // larger new file instead.
    const bool root = geteuid() == 0;
    rlimit oldLimit{};
    getrlimit(RLIMIT_FSIZE, &oldLimit);
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. Ignored,
    // it turns into an ordinary write error that the saving code can report.
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    if (root) {
        rlimit limit = oldLimit;
        // Just the soft limit is lowered. The hard limit stays, so the old value can be set again.
        // The limit holds for any file the process writes, so it is in force for the single save
        // and no longer.
        limit.rlim_cur = before.size();
        setrlimit(RLIMIT_FSIZE, &limit);
    } else {
        chmod(folder.c_str(), 0555);
    }
    headless->ScriptMessageBox(IDOK, u"Unable to write");
    // The result is kept and checked later, so that the limit or the folder's mode is put back
    // before any expectation can fail or write output.
    const bool saved = window->SaveProject();
    if (root)
        setrlimit(RLIMIT_FSIZE, &oldLimit);
    else
        chmod(folder.c_str(), 0755);
    // The handler comes back after the limit, not before: in between, a write past the limit would
    // still end the process.
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_EQ(Bytes(path), before);
    // The project is the one entry expected in this folder. A temporary file left by the failed
    // save would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no temporary left";
    EXPECT_TRUE(window->IsDocumentModified());
    ASSERT_FALSE(headless->MessageBoxTexts().empty());
    // The text is searched, not compared whole, because the message goes on to name the cause,
    // which depends on how the save was made to fail.
    EXPECT_NE(headless->MessageBoxTexts().back().find(u"Unable to write the project file."), std::u16string::npos);
    // The cause is named, so the user knows what to do about it.
    EXPECT_NE(headless->MessageBoxTexts().back().find(root ? u"larger than this system lets a file grow"
                                                           : u"may not write in the folder"),
              std::u16string::npos)
        << Utf16ToUtf8(headless->MessageBoxTexts().back());
}

// Ctrl+S asks before it replaces a read-only project or one another program changed since it was
// opened here; No keeps the file on disk and the document changed, Yes replaces it.
TEST_F(WorkspaceProjectsTest, SaveAsksBeforeReplacingAReadOnlyOrChangedProject)
{
    const fs::path path = TestFolder() / "guarded.vkq4";
    Draw(2);
    ASSERT_TRUE(SaveAs(path));
    struct Case {
        const char* what;
        const char16_t* asked;
    };
    const Case cases[] = {{"read-only", u"is read-only"}, {"changed", u"was changed on disk by another program"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Draw(3);
        // Compared as a std::string, because == on two char pointers would compare addresses.
        const bool readOnly = std::string(c.what) == "read-only";
        if (readOnly) {
            chmod(path.c_str(), 0444);
        } else {
            // The added line break changes the size and content. The time is then moved 5 seconds
            // on, so the change shows even where the file system's clock is too coarse to tell two
            // quick writes apart.
            WriteFileText(path, Bytes(path) + "\n");
            fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(5));
        }
        // Read after the outside change, since this is the state that No has to keep and Yes has
        // to replace.
        const std::string onDisk = Bytes(path);
        headless->ScriptMessageBox(IDNO, c.asked);
        EXPECT_FALSE(window->SaveProject());
        EXPECT_EQ(Bytes(path), onDisk) << "No keeps the file";
        EXPECT_TRUE(window->IsDocumentModified());
        headless->ScriptMessageBox(IDYES, c.asked);
        EXPECT_TRUE(window->SaveProject());
        EXPECT_NE(Bytes(path), onDisk);
        EXPECT_FALSE(window->IsDocumentModified());
        // Both queued answers are used up, so the question came up for No and again for Yes:
        // declining once does not settle it for the next save.
        EXPECT_EQ(headless->PendingScripts(), 0u);
        // Gives the file write permission whichever row ran, so the save below and the next row do
        // not run into the read-only question.
        chmod(path.c_str(), 0644);
        // Saved here again: the next save asks nothing.
        Draw(1);
        const size_t boxes = headless->MessageBoxTexts().size();
        EXPECT_TRUE(window->SaveProject());
        EXPECT_EQ(headless->MessageBoxTexts().size(), boxes);
    }
}

TEST_F(WorkspaceProjectsTest, AFullDiskAndAMissingFolderAreNamedAsSuch)
{
    Draw(2);
    // A folder that is not there.
    const fs::path missing = TestFolder() / "gone" / "a.vkq4";
    headless->ScriptMessageBox(IDOK, u"Unable to write");
    // Goes past the chooser and saves straight to the given path, so the error is the single box
    // to answer.
    EXPECT_FALSE(window->SaveProjectFile(PathOf(missing), 0));
    ASSERT_FALSE(headless->MessageBoxTexts().empty());
    EXPECT_NE(headless->MessageBoxTexts().back().find(u"does not exist"), std::u16string::npos)
        << Utf16ToUtf8(headless->MessageBoxTexts().back());

    // A full disk: a small file system of its own, filled up (only root may mount one).
    const fs::path disk = TestFolder() / "full";
    fs::create_directories(disk);
    std::string output;
    // Mounting is tried just as root, since the first condition ends the test otherwise. A skip
    // here comes after the missing-folder half has already been checked.
    if (geteuid() != 0 || std::system(("mount -t tmpfs -o size=64k tmpfs '" + disk.string() + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no small file system can be mounted here";
    const fs::path path = disk / "a.vkq4";
    // The first save has to happen while there is still room; it leaves the file whose survival is
    // checked afterwards.
    ASSERT_TRUE(SaveAs(path));
    const std::string before = Bytes(path);
    {
        // The inner block closes the stream, so its buffered data is written out before the save
        // is tried. 64 blocks of 4096 bytes make 256 KiB against a disk of 64 KiB; the loop ends
        // early once a write fails.
        std::ofstream filler(disk / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        for (int i = 0; i < 64 && filler; ++i)
            filler << block;
    }
    Draw(40);
    headless->ScriptMessageBox(IDOK, u"Unable to write");
    // Result, message and file content are all collected before the unmount, because the files on
    // the small disk are gone after it.
    const bool saved = window->SaveProject();
    const std::u16string said = headless->MessageBoxTexts().empty() ? u"" : headless->MessageBoxTexts().back();
    const std::string after = Bytes(path);
    std::system(("umount '" + disk.string() + "'").c_str());
    EXPECT_FALSE(saved);
    EXPECT_EQ(after, before);
    EXPECT_NE(said.find(u"no room left on the disk"), std::u16string::npos) << Utf16ToUtf8(said);
}

// Opens files that are damaged, make false claims or are no plain files, and checks after each one
// that the project already open is untouched.
TEST_F(WorkspaceProjectsTest, RefusedFilesKeepTheOpenProject)
{
    const fs::path folder = TestFolder();
    const fs::path good = folder / "good.vkq4";
    Draw(2);
    ASSERT_TRUE(SaveAs(good));
    const std::string header = Bytes(good).substr(0, 200);

    WriteFileText(folder / "garbage.vkq4", "PK\x03\x04 not a project at all");
    WriteFileText(folder / "truncated.vkq4", Bytes(good).substr(0, Bytes(good).size() / 2));
    // Nested entities: a is 10 characters, b is ten of a (100), c is ten of b (1000), and the root
    // asks for three of c, so a few short lines would grow to 3000 characters. Each further level
    // would multiply that by ten.
    WriteFileText(folder / "bomb.vkq4", "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY a \"aaaaaaaaaa\">"
                                        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                                        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><zorp>&c;&c;&c;</zorp>");
    // The count is far beyond what the file holds, so a reader must not reserve space or loop on
    // its word.
    WriteFileText(folder / "counts.vkq4", "<?xml version=\"1.0\"?><zorp><pages count=\"2000000000\"/></zorp>");
    fs::create_directories(folder / "folder.vkq4");
    // Opening a fifo for reading normally waits until someone writes to it, so a reader that did
    // not look at the file's type first would hang the test here instead of failing it.
    ASSERT_EQ(mkfifo((folder / "fifo.vkq4").c_str(), 0600), 0);
    for (const char* name :
         {"garbage.vkq4", "truncated.vkq4", "bomb.vkq4", "counts.vkq4", "folder.vkq4", "fifo.vkq4"}) {
        SCOPED_TRACE(name);
        const size_t boxes = headless->MessageBoxTexts().size();
        // String 140 is the message for a path that exists but cannot be read as a project; a path
        // that does not exist gets 138 further down.
        headless->ScriptMessageBoxForString(140, IDOK);
        EXPECT_FALSE(window->OpenProjectFile(PathOf(folder / name), 0));
        ASSERT_EQ(headless->MessageBoxTexts().size(), boxes + 1);
        EXPECT_EQ(headless->MessageBoxTexts().back(), WideStringBuffer(140u).GetText());
        // Path, title and layers are checked together: a reader that filled the open document
        // before it had accepted the file would change at least one of them.
        EXPECT_EQ(window->GetDocument()->GetFilePath().GetNativePath(), good.string());
        EXPECT_EQ(Title(), u"Nubovant: good");
        EXPECT_EQ(LayerCount(window->GetDocument()), 2u);
    }
    // A path that is not there is an invalid project.
    headless->ScriptMessageBoxForString(138, IDOK);
    EXPECT_FALSE(window->OpenProjectFile(PathOf(folder / "none.vkq4"), 0));
    EXPECT_EQ(headless->MessageBoxTexts().back(), WideStringBuffer(138u).GetText());
}

TEST_F(WorkspaceProjectsTest, DroppedFilesActByExtension)
{
    const fs::path folder = TestFolder();
    WriteFileText(folder / "shape.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
                                        "<rect x=\"10\" y=\"10\" width=\"50\" height=\"20\"/></svg>");
    // The content does not matter: files with this extension and with .txt are expected to leave
    // the page as it is.
    WriteFileText(folder / "cut.fcm", "anything");
    WriteFileText(folder / "notes.txt", "anything");
    Draw(1);
    ASSERT_TRUE(SaveAs(folder / "p.vkq4"));
    struct Case {
        const char* name;
        // Layers after the drop. The count carries over from row to row: the SVG adds its
        // rectangle to the one already drawn, and the project then replaces both with its own one.
        size_t layers;
    };
    // The project comes last: the SVG made the document modified, and No opens it.
    const Case cases[] = {{"cut.fcm", 1}, {"notes.txt", 1}, {"shape.svg", 2}, {"p.vkq4", 1}};
    // Queued once for the whole loop. Just the last row, the project dropped on a changed
    // document, asks the question that uses it.
    headless->ScriptMessageBoxForString(146, IDNO);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->OnFileDropped(PathOf(folder / c.name), 0, 0);
        EXPECT_EQ(LayerCount(window->GetDocument()), c.layers);
    }
    // The dropped project on a modified document asked first; Cancel keeps everything.
    Draw(1);
    headless->ScriptMessageBoxForString(146, IDCANCEL);
    window->OnFileDropped(PathOf(folder / "p.vkq4"), 0, 0);
    EXPECT_EQ(LayerCount(window->GetDocument()), 2u);
    EXPECT_TRUE(window->IsDocumentModified());
}

// Checks the two placing flags used here: 0x100 puts an object at the given point, and 0x200 puts
// it to the right of the one placed before.
TEST_F(WorkspaceProjectsTest, PlacedObjectsAreSelectedAndLaidOutInARow)
{
    ASSERT_TRUE(window->AddObjectToPage(Rectangle(0, 0, 96, 48), 0x100, 1.0, 2.0));
    ASSERT_TRUE(window->AddObjectToPage(Rectangle(0, 0, 96, 96), 0x200, 0, 0));
    ASSERT_TRUE(window->AddObjectToPage(Rectangle(0, 0, 48, 48), 0x200, 0, 0));
    CZR_NuboPage* page = window->GetDocument()->GetCurrentPage();
    ASSERT_EQ(page->GetRoot()->GetChildCount(), 3u);
    // 96 path units make 1 unit of position. The first object starts at 1.0 and is 96 wide, so the
    // second starts at 1 + 96 / 96 = 2, and the third at 2 + 96 / 96 = 3. The tops all stay at the
    // 2.0 given for the first.
    const double lefts[] = {1.0, 2.0, 3.0};
    for (size_t i = 0; i < 3; ++i) {
        PathBox box;
        CZR_NuboObject* object = page->GetRoot()->GetChild(static_cast<long>(i));
        // Brings the object's bounds up to date before they are read, so that the measurement
        // includes the placement.
        object->UpdateBounds();
        ASSERT_TRUE(CZR_NuboObject::GetObjectsBounds({object}, box));
        EXPECT_NEAR(box.minX, lefts[i], 1e-9) << i;
        EXPECT_NEAR(box.minY, 2.0, 1e-9) << i;
    }
    EXPECT_EQ(page->GetSelection().Count(), 1u) << "the last one alone";
    EXPECT_TRUE(window->IsDocumentModified());
    // No object is refused with false, not by a crash, so callers may pass on the result of a
    // failed import.
    EXPECT_FALSE(window->AddObjectToPage(nullptr, 0, 0, 0));
}

namespace {

// Names in page order, which makes a move visible as a changed sequence.
std::vector<std::u16string> PageNames(CZR_NuboDocument* document)
{
    std::vector<std::u16string> names;
    for (const auto& page : document->GetPages())
        names.push_back(page->GetName().GetText());
    return names;
}

// Reads by position, not by command id, so the order of the entries is tested too. An entry
// without text, such as a separator, gives an empty string.
std::u16string ItemText(HMENU menu, int position)
{
    char16_t text[128] = {};
    GetMenuStringW(menu, static_cast<UINT>(position), text, 128, MF_BYPOSITION);
    return text;
}

} // namespace

TEST_F(WorkspaceProjectsTest, PagesAreAddedMovedAndDeleted)
{
    // The page dialog is modal, so its OK is queued before AddPage. A script serves one dialog,
    // which is why the second page needs its own.
    headless->ScriptDialog(263, [](HWND page) { SendMessageW(page, WM_COMMAND, IDOK, 0); }); // as proposed
    window->AddPage();
    headless->ScriptDialog(263, [](HWND page) { SendMessageW(page, WM_COMMAND, IDOK, 0); }); // as proposed
    window->AddPage();
    CZR_NuboDocument* document = window->GetDocument();
    ASSERT_EQ(PageNames(document), (std::vector<std::u16string>{u"Page 1", u"Page 2", u"Page 3"}));
    EXPECT_EQ(document->GetCurrentPage(), document->GetPage(2)) << "a new page becomes current";
    EXPECT_TRUE(window->IsDocumentModified());
    // The page items follow the pages, the current one checked.
    HMENU menu = GetSubMenu(window->GetMenuBar(), 5);
    const int items = GetMenuItemCount(menu);
    ASSERT_GE(items, 3);
    EXPECT_EQ(GetMenuItemID(menu, items - 1), 6502u);
    EXPECT_TRUE(GetMenuState(menu, 6502, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(GetMenuState(menu, 6500, MF_BYCOMMAND) & MF_CHECKED);
    // The entries kept from before and those changed read as made anew: the pages' names in order
    // after one separator, the current page alone checked.
    const int fixed = items - 4;
    // Reads the document and the menu anew on each call, so it can be repeated after any change to
    // the pages. A failed assertion in it leaves just the lambda, and the test goes on.
    auto menuFollowsPages = [&] {
        const int pages = static_cast<int>(document->GetPageCount());
        ASSERT_EQ(GetMenuItemCount(menu), fixed + 1 + pages);
        EXPECT_TRUE(GetMenuState(menu, static_cast<UINT>(fixed), MF_BYPOSITION) & MF_SEPARATOR);
        for (int i = 0; i < pages; ++i) {
            EXPECT_EQ(ItemText(menu, fixed + 1 + i), PageNames(document)[static_cast<size_t>(i)]) << i;
            EXPECT_EQ(GetMenuItemID(menu, fixed + 1 + i), 6500u + static_cast<UINT>(i)) << i;
            // The check mark is compared with the document's current page and not with a fixed
            // place, because a move shifts the current page's index without choosing another page.
            EXPECT_EQ((GetMenuState(menu, static_cast<UINT>(fixed + 1 + i), MF_BYPOSITION) & MF_CHECKED) != 0,
                      document->GetPage(static_cast<size_t>(i)) == document->GetCurrentPage())
                << i;
        }
    };
    menuFollowsPages();

    struct Case {
        // The target is a gap counted before the page is taken out: moving 0 to 2 puts the page in
        // front of the one at index 2, so 3, 1, 2 becomes 1, 3, 2. A target equal to the page
        // count means the end.
        long from, to;
        std::vector<std::u16string> order;
    };
    // The rows build on each other, so their order matters. A move onto itself and a source of 7,
    // where there are three pages, both leave the order as it was.
    const Case cases[] = {
        {2, 0, {u"Page 3", u"Page 1", u"Page 2"}}, {0, 2, {u"Page 1", u"Page 3", u"Page 2"}}, // behind the second page
        {1, 1, {u"Page 1", u"Page 3", u"Page 2"}}, {7, 0, {u"Page 1", u"Page 3", u"Page 2"}},
        {0, 3, {u"Page 3", u"Page 2", u"Page 1"}}, // the page count: to the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        window->MovePage(c.from, c.to);
        EXPECT_EQ(PageNames(document), c.order);
        menuFollowsPages();
    }

    // No keeps the page; Yes deletes it, and the only page gives way to a new empty one.
    headless->ScriptMessageBoxForString(567, IDNO);
    window->DeletePage();
    EXPECT_EQ(document->GetPageCount(), 3u);
    // Three rounds for three pages: the third deletes the only page left, and the document makes a
    // new one, as it may not be without a page.
    for (int i = 0; i < 3; ++i) {
        headless->ScriptMessageBoxForString(567, IDYES);
        window->DeletePage();
    }
    ASSERT_EQ(document->GetPageCount(), 1u);
    // Deleting does not turn the page counter back: pages 1 to 3 have been handed out, so the
    // replacement is Page 4. Only a new project starts the names again.
    EXPECT_EQ(PageNames(document), (std::vector<std::u16string>{u"Page 4"}));
    EXPECT_EQ(document->GetCurrentPage(), document->GetPage(0));
    menuFollowsPages();
}

// Rebuilds the menu of custom mats with two, one and no presets and checks that the entries of the
// earlier build are gone.
TEST_F(WorkspaceProjectsTest, CustomMatItemsAreRebuiltWithoutLeftovers)
{
    // The group may be there already, so it is made just when missing and emptied in either case,
    // to start from a known state.
    CZR_NuboMatPresetGroup* group = GetCustomMatGroup();
    if (!group)
        group = CreateCustomMatGroup();
    ASSERT_NE(group, nullptr);
    group->Clear();
    auto preset = std::make_unique<CZR_NuboMatPreset>();
    preset->name = WideStringBuffer(u"Big");
    // Sizes are in thousandths of an inch whatever the preset's unit: 24000 is shown as 24.00
    // inches.
    preset->width = 24000;
    preset->height = 12000;
    group->Add(std::move(preset));
    preset = std::make_unique<CZR_NuboMatPreset>();
    preset->name = WideStringBuffer(u"Metric");
    // The unit changes just the text shown: 10000 is 10 inches, or 10 * 2.54 = 25.40 cm, and 5000
    // becomes 12.70 cm.
    preset->unit = kMatPresetCentimetres;
    preset->width = 10000;
    preset->height = 5000;
    group->Add(std::move(preset));

    HMENU menu = GetSubMenu(GetSubMenu(window->GetMenuBar(), 8), 9);
    ASSERT_NE(menu, nullptr);
    // Taken while there are no presets, so the later counts are this number plus one for each
    // preset.
    const int before = GetMenuItemCount(menu);
    window->RebuildMatSizeMenu();
    const int count = GetMenuItemCount(menu);
    ASSERT_EQ(count, before + 2);
    // Presets go in front of the closing Custom Size entry, in group order, with commands counted
    // from 6900.
    EXPECT_EQ(GetMenuItemID(menu, count - 3), 6900u);
    EXPECT_EQ(ItemText(menu, count - 3), u"Big (24.00 x 12.00\")");
    EXPECT_EQ(GetMenuItemID(menu, count - 2), 6901u);
    EXPECT_EQ(ItemText(menu, count - 2), u"Metric (25.40 x 12.70 cm)");
    EXPECT_EQ(GetMenuItemID(menu, count - 1), 33200u);
    EXPECT_EQ(ItemText(menu, count - 1), u"Custom Size...");

    // The commands follow the place in the group, not the preset: with the first one gone, Metric
    // moves from 6901 to 6900.
    group->Remove(group->presets[0].get());
    window->RebuildMatSizeMenu();
    ASSERT_EQ(GetMenuItemCount(menu), before + 1);
    EXPECT_EQ(GetMenuItemID(menu, before - 1), 6900u);
    EXPECT_EQ(ItemText(menu, before - 1), u"Metric (25.40 x 12.70 cm)");
    group->Clear();
    window->RebuildMatSizeMenu();
    EXPECT_EQ(GetMenuItemCount(menu), before);
}

TEST_F(WorkspaceProjectsTest, ZoomStepsStayInsideTheirRange)
{
    CZR_NuboDocument* document = window->GetDocument();
    struct Case {
        double from;
        // A member pointer of the base class that holds the zoom commands; it can be called on the
        // window because the window derives from that class.
        void (CZR_NuboWorkspaceUI::*step)();
        double to;
    };
    // At the lower end a step stops on the limit: 0.15 goes to 0.1, and 0.1 stays. At the upper
    // end a step that would pass 100 is not taken at all, so 99.95 stays as it is and is not cut
    // to 100.
    const Case cases[] = {
        {1.0, &CZR_NuboWorkspaceUI::ZoomIn, 1.1},     {0.15, &CZR_NuboWorkspaceUI::ZoomOut, 0.1},
        {0.1, &CZR_NuboWorkspaceUI::ZoomOut, 0.1},    {99.95, &CZR_NuboWorkspaceUI::ZoomIn, 99.95},
        {3.0, &CZR_NuboWorkspaceUI::ActualSize, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        document->SetMatZoom(c.from);
        (window.get()->*c.step)();
        EXPECT_NEAR(document->GetMatZoom(), c.to, 1e-9);
    }
    EXPECT_TRUE(window->ZoomAt(100.0, 0, 0)) << "100 itself is taken";
    EXPECT_FALSE(window->ZoomAt(0.01, 0, 0));
    // The refused zoom of 0.01 left the value set by the accepted call before it.
    EXPECT_DOUBLE_EQ(document->GetMatZoom(), 100.0);

    // A selection of no width fits the window, as does an empty one.
    window->GetCanvas()->SetZoom(1.0);
    document->SetMatZoom(1.0);
    window->FitToWindow();
    const double fit = document->GetMatZoom();
    for (double width : {0.0, 96.0}) {
        // Set to a value far from the expected one, so that a ZoomSelection that did nothing could
        // not pass for a fit.
        document->SetMatZoom(5.0);
        // The object just added is the selection, so each round zooms to its own rectangle. The
        // one of width 0 offers no scale to work out from its width.
        ASSERT_TRUE(window->AddObjectToPage(Rectangle(100, 100, 100 + width, 300), 0, 0, 0));
        window->ZoomSelection();
        if (width == 0.0)
            EXPECT_DOUBLE_EQ(document->GetMatZoom(), fit);
        else
            EXPECT_NE(document->GetMatZoom(), fit);
    }
}

TEST_F(WorkspaceProjectsTest, MaterialStaysOnTheMatAndOrientationAsksOnlyWithObjects)
{
    CZR_NuboDocument* document = window->GetDocument();
    window->SetMatSize(12000, 12000);
    struct Case {
        int id;
        int32_t width, height;
    };
    // The mat is 12 inches square. The first item ends up covering the whole mat, and the other
    // two give squares of 6 and 8 inches, in thousandths of an inch.
    const Case cases[] = {{33236, 12000, 12000}, {33234, 6000, 6000}, {33233, 8000, 8000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        window->ChooseMaterialSize(c.id);
        EXPECT_EQ(document->GetMaterialWidth(), c.width);
        EXPECT_EQ(document->GetMaterialHeight(), c.height);
    }
    // A refused size changes nothing: the width stays at the 8000 set by the last row, although
    // the height of 5000 would fit the mat.
    EXPECT_FALSE(window->SetMaterialSizeWithinMat(999, 5000));
    EXPECT_EQ(document->GetMaterialWidth(), 8000);

    // An empty page turns without a question; with objects No turns the mat only.
    const size_t boxes = headless->MessageBoxTexts().size();
    const int32_t first = document->GetOrientation();
    // Item 33196 sets orientation 1 and 33195 the other one. The item is picked from the present
    // orientation so that the choice is a real change either way.
    const int other = first == 1 ? 33195 : 33196;
    window->ChooseMatOrientation(other);
    EXPECT_NE(document->GetOrientation(), first);
    EXPECT_EQ(headless->MessageBoxTexts().size(), boxes);
    Draw(1);
    // Question 971 is about the objects. Answering No still turns the mat, which the last check
    // shows by the orientation being back at its first value.
    headless->ScriptMessageBoxForString(971, IDNO);
    window->ChooseMatOrientation(first == 1 ? 33196 : 33195);
    EXPECT_EQ(headless->MessageBoxTexts().size(), boxes + 1);
    EXPECT_EQ(document->GetOrientation(), first);
}

namespace {

// Looks the item up by command through the whole bar, so callers need not know which menu holds
// it. Win32 gives all bits set for an id that is not found, so such an item reads as disabled.
bool Enabled(HMENU bar, UINT id)
{
    return (GetMenuState(bar, id, MF_BYCOMMAND) & MF_GRAYED) == 0;
}

} // namespace

TEST_F(WorkspaceProjectsTest, EditCommandsRecordOnlyWhatChanged)
{
    HMENU bar = window->GetMenuBar();
    // Cut of nothing records nothing and leaves Paste off.
    EXPECT_FALSE(window->Cut());
    EXPECT_FALSE(window->IsDocumentModified());
    EXPECT_FALSE(Enabled(bar, 57637));
    EXPECT_FALSE(Enabled(bar, 57643)) << "Undo stays off while the history keeps no steps";
    EXPECT_FALSE(Enabled(bar, 57644));

    Draw(2); // the last one selected
    // Item states are worked out when this runs, so the checks below depend on calling it after
    // the selection has changed.
    window->UpdateSelectionMenus();
    EXPECT_TRUE(Enabled(bar, 57634));
    ASSERT_TRUE(window->Copy());
    EXPECT_TRUE(Enabled(bar, 57637));
    EXPECT_TRUE(Enabled(bar, 32946));
    // Copy also leaves a small marker of the program's own format on the system clipboard. Its
    // number is looked up by name, because registered formats get their numbers at run time.
    const UINT format = window->GetSystemClipboard().GetFormat(kNuboClipboardFormat);
    ASSERT_NE(format, 0u);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE marker = GetClipboardData(format);
    ASSERT_NE(marker, nullptr);
    // The memory still belongs to the clipboard: it is locked just for reading, unlocked before
    // the clipboard is closed, and not freed here.
    EXPECT_EQ(*static_cast<const uint32_t*>(GlobalLock(marker)), 1234u);
    GlobalUnlock(marker);
    CloseClipboard();

    ASSERT_TRUE(window->PasteInPlace());
    EXPECT_EQ(LayerCount(window->GetDocument()), 3u);
    // A pasted object becomes the selection, so the Cut below takes away one object: 2 drawn, 3
    // and 4 after the pastes, then 3 again.
    ASSERT_TRUE(window->Paste());
    EXPECT_EQ(LayerCount(window->GetDocument()), 4u);
    ASSERT_TRUE(window->Cut());
    EXPECT_EQ(LayerCount(window->GetDocument()), 3u);
    window->SelectAll();
    EXPECT_EQ(window->GetSelectionSize(), 3);
    ASSERT_TRUE(window->DeleteSelection());
    EXPECT_EQ(LayerCount(window->GetDocument()), 0u);
}

// The canvas knows the window just through its host interface. The test calls that interface and
// looks for the effect in the window.
TEST_F(WorkspaceProjectsTest, TheCanvasReachesTheWindowsStatusBarDeleteAndPrinter)
{
    ASSERT_TRUE(window->GetCanvas() && window->GetStatusBar());
    NuboCanvasHost* host = window->GetCanvas()->GetHost();
    ASSERT_NE(host, nullptr);
    // Compared by address: the canvas has to use the window's own printer, not a copy with other
    // settings.
    EXPECT_EQ(host->GetPrinter(), &window->GetPrinter());

    host->SetStatusTextAt(1, u"12.5\u00b0");
    EXPECT_EQ(window->GetStatusBar()->GetFieldText(1), u"12.5\u00b0");
    host->SetStatusTextAt(0, u"Drag");
    EXPECT_EQ(window->GetStatusBar()->GetFieldText(0), u"Drag");
    EXPECT_EQ(window->GetStatusBar()->GetFieldText(1), u"12.5\u00b0") << "field 0 leaves the message alone";
    // A null text clears the field and is not an error.
    host->SetStatusTextAt(1, nullptr);
    EXPECT_EQ(window->GetStatusBar()->GetFieldText(1), u"");

    // With nothing selected the answer is false, so the canvas can tell that the key press had no
    // effect.
    EXPECT_FALSE(host->DeleteSelection()) << "nothing selected";
    Draw(2); // the last one selected
    ASSERT_TRUE(host->DeleteSelection());
    EXPECT_EQ(LayerCount(window->GetDocument()), 1u);
    EXPECT_TRUE(window->IsDocumentModified());
}

TEST_F(WorkspaceProjectsTest, PathAndLayerItemsFollowTheSelection)
{
    HMENU bar = window->GetMenuBar();
    // The menu bar leaves "Send Layer to Page..." out; put back, it follows its rule.
    ASSERT_TRUE(AppendMenuW(GetSubMenu(bar, 4), MF_STRING, 32949, u"Send Layer to Page..."));
    // One shape of two sub-paths may be united with itself but not intersected.
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    // Two separate rectangles in one object: the path commands count sub-paths for uniting (32985)
    // but need more than one object for intersecting (32986).
    shape->OwnPathList().AddRectangle(ShapeRect{0, 0, 10, 10});
    shape->OwnPathList().AddRectangle(ShapeRect{20, 0, 30, 10});
    ASSERT_TRUE(window->AddObjectToPage(std::move(shape), 0, 0, 0));
    window->UpdateSelectionMenus();
    EXPECT_TRUE(Enabled(bar, 32985));
    EXPECT_FALSE(Enabled(bar, 32986));
    EXPECT_FALSE(Enabled(bar, 32949)) << "one page: no page to send a layer to";
    headless->ScriptDialog(263, [](HWND page) { SendMessageW(page, WM_COMMAND, IDOK, 0); }); // as proposed
    window->AddPage();
    // Adding a page made the new, empty one current. The shape is on the first page, so that page
    // has to be chosen again before the menus are updated.
    window->SelectPage(0);
    window->UpdateSelectionMenus();
    EXPECT_TRUE(Enabled(bar, 32949));
    Draw(1);
    // Drawing selects just the new object, so everything is selected to get the two objects that
    // intersecting needs.
    window->SelectAll();
    EXPECT_TRUE(Enabled(bar, 32986)) << "two objects";
}

namespace {

// An auto-save that lists two sets left in folders of the test, each reading one rectangle.
class ScriptedAutoSave : public CZR_NuboAutoSave {
public:
    explicit ScriptedAutoSave(std::vector<fs::path> folders) : m_folders(std::move(folders)) {}
    // Fills the caller's index files and the inherited list of folders side by side, one entry of
    // each per set. Both are emptied first, so a repeated call does not list a set twice. Without
    // sets it answers false: nothing to recover.
    bool FindRecoverable(std::vector<FilePath>& indexFiles) override
    {
        indexFiles.clear();
        m_listedFolders.clear();
        for (const fs::path& folder : m_folders) {
            indexFiles.push_back(PathOf(folder / "index.xml"));
            m_listedFolders.push_back(PathOf(folder));
        }
        return !indexFiles.empty();
    }
    // Set n (counted from 1) reads n pages of one rectangle each, so the sets tell apart.
    bool ReadRecovered(const FilePath&, CZR_NuboDocument* document) override
    {
        // The document may come with a page of its own, which would upset the count of n pages for
        // set n.
        document->DeleteAllPages();
        // Counted up before the loop, so the first set gets one page and not none.
        ++reads;
        for (int i = 0; i < reads; ++i) {
            CZR_NuboPage* page = document->AddPage(true);
            // Needs a name of its own because AddObject takes the pointer by reference and takes
            // the object over from it.
            std::unique_ptr<CZR_NuboObject> shape = Rectangle(0, 0, 10, 10);
            if (!page->AddObject(shape, 0, nullptr))
                return false;
        }
        return true;
    }
    // Counts within one auto-save object. Each new window makes a new one, so the page counts
    // start at one again.
    int reads = 0;
    // Reports success without writing, so the window's own auto-saves add no files to the folders
    // under test.
    bool Write(CZR_NuboDocument*, int32_t) override { return true; }

private:
    std::vector<fs::path> m_folders;
};

class RecoveringWindow : public ProjectWindow {
public:
    // Called while the window is being created, so sets has to be filled between construction and
    // CreateModeless.
    std::unique_ptr<CZR_NuboAutoSave> NewAutoSave() override { return std::make_unique<ScriptedAutoSave>(sets); }
    std::vector<fs::path> sets;
};

} // namespace

TEST_F(WorkspaceProjectsTest, RecoveryFillsDocumentsAndClearsOnlyTheListedFolders)
{
    const fs::path state = TestFolder() / "ru";
    const fs::path other = TestFolder() / "keep";
    fs::create_directories(other);
    WriteFileText(other / "mine.txt", "stays");
    std::vector<fs::path> sets;
    // Two sets in the layout state/101/1 and state/102/1: a folder for the process and a numbered
    // one inside it, which is the one listed.
    for (const char* process : {"101", "102"}) {
        const fs::path folder = state / process / "1";
        fs::create_directories(folder);
        WriteFileText(folder / "index.xml", "i");
        WriteFileText(folder / "_page1", "p");
        sets.push_back(folder);
    }
    // A link inside a listed folder is removed, what it points at stays.
    fs::create_symlink(other / "mine.txt", sets[0] / "link");
    // Another file beside a listed folder keeps its parent.
    WriteFileText(state / "102" / "other", "x");

    // Both answers have to clear the listed folders; they differ just in whether the documents are
    // read first.
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        for (const fs::path& folder : sets) {
            // The round before removed the folders, so they are made again. The link and the page
            // file exist in the first round alone.
            fs::create_directories(folder);
            WriteFileText(folder / "index.xml", "i");
        }
        window.reset();
        auto recovering = std::make_unique<RecoveringWindow>();
        recovering->sets = sets;
        // The recovery question is asked during creation, so its answer is queued before
        // CreateModeless.
        headless->ScriptMessageBoxForString(456, answer);
        ASSERT_TRUE(recovering->CreateModeless(kWorkspaceTemplate, nullptr));
        EXPECT_FALSE(fs::exists(sets[0]));
        EXPECT_FALSE(fs::exists(state / "101")) << "an emptied process folder goes";
        EXPECT_FALSE(fs::exists(sets[1]));
        // Process folder 102 still holds another file after its set is gone. Removing it with
        // everything inside would lose that file, so it has to stay.
        EXPECT_TRUE(fs::exists(state / "102" / "other"));
        EXPECT_EQ(Bytes(other / "mine.txt"), "stays");
        // Yes makes two documents of two sets: the last one read is shown, with one rectangle on
        // its page, and the other counts as a further document. No leaves the usual empty document
        // alone.
        EXPECT_EQ(LayerCount(recovering->GetDocument()), answer == IDYES ? 1u : 0u);
        EXPECT_EQ(recovering->GetOtherDocumentCount(), answer == IDYES ? 1u : 0u);
        window = std::move(recovering);
    }
}

namespace {

bool Checked(HMENU bar, UINT id)
{
    return (GetMenuState(bar, id, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

} // namespace

// Three recovered sets make a document list of three: document n has n + 1 pages and its own
// file name ("doc0" ...), material and units.
class DocumentListTest : public WorkspaceProjectsTest {
protected:
    // Takes at most three sets, the number of entries in kMaterials. It replaces the fixture's
    // window, so pointers to documents from before the call are no longer valid.
    void Recover(int sets)
    {
        std::vector<fs::path> folders;
        for (int i = 0; i < sets; ++i) {
            folders.push_back(TestFolder() / "state" / std::to_string(100 + i) / "1");
            fs::create_directories(folders.back());
            WriteFileText(folders.back() / "index.xml", "i");
        }
        window.reset();
        auto recovering = std::make_unique<RecoveringWindow>();
        recovering->sets = folders;
        headless->ScriptMessageBoxForString(456, IDYES);
        ASSERT_TRUE(recovering->CreateModeless(kWorkspaceTemplate, nullptr));
        window = std::move(recovering);
        ASSERT_EQ(window->GetDocumentCount(), static_cast<size_t>(sets));
        for (int i = 0; i < sets; ++i) {
            CZR_NuboDocument* document = window->GetListedDocument(static_cast<size_t>(i));
            ASSERT_NE(document, nullptr);
            // Sets the name alone and writes no file; a test that needs the file on disk has to
            // save the document itself.
            document->SetFilePath(PathOf(TestFolder() / ("doc" + std::to_string(i) + ".vkq4")));
            document->SetMaterialSize(kMaterials[i], kMaterials[i]);
            document->SetUnits(i % 2);
        }
        // The documents were changed directly, behind the window's back, so the title and the menu
        // checks still show the old values until they are worked out again.
        window->UpdateTitle();
        window->UpdateMaterialSizeChecks();
        window->UpdateRulerUnitChecks();
    }

    // Titles in list order. Each document has its own name, so this shows how moving and closing
    // rearrange the list.
    std::vector<std::string> Order()
    {
        std::vector<std::string> titles;
        for (size_t i = 0; i < window->GetDocumentCount(); ++i)
            titles.push_back(window->GetListedDocument(i)->GetTitle().ToUtf8String());
        return titles;
    }

    // Square materials of the "Material Size" items 33231, 33233 and 33234.
    static constexpr int32_t kMaterials[] = {12000, 8000, 6000};
};

TEST_F(DocumentListTest, RecoveredDocumentsAreChosenWithTheirPathTitlePagesAndHistory)
{
    Recover(3);
    EXPECT_EQ(window->GetCurrentDocumentIndex(), 2u) << "the last set read is current";
    // Recovered work exists only in the history files: every recovered document counts as changed
    // until it is saved.
    for (int i : {0, 1, 2}) {
        window->SelectDocument(i);
        EXPECT_TRUE(window->IsDocumentModified()) << "recovered document " << i;
    }
    // Saving the first two leaves document 2 as the one with unsaved changes, so the loop below
    // can tell the documents' changed states apart.
    for (int i : {0, 1}) {
        window->SelectDocument(i);
        ASSERT_TRUE(window->SaveProjectFile(window->GetDocument()->GetFilePath(), 0));
        EXPECT_FALSE(window->IsDocumentModified());
    }
    window->SelectDocument(2);
    Draw(1);
    ASSERT_TRUE(window->IsDocumentModified());
    struct Case {
        int index;
        size_t current; // afterwards
    };
    // The indexes 3 and -1 lie outside the list of three and leave the current document, 0 at that
    // point, as it was.
    const Case cases[] = {{2, 2}, {0, 0}, {3, 0}, {-1, 0}, {1, 1}, {2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        window->SelectDocument(c.index);
        const std::string name = "doc" + std::to_string(c.current);
        ASSERT_EQ(window->GetCurrentDocumentIndex(), c.current);
        CZR_NuboDocument* document = window->GetDocument();
        EXPECT_EQ(window->GetListedDocument(c.current), document);
        EXPECT_EQ(document->GetTitle().ToUtf8String(), name);
        EXPECT_EQ(document->GetFilePath().GetNativePath(), (TestFolder() / (name + ".vkq4")).string());
        // The title is built as prefix plus name, with the prefix taken from string 1096 instead
        // of being spelled out here.
        EXPECT_EQ(Title(), WideStringBuffer(1096u).GetText() + Utf8ToUtf16(name));
        EXPECT_EQ(document->GetPageCount(), c.current + 1);
        EXPECT_EQ(window->GetPageMenuSize(), static_cast<int>(c.current + 1));
        // The drawn shape went to a layer of its own on the last document.
        EXPECT_EQ(LayerCount(document), c.current == 2 ? 2u : 1u);
        EXPECT_EQ(window->IsDocumentModified(), c.current == 2) << "each document keeps its own edits";
        // The item that belongs to kMaterials[current]: the check mark has to move with the
        // document, not stay where the last choice put it.
        const UINT material = c.current == 0 ? 33231 : c.current == 1 ? 33233 : 33234;
        EXPECT_TRUE(Checked(window->GetMenuBar(), material));
        EXPECT_TRUE(Checked(window->GetMenuBar(), c.current % 2 ? 33246 : 33244)) << "ruler units";
    }
}

// Closing the window asks about every changed document of the list, each shown while asked;
// Cancel on any keeps the window and every document, and only No for all lets it close.
TEST_F(DocumentListTest, ClosingAsksAboutEveryRecoveredDocument)
{
    Recover(3);
    const size_t before = headless->MessageBoxTexts().size();
    headless->ScriptMessageBoxForString(147, IDNO);
    // The answers are used in order: No for the first document asked about, Cancel for the second.
    // Cancel ends the round, so the third is not asked about and two boxes are shown.
    headless->ScriptMessageBoxForString(147, IDCANCEL);
    window->OnClose();
    EXPECT_EQ(headless->MessageBoxTexts().size(), before + 2);
    ASSERT_TRUE(IsWindow(window->GetWindow())) << "Cancel keeps the window";
    EXPECT_EQ(window->GetDocumentCount(), 3u);
    EXPECT_EQ(headless->PendingScripts(), 0u);

    for (int i = 0; i < 3; ++i)
        headless->ScriptMessageBoxForString(147, IDNO);
    window->OnClose();
    // Two boxes from the cancelled round and three from this one make 5. The No given earlier is
    // not remembered, because the user stayed and may have changed more.
    EXPECT_EQ(headless->MessageBoxTexts().size(), before + 5) << "asked again about each, the declined one too";
    EXPECT_EQ(headless->PendingScripts(), 0u);
    EXPECT_FALSE(IsWindow(window->GetWindow()));
}

// As with pages, the target is a gap counted before the move: 0 to 2 turns doc0, doc1, doc2 into
// doc1, doc0, doc2, and 3 means the end. A negative source counts as the first document. A move
// onto itself, a source past the end or a target above the count answers false.
TEST_F(DocumentListTest, MoveDocumentFollowsThePageMoveRule)
{
    struct Case {
        long from;
        long to;
        bool moved;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {2, 0, true, {"doc2", "doc0", "doc1"}},  {0, 2, true, {"doc1", "doc0", "doc2"}},
        {0, 3, true, {"doc1", "doc2", "doc0"}},  {-4, 2, true, {"doc1", "doc0", "doc2"}},
        {1, 1, false, {"doc0", "doc1", "doc2"}}, {3, 0, false, {"doc0", "doc1", "doc2"}},
        {0, 4, false, {"doc0", "doc1", "doc2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        // The list is made anew for each row, so that every expected order starts from doc0, doc1,
        // doc2.
        Recover(3);
        CZR_NuboDocument* current = window->GetDocument();
        EXPECT_EQ(window->MoveDocument(c.from, c.to), c.moved);
        EXPECT_EQ(Order(), c.order);
        EXPECT_EQ(window->GetDocument(), current) << "a move does not change the current document";
        // The document stays current while its index may change: moving 2 to 0 makes the current
        // index 0. An index that was not adjusted would point at another document.
        EXPECT_EQ(window->GetListedDocument(window->GetCurrentDocumentIndex()), current);
    }
}

// After a close the document before the closed one is shown, or the new first one when the first
// was closed. Title, path and page menu have to follow at once.
TEST_F(DocumentListTest, CloseDocumentHandsOverToTheOneBefore)
{
    struct Case {
        int current; // chosen before the close
        std::vector<std::string> left;
        const char* next;
    };
    const Case cases[] = {
        {2, {"doc0", "doc1"}, "doc1"},
        {1, {"doc0", "doc2"}, "doc0"},
        {0, {"doc1", "doc2"}, "doc1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        Recover(3);
        window->SelectDocument(c.current);
        ASSERT_TRUE(window->CloseDocument());
        EXPECT_EQ(Order(), c.left);
        CZR_NuboDocument* document = window->GetDocument();
        EXPECT_EQ(window->GetListedDocument(window->GetCurrentDocumentIndex()), document);
        EXPECT_EQ(document->GetTitle().ToUtf8String(), c.next);
        EXPECT_EQ(document->GetFilePath().GetNativePath(), (TestFolder() / (std::string(c.next) + ".vkq4")).string());
        EXPECT_EQ(Title(), WideStringBuffer(1096u).GetText() + Utf8ToUtf16(c.next));
        EXPECT_EQ(window->GetPageMenuSize(), static_cast<int>(document->GetPageCount()));
    }
    // The last one gives way to a fresh document.
    Recover(1);
    ASSERT_TRUE(window->CloseDocument());
    // The list does not become empty: closing the only document puts a fresh one with one page in
    // its place.
    EXPECT_EQ(window->GetDocumentCount(), 1u);
    EXPECT_EQ(window->GetDocument()->GetTitle().ToUtf8String(), "Untitled");
    EXPECT_EQ(window->GetDocument()->GetPageCount(), 1u);
}

namespace {

// Stands in for the main window as the mat size dialog's host, so the dialog's range check runs
// without changing a real mat. Sizes are in thousandths of an inch: 1200000 is 1200 inches.
class FakeMatHost : public CZR_NuboMatSizeHost {
public:
    CZR_NuboDocument* GetMatDocument() override { return document; }
    void ApplyMatSize(int32_t across, int32_t along) override { applied = {across, along}; }
    void RebuildMatSizeMenu() override { ++rebuilds; }
    int32_t GetLargestAcross() override { return 1200000; }
    int32_t GetLargestAlong() override { return 1200000; }
    CZR_NuboDocument* document = nullptr;
    std::pair<int32_t, int32_t> applied{0, 0};
    int rebuilds = 0;
};

std::u16string EditText(HWND dialog, int id)
{
    char16_t text[64] = {};
    GetDlgItemTextW(dialog, id, text, 64);
    return text;
}

} // namespace

TEST_F(WorkspaceProjectsTest, CustomMaterialSizeTakesTwoToFortyInches)
{
    struct Case {
        const char16_t* w;
        const char16_t* h;
        bool taken;
    };
    const Case cases[] = {
        {u"2.00", u"40.00", true}, {u"40", u"2", true},    {u"1.99", u"12", false},
        {u"12", u"40.01", false},  {u"abc", u"12", false}, {u"", u"12", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(std::u16string(c.w) + u" x " + c.h));
        int32_t width = 12000;
        int32_t height = 6000;
        // The dialog keeps references to both numbers and writes them on a successful save, so
        // they must outlive it.
        CZR_NuboCustomMaterialSizeDialog dialog(width, height);
        ASSERT_TRUE(dialog.CreateModeless(kCustomMaterialSizeTemplate, nullptr));
        EXPECT_EQ(EditText(dialog.GetWindow(), 1419), u"12.00") << "W: shows the width";
        EXPECT_EQ(EditText(dialog.GetWindow(), 1420), u"6.00");
        SetDlgItemTextW(dialog.GetWindow(), 1419, c.w);
        SetDlgItemTextW(dialog.GetWindow(), 1420, c.h);
        // Both limits, 2.00 and 40.00, belong to the range. Text that is no number and an empty
        // field are refused in the same way as 1.99 or 40.01.
        EXPECT_EQ(dialog.SaveSettings(), c.taken);
        if (c.taken) {
            // The accepted widths are 2 and 40 inches, so a change from 12000 proves that the
            // value was written.
            EXPECT_NE(width, 12000);
        } else {
            // The fields are taken together or not at all: in the row with 40.01 the width of 12
            // is fine by itself, and still neither number is stored.
            EXPECT_EQ(width, 12000);
            EXPECT_EQ(height, 6000);
        }
        DestroyWindow(dialog.GetWindow());
    }
}

TEST_F(WorkspaceProjectsTest, CustomMatSizeChecksItsRangeInTheChosenUnit)
{
    FakeMatHost host;
    host.document = window->GetDocument();
    window->SetMatSize(12000, 12000);
    window->GetDocument()->SetUnits(2); // centimetres
    CZR_NuboCustomMatSizeDialog dialog(host);
    ASSERT_TRUE(dialog.CreateModeless(kCustomMatSizeTemplate, nullptr));
    HWND hwnd = dialog.GetWindow();
    // The mat's 12 inches in the document's unit: 12 * 2.54 = 30.48.
    EXPECT_EQ(EditText(hwnd, 1385), u"30.48");
    SendDlgItemMessageW(hwnd, 1807, CB_SETCURSEL, 2, 0);
    // Selecting an entry by message sends no change notification, so the handler is called by
    // hand. It converts the fields: 30.48 cm becomes 304.80 mm.
    dialog.OnUnitChanged();
    EXPECT_EQ(EditText(hwnd, 1385), u"304.80");

    struct Case {
        // The place in the dialog's unit list, which is not the document's unit code: 2 means
        // millimetres here but centimetres in SetUnits above.
        int unit;
        const char16_t* across;
        bool taken;
        const char16_t* message;
    };
    // The lower limit is 1 inch or 25.4 mm in either unit, and both are stored as 1000. The upper
    // limit is 1200 inches, so the millimetre message names 1200 * 25.4 = 30480.0.
    const Case cases[] = {
        {0, u"1.00", true, nullptr},
        {0, u"0.999", false, u"The mat size must be between 1.0 and 1200.0 "},
        {2, u"25.4", true, nullptr},
        {2, u"25.3", false, u"The mat size must be between 25.4 and 30480.0 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.across));
        SendDlgItemMessageW(hwnd, 1807, CB_SETCURSEL, static_cast<WPARAM>(c.unit), 0);
        dialog.OnUnitChanged();
        // Typed after the unit change, because that change rewrites the fields and would convert
        // the text meant for this row.
        SetDlgItemTextW(hwnd, 1385, c.across);
        // The second size is 12 inches in either unit (304.8 / 25.4 = 12), well inside the range,
        // so the first size alone decides the outcome.
        SetDlgItemTextW(hwnd, 1386, c.unit == 0 ? u"12" : u"304.8");
        const size_t boxes = headless->MessageBoxTexts().size();
        if (c.message)
            headless->ScriptMessageBox(IDOK, u"The mat size must be between");
        EXPECT_EQ(dialog.SaveSettings(), c.taken);
        if (c.message) {
            ASSERT_EQ(headless->MessageBoxTexts().size(), boxes + 1);
            EXPECT_EQ(headless->MessageBoxTexts().back(), c.message);
        } else {
            EXPECT_EQ(dialog.GetAcross(), 1000);
            EXPECT_EQ(dialog.GetAlong(), 12000);
        }
    }
    DestroyWindow(hwnd);
}

TEST_F(WorkspaceProjectsTest, LoadedFontFilesNameTheFamilyFontconfigReads)
{
    const fs::path dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!fs::exists(dejavu))
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    // fc-query's own reading of the file, through a pipe of our own.
    std::string family;
    // The expected name is taken from fontconfig's own tool and not written into the test, so it
    // stays right when the installed font file differs.
    if (FILE* query = popen(("fc-query -f '%{family[0]}' " + dejavu.string()).c_str(), "r")) {
        char buffer[256] = {};
        while (fgets(buffer, sizeof buffer, query))
            family += buffer;
        pclose(query);
    }
    ASSERT_FALSE(family.empty()) << "fc-query gave nothing";
    const fs::path copy = TestFolder() / "Loaded.ttf";
    fs::copy_file(dejavu, copy);
    headless->ScriptMessageBoxForString(301, IDOK);
    EXPECT_TRUE(window->InstallFontFile(PathOf(copy)));
    ASSERT_FALSE(headless->MessageBoxTexts().empty());
    // The message names the face (family and style); the installed fonts now list the family.
    EXPECT_EQ(headless->MessageBoxTexts().back().rfind(u"The font \"" + Utf8ToUtf16(family), 0), 0u)
        << Utf16ToUtf8(headless->MessageBoxTexts().back());
    std::vector<InstalledFontEntry> installed;
    ASSERT_TRUE(ListInstalledFonts(installed));
    EXPECT_TRUE(std::any_of(installed.begin(), installed.end(),
                            [&](const InstalledFontEntry& entry) { return entry.family == family; }));

    // A text file is no font.
    WriteFileText(TestFolder() / "notes.ttf", "plain words");
    headless->ScriptMessageBoxForString(133, IDOK);
    EXPECT_FALSE(window->InstallFontFile(PathOf(TestFolder() / "notes.ttf")));
    EXPECT_EQ(headless->MessageBoxTexts().back(), WideStringBuffer(297u).GetText());
    // Cancelling the chooser changes nothing.
    EXPECT_TRUE(window->LoadFontFile());
}

TEST_F(WorkspaceProjectsTest, DesignArchivesUnpackIntoTheirSiteFolderOnly)
{
    const fs::path folder = TestFolder();
    CZR_NuboAppFolders& folders = CZR_NuboAppFolders::Get();
    const FilePath savedOne = folders[CZR_NuboAppFolders::PartnerSiteOne];
    const FilePath savedTwo = folders[CZR_NuboAppFolders::PartnerSiteTwo];
    fs::create_directories(folder / "one");
    fs::create_directories(folder / "two");
    // Both partner sites are pointed at folders of the test, so unpacking cannot reach the user's
    // own designs. The former values are put back after the last check.
    folders[CZR_NuboAppFolders::PartnerSiteOne] = PathOf(folder / "one");
    folders[CZR_NuboAppFolders::PartnerSiteTwo] = PathOf(folder / "two");
    // The archives are made by python3's zipfile, which writes the names as given.
    const std::string script = "import zipfile, sys\n"
                               "d = sys.argv[1]\n"
                               "def make(name, entries):\n"
                               "    with zipfile.ZipFile(d + '/' + name, 'w') as z:\n"
                               "        for e in entries: z.writestr(e, '<svg/>')\n"
                               "make('PartnerOne-root.zip', ['root/a.svg', 'root/b.svg'])\n"
                               "make('PARTNERTWO-loose.zip', ['a.svg', 'b.svg'])\n"
                               "make('other.zip', ['partnerone/a.svg'])\n"
                               "make('plain.zip', ['a.svg'])\n"
                               "make('partnertwo-hostile.zip', ['good.svg', '../x.svg', '/abs.svg', 'after.svg'])\n"
                               // Two small entries whose directory states 300 MiB each: more in all
                               // than a download of designs may unpack.
                               "make('partnerone-large.zip', ['large/a.svg', 'large/b.svg'])\n"
                               "raw = bytearray(open(d + '/partnerone-large.zip', 'rb').read())\n"
                               "at = raw.find(b'PK\\x01\\x02')\n"
                               "while at >= 0:\n"
                               "    raw[at + 24:at + 28] = (300 << 20).to_bytes(4, 'little')\n"
                               "    at = raw.find(b'PK\\x01\\x02', at + 4)\n"
                               "open(d + '/partnerone-large.zip', 'wb').write(raw)\n";
    // In the large archive the script rewrites the unpacked size, which stands 24 bytes into each
    // directory entry of a zip file. 300 << 20 is 314572800 bytes for each of two entries, 600 MiB
    // together, while the real data is a few bytes.
    WriteFileText(folder / "make.py", script);
    if (std::system(("python3 " + (folder / "make.py").string() + " " + folder.string()).c_str()) != 0)
        GTEST_SKIP() << "python3 cannot make the archives";
    // The site is found in the archive's name whatever its case: PartnerOne and PARTNERTWO are
    // both recognised.
    EXPECT_TRUE(window->ImportDesignArchive(PathOf(folder / "PartnerOne-root.zip")));
    EXPECT_TRUE(fs::exists(folder / "one" / "root" / "b.svg")) << "a common root goes straight in";
    EXPECT_TRUE(window->ImportDesignArchive(PathOf(folder / "PARTNERTWO-loose.zip")));
    // Entries without a common folder would be scattered over the site's folder, so they are put
    // into one named after the archive.
    EXPECT_TRUE(fs::exists(folder / "two" / "PARTNERTWO-loose" / "b.svg")) << "loose entries get a folder";
    EXPECT_TRUE(window->ImportDesignArchive(PathOf(folder / "other.zip"))) << "the first folder names the site";
    EXPECT_TRUE(fs::exists(folder / "one" / "partnerone" / "a.svg"));
    EXPECT_FALSE(window->ImportDesignArchive(PathOf(folder / "plain.zip"))) << "no partner site";
    // False although two files were written: one refused entry is enough for the import to report
    // a failure, while the entries around it are still unpacked.
    EXPECT_FALSE(window->ImportDesignArchive(PathOf(folder / "partnertwo-hostile.zip")));
    EXPECT_TRUE(fs::exists(folder / "two" / "partnertwo-hostile" / "good.svg"));
    EXPECT_TRUE(fs::exists(folder / "two" / "partnertwo-hostile" / "after.svg")) << "good entries after refused ones";
    // From the archive's own folder, ../x.svg would land in the site folder. The next two checks
    // cover a place further up and the absolute path.
    EXPECT_FALSE(fs::exists(folder / "two" / "x.svg"));
    EXPECT_FALSE(fs::exists(folder / "x.svg"));
    EXPECT_FALSE(fs::exists("/abs.svg"));
    // The decision rests on the sizes the archive states, added up before anything is unpacked.
    // Stopping halfway would leave the folder large/ behind.
    EXPECT_FALSE(window->ImportDesignArchive(PathOf(folder / "partnerone-large.zip")));
    EXPECT_FALSE(fs::exists(folder / "one" / "large")) << "nothing of an archive past the bound is written";
    folders[CZR_NuboAppFolders::PartnerSiteOne] = savedOne;
    folders[CZR_NuboAppFolders::PartnerSiteTwo] = savedTwo;
}

TEST_F(WorkspaceProjectsTest, BuiltInLayoutsTakeTheWholeWorkArea)
{
    RECT area{};
    ASSERT_TRUE(GetMonitorWorkArea(area, window->GetWindow()));
    // Set to something other than the layout's own value, so that the 0 found afterwards shows
    // that the layout changed the units.
    window->GetDocument()->SetUnits(1);
    window->ChooseWorkspace(32896);
    RECT rect{};
    GetWindowRect(window->GetWindow(), &rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, area.top);
    EXPECT_EQ(rect.right - rect.left, area.right - area.left);
    EXPECT_EQ(rect.bottom - rect.top, area.bottom - area.top);
    EXPECT_EQ(window->GetDocument()->GetUnits(), 0);
    EXPECT_EQ(window->GetDocument()->GetOrientation(), 1);
    EXPECT_EQ(GetNuboPreferences().current_workspace, 0);

    // A saved layout puts the window back where it was captured.
    CZR_NuboWorkspaceLayout layout;
    // Captures the window while it fills the work area. The move that follows makes it 500 by 400,
    // so getting the full width back can only come from the captured layout.
    window->CaptureWorkspaceLayout(layout);
    MoveWindow(window->GetWindow(), 10, 20, 500, 400, TRUE);
    window->ApplyWorkspaceLayout(&layout);
    GetWindowRect(window->GetWindow(), &rect);
    EXPECT_EQ(rect.right - rect.left, area.right - area.left);
    // No layout has to be accepted without harm; nothing is checked afterwards beyond the call
    // returning.
    window->ApplyWorkspaceLayout(nullptr);
}

TEST_F(WorkspaceProjectsTest, AProjectIsOpenedOnlyFromARegularFile)
{
    const fs::path folder = TestFolder();
    const fs::path good = folder / "good.vkq4";
    Draw(2);
    ASSERT_TRUE(SaveAs(good));
    // The project reader takes no cap of its own.
    const FileCases cases(folder / "cases", Bytes(good), 1u << 20, ".vkq4");
    // The rows put the same project, or something in its place, behind different kinds of paths,
    // so a refusal is due to the kind of file and not to its content.
    for (const FileCaseRow& row : cases.Rows()) {
        SCOPED_TRACE(row.name);
        // Padding past the end of a project does not harm it: the row over the cap opens too.
        const bool opens = row.kind == FileCase::Regular || row.kind == FileCase::Link || row.kind == FileCase::OverCap;
        // The right to read is given up for the unreadable row alone, as root could read the file
        // in spite of its mode. The optional lets the rights come back before the results are
        // checked.
        std::optional<ReadAsUnprivilegedUser> unprivileged;
        if (row.kind == FileCase::Unreadable)
            unprivileged.emplace();
        // Being a regular file is not enough to open: the empty file passes this check and is
        // still refused as a project. The unreadable one is expected to fail both.
        const bool regular = row.kind == FileCase::Regular || row.kind == FileCase::Link ||
                             row.kind == FileCase::Empty || row.kind == FileCase::OverCap;
        EXPECT_EQ(IsRegularFile(PathOf(row.path)), regular);
        // Taken anew for each row, because a row that opened has changed the document's path for
        // those after it.
        const FilePath before = window->GetDocument()->GetFilePath();
        const size_t boxes = headless->MessageBoxTexts().size();
        // Without a text the script answers whichever refusal comes up; the wording depends on the
        // kind of file.
        if (!opens)
            headless->ScriptMessageBox(IDOK);
        EXPECT_EQ(window->OpenProjectFile(PathOf(row.path), 0), opens);
        unprivileged.reset();
        if (opens) {
            EXPECT_EQ(LayerCount(window->GetDocument()), 2u);
            continue;
        }
        EXPECT_EQ(headless->MessageBoxTexts().size(), boxes + 1) << "a refusal is said";
        EXPECT_EQ(window->GetDocument()->GetFilePath().GetNativePath(), before.GetNativePath());
        // The 2 layers are those of the last project that opened; the copies hold the same two
        // rectangles as the document drawn at the start.
        EXPECT_EQ(LayerCount(window->GetDocument()), 2u);
    }
}

TEST_F(WorkspaceProjectsTest, ExportWritesEachFormatWithAnExporterAndSaysWhatItCannotWrite)
{
    const fs::path folder = TestFolder();
    Draw(2);
    // Each format's options dialog confirmed as it opens (0: the format has none); a dialog still
    // open after OK (a write that failed) is cancelled.
    auto confirm = [this](unsigned templateId) {
        headless->ScriptDialog(templateId, [](HWND dialog) {
            // Sending is synchronous, so after OK the dialog has either closed or stayed open
            // because the write failed. The second test makes sure the handle still belongs to a
            // dialog before Cancel is sent; without it a failed export would wait for ever.
            SendMessageW(dialog, WM_COMMAND, IDOK, 0);
            if (IsWindow(dialog) && CZR_Dialog::FromWindow(dialog))
                SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
    };
    struct Case {
        int format;
        const char* name;
        unsigned optionsTemplate;
        // The signature that readers know the format by, for example II* for a little-endian TIFF
        // file. Comparing it shows that the right exporter ran and not just that a file with the
        // right name was made.
        std::string magic; // the file's first bytes
    };
    const Case cases[] = {
        {0, "page.svg", 500, "<?xml"},   {1, "page.bmp", 898, "BM"},   {2, "page.jpg", 898, "\xFF\xD8\xFF"},
        {3, "page.png", 898, "\x89PNG"}, {4, "page.tiff", 898, "II*"}, {5, "page.fcm", 0, "#FCM"},
        {6, "page.plt", 583, "IN;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled in by hand in place of the file chooser, so the test starts where the user has
        // already confirmed a path.
        CZR_FileDialogResult chosen;
        chosen.chosen = true;
        chosen.path = PathOf(folder / c.name);
        const size_t boxes = headless->MessageBoxTexts().size();
        if (c.optionsTemplate)
            confirm(c.optionsTemplate);
        EXPECT_TRUE(window->ExportChosenFile(chosen, c.format));
        // An options dialog that did not come up would leave its script in the queue, where the
        // next format's dialog could use it by mistake.
        EXPECT_EQ(headless->PendingScripts(), 0u) << "the format's options dialog came up";
        EXPECT_EQ(headless->MessageBoxTexts().size(), boxes);
        ASSERT_TRUE(fs::exists(folder / c.name));
        const std::string bytes = Bytes(folder / c.name);
        EXPECT_GT(bytes.size(), 16u);
        EXPECT_EQ(bytes.substr(0, c.magic.size()), c.magic);
    }

    // A cancelled chooser writes nothing and is no failure.
    CZR_FileDialogResult cancelled;
    // A path is given but chosen keeps its default, which shows that the flag decides and not
    // whether the path is empty.
    cancelled.path = PathOf(folder / "cancelled.png");
    EXPECT_TRUE(window->ExportChosenFile(cancelled, 3));
    EXPECT_FALSE(fs::exists(folder / "cancelled.png"));

    // A write that fails is said, the dialog stays for another try, and the export answers false.
    WriteFileText(folder / "a-file", "x");
    // These three formats share the options dialog 898, so one confirm serves them all. The box
    // scripted before it answers the error that appears while the dialog is still open.
    for (const int format : {1, 3, 4}) {
        SCOPED_TRACE(format);
        CZR_FileDialogResult chosen;
        chosen.chosen = true;
        chosen.path = PathOf(folder / "a-file" / "page.out"); // under a file: no folder can be made there
        const size_t boxes = headless->MessageBoxTexts().size();
        headless->ScriptMessageBox(IDOK);
        confirm(898);
        EXPECT_FALSE(window->ExportChosenFile(chosen, format));
        ASSERT_EQ(headless->MessageBoxTexts().size(), boxes + 1);
        EXPECT_NE(headless->MessageBoxTexts().back().find(u"could not be written"), std::u16string::npos);
    }
}

} // namespace unity_WorkspaceProjectsTest
