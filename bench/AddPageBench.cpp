// Page > Add Page through the shown main window (its dialog answered with OK) in a project of 10,
// 100 and 1,000 pages of 10 shapes each, opened from its file as a user opens it, each step timed
// until the window has nothing left to do; switching to the next page in the same project is the
// yardstick. Goals: an Add Page at 1,000 pages within 1.5 times one at 10 (log-log slope near 0),
// as switching pages is.
#include "core/FilePath.h"
#include "core/TextConversion.h"
#include "dialogs/preferences/NuboPageDialog.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "geometry/path/NuboPathList.h"
#include "project/NuboZorpReader.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"

#include "RunCommand.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kShapesPerPage = 10;

class PagesBench {
public:
    PagesBench()
    {
        char pattern[] = "/tmp/nubo-addpage-bench-XXXXXX";
        if (mkdtemp(pattern))
            m_home = pattern;
        setenv("HOME", m_home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_home + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_home + "/data").c_str(), 1);
        setenv("XDG_STATE_HOME", (m_home + "/state").c_str(), 1);
        setenv("TMPDIR", m_home.c_str(), 1);
        headless = &UseHeadlessBackend();
        InstallWindowResourceProviders();
        window = std::make_unique<CZR_NuboWorkspaceDialog>();
        if (!window->CreateModeless(kWorkspaceTemplate, nullptr)) {
            window.reset();
            return;
        }
        ShowWindow(window->GetWindow(), SW_SHOW);
        MoveWindow(window->GetWindow(), 0, 0, 1400, 900, TRUE);
        PumpMessagesUntilIdle();
    }
    ~PagesBench()
    {
        // The window outlives the program's other statics here; the process ends with it.
        (void)window.release();
        RunCommand({"rm", "-rf", m_home});
    }

    // A project of this many pages made, saved and opened from its file; false when it failed.
    bool Open(int pages)
    {
        if (!window)
            return false;
        if (pages == m_pages)
            return true;
        CZR_NuboDocument document;
        for (int p = 0; p < pages; ++p) {
            CZR_NuboPage* page = document.AddPage(p == 0);
            for (int i = 0; i < kShapesPerPage; ++i) {
                auto shape = std::make_unique<CZR_NuboObjectShape>();
                const double x = i * 10.0;
                const double y = p * 0.01;
                shape->OwnPathList().AddRectangle(ShapeRect{x, y, x + 7, y + 7});
                shape->UpdateBounds();
                page->GetRoot()->AddChild(std::move(shape));
            }
        }
        const FilePath path(Utf8ToUtf16(m_home + "/pages" + std::to_string(pages) + ".vkq4"));
        CZR_NuboZorpWriter writer;
        if (!writer.WriteFile(path, &document, 1) || !window->OpenProjectFile(path, 0))
            return false;
        Settle();
        m_pages = pages;
        return true;
    }

    void Settle()
    {
        PumpMessagesUntilIdle();
        headless->AdvanceClock(1000);
        PumpMessagesUntilIdle();
    }

    void AddPage()
    {
        headless->ScriptDialog(kPageDialogTemplate,
                               [](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDOK, 0); });
        window->AddPage();
        Settle();
    }

    HeadlessBackend* headless = nullptr;
    std::unique_ptr<CZR_NuboWorkspaceDialog> window;

private:
    std::string m_home;
    int m_pages = 0;
};

PagesBench& Bench()
{
    static PagesBench bench;
    return bench;
}

void BM_AddPage(benchmark::State& state)
{
    PagesBench& bench = Bench();
    if (!bench.Open(static_cast<int>(state.range(0)))) {
        state.SkipWithError("no window or no project");
        return;
    }
    CZR_NuboDocument* document = bench.window->GetDocument();
    const size_t pages = document->GetPageCount();
    // The first whole save after opening writes every page; the steps after it are what is timed.
    bench.AddPage();
    bench.window->Undo();
    bench.Settle();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        bench.AddPage();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (document->GetPageCount() != pages + 1) {
            state.SkipWithError("no page was added");
            return;
        }
        bench.window->Undo();
        bench.Settle();
    }
    state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_AddPage)->Arg(10)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The yardstick: the next page made current through the window.
void BM_AddPageSwitchPage(benchmark::State& state)
{
    PagesBench& bench = Bench();
    if (!bench.Open(static_cast<int>(state.range(0)))) {
        state.SkipWithError("no window or no project");
        return;
    }
    const int pages = static_cast<int>(bench.window->GetDocument()->GetPageCount());
    int next = 0;
    for (auto _ : state) {
        next = (next + 1) % pages;
        bench.window->SelectPage(next);
        bench.Settle();
    }
}
BENCHMARK(BM_AddPageSwitchPage)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
