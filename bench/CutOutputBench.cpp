// A sub-path's cut output: 100,000 segments (lines and curves) emitted through a cutter brand's
// point correction and orientation into a sink that only counts. Goal: under 100 ms.

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "geometry/path/CutCommandSink.h"
#include "geometry/path/CutCorrection.h"
#include "geometry/path/NuboSubPath.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int kSegments = 100000;

class CountingSink : public CutCommandSink {
public:
    void Move(double x, double y) override { sum += x + y; }
    void CutLine(double, double, double x2, double y2) override
    {
        ++count;
        sum += x2 + y2;
    }
    void CutCurve(double, double, double, double, double, double, double x3, double y3) override
    {
        ++count;
        sum += x3 + y3;
    }
    long count = 0;
    double sum = 0.0;
};

class BenchBrand : public CZR_NuboCutter {
public:
    BenchBrand() : model(this, u"Bench") { AddModel(&model); }
    int32_t GetOriginCorner() override { return 0; }
    CZR_NuboDevice* CreateDevice() override { return nullptr; }
    CZR_NuboCutterSettings* GetCurrentSettings() override { return &model; }

    CZR_NuboCutterSettings model;
};

void BM_EmitCutCommands(benchmark::State& state)
{
    // Half lines, half curves, over a wavy strip; a measured correction, so every point is turned.
    CZR_NuboSubPath path;
    path.MoveTo(0, 0);
    for (int i = 1; i <= kSegments; ++i) {
        const double x = i * 0.5;
        const double y = 40.0 * std::sin(i * 0.01);
        if (i % 2)
            path.LineTo(x, y);
        else
            path.CubicTo(x - 0.3, y + 2, x - 0.2, y - 2, x, y);
    }
    StoreCutCorrection(1.001, 0.999, 0.1, -0.1, 0.5, 3.0, 3.0);
    BenchBrand brand;
    for (auto _ : state) {
        CountingSink sink;
        benchmark::DoNotOptimize(path.EmitCutCommands(&brand, &sink));
        benchmark::DoNotOptimize(sink.sum);
        if (sink.count != kSegments)
            state.SkipWithError("not every segment was sent");
    }
    ResetCutCorrection();
    state.counters["segments_per_second"] =
        benchmark::Counter(double(kSegments) * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_EmitCutCommands)->Unit(benchmark::kMillisecond);
