/*
 * Fills a report list with one row per download and paints its progress column by custom draw.
 * UpdateList reads the manager's items, turns kind, size and state into text, and stores each
 * item's address as its row's parameter. When the list repaints, HandleCustomDraw gets that
 * address back and passes the item to DrawProgress, so the bar shows the percentage at paint time.
 * The rows borrow the items, which must therefore outlive them.
 */
#include "ui/controls/NuboControlDownloadManagerListView.h"

#include "core/TextConversion.h"
#include "core/WideStringBuffer.h"
#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <algorithm>
#include <cstdio>

namespace {

struct ColumnSpec {
    // String resource of the heading; 0 leaves the column without one.
    unsigned titleId;
    int width;
};
// Name, kind, size, the bar (no title), state.
constexpr ColumnSpec kColumns[] = {{659, 130}, {652, 60}, {651, 60}, {0, 100}, {650, 100}};

} // namespace

CZR_NuboControlDownloadManagerListView::CZR_NuboControlDownloadManagerListView(CZR_NuboDownloadItemList* manager)
    : m_manager(manager)
{
}

CZR_NuboControlDownloadManagerListView::~CZR_NuboControlDownloadManagerListView()
{
    if (m_fill)
        DeleteObject(m_fill);
}

bool CZR_NuboControlDownloadManagerListView::OnAttached()
{
    CZR_ControlListView::OnAttached();
    // The brush is made once and kept across repeated attachment; the destructor deletes it.
    if (!m_fill)
        m_fill = CreateSolidBrush(kFillColor);
    for (int i = 0; i < 5; ++i) {
        ListViewColumn column;
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM | LVCF_FMT;
        column.format = LVCFMT_LEFT;
        column.width = kColumns[i].width;
        column.subItem = i;
        if (kColumns[i].titleId)
            (void)column.title.LoadResourceString(kColumns[i].titleId); // a missing title stays empty
        InsertColumn(i, column);
    }
    DeleteAllItems();
    return true;
}

// Matching is exact and case-sensitive; an unlisted kind gives "NA".
std::u16string CZR_NuboControlDownloadManagerListView::KindText(const std::u16string& kind)
{
    if (kind == u"nubo")
        return u"Cut";
    if (kind == u"nubofont")
        return u"Font";
    if (kind == u"nubopat")
        return u"Pattern";
    if (kind == u"zorp3" || kind == u"zorp4" || kind == u"zorp5")
        return u"Project";
    return u"NA";
}

std::u16string CZR_NuboControlDownloadManagerListView::SizeText(uint32_t bytes)
{
    if (bytes == 0)
        return u"NA";
    char text[32];
    // The unit changes at 1000 kb, and a MB here is 1000 kb of 1024 bytes: 1536 gives "1.50 kb",
    // 1024000 gives "1.00 MB".
    if (bytes < 1024000)
        std::snprintf(text, sizeof text, "%.2f kb", bytes / 1024.0);
    else
        std::snprintf(text, sizeof text, "%.2f MB", bytes / 1024000.0);
    return WideFromAscii(text);
}

std::u16string CZR_NuboControlDownloadManagerListView::StateText(int32_t state)
{
    static const char16_t* const kStates[] = {u"Waiting", u"Downloading", u"Finished", u"Failed", u"Cancelled"};
    // The range check protects the table lookup from values outside 0 to 4.
    return state >= 0 && state <= 4 ? kStates[state] : u"n/a";
}

void CZR_NuboControlDownloadManagerListView::SetText(int row, int column, const std::u16string& text, bool redraw)
{
    // The item structure takes a writable pointer, so the text is copied into a local that lives
    // through the SetItem call.
    std::u16string copy = text;
    ListViewItem item;
    item.mask = LVIF_TEXT | (redraw ? ListViewItem::kRedraw : 0);
    item.item = row;
    item.subItem = column;
    item.text = copy.data();
    item.textLength = static_cast<int>(copy.size()) + 1;
    SetItem(item);
    // First and last row are the same, so one row is repainted.
    if (redraw && m_window)
        SendMessageW(m_window, LVM_REDRAWITEMS, static_cast<WPARAM>(row), static_cast<LPARAM>(row));
}

// Rows are addressed by the item's index in the manager, so a single-item update relies on the
// list having been filled in the same order. After items are added, removed or reordered, a full
// update with null is needed. Null clears the rows even when there is no manager.
void CZR_NuboControlDownloadManagerListView::UpdateList(const CZR_NuboDownloadItem* only)
{
    if (!only)
        DeleteAllItems();
    if (!m_manager)
        return;
    for (size_t i = 0; i < m_manager->GetItemCount(); ++i) {
        CZR_NuboDownloadItem* item = m_manager->GetItem(i);
        if (!item || (only && item != only))
            continue;
        const int row = static_cast<int>(i);
        if (!only) {
            std::u16string name = item->name;
            ListViewItem entry;
            entry.mask = LVIF_TEXT | LVIF_PARAM;
            entry.item = row;
            entry.text = name.data();
            entry.textLength = static_cast<int>(name.size()) + 1;
            entry.parameter = reinterpret_cast<LPARAM>(item);
            InsertItem(entry);
            SetText(row, 1, KindText(item->kind));
            SetText(row, 2, SizeText(item->size));
        }
        // The progress cell holds no text, so a new percentage changes nothing the control could
        // notice; the forced redraw is what brings the custom drawing round again.
        SetText(row, kProgressColumn, u"", true);
        SetText(row, 4, StateText(item->state));
        if (only)
            break;
    }
}

void CZR_NuboControlDownloadManagerListView::DrawProgress(HDC dc, const RECT& cell, const CZR_NuboDownloadItem* item)
{
    // A cell under 3 pixels either way would have no room inside the one-pixel frame.
    if (!dc || cell.right - cell.left < 3 || cell.bottom - cell.top < 3)
        return;
    // No visual-style theme here: the cell draws its own frame, the bar goes inside it.
    HBRUSH frame = CreateSolidBrush(kFrameColor);
    FrameRect(dc, &cell, frame);
    DeleteObject(frame);
    const RECT content{cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1};
    const int percent = item ? std::clamp(item->percent, 0, 100) : 0;
    // Rounds down: with 94 pixels inside the frame, 50 percent fills 47, while 1 percent gives
    // 0.94 and draws no bar.
    const int filled = static_cast<int>(static_cast<float>(content.right - content.left) * percent / 100.0f);
    if (filled <= 0)
        return;
    const RECT bar{content.left, content.top, content.left + filled, content.bottom};
    FillRect(dc, &bar, m_fill ? m_fill : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

// Each answer asks for the next, finer stage: the list, then the row, then the cell. Without the
// first two replies the sub-item stage would not be reported. Columns other than progress keep the
// default drawing.
LRESULT CZR_NuboControlDownloadManagerListView::HandleCustomDraw(NMLVCUSTOMDRAW& draw)
{
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        if (draw.iSubItem != kProgressColumn)
            return CDRF_DODEFAULT;
        const int row = static_cast<int>(draw.nmcd.dwItemSpec);
        RECT cell{};
        // LVM_GETSUBITEMRECT reads its input from the rectangle it fills: the column goes in top
        // and the wanted part in left.
        cell.top = kProgressColumn;
        cell.left = LVIR_BOUNDS;
        if (!m_window ||
            !SendMessageW(m_window, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell)))
            return CDRF_DODEFAULT;
        // Leaves a 2-pixel margin between the cell's edges and the frame.
        InflateRect(&cell, -2, -2);
        DrawProgress(draw.nmcd.hdc, cell, reinterpret_cast<const CZR_NuboDownloadItem*>(draw.nmcd.lItemlParam));
        // Stops the control from painting its own empty cell over the bar.
        return CDRF_SKIPDEFAULT;
    }
    default:
        return CDRF_DODEFAULT;
    }
}
