// Tree edits on large inputs. Joining 20,000 shuffled segments that form 500 outlines (goal: under
// one second, and within 5 times python3-shapely's linemerge of the same segments, timed beside
// it); breaking apart a shape of 10,000 sub-paths (goal: under 200 ms).
#include "RunCommand.h"

#include "document/NuboDocument.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"
#include "operations/tree/NuboObjectUtilsBreakApart.h"
#include "operations/tree/NuboObjectUtilsPathSegmentJoin.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

// Times two tree edits: joining loose segments into outlines, with shapely's linemerge as the
// yardstick, and breaking one large shape into pieces. Segments supplies both join benchmarks; one
// turns the list into a layer of shapes, the other writes it to a text file for the Python script.
// The edits change the tree they work on, so a new input is built for each iteration while the
// clock is paused. The shapely run instead reports the seconds its script writes to the answer
// file.
constexpr int kOutlines = 500;
constexpr int kSides = 40;

// The sides of 500 regular 40-gons on a grid, shuffled, every other one reversed at random.
std::vector<std::array<double, 4>> Segments()
{
    std::vector<std::array<double, 4>> segments;
    for (int k = 0; k < kOutlines; ++k) {
        // Integer division and remainder place the polygons in 25 columns and 20 rows: k = 27 is
        // centred on (200, 100). With a radius of 40 and a step of 100, neighbours stay 20 apart
        // and cannot touch.
        const double cx = (k % 25) * 100.0;
        const double cy = (k / 25) * 100.0;
        for (int i = 0; i < kSides; ++i) {
            // A side's end and the next side's start come from the same expression, so they match
            // exactly. The last side ends at 2 * pi rather than 0, so there the outline may meet
            // its start only to within rounding.
            const double a0 = 2 * M_PI * i / kSides;
            const double a1 = 2 * M_PI * (i + 1) / kSides;
            segments.push_back({cx + 40 * std::cos(a0), cy + 40 * std::sin(a0), cx + 40 * std::cos(a1),
                                cy + 40 * std::sin(a1)});
        }
    }
    // Both join benchmarks call Segments separately; the fixed seed gives them the same order and
    // the same reversals.
    std::mt19937 random(5);
    std::shuffle(segments.begin(), segments.end(), random);
    for (auto& s : segments)
        if (random() % 2)
            s = {s[2], s[3], s[0], s[1]};
    return segments;
}

// Makes one shape per segment, each holding a single two-point sub-path, so the join starts with
// 20,000 separate children.
std::unique_ptr<CZR_NuboObjectGroupFolder> SegmentLayer(const std::vector<std::array<double, 4>>& segments)
{
    auto layer = std::make_unique<CZR_NuboObjectGroupFolder>();
    for (const auto& s : segments) {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        shape->OwnPathList().BeginSubPath(s[0], s[1], 0);
        shape->OwnPathList().LineTo(s[2], s[3]);
        shape->OwnPathList().EndSubPath(0);
        layer->AddChild(std::move(shape));
    }
    return layer;
}

void BM_JoinShuffledSegments20k(benchmark::State& state)
{
    const auto segments = Segments();
    size_t outlines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CZR_NuboObjectGroupFolder> layer = SegmentLayer(segments);
        state.ResumeTiming();
        CZR_NuboObjectUtilsPathSegmentJoin join;
        join.AddObject(layer.get(), 0);
        join.JoinAll();
        // The children left in the layer are the result: 20,000 went in, and 500 remain when each
        // outline has become one shape.
        outlines = layer->GetChildCount();
        // Freeing the layer is kept off the clock, as building it was.
        state.PauseTiming();
        layer.reset();
        state.ResumeTiming();
    }
    state.counters["outlines"] = static_cast<double>(outlines);
}
BENCHMARK(BM_JoinShuffledSegments20k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_JoinShapelyLinemerge20k(benchmark::State& state)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("nubo-join-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(folder);
    {
        // The inner block closes the stream, so the whole file is on disk before the script opens
        // it.
        std::ofstream out(folder / "segments.txt");
        // 17 significant digits bring a double back unchanged, so shared end points still match
        // after the trip through text.
        out.precision(17);
        for (const auto& s : Segments())
            out << s[0] << ' ' << s[1] << ' ' << s[2] << ' ' << s[3] << '\n';
    }
    const std::string script = std::string(NUBO_BENCH_SOURCE_DIR) + "/linemerge_shapely_bench.py";
    double outlines = 0;
    for (auto _ : state) {
        const std::filesystem::path answer = folder / "answer.txt";
        // Removing the old answer keeps a failed run from being read as the previous iteration's
        // result.
        std::filesystem::remove(answer);
        double seconds = 0;
        // The answer is read only after the command succeeds; it holds the seconds first, then the
        // number of outlines.
        if (!RunCommand({"/usr/bin/python3", script, (folder / "segments.txt").string(), answer.string()}) ||
            !(std::ifstream(answer) >> seconds >> outlines)) {
            state.SkipWithError("python3-shapely is not installed");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["outlines"] = outlines;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_JoinShapelyLinemerge20k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_BreakApart10kSubPaths(benchmark::State& state)
{
    size_t pieces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CZR_NuboDocument document;
        CZR_NuboPage* page = document.AddPage(true);
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        for (int i = 0; i < 10000; ++i) {
            // Squares of 8 on a pitch of 10 leave gaps of 2, so no two touch: i = 250 goes to x =
            // 500, y = 20.
            const double x = (i % 100) * 10.0;
            const double y = (i / 100) * 10.0;
            shape->OwnPathList().AddRectangle(ShapeRect{x, y, x + 8, y + 8});
        }
        // The plain pointer is taken before the move empties shape; the breaker needs it once the
        // page has the object.
        CZR_NuboObject* input = shape.get();
        std::unique_ptr<CZR_NuboObject> object = std::move(shape);
        (void)page->AddObject(object, 0, nullptr);
        state.ResumeTiming();
        CZR_NuboObjectUtilsBreakApart breaker;
        breaker.AddObject(input, 0);
        breaker.BreakApart();
        state.PauseTiming();
        CZR_NuboObject* root = page->GetRoot();
        // Counts the children of the root's last child, so the figure relies on BreakApart leaving
        // the pieces grouped there.
        pieces = root->GetChild(static_cast<long>(root->GetChildCount()) - 1)->GetChildCount();
        state.ResumeTiming();
    }
    state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_BreakApart10kSubPaths)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
