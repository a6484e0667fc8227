// Nonzero fills read as even-odd outlines: two overlapping circles refitted at a tolerance of 0.05,
// drawn 100 units across and scaled up to a few hundred thousand, as fills from hostile files
// reach. Goal: the largest within ten times the smallest (the refit's work is bounded by what it
// can produce, not by the outline's size over the tolerance). Also the common fill of an import,
// a curved contour with a triangle inside, per fill.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "document/NuboFillRule.h"
#include "geometry/math/Matrix2D.h"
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

// The fill an import meets most: a small curved contour with a triangle of its own direction
// inside, worked out through the matrix into document units, where the triangle adds nothing and
// is dropped. Per fill, on 10,000 of them.
void BM_FillNonZeroContourWithInnerTriangle(benchmark::State& state)
{
    constexpr int kFills = 10000;
    const CZR_Matrix2D toWork(4.0 / 3.0, 0, 0, 4.0 / 3.0, 0, 0);
    const CZR_Matrix2D fromWork(0.75, 0, 0, 0.75, 0, 0);
    std::vector<CZR_NuboPathList> lists(kFills);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kFills; ++i) {
            CZR_NuboPathList& list = lists[i];
            list.Clear();
            const double x = (i % 100) * 9.0, y = (i / 100) * 9.0;
            auto outer = std::make_unique<CZR_NuboSubPath>();
            outer->MoveTo(x, y);
            outer->CubicTo(x + 1.25, y - 2.5, x + 4.75, y - 2.5, x + 6, y);
            outer->LineTo(x + 6.5, y + 3.25);
            outer->CubicTo(x + 4.17, y + 5.08, x + 2, y + 5.08, x, y + 3.25);
            outer->Close();
            auto inner = std::make_unique<CZR_NuboSubPath>();
            inner->MoveTo(x + 1.5, y + 0.75);
            inner->LineTo(x + 4, y + 0.75);
            inner->LineTo(x + 4, y + 2);
            inner->Close();
            if (list.AddSubPath(outer.get()))
                outer.release();
            if (list.AddSubPath(inner.get()))
                inner.release();
        }
        state.ResumeTiming();
        for (CZR_NuboPathList& list : lists)
            benchmark::DoNotOptimize(FillNonZeroAsEvenOdd(list, 0.05, toWork, fromWork));
    }
    state.SetItemsProcessed(state.iterations() * kFills);
}
BENCHMARK(BM_FillNonZeroContourWithInnerTriangle)->Unit(benchmark::kMicrosecond);

} // namespace
