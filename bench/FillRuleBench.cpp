// Nonzero fills read as even-odd outlines: two overlapping circles refitted at a tolerance of 0.05,
// drawn 100 units across and scaled up to a few hundred thousand, as fills from hostile files
// reach. Goal: the largest within ten times the smallest (the refit's work is bounded by what it
// can produce, not by the outline's size over the tolerance). Also the common fill of an import,
// a curved contour with a triangle inside, per fill; a traced letter with its counter, per fill;
// and one long traced contour, whose time should grow with its length. The fill of a damaged file
// of hundreds of thousands of sub-paths: goal, 600,000 of them read (or refused) within a few
// seconds, the time growing about as n log n.

#include <benchmark/benchmark.h>

#include <cmath>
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

// A contour as a tracer makes it around a polygon whose corners alternate between radii r and
// inner: cubics from the middle of each edge to the middle of the next, smooth at the joins.
// reversed runs it the other way round.
void AddTracedContour(CZR_NuboPathList& list, double cx, double cy, double r, double inner, int corners,
                      bool reversed)
{
    std::vector<double> x(corners), y(corners);
    for (int i = 0; i < corners; ++i) {
        const double a = (reversed ? -1.0 : 1.0) * 2.0 * M_PI * (i + 0.3) / corners;
        const double radius = i % 2 ? inner : r;
        x[i] = cx + radius * std::cos(a);
        y[i] = cy + radius * std::sin(a);
    }
    auto middleX = [&](int i) { return (x[i % corners] + x[(i + 1) % corners]) / 2; };
    auto middleY = [&](int i) { return (y[i % corners] + y[(i + 1) % corners]) / 2; };
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    subPath->MoveTo(middleX(0), middleY(0));
    for (int i = 1; i <= corners; ++i) {
        const double vx = x[i % corners], vy = y[i % corners];
        const double x0 = middleX(i - 1), y0 = middleY(i - 1), x1 = middleX(i), y1 = middleY(i);
        subPath->CubicTo(x0 + 0.6 * (vx - x0), y0 + 0.6 * (vy - y0), x1 + 0.6 * (vx - x1), y1 + 0.6 * (vy - y1), x1,
                         y1);
    }
    subPath->Close();
    if (list.AddSubPath(subPath.get()))
        subPath.release();
}

// The fill of a traced page of text: a contour that is not convex (here a star of 14 corners)
// around a counter of the other direction, neither crossing anything, which keeps its curves.
// Per fill, on 2,000 of them.
void BM_FillNonZeroTracedLetters(benchmark::State& state)
{
    constexpr int kFills = 2000;
    std::vector<CZR_NuboPathList> lists(kFills);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kFills; ++i) {
            CZR_NuboPathList& list = lists[i];
            list.Clear();
            const double x = (i % 50) * 60.0, y = (i / 50) * 60.0;
            AddTracedContour(list, x, y, 27, 18, 14, false);
            AddTracedContour(list, x, y, 12, 12, 7, true);
        }
        state.ResumeTiming();
        for (CZR_NuboPathList& list : lists)
            benchmark::DoNotOptimize(FillNonZeroAsEvenOdd(list, 0.0133));
    }
    state.SetItemsProcessed(state.iterations() * kFills);
}
BENCHMARK(BM_FillNonZeroTracedLetters)->Unit(benchmark::kMicrosecond);

// One traced contour of many corners, every other one a little further in (thousands of cubics
// around a large outline, as a hostile file may give): the time should grow with the count, not
// its square.
void BM_FillNonZeroLongTracedContour(benchmark::State& state)
{
    const int corners = static_cast<int>(state.range(0));
    const double r = 10.0 * corners / (2.0 * M_PI);
    for (auto _ : state) {
        state.PauseTiming();
        CZR_NuboPathList list;
        AddTracedContour(list, 0, 0, r, r - 3.0, corners, false);
        state.ResumeTiming();
        benchmark::DoNotOptimize(FillNonZeroAsEvenOdd(list, 0.05));
    }
}
BENCHMARK(BM_FillNonZeroLongTracedContour)->Arg(2000)->Arg(16000)->Unit(benchmark::kMillisecond);

// A damaged file's fill of one path of count sub-paths: small triangles over a page, every other
// one crossing its neighbour (which makes a region of them) or none crossing, and in the third
// form long thin
// ones each across the whole page, which every other overlaps horizontally (a sweep by the left
// ends tried every pair of them). The conversion gives the region or refuses within its work.
void AddManySubPaths(CZR_NuboPathList& list, int count, int form)
{
    const int columns = static_cast<int>(std::sqrt(static_cast<double>(count)));
    for (int i = 0; i < count; ++i) {
        const double x = (i % columns) * 4.0, y = (i / columns) * 4.0;
        auto subPath = std::make_unique<CZR_NuboSubPath>();
        if (form == 2) {
            subPath->MoveTo(0, y + (i % 7) * 0.3);
            subPath->LineTo(columns * 4.0, y + 0.5);
            subPath->LineTo(0, y + 1.0);
        } else {
            subPath->MoveTo(x, y);
            subPath->LineTo(x + (form == 0 && i % 2 ? 5.0 : 3.0), y + 0.5);
            subPath->LineTo(x + 1.0, y + 3.0);
        }
        subPath->Close();
        if (list.AddSubPath(subPath.get()))
            subPath.release();
    }
}

void BM_FillNonZeroManySubPaths(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const int form = static_cast<int>(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        CZR_NuboPathList list;
        AddManySubPaths(list, count, form);
        FillRuleWork work;
        state.ResumeTiming();
        benchmark::DoNotOptimize(FillNonZeroAsEvenOdd(list, 0.05, nullptr, &work));
        state.PauseTiming();
        state.counters["refused"] = work.Exhausted() ? 1.0 : 0.0;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FillNonZeroManySubPaths)
    ->Args({75000, 0})
    ->Args({150000, 0})
    ->Args({600000, 0})
    ->Args({600000, 1})
    ->Args({75000, 2})
    ->Args({600000, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// One sub-path that runs round the same curved outline k times, as a file's path data repeated
// into itself makes it: every edge comes k times over itself, and the nonzero region is the
// outline once. The outline is a small traced star that crosses itself many times, a few grid
// steps apart, so its region is worked out, its graph mended by snap rounding once k > 1, and
// refitted. Goal: the time grows about as k (the mending costs what one copy costs; the sweep's
// row snapping still walks each copy beside the others, which is what grows faster at k = 16).
void AddRepeatedOutline(CZR_NuboPathList& list, int repeats)
{
    constexpr int kCorners = 40;
    constexpr double kRadius = 4.0;
    std::vector<double> x(kCorners), y(kCorners);
    for (int i = 0; i < kCorners; ++i) {
        // Each corner's neighbours lie far round, so the edges cross each other many times.
        const double a = 2.0 * M_PI * ((i * 17) % kCorners + 0.3) / kCorners;
        const double radius = i % 2 ? 0.55 * kRadius : kRadius;
        x[i] = 10.0 + radius * std::cos(a);
        y[i] = 10.0 + radius * std::sin(a);
    }
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    subPath->MoveTo(x[0], y[0]);
    for (int k = 0; k < repeats; ++k)
        for (int i = 1; i <= kCorners; ++i) {
            const double x0 = x[i - 1], y0 = y[i - 1], x1 = x[i % kCorners], y1 = y[i % kCorners];
            subPath->CubicTo(x0 + (x1 - x0) / 3 + (y1 - y0) / 8, y0 + (y1 - y0) / 3 - (x1 - x0) / 8,
                             x0 + 2 * (x1 - x0) / 3 + (y1 - y0) / 8, y0 + 2 * (y1 - y0) / 3 - (x1 - x0) / 8, x1, y1);
        }
    subPath->Close();
    if (list.AddSubPath(subPath.get()))
        subPath.release();
}

void BM_FillNonZeroRepeatedOutline(benchmark::State& state)
{
    const int repeats = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        CZR_NuboPathList list;
        AddRepeatedOutline(list, repeats);
        FillRuleWork work;
        state.ResumeTiming();
        benchmark::DoNotOptimize(FillNonZeroAsEvenOdd(list, 0.05, nullptr, &work));
        state.PauseTiming();
        state.counters["refused"] = work.Exhausted() ? 1.0 : 0.0;
        state.counters["subpaths"] = static_cast<double>(list.Count());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FillNonZeroRepeatedOutline)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

} // namespace
