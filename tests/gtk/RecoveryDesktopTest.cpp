// The real program on the desktop, started three times in one state folder: killed after an
// import, it is asked to recover at the next start (the question readable, Escape answering No);
// quit through Ctrl+Q, it leaves nothing behind and the start after that asks nothing.
// Recovered work counts as unsaved: Ctrl+Q asks before the clean exit would remove it, a project
// named on the command line asks before it replaces it, and a No is what lets it go.

#include "GtkTestSupport.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include "tests/support/TestPaths.h"

#include "core/FilePath.h"
#include "document/NuboDocument.h"
#include "project/NuboZorp.h"
#include "project/NuboZorpReader.h"

namespace unity_RecoveryDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;

// <build>/app/nubovant next to <build>/tests/gtk/gtk_tests.
std::string ProgramPath()
{
    fs::path program = fs::path(NUBO_TEST_BINARY).parent_path().parent_path().parent_path() / "app" / "nubovant";
    return access(program.c_str(), X_OK) == 0 ? program.string() : std::string();
}

bool HasAutoSave(const fs::path& folder)
{
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error))
        if (entry.path().filename() == "_nuboauto_0")
            return true;
    return false;
}

// The id of the first shown window whose title matches, waiting for it; empty when none came. A
// search that meets a window going away fails, so it is asked again.
std::string FindWindow(const std::string& title)
{
    std::string found;
    PumpUntil(
        [&] {
            found.clear();
            return RunChild({"xdotool", "search", "--onlyvisible", "--name", title}, kWaitMs, &found) == 0 &&
                   found.find_first_of("0123456789") == 0;
        },
        kWaitMs);
    return found.find_first_of("0123456789") == 0 ? found.substr(0, found.find('\n')) : std::string();
}

// The title of the shown window id, empty when unknown.
std::string TitleOf(const std::string& window)
{
    std::string title;
    RunChild({"xdotool", "getwindowname", window}, kWaitMs, &title);
    while (!title.empty() && (title.back() == '\n' || title.back() == '\r'))
        title.pop_back();
    return title;
}

// Presses keys in the window, once it has the focus.
void KeysTo(const std::string& window, const std::vector<std::string>& keys)
{
    EXPECT_EQ(RunChild({"xdotool", "windowfocus", "--sync", window}, kWaitMs), 0);
    std::vector<std::string> command{"xdotool", "key", "--clearmodifiers"};
    command.insert(command.end(), keys.begin(), keys.end());
    EXPECT_EQ(RunChild(command, kWaitMs), 0);
}

struct RecoveryRoom {
    fs::path state;
    fs::path import;
    std::vector<std::string> environment;
};

RecoveryRoom MakeRoom(const std::string& name)
{
    RecoveryRoom room;
    const fs::path root = fs::path(PrivateFolder()) / name;
    room.state = root / "state";
    const fs::path temporary = root / "tmp";
    room.import = temporary / ("nubovant-" + std::to_string(getuid())) / "_nubovant" / "Import";
    fs::create_directories(room.import);
    chmod(room.import.parent_path().parent_path().c_str(), 0700);
    std::ofstream(room.import / "art.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2in\" height=\"2in\" "
                                              "viewBox=\"0 0 192 192\"><rect x=\"10\" y=\"10\" width=\"90\" "
                                              "height=\"50\"/></svg>\n";
    room.environment = {"XDG_STATE_HOME=" + room.state.string(), "TMPDIR=" + temporary.string()};
    return room;
}

// A run that imports (which auto-saves) and is then killed, as a crash ends it.
void ImportAndKill(const std::string& program, const RecoveryRoom& room)
{
    Child killed;
    ASSERT_TRUE(StartChild({program, "/i", "art"}, killed, room.environment));
    ASSERT_FALSE(FindWindow("^Nubovant: ").empty()) << killed.output;
    const fs::path folder = room.state / "nubovant" / "ru" / std::to_string(killed.pid);
    EXPECT_TRUE(PumpUntil([&] { return HasAutoSave(folder); }, kWaitMs));
    kill(killed.pid, SIGKILL);
    EXPECT_EQ(WaitChild(killed, kWaitMs), -1);
}

} // namespace

TEST(RecoveryDesktop, RecoveredWorkIsAskedAboutBeforeAQuitOrAProjectReplacesIt)
{
    const std::string program = ProgramPath();
    if (program.empty())
        GTEST_SKIP() << "nubovant is not built";
    NUBO_REQUIRE_DESKTOP();
    const RecoveryRoom room = MakeRoom("recovered-unsaved");
    ImportAndKill(program, room);

    // Recovered with Enter (Yes): Ctrl+Q asks to save, and Escape keeps the program and the
    // recovered work, auto-saved again in this run's own folder.
    Child recovered;
    ASSERT_TRUE(StartChild({program}, recovered, room.environment));
    const std::string question = FindWindow("^Recover Last Project$");
    ASSERT_FALSE(question.empty()) << recovered.output;
    KeysTo(question, {"Return"});
    const std::string main = FindWindow("^Nubovant: ");
    ASSERT_FALSE(main.empty()) << recovered.output;
    const fs::path recoveredFolder = room.state / "nubovant" / "ru" / std::to_string(recovered.pid);
    EXPECT_TRUE(PumpUntil([&] { return HasAutoSave(recoveredFolder); }, kWaitMs));
    KeysTo(main, {"ctrl+q"});
    const std::string save = FindWindow("^Save Changes$");
    ASSERT_FALSE(save.empty()) << "Ctrl+Q after a recovery ended without asking: " << recovered.output;
    KeysTo(save, {"Escape"});
    PumpFor(300);
    EXPECT_FALSE(ChildEnded(recovered)) << "Cancel ended the program";
    EXPECT_TRUE(HasAutoSave(recoveredFolder));
    // A second crash: the next start still has the work to offer.
    kill(recovered.pid, SIGKILL);
    EXPECT_EQ(WaitChild(recovered, kWaitMs), -1);

    // A project on the command line (a double-click) after Yes asks before it replaces the
    // recovered page; Cancel keeps the page. Quitting then asks again, and only No lets it go.
    const fs::path project = room.import.parent_path() / "other.zorp4";
    {
        CZR_NuboDocument document;
        document.AddPage(true);
        CZR_NuboZorpWriter writer;
        ASSERT_TRUE(writer.WriteFile(FilePath(project.u16string().c_str()), &document, kZorpSaveModeFull));
    }
    Child opened;
    ASSERT_TRUE(StartChild({program, project.string()}, opened, room.environment));
    const std::string again = FindWindow("^Recover Last Project$");
    ASSERT_FALSE(again.empty()) << opened.output;
    KeysTo(again, {"Return"});
    const std::string replace = FindWindow("^Save Changes$");
    ASSERT_FALSE(replace.empty()) << "the project replaced the recovered page without asking: " << opened.output;
    KeysTo(replace, {"Escape"});
    const std::string window = FindWindow("^Nubovant: ");
    ASSERT_FALSE(window.empty()) << opened.output;
    EXPECT_EQ(TitleOf(window), "Nubovant: Untitled");
    KeysTo(window, {"ctrl+q"});
    const std::string quit = FindWindow("^Save Changes$");
    ASSERT_FALSE(quit.empty()) << opened.output;
    KeysTo(quit, {"n"});
    EXPECT_EQ(WaitChild(opened, kWaitMs), 0) << opened.output;
    EXPECT_FALSE(fs::exists(room.state / "nubovant" / "ru" / std::to_string(opened.pid)));

    // Declined, the work is gone: the next start asks nothing.
    Child quiet;
    ASSERT_TRUE(StartChild({program}, quiet, room.environment));
    const std::string plain = FindWindow("^Nubovant: ");
    ASSERT_FALSE(plain.empty()) << quiet.output;
    std::string boxes;
    EXPECT_NE(RunChild({"xdotool", "search", "--onlyvisible", "--name", "^Recover Last Project$"}, kWaitMs, &boxes), 0)
        << boxes;
    KeysTo(plain, {"ctrl+q"});
    EXPECT_EQ(WaitChild(quiet, kWaitMs), 0) << quiet.output;
}

TEST(RecoveryDesktop, OnlyAKilledRunIsOfferedAndAQuitLeavesNothing)
{
    const std::string program = ProgramPath();
    if (program.empty())
        GTEST_SKIP() << "nubovant is not built";
    NUBO_REQUIRE_DESKTOP();
    const fs::path root = fs::path(PrivateFolder()) / "recovery";
    const fs::path state = root / "state";
    const fs::path temporary = root / "tmp";
    const fs::path import = temporary / ("nubovant-" + std::to_string(getuid())) / "_nubovant" / "Import";
    fs::create_directories(import);
    chmod(import.parent_path().parent_path().c_str(), 0700);
    std::ofstream(import / "art.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2in\" height=\"2in\" "
                                         "viewBox=\"0 0 192 192\"><rect x=\"10\" y=\"10\" width=\"90\" "
                                         "height=\"50\"/></svg>\n";
    const std::vector<std::string> environment{"XDG_STATE_HOME=" + state.string(), "TMPDIR=" + temporary.string()};

    // An import auto-saves; then the run is killed.
    Child killed;
    ASSERT_TRUE(StartChild({program, "/i", "art"}, killed, environment));
    ASSERT_FALSE(FindWindow("^Nubovant: ").empty()) << killed.output;
    const fs::path killedFolder = state / "nubovant" / "ru" / std::to_string(killed.pid);
    EXPECT_TRUE(PumpUntil([&] { return HasAutoSave(killedFolder); }, kWaitMs));
    kill(killed.pid, SIGKILL);
    EXPECT_EQ(WaitChild(killed, kWaitMs), -1);

    // The next start asks, above everything; Escape answers No and the killed run's files go.
    Child asked;
    ASSERT_TRUE(StartChild({program}, asked, environment));
    const std::string question = FindWindow("^Recover Last Project$");
    ASSERT_FALSE(question.empty()) << asked.output;
    EXPECT_EQ(RunChild({"xdotool", "windowfocus", "--sync", question}, kWaitMs), 0);
    EXPECT_EQ(RunChild({"xdotool", "key", "--clearmodifiers", "Escape"}, kWaitMs), 0);
    const std::string main = FindWindow("^Nubovant: ");
    ASSERT_FALSE(main.empty()) << asked.output;
    EXPECT_FALSE(fs::exists(killedFolder));

    // Ctrl+Q on an unchanged project ends the program at once, and nothing stays behind.
    EXPECT_EQ(RunChild({"xdotool", "windowfocus", "--sync", main}, kWaitMs), 0);
    EXPECT_EQ(RunChild({"xdotool", "key", "--clearmodifiers", "ctrl+q"}, kWaitMs), 0);
    EXPECT_EQ(WaitChild(asked, kWaitMs), 0) << asked.output;
    const fs::path askedFolder = state / "nubovant" / "ru" / std::to_string(asked.pid);
    std::string left;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(askedFolder, error))
        left += entry.path().string() + "\n";
    EXPECT_FALSE(fs::exists(askedFolder)) << left;

    // So the start after a quit asks nothing: its main window comes with no question beside it.
    Child quiet;
    ASSERT_TRUE(StartChild({program}, quiet, environment));
    const std::string again = FindWindow("^Nubovant: ");
    ASSERT_FALSE(again.empty()) << quiet.output;
    std::string boxes;
    EXPECT_NE(RunChild({"xdotool", "search", "--onlyvisible", "--name", "^Recover Last Project$"}, kWaitMs, &boxes), 0)
        << boxes;
    EXPECT_EQ(RunChild({"xdotool", "windowfocus", "--sync", again}, kWaitMs), 0);
    EXPECT_EQ(RunChild({"xdotool", "key", "--clearmodifiers", "ctrl+q"}, kWaitMs), 0);
    EXPECT_EQ(WaitChild(quiet, kWaitMs), 0) << quiet.output;
}

} // namespace unity_RecoveryDesktopTest
