// The picture export: a 12 x 12 inch page of 1,000 filled shapes rendered at 300 dots per inch
// over its blurred drop shadow (megapixels per second), and the shadow blur alone next to
// ImageMagick's "convert -blur 0x5" on the same picture (goal: not slower than ImageMagick; the
// convert figure includes its start and the PNG reading and writing).

#include "core/GraphicsContext.h"
#include "cutjob/export/NuboImageExporter.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "imaging/codecs/ImagePng.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

// Times a shadowed page export and, apart from it, a blur of one generated picture done two ways:
// in this process by BoxBlur32 and in a child process by convert. Document, picture and files are
// prepared before the timing loops, so the loops hold the render, the blur or the child's whole
// run. A failing step marks its benchmark as skipped and leaves the loop. The child process
// inherits this environment through environ.
extern char** environ;

namespace {

constexpr int kBlurSide = 1500;

void BM_ExportPageWithShadow(benchmark::State& state)
{
    CZR_NuboDocument document;
    CZR_NuboPage* page = document.AddPage(true);
    for (int i = 0; i < 1000; ++i) {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        // 32 shapes to a row at a pitch of 34: shape 999 sits in column 7, row 31, at x = 248, y =
        // 1064. The 24-unit squares leave gaps of 10.
        const double x = (i % 32) * 34.0 + 10.0;
        const double y = (i / 32) * 34.0 + 10.0;
        shape->OwnPathList().AddRectangle(ShapeRect{x, y, x + 24.0, y + 24.0});
        shape->UpdateBounds();
        // The unsigned product wraps modulo 2^32 and the mask keeps 24 bits: 0 gives black, 1
        // gives 0x3779B1. The multiplier is odd, so no two shapes share a colour.
        shape->SetFillColor(static_cast<COLORREF>(i * 2654435761u) & 0xFFFFFF);
        std::unique_ptr<CZR_NuboObject> object = std::move(shape);
        (void)page->AddObject(object, 0, nullptr);
    }
    CZR_NuboImageRenderOptions options;
    options.resolutionX = options.resolutionY = 300.0;
    options.shadow = true;
    CZR_NuboImageExporter exporter;
    if (!exporter.Setup(&document, page, options)) {
        state.SkipWithError("setup failed");
        return;
    }
    double pixels = 0.0;
    for (auto _ : state) {
        if (!exporter.Render()) {
            state.SkipWithError("render failed");
            return;
        }
        // The size comes from the rendered context, not from the page. The cast makes the product
        // a double, so it cannot overflow an int.
        pixels += double(exporter.GetContext().GetWidth()) * exporter.GetContext().GetHeight();
    }
    state.counters["MPixels/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExportPageWithShadow)->Unit(benchmark::kMillisecond)->Iterations(3);

// A black square with soft edges' worth of alpha on a transparent picture.
std::vector<uint8_t> ShadowPicture()
{
    std::vector<uint8_t> pixels(size_t(kBlurSide) * kBlurSide * 4, 0);
    // The square covers 375 to 1124 both ways. Only the alpha byte is written; the colour bytes
    // stay 0.
    for (int y = kBlurSide / 4; y < kBlurSide * 3 / 4; ++y)
        for (int x = kBlurSide / 4; x < kBlurSide * 3 / 4; ++x)
            pixels[(size_t(y) * kBlurSide + x) * 4 + 3] = 128;
    return pixels;
}

void BM_ShadowBlur(benchmark::State& state)
{
    const std::vector<uint8_t> source = ShadowPicture();
    const std::vector<int> boxes = BlurBoxSizes(5.0);
    std::vector<uint8_t> pixels;
    for (auto _ : state) {
        // The blur works in place, so every pass needs a fresh copy; the copy is part of the
        // measured time.
        pixels = source;
        BoxBlur32(pixels.data(), kBlurSide, kBlurSide, kBlurSide * 4, boxes);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_ShadowBlur)->Unit(benchmark::kMillisecond);

void BM_ImageMagickBlur(benchmark::State& state)
{
    const std::string folder = (std::filesystem::temp_directory_path() / "nubo-bench-blur").string();
    std::filesystem::create_directories(folder);
    const std::string in = folder + "/in.png";
    const std::string out = folder + "/out.png";
    const std::vector<uint8_t> source = ShadowPicture();
    const std::u16string wide(in.begin(), in.end());
    if (!WritePngFile(kBlurSide, kBlurSide, 32, source.data(), FilePath(wide))) {
        state.SkipWithError("cannot write the picture");
        return;
    }
    for (auto _ : state) {
        // RGBA includes alpha in the blur, and the square exists in alpha alone.
        std::vector<std::string> arguments = {"convert", in, "-channel", "RGBA", "-blur", "0x5", out};
        std::vector<char*> argv;
        for (std::string& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        int status = 0;
        // The order matters: status is filled by waitpid, and the exit code means something only
        // after a normal exit.
        if (posix_spawnp(&pid, "convert", nullptr, nullptr, argv.data(), environ) != 0 ||
            waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("ImageMagick's convert did not run");
            break;
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_ImageMagickBlur)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
