// The real program on the desktop, started three times in one state folder: killed after an
// import, it is asked to recover at the next start (the question readable, Escape answering No);
// quit through Ctrl+Q, it leaves nothing behind and the start after that asks nothing.

#include "GtkTestSupport.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include "tests/support/TestPaths.h"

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

} // namespace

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
