// One key typed into a text of 100, 1,000 and 3,000 letters through the shown main window (the
// window's own glyph command, its undo step, the panels and the Layers list), timed until the
// window's messages are done; the idle work after it (the Layers thumbnail drawn again) is the
// idle_ms counter. Goal: a key at 3,000 letters within 1.5 times one at 100.
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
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

class TypingBench {
public:
    TypingBench()
    {
        char pattern[] = "/tmp/nubo-typing-bench-XXXXXX";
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
    ~TypingBench()
    {
        // The window outlives the program's other statics here; the process ends with it.
        (void)window.release();
        RunCommand({"rm", "-rf", m_home});
    }

    // A new selected text of this many letters on an emptied page; false when none was made.
    bool MakeText(int letters)
    {
        CZR_NuboPage& page = *window->GetDocument()->GetCurrentPage();
        page.GetSelection().DeselectAll();
        while (!page.GetRoot()->GetChildren().empty())
            page.DeleteObject(page.GetRoot()->GetChildren().back().get(), nullptr, nullptr);
        window->GetDocument()->SetInsertionPoint(1.0, 1.0);
        for (int i = 0; i < letters; ++i)
            if (!window->AddGlyph(i % 60 == 59 ? u'\n' : u'a' + i % 26, 0))
                return false;
        Settle();
        return page.GetSelectedText() != nullptr;
    }

    void Settle()
    {
        PumpMessagesUntilIdle();
        headless->AdvanceClock(1000);
        PumpMessagesUntilIdle();
    }

    HeadlessBackend* headless = nullptr;
    std::unique_ptr<CZR_NuboWorkspaceDialog> window;

private:
    std::string m_home;
};

TypingBench& Bench()
{
    static TypingBench bench;
    return bench;
}

void BM_TypeKey(benchmark::State& state)
{
    TypingBench& bench = Bench();
    if (!bench.window || !bench.MakeText(static_cast<int>(state.range(0)))) {
        state.SkipWithError("no window or no text");
        return;
    }
    double idle = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        if (!bench.window->AddGlyph(u'x', 0)) {
            state.SkipWithError("the letter was not added");
            return;
        }
        PumpMessagesUntilIdle();
        const Clock::time_point typed = Clock::now();
        bench.headless->AdvanceClock(1000);
        PumpMessagesUntilIdle();
        state.SetIterationTime(std::chrono::duration<double>(typed - start).count());
        idle += std::chrono::duration<double>(Clock::now() - typed).count();
    }
    state.counters["idle_ms"] = 1000.0 * idle / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TypeKey)->Arg(100)->Arg(1000)->Arg(3000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
