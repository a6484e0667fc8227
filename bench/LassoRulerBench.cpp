// The lasso and the ruler. Finishing a lasso of 100,000 points over 10,000 objects (simplifying the
// track and selecting what it holds) is timed beside python3-shapely simplifying the same track
// and testing the same boxes; the goal is within 3 times shapely's time. One ruler step (line,
// readouts, copy to the window) has a goal of under 2 ms.
#include "RunCommand.h"

#include "canvas/NuboControlMatUI.h"
#include "canvas/options/NuboFooterUI.h"
#include "canvas/tools/NuboToolClasses.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboObjectShapeFreehand.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowSystem.h"
#include "tests/canvas/RecordingCanvasHost.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <chrono>

namespace {

// Sets the same loop and the same grid of boxes before two lasso implementations, and measures a
// ruler drag on a real canvas in a headless window system. LassoPage supplies the boxes both as
// page objects and as text, and Track supplies the loop, so both sides work on equal input. The
// reference runs as a Python script that reads two text files and writes its own time and count to
// a third. The ruler benchmark wires host, canvas and options bar together before its loop and
// takes them apart afterwards.
constexpr int kTrackPoints = 100000;
constexpr int kGrid = 100; // 100 x 100 objects

// A hand-drawn loop around the middle of a 12-inch mat, in inches.
std::vector<std::pair<double, double>> Track()
{
    std::vector<std::pair<double, double>> track;
    track.reserve(kTrackPoints);
    for (int i = 0; i < kTrackPoints; ++i) {
        // The angle stops one step short of a full turn, so the first point is not repeated at the
        // end.
        const double t = i * 2 * M_PI / kTrackPoints;
        // The radius stays between 2.65 and 5.35, which keeps the loop inside the 12-inch mat
        // around its centre at 6, 6.
        const double r = 4.0 + 0.9 * std::sin(3 * t) + 0.4 * std::cos(7 * t + 0.5) + 0.05 * std::sin(97 * t);
        track.emplace_back(6 + r * std::cos(t), 6 + 0.9 * r * std::sin(t));
    }
    return track;
}

// The document owns the page, and page only points into it. Each line of boxes describes one
// object, in the order the objects were added.
struct LassoPage {
    CZR_NuboDocument document;
    CZR_NuboPage* page = nullptr;
    std::string boxes;

    LassoPage()
    {
        document.AddPage(true);
        page = document.GetCurrentPage();
        for (int row = 0; row < kGrid; ++row)
            for (int column = 0; column < kGrid; ++column) {
                // The pitch of 0.118 and the side of 0.08 are inches; the last box ends at 11.862,
                // still on the mat. The factor 96 turns inches into page units, so the first box
                // spans 9.6 to 17.28.
                const double left = 0.1 + column * 0.118, top = 0.1 + row * 0.118;
                auto shape = std::make_unique<CZR_NuboObjectShape>();
                shape->OwnPathList().AddRectangle(ShapeRect{left * 96, top * 96, (left + 0.08) * 96, (top + 0.08) * 96});
                std::unique_ptr<CZR_NuboObject> object = std::move(shape);
                page->AddObject(object, 0, nullptr);
                char line[128];
                std::snprintf(line, sizeof line, "%.4f %.4f %.4f %.4f\n", left * 96, top * 96, (left + 0.08) * 96,
                              (top + 0.08) * 96);
                boxes += line;
            }
    }
};

void BM_LassoFinish100kPoints10kObjects(benchmark::State& state)
{
    LassoPage lassoPage;
    const auto track = Track();
    long selected = 0;
    for (auto _ : state) {
        // Collecting the points and clearing the old selection stay off the clock. Without the
        // clearing, a later pass would start from the objects selected by the one before.
        state.PauseTiming();
        CZR_NuboObjectShapeFreehandLasso lasso;
        for (const auto& [x, y] : track)
            lasso.AddPoint(x, y);
        lassoPage.page->GetSelection().DeselectAll();
        state.ResumeTiming();
        std::unique_ptr<CZR_NuboObjectShape> outline = lasso.BuildShape();
        // Only the outline's first sub-path is tested, so BuildShape has to deliver at least one.
        selected = CZR_NuboObject::HitTestLassoChildren(lassoPage.page->GetRoot(),
                                                         *outline->OwnPathList().SubPaths().front(), 0,
                                                         &lassoPage.page->GetSelection());
        benchmark::DoNotOptimize(selected);
    }
    state.counters["selected"] = static_cast<double>(selected);
}
BENCHMARK(BM_LassoFinish100kPoints10kObjects)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LassoShapelyReference(benchmark::State& state)
{
    LassoPage lassoPage;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("nubo-lasso-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(folder);
    {
        // The inner block closes the track file, so that its buffered end is written before the
        // script reads it. The track is scaled by 96 to match the units of the boxes.
        std::ofstream track(folder / "track.txt");
        for (const auto& [x, y] : Track())
            track << x * 96 << ' ' << y * 96 << '\n';
        std::ofstream(folder / "boxes.txt") << lassoPage.boxes;
    }
    const std::string script = std::string(NUBO_BENCH_SOURCE_DIR) + "/lasso_shapely_bench.py";
    double held = 0;
    for (auto _ : state) {
        const std::filesystem::path answer = folder / "answer.txt";
        // An answer left from the previous pass must not be taken for a new one if the script
        // writes nothing.
        std::filesystem::remove(answer);
        if (!RunCommand({"/usr/bin/python3", script, (folder / "track.txt").string(), (folder / "boxes.txt").string(),
                         "1", answer.string()})) {
            state.SkipWithError("python3-shapely is not installed");
            break;
        }
        double seconds = 0;
        std::ifstream in(answer);
        // The script's answer is read as seconds first, then the number of boxes held.
        if (!(in >> seconds >> held)) {
            state.SkipWithError("shapely gave no answer");
            break;
        }
        // The benchmark uses manual time, so the script's own figure counts and not the run time
        // of the process.
        state.SetIterationTime(seconds);
    }
    state.counters["selected"] = held;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LassoShapelyReference)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// Holds plain pointers to a canvas and a bar it does not own. The bar stays null until the
// benchmark sets it.
class RulerHost : public canvastest::RecordingCanvasHost {
public:
    CZR_NuboControlMatUI* GetCanvas() override { return canvas; }
    CZR_NuboFooterUI* GetOptionsBar() override { return bar; }
    CZR_NuboFooterUI* bar = nullptr;
};

void BM_RulerStep(benchmark::State& state)
{
    UseHeadlessBackend();
    WNDCLASSEXW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"RULERBENCHPARENT";
    RegisterClassExW(&wc);
    HWND parent = CreateWindowExW(0, u"RULERBENCHPARENT", u"Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 800,
                                  nullptr, nullptr, nullptr, nullptr);
    // For a child window the menu parameter carries the control's id.
    CreateWindowExW(0, u"STATIC", u"", WS_CHILD, 0, 0, 900, 50, parent,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(1899)), nullptr, nullptr);
    RulerHost host;
    auto canvas = std::make_unique<CZR_NuboControlMat>(&host);
    // The host must know the canvas, and later the bar, before SelectTool runs, because its
    // getters hand out these pointers.
    host.canvas = canvas.get();
    HWND window = canvastest::CreateCanvasWindow(parent, 900, 650);
    SetWindowPos(window, nullptr, 0, 60, 900, 650, SWP_NOZORDER);
    canvas->AttachToDialogItem(1079, &parent, 0);
    auto bar = std::make_unique<CZR_NuboFooterUI4>(&host);
    bar->Create(parent);
    host.bar = bar.get();
    host.SelectTool(kToolRuler, false);
    bar->ShowSection(15);
    canvas->SetMatSize(12, 12, kMatShownAsSet);
    canvas->Redraw(1);
    auto* ruler = static_cast<CZR_NuboToolUI_Ruler*>(canvas->GetToolObject(kToolRuler));
    ruler->OnPointerDown(100, 100, 1);
    int i = 0;
    for (auto _ : state) {
        // The end point moves through x 150 to 749 and y 120 to 569, within the 900 by 650 window.
        // Step 65 gives 215, 125. Successive points always differ, so no step repeats the last
        // position.
        ruler->TrackDrag(150 + i % 600, 120 + (i * 7) % 450);
        ++i;
    }
    ruler->OnPointerUp(0, 0, 0);
    // Bar and canvas were built with a pointer to the host, so they go first, while the host and
    // the window system still exist.
    bar.reset();
    canvas.reset();
    ResetWindowSystemForTesting();
}
BENCHMARK(BM_RulerStep)->Unit(benchmark::kMicrosecond);

} // namespace
