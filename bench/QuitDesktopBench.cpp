// The real program on a desktop: what a user waits for from Ctrl+Q to the end of the process. Each
// run starts build/app/nubovant with fresh settings on a private Xvfb server and presses Ctrl+Q in
// its main window; the clock runs from that key press to the process's end.
// - BM_QuitDesktopAfterTheLastWindowCloses: an SVG of 300 shapes imported from the command line
//   leaves the project modified, so the save question comes up; it is answered No (Alt+N) as soon
//   as it is seen. The time the question took to come up (from the key to its window's map, which
//   xev reports as it happens) and the time from No to the end are shown apart (question_ms,
//   after_no_ms) and make up the total; the time the question stood waiting for the answer, the
//   benchmark's own polling and the start of each xdotool are not counted.
// - BM_QuitDesktopSavedProject: a saved project of 10,000 small shapes opened from the command
//   line, so Ctrl+Q ends the program without a question.
// A clean exit also leaves no auto-save behind for the next start to offer; a run that does is
// reported as an error. Goal: within 0.3 s. Skipped when Xvfb, xdotool or the program are not there (without xev the
// question counts as come up when a poll sees it).

#include "DesktopProgram.h"

#include "core/FilePath.h"
#include "core/TextConversion.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "geometry/path/NuboPathList.h"
#include "project/NuboZorpV4.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <mutex>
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

// Watches the server for windows being mapped (xev on the root window), so that the moment the
// save question came up is known to the millisecond rather than to the next poll of xdotool, which
// starts a process each time.
class MapWatcher {
public:
    explicit MapWatcher(const std::vector<std::string>& environment)
    {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // Line by line: xev writes into a pipe in blocks otherwise.
        m_pid = Spawn({"stdbuf", "-oL", "xev", "-root", "-event", "substructure"}, environment, &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        m_read = ends[0];
        if (!m_pid) {
            close(m_read);
            m_read = -1;
            return;
        }
        m_thread = std::thread([this] { Read(); });
    }
    ~MapWatcher()
    {
        if (m_pid) {
            kill(m_pid, SIGTERM);
            Wait(m_pid);
        }
        if (m_thread.joinable())
            m_thread.join();
        if (m_read >= 0)
            close(m_read);
    }
    // The first window mapped at or after since, when one was.
    bool FirstMapAfter(Clock::time_point since, Clock::time_point& when)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Clock::time_point mapped : m_maps)
            if (mapped >= since) {
                when = mapped;
                return true;
            }
        return false;
    }

private:
    void Read()
    {
        std::string line;
        char buffer[4096];
        for (;;) {
            const ssize_t got = read(m_read, buffer, sizeof buffer);
            if (got <= 0)
                return;
            const Clock::time_point now = Clock::now();
            for (ssize_t i = 0; i < got; ++i) {
                if (buffer[i] != '\n') {
                    line += buffer[i];
                    continue;
                }
                if (line.rfind("MapNotify event", 0) == 0) {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_maps.push_back(now);
                }
                line.clear();
            }
        }
    }

    pid_t m_pid = 0;
    int m_read = -1;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<Clock::time_point> m_maps;
};

bool HasAutoSave(const fs::path& state)
{
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(state, error))
        if (entry.path().filename() == "_nuboauto_0")
            return true;
    return false;
}

// One start of the program and its quit from Ctrl+Q; the seconds from the key to the process's end
// (with the save question, when it comes, answered No at once), or a negative value with the
// reason in error.
struct QuitRun {
    double total = -1;
    double question = 0;
    double afterNo = 0;
    std::string error;
};

class QuitDesktop {
public:
    // Empty when everything is there; else why the benchmark is skipped.
    std::string Prepare()
    {
        m_program = ProgramPath();
        if (m_program.empty())
            return "nubovant is not built beside the benchmarks";
        static PrivateServer server;
        if (server.display.empty() && !server.Start())
            return "Xvfb could not be started";
        m_quiet = BaseEnvironment();
        m_quiet.push_back("DISPLAY=" + server.display);
        if (Quiet({"xdotool", "version"}, m_quiet) != 0)
            return "xdotool is not installed";
        return {};
    }

    // With a project, it is opened from the command line and left as saved; without, the artwork
    // is imported and the project is modified.
    QuitRun Run(bool savedProject)
    {
        QuitRun run;
        char pattern[] = "/tmp/nubo-desktop-quit-XXXXXX";
        if (!mkdtemp(pattern)) {
            run.error = "no private home";
            return run;
        }
        const fs::path home = pattern;
        // The program's private temporary folder, with the file its "/i" switch imports.
        const fs::path temporary = home / ("nubovant-" + std::to_string(getuid()));
        fs::create_directories(temporary / "_nubovant" / "Import");
        chmod(temporary.c_str(), 0700);
        const fs::path project = home / "page.vkq4";
        if (savedProject && !WriteProject(project)) {
            run.error = "the project could not be written";
            return run;
        }
        if (!savedProject)
            WriteArtwork(temporary / "_nubovant" / "Import" / "art.svg");
        std::vector<std::string> environment = m_quiet;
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
        const pid_t child = savedProject ? Spawn({m_program, project.string()}, environment, &actions)
                                         : Spawn({m_program, "/i", "art"}, environment, &actions);
        posix_spawn_file_actions_destroy(&actions);
        bool pressed = false, asked = false;
        int status = -1;
        // The title names the project once it is open (or the import is done).
        if (child && WaitForWindow(savedProject ? "^Nubovant: .*page" : "^Nubovant: ", m_quiet)) {
            Quiet({"xdotool", "search", "--onlyvisible", "--name", "^Nubovant: ", "windowfocus", "--sync"}, m_quiet);
            // Whatever the start still had queued is done before the key. The keys go without
            // --clearmodifiers (nothing is held on this server), which alone took 0.15 s.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            MapWatcher maps(m_quiet);
            std::this_thread::sleep_for(std::chrono::milliseconds(100)); // xev is listening
            // The clocks run from each key's delivery: xdotool has sent it (and synced with the
            // server) when it ends; starting xdotool is the benchmark's own time, not the program's.
            pressed = Quiet({"xdotool", "key", "--delay", "0", "ctrl+q"}, m_quiet) == 0;
            const Clock::time_point start = Clock::now();
            if (pressed && !savedProject) {
                asked = WaitForWindow("^Save Changes$", m_quiet);
                Clock::time_point shown = Clock::now();
                // The question's own window came up at its map, before the poll saw it.
                if (asked && !maps.FirstMapAfter(start, shown))
                    shown = Clock::now();
                run.question = std::chrono::duration<double>(shown - start).count();
                if (asked) {
                    Quiet({"xdotool", "key", "--delay", "0", "alt+n"}, m_quiet);
                    const Clock::time_point no = Clock::now();
                    status = Wait(child);
                    run.afterNo = std::chrono::duration<double>(Clock::now() - no).count();
                }
                // What the user waits for: the question, then the end after the answer; the time
                // the question stood unanswered is the benchmark's.
                run.total = run.question + run.afterNo;
            } else if (pressed) {
                status = Wait(child);
                run.total = std::chrono::duration<double>(Clock::now() - start).count();
            }
        }
        const bool ended = pressed && (savedProject || asked);
        if (child && !ended) {
            kill(child, SIGKILL);
            Wait(child);
        }
        const bool leftOver = HasAutoSave(home / "state");
        std::error_code ignored;
        fs::remove_all(home, ignored);
        if (!ended)
            run.error = !pressed ? "the main window never came" : "the save question never came";
        else if (status != 0 || leftOver)
            run.error = leftOver ? "the exit left its auto-save behind" : "the program did not end cleanly";
        if (!run.error.empty())
            run.total = -1;
        return run;
    }

private:
    // A big page: 10,000 small squares, each a layer, saved as a project.
    static bool WriteProject(const fs::path& path)
    {
        CZR_NuboDocument document;
        CZR_NuboPage* page = document.AddPage(true);
        for (int i = 0; i < 10000; ++i) {
            auto shape = std::make_unique<CZR_NuboObjectShape>();
            const double x = (i % 100) * 10.0;
            const double y = (i / 100) * 10.0;
            shape->OwnPathList().AddRectangle(ShapeRect{x, y, x + 7, y + 7});
            shape->UpdateBounds();
            std::unique_ptr<CZR_NuboObject> object = std::move(shape);
            (void)page->AddObject(object, 0, nullptr);
        }
        CZR_NuboZorpV4 writer;
        return writer.WriteFile(FilePath(Utf8ToUtf16(path.string())), &document, kZorpSaveModeBare);
    }

    std::string m_program;
    std::vector<std::string> m_quiet;
};

void RunQuit(benchmark::State& state, bool savedProject)
{
    QuitDesktop desktop;
    if (const std::string missing = desktop.Prepare(); !missing.empty()) {
        state.SkipWithError(missing.c_str());
        return;
    }
    double slowest = 0, question = 0, afterNo = 0;
    for (auto _ : state) {
        const QuitRun run = desktop.Run(savedProject);
        if (run.total < 0) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        state.SetIterationTime(run.total);
        slowest = std::max(slowest, run.total);
        question += run.question;
        afterNo += run.afterNo;
    }
    state.counters["slowest_ms"] = slowest * 1000.0;
    if (!savedProject && state.iterations() > 0) {
        state.counters["question_ms"] = question * 1000.0 / static_cast<double>(state.iterations());
        state.counters["after_no_ms"] = afterNo * 1000.0 / static_cast<double>(state.iterations());
    }
}

void BM_QuitDesktopAfterTheLastWindowCloses(benchmark::State& state)
{
    RunQuit(state, false);
}
BENCHMARK(BM_QuitDesktopAfterTheLastWindowCloses)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_QuitDesktopSavedProject(benchmark::State& state)
{
    RunQuit(state, true);
}
BENCHMARK(BM_QuitDesktopSavedProject)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
