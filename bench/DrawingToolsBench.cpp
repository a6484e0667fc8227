// The node tool over a page of 100,000 nodes (1,000 paths of 100 anchors), headless: a press on a
// node (goal under 5 ms), one step of a node drag and one of a node rubber band (each under 4 ms);
// and one drag step of the largest spiral the spiral tool builds, 400,000 candidate points (goal
// under 50 ms). Each timed step goes through the window system to the canvas and its tool.
#include "canvas/NuboControlMatUI.h"
#include "canvas/tools/NuboToolClasses.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/Input.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowSystem.h"
#include "tests/canvas/RecordingCanvasHost.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kPaths = 1000;
constexpr int kAnchorsPerPath = 100;

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

// A headless main window's canvas over a page of kPaths polylines laid out in ten columns.
struct Scene {
    Scene()
    {
        UseHeadlessBackend();
        WNDCLASSEXW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"DRAWTOOLSBENCHPARENT";
        RegisterClassExW(&wc);
        parent = CreateWindowExW(0, u"DRAWTOOLSBENCHPARENT", u"Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1400,
                                 1300, nullptr, nullptr, nullptr, nullptr);
        canvas = std::make_unique<CZR_NuboControlMat>(&host);
        host.canvas = canvas.get();
        canvastest::CreateCanvasWindow(parent, 1300, 1200);
        canvas->AttachToDialogItem(1079, &parent, 0);
        canvas->SetZoom(1.0);
        canvas->SetMatSize(12, 12, kMatShownAsSet);
        canvas->SetMaterialSize(12, 12, kMatShownAsSet);
        host.SetScrollPosition(0, 0);
        ClientToScreen(canvas->GetWindow(), &origin);
    }

    void AddPaths()
    {
        CZR_NuboPage* page = host.document->GetCurrentPage();
        for (int i = 0; i < kPaths; ++i) {
            const double left = 0.2 + (i % 10) * 1.15, top = 0.2 + (i / 10) * 0.11;
            auto shape = std::make_unique<CZR_NuboObjectShape>();
            auto sub = std::make_unique<CZR_NuboSubPath>();
            for (int k = 0; k < kAnchorsPerPath; ++k) {
                const double x = (left + k * 0.01) * 96, y = (top + (k % 2) * 0.05) * 96;
                if (k == 0)
                    sub->MoveTo(x, y);
                else
                    sub->LineTo(x, y);
            }
            sub->RecomputeBounds();
            shape->OwnPathList().AddSubPath(sub.release());
            shape->OwnPathList().UpdateBounds();
            std::unique_ptr<CZR_NuboObject> object = std::move(shape);
            page->AddObject(object, 0, nullptr);
        }
        canvas->Redraw(1);
    }

    ~Scene()
    {
        canvas.reset();
        ResetWindowSystemForTesting();
    }

    // The screen point of a document point (inches).
    POINT At(double x, double y)
    {
        double wx = 0, wy = 0;
        canvas->DocumentToWindow(x, y, wx, wy);
        return POINT{origin.x + static_cast<int>(wx + 0.5), origin.y + static_cast<int>(wy + 0.5)};
    }

    void Press(POINT p)
    {
        InjectMouseMove(p);
        InjectMouseButton(VK_LBUTTON, true, p);
        Pump();
    }

    void Release(POINT p)
    {
        InjectMouseButton(VK_LBUTTON, false, p);
        Pump();
    }

    canvastest::RecordingCanvasHost host;
    std::unique_ptr<CZR_NuboControlMat> canvas;
    HWND parent = nullptr;
    POINT origin{0, 0};
};

// The 57th path's 41st anchor: in the middle of the page.
POINT NodeOfMiddlePath(Scene& scene)
{
    const int i = 557, k = 40;
    return scene.At(0.2 + (i % 10) * 1.15 + k * 0.01, 0.2 + (i / 10) * 0.11);
}

void BM_NodeToolPressOver100kNodes(benchmark::State& state)
{
    Scene scene;
    scene.AddPaths();
    scene.host.SelectTool(kToolArrowNode, false);
    const POINT node = NodeOfMiddlePath(scene);
    for (auto _ : state) {
        scene.Press(node);
        state.PauseTiming();
        benchmark::DoNotOptimize(scene.canvas->GetDragMode());
        scene.Release(node);
        scene.host.document->GetCurrentPage()->GetSelection().DeselectAll();
        // Far apart in time: no double click.
        for (int i = 0; i < 2; ++i)
            InjectMouseMove(POINT{node.x + 200, node.y});
        Pump();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NodeToolPressOver100kNodes)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_NodeToolDragStepOver100kNodes(benchmark::State& state)
{
    Scene scene;
    scene.AddPaths();
    scene.host.SelectTool(kToolArrowNode, false);
    const POINT node = NodeOfMiddlePath(scene);
    scene.Press(node);
    int step = 0;
    for (auto _ : state) {
        InjectMouseMove(POINT{node.x + (step++ % 2 ? 3 : 6), node.y});
        Pump();
    }
    scene.Release(node);
}
BENCHMARK(BM_NodeToolDragStepOver100kNodes)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_NodeToolBandStepOver100kNodes(benchmark::State& state)
{
    Scene scene;
    scene.AddPaths();
    scene.host.SelectTool(kToolArrowNode, false);
    // Below the paths, on the empty mat.
    const POINT start = scene.At(1, 11.5);
    scene.Press(start);
    int step = 0;
    for (auto _ : state) {
        const int d = 300 + (step++ % 2) * 20;
        InjectMouseMove(POINT{start.x + d, start.y - d});
        Pump();
    }
    scene.Release(start);
}
BENCHMARK(BM_NodeToolBandStepOver100kNodes)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_LargestSpiralDragStep(benchmark::State& state)
{
    Scene scene;
    CZR_NuboPreferences& p = GetNuboPreferences();
    const double turns = p.spiralTurns;
    p.spiralTurns = 2000; // more than the steps allowed: the largest spiral the tool builds
    p.spiralDivergence = 1;
    scene.host.SelectTool(kToolShapeSpiral, false);
    const POINT centre = scene.At(6, 6);
    scene.Press(centre);
    int step = 0;
    for (auto _ : state) {
        InjectMouseMove(POINT{centre.x + 300 + (step++ % 2) * 10, centre.y});
        Pump();
    }
    // The drag is dropped: the curve fit at a release is not part of a drag step.
    scene.canvas->GetToolObject(kToolShapeSpiral)->CommitPending();
    scene.canvas->SetDragMode(0);
    scene.canvas->ReleaseMouse();
    p.spiralTurns = turns;
}
BENCHMARK(BM_LargestSpiralDragStep)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
