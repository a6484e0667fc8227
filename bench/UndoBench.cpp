// Undo on a page of 10,000 objects: recording and writing a move of one object should stay under
// 5 ms and within a tenth of a save of the same page (BM_UndoPageSave); undoing (or redoing) a
// page-snapshot step of a one-object edit should take no longer than that save (and is shown
// beside what `xmllint --noout` takes to parse the same snapshot file).

#include "core/FilePath.h"
#include "core/TextConversion.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "geometry/path/NuboPathList.h"
#include "project/NuboZorpV4.h"
#include "project/undo/NuboUndo.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

extern char** environ;

namespace {

class UndoPage {
public:
    UndoPage()
    {
        char pattern[] = "/tmp/nubo-undo-bench-XXXXXX";
        if (mkdtemp(pattern))
            m_folder = pattern;
        page = document.AddPage(true);
        for (int i = 0; i < 10000; ++i) {
            auto shape = std::make_unique<CZR_NuboObjectShape>();
            const double x = (i % 100) * 12.0;
            const double y = (i / 100) * 12.0;
            shape->OwnPathList().AddRectangle(ShapeRect{x, y, x + 10, y + 10});
            shape->UpdateBounds();
            if (i == 0)
                first = shape.get();
            std::unique_ptr<CZR_NuboObject> object = std::move(shape);
            (void)page->AddObject(object, 0, nullptr);
        }
        manager = std::make_unique<CZR_UndoManager_Nubo>(&document, FilePath(Utf8ToUtf16(m_folder + "/1")));
        manager->SetDepth(50);
    }
    ~UndoPage()
    {
        manager.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    std::unique_ptr<CZR_UndoAction_Nubo> NewAction()
    {
        return std::make_unique<CZR_UndoAction_Nubo>(&document, WideStringBuffer(u"Move object"),
                                                     manager->GetFolder(), 0);
    }

    FilePath SavePath() const { return FilePath(Utf8ToUtf16(m_folder + "/page.zorp4")); }

    CZR_NuboDocument document;
    CZR_NuboPage* page = nullptr;
    CZR_NuboObject* first = nullptr;
    std::unique_ptr<CZR_UndoManager_Nubo> manager;

private:
    std::string m_folder;
};

UndoPage& Page()
{
    static UndoPage page;
    return page;
}

void BM_UndoItemStep(benchmark::State& state)
{
    UndoPage& desk = Page();
    CZR_NuboSelection& selection = desk.page->GetSelection();
    selection.DeselectAll();
    selection.Select(desk.first, false);
    for (auto _ : state) {
        ResetObjectChangeCounter();
        std::unique_ptr<CZR_UndoAction_Nubo> action = desk.NewAction();
        action->Begin(0);
        selection.SaveTransforms();
        selection.NudgeRight(1);
        selection.RecordTransformUndo(action.get());
        action->WriteItems();
        action->End(0);
        // The push (and the auto-save of the whole page it starts every sixteenth time) is
        // measured on its own below.
        state.PauseTiming();
        const bool kept = desk.manager->Push(std::move(action));
        state.ResumeTiming();
        if (!kept) {
            state.SkipWithError("the step was not kept");
            break;
        }
    }
}
BENCHMARK(BM_UndoItemStep)->Unit(benchmark::kMillisecond)->UseRealTime();

// The save of the same page as a project file: the measure an undo step is held against.
void BM_UndoPageSave(benchmark::State& state)
{
    UndoPage& desk = Page();
    for (auto _ : state) {
        CZR_NuboZorpV4 writer;
        if (!writer.WriteFile(desk.SavePath(), &desk.document, kZorpSaveModeBare)) {
            state.SkipWithError("the page could not be saved");
            break;
        }
    }
}
BENCHMARK(BM_UndoPageSave)->Unit(benchmark::kMillisecond)->UseRealTime();

// The step with its push, the periodic auto-save of the 10,000-object page included.
void BM_UndoItemStepWithPush(benchmark::State& state)
{
    UndoPage& desk = Page();
    CZR_NuboSelection& selection = desk.page->GetSelection();
    selection.DeselectAll();
    selection.Select(desk.first, false);
    for (auto _ : state) {
        ResetObjectChangeCounter();
        std::unique_ptr<CZR_UndoAction_Nubo> action = desk.NewAction();
        action->Begin(0);
        selection.SaveTransforms();
        selection.NudgeRight(1);
        selection.RecordTransformUndo(action.get());
        action->WriteItems();
        action->End(0);
        if (!desk.manager->Push(std::move(action))) {
            state.SkipWithError("the step was not kept");
            break;
        }
    }
}
BENCHMARK(BM_UndoItemStepWithPush)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(64);

void BM_UndoItemUndoRedo(benchmark::State& state)
{
    UndoPage& desk = Page();
    bool undo = true;
    for (auto _ : state) {
        if (undo ? !desk.manager->UndoOne() : !desk.manager->RedoOne()) {
            state.SkipWithError("nothing to undo");
            break;
        }
        undo = !undo;
    }
}
BENCHMARK(BM_UndoItemUndoRedo)->Unit(benchmark::kMillisecond)->UseRealTime();

// One page-snapshot step on the page, pushed once; its undo file.
std::string SnapshotStep()
{
    static std::string path;
    if (!path.empty())
        return path;
    UndoPage& desk = Page();
    std::unique_ptr<CZR_UndoAction_Nubo> action = desk.NewAction();
    action->Begin(1);
    // Kept in the object's matrix, which the snapshot stores: a move that is not would leave the
    // page as it was, and the manager drops a step that changes nothing.
    desk.first->Move(5, 5, kMatrixCommit);
    action->WriteItems();
    action->End(1);
    path = action->GetUndoFile().GetNativePath();
    if (!desk.manager->Push(std::move(action)))
        path = "";
    return path;
}

void BM_UndoSnapshotUndoRedo(benchmark::State& state)
{
    if (SnapshotStep().empty()) {
        state.SkipWithError("the snapshot step was not kept");
        return;
    }
    UndoPage& desk = Page();
    for (auto _ : state) {
        // Back and forth over the snapshot step, also across the runs the library makes.
        const bool redo = desk.manager->CanRedo();
        if (redo ? !desk.manager->RedoOne() : !desk.manager->UndoOne()) {
            state.SkipWithError("nothing to undo");
            break;
        }
    }
}
BENCHMARK(BM_UndoSnapshotUndoRedo)->Unit(benchmark::kMillisecond)->UseRealTime();

// Undo and redo of a fill colour given to every member of one layer folder of n shapes, one item
// per member: the folder is rebuilt once after the step is replayed, not once per item, so the
// time grows with n, not with its square (at 4,000 members the square took minutes).
void BM_UndoFillOfAFolder(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    char pattern[] = "/tmp/nubo-undo-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no folder");
        return;
    }
    const std::string folderPath = pattern;
    {
        CZR_NuboDocument document;
        CZR_NuboPage* page = document.AddPage(true);
        auto folder = std::make_unique<CZR_NuboObjectGroupFolder>();
        for (int i = 0; i < n; ++i) {
            auto shape = std::make_unique<CZR_NuboObjectShape>();
            const double x = (i % 100) * 12.0;
            const double y = (i / 100) * 12.0;
            shape->OwnPathList().AddRectangle(ShapeRect{x, y, x + 10, y + 10});
            shape->UpdateBounds();
            (void)folder->AddChild(std::move(shape));
        }
        CZR_NuboObject* layer = folder.get();
        std::unique_ptr<CZR_NuboObject> object = std::move(folder);
        (void)page->AddObject(object, 0, nullptr);
        CZR_UndoManager_Nubo manager(&document, FilePath(Utf8ToUtf16(folderPath + "/1")));
        auto action = std::make_unique<CZR_UndoAction_Nubo>(&document, WideStringBuffer(u"Fill"), manager.GetFolder(), 0);
        action->Begin(0);
        for (const auto& member : layer->GetChildren()) {
            action->RecordEditAppearance(*member, 0);
            member->SetFillColor(0x1E1EC8);
        }
        action->WriteItems();
        action->End(0);
        if (!manager.Push(std::move(action))) {
            state.SkipWithError("the step was not kept");
        } else {
            for (auto _ : state) {
                const bool redo = manager.CanRedo();
                if (redo ? !manager.RedoOne() : !manager.UndoOne()) {
                    state.SkipWithError("nothing to undo");
                    break;
                }
            }
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folderPath, ignored);
}
BENCHMARK(BM_UndoFillOfAFolder)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_XmllintUndoSnapshot(benchmark::State& state)
{
    std::string program = "xmllint";
    std::string option = "--noout";
    std::string file = SnapshotStep();
    char* argv[] = {program.data(), option.data(), file.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawnp(&pid, "xmllint", &actions, nullptr, argv, environ) != 0) {
            state.SkipWithError("xmllint is not installed (package libxml2-utils)");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("xmllint refused the file or could not be run");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}
BENCHMARK(BM_XmllintUndoSnapshot)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
