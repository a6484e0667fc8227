// The real program on a desktop: the time from starting build/app/nubovant, with fresh settings
// (a new empty home each run), until its main window is shown on a private Xvfb server. The
// splash lives only while the main window is built, so this is the start-up the user waits for.
// Goal: within 0.5 s, and within 3 times BM_StartupWholeHeadless of StartupBench.cpp (run both:
// --benchmark_filter=Startup). Skipped when Xvfb, xdotool or the program are not there.

#include "DesktopProgram.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace desktopbench;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kShowLimit = std::chrono::seconds(30);
constexpr auto kPollPause = std::chrono::milliseconds(5);

// Whether a shown window's title starts with the main window's prefix.
bool MainWindowShown(const std::vector<std::string>& environment)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const pid_t pid =
        Spawn({"xdotool", "search", "--onlyvisible", "--name", "^Nubovant: "}, environment, &actions);
    posix_spawn_file_actions_destroy(&actions);
    return pid && Wait(pid) == 0;
}

void BM_StartupDesktopMainWindowShown(benchmark::State& state)
{
    const std::string program = ProgramPath();
    if (program.empty()) {
        state.SkipWithError("nubovant is not built beside the benchmarks");
        return;
    }
    static PrivateServer server;
    if (server.display.empty() && !server.Start()) {
        state.SkipWithError("Xvfb could not be started");
        return;
    }
    std::vector<std::string> quiet = BaseEnvironment();
    quiet.push_back("DISPLAY=" + server.display);
    posix_spawn_file_actions_t silent;
    posix_spawn_file_actions_init(&silent);
    posix_spawn_file_actions_addopen(&silent, 1, "/dev/null", O_WRONLY, 0);
    const pid_t probe = Spawn({"xdotool", "version"}, quiet, &silent);
    posix_spawn_file_actions_destroy(&silent);
    if (!probe) {
        state.SkipWithError("xdotool is not installed");
        return;
    }
    Wait(probe);
    double slowest = 0;
    for (auto _ : state) {
        char pattern[] = "/tmp/nubo-desktop-start-XXXXXX";
        if (!mkdtemp(pattern)) {
            state.SkipWithError("no private home");
            return;
        }
        const std::string home = pattern;
        std::vector<std::string> environment = quiet;
        environment.push_back("HOME=" + home);
        environment.push_back("XDG_CONFIG_HOME=" + home + "/config");
        environment.push_back("XDG_DATA_HOME=" + home + "/data");
        environment.push_back("XDG_STATE_HOME=" + home + "/state");
        environment.push_back("TMPDIR=" + home);
        environment.push_back("GDK_BACKEND=x11");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const Clock::time_point start = Clock::now();
        const pid_t child = Spawn({program}, environment, &actions);
        posix_spawn_file_actions_destroy(&actions);
        bool shown = false;
        while (child && Clock::now() - start < kShowLimit) {
            if (MainWindowShown(quiet)) {
                shown = true;
                break;
            }
            std::this_thread::sleep_for(kPollPause);
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (child) {
            kill(child, SIGTERM);
            Wait(child);
        }
        std::error_code ignored;
        fs::remove_all(home, ignored);
        if (!shown) {
            state.SkipWithError("the main window was not shown");
            return;
        }
        state.SetIterationTime(seconds);
        slowest = std::max(slowest, seconds);
    }
    state.counters["slowest_ms"] = slowest * 1000.0;
}
BENCHMARK(BM_StartupDesktopMainWindowShown)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
