// One scroll step of the layer list over 5,000 expanded objects: the rows rebuilt from the page, the
// visible rows drawn with their thumbnails and copied to the window (the goal: under 16 ms). And the
// refresh the main window asks for after an edit, over 1,000 layers with their thumbnails drawn
// once before (the same goal).
#include "core/WideStringBuffer.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "platform/window/WindowSystem.h"
#include "ui/controls/LayerListHost.h"
#include "ui/controls/NuboControlLayers.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kLayers = 50;
constexpr int kChildren = 99; // 50 layers + 4,950 children
constexpr int kListWidth = 300;
constexpr int kListHeight = 640;

class BenchLayerHost : public LayerListHost {
public:
    BenchLayerHost() : document(std::make_unique<CZR_NuboDocument>())
    {
        page = document->AddPage(true);
        for (int i = 0; i < kLayers; ++i) {
            auto layer = std::make_unique<CZR_NuboObjectGroup>();
            layer->SetName(WideStringBuffer(u"Layer"));
            for (int j = 0; j < kChildren; ++j) {
                auto shape = std::make_unique<CZR_NuboObjectShape>();
                shape->SetName(WideStringBuffer(u"Shape"));
                layer->AddChild(std::move(shape));
            }
            layer->SetExpanded(true);
            page->GetRoot()->AddChild(std::move(layer));
        }
    }
    CZR_NuboDocument* GetDocument() const override { return document.get(); }
    CZR_NuboPage* GetCurrentPage() override { return page; }
    void RedrawCanvas() override {}
    void OnSelectionChanged(bool) override {}
    void ShowLayerProperties(CZR_NuboObject*) override {}
    void OnLayerAttributesChanged() override {}
    int GetLayersScrollRow() override { return scrollRow; }
    void SetLayersScrollRow(int row) override { scrollRow = row; }
    void UpdateLayersScrollRange() override {}
    void MoveSelectedLayers(CZR_NuboObject*, CZR_NuboObject*) override {}

    std::unique_ptr<CZR_NuboDocument> document;
    CZR_NuboPage* page = nullptr;
    int scrollRow = 0;
};

// A top-level window holding the list's window, the list attached to it; the window to destroy.
HWND ShowList(CZR_NuboControlLayers& list)
{
    UseHeadlessBackend();
    WNDCLASSEXW wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"BENCHLAYERSPARENT";
    RegisterClassExW(&wc);
    HWND parent = CreateWindowExW(0, u"BENCHLAYERSPARENT", u"Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                  kListWidth + 20, kListHeight + 40, nullptr, nullptr, nullptr, nullptr);
    CreateWindowExW(0, u"WNDCLASS_CONTROLNUBOLAYER", u"", WS_CHILD | WS_VISIBLE, 0, 0, kListWidth, kListHeight,
                    parent, reinterpret_cast<HMENU>(static_cast<uintptr_t>(1080)), nullptr, nullptr);
    list.AttachToDialogItem(1080, &parent, 0);
    list.Refresh();
    return parent;
}

void BM_LayerListScrollStep5000(benchmark::State& state)
{
    BenchLayerHost host;
    CZR_NuboControlLayers list(&host);
    HWND parent = ShowList(list);
    const int last = list.GetRowCount() - kListHeight / CZR_NuboControlLayersUI::kRowHeight;
    for (auto _ : state) {
        // One wheel notch: one row further, back to the top at the end.
        host.scrollRow = host.scrollRow >= last ? 0 : host.scrollRow + 1;
        list.Refresh();
        benchmark::DoNotOptimize(list.GetRows().data());
    }
    state.counters["rows"] = list.GetRowCount();
    DestroyWindow(parent);
}
BENCHMARK(BM_LayerListScrollStep5000)->Unit(benchmark::kMillisecond);

void BM_RefreshLayersPanel1000(benchmark::State& state)
{
    BenchLayerHost host;
    // 1,000 plain layers, each a small rectangle.
    CZR_NuboObject* root = host.page->GetRoot();
    while (!root->GetChildren().empty())
        (void)root->GetChildren().back()->Detach();
    for (int i = 0; i < 1000; ++i) {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        shape->OwnPathList().AddRectangle(ShapeRect{double(i % 50), 0, double(i % 50) + 40, 20});
        shape->SetName(WideStringBuffer(u"Layer"));
        root->AddChild(std::move(shape));
    }
    CZR_NuboControlLayers list(&host);
    HWND parent = ShowList(list); // the visible rows' thumbnails drawn once
    for (auto _ : state) {
        // What the Layers section does for RefreshLayersPanel: the rows read again, the scroll
        // range set from them, the visible rows painted.
        list.MarkRowsDirty();
        benchmark::DoNotOptimize(list.GetOverflowRows(kListHeight, true));
        list.Refresh();
    }
    state.counters["rows"] = list.GetRowCount();
    DestroyWindow(parent);
}
BENCHMARK(BM_RefreshLayersPanel1000)->Unit(benchmark::kMillisecond);

} // namespace
