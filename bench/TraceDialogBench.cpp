// One preview update of the trace dialog on a 3000 x 2000 photo-like picture: Monochrome (the
// black-and-white raster prepared, traced and drawn over the picture at the preview's zoom) next to
// the potrace command on the same raster in the same run (goal: within 1.5 times the command), and
// Color layers of eight colours (quantised and traced; goal: under 1 s). Run all three together
// (--benchmark_filter=TraceDialog): the Monochrome update shows its ratio to the command as
// x_potrace. The test picture is made once, before the clock starts.

#include "core/GraphicsContext.h"
#include "document/NuboObject.h"
#include "document/NuboObjectShape.h"
#include "imaging/Image.h"
#include "imaging/filters/ImageFilterBlackWhite.h"
#include "imaging/filters/ImageFilterQuantize2.h"
#include "operations/trace/TraceBitmap4.h"
#include "operations/trace/TraceBitmap4Color.h"
#include "RunCommand.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 3000;
constexpr int kHeight = 2000;

// Soft gradients with rings and blobs: many outlines at any threshold.
const CZR_Image& Photo()
{
    static CZR_Image picture;
    if (!picture.GetPixels()) {
        std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                uint8_t* p = &pixels[(size_t(y) * kWidth + x) * 4];
                const double r = std::hypot(x % 250 - 125, y % 230 - 115);
                const double wave = 0.5 + 0.5 * std::sin(x / 97.0) * std::cos(y / 71.0);
                p[0] = uint8_t(255 * wave);
                p[1] = uint8_t(r < 90 ? 30 + r : 220);
                p[2] = uint8_t((x + y) * 255 / (kWidth + kHeight));
                p[3] = 255;
            }
        (void)picture.Create(kWidth, kHeight, 32, pixels.data());
    }
    return picture;
}

void PrepareMonochrome(CZR_Image& raster)
{
    CZR_ImageFilterBlackWhite filter;
    filter.threshold = 127;
    (void)raster.Create(kWidth, kHeight, 8);
    (void)filter.ApplyTo(Photo(), raster, nullptr);
}

// The potrace command's time per run, measured first, so the preview update can be set beside it.
double g_potraceSeconds = 0.0;

CZR_TraceParams WholeArea()
{
    CZR_TraceParams params;
    params.right = kWidth;
    params.bottom = kHeight;
    return params;
}

// The potrace command on the same prepared raster, as a PBM file, started without a shell.
void BM_TraceDialogPotraceCommand(benchmark::State& state)
{
    CZR_Image raster;
    PrepareMonochrome(raster);
    const char* folder = std::getenv("TMPDIR");
    const std::string pbm =
        std::string(folder && *folder ? folder : "/tmp") + "/nubo_bench_trace_" + std::to_string(getpid()) + ".pbm";
    if (std::FILE* file = std::fopen(pbm.c_str(), "wb")) {
        std::fprintf(file, "P4\n%d %d\n", kWidth, kHeight);
        std::vector<uint8_t> row(size_t(kWidth + 7) / 8);
        for (int y = 0; y < kHeight; ++y) {
            std::fill(row.begin(), row.end(), 0);
            const uint8_t* source = raster.GetPixels() + size_t(y) * kWidth;
            for (int x = 0; x < kWidth; ++x)
                if (source[x] <= 127)
                    row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
            std::fwrite(row.data(), 1, row.size(), file);
        }
        std::fclose(file);
    }
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!RunCommand({"potrace", "-b", "svg", "-t", "2", "-a", "1", "-O", "0.2", "-o", "/dev/null", pbm})) {
            state.SkipWithError("the potrace command is not installed");
            break;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (state.iterations() > 0)
        g_potraceSeconds = seconds / double(state.iterations());
    std::remove(pbm.c_str());
}
BENCHMARK(BM_TraceDialogPotraceCommand)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TraceDialogMonochromeUpdate(benchmark::State& state)
{
    CZR_NuboGraphicsContext view;
    (void)view.CreateSurface(600, 400, kSurfaceArgb32);
    const double zoom = 600.0 / (kWidth + 20) - 0.02;
    (void)Photo(); // the dialog has the picture before any update
    long paths = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CZR_Image raster;
        PrepareMonochrome(raster);
        CZR_TraceBitmap4 tracer;
        const CZR_TraceParams params = WholeArea();
        if (tracer.Trace(raster, FilePath(), params) != 0 || !tracer.result) {
            state.SkipWithError("the trace failed");
            break;
        }
        tracer.result->SetStrokeType(1);
        tracer.result->SetStrokeColor(255);
        cairo_t* cr = view.GetCairo();
        view.FillBackground(0xFFFFFF);
        cairo_save(cr);
        cairo_scale(cr, zoom, zoom);
        view.SetScale(zoom);
        tracer.result->Draw(view, 0x11805, 0, 0);
        cairo_restore(cr);
        paths = long(tracer.result->OwnPathList().Count());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["paths"] = double(paths);
    // The goal: at most 1.5 times the potrace command.
    if (g_potraceSeconds > 0.0 && state.iterations() > 0)
        state.counters["x_potrace"] = seconds / double(state.iterations()) / g_potraceSeconds;
}
BENCHMARK(BM_TraceDialogMonochromeUpdate)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TraceDialogColourLayersUpdate(benchmark::State& state)
{
    (void)Photo();
    long layers = 0;
    for (auto _ : state) {
        CZR_ImageFilterQuantize2 quantise;
        quantise.paletteSize = 8;
        CZR_Image raster;
        (void)quantise.ApplyTo(Photo(), raster, nullptr);
        CZR_TraceBitmap4Color tracer;
        const CZR_TraceParams params = WholeArea();
        if (tracer.Trace(raster, FilePath(), params) != 0 || !tracer.result) {
            state.SkipWithError("the colour trace failed");
            break;
        }
        layers = long(tracer.result->GetChildCount());
    }
    state.counters["layers"] = double(layers);
}
BENCHMARK(BM_TraceDialogColourLayersUpdate)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace
