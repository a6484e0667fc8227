// The wrapped list view and tree headless: 10,000 items filled through the wrappers and the
// control painted once (the goal is under 100 ms each).
#include "platform/window/CommonControls.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "platform/window/WindowSystem.h"
#include "ui/framework/ControlLists.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kItems = 10000;

HWND Parent()
{
    WNDCLASSEXW existing;
    if (!GetClassInfoExW(nullptr, u"BENCHLISTPARENT", &existing)) {
        WNDCLASSEXW wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"BENCHLISTPARENT";
        RegisterClassExW(&wc);
    }
    return CreateWindowExW(0, u"BENCHLISTPARENT", u"Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 600, nullptr,
                           nullptr, nullptr, nullptr);
}

void BM_ListViewFillAndPaint(benchmark::State& state)
{
    UseHeadlessBackend();
    for (auto _ : state) {
        HWND parent = Parent();
        CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 380, 560, parent,
                        reinterpret_cast<HMENU>(10), nullptr, nullptr);
        CZR_ControlListView list;
        HWND owner = parent;
        list.AttachToDialogItem(10, &owner, 0);
        ListViewColumn column;
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.width = 200;
        (void)column.title.Assign(u"Name");
        list.InsertColumn(0, column);
        std::u16string text = u"Item 00000";
        for (int i = 0; i < kItems; ++i) {
            ListViewItem item;
            item.mask = LVIF_TEXT | ListViewItem::kCheckState;
            item.item = i;
            text[5] = static_cast<char16_t>(u'0' + i / 10000 % 10);
            text[9] = static_cast<char16_t>(u'0' + i % 10);
            item.text = text.data();
            item.checked = (i & 1) != 0;
            list.InsertItem(item);
        }
        UpdateWindow(parent);
        benchmark::DoNotOptimize(list.GetSelectedIndex());
        DestroyWindow(parent);
    }
    ResetWindowSystemForTesting();
}
BENCHMARK(BM_ListViewFillAndPaint)->Unit(benchmark::kMillisecond);

void BM_TreeFillAndPaint(benchmark::State& state)
{
    UseHeadlessBackend();
    for (auto _ : state) {
        HWND parent = Parent();
        HWND tree = CreateWindowExW(0, WC_TREEVIEWW, u"", WS_CHILD | WS_VISIBLE | TVS_HASLINES, 0, 0, 380, 560, parent,
                                    reinterpret_cast<HMENU>(11), nullptr, nullptr);
        CZR_ControlTree wrapper;
        HWND owner = parent;
        wrapper.AttachToDialogItem(11, &owner, 0);
        std::u16string text = u"Node 0";
        HTREEITEM group = TVI_ROOT;
        for (int i = 0; i < kItems; ++i) {
            TVINSERTSTRUCTW insert;
            insert.hParent = (i % 100 == 0) ? TVI_ROOT : group;
            insert.hInsertAfter = TVI_LAST;
            insert.item.mask = TVIF_TEXT | TVIF_PARAM;
            text[5] = static_cast<char16_t>(u'0' + i % 10);
            insert.item.pszText = text.data();
            insert.item.lParam = kItems - i;
            auto item =
                reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
            if (i % 100 == 0)
                group = item;
        }
        wrapper.SelectItem(group);
        UpdateWindow(parent);
        benchmark::DoNotOptimize(wrapper.GetSelectedItem());
        DestroyWindow(parent);
    }
    ResetWindowSystemForTesting();
}
BENCHMARK(BM_TreeFillAndPaint)->Unit(benchmark::kMillisecond);

} // namespace
