// The tool operations' hot paths: a line fill of a 12 x 12 inch disc at 0.01 inch in three
// directions (goal: under one second, and within 2 times python3-shapely intersecting the same
// lines with the same disc, timed beside it) and a stencil bridge cut across a row of 500 letter
// rings (goal: under one second).

#include "RunCommand.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "document/NuboDocument.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/services/EffectSettings.h"
#include "geometry/path/NuboPathList.h"
#include "operations/stencil/NuboObjectUtilsStencilBridge.h"

namespace {

void BM_LineFillTwelveInchThreeDirections(benchmark::State& state)
{
    for (auto _ : state) {
        CZR_NuboObjectShape disc;
        disc.OwnPathList().AddCircle(ShapeRect{0.0, 0.0, 12.0 * 96.0, 12.0 * 96.0});
        CZR_NuboLineFillSettings settings;
        settings.spacing = 0.01;
        settings.extraDirections = 2;
        std::unique_ptr<CZR_NuboObject> fill = settings.BuildFill(disc);
        benchmark::DoNotOptimize(fill.get());
    }
}
BENCHMARK(BM_LineFillTwelveInchThreeDirections)->Unit(benchmark::kMillisecond);

// The same disc, spacing and directions in shapely, for the line fill above to stand beside.
void BM_LineFillShapelyReference(benchmark::State& state)
{
    const std::string script = std::string(NUBO_BENCH_SOURCE_DIR) + "/linefill_shapely_bench.py";
    const std::filesystem::path answer =
        std::filesystem::temp_directory_path() / ("nubo-linefill-" + std::to_string(::getpid()) + ".txt");
    double pieces = 0;
    for (auto _ : state) {
        std::filesystem::remove(answer);
        if (!RunCommand({"/usr/bin/python3", script, "1152", "0.96", "1", answer.string()})) {
            state.SkipWithError("python3-shapely is not installed");
            break;
        }
        double seconds = 0;
        std::ifstream in(answer);
        if (!(in >> seconds >> pieces)) {
            state.SkipWithError("shapely gave no answer");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["pieces"] = pieces;
    std::filesystem::remove(answer);
}
BENCHMARK(BM_LineFillShapelyReference)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_StencilBridgeAcrossFiveHundredLetters(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CZR_NuboDocument document;
        CZR_NuboPage* page = document.AddPage(true);
        std::unique_ptr<CZR_NuboObject> layer = std::make_unique<CZR_NuboObjectGroupFolder>();
        CZR_NuboObject* folder = layer.get();
        (void)page->AddObject(layer, 0, nullptr);
        for (int i = 0; i < 500; ++i) {
            auto ring = std::make_unique<CZR_NuboObjectShape>();
            const double x = i * 24.0;
            ring->OwnPathList().AddCircle(ShapeRect{x, 0.0, x + 20.0, 30.0});
            ring->OwnPathList().AddCircle(ShapeRect{x + 5.0, 6.0, x + 15.0, 24.0});
            folder->AddChild(std::move(ring));
        }
        CZR_NuboObjectUtilsStencilBridge stencil;
        stencil.AddObject(folder, 0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(stencil.Apply(page, -0.1, 15.0 / 96.0, 126.0, 15.0 / 96.0, true, 0.05));
    }
}
BENCHMARK(BM_StencilBridgeAcrossFiveHundredLetters)->Unit(benchmark::kMillisecond);

} // namespace
