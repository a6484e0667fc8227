// "SysTabControl32": a row of tabs over a pane. The pane itself is empty: owners place their
// pages over it (TCM_ADJUSTRECT gives its area) and show the page of the selected tab.
//
// A click on another tab, or the left and right arrow keys, first send TCN_SELCHANGING (a
// nonzero answer keeps the current tab), then select the tab and send TCN_SELCHANGE.
// TCM_SETCURSEL selects without notifying. The first tab inserted becomes the selected one.

#include "platform/window/ControlSupport.h"

#include "platform/window/Painting.h"
#include "platform/window/StylePainter.h"
#include "platform/window/WindowInternal.h"

#include <algorithm>
#include <vector>

using namespace winsys;

namespace {

constexpr int kDefaultPaddingX = 6; // between a tab's edge and its label
constexpr int kDefaultPaddingY = 3;
// This floor holds only for automatic heights: TabHeight returns a height given with
// TCM_SETITEMSIZE before it looks here, so such a tab may be lower.
constexpr int kMinTabHeight = 20;
constexpr int kMinTabWidth = 42;
constexpr int kFirstTabIndent = 2; // before the first tab
constexpr int kSelectedRaise = 2; // the selected tab stands this much taller and wider
constexpr int kPaneMargin = 4; // between the pane's frame and the page area
constexpr int kButtonGap = 3; // between buttons (TCS_BUTTONS)
constexpr int kImageGap = 3; // between a tab's image and its label
constexpr size_t kMaxTabs = 4096;

struct Tab {
    std::u16string text;
    int image = -1;
    LPARAM param = 0;
    // TCIS_ bits, written through a mask by CopyTabIn. TCIS_BUTTONPRESSED is the one that painting
    // looks at.
    DWORD state = 0;
};

constexpr ControlTraits kTraits{.redrawOn = kRedrawOnEnable | kRedrawOnSize | kRedrawOnFont | kRedrawOnFocus,
                                .keepsFont = true,
                                .tracksFocus = true};

struct TabState : ControlBase {
    std::vector<Tab> tabs;
    // An index into tabs, or -1 for none. Inserting or deleting a tab before it shifts it, so that
    // it keeps naming the same tab.
    int selected = -1;
    int hot = -1;
    // Stays the caller's: the control draws from it and hands it back when it is replaced, but
    // does not destroy it.
    HIMAGELIST images = nullptr;
    HWND tooltips = nullptr;
    // Zero means automatic for both sizes. The width counts only with TCS_FIXEDWIDTH, while the
    // height counts in any style.
    int fixedWidth = 0;
    int fixedHeight = 0;
    int paddingX = kDefaultPaddingX;
    int paddingY = kDefaultPaddingY;
    int minTabWidth = kMinTabWidth;
    bool trackingLeave = false;
};

// A fixed height wins outright. Otherwise the tallest of the minimum, the padded text line and the
// padded image decides: with a 16 pixel line and padding 3 that is max(20, 22, 6) = 22. All tabs
// share this one height, so images count even for tabs that show none.
int TabHeight(const TabState& s)
{
    if (s.fixedHeight > 0)
        return s.fixedHeight;
    int imageHeight = 0, imageWidth = 0;
    if (s.images)
        ImageList_GetIconSize(s.images, &imageWidth, &imageHeight);
    return std::max({kMinTabHeight, FontLineHeight(s.font) + 2 * s.paddingY, imageHeight + 2 * s.paddingY});
}

int TabWidth(HWND hwnd, const TabState& s, HDC measure, const Tab& tab)
{
    if ((ControlStyle(hwnd) & TCS_FIXEDWIDTH) && s.fixedWidth > 0)
        return s.fixedWidth;
    // The ampersand marks the underlined letter and takes no room itself, so "&File" is measured
    // as "File". The stored text keeps it for PaintTab.
    std::u16string label = tab.text;
    label.erase(std::remove(label.begin(), label.end(), u'&'), label.end());
    int width = TextWidth(measure, label) + 2 * s.paddingX;
    int imageWidth = 0, imageHeight = 0;
    // An image adds to the width only when the list can tell its size. With default padding, a 50
    // pixel label and a 16 pixel image give 50 + 12 + 16 + 3 = 81.
    if (s.images && tab.image >= 0 && ImageList_GetIconSize(s.images, &imageWidth, &imageHeight))
        width += imageWidth + kImageGap;
    return std::max(width, s.minTabWidth);
}

// The tabs' rectangles as laid out now (unselected size), in rows for TCS_MULTILINE.
struct TabLayout {
    std::vector<RECT> rects;
    int rows = 0;
    int rowsHeight = 0; // the height of all rows together, the raised tab included
};

// Computes all rectangles afresh from the current client size, style and font and stores nothing,
// so there is no cached layout to invalidate. Painting, hit testing and TCM_ADJUSTRECT all go
// through here and therefore agree. Rectangles are in tab order, one per tab.
TabLayout Layout(HWND hwnd, const TabState& s)
{
    TabLayout l;
    RECT client;
    GetClientRect(hwnd, &client);
    DWORD style = ControlStyle(hwnd);
    bool buttons = (style & TCS_BUTTONS) != 0;
    bool multiline = (style & TCS_MULTILINE) != 0;
    int height = TabHeight(s);
    int gap = buttons ? kButtonGap : 0;
    // Measured in the same font that Paint selects; with another one the labels would not fit
    // their tabs.
    MeasuringDC dc(ControlFont(s.font));
    int x = kFirstTabIndent, row = 0;
    for (const Tab& tab : s.tabs) {
        int w = TabWidth(hwnd, s, dc, tab);
        // A row is broken only when it already holds a tab, so one wider than the control gets a
        // row to itself and no row stays empty. With a client width of 100 and tabs of 42, the
        // first two span 2 to 44 and 44 to 86; the third would end at 128 and starts row 1 at x =
        // 2.
        if (multiline && x > kFirstTabIndent && x + w > client.right) {
            x = kFirstTabIndent;
            ++row;
        }
        int top = kSelectedRaise + row * (height + gap);
        l.rects.push_back(RECT{x, top, x + w, top + height});
        x += w + gap;
    }
    l.rows = s.tabs.empty() ? 0 : row + 1;
    // With no tabs rows is 0, yet the height of one row is still reserved, so the pane does not
    // jump when the first tab arrives. Two rows of 22 give 2 + 44 = 46, or 49 with the gap between
    // button rows.
    l.rowsHeight = kSelectedRaise + std::max(1, l.rows) * height + std::max(0, l.rows - 1) * gap;
    if (style & TCS_BOTTOM) {
        // Mirrored: the rows hang below the pane.
        for (RECT& r : l.rects) {
            // Both edges are computed before either is stored, because each new edge comes from
            // the opposite old one. In a client 200 high, a tab from 2 to 24 moves to 176 to 198.
            int top = client.bottom - r.bottom, bottom = client.bottom - r.top;
            r.top = top;
            r.bottom = bottom;
        }
    }
    return l;
}

// The pane starts one pixel inside the rows' height, so its frame runs under the tabs' edge: for a
// single row of 22 the rows take 24 and the pane begins at y = 23. Raised reaches over that line
// for the selected tab.
RECT PaneRect(HWND hwnd, const TabLayout& l)
{
    RECT client;
    GetClientRect(hwnd, &client);
    if (ControlStyle(hwnd) & TCS_BOTTOM)
        client.bottom -= l.rowsHeight - 1;
    else
        client.top += l.rowsHeight - 1;
    return client;
}

// The selected tab stands out: taller and a little wider, overlapping the pane's frame.
RECT Raised(HWND hwnd, RECT r)
{
    // A tab at (2, 2, 44, 24) becomes (0, 0, 46, 25). The pixel towards the pane covers the frame
    // line and joins tab and page; the two pixels away from it are the room that Layout keeps free
    // as kSelectedRaise.
    InflateRect(&r, kSelectedRaise, 0);
    if (ControlStyle(hwnd) & TCS_BOTTOM) {
        r.top -= 1;
        r.bottom += kSelectedRaise;
    } else {
        r.top -= kSelectedRaise;
        r.bottom += 1;
    }
    return r;
}

int TabAt(HWND hwnd, const TabState& s, POINT p)
{
    TabLayout l = Layout(hwnd, s);
    // The selected tab is tried first because its raised rectangle overlaps its neighbours. If tab
    // 0 is selected and ends at 44, a click at x = 45 still hits it, although tab 1 starts at 44.
    if (s.selected >= 0 && s.selected < static_cast<int>(l.rects.size())) {
        RECT r = Raised(hwnd, l.rects[static_cast<size_t>(s.selected)]);
        if (PtInRect(&r, p))
            return s.selected;
    }
    for (size_t i = 0; i < l.rects.size(); ++i)
        if (PtInRect(&l.rects[i], p))
            return static_cast<int>(i);
    return -1;
}

// Selects a tab as the user does: asks first, then tells. Answers whether the selection changed.
bool ChangeSelection(HWND hwnd, TabState& s, int index)
{
    // Callers pass selected - 1 or selected + 1 unchecked and rely on this test: stepping past
    // either end does nothing and there is no wrapping around. With nothing selected, the right
    // arrow gives 0 and picks the first tab.
    if (index < 0 || index >= static_cast<int>(s.tabs.size()) || index == s.selected)
        return false;
    NMHDR nm;
    // The owner runs its own code while it answers and may even destroy the control, so the window
    // is checked before the state is used again.
    if (SendNotify(hwnd, TCN_SELCHANGING, &nm) || !IsWindow(hwnd))
        return false;
    if (index >= static_cast<int>(s.tabs.size())) // the owner removed tabs while asked
        return false;
    // Stored before TCN_SELCHANGE, so that an owner asking TCM_GETCURSEL in its handler gets the
    // new tab. Nothing touches the state after that notification, since the owner may close the
    // window in it.
    s.selected = index;
    Redraw(hwnd);
    NMHDR changed;
    SendNotify(hwnd, TCN_SELCHANGE, &changed);
    return true;
}

void PaintTab(HWND hwnd, const TabState& s, HDC dc, const RECT& rect, size_t index, bool selected)
{
    DWORD style = ControlStyle(hwnd);
    const Tab& tab = s.tabs[index];
    StylePainter::TabLook look;
    // A tab marked as pressed looks selected without being the selected one; focus below goes by
    // the real selection.
    look.selected = selected || (tab.state & TCIS_BUTTONPRESSED);
    look.hot = static_cast<int>(index) == s.hot && (style & TCS_HOTTRACK);
    look.focused = selected && s.focused && !(style & TCS_FOCUSNEVER);
    look.disabled = !IsWindowEnabled(hwnd);
    look.bottom = (style & TCS_BOTTOM) != 0;
    look.buttons = (style & TCS_BUTTONS) != 0;
    RECT labelRect = rect;
    int imageWidth = 0, imageHeight = 0;
    bool image = s.images && tab.image >= 0 && ImageList_GetIconSize(s.images, &imageWidth, &imageHeight);
    if (image)
        labelRect.left += imageWidth + kImageGap;
    // Only the tab's shape is drawn here, with an empty label. The text follows separately,
    // because it is centred in the part to the right of the image.
    StylePainter::PaintTab(dc, rect, look, std::u16string_view{});
    if (image) {
        int totalWidth = rect.right - rect.left;
        int x = rect.left + std::max(s.paddingX, (totalWidth - (rect.right - labelRect.left) - imageWidth) / 2);
        ImageList_Draw(s.images, tab.image, dc, x, rect.top + (rect.bottom - rect.top - imageHeight) / 2,
                       ILD_TRANSPARENT);
    }
    COLORREF old = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    StylePainter::PaintLabel(dc, labelRect, tab.text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, look.disabled);
    SetTextColor(dc, old);
}

void Paint(HWND hwnd, const TabState& s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    FillControlBackground(hwnd, dc, WM_CTLCOLORDLG);
    SelectObject(dc, ControlFont(s.font));
    TabLayout l = Layout(hwnd, s);
    bool buttons = (ControlStyle(hwnd) & TCS_BUTTONS) != 0;
    // Order matters: the pane first, then the unselected tabs, and the raised tab last, so that it
    // covers the frame line and its neighbours' edges. Buttons have neither pane nor raised tab
    // and are all painted in the one loop.
    if (!buttons)
        StylePainter::PaintTabPane(dc, PaneRect(hwnd, l));
    for (size_t i = 0; i < l.rects.size(); ++i)
        if (static_cast<int>(i) != s.selected || buttons)
            PaintTab(hwnd, s, dc, l.rects[i], i, static_cast<int>(i) == s.selected);
    if (!buttons && s.selected >= 0 && s.selected < static_cast<int>(l.rects.size()))
        PaintTab(hwnd, s, dc, Raised(hwnd, l.rects[static_cast<size_t>(s.selected)]), static_cast<size_t>(s.selected),
                 true);
    EndPaint(hwnd, &ps);
}

void CopyTabOut(const Tab& tab, TCITEMW& item)
{
    if (item.mask & TCIF_TEXT)
        CopyTextOut(tab.text, item.pszText, item.cchTextMax);
    if (item.mask & TCIF_IMAGE)
        item.iImage = tab.image;
    if (item.mask & TCIF_PARAM)
        item.lParam = tab.param;
    // The caller sees just the bits it named in dwStateMask; the others come back as zero.
    if (item.mask & TCIF_STATE)
        item.dwState = tab.state & item.dwStateMask;
}

void CopyTabIn(Tab& tab, const TCITEMW& item)
{
    if (item.mask & TCIF_TEXT)
        tab.text = TextFromPointer(item.pszText);
    if (item.mask & TCIF_IMAGE)
        tab.image = item.iImage;
    if (item.mask & TCIF_PARAM)
        tab.param = item.lParam;
    // Bits outside the mask keep their value. With state 1, mask 2 and dwState 2 the result is 3;
    // with dwState 0 it stays 1.
    if (item.mask & TCIF_STATE)
        tab.state = (tab.state & ~item.dwStateMask) | (item.dwState & item.dwStateMask);
}

void TrackLeave(HWND hwnd, TabState& s)
{
    // A request for TME_LEAVE is used up by one WM_MOUSELEAVE, which clears the flag. Should the
    // request fail, the flag stays false and the next mouse move tries again.
    if (s.trackingLeave)
        return;
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = hwnd;
    s.trackingLeave = TrackMouseEvent(&track) != 0;
}

LRESULT TabProc(HWND hwnd, TabState& s, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint(hwnd, s);
        return 0;
    case WM_GETDLGCODE:
        // Without this answer a dialog would take the arrow keys to move between its controls, and
        // WM_KEYDOWN would not see them.
        return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN: {
        int index = TabAt(hwnd, s, PointFromLParam(lParam));
        if (index < 0)
            return 0;
        if (!(ControlStyle(hwnd) & TCS_FOCUSNEVER))
            SetFocus(hwnd);
        // SetFocus sends focus messages before it returns, and a handler for them may destroy this
        // window.
        if (IsWindow(hwnd))
            ChangeSelection(hwnd, s, index);
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        if (TabAt(hwnd, s, PointFromLParam(lParam)) < 0)
            return 0;
        NMHDR nm;
        SendNotify(hwnd, message == WM_LBUTTONUP ? NM_CLICK : NM_RCLICK, &nm);
        return 0;
    }
    case WM_MOUSEMOVE: {
        int hot = TabAt(hwnd, s, PointFromLParam(lParam));
        // The tab under the mouse is kept in any style, but a change is repainted only when
        // TCS_HOTTRACK makes it visible.
        if (hot != s.hot) {
            s.hot = hot;
            if (ControlStyle(hwnd) & TCS_HOTTRACK)
                Redraw(hwnd);
        }
        if (hot >= 0)
            TrackLeave(hwnd, s);
        return 0;
    }
    case WM_MOUSELEAVE:
        s.trackingLeave = false;
        if (s.hot >= 0) {
            s.hot = -1;
            if (ControlStyle(hwnd) & TCS_HOTTRACK)
                Redraw(hwnd);
        }
        return 0;
    case WM_KEYDOWN: {
        NMTCKEYDOWN nm;
        nm.wVKey = static_cast<WORD>(wParam);
        // The high word of lParam holds the scan code and key flags; the repeat count in the low
        // word is dropped.
        nm.flags = static_cast<UINT>(HIWORD(static_cast<uintptr_t>(lParam)));
        SendNotify(hwnd, TCN_KEYDOWN, &nm.hdr);
        if (!IsWindow(hwnd))
            return 0;
        // The owner has seen the key by now. In an empty control Home asks for 0 and End for -1,
        // and ChangeSelection refuses both.
        if (wParam == static_cast<WPARAM>(VK_LEFT) || wParam == static_cast<WPARAM>(VK_UP))
            ChangeSelection(hwnd, s, s.selected - 1);
        else if (wParam == static_cast<WPARAM>(VK_RIGHT) || wParam == static_cast<WPARAM>(VK_DOWN))
            ChangeSelection(hwnd, s, s.selected + 1);
        else if (wParam == static_cast<WPARAM>(VK_HOME))
            ChangeSelection(hwnd, s, 0);
        else if (wParam == static_cast<WPARAM>(VK_END))
            ChangeSelection(hwnd, s, static_cast<int>(s.tabs.size()) - 1);
        return 0;
    }

    case TCM_GETITEMCOUNT:
        return static_cast<LRESULT>(s.tabs.size());
    case TCM_INSERTITEMW: {
        auto* item = reinterpret_cast<const TCITEMW*>(lParam);
        if (!item || s.tabs.size() >= kMaxTabs || static_cast<int>(wParam) < 0)
            return -1;
        // An index past the end appends; the index really used is the answer.
        size_t index = std::min<size_t>(wParam, s.tabs.size());
        Tab tab;
        CopyTabIn(tab, *item);
        s.tabs.insert(s.tabs.begin() + static_cast<long>(index), tab);
        // A tab put at or before the selected one pushes it along: with 2 selected, inserting at 1
        // makes it 3. The owner is not notified, as the selected tab is still the same.
        if (s.selected < 0)
            s.selected = 0;
        else if (static_cast<int>(index) <= s.selected)
            ++s.selected;
        Redraw(hwnd);
        return static_cast<LRESULT>(index);
    }
    case TCM_GETITEMW: {
        auto* item = reinterpret_cast<TCITEMW*>(lParam);
        if (!item || wParam >= s.tabs.size())
            return FALSE;
        CopyTabOut(s.tabs[wParam], *item);
        return TRUE;
    }
    case TCM_SETITEMW: {
        auto* item = reinterpret_cast<const TCITEMW*>(lParam);
        if (!item || wParam >= s.tabs.size())
            return FALSE;
        CopyTabIn(s.tabs[wParam], *item);
        Redraw(hwnd);
        return TRUE;
    }
    case TCM_DELETEITEM: {
        if (wParam >= s.tabs.size())
            return FALSE;
        int index = static_cast<int>(wParam);
        s.tabs.erase(s.tabs.begin() + index);
        // Deleting the selected tab leaves none selected and picks no neighbour; the owner has to
        // choose one. Deleting an earlier tab moves the index down by one.
        if (index == s.selected)
            s.selected = -1;
        else if (index < s.selected)
            --s.selected;
        s.hot = -1;
        Redraw(hwnd);
        return TRUE;
    }
    case TCM_DELETEALLITEMS:
        s.tabs.clear();
        s.selected = s.hot = -1;
        Redraw(hwnd);
        return TRUE;
    case TCM_GETCURSEL:
    case TCM_GETCURFOCUS:
        return s.selected;
    case TCM_SETCURSEL: {
        int previous = s.selected;
        // As wParam is unsigned, -1 is a huge value and is refused here too, so this message
        // cannot clear the selection.
        if (wParam >= s.tabs.size())
            return -1;
        if (static_cast<int>(wParam) != s.selected) {
            s.selected = static_cast<int>(wParam);
            Redraw(hwnd);
        }
        return previous;
    }
    case TCM_SETCURFOCUS:
        ChangeSelection(hwnd, s, static_cast<int>(wParam));
        return 0;
    case TCM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        TabLayout l = Layout(hwnd, s);
        if (!r || wParam >= l.rects.size())
            return FALSE;
        *r = l.rects[wParam];
        return TRUE;
    }
    case TCM_HITTEST: {
        auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
        if (!info)
            return -1;
        int index = TabAt(hwnd, s, info->pt);
        info->flags = index < 0 ? TCHT_NOWHERE : TCHT_ONITEMLABEL;
        return index;
    }
    case TCM_ADJUSTRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r)
            return 0;
        // The row count comes from the control's present width, not from the given rectangle. With
        // TCS_MULTILINE the control should have its final size before it is asked.
        TabLayout l = Layout(hwnd, s);
        bool bottom = (ControlStyle(hwnd) & TCS_BOTTOM) != 0;
        int sign = wParam ? -1 : 1; // TRUE: from a page area to the window rectangle
        r->left += sign * kPaneMargin;
        r->right -= sign * kPaneMargin;
        // With one row of 22 on top, (0, 0, 200, 150) becomes (4, 27, 196, 146). The other
        // direction applies the same amounts with the opposite sign and restores the input
        // exactly.
        r->top += sign * (bottom ? kPaneMargin : l.rowsHeight - 1 + kPaneMargin);
        r->bottom -= sign * (bottom ? l.rowsHeight - 1 + kPaneMargin : kPaneMargin);
        return 0;
    }
    case TCM_SETIMAGELIST: {
        HIMAGELIST previous = s.images;
        s.images = reinterpret_cast<HIMAGELIST>(lParam);
        Redraw(hwnd);
        return reinterpret_cast<LRESULT>(previous);
    }
    case TCM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(s.images);
    case TCM_SETITEMSIZE: {
        // Taken before the new values are stored. The height reported is the one in use, even when
        // it was automatic; storing a zero height makes it automatic again.
        LRESULT previous = MAKELONG(static_cast<WORD>(s.fixedWidth), static_cast<WORD>(TabHeight(s)));
        s.fixedWidth = LOWORD(static_cast<uintptr_t>(lParam));
        s.fixedHeight = HIWORD(static_cast<uintptr_t>(lParam));
        Redraw(hwnd);
        return previous;
    }
    case TCM_SETPADDING:
        s.paddingX = LOWORD(static_cast<uintptr_t>(lParam));
        s.paddingY = HIWORD(static_cast<uintptr_t>(lParam));
        Redraw(hwnd);
        return 0;
    case TCM_SETMINTABWIDTH: {
        int previous = s.minTabWidth;
        // A negative width restores the default of 42, while zero lets tabs shrink to their padded
        // label.
        s.minTabWidth = static_cast<int>(lParam) < 0 ? kMinTabWidth : static_cast<int>(lParam);
        Redraw(hwnd);
        return previous;
    }
    case TCM_GETROWCOUNT:
        return Layout(hwnd, s).rows;
    case TCM_SETITEMEXTRA:
        // A tab has room for exactly one LPARAM of owner data, so no other size can be granted.
        return wParam == sizeof(LPARAM) ? TRUE : FALSE;
    case TCM_SETTOOLTIPS:
        s.tooltips = reinterpret_cast<HWND>(wParam);
        return 0;
    case TCM_GETTOOLTIPS:
        return reinterpret_cast<LRESULT>(s.tooltips);
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

namespace winsys {

void RegisterTabClass()
{
    // Full redraws on a size change are needed because a new width can move tabs to other rows and
    // a new height moves the rows of TCS_BOTTOM.
    RegisterControlClass(WC_TABCONTROLW, StatefulControlProc<TabState, TabProc, kTraits>,
                         CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS);
}

} // namespace winsys
