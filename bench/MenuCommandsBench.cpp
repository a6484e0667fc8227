// The Object and Path menu commands through the main window, each with its undo step: Align Left
// and Distribute Left on 10,000 selected rectangles (goal: each under 200 ms), and Union of 1,000
// overlapping squares with the page snapshots of its step, beside python3-pyclipper folding the
// same polygons in the same run (goal: within 1.5 times; the pyclipper line shows the ratio).
#include "document/NuboDocument.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "geometry/path/NuboPathList.h"
#include "platform/window/HeadlessBackend.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"

#include "RunCommand.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

struct MenuBench {
    MenuBench()
    {
        char pattern[] = "/tmp/nubo-menu-bench-XXXXXX";
        if (mkdtemp(pattern))
            home = pattern;
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
        setenv("TMPDIR", home.c_str(), 1);
        UseHeadlessBackend();
        InstallWindowResourceProviders();
        window = std::make_unique<CZR_NuboWorkspaceDialog>();
        if (!window->CreateModeless(kWorkspaceTemplate, nullptr))
            window.reset();
    }
    ~MenuBench()
    {
        // The window outlives the program's other statics here; the process ends with it.
        (void)window.release();
        RunCommand({"rm", "-rf", home});
    }

    // A new document whose page holds squares of side size at the places, all selected.
    CZR_NuboPage* Fill(int count, double size, double step, int perRow)
    {
        window->NewDocument();
        CZR_NuboPage* page = window->GetDocument()->GetCurrentPage();
        for (int i = 0; i < count; ++i) {
            auto shape = std::make_unique<CZR_NuboObjectShape>();
            const double x = (i % perRow) * step;
            const double y = (i / perRow) * step;
            shape->OwnPathList().AddRectangle(ShapeRect{x, y, x + size, y + size});
            shape->UpdateBounds();
            page->GetRoot()->AddChild(std::move(shape));
        }
        page->SelectAll(true);
        return page;
    }

    std::string home;
    std::unique_ptr<CZR_NuboWorkspaceDialog> window;
};

MenuBench& Bench()
{
    static MenuBench bench;
    return bench;
}

void RunOnRectangles(benchmark::State& state, void (CZR_NuboWorkspaceUI::*command)())
{
    MenuBench& bench = Bench();
    if (!bench.window) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Staggered rows, so every rectangle moves.
        CZR_NuboPage* page = bench.Fill(10000, 8, 13, 97);
        state.ResumeTiming();
        (bench.window.get()->*command)();
        state.PauseTiming();
        benchmark::DoNotOptimize(page->GetSelection().Count());
        state.ResumeTiming();
    }
}

void BM_AlignLeftCommand10k(benchmark::State& state)
{
    RunOnRectangles(state, &CZR_NuboWorkspaceUI::AlignLeft);
}
BENCHMARK(BM_AlignLeftCommand10k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DistributeLeftCommand10k(benchmark::State& state)
{
    GetNuboPreferences().distributeMode = 1;
    RunOnRectangles(state, &CZR_NuboWorkspaceUI::DistributeLeft);
}
BENCHMARK(BM_DistributeLeftCommand10k)->Unit(benchmark::kMillisecond)->Iterations(3);

// 1,000 squares of side 12 every 10 units: each overlaps its neighbours.
constexpr int kUnionSquares = 1000;
constexpr int kUnionPerRow = 40;
constexpr double kUnionSide = 12;
constexpr double kUnionStep = 10;

// The command's mean time of this run, which the pyclipper benchmark after it sets beside its own.
double g_unionCommandSeconds = 0;

void BM_UnionCommand1k(benchmark::State& state)
{
    MenuBench& bench = Bench();
    if (!bench.window) {
        state.SkipWithError("no window");
        return;
    }
    GetNuboPreferences().auto_simplify = false;
    size_t layers = 0;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CZR_NuboPage* page = bench.Fill(kUnionSquares, kUnionSide, kUnionStep, kUnionPerRow);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        bench.window->Union();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        layers = page->GetRoot()->GetChildCount();
        state.ResumeTiming();
    }
    state.counters["layers"] = static_cast<double>(layers);
    if (state.iterations() > 0)
        g_unionCommandSeconds = seconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UnionCommand1k)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_UnionPyclipper1k(benchmark::State& state)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("nubo-union-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(folder);
    {
        std::ofstream out(folder / "squares.txt");
        for (int i = 0; i < kUnionSquares; ++i)
            out << (i % kUnionPerRow) * kUnionStep << ' ' << (i / kUnionPerRow) * kUnionStep << ' ' << kUnionSide
                << '\n';
    }
    const std::string script = std::string(NUBO_BENCH_SOURCE_DIR) + "/union_pyclipper_bench.py";
    double outlines = 0;
    double total = 0;
    for (auto _ : state) {
        const std::filesystem::path answer = folder / "answer.txt";
        std::filesystem::remove(answer);
        double seconds = 0;
        if (!RunCommand({"/usr/bin/python3", script, (folder / "squares.txt").string(), answer.string()}) ||
            !(std::ifstream(answer) >> seconds >> outlines)) {
            state.SkipWithError("python3-pyclipper is not installed");
            break;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    state.counters["outlines"] = outlines;
    // The goal: the command within 1.5 times pyclipper's fold.
    if (g_unionCommandSeconds > 0 && total > 0 && state.iterations() > 0)
        state.counters["command_over_pyclipper"] = g_unionCommandSeconds / (total / static_cast<double>(state.iterations()));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_UnionPyclipper1k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace
