// The download list: kind, size and state texts, rows from the manager's items, one item's update,
// and the progress cell drawn through the forwarded custom-draw notifications.

#include "UiTestSupport.h"

#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/NuboControlDownloadManagerListView.h"

namespace unity_DownloadListViewTest {

using namespace uitest;

namespace {

class DownloadListTest : public UiTest {};

// Stands in for the manager. Each item lives behind its own unique_ptr, so a pointer returned by
// Add stays valid when a later Add makes the vector grow; the test relies on this when it changes
// font after the rows exist. An index past the end yields null.
struct Items : CZR_NuboDownloadItemList {
    std::vector<std::unique_ptr<CZR_NuboDownloadItem>> items;
    size_t GetItemCount() const override { return items.size(); }
    CZR_NuboDownloadItem* GetItem(size_t i) const override { return i < items.size() ? items[i].get() : nullptr; }
    CZR_NuboDownloadItem* Add(std::u16string name, std::u16string kind, uint32_t size, int percent, int state)
    {
        items.push_back(std::make_unique<CZR_NuboDownloadItem>(
            CZR_NuboDownloadItem{std::move(name), std::move(kind), size, percent, state}));
        return items.back().get();
    }
};

// Reads a cell back through the list view's own message, so the check covers what the control
// stores and not only what the text functions return. The row travels in wParam and the column in
// iSubItem. The buffer starts zeroed and holds 63 characters plus the terminator.
std::u16string CellText(HWND list, int row, int column)
{
    char16_t text[64] = {};
    LVITEMW item;
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 64;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

// A window procedure has no parameter for the list object, so it finds it here. While this is
// null, notifications fall through to DefWindowProcW.
CZR_NuboControlDownloadManagerListView* g_list = nullptr;

// The dialog's part: the list's custom-draw notifications go to the list object.
LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // NMLVCUSTOMDRAW begins with an NMHDR, so the code can be read first and the pointer cast to
    // the larger struct only for custom draw. The returned value goes back to the list view, which
    // uses it to decide whether to send further notifications per item and cell.
    if (message == WM_NOTIFY && g_list) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->code == NM_CUSTOMDRAW)
            return g_list->HandleCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

TEST(DownloadListTexts, KindSizeAndState)
{
    using L = CZR_NuboControlDownloadManagerListView;
    // A kb is 1024 bytes, but an MB is 1000 of those. 1023999 / 1024 = 999.999 rounds to 1000.00
    // kb, one byte more switches the unit to 1.00 MB, and 4294967295 / 1024000 gives 4194.30 MB.
    const std::pair<uint32_t, std::u16string> sizes[] = {
        {0, u"NA"}, {1023999, u"1000.00 kb"}, {1024000, u"1.00 MB"}, {512, u"0.50 kb"}, {4294967295u, u"4194.30 MB"}};
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(L::SizeText(bytes), text) << bytes;
    const std::pair<std::u16string, std::u16string> kinds[] = {{u"nubo", u"Cut"},        {u"nubofont", u"Font"},
                                                               {u"nubopat", u"Pattern"}, {u"zorp4", u"Project"},
                                                               {u"zorp6", u"NA"},        {u"", u"NA"}};
    for (const auto& [kind, text] : kinds)
        EXPECT_EQ(L::KindText(kind), text);
    const std::pair<int, std::u16string> states[] = {{0, u"Waiting"}, {1, u"Downloading"}, {2, u"Finished"},
                                                     {3, u"Failed"},  {4, u"Cancelled"},   {5, u"n/a"},
                                                     {-1, u"n/a"}};
    for (const auto& [state, text] : states)
        EXPECT_EQ(L::StateText(state), text);
}

TEST_F(DownloadListTest, RowsUpdatesAndTheProgressCell)
{
    WNDCLASSEXW wc;
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = u"DLOWNER";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClassExW(&wc);
    HWND owner = CreateWindowExW(0, u"DLOWNER", u"Downloads", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 520, 240, nullptr,
                                 nullptr, nullptr, nullptr);
    // For a child window the menu argument carries the control id; 1600 is the number
    // AttachToDialogItem looks up below.
    CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 500, 200, owner,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(1600)), nullptr, nullptr);
    Items items;
    CZR_NuboControlDownloadManagerListView list(&items);
    g_list = &list;
    HWND dialog = owner;
    ASSERT_TRUE(list.AttachToDialogItem(1600, &dialog, 0));
    HWND view = list.GetWindow();
    EXPECT_EQ(list.GetColumnCount(), 5);

    list.UpdateList(nullptr);
    EXPECT_EQ(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0), 0) << "no items, no rows";
    items.Add(u"Rose", u"nubo", 1023999, 50, 1);
    // Out of range on purpose: size 0 reads NA, 150 percent must be clamped when painted, and
    // state 7 has no text and reads n/a.
    CZR_NuboDownloadItem* font = items.Add(u"Script", u"nubofont", 0, 150, 7);
    list.UpdateList(nullptr);
    ASSERT_EQ(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(CellText(view, 0, 0), u"Rose");
    EXPECT_EQ(CellText(view, 0, 1), u"Cut");
    EXPECT_EQ(CellText(view, 0, 2), u"1000.00 kb");
    EXPECT_EQ(CellText(view, 0, 4), u"Downloading");
    EXPECT_EQ(CellText(view, 1, 2), u"NA");
    EXPECT_EQ(CellText(view, 1, 4), u"n/a");
    // Changing the item alone does not touch the row; the cell follows once UpdateList is called
    // with that item.
    font->state = 2;
    list.UpdateList(font);
    EXPECT_EQ(CellText(view, 1, 4), u"Finished");
    EXPECT_EQ(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0), 2) << "one item updates in place";
    // An item the manager does not hold must not gain a row.
    CZR_NuboDownloadItem stranger;
    list.UpdateList(&stranger);
    EXPECT_EQ(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0), 2);

    // Painted: row 0 at 50 % fills half the bar, row 1 (150 % clamped) fills all of it.
    UpdateWindow(owner);
    UpdateWindow(view);
    // For LVM_GETSUBITEMRECT the rectangle is also input: top names the column, here 3 for
    // progress, and left the kind of rectangle. The reply overwrites both. One line of pixels at
    // mid-height is then scanned for the fill colour.
    auto greenIn = [&](int row) {
        RECT cell{};
        cell.top = 3;
        cell.left = LVIR_BOUNDS;
        SendMessageW(view, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
        const int y = (cell.top + cell.bottom) / 2;
        int green = 0;
        for (int x = cell.left; x < cell.right; ++x) {
            COLORREF c = 0;
            if (GetWindowPixel(view, x, y, &c) && c == CZR_NuboControlDownloadManagerListView::kFillColor)
                ++green;
        }
        return std::make_pair(green, static_cast<int>(cell.right - cell.left) - 6); // content width
    };
    const auto [half, width] = greenIn(0);
    // The fill is cut down to whole pixels: a content width of 95 at 50 percent gives 47.
    EXPECT_EQ(half, static_cast<int>(width * 0.5f));
    const auto [full, width1] = greenIn(1);
    EXPECT_EQ(full, width1);
    // Cleared before the window goes, so that notifications sent during destruction no longer
    // reach the list object.
    g_list = nullptr;
    DestroyWindow(owner);
}

} // namespace unity_DownloadListViewTest
