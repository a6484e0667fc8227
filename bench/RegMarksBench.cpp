// Registration marks: building and print-drawing the marks around a crowded page, and the point
// correction after a mark measurement beside numpy applying the same similarity transform.

#include "core/GraphicsContext.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/regmarks/NuboRegMarks.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "geometry/path/CutCorrection.h"
#include "geometry/path/NuboPathList.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Three timings: building and drawing registration marks for a page of 10,000 squares, correcting
// a million points, and a Python child applying the same transform to the same grid. The first two
// set up a BenchBrand and marks bound to it before their loops, so only the repeated work is
// timed. The point correction has a fixed order: expected and measured marks, then
// ComputeStandardCorrection, then CorrectPoint, and ResetCutCorrection at the end. The Python one
// passes its result through a file and reports it as a counter.
extern char** environ;

namespace {

// The least a cutter has to provide for the marks: there is no device behind it, and its single
// model serves as the current settings.
class BenchBrand : public CZR_NuboCutter {
public:
    // The base class is built before the member, so AddModel runs in the body, once model exists.
    // It gets the address of a member, so a brand must not be moved or copied while that address
    // is in use.
    BenchBrand() : model(this, u"Bench") { AddModel(&model); }
    int32_t GetOriginCorner() override { return 0; }
    CZR_NuboDevice* CreateDevice() override { return nullptr; }
    CZR_NuboCutterSettings* GetCurrentSettings() override { return &model; }
    CZR_NuboCutterSettings model;
};

// Goal: under 20 ms for a page of 10,000 objects.
void BM_RegMarksBuildAndPrint(benchmark::State& state)
{
    BenchBrand brand;
    CZR_NuboDocument document;
    CZR_NuboPage* page = document.AddPage(true);
    for (int i = 0; i < 10000; ++i) {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        // A grid of 100 by 100 squares, 6 wide with gaps of 3. Object 257 is in column 57 and row
        // 2, at (513, 18); the last one ends at (897, 897).
        const double x = (i % 100) * 9.0, y = (i / 100) * 9.0;
        shape->OwnPathList().AddRectangle(ShapeRect{x, y, x + 6.0, y + 6.0});
        std::unique_ptr<CZR_NuboObject> object = std::move(shape);
        if (!page->AddObject(object, 0, nullptr)) {
            state.SkipWithError("the page took no object");
            return;
        }
    }
    CZR_NuboRegMarks marks(&brand);
    marks.ResetDefaults();
    CZR_NuboGraphicsContext context;
    // Created once, so the passes draw over each other's marks and the allocation stays out of the
    // time.
    if (!context.CreateSurface(1100, 1100, kSurfaceArgb32)) {
        state.SkipWithError("no surface");
        return;
    }
    for (auto _ : state) {
        // SkipWithError only records the failure; the loop has to be left by hand.
        if (!marks.Build(document, *page)) {
            state.SkipWithError("no marks");
            break;
        }
        marks.DrawForPrint(context);
    }
}

// Interleaved x, y pairs: 100 rows of 10,000 points with even x from 0 to 19998. Index 20002 gives
// the point (2, 1). The Python script builds the same grid, so a change here belongs there too.
std::vector<double> SheetPoints()
{
    std::vector<double> points(2'000'000);
    for (size_t i = 0; i < points.size(); i += 2) {
        points[i] = double(i % 20000);
        points[i + 1] = double(i / 20000);
    }
    return points;
}

// A million points through the brand's point correction after a measured sheet.
void BM_CorrectMillionPoints(benchmark::State& state)
{
    BenchBrand brand;
    CZR_NuboRegMarks marks(&brand);
    marks.expected[kMarkTopLeft] = {1000, 1000};
    marks.expected[kMarkTopRight] = {9000, 1000};
    marks.expected[kMarkBottomRight] = {9000, 7000};
    // A turn of 0.01 radians and a scale of 1.002, followed by a shift of (30, -20). The top left
    // mark (1000, 1000) is measured at about (1021.93, 991.97). The Python script repeats these
    // four numbers.
    const double a = 0.01, s = 1.002;
    for (int i = 0; i < 4; ++i) {
        const PointD e = marks.expected[i];
        marks.measured[i] = {s * (std::cos(a) * e.x - std::sin(a) * e.y) + 30,
                             s * (std::sin(a) * e.x + std::cos(a) * e.y) - 20};
    }
    // Worked out once before the loop: the timing covers applying the correction, not finding it.
    if (!marks.ComputeStandardCorrection(1016, 1016)) {
        state.SkipWithError("no correction");
        return;
    }
    const std::vector<double> points = SheetPoints();
    std::vector<double> out(points.size());
    for (auto _ : state) {
        // Results go to a separate array, so each pass corrects the same untouched input instead
        // of points already corrected.
        for (size_t i = 0; i < points.size(); i += 2)
            brand.CorrectPoint(points[i], points[i + 1], &out[i], &out[i + 1]);
        benchmark::DoNotOptimize(out.data());
    }
    // The correction is not tied to the local marks object, so it is cleared here before other
    // benchmarks run in this process.
    ResetCutCorrection();
}

// numpy applying skimage's SimilarityTransform to the same million points, timed inside a python3
// child (the interpreter's start is left out); the time goes to the counter numpy_ms.
void BM_NumpySimilarityMillionPoints(benchmark::State& state)
{
    // mkstemp replaces the X's in place, so this must be a writable array; afterwards it holds the
    // real path.
    char script[] = "/tmp/nubo-similarity-XXXXXX";
    const int fd = mkstemp(script);
    if (fd < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    const std::string text = "import sys, time, numpy\n"
                             "from skimage.transform import SimilarityTransform\n"
                             "i = numpy.arange(0, 2000000, 2)\n"
                             "p = numpy.stack([i % 20000, i // 20000], axis=1).astype(float)\n"
                             "t = SimilarityTransform(scale=1.002, rotation=0.01, translation=(30, -20))\n"
                             "best = 1e9\n"
                             "for _ in range(5):\n"
                             "    s = time.perf_counter(); t(p); best = min(best, time.perf_counter() - s)\n"
                             "open(sys.argv[1], 'w').write(repr(best * 1000.0))\n";
    const bool written = write(fd, text.data(), text.size()) == ssize_t(text.size());
    close(fd);
    const std::string result = std::string(script) + ".out";
    double milliseconds = 0.0;
    for (auto _ : state) {
        bool ran = false;
        // The system interpreter comes first, then whichever one PATH finds. A failed import ends
        // the script with a non-zero status, so an interpreter without the modules leads on to the
        // next.
        for (const char* python : {"/usr/bin/python3", "python3"}) {
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
            std::string program = python;
            std::string scriptArg = script;
            std::string resultArg = result;
            char* argv[] = {program.data(), scriptArg.data(), resultArg.data(), nullptr};
            pid_t pid = 0;
            // posix_spawnp returns the error number itself, so 0 is the success value.
            const int spawned = posix_spawnp(&pid, python, &actions, nullptr, argv, environ);
            posix_spawn_file_actions_destroy(&actions);
            int status = 0;
            if (written && spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
                WEXITSTATUS(status) == 0) {
                ran = true;
                break;
            }
        }
        if (!ran) {
            state.SkipWithError("python3 with numpy and skimage did not run");
            break;
        }
        // Text that does not parse as a number is reported as 0.
        if (FILE* file = std::fopen(result.c_str(), "r")) {
            if (std::fscanf(file, "%lf", &milliseconds) != 1)
                milliseconds = 0.0;
            std::fclose(file);
        }
    }
    // The row's own time includes the interpreter's start and the imports, so this counter is the
    // figure to compare.
    state.counters["numpy_ms"] = milliseconds;
    unlink(script);
    unlink(result.c_str());
}

} // namespace

BENCHMARK(BM_RegMarksBuildAndPrint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorrectMillionPoints)->Unit(benchmark::kMillisecond);
// One pass is enough, as the script already keeps the best of five.
BENCHMARK(BM_NumpySimilarityMillionPoints)->Iterations(1)->Unit(benchmark::kMillisecond);
