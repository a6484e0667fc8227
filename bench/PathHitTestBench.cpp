// The searches behind every mouse move of the node and arrow tools on a large drawing: a path
// list of 100,000 nodes (1,000 closed outlines of 33 curves), queried at scattered points. A
// mouse move stays smooth below 5 ms a query. Containment runs next to cairo's fill test on the
// same path, which it should not trail. Freehand fitting runs on a stroke of 10,000 points.

#include "geometry/path/NuboCurveFitter.h"
#include "geometry/path/NuboPathHit.h"
#include "geometry/path/NuboPathList.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kOutlines = 1000;
constexpr int kCurvesPerOutline = 33; // 1 + 3·33 nodes each
constexpr int kQueries = 64;

CZR_NuboPathList& LargeList()
{
    static CZR_NuboPathList* list = [] {
        auto* made = new CZR_NuboPathList();
        for (int k = 0; k < kOutlines; ++k) {
            // Wavy rings on a 40 x 25 grid, each 90 units across.
            const double cx = 100.0 * (k % 40) + 50, cy = 100.0 * (k / 40) + 50;
            auto* sp = new CZR_NuboSubPath();
            auto at = [&](double angle, double r) {
                return PointD{cx + r * std::cos(angle), cy + r * std::sin(angle)};
            };
            const double step = 6.283185307179586 / kCurvesPerOutline;
            const PointD start = at(0, 40);
            sp->MoveTo(start.x, start.y);
            for (int i = 1; i <= kCurvesPerOutline; ++i) {
                const double r = 35 + 8 * std::sin(i * 1.7 + k);
                const PointD c1 = at((i - 0.66) * step, r + 6);
                const PointD c2 = at((i - 0.33) * step, r - 6);
                const PointD end = i == kCurvesPerOutline ? start : at(i * step, r);
                sp->CubicTo(c1.x, c1.y, c2.x, c2.y, end.x, end.y);
            }
            sp->closed = 1;
            made->AddSubPath(sp);
        }
        return made;
    }();
    return *list;
}

std::vector<PointD> Queries()
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(0, 4000), y(0, 2500);
    std::vector<PointD> points;
    for (int i = 0; i < kQueries; ++i)
        points.push_back({x(random), y(random)});
    return points;
}

void BM_NodeAtPoint(benchmark::State& state)
{
    CZR_NuboPathList& list = LargeList();
    const std::vector<PointD> queries = Queries();
    size_t i = 0;
    for (auto _ : state) {
        const PointD& q = queries[i++ % queries.size()];
        benchmark::DoNotOptimize(list.NodeAtPoint(q.x / 96.0, q.y / 96.0, 0));
    }
}
BENCHMARK(BM_NodeAtPoint)->Unit(benchmark::kMillisecond);

// Tolerance 4 as the node tool asks, and 0 for the exact nearest segment of the whole list.
void BM_NearestSegment(benchmark::State& state)
{
    CZR_NuboPathList& list = LargeList();
    const std::vector<PointD> queries = Queries();
    const double tolerance = static_cast<double>(state.range(0));
    size_t i = 0;
    for (auto _ : state) {
        const PointD& q = queries[i++ % queries.size()];
        CZR_NuboPathHit hit;
        double distance = 0;
        benchmark::DoNotOptimize(list.NearestSegment(hit, 0, &distance, q.x, q.y, tolerance));
    }
}
BENCHMARK(BM_NearestSegment)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_Contains(benchmark::State& state)
{
    CZR_NuboPathList& list = LargeList();
    const std::vector<PointD> queries = Queries();
    size_t i = 0;
    for (auto _ : state) {
        const PointD& q = queries[i++ % queries.size()];
        benchmark::DoNotOptimize(list.Contains(0, q.x, q.y));
    }
}
BENCHMARK(BM_Contains)->Unit(benchmark::kMillisecond);

void BM_CairoInFill(benchmark::State& state)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    for (const CZR_NuboSubPath* sp : LargeList().SubPaths()) {
        const NodeVector& n = sp->Nodes();
        cairo_move_to(cr, n[0]->x, n[0]->y);
        for (size_t k = 1; k + 2 < n.size(); k += 3)
            cairo_curve_to(cr, n[k]->x, n[k]->y, n[k + 1]->x, n[k + 1]->y, n[k + 2]->x, n[k + 2]->y);
        cairo_close_path(cr);
    }
    const std::vector<PointD> queries = Queries();
    size_t i = 0;
    for (auto _ : state) {
        const PointD& q = queries[i++ % queries.size()];
        benchmark::DoNotOptimize(cairo_in_fill(cr, q.x, q.y));
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_CairoInFill)->Unit(benchmark::kMillisecond);

void BM_FitCurveToPoints(benchmark::State& state)
{
    // A hand-drawn looking stroke: a slowly wandering direction, a point every 1 to 3 units.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<PointD> stroke{{0, 0}};
    double angle = 0, turn = 0;
    while (stroke.size() < 10000) {
        turn = 0.9 * turn + (unit(random) - 0.5) * 0.08;
        angle += turn;
        const double step = 1.0 + 2.0 * unit(random);
        stroke.push_back({stroke.back().x + step * std::cos(angle), stroke.back().y + step * std::sin(angle)});
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(FitCurveToPoints(20.0, stroke));
}
BENCHMARK(BM_FitCurveToPoints)->Unit(benchmark::kMillisecond);

} // namespace
