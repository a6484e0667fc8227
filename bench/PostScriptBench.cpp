// The interpreter's speed on a loop-heavy program: 2.5 million passes of four arithmetic
// operators (10 million arithmetic operators), next to Ghostscript running the same program.
// Ghostscript's time includes its start-up; BM_GhostscriptStartup measures that part alone.
#include "postscript/PostscriptVM.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPasses = 2'500'000;
constexpr int kArithmeticPerPass = 4;
const std::string kLoop = "0 1 1 " + std::to_string(kPasses) + " { add 1000 mod 3 mul 2 idiv } for pop";

std::string FindGhostscript()
{
    for (const char* candidate : {"/usr/bin/gs", "/usr/local/bin/gs"}) {
        if (access(candidate, X_OK) == 0)
            return candidate;
    }
    return {};
}

// Runs gs on the code from its argument vector; true when it exited normally.
bool RunGhostscript(const std::string& gs, const std::string& code)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> arguments = {gs, "-q", "-dNODISPLAY", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-c", code};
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
    int spawned = posix_spawn(&pid, gs.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_PostScriptArithmeticLoop(benchmark::State& state)
{
    std::string text = "%!PS-Adobe-3.0\n%%EndComments\n" + kLoop + "\n%%EOF\n";
    uint64_t executed = 0;
    for (auto _ : state) {
        FILE* file = fmemopen(text.data(), text.size(), "rb");
        CZR_PostscriptVM vm;
        bool ok = vm.Run(file);
        fclose(file);
        if (!ok) {
            state.SkipWithError("the program did not run to its end");
            return;
        }
        executed += vm.WorkDone();
    }
    state.counters["arithmetic_ops_per_second"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kPasses * kArithmeticPerPass, benchmark::Counter::kIsRate);
    state.counters["executed_objects_per_second"] =
        benchmark::Counter(static_cast<double>(executed), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PostScriptArithmeticLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

// Name lookups down a deep dictionary stack, as a prologue that begins a dictionary of its own
// on every call leaves it: range(0) dictionaries of 40 entries each, and a loop whose begin and
// end make every name be looked up afresh. Each pass looks up the operators it runs (systemdict,
// at the stack's bottom) once.
void BM_PostScriptLookupsDownADeepDictionaryStack(benchmark::State& state)
{
    const int depth = static_cast<int>(state.range(0));
    constexpr int kLookupPasses = 20'000;
    constexpr int kNamesPerPass = 4; // dict, begin, end and add
    const std::string text = "%!PS-Adobe-3.0\n%%EndComments\n" + std::to_string(depth) +
                             " { 40 dict begin 0 1 39 { 0 def } for } repeat\n"
                             "0 1 1 " +
                             std::to_string(kLookupPasses) + " { 1 dict begin end add } for pop\n%%EOF\n";
    for (auto _ : state) {
        FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
        CZR_PostscriptVM vm;
        bool ok = vm.Run(file);
        fclose(file);
        if (!ok) {
            state.SkipWithError("the program did not run to its end");
            return;
        }
    }
    state.counters["lookups_per_second"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kLookupPasses * kNamesPerPass, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PostScriptLookupsDownADeepDictionaryStack)->Arg(4)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GhostscriptArithmeticLoop(benchmark::State& state)
{
    std::string gs = FindGhostscript();
    if (gs.empty()) {
        state.SkipWithError("Ghostscript (gs) is not installed");
        return;
    }
    for (auto _ : state) {
        if (!RunGhostscript(gs, kLoop)) {
            state.SkipWithError("gs failed");
            return;
        }
    }
    state.counters["arithmetic_ops_per_second"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kPasses * kArithmeticPerPass, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GhostscriptArithmeticLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_GhostscriptStartup(benchmark::State& state)
{
    std::string gs = FindGhostscript();
    if (gs.empty()) {
        state.SkipWithError("Ghostscript (gs) is not installed");
        return;
    }
    for (auto _ : state) {
        if (!RunGhostscript(gs, "0 pop")) {
            state.SkipWithError("gs failed");
            return;
        }
    }
}
BENCHMARK(BM_GhostscriptStartup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
