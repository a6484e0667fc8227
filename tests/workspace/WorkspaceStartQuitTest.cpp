// Start and quit of the main window in processes of their own: a run that is killed leaves its
// auto-save behind and the next start asks to recover it; a run that quits through Exit (saving or
// not) leaves nothing, and the next start asks nothing.

#include "canvas/NuboToolUI.h"
#include "core/XmlWriter.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "project/NuboZorp.h"
#include "project/NuboZorpV4.h"
#include "platform/window/MessageLoop.h"
#include "project/undo/NuboUndo.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/controls/XAppSplashScreen.h"
#include "ui/framework/Application.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace unity_WorkspaceStartQuitTest {

using namespace uitest;
namespace fs = std::filesystem;

namespace {

constexpr const char* kChildFolder = "NUBO_START_QUIT_CHILD";
constexpr const char* kChildEnding = "NUBO_START_QUIT_ENDING";
constexpr unsigned kRecoverQuestion = 457;
constexpr unsigned kSaveQuestion = 147; // before exiting
constexpr WPARAM kExitCommand = 32778;

std::unique_ptr<CZR_NuboObject> Rectangle(double left, double top)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->OwnPathList().AddRectangle(ShapeRect{left, top, left + 30, top + 20});
    return shape;
}

bool HasAutoSave(const fs::path& folder)
{
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error))
        if (entry.path().filename() == "_nuboauto_0")
            return true;
    return false;
}

pid_t SpawnChild(const fs::path& folder, const std::string& ending)
{
    std::vector<std::string> variables{std::string(kChildFolder) + "=" + folder.string(),
                                       std::string(kChildEnding) + "=" + ending};
    for (char** at = environ; *at; ++at)
        variables.emplace_back(*at);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=StartQuitChild.*";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t pid = 0;
    return posix_spawn(&pid, argv[0], nullptr, nullptr, argv, envp.data()) == 0 ? pid : -1;
}

// The child's exit status, or -signal when a signal ended it; a child still running after 20 s
// is killed (and reported as -1000).
int WaitChild(pid_t pid)
{
    int status = 0;
    for (int i = 0; i < 4000; ++i) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        if (ended < 0)
            return -1000;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1000;
}

// The current page as the project writer writes it, the path masks seeded alike.
std::string CurrentPageText(CZR_NuboDocument& document)
{
    CZR_NuboPage* page = document.GetCurrentPage();
    if (!page)
        return std::string();
    CZR_NuboZorp::SeedMaskKeys(4242);
    CZR_NuboZorpV4 zorp;
    zorp.GetContext().document = &document;
    zorp.GetContext().writeFlags = 3;
    CZR_XmlWriterMemory writer;
    XmlWriterOptions options;
    if (!writer.Open(options))
        return std::string();
    zorp.WritePage(*page, writer);
    if (!writer.Close())
        return std::string();
    return std::string(reinterpret_cast<const char*>(writer.GetBuffer()), writer.GetLength());
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class StartQuitTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        GetNuboPreferences().ResetToDefaults();
        if (!CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup))
            StartCutterCatalogue(PathOf(TestFolder() / "plugins"));
    }
    void TearDown() override
    {
        StopCutterCatalogue();
        MSG message;
        PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        UiTest::TearDown();
    }
};

using StartQuitChild = StartQuitTest;

} // namespace

// Run by the tests below in a process of their own, with the state folder they give: draws two
// shapes (the first auto-saves), says so, and then waits to be killed or quits through Exit.
TEST_F(StartQuitChild, DrawsThenWaitsOrQuits)
{
    const char* folder = std::getenv(kChildFolder);
    const char* ending = std::getenv(kChildEnding);
    if (!folder || !ending)
        GTEST_SKIP() << "run by the start and quit tests";
    setenv("XDG_STATE_HOME", folder, 1);
    setenv("XDG_CONFIG_HOME", folder, 1);
    CZR_NuboWorkspaceDialog window;
    ASSERT_TRUE(window.CreateModeless(kWorkspaceTemplate, nullptr));
    const std::string how = ending;
    if (how.rfind("edit", 0) == 0) {
        // A box and a typed text, the one, the other or both selected and moved (and in every
        // other session flipped as well), then auto-saved as a push does it; the page as it then
        // stands is noted, and the run waits to be killed.
        const int session = std::atoi(how.c_str() + 4);
        CZR_NuboPage& page = *window.GetDocument()->GetCurrentPage();
        ASSERT_TRUE(window.AddObjectToPage(Rectangle(10 + 7 * session, 10), 0, 0, 0));
        CZR_NuboObject* box = page.GetRoot()->GetChild(page.GetRoot()->GetChildCount() - 1);
        window.GetDocument()->SetInsertionPoint(1.0 + 0.1 * session, 3.0);
        page.GetSelection().DeselectAll();
        for (char16_t c : std::u16string(u"Ab"))
            ASSERT_TRUE(window.AddGlyph(c, kToolText));
        window.SelectTool(kToolArrow, false);
        CZR_NuboObject* text = page.GetRoot()->GetChild(page.GetRoot()->GetChildCount() - 1);
        page.GetSelection().DeselectAll();
        if (session % 3 != 1)
            page.GetSelection().Select(text, false);
        if (session % 3 != 0)
            page.GetSelection().Select(box, false);
        headless->ScriptDialog(851, [](HWND dialog) {
            SetDlgItemTextW(dialog, 1172, u"1.25");
            SetDlgItemTextW(dialog, 1173, u"0.5");
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        });
        window.ShowMoveDialog();
        ASSERT_EQ(headless->PendingScripts(), 0u);
        if (session % 2)
            window.FlipHorizontal();
        // The save a push makes every so many steps, now: the current page written again where
        // the steps changed it, its files left to the queue.
        CZR_UndoManager_Nubo* history = window.GetUndoManager();
        ASSERT_TRUE(history && history->GetAutoSave().Write(window.GetDocument(), 2));
        ASSERT_TRUE(history->GetAutoSave().WaitForFiles());
        std::ofstream(fs::path(folder) / "expected", std::ios::binary) << CurrentPageText(*window.GetDocument());
        std::ofstream(fs::path(folder) / "ready") << "1";
        for (;;)
            pause();
    }
    if (how == "save") {
        ASSERT_TRUE(window.AddObjectToPage(Rectangle(0, 0), 0, 0, 0));
        ASSERT_TRUE(window.SaveProjectFile(PathOf(fs::path(folder) / "work.vkq4"), 0));
    }
    ASSERT_TRUE(window.AddObjectToPage(Rectangle(10, 10), 0, 0, 0));
    ASSERT_TRUE(window.AddObjectToPage(Rectangle(50, 10), 0, 0, 0));
    // The page file of a push is written on the side: "ready" means it is on the disk.
    ASSERT_TRUE(window.GetUndoManager() && window.GetUndoManager()->GetAutoSave().WaitForFiles());
    ASSERT_TRUE(HasAutoSave(folder));
    std::ofstream(fs::path(folder) / "ready") << "1";
    if (how == "kill")
        for (;;)
            pause();
    headless->ScriptMessageBoxForString(kSaveQuestion, how == "save" ? IDYES : IDNO);
    PostMessageW(window.GetWindow(), WM_COMMAND, kExitCommand, 0);
    RunMessageLoop();
    EXPECT_FALSE(IsWindow(window.GetWindow()));
}

TEST_F(StartQuitTest, OnlyARunThatWasKilledIsOfferedForRecovery)
{
    for (const char* ending : {"kill", "quit", "save"}) {
        SCOPED_TRACE(ending);
        const bool killed = std::string(ending) == "kill";
        const fs::path folder = TestFolder() / ending;
        fs::create_directories(folder);
        const pid_t child = SpawnChild(folder, ending);
        ASSERT_GT(child, 0);
        if (killed) {
            for (int i = 0; i < 4000 && !fs::exists(folder / "ready"); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            kill(child, SIGKILL);
        }
        const int status = WaitChild(child);
        ASSERT_TRUE(fs::exists(folder / "ready")) << "the child never drew";
        EXPECT_EQ(status, killed ? -SIGKILL : 0);
        const fs::path processFolder = folder / "nubovant" / "ru" / std::to_string(child);
        if (killed)
            EXPECT_TRUE(HasAutoSave(processFolder));
        else
            EXPECT_FALSE(fs::exists(processFolder)) << "a clean exit leaves no folder behind";

        // The next start, in the same state folder: the question exactly after the kill.
        ScopedEnvironment state("XDG_STATE_HOME", folder.c_str());
        // The question opens while the splash is up: the splash steps aside, Enter would keep the
        // work, Escape answers No.
        const size_t before = headless->MessageBoxTexts().size();
        CZR_XAppSplashScreen splash{XAppSplashInfo{}};
        ASSERT_TRUE(splash.CreateModeless(kSplashTemplate, nullptr));
        ShowWindow(splash.GetWindow(), SW_SHOW);
        bool splashHidden = false;
        int defaultButton = 0;
        if (killed)
            headless->QueueIdleStep([&] {
                HWND box = GetActiveWindow();
                splashHidden = !IsWindowVisible(splash.GetWindow());
                defaultButton = LOWORD(SendMessageW(box, DM_GETDEFID, 0, 0));
                headless->PressKey(VK_ESCAPE);
            });
        {
            CZR_NuboWorkspaceDialog next;
            ASSERT_TRUE(next.CreateModeless(kWorkspaceTemplate, nullptr));
        }
        EXPECT_TRUE(IsWindowVisible(splash.GetWindow())) << "back for the rest of the start";
        DestroyWindow(splash.GetWindow());
        if (killed) {
            EXPECT_TRUE(splashHidden);
            EXPECT_EQ(defaultButton, IDYES);
        }
        const std::vector<std::u16string>& texts = headless->MessageBoxTexts();
        const std::u16string question = WideStringBuffer(kRecoverQuestion).GetText();
        const long asked = std::count(texts.begin() + static_cast<long>(before), texts.end(), question);
        EXPECT_EQ(asked, killed ? 1 : 0);
        EXPECT_FALSE(fs::exists(processFolder)) << "Escape (No) clears what the killed run left";
    }
}

// Killed sessions recovered with Yes: each gives back the page as its last auto-save held it,
// byte for byte, whatever was selected when it was killed (a selected text came back filled).
// NUBO_KILLED_SESSIONS asks for more sessions by hand.
TEST_F(StartQuitTest, AKilledSessionIsRecoveredExactly)
{
    int sessions = 3;
    if (const char* asked = std::getenv("NUBO_KILLED_SESSIONS"))
        sessions = std::max(1, std::atoi(asked));
    int exact = 0;
    for (int session = 0; session < sessions; ++session) {
        SCOPED_TRACE("session " + std::to_string(session));
        const fs::path folder = TestFolder() / ("edit" + std::to_string(session));
        fs::create_directories(folder);
        const pid_t child = SpawnChild(folder, "edit" + std::to_string(session));
        ASSERT_GT(child, 0);
        for (int i = 0; i < 4000 && !fs::exists(folder / "ready"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        kill(child, SIGKILL);
        EXPECT_EQ(WaitChild(child), -SIGKILL);
        ASSERT_TRUE(fs::exists(folder / "ready")) << "the child never finished its edits";

        ScopedEnvironment state("XDG_STATE_HOME", folder.c_str());
        headless->ScriptMessageBoxForString(kRecoverQuestion, IDYES);
        CZR_NuboWorkspaceDialog next;
        ASSERT_TRUE(next.CreateModeless(kWorkspaceTemplate, nullptr));
        EXPECT_EQ(headless->PendingScripts(), 0u) << "asked to recover";
        const std::string recovered = CurrentPageText(*next.GetDocument());
        const std::string expected = ReadText(folder / "expected");
        EXPECT_EQ(recovered, expected);
        if (recovered != expected)
            std::ofstream(folder / "recovered", std::ios::binary) << recovered;
        exact += recovered == expected && !expected.empty();
    }
    RecordProperty("exact", exact);
    EXPECT_EQ(exact, sessions);
}

} // namespace unity_WorkspaceStartQuitTest
