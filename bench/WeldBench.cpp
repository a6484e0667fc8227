// Welding a traced page: a 300 dpi A4 page of text drawn with cairo and traced with potrace (each
// outline with its holes one shape), united with CZR_NuboObjectUtilsBoolOp::Union, next to the
// same Clipper calls made directly on the same integer paths (each object's SimplifyPolygons, then
// the fold of unions one object at a time). Goal: the operation within 1.5 times the direct calls.
// For information, one Clipper union of all paths at once (non-zero filling) shows what the fold
// costs.

#include <benchmark/benchmark.h>

#include <cairo.h>
#include <potracelib.h>

#include <cstring>
#include <memory>
#include <vector>

#include "document/NuboObjectShape.h"
#include "geometry/math/Matrix2D.h"
#include "operations/boolean/NuboObjectUtilsBoolOp.h"
#include "operations/clipper/ClipperBridge.h"

namespace {

constexpr int kWidth = 2480; // A4 at 300 dpi
constexpr int kHeight = 3508;
constexpr double kUnitsPerPixel = 96.0 / 300.0;

// A page of text, five lines (the fold of unions grows with the square of the glyphs), in the
// A8 surface's alpha.
std::vector<uint8_t> DrawTextPage(int& stride)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 60.0);
    const char* words = "Weld traced letters into one outline: every glyph, hole and serif counts.";
    for (int line = 0; line < 5; ++line) {
        cairo_move_to(cr, 150, 250 + line * 120);
        cairo_show_text(cr, words);
    }
    cairo_surface_flush(surface);
    stride = cairo_image_surface_get_stride(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    std::vector<uint8_t> pixels(data, data + static_cast<size_t>(stride) * kHeight);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return pixels;
}

void AddCurve(CZR_NuboObjectShape& shape, const potrace_curve_t& curve)
{
    if (curve.n <= 0)
        return;
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    auto x = [](const potrace_dpoint_t& p) { return p.x * kUnitsPerPixel; };
    auto y = [](const potrace_dpoint_t& p) { return (kHeight - p.y) * kUnitsPerPixel; };
    const potrace_dpoint_t& start = curve.c[curve.n - 1][2];
    subPath->MoveTo(x(start), y(start));
    for (int i = 0; i < curve.n; ++i) {
        const potrace_dpoint_t* c = curve.c[i];
        if (curve.tag[i] == POTRACE_CORNER) {
            subPath->LineTo(x(c[1]), y(c[1]));
            subPath->LineTo(x(c[2]), y(c[2]));
        } else {
            subPath->CubicTo(x(c[0]), y(c[0]), x(c[1]), y(c[1]), x(c[2]), y(c[2]));
        }
    }
    subPath->Close();
    if (shape.OwnPathList().AddSubPath(subPath.get()))
        subPath.release();
}

// Each outer outline with the holes directly inside it becomes one shape; outlines inside holes
// start shapes of their own.
void CollectShapes(const potrace_path_t* path, std::vector<std::unique_ptr<CZR_NuboObjectShape>>& out)
{
    for (; path; path = path->sibling) {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        AddCurve(*shape, path->curve);
        for (const potrace_path_t* hole = path->childlist; hole; hole = hole->sibling) {
            AddCurve(*shape, hole->curve);
            CollectShapes(hole->childlist, out);
        }
        shape->SetMatrix(CZR_Matrix2D(), kMatrixCommit);
        out.push_back(std::move(shape));
    }
}

struct TracedPage {
    std::vector<std::unique_ptr<CZR_NuboObjectShape>> shapes;
    NuboObjectList objects;
    std::vector<ClipperPaths> closed; // each object's integer paths, as the bridge makes them
    size_t points = 0;

    TracedPage()
    {
        int stride = 0;
        const std::vector<uint8_t> pixels = DrawTextPage(stride);
        constexpr int kBits = 8 * sizeof(potrace_word);
        const int dy = (kWidth + kBits - 1) / kBits;
        std::vector<potrace_word> map(static_cast<size_t>(dy) * kHeight, 0);
        for (int row = 0; row < kHeight; ++row) {
            // potrace counts rows from the bottom.
            potrace_word* line = map.data() + static_cast<size_t>(kHeight - 1 - row) * dy;
            for (int col = 0; col < kWidth; ++col)
                if (pixels[static_cast<size_t>(row) * stride + col] > 127)
                    line[col / kBits] |= potrace_word(1) << (kBits - 1 - col % kBits);
        }
        potrace_bitmap_t bitmap{kWidth, kHeight, dy, map.data()};
        potrace_param_t* param = potrace_param_default();
        potrace_state_t* state = potrace_trace(param, &bitmap);
        if (state && state->status == POTRACE_STATUS_OK)
            CollectShapes(state->plist, shapes);
        potrace_state_free(state);
        potrace_param_free(param);
        ClipperPathOptions options;
        for (auto& shape : shapes) {
            objects.push_back(shape.get());
            ClipperPaths paths, open;
            ObjectToClipperPaths(shape.get(), paths, open, options);
            for (const ClipperPath& path : paths)
                points += path.size();
            closed.push_back(std::move(paths));
        }
    }
};

const TracedPage& Page()
{
    static const TracedPage page;
    return page;
}

void SetCounters(benchmark::State& state)
{
    state.counters["objects"] = static_cast<double>(Page().objects.size());
    state.counters["points"] = static_cast<double>(Page().points);
}

void BM_WeldTracedPage_Union(benchmark::State& state)
{
    const TracedPage& page = Page();
    for (auto _ : state) {
        CZR_NuboObjectUtilsBoolOp weld;
        weld.AddObjects(page.objects, 0);
        std::unique_ptr<CZR_NuboObject> result = weld.Union(0);
        benchmark::DoNotOptimize(result.get());
    }
    SetCounters(state);
}
BENCHMARK(BM_WeldTracedPage_Union)->Unit(benchmark::kMillisecond);

void BM_WeldTracedPage_DirectClipperFold(benchmark::State& state)
{
    using namespace ClipperLib;
    const TracedPage& page = Page();
    for (auto _ : state) {
        Paths accumulated;
        Paths lines;
        for (size_t i = 0; i < page.closed.size(); ++i) {
            Paths simple;
            SimplifyPolygons(page.closed[i], simple, pftEvenOdd);
            if (i == 0) {
                accumulated.swap(simple);
                continue;
            }
            Clipper clipper;
            clipper.AddPaths(accumulated, ptSubject, true);
            clipper.AddPaths(simple, ptClip, true);
            PolyTree tree;
            clipper.Execute(ctUnion, tree, pftEvenOdd, pftEvenOdd);
            accumulated.clear();
            ClosedPathsFromPolyTree(tree, accumulated);
            OpenPathsFromPolyTree(tree, lines);
        }
        benchmark::DoNotOptimize(accumulated.data());
    }
    SetCounters(state);
}
BENCHMARK(BM_WeldTracedPage_DirectClipperFold)->Unit(benchmark::kMillisecond);

void BM_WeldTracedPage_OneClipperUnion(benchmark::State& state)
{
    using namespace ClipperLib;
    const TracedPage& page = Page();
    for (auto _ : state) {
        Clipper clipper;
        for (const Paths& paths : page.closed)
            clipper.AddPaths(paths, ptSubject, true);
        Paths result;
        clipper.Execute(ctUnion, result, pftNonZero, pftNonZero);
        benchmark::DoNotOptimize(result.data());
    }
    SetCounters(state);
}
BENCHMARK(BM_WeldTracedPage_OneClipperUnion)->Unit(benchmark::kMillisecond);

} // namespace
