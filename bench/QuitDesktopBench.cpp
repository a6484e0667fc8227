// The real program on a desktop: the time from closing its main window to the end of the process.
// Each run starts build/app/nubovant with fresh settings on a private Xvfb server with an SVG of 300
// shapes imported from the command line, asks it to quit with Ctrl+Q, and once the save question is
// up (the import left the project modified) answers No with Alt+N: the clock runs from that key
// to the process's end. A clean exit also leaves no auto-save behind for the next start to offer;
// a run that does is reported as an error. Goal: within 0.3 s. Skipped when Xvfb, xdotool or the
// program are not there.

#include "DesktopProgram.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace desktopbench;
using Clock = std::chrono::steady_clock;

constexpr auto kStepLimit = std::chrono::seconds(30);
constexpr auto kPollPause = std::chrono::milliseconds(5);

// Runs a command quietly; its exit status, or -1 when it could not be started.
int Quiet(const std::vector<std::string>& argv, const std::vector<std::string>& environment)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const pid_t pid = Spawn(argv, environment, &actions);
    posix_spawn_file_actions_destroy(&actions);
    return pid ? Wait(pid) : -1;
}

// Polls until a shown window's title matches the pattern.
bool WaitForWindow(const std::string& pattern, const std::vector<std::string>& environment)
{
    const Clock::time_point start = Clock::now();
    while (Clock::now() - start < kStepLimit) {
        if (Quiet({"xdotool", "search", "--onlyvisible", "--name", pattern}, environment) == 0)
            return true;
        std::this_thread::sleep_for(kPollPause);
    }
    return false;
}

void WriteArtwork(const fs::path& path)
{
    std::mt19937 random(1);
    std::uniform_real_distribution<double> place(0, 700);
    std::ofstream out(path);
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8in\" height=\"8in\" viewBox=\"0 0 768 768\">\n";
    for (int i = 0; i < 300; ++i)
        out << "<path d=\"M" << place(random) << ' ' << place(random)
            << " c 10 -20 30 -20 40 0 s 20 30 0 40 z\" fill=\"#" << std::hex << (random() & 0xffffff) << std::dec
            << "\"/>\n";
    out << "</svg>\n";
}

bool HasAutoSave(const fs::path& state)
{
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(state, error))
        if (entry.path().filename() == "_nuboauto_0")
            return true;
    return false;
}

void BM_QuitDesktopAfterTheLastWindowCloses(benchmark::State& state)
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
    if (Quiet({"xdotool", "version"}, quiet) != 0) {
        state.SkipWithError("xdotool is not installed");
        return;
    }
    double slowest = 0;
    for (auto _ : state) {
        char pattern[] = "/tmp/nubo-desktop-quit-XXXXXX";
        if (!mkdtemp(pattern)) {
            state.SkipWithError("no private home");
            return;
        }
        const fs::path home = pattern;
        // The program's private temporary folder, with the file its "/i" switch imports.
        const fs::path temporary = home / ("nubovant-" + std::to_string(getuid()));
        fs::create_directories(temporary / "_nubovant" / "Import");
        chmod(temporary.c_str(), 0700);
        WriteArtwork(temporary / "_nubovant" / "Import" / "art.svg");
        std::vector<std::string> environment = quiet;
        environment.push_back("HOME=" + home.string());
        environment.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
        environment.push_back("XDG_DATA_HOME=" + (home / "data").string());
        environment.push_back("XDG_STATE_HOME=" + (home / "state").string());
        environment.push_back("TMPDIR=" + home.string());
        environment.push_back("GDK_BACKEND=x11");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const pid_t child = Spawn({program, "/i", "art"}, environment, &actions);
        posix_spawn_file_actions_destroy(&actions);
        bool asked = false;
        if (child && WaitForWindow("^Nubovant: ", quiet)) {
            Quiet({"xdotool", "search", "--onlyvisible", "--name", "^Nubovant: ", "windowfocus", "--sync"}, quiet);
            Quiet({"xdotool", "key", "--clearmodifiers", "ctrl+q"}, quiet);
            asked = WaitForWindow("^Save Changes$", quiet);
        }
        const Clock::time_point start = Clock::now();
        int status = -1;
        if (asked) {
            Quiet({"xdotool", "key", "--clearmodifiers", "alt+n"}, quiet);
            status = Wait(child);
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (child && !asked) {
            kill(child, SIGKILL);
            Wait(child);
        }
        const bool leftOver = HasAutoSave(home / "state");
        std::error_code ignored;
        fs::remove_all(home, ignored);
        if (!asked) {
            state.SkipWithError("the save question never came");
            return;
        }
        if (status != 0 || leftOver) {
            state.SkipWithError(leftOver ? "the exit left its auto-save behind" : "the program did not end cleanly");
            return;
        }
        state.SetIterationTime(seconds);
        slowest = std::max(slowest, seconds);
    }
    state.counters["slowest_ms"] = slowest * 1000.0;
}
BENCHMARK(BM_QuitDesktopAfterTheLastWindowCloses)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
