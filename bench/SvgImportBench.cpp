// SVG import speed: a generated 20 MB file of 200,000 paths imported next to rsvg-convert drawing
// the same file at 100 pixels wide (the goal: no slower than rsvg-convert; both report MB/s), and
// the merging of 5,000 nested shapes (goal: well under a second).

#include "core/FilePath.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectShape.h"
#include "formats/svg/NuboObjectImporterSvg.h"
#include "tests/formats/SvgBenchmarkArtwork.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr int kPaths = 200000;
constexpr int kNestedShapes = 5000;

struct GeneratedFile {
    std::string path;
    size_t bytes = 0;
};

// Rows of small closed paths of lines and curves, in groups of 1,000 with a fill each.
const GeneratedFile& BenchFile()
{
    static const GeneratedFile file = [] {
        GeneratedFile generated;
        FilePath path;
        if (!path.SetInTempFolder(u"svg-import-bench.svg", false))
            return generated;
        const std::string text = SvgBenchmarkArtwork(kPaths);
        if (path.WriteAllBytes(text.data(), text.size())) {
            generated.path = path.GetNativePath();
            generated.bytes = text.size();
        }
        return generated;
    }();
    return file;
}

void BM_SvgImport20MB(benchmark::State& state)
{
    const GeneratedFile& file = BenchFile();
    if (file.path.empty()) {
        state.SkipWithError("the generated file could not be written");
        return;
    }
    FilePath path;
    path.Set(std::u16string(file.path.begin(), file.path.end()));
    size_t objects = 0;
    for (auto _ : state) {
        CZR_NuboObjectImporterSvg importer;
        std::unique_ptr<CZR_NuboObject> result = importer.Import(path, 0);
        objects = result ? result->GetChildCount() : 0;
        benchmark::DoNotOptimize(result.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.bytes));
    state.counters["top_level_objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_SvgImport20MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RsvgConvertSameFile(benchmark::State& state)
{
    const GeneratedFile& file = BenchFile();
    if (file.path.empty()) {
        state.SkipWithError("the generated file could not be written");
        return;
    }
    const std::string output = file.path + ".png";
    for (auto _ : state) {
        const char* argv[] = {"rsvg-convert", "-w", "100", "-o", output.c_str(), file.path.c_str(), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            state.SkipWithError("rsvg-convert (librsvg2-bin) cannot be started");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("rsvg-convert failed");
            return;
        }
    }
    std::remove(output.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.bytes));
}
BENCHMARK(BM_RsvgConvertSameFile)->Unit(benchmark::kMillisecond)->UseRealTime();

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
