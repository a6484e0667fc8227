// The real program on a desktop: the time from starting build/app/nubovant, with fresh settings
// (a new empty home each run), until its main window is shown on a private Xvfb server. The
// splash lives only while the main window is built, so this is the start-up the user waits for.
// Goal: within 0.5 s, and within 3 times BM_StartupWholeHeadless of StartupBench.cpp (run both:
// --benchmark_filter=Startup). Skipped when Xvfb, xdotool or the program are not there.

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

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kShowLimit = std::chrono::seconds(30);
constexpr auto kPollPause = std::chrono::milliseconds(5);

// <build>/app/nubovant beside <build>/bench/nubo_bench.
std::string ProgramPath()
{
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    const fs::path program = self.parent_path().parent_path() / "app" / "nubovant";
    return access(program.c_str(), X_OK) == 0 ? program.string() : std::string();
}

// Starts argv with the environment given (name=value strings); 0 when it cannot be started.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            posix_spawn_file_actions_t* actions = nullptr)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env;
    for (const std::string& e : environment)
        env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], actions, nullptr, args.data(), env.data()) != 0)
        return 0;
    return pid;
}

int Wait(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The process's environment without the display, home and XDG variables, which each run sets.
std::vector<std::string> BaseEnvironment()
{
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "HOME" || name == "TMPDIR" ||
            name.rfind("XDG_", 0) == 0 || name == "GDK_BACKEND")
            continue;
        out.push_back(entry);
    }
    return out;
}

// A private Xvfb server for the whole benchmark; stopped at exit.
class PrivateServer {
public:
    bool Start()
    {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        m_pid = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"},
                      BaseEnvironment(), &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        std::string number;
        char c = 0;
        while (m_pid && read(pipeFds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(pipeFds[0]);
        if (!m_pid || number.empty())
            return false;
        display = ":" + number;
        return true;
    }
    ~PrivateServer()
    {
        if (m_pid) {
            kill(m_pid, SIGTERM);
            Wait(m_pid);
        }
    }
    std::string display;

private:
    pid_t m_pid = 0;
};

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
