// Building, copying and transforming a large page: 100 layers of 1,000 rectangle shapes each
// (100,000 shapes) under a page root, the size of a busy rhinestone or lettering project.

#include "document/NuboObjectGroup.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kLayers = 100;
constexpr int kShapesPerLayer = 1000;
constexpr double kShapes = static_cast<double>(kLayers) * kShapesPerLayer;

std::unique_ptr<CZR_NuboObject> BuildTree()
{
    auto root = std::make_unique<CZR_NuboObjectRoot>();
    for (int layer = 0; layer < kLayers; ++layer) {
        auto group = std::make_unique<CZR_NuboObjectGroup>();
        for (int i = 0; i < kShapesPerLayer; ++i) {
            auto shape = std::make_unique<CZR_NuboObjectShape>();
            const double x = (i % 40) * 24.0;
            const double y = (i / 40) * 24.0 + layer * 4.0;
            shape->OwnPathList().AddRectangle(ShapeRect{x, y, x + 20.0, y + 20.0});
            group->AddChild(std::move(shape));
        }
        root->AddChild(std::move(group));
    }
    return root;
}

void ReportRate(benchmark::State& state)
{
    state.counters["objects_per_second"] =
        benchmark::Counter(kShapes * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_CreateTree(benchmark::State& state)
{
    for (auto _ : state) {
        std::unique_ptr<CZR_NuboObject> root = BuildTree();
        benchmark::DoNotOptimize(root.get());
        state.PauseTiming();
        root.reset();
        state.ResumeTiming();
    }
    ReportRate(state);
}

void BM_CloneTree(benchmark::State& state)
{
    const std::unique_ptr<CZR_NuboObject> root = BuildTree();
    for (auto _ : state) {
        // Every layer with all of its shapes, outlines included, as copy and paste does.
        NuboOwnedObjectList copies;
        for (const auto& layer : root->GetChildren())
            copies.push_back(layer->Clone(kCloneGeometry, 0xFFFF));
        benchmark::DoNotOptimize(copies.data());
        state.PauseTiming();
        copies.clear();
        state.ResumeTiming();
    }
    ReportRate(state);
}

void BM_TransformTree(benchmark::State& state)
{
    const std::unique_ptr<CZR_NuboObject> root = BuildTree();
    const CZR_Matrix2D nudge(1.0, 0.0, 0.0, 1.0, 0.5, 0.25);
    for (auto _ : state) {
        // Each layer moved with its shapes: every outline recomputed from its base points.
        for (const auto& layer : root->GetChildren())
            layer->ApplyMatrix(nudge, kMatrixCommit);
        benchmark::DoNotOptimize(root->GetCurveBox());
    }
    ReportRate(state);
}

} // namespace

BENCHMARK(BM_CreateTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloneTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransformTree)->Unit(benchmark::kMillisecond);
