// The program itself: without a display it says so and fails; with one it opens its window
// titled "Nubovant" and ends cleanly when the window is closed.

#include "GtkTestSupport.h"

#include <unistd.h>

#include <sstream>
#include <string>

using namespace gtktest;

namespace {

constexpr int kWaitMs = 20000;

// The program is built beside the tests: <build>/app/nubovant next to <build>/tests/gtk/gtk_tests.
std::string ProgramPath()
{
    std::string tests = NUBO_TEST_BINARY;
    for (int up = 0; up < 3; ++up) {
        size_t slash = tests.find_last_of('/');
        if (slash == std::string::npos)
            return {};
        tests.resize(slash);
    }
    std::string program = tests + "/app/nubovant";
    return access(program.c_str(), X_OK) == 0 ? program : std::string();
}

} // namespace

TEST(DesktopSession, WithoutADisplayItSaysSoAndFails)
{
    std::string program = ProgramPath();
    if (program.empty())
        GTEST_SKIP() << "nubovant is not built";
    std::string output;
    int code = RunChild({program}, kWaitMs, &output, {"DISPLAY", "WAYLAND_DISPLAY"});
    EXPECT_NE(code, 0);
    EXPECT_NE(code, -1) << "it did not end by itself";
    EXPECT_NE(output.find("needs a graphical display"), std::string::npos) << output;
}

TEST(DesktopSession, WithADisplayItOpensItsWindowAndClosesCleanly)
{
    std::string program = ProgramPath();
    if (program.empty())
        GTEST_SKIP() << "nubovant is not built";
    std::string reason;
    if (!EnsureXServer(reason))
        GTEST_SKIP() << "No X server for the GTK tests: " << reason;

    Child nubovant;
    ASSERT_TRUE(StartChild({program}, nubovant));
    std::string found;
    int searched = RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Nubovant$"}, kWaitMs, &found);
    ASSERT_EQ(searched, 0) << "no window titled Nubovant appeared: " << found << nubovant.output;
    std::string geometry;
    std::istringstream ids(found);
    std::string id;
    ids >> id;
    ASSERT_EQ(RunChild({"xdotool", "getwindowgeometry", "--shell", id}, kWaitMs, &geometry), 0) << geometry;
    EXPECT_NE(geometry.find("WIDTH=640"), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("HEIGHT=480"), std::string::npos) << geometry;

    // Alt+F4 closes the window the keyboard is in; the program then ends on its own.
    EXPECT_EQ(RunChild({"xdotool", "key", "--clearmodifiers", "alt+F4"}, kWaitMs), 0);
    EXPECT_EQ(WaitChild(nubovant, kWaitMs), 0) << nubovant.output;
    EXPECT_EQ(nubovant.output.find("CRITICAL"), std::string::npos) << nubovant.output;
    EXPECT_EQ(nubovant.output.find("WARNING"), std::string::npos) << nubovant.output;
}
