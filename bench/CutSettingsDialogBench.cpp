// "Cut Settings" with all its panes on a page of 10,000 outlines in 50 colours, from construction
// to its first paint (goal: under 300 ms).

#include "cutjob/NuboCutJob.h"
#include "cutters/Cutter.h"
#include "cutters/CutterCatalogue.h"
#include "cutui/NuboCutSettings2Dialog.h"
#include "devices/base/NuboDevice.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/ControlDropListAccess.h"
#include "ui/framework/WindowResourceBridge.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times a modal dialog over one large scene, built once and shared by all iterations. The scene
// starts the headless window system, picks a cutter, fills a page with outlines and collects them
// into a job; the dialog then borrows document, job and driver by pointer. A script registered
// before the modal run paints the window and posts a cancel, so the run ends without a user.
constexpr int kSide = 100; // 100 x 100 outlines
constexpr int kColours = 50;
constexpr double kPitch = 0.11; // inches
constexpr double kSize = 0.08;

// Members are destroyed in reverse order, so the job goes before the document whose page it was
// collected from.
struct DialogScene {
    HeadlessBackend* headless = nullptr;
    CZR_NuboDocument document;
    CZR_NuboCutJob job;
    CZR_NuboDevice driver;
    bool ready = false;

    DialogScene()
    {
        headless = &UseHeadlessBackend();
        InstallWindowResourceProviders();
        InstallControlDropListAccess();
        // Returning here leaves ready false, which makes the benchmark skip with an error.
        if (!StartCutterCatalogue())
            return;
        CZR_NuboCutterCatalogue* all = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup);
        // A missing group gives an empty list. There is no break, so the last brand of kind 3
        // wins.
        for (CZR_NuboCutter* brand : all ? all->cutters : std::vector<CZR_NuboCutter*>{})
            if (brand->kind == 3)
                driver.cutter = brand;
        if (!document.GetCurrentPage())
            document.AddPage(true);
        CZR_NuboPage* page = document.GetCurrentPage();
        for (int row = 0; row < kSide; ++row)
            for (int column = 0; column < kSide; ++column) {
                auto shape = std::make_unique<CZR_NuboObjectShape>();
                // At 96 units to the inch the pitch is 10.56 and the side 7.68, which leaves gaps
                // of 2.88 between outlines.
                const double x = column * kPitch * 96.0, y = row * kPitch * 96.0;
                shape->OwnPathList().AddRectangle(ShapeRect{x, y, x + kSize * 96.0, y + kSize * 96.0});
                // kSide is a multiple of kColours, so a column has a single colour: columns 7 and
                // 57 both get 7, and each colour lands on 200 outlines.
                const int colour = (row * kSide + column) % kColours;
                shape->SetFillColor(RGB(colour * 5, 255 - colour * 5, (colour * 37) % 256));
                shape->UpdateBounds();
                std::unique_ptr<CZR_NuboObject> object = std::move(shape);
                page->AddObject(object, 0, nullptr);
            }
        job.CollectPageObjects(&document, page, CZR_NuboOutputOptions{});
        ready = driver.cutter != nullptr;
    }
};

DialogScene& TheScene()
{
    // Built on the first call, which comes before the timed loop, so filling the page is not
    // measured.
    static DialogScene scene;
    return scene;
}

void BM_CutSettingsDialogToFirstPaint(benchmark::State& state)
{
    DialogScene& scene = TheScene();
    if (!scene.ready) {
        state.SkipWithError("no cutter catalogue");
        return;
    }
    for (auto _ : state) {
        CZR_NuboCutSettings2Dialog dialog(nullptr, &scene.document, &scene.job, &scene.driver);
        scene.headless->ScriptDialog(kCutSettingsTemplate, [](HWND window) {
            UpdateWindow(window);
            // Posted, not sent: the cancel waits in the queue until the paint above is done and
            // the modal loop picks it up.
            PostMessageW(window, WM_COMMAND, MAKEWPARAM(CZR_NuboCutSettings2Dialog::kCancelItem, BN_CLICKED), 0);
        });
        dialog.RunModal(kCutSettingsTemplate, nullptr);
    }
}
BENCHMARK(BM_CutSettingsDialogToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
