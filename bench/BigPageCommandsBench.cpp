// What a user waits for on a page of 10,000 small closed shapes opened from a project file: each
// command sent to the shown main window as its menu item (its dialog answered), then Edit > Undo
// and Edit > Redo as menu items, each timed until the window has nothing left to do (panels,
// Layers list and canvas painted). One save of the same page, made through the window in the same
// run, is the yardstick. Goals: a one-object command, its Undo and its Redo each within a fifth
// of the save; Undo and Redo of a command on every object within one save; no Undo or Redo
// longer than the command it takes back (the *_per_save and *_per_command counters).
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "core/FilePath.h"
#include "core/TextConversion.h"
#include "geometry/path/NuboPathList.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "project/NuboZorpV4.h"
#include "project/undo/NuboUndo.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"
#include "workspace/panels/NuboPropSideBarUI.h"
#include "workspace/panels/NuboPropertiesSectionUI4Appearance.h"
#include "workspace/panels/NuboPropertiesUI4.h"

#include "RunCommand.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kShapes = 10000;
constexpr int kPerRow = 100;
// The shape the one-object commands take, and its neighbour for the two-object ones.
constexpr int kChosen = 5050;

// Menu items of the main window.
constexpr UINT kUndoItem = 57643;
constexpr UINT kRedoItem = 57644;
constexpr UINT kSelectAllItem = 32828;
constexpr UINT kMoveItem = 32964;
constexpr UINT kFlipHorizontalItem = 33218;
constexpr UINT kDeleteItem = 33379;
constexpr UINT kGroupItem = 32885;
constexpr UINT kUnionItem = 32985;
constexpr UINT kDuplicateLayerItem = 33059;
constexpr UINT kAddLayerFolderItem = 32861;
// The Move dialog and its two place boxes.
constexpr unsigned kMoveDialog = 851;
constexpr int kMoveX = 1172;
constexpr int kMoveY = 1173;

class BigPage {
public:
    BigPage()
    {
        char pattern[] = "/tmp/nubo-bigpage-bench-XXXXXX";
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
        // The page is made once, saved, and opened from that file as a user opens it.
        CZR_NuboPage* page = window->GetDocument()->GetCurrentPage();
        for (int i = 0; i < kShapes; ++i) {
            auto shape = std::make_unique<CZR_NuboObjectShape>();
            const double x = (i % kPerRow) * 10.0;
            const double y = (i / kPerRow) * 10.0;
            shape->OwnPathList().AddRectangle(ShapeRect{x, y, x + 7, y + 7});
            shape->UpdateBounds();
            page->GetRoot()->AddChild(std::move(shape));
        }
        const FilePath project = ProjectPath();
        if (!window->SaveProjectFile(project, 1) || !window->OpenProjectFile(project, 0))
            window.reset();
        else
            Settle();
    }
    ~BigPage()
    {
        // The window outlives the program's other statics here; the process ends with it.
        (void)window.release();
        RunCommand({"rm", "-rf", m_home});
    }

    FilePath ProjectPath() const { return FilePath(Utf8ToUtf16(m_home + "/page.vkq4")); }
    FilePath CopyPath() const { return FilePath(Utf8ToUtf16(m_home + "/copy.vkq4")); }

    CZR_NuboPage& Page() { return *window->GetDocument()->GetCurrentPage(); }

    // Everything the window still has to do, timers due within a second included (a refresh
    // left to a timer is still waited for).
    void Settle()
    {
        PumpMessagesUntilIdle();
        headless->AdvanceClock(1000);
        PumpMessagesUntilIdle();
    }

    double Timed(const std::function<void()>& step)
    {
        const Clock::time_point start = Clock::now();
        step();
        Settle();
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    void Menu(UINT item) { SendMessageW(window->GetWindow(), WM_COMMAND, MAKEWPARAM(item, 0), 0); }

    // The layers from index on, count of them, as a click and shift-clicks select them.
    void Select(int index, int count)
    {
        CZR_NuboSelection& selection = Page().GetSelection();
        selection.DeselectAll();
        CZR_NuboObjectRoot* root = Page().GetRoot();
        for (int i = index; i < index + count && i < static_cast<int>(root->GetChildCount()); ++i)
            selection.Select(root->GetChild(static_cast<size_t>(i)), false);
        window->OnSelectionChanged(&selection, 0);
        Settle();
    }

    HeadlessBackend* headless = nullptr;
    std::unique_ptr<CZR_NuboWorkspaceDialog> window;

private:
    std::string m_home;
};

BigPage& Bench()
{
    static BigPage page;
    return page;
}

double g_saveSeconds = 0;

// The yardstick: Save Project As of the page through the window (the preview included).
void BM_BigPageSave(benchmark::State& state)
{
    BigPage& bench = Bench();
    if (!bench.window) {
        state.SkipWithError("no window");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        if (!bench.window->SaveProjectFile(bench.CopyPath(), 1)) {
            state.SkipWithError("the page could not be saved");
            return;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    g_saveSeconds = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BigPageSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The bare writer of the same page, for comparison with the history's own benchmarks.
void BM_BigPageWrite(benchmark::State& state)
{
    BigPage& bench = Bench();
    if (!bench.window) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state) {
        CZR_NuboZorpV4 writer;
        if (!writer.WriteFile(bench.CopyPath(), bench.window->GetDocument(), kZorpSaveModeBare)) {
            state.SkipWithError("the page could not be written");
            return;
        }
    }
}
BENCHMARK(BM_BigPageWrite)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

struct Row {
    const char* name;
    int first;  // the layers selected first (-1: Select All from the menu)
    int count;
    std::function<void(BigPage&, int iteration)> command;
};

void MoveByTheDialog(BigPage& bench, int)
{
    bench.headless->ScriptDialog(kMoveDialog, [](HWND dialog) {
        SetDlgItemTextW(dialog, kMoveX, u"1.25");
        SetDlgItemTextW(dialog, kMoveY, u"0.5");
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    bench.Menu(kMoveItem);
}

void FillOpacity(BigPage& bench, int iteration)
{
    auto* section = static_cast<CZR_NuboPropertiesSectionUI4Appearance*>(
        bench.window->GetPropertiesPanel()->GetSection(CZR_NuboPropSideBarUI::kAppearance));
    CZR_ControlEditBox& box = section->GetFillOpacityBox();
    box.CZR_ControlEditBox::SetText(iteration % 2 ? u"60" : u"40", true);
    section->OnControlCommit(nullptr, box.GetWindow());
}

std::function<void(BigPage&, int)> MenuItem(UINT item)
{
    return [item](BigPage& bench, int) { bench.Menu(item); };
}

void RunRow(benchmark::State& state, const Row& row)
{
    BigPage& bench = Bench();
    if (!bench.window) {
        state.SkipWithError("no window");
        return;
    }
    double command = 0, undo = 0, redo = 0;
    double slowestCommand = 0, slowestUndo = 0, slowestRedo = 0;
    int iteration = 0;
    for (auto _ : state) {
        if (row.first < 0) {
            bench.Menu(kSelectAllItem);
            bench.Settle();
        } else {
            bench.Select(row.first, row.count);
        }
        const int before = bench.window->GetUndoManager() ? bench.window->GetUndoManager()->GetPosition() : 0;
        const double c = bench.Timed([&] { row.command(bench, iteration); });
        if (!bench.window->GetUndoManager() || bench.window->GetUndoManager()->GetPosition() != before + 1) {
            state.SkipWithError("the command made no step");
            return;
        }
        const double u = bench.Timed([&] { bench.Menu(kUndoItem); });
        const double r = bench.Timed([&] { bench.Menu(kRedoItem); });
        // Back to the page as it was opened, for the next row.
        bench.Menu(kUndoItem);
        bench.Settle();
        state.SetIterationTime(c + u + r);
        command += c;
        undo += u;
        redo += r;
        slowestCommand = std::max(slowestCommand, c);
        slowestUndo = std::max(slowestUndo, u);
        slowestRedo = std::max(slowestRedo, r);
        ++iteration;
    }
    const double n = static_cast<double>(std::max(1, iteration));
    state.counters["command_ms"] = command / n * 1000;
    state.counters["undo_ms"] = undo / n * 1000;
    state.counters["redo_ms"] = redo / n * 1000;
    state.counters["slowest_ms"] = std::max({slowestCommand, slowestUndo, slowestRedo}) * 1000;
    if (g_saveSeconds > 0) {
        state.counters["command_per_save"] = command / n / g_saveSeconds;
        state.counters["undo_per_save"] = undo / n / g_saveSeconds;
        state.counters["redo_per_save"] = redo / n / g_saveSeconds;
    }
    if (command > 0)
        state.counters["undo_redo_per_command"] = std::max(undo, redo) / command;
}

const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows = {
        {"Move", kChosen, 1, MoveByTheDialog},
        {"FillOpacity", kChosen, 1, FillOpacity},
        {"FlipHorizontal", kChosen, 1, MenuItem(kFlipHorizontalItem)},
        {"Delete", kChosen, 1, MenuItem(kDeleteItem)},
        {"GroupOfTwo", kChosen, 2, MenuItem(kGroupItem)},
        {"UnionOfTwo", kChosen, 2, MenuItem(kUnionItem)},
        {"DuplicateCurrentLayer", kChosen, 1, MenuItem(kDuplicateLayerItem)},
        {"AddLayerFolder", kChosen, 1, MenuItem(kAddLayerFolderItem)},
        {"MoveAll", -1, 0, MoveByTheDialog},
    };
    return rows;
}

const bool g_registered = [] {
    for (const Row& row : Rows())
        benchmark::RegisterBenchmark((std::string("BM_BigPage/") + row.name).c_str(),
                                     [&row](benchmark::State& state) { RunRow(state, row); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    return true;
}();

} // namespace
