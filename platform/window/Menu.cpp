// Menus, the menu bar and popup tracking.

#include "platform/window/Menu.h"

#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/ResourceXml.h"
#include "platform/window/StylePainter.h"
#include "platform/window/Window.h"
#include "platform/window/WindowInternal.h"
#include "platform/window/WindowResources.h"

#include <algorithm>
#include <cstring>

using namespace winsys;

namespace {

// PopupProc is registered under this class name by RegisterMenuClass, and OpenPopupAt creates its
// windows by it, so the two must stay the same.
constexpr const char16_t* kMenuClassName = u"#32768";
// Used in two ways: as the number of items at which InsertMenuW and InsertMenuItemW refuse
// another, and in BuildMenu as the number of elements allowed in a whole menu tree, nested popups
// included.
constexpr int kMaxItems = 4096;
// Depth 0 is the outermost menu, so levels 0 to 16 are handled. Insertion refuses a menu placed
// directly into itself; a longer ring, such as A holding B holding A, is ended in Locate by this
// limit.
constexpr int kMaxDepth = 16;

// A non-null submenu makes this a popup item, and searches by command then go by the submenu
// handle instead of the id. ItemFromFlags fills either id or submenu and leaves the other at its
// default.
struct MenuItem {
    UINT type = MFT_STRING;
    UINT state = 0;
    UINT id = 0;
    HMENU submenu = nullptr;
    std::u16string text;
    ULONG_PTR data = 0;
    HBITMAP bitmap = nullptr;
};

struct Menu {
    bool popup = false;
    std::vector<MenuItem> items;
    ULONG_PTR menuData = 0;
};

// Built on first use, so it does not depend on the order in which static objects are initialised.
// An HMENU is simply the table's key cast to a pointer type.
HandleTable<Menu>& Menus()
{
    static HandleTable<Menu> table;
    return table;
}

// Returns a borrowed pointer that does not keep the menu alive. Code that sends a message must
// look the menu up again afterwards, because the receiver may have destroyed it or changed its
// items.
Menu* FindMenu(HMENU h)
{
    return h ? Menus().Raw(reinterpret_cast<uintptr_t>(h)) : nullptr;
}

// Finds an item by command (searching submenus) or by position.
bool Locate(HMENU h, UINT item, bool byPosition, Menu*& owner, size_t& index, int depth = 0)
{
    // The outputs owner and index are written just before a true result, so callers may declare
    // them uninitialised as long as they test the result first.
    Menu* m = FindMenu(h);
    if (!m || depth > kMaxDepth)
        return false;
    if (byPosition) {
        if (item >= m->items.size())
            return false;
        owner = m;
        index = item;
        return true;
    }
    // The items of this menu come before those of its submenus. If id 5 is at position 3 here and
    // also inside the submenu at position 0, position 3 is found. Popup items are skipped because
    // their id is normally 0 and would answer a search for command 0.
    for (size_t i = 0; i < m->items.size(); ++i) {
        if (!m->items[i].submenu && m->items[i].id == item) {
            owner = m;
            index = i;
            return true;
        }
    }
    for (size_t i = 0; i < m->items.size(); ++i)
        if (m->items[i].submenu && Locate(m->items[i].submenu, item, false, owner, index, depth + 1))
            return true;
    // A popup item may be addressed by its submenu handle as the command.
    for (size_t i = 0; i < m->items.size(); ++i) {
        // Tried last, so a real command with the same number wins. The 32-bit item is widened for
        // the comparison, so a handle matches when its value fits in 32 bits.
        if (m->items[i].submenu && reinterpret_cast<UINT_PTR>(m->items[i].submenu) == item) {
            owner = m;
            index = i;
            return true;
        }
    }
    return false;
}

// Turns the older flag-style arguments into an item. The kinds are tested in a fixed order,
// separator, owner-drawn, bitmap, then text, so the first one present decides how the text
// argument is read. MF_STRING is zero and therefore needs no test of its own.
MenuItem ItemFromFlags(UINT flags, UINT_PTR idOrSubmenu, LPCWSTR text)
{
    MenuItem item;
    if (flags & MF_SEPARATOR) {
        item.type = MFT_SEPARATOR;
    } else if (flags & MF_OWNERDRAW) {
        item.type = MFT_OWNERDRAW;
        // For an owner-drawn item the text argument is the caller's own value. It is kept as a
        // number and handed back in WM_MEASUREITEM and WM_DRAWITEM, never read as a string.
        item.data = reinterpret_cast<ULONG_PTR>(text);
    } else if (flags & MF_BITMAP) {
        item.type = MFT_BITMAP;
        item.bitmap = reinterpret_cast<HBITMAP>(const_cast<char16_t*>(text));
    } else if (text && !IS_INTRESOURCE(text)) {
        item.text = text;
    }
    // The break flags have the same bit values in the MF_ and MFT_ families, so they can be copied
    // straight into the type.
    item.type |= flags & (MF_MENUBARBREAK | MF_MENUBREAK);
    if (flags & MF_CHECKED)
        item.state |= MFS_CHECKED;
    // Disabled and grayed become one state here, so an item that is only disabled is also painted
    // gray.
    if (flags & (MF_GRAYED | MF_DISABLED))
        item.state |= MFS_GRAYED;
    if (flags & MF_DEFAULT)
        item.state |= MFS_DEFAULT;
    if (flags & MF_HILITE)
        item.state |= MFS_HILITE;
    // One argument serves two purposes: with MF_POPUP it is a menu handle, otherwise a command id
    // cut to 32 bits.
    if (flags & MF_POPUP)
        item.submenu = reinterpret_cast<HMENU>(idOrSubmenu);
    else
        item.id = static_cast<UINT>(idOrSubmenu);
    return item;
}

// The menu leaves the table before its submenus are visited, so a handle met a second time,
// through a ring or through two items sharing a submenu, is no longer found and the walk stops
// there.
void DestroyRecursive(HMENU h, int depth)
{
    auto m = Menus().Remove(reinterpret_cast<uintptr_t>(h));
    if (!m || depth > kMaxDepth)
        return;
    for (MenuItem& i : m->items)
        if (i.submenu)
            DestroyRecursive(i.submenu, depth + 1);
}

bool IsSelectable(const MenuItem& i)
{
    return !(i.type & MFT_SEPARATOR);
}

// Separators are not excluded here; callers that need a usable command test IsSelectable as well.
bool IsEnabled(const MenuItem& i)
{
    return !(i.state & MFS_GRAYED);
}

// Returns the letter after the first single ampersand, with a to z raised to upper case, or 0 if
// there is none. "S&ave" gives A. In "A && &B" the doubled mark is stepped over as a literal
// ampersand and the result is B. A mark at the very end is ignored.
char16_t Mnemonic(const std::u16string& text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        char16_t c = text[i + 1];
        return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
    }
    return 0;
}

SIZE MeasureText(const std::u16string& text)
{
    HDC dc = GetDC(nullptr);
    // The painting code selects this same font. If one side changed alone, the measured widths
    // would no longer fit the drawn text.
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT r{0, 0, 0, 0};
    // DT_CALCRECT makes the call compute the rectangle without drawing, growing it from the empty
    // one passed in.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    ReleaseDC(nullptr, dc);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// ---- Menu bar layout -------------------------------------------------------------------------------

std::vector<RECT> MenuBarItemRects(Window* top)
{
    // The rectangles are relative to the window's top left corner, not to its client area, and
    // follow the order of the items. Callers add the window's screen position before comparing
    // them with a mouse point. A window without a menu gives an empty list.
    std::vector<RECT> rects;
    Menu* m = FindMenu(top->menu);
    if (!m)
        return rects;
    int b = BorderWidth(top);
    int x = b;
    int height = MenuBarHeight(top);
    // Titles are laid side by side in one row. With a border of 4 and title widths of 40 and 50,
    // they cover x from 4 to 44 and from 44 to 94.
    for (const MenuItem& item : m->items) {
        int width = MeasureText(item.text).cx + 2 * StylePainter::kMenuBarItemPadding;
        rects.push_back(RECT{x, b, x + width, b + height});
        x += width;
    }
    return rects;
}

// ---- Tracking --------------------------------------------------------------------------------------------

struct OpenPopup {
    HMENU menu = nullptr;
    HWND window = nullptr;
    // -1 means that nothing is selected, as when a popup has just opened or Select was given an
    // index past the end.
    int selected = -1;
    std::vector<RECT> itemRects; // client coordinates
};

// The state of one tracking loop. The popups form a stack: the first is the menu passed to Track,
// each later one is a submenu of the one before, and the last receives the keys. Handlers end the
// loop by setting done rather than by closing windows themselves.
struct Tracker {
    bool active = false;
    bool done = false;
    UINT chosen = 0;
    // Kept apart from chosen because 0 is a possible command id and could not be told from no
    // choice.
    bool hasChoice = false;
    HWND owner = nullptr;
    UINT flags = 0;
    std::vector<OpenPopup> popups;
    // Letters typed in quick succession in a popup without a matching mnemonic: the beginning of
    // an item's text, whose first item is selected (and chosen only by Return).
    std::u16string typed;
    // The typed letters belong to this menu; when another popup becomes the innermost, TypeAhead
    // starts again with an empty text.
    HMENU typedIn = nullptr;
    LONG typedAt = 0;
};
// One per thread, so a menu tracked on one thread neither blocks nor disturbs tracking on another.
thread_local Tracker t_tracker;

// While a drop-down of the menu bar is tracked, the keys that leave it for another title of the bar:
// Left and Right step along the bar, and the letter that several titles share goes on to the next
// title with it. The tracking ends with the request, and the bar opens the title it names.
struct BarMove {
    bool inBar = false;
    char16_t sharedLetter = 0;
    int step = 0;
    bool nextWithLetter = false;
};
// Separate from t_tracker because Track clears that both at its start and at its end, while the
// request made here has to outlive Track for TrackMenuBarItem to read it.
thread_local BarMove t_barMove;

// The pause (milliseconds) after which a typed letter starts the text looked for anew.
constexpr LONG kTypeAheadPause = 1000;

// The result points into the popups vector and is invalid once a popup has been opened or closed.
// It is null for a window that is not on the stack, which includes a popup window still being
// created.
OpenPopup* PopupForWindow(HWND hwnd)
{
    for (OpenPopup& p : t_tracker.popups)
        if (p.window == hwnd)
            return &p;
    return nullptr;
}

// The owner's handler runs before this returns and may change menus, destroy windows or end the
// tracking. Pointers and references obtained earlier have to be treated as stale after it.
void Notify(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!(t_tracker.flags & TPM_NONOTIFY) && IsWindow(t_tracker.owner))
        SendMessageW(t_tracker.owner, message, wParam, lParam);
}

// The highlighted item of an open menu carries MFS_HILITE, as GetMenuState and assistive
// programs read it; painting goes by the tracker's own selection.
void MarkHighlighted(HMENU menu, int index, bool on)
{
    // An index of -1 or past the end is accepted and ignored, so callers can pass a popup's
    // current selection without testing it.
    Menu* m = FindMenu(menu);
    if (!m || index < 0 || index >= static_cast<int>(m->items.size()))
        return;
    if (on)
        m->items[static_cast<size_t>(index)].state |= MFS_HILITE;
    else
        m->items[static_cast<size_t>(index)].state &= ~MFS_HILITE;
}

// Closes the popup at this level and all deeper ones, innermost first. With three open, level 1
// leaves just the root, and level 0 closes everything.
void ClosePopupsFrom(size_t level)
{
    while (t_tracker.popups.size() > level) {
        // The entry is copied and taken off the stack before any message goes out, so a handler
        // that asks about open popups no longer finds the one being closed.
        OpenPopup p = t_tracker.popups.back();
        t_tracker.popups.pop_back();
        MarkHighlighted(p.menu, p.selected, false);
        Notify(WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(p.menu), 0);
        if (IsWindow(p.window))
            DestroyWindow(p.window);
    }
    // The popup that is now innermost takes over the mouse capture, so that clicks outside the
    // menu still reach the tracking loop.
    if (!t_tracker.popups.empty() && IsWindow(t_tracker.popups.back().window))
        SetCapture(t_tracker.popups.back().window);
}

// Measures the items, places the window on the screen and pushes it on the stack. On failure it
// returns without pushing, so callers compare the stack's size to learn whether a popup opened.
// Despite its name, parentRight receives the left edge of the parent popup: it is where the right
// edge of a submenu goes when there is no room on the right.
void OpenPopupAt(HMENU menu, int x, int y, UINT flags, int parentRight = -1)
{
    Menu* m = FindMenu(menu);
    if (!m)
        return;
    // The owner may fill or change the menu while handling this, so measuring starts after it,
    // with a fresh lookup. The low word of lParam is the number of popups already open, 0 for the
    // first.
    Notify(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(static_cast<WORD>(t_tracker.popups.size()), 0));
    m = FindMenu(menu);
    if (!m)
        return;
    OpenPopup popup;
    popup.menu = menu;
    int width = 0, y0 = StylePainter::kMenuBorder;
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem& item = m->items[i];
        int w, h;
        // A separator adds height but asks for no width, so it never widens the popup.
        if (item.type & MFT_SEPARATOR) {
            w = 0;
            h = StylePainter::kMenuSeparatorHeight;
        } else if (item.type & MFT_OWNERDRAW) {
            MEASUREITEMSTRUCT mis;
            mis.CtlType = ODT_MENU;
            mis.itemID = item.id;
            mis.itemData = item.data;
            // Set before asking, so the item has a usable height if the owner leaves the field
            // alone or no longer exists.
            mis.itemHeight = StylePainter::kMenuItemHeight;
            if (IsWindow(t_tracker.owner))
                SendMessageW(t_tracker.owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
            // The owner's figures are limited to keep the sums small: width to 4000 at most and
            // height to between 1 and 1000, so an answered height of 0 becomes 1.
            w = static_cast<int>(std::min<UINT>(mis.itemWidth, 4000)) + StylePainter::kMenuCheckColumn;
            h = static_cast<int>(std::clamp<UINT>(mis.itemHeight, 1, 1000));
        } else {
            std::u16string label = item.text, shortcut;
            // A tab separates the label from the shortcut: "Save\tCtrl+S" is measured as "Save"
            // and "Ctrl+S" with a gap between them. Without a tab the whole text is the label.
            if (size_t tab = label.find(u'\t'); tab != std::u16string::npos) {
                shortcut = label.substr(tab + 1);
                label.resize(tab);
            }
            w = StylePainter::kMenuCheckColumn + MeasureText(label).cx + StylePainter::kMenuArrowColumn +
                (shortcut.empty() ? 0 : StylePainter::kMenuTextGap + MeasureText(shortcut).cx);
            h = StylePainter::kMenuItemHeight;
        }
        width = std::max(width, w);
        // The right edge stays 0 until all items are measured, since the widest one sets it for
        // the whole popup; the loop further down fills it in.
        popup.itemRects.push_back(RECT{StylePainter::kMenuBorder, y0, 0, y0 + h});
        y0 += h;
    }
    // The content is at least 60 wide, so a widest item of 45 still gives 60 plus the two borders.
    width = std::max(width, 60) + 2 * StylePainter::kMenuBorder;
    int height = y0 + StylePainter::kMenuBorder;
    for (RECT& r : popup.itemRects)
        r.right = width - StylePainter::kMenuBorder;
    // The given point is the left edge, the middle or the right edge of the popup, according to
    // the flags. A centred popup 200 wide at x 500 starts at 400.
    if (flags & TPM_CENTERALIGN)
        x -= width / 2;
    else if (flags & TPM_RIGHTALIGN)
        x -= width;
    if (flags & TPM_VCENTERALIGN)
        y -= height / 2;
    else if (flags & TPM_BOTTOMALIGN)
        y -= height;
    int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    // On a screen 1920 wide, a popup 200 wide at x 1800 does not fit. With parentRight at 1500 it
    // flips to the left and starts at 1300; without one it is pushed back to 1720. Since 0 is a
    // valid edge, -1 stands for none.
    if (x + width > screenW)
        x = parentRight >= 0 ? std::max(0, parentRight - width) : std::max(0, screenW - width);
    if (y + height > screenH)
        y = std::max(0, screenH - height);
    x = std::max(x, 0);
    y = std::max(y, 0);
    // WS_EX_NOACTIVATE and showing without activation leave the owner window active while the menu
    // is open.
    HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kMenuClassName, u"", WS_POPUP, x,
                                  y, width, height, t_tracker.owner, nullptr, nullptr, nullptr);
    if (!window)
        return;
    popup.window = window;
    // The entry must be on the stack before the window is shown, because PopupProc finds the menu
    // and the item rectangles through it when painting.
    t_tracker.popups.push_back(popup);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    // With the capture, mouse messages from outside the popup also arrive, which is how a press
    // elsewhere can close the menu.
    SetCapture(window);
}

// Moves the highlight of one open popup. An index past the last item becomes -1, which clears the
// selection. Selecting the current item again does nothing, so the owner gets no repeated
// WM_MENUSELECT while the mouse moves within an item.
void Select(size_t level, int index)
{
    if (level >= t_tracker.popups.size())
        return;
    OpenPopup& p = t_tracker.popups[level];
    Menu* m = FindMenu(p.menu);
    if (!m)
        return;
    if (index >= static_cast<int>(m->items.size()))
        index = -1;
    if (p.selected != index) {
        MarkHighlighted(p.menu, p.selected, false);
        p.selected = index;
        MarkHighlighted(p.menu, index, true);
        InvalidateRect(p.window, nullptr, TRUE);
        if (index >= 0) {
            const MenuItem& item = m->items[static_cast<size_t>(index)];
            UINT f = (item.submenu ? MF_POPUP : 0) | ((item.state & MFS_GRAYED) ? MF_GRAYED : 0) |
                     ((item.state & MFS_CHECKED) ? MF_CHECKED : 0) | MF_HILITE;
            // A submenu item is reported by its position and a command by its id, each cut to 16
            // bits. Nothing from the popup or the menu is read after this call, whose handler may
            // change both.
            Notify(
                WM_MENUSELECT,
                MAKEWPARAM(static_cast<WORD>(item.submenu ? index : static_cast<int>(item.id)), static_cast<WORD>(f)),
                reinterpret_cast<LPARAM>(p.menu));
        }
    }
}

// The level must be that of an open popup. Deeper popups close first, so the new one lands at
// level + 1. Nothing opens if there is no selection, or if the selected item is grayed or has no
// submenu.
void OpenSelectedSubmenu(size_t level)
{
    ClosePopupsFrom(level + 1);
    OpenPopup& p = t_tracker.popups[level];
    Menu* m = FindMenu(p.menu);
    if (!m || p.selected < 0)
        return;
    const MenuItem& item = m->items[static_cast<size_t>(p.selected)];
    if (!item.submenu || !IsEnabled(item))
        return;
    RECT wr;
    GetWindowRect(p.window, &wr);
    RECT ir = p.itemRects[static_cast<size_t>(p.selected)];
    // The submenu overlaps its parent by one border and is raised by the same amount. Item
    // rectangles begin one border below the popup's top, so its first item lines up with the item
    // that opened it.
    OpenPopupAt(item.submenu, wr.right - StylePainter::kMenuBorder, wr.top + ir.top - StylePainter::kMenuBorder,
                TPM_LEFTALIGN | TPM_TOPALIGN, wr.left);
}

// Just records the choice. Track delivers it after the popups are closed, and callers check
// beforehand that the item is enabled.
void Choose(const MenuItem& item)
{
    t_tracker.chosen = item.id;
    t_tracker.hasChoice = true;
    t_tracker.done = true;
}

// Which open popup (innermost first) and item are under a screen point.
bool HitPopup(POINT screen, size_t& level, int& index)
{
    // Counting down tests the innermost popup first, as submenus overlap their parents. The
    // decrement inside the condition lets the unsigned counter stop cleanly at 0.
    for (size_t k = t_tracker.popups.size(); k-- > 0;) {
        OpenPopup& p = t_tracker.popups[k];
        RECT wr;
        if (!GetWindowRect(p.window, &wr) || !PtInRect(&wr, screen))
            continue;
        level = k;
        // Stays -1 if the point is on the popup's border, so a true result does not guarantee an
        // item. Separators and grayed items do get an index.
        index = -1;
        POINT c = screen;
        ScreenToClient(p.window, &c);
        for (size_t i = 0; i < p.itemRects.size(); ++i)
            if (PtInRect(&p.itemRects[i], c))
                index = static_cast<int>(i);
        return true;
    }
    return false;
}

// Moves the selection of the innermost popup, wrapping at both ends and skipping separators.
// Grayed items can be selected, though not chosen.
void MoveSelection(int direction)
{
    if (t_tracker.popups.empty())
        return;
    size_t level = t_tracker.popups.size() - 1;
    OpenPopup& p = t_tracker.popups[level];
    Menu* m = FindMenu(p.menu);
    if (!m || m->items.empty())
        return;
    int n = static_cast<int>(m->items.size());
    int i = p.selected;
    // At most n steps, so a menu made up of separators ends the loop and keeps its selection.
    for (int step = 0; step < n; ++step) {
        // Adding n keeps the remainder from going negative: among 3 items, going up from 0 gives
        // (0 - 1 + 3) % 3 = 2. With nothing selected, down starts at the first item and up at the
        // last.
        i = i < 0 ? (direction > 0 ? 0 : n - 1) : (i + direction + n) % n;
        if (IsSelectable(m->items[static_cast<size_t>(i)])) {
            Select(level, i);
            return;
        }
    }
}

void HandleKey(int key)
{
    if (t_tracker.popups.empty()) {
        t_tracker.done = true;
        return;
    }
    size_t level = t_tracker.popups.size() - 1;
    OpenPopup& p = t_tracker.popups[level];
    Menu* m = FindMenu(p.menu);
    switch (key) {
    case VK_ESCAPE:
        // Escape closes one level at a time and ends the tracking, without a choice, only at the
        // root.
        if (level == 0)
            t_tracker.done = true;
        else
            ClosePopupsFrom(level);
        break;
    case VK_UP:
        MoveSelection(-1);
        break;
    case VK_DOWN:
        MoveSelection(1);
        break;
    case VK_LEFT:
        // In a submenu, Left goes back to the parent. At the root it matters only when the popup
        // hangs from the menu bar, where it asks for the previous title.
        if (level > 0) {
            ClosePopupsFrom(level);
        } else if (t_barMove.inBar) {
            t_barMove.step = -1;
            t_tracker.done = true;
        }
        break;
    case VK_RIGHT:
    case VK_RETURN:
        // Right opens a submenu if the selected item has one. Otherwise, under the menu bar, it
        // asks for the next title; this is tested first because the code below is shared with
        // Return.
        if (key == VK_RIGHT && t_barMove.inBar &&
            (!m || p.selected < 0 || !m->items[static_cast<size_t>(p.selected)].submenu)) {
            t_barMove.step = 1;
            t_tracker.done = true;
            break;
        }
        if (m && p.selected >= 0) {
            const MenuItem& item = m->items[static_cast<size_t>(p.selected)];
            if (item.submenu) {
                OpenSelectedSubmenu(level);
                // A larger stack shows that the submenu really opened. MoveSelection then works on
                // the new innermost popup and selects its first item that is not a separator.
                if (t_tracker.popups.size() > level + 1)
                    MoveSelection(1);
            } else if (key == VK_RETURN && IsEnabled(item) && IsSelectable(item)) {
                Choose(item);
            }
        }
        break;
    case VK_MENU:
    case VK_F10:
        t_tracker.done = true;
        break;
    default:
        break;
    }
}

// The text an item shows, without its mnemonic marks and shortcut.
std::u16string ShownText(const std::u16string& text)
{
    // Gives the text that type-ahead compares: "Save &As\tF12" becomes "Save As" and "A && B"
    // becomes "A & B". A lone ampersand at the end is kept.
    std::u16string shown;
    for (size_t i = 0; i < text.size() && text[i] != u'\t'; ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown.push_back(text[i]);
    }
    return shown;
}

// Only the letters A to Z are folded; other characters must match exactly. An empty prefix fits
// any text.
bool BeginsWithNoCase(const std::u16string& text, const std::u16string& prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        auto lower = [](char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; };
        if (lower(text[i]) != lower(prefix[i]))
            return false;
    }
    return true;
}

// Type-ahead: the first selectable item whose text begins with what was typed is selected, as a
// list box does; nothing is chosen until Return. A prefix that fits no item leaves the selection.
void TypeAhead(size_t level, Menu& m, char16_t ch)
{
    const LONG now = GetMessageTime();
    // The text starts anew in another menu, after a pause of more than 1000 ms, or when the
    // message clock appears to have gone back. Letters at 5000 and 5900 belong together; one at
    // 7000 begins a new text.
    if (t_tracker.typedIn != t_tracker.popups[level].menu || now - t_tracker.typedAt > kTypeAheadPause ||
        now < t_tracker.typedAt)
        t_tracker.typed.clear();
    t_tracker.typedIn = t_tracker.popups[level].menu;
    t_tracker.typedAt = now;
    t_tracker.typed.push_back(ch);
    // The search restarts from the first item with the longer prefix. With "Open" before
    // "Options", typing o and p selects "Open", and the t that follows moves on to "Options".
    for (size_t i = 0; i < m.items.size(); ++i) {
        const MenuItem& item = m.items[i];
        if (IsSelectable(item) && BeginsWithNoCase(ShownText(item.text), t_tracker.typed)) {
            ClosePopupsFrom(level + 1);
            Select(level, static_cast<int>(i));
            return;
        }
    }
}

void HandleChar(char16_t ch)
{
    if (t_tracker.popups.empty())
        return;
    // Raised to upper case in the same way as Mnemonic does it, so that the two can be compared
    // directly.
    char16_t wanted = (ch >= u'a' && ch <= u'z') ? static_cast<char16_t>(ch - 32) : ch;
    size_t level = t_tracker.popups.size() - 1;
    // At the first drop-down level, a letter shared by several bar titles steps along the bar even
    // if an item of the popup has it too. Deeper popups do not give way to the bar.
    if (level == 0 && t_barMove.inBar && t_barMove.sharedLetter && wanted == t_barMove.sharedLetter) {
        t_barMove.nextWithLetter = true;
        t_tracker.done = true;
        return;
    }
    Menu* m = FindMenu(t_tracker.popups[level].menu);
    if (!m)
        return;
    // While a name is being typed, its letters (a space too) go on with it.
    const bool typing = !t_tracker.typed.empty() && t_tracker.typedIn == t_tracker.popups[level].menu &&
                        GetMessageTime() - t_tracker.typedAt <= kTypeAheadPause;
    // The first item with this mnemonic takes the letter, and a later one with the same letter is
    // not reached. A grayed match is selected but not chosen, and it still keeps the letter from
    // TypeAhead.
    for (size_t i = 0; i < m->items.size() && !typing; ++i) {
        const MenuItem& item = m->items[i];
        if (!IsSelectable(item) || Mnemonic(item.text) != wanted)
            continue;
        Select(level, static_cast<int>(i));
        if (item.submenu) {
            OpenSelectedSubmenu(level);
            if (t_tracker.popups.size() > level + 1)
                MoveSelection(1);
        } else if (IsEnabled(item)) {
            Choose(item);
        }
        return;
    }
    // Keys such as Return and Escape also produce characters, with codes below the space. They
    // were handled as key presses and must not enter the typed text.
    if (ch >= u' ')
        TypeAhead(level, *m, ch);
}

// Track passes these messages to HandleMouse instead of dispatching them, so the windows
// underneath do not react to the mouse while a menu is open.
bool IsMouseMessage(UINT m)
{
    return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= 0x00A9);
}

void HandleMouse(const MSG& msg)
{
    size_t level = 0;
    int index = -1;
    bool inside = HitPopup(msg.pt, level, index);
    UINT m = msg.message;
    bool down = m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN || m == WM_NCLBUTTONDOWN ||
                m == 0x00A4 || m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDBLCLK;
    // A right-button release chooses an item only if the caller asked for it with TPM_RIGHTBUTTON.
    bool up = m == WM_LBUTTONUP || m == WM_NCLBUTTONUP || ((t_tracker.flags & TPM_RIGHTBUTTON) && m == WM_RBUTTONUP);
    if (!inside) {
        // A press outside all popups cancels the menu. Moves and releases outside change nothing.
        if (down)
            t_tracker.done = true;
        return;
    }
    OpenPopup& p = t_tracker.popups[level];
    Menu* menu = FindMenu(p.menu);
    if (!menu)
        return;
    // Moving and pressing both select and open submenus; neither chooses a command. On a separator
    // or the border, the selection and the open submenus stay as they are.
    if (m == WM_MOUSEMOVE || down) {
        if (index >= 0 && IsSelectable(menu->items[static_cast<size_t>(index)])) {
            Select(level, index);
            if (menu->items[static_cast<size_t>(index)].submenu)
                OpenSelectedSubmenu(level);
            else
                ClosePopupsFrom(level + 1);
        }
        return;
    }
    // The choice is made on release, so a user can press, drag to an item and let go there.
    if (up && index >= 0) {
        const MenuItem& item = menu->items[static_cast<size_t>(index)];
        if (IsSelectable(item) && IsEnabled(item) && !item.submenu)
            Choose(item);
    }
}

// Handles what concerns the popup window itself. Mouse and key input does not normally come
// through here, since the loop in Track handles it before dispatching.
LRESULT PopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_ERASEBKGND:
        // A nonzero result says that the background is done. WM_PAINT fills the whole client area,
        // so erasing first would only cause flicker.
        return 1;
    case MN_GETHMENU: {
        OpenPopup* p = PopupForWindow(hwnd);
        return p ? reinterpret_cast<LRESULT>(p->menu) : 0;
    }
    case MN_PRESSITEM: {
        // As a click on the item: a submenu opens, a command is chosen.
        OpenPopup* p = PopupForWindow(hwnd);
        Menu* m = p ? FindMenu(p->menu) : nullptr;
        if (!m || wParam >= m->items.size() || !IsSelectable(m->items[wParam]))
            return FALSE;
        // The pointer lies inside the popups vector, so the difference is the popup's level. It is
        // taken before Select, whose notification may change the stack.
        const size_t level = static_cast<size_t>(p - t_tracker.popups.data());
        Select(level, static_cast<int>(wParam));
        const MenuItem& item = m->items[wParam];
        if (item.submenu) {
            OpenSelectedSubmenu(level);
            return TRUE;
        }
        if (!IsEnabled(item))
            return FALSE;
        Choose(item);
        return TRUE;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        StylePainter::PaintMenuBackground(dc, client, false);
        OpenPopup* p = PopupForWindow(hwnd);
        Menu* m = p ? FindMenu(p->menu) : nullptr;
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        // Both sizes are checked because the rectangles date from when the popup opened, while the
        // menu may have gained or lost items since.
        for (size_t i = 0; m && i < m->items.size() && i < p->itemRects.size(); ++i) {
            const MenuItem& item = m->items[i];
            RECT r = p->itemRects[i];
            bool selected = static_cast<int>(i) == p->selected;
            if (item.type & MFT_OWNERDRAW) {
                DRAWITEMSTRUCT dis;
                dis.CtlType = ODT_MENU;
                dis.itemID = item.id;
                dis.itemAction = ODA_DRAWENTIRE;
                dis.itemState = (selected ? ODS_SELECTED : 0u) |
                                ((item.state & MFS_GRAYED) ? ODS_GRAYED | ODS_DISABLED : 0u) |
                                ((item.state & MFS_CHECKED) ? ODS_CHECKED : 0u);
                // For menus, the owner finds the menu handle in the window handle field.
                dis.hwndItem = reinterpret_cast<HWND>(p->menu);
                dis.hDC = dc;
                dis.rcItem = r;
                dis.itemData = item.data;
                if (IsWindow(t_tracker.owner))
                    SendMessageW(t_tracker.owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
                // The owner's drawing code has just run and may have closed the popup or destroyed
                // the menu. If so, m becomes null and the loop condition ends the painting.
                p = PopupForWindow(hwnd);
                m = p ? FindMenu(p->menu) : nullptr;
                continue;
            }
            StylePainter::MenuItemLook look;
            look.selected = selected;
            look.disabled = (item.state & MFS_GRAYED) != 0;
            look.checked = (item.state & MFS_CHECKED) != 0;
            look.radio = (item.type & MFT_RADIOCHECK) != 0;
            look.submenu = item.submenu != nullptr;
            look.separator = (item.type & MFT_SEPARATOR) != 0;
            StylePainter::PaintMenuItem(dc, r, look, item.text);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// Runs a message loop of its own and returns once the menu is closed. With TPM_RETURNCMD the
// result is the chosen id, or 0 for none; otherwise the choice is posted to the owner as
// WM_COMMAND and the result is TRUE, chosen or not.
BOOL Track(HMENU menu, UINT flags, int x, int y, HWND owner)
{
    // Only one menu can be tracked per thread at a time; a second request, perhaps from a handler
    // called during tracking, is turned down.
    if (!FindMenu(menu) || !IsWindow(owner) || t_tracker.active)
        return FALSE;
    t_tracker = Tracker{};
    t_tracker.active = true;
    t_tracker.owner = owner;
    t_tracker.flags = flags;
    HWND previousCapture = GetCapture();
    if (previousCapture)
        ReleaseCapture();
    Notify(WM_ENTERMENULOOP, TRUE, 0);
    OpenPopupAt(menu, x, y, flags);
    // An empty stack means that the menu vanished during WM_INITMENUPOPUP or that its window could
    // not be created.
    if (t_tracker.popups.empty()) {
        t_tracker.active = false;
        return FALSE;
    }
    MSG msg;
    // Checked again for each message, since any handler may destroy the owner, close the popups or
    // set done.
    while (!t_tracker.done && IsWindow(owner) && !t_tracker.popups.empty()) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            // GetMessageW has taken WM_QUIT off the queue. Posting it again lets the outer message
            // loop end as well.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // A message filter hook may claim the message, in which case the menu ignores it.
        if (CallMsgFilterW(&msg, MSGF_MENU))
            continue;
        if (IsMouseMessage(msg.message)) {
            HandleMouse(msg);
        } else if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
            HandleKey(static_cast<int>(msg.wParam));
            // The key is turned into a character only if the menu stays open. Otherwise the
            // WM_CHAR of the closing key would remain in the queue and reach the owner's window.
            if (!t_tracker.done) {
                TranslateMessage(&msg);
            }
        } else if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
            HandleChar(static_cast<char16_t>(msg.wParam));
        } else if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) {
            // eaten while the menu is up
        } else {
            // Other messages, such as paints and timers, go on as usual, so the program's windows
            // stay live while the menu is open.
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    HWND capture = GetCapture();
    if (capture && PopupForWindow(capture))
        ReleaseCapture();
    // Needs the owner, the flags and the stack, and so comes before the tracker is cleared. The
    // choice is copied out for the same reason.
    ClosePopupsFrom(0);
    Notify(WM_EXITMENULOOP, TRUE, 0);
    bool hasChoice = t_tracker.hasChoice;
    UINT chosen = t_tracker.chosen;
    t_tracker = Tracker{};
    if (flags & TPM_RETURNCMD)
        return hasChoice ? static_cast<BOOL>(chosen) : 0;
    // Posted rather than sent, so the command runs after this call has returned, when a handler is
    // free to open another menu. If the owner is gone, the choice is dropped.
    if (hasChoice && IsWindow(owner))
        PostMessageW(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
    return TRUE;
}

// Applies only the fields named in the mask. The submenu is checked before anything is written, so
// a false result leaves the item untouched.
bool ApplyInfo(MenuItem& i, const MENUITEMINFOW& info, HMENU self)
{
    if ((info.fMask & MIIM_SUBMENU) && info.hSubMenu && (!FindMenu(info.hSubMenu) || info.hSubMenu == self))
        return false;
    if (info.fMask & (MIIM_FTYPE | MIIM_TYPE))
        i.type = info.fType;
    if (info.fMask & MIIM_STATE)
        i.state = info.fState;
    if (info.fMask & MIIM_ID)
        i.id = info.wID;
    if (info.fMask & MIIM_SUBMENU)
        i.submenu = info.hSubMenu;
    if (info.fMask & MIIM_DATA)
        i.data = info.dwItemData;
    if (info.fMask & MIIM_BITMAP)
        i.bitmap = info.hbmpItem;
    // Comes after the type is set, because the new type decides whether text applies: owner-drawn
    // items and separators take none. A null string pointer keeps the old text.
    if ((info.fMask & (MIIM_STRING | MIIM_TYPE)) && info.dwTypeData && !(i.type & (MFT_OWNERDRAW | MFT_SEPARATOR)))
        i.text = info.dwTypeData;
    return true;
}

// Builds a menu from an XML element, calling itself for nested popups. The result is complete or
// null, and the caller owns it. All levels share count, which therefore limits the tree as a
// whole.
HMENU BuildMenu(const XmlNode& node, bool popup, int depth, int& count)
{
    if (depth > kMaxDepth)
        return nullptr;
    HMENU menu = popup ? CreatePopupMenu() : CreateMenu();
    // Also frees the submenus already appended, since DestroyMenu goes through the items.
    auto fail = [&]() -> HMENU {
        DestroyMenu(menu);
        return nullptr;
    };
    for (const XmlNode& c : node.children) {
        if (++count > kMaxItems)
            return fail();
        auto flag = [&](const char* key) {
            const std::string* v = c.Attribute(key);
            return v && (*v == "1" || *v == "true");
        };
        std::u16string text = c.Attribute("text") ? FromUtf8(*c.Attribute("text")) : std::u16string();
        UINT state = (flag("checked") ? MF_CHECKED : 0u) | ((flag("disabled") || flag("grayed")) ? MF_GRAYED : 0u) |
                     (flag("default") ? MF_DEFAULT : 0u);
        // Element names other than separator, popup and item are passed over, though they do count
        // towards the limit.
        if (c.name == "separator") {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        } else if (c.name == "popup") {
            HMENU sub = BuildMenu(c, true, depth + 1, count);
            if (!sub)
                return fail();
            AppendMenuW(menu, MF_POPUP | state, reinterpret_cast<UINT_PTR>(sub), text.c_str());
        } else if (c.name == "item") {
            if (flag("separator")) {
                AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
                continue;
            }
            long long id = 0;
            const std::string* idText = c.Attribute("id");
            // Commands travel in the 16-bit low word of WM_COMMAND, so an id must lie between 0
            // and 0xFFFF. A missing, unreadable or out-of-range id rejects the whole menu.
            if (!idText || !ParseIntText(*idText, id) || id < 0 || id > 0xFFFF)
                return fail();
            if (flag("ownerdraw")) {
                long long data = 0;
                if (const std::string* d = c.Attribute("data"); d && !ParseIntText(*d, data))
                    return fail();
                // The data travels in the text argument; ItemFromFlags recognises MF_OWNERDRAW and
                // stores it as the item's data.
                AppendMenuW(menu, MF_OWNERDRAW | state, static_cast<UINT_PTR>(id),
                            reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(data)));
            } else {
                AppendMenuW(menu, MF_STRING | state, static_cast<UINT_PTR>(id), text.c_str());
            }
            // ItemFromFlags does not take a radio flag, so the mark is added to the item just
            // appended, which is the last one.
            if (flag("radio")) {
                Menu* m = FindMenu(menu);
                m->items.back().type |= MFT_RADIOCHECK;
            }
        }
    }
    return menu;
}

} // namespace

namespace winsys {

// Has to run before the first popup opens, because OpenPopupAt creates its window by this class
// name. CS_DBLCLKS makes a quick second press arrive as a double click, which HandleMouse treats
// as a press.
void RegisterMenuClass()
{
    WNDCLASSEXW wc;
    wc.style = CS_SAVEBITS | CS_DBLCLKS;
    wc.lpfnWndProc = PopupProc;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kMenuClassName;
    RegisterClassExW(&wc);
}

void PaintMenuBar(Window* top)
{
    Menu* m = FindMenu(top->menu);
    if (!m)
        return;
    HWND h = top->handle;
    std::vector<RECT> rects = MenuBarItemRects(top);
    // The bar lies outside the client area, so the window's own device context is needed. Its
    // origin is the window's corner, the one MenuBarItemRects measures from.
    HDC dc = GetWindowDC(h);
    if (!dc)
        return;
    int b = BorderWidth(top);
    // In window coordinates: a window from x 100 to 500 with a border of 4 has its bar from 4 to
    // 396.
    RECT bar{b, b, (top->rect.right - top->rect.left) - b, b + MenuBarHeight(top)};
    StylePainter::PaintMenuBackground(dc, bar, true);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    for (size_t i = 0; i < rects.size() && i < m->items.size(); ++i) {
        StylePainter::MenuItemLook look;
        look.menuBar = true;
        look.disabled = (m->items[i].state & MFS_GRAYED) != 0;
        // The bar has no entry in the tracker, so the open title is recognised by MFS_HILITE,
        // which TrackOneMenuBarItem sets and clears.
        look.selected = (m->items[i].state & MFS_HILITE) != 0;
        StylePainter::PaintMenuItem(dc, rects[i], look, m->items[i].text);
    }
    ReleaseDC(h, dc);
}

// Tests the titles only; a point on the empty stretch of the bar after the last title is not a
// hit.
bool MenuBarHit(Window* top, POINT screen)
{
    RECT wr;
    GetWindowRect(top->handle, &wr);
    for (RECT r : MenuBarItemRects(top)) {
        OffsetRect(&r, wr.left, wr.top);
        if (PtInRect(&r, screen))
            return true;
    }
    return false;
}

static void TrackOneMenuBarItem(Window* top, size_t index);

// The next title of the bar after `from` (or before it, for a negative step) that can open,
// wrapping round; with a letter, the next one whose mnemonic it is.
static bool NextMenuBarTitle(const Menu& bar, size_t from, int step, char16_t letter, size_t& out)
{
    const size_t n = bar.items.size();
    for (size_t k = 1; k <= n; ++k) {
        // Taking k modulo n keeps the unsigned subtraction in range. With 4 titles, one step back
        // from 0 gives (0 + 4 - 1) % 4 = 3. The last round comes back to the starting title, so
        // that one is found if no other fits.
        size_t i = step < 0 ? (from + n - k % n) % n : (from + k) % n;
        const MenuItem& item = bar.items[i];
        if (!IsEnabled(item) || !IsSelectable(item))
            continue;
        if (letter && Mnemonic(item.text) != letter)
            continue;
        out = i;
        return true;
    }
    return false;
}

// Opens one title and then, for as long as a key asked for a neighbour, the next. The index is
// looked at afresh on each round because handlers may have changed the menu in between.
static void TrackMenuBarItem(Window* top, size_t index)
{
    const HWND h = top->handle;
    // Ends the walk after 256 titles at the latest.
    for (size_t moves = 0; moves < 256; ++moves) {
        // Starts again from the handle on each round: the window may have been destroyed while a
        // drop-down was open, and the pointer passed in would then be stale.
        Window* w = FromHandle(h);
        Menu* bar = w ? FindMenu(w->menu) : nullptr;
        if (!bar || index >= bar->items.size())
            return;
        const char16_t letter = Mnemonic(bar->items[index].text);
        size_t sharing = 0;
        for (const MenuItem& item : bar->items)
            if (letter && Mnemonic(item.text) == letter)
                ++sharing;
        t_barMove = BarMove{};
        t_barMove.inBar = true;
        // If only the open title has the letter, 0 is stored, and pressing the letter goes to the
        // items of the popup instead.
        t_barMove.sharedLetter = sharing > 1 ? letter : 0;
        TrackOneMenuBarItem(w, index);
        const BarMove request = t_barMove;
        // Cleared at once, so that a menu opened later by TrackPopupMenu does not take itself for
        // part of the bar.
        t_barMove = BarMove{};
        w = FromHandle(h);
        bar = w ? FindMenu(w->menu) : nullptr;
        if (!bar || (!request.step && !request.nextWithLetter))
            return;
        size_t next = index;
        // A repeated letter always goes forward and stops only at titles that share it; the arrow
        // keys go either way and pass no letter.
        if (!NextMenuBarTitle(*bar, index, request.nextWithLetter ? 1 : request.step,
                              request.nextWithLetter ? request.sharedLetter : 0, next))
            return;
        index = next;
    }
}

static void TrackOneMenuBarItem(Window* top, size_t index)
{
    HWND h = top->handle;
    Menu* m = FindMenu(top->menu);
    std::vector<RECT> rects = MenuBarItemRects(top);
    if (!m || index >= m->items.size() || index >= rects.size())
        return;
    // A copy, because the WM_INITMENU handler below may rebuild the menu and leave a reference
    // dangling.
    MenuItem item = m->items[index];
    if (!IsEnabled(item))
        return;
    SendMessageW(h, WM_INITMENU, reinterpret_cast<WPARAM>(top->menu), 0);
    // A title without a submenu works like a button: its command is posted and no popup opens.
    if (!item.submenu) {
        PostMessageW(h, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(item.id), 0), 0);
        return;
    }
    RECT wr;
    GetWindowRect(h, &wr);
    RECT r = rects[index];
    OffsetRect(&r, wr.left, wr.top);
    // Looked up again, since the WM_INITMENU handler may have replaced or shortened the menu.
    if (Menu* again = FindMenu(top->menu); again && index < again->items.size())
        again->items[index].state |= MFS_HILITE;
    top->frameDirty = true;
    // Placed with its top left corner at the bottom left of the title. The call returns when the
    // drop-down has closed, so the highlight lasts exactly that long.
    Track(item.submenu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, r.left, r.bottom, h);
    // The window may have been destroyed during tracking, so it is found again by its handle
    // before the highlight is removed.
    if (Window* w = FromHandle(h)) {
        if (Menu* again = FindMenu(w->menu); again && index < again->items.size())
            again->items[index].state &= ~MFS_HILITE;
        w->frameDirty = true;
    }
}

// Takes a screen point. If it lies on a title, this returns after tracking is over; otherwise
// nothing happens.
void TrackMenuBar(Window* top, POINT screen)
{
    RECT wr;
    GetWindowRect(top->handle, &wr);
    std::vector<RECT> rects = MenuBarItemRects(top);
    for (size_t i = 0; i < rects.size(); ++i) {
        RECT r = rects[i];
        OffsetRect(&r, wr.left, wr.top);
        if (PtInRect(&r, screen)) {
            TrackMenuBarItem(top, i);
            return;
        }
    }
}

// True means that a title owns this letter, even a grayed one that does not open. If several share
// it, the first is taken and pressing the letter again moves on to the others. Returns after the
// menu has closed.
bool MenuBarMnemonic(Window* top, char16_t ch)
{
    Menu* m = FindMenu(top->menu);
    if (!m)
        return false;
    char16_t wanted = (ch >= u'a' && ch <= u'z') ? static_cast<char16_t>(ch - 32) : ch;
    for (size_t i = 0; i < m->items.size(); ++i) {
        if (Mnemonic(m->items[i].text) == wanted) {
            TrackMenuBarItem(top, i);
            return true;
        }
    }
    return false;
}

bool MenuBarOpenFirst(Window* top)
{
    Menu* m = FindMenu(top->menu);
    if (!m || m->items.empty())
        return false;
    size_t first = 0;
    // Starting from the last title, one step forward wraps to the first: with 3 titles, (2 + 1) %
    // 3 = 0. Grayed titles and separators at the front are skipped.
    if (!NextMenuBarTitle(*m, m->items.size() - 1, 1, 0, first))
        return false;
    TrackMenuBarItem(top, first);
    return true;
}

// Applies to windows without a parent and without WS_CHILD, the same ones for which SetMenu and
// GetMenu work. Clearing the field keeps a second call from destroying the handle again.
void DestroyWindowMenu(Window* w)
{
    if (w->menu && !w->parent && !(w->style & WS_CHILD)) {
        DestroyMenu(w->menu);
        w->menu = nullptr;
    }
}

// Drops the calling thread's tracking state. The menus in the table and any popup windows are not
// touched.
void ResetMenus()
{
    t_tracker = Tracker{};
}

} // namespace winsys

// ---- Public ------------------------------------------------------------------------------------------------

HMENU CreateMenu()
{
    return reinterpret_cast<HMENU>(Menus().Insert(std::make_shared<Menu>()));
}

HMENU CreatePopupMenu()
{
    auto m = std::make_shared<Menu>();
    m->popup = true;
    return reinterpret_cast<HMENU>(Menus().Insert(m));
}

// Destroys the submenus as well. A handle that is already gone gives FALSE, so destroying it twice
// does no harm.
BOOL DestroyMenu(HMENU menu)
{
    if (!FindMenu(menu))
        return FALSE;
    DestroyRecursive(menu, 0);
    return TRUE;
}

BOOL IsMenu(HMENU menu)
{
    return FindMenu(menu) ? TRUE : FALSE;
}

// Submenus have table entries of their own and are counted too.
size_t CountLiveMenus()
{
    return Menus().All().size();
}

// Returns null if the text does not parse, if there is no menu element with this id, or if
// BuildMenu rejects the content. Otherwise the caller owns the new menu.
HMENU ParseMenuXml(std::string_view xml, unsigned id)
{
    XmlNode root;
    if (!ParseXml(xml, root, nullptr))
        return nullptr;
    const XmlNode* node = FindResourceElement(root, "menu", id);
    if (!node)
        return nullptr;
    int count = 0;
    return BuildMenu(*node, false, 0, count);
}

HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name)
{
    // Only numbered resources are supported. The same number picks the resource and then the menu
    // element inside it.
    if (!name || !IS_INTRESOURCE(name))
        return nullptr;
    std::string bytes;
    if (!LoadResourceBytes(instance, kResourceTypeMenu, ResourceNumber(name), bytes))
        return nullptr;
    return ParseMenuXml(bytes, ResourceNumber(name));
}

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubmenu, LPCWSTR text)
{
    Menu* m = FindMenu(menu);
    if (!m || m->items.size() >= static_cast<size_t>(kMaxItems))
        return FALSE;
    // A popup item needs an existing menu other than the one it goes into; the check comes before
    // anything is changed.
    if ((flags & MF_POPUP) &&
        (!FindMenu(reinterpret_cast<HMENU>(idOrSubmenu)) || reinterpret_cast<HMENU>(idOrSubmenu) == menu))
        return FALSE;
    MenuItem item = ItemFromFlags(flags, idOrSubmenu, text);
    if (flags & MF_BYPOSITION) {
        // A position past the end appends, which AppendMenuW relies on when it passes the largest
        // UINT.
        size_t at = position >= m->items.size() ? m->items.size() : position;
        m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), item);
        return TRUE;
    }
    Menu* owner;
    size_t index;
    // By command, the new item goes in front of the one found, which may be inside a submenu. If
    // no item has the command, it is appended to the menu that was passed in.
    if (!Locate(menu, position, false, owner, index)) {
        m->items.push_back(item);
        return TRUE;
    }
    owner->items.insert(owner->items.begin() + static_cast<std::ptrdiff_t>(index), item);
    return TRUE;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrSubmenu, LPCWSTR text)
{
    return InsertMenuW(menu, 0xFFFFFFFFu, (flags & ~MF_BYCOMMAND) | MF_BYPOSITION, idOrSubmenu, text);
}

// Replaces the whole item, so an earlier check mark, text or grayed state is lost unless the flags
// and text supply it again.
BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubmenu, LPCWSTR text)
{
    Menu* owner;
    size_t index;
    if (!Locate(menu, position, (flags & MF_BYPOSITION) != 0, owner, index))
        return FALSE;
    MenuItem item = ItemFromFlags(flags, idOrSubmenu, text);
    HMENU oldSub = owner->items[index].submenu;
    owner->items[index] = item;
    // The replaced submenu is destroyed, unless the new item uses the same one.
    if (oldSub && oldSub != item.submenu)
        DestroyMenu(oldSub);
    return TRUE;
}

BOOL InsertMenuItemW(HMENU menu, UINT position, BOOL byPosition, const MENUITEMINFOW* info)
{
    Menu* m = FindMenu(menu);
    if (!info || !m || m->items.size() >= static_cast<size_t>(kMaxItems))
        return FALSE;
    MenuItem item;
    if (!ApplyInfo(item, *info, menu))
        return FALSE;
    // Defaults to appending to the given menu; an unknown command falls back to the same place.
    Menu* owner = m;
    size_t index = m->items.size();
    if (byPosition)
        index = std::min<size_t>(position, m->items.size());
    else if (!Locate(menu, position, false, owner, index))
        owner = m, index = m->items.size();
    owner->items.insert(owner->items.begin() + static_cast<std::ptrdiff_t>(index), item);
    return TRUE;
}

BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOW* info)
{
    Menu* owner;
    size_t index;
    if (!info || !Locate(menu, item, byPosition != FALSE, owner, index))
        return FALSE;
    const MenuItem& i = owner->items[index];
    if (info->fMask & (MIIM_FTYPE | MIIM_TYPE))
        info->fType = i.type;
    if (info->fMask & MIIM_STATE)
        info->fState = i.state;
    if (info->fMask & MIIM_ID)
        info->wID = i.id;
    if (info->fMask & MIIM_SUBMENU)
        info->hSubMenu = i.submenu;
    if (info->fMask & MIIM_DATA)
        info->dwItemData = i.data;
    if (info->fMask & MIIM_BITMAP)
        info->hbmpItem = i.bitmap;
    if (info->fMask & (MIIM_STRING | MIIM_TYPE)) {
        // With a buffer, at most cch - 1 characters and a terminator are written, and cch becomes
        // the number copied: "Options" with a cch of 5 yields "Opti" and 4. Without one, cch
        // receives the full length, so a caller can size its buffer first and allow one more for
        // the terminator.
        if (info->dwTypeData && info->cch > 0) {
            UINT n = std::min<UINT>(static_cast<UINT>(i.text.size()), info->cch - 1);
            std::memcpy(info->dwTypeData, i.text.data(), n * sizeof(char16_t));
            info->dwTypeData[n] = 0;
            info->cch = n;
        } else {
            info->cch = static_cast<UINT>(i.text.size());
        }
    }
    return TRUE;
}

BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info)
{
    Menu* owner;
    size_t index;
    if (!info || !Locate(menu, item, byPosition != FALSE, owner, index))
        return FALSE;
    return ApplyInfo(owner->items[index], *info, menu) ? TRUE : FALSE;
}

static BOOL RemoveItem(HMENU menu, UINT position, UINT flags, bool destroySubmenu)
{
    Menu* owner;
    size_t index;
    if (!Locate(menu, position, (flags & MF_BYPOSITION) != 0, owner, index))
        return FALSE;
    // Read before the erase, which invalidates the item. RemoveMenu leaves this submenu alive for
    // further use, while DeleteMenu destroys it.
    HMENU sub = owner->items[index].submenu;
    owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
    if (sub && destroySubmenu)
        DestroyMenu(sub);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags)
{
    return RemoveItem(menu, position, flags, true);
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags)
{
    return RemoveItem(menu, position, flags, false);
}

int GetMenuItemCount(HMENU menu)
{
    Menu* m = FindMenu(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position)
{
    Menu* m = FindMenu(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size())
        return 0xFFFFFFFFu;
    const MenuItem& i = m->items[static_cast<size_t>(position)];
    // A popup item has no command id here, so it gives the same value as a bad position.
    return i.submenu ? 0xFFFFFFFFu : i.id;
}

HMENU GetSubMenu(HMENU menu, int position)
{
    Menu* m = FindMenu(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size())
        return nullptr;
    return m->items[static_cast<size_t>(position)].submenu;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags)
{
    Menu* owner;
    size_t index;
    if (!Locate(menu, item, (flags & MF_BYPOSITION) != 0, owner, index))
        return 0xFFFFFFFFu;
    MenuItem& i = owner->items[index];
    // The result is the state before the change. MF_UNCHECKED is 0, so it cannot be confused with
    // the value returned for a missing item.
    DWORD previous = (i.state & MFS_CHECKED) ? MF_CHECKED : MF_UNCHECKED;
    if (flags & MF_CHECKED)
        i.state |= MFS_CHECKED;
    else
        i.state &= ~MFS_CHECKED;
    return previous;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags)
{
    Menu* owner;
    size_t index;
    if (!Locate(menu, item, (flags & MF_BYPOSITION) != 0, owner, index))
        return -1;
    MenuItem& i = owner->items[index];
    BOOL previous = (i.state & MFS_GRAYED) ? static_cast<BOOL>(MF_GRAYED) : static_cast<BOOL>(MF_ENABLED);
    if (flags & (MF_GRAYED | MF_DISABLED))
        i.state |= MFS_GRAYED;
    else
        i.state &= ~MFS_GRAYED;
    return previous;
}

// For first 10, last 12 and check 11, item 11 gets the mark and the radio look while 10 and 12
// lose their marks. Numbers without an item are skipped. FALSE means that check was not found
// within the range.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags)
{
    bool byPosition = (flags & MF_BYPOSITION) != 0;
    bool found = false;
    for (UINT k = first; k <= last; ++k) {
        Menu* owner;
        size_t index;
        if (!Locate(menu, k, byPosition, owner, index))
            continue;
        MenuItem& i = owner->items[index];
        if (k == check) {
            i.state |= MFS_CHECKED;
            i.type |= MFT_RADIOCHECK;
            found = true;
        } else {
            i.state &= ~MFS_CHECKED;
        }
        // If last is the largest UINT, k <= last always holds; leaving here prevents k from
        // wrapping to 0 and starting over.
        if (k == 0xFFFFFFFFu)
            break;
    }
    return found ? TRUE : FALSE;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    Menu* owner;
    size_t index;
    if (!Locate(menu, item, (flags & MF_BYPOSITION) != 0, owner, index))
        return 0xFFFFFFFFu;
    const MenuItem& i = owner->items[index];
    UINT state = (i.state & (MFS_CHECKED | MFS_GRAYED | MFS_HILITE | MFS_DEFAULT)) |
                 (i.type & (MFT_SEPARATOR | MFT_OWNERDRAW | MFT_MENUBARBREAK | MFT_MENUBREAK));
    if (i.submenu) {
        Menu* sub = FindMenu(i.submenu);
        // For a popup item, the number of its items goes in from bit 8 up: 3 items add 0x300 to
        // the flags.
        state |= MF_POPUP | (sub ? static_cast<UINT>(sub->items.size()) << 8 : 0u);
    }
    return state;
}

// Without a buffer, returns the full length. Otherwise copies what fits and terminates it: "Paste"
// with a capacity of 4 gives "Pas" and 3. Ampersands and the shortcut part are included as stored.
int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int capacity, UINT flags)
{
    Menu* owner;
    size_t index;
    if (!Locate(menu, item, (flags & MF_BYPOSITION) != 0, owner, index))
        return 0;
    const std::u16string& text = owner->items[index].text;
    if (!buffer || capacity <= 0)
        return static_cast<int>(text.size());
    int n = std::min<int>(static_cast<int>(text.size()), capacity - 1);
    std::memcpy(buffer, text.data(), static_cast<size_t>(n) * sizeof(char16_t));
    buffer[n] = 0;
    return n;
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition)
{
    Menu* m = FindMenu(menu);
    if (!m)
        return FALSE;
    // The old default is cleared first and stays cleared even if the new item is then not found.
    // The largest UINT as item means that no default is wanted.
    for (MenuItem& i : m->items)
        i.state &= ~MFS_DEFAULT;
    if (item == 0xFFFFFFFFu)
        return TRUE;
    Menu* owner;
    size_t index;
    // The search by command also enters submenus, but only an item directly in this menu is
    // accepted.
    if (!Locate(menu, item, byPosition != 0, owner, index) || owner != m)
        return FALSE;
    owner->items[index].state |= MFS_DEFAULT;
    return TRUE;
}

// A null menu takes the bar away. The previous menu is not destroyed, so it remains the caller's
// to reuse or free.
BOOL SetMenu(HWND hwnd, HMENU menu)
{
    Window* w = FromHandle(hwnd);
    if (!w || w->parent || (w->style & WS_CHILD) || (menu && !FindMenu(menu)))
        return FALSE;
    w->menu = menu;
    w->frameDirty = true;
    InvalidateWindowArea(w, nullptr, true, true);
    RECT c = ClientRectInWindow(w);
    // Adding or removing the bar changes the client area although the window keeps its size, so
    // the window is told its new client size.
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(static_cast<WORD>(c.right - c.left), static_cast<WORD>(c.bottom - c.top)));
    return TRUE;
}

HMENU GetMenu(HWND hwnd)
{
    Window* w = FromHandle(hwnd);
    return w && !w->parent && !(w->style & WS_CHILD) ? w->menu : nullptr;
}

BOOL DrawMenuBar(HWND hwnd)
{
    Window* w = FromHandle(hwnd);
    if (!w || MenuBarHeight(w) == 0)
        return FALSE;
    w->frameDirty = true;
    return TRUE;
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, TPMPARAMS*)
{
    return Track(menu, flags, x, y, owner);
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    return Track(menu, flags, x, y, owner);
}

BOOL EndMenu()
{
    if (!t_tracker.active)
        return FALSE;
    t_tracker.done = true;
    // The loop in Track may be waiting in GetMessageW. An empty message wakes it, so that it sees
    // done and ends.
    if (!t_tracker.popups.empty())
        PostMessageW(t_tracker.popups.back().window, WM_NULL, 0, 0);
    return TRUE;
}

BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT position, RECT* rect)
{
    if (!rect)
        return FALSE;
    // With a window, the rectangle is that of a title in its menu bar, and the menu must be the
    // window's own. Without one, the calling thread's open popups are searched. Both results are
    // in screen coordinates.
    if (hwnd) {
        Window* w = FromHandle(hwnd);
        if (!w || w->menu != menu)
            return FALSE;
        std::vector<RECT> rects = MenuBarItemRects(w);
        if (position >= rects.size())
            return FALSE;
        RECT wr;
        GetWindowRect(hwnd, &wr);
        *rect = rects[position];
        OffsetRect(rect, wr.left, wr.top);
        return TRUE;
    }
    for (const OpenPopup& p : t_tracker.popups) {
        if (p.menu != menu || position >= p.itemRects.size())
            continue;
        RECT wr;
        GetWindowRect(p.window, &wr);
        *rect = p.itemRects[position];
        // Popup rectangles are relative to the client area, so they are moved by the client
        // origin, whereas those of the bar are moved by the window's corner.
        POINT o{0, 0};
        ClientToScreen(p.window, &o);
        OffsetRect(rect, o.x, o.y);
        return TRUE;
    }
    return FALSE;
}

// The innermost open popup of the calling thread, or null if no menu is being tracked.
HWND GetTrackedMenuWindow()
{
    return t_tracker.popups.empty() ? nullptr : t_tracker.popups.back().window;
}

BOOL SetMenuInfo(HMENU menu, const MENUINFO* info)
{
    Menu* m = FindMenu(menu);
    if (!m || !info)
        return FALSE;
    // The menu data is the one field kept; other mask bits are ignored and the call still
    // succeeds.
    if (info->fMask & MIM_MENUDATA)
        m->menuData = info->dwMenuData;
    return TRUE;
}

BOOL GetMenuInfo(HMENU menu, MENUINFO* info)
{
    Menu* m = FindMenu(menu);
    if (!m || !info)
        return FALSE;
    if (info->fMask & MIM_MENUDATA)
        info->dwMenuData = m->menuData;
    return TRUE;
}
