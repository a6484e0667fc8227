// Importing potrace's EPS of a 4000 x 4000 bitmap of glyph-like rings and bars (thousands of
// curved sub-paths), next to Ghostscript's bbox device on the same file. Goal: no slower than
// Ghostscript. Ghostscript's time includes its start-up.
//
// Ghostscript runs as a child process with a fresh heap, while the import runs inside this
// process after whatever ran before it (its heap grown and scattered, caches cold on the first
// pass), and other programs share the processors. So both sides are timed by the processor time
// of their own work (the child's user and system time from wait4, the import's from this
// process's clock), after a warm-up, as the median of several repetitions; compare the medians.
// Each process traces its own file, so that two runs at once never rewrite each other's input.
#include "core/FilePath.h"
#include "core/TextConversion.h"
#include "document/NuboObject.h"
#include "formats/postscript/NuboObjectImporterPs.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs the program and waits for it; cpuSeconds, when given, receives its user and system time.
bool Spawn(std::vector<std::string> arguments, double* cpuSeconds = nullptr)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::string tmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "HOME=" + tmp, "TMPDIR=" + tmp};
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return false;
    if (cpuSeconds)
        *cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double ProcessCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The EPS, made once per process; empty when potrace is missing.
const std::string& PotraceEps()
{
    static const std::string path = [] {
        const std::string tmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
        const std::string stem = tmp + "/nubo-eps-bench-" + std::to_string(getpid());
        const std::string pbm = stem + ".pbm", eps = stem + ".eps";
        constexpr int kSize = 4000;
        FILE* file = std::fopen(pbm.c_str(), "wb");
        if (!file)
            return std::string();
        std::fprintf(file, "P4\n%d %d\n", kSize, kSize);
        std::vector<unsigned char> row(kSize / 8);
        for (int y = 0; y < kSize; ++y) {
            std::fill(row.begin(), row.end(), 0);
            for (int x = 0; x < kSize; ++x) {
                // Cells of 80 pixels: a ring (an "o") beside a bar (an "l"), like a line of text.
                const int cx = x % 80, cy = y % 80;
                const int dx = cx - 28, dy = cy - 40;
                const int d2 = dx * dx + dy * dy;
                const bool ring = d2 < 22 * 22 && d2 > 12 * 12;
                const bool bar = cx >= 58 && cx < 68 && cy >= 12 && cy < 68;
                if (ring || bar)
                    row[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
            }
            std::fwrite(row.data(), 1, row.size(), file);
        }
        std::fclose(file);
        const bool traced = Spawn({"potrace", "-e", "-c", pbm, "-o", eps});
        std::remove(pbm.c_str());
        if (!traced)
            return std::string();
        static const std::string kept = eps;
        std::atexit([] { std::remove(kept.c_str()); });
        return eps;
    }();
    return path;
}

void BM_EpsImportPotrace(benchmark::State& state)
{
    const std::string& eps = PotraceEps();
    if (eps.empty()) {
        state.SkipWithError("potrace is not installed");
        return;
    }
    size_t shapes = 0;
    for (auto _ : state) {
        const double start = ProcessCpuSeconds();
        CZR_NuboObjectImporterPs importer;
        std::unique_ptr<CZR_NuboObject> group = importer.Import(FilePath(Utf8ToUtf16(eps)), 0);
        shapes = group ? group->GetChildCount() : 0;
        benchmark::DoNotOptimize(group);
        group.reset();
        state.SetIterationTime(ProcessCpuSeconds() - start);
    }
    state.counters["shapes"] = static_cast<double>(shapes);
}
constexpr double kWarmUpSeconds = 0.5;
constexpr int kRepetitions = 7;
BENCHMARK(BM_EpsImportPotrace)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinWarmUpTime(kWarmUpSeconds)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

void BM_EpsGhostscriptBbox(benchmark::State& state)
{
    const std::string& eps = PotraceEps();
    if (eps.empty() || access("/usr/bin/gs", X_OK) != 0) {
        state.SkipWithError("potrace or Ghostscript is not installed");
        return;
    }
    for (auto _ : state) {
        double seconds = 0.0;
        if (!Spawn({"gs", "-q", "-dNODISPLAY", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=bbox", eps}, &seconds)) {
            state.SkipWithError("Ghostscript failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_EpsGhostscriptBbox)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinWarmUpTime(kWarmUpSeconds)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

} // namespace
