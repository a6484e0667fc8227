// "LISTBOX": a list of text items (or owner-drawn items, of one height or each its own) with
// single, multiple (LBS_MULTIPLESEL: a click toggles) or extended selection (LBS_EXTENDEDSEL:
// Shift selects a range, Ctrl toggles), sorted or in insertion order, each item carrying a data
// word. Clicks, the caret keys and typing the beginning of an item select (letters typed in quick
// succession make one prefix; one letter typed again steps through the items it begins); LBN_SELCHANGE
// reports what the user changed (never what a message changed) and LBN_DBLCLK a double click,
// both only with LBS_NOTIFY. A list longer than the box scrolls with its WS_VSCROLL bar.
//
// The same procedure, under the class "ComboLBox", is the drop-down list of a combo box
// (ComboBoxControl.h): it follows the pointer, and reports to its combo box.

#include "platform/window/ComboBoxControl.h"
#include "platform/window/ControlSupport.h"
#include "platform/window/Painting.h"
#include "platform/window/ScrollBarControl.h"
#include "platform/window/StylePainter.h"
#include "platform/window/WindowInternal.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

using namespace winsys;

namespace {

constexpr int kItemPadding = 2; // added to the font height for the height of a text item
// Rows scrolled for each whole wheel notch, so a wheel delta of 240 is two notches and moves the
// top item by 6.
constexpr int kWheelItems = 3;
constexpr int kMaxItems = 1 << 24; // beyond this LB_ERRSPACE
constexpr LONG kTypeAheadPause = 1000; // milliseconds after which the next letter starts a new prefix

// Repainting on enable, size, style, font and focus changes is asked for here; the WM_SIZE,
// WM_SETFONT and focus cases of ListBoxProc make no Redraw call of their own.
constexpr ControlTraits kTraits{.redrawOn =
                                    kRedrawOnEnable | kRedrawOnSize | kRedrawOnStyle | kRedrawOnFont | kRedrawOnFocus,
                                .keepsFont = true,
                                .tracksFocus = true};

// In a list without strings the text stays empty and the data word is the item itself. In a list
// with strings the data word starts at 0 and holds something only after LB_SETITEMDATA.
struct Item {
    std::u16string text;
    ULONG_PTR data = 0;
    // The only record of the choice in a multiple-selection list. In a single-selection list
    // SelectSingle keeps it in step with ListBoxState::current.
    bool selected = false;
    int height = 0; // LBS_OWNERDRAWVARIABLE only
};

// Positions in the list are plain indices with -1 for none. Code that adds or removes items has to
// shift current, caret and anchor as Insert and Delete do, or they end up naming a neighbouring
// item.
struct ListBoxState : ControlBase {
    std::vector<Item> items;
    // Height of each row unless the list is LBS_OWNERDRAWVARIABLE. There it is the suggestion
    // given to the owner for a new item and the height used for an invalid index.
    int itemHeight = 0;
    // First item shown. SetTop, Delete and WM_SIZE hold it between 0 and LastTop, so no blank rows
    // are left below the last item while there are items above to fill them.
    int top = 0;
    int current = -1; // the selected item of a single-selection list
    int caret = -1; // the item with the focus rectangle
    int anchor = -1; // where a Shift range starts
    bool tracking = false;
    // Set by a Ctrl press so that MouseDrag leaves the selection alone; otherwise the first small
    // move would replace the toggled items with the range from the anchor.
    bool trackingToggles = false; // a drag in an extended list toggles with Ctrl
    int horizontalExtent = 0;
    HWND combo = nullptr; // the combo box this list drops down from
    // True while TrackWindowScrollBar runs for a drop-down list. WM_CAPTURECHANGED then doesn't
    // report the list as dismissed.
    bool trackingScrollBar = false;
    std::u16string typed; // the prefix typed so far
    LONG typedAt = 0; // the message time of its last letter
};

ListBoxState* StateOf(HWND hwnd)
{
    return ControlState<ListBoxState>(hwnd);
}

int Count(const ListBoxState* s)
{
    return static_cast<int>(s->items.size());
}

bool Valid(const ListBoxState* s, int index)
{
    return index >= 0 && index < Count(s);
}

bool IsMultiple(HWND hwnd)
{
    return (ControlStyle(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

bool IsExtended(HWND hwnd)
{
    return (ControlStyle(hwnd) & LBS_EXTENDEDSEL) != 0;
}

bool IsOwnerDrawn(HWND hwnd)
{
    return (ControlStyle(hwnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}

bool IsVariable(HWND hwnd)
{
    return (ControlStyle(hwnd) & LBS_OWNERDRAWVARIABLE) != 0;
}

// Decides how the lParam of an add, insert or find is read: as a pointer to text when true, as the
// bare data word when false. A list that isn't owner-drawn has strings whatever LBS_HASSTRINGS
// says.
bool HasStrings(HWND hwnd)
{
    return !IsOwnerDrawn(hwnd) || (ControlStyle(hwnd) & LBS_HASSTRINGS);
}

// An empty prefix matches any text. The size test comes first, so a text shorter than the prefix
// fails without a comparison.
bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix)
{
    return text.size() >= prefix.size() && CompareTextNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

// ---- Who hears about the list -----------------------------------------------------------------------

HWND OwnerOf(HWND hwnd, const ListBoxState* s)
{
    return s->combo ? GetParent(s->combo) : GetParent(hwnd);
}

UINT OwnerDrawType(const ListBoxState* s)
{
    return s->combo ? ODT_COMBOBOX : ODT_LISTBOX;
}

// The id the owner knows: that of the combo box for a drop-down list, since the owner never
// created the list itself.
UINT ControlId(HWND hwnd, const ListBoxState* s)
{
    return static_cast<UINT>(GetDlgCtrlID(s->combo ? s->combo : hwnd));
}

// A combo box hears each code whether or not the list has LBS_NOTIFY; other lists need that style.
// The message is sent, not posted, so the receiver may destroy the list before this returns.
// Callers that go on using the window check IsWindow first.
void Notify(HWND hwnd, const ListBoxState* s, WORD code)
{
    if (s->combo) {
        SendMessageW(s->combo, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), code),
                     reinterpret_cast<LPARAM>(hwnd));
        return;
    }
    if (ControlStyle(hwnd) & LBS_NOTIFY)
        NotifyParent(hwnd, code);
}

// Asks the owner for a height and limits the answer to 1 to 255, the range LB_SETITEMHEIGHT
// accepts too: 0 becomes 1 and 300 becomes 255.
int MeasureItem(HWND hwnd, ListBoxState* s, int index, ULONG_PTR data, int fallback)
{
    HWND owner = OwnerOf(hwnd, s);
    if (!owner)
        return fallback;
    MEASUREITEMSTRUCT mis;
    mis.CtlType = OwnerDrawType(s);
    mis.CtlID = ControlId(hwnd, s);
    mis.itemID = static_cast<UINT>(index);
    // Filled in beforehand, so an owner that ignores the message leaves the fallback as the
    // answer.
    mis.itemHeight = static_cast<UINT>(fallback);
    mis.itemData = data;
    SendMessageW(owner, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    return std::clamp(static_cast<int>(mis.itemHeight), 1, 255);
}

// Measures on a screen DC with the control's font, or with the DC's own font when none is set. A
// font 16 pixels high gives rows of 18.
int FontItemHeight(HWND hwnd, const ListBoxState* s)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = s->font ? SelectObject(dc, s->font) : nullptr;
    TEXTMETRICW tm;
    int h = GetTextMetricsW(dc, &tm) ? static_cast<int>(tm.tmHeight) : 13;
    // The font goes back out before the DC is released, because a shared DC must not keep hold of
    // an object that belongs to someone else.
    if (old)
        SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    (void)hwnd;
    return h + kItemPadding;
}

// ---- Geometry ------------------------------------------------------------------------------------------

int HeightOf(HWND hwnd, const ListBoxState* s, int index)
{
    if (IsVariable(hwnd) && Valid(s, index))
        return std::max(1, s->items[static_cast<size_t>(index)].height);
    return std::max(1, s->itemHeight);
}

int ClientHeight(HWND hwnd)
{
    RECT r;
    GetClientRect(hwnd, &r);
    return r.bottom - r.top;
}

// Items shown whole from the top item on (at least one).
int FullyVisible(HWND hwnd, const ListBoxState* s, int top)
{
    int room = ClientHeight(hwnd), n = 0;
    for (int i = top; i < Count(s); ++i) {
        room -= HeightOf(hwnd, s, i);
        if (room < 0)
            break;
        ++n;
    }
    // When the items end before the box does, empty rows count as well. Three items of 16 in a
    // client height of 100 give 6, not 3, so the page exceeds the scroll range and PageDown
    // arithmetic uses the real size of the box.
    if (!IsVariable(hwnd) && top + n >= Count(s))
        n = std::max(n, ClientHeight(hwnd) / std::max(1, s->itemHeight));
    // A row taller than the box still counts as one, which keeps page steps from becoming zero.
    return std::max(1, n);
}

// The top item that shows the last item at the bottom.
int LastTop(HWND hwnd, const ListBoxState* s)
{
    int room = ClientHeight(hwnd);
    int top = Count(s);
    // Walks up from the end while whole rows still fit. Ten items of 16 in a height of 100: six
    // rows use 96, so the walk stops at 4 and items 4 to 9 are shown.
    while (top > 0 && room - HeightOf(hwnd, s, top - 1) >= 0) {
        room -= HeightOf(hwnd, s, top - 1);
        --top;
    }
    // If not even the last item fits, the walk never starts and top still equals the count; this
    // brings it back to the last item, or to 0 for an empty list.
    return std::min(top, std::max(0, Count(s) - 1));
}

// Client coordinates, counted from the top item at y = 0. With top 4 and rows of 16, item 6 spans
// 32 to 48 and item 2 lies above the box at -32 to -16. The cost grows with the distance from the
// top item.
RECT ItemRect(HWND hwnd, const ListBoxState* s, int index)
{
    RECT client;
    GetClientRect(hwnd, &client);
    int y = 0;
    if (index >= s->top) {
        for (int i = s->top; i < index; ++i)
            y += HeightOf(hwnd, s, i);
    } else {
        for (int i = index; i < s->top; ++i)
            y -= HeightOf(hwnd, s, i);
    }
    return RECT{client.left, y, client.right, y + HeightOf(hwnd, s, index)};
}

// The item under a client point (clamped to the shown items when outside); -1 for an empty list.
int ItemAt(HWND hwnd, const ListBoxState* s, POINT p, bool* outside = nullptr)
{
    RECT client;
    GetClientRect(hwnd, &client);
    bool out = !PtInRect(&client, p);
    int found = -1;
    if (Count(s) > 0) {
        if (p.y < 0) {
            // Above the box the answer is the item just before the top one. MouseDrag scrolls it
            // into view, so dragging above the list moves it up one item per mouse message.
            found = std::max(0, s->top - 1);
        } else {
            int y = 0;
            // Stands when the point is below all rows. A point below the box but level with a
            // hidden row finds that row: with rows of 16 from top 0 in a box of 100, y = 110 gives
            // item 6, marked as outside.
            found = Count(s) - 1;
            for (int i = s->top; i < Count(s); ++i) {
                y += HeightOf(hwnd, s, i);
                if (p.y < y) {
                    found = i;
                    break;
                }
            }
            // Blank space under the last item is inside the client area but on no item, so it
            // counts as outside and a click there selects nothing.
            if (p.y >= y)
                out = true;
        }
    }
    if (outside)
        *outside = out;
    return found;
}

// Has to run after a change to the items, the row heights, the box size or the top item, since
// range, page and position all depend on them. With variable heights the page can differ from one
// top item to the next.
void UpdateScrollBar(HWND hwnd, ListBoxState* s)
{
    DWORD style = ControlStyle(hwnd);
    if (!(style & WS_VSCROLL) && !s->combo && !(style & LBS_DISABLENOSCROLL)) {
        // A list made without a scroll bar never grows one.
        SCROLLINFO probe;
        probe.fMask = SIF_RANGE;
        // GetScrollInfo fails when the window has no vertical bar, and SetScrollInfo would then
        // create one. Drop-down lists and LBS_DISABLENOSCROLL lists skip this test and may get
        // their bar here.
        if (!GetScrollInfo(hwnd, SB_VERT, &probe))
            return;
    }
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | ((style & LBS_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0u);
    si.nMin = 0;
    si.nMax = std::max(0, Count(s) - 1);
    // Range and page agree with LastTop: ten items with six visible give a maximum of 9 and a page
    // of 6, so the thumb ends at 9 - 6 + 1 = 4, the same top item LastTop finds.
    si.nPage = static_cast<UINT>(FullyVisible(hwnd, s, s->top));
    si.nPos = s->top;
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

void SetTop(HWND hwnd, ListBoxState* s, int top)
{
    // Callers may pass values beyond either end, as the wheel and SB_BOTTOM do.
    top = std::clamp(top, 0, std::max(0, LastTop(hwnd, s)));
    if (top == s->top)
        return;
    s->top = top;
    Redraw(hwnd);
    UpdateScrollBar(hwnd, s);
}

// Scrolls as little as needed: an item above the view becomes the top row, one below it becomes
// the last whole row. An invalid index does nothing, so callers can pass -1.
void ScrollIntoView(HWND hwnd, ListBoxState* s, int index)
{
    if (!Valid(s, index))
        return;
    if (index < s->top)
        SetTop(hwnd, s, index);
    else if (index >= s->top + FullyVisible(hwnd, s, s->top)) {
        int top = index;
        int room = ClientHeight(hwnd) - HeightOf(hwnd, s, index);
        // Adds rows above the wanted item while they fit. For item 9 with rows of 16 and a height
        // of 100 the top goes back to 4, which puts item 9 at the bottom.
        while (top > 0 && room - HeightOf(hwnd, s, top - 1) >= 0) {
            room -= HeightOf(hwnd, s, top - 1);
            --top;
        }
        SetTop(hwnd, s, top);
    }
}

// ---- Selection ----------------------------------------------------------------------------------------------

void SetCaret(HWND hwnd, ListBoxState* s, int index)
{
    if (s->caret != index) {
        s->caret = index;
        Redraw(hwnd);
    }
}

// Single selection: answers whether it changed.
bool SelectSingle(HWND hwnd, ListBoxState* s, int index)
{
    // An index out of range clears the selection and the caret, which is how LB_SETCURSEL with -1
    // empties the choice.
    if (!Valid(s, index))
        index = -1;
    // Comes before the early return because the caret can stand elsewhere even when the selected
    // item stays the same, for example after LB_SETCARETINDEX.
    SetCaret(hwnd, s, index);
    if (s->current == index)
        return false;
    // The old flag is cleared before the new one is set, so no more than one item is marked. The
    // test covers a list with no selection yet.
    if (Valid(s, s->current))
        s->items[static_cast<size_t>(s->current)].selected = false;
    s->current = index;
    if (index >= 0)
        s->items[static_cast<size_t>(index)].selected = true;
    Redraw(hwnd);
    return true;
}

// Does no range check: callers must pass a valid index. It leaves caret and anchor alone and sends
// no notification.
bool SetItemSelected(HWND hwnd, ListBoxState* s, int index, bool on)
{
    Item& item = s->items[static_cast<size_t>(index)];
    if (item.selected == on)
        return false;
    item.selected = on;
    Redraw(hwnd);
    return true;
}

// Multiple selection: exactly the items from a to b (either order) become selected, or with
// keepOthers the range is added to what is selected.
bool SelectRange(HWND hwnd, ListBoxState* s, int a, int b, bool on, bool keepOthers)
{
    int lo = std::min(a, b), hi = std::max(a, b);
    bool changed = false;
    for (int i = 0; i < Count(s); ++i) {
        bool inside = i >= lo && i <= hi;
        if (inside)
            changed |= SetItemSelected(hwnd, s, i, on);
        else if (!keepOthers)
            changed |= SetItemSelected(hwnd, s, i, false);
    }
    return changed;
}

int SelectedCount(const ListBoxState* s)
{
    return static_cast<int>(std::count_if(s->items.begin(), s->items.end(), [](const Item& i) { return i.selected; }));
}

// The user moved the caret to index (keys or a click without modifiers).
bool UserSelect(HWND hwnd, ListBoxState* s, int index, bool shift, bool control)
{
    if (!Valid(s, index) || (ControlStyle(hwnd) & LBS_NOSEL))
        return false;
    bool changed;
    if (!IsMultiple(hwnd)) {
        changed = SelectSingle(hwnd, s, index);
    } else if (!IsExtended(hwnd) || control) {
        SetCaret(hwnd, s, index);
        return false; // the caret moves; Space or a click toggles
    } else if (shift) {
        // The anchor stays put during Shift moves, so the range regrows from the same end: with
        // anchor 2, going to 5 selects 2 to 5, and going back to 3 leaves only 2 to 3.
        if (!Valid(s, s->anchor))
            s->anchor = index;
        changed = SelectRange(hwnd, s, s->anchor, index, true, false);
        SetCaret(hwnd, s, index);
    } else {
        s->anchor = index;
        changed = SelectRange(hwnd, s, index, index, true, false);
        SetCaret(hwnd, s, index);
    }
    return changed;
}

// ---- Items ---------------------------------------------------------------------------------------------------

LRESULT Insert(HWND hwnd, ListBoxState* s, int index, LPARAM value, bool sorted)
{
    if (Count(s) >= kMaxItems)
        return LB_ERRSPACE;
    Item item;
    if (HasStrings(hwnd))
        item.text = value ? std::u16string(reinterpret_cast<LPCWSTR>(value)) : std::u16string();
    else
        item.data = static_cast<ULONG_PTR>(value);
    if (sorted && HasStrings(hwnd)) {
        auto it =
            std::upper_bound(s->items.begin(), s->items.end(), item.text,
                             [](const std::u16string& t, const Item& i) { return CompareTextNoCase(t, i.text) < 0; });
        index = static_cast<int>(it - s->items.begin());
    } else if (index < 0 || index > Count(s)) {
        if (index != -1)
            return LB_ERR;
        index = Count(s);
    }
    // The owner is asked before the item is in the list, with the index it is about to have. A
    // handler that queries the list still sees the old count.
    if (IsVariable(hwnd))
        item.height = MeasureItem(hwnd, s, index, item.data, s->itemHeight);
    s->items.insert(s->items.begin() + index, std::move(item));
    // Keeps the three indices on the items they named: with current at 2, an insertion at 2 makes
    // it 3, and one at 4 leaves it. An index of -1 is below any position and stays -1.
    for (int* i : {&s->current, &s->caret, &s->anchor})
        if (*i >= index)
            ++*i;
    Redraw(hwnd);
    UpdateScrollBar(hwnd, s);
    return index;
}

// Answers the number of items left. If the selected item goes, nothing takes its place: current
// becomes -1 and no notification is sent.
LRESULT Delete(HWND hwnd, ListBoxState* s, int index)
{
    if (!Valid(s, index))
        return LB_ERR;
    s->items.erase(s->items.begin() + index);
    for (int* i : {&s->current, &s->caret, &s->anchor}) {
        if (*i == index)
            *i = -1;
        else if (*i > index)
            --*i;
    }
    // With fewer items the old top may lie past the new LastTop. It is set directly instead of
    // through SetTop because the redraw and scroll bar update below are needed even when top stays
    // the same.
    s->top = std::clamp(s->top, 0, std::max(0, LastTop(hwnd, s)));
    Redraw(hwnd);
    UpdateScrollBar(hwnd, s);
    return Count(s);
}

// Puts the indices back to none along with the items; heights, font and the typed prefix are kept.
void Reset(HWND hwnd, ListBoxState* s)
{
    s->items.clear();
    s->current = s->caret = s->anchor = -1;
    s->top = 0;
    Redraw(hwnd);
    UpdateScrollBar(hwnd, s);
}

// Items whose text starts with (or equals) the text, searching after start and wrapping round.
LRESULT Find(HWND hwnd, const ListBoxState* s, int start, LPARAM value, bool exact)
{
    int n = Count(s);
    if (n == 0)
        return LB_ERR;
    // Any start that is not an item means from the beginning, because -1 plus the first step is
    // item 0.
    if (start < -1 || start >= n)
        start = -1;
    for (int step = 1; step <= n; ++step) {
        // The start item is tested last: with five items and start 3 the order is 4, 0, 1, 2, 3. A
        // repeated search therefore moves on to the next match and returns to the same item only
        // when it is the sole one.
        int i = (start + step) % n;
        const Item& item = s->items[static_cast<size_t>(i)];
        bool match;
        if (HasStrings(hwnd)) {
            std::u16string_view wanted =
                value ? std::u16string_view(reinterpret_cast<LPCWSTR>(value)) : std::u16string_view();
            match = exact ? CompareTextNoCase(item.text, wanted) == 0 : StartsWithNoCase(item.text, wanted);
        } else {
            // Without strings there is no prefix to compare, so the exact flag makes no difference
            // and the data word must be equal.
            match = item.data == static_cast<ULONG_PTR>(value);
        }
        if (match)
            return i;
    }
    return LB_ERR;
}

// ---- Painting -------------------------------------------------------------------------------------------------

void FillBackground(HWND hwnd, ListBoxState* s, HDC dc)
{
    HWND target = s->combo ? s->combo : GetParent(hwnd);
    auto brush = target ? reinterpret_cast<HBRUSH>(SendMessageW(
                              target, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)))
                        : nullptr;
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, brush ? brush : GetSysColorBrush(COLOR_WINDOW));
}

void Paint(HWND hwnd, ListBoxState* s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (s->font)
        SelectObject(dc, s->font);
    FillBackground(hwnd, s, dc);
    bool disabled = !IsWindowEnabled(hwnd);
    // A drop-down list is drawn as active without having the focus, so its highlighted row looks
    // chosen while the combo box is in use. For the same reason it shows no focus rectangle.
    bool active = s->focused || s->combo;
    RECT client;
    GetClientRect(hwnd, &client);
    bool showCaret = s->focused && !s->combo;
    for (int i = s->top; i < Count(s); ++i) {
        RECT r = ItemRect(hwnd, s, i);
        // Rows below the client area are skipped, but one that is cut off at the bottom is still
        // painted.
        if (r.top >= client.bottom)
            break;
        const Item& item = s->items[static_cast<size_t>(i)];
        bool caretHere = showCaret && i == s->caret;
        if (IsOwnerDrawn(hwnd)) {
            HWND owner = OwnerOf(hwnd, s);
            if (!owner)
                continue;
            DRAWITEMSTRUCT dis;
            dis.CtlType = OwnerDrawType(s);
            dis.CtlID = ControlId(hwnd, s);
            dis.itemID = static_cast<UINT>(i);
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState =
                (item.selected ? ODS_SELECTED : 0u) | (caretHere ? ODS_FOCUS : 0u) | (disabled ? ODS_DISABLED : 0u);
            dis.hwndItem = s->combo ? s->combo : hwnd;
            dis.hDC = dc;
            dis.rcItem = r;
            dis.itemData = item.data;
            // Whatever the owner selects into the DC or clips is undone after its item, so neither
            // its fonts and colours nor drawing outside the row reach the next one.
            int saved = SaveDC(dc);
            IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
            SendMessageW(owner, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
            RestoreDC(dc, saved);
            // The owner's handler may have destroyed the list, after which neither the window nor
            // its state may be touched.
            if (!IsWindow(hwnd))
                return;
            continue;
        }
        StylePainter::ItemLook look;
        look.selected = item.selected;
        look.caret = caretHere;
        look.active = active;
        look.disabled = disabled;
        StylePainter::PaintListItem(dc, r, item.text, look);
    }
    // Drawn last, as the rows reach the client edges and would cover it.
    if (s->combo)
        FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
    EndPaint(hwnd, &ps);
}

// ---- Input --------------------------------------------------------------------------------------------------------

void MoveBy(HWND hwnd, ListBoxState* s, int key)
{
    int n = Count(s);
    if (n == 0)
        return;
    int from = s->caret >= 0 ? s->caret : (s->current >= 0 ? s->current : -1);
    // One less than the rows shown, so one row remains in view as a link between pages: six
    // visible rows move the caret by 5. WM_VSCROLL pages by the full six.
    int page = std::max(1, FullyVisible(hwnd, s, s->top) - 1);
    int to;
    switch (key) {
    case VK_UP:
        to = from < 0 ? 0 : from - 1;
        break;
    case VK_DOWN:
        to = from + 1;
        break;
    case VK_PRIOR:
        to = from - page;
        break;
    case VK_NEXT:
        to = from < 0 ? page : from + page;
        break;
    case VK_HOME:
        to = 0;
        break;
    case VK_END:
        to = n - 1;
        break;
    default:
        return;
    }
    to = std::clamp(to, 0, n - 1);
    bool shift = KeyIsDown(VK_SHIFT), control = KeyIsDown(VK_CONTROL);
    bool changed = UserSelect(hwnd, s, to, shift, control);
    // UserSelect can refuse without placing a caret, as under LBS_NOSEL; this gives the list one
    // to start from.
    if (!Valid(s, s->caret))
        SetCaret(hwnd, s, to);
    ScrollIntoView(hwnd, s, to);
    if (changed)
        Notify(hwnd, s, s->combo ? kComboListKeySelChange : LBN_SELCHANGE);
}

// Notifies by itself, so callers must not do so again. The item becomes the anchor of a later
// Shift range even when it was switched off. An index of -1, as from a list without a caret, does
// nothing.
void Toggle(HWND hwnd, ListBoxState* s, int index)
{
    if (!Valid(s, index) || (ControlStyle(hwnd) & LBS_NOSEL))
        return;
    bool on = !s->items[static_cast<size_t>(index)].selected;
    SetItemSelected(hwnd, s, index, on);
    s->anchor = index;
    SetCaret(hwnd, s, index);
    Notify(hwnd, s, LBN_SELCHANGE);
}

void KeyDown(HWND hwnd, ListBoxState* s, int key)
{
    // With LBS_WANTKEYBOARDINPUT the parent sees the key first. -2 means it has dealt with the
    // key, the index of an item selects that item, and any other answer such as -1 falls through
    // to the normal handling below.
    if ((ControlStyle(hwnd) & LBS_WANTKEYBOARDINPUT) && !s->combo) {
        HWND parent = GetParent(hwnd);
        LRESULT r = parent ? SendMessageW(parent, WM_VKEYTOITEM,
                                          MAKEWPARAM(static_cast<WORD>(key), static_cast<WORD>(s->caret)),
                                          reinterpret_cast<LPARAM>(hwnd))
                           : -1;
        if (!IsWindow(hwnd) || r == -2)
            return;
        if (r >= 0 && Valid(s, static_cast<int>(r))) {
            if (UserSelect(hwnd, s, static_cast<int>(r), false, false))
                Notify(hwnd, s, LBN_SELCHANGE);
            ScrollIntoView(hwnd, s, static_cast<int>(r));
            return;
        }
    }
    if (key == VK_SPACE) {
        // In an extended list Space toggles only with Ctrl, matching UserSelect, where Ctrl with a
        // caret key moves the caret and leaves the selection alone. In a single-selection list
        // Space does nothing here.
        if (IsMultiple(hwnd) && (!IsExtended(hwnd) || KeyIsDown(VK_CONTROL)))
            Toggle(hwnd, s, s->caret);
        return;
    }
    MoveBy(hwnd, s, key);
}

// Typing a letter goes to the next item that starts with it.
void CharDown(HWND hwnd, ListBoxState* s, char16_t ch)
{
    // Control characters such as Backspace, Tab and Enter also arrive as WM_CHAR and must not
    // become part of the prefix.
    if (ch < u' ' || !HasStrings(hwnd))
        return;
    const LONG now = GetMessageTime();
    // The last test covers the message time wrapping round to a smaller value; without it an old
    // prefix could live on after the wrap.
    if (s->typed.empty() || now - s->typedAt > kTypeAheadPause || now < s->typedAt)
        s->typed.clear();
    s->typed += ch;
    s->typedAt = now;
    const int from = s->caret >= 0 ? s->caret : s->current;
    // One letter, or the same letter again and again, steps to the next item it begins; a longer
    // prefix is looked for from the item shown, which may already be the one wanted.
    const bool oneLetter = std::all_of(s->typed.begin(), s->typed.end(), [&](char16_t c) {
        return CompareTextNoCase(std::u16string_view(&c, 1), std::u16string_view(&ch, 1)) == 0;
    });
    char16_t letter[2] = {ch, 0};
    // Find looks after its start, so stepping starts at the current item and a longer prefix one
    // before it. With item 3 current and "ba" typed, the search starts from 2 and tests item 3
    // first.
    LRESULT found = oneLetter ? Find(hwnd, s, from, reinterpret_cast<LPARAM>(letter), false)
                              : Find(hwnd, s, from >= 0 ? from - 1 : -1, reinterpret_cast<LPARAM>(s->typed.c_str()), false);
    if (found < 0)
        return;
    int index = static_cast<int>(found);
    bool changed = UserSelect(hwnd, s, index, false, false);
    // The caret goes with what was found: the next letters look on from there, and the row shown
    // as the choice is the one chosen.
    SetCaret(hwnd, s, index);
    ScrollIntoView(hwnd, s, index);
    if (changed)
        Notify(hwnd, s, s->combo ? kComboListKeySelChange : LBN_SELCHANGE);
}

void MouseDown(HWND hwnd, ListBoxState* s, POINT p, WPARAM keys, bool doubleClick)
{
    if (GetFocus() != hwnd)
        SetFocus(hwnd);
    // SetFocus sends messages whose handlers can destroy the list, so the state is fetched again
    // before it is used.
    if (!IsWindow(hwnd) || !(s = StateOf(hwnd)))
        return;
    bool outside = false;
    int index = ItemAt(hwnd, s, p, &outside);
    if (index < 0 || outside)
        return;
    bool changed = false;
    s->trackingToggles = false;
    if (ControlStyle(hwnd) & LBS_NOSEL) {
        SetCaret(hwnd, s, index);
    } else if (!IsMultiple(hwnd)) {
        changed = SelectSingle(hwnd, s, index);
    } else if (!IsExtended(hwnd)) {
        // Toggle has already notified, which is why changed stays false here and in the Ctrl case;
        // setting it would report one click twice.
        Toggle(hwnd, s, index);
    } else if (keys & MK_SHIFT) {
        // Shift alone replaces the selection with the range from the anchor; Shift with Ctrl adds
        // the range to what is selected.
        changed = SelectRange(hwnd, s, Valid(s, s->anchor) ? s->anchor : index, index, true, (keys & MK_CONTROL) != 0);
        SetCaret(hwnd, s, index);
    } else if (keys & MK_CONTROL) {
        Toggle(hwnd, s, index);
        s->trackingToggles = true;
    } else {
        s->anchor = index;
        changed = SelectRange(hwnd, s, index, index, true, false);
        SetCaret(hwnd, s, index);
    }
    if (changed)
        Notify(hwnd, s, LBN_SELCHANGE);
    if (!IsWindow(hwnd))
        return;
    // The double click is reported after any change of selection, so the receiver finds the new
    // choice in place. No drag starts, because the receiver may well open a dialog or close the
    // window.
    if (doubleClick) {
        Notify(hwnd, s, LBN_DBLCLK);
        return;
    }
    // The capture keeps mouse moves coming when the pointer leaves the list, which is what lets a
    // drag scroll it.
    s->tracking = true;
    SetCapture(hwnd);
}

// Runs only between a press that started tracking and the release. In an LBS_MULTIPLESEL list a
// drag can scroll but changes no selection, and ScrollIntoView brings in the row that ItemAt found
// beyond an edge.
void MouseDrag(HWND hwnd, ListBoxState* s, POINT p)
{
    int index = ItemAt(hwnd, s, p);
    if (index < 0 || (ControlStyle(hwnd) & LBS_NOSEL))
        return;
    ScrollIntoView(hwnd, s, index);
    bool changed = false;
    if (!IsMultiple(hwnd))
        changed = SelectSingle(hwnd, s, index);
    else if (IsExtended(hwnd) && !s->trackingToggles && Valid(s, s->anchor)) {
        // The range is rebuilt from the anchor at each move, so pulling the pointer back deselects
        // the items it has left.
        changed = SelectRange(hwnd, s, s->anchor, index, true, false);
        SetCaret(hwnd, s, index);
    }
    if (changed)
        Notify(hwnd, s, LBN_SELCHANGE);
}

// The drop-down list of a combo box: the pointer highlights, a release over an item chooses it,
// a press outside the list dismisses it, a press on the list's scroll bar scrolls it.
bool ComboListMouse(HWND hwnd, ListBoxState* s, UINT message, POINT p)
{
    RECT client;
    GetClientRect(hwnd, &client);
    bool inside = PtInRect(&client, p) != 0;
    switch (message) {
    case WM_MOUSEMOVE:
        if (inside) {
            int index = ItemAt(hwnd, s, p);
            if (index >= 0)
                SelectSingle(hwnd, s, index);
        }
        return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (inside) {
            int index = ItemAt(hwnd, s, p);
            if (index >= 0)
                SelectSingle(hwnd, s, index);
            return true;
        }
        POINT screen = p;
        ClientToScreen(hwnd, &screen);
        RECT window;
        GetWindowRect(hwnd, &window);
        // While the list has the capture, presses on its scroll bar arrive as client messages with
        // a point outside the client rectangle, so the hit test has to be made by hand.
        LRESULT hit =
            SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
        if (PtInRect(&window, screen) && (hit == HTVSCROLL || hit == HTHSCROLL)) {
            // Set before the tracking starts, since a change of capture during it would otherwise
            // be reported as a dismissal and close the list in mid-scroll.
            s->trackingScrollBar = true;
            TrackWindowScrollBar(hwnd, hit, screen);
            if (!IsWindow(hwnd) || !(s = StateOf(hwnd)))
                return true;
            s->trackingScrollBar = false;
            // Takes the capture again, so that the next press outside the list still reaches it. A
            // list hidden in the meantime must not grab the mouse.
            if (IsWindowVisible(hwnd))
                SetCapture(hwnd);
            return true;
        }
        Notify(hwnd, s, kComboListDismissed);
        return true;
    }
    case WM_LBUTTONUP:
        // A release outside the items is swallowed and the list stays open, so letting go of the
        // button away from the list doesn't close it.
        if (inside && ItemAt(hwnd, s, p) >= 0) {
            SelectSingle(hwnd, s, ItemAt(hwnd, s, p));
            Notify(hwnd, s, kComboListChosen);
        }
        return true;
    default:
        return false;
    }
}

// Copies the text with its terminating zero and answers the length without it. The message carries
// no buffer size: the caller needs room for LB_GETTEXTLEN plus one characters. Without strings it
// writes the data word and answers its size in bytes.
LRESULT GetText(HWND hwnd, const ListBoxState* s, WPARAM index, LPARAM buffer)
{
    int i = static_cast<int>(index);
    if (!Valid(s, i) || !buffer)
        return LB_ERR;
    const Item& item = s->items[static_cast<size_t>(i)];
    if (!HasStrings(hwnd)) {
        std::memcpy(reinterpret_cast<void*>(buffer), &item.data, sizeof(item.data));
        return sizeof(item.data);
    }
    auto* out = reinterpret_cast<char16_t*>(buffer);
    std::copy(item.text.begin(), item.text.end(), out);
    out[item.text.size()] = 0;
    return static_cast<LRESULT>(item.text.size());
}

LRESULT ListBoxMessage(HWND hwnd, ListBoxState* s, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Cutting to 32 bits makes -1 come out as -1 whether the caller widened it with its sign or as
    // 0xFFFFFFFF in a 64-bit WPARAM.
    int index = static_cast<int>(static_cast<int32_t>(wParam));
    switch (message) {
    case LB_ADDSTRING:
        return Insert(hwnd, s, -1, lParam, (ControlStyle(hwnd) & LBS_SORT) != 0);
    case LB_INSERTSTRING:
        return Insert(hwnd, s, index, lParam, false);
    case LB_DELETESTRING:
        return Delete(hwnd, s, index);
    case LB_RESETCONTENT:
        Reset(hwnd, s);
        return LB_OKAY;
    case LB_GETCOUNT:
        return Count(s);
    case LB_GETTEXT:
        return GetText(hwnd, s, wParam, lParam);
    case LB_GETTEXTLEN:
        if (!Valid(s, index))
            return LB_ERR;
        return HasStrings(hwnd) ? static_cast<LRESULT>(s->items[static_cast<size_t>(index)].text.size())
                                : static_cast<LRESULT>(sizeof(ULONG_PTR));
    case LB_GETITEMDATA:
        return Valid(s, index) ? static_cast<LRESULT>(s->items[static_cast<size_t>(index)].data) : LB_ERR;
    case LB_SETITEMDATA:
        if (!Valid(s, index))
            return LB_ERR;
        s->items[static_cast<size_t>(index)].data = static_cast<ULONG_PTR>(lParam);
        return TRUE;
    case LB_SETCURSEL:
        if (IsMultiple(hwnd))
            return LB_ERR;
        SelectSingle(hwnd, s, index);
        ScrollIntoView(hwnd, s, s->current);
        // Clearing with -1 therefore also answers LB_ERR, although the selection was cleared as
        // asked.
        return s->current >= 0 ? s->current : LB_ERR;
    case LB_GETCURSEL:
        // A multiple-selection list has no single current item, so the caret is given instead,
        // selected or not.
        if (IsMultiple(hwnd))
            return Valid(s, s->caret) ? s->caret : LB_ERR;
        return s->current >= 0 ? s->current : LB_ERR;
    case LB_SETSEL: {
        if (!IsMultiple(hwnd))
            return LB_ERR;
        // Here the item is in lParam and wParam is the on or off flag, the reverse of most of
        // these messages. An index of -1 applies the flag to the whole list.
        int i = static_cast<int>(lParam);
        if (i == -1) {
            SelectRange(hwnd, s, 0, Count(s) - 1, wParam != 0, true);
            return LB_OKAY;
        }
        if (!Valid(s, i))
            return LB_ERR;
        SetItemSelected(hwnd, s, i, wParam != 0);
        // Only selecting moves the caret and the anchor; deselecting an item leaves both where
        // they were.
        if (wParam) {
            SetCaret(hwnd, s, i);
            s->anchor = i;
        }
        return LB_OKAY;
    }
    case LB_GETSEL:
        return Valid(s, index) ? (s->items[static_cast<size_t>(index)].selected ? 1 : 0) : LB_ERR;
    case LB_GETSELCOUNT:
        return IsMultiple(hwnd) ? SelectedCount(s) : LB_ERR;
    case LB_GETSELITEMS: {
        if (!IsMultiple(hwnd))
            return LB_ERR;
        auto* out = reinterpret_cast<int*>(lParam);
        // The limit keeps a huge wParam from turning negative as an int. With a null buffer the
        // selected items are just counted, up to that capacity.
        int capacity = static_cast<int>(std::min<WPARAM>(wParam, INT_MAX)), n = 0;
        for (int i = 0; i < Count(s) && n < capacity; ++i)
            if (s->items[static_cast<size_t>(i)].selected) {
                if (out)
                    out[n] = i;
                ++n;
            }
        return n;
    }
    case LB_SELITEMRANGE:
        if (!IsMultiple(hwnd))
            return LB_ERR;
        // Both ends come as 16-bit words, so this message reaches no further than item 65535;
        // LB_SELITEMRANGEEX takes full integers. Ends past the list are pulled in to the last
        // item.
        SelectRange(hwnd, s, std::clamp<int>(LOWORD(static_cast<uintptr_t>(lParam)), 0, std::max(0, Count(s) - 1)),
                    std::clamp<int>(HIWORD(static_cast<uintptr_t>(lParam)), 0, std::max(0, Count(s) - 1)), wParam != 0,
                    true);
        return LB_OKAY;
    case LB_SELITEMRANGEEX: {
        if (!IsMultiple(hwnd) || Count(s) == 0)
            return LB_ERR;
        int first = std::clamp(index, 0, Count(s) - 1), last = std::clamp(static_cast<int>(lParam), 0, Count(s) - 1);
        // The order of the ends is the flag: 2 to 5 selects those four items, 5 to 2 deselects
        // them.
        SelectRange(hwnd, s, first, last, first <= last, true);
        return LB_OKAY;
    }
    case LB_FINDSTRING:
        return Find(hwnd, s, index, lParam, false);
    case LB_FINDSTRINGEXACT:
        return Find(hwnd, s, index, lParam, true);
    case LB_SELECTSTRING: {
        LRESULT found = Find(hwnd, s, index, lParam, false);
        if (found < 0)
            return LB_ERR;
        if (IsMultiple(hwnd)) {
            SetItemSelected(hwnd, s, static_cast<int>(found), true);
            SetCaret(hwnd, s, static_cast<int>(found));
        } else {
            SelectSingle(hwnd, s, static_cast<int>(found));
        }
        ScrollIntoView(hwnd, s, static_cast<int>(found));
        return found;
    }
    case LB_GETTOPINDEX:
        return s->top;
    case LB_SETTOPINDEX:
        if (Count(s) > 0 && !Valid(s, index))
            return LB_ERR;
        SetTop(hwnd, s, index);
        return LB_OKAY;
    case LB_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        // Index 0 is allowed on an empty list and gives the rectangle a first item would have, so
        // a caller can learn the row height before adding anything.
        if (!r || (!Valid(s, index) && !(index == 0 && Count(s) == 0)))
            return LB_ERR;
        *r = ItemRect(hwnd, s, index);
        return 1;
    }
    case LB_ITEMFROMPOINT: {
        bool outside = false;
        int i = ItemAt(hwnd, s, PointFromLParam(lParam), &outside);
        // Low word: the nearest item, 0 for an empty list. High word: 1 when the point is on no
        // item.
        return MAKELRESULT(static_cast<WORD>(std::max(i, 0)), static_cast<WORD>(outside || i < 0 ? 1 : 0));
    }
    case LB_GETITEMHEIGHT:
        return HeightOf(hwnd, s, IsVariable(hwnd) ? index : 0);
    case LB_SETITEMHEIGHT: {
        int h = LOWORD(static_cast<uintptr_t>(lParam));
        if (h <= 0 || h > 255)
            return LB_ERR;
        // In a variable-height list this changes one item; otherwise the index is ignored and all
        // rows change together.
        if (IsVariable(hwnd)) {
            if (!Valid(s, index))
                return LB_ERR;
            s->items[static_cast<size_t>(index)].height = h;
        } else {
            s->itemHeight = h;
        }
        Redraw(hwnd);
        UpdateScrollBar(hwnd, s);
        return LB_OKAY;
    }
    case LB_GETCARETINDEX:
        return Valid(s, s->caret) ? s->caret : (s->current >= 0 ? s->current : 0);
    case LB_SETCARETINDEX:
        if (!Valid(s, index))
            return LB_ERR;
        SetCaret(hwnd, s, index);
        ScrollIntoView(hwnd, s, index);
        return LB_OKAY;
    case LB_GETANCHORINDEX:
        return s->anchor;
    case LB_SETANCHORINDEX:
        if (!Valid(s, index))
            return LB_ERR;
        s->anchor = index;
        return LB_OKAY;
    case LB_INITSTORAGE:
        // Only reserves memory and adds no items. The hint is clamped, so a negative count
        // reserves nothing.
        s->items.reserve(std::min<size_t>(static_cast<size_t>(std::clamp(index, 0, kMaxItems)), kMaxItems));
        return static_cast<LRESULT>(s->items.capacity());
    case LB_GETHORIZONTALEXTENT:
        return s->horizontalExtent;
    case LB_SETHORIZONTALEXTENT:
        s->horizontalExtent = index;
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

LRESULT ListBoxProc(HWND hwnd, ListBoxState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    ListBoxState* s = &state;
    // Takes the list box messages as one numeric range; those in it without a case of their own
    // reach DefWindowProcW through ListBoxMessage.
    if (message >= LB_ADDSTRING && message <= LB_ITEMFROMPOINT)
        return ListBoxMessage(hwnd, s, message, wParam, lParam);
    switch (message) {
    case WM_CREATE:
        s->itemHeight = FontItemHeight(hwnd, s);
        // Fixed-height items are measured once, here, with the font height as the suggestion.
        // Variable ones are measured one by one in Insert, and that style wins if both are set.
        if ((ControlStyle(hwnd) & LBS_OWNERDRAWFIXED) && !IsVariable(hwnd))
            s->itemHeight = MeasureItem(hwnd, s, 0, 0, s->itemHeight);
        UpdateScrollBar(hwnd, s);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT:
        Paint(hwnd, s);
        return 0;
    case WM_SETFONT:
        // An owner-drawn list keeps the height its owner gave it, whatever the font.
        if (!IsOwnerDrawn(hwnd))
            s->itemHeight = FontItemHeight(hwnd, s);
        UpdateScrollBar(hwnd, s);
        return 0;
    case WM_SIZE:
        // A taller box can show more items, so top may have to go back. The scroll bar is updated
        // even if it doesn't, because the page has changed; SetTop would return early and leave
        // the bar stale.
        s->top = std::clamp(s->top, 0, std::max(0, LastTop(hwnd, s)));
        UpdateScrollBar(hwnd, s);
        return 0;
    case WM_SETFOCUS:
        // Gives the focus rectangle a place when the caret's item was deleted while another item
        // was the selected one.
        if (!Valid(s, s->caret) && Valid(s, s->current))
            s->caret = s->current;
        Notify(hwnd, s, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        Notify(hwnd, s, LBN_KILLFOCUS);
        return 0;
    case WM_KEYDOWN:
        KeyDown(hwnd, s, static_cast<int>(wParam));
        return 0;
    case WM_CHAR:
        // Only a list without strings asks its parent about characters; one with strings searches
        // its own texts in CharDown. A negative answer leaves the selection as it is.
        if ((ControlStyle(hwnd) & LBS_WANTKEYBOARDINPUT) && !HasStrings(hwnd) && !s->combo) {
            HWND parent = GetParent(hwnd);
            LRESULT r = parent ? SendMessageW(parent, WM_CHARTOITEM,
                                              MAKEWPARAM(static_cast<WORD>(wParam), static_cast<WORD>(s->caret)),
                                              reinterpret_cast<LPARAM>(hwnd))
                               : -1;
            if (IsWindow(hwnd) && r >= 0 && Valid(s, static_cast<int>(r)) &&
                UserSelect(hwnd, s, static_cast<int>(r), false, false))
                Notify(hwnd, s, LBN_SELCHANGE);
            return 0;
        }
        CharDown(hwnd, s, static_cast<char16_t>(wParam));
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP: {
        POINT p = PointFromLParam(lParam);
        if (s->combo)
            return ComboListMouse(hwnd, s, message, p) ? 0 : DefWindowProcW(hwnd, message, wParam, lParam);
        if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK)
            MouseDown(hwnd, s, p, wParam, message == WM_LBUTTONDBLCLK);
        else if (message == WM_MOUSEMOVE && s->tracking)
            MouseDrag(hwnd, s, p);
        else if (message == WM_LBUTTONUP && s->tracking) {
            // Cleared before the release, which itself brings WM_CAPTURECHANGED. The GetCapture
            // test avoids taking the mouse from another window that has captured it since.
            s->tracking = false;
            if (GetCapture() == hwnd)
                ReleaseCapture();
        }
        return 0;
    }
    case WM_CAPTURECHANGED:
        s->tracking = false;
        // Losing the capture means that something else took the mouse, so a visible drop-down list
        // asks to be closed. A hidden one has nothing left to dismiss.
        if (s->combo && !s->trackingScrollBar && IsWindowVisible(hwnd))
            Notify(hwnd, s, kComboListDismissed);
        return 0;
    case WM_MOUSEACTIVATE:
        // Clicking the drop-down list must not activate it, or the window holding the combo box
        // would lose its activation.
        if (s->combo)
            return MA_NOACTIVATE;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_MOUSEWHEEL: {
        // Whole notches only: a delta of 60 gives 0 and is dropped, not saved up. Turning the
        // wheel away from the user is positive and scrolls towards the first item.
        int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        if (notches == 0)
            return 0;
        SetTop(hwnd, s, s->top - notches * kWheelItems);
        return 0;
    }
    case WM_VSCROLL: {
        int top = s->top, page = std::max(1, FullyVisible(hwnd, s, s->top));
        switch (LOWORD(wParam)) {
        case SB_LINEUP:
            --top;
            break;
        case SB_LINEDOWN:
            ++top;
            break;
        case SB_PAGEUP:
            top -= page;
            break;
        case SB_PAGEDOWN:
            top += page;
            break;
        case SB_TOP:
            top = 0;
            break;
        case SB_BOTTOM:
            // Past the end on purpose; SetTop brings it back to LastTop.
            top = Count(s);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            SCROLLINFO si;
            si.fMask = SIF_TRACKPOS;
            // The position in wParam has only 16 bits, so the full one is read from the scroll bar
            // and long lists can be dragged to their end.
            if (GetScrollInfo(hwnd, SB_VERT, &si))
                top = si.nTrackPos;
            break;
        }
        default:
            return 0;
        }
        SetTop(hwnd, s, top);
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// The drop-down list of a combo box learns its combo box from the creation parameter.
LRESULT ComboListProc(HWND hwnd, ListBoxState& s, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_NCCREATE comes before WM_CREATE, so the combo box is known by the time ListBoxProc
    // measures the items; otherwise that question would go to the wrong owner with the wrong
    // control type.
    if (message == WM_NCCREATE)
        if (auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam))
            s.combo = reinterpret_cast<HWND>(cs->lpCreateParams);
    return ListBoxProc(hwnd, s, message, wParam, lParam);
}

} // namespace

namespace winsys {

void RegisterListBoxClass()
{
    // Without CS_DBLCLKS the system sends no WM_LBUTTONDBLCLK, and LBN_DBLCLK would never be
    // reported.
    RegisterControlClass(u"LISTBOX", StatefulControlProc<ListBoxState, ListBoxProc, kTraits>, CS_DBLCLKS | CS_PARENTDC);
    RegisterControlClass(kComboListClassName, StatefulControlProc<ListBoxState, ComboListProc, kTraits>,
                         CS_DBLCLKS | CS_SAVEBITS);
}

} // namespace winsys
