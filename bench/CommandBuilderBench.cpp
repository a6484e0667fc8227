// Every command builder fed 100,000 mixed lines and curves (paths of ten pieces, three lines to
// each curve), with the points per second it makes. Goal for the HPGL builder with blade offset and
// overcut on, writing its HPGL text too: under 100 ms, and faster than hp2xx reads that text back
// (timed beside it). Its text rate is printed beside the 960 bytes per second of a 9600-baud link.

#include "cutjob/builders/NuboEcraftCommandBuilder.h"
#include "cutjob/builders/NuboGenericCommandBuilder.h"
#include "cutjob/builders/NuboGraphtecCommandBuilder.h"
#include "cutjob/builders/NuboHpglCommandBuilder.h"
#include "cutjob/builders/NuboLibCutterCommandBuilder.h"

#include "tests/cutjob/HpglText.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <random>

// POSIX leaves it to the program to declare this; posix_spawnp below hands it to the child.
extern char** environ;

namespace {

constexpr int kPieces = 100000;
// Has to divide kPieces evenly, since Job adds whole paths: 100,000 / 10 gives 10,000 paths.
constexpr int kPiecesPerPath = 10;

// One piece of the job: a move, a line, a cubic or the end of a closed path.
struct JobPiece {
    enum Kind { kMove, kLine, kCurve, kEnd } kind;
    // Points as x, y pairs: a move uses the first two numbers, a line four (start, end), a curve
    // all eight (start, two control points, end). The unused rest is zero.
    double p[8];
};

// Closed paths wandering over a 1 m square of 1016 units per inch: mostly lines of up to 280 units,
// every fourth piece a cubic. Made once, so the benchmarks time the builders alone.
const std::vector<JobPiece>& Job()
{
    static const std::vector<JobPiece> job = [] {
        std::vector<JobPiece> pieces;
        // The fixed seed gives the same job on every run with the same standard library, so
        // timings can be compared.
        std::mt19937 random(36);
        std::uniform_real_distribution<double> place(0.0, 40000.0);
        std::uniform_real_distribution<double> step(-200.0, 200.0);
        for (int done = 0; done < kPieces; done += kPiecesPerPath) {
            const double x0 = place(random);
            const double y0 = place(random);
            double x = x0;
            double y = y0;
            pieces.push_back({JobPiece::kMove, {x, y}});
            for (int i = 0; i < kPiecesPerPath; ++i) {
                // The last piece returns to the exact start, which closes the path without
                // rounding error. It spans the drift of the nine pieces before it, so it can reach
                // 1800 units along each axis.
                const bool last = i + 1 == kPiecesPerPath;
                const double nx = last ? x0 : x + step(random);
                const double ny = last ? y0 : y + step(random);
                // True for i = 3 and 7, so a path holds eight lines and two curves. The random
                // calls inside the braces run left to right, as the language demands of a braced
                // list, so the points do not depend on the compiler's choice of order.
                if (i % 4 == 3)
                    pieces.push_back(
                        {JobPiece::kCurve,
                         {x, y, x + step(random), y + step(random), nx + step(random), ny + step(random), nx, ny}});
                else
                    pieces.push_back({JobPiece::kLine, {x, y, nx, ny}});
                x = nx;
                y = ny;
            }
            pieces.push_back({JobPiece::kEnd, {}});
        }
        return pieces;
    }();
    return job;
}

// Drives the builder through its base class alone, so each kind of builder gets the same calls in
// the same order.
void FeedJob(CZR_NuboCommandBuilderBase& builder)
{
    builder.Begin();
    builder.CutActionCut();
    for (const JobPiece& piece : Job()) {
        const double* p = piece.p;
        switch (piece.kind) {
        case JobPiece::kMove:
            builder.Move(p[0], p[1]);
            break;
        case JobPiece::kLine:
            builder.CutLine(p[0], p[1], p[2], p[3]);
            break;
        case JobPiece::kCurve:
            builder.CutCurve(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
            break;
        case JobPiece::kEnd:
            builder.EndPath(true);
            break;
        }
    }
    builder.MirrorAboutBounds(false, false);
}

HpglCompensationParameters OffsetAndOvercut()
{
    HpglCompensationParameters parameters;
    parameters.tools[0] = {28.0, 56.0, true, true};
    return parameters;
}

// Counts the finished points, not the ones fed in. The kind is checked before the cast, so
// commands of other kinds add nothing.
size_t HpglPoints(const CZR_NuboHpglCommandBuilder& builder)
{
    size_t points = 0;
    for (const auto& command : builder.CommandList().commands)
        if (command->GetKind() == CZR_NuboHpglCommand::kCutPath)
            points += static_cast<const CZR_NuboHpglCommandCutPath&>(*command).finishedPoints.size();
    return points;
}

void BM_HpglBuilderWithText(benchmark::State& state)
{
    // Set through a free function, not on a builder, so it is in place before the first builder is
    // made.
    SetHpglCompensationParameters(OffsetAndOvercut());
    // Makes the shared job now; otherwise the first timed iteration would pay for it.
    Job();
    size_t points = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        CZR_NuboHpglCommandBuilder builder;
        FeedJob(builder);
        const std::string text = HpglText(builder.CommandList());
        points = HpglPoints(builder);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    // The count belongs to one iteration; this flag multiplies it by the iterations before
    // dividing by the time.
    state.counters["points/s"] = benchmark::Counter(double(points), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes/s"] = benchmark::Counter(double(bytes), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["serial 9600 baud bytes/s"] = 960;
}

// hp2xx reading the same HPGL text and writing it out again.
void BM_Hp2xxReadsTheText(benchmark::State& state)
{
    SetHpglCompensationParameters(OffsetAndOvercut());
    CZR_NuboHpglCommandBuilder builder;
    FeedJob(builder);
    const std::string text = HpglText(builder.CommandList());
    // A writable array, because mkstemp replaces the X's in place; the resulting name is then used
    // for hp2xx and for unlink.
    char name[] = "/tmp/nubo-hpgl-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    // A short write counts as a failure too. Comparing as ssize_t keeps an error result of -1 from
    // matching a size.
    const bool written = write(fd, text.data(), text.size()) == ssize_t(text.size());
    close(fd);
    if (!written) {
        unlink(name);
        state.SkipWithError("cannot write the HPGL text");
        return;
    }
    // Each iteration times a whole process: its start, the reading of the file and its exit.
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Sends the child's standard output and error to /dev/null, so they do not mix with the
        // benchmark report.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // The argument list takes char*, not const char*, hence writable arrays in place of string
        // literals.
        char program[] = "hp2xx";
        char quiet[] = "-q";
        char trueSize[] = "-t";
        char mode[] = "-m";
        char language[] = "hpgl";
        char output[] = "-f";
        char nowhere[] = "/dev/null";
        char* argv[] = {program, quiet, trueSize, mode, language, output, nowhere, name, nullptr};
        pid_t pid = 0;
        const int spawned = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        // The order matters: there is a child to wait for only if the spawn succeeded, and status
        // means something only once waitpid has returned that child. A program that cannot be
        // executed may show up only as exit status 127, which the last test catches.
        if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("hp2xx did not run");
            // Leaves the loop rather than the function, so the temporary file is still removed.
            break;
        }
    }
    unlink(name);
    state.counters["bytes/s"] = benchmark::Counter(double(text.size()), benchmark::Counter::kIsIterationInvariantRate);
}

// Times making, feeding, counting and destroying a fresh builder per iteration. Count takes the
// finished builder and returns its points; the job is the same each time, so the last count stands
// for all iterations.
template <typename Builder, typename Count> void RunBuilder(benchmark::State& state, Count count)
{
    size_t points = 0;
    Job();
    for (auto _ : state) {
        Builder builder;
        FeedJob(builder);
        points = count(builder);
        benchmark::DoNotOptimize(points);
    }
    state.counters["points/s"] = benchmark::Counter(double(points), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_GenericBuilder(benchmark::State& state)
{
    // HpglPoints serves here as well, so this builder has to convert to a const
    // CZR_NuboHpglCommandBuilder reference.
    RunBuilder<CZR_NuboGenericCommandBuilder>(state, HpglPoints);
}

void BM_GraphtecBuilder(benchmark::State& state)
{
    RunBuilder<CZR_NuboGraphtecCommandBuilder>(state, [](const CZR_NuboGraphtecCommandBuilder& builder) {
        size_t points = 0;
        for (const auto& command : builder.Commands()) {
            // Each command counts as one point, and a curve adds its flattened points: one
            // flattened to 12 points counts 13.
            ++points;
            if (command->GetKind() == CZR_NuboGraphtecCommand::kCutCurve)
                points += static_cast<const CZR_NuboGraphtecCommandCutCurve&>(*command).flattenedPoints.size();
        }
        return points;
    });
}

void BM_EcraftBuilder(benchmark::State& state)
{
    // Shared state outside the builder, so it is set before the run and put back to its default
    // afterwards.
    SetEcraftOvercut({true, 56.0});
    RunBuilder<CZR_NuboEcraftCommandBuilder>(state, [](const CZR_NuboEcraftCommandBuilder& builder) {
        size_t points = 0;
        for (const auto& command : builder.Commands()) {
            ++points;
            if (command->GetKind() == CZR_NuboEcraftCommand::kCutCurve)
                points += static_cast<const CZR_NuboEcraftCommandCutCurve&>(*command).flattenedPoints.size();
        }
        return points;
    });
    SetEcraftOvercut({});
}

void BM_LibCutterBuilder(benchmark::State& state)
{
    RunBuilder<CZR_NuboLibCutterCommandBuilder>(state, [](const CZR_NuboLibCutterCommandBuilder& builder) {
        size_t points = 0;
        for (const auto& command : builder.Commands()) {
            ++points;
            if (command->GetKind() == CZR_NuboLibCutterCommand::kCutCurve)
                points += static_cast<const CZR_NuboLibCutterCommandCutCurve&>(*command).flattenedPoints.size();
        }
        return points;
    });
}

} // namespace

BENCHMARK(BM_HpglBuilderWithText)->Unit(benchmark::kMillisecond);
// Wall-clock time is needed here, since the work happens in a child process and the benchmark's
// own CPU time would leave it out.
BENCHMARK(BM_Hp2xxReadsTheText)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GenericBuilder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphtecBuilder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EcraftBuilder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibCutterBuilder)->Unit(benchmark::kMillisecond);
