// The user-interface framework headless: a modal dialog of 60 controls built, shown and ended (the
// goal is under 5 ms), and posted messages through the program's message loop next to a bare
// GetMessage/Dispatch loop in the same run (the accelerator and dialog steps should cost under 20 %).
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowSystem.h"
#include "ui/framework/Application.h"
#include "ui/framework/Dialog.h"
#include "ui/framework/WindowResourceBridge.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr unsigned kBenchTemplate = 9900;
constexpr int kControls = 60;
constexpr int kMessagesPerRun = 20000;
constexpr UINT kChainMessage = WM_USER + 50;

std::string SixtyControlTemplate()
{
    std::string xml = "<dialog id=\"9900\" caption=\"Sixty\" width=\"400\" height=\"300\" "
                      "style=\"DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU\">";
    const char* classes[] = {"STATIC", "EDIT", "BUTTON", "msctls_trackbar32"};
    for (int i = 0; i < kControls; ++i) {
        const int column = i % 4;
        const int row = i / 4;
        xml += "<control class=\"" + std::string(classes[column]) + "\" id=\"" + std::to_string(1000 + i) +
               "\" text=\"Item " + std::to_string(i) + "\" x=\"" + std::to_string(5 + column * 95) + "\" y=\"" +
               std::to_string(5 + row * 18) + "\" width=\"90\" height=\"14\" style=\"WS_TABSTOP\"/>";
    }
    xml += "</dialog>";
    return xml;
}

const char* kAccelerators = R"(<accelerators id="128">
  <accel key="Z" modifiers="Control" command="501"/>
  <accel key="S" modifiers="Control" command="502"/>
  <accel key="VK_DELETE" command="503"/>
</accelerators>)";

void UseBenchResources()
{
    static const std::string dialog = SixtyControlTemplate();
    SetModuleResourceProvider([](HINSTANCE, const char* type, unsigned id, std::string& bytes) {
        if (std::string(type) == "DIALOG" && id == kBenchTemplate)
            bytes = dialog;
        else if (std::string(type) == "ACCELERATORS" && id == 128)
            bytes = kAccelerators;
        else
            return false;
        return true;
    });
}

// Ends its run as soon as it has been shown and painted once.
class OneShotDialog : public CZR_Dialog {
public:
    bool OnInitDialog() override
    {
        PostMessageW(GetWindow(), WM_COMMAND, IDOK, 0);
        return true;
    }
    bool OnCommand(int id, const DialogMessage&) override
    {
        if (id != IDOK)
            return false;
        UpdateWindow(GetWindow());
        End(IDOK);
        return true;
    }
};

void BM_ModalDialogOfSixtyControls(benchmark::State& state)
{
    UseHeadlessBackend();
    UseBenchResources();
    for (auto _ : state) {
        OneShotDialog dialog;
        benchmark::DoNotOptimize(dialog.RunModal(kBenchTemplate, nullptr));
    }
    ResetWindowSystemForTesting();
    SetResourceProvider(nullptr);
}
BENCHMARK(BM_ModalDialogOfSixtyControls)->Unit(benchmark::kMillisecond);

int g_chained = 0;

LRESULT ChainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kChainMessage) {
        if (++g_chained < kMessagesPerRun)
            PostMessageW(hwnd, kChainMessage, 0, 0);
        else
            PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND MakeChainWindow()
{
    WNDCLASSEXW existing;
    if (!GetClassInfoExW(nullptr, u"BENCHCHAIN", &existing)) {
        WNDCLASSEXW wc;
        wc.lpfnWndProc = ChainProc;
        wc.lpszClassName = u"BENCHCHAIN";
        RegisterClassExW(&wc);
    }
    HWND window = CreateWindowExW(0, u"BENCHCHAIN", u"Chain", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                  nullptr, nullptr, nullptr);
    SetActiveWindow(window);
    SetFocus(window);
    return window;
}

void RunBareLoop()
{
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void BM_PostedMessages(benchmark::State& state)
{
    const bool programLoop = state.range(0) != 0;
    UseHeadlessBackend();
    UseBenchResources();
    HWND window = MakeChainWindow();
    SetAcceleratorTarget(window);
    for (auto _ : state) {
        g_chained = 0;
        PostMessageW(window, kChainMessage, 0, 0);
        if (programLoop)
            RunMessageLoop();
        else
            RunBareLoop();
    }
    state.SetItemsProcessed(state.iterations() * kMessagesPerRun);
    state.SetLabel(programLoop ? "RunMessageLoop" : "bare GetMessage/Dispatch");
    SetAcceleratorTarget(nullptr);
    ResetWindowSystemForTesting();
    SetResourceProvider(nullptr);
}
BENCHMARK(BM_PostedMessages)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
