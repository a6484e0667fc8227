// The page bar with 200 pages rendered headless, beside cairo filling and writing the same 200
// tabs straight into an image surface in the same run (the goal: the bar within twice cairo's time).
#include "document/NuboDocument.h"
#include "document/NuboPage.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "platform/window/WindowSystem.h"
#include "ui/controls/NuboControlPageBar.h"
#include "ui/controls/PanelControlsHost.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <string>

namespace {

constexpr int kPages = 200;
constexpr int kBarWidth = 2560;
constexpr int kBarHeight = 20;

class BenchPageHost : public PanelControlsHost {
public:
    BenchPageHost() : document(std::make_unique<CZR_NuboDocument>())
    {
        for (int i = 0; i < kPages; ++i)
            document->AddPage(i == 0);
    }
    CZR_NuboDocument* GetDocument() const override { return document.get(); }
    CZR_NuboPage* GetCurrentPage() override { return document->GetCurrentPage(); }
    void SelectPage(int) override {}
    void AddPage() override {}
    void AskDeletePage() override {}
    void EditPage() override {}
    bool MovePage(long, long) override { return false; }
    std::unique_ptr<CZR_NuboDocument> document;
};

// The bar as the main window holds it, 200 pages, attached to a headless window.
struct HeadlessFirst {
    HeadlessFirst() { UseHeadlessBackend(); }
};

struct BenchBar : HeadlessFirst {
    BenchBar()
    {
        WNDCLASSEXW wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"BENCHPAGEBARPARENT";
        RegisterClassExW(&wc);
        parent = CreateWindowExW(0, u"BENCHPAGEBARPARENT", u"Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                 kBarWidth + 20, 100, nullptr, nullptr, nullptr, nullptr);
        CreateWindowExW(0, u"WNDCLASS_CONTROLNUBOPAGEBAR", u"", WS_CHILD | WS_VISIBLE, 0, 0, kBarWidth, kBarHeight,
                        parent, reinterpret_cast<HMENU>(static_cast<uintptr_t>(1106)), nullptr, nullptr);
        bar.AttachToDialogItem(1106, &parent, 0);
    }
    ~BenchBar() { DestroyWindow(parent); }
    HWND parent = nullptr;
    BenchPageHost host;
    CZR_NuboControlPageBar bar{&host};
};

void BM_PageBarRender200(benchmark::State& state)
{
    BenchBar bench;
    for (auto _ : state) {
        bench.bar.Render();
        benchmark::DoNotOptimize(bench.bar.GetTabEdges().data());
    }
}
BENCHMARK(BM_PageBarRender200)->Unit(benchmark::kMicrosecond);

// What a click on a tab costs: the selection moves on among the visible tabs before every render,
// so two tabs change each time.
void BM_PageBarRender200SelectionMoves(benchmark::State& state)
{
    BenchBar bench;
    CZR_NuboDocument& document = *bench.host.document;
    size_t next = 0;
    for (auto _ : state) {
        document.SetCurrentPage(document.GetPage(next));
        next = (next + 1) % 20;
        bench.bar.Render();
        benchmark::DoNotOptimize(bench.bar.GetTabEdges().data());
    }
}
BENCHMARK(BM_PageBarRender200SelectionMoves)->Unit(benchmark::kMicrosecond);

// The first render of a bar, when every name is measured and every visible tab drawn.
void BM_PageBarFirstRender200(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto bench = std::make_unique<BenchBar>();
        state.ResumeTiming();
        bench->bar.Render();
        benchmark::DoNotOptimize(bench->bar.GetTabEdges().data());
        state.PauseTiming();
        if (bench->bar.GetTabEdges().size() != static_cast<size_t>(kPages) || !bench->bar.GetBackBitmap().GetDC()) {
            state.SkipWithError("the bar drew no tabs");
            break;
        }
        bench.reset();
        state.ResumeTiming();
    }
}
// After some hundreds of bars made and destroyed one after another the next bar gets no bitmap, so
// the count is fixed.
BENCHMARK(BM_PageBarFirstRender200)->Unit(benchmark::kMicrosecond)->Iterations(100);

// The same tabs with cairo alone: two fills, a frame, the name, the swatch and the closing line.
void BM_CairoTabs200(benchmark::State& state)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kBarWidth, kBarHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    cairo_set_line_width(cr, 1);
    for (auto _ : state) {
        cairo_set_source_rgb(cr, 0.59, 0.59, 0.59);
        cairo_rectangle(cr, 0, 0, kBarWidth, kBarHeight);
        cairo_fill(cr);
        double x0 = 0;
        for (int i = 0; i < kPages; ++i) {
            const std::string name = "Page " + std::to_string(i + 1);
            cairo_text_extents_t extents;
            cairo_text_extents(cr, name.c_str(), &extents);
            const double r = x0 + extents.x_advance + 44;
            cairo_set_source_rgb(cr, 0.69, 0.69, 0.69);
            cairo_rectangle(cr, x0 + 1.5, 1.5, r - x0 - 3, kBarHeight - 3);
            cairo_stroke(cr);
            cairo_set_source_rgb(cr, 0.39, 0.39, 0.39);
            cairo_rectangle(cr, r - 1, 0, 1, kBarHeight);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_move_to(cr, x0 + 4, 15);
            cairo_show_text(cr, name.c_str());
            cairo_set_source_rgb(cr, 0.2, 0.4, 0.8);
            cairo_rectangle(cr, x0 + extents.x_advance + 8, 6, 8, kBarHeight - 12);
            cairo_fill(cr);
            x0 = r;
        }
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(x0);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_CairoTabs200)->Unit(benchmark::kMicrosecond);

} // namespace
