// The canvas's layered drawing headless at 1920 x 1080 over a page of 10,000 rectangles: a pan
// frame (OnScrolled) at zoom 1 and 4 beside a plain cairo drawing of the same paths, full redraws
// with and without the mat, one move-drag step and one pointer move with the ruler marks. Goals:
// under 16 ms a pan frame, under 4 ms a drag step or pointer move; the ratio of a pan frame to the
// plain drawing is printed as a counter, since machines differ.
#include "canvas/NuboControlMatUI.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowSystem.h"
#include "tests/canvas/RecordingCanvasHost.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>

namespace {

constexpr int kObjects = 10000;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A 12 x 12 inch page filled with a grid of small rectangles, and the canvas showing it.
struct Scene {
    Scene(double zoom)
    {
        UseHeadlessBackend();
        WNDCLASSEXW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"CANVASDRAWBENCHPARENT";
        RegisterClassExW(&wc);
        parent = CreateWindowExW(0, u"CANVASDRAWBENCHPARENT", u"Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                 kWidth + 100, kHeight + 100, nullptr, nullptr, nullptr, nullptr);
        canvas = std::make_unique<CZR_NuboControlMat>(&host);
        host.canvas = canvas.get();
        canvastest::CreateCanvasWindow(parent, kWidth, kHeight);
        canvas->AttachToDialogItem(1079, &parent, 0);
        CZR_NuboPage* page = host.document->GetCurrentPage();
        for (int i = 0; i < kObjects; ++i) {
            const double x = (i % 100) * 0.12 * 96, y = (i / 100) * 0.12 * 96;
            auto shape = std::make_unique<CZR_NuboObjectShape>();
            shape->OwnPathList().AddRectangle(ShapeRect{x, y, x + 0.1 * 96, y + 0.1 * 96});
            rects.push_back({x, y});
            if (i == 0)
                first = shape.get();
            std::unique_ptr<CZR_NuboObject> object = std::move(shape);
            page->AddObject(object, 0, nullptr);
        }
        canvas->SetZoom(zoom);
        canvas->SetMatSize(12, 12, kMatShownAsSet);
        canvas->SetMaterialSize(12, 12, kMatShownAsSet);
        canvas->Redraw(1);
    }
    ~Scene()
    {
        canvas.reset();
        ResetWindowSystemForTesting();
    }

    canvastest::RecordingCanvasHost host;
    std::unique_ptr<CZR_NuboControlMat> canvas;
    HWND parent = nullptr;
    std::vector<std::pair<double, double>> rects;
    CZR_NuboObject* first = nullptr;
};

// The same rectangles drawn straight with cairo: the floor any layered drawing is measured against.
double PlainDrawMs(const Scene& scene, double zoom, int scroll)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    const auto start = std::chrono::steady_clock::now();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_translate(cr, 88 * zoom - scroll, 88 * zoom - scroll);
    cairo_scale(cr, zoom, zoom);
    for (const auto& r : scene.rects)
        cairo_rectangle(cr, r.first, r.second, 0.1 * 96, 0.1 * 96);
    cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_stroke(cr);
    cairo_surface_flush(surface);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return ms;
}

void BM_CanvasPanFrame(benchmark::State& state)
{
    const double zoom = static_cast<double>(state.range(0));
    Scene scene(zoom);
    int step = 0;
    double total = 0;
    for (auto _ : state) {
        const int scroll = (step++ % 10) * 20;
        const auto start = std::chrono::steady_clock::now();
        scene.host.SetScrollPosition(scroll, scroll);
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    const double frame = total / static_cast<double>(state.iterations());
    state.counters["plain_ms"] = PlainDrawMs(scene, zoom, 100);
    state.counters["ratio_to_plain"] = frame / std::max(1e-6, state.counters["plain_ms"].value);
}
BENCHMARK(BM_CanvasPanFrame)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CanvasRedraw(benchmark::State& state)
{
    Scene scene(1.0);
    const int flags = static_cast<int>(state.range(0));
    for (auto _ : state)
        scene.canvas->Redraw(flags);
}
BENCHMARK(BM_CanvasRedraw)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CanvasMoveDragStep(benchmark::State& state)
{
    Scene scene(1.0);
    CZR_NuboSelection& selection = scene.host.document->GetCurrentPage()->GetSelection();
    selection.SelectSingle(scene.first);
    selection.SaveTransforms();
    scene.canvas->Redraw(1);
    int step = 0;
    for (auto _ : state)
        scene.canvas->MoveDragTo(1.0 + (step++ % 50) * 0.01, 1.0, 3);
}
BENCHMARK(BM_CanvasMoveDragStep)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_CanvasPointerMoveWithRulerMarks(benchmark::State& state)
{
    Scene scene(1.0);
    POINT origin{0, 0};
    ClientToScreen(scene.canvas->GetWindow(), &origin);
    int step = 0;
    for (auto _ : state) {
        SetCursorPos(origin.x + 100 + step % 800, origin.y + 100 + step % 600);
        ++step;
        scene.canvas->OnMouseMove(0, 0, 0);
        scene.canvas->DrawRulerOverlay(true);
    }
}
BENCHMARK(BM_CanvasPointerMoveWithRulerMarks)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace
