// Work that used to grow with the square of the page, at the sizes a sign shop meets, each next to
// the outside tool on the same input in the same run where there is one:
// - Path > Union of N overlapping circles (1,000 / 3,000 / 10,000), against one Clipper union of the
//   same integer outlines (non-zero filling);
// - the union of a traced picture's pieces (a 1 MP picture of rings traced with potrace and broken
//   apart, each outline one piece: a quarter, a half and all of them), against Clipper reading each
//   piece even-odd and uniting them in one union;
// - the cut job's ordering of N shapes (1,000 / 10,000 / 100,000) in rows (HPGL) and in columns.
// Goals: every operation grows linearly (log-log slope at most 1.15 over the sizes); the unions
// within 3 times the one Clipper union; 100,000 shapes ordered within 2 s. The slope between two
// sizes is log(t2 / t1) / log(n2 / n1).

#include <benchmark/benchmark.h>

#include <cairo.h>
#include <potracelib.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "cutjob/NuboCutObjectSorter.h"
#include "cutjob/builders/NuboCommandBuilderBase.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "document/NuboObjectShape.h"
#include "geometry/math/Matrix2D.h"
#include "geometry/path/NuboSubPath.h"
#include "operations/boolean/NuboObjectUtilsBoolOp.h"
#include "operations/clipper/ClipperBridge.h"

namespace {

struct ShapeSet {
    std::vector<std::unique_ptr<CZR_NuboObjectShape>> shapes;
    NuboObjectList objects;
    std::vector<ClipperPaths> closed; // each object's integer outlines, as the bridge makes them

    void Add(std::unique_ptr<CZR_NuboObjectShape> shape)
    {
        shape->SetMatrix(CZR_Matrix2D(), kMatrixCommit);
        objects.push_back(shape.get());
        ClipperPaths paths, open;
        ClipperPathOptions options;
        ObjectToClipperPaths(shape.get(), paths, open, options);
        closed.push_back(std::move(paths));
        shapes.push_back(std::move(shape));
    }
};

// ---- Union of circles ------------------------------------------------------------------------------

// N circles of radius 7 on a jittered grid 10 units apart: each overlaps its neighbours.
const ShapeSet& Circles(int count)
{
    static std::map<int, std::unique_ptr<ShapeSet>> made;
    auto& set = made[count];
    if (!set) {
        set = std::make_unique<ShapeSet>();
        std::mt19937 random(7);
        std::uniform_real_distribution<double> jitter(-2.0, 2.0);
        const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
        for (int i = 0; i < count; ++i) {
            const double cx = 10.0 * (i % columns) + jitter(random), cy = 10.0 * (i / columns) + jitter(random);
            auto shape = std::make_unique<CZR_NuboObjectShape>();
            shape->OwnPathList().AddEllipse(ShapeRect{cx - 7, cy - 7, cx + 7, cy + 7});
            set->Add(std::move(shape));
        }
    }
    return *set;
}

void BM_UnionCircles(benchmark::State& state)
{
    const ShapeSet& set = Circles(static_cast<int>(state.range(0)));
    size_t outlines = 0;
    for (auto _ : state) {
        CZR_NuboObjectUtilsBoolOp weld;
        weld.AddObjects(set.objects, 0);
        std::unique_ptr<CZR_NuboObject> result = weld.Union(0);
        benchmark::DoNotOptimize(result.get());
        const CZR_NuboPathList* list = result ? result->GetPathList(0xFFFF) : nullptr;
        outlines = list ? list->Count() : 0;
    }
    // The outlines made, to be set beside those of the one Clipper union.
    state.counters["outlines"] = static_cast<double>(outlines);
}
BENCHMARK(BM_UnionCircles)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_UnionCircles_OneClipperUnion(benchmark::State& state)
{
    using namespace ClipperLib;
    const ShapeSet& set = Circles(static_cast<int>(state.range(0)));
    size_t outlines = 0;
    for (auto _ : state) {
        Clipper clipper;
        for (const Paths& paths : set.closed)
            clipper.AddPaths(paths, ptSubject, true);
        Paths result;
        clipper.Execute(ctUnion, result, pftNonZero, pftNonZero);
        benchmark::DoNotOptimize(result.data());
        outlines = result.size();
    }
    state.counters["outlines"] = static_cast<double>(outlines);
}
BENCHMARK(BM_UnionCircles_OneClipperUnion)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

// ---- Union of traced pieces --------------------------------------------------------------------------

constexpr int kTraceSide = 1000;

void AddCurve(CZR_NuboObjectShape& shape, const potrace_curve_t& curve)
{
    if (curve.n <= 0)
        return;
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    const potrace_dpoint_t& start = curve.c[curve.n - 1][2];
    subPath->MoveTo(start.x, kTraceSide - start.y);
    for (int i = 0; i < curve.n; ++i) {
        const potrace_dpoint_t* c = curve.c[i];
        if (curve.tag[i] == POTRACE_CORNER) {
            subPath->LineTo(c[1].x, kTraceSide - c[1].y);
            subPath->LineTo(c[2].x, kTraceSide - c[2].y);
        } else {
            subPath->CubicTo(c[0].x, kTraceSide - c[0].y, c[1].x, kTraceSide - c[1].y, c[2].x, kTraceSide - c[2].y);
        }
    }
    subPath->Close();
    if (shape.OwnPathList().AddSubPath(subPath.get()))
        subPath.release();
}

// Every outline of the trace a piece of its own, as Break Apart leaves them.
void CollectPieces(const potrace_path_t* path, ShapeSet& out)
{
    for (; path; path = path->next) {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        AddCurve(*shape, path->curve);
        out.Add(std::move(shape));
    }
}

// A 1 MP picture of overlapping rings and discs, traced.
const ShapeSet& TracedPieces()
{
    static const std::unique_ptr<ShapeSet> set = [] {
        auto pieces = std::make_unique<ShapeSet>();
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, kTraceSide, kTraceSide);
        cairo_t* cr = cairo_create(surface);
        std::mt19937 random(11);
        std::uniform_real_distribution<double> place(20.0, kTraceSide - 20.0);
        std::uniform_real_distribution<double> radius(4.0, 16.0);
        for (int i = 0; i < 1400; ++i) {
            cairo_new_path(cr);
            const double r = radius(random);
            cairo_arc(cr, place(random), place(random), r, 0, 2 * std::numbers::pi);
            if (i % 3) {
                cairo_set_line_width(cr, 2.5);
                cairo_stroke(cr);
            } else {
                cairo_fill(cr);
            }
        }
        cairo_surface_flush(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const uint8_t* data = cairo_image_surface_get_data(surface);
        constexpr int kBits = 8 * sizeof(potrace_word);
        const int dy = (kTraceSide + kBits - 1) / kBits;
        std::vector<potrace_word> map(static_cast<size_t>(dy) * kTraceSide, 0);
        for (int row = 0; row < kTraceSide; ++row) {
            potrace_word* line = map.data() + static_cast<size_t>(kTraceSide - 1 - row) * dy;
            for (int col = 0; col < kTraceSide; ++col)
                if (data[static_cast<size_t>(row) * stride + col] > 127)
                    line[col / kBits] |= potrace_word(1) << (kBits - 1 - col % kBits);
        }
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        potrace_bitmap_t bitmap{kTraceSide, kTraceSide, dy, map.data()};
        potrace_param_t* param = potrace_param_default();
        potrace_state_t* state = potrace_trace(param, &bitmap);
        if (state && state->status == POTRACE_STATUS_OK)
            CollectPieces(state->plist, *pieces);
        potrace_state_free(state);
        potrace_param_free(param);
        return pieces;
    }();
    return *set;
}

// The first part of the pieces: range(0) quarters of them.
size_t PieceCount(const benchmark::State& state)
{
    return TracedPieces().objects.size() * static_cast<size_t>(state.range(0)) / 4;
}

void BM_UnionTracedPieces(benchmark::State& state)
{
    const ShapeSet& set = TracedPieces();
    const size_t count = PieceCount(state);
    const NuboObjectList objects(set.objects.begin(), set.objects.begin() + static_cast<std::ptrdiff_t>(count));
    for (auto _ : state) {
        CZR_NuboObjectUtilsBoolOp weld;
        weld.AddObjects(objects, 0);
        std::unique_ptr<CZR_NuboObject> result = weld.Union(0);
        benchmark::DoNotOptimize(result.get());
    }
    state.counters["pieces"] = static_cast<double>(count);
}
BENCHMARK(BM_UnionTracedPieces)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_UnionTracedPieces_ClipperEvenOddThenOneUnion(benchmark::State& state)
{
    using namespace ClipperLib;
    const ShapeSet& set = TracedPieces();
    const size_t count = PieceCount(state);
    for (auto _ : state) {
        Clipper clipper;
        for (size_t i = 0; i < count; ++i) {
            Paths simple;
            SimplifyPolygons(set.closed[i], simple, pftEvenOdd);
            clipper.AddPaths(simple, ptSubject, true);
        }
        Paths result;
        clipper.Execute(ctUnion, result, pftNonZero, pftNonZero);
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["pieces"] = static_cast<double>(count);
}
BENCHMARK(BM_UnionTracedPieces_ClipperEvenOddThenOneUnion)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

// ---- Cut ordering ------------------------------------------------------------------------------------

class CountingBuilder : public CZR_NuboCommandBuilderBase {
public:
    void Move(double x, double y) override { sum += x + y; }
    void CutLine(double, double, double x2, double y2) override
    {
        ++count;
        sum += x2 + y2;
    }
    int32_t GetCommandCount() const override { return static_cast<int32_t>(count); }
    long count = 0;
    double sum = 0.0;
};

class BenchCutter : public CZR_NuboCutter {
public:
    BenchCutter() : model(this, u"Bench") {}
    int32_t GetOriginCorner() override { return 0; }
    CZR_NuboDevice* CreateDevice() override { return nullptr; }
    CZR_NuboCutterSettings* GetCurrentSettings() override { return &model; }
    void MapCutPoint(double x, double y, double& outX, double& outY) override
    {
        outX = x * 1016.0 / 96.0;
        outY = y * 1016.0 / 96.0;
    }
    CZR_NuboCutterSettings model;
};

// A sheet of N stickers: ten-sided outlines of a few sizes on a jittered grid, every fifth with a
// hole (a letter's counter) in the same object.
const ShapeSet& Stickers(int count)
{
    static std::map<int, std::unique_ptr<ShapeSet>> made;
    auto& set = made[count];
    if (!set) {
        set = std::make_unique<ShapeSet>();
        std::mt19937 random(3);
        std::uniform_real_distribution<double> jitter(-1.5, 1.5);
        const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
        auto polygon = [](double cx, double cy, double r) {
            auto subPath = std::make_unique<CZR_NuboSubPath>();
            for (int k = 0; k < 10; ++k) {
                const double a = 2.0 * std::numbers::pi * k / 10;
                if (k == 0)
                    subPath->MoveTo(cx + r * std::cos(a), cy + r * std::sin(a));
                else
                    subPath->LineTo(cx + r * std::cos(a), cy + r * std::sin(a));
            }
            subPath->Close();
            return subPath;
        };
        for (int i = 0; i < count; ++i) {
            const double cx = 11.0 * (i % columns) + jitter(random), cy = 11.0 * (i / columns) + jitter(random);
            const double r = 3.0 + (i % 3);
            auto shape = std::make_unique<CZR_NuboObjectShape>();
            auto outer = polygon(cx, cy, r);
            if (shape->OwnPathList().AddSubPath(outer.get()))
                outer.release();
            if (i % 5 == 0) {
                auto hole = polygon(cx, cy, r / 2);
                if (shape->OwnPathList().AddSubPath(hole.get()))
                    hole.release();
            }
            set->Add(std::move(shape));
        }
    }
    return *set;
}

void CutOrder(benchmark::State& state, int32_t mode, bool plain = false)
{
    const ShapeSet& set = Stickers(static_cast<int>(state.range(0)));
    BenchCutter cutter;
    for (auto _ : state) {
        CZR_NuboCutObjectSorter sorter(nullptr, &cutter);
        if (plain) {
            sorter.indexedWalkFrom = SIZE_MAX;
            for (CZR_NuboCutObjectSorterList* list : {&sorter.cutList, &sorter.drawList, &sorter.scoreList})
                list->indexedFrom = SIZE_MAX;
        }
        sorter.input = set.objects;
        sorter.Sort(mode, 3);
        CountingBuilder builder;
        sorter.SendAll(&builder);
        benchmark::DoNotOptimize(builder.count);
    }
}

void BM_CutOrderRows(benchmark::State& state)
{
    CutOrder(state, 0);
}
BENCHMARK(BM_CutOrderRows)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_CutOrderColumns(benchmark::State& state)
{
    CutOrder(state, 2);
}
BENCHMARK(BM_CutOrderColumns)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// For comparison, the same ordering scanning every entry at each step (as it was done before the
// searches were indexed), at the two smaller sizes.
void BM_CutOrderRows_PlainScan(benchmark::State& state)
{
    CutOrder(state, 0, true);
}
BENCHMARK(BM_CutOrderRows_PlainScan)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
