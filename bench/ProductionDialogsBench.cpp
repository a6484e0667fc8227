// The production dialogs' hot paths: the rhinestone dialog's Preview on 40 letter-sized outlines
// (goal: under 100 ms), and the tiling preview's redraw after an edge drag over 10,000 shapes
// (goal: under 16 ms).
#include "dialogs/objects/NuboObjectsHost.h"
#include "dialogs/objects/NuboRhinestoneDialog.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboRhinestoneLibrary.h"
#include "document/NuboSelection.h"
#include "document/NuboTileLayout.h"
#include "document/services/UndoRecorder.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "platform/window/WindowSystem.h"
#include "ui/controls/NuboControlTilePreview.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The least a dialog needs from its host: a page to work on, document unit 0 and no window or
// canvas. Undo recorders are handed out, and whatever is pushed back is destroyed at once, so no
// undo history grows between passes. The page is borrowed and must outlive the host.
class BenchHost : public CZR_NuboObjectsHost {
public:
    explicit BenchHost(CZR_NuboPage* page) : m_page(page) {}
    HWND GetWindow() override { return nullptr; }
    CZR_NuboPage* GetCurrentPage() override { return m_page; }
    int GetDocumentUnit() override { return 0; }
    std::unique_ptr<NuboUndoRecorder> NewUndoAction(unsigned, int) override
    {
        return std::make_unique<NuboUndoRecorder>();
    }
    void PushUndoAction(std::unique_ptr<NuboUndoRecorder>) override {}
    void OnSelectionChanged(CZR_NuboSelection*, int) override {}
    void RedrawCanvas(int) override {}
    void UpdatePropertySections() override {}
    CZR_NuboControlMatUI* GetCanvas() override { return nullptr; }

private:
    CZR_NuboPage* m_page;
};

// A letter-sized outline: an "O" of two ellipses, one inch high, at column i.
std::unique_ptr<CZR_NuboObjectShape> Letter(int i)
{
    // Ten letters to a row, 110 units apart both ways. Letter 13 is in column 3, row 1, with its
    // centre at (390, 170). The outer ellipse has a half height of 48, so it runs from 122 to 218,
    // 96 units or one inch, and leaves 14 units to the next row.
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    const double cx = 60.0 + (i % 10) * 110.0;
    const double cy = 60.0 + (i / 10) * 110.0;
    for (const double r : {48.0, 30.0})
        shape->OwnPathList().AddEllipse(ShapeRect{cx - 0.7 * r, cy - r, cx + 0.7 * r, cy + r});
    shape->UpdateBounds();
    return shape;
}

void BM_RhinestonePreview40Letters(benchmark::State& state)
{
    // The library is static and outlives this function, which the benchmark runner may call
    // several times. Emptying it before and after keeps sets from piling up and leaves none for
    // other benchmarks.
    CZR_NuboRhinestoneLibrary::FreeRhinestoneSets();
    CZR_NuboRhinestoneSet* set = CZR_NuboRhinestoneLibrary::CreateUserRhinestoneSet();
    auto stone = std::make_unique<CZR_NuboRhinestoneStone>();
    stone->object = std::make_unique<CZR_NuboObjectShape>();
    set->stones.push_back(std::move(stone));
    CZR_NuboDocument document;
    CZR_NuboPage* page = document.AddPage(true);
    for (int i = 0; i < 40; ++i) {
        std::unique_ptr<CZR_NuboObject> letter = Letter(i);
        // AddObject takes the owning pointer by reference and can empty it, so the raw pointer is
        // kept beforehand. It is selected when the page accepted the letter.
        CZR_NuboObject* raw = letter.get();
        if (page->AddObject(letter, 0, nullptr))
            page->GetSelection().Select(raw, false, true);
    }
    BenchHost host(page);
    CZR_NuboRhinestoneDialog dialog(host);
    bool large = false;
    for (auto _ : state) {
        // Each run lays the stones out anew: the size differs from the previous one.
        large = !large;
        dialog.SetEntry(CZR_NuboRhinestoneDialog::kSizeItem, large ? u"2.0" : u"1.5");
        benchmark::DoNotOptimize(dialog.Preview());
    }
    // The count belongs to the last pass: size 2.0 after an odd number of passes, 1.5 after an
    // even one.
    state.counters["stones"] = static_cast<double>(dialog.GetStoneCount());
    // The dialog is finished while the sets still exist; they are freed on the next line.
    dialog.Finish(2);
    CZR_NuboRhinestoneLibrary::FreeRhinestoneSets();
}
BENCHMARK(BM_RhinestonePreview40Letters)->Unit(benchmark::kMillisecond)->UseRealTime();

// Holds the layout itself and hands out its address, so edges the benchmark moves through the
// member are what the preview gets on its next request.
class TileHost : public TilePreviewHost {
public:
    int GetToolMode() override { return 0; }
    CZR_NuboTileLayout* GetTileLayout() override { return &layout; }
    void UpdateTileChoices() override {}
    CZR_NuboTileLayout layout;
};

void BM_TilePreviewRedrawAfterEdgeDrag10000(benchmark::State& state)
{
    // Comes before any window class or window is made, so that they belong to the headless backend
    // and no display is needed.
    UseHeadlessBackend();
    WNDCLASSEXW wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"BENCHTILEPARENT";
    RegisterClassExW(&wc);
    HWND parent = CreateWindowExW(0, u"BENCHTILEPARENT", u"Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700, 600,
                                  nullptr, nullptr, nullptr, nullptr);
    // The vector owns the shapes, while the list passed to the preview holds plain pointers to
    // them. Both are declared before the preview and so are destroyed after it.
    std::vector<std::unique_ptr<CZR_NuboObjectShape>> shapes;
    NuboObjectList list;
    for (int i = 0; i < 10000; ++i) {
        // A grid of 100 by 100 squares, a tenth of an inch wide and a fifth apart. The last one
        // ends at 1910.4, within the 1920 units of the tiled area.
        const double left = (i % 100) * 19.2;
        const double top = (i / 100) * 19.2;
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        shape->OwnPathList().AddRectangle(ShapeRect{left, top, left + 9.6, top + 9.6});
        shape->UpdateBounds();
        list.push_back(shape.get());
        shapes.push_back(std::move(shape));
    }
    TileHost host;
    // One tile of 1920 units, 20 inches, is split into 4 by 4, so a tile is 480 units or 5 inches
    // wide and the first inner edge lies at x = 5. The counts must be set before BuildTiles.
    host.layout.SetSingleTile(TileRect{0, 0, 1920, 1920});
    host.layout.columnCount = 4;
    host.layout.rowCount = 4;
    host.layout.BuildTiles();
    host.layout.columnMode = kTileModeCustom;
    host.layout.rowMode = kTileModeCustom;
    CZR_NuboControlTilePreview preview(&host);
    // For a child window the menu argument carries its id. The returned handle is not kept,
    // because the preview is attached by the same id, 1875, under the parent.
    CreateWindowExW(0, u"WNDCLASS_NUBO_TILE_PREVIEW", u"", WS_CHILD | WS_VISIBLE, 0, 0, 500, 400, parent,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(1875)), nullptr, nullptr);
    preview.AttachToDialogItem(1875, &parent, 0);
    preview.SetObjects(&list, 0);
    // The inner edge at x = 5 in, dragged back and forth.
    bool right = false;
    for (auto _ : state) {
        // The first pass takes the edge at 5.0, where BuildTiles put it, and moves it to 5.5; the
        // second finds it there and brings it back. Starting with the flag false keeps the search
        // in step with the edge. The y of 2.5 is halfway down the first row.
        right = !right;
        const double from = right ? 5.0 : 5.5;
        std::unique_ptr<TileEdgeGroup> edge = host.layout.HitTestEdge(from, 2.5, 1);
        if (edge)
            host.layout.MoveEdge(right ? 5.5 : 5.0, 2.5, edge.get());
        preview.RedrawTiles();
    }
    // Destroying the parent takes the child window with it, while the preview, host and shapes are
    // still alive.
    DestroyWindow(parent);
}
BENCHMARK(BM_TilePreviewRedrawAfterEdgeDrag10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
