// "SysTreeView32": a tree of labelled items that the user expands, collapses and selects.
//
// Notifications go to the parent as WM_NOTIFY: TVN_SELCHANGINGW / TVN_SELCHANGEDW around every
// change of the selected item (a nonzero answer to the first keeps the old one), also when code
// selects with TVM_SELECTITEM; TVN_ITEMEXPANDINGW / TVN_ITEMEXPANDEDW around every expansion or
// collapse by the user, and around the first expansion by TVM_EXPAND (later ones by message are
// silent, as TVIS_EXPANDEDONCE records); TVN_DELETEITEMW for every item deleted, also when the
// control is destroyed; TVN_BEGINDRAGW when a press on an item turns into a drag; TVN_KEYDOWN,
// NM_CLICK, NM_DBLCLK, NM_RCLICK (the item under the pointer is drop-highlighted while it is
// sent), NM_RETURN, NM_SETFOCUS and NM_KILLFOCUS. Label editing is not offered.
//
// Item handles are never reused, so a handle of a deleted item is refused by every message.

#include "platform/window/ControlSupport.h"

#include "platform/window/Painting.h"
#include "platform/window/ScrollBarControl.h"
#include "platform/window/StylePainter.h"
#include "platform/window/WindowInternal.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

using namespace winsys;

namespace {

constexpr int kDefaultIndent = 19;
constexpr int kMaxIndent = 1000;
constexpr int kMaxItemHeight = 1000;
constexpr int kMinItemHeight = 18;
constexpr int kItemTextPadding = 2; // around a label's text
constexpr int kExpanderSize = 9;
constexpr int kCheckBoxSize = 13;
constexpr int kImageGap = 2; // after a check box or an image
constexpr int kWheelRows = 3;
constexpr int kDragThreshold = 4;
constexpr size_t kMaxItems = 1000000;
// Root items have depth 0, so the deepest item has depth 255. The limit also bounds the recursion
// in SortChildren.
constexpr int kMaxDepth = 256; // deeper inserts are refused, so drawing never recurses far
constexpr UINT kCheckedImage = 2; // state image of a checked check box (1: unchecked)

// One tree item. The record is owned by TreeState::items; parent, children and the row list refer
// to it by plain pointers, while programs outside see its handle alone.
struct Item {
    HTREEITEM handle = nullptr;
    Item* parent = nullptr; // null for root items
    std::vector<Item*> children;
    std::u16string text;
    // The text is then asked from the parent each time it is needed, through DisplayText, and is
    // not stored here.
    bool textCallback = false;
    int image = 0;
    int selectedImage = 0;
    int childrenFlag = 0; // cChildren: 0, 1 or I_CHILDRENCALLBACK
    // Tells an explicit cChildren of 0 from one that was never given. TVM_GETITEMW reports the
    // first as it stands and works out the second from the real children.
    bool childrenFlagSet = false;
    // TVIS_ bits as the messages use them, with the state image index in bits 12 to 15. The
    // selected bit is kept in step by Select and cannot be written through an item record.
    UINT state = 0;
    LPARAM param = 0;
    int depth = 0;
};

// Handles are unique across every tree of the process, so one tree never accepts another's.
std::atomic<uintptr_t> g_nextHandle{0x1000};

constexpr ControlTraits kTraits{
    .redrawOn = kRedrawOnEnable | kRedrawOnSize | kRedrawOnFocus, .keepsFont = true, .tracksFocus = true};

// The state of one tree. The map owns the items, and every other Item pointer here merely refers
// to them, so DeleteSubtree clears the caret, the drop highlight and the drag candidate before it
// frees an item they name. Scrolling is counted in rows: topRow is an index into the visible list,
// not a pixel offset.
struct TreeState : ControlBase {
    std::unordered_map<HTREEITEM, std::unique_ptr<Item>> items;
    std::vector<Item*> roots;
    Item* caret = nullptr;
    Item* dropHighlight = nullptr;
    int topRow = 0;
    int indent = kDefaultIndent;
    int itemHeight = 0; // 0: from the font
    HIMAGELIST images = nullptr;
    HIMAGELIST stateImages = nullptr;
    COLORREF background = CLR_NONE;
    COLORREF textColor = CLR_NONE;
    HFONT boldFont = nullptr;
    // A press that may turn into a drag.
    Item* dragCandidate = nullptr;
    POINT pressPoint;
    // Set by a button press and used up by the release, which then sends NM_CLICK. A double click
    // or a drag clears it in between, so their release is not reported as a click.
    bool clickPending = false;
    std::vector<Item*> visible; // the rows, top to bottom
    bool visibleDirty = true;
};

Item* Find(TreeState& s, HTREEITEM handle)
{
    auto it = s.items.find(handle);
    return it == s.items.end() ? nullptr : it->second.get();
}

std::vector<Item*>& SiblingsOf(TreeState& s, Item* item)
{
    return item->parent ? item->parent->children : s.roots;
}

bool IsExpanded(const Item* item)
{
    return (item->state & TVIS_EXPANDED) != 0;
}

// Flattens the expanded part of the tree into a list, where an index is a row number. A root A,
// expanded with children B and C, followed by a root D gives A, B, C, D. The list is kept until
// visibleDirty is set, because painting, scrolling, hit testing and the keyboard all ask for it.
const std::vector<Item*>& VisibleRows(TreeState& s)
{
    if (!s.visibleDirty)
        return s.visible;
    s.visible.clear();
    // Depth first without recursion: a stack of (sibling list, next index).
    std::vector<std::pair<const std::vector<Item*>*, size_t>> stack{{&s.roots, 0}};
    while (!stack.empty()) {
        auto& [list, next] = stack.back();
        if (next >= list->size()) {
            stack.pop_back();
            continue;
        }
        // The index is advanced before the push below. That push may move the stack's storage,
        // after which list and next would refer to freed memory.
        Item* item = (*list)[next++];
        s.visible.push_back(item);
        if (IsExpanded(item) && !item->children.empty())
            stack.push_back({&item->children, 0});
    }
    s.visibleDirty = false;
    return s.visible;
}

// Searches the rows from the top, so its cost grows with the number of visible rows. The answer is
// -1 for an item inside a collapsed branch.
int RowOf(TreeState& s, const Item* item)
{
    const auto& rows = VisibleRows(s);
    auto it = std::find(rows.begin(), rows.end(), item);
    return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

// A height set by the program wins; otherwise rows are tall enough for the font and the images, so
// an image 32 pixels high gives at least 34. The result is at least 1 in every case, which
// PageRows and HitTest need because they divide by it.
int ItemHeight(const TreeState& s)
{
    if (s.itemHeight > 0)
        return s.itemHeight;
    int imageWidth = 0, imageHeight = 0;
    if (s.images)
        ImageList_GetIconSize(s.images, &imageWidth, &imageHeight);
    return std::max({kMinItemHeight, FontLineHeight(s.font) + 2 * kItemTextPadding, imageHeight + 2});
}

// Counts whole rows only: 100 pixels at a height of 18 make 5, and the sixth row shows partly
// below them. It is at least 1, so that paging still moves in a very low control.
int PageRows(HWND hwnd, const TreeState& s)
{
    RECT r;
    GetClientRect(hwnd, &r);
    return std::max(1, static_cast<int>(r.bottom) / ItemHeight(s));
}

void UpdateScrollBar(HWND hwnd, TreeState& s)
{
    if (ControlStyle(hwnd) & TVS_NOSCROLL)
        return;
    int rows = static_cast<int>(VisibleRows(s).size());
    int page = PageRows(hwnd, s);
    // Pulls the view back when rows disappeared. With 30 rows and a page of 10 the last allowed
    // top row is 20, which leaves no empty space below the last item.
    s.topRow = std::clamp(s.topRow, 0, std::max(0, rows - page));
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    // The maximum is inclusive, so 30 rows make a range of 0 to 29.
    si.nMax = std::max(0, rows - 1);
    si.nPage = static_cast<UINT>(page);
    si.nPos = s.topRow;
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

// To be called after a change to what rows exist or how tall they are. The rows are marked stale
// first, because UpdateScrollBar counts them and would otherwise clamp against the old number.
void StructureChanged(HWND hwnd, TreeState& s)
{
    s.visibleDirty = true;
    UpdateScrollBar(hwnd, s);
    Redraw(hwnd);
}

void ScrollToRow(HWND hwnd, TreeState& s, int row)
{
    int rows = static_cast<int>(VisibleRows(s).size());
    // Callers pass whatever row they computed, including negative ones and ones past the end, and
    // rely on this clamp.
    int top = std::clamp(row, 0, std::max(0, rows - PageRows(hwnd, s)));
    if (top == s.topRow)
        return;
    s.topRow = top;
    UpdateScrollBar(hwnd, s);
    Redraw(hwnd);
}

bool HasChildren(HWND hwnd, TreeState& s, Item* item);

// ---- Layout of one row ----

struct RowLayout {
    RECT row{};
    RECT expander{}; // empty without a button
    RECT checkBox{}; // empty without check boxes
    RECT image{}; // empty without an image list
    RECT label{};
    int lineX = 0; // where the item's own connector line runs (the centre of its indent column)
};

std::u16string DisplayText(HWND hwnd, TreeState& s, Item* item);

// The number of indent columns to the left of the item's content. Without TVS_LINESATROOT a root
// item has none, and so has neither a button nor a line of its own.
int IndentColumns(HWND hwnd, const Item* item)
{
    return item->depth + ((ControlStyle(hwnd) & TVS_LINESATROOT) ? 1 : 0);
}

// Places the parts of one row from left to right, used alike for painting, hit testing and
// TVM_GETITEMRECT so that the three agree. At an indent of 19 an item with two columns starts its
// content at 38, its line runs at 38 - 9 = 29 and its button covers 25 to 34. This may send
// TVN_GETDISPINFOW to the parent, for the text or for the button.
RowLayout LayoutRow(HWND hwnd, TreeState& s, Item* item, int row, HDC measure)
{
    RowLayout l;
    RECT client;
    GetClientRect(hwnd, &client);
    int height = ItemHeight(s);
    int top = (row - s.topRow) * height;
    l.row = RECT{0, top, client.right, top + height};
    int x = IndentColumns(hwnd, item) * s.indent;
    l.lineX = x - s.indent / 2;
    DWORD style = ControlStyle(hwnd);
    if ((style & TVS_HASBUTTONS) && IndentColumns(hwnd, item) > 0 && HasChildren(hwnd, s, item)) {
        int cy = top + height / 2;
        l.expander = RECT{l.lineX - kExpanderSize / 2, cy - kExpanderSize / 2,
                          l.lineX - kExpanderSize / 2 + kExpanderSize, cy - kExpanderSize / 2 + kExpanderSize};
    }
    if (style & TVS_CHECKBOXES) {
        int y = top + (height - kCheckBoxSize) / 2;
        l.checkBox = RECT{x, y, x + kCheckBoxSize, y + kCheckBoxSize};
        x += kCheckBoxSize + kImageGap;
    }
    int imageWidth = 0, imageHeight = 0;
    if (s.images && ImageList_GetIconSize(s.images, &imageWidth, &imageHeight)) {
        int y = top + (height - imageHeight) / 2;
        l.image = RECT{x, y, x + imageWidth, y + imageHeight};
        x += imageWidth + kImageGap;
    }
    std::u16string text = DisplayText(hwnd, s, item);
    HGDIOBJ old = nullptr;
    if ((item->state & TVIS_BOLD) && s.boldFont)
        old = SelectObject(measure, s.boldFont);
    int width = TextWidth(measure, text) + 2 * kItemTextPadding;
    // The device context belongs to the caller, who goes on using it with the normal font.
    if (old)
        SelectObject(measure, old);
    l.label = RECT{x, top, x + width, top + height};
    return l;
}

// ---- Items and notifications ----

void FillItemRecord(const Item* item, TVITEMW& out)
{
    out.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    if (!item)
        return;
    out.hItem = item->handle;
    out.state = item->state;
    out.stateMask = 0xFFFF;
    out.lParam = item->param;
}

LRESULT NotifyTree(HWND hwnd, UINT code, UINT action, const Item* oldItem, const Item* newItem, POINT pt = POINT{})
{
    NMTREEVIEWW nm;
    nm.action = action;
    FillItemRecord(oldItem, nm.itemOld);
    FillItemRecord(newItem, nm.itemNew);
    nm.ptDrag = pt;
    return SendNotify(hwnd, code, &nm.hdr);
}

// Asks the parent for what an item left to it (TVN_GETDISPINFOW).
void AskDisplayInfo(HWND hwnd, Item* item, UINT mask, NMTVDISPINFOW& info, WCHAR* buffer, int capacity)
{
    info.item.mask = mask | TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
    info.item.hItem = item->handle;
    info.item.state = item->state;
    info.item.lParam = item->param;
    info.item.pszText = buffer;
    info.item.cchTextMax = capacity;
    info.item.iImage = item->image;
    info.item.iSelectedImage = item->selectedImage;
    info.item.cChildren = item->childrenFlag;
    SendNotify(hwnd, TVN_GETDISPINFOW, &info.hdr);
}

// The parent may either write into the buffer offered or point pszText at a string of its own;
// both are copied here at once. The buffer starts out zeroed, so no answer gives an empty text, as
// does a null pointer or the callback marker sent back.
std::u16string DisplayText(HWND hwnd, TreeState&, Item* item)
{
    if (!item->textCallback)
        return item->text;
    WCHAR buffer[260] = {};
    NMTVDISPINFOW info;
    AskDisplayInfo(hwnd, item, TVIF_TEXT, info, buffer, 260);
    if (!info.item.pszText || IsTextCallback(info.item.pszText))
        return {};
    if (info.item.pszText == buffer)
        return std::u16string(buffer, std::char_traits<char16_t>::length(buffer));
    return std::u16string(info.item.pszText);
}

// Decides whether an item gets a button and may be expanded. Real children settle it; otherwise
// the declared cChildren counts, which lets a parent show a button first and insert the children
// when TVN_ITEMEXPANDINGW arrives.
bool HasChildren(HWND hwnd, TreeState&, Item* item)
{
    if (!item->children.empty())
        return true;
    if (!item->childrenFlagSet)
        return false;
    if (item->childrenFlag == I_CHILDRENCALLBACK) {
        NMTVDISPINFOW info;
        AskDisplayInfo(hwnd, item, TVIF_CHILDREN, info, nullptr, 0);
        // An unanswered question leaves I_CHILDRENCALLBACK here, which is negative and so counts
        // as no children.
        return info.item.cChildren > 0;
    }
    return item->childrenFlag > 0;
}

void DeleteSubtree(HWND hwnd, TreeState& s, Item* item, bool notify)
{
    // Children first, deepest first, each with its own notification.
    std::vector<Item*> order;
    std::vector<Item*> stack{item};
    while (!stack.empty()) {
        Item* i = stack.back();
        stack.pop_back();
        // The list has each parent before its descendants and is walked backwards below. For A
        // with children B and C it holds A, C, B, so the notifications go out for B, C and then A.
        // Using a stack of its own avoids recursion.
        order.push_back(i);
        for (Item* c : i->children)
            stack.push_back(c);
    }
    std::vector<Item*>& siblings = SiblingsOf(s, item);
    // The branch is cut from its siblings before the first notification, so a parent that walks
    // the tree from its handler no longer meets it there.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), item), siblings.end());
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Item* i = *it;
        if (notify && IsWindow(hwnd))
            NotifyTree(hwnd, TVN_DELETEITEMW, 0, i, nullptr);
        // These are cleared after the notification, not before it: until it is erased the item can
        // still be found by its handle, and the handler could have selected or highlighted it
        // again.
        if (s.caret == i)
            s.caret = nullptr;
        if (s.dropHighlight == i)
            s.dropHighlight = nullptr;
        if (s.dragCandidate == i)
            s.dragCandidate = nullptr;
        s.items.erase(i->handle);
    }
}

void DeleteAll(HWND hwnd, TreeState& s, bool notify)
{
    // Looping until no root is left also removes roots that a TVN_DELETEITEMW handler inserts
    // meanwhile. Taking the last one each time means no remaining root has to shift.
    while (!s.roots.empty())
        DeleteSubtree(hwnd, s, s.roots.back(), notify);
    s.topRow = 0;
}

// Shared by insertion and TVM_SETITEMW; fields whose mask bit is missing keep their value.
void SetItemFields(Item& item, const TVITEMW& in)
{
    if (in.mask & TVIF_TEXT) {
        item.textCallback = IsTextCallback(in.pszText);
        item.text = TextFromPointer(in.pszText);
    }
    if (in.mask & TVIF_IMAGE)
        item.image = in.iImage;
    if (in.mask & TVIF_SELECTEDIMAGE)
        item.selectedImage = in.iSelectedImage;
    if (in.mask & TVIF_PARAM)
        item.param = in.lParam;
    if (in.mask & TVIF_CHILDREN) {
        item.childrenFlag = in.cChildren;
        item.childrenFlagSet = true;
    }
    if (in.mask & TVIF_STATE) {
        // The selection and expansion follow the control's own operations, not the record.
        UINT mask = in.stateMask & ~static_cast<UINT>(TVIS_SELECTED);
        // Only the bits named in stateMask change. Setting TVIS_BOLD with a mask of TVIS_BOLD
        // leaves the check state and the expansion as they were. TVIS_EXPANDED does pass through
        // here, which is why TVM_SETITEMW compares it before and after.
        item.state = (item.state & ~mask) | (in.state & mask);
    }
}

HTREEITEM Insert(HWND hwnd, TreeState& s, const TVINSERTSTRUCTW& in)
{
    if (s.items.size() >= kMaxItems)
        return nullptr;
    Item* parent = nullptr;
    if (in.hParent && in.hParent != TVI_ROOT) {
        parent = Find(s, in.hParent);
        // An unknown parent handle is refused and not taken for the root, so the caller learns
        // that the parent is gone.
        if (!parent || parent->depth + 1 >= kMaxDepth)
            return nullptr;
    }
    auto item = std::make_unique<Item>();
    item->handle = reinterpret_cast<HTREEITEM>(g_nextHandle.fetch_add(1));
    item->parent = parent;
    item->depth = parent ? parent->depth + 1 : 0;
    TVITEMW fields = in.item;
    fields.mask &= ~TVIF_HANDLE;
    SetItemFields(*item, fields);
    Item* raw = item.get();
    std::vector<Item*>& siblings = parent ? parent->children : s.roots;
    auto position = siblings.end();
    if (in.hInsertAfter == TVI_FIRST) {
        position = siblings.begin();
    } else if (in.hInsertAfter == TVI_SORT) {
        std::u16string key = raw->text;
        // Finds the first sibling that sorts after the new text, so an item equal to existing ones
        // goes behind them. This gives a sorted list only if the siblings were sorted already.
        position = std::find_if(siblings.begin(), siblings.end(),
                                [&](const Item* other) { return CompareTextNoCase(key, other->text) < 0; });
    } else if (in.hInsertAfter && in.hInsertAfter != TVI_LAST) {
        // If the named sibling is not among this parent's children, the position stays at the end.
        auto after = std::find_if(siblings.begin(), siblings.end(),
                                  [&](const Item* other) { return other->handle == in.hInsertAfter; });
        if (after != siblings.end())
            position = after + 1;
    }
    siblings.insert(position, raw);
    s.items.emplace(raw->handle, std::move(item));
    // Under a collapsed parent the list of rows does not change, so it is not rebuilt. That keeps
    // filling closed branches cheap.
    if (!parent || IsExpanded(parent))
        StructureChanged(hwnd, s);
    else
        Redraw(hwnd); // the parent may now show a button
    return raw->handle;
}

void EnsureVisible(HWND hwnd, TreeState& s, Item* item);
bool Select(HWND hwnd, TreeState& s, Item* item, UINT action);

// Expands or collapses. byUser: notify every time; otherwise only the first expansion notifies.
bool Expand(HWND hwnd, TreeState& s, Item* item, UINT code, bool byUser)
{
    // The low two bits hold the action; TVE_COLLAPSERESET is a separate flag on top of
    // TVE_COLLAPSE.
    UINT action = code & 0x3;
    if (action == TVE_TOGGLE)
        action = IsExpanded(item) ? TVE_COLLAPSE : TVE_EXPAND;
    bool expand = action == TVE_EXPAND;
    if (action != TVE_EXPAND && action != TVE_COLLAPSE)
        return false;
    // An item already in the wanted state succeeds silently. A reset still goes on for a collapsed
    // item, because its children remain to be deleted.
    if (expand == IsExpanded(item) && !(code & TVE_COLLAPSERESET))
        return true;
    if (expand && !HasChildren(hwnd, s, item))
        return false;
    // TVIS_EXPANDEDONCE is set by the first expansion and removed by a reset, so after a reset the
    // parent is asked again and can fill the branch anew.
    bool notify = byUser || !(item->state & TVIS_EXPANDEDONCE);
    if (notify) {
        // A nonzero answer forbids the change. For an expansion this is also the parent's chance
        // to insert the children, since the item is not yet marked expanded.
        if (NotifyTree(hwnd, TVN_ITEMEXPANDINGW, action, nullptr, item) || !IsWindow(hwnd) || !Find(s, item->handle))
            return false;
    }
    if (expand) {
        item->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    } else {
        item->state &= ~TVIS_EXPANDED;
        if (code & TVE_COLLAPSERESET) {
            item->state &= ~TVIS_EXPANDEDONCE;
            while (!item->children.empty())
                DeleteSubtree(hwnd, s, item->children.back(), true);
        }
    }
    StructureChanged(hwnd, s);
    // A selection hidden in the collapsed branch moves up to the item, as if the user chose it.
    if (!expand)
        for (Item* c = s.caret ? s.caret->parent : nullptr; c; c = c->parent)
            if (c == item) {
                // The parent may refuse this as any other selection, and the caret then stays
                // inside the closed branch. After a reset there is nothing to move, because
                // deleting the children has already cleared the caret. The loop ends here since
                // the caret it started from has changed.
                Select(hwnd, s, item, TVC_UNKNOWN);
                break;
            }
    if (!IsWindow(hwnd) || !Find(s, item->handle))
        return true;
    if (notify && IsWindow(hwnd) && Find(s, item->handle))
        NotifyTree(hwnd, TVN_ITEMEXPANDEDW, action, nullptr, item);
    return true;
}

// Opens the closed ancestors and then scrolls by the least amount that shows the row.
void EnsureVisible(HWND hwnd, TreeState& s, Item* item)
{
    std::vector<Item*> ancestors;
    for (Item* p = item->parent; p; p = p->parent)
        ancestors.push_back(p);
    // Ancestors are opened from the root downwards. They count as opened by message, so each one
    // notifies on its first expansion and stays silent later.
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
        if (!IsExpanded(*it))
            Expand(hwnd, s, *it, TVE_EXPAND, false);
    if (!IsWindow(hwnd) || !Find(s, item->handle))
        return;
    int row = RowOf(s, item);
    // The parent may have refused to open an ancestor, in which case the item has no row to scroll
    // to.
    if (row < 0)
        return;
    int page = PageRows(hwnd, s);
    if (row < s.topRow)
        ScrollToRow(hwnd, s, row);
    else if (row >= s.topRow + page)
        ScrollToRow(hwnd, s, row - page + 1);
}

// Moves the selection, asking and telling the parent. Answers whether it moved.
bool Select(HWND hwnd, TreeState& s, Item* item, UINT action)
{
    // Choosing the selected item again sends no notification but still scrolls it into view.
    if (item == s.caret) {
        if (item)
            EnsureVisible(hwnd, s, item);
        return true;
    }
    Item* previous = s.caret;
    if (NotifyTree(hwnd, TVN_SELCHANGINGW, action, previous, item) || !IsWindow(hwnd))
        return false;
    if (item && !Find(s, item->handle))
        return false;
    if (previous && Find(s, previous->handle) && s.caret == previous)
        previous->state &= ~TVIS_SELECTED;
    else
        previous = nullptr;
    s.caret = item;
    if (item) {
        item->state |= TVIS_SELECTED;
        EnsureVisible(hwnd, s, item);
    }
    Redraw(hwnd);
    if (IsWindow(hwnd))
        NotifyTree(hwnd, TVN_SELCHANGEDW, action, previous, item && Find(s, item->handle) ? item : nullptr);
    return true;
}

// ---- Hit testing ----

Item* HitTest(HWND hwnd, TreeState& s, POINT p, UINT* flags)
{
    RECT client;
    GetClientRect(hwnd, &client);
    UINT f = OutsideFlags(p, client, OutsideCodes{TVHT_ABOVE, TVHT_BELOW, TVHT_TOLEFT, TVHT_TORIGHT});
    if (f) {
        if (flags)
            *flags = f;
        return nullptr;
    }
    const auto& rows = VisibleRows(s);
    int row = s.topRow + p.y / ItemHeight(s);
    if (row < 0 || row >= static_cast<int>(rows.size())) {
        if (flags)
            *flags = TVHT_NOWHERE;
        return nullptr;
    }
    Item* item = rows[static_cast<size_t>(row)];
    MeasuringDC dc(ControlFont(s.font));
    RowLayout l = LayoutRow(hwnd, s, item, row, dc);
    // The whole indent column counts as the button, not just the small box. With the line at 29
    // and an indent of 19 that is x from 20 up to 37, over the full height of the row.
    if (!IsRectEmpty(&l.expander) && p.x >= l.lineX - s.indent / 2 && p.x < l.lineX + s.indent / 2)
        f = TVHT_ONITEMBUTTON;
    else if (PtInRect(&l.checkBox, p))
        f = TVHT_ONITEMSTATEICON;
    else if (PtInRect(&l.image, p))
        f = TVHT_ONITEMICON;
    else if (p.x >= l.label.left && p.x < l.label.right)
        f = TVHT_ONITEMLABEL;
    else if (p.x < l.label.left)
        f = TVHT_ONITEMINDENT;
    else
        f = TVHT_ONITEMRIGHT;
    if (flags)
        *flags = f;
    return item;
}

// ---- Painting ----

bool HasNextSibling(TreeState& s, Item* item)
{
    const std::vector<Item*>& siblings = SiblingsOf(s, item);
    return !siblings.empty() && siblings.back() != item;
}

// Draws this row's share of the connector lines; joined with the rows above and below, the pieces
// form continuous lines.
void PaintLines(HWND hwnd, TreeState& s, HDC dc, Item* item, const RowLayout& l)
{
    if (IndentColumns(hwnd, item) == 0)
        return;
    int top = l.row.top, bottom = l.row.bottom, middle = (top + bottom) / 2;
    // The very first root has nothing above it, so its line starts at the middle of the row. In
    // the same way the line of a last sibling ends at the middle.
    bool first = !item->parent && s.roots.front() == item;
    StylePainter::PaintTreeLine(dc, l.lineX, first ? middle : top, l.lineX,
                                HasNextSibling(s, item) ? bottom : middle + 1);
    StylePainter::PaintTreeLine(dc, l.lineX, middle, l.lineX + s.indent / 2 + 1, middle);
    // The lines of the ancestors that continue below this row.
    int x = l.lineX;
    // Each ancestor's column lies one indent further left, and its line passes through this row
    // only if a later sibling still has to be reached. Without TVS_LINESATROOT the root's column
    // would be at a negative x, where the loop stops.
    for (Item* a = item->parent; a; a = a->parent) {
        x -= s.indent;
        if (x < 0)
            break;
        if (HasNextSibling(s, a))
            StylePainter::PaintTreeLine(dc, x, top, x, bottom);
    }
}

void PaintRow(HWND hwnd, TreeState& s, HDC dc, Item* item, int row)
{
    DWORD style = ControlStyle(hwnd);
    RowLayout l = LayoutRow(hwnd, s, item, row, dc);
    // Full row selection gives way when lines are drawn, so TVS_HASLINES turns it off.
    bool fullRow = (style & TVS_FULLROWSELECT) && !(style & TVS_HASLINES);
    if ((style & TVS_HASLINES) && !fullRow)
        PaintLines(hwnd, s, dc, item, l);
    if (!IsRectEmpty(&l.expander))
        StylePainter::PaintTreeExpander(dc, l.expander, IsExpanded(item));
    if (!IsRectEmpty(&l.checkBox)) {
        StylePainter::CheckLook look;
        // The check state is the state image index: 0x2000 shifted right by 12 is 2, which is
        // checked. Any other index draws as unchecked.
        look.state = ((item->state & TVIS_STATEIMAGEMASK) >> 12) == kCheckedImage ? BST_CHECKED : BST_UNCHECKED;
        look.disabled = !IsWindowEnabled(hwnd);
        StylePainter::PaintCheckBox(dc, l.checkBox, look);
    }
    bool selected = item == s.caret && (s.focused || (style & TVS_SHOWSELALWAYS));
    // While some item is drop-highlighted it alone is drawn highlighted, and the selected item is
    // shown plain until the drop highlight goes.
    bool highlighted = (s.dropHighlight && item == s.dropHighlight) || (selected && !s.dropHighlight);
    if (!IsRectEmpty(&l.image)) {
        int index = selected ? item->selectedImage : item->image;
        // The item leaves its image to the parent, which is asked anew on each paint for the image
        // that fits the selection state.
        if (index == I_IMAGECALLBACK) {
            NMTVDISPINFOW info;
            AskDisplayInfo(hwnd, item, selected ? TVIF_SELECTEDIMAGE : TVIF_IMAGE, info, nullptr, 0);
            index = selected ? info.item.iSelectedImage : info.item.iImage;
        }
        ImageList_Draw(s.images, index, dc, l.image.left, l.image.top, ILD_TRANSPARENT);
    }
    RECT back = fullRow ? RECT{l.label.left, l.row.top, l.row.right, l.row.bottom} : l.label;
    bool active = s.focused || (s.dropHighlight && item == s.dropHighlight);
    if (highlighted)
        StylePainter::PaintItemHighlight(dc, back, active);
    COLORREF color = highlighted               ? StylePainter::ItemTextColor(true, active)
                     : s.textColor != CLR_NONE ? s.textColor
                                               : GetSysColor(COLOR_WINDOWTEXT);
    if (!IsWindowEnabled(hwnd))
        color = GetSysColor(COLOR_GRAYTEXT);
    HGDIOBJ old = (item->state & TVIS_BOLD) && s.boldFont ? SelectObject(dc, s.boldFont) : nullptr;
    COLORREF oldColor = SetTextColor(dc, color);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    std::u16string text = DisplayText(hwnd, s, item);
    RECT textRect{l.label.left + kItemTextPadding, l.label.top, l.label.right, l.label.bottom};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColor);
    if (old)
        SelectObject(dc, old);
    if (item == s.caret && s.focused)
        StylePainter::PaintFocusRect(dc, back);
}

void Paint(HWND hwnd, TreeState& s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    HBRUSH background = CreateSolidBrush(s.background != CLR_NONE ? s.background : GetSysColor(COLOR_WINDOW));
    FillRect(dc, &client, background);
    DeleteObject(background);
    SelectObject(dc, ControlFont(s.font));
    // A copy, not a reference. Painting a row may send TVN_GETDISPINFOW, and a handler that
    // expands or inserts something would have the cached list rebuilt in the middle of this loop.
    const auto rows = VisibleRows(s);
    int height = ItemHeight(s);
    for (int row = s.topRow; row < static_cast<int>(rows.size()); ++row) {
        // Compares the row's top edge, so a row that is only partly inside the client area is
        // still painted.
        if ((row - s.topRow) * height >= client.bottom)
            break;
        PaintRow(hwnd, s, dc, rows[static_cast<size_t>(row)], row);
    }
    EndPaint(hwnd, &ps);
}

// Derives the bold font from the control's font, so it has to run again after every font change.
// The control owns the result and deletes it here and in WM_NCDESTROY.
void UpdateBoldFont(TreeState& s)
{
    if (s.boldFont)
        DeleteObject(s.boldFont);
    LOGFONTW lf;
    GetObjectW(ControlFont(s.font), sizeof lf, &lf);
    lf.lfWeight = FW_BOLD;
    s.boldFont = CreateFontIndirectW(&lf);
}

// ---- Keyboard ----

void SelectRow(HWND hwnd, TreeState& s, int row)
{
    const auto& rows = VisibleRows(s);
    if (rows.empty())
        return;
    // Key handlers pass rows beyond either end. Up on the first row therefore selects that row
    // again, which Select treats as no change.
    row = std::clamp(row, 0, static_cast<int>(rows.size()) - 1);
    Select(hwnd, s, rows[static_cast<size_t>(row)], TVC_BYKEYBOARD);
}

void ToggleCheck(HWND hwnd, Item* item)
{
    UINT image = (item->state & TVIS_STATEIMAGEMASK) >> 12;
    // An item without a state image, index 0, becomes checked just like an unchecked one.
    UINT next = image == kCheckedImage ? 1u : kCheckedImage;
    item->state = (item->state & ~TVIS_STATEIMAGEMASK) | (next << 12);
    Redraw(hwnd);
}

void OnKey(HWND hwnd, TreeState& s, int key)
{
    NMTVKEYDOWN nm;
    nm.wVKey = static_cast<WORD>(key);
    SendNotify(hwnd, TVN_KEYDOWN, &nm.hdr);
    if (!IsWindow(hwnd))
        return;
    // The row is looked up after TVN_KEYDOWN, whose handler may have changed the tree or the
    // selection. Without a selected row it is -1, so Down arrives at row 0.
    int row = s.caret ? RowOf(s, s.caret) : -1;
    int page = PageRows(hwnd, s);
    switch (key) {
    case VK_UP:
        SelectRow(hwnd, s, row < 0 ? 0 : row - 1);
        break;
    case VK_DOWN:
        SelectRow(hwnd, s, row + 1);
        break;
    case VK_HOME:
        SelectRow(hwnd, s, 0);
        break;
    case VK_END:
        SelectRow(hwnd, s, static_cast<int>(VisibleRows(s).size()) - 1);
        break;
    case VK_PRIOR:
        // Paging keeps one row of overlap: from row 25 with a page of 10 it goes to row 16.
        SelectRow(hwnd, s, row - page + 1);
        break;
    case VK_NEXT:
        SelectRow(hwnd, s, row + page - 1);
        break;
    case VK_LEFT:
        // Left closes an open item first, and on a closed one goes to its parent. Right mirrors
        // this by opening first and then entering the first child.
        if (s.caret && IsExpanded(s.caret))
            Expand(hwnd, s, s.caret, TVE_COLLAPSE, true);
        else if (s.caret && s.caret->parent)
            Select(hwnd, s, s.caret->parent, TVC_BYKEYBOARD);
        break;
    case VK_RIGHT:
        if (s.caret && !IsExpanded(s.caret) && HasChildren(hwnd, s, s.caret))
            Expand(hwnd, s, s.caret, TVE_EXPAND, true);
        else if (s.caret && !s.caret->children.empty() && IsExpanded(s.caret))
            Select(hwnd, s, s.caret->children.front(), TVC_BYKEYBOARD);
        break;
    case VK_ADD:
        if (s.caret)
            Expand(hwnd, s, s.caret, TVE_EXPAND, true);
        break;
    case VK_SUBTRACT:
        if (s.caret)
            Expand(hwnd, s, s.caret, TVE_COLLAPSE, true);
        break;
    case VK_SPACE:
        if (s.caret && (ControlStyle(hwnd) & TVS_CHECKBOXES))
            ToggleCheck(hwnd, s.caret);
        break;
    case VK_RETURN: {
        NMHDR hdr;
        SendNotify(hwnd, NM_RETURN, &hdr);
        break;
    }
    default:
        break;
    }
}

// ---- Messages ----

Item* ResolveNext(TreeState& s, UINT how, Item* item)
{
    const auto& rows = VisibleRows(s);
    switch (how) {
    case TVGN_ROOT:
        return s.roots.empty() ? nullptr : s.roots.front();
    case TVGN_CARET:
        return s.caret;
    case TVGN_DROPHILITE:
        return s.dropHighlight;
    case TVGN_FIRSTVISIBLE:
        return s.topRow < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(s.topRow)] : nullptr;
    case TVGN_LASTVISIBLE:
        return rows.empty() ? nullptr : rows.back();
    case TVGN_CHILD:
        if (!item)
            return s.roots.empty() ? nullptr : s.roots.front();
        return item->children.empty() ? nullptr : item->children.front();
    default:
        break;
    }
    if (!item)
        return nullptr;
    switch (how) {
    case TVGN_PARENT:
        return item->parent;
    case TVGN_NEXT:
    case TVGN_PREVIOUS: {
        std::vector<Item*>& siblings = SiblingsOf(s, item);
        auto it = std::find(siblings.begin(), siblings.end(), item);
        if (it == siblings.end())
            return nullptr;
        if (how == TVGN_NEXT)
            return it + 1 == siblings.end() ? nullptr : *(it + 1);
        return it == siblings.begin() ? nullptr : *(it - 1);
    }
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
        int row = RowOf(s, item);
        if (row < 0)
            return nullptr;
        row += how == TVGN_NEXTVISIBLE ? 1 : -1;
        return row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(row)] : nullptr;
    }
    default:
        return nullptr;
    }
}

void SortChildren(HWND hwnd, TreeState& s, Item* parent, bool recurse, const TVSORTCB* callback)
{
    std::vector<Item*>& list = parent ? parent->children : s.roots;
    // The sort is stable, so items that compare equal keep their order. The callback receives the
    // items' lParam values, not handles. The row list is left to the caller, which follows up with
    // StructureChanged.
    std::stable_sort(list.begin(), list.end(), [&](const Item* a, const Item* b) {
        if (callback && callback->lpfnCompare)
            return callback->lpfnCompare(a->param, b->param, callback->lParam) < 0;
        return CompareTextNoCase(a->text, b->text) < 0;
    });
    if (recurse)
        for (Item* c : list)
            SortChildren(hwnd, s, c, true, callback);
}

bool GetItem(HWND hwnd, TreeState& s, TVITEMW& out)
{
    Item* item = Find(s, out.hItem);
    if (!item)
        return false;
    if (out.mask & TVIF_TEXT) {
        if (item->textCallback && out.pszText && out.cchTextMax > 0)
            CopyTextOut(DisplayText(hwnd, s, item), out.pszText, out.cchTextMax);
        else
            CopyTextOut(item->text, out.pszText, out.cchTextMax);
    }
    if (out.mask & TVIF_IMAGE)
        out.iImage = item->image;
    if (out.mask & TVIF_SELECTEDIMAGE)
        out.iSelectedImage = item->selectedImage;
    if (out.mask & TVIF_PARAM)
        out.lParam = item->param;
    if (out.mask & TVIF_STATE)
        out.state = item->state & out.stateMask;
    if (out.mask & TVIF_CHILDREN)
        out.cChildren = item->childrenFlagSet ? item->childrenFlag : (item->children.empty() ? 0 : 1);
    return true;
}

LRESULT OnMouse(HWND hwnd, TreeState& s, UINT message, LPARAM lParam)
{
    POINT p = PointFromLParam(lParam);
    UINT flags = 0;
    Item* item = HitTest(hwnd, s, p, &flags);
    DWORD style = ControlStyle(hwnd);
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(hwnd);
        if (!IsWindow(hwnd))
            return 0;
        // Set before it is known what was hit, so a click on a button or on empty space also ends
        // in NM_CLICK.
        s.clickPending = true;
        if (!item)
            return 0;
        if (flags & TVHT_ONITEMBUTTON) {
            // A double click comes the same way, so two quick clicks on a button toggle it twice.
            Expand(hwnd, s, item, TVE_TOGGLE, true);
            return 0;
        }
        if (flags & TVHT_ONITEMSTATEICON) {
            ToggleCheck(hwnd, item);
            return 0;
        }
        bool onItem = (flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL)) ||
                      ((style & TVS_FULLROWSELECT) && (flags & (TVHT_ONITEMRIGHT | TVHT_ONITEMINDENT)));
        if (!onItem)
            return 0;
        if (message == WM_LBUTTONDBLCLK) {
            s.clickPending = false;
            NMHDR hdr;
            // The parent can answer nonzero to keep a double click from expanding or collapsing
            // the item.
            if (!SendNotify(hwnd, NM_DBLCLK, &hdr) && IsWindow(hwnd) && Find(s, item->handle))
                Expand(hwnd, s, item, TVE_TOGGLE, true);
            return 0;
        }
        Select(hwnd, s, item, TVC_BYMOUSE);
        if (IsWindow(hwnd) && Find(s, item->handle)) {
            s.dragCandidate = item;
            s.pressPoint = p;
            SetCapture(hwnd);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        // More than 4 pixels in either direction make a drag, so a small tremble during a click
        // does not start one.
        if (s.dragCandidate && GetCapture() == hwnd &&
            (std::abs(p.x - s.pressPoint.x) > kDragThreshold || std::abs(p.y - s.pressPoint.y) > kDragThreshold)) {
            Item* dragged = s.dragCandidate;
            // Cleared before the capture is released, because WM_CAPTURECHANGED clears it too; the
            // local copy carries the item past that. With the capture already free, the parent can
            // take it for its own drag. The point it receives is where the press began, not where
            // the pointer is now.
            s.dragCandidate = nullptr;
            s.clickPending = false;
            ReleaseCapture();
            if (!(style & TVS_DISABLEDRAGDROP) && IsWindow(hwnd))
                NotifyTree(hwnd, TVN_BEGINDRAGW, 0, nullptr, dragged, s.pressPoint);
        }
        return 0;
    case WM_LBUTTONUP: {
        s.dragCandidate = nullptr;
        if (GetCapture() == hwnd)
            ReleaseCapture();
        if (s.clickPending && IsWindow(hwnd)) {
            s.clickPending = false;
            NMHDR hdr;
            SendNotify(hwnd, NM_CLICK, &hdr);
        }
        return 0;
    }
    case WM_RBUTTONDOWN: {
        SetFocus(hwnd);
        if (!IsWindow(hwnd))
            return 0;
        // The parent can read the item under the pointer with TVGN_DROPHILITE when NM_RCLICK
        // arrives. The selection does not move, and a press on empty space leaves no item
        // highlighted.
        s.dropHighlight = item;
        Redraw(hwnd);
        return 0;
    }
    case WM_RBUTTONUP: {
        NMHDR hdr;
        LRESULT handled = SendNotify(hwnd, NM_RCLICK, &hdr);
        if (!IsWindow(hwnd))
            return 0;
        s.dropHighlight = nullptr;
        Redraw(hwnd);
        // A parent that did not handle the click gets a WM_CONTEXTMENU instead, with the point in
        // screen coordinates.
        if (!handled)
            if (HWND parent = GetParent(hwnd)) {
                POINT screen = p;
                ClientToScreen(hwnd, &screen);
                SendMessageW(parent, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), LParamFromPoint(screen));
            }
        return 0;
    }
    default:
        return 0;
    }
}

LRESULT OnScroll(HWND hwnd, TreeState& s, WPARAM wParam)
{
    int page = PageRows(hwnd, s);
    int rows = static_cast<int>(VisibleRows(s).size());
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        ScrollToRow(hwnd, s, s.topRow - 1);
        break;
    case SB_LINEDOWN:
        ScrollToRow(hwnd, s, s.topRow + 1);
        break;
    case SB_PAGEUP:
        ScrollToRow(hwnd, s, s.topRow - page);
        break;
    case SB_PAGEDOWN:
        ScrollToRow(hwnd, s, s.topRow + page);
        break;
    case SB_TOP:
        ScrollToRow(hwnd, s, 0);
        break;
    case SB_BOTTOM:
        ScrollToRow(hwnd, s, rows);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO si;
        si.fMask = SIF_TRACKPOS;
        // The message has just 16 bits for the position, while a tree may have far more rows than
        // 65535, so the full tracking position is read from the scroll bar and the message is the
        // fallback.
        int target = GetScrollInfo(hwnd, SB_VERT, &si) ? si.nTrackPos : HIWORD(wParam);
        ScrollToRow(hwnd, s, target);
        break;
    }
    default:
        break;
    }
    return 0;
}

LRESULT TreeProc(HWND hwnd, TreeState& s, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        UpdateBoldFont(s);
        return 0;
    case WM_DESTROY:
        DeleteAll(hwnd, s, true);
        return 0;
    case WM_NCDESTROY:
        // Picks up whatever was added after WM_DESTROY emptied the tree, this time without
        // notifying anyone.
        DeleteAll(hwnd, s, false);
        if (s.boldFont)
            DeleteObject(s.boldFont);
        s.boldFont = nullptr;
        return 0;
    case WM_PAINT:
        Paint(hwnd, s);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
        UpdateBoldFont(s);
        StructureChanged(hwnd, s);
        return 0;
    case WM_SIZE:
        UpdateScrollBar(hwnd, s);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        NotifyFocus(hwnd, s.focused);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return OnMouse(hwnd, s, message, lParam);
    case WM_CAPTURECHANGED:
        s.dragCandidate = nullptr;
        return 0;
    case WM_MOUSEWHEEL: {
        int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        // One notch away from the user scrolls three rows up; ScrollToRow stops at the ends.
        ScrollToRow(hwnd, s, s.topRow - notches * kWheelRows);
        return 0;
    }
    case WM_VSCROLL:
        return OnScroll(hwnd, s, wParam);
    case WM_KEYDOWN:
        OnKey(hwnd, s, static_cast<int>(wParam));
        return 0;

    case TVM_INSERTITEMW: {
        auto* in = reinterpret_cast<const TVINSERTSTRUCTW*>(lParam);
        return in ? reinterpret_cast<LRESULT>(Insert(hwnd, s, *in)) : 0;
    }
    case TVM_DELETEITEM: {
        auto handle = reinterpret_cast<HTREEITEM>(lParam);
        // Null and TVI_ROOT both mean the whole tree.
        if (!handle || handle == TVI_ROOT) {
            DeleteAll(hwnd, s, true);
        } else {
            Item* item = Find(s, handle);
            if (!item)
                return FALSE;
            DeleteSubtree(hwnd, s, item, true);
        }
        if (IsWindow(hwnd))
            StructureChanged(hwnd, s);
        return TRUE;
    }
    case TVM_EXPAND: {
        Item* item = Find(s, reinterpret_cast<HTREEITEM>(lParam));
        return item && Expand(hwnd, s, item, static_cast<UINT>(wParam), false) ? TRUE : FALSE;
    }
    case TVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r)
            return FALSE;
        HTREEITEM handle = nullptr; // the item comes in the rectangle's first bytes
        std::memcpy(&handle, static_cast<const void*>(r), sizeof handle);
        Item* item = Find(s, handle);
        int row = item ? RowOf(s, item) : -1;
        // A hidden or unknown item has row -1, which lies above any top row, so LayoutRow below
        // gets a real item. The extra row allows for the one partly shown at the bottom.
        if (row < s.topRow || row >= s.topRow + PageRows(hwnd, s) + 1)
            return FALSE;
        MeasuringDC dc(ControlFont(s.font));
        RowLayout l = LayoutRow(hwnd, s, item, row, dc);
        *r = wParam ? l.label : l.row;
        return TRUE;
    }
    case TVM_GETCOUNT:
        return static_cast<LRESULT>(s.items.size());
    case TVM_GETINDENT:
        return s.indent;
    case TVM_SETINDENT:
        // Capped while still a WPARAM, because a huge value could turn negative when made an int.
        // The lower limit, 13, leaves room for the button.
        s.indent = std::clamp(static_cast<int>(std::min<WPARAM>(wParam, kMaxIndent)), kExpanderSize + 4, kMaxIndent);
        Redraw(hwnd);
        return 0;
    case TVM_SETIMAGELIST: {
        HIMAGELIST& slot = wParam == TVSIL_STATE ? s.stateImages : s.images;
        HIMAGELIST previous = slot;
        slot = reinterpret_cast<HIMAGELIST>(lParam);
        // The images can change the row height and with it the number of rows on a page. The
        // control does not destroy either list, so the previous one goes back to the caller.
        StructureChanged(hwnd, s);
        return reinterpret_cast<LRESULT>(previous);
    }
    case TVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(wParam == TVSIL_STATE ? s.stateImages : s.images);
    case TVM_GETNEXTITEM: {
        auto handle = reinterpret_cast<HTREEITEM>(lParam);
        Item* item = handle && handle != TVI_ROOT ? Find(s, handle) : nullptr;
        // An unknown handle ends here. Passed on as null, it would be answered as if the root had
        // been asked about.
        if (handle && handle != TVI_ROOT && !item)
            return 0;
        Item* next = ResolveNext(s, static_cast<UINT>(wParam), item);
        return next ? reinterpret_cast<LRESULT>(next->handle) : 0;
    }
    case TVM_SELECTITEM: {
        auto handle = reinterpret_cast<HTREEITEM>(lParam);
        Item* item = handle ? Find(s, handle) : nullptr;
        if (handle && !item)
            return FALSE;
        switch (wParam) {
        case TVGN_CARET:
            return Select(hwnd, s, item, TVC_UNKNOWN) ? TRUE : FALSE;
        case TVGN_DROPHILITE:
            if (s.dropHighlight != item) {
                s.dropHighlight = item;
                Redraw(hwnd);
            }
            return TRUE;
        case TVGN_FIRSTVISIBLE:
            if (!item)
                return FALSE;
            EnsureVisible(hwnd, s, item);
            // Opening ancestors may have run handlers that deleted the item, so it is looked up
            // again by the handle the caller gave.
            if (IsWindow(hwnd) && Find(s, handle))
                ScrollToRow(hwnd, s, RowOf(s, item));
            return TRUE;
        default:
            return FALSE;
        }
    }
    case TVM_GETITEMW: {
        auto* out = reinterpret_cast<TVITEMW*>(lParam);
        return out && GetItem(hwnd, s, *out) ? TRUE : FALSE;
    }
    case TVM_SETITEMW: {
        auto* in = reinterpret_cast<const TVITEMW*>(lParam);
        Item* item = in ? Find(s, in->hItem) : nullptr;
        if (!item)
            return FALSE;
        bool wasExpanded = IsExpanded(item);
        SetItemFields(*item, *in);
        // A record may switch TVIS_EXPANDED directly, without the notifications of Expand; the
        // rows then have to be rebuilt.
        if (IsExpanded(item) != wasExpanded)
            StructureChanged(hwnd, s);
        else
            Redraw(hwnd);
        return TRUE;
    }
    case TVM_GETITEMSTATE: {
        Item* item = Find(s, reinterpret_cast<HTREEITEM>(wParam));
        return item ? static_cast<LRESULT>(item->state & static_cast<UINT>(lParam)) : 0;
    }
    case TVM_HITTEST: {
        auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
        if (!info)
            return 0;
        Item* item = HitTest(hwnd, s, info->pt, &info->flags);
        info->hItem = item ? item->handle : nullptr;
        return reinterpret_cast<LRESULT>(info->hItem);
    }
    case TVM_SORTCHILDREN:
    case TVM_SORTCHILDRENCB: {
        const TVSORTCB* callback = message == TVM_SORTCHILDRENCB ? reinterpret_cast<const TVSORTCB*>(lParam) : nullptr;
        if (message == TVM_SORTCHILDRENCB && !callback)
            return FALSE;
        HTREEITEM handle = callback ? callback->hParent : reinterpret_cast<HTREEITEM>(lParam);
        Item* parent = handle && handle != TVI_ROOT ? Find(s, handle) : nullptr;
        if (handle && handle != TVI_ROOT && !parent)
            return FALSE;
        SortChildren(hwnd, s, parent, wParam != 0, callback);
        StructureChanged(hwnd, s);
        return TRUE;
    }
    case TVM_ENSUREVISIBLE: {
        Item* item = Find(s, reinterpret_cast<HTREEITEM>(lParam));
        if (!item)
            return FALSE;
        EnsureVisible(hwnd, s, item);
        return TRUE;
    }
    case TVM_GETVISIBLECOUNT:
        return PageRows(hwnd, s);
    case TVM_SETITEMHEIGHT: {
        int previous = ItemHeight(s);
        // Zero or a negative height goes back to the one derived from font and images.
        s.itemHeight = static_cast<int>(wParam) <= 0 ? 0 : std::min(static_cast<int>(wParam), kMaxItemHeight);
        StructureChanged(hwnd, s);
        return previous;
    }
    case TVM_GETITEMHEIGHT:
        return ItemHeight(s);
    case TVM_SETBKCOLOR:
    case TVM_SETTEXTCOLOR: {
        COLORREF& slot = message == TVM_SETBKCOLOR ? s.background : s.textColor;
        COLORREF previous = slot;
        // CLR_NONE restores the system colour, which is looked up at drawing time.
        slot = static_cast<COLORREF>(lParam);
        Redraw(hwnd);
        return static_cast<LRESULT>(previous);
    }
    case TVM_GETBKCOLOR:
        return static_cast<LRESULT>(s.background);
    case TVM_GETTEXTCOLOR:
        return static_cast<LRESULT>(s.textColor);
    case TVM_GETEDITCONTROL:
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

namespace winsys {

void RegisterTreeViewClass()
{
    // CS_DBLCLKS is what makes WM_LBUTTONDBLCLK arrive at all, and with it NM_DBLCLK.
    RegisterControlClass(WC_TREEVIEWW, StatefulControlProc<TreeState, TreeProc, kTraits>, CS_DBLCLKS | CS_GLOBALCLASS);
}

} // namespace winsys
