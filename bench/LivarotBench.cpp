// Livarot's sweep against Clipper on the same polygons: normalising one wavy outline and uniting
// two, at 1k, 10k and 100k edges. Read the livarot and Clipper lines of one size side by side.

#include <benchmark/benchmark.h>

#include <polyclipping/clipper.hpp>

#include <cmath>
#include <vector>

#include "geometry/livarot/Path.h"
#include "geometry/livarot/Shape.h"

namespace {

// A closed wavy ring of n points around a centre: many short edges, all in one sweep.
std::vector<LivarotPoint> Wave(int n, double cx, double cy)
{
    std::vector<LivarotPoint> points;
    points.reserve(n);
    for (int i = 0; i < n; i++) {
        // Dividing by n leaves the last point one step short of the first, so the ring has no
        // duplicate point and whoever uses it must close it.
        const double a = 2.0 * M_PI * i / n;
        // The radius stays between 915 and 1085 and depends on the angle alone, so the outline
        // never crosses itself.
        const double r = 1000.0 + 60.0 * std::sin(37.0 * a) + 25.0 * std::cos(101.0 * a);
        points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return points;
}

void Pour(const std::vector<LivarotPoint>& polygon, Shape& shape)
{
    Path path;
    // Needs at least one point. The closing edge comes from Close, which makes n points n edges.
    path.MoveTo(polygon[0]);
    for (size_t i = 1; i < polygon.size(); i++)
        path.LineTo(polygon[i]);
    path.Close();
    // The path is flattened before it is handed to the shape, even though it holds only lines.
    path.Flatten(0.1);
    path.AddToShape(&shape);
}

ClipperLib::Paths ToClipper(const std::vector<LivarotPoint>& polygon)
{
    ClipperLib::Path path;
    // Clipper works on integers, here hundredths of a unit: the first wave point (1025, 0) becomes
    // (102500, 0).
    for (LivarotPoint p : polygon)
        path.push_back({std::llround(p.x * 100.0), std::llround(p.y * 100.0)});
    return {path};
}

void LivarotNormalize(benchmark::State& state)
{
    Shape graph;
    // The graph is filled ahead of the loop, so only the sweep and its fresh result are timed.
    Pour(Wave(static_cast<int>(state.range(0)), 0, 0), graph);
    for (auto _ : state) {
        Shape result;
        benchmark::DoNotOptimize(result.Normalize(&graph, WindingRule::EvenOdd));
    }
    state.SetComplexityN(state.range(0));
}

void ClipperNormalize(benchmark::State& state)
{
    const ClipperLib::Paths input = ToClipper(Wave(static_cast<int>(state.range(0)), 0, 0));
    for (auto _ : state) {
        ClipperLib::Paths out;
        ClipperLib::SimplifyPolygons(input, out, ClipperLib::pftEvenOdd);
        benchmark::DoNotOptimize(out.size());
    }
    state.SetComplexityN(state.range(0));
}

void LivarotUnion(benchmark::State& state)
{
    // Halved so that both outlines together have the requested edges: 1000 gives two rings of 500.
    const int n = static_cast<int>(state.range(0)) / 2;
    Shape graphA, graphB, a, b;
    Pour(Wave(n, 0, 0), graphA);
    // The centres lie about 762 apart, less than twice the smallest radius of 915, so the rings
    // overlap and their edges cross.
    Pour(Wave(n, 700, 300), graphB);
    // The union takes normalised shapes. Preparing them here keeps that work out of the measured
    // time.
    if (a.Normalize(&graphA, WindingRule::EvenOdd) != SWEEP_DONE ||
        b.Normalize(&graphB, WindingRule::EvenOdd) != SWEEP_DONE) {
        state.SkipWithError("the inputs do not normalise");
        return;
    }
    for (auto _ : state) {
        Shape result;
        benchmark::DoNotOptimize(result.BooleanOperation(&a, &b));
    }
    state.SetComplexityN(state.range(0));
}

void ClipperUnion(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0)) / 2;
    const ClipperLib::Paths a = ToClipper(Wave(n, 0, 0));
    const ClipperLib::Paths b = ToClipper(Wave(n, 700, 300));
    for (auto _ : state) {
        // A new Clipper for each pass, since it keeps the paths added to it. Adding them is
        // therefore timed too.
        ClipperLib::Clipper clipper;
        clipper.AddPaths(a, ClipperLib::ptSubject, true);
        clipper.AddPaths(b, ClipperLib::ptClip, true);
        ClipperLib::Paths out;
        clipper.Execute(ClipperLib::ctUnion, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        benchmark::DoNotOptimize(out.size());
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

// Runs 1000, 10000 and 100000 edges, then fits the times to N log N using the N given to
// SetComplexityN.
BENCHMARK(LivarotNormalize)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(ClipperNormalize)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(LivarotUnion)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(ClipperUnion)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
