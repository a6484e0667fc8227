// The outline effects' hot paths. Goals: filling a 20 x 20 inch shape with 1.5 mm stones (about
// 20,000 of them) and cutting a weed box of 200 lines against 1,000 designs each under a second;
// a lattice or line fill at the most bar crossings or lines the builders take each well under one.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "document/NuboObjectRhinestone.h"
#include "document/NuboObjectShape.h"
#include "document/NuboObjectWeedBox.h"
#include "document/services/EffectSettings.h"
#include "geometry/path/NuboPathList.h"

namespace {

constexpr double kInch = 96.0;

std::unique_ptr<CZR_NuboObjectShape> Circle(double cx, double cy, double r)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->OwnPathList().AddEllipse(ShapeRect{cx - r, cy - r, cx + r, cy + r});
    shape->Refresh(0);
    return shape;
}

void BM_RhinestoneFill20x20Inches(benchmark::State& state)
{
    auto square = std::make_unique<CZR_NuboObjectShape>();
    square->OwnPathList().AddRectangle(ShapeRect{0, 0, 20 * kInch, 20 * kInch});
    square->Refresh(0);
    CZR_NuboRhinestoneSettings settings;
    settings.fill = true;
    size_t stones = 0;
    for (auto _ : state) {
        CZR_NuboObjectRhinestone layout;
        layout.SetFromSource(square.get(), &settings);
        stones = layout.GetStones().size();
        benchmark::DoNotOptimize(stones);
    }
    state.counters["stones"] = double(stones);
}
BENCHMARK(BM_RhinestoneFill20x20Inches)->Unit(benchmark::kMillisecond);

void BM_WeedBox200LinesOver1000Designs(benchmark::State& state)
{
    // A 40 x 25 grid of round designs, half an inch across, an inch apart.
    std::vector<std::unique_ptr<CZR_NuboObjectShape>> designs;
    NuboObjectList list;
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 40; ++column) {
            designs.push_back(Circle((column + 0.5) * kInch, (row + 0.5) * kInch, 0.25 * kInch));
            list.push_back(designs.back().get());
        }
    size_t pieces = 0;
    for (auto _ : state) {
        CZR_NuboObjectWeedBox box;
        box.Create(0.25, 0.25, list);
        for (int i = 0; i < 100; ++i) {
            box.AddHorizontalLine(i % 4, 0.1, 0.05 + i * 0.25);
            box.AddVerticalLine(i % 4, 0.05 + i * 0.4, 0.1);
        }
        std::unique_ptr<CZR_NuboObjectShape> shape = box.BuildShape();
        pieces = shape->OwnPathList().Count();
        benchmark::DoNotOptimize(pieces);
    }
    state.counters["sub-paths"] = double(pieces);
}
BENCHMARK(BM_WeedBox200LinesOver1000Designs)->Unit(benchmark::kMillisecond);

// A lattice of the default bars over a square: the argument is the square's side in inches. The
// builder refuses past kMaxCrossings crossings; the largest square below it shows the cost there.
void BM_LatticeOfSquare(benchmark::State& state)
{
    const double side = double(state.range(0));
    auto square = std::make_unique<CZR_NuboObjectShape>();
    square->OwnPathList().AddRectangle(ShapeRect{0, 0, side * kInch, side * kInch});
    square->Refresh(0);
    CZR_NuboLatticeSettings settings;
    size_t pieces = 0;
    for (auto _ : state) {
        std::unique_ptr<CZR_NuboObject> lattice = settings.BuildLattice(*square);
        pieces = lattice ? lattice->GetPathList(0)->Count() : 0;
        benchmark::DoNotOptimize(pieces);
    }
    state.counters["crossings"] = settings.CountCrossings(*square);
    state.counters["sub-paths"] = double(pieces);
}
BENCHMARK(BM_LatticeOfSquare)->Arg(4)->Arg(8)->Arg(9)->Unit(benchmark::kMillisecond);

// A line fill of a 12 inch circle: the arguments are the lines across it and the further
// directions and the angle of the first; the builder refuses past kMaxFillWork.
void BM_LineFillOfCircle(benchmark::State& state)
{
    auto circle = Circle(6 * kInch, 6 * kInch, 6 * kInch);
    CZR_NuboLineFillSettings settings;
    settings.spacing = (std::hypot(12.0, 12.0) + 40.0 / kInch) / double(state.range(0));
    settings.extraDirections = int32_t(state.range(1));
    settings.angle = double(state.range(2));
    size_t pieces = 0;
    for (auto _ : state) {
        std::unique_ptr<CZR_NuboObject> fill = settings.BuildFill(*circle);
        pieces = fill ? fill->GetPathList(0)->Count() : 0;
        benchmark::DoNotOptimize(pieces);
    }
    state.counters["lines"] = settings.CountLines(*circle);
    state.counters["sub-paths"] = double(pieces);
}
BENCHMARK(BM_LineFillOfCircle)->Args({3400, 0, 45})->Args({800, 9, 45})->Args({3500, 0, 45})->Unit(benchmark::kMillisecond);

} // namespace
