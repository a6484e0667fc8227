// Nonzero fills read as even-odd outlines: two overlapping circles refitted at a tolerance of 0.05,
// drawn 100 units across and scaled up to a few hundred thousand, as fills from hostile files
// reach. Goal: the largest within ten times the smallest (the refit's work is bounded by what it
// can produce, not by the outline's size over the tolerance).

#include <benchmark/benchmark.h>

#include <memory>

#include "document/NuboFillRule.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"

namespace {

void AddCircle(CZR_NuboPathList& list, double cx, double cy, double r)
{
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    if (subPath->AddCircle(ShapeRect{cx - r, cy - r, cx + r, cy + r}) && list.AddSubPath(subPath.get()))
        subPath.release();
}

void BM_FillNonZeroOverlappingCircles(benchmark::State& state)
{
    const double scale = static_cast<double>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        CZR_NuboPathList list;
        AddCircle(list, 70 * scale, 100 * scale, 50 * scale);
        AddCircle(list, 130 * scale, 100 * scale, 50 * scale);
        state.ResumeTiming();
        benchmark::DoNotOptimize(FillNonZeroAsEvenOdd(list, 0.05));
        state.PauseTiming();
        state.counters["nodes"] = list.Count() ? static_cast<double>(list.SubPaths()[0]->NodeCount()) : 0.0;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FillNonZeroOverlappingCircles)->Arg(1)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
