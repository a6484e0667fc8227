// Reru2Ziv's OK on a 12-megapixel photo: the sheet straightened to A4 at 72 dots per inch, written
// as "scancut.jpg" and read back as the placed picture reads it, beside python3-opencv warping and
// writing the same (goal: within 1.5x of it).

#include "RunCommand.h"
#include "core/FilePath.h"
#include "devices/camera/NuboScanCutAnalyzer.h"
#include "imaging/Image.h"
#include "imaging/codecs/ImageJpg.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Two rows to set side by side: our straightening of a synthetic photo, including writing the JPEG
// and loading it again, and a Python script that times itself and leaves its seconds in a file.
// Each benchmark works in its own temporary folder and removes it after the loop, also when a pass
// fails.
constexpr int kPhotoWidth = 4000;
constexpr int kPhotoHeight = 3000;

std::filesystem::path BenchFolder()
{
    // The clock's tick count in the name keeps the folders of separate calls apart.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("nubo-scancut-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(folder);
    return folder;
}

void BM_ScanCutOkTwelveMegapixels(benchmark::State& state)
{
    CZR_Image photo;
    // The trailing parentheses zero the buffer, and the loop sets the middle byte of each pixel to
    // 128, so the photo is one flat colour.
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[size_t(kPhotoWidth) * kPhotoHeight * 3]());
    for (size_t i = 1; i < size_t(kPhotoWidth) * kPhotoHeight * 3; i += 3)
        pixels[i] = 128;
    if (!photo.Create(kPhotoWidth, kPhotoHeight, 24, std::move(pixels))) {
        state.SkipWithError("no photo");
        return;
    }
    const std::filesystem::path folder = BenchFolder();
    const FilePath output((folder / "scancut.jpg").u16string().c_str());
    for (auto _ : state) {
        // The request owns its output path through a unique_ptr, so each pass builds a new one
        // with its own copy.
        ScanCutRectifyRequest request;
        request.topLeft = {900, 200};
        request.topRight = {3100, 260};
        request.bottomRight = {3180, 2850};
        request.bottomLeft = {820, 2790};
        // A4 in inches (210 by 297 mm); at 72 per inch that is about 595 by 842 pixels.
        request.width = 8.26771653543307;
        request.height = 11.69291338582677;
        request.resolution = 72.0;
        request.outputPath = std::make_unique<FilePath>(output);
        CZR_ImageJpg placed;
        // The order matters: the file is loaded only after the straightening has reported success.
        if (!CZR_NuboScanCutAnalyzer(photo, request) || !placed.LoadFile(output)) {
            state.SkipWithError("straightening failed");
            break;
        }
        benchmark::DoNotOptimize(placed.GetPixels());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ScanCutOkTwelveMegapixels)->Unit(benchmark::kMillisecond);

void BM_ScanCutOkTwelveMegapixelsPythonOpenCv(benchmark::State& state)
{
    const std::filesystem::path folder = BenchFolder();
    const std::string script = std::string(NUBO_BENCH_SOURCE_DIR) + "/scancut_opencv_bench.py";
    for (auto _ : state) {
        const std::filesystem::path answer = folder / "answer.txt";
        // Without this, a failed run would read the answer of the pass before.
        std::filesystem::remove(answer);
        double seconds = 0;
        // RunCommand is true even if the script exits with an error, so a readable number in the
        // answer file is the real test of success.
        if (!RunCommand({"/usr/bin/python3", script, answer.string()}) || !(std::ifstream(answer) >> seconds)) {
            state.SkipWithError("python3-opencv is not installed");
            break;
        }
        state.SetIterationTime(seconds);
    }
    std::filesystem::remove_all(folder);
}
// Manual time takes the script's own seconds, leaving out the interpreter's start.
BENCHMARK(BM_ScanCutOkTwelveMegapixelsPythonOpenCv)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace
