// The properties panel's refresh of all its sections (RefreshSections) over 10,000 selected objects
// of mixed fill, stroke, style and tool: every selection change runs it. Goal: under 20 ms.
#include "document/NuboDocument.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "geometry/path/NuboPathList.h"
#include "platform/window/HeadlessBackend.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboAppHooks.h"
#include "workspace/NuboWorkspaceDialog.h"
#include "workspace/panels/NuboPropertiesUI4.h"

#include "RunCommand.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

// Times the panel's refresh while a large, mixed selection is in place. PanelBench starts the
// application headless in a temporary home, opens the main window and fills its current page with
// selected shapes. The benchmark then only repeats the refresh over that unchanged selection.
constexpr int kObjects = 10000;

struct PanelBench {
    PanelBench()
    {
        char pattern[] = "/tmp/nubo-panel-bench-XXXXXX";
        if (mkdtemp(pattern))
            home = pattern;
        // Set before CZR_NuboAppInit, so that start-up already finds the temporary folder through
        // these variables.
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
        setenv("TMPDIR", home.c_str(), 1);
        UseHeadlessBackend();
        InstallWindowResourceProviders();
        CZR_NuboAppInit(u"");
        window = std::make_unique<CZR_NuboWorkspaceDialog>();
        // On failure the window stays null and no shapes are made; the benchmark checks for this
        // and skips.
        if (!window->CreateModeless(kWorkspaceTemplate, nullptr)) {
            window.reset();
            return;
        }
        CZR_NuboPage* page = window->GetDocument()->GetCurrentPage();
        for (int i = 0; i < kObjects; ++i) {
            auto shape = std::make_unique<CZR_NuboObjectShape>();
            const double x = (i % 100) * 10.0;
            const double y = (i / 100) * 10.0;
            shape->OwnPathList().AddRectangle(ShapeRect{x, y, x + 8, y + 8});
            // The remainders vary the properties independently enough to repeat only every 12
            // shapes. For example, i = 4 has no fill, width 2, join 1, tool 0 and a shadow, while
            // i = 5 has a colour fill, width 3, join 2, tool 1 and the normal style.
            shape->SetFillType(i % 2 ? kFillColor : kFillNone);
            shape->SetStrokeWidth(1.0 + i % 3);
            shape->SetLineJoin(i % 3);
            shape->SetTool(i % 2);
            shape->SetStyle(i % 4 == 0 ? kStyleShadow : kStyleNormal, false);
            // The plain pointer is taken before the move empties shape; the object lives on under
            // the page's root, where the selection refers to it.
            CZR_NuboObject* object = shape.get();
            page->GetRoot()->AddChild(std::move(shape));
            page->GetSelection().Select(object, false);
        }
    }
    ~PanelBench()
    {
        // The window must go before the application shuts down, and the folder after both.
        window.reset();
        CZR_NuboAppExit();
        RunCommand({"rm", "-rf", home});
    }

    std::string home;
    std::unique_ptr<CZR_NuboWorkspaceDialog> window;
};

// Thread-local like the window system's own tables, so the window goes before they do at exit.
PanelBench& Bench()
{
    thread_local PanelBench bench;
    return bench;
}

void BM_RefreshSectionsOverTenThousandMixedObjects(benchmark::State& state)
{
    PanelBench& bench = Bench();
    if (!bench.window || !bench.window->GetPropertiesPanel()) {
        state.SkipWithError("no main window");
        return;
    }
    CZR_NuboPropertiesUI4& panel = *bench.window->GetPropertiesPanel();
    for (auto _ : state)
        panel.RefreshSections();
    state.counters["objects"] = kObjects;
}
BENCHMARK(BM_RefreshSectionsOverTenThousandMixedObjects)->Unit(benchmark::kMillisecond);

} // namespace
