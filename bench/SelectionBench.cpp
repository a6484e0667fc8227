// Selecting, moving, aligning and distributing 10,000 objects on one page, and moving a layer of
// 100,000 shapes. Each benchmark's time is the time of one whole operation; the per_object
// counter gives the time that operation spends on each object.

#include "document/NuboObjectGroup.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times selection operations on a page of square layers and the move of one large group. Setup
// stays outside the timed loops: BuildPage fills a page from Square, and the move, nudge, align
// and distribute benchmarks select everything before timing starts. Their loops alternate an
// argument between two values, so repeated iterations do not make the same request twice in a row.
// PerObject runs after each loop, when the iteration count is final.
constexpr int kObjects = 10000;
constexpr int kLayerShapes = 100000;

// Lays squares of side 20 on a 24-unit grid, 100 to a row, leaving gaps of 4. The integer division
// picks the row: i = 250 gives column 50, row 2, so x = 1200 and y = 48.
std::unique_ptr<CZR_NuboObjectShape> Square(int i)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    const double x = (i % 100) * 24.0;
    const double y = (i / 100) * 24.0;
    shape->OwnPathList().AddRectangle(ShapeRect{x, y, x + 20.0, y + 20.0});
    return shape;
}

// A page (of no document) with kObjects square layers.
std::unique_ptr<CZR_NuboPage> BuildPage()
{
    auto page = std::make_unique<CZR_NuboPage>(nullptr);
    for (int i = 0; i < kObjects; ++i) {
        // Held in a named base-class pointer because AddObject takes the owning pointer by
        // reference.
        std::unique_ptr<CZR_NuboObject> shape = Square(i);
        // A page with its root always takes a shape.
        (void)page->AddObject(shape, 0, nullptr);
    }
    return page;
}

void PerObject(benchmark::State& state, double objects)
{
    // The rate is objects handled per second, and kInvert turns it into seconds per object: 10
    // iterations over 10,000 objects in 0.5 s give 5 microseconds.
    state.counters["per_object"] = benchmark::Counter(objects * static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SelectAll(benchmark::State& state)
{
    const std::unique_ptr<CZR_NuboPage> page = BuildPage();
    for (auto _ : state) {
        page->SelectAll(true);
        benchmark::DoNotOptimize(page->GetSelection().Count());
    }
    PerObject(state, kObjects);
}

void BM_SelectOneByOne(benchmark::State& state)
{
    const std::unique_ptr<CZR_NuboPage> page = BuildPage();
    CZR_NuboSelection& selection = page->GetSelection();
    for (auto _ : state) {
        // Inside the timed loop, so each pass selects from an empty selection and the reported
        // time includes the clearing.
        selection.DeselectAll();
        for (const auto& layer : page->GetRoot()->GetChildren())
            selection.Select(layer.get(), false, false);
        benchmark::DoNotOptimize(selection.Count());
    }
    PerObject(state, kObjects);
}

void BM_MoveSelection(benchmark::State& state)
{
    const std::unique_ptr<CZR_NuboPage> page = BuildPage();
    page->SelectAll(true);
    CZR_NuboSelection& selection = page->GetSelection();
    double x = 0.0;
    for (auto _ : state) {
        x = x == 0.0 ? 1.0 : 0.0;
        selection.MoveTo(x, 0.5);
    }
    PerObject(state, kObjects);
}

void BM_NudgeSelection(benchmark::State& state)
{
    const std::unique_ptr<CZR_NuboPage> page = BuildPage();
    page->SelectAll(true);
    CZR_NuboSelection& selection = page->GetSelection();
    bool right = true;
    for (auto _ : state) {
        // Equal steps in opposite directions keep the squares from drifting as the iteration count
        // grows.
        right ? selection.NudgeRight(0.01) : selection.NudgeLeft(0.01);
        right = !right;
    }
    PerObject(state, kObjects);
}

void BM_AlignLeft(benchmark::State& state)
{
    const std::unique_ptr<CZR_NuboPage> page = BuildPage();
    page->SelectAll(true);
    CZR_NuboSelection& selection = page->GetSelection();
    NuboSelectionRect reference{0.0, 0.0, 30.0, 30.0};
    for (auto _ : state) {
        // The left edge goes 1, 0, 1 and so on; with a fixed edge, later passes would find the
        // squares already aligned.
        reference.x0 = reference.x0 == 0.0 ? 1.0 : 0.0;
        selection.AlignLeft(reference);
    }
    PerObject(state, kObjects);
}

void BM_DistributeLeftEdges(benchmark::State& state)
{
    const std::unique_ptr<CZR_NuboPage> page = BuildPage();
    page->SelectAll(true);
    CZR_NuboSelection& selection = page->GetSelection();
    NuboSelectionRect reference{0.0, 0.0, 30.0, 30.0};
    for (auto _ : state) {
        reference.x1 = reference.x1 == 30.0 ? 40.0 : 30.0;
        selection.DistributeLeftEdges(reference, 0);
    }
    PerObject(state, kObjects);
}

void BM_MoveLargeLayer(benchmark::State& state)
{
    auto page = std::make_unique<CZR_NuboPage>(nullptr);
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    for (int i = 0; i < kLayerShapes; ++i)
        group->AddChild(Square(i));
    // Taken before the move below, which leaves group null.
    CZR_NuboObject* layer = group.get();
    std::unique_ptr<CZR_NuboObject> added = std::move(group);
    if (!page->AddObject(added, 0, nullptr)) {
        state.SkipWithError("the layer is refused");
        return;
    }
    double dx = 0.5;
    for (auto _ : state) {
        layer->Move(dx, 0.0, kMatrixCommit);
        dx = -dx;
    }
    // One Move call on the group is spread over its child shapes, not counted as one object.
    PerObject(state, kLayerShapes);
}

} // namespace

BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectOneByOne)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveSelection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NudgeSelection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlignLeft)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistributeLeftEdges)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveLargeLayer)->Unit(benchmark::kMillisecond);
