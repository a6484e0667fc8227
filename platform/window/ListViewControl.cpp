// "SysListView32": rows of items with sub-items in columns under a header (report mode). The
// other view modes show the same rows as one column without a header.
//
// Notifications go to the parent as WM_NOTIFY: LVN_ITEMCHANGING / LVN_ITEMCHANGED around every
// change of an item's state, image or parameter (a nonzero answer to the first refuses it), by
// the user or by message; LVN_INSERTITEM, LVN_DELETEITEM, LVN_DELETEALLITEMS (a nonzero answer
// spares the per-item ones), LVN_COLUMNCLICK, LVN_BEGINDRAG, LVN_ITEMACTIVATE, LVN_KEYDOWN,
// LVN_GETDISPINFOW for texts given as LPSTR_TEXTCALLBACKW, NM_CLICK, NM_DBLCLK, NM_RCLICK,
// NM_RETURN, NM_SETFOCUS, NM_KILLFOCUS, and NM_CUSTOMDRAW around painting (items and sub-items
// on request). Check boxes (LVS_EX_CHECKBOXES) are state image 1 (clear) and 2 (checked).
// Owner data lists, label editing and a separate header window are not offered.

#include "platform/window/ControlSupport.h"

#include "platform/window/Painting.h"
#include "platform/window/ScrollBarControl.h"
#include "platform/window/StylePainter.h"
#include "platform/window/WindowInternal.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <vector>

using namespace winsys;

namespace {

// Holds all rows, columns and view positions of a list window in one ListState and serves every
// message for it from ListProc. Mouse and key handlers turn input into an item index and end in
// SetState, which asks the parent, applies the change and reports it. Changes to content or size
// go through ContentChanged, which recomputes the scroll ranges and asks for a paint; Paint then
// draws the rows, and the header after them. A notification lets the parent run its own code,
// which may delete items or destroy the window, so handlers test IsWindow and the index again
// afterwards.
constexpr int kMinRowHeight = 18;
constexpr int kMinHeaderHeight = 22;
constexpr int kHeaderPadding = 8; // added to the font height in the header
constexpr int kRowPadding = 4; // added to the font height in a row
constexpr int kCellPadding = 6; // between a cell's edge and its text
constexpr int kCheckBoxSize = 13;
constexpr int kImageGap = 2;
constexpr int kDividerGrip = 4; // half-width of the area where a column border is dragged
constexpr int kMinColumnWidth = 0;
constexpr int kWheelRows = 3;
constexpr int kDragThreshold = 4;
// Item indexes travel as int in messages and notifications, so the count has to stay far below the
// int limit.
constexpr size_t kMaxItems = 1000000;
constexpr size_t kMaxColumns = 1024; // also the limit of sub-item numbers
// The largest value of a SHORT, which is how LVM_SETCOLUMNWIDTH receives a width.
constexpr int kMaxColumnWidth = 32767;
constexpr UINT kUncheckedImage = 1;
constexpr UINT kCheckedImage = 2;

// A column shows the cell whose number is in subItem, which need not equal the column's own
// position. Deleting or inserting a column therefore moves no cell data in the items.
struct Column {
    std::u16string text;
    int width = 0;
    int format = LVCFMT_LEFT;
    int subItem = 0;
    int image = -1;
};

// When callback is set, the text is not taken from here: CellText asks the parent for it each time
// it is needed.
struct Cell {
    std::u16string text;
    bool callback = false;
};

// The cells vector grows on demand in StoreText, so it may be shorter than the number of columns;
// a missing cell reads as empty text.
struct ListItem {
    std::vector<Cell> cells; // by sub-item number
    int image = 0;
    LPARAM param = 0;
    // Holds the LVIS_ flags in the low bits and the state image number in bits 12 to 15, which is
    // where the check mark lives.
    UINT state = 0;
    int indent = 0;
};

// Passed to StatefulControlProc at registration. The code below reads s.font and s.focused but
// does not set them itself.
constexpr ControlTraits kTraits{.redrawOn = kRedrawOnEnable | kRedrawOnFocus, .keepsFont = true, .tracksFocus = true};

struct ListState : ControlBase {
    std::vector<Column> columns;
    std::vector<ListItem> items;
    DWORD exStyle = 0;
    HIMAGELIST smallImages = nullptr;
    HIMAGELIST normalImages = nullptr;
    HIMAGELIST stateImages = nullptr;
    // CLR_NONE in the background or text colour means the system colour is looked up at each use,
    // so a change of the system colours is followed.
    COLORREF background = CLR_NONE;
    COLORREF textColor = CLR_NONE;
    COLORREF textBackground = CLR_NONE;
    // Index of the first row shown. The vertical position counts rows, while scrollX counts
    // pixels.
    int topRow = 0;
    int scrollX = 0;
    // The fixed end of a Shift selection, or -1. Inserting, deleting and sorting adjust it so that
    // it stays with the same item.
    int selectionMark = -1;
    // Mouse.
    int pressedColumn = -1;
    // At most one of pressedColumn and resizingColumn is set by a header press; both are -1 when
    // the header is idle.
    int resizingColumn = -1;
    int resizeStartX = 0;
    int resizeStartWidth = 0;
    // The item under a left press that may still become a drag. It goes back to -1 when the drag
    // starts, the button is released or the capture is lost.
    int dragCandidate = -1;
    POINT pressPoint;
    // Set by a press on the rows and cleared by a drag or a double click, so that the following
    // release does not also report a click.
    bool clickPending = false;
    // Item changes update the scroll ranges at once but draw the bars with the next paint, so a
    // batch of inserts draws them once.
    bool barsToDraw = false;
};

bool IsReport(HWND hwnd)
{
    return (ControlStyle(hwnd) & LVS_TYPEMASK) == LVS_REPORT;
}

bool ShowsHeader(HWND hwnd)
{
    return IsReport(hwnd) && !(ControlStyle(hwnd) & LVS_NOCOLUMNHEADER);
}

bool ValidIndex(const ListState& s, long long index)
{
    return index >= 0 && index < static_cast<long long>(s.items.size());
}

// The tallest of three needs: with a font height of 16 and images 16 high the candidates are 18,
// 20 and 18, so a row is 20 pixels. It is never below 18, so dividing by it is always possible.
int RowHeight(const ListState& s)
{
    int imageWidth = 0, imageHeight = 0;
    if (s.smallImages)
        ImageList_GetIconSize(s.smallImages, &imageWidth, &imageHeight);
    return std::max({kMinRowHeight, FontLineHeight(s.font) + kRowPadding, imageHeight + 2});
}

// Returns 0 when no header is shown, so callers can use it as the top of the rows and test y
// against it without asking about the mode.
int HeaderHeight(HWND hwnd, const ListState& s)
{
    return ShowsHeader(hwnd) ? std::max(kMinHeaderHeight, FontLineHeight(s.font) + kHeaderPadding) : 0;
}

RECT ClientRect(HWND hwnd)
{
    RECT r;
    GetClientRect(hwnd, &r);
    return r;
}

// Counts whole rows only, and at least one even in a window too small for it. A client height of
// 200 with a header of 24 and rows of 20 gives 176 / 20 = 8.
int PageRows(HWND hwnd, const ListState& s)
{
    RECT r = ClientRect(hwnd);
    return std::max(1, static_cast<int>(r.bottom - HeaderHeight(hwnd, s)) / RowHeight(s));
}

// The columns as drawn: report mode uses the real ones, the other modes one column as wide as
// the control.
std::vector<Column> ShownColumns(HWND hwnd, const ListState& s)
{
    if (IsReport(hwnd))
        return s.columns;
    Column c;
    // The default subItem of 0 makes this single column show the item's main text.
    c.width = ClientRect(hwnd).right;
    return {c};
}

int TotalWidth(const std::vector<Column>& columns)
{
    int total = 0;
    for (const Column& c : columns)
        total += c.width;
    return total;
}

// Brings the positions into range before handing them to the scroll bars, because items, columns
// or the window may have shrunk since they were set. With draw false the ranges are updated but
// the bars are not painted.
void UpdateScrollBars(HWND hwnd, ListState& s, bool draw = true)
{
    if (ControlStyle(hwnd) & LVS_NOSCROLL)
        return;
    int rows = static_cast<int>(s.items.size());
    int page = PageRows(hwnd, s);
    // With 50 rows and a page of 8 the last allowed top row is 42. The outer max keeps the upper
    // bound at 0 when all rows fit, since clamp needs ordered bounds.
    s.topRow = std::clamp(s.topRow, 0, std::max(0, rows - page));
    SCROLLINFO v;
    v.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // The range is inclusive and the bar itself stops at nMax - nPage + 1, so 49 and 8 give the
    // same 42 as the clamp above.
    v.nMax = std::max(0, rows - 1);
    v.nPage = static_cast<UINT>(page);
    v.nPos = s.topRow;
    SetScrollInfo(hwnd, SB_VERT, &v, draw);
    if (!IsReport(hwnd))
        return;
    int width = TotalWidth(s.columns), client = ClientRect(hwnd).right;
    s.scrollX = std::clamp(s.scrollX, 0, std::max(0, width - client));
    SCROLLINFO h;
    h.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    h.nMax = std::max(0, width - 1);
    h.nPage = static_cast<UINT>(std::max(1, client));
    h.nPos = s.scrollX;
    SetScrollInfo(hwnd, SB_HORZ, &h, draw);
}

// The call to make after anything that alters the number of rows, the widths or a scroll position.
// It leaves the bars unpainted and flags them for Paint.
void ContentChanged(HWND hwnd, ListState& s)
{
    UpdateScrollBars(hwnd, s, false);
    s.barsToDraw = true;
    Redraw(hwnd);
}

// ---- Geometry ----

int RowTop(HWND hwnd, const ListState& s, int index)
{
    // Negative or below the client area for rows scrolled out of view; no clipping is done here.
    return HeaderHeight(hwnd, s) + (index - s.topRow) * RowHeight(s);
}

// A column's cell in a row (or in the header when index is -1), in client coordinates.
RECT CellRect(HWND hwnd, const ListState& s, const std::vector<Column>& columns, int index, size_t column)
{
    // Adds up the widths before the column, shifted by the scroll position. With widths 100 and 80
    // and scrollX 30, column 1 runs from 70 to 150. A column number past the end gives a rectangle
    // of zero width after the last one.
    int x = -s.scrollX;
    for (size_t c = 0; c < column && c < columns.size(); ++c)
        x += columns[c].width;
    int width = column < columns.size() ? columns[column].width : 0;
    if (index < 0)
        return RECT{x, 0, x + width, HeaderHeight(hwnd, s)};
    int top = RowTop(hwnd, s, index);
    return RECT{x, top, x + width, top + RowHeight(s)};
}

// Rectangles for parts that are not present stay all zero, so PtInRect never matches them and
// IsRectEmpty tells painting to leave them out.
struct FirstCellLayout {
    RECT checkBox{};
    RECT image{};
    RECT label{}; // from the text's start to the cell's end
};

// Places the parts from left to right: indent, check box, image, label. Painting, hit testing,
// item rectangles and automatic widths all use this, so a click lands on what is drawn. For a cell
// at 0 with indent 1, check boxes and images 16 wide, the box spans 18 to 31, the image 33 to 49,
// and the label starts at 49.
FirstCellLayout LayoutFirstCell(const ListState& s, const ListItem& item, RECT cell)
{
    FirstCellLayout l;
    int x = cell.left;
    int imageWidth = 0, imageHeight = 0;
    if (s.smallImages)
        ImageList_GetIconSize(s.smallImages, &imageWidth, &imageHeight);
    // One indent level is as wide as an image, or as a check box when the images are narrower or
    // missing.
    x += item.indent * std::max(imageWidth, kCheckBoxSize);
    int height = cell.bottom - cell.top;
    if (s.exStyle & LVS_EX_CHECKBOXES) {
        x += kImageGap;
        int y = cell.top + (height - kCheckBoxSize) / 2;
        l.checkBox = RECT{x, y, x + kCheckBoxSize, y + kCheckBoxSize};
        x += kCheckBoxSize;
    }
    if (s.smallImages) {
        x += kImageGap;
        int y = cell.top + (height - imageHeight) / 2;
        l.image = RECT{x, y, x + imageWidth, y + imageHeight};
        x += imageWidth;
    }
    // In a column too narrow for box and image the label gets zero width instead of a right edge
    // left of its start.
    l.label = RECT{x, cell.top, std::max(x, static_cast<int>(cell.right)), cell.bottom};
    return l;
}

// ---- Notifications ----

LRESULT NotifyItem(HWND hwnd, UINT code, int index, int subItem, UINT changed, UINT oldState, UINT newState,
                   LPARAM param, POINT pt = POINT{})
{
    NMLISTVIEW nm;
    nm.iItem = index;
    nm.iSubItem = subItem;
    nm.uChanged = changed;
    nm.uOldState = oldState;
    nm.uNewState = newState;
    nm.lParam = param;
    nm.ptAction = pt;
    return SendNotify(hwnd, code, &nm.hdr);
}

LRESULT NotifyActivate(HWND hwnd, UINT code, int index, int subItem, POINT pt)
{
    NMITEMACTIVATE nm;
    nm.iItem = index;
    nm.iSubItem = subItem;
    nm.ptAction = pt;
    UINT keys = 0;
    if (KeyIsDown(VK_SHIFT))
        keys |= 0x0002; // LVKF_SHIFT
    if (KeyIsDown(VK_CONTROL))
        keys |= 0x0001; // LVKF_CONTROL
    nm.uKeyFlags = keys;
    return SendNotify(hwnd, code, &nm.hdr);
}

// Needs a valid index, while an unknown sub-item simply gives empty text. For callback cells this
// sends a notification, so the parent may change the list during the call and references into the
// items may no longer hold afterwards.
std::u16string CellText(HWND hwnd, ListState& s, int index, int subItem)
{
    ListItem& item = s.items[static_cast<size_t>(index)];
    if (subItem < 0 || static_cast<size_t>(subItem) >= item.cells.size())
        return {};
    const Cell& cell = item.cells[static_cast<size_t>(subItem)];
    if (!cell.callback)
        return cell.text;
    // The parent may either fill this buffer or point pszText at a string of its own. Both cases
    // end in a copy, so the result does not depend on the parent's memory later.
    WCHAR buffer[260] = {};
    NMLVDISPINFOW info;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = index;
    info.item.iSubItem = subItem;
    info.item.pszText = buffer;
    info.item.cchTextMax = 260;
    info.item.lParam = item.param;
    SendNotify(hwnd, LVN_GETDISPINFOW, &info.hdr);
    // A parent that clears the pointer or leaves the callback marker in it has supplied no text.
    if (!info.item.pszText || IsTextCallback(info.item.pszText))
        return {};
    if (info.item.pszText == buffer)
        return std::u16string(buffer, std::char_traits<char16_t>::length(buffer));
    return std::u16string(info.item.pszText);
}

// Changes an item's state as the control's own operations do: asks, applies, tells. A single
// selection list drops the other selections first; the focus is on one item at most.
bool SetState(HWND hwnd, ListState& s, int index, UINT state, UINT mask)
{
    if (!ValidIndex(s, index))
        return false;
    UINT old = s.items[static_cast<size_t>(index)].state;
    // Only bits in the mask change. With focused (1) and selected (2) both set, state 0 and mask 2
    // leave 1: the selection goes and the focus stays.
    UINT next = (old & ~mask) | (state & mask);
    // Nothing to change counts as success and sends no notification, so callers may repeat a
    // request freely.
    if (next == old)
        return true;
    LPARAM param = s.items[static_cast<size_t>(index)].param;
    if (NotifyItem(hwnd, LVN_ITEMCHANGING, index, 0, LVIF_STATE, old, next, param) || !IsWindow(hwnd))
        return false;
    if (!ValidIndex(s, index))
        return false;
    // The nested calls only clear a bit. They never newly set selection or focus, so they do not
    // enter these loops again and the recursion is one level deep.
    if ((next & LVIS_SELECTED) && !(old & LVIS_SELECTED) && (ControlStyle(hwnd) & LVS_SINGLESEL))
        for (size_t i = 0; i < s.items.size(); ++i)
            if (static_cast<int>(i) != index && (s.items[i].state & LVIS_SELECTED))
                SetState(hwnd, s, static_cast<int>(i), 0, LVIS_SELECTED);
    if ((next & LVIS_FOCUSED) && !(old & LVIS_FOCUSED))
        for (size_t i = 0; i < s.items.size(); ++i)
            if (static_cast<int>(i) != index && (s.items[i].state & LVIS_FOCUSED))
                SetState(hwnd, s, static_cast<int>(i), 0, LVIS_FOCUSED);
    if (!IsWindow(hwnd) || !ValidIndex(s, index))
        return false;
    // The notifications for the other items may have changed this one as well, so its old state is
    // read again and the mask applied anew. Storing the earlier result would undo such a change.
    old = s.items[static_cast<size_t>(index)].state;
    next = (old & ~mask) | (state & mask);
    s.items[static_cast<size_t>(index)].state = next;
    Redraw(hwnd);
    NotifyItem(hwnd, LVN_ITEMCHANGED, index, 0, LVIF_STATE, old, next, param);
    return true;
}

// A linear search, since the focus is kept only as a bit in the items; -1 when no item has it.
int FocusedIndex(const ListState& s)
{
    for (size_t i = 0; i < s.items.size(); ++i)
        if (s.items[i].state & LVIS_FOCUSED)
            return static_cast<int>(i);
    return -1;
}

// Scrolls by the least amount that shows the whole row. With 8 rows per page and row 0 on top,
// index 10 makes row 3 the top, so rows 3 to 10 are shown. An invalid index does nothing.
void EnsureVisible(HWND hwnd, ListState& s, int index)
{
    if (!ValidIndex(s, index))
        return;
    int page = PageRows(hwnd, s);
    int top = s.topRow;
    if (index < top)
        top = index;
    else if (index >= top + page)
        top = index - page + 1;
    if (top != s.topRow) {
        s.topRow = top;
        ContentChanged(hwnd, s);
    }
}

// Selects exactly the items from..to (one item when equal) and focuses `focus`.
void SelectOnly(HWND hwnd, ListState& s, int from, int to, int focus)
{
    if (from > to)
        std::swap(from, to);
    // Items outside the range are cleared before any inside are set. Items already selected inside
    // the range are left as they are and cause no notifications. Passing -1 for all three
    // arguments clears the whole selection.
    for (size_t i = 0; i < s.items.size() && IsWindow(hwnd); ++i) {
        bool inside = static_cast<int>(i) >= from && static_cast<int>(i) <= to;
        if (!inside && (s.items[i].state & LVIS_SELECTED))
            SetState(hwnd, s, static_cast<int>(i), 0, LVIS_SELECTED);
    }
    // The focused item gets both bits in one change, so the parent sees one pair of notifications
    // for it instead of two.
    for (int i = from; i <= to && IsWindow(hwnd) && ValidIndex(s, i); ++i)
        SetState(hwnd, s, i, LVIS_SELECTED | (i == focus ? LVIS_FOCUSED : 0u),
                 LVIS_SELECTED | (i == focus ? LVIS_FOCUSED : 0u));
    // Covers a focus that the loop did not set; if the item already has it, SetState finds no
    // difference and sends nothing.
    if (IsWindow(hwnd) && ValidIndex(s, focus))
        SetState(hwnd, s, focus, LVIS_FOCUSED, LVIS_FOCUSED);
}

// A press or key on an item, with the modifiers' meaning: Control toggles, Shift extends.
void ClickSelect(HWND hwnd, ListState& s, int index)
{
    bool single = (ControlStyle(hwnd) & LVS_SINGLESEL) != 0;
    // In a single selection list both modifiers are ignored and each click is a plain one. When
    // both keys are down, Control wins.
    bool control = KeyIsDown(VK_CONTROL) && !single;
    bool shift = KeyIsDown(VK_SHIFT) && !single;
    if (control) {
        bool selected = (s.items[static_cast<size_t>(index)].state & LVIS_SELECTED) != 0;
        SetState(hwnd, s, index, (selected ? 0u : LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        s.selectionMark = index;
    } else if (shift && ValidIndex(s, s.selectionMark)) {
        // The mark stays where it is, so further Shift clicks extend from the same item: with the
        // mark at 3, a click on 6 selects 3 to 6 and a following one on 1 selects 1 to 3.
        SelectOnly(hwnd, s, s.selectionMark, index, index);
    } else {
        SelectOnly(hwnd, s, index, index, index);
        s.selectionMark = index;
    }
    if (IsWindow(hwnd))
        EnsureVisible(hwnd, s, index);
}

// Goes through SetState, so the parent can refuse a check like any other state change. The mask
// limits it to the image bits, leaving selection and focus alone.
void SetChecked(HWND hwnd, ListState& s, int index, bool checked)
{
    SetState(hwnd, s, index, INDEXTOSTATEIMAGEMASK(checked ? kCheckedImage : kUncheckedImage), LVIS_STATEIMAGEMASK);
}

bool IsChecked(const ListItem& item)
{
    return ((item.state & LVIS_STATEIMAGEMASK) >> 12) == kCheckedImage;
}

// ---- Hit testing ----

int ColumnAtX(const ListState& s, const std::vector<Column>& columns, int x, int* subItem)
{
    int left = -s.scrollX;
    for (size_t c = 0; c < columns.size(); ++c) {
        if (x >= left && x < left + columns[c].width) {
            if (subItem)
                *subItem = columns[c].subItem;
            return static_cast<int>(c);
        }
        left += columns[c].width;
    }
    return -1;
}

// The column whose right border is under x in the header, for resizing; -1 when none.
int DividerAt(const ListState& s, int x)
{
    int right = -s.scrollX;
    for (size_t c = 0; c < s.columns.size(); ++c) {
        right += s.columns[c].width;
        // When two borders lie within the grip of x, the left one is taken. With borders at 100
        // and 103, x = 102 gives column 0.
        if (std::abs(x - right) <= kDividerGrip)
            return static_cast<int>(c);
    }
    return -1;
}

// Returns the item index or -1, with the reason in flags. Both output pointers may be null.
int HitTest(HWND hwnd, ListState& s, POINT p, UINT* flags, int* subItem)
{
    RECT rows = ClientRect(hwnd);
    rows.top = HeaderHeight(hwnd, s);
    UINT f = OutsideFlags(p, rows, OutsideCodes{LVHT_ABOVE, LVHT_BELOW, LVHT_TOLEFT, LVHT_TORIGHT});
    if (subItem)
        *subItem = 0;
    // Points over the header count as above the rows. Leaving here also keeps negative offsets out
    // of the division below.
    if (f) {
        if (flags)
            *flags = f;
        return -1;
    }
    // With row 5 on top, a header of 24 and rows of 20, y = 70 gives 5 + 46 / 20 = 7.
    int index = s.topRow + (p.y - HeaderHeight(hwnd, s)) / RowHeight(s);
    std::vector<Column> columns = ShownColumns(hwnd, s);
    int sub = 0;
    int column = ColumnAtX(s, columns, p.x, &sub);
    if (!ValidIndex(s, index) || column < 0) {
        if (flags)
            *flags = LVHT_NOWHERE;
        return -1;
    }
    // Stored before the full-row decision, so a caller learns which sub-item was pointed at even
    // when the result is -1 because the row does not count as hit.
    if (subItem)
        *subItem = sub;
    if (column == 0) {
        RECT cell = CellRect(hwnd, s, columns, index, 0);
        FirstCellLayout l = LayoutFirstCell(s, s.items[static_cast<size_t>(index)], cell);
        if (PtInRect(&l.checkBox, p))
            f = LVHT_ONITEMSTATEICON;
        else if (PtInRect(&l.image, p))
            f = LVHT_ONITEMICON;
        else
            f = LVHT_ONITEMLABEL;
    } else {
        // Outside the first column only a full-row list counts the row as hit.
        f = (s.exStyle & LVS_EX_FULLROWSELECT) ? LVHT_ONITEMLABEL : LVHT_NOWHERE;
    }
    if (flags)
        *flags = f;
    return f == LVHT_NOWHERE ? -1 : index;
}

// ---- Painting ----

UINT AlignmentOf(int format)
{
    switch (format & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT:
        return DT_RIGHT;
    case LVCFMT_CENTER:
        return DT_CENTER;
    default:
        return DT_LEFT;
    }
}

// The structure belongs to the caller, so colours the parent changes in it are available after the
// call. An index of -1 stands for the whole control and is sent as item 0.
LRESULT CustomDraw(HWND hwnd, NMLVCUSTOMDRAW& cd, DWORD stage, HDC dc, const RECT& rect, int index, int subItem,
                   UINT itemState, LPARAM param)
{
    cd.nmcd.dwDrawStage = stage;
    cd.nmcd.hdc = dc;
    cd.nmcd.rc = rect;
    cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(index < 0 ? 0 : index);
    cd.nmcd.uItemState = itemState;
    cd.nmcd.lItemlParam = param;
    cd.iSubItem = subItem;
    return SendNotify(hwnd, NM_CUSTOMDRAW, &cd.nmcd.hdr);
}

// Draws directly from the real columns and is called only when the header is shown. Running x
// continues over columns scrolled out of view, which are skipped without being drawn.
void PaintHeader(HWND hwnd, const ListState& s, HDC dc)
{
    RECT client = ClientRect(hwnd);
    int height = HeaderHeight(hwnd, s);
    int x = -s.scrollX;
    for (size_t c = 0; c < s.columns.size(); ++c) {
        const Column& column = s.columns[c];
        RECT r{x, 0, x + column.width, height};
        x += column.width;
        if (r.right <= 0 || r.left >= client.right || column.width <= 0)
            continue;
        RECT text{r.left + kCellPadding, r.top, r.right - kCellPadding, r.bottom};
        StylePainter::PaintHeaderItem(dc, r, {}, DT_LEFT, static_cast<int>(c) == s.pressedColumn);
        int oldMode = SetBkMode(dc, TRANSPARENT);
        COLORREF old = SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        DrawTextW(dc, column.text.c_str(), static_cast<int>(column.text.size()), &text,
                  AlignmentOf(column.format) | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        SetTextColor(dc, old);
        SetBkMode(dc, oldMode);
    }
    // Fills the strip to the right of the last column, so the header always reaches the window's
    // edge.
    if (x < client.right) {
        RECT rest{std::max(0, x), 0, client.right, height};
        StylePainter::PaintHeaderItem(dc, rest, {}, DT_LEFT, false);
    }
}

void PaintCell(HWND hwnd, ListState& s, HDC dc, int index, const Column& column, const RECT& cell, bool first,
               bool highlighted, bool active, COLORREF textColor)
{
    ListItem& item = s.items[static_cast<size_t>(index)];
    RECT textArea = cell;
    if (first) {
        FirstCellLayout l = LayoutFirstCell(s, item, cell);
        if (!IsRectEmpty(&l.checkBox)) {
            StylePainter::CheckLook look;
            look.state = IsChecked(item) ? BST_CHECKED : BST_UNCHECKED;
            look.disabled = !IsWindowEnabled(hwnd);
            StylePainter::PaintCheckBox(dc, l.checkBox, look);
        }
        if (!IsRectEmpty(&l.image))
            ImageList_Draw(s.smallImages, item.image, dc, l.image.left, l.image.top, ILD_TRANSPARENT);
        textArea = l.label;
        // Without full-row selection the highlight covers just the text and its padding, cut off
        // at the end of the cell. With it, PaintRow has already painted the highlight under the
        // whole row.
        if (highlighted && !(s.exStyle & LVS_EX_FULLROWSELECT)) {
            std::u16string text = CellText(hwnd, s, index, column.subItem);
            RECT label = l.label;
            label.right = std::min(static_cast<int>(label.right),
                                   static_cast<int>(label.left) + TextWidth(dc, text) + 2 * kCellPadding);
            StylePainter::PaintItemHighlight(dc, label, active);
        }
    }
    std::u16string text = CellText(hwnd, s, index, column.subItem);
    // Fetching a callback text may have run parent code that destroyed the window.
    if (!IsWindow(hwnd) || text.empty())
        return;
    RECT r{textArea.left + kCellPadding, textArea.top, textArea.right - kCellPadding, textArea.bottom};
    COLORREF old = SetTextColor(dc, textColor);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
              AlignmentOf(first ? LVCFMT_LEFT : column.format) | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX |
                  DT_END_ELLIPSIS);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, old);
}

void PaintRow(HWND hwnd, ListState& s, HDC dc, const std::vector<Column>& columns, int index, bool notifyItems)
{
    const ListItem& item = s.items[static_cast<size_t>(index)];
    // A selection is drawn only while the control has the focus, unless LVS_SHOWSELALWAYS is set;
    // the item's state bit is unaffected.
    bool selected = (item.state & LVIS_SELECTED) && (s.focused || (ControlStyle(hwnd) & LVS_SHOWSELALWAYS));
    bool fullRow = (s.exStyle & LVS_EX_FULLROWSELECT) || !IsReport(hwnd);
    RECT row = CellRect(hwnd, s, columns, index, 0);
    row.right = row.left + TotalWidth(columns);
    UINT itemState = (selected ? CDIS_SELECTED : 0u) | ((item.state & LVIS_FOCUSED) && s.focused ? CDIS_FOCUS : 0u);
    // Copied now, together with the selection and focus flags above, because the notifications
    // below may change or remove the item.
    LPARAM param = item.param;
    NMLVCUSTOMDRAW cd;
    cd.clrText = s.textColor != CLR_NONE ? s.textColor : GetSysColor(COLOR_WINDOWTEXT);
    cd.clrTextBk = s.textBackground;
    LRESULT itemAnswer = CDRF_DODEFAULT;
    if (notifyItems) {
        itemAnswer = CustomDraw(hwnd, cd, CDDS_ITEMPREPAINT, dc, row, index, 0, itemState, param);
        // CDRF_SKIPDEFAULT means the parent has drawn the row itself: cells, grid lines, focus
        // mark and the closing notification are all left out.
        if (!IsWindow(hwnd) || !ValidIndex(s, index) || (itemAnswer & CDRF_SKIPDEFAULT))
            return;
    }
    if (selected && fullRow)
        StylePainter::PaintItemHighlight(dc, row, s.focused);
    for (size_t c = 0; c < columns.size() && IsWindow(hwnd) && ValidIndex(s, index); ++c) {
        RECT cell = CellRect(hwnd, s, columns, index, c);
        if (cell.right <= 0 || columns[c].width <= 0)
            continue;
        // The highlight's text colour is used only in cells that lie on the highlight: all of them
        // in a full-row list, otherwise just the first.
        COLORREF textColor =
            selected && (fullRow || c == 0) ? StylePainter::ItemTextColor(true, s.focused) : cd.clrText;
        if (notifyItems && (itemAnswer & CDRF_NOTIFYSUBITEMDRAW)) {
            // A copy for each cell, so colours set for one sub-item do not carry over to the next,
            // while colours set for the whole item reach all of them.
            NMLVCUSTOMDRAW sub = cd;
            LRESULT answer = CustomDraw(hwnd, sub, CDDS_ITEMPREPAINT | CDDS_SUBITEM, dc, cell, index,
                                        columns[c].subItem, itemState, param);
            if (!IsWindow(hwnd) || !ValidIndex(s, index))
                return;
            if (answer & CDRF_SKIPDEFAULT)
                continue;
            // Colours from the parent apply to unselected rows only, so they never replace those
            // of the highlight.
            if (!selected)
                textColor = sub.clrText;
            if (sub.clrTextBk != CLR_NONE && sub.clrTextBk != CLR_DEFAULT && !selected) {
                HBRUSH b = CreateSolidBrush(sub.clrTextBk);
                FillRect(dc, &cell, b);
                DeleteObject(b);
            }
        }
        PaintCell(hwnd, s, dc, index, columns[c], cell, c == 0, selected, s.focused, textColor);
    }
    if (!IsWindow(hwnd) || !ValidIndex(s, index))
        return;
    if (s.exStyle & LVS_EX_GRIDLINES) {
        StylePainter::PaintGridLine(dc, row.left, row.bottom - 1, row.right, row.bottom - 1);
        int x = row.left;
        for (const Column& c : columns) {
            x += c.width;
            StylePainter::PaintGridLine(dc, x - 1, row.top, x - 1, row.bottom);
        }
    }
    // Reads the state from the list again, since a notification during painting may have moved the
    // focus.
    if ((s.items[static_cast<size_t>(index)].state & LVIS_FOCUSED) && s.focused) {
        RECT focus = row;
        if (!fullRow) {
            RECT first = CellRect(hwnd, s, columns, index, 0);
            focus = LayoutFirstCell(s, s.items[static_cast<size_t>(index)], first).label;
        }
        StylePainter::PaintFocusRect(dc, focus);
    }
    if (notifyItems && (itemAnswer & CDRF_NOTIFYPOSTPAINT))
        CustomDraw(hwnd, cd, CDDS_ITEMPOSTPAINT, dc, row, index, 0, itemState, param);
}

void Paint(HWND hwnd, ListState& s)
{
    // Draws the bars postponed by ContentChanged. It comes before the client rectangle is read,
    // because showing or hiding a scroll bar can change the client area.
    if (s.barsToDraw) {
        s.barsToDraw = false;
        UpdateScrollBars(hwnd, s);
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client = ClientRect(hwnd);
    HBRUSH background = CreateSolidBrush(s.background != CLR_NONE ? s.background : GetSysColor(COLOR_WINDOW));
    FillRect(dc, &client, background);
    DeleteObject(background);
    SelectObject(dc, ControlFont(s.font));
    NMLVCUSTOMDRAW cd;
    // The answer decides the rest of the paint: skip everything beyond the background, ask for
    // each item, or ask for a closing notification.
    LRESULT answer = CustomDraw(hwnd, cd, CDDS_PREPAINT, dc, client, -1, 0, 0, 0);
    if (!IsWindow(hwnd)) {
        EndPaint(hwnd, &ps);
        return;
    }
    if (!(answer & CDRF_SKIPDEFAULT)) {
        std::vector<Column> columns = ShownColumns(hwnd, s);
        int height = RowHeight(s);
        int header = HeaderHeight(hwnd, s);
        // The rows are clipped below the header so a partly scrolled row never covers it.
        int saved = SaveDC(dc);
        IntersectClipRect(dc, 0, header, client.right, client.bottom);
        for (int index = s.topRow; ValidIndex(s, index) && IsWindow(hwnd); ++index) {
            // Compares the top of the row, so a last row that is only partly visible is still
            // drawn.
            if (header + (index - s.topRow) * height >= client.bottom)
                break;
            PaintRow(hwnd, s, dc, columns, index, (answer & CDRF_NOTIFYITEMDRAW) != 0);
        }
        // The clip has to go before the header is painted, as it excludes exactly that area.
        RestoreDC(dc, saved);
        // With the keyboard and no item to carry the mark, the mark is where the first row would
        // be, so a keyboard user sees where the focus went.
        if (IsWindow(hwnd) && s.focused && FocusedIndex(s) < 0)
            StylePainter::PaintFocusRect(dc, RECT{1, header + 1, client.right - 1, std::min(client.bottom - 1, header + height)});
        if (IsWindow(hwnd) && ShowsHeader(hwnd))
            PaintHeader(hwnd, s, dc);
        if (IsWindow(hwnd) && (answer & CDRF_NOTIFYPOSTPAINT))
            CustomDraw(hwnd, cd, CDDS_POSTPAINT, dc, client, -1, 0, 0, 0);
    }
    EndPaint(hwnd, &ps);
}

// ---- Items ----

bool StoreText(ListItem& item, int subItem, LPCWSTR text)
{
    if (subItem < 0 || static_cast<size_t>(subItem) >= kMaxColumns)
        return false;
    if (item.cells.size() <= static_cast<size_t>(subItem))
        item.cells.resize(static_cast<size_t>(subItem) + 1);
    Cell& cell = item.cells[static_cast<size_t>(subItem)];
    cell.callback = IsTextCallback(text);
    cell.text = TextFromPointer(text);
    return true;
}

// Returns the index the item really got, or -1. An index past the end appends, and a sorted list
// ignores the requested index altogether.
int InsertItem(HWND hwnd, ListState& s, const LVITEMW& in)
{
    if (in.iSubItem != 0 || s.items.size() >= kMaxItems || in.iItem < 0)
        return -1;
    ListItem item;
    // Stored even when no text is given, so an inserted item always has its cell 0.
    StoreText(item, 0, (in.mask & LVIF_TEXT) ? in.pszText : nullptr);
    if (in.mask & LVIF_IMAGE)
        item.image = in.iImage;
    if (in.mask & LVIF_PARAM)
        item.param = in.lParam;
    if (in.mask & LVIF_INDENT)
        item.indent = std::max(0, in.iIndent);
    if (in.mask & LVIF_STATE)
        item.state = in.state & in.stateMask;
    // Gives a new item an empty check box unless the caller chose a state image.
    if ((s.exStyle & LVS_EX_CHECKBOXES) && !(item.state & LVIS_STATEIMAGEMASK))
        item.state |= INDEXTOSTATEIMAGEMASK(kUncheckedImage);
    size_t index = std::min(static_cast<size_t>(in.iItem), s.items.size());
    DWORD style = ControlStyle(hwnd);
    if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
        bool descending = (style & LVS_SORTDESCENDING) != 0;
        // The conditional yields a temporary string that this reference keeps alive to the end of
        // the block, so the key stays usable after item is moved only because it is not read past
        // the search.
        const std::u16string& key = item.cells.empty() ? std::u16string() : item.cells[0].text;
        index = 0;
        while (index < s.items.size()) {
            const ListItem& other = s.items[index];
            int c = CompareTextNoCase(key, other.cells.empty() ? std::u16string() : other.cells[0].text);
            // Stops at the first strictly greater item (or smaller, when descending), so equal
            // texts keep their order of insertion. Adding "b" to a, b, c compares with all three
            // and stops at c, giving index 2.
            if (descending ? c > 0 : c < 0)
                break;
            ++index;
        }
    }
    // The focus may be on one item only. It is taken from the others directly here, without change
    // notifications.
    if ((item.state & LVIS_FOCUSED))
        for (ListItem& other : s.items)
            other.state &= ~LVIS_FOCUSED;
    s.items.insert(s.items.begin() + static_cast<long>(index), std::move(item));
    // Items from the insertion point on move down by one: a mark at 4 becomes 5 after an insert at
    // 2. An unset mark of -1 never satisfies the test.
    if (s.selectionMark >= static_cast<int>(index))
        ++s.selectionMark;
    ContentChanged(hwnd, s);
    // Sent once the item is in place, so the parent can already query it by this index.
    NotifyItem(hwnd, LVN_INSERTITEM, static_cast<int>(index), 0, 0, 0, 0, s.items[index].param);
    return static_cast<int>(index);
}

// For a sub-item only the text is used. Text and indent are stored without asking the parent;
// image and parameter share one pair of notifications, and the state has its own pair from
// SetState.
bool SetItem(HWND hwnd, ListState& s, const LVITEMW& in)
{
    if (!ValidIndex(s, in.iItem) || in.iSubItem < 0)
        return false;
    ListItem& item = s.items[static_cast<size_t>(in.iItem)];
    if ((in.mask & LVIF_TEXT) && !StoreText(item, in.iSubItem, in.pszText))
        return false;
    if (in.iSubItem == 0) {
        UINT changed = 0;
        if ((in.mask & LVIF_IMAGE) && in.iImage != item.image)
            changed |= LVIF_IMAGE;
        if ((in.mask & LVIF_PARAM) && in.lParam != item.param)
            changed |= LVIF_PARAM;
        if (in.mask & LVIF_INDENT)
            item.indent = std::max(0, in.iIndent);
        if (changed) {
            if (NotifyItem(hwnd, LVN_ITEMCHANGING, in.iItem, 0, changed, item.state, item.state, item.param) ||
                !IsWindow(hwnd) || !ValidIndex(s, in.iItem))
                return false;
            // Looked up again, because the parent may have inserted items while answering, and a
            // reallocated vector would leave the earlier reference pointing at freed storage.
            ListItem& target = s.items[static_cast<size_t>(in.iItem)];
            if (changed & LVIF_IMAGE)
                target.image = in.iImage;
            if (changed & LVIF_PARAM)
                target.param = in.lParam;
            NotifyItem(hwnd, LVN_ITEMCHANGED, in.iItem, 0, changed, target.state, target.state, target.param);
            if (!IsWindow(hwnd) || !ValidIndex(s, in.iItem))
                return false;
        }
        if ((in.mask & LVIF_STATE) && !SetState(hwnd, s, in.iItem, in.state, in.stateMask))
            return false;
    }
    Redraw(hwnd);
    return true;
}

// Writes only the fields named in the mask. Image, parameter, state and indent belong to the whole
// item, so they are the same for each sub-item.
bool GetItem(HWND hwnd, ListState& s, LVITEMW& out)
{
    if (!ValidIndex(s, out.iItem) || out.iSubItem < 0)
        return false;
    const ListItem& item = s.items[static_cast<size_t>(out.iItem)];
    if (out.mask & LVIF_TEXT)
        CopyTextOut(CellText(hwnd, s, out.iItem, out.iSubItem), out.pszText, out.cchTextMax);
    if (!ValidIndex(s, out.iItem))
        return false;
    if (out.mask & LVIF_IMAGE)
        out.iImage = item.image;
    if (out.mask & LVIF_PARAM)
        out.lParam = item.param;
    if (out.mask & LVIF_STATE)
        out.state = item.state & out.stateMask;
    if (out.mask & LVIF_INDENT)
        out.iIndent = item.indent;
    return true;
}

// Takes the item out and corrects the indexes kept in the state, but neither updates the scroll
// bars nor redraws. That is left to the caller, since DeleteAll also runs while the window is
// being destroyed. With notify false the index must be valid.
void RemoveItem(HWND hwnd, ListState& s, int index, bool notify)
{
    if (notify) {
        // Sent before the erase, so the parent can still read the item and release what its
        // parameter refers to.
        NotifyItem(hwnd, LVN_DELETEITEM, index, 0, 0, 0, 0, s.items[static_cast<size_t>(index)].param);
        if (!IsWindow(hwnd) || !ValidIndex(s, index))
            return;
    }
    s.items.erase(s.items.begin() + index);
    if (s.selectionMark == index)
        s.selectionMark = -1;
    else if (s.selectionMark > index)
        --s.selectionMark;
    if (s.dragCandidate == index)
        s.dragCandidate = -1;
    else if (s.dragCandidate > index)
        --s.dragCandidate;
}

// An empty list sends nothing at all. A nonzero answer to LVN_DELETEALLITEMS turns off the
// notifications for the single items.
void DeleteAll(HWND hwnd, ListState& s)
{
    if (s.items.empty())
        return;
    bool perItem = !NotifyItem(hwnd, LVN_DELETEALLITEMS, -1, 0, 0, 0, 0, 0);
    // Removes from the end, so no remaining items have to be moved. The size is read afresh each
    // time because the parent may delete items itself.
    while (!s.items.empty() && IsWindow(hwnd))
        RemoveItem(hwnd, s, static_cast<int>(s.items.size()) - 1, perItem);
    s.topRow = 0;
    s.selectionMark = -1;
}

// Measures each item's text, which for callback texts means one notification per item; on a long
// list this is the expensive way to set a width.
int AutoWidth(HWND hwnd, ListState& s, size_t column, bool useHeader)
{
    MeasuringDC dc(ControlFont(s.font));
    int width = useHeader ? TextWidth(dc, s.columns[column].text) + 2 * kCellPadding : 0;
    int extra = 0;
    if (column == 0) {
        ListItem empty;
        // Laying out an empty item at 0 gives the space before the label. With check boxes and
        // images 16 wide that is 2 + 13 + 2 + 16 = 33.
        extra = LayoutFirstCell(s, empty, RECT{0, 0, 0, 0}).label.left;
    }
    for (size_t i = 0; i < s.items.size(); ++i)
        width =
            std::max(width, extra + TextWidth(dc, CellText(hwnd, s, static_cast<int>(i), s.columns[column].subItem)) +
                                2 * kCellPadding);
    return width;
}

void SetColumnWidth(HWND hwnd, ListState& s, size_t column, int width)
{
    // These two constants are negative, so they have to be recognised before the clamp turns the
    // width into a valid one.
    if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
        bool header = width == LVSCW_AUTOSIZE_USEHEADER;
        width = AutoWidth(hwnd, s, column, header);
        if (header && column + 1 == s.columns.size()) {
            // The last column takes what is left of the control's width.
            int others = 0;
            for (size_t c = 0; c + 1 < s.columns.size(); ++c)
                others += s.columns[c].width;
            // In a control 400 wide whose other columns take 250, the last one becomes at least
            // 150.
            width = std::max(width, static_cast<int>(ClientRect(hwnd).right) - others);
        }
    }
    width = std::clamp(width, kMinColumnWidth, kMaxColumnWidth);
    // An unchanged width causes no repaint, which matters while a border is being dragged.
    if (s.columns[column].width == width)
        return;
    s.columns[column].width = width;
    ContentChanged(hwnd, s);
}

void CopyColumnOut(const Column& c, LVCOLUMNW& out)
{
    if (out.mask & LVCF_FMT)
        out.fmt = c.format;
    if (out.mask & LVCF_WIDTH)
        out.cx = c.width;
    if (out.mask & LVCF_TEXT)
        CopyTextOut(c.text, out.pszText, out.cchTextMax);
    if (out.mask & LVCF_SUBITEM)
        out.iSubItem = c.subItem;
    if (out.mask & LVCF_IMAGE)
        out.iImage = c.image;
}

// Fields not named in the mask keep their values, so the same function serves a new column, with
// its defaults, and an existing one.
void CopyColumnIn(Column& c, const LVCOLUMNW& in)
{
    if (in.mask & LVCF_FMT)
        c.format = in.fmt;
    if (in.mask & LVCF_WIDTH)
        c.width = std::clamp(in.cx, kMinColumnWidth, kMaxColumnWidth);
    if (in.mask & LVCF_TEXT)
        c.text = TextFromPointer(in.pszText);
    // The same bound as in StoreText, so each column refers to a cell number that can be stored.
    if (in.mask & LVCF_SUBITEM)
        c.subItem = std::clamp(in.iSubItem, 0, static_cast<int>(kMaxColumns) - 1);
    if (in.mask & LVCF_IMAGE)
        c.image = in.iImage;
}

// Sorts a list of indexes and moves the items only afterwards. The comparison therefore sees the
// original positions throughout. Equal items keep their order, and less must be a consistent
// strict ordering, as std::stable_sort requires.
template <typename Less> void Reorder(HWND hwnd, ListState& s, Less less)
{
    std::vector<size_t> order(s.items.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), less);
    std::vector<ListItem> sorted;
    sorted.reserve(s.items.size());
    int mark = -1;
    for (size_t i = 0; i < order.size(); ++i) {
        // Lets the mark follow its item: with the new order 2, 0, 1 a mark at 0 becomes 1.
        if (static_cast<int>(order[i]) == s.selectionMark)
            mark = static_cast<int>(i);
        sorted.push_back(std::move(s.items[order[i]]));
    }
    s.items = std::move(sorted);
    s.selectionMark = mark;
    Redraw(hwnd);
}

// Searches from the item after start, or from the beginning for a negative start. A search by
// parameter ignores any text; text compares without regard to case, and LVFI_PARTIAL accepts a
// matching beginning.
int FindItem(HWND hwnd, ListState& s, int start, const LVFINDINFOW& info)
{
    int count = static_cast<int>(s.items.size());
    if (count == 0)
        return -1;
    int first = start < 0 ? 0 : start + 1;
    // With wrapping each item is visited once and start itself comes last: five items and start 3
    // give 4, 0, 1, 2, 3. Without it only index 4 is tried.
    int steps = (info.flags & LVFI_WRAP) ? count : count - first;
    for (int k = 0; k < steps; ++k) {
        int i = (first + k) % count;
        if (info.flags & LVFI_PARAM) {
            if (s.items[static_cast<size_t>(i)].param == info.lParam)
                return i;
            continue;
        }
        if (!(info.flags & (LVFI_STRING | LVFI_PARTIAL)) || !info.psz)
            continue;
        std::u16string text = CellText(hwnd, s, i, 0);
        std::u16string_view wanted(info.psz);
        if (info.flags & LVFI_PARTIAL) {
            if (text.size() >= wanted.size() &&
                CompareTextNoCase(std::u16string_view(text).substr(0, wanted.size()), wanted) == 0)
                return i;
        } else if (CompareTextNoCase(text, wanted) == 0) {
            return i;
        }
    }
    return -1;
}

// The start item is never returned, so passing each result back in walks through all matches. All
// requested flags must be set on an item, and with none requested the neighbouring item matches.
int NextItem(const ListState& s, int start, UINT flags)
{
    int count = static_cast<int>(s.items.size());
    UINT wanted = flags & (LVNI_SELECTED | LVNI_FOCUSED);
    if (flags & LVNI_ABOVE) {
        // A start of -1 means the end of the list when searching upwards, and the beginning when
        // searching downwards.
        for (int i = (start < 0 ? count : start) - 1; i >= 0; --i)
            if ((s.items[static_cast<size_t>(i)].state & wanted) == wanted)
                return i;
        return -1;
    }
    for (int i = start + 1; i < count; ++i)
        if (i >= 0 && (s.items[static_cast<size_t>(i)].state & wanted) == wanted)
            return i;
    return -1;
}

bool ItemRect(HWND hwnd, ListState& s, int index, int subItem, int code, RECT& out)
{
    if (!ValidIndex(s, index))
        return false;
    std::vector<Column> columns = ShownColumns(hwnd, s);
    size_t column = 0;
    if (subItem > 0) {
        // The sub-item number is translated to the column that shows it; if no column does, there
        // is no rectangle to report.
        auto it = std::find_if(columns.begin(), columns.end(), [&](const Column& c) { return c.subItem == subItem; });
        if (it == columns.end())
            return false;
        column = static_cast<size_t>(it - columns.begin());
    }
    RECT cell = CellRect(hwnd, s, columns, index, column);
    // The bounds of an item as a whole span all columns, while those of a sub-item are just its
    // cell.
    if (subItem == 0 && code == LVIR_BOUNDS && columns.size() > 0) {
        cell.right = cell.left + TotalWidth(columns);
    }
    if (column == 0) {
        FirstCellLayout l =
            LayoutFirstCell(s, s.items[static_cast<size_t>(index)], CellRect(hwnd, s, columns, index, 0));
        if (code == LVIR_ICON) {
            // Without an image the result is an empty rectangle at the place where the label
            // starts.
            cell = IsRectEmpty(&l.image) ? RECT{l.label.left, cell.top, l.label.left, cell.bottom} : l.image;
        } else if (code == LVIR_LABEL) {
            cell = l.label;
        } else if (code == LVIR_SELECTBOUNDS && !(s.exStyle & LVS_EX_FULLROWSELECT)) {
            cell.right = l.label.right;
        }
    }
    out = cell;
    return true;
}

// ---- Mouse and keys ----

void OnButtonDown(HWND hwnd, ListState& s, POINT p, bool right, bool doubleClick)
{
    // Moving the focus notifies the parent, so the window may be gone when this returns.
    SetFocus(hwnd);
    if (!IsWindow(hwnd))
        return;
    if (p.y < HeaderHeight(hwnd, s)) {
        if (right || doubleClick)
            return;
        // Borders are tested before columns, because the grip area lies inside the columns on both
        // sides of a border.
        int divider = DividerAt(s, p.x);
        if (divider >= 0) {
            s.resizingColumn = divider;
            s.resizeStartX = p.x;
            s.resizeStartWidth = s.columns[static_cast<size_t>(divider)].width;
        } else if (!(ControlStyle(hwnd) & LVS_NOSORTHEADER)) {
            s.pressedColumn = ColumnAtX(s, s.columns, p.x, nullptr);
            Redraw(hwnd);
        }
        // The capture makes the release arrive here even when the pointer has left the window by
        // then.
        SetCapture(hwnd);
        return;
    }
    UINT flags = 0;
    int sub = 0;
    int index = HitTest(hwnd, s, p, &flags, &sub);
    s.clickPending = true;
    if (doubleClick) {
        s.clickPending = false;
        // Sent with index -1 as well when the double click hits no item; LVN_ITEMACTIVATE needs an
        // item and the left button.
        NotifyActivate(hwnd, right ? NM_RDBLCLK : NM_DBLCLK, index, sub, p);
        if (!right && index >= 0 && IsWindow(hwnd))
            NotifyActivate(hwnd, LVN_ITEMACTIVATE, index, sub, p);
        return;
    }
    if (index < 0) {
        // A left press on empty space clears the selection, unless Control is held.
        if (!right && !KeyIsDown(VK_CONTROL))
            SelectOnly(hwnd, s, -1, -1, -1);
        return;
    }
    if (flags & LVHT_ONITEMSTATEICON && !right) {
        // A press on the check box toggles it without touching the selection and cannot start a
        // drag. The click is still reported on release.
        SetChecked(hwnd, s, index, !IsChecked(s.items[static_cast<size_t>(index)]));
        return;
    }
    bool selected = (s.items[static_cast<size_t>(index)].state & LVIS_SELECTED) != 0;
    // A right press on an item that is already selected keeps a multiple selection intact, so a
    // menu opened on release can act on all of it.
    if (!right || !selected)
        ClickSelect(hwnd, s, index);
    if (!right && IsWindow(hwnd)) {
        s.dragCandidate = index;
        s.pressPoint = p;
        SetCapture(hwnd);
    }
}

void OnButtonUp(HWND hwnd, ListState& s, POINT p, bool right)
{
    if (!right && s.resizingColumn >= 0) {
        s.resizingColumn = -1;
        ReleaseCapture();
        return;
    }
    if (!right && s.pressedColumn >= 0) {
        // Kept in a local because the field is cleared before the comparison, and ReleaseCapture
        // brings WM_CAPTURECHANGED, which clears it too.
        int column = s.pressedColumn;
        s.pressedColumn = -1;
        Redraw(hwnd);
        ReleaseCapture();
        // The click counts only if the button comes up over the header column it went down on, so
        // moving away cancels it.
        if (p.y < HeaderHeight(hwnd, s) && ColumnAtX(s, s.columns, p.x, nullptr) == column && IsWindow(hwnd))
            NotifyItem(hwnd, LVN_COLUMNCLICK, -1, column, 0, 0, 0, 0);
        return;
    }
    s.dragCandidate = -1;
    // Right presses take no capture, so it is released only if this window holds it.
    if (GetCapture() == hwnd)
        ReleaseCapture();
    if (!s.clickPending || !IsWindow(hwnd))
        return;
    s.clickPending = false;
    int sub = 0;
    // Tests the point of release, so the reported item may differ from the one pressed, or be -1.
    int index = HitTest(hwnd, s, p, nullptr, &sub);
    LRESULT handled = NotifyActivate(hwnd, right ? NM_RCLICK : NM_CLICK, index, sub, p);
    // An unanswered right click becomes a context-menu request (as it would by default).
    if (right && !handled && IsWindow(hwnd))
        if (HWND parent = GetParent(hwnd)) {
            POINT screen = p;
            ClientToScreen(hwnd, &screen);
            SendMessageW(parent, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), LParamFromPoint(screen));
        }
}

void OnMouseMove(HWND hwnd, ListState& s, POINT p)
{
    // The column may have been deleted during the drag, hence the check against the current count.
    if (s.resizingColumn >= 0 && static_cast<size_t>(s.resizingColumn) < s.columns.size()) {
        // Computed from the width and position at the start of the drag, so rounding or limits do
        // not add up: a width of 100 grabbed at x = 98 and moved to 118 becomes 120.
        SetColumnWidth(hwnd, s, static_cast<size_t>(s.resizingColumn), s.resizeStartWidth + p.x - s.resizeStartX);
        return;
    }
    if (s.dragCandidate >= 0 && GetCapture() == hwnd &&
        (std::abs(p.x - s.pressPoint.x) > kDragThreshold || std::abs(p.y - s.pressPoint.y) > kDragThreshold)) {
        // Copied and cleared before ReleaseCapture, whose WM_CAPTURECHANGED resets the field.
        // Clearing it also limits a press to one LVN_BEGINDRAG, and clearing clickPending stops
        // the release from counting as a click.
        int index = s.dragCandidate;
        s.dragCandidate = -1;
        s.clickPending = false;
        ReleaseCapture();
        if (IsWindow(hwnd) && ValidIndex(s, index))
            NotifyItem(hwnd, LVN_BEGINDRAG, index, 0, 0, 0, 0, s.items[static_cast<size_t>(index)].param, s.pressPoint);
    }
}

void OnKey(HWND hwnd, ListState& s, int key)
{
    NMLVKEYDOWN nm;
    nm.wVKey = static_cast<WORD>(key);
    // The parent hears of each key first, even in an empty list. Focus and count are read after
    // this, as it may change the items.
    SendNotify(hwnd, LVN_KEYDOWN, &nm.hdr);
    if (!IsWindow(hwnd) || s.items.empty())
        return;
    int focus = FocusedIndex(s);
    int count = static_cast<int>(s.items.size());
    int page = PageRows(hwnd, s);
    int target = -1;
    switch (key) {
    case VK_UP:
        target = focus < 0 ? 0 : focus - 1;
        break;
    case VK_DOWN:
        target = focus + 1;
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = count - 1;
        break;
    case VK_PRIOR:
        // Paging moves one row less than a page: with 8 rows and the focus on 10, page up goes to
        // 3 and page down to 17. Results outside the list are cut off by the clamp after the
        // switch.
        target = focus - page + 1;
        break;
    case VK_NEXT:
        target = focus + page - 1;
        break;
    case VK_SPACE:
        if (focus < 0)
            return;
        if (s.exStyle & LVS_EX_CHECKBOXES)
            SetChecked(hwnd, s, focus, !IsChecked(s.items[static_cast<size_t>(focus)]));
        else
            ClickSelect(hwnd, s, focus);
        return;
    case VK_RETURN: {
        NMHDR hdr;
        SendNotify(hwnd, NM_RETURN, &hdr);
        if (focus >= 0 && IsWindow(hwnd))
            NotifyActivate(hwnd, LVN_ITEMACTIVATE, focus, 0, POINT{});
        return;
    }
    case 'A':
        if (KeyIsDown(VK_CONTROL) && !(ControlStyle(hwnd) & LVS_SINGLESEL))
            for (int i = 0; i < count && IsWindow(hwnd) && ValidIndex(s, i); ++i)
                SetState(hwnd, s, i, LVIS_SELECTED, LVIS_SELECTED);
        return;
    default:
        return;
    }
    // The list is known not to be empty here, so the upper bound is at least 0 and the clamp is
    // well defined.
    target = std::clamp(target, 0, count - 1);
    if (KeyIsDown(VK_CONTROL) && !(ControlStyle(hwnd) & LVS_SINGLESEL)) {
        // Control with a movement key moves the focus alone. The selection and the mark stay, and
        // Control with Space can then toggle the focused item when the list has no check boxes.
        SetState(hwnd, s, target, LVIS_FOCUSED, LVIS_FOCUSED);
        EnsureVisible(hwnd, s, target);
        return;
    }
    ClickSelect(hwnd, s, target);
}

LRESULT OnScroll(HWND hwnd, ListState& s, bool vertical, WPARAM wParam)
{
    int line = vertical ? 1 : RowHeight(s);
    int page = vertical ? PageRows(hwnd, s) : static_cast<int>(ClientRect(hwnd).right);
    // A reference, so the assignment at the end changes topRow or scrollX directly. Vertical steps
    // are counted in rows, horizontal ones in pixels.
    int& position = vertical ? s.topRow : s.scrollX;
    int target = position;
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        target -= line;
        break;
    case SB_LINEDOWN:
        target += line;
        break;
    case SB_PAGEUP:
        target -= page;
        break;
    case SB_PAGEDOWN:
        target += page;
        break;
    case SB_TOP:
        target = 0;
        break;
    case SB_BOTTOM:
        // Larger than any row index or total width the limits allow. It relies on the clamp in
        // UpdateScrollBars to become the last position, such as 42 for 50 rows and a page of 8.
        target = 1 << 30;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO si;
        si.fMask = SIF_TRACKPOS;
        // The position in the message has only 16 bits and ends at 65535, while a list may hold a
        // million rows, so the full tracking position is preferred when available.
        target = GetScrollInfo(hwnd, vertical ? SB_VERT : SB_HORZ, &si) ? si.nTrackPos : HIWORD(wParam);
        break;
    }
    default:
        return 0;
    }
    if (target != position) {
        position = std::max(0, target);
        ContentChanged(hwnd, s);
    }
    return 0;
}

LRESULT ListProc(HWND hwnd, ListState& s, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
        // Gives the parent its delete notifications while the window still exists, so it can
        // release data attached to the items.
        DeleteAll(hwnd, s);
        return 0;
    case WM_PAINT:
        Paint(hwnd, s);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
        // Row and header heights follow the font, so page size and scroll ranges change with it.
        ContentChanged(hwnd, s);
        return 0;
    case WM_SIZE:
    case WM_STYLECHANGED:
        ContentChanged(hwnd, s);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        NotifyFocus(hwnd, s.focused);
        return 0;
    case WM_LBUTTONDOWN:
        OnButtonDown(hwnd, s, PointFromLParam(lParam), false, false);
        return 0;
    case WM_LBUTTONDBLCLK:
        OnButtonDown(hwnd, s, PointFromLParam(lParam), false, true);
        return 0;
    case WM_RBUTTONDOWN:
        OnButtonDown(hwnd, s, PointFromLParam(lParam), true, false);
        return 0;
    case WM_LBUTTONUP:
        OnButtonUp(hwnd, s, PointFromLParam(lParam), false);
        return 0;
    case WM_RBUTTONUP:
        OnButtonUp(hwnd, s, PointFromLParam(lParam), true);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(hwnd, s, PointFromLParam(lParam));
        return 0;
    case WM_CAPTURECHANGED:
        // Ends a drag, resize or header press when the capture goes away for whatever reason. It
        // also runs after the control's own ReleaseCapture, when the button handlers have already
        // copied what they need.
        s.dragCandidate = s.resizingColumn = -1;
        if (s.pressedColumn >= 0) {
            s.pressedColumn = -1;
            Redraw(hwnd);
        }
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(static_cast<uintptr_t>(lParam)) == HTCLIENT) {
            POINT p;
            GetCursorPos(&p);
            ScreenToClient(hwnd, &p);
            // The second test keeps the sizing cursor during a resize even if the pointer is no
            // longer near the border.
            if ((p.y < HeaderHeight(hwnd, s) && DividerAt(s, p.x) >= 0) || s.resizingColumn >= 0) {
                SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
                return TRUE;
            }
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_MOUSEWHEEL: {
        int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        // Turning the wheel away from the user gives a positive delta and scrolls up: 240 is two
        // notches, so six rows.
        int target = std::max(0, s.topRow - notches * kWheelRows);
        if (target != s.topRow) {
            s.topRow = target;
            ContentChanged(hwnd, s);
        }
        return 0;
    }
    case WM_VSCROLL:
    case WM_HSCROLL:
        return OnScroll(hwnd, s, message == WM_VSCROLL, wParam);
    case WM_KEYDOWN:
        OnKey(hwnd, s, static_cast<int>(wParam));
        return 0;

    case LVM_GETITEMCOUNT:
        return static_cast<LRESULT>(s.items.size());
    case LVM_SETITEMCOUNT:
        // Accepted without effect, since storage grows as items are inserted.
        return TRUE;
    case LVM_INSERTITEMW: {
        auto* in = reinterpret_cast<const LVITEMW*>(lParam);
        return in ? InsertItem(hwnd, s, *in) : -1;
    }
    case LVM_SETITEMW: {
        auto* in = reinterpret_cast<const LVITEMW*>(lParam);
        return in && SetItem(hwnd, s, *in) ? TRUE : FALSE;
    }
    case LVM_GETITEMW: {
        auto* out = reinterpret_cast<LVITEMW*>(lParam);
        return out && GetItem(hwnd, s, *out) ? TRUE : FALSE;
    }
    case LVM_SETITEMTEXTW: {
        auto* in = reinterpret_cast<const LVITEMW*>(lParam);
        // The item comes from wParam; the index inside the structure is not used. No change
        // notification is sent for text.
        if (!in || !ValidIndex(s, static_cast<long long>(wParam)) ||
            !StoreText(s.items[wParam], in->iSubItem, in->pszText))
            return FALSE;
        Redraw(hwnd);
        return TRUE;
    }
    case LVM_GETITEMTEXTW: {
        auto* out = reinterpret_cast<LVITEMW*>(lParam);
        if (!out || !ValidIndex(s, static_cast<long long>(wParam)))
            return 0;
        return CopyTextOut(CellText(hwnd, s, static_cast<int>(wParam), out->iSubItem), out->pszText, out->cchTextMax);
    }
    case LVM_SETITEMSTATE: {
        auto* in = reinterpret_cast<const LVITEMW*>(lParam);
        if (!in)
            return FALSE;
        if (static_cast<int>(wParam) == -1) {
            bool all = true;
            for (size_t i = 0; i < s.items.size() && IsWindow(hwnd); ++i)
                all = SetState(hwnd, s, static_cast<int>(i), in->state, in->stateMask) && all;
            return all ? TRUE : FALSE;
        }
        return SetState(hwnd, s, static_cast<int>(wParam), in->state, in->stateMask) ? TRUE : FALSE;
    }
    case LVM_GETITEMSTATE:
        return ValidIndex(s, static_cast<long long>(wParam))
                   ? static_cast<LRESULT>(s.items[wParam].state & static_cast<UINT>(lParam))
                   : 0;
    case LVM_GETNEXTITEM:
        return NextItem(s, static_cast<int>(wParam), static_cast<UINT>(lParam));
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(s.items.begin(), s.items.end(),
                             [](const ListItem& i) { return (i.state & LVIS_SELECTED) != 0; });
    case LVM_DELETEITEM: {
        if (!ValidIndex(s, static_cast<long long>(wParam)))
            return FALSE;
        RemoveItem(hwnd, s, static_cast<int>(wParam), true);
        if (IsWindow(hwnd))
            ContentChanged(hwnd, s);
        return TRUE;
    }
    case LVM_DELETEALLITEMS:
        DeleteAll(hwnd, s);
        if (IsWindow(hwnd))
            ContentChanged(hwnd, s);
        return TRUE;
    case LVM_INSERTCOLUMNW: {
        auto* in = reinterpret_cast<const LVCOLUMNW*>(lParam);
        if (!in || s.columns.size() >= kMaxColumns || static_cast<int>(wParam) < 0)
            return -1;
        size_t index = std::min<size_t>(wParam, s.columns.size());
        Column c;
        // The default when the caller names no sub-item; CopyColumnIn replaces it if LVCF_SUBITEM
        // is set.
        c.subItem = static_cast<int>(index);
        CopyColumnIn(c, *in);
        s.columns.insert(s.columns.begin() + static_cast<long>(index), c);
        ContentChanged(hwnd, s);
        return static_cast<LRESULT>(index);
    }
    case LVM_DELETECOLUMN:
        if (wParam >= s.columns.size())
            return FALSE;
        s.columns.erase(s.columns.begin() + static_cast<long>(wParam));
        ContentChanged(hwnd, s);
        return TRUE;
    case LVM_GETCOLUMNW: {
        auto* out = reinterpret_cast<LVCOLUMNW*>(lParam);
        if (!out || wParam >= s.columns.size())
            return FALSE;
        CopyColumnOut(s.columns[wParam], *out);
        return TRUE;
    }
    case LVM_SETCOLUMNW: {
        auto* in = reinterpret_cast<const LVCOLUMNW*>(lParam);
        if (!in || wParam >= s.columns.size())
            return FALSE;
        CopyColumnIn(s.columns[wParam], *in);
        ContentChanged(hwnd, s);
        return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
        if (!IsReport(hwnd))
            return ClientRect(hwnd).right;
        return wParam < s.columns.size() ? s.columns[wParam].width : 0;
    case LVM_SETCOLUMNWIDTH:
        if (wParam >= s.columns.size())
            return FALSE;
        // The cast to SHORT restores the sign, so 0xFFFF arrives as -1 and is recognised as
        // LVSCW_AUTOSIZE.
        SetColumnWidth(hwnd, s, wParam, static_cast<int>(static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lParam)))));
        return TRUE;
    case LVM_GETHEADER:
        return 0;
    case LVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        // On entry the left field holds the LVIR_ code for the wanted part. It is passed by value,
        // so the same structure can take the result.
        return r && ItemRect(hwnd, s, static_cast<int>(wParam), 0, r->left, *r) ? TRUE : FALSE;
    }
    case LVM_GETSUBITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        // Here the top field carries the sub-item number on entry, next to the code in left.
        return r && ItemRect(hwnd, s, static_cast<int>(wParam), r->top, r->left, *r) ? TRUE : FALSE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (!info)
            return -1;
        info->iItem = HitTest(hwnd, s, info->pt, &info->flags, &info->iSubItem);
        if (message == LVM_HITTEST)
            info->iSubItem = 0;
        return info->iItem;
    }
    case LVM_ENSUREVISIBLE:
        EnsureVisible(hwnd, s, static_cast<int>(wParam));
        return ValidIndex(s, static_cast<long long>(wParam));
    case LVM_SCROLL: {
        // The vertical amount comes in pixels and is cut to whole rows: 50 with rows of 20 scrolls
        // by 2. The horizontal amount is used as it is.
        int rows = static_cast<int>(lParam) / RowHeight(s);
        s.topRow = std::max(0, s.topRow + rows);
        s.scrollX = std::max(0, s.scrollX + static_cast<int>(wParam));
        ContentChanged(hwnd, s);
        return TRUE;
    }
    case LVM_GETTOPINDEX:
        return s.topRow;
    case LVM_GETCOUNTPERPAGE:
        return PageRows(hwnd, s);
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
        Redraw(hwnd);
        return TRUE;
    case LVM_SETIMAGELIST: {
        HIMAGELIST& slot = wParam == LVSIL_SMALL   ? s.smallImages
                           : wParam == LVSIL_STATE ? s.stateImages
                                                   : s.normalImages;
        // The previous list is handed back to the caller and is not destroyed here.
        HIMAGELIST previous = slot;
        slot = reinterpret_cast<HIMAGELIST>(lParam);
        ContentChanged(hwnd, s);
        return reinterpret_cast<LRESULT>(previous);
    }
    case LVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(wParam == LVSIL_SMALL   ? s.smallImages
                                         : wParam == LVSIL_STATE ? s.stateImages
                                                                 : s.normalImages);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        DWORD previous = s.exStyle;
        // A mask of 0 means that all bits are replaced. Otherwise bits outside the mask stay: 0x20
        // with mask and value 0x4 becomes 0x24.
        DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        s.exStyle = (s.exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
        // Items that existed before check boxes were turned on get an empty one. Those that
        // already have a state image keep it, so checks survive turning the style off and on
        // again.
        if ((s.exStyle & LVS_EX_CHECKBOXES) && !(previous & LVS_EX_CHECKBOXES))
            for (ListItem& item : s.items)
                if (!(item.state & LVIS_STATEIMAGEMASK))
                    item.state |= INDEXTOSTATEIMAGEMASK(kUncheckedImage);
        ContentChanged(hwnd, s);
        return static_cast<LRESULT>(previous);
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return static_cast<LRESULT>(s.exStyle);
    case LVM_SETBKCOLOR:
    case LVM_SETTEXTCOLOR:
    case LVM_SETTEXTBKCOLOR: {
        COLORREF& slot = message == LVM_SETBKCOLOR     ? s.background
                         : message == LVM_SETTEXTCOLOR ? s.textColor
                                                       : s.textBackground;
        slot = static_cast<COLORREF>(lParam);
        Redraw(hwnd);
        return TRUE;
    }
    case LVM_GETBKCOLOR:
        return static_cast<LRESULT>(s.background != CLR_NONE ? s.background : GetSysColor(COLOR_WINDOW));
    case LVM_GETTEXTCOLOR:
        return static_cast<LRESULT>(s.textColor != CLR_NONE ? s.textColor : GetSysColor(COLOR_WINDOWTEXT));
    case LVM_GETTEXTBKCOLOR:
        return static_cast<LRESULT>(s.textBackground);
    case LVM_SORTITEMS: {
        auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
        if (!compare)
            return FALSE;
        LPARAM sortParam = static_cast<LPARAM>(wParam);
        // The parameters are copied in the original order, matching the indexes that Reorder
        // passes to the comparison.
        std::vector<LPARAM> params;
        for (const ListItem& i : s.items)
            params.push_back(i.param);
        Reorder(hwnd, s, [&](size_t a, size_t b) { return compare(params[a], params[b], sortParam) < 0; });
        return TRUE;
    }
    case LVM_SORTITEMSEX: {
        auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
        if (!compare)
            return FALSE;
        LPARAM sortParam = static_cast<LPARAM>(wParam);
        // This variant hands the callback item indexes, which stay valid during the sort because
        // Reorder moves the items only when it is done.
        Reorder(hwnd, s, [&](size_t a, size_t b) {
            return compare(static_cast<LPARAM>(a), static_cast<LPARAM>(b), sortParam) < 0;
        });
        return TRUE;
    }
    case LVM_FINDITEMW: {
        auto* info = reinterpret_cast<const LVFINDINFOW*>(lParam);
        return info ? FindItem(hwnd, s, static_cast<int>(wParam), *info) : -1;
    }
    case LVM_GETSTRINGWIDTHW: {
        auto* text = reinterpret_cast<LPCWSTR>(lParam);
        if (!text)
            return 0;
        MeasuringDC dc(ControlFont(s.font));
        int width = TextWidth(dc, text);
        return width;
    }
    case LVM_GETSELECTIONMARK:
        return s.selectionMark;
    case LVM_SETSELECTIONMARK: {
        int previous = s.selectionMark;
        // An index without an item clears the mark, so a later Shift click acts as a plain one.
        s.selectionMark = ValidIndex(s, static_cast<int>(lParam)) ? static_cast<int>(lParam) : -1;
        return previous;
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

namespace winsys {

void RegisterListViewClass()
{
    // CS_DBLCLKS is needed for the window to receive WM_LBUTTONDBLCLK; without it a double click
    // would arrive as two ordinary presses and never activate an item.
    RegisterControlClass(WC_LISTVIEWW, StatefulControlProc<ListState, ListProc, kTraits>, CS_DBLCLKS | CS_GLOBALCLASS);
}

} // namespace winsys
