// Scan-and-cut: rectifying an 8.5 x 11 inch scan at 300 pixels per inch (the pixel copy in, the
// perspective warp, the copy out), beside python3-opencv making the same calls (goal: within 1.2x
// of it).

#include "RunCommand.h"
#include "devices/camera/NuboScanCutAnalyzer.h"
#include "imaging/Image.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Compares RectifyScan on a synthetic scan held in memory with a Python script that reports its
// own seconds through a file. Our side involves no file, while the Python side needs a temporary
// folder for the answer, which is removed after the loop. The scan is 200 pixels larger each way
// than the 2550 by 3300 sheet, leaving room for tilted corners.
constexpr int kScanWidth = 2550 + 200;
constexpr int kScanHeight = 3300 + 200;

void BM_RectifyLetterScan300(benchmark::State& state)
{
    CZR_Image scan;
    // Tightly packed rows of three bytes per pixel, 8250 bytes each; Create takes over the buffer.
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[size_t(kScanWidth) * kScanHeight * 3]());
    for (size_t i = 1; i < size_t(kScanWidth) * kScanHeight * 3; i += 3)
        pixels[i] = 128;
    if (!scan.Create(kScanWidth, kScanHeight, 24, std::move(pixels))) {
        state.SkipWithError("no scan");
        return;
    }
    // Reused by all passes. The corners lie between 100 and 2690 across and 90 and 3420 down,
    // inside the 2750 by 3500 scan.
    ScanCutRectifyRequest request;
    request.topLeft = {130, 90};
    request.topRight = {2660, 120};
    request.bottomRight = {2690, 3420};
    request.bottomLeft = {100, 3390};
    request.width = 8.5;
    request.height = 11.0;
    request.resolution = 300.0;
    for (auto _ : state) {
        // A new image for each pass, so providing the result's memory counts towards the time.
        CZR_Image out;
        if (!RectifyScan(scan, request, out)) {
            state.SkipWithError("rectifying failed");
            break;
        }
        benchmark::DoNotOptimize(out.GetPixels());
    }
}
BENCHMARK(BM_RectifyLetterScan300)->Unit(benchmark::kMillisecond);

void BM_RectifyLetterScan300PythonOpenCv(benchmark::State& state)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("nubo-rectify-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(folder);
    const std::string script = std::string(NUBO_BENCH_SOURCE_DIR) + "/rectify_opencv_bench.py";
    for (auto _ : state) {
        const std::filesystem::path answer = folder / "answer.txt";
        // The old answer goes first, so that a script that fails cannot pass off an earlier number
        // as its own.
        std::filesystem::remove(answer);
        double seconds = 0;
        if (!RunCommand({"/usr/bin/python3", script, answer.string()}) || !(std::ifstream(answer) >> seconds)) {
            state.SkipWithError("python3-opencv is not installed");
            break;
        }
        // Only the seconds the script measured count, not the start of python3.
        state.SetIterationTime(seconds);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RectifyLetterScan300PythonOpenCv)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace
