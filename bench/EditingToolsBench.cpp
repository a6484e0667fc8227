// The brush and the eraser at release. Building the outline of a 500-point brush stroke (stamps
// into a mask, traced) is timed beside the potrace command tracing the same mask written as PBM
// (goal: within 1.5 times). A 500-point eraser stroke taken from 200 shapes (outline built, page
// erased) is timed beside pyclipper subtracting the same outline from the same shapes (goal:
// within 3 times).
#include "RunCommand.h"

#include "core/GraphicsContext.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboObjectShapeFreehand.h"
#include "document/NuboPage.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Shared by the brush, the eraser and both reference runs, so that each pair compares the same
// stroke.
constexpr int kStrokePoints = 500;
constexpr double kTip = 0.25; // inches

// A hand's wavy stroke across the middle of the mat, in inches.
std::vector<std::pair<double, double>> Stroke()
{
    // With t going from 0 to 499/500, x runs from 1 to just under 9 inches and y stays between 3.2
    // and 6.8, the band that FillPage covers with shapes.
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < kStrokePoints; ++i) {
        const double t = static_cast<double>(i) / kStrokePoints;
        points.emplace_back(1 + 8 * t, 5 + 1.5 * std::sin(t * 12) + 0.3 * std::cos(t * 41));
    }
    return points;
}

// A template because the brush and the eraser are both driven through AddPoint and
// PaintPendingStamps. The stamps are painted here, ahead of BuildShape, so callers that pause the
// clock around this call keep painting out of the measured time.
template <class StrokeObject> void Lay(StrokeObject& stroke, CZR_NuboGraphicsContext& scratch)
{
    for (const auto& [x, y] : Stroke())
        stroke.AddPoint(x, y);
    stroke.PaintPendingStamps(scratch);
}

std::filesystem::path BenchFolder(const char* name)
{
    // The clock's tick count keeps the folders of separate runs apart, so the remove_all that ends
    // a benchmark deletes that run's files and not another's.
    const auto folder =
        std::filesystem::temp_directory_path() /
        (std::string(name) + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(folder);
    return folder;
}

void BM_BrushRelease500Points(benchmark::State& state)
{
    CZR_NuboGraphicsContext scratch;
    if (!scratch.CreateSurface(16, 16, kSurfaceArgb32)) {
        state.SkipWithError("no surface");
        return;
    }
    size_t nodes = 0;
    for (auto _ : state) {
        // Each pass needs a fresh brush with its stamps already painted; that preparation is kept
        // off the clock.
        state.PauseTiming();
        CZR_NuboObjectShapeFreehandBrush brush;
        brush.SetBrush(kTip, 0);
        Lay(brush, scratch);
        state.ResumeTiming();
        std::unique_ptr<CZR_NuboObjectShape> shape = brush.BuildShape();
        // A null shape counts as 0 anchors, so a zero in the report shows that no outline came
        // out.
        nodes = shape ? shape->OwnPathList().CountAnchors() : 0;
        benchmark::DoNotOptimize(shape);
    }
    state.counters["anchors"] = static_cast<double>(nodes);
}
BENCHMARK(BM_BrushRelease500Points)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same stamps as a PBM, traced by the potrace command (its start-up included).
void BM_BrushPotraceReference(benchmark::State& state)
{
    CZR_NuboGraphicsContext scratch;
    if (!scratch.CreateSurface(16, 16, kSurfaceArgb32)) {
        state.SkipWithError("no surface");
        return;
    }
    CZR_NuboObjectShapeFreehandBrush brush;
    brush.SetBrush(kTip, 0);
    Lay(brush, scratch);
    const FreehandStampTrail& trail = brush.GetTrail();
    const int margin = 10;
    // The mask's origin in trail coordinates. The casts below drop a fraction of a pixel: bounds
    // from 100.5 to 300.2 give left 90.5 and a width of 219 from 219.7, a loss the 10 pixel margin
    // absorbs.
    const double left = trail.bounds.minX - margin, top = trail.bounds.minY - margin;
    const int width = static_cast<int>(trail.bounds.maxX + margin - left);
    const int height = static_cast<int>(trail.bounds.maxY + margin - top);
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* cr = cairo_create(mask);
    // Without antialiasing a pixel is either 0 or 255, so the test against 127 below only tells
    // painted from unpainted.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_translate(cr, -left, -top);
    // One radius serves the whole trail; each stamp adds only its centre, the middle of its box.
    const double r = trail.size / 2;
    for (const FreehandStamp& s : trail.painted) {
        cairo_new_path(cr);
        cairo_arc(cr, (s.minX + s.maxX) / 2, (s.minY + s.maxY) / 2, r, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    // Cairo requires a flush before the pixels are read directly through the data pointer.
    cairo_surface_flush(mask);
    const auto folder = BenchFolder("nubo-brush-bench-");
    {
        // The enclosing block closes the stream, so the file is fully written before potrace opens
        // it.
        std::ofstream pbm(folder / "mask.pbm", std::ios::binary);
        pbm << "P4\n" << width << ' ' << height << '\n';
        const unsigned char* data = cairo_image_surface_get_data(mask);
        // Cairo may pad its rows, so rows are stepped by the stride and not by the width.
        const int stride = cairo_image_surface_get_stride(mask);
        for (int y = 0; y < height; ++y) {
            // P4 packs eight pixels to a byte, leftmost in the high bit, and starts each row on a
            // new byte. A width of 219 takes 28 bytes with 5 unused zero bits; x = 10 sets 0x80 >>
            // 2 = 0x20 in byte 1.
            std::string row((width + 7) / 8, '\0');
            for (int x = 0; x < width; ++x)
                if (data[y * stride + x] > 127)
                    row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
            pbm << row;
        }
    }
    cairo_destroy(cr);
    cairo_surface_destroy(mask);
    for (auto _ : state) {
        // The work happens in a child process, so wall time around the whole command is handed
        // over as manual time.
        const auto start = std::chrono::steady_clock::now();
        if (!RunCommand(
                {"potrace", "-b", "svg", "-o", (folder / "mask.svg").string(), (folder / "mask.pbm").string()})) {
            // SkipWithError does not leave the loop by itself; the break does, and the folder is
            // still removed below.
            state.SkipWithError("potrace is not installed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BrushPotraceReference)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// 200 squares in a 20 x 10 grid under the stroke's path.
void FillPage(CZR_NuboPage& page)
{
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 20; ++column) {
            // Positions are in inches and become 96 units per inch below. Steps of 0.45 and 0.36
            // leave gaps between shapes 0.3 wide and 0.25 high; the last one starts at 9.15, 6.44.
            const double l = 0.6 + column * 0.45, t = 3.2 + row * 0.36;
            auto shape = std::make_unique<CZR_NuboObjectShape>();
            shape->OwnPathList().AddRectangle(ShapeRect{l * 96, t * 96, (l + 0.3) * 96, (t + 0.25) * 96});
            shape->UpdateBounds();
            std::unique_ptr<CZR_NuboObject> object = std::move(shape);
            (void)page.AddObject(object, 0, nullptr);
        }
}

void BM_Erase500PointsOver200Shapes(benchmark::State& state)
{
    CZR_NuboGraphicsContext scratch;
    if (!scratch.CreateSurface(16, 16, kSurfaceArgb32)) {
        state.SkipWithError("no surface");
        return;
    }
    long layers = 0;
    for (auto _ : state) {
        // Erasing changes the page, so every pass gets a new document with all 200 shapes, filled
        // while the clock is stopped.
        state.PauseTiming();
        CZR_NuboDocument document;
        document.AddPage(true);
        CZR_NuboPage& page = *document.GetCurrentPage();
        FillPage(page);
        CZR_NuboObjectShapeFreehandErase eraser;
        eraser.SetEraser(kTip, 0, false);
        Lay(eraser, scratch);
        state.ResumeTiming();
        std::unique_ptr<CZR_NuboObjectShape> outline = eraser.BuildShape();
        // The outline is only lent to the page: this function keeps ownership and frees it at the
        // end of the pass.
        layers = outline ? page.EraseWith(outline.get(), true, nullptr) : 0;
        benchmark::DoNotOptimize(layers);
    }
    state.counters["layers"] = static_cast<double>(layers);
}
BENCHMARK(BM_Erase500PointsOver200Shapes)->Unit(benchmark::kMillisecond)->Iterations(5);

// Writes one ring per line as x y pairs. A sub-path that gives no flattened copy leaves no line at
// all.
void WriteRing(std::ofstream& out, const CZR_NuboSubPath& sub)
{
    auto flat = sub.FlattenCopy(0.5, 1.0);
    if (!flat)
        return;
    for (const auto& n : flat->Nodes())
        out << n->x << ' ' << n->y << ' ';
    out << '\n';
}

void BM_ErasePyclipperReference(benchmark::State& state)
{
    CZR_NuboGraphicsContext scratch;
    if (!scratch.CreateSurface(16, 16, kSurfaceArgb32)) {
        state.SkipWithError("no surface");
        return;
    }
    CZR_NuboObjectShapeFreehandErase eraser;
    eraser.SetEraser(kTip, 0, false);
    Lay(eraser, scratch);
    // Built once, before the loop, so the reference does not pay for making the outline.
    std::unique_ptr<CZR_NuboObjectShape> outline = eraser.BuildShape();
    CZR_NuboDocument document;
    document.AddPage(true);
    FillPage(*document.GetCurrentPage());
    // Checked before the folder is created, so this early return leaves nothing on disk.
    if (!outline) {
        state.SkipWithError("no outline");
        return;
    }
    const auto folder = BenchFolder("nubo-erase-bench-");
    {
        // Both streams close at the end of this block, before the script is started on their
        // files.
        std::ofstream rings(folder / "outline.txt");
        for (const CZR_NuboSubPath* sub : outline->OwnPathList().SubPaths())
            WriteRing(rings, *sub);
        std::ofstream shapes(folder / "shapes.txt");
        for (const auto& layer : document.GetCurrentPage()->GetRoot()->GetChildren())
            for (const CZR_NuboSubPath* sub : layer->OwnPathList().SubPaths())
                WriteRing(shapes, *sub);
    }
    const std::string script = std::string(NUBO_BENCH_SOURCE_DIR) + "/eraser_pyclipper_bench.py";
    double kept = 0;
    for (auto _ : state) {
        const auto answer = folder / "answer.txt";
        // Removes the previous pass's answer, so that a run which writes nothing cannot be
        // credited with old numbers.
        std::filesystem::remove(answer);
        if (!RunCommand({"/usr/bin/python3", script, (folder / "outline.txt").string(),
                         (folder / "shapes.txt").string(), "3", answer.string()})) {
            state.SkipWithError("python3-pyclipper is not installed");
            break;
        }
        double seconds = 0;
        std::ifstream in(answer);
        // The answer holds the seconds first and the count of pieces second; both must parse.
        if (!(in >> seconds >> kept)) {
            state.SkipWithError("pyclipper gave no answer");
            break;
        }
        // The time reported is the one the script wrote, not the time this process spent waiting
        // for it.
        state.SetIterationTime(seconds);
    }
    state.counters["pieces"] = kept;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ErasePyclipperReference)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace
