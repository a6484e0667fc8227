// The canvas's input road headless: pointer moves injected into the window system, taken from the
// queue, handed by the canvas's window procedure to the current tool, converted to inches and
// written as the status bar's position text. The goal is under 20 microseconds a move.
#include "canvas/NuboControlMatUI.h"
#include "core/WideStringBuffer.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/Input.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowSystem.h"
#include "tests/canvas/RecordingCanvasHost.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kMovesPerRun = 100000;

// Formats the position as the main window's status bar does, and keeps only the last text.
class StatusHost : public canvastest::RecordingCanvasHost {
public:
    void ShowCursorPosition(double x, double y) override { status.Format(u" %.2f, %.2f", x, y); }
    WideStringBuffer status;
};

void BM_CanvasPointerMoves(benchmark::State& state)
{
    UseHeadlessBackend();
    WNDCLASSEXW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"CANVASBENCHPARENT";
    RegisterClassExW(&wc);
    HWND parent = CreateWindowExW(0, u"CANVASBENCHPARENT", u"Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 900, 700,
                                  nullptr, nullptr, nullptr, nullptr);
    StatusHost host;
    auto canvas = std::make_unique<CZR_NuboControlMat>(&host);
    host.canvas = canvas.get();
    canvastest::CreateCanvasWindow(parent, 800, 600);
    canvas->AttachToDialogItem(1079, &parent, 0);
    host.SelectTool(0, false);
    canvas->SetMatSize(12, 12, kMatShownAsSet);
    POINT origin{0, 0};
    ClientToScreen(canvas->GetWindow(), &origin);
    for (auto _ : state) {
        for (int i = 0; i < kMovesPerRun; ++i) {
            InjectMouseMove(POINT{origin.x + 10 + i % 700, origin.y + 10 + (i / 700) % 500});
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
        }
        benchmark::DoNotOptimize(host.status.GetText());
    }
    state.SetItemsProcessed(state.iterations() * kMovesPerRun);
    canvas.reset();
    ResetWindowSystemForTesting();
}
BENCHMARK(BM_CanvasPointerMoves)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
