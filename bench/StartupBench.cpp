// Start-up headless, stage by stage: the init hook (folders, install configuration, language, the
// whole catalogue of brands, preferences), the main window built from its template through all
// its initialisation stages, and the exit hook. Together they are the time from process start to
// the main window shown (the goal is under 1 s).
#include "cutters/CutterCatalogue.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowSystem.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboAppHooks.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

// Every run starts in a private, empty home so the first-start work is measured.
void PrivateHome()
{
    static std::string home;
    if (home.empty()) {
        char pattern[] = "/tmp/nubo-startup-bench-XXXXXX";
        if (mkdtemp(pattern))
            home = pattern;
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
        setenv("TMPDIR", home.c_str(), 1);
    }
    UseHeadlessBackend();
    InstallWindowResourceProviders();
}

void BM_StartupInitHook(benchmark::State& state)
{
    PrivateHome();
    size_t brands = 0;
    for (auto _ : state) {
        CZR_NuboAppInit(u"");
        state.PauseTiming();
        if (CZR_NuboCutterCatalogue* all = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup))
            brands = all->cutters.size();
        CZR_NuboAppExit();
        state.ResumeTiming();
    }
    state.counters["brands"] = static_cast<double>(brands);
}
BENCHMARK(BM_StartupInitHook)->Unit(benchmark::kMillisecond);

void BM_StartupMainWindow(benchmark::State& state)
{
    PrivateHome();
    CZR_NuboAppInit(u"");
    for (auto _ : state) {
        auto workspace = std::make_unique<CZR_NuboWorkspaceDialog>();
        if (!workspace->CreateModeless(kWorkspaceTemplate, nullptr))
            state.SkipWithError("no main window");
        ShowWindow(workspace->GetWindow(), SW_SHOW);
        UpdateWindow(workspace->GetWindow());
        state.PauseTiming();
        DestroyWindow(workspace->GetWindow());
        workspace.reset();
        state.ResumeTiming();
    }
    CZR_NuboAppExit();
}
BENCHMARK(BM_StartupMainWindow)->Unit(benchmark::kMillisecond);

void BM_StartupWholeHeadless(benchmark::State& state)
{
    PrivateHome();
    for (auto _ : state) {
        CZR_NuboAppInit(u"");
        auto workspace = std::make_unique<CZR_NuboWorkspaceDialog>();
        workspace->CreateModeless(kWorkspaceTemplate, nullptr);
        ShowWindow(workspace->GetWindow(), SW_SHOW);
        UpdateWindow(workspace->GetWindow());
        state.PauseTiming();
        DestroyWindow(workspace->GetWindow());
        workspace.reset();
        CZR_NuboAppExit();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupWholeHeadless)->Unit(benchmark::kMillisecond);

} // namespace
