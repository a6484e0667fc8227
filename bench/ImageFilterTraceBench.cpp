// The image filters in megapixels per second on a 12 MP picture, and the trace of a 300 dpi A4
// page (potrace plus the conversion into our path list) next to potrace's own part on the same
// bitmap and the potrace command on the same page in the same run (goal: no slower than the
// command).

#include "document/NuboObject.h"
#include "imaging/Image.h"
#include "imaging/filters/ImageFilterBlackWhite.h"
#include "imaging/filters/ImageFilterBrightness.h"
#include "imaging/filters/ImageFilterClosestColor.h"
#include "imaging/filters/ImageFilterGrayscale.h"
#include "imaging/filters/ImageFilterHalftone.h"
#include "imaging/filters/ImageFilterQuantize2.h"
#include "imaging/filters/ImageFilterSharpen.h"
#include "imaging/trace/PotraceBitmap.h"
#include "operations/trace/TraceBitmap4.h"
#include "RunCommand.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPictureWidth = 4000;
constexpr int kPictureHeight = 3000; // 12 MP
constexpr int kPageWidth = 2480; // A4 at 300 dpi
constexpr int kPageHeight = 3508;

// A colourful picture with smooth areas and edges.
const CZR_Image& Picture(int bitsPerPixel)
{
    static CZR_Image pictures[2];
    CZR_Image& picture = pictures[bitsPerPixel == 32 ? 1 : 0];
    if (!picture.GetPixels()) {
        const int bytes = bitsPerPixel / 8;
        std::vector<uint8_t> pixels(size_t(kPictureWidth) * kPictureHeight * bytes);
        for (int y = 0; y < kPictureHeight; ++y)
            for (int x = 0; x < kPictureWidth; ++x) {
                uint8_t* p = &pixels[(size_t(y) * kPictureWidth + x) * bytes];
                const bool ring = (int(std::hypot(x % 400 - 200, y % 400 - 200)) / 40) % 2 == 0;
                p[0] = uint8_t(x * 255 / kPictureWidth);
                p[1] = uint8_t(ring ? 40 : 220);
                p[2] = uint8_t(y * 255 / kPictureHeight);
                if (bytes == 4)
                    p[3] = 255;
            }
        (void)picture.Create(kPictureWidth, kPictureHeight, bitsPerPixel, pixels.data());
    }
    return picture;
}

CZR_Image Blank(int bitsPerPixel)
{
    CZR_Image image;
    (void)image.Create(kPictureWidth, kPictureHeight, bitsPerPixel);
    return image;
}

void Megapixels(benchmark::State& state)
{
    state.counters["MP/s"] = benchmark::Counter(
        double(kPictureWidth) * kPictureHeight / 1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_BlackWhite(benchmark::State& state)
{
    CZR_ImageFilterBlackWhite filter;
    filter.method = int32_t(state.range(0));
    CZR_Image out = Blank(8);
    for (auto _ : state)
        benchmark::DoNotOptimize(filter.ApplyTo(Picture(24), out, nullptr));
    Megapixels(state);
}
BENCHMARK(BM_BlackWhite)
    ->Arg(kDitherNone)
    ->Arg(kDitherOrdered)
    ->Arg(kDitherFloydSteinberg)
    ->Unit(benchmark::kMillisecond);

void BM_ClosestColor(benchmark::State& state)
{
    CZR_ImageFilterClosestColor filter;
    CZR_Image out = Blank(8);
    for (auto _ : state)
        benchmark::DoNotOptimize(filter.ApplyTo(Picture(24), out, nullptr));
    Megapixels(state);
}
BENCHMARK(BM_ClosestColor)->Unit(benchmark::kMillisecond);

void BM_Brightness(benchmark::State& state)
{
    CZR_ImageFilterBrightness filter;
    filter.brightness = 20;
    filter.contrast = -10;
    CZR_Image out = Blank(24);
    for (auto _ : state)
        benchmark::DoNotOptimize(filter.ApplyTo(Picture(24), out, nullptr));
    Megapixels(state);
}
BENCHMARK(BM_Brightness)->Unit(benchmark::kMillisecond);

void BM_Grayscale(benchmark::State& state)
{
    CZR_ImageFilterGrayscale filter;
    filter.grayMethod = int32_t(state.range(0));
    CZR_Image out = Blank(8);
    for (auto _ : state)
        benchmark::DoNotOptimize(filter.ApplyTo(Picture(24), out, nullptr));
    Megapixels(state);
}
BENCHMARK(BM_Grayscale)->Arg(kGrayAverage)->Arg(kGrayLuma)->Unit(benchmark::kMillisecond);

void BM_Halftone(benchmark::State& state)
{
    CZR_ImageFilterHalftone filter;
    filter.mode = 1;
    CZR_Image source;
    (void)source.CopyFrom(Picture(32));
    CZR_Image out = Blank(8);
    for (auto _ : state)
        benchmark::DoNotOptimize(filter.ApplyTo(source, out, nullptr));
    Megapixels(state);
}
BENCHMARK(BM_Halftone)->Unit(benchmark::kMillisecond);

void BM_Quantize(benchmark::State& state)
{
    CZR_ImageFilterQuantize2 filter;
    CZR_Image out;
    for (auto _ : state)
        benchmark::DoNotOptimize(filter.ApplyTo(Picture(24), out, nullptr));
    Megapixels(state);
}
BENCHMARK(BM_Quantize)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Sharpen(benchmark::State& state)
{
    CZR_ImageFilterSharpen filter;
    CZR_Image image;
    for (auto _ : state) {
        state.PauseTiming();
        (void)image.CopyFrom(Picture(24));
        state.ResumeTiming();
        benchmark::DoNotOptimize(filter.Apply(image));
    }
    Megapixels(state);
}
BENCHMARK(BM_Sharpen)->Unit(benchmark::kMillisecond)->Iterations(2);

// An A4 page of artwork at 300 dpi: rings, discs and bars, one byte per pixel.
const std::vector<uint8_t>& Page()
{
    static std::vector<uint8_t> page;
    if (page.empty()) {
        page.assign(size_t(kPageWidth) * kPageHeight, 255);
        for (int y = 0; y < kPageHeight; ++y)
            for (int x = 0; x < kPageWidth; ++x) {
                const double r = std::hypot(x % 310 - 155, y % 290 - 145);
                const bool ink = (r < 120 && r > 70) || r < 30 || (x / 37 + y / 53) % 11 == 0;
                if (ink)
                    page[size_t(y) * kPageWidth + x] = 0;
            }
    }
    return page;
}

// The page as a PBM file in the temporary folder; the caller removes it.
std::string WritePagePbm()
{
    const char* folder = std::getenv("TMPDIR");
    const std::string path =
        std::string(folder && *folder ? folder : "/tmp") + "/nubo_bench_page_" + std::to_string(getpid()) + ".pbm";
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file) {
            std::fprintf(file, "P4\n%d %d\n", kPageWidth, kPageHeight);
            const std::vector<uint8_t>& page = Page();
            std::vector<uint8_t> row(size_t(kPageWidth + 7) / 8);
            for (int y = 0; y < kPageHeight; ++y) {
                std::fill(row.begin(), row.end(), 0);
                for (int x = 0; x < kPageWidth; ++x)
                    if (page[size_t(y) * kPageWidth + x] <= 127)
                        row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
                std::fwrite(row.data(), 1, row.size(), file);
            }
            std::fclose(file);
        }
    }
    return path;
}

void BM_TracePage(benchmark::State& state)
{
    CZR_TraceParams params;
    params.right = kPageWidth;
    params.bottom = kPageHeight;
    (void)Page(); // drawn before the clock runs: the first trace would carry it
    long paths = 0;
    for (auto _ : state) {
        CZR_TraceBitmap4 tracer;
        benchmark::DoNotOptimize(
            tracer.TracePixels(Page().data(), kPageWidth, kPageHeight, 8, kPageWidth, FilePath(), params));
        paths = tracer.result ? long(tracer.result->OwnPathList().Count()) : -1;
    }
    state.counters["paths"] = double(paths);
}
BENCHMARK(BM_TracePage)->Unit(benchmark::kMillisecond)->Iterations(3);

// potrace's own part of the trace: both stages on the page's bitmap, filled before the clock
// runs. What the trace takes beyond this is ours (the bitmap and the conversion into shapes).
void BM_PotraceLibraryPage(benchmark::State& state)
{
    CZR_TraceParams params;
    params.right = kPageWidth;
    params.bottom = kPageHeight;
    CZR_TraceBitmap4 tracer;
    PotraceBitmap bitmap;
    if (!tracer.FillBitmap(bitmap, Page().data(), kPageWidth, kPageHeight, 8, kPageWidth, params)) {
        state.SkipWithError("no memory for the bitmap");
        return;
    }
    const PotraceSettings settings{params.turdSize, params.turnPolicy, params.alphaMax, params.optiCurve,
                                   params.optTolerance};
    for (auto _ : state) {
        PotraceResult traced;
        benchmark::DoNotOptimize(traced.Trace(bitmap, settings));
    }
}
BENCHMARK(BM_PotraceLibraryPage)->Unit(benchmark::kMillisecond)->Iterations(3);

// The potrace command on the same page (its SVG written to /dev/null), started without a shell.
void BM_PotraceCommandPage(benchmark::State& state)
{
    const std::string pbm = WritePagePbm();
    for (auto _ : state) {
        if (!RunCommand({"potrace", "-b", "svg", "-o", "/dev/null", pbm})) {
            state.SkipWithError("the potrace command is not installed");
            break;
        }
    }
    std::remove(pbm.c_str());
}
BENCHMARK(BM_PotraceCommandPage)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
