// SVG import speed: a generated 20 MB file of 200,000 paths imported next to rsvg-convert drawing
// the same file at 100 pixels wide and xmllint only reading it (goals: within 3 times xmllint,
// at least 5 times faster than rsvg-convert; every run reports MB/s and the peak memory, ours as
// the process's high-water mark, theirs from the child's resources); the import of 5, 10 and 20 MB
// files (time should grow linearly); 2,000 small icons and logos of 2 to 50 KB imported next to
// rsvg-convert drawing each (goal: at least 5 times faster); and the merging of 5,000 nested shapes
// (goal: well under a second). BM_SvgImportGoals, after the others of this file, sets the
// measurements of the run side by side as the goals name them (the ratios of whatever ran).

#include "core/FilePath.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectShape.h"
#include "formats/svg/NuboObjectImporterSvg.h"
#include "platform/system/ProcessLock.h"
#include "tests/formats/SvgBenchmarkArtwork.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kPaths = 200000;
constexpr int kNestedShapes = 5000;

// What this run measured, per run of each benchmark (seconds, megabytes; 0 when it did not run).
struct Measured {
    double import20 = 0.0;
    double importPeak = 0.0;
    double xmllint = 0.0;
    double xmllintPeak = 0.0;
    double rsvg = 0.0;
    double rsvgPeak = 0.0;
    double growth[3] = {};
    double smallImport = 0.0;
    double smallRsvg = 0.0;
};
Measured measured;

// Times the benchmark's loop, paused spans left out; the seconds of one iteration when it ends.
class LoopClock {
public:
    explicit LoopClock(double& out) : m_out(out), m_start(std::chrono::steady_clock::now()) {}
    void Pause(benchmark::State& state)
    {
        m_total += std::chrono::steady_clock::now() - m_start;
        state.PauseTiming();
    }
    void Resume(benchmark::State& state)
    {
        state.ResumeTiming();
        m_start = std::chrono::steady_clock::now();
    }
    void Stop(benchmark::State& state)
    {
        m_total += std::chrono::steady_clock::now() - m_start;
        if (state.iterations() > 0)
            m_out = m_total.count() / static_cast<double>(state.iterations());
    }

private:
    double& m_out;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::duration<double> m_total{0.0};
};

// Before each large import (untimed) the heap's free memory goes back to the system, so every
// import touches fresh memory as the first of a session does, whatever ran before: the sizes and
// runs then compare fairly (memory the process already holds is far cheaper to fill).
void StartCold(benchmark::State& state, LoopClock& clock)
{
    clock.Pause(state);
    malloc_trim(0);
    clock.Resume(state);
}

struct GeneratedFile {
    std::string path;
    size_t bytes = 0;
};

// The files this process wrote, removed when it ends.
struct WrittenFiles {
    std::vector<std::string> paths;
    ~WrittenFiles()
    {
        for (const std::string& path : paths)
            std::remove(path.c_str());
    }
};

// Written in the temp folder under a name of this process's own, so that benchmarks running at
// once never read each other's files half written.
GeneratedFile WriteArtwork(const char16_t* name, const std::string& text)
{
    static WrittenFiles written;
    GeneratedFile generated;
    std::u16string unique = u"p";
    for (char c : std::to_string(nubo::system::CurrentProcessId()))
        unique += char16_t(c);
    unique += u"-";
    unique += name;
    FilePath path;
    if (!path.SetInTempFolder(unique.c_str(), false))
        return generated;
    if (path.WriteAllBytes(text.data(), text.size())) {
        generated.path = path.GetNativePath();
        generated.bytes = text.size();
        written.paths.push_back(generated.path);
    }
    return generated;
}

// Rows of small closed paths of lines and curves, in groups of 1,000 with a fill each.
const GeneratedFile& BenchFile()
{
    static const GeneratedFile file = WriteArtwork(u"svg-import-bench.svg", SvgBenchmarkArtwork(kPaths));
    return file;
}

// The same artwork at about 5 and 10 MB.
const GeneratedFile& GrowthFile(int paths)
{
    static const GeneratedFile quarter = WriteArtwork(u"svg-import-bench-5.svg", SvgBenchmarkArtwork(kPaths / 4));
    static const GeneratedFile half = WriteArtwork(u"svg-import-bench-10.svg", SvgBenchmarkArtwork(kPaths / 2));
    return paths == kPaths / 4 ? quarter : paths == kPaths / 2 ? half : BenchFile();
}

// 2,000 small files such as users drop at once: icons and logos of 2 to 50 KB, each a few groups
// of paths, circles and rectangles with transforms, a gradient and some reuse.
const std::vector<GeneratedFile>& SmallFiles()
{
    static const std::vector<GeneratedFile> files = [] {
        std::vector<GeneratedFile> out;
        for (int i = 0; i < 2000; ++i) {
            const std::string text = SvgBenchmarkIcon(i);
            std::u16string name = u"svg-import-small-";
            for (char c : std::to_string(i))
                name += char16_t(c);
            name += u".svg";
            out.push_back(WriteArtwork(name.c_str(), text));
        }
        return out;
    }();
    return files;
}

// Runs a program through /usr/bin/time, waits for it and gives its peak memory in kilobytes as
// time reports it (-1 when it cannot be started or fails). A child started straight from this
// process would report this process's high-water mark as its own.
long RunMeasured(const std::vector<std::string>& arguments)
{
    const std::string report = BenchFile().path + ".time";
    std::vector<std::string> full = {"/usr/bin/time", "-f", "%M", "-o", report};
    full.insert(full.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (const std::string& argument : full)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    long kilobytes = -1;
    if (FILE* in = std::fopen(report.c_str(), "r")) {
        if (std::fscanf(in, "%ld", &kilobytes) != 1)
            kilobytes = -1;
        std::fclose(in);
    }
    std::remove(report.c_str());
    return kilobytes;
}

double PeakMegabytes()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

FilePath PathOfNative(const std::string& native)
{
    FilePath path;
    path.Set(std::u16string(native.begin(), native.end()));
    return path;
}

void BM_SvgImport20MB(benchmark::State& state)
{
    const GeneratedFile& file = BenchFile();
    if (file.path.empty()) {
        state.SkipWithError("the generated file could not be written");
        return;
    }
    const FilePath path = PathOfNative(file.path);
    size_t objects = 0;
    LoopClock clock(measured.import20);
    for (auto _ : state) {
        StartCold(state, clock);
        CZR_NuboObjectImporterSvg importer;
        std::unique_ptr<CZR_NuboObject> result = importer.Import(path, 0);
        objects = result ? result->GetChildCount() : 0;
        benchmark::DoNotOptimize(result.get());
    }
    clock.Stop(state);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.bytes));
    state.counters["top_level_objects"] = static_cast<double>(objects);
    // The process's high-water mark: the largest import so far, with the generated files.
    measured.importPeak = PeakMegabytes();
    state.counters["peak_MB"] = measured.importPeak;
}
BENCHMARK(BM_SvgImport20MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two halves of the 20 MB import apart: the reading alone (expat and the element tree, as the
// importer's Probe does it), and the whole import on the calling thread only. Each run starts
// cold, as BM_SvgImport20MB's do.
template <class Run> void OverBenchFileCold(benchmark::State& state, const Run& run)
{
    const GeneratedFile& file = BenchFile();
    if (file.path.empty()) {
        state.SkipWithError("the generated file could not be written");
        return;
    }
    const FilePath path = PathOfNative(file.path);
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        state.ResumeTiming();
        run(path);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.bytes));
}

void BM_SvgRead20MB(benchmark::State& state)
{
    OverBenchFileCold(state, [](const FilePath& path) {
        CZR_NuboObjectImporterSvg importer;
        benchmark::DoNotOptimize(importer.Probe(path));
    });
}
BENCHMARK(BM_SvgRead20MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SvgImport20MBOneThread(benchmark::State& state)
{
    OverBenchFileCold(state, [](const FilePath& path) {
        CZR_NuboObjectImporterSvg importer;
        importer.SetDrawThreads(1);
        std::unique_ptr<CZR_NuboObject> result = importer.Import(path, 0);
        benchmark::DoNotOptimize(result.get());
    });
}
BENCHMARK(BM_SvgImport20MBOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

// Growth: about 5, 10 and 20 MB of the same artwork.
void BM_SvgImportGrowth(benchmark::State& state)
{
    const GeneratedFile& file = GrowthFile(static_cast<int>(state.range(0)));
    if (file.path.empty()) {
        state.SkipWithError("the generated file could not be written");
        return;
    }
    const FilePath path = PathOfNative(file.path);
    const int64_t paths = state.range(0);
    LoopClock clock(measured.growth[paths == kPaths / 4 ? 0 : paths == kPaths / 2 ? 1 : 2]);
    for (auto _ : state) {
        StartCold(state, clock);
        CZR_NuboObjectImporterSvg importer;
        std::unique_ptr<CZR_NuboObject> result = importer.Import(path, 0);
        benchmark::DoNotOptimize(result.get());
    }
    clock.Stop(state);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.bytes));
    state.counters["file_MB"] = file.bytes / 1048576.0;
}
BENCHMARK(BM_SvgImportGrowth)->Arg(kPaths / 4)->Arg(kPaths / 2)->Arg(kPaths)->Unit(benchmark::kMillisecond)->UseRealTime();

// An outside program over the 20 MB file; its peak memory is reported.
void RunOverBenchFile(benchmark::State& state, std::vector<std::string> arguments, double& seconds, double& peakMB)
{
    const GeneratedFile& file = BenchFile();
    if (file.path.empty()) {
        state.SkipWithError("the generated file could not be written");
        return;
    }
    arguments.push_back(file.path);
    long peak = 0;
    LoopClock clock(seconds);
    for (auto _ : state) {
        peak = RunMeasured(arguments);
        if (peak < 0) {
            state.SkipWithError((arguments[0] + " cannot be started or failed").c_str());
            return;
        }
    }
    clock.Stop(state);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.bytes));
    peakMB = peak / 1024.0;
    state.counters["peak_MB"] = peakMB;
}

void BM_RsvgConvertSameFile(benchmark::State& state)
{
    const std::string output = BenchFile().path + ".png";
    RunOverBenchFile(state, {"rsvg-convert", "-w", "100", "-o", output}, measured.rsvg, measured.rsvgPeak);
    std::remove(output.c_str());
}
BENCHMARK(BM_RsvgConvertSameFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_XmllintSameFile(benchmark::State& state)
{
    RunOverBenchFile(state, {"xmllint", "--noout"}, measured.xmllint, measured.xmllintPeak);
}
BENCHMARK(BM_XmllintSameFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SvgImport2000SmallFiles(benchmark::State& state)
{
    const std::vector<GeneratedFile>& files = SmallFiles();
    std::vector<FilePath> paths;
    size_t bytes = 0;
    for (const GeneratedFile& file : files) {
        paths.push_back(PathOfNative(file.path));
        bytes += file.bytes;
    }
    LoopClock clock(measured.smallImport);
    for (auto _ : state)
        for (const FilePath& path : paths) {
            CZR_NuboObjectImporterSvg importer;
            std::unique_ptr<CZR_NuboObject> result = importer.Import(path, 0);
            benchmark::DoNotOptimize(result.get());
        }
    clock.Stop(state);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_SvgImport2000SmallFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RsvgConvert2000SmallFiles(benchmark::State& state)
{
    const std::vector<GeneratedFile>& files = SmallFiles();
    size_t bytes = 0;
    for (const GeneratedFile& file : files)
        bytes += file.bytes;
    LoopClock clock(measured.smallRsvg);
    for (auto _ : state)
        for (const GeneratedFile& file : files) {
            const std::string output = file.path + ".png";
            const long peak = RunMeasured({"rsvg-convert", "-o", output, file.path});
            std::remove(output.c_str());
            if (peak < 0) {
                state.SkipWithError("rsvg-convert cannot be started or failed");
                return;
            }
        }
    clock.Stop(state);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_RsvgConvert2000SmallFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The goals side by side, from what ran before in this run: the 20 MB import's time and peak
// memory as multiples of xmllint's (goals: at most 3), rsvg-convert's time as a multiple of the
// import's, on the 20 MB file and over the 2,000 small files (goals: at least 5), and the 10 and
// 20 MB imports' times as multiples of the 5 MB one (linear: 2 and 4). A ratio whose parts did
// not both run is left out.
void BM_SvgImportGoals(benchmark::State& state)
{
    for (auto _ : state) {
    }
    auto ratio = [&](const char* name, double numerator, double denominator) {
        if (numerator > 0.0 && denominator > 0.0)
            state.counters[name] = numerator / denominator;
    };
    ratio("time_x_xmllint", measured.import20, measured.xmllint);
    ratio("peak_x_xmllint", measured.importPeak, measured.xmllintPeak);
    ratio("rsvg_x_time", measured.rsvg, measured.import20);
    ratio("small_rsvg_x_time", measured.smallRsvg, measured.smallImport);
    ratio("growth_10MB_x_5MB", measured.growth[1], measured.growth[0]);
    ratio("growth_20MB_x_5MB", measured.growth[2], measured.growth[0]);
}
BENCHMARK(BM_SvgImportGoals)->Iterations(1);

// Concentric squares, outermost first, as a traced or imported ring pattern gives them.
void BM_MergeNestedShapes(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CZR_NuboObjectGroup group;
        for (int i = 0; i < kNestedShapes; ++i) {
            auto shape = std::make_unique<CZR_NuboObjectShape>();
            const double inset = i * 0.5;
            shape->OwnPathList().AddRectangle(ShapeRect{inset, inset, 5000.0 - inset, 5000.0 - inset});
            group.AddChild(std::move(shape));
        }
        CZR_NuboObjectImporter importer;
        state.ResumeTiming();
        importer.MergeContainedShapes(&group);
        benchmark::DoNotOptimize(group.GetChildCount());
    }
}
BENCHMARK(BM_MergeNestedShapes)->Unit(benchmark::kMillisecond);

} // namespace
