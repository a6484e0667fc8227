// Open and Save of a project of 10,000 shapes through the main window's commands (reading or
// writing, applying to the window, the menus and the first redraw), beside `xmllint --noout` on
// the same file and the project reader alone. Goals: Open and Save together under 1 s; Open
// within 1.5 times the reader alone.
#include "core/TextConversion.h"
#include "cutters/CutterCatalogue.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "geometry/path/NuboPathList.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "project/NuboZorpReader.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboAppHooks.h"
#include "workspace/NuboWorkspaceDialog.h"

#include "RunCommand.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

// Times the Open and Save commands of a real main window on a headless backend, with xmllint and
// the bare reader as baselines. One ProjectBench, built on the first call to Bench(), owns the
// temporary home, the project file and the window that the benchmarks share. Each benchmark
// fetches it before its loop, so the set-up stays out of the timing. Save writes to the path the
// others read, so benchmarks that run after it read the file as the window wrote it.
constexpr int kShapes = 10000;

struct ProjectBench {
    ProjectBench()
    {
        char pattern[] = "/tmp/nubo-project-bench-XXXXXX";
        if (mkdtemp(pattern))
            home = pattern;
        // These must be set before CZR_NuboAppInit, so that lookups through them during start-up
        // already lead to the temporary folder and not to the user's own.
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
        setenv("TMPDIR", home.c_str(), 1);
        UseHeadlessBackend();
        InstallWindowResourceProviders();
        CZR_NuboAppInit(u"");
        path = home + "/shapes.vkq4";
        CZR_NuboDocument document;
        CZR_NuboPage* page = document.AddPage(true);
        for (int i = 0; i < kShapes; ++i) {
            auto shape = std::make_unique<CZR_NuboObjectShape>();
            // Lays the shapes out in 100 columns and 100 rows with a gap of 2 units: i = 123 gives
            // x = 230 and y = 10, a rectangle ending at 238, 18.
            const double x = (i % 100) * 10.0;
            const double y = (i / 100) * 10.0;
            shape->OwnPathList().AddRectangle(ShapeRect{x, y, x + 8, y + 8});
            page->GetRoot()->AddChild(std::move(shape));
        }
        CZR_NuboZorpWriter writer;
        written = writer.WriteFile(File(), &document, 1);
        window = std::make_unique<CZR_NuboWorkspaceDialog>();
        // A null window is the sign of failure that the Open and Save benchmarks test before they
        // start.
        if (!window->CreateModeless(kWorkspaceTemplate, nullptr))
            window.reset();
    }
    ~ProjectBench()
    {
        // The window goes while the application is still initialised, and the folder goes last,
        // after anything the shutdown may write there.
        window.reset();
        CZR_NuboAppExit();
        RunCommand({"rm", "-rf", home});
    }
    FilePath File() const { return FilePath(Utf8ToUtf16(path).c_str()); }

    std::string home;
    std::string path;
    bool written = false;
    std::unique_ptr<CZR_NuboWorkspaceDialog> window;
};

ProjectBench& Bench()
{
    static ProjectBench bench;
    return bench;
}

void BM_ProjectOpenCommand(benchmark::State& state)
{
    ProjectBench& bench = Bench();
    if (!bench.written || !bench.window) {
        state.SkipWithError("no project or no window");
        return;
    }
    for (auto _ : state) {
        if (!bench.window->OpenProjectFile(bench.File(), 0))
            state.SkipWithError("open failed");
        // Inside the loop, so that the redraw counts towards the time of opening.
        UpdateWindow(bench.window->GetWindow());
    }
}
BENCHMARK(BM_ProjectOpenCommand)->Unit(benchmark::kMillisecond);

void BM_ProjectSaveCommand(benchmark::State& state)
{
    ProjectBench& bench = Bench();
    // Opened once outside the loop: only the saves are timed.
    if (!bench.window || !bench.window->OpenProjectFile(bench.File(), 0)) {
        state.SkipWithError("no project open");
        return;
    }
    for (auto _ : state)
        if (!bench.window->SaveProjectFile(bench.File(), 0))
            state.SkipWithError("save failed");
}
BENCHMARK(BM_ProjectSaveCommand)->Unit(benchmark::kMillisecond);

void BM_ProjectReaderAlone(benchmark::State& state)
{
    ProjectBench& bench = Bench();
    for (auto _ : state) {
        CZR_NuboDocument document;
        CZR_NuboZorpReader reader;
        if (!reader.ReadFile(bench.File(), &document, 0))
            state.SkipWithError("read failed");
    }
}
BENCHMARK(BM_ProjectReaderAlone)->Unit(benchmark::kMillisecond);

void BM_ProjectXmllint(benchmark::State& state)
{
    ProjectBench& bench = Bench();
    for (auto _ : state)
        if (!RunCommand({"xmllint", "--noout", bench.path}))
            state.SkipWithError("xmllint is not installed");
}
BENCHMARK(BM_ProjectXmllint)->Unit(benchmark::kMillisecond);

} // namespace
