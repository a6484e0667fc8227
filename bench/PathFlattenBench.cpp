// Measuring and flattening cubic segments, the work behind every cut, preview and nesting test.
// Each iteration handles one million cubics: a sub-path of 10,000 varied cubics, 100 times.

#include "geometry/path/NuboSubPath.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int kCubicsPerSubPath = 10000;
constexpr int kRounds = 100;
constexpr double kSegmentsPerIteration = static_cast<double>(kCubicsPerSubPath) * kRounds;

const CZR_NuboSubPath& Wave()
{
    static const CZR_NuboSubPath* wave = [] {
        auto* sp = new CZR_NuboSubPath();
        sp->MoveTo(0, 0);
        double x = 0;
        for (int i = 0; i < kCubicsPerSubPath; ++i) {
            // Segments of 20 to 60 units with bends of varying depth, as cut outlines have.
            const double width = 20 + 40 * (0.5 + 0.5 * std::sin(i * 0.37));
            const double depth = 30 * std::cos(i * 0.11);
            sp->CubicTo(x + width / 3, depth, x + 2 * width / 3, -depth, x + width, 0);
            x += width;
        }
        return sp;
    }();
    return *wave;
}

void ReportRate(benchmark::State& state)
{
    state.counters["segments_per_second"] = benchmark::Counter(
        kSegmentsPerIteration * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_MeasureCubics(benchmark::State& state)
{
    const CZR_NuboSubPath& wave = Wave();
    for (auto _ : state) {
        double total = 0;
        for (int round = 0; round < kRounds; ++round)
            total += wave.GetLength();
        benchmark::DoNotOptimize(total);
    }
    ReportRate(state);
}

void BM_FlattenCubics(benchmark::State& state)
{
    const CZR_NuboSubPath& wave = Wave();
    const double step = static_cast<double>(state.range(0));
    NodeVector nodes;
    size_t points = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            nodes.clear();
            benchmark::DoNotOptimize(wave.FlattenToNodes(nodes, false, 1.0, step));
            points += nodes.size();
        }
    }
    ReportRate(state);
    state.counters["points_per_segment"] =
        static_cast<double>(points) / (kSegmentsPerIteration * static_cast<double>(state.iterations()));
}

void BM_FlattenEvenlyCubics(benchmark::State& state)
{
    const CZR_NuboSubPath& wave = Wave();
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round)
            benchmark::DoNotOptimize(wave.FlattenBaseEvenly(1.0, 1.0));
    }
    ReportRate(state);
}

} // namespace

BENCHMARK(BM_MeasureCubics)->Unit(benchmark::kMillisecond);
// Step 5 is the nesting test's, step 1 a fine preview.
BENCHMARK(BM_FlattenCubics)->Arg(5)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlattenEvenlyCubics)->Unit(benchmark::kMillisecond);
