// What a screen reader sees of the window system's windows on the desktop. Each top-level window
// is one drawing area to GTK, so its accessible would be one nameless picture: here the drawing
// area gets an accessible of its own whose children stand for the window system's controls
// (buttons, check and radio boxes, edit boxes, lists, drop lists, tabs, the menu bar and open
// menus), with the role, name, states and place the desktop's own widgets report for the same
// kind of control, so the accessibility bridge serves them like any GTK widget's.
//
// The objects are made when an assistive program first asks for them and stay until their
// window, tab, item or menu entry goes. Changes are found by comparing what was last reported
// with what the windows show now, shortly after a repaint or an activation: the window
// system repaints whatever changes state, so no control has to announce itself. Nothing of this
// runs before an assistive program asks (without an accessibility bus nobody does).

#include "platform/gtk/GtkInternal.h"

#include "platform/window/CommonControls.h"
#include "platform/window/Menu.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace nubogtk {
namespace {

// A list with more items than this shows its first ones only: a screen reader reads a list item by
// item, and a font list of thousands must not make every look at the window slow.
constexpr int kMostListItems = 1000;
constexpr int kTextCapacity = 512;
// Repaints within this time are looked at together: a drag repaints the canvas many times a
// second, and a screen reader needs to hear of a change, not of every frame.
constexpr guint kRefreshDelayMs = 100;

enum class Kind { Window, MenuBar, MenuPopup, MenuItem, Tab, ListItem, DropList, DropItem };

// Which thing of the window system an object stands for. A menu item's window is the window whose
// bar holds it or the popup window that shows its menu.
struct Key {
    Kind kind = Kind::Window;
    HWND hwnd = nullptr;
    HMENU menu = nullptr;
    int index = -1;
    HWND top = nullptr;

    auto Tie() const { return std::tie(kind, hwnd, menu, index); }
    bool operator<(const Key& o) const { return Tie() < o.Tie(); }
    bool operator==(const Key& o) const { return Tie() == o.Tie(); }
};

// What was last reported of an object, so a change can be announced.
// What a reader was told comes from the announcements alone: a reader that asks between a change
// and its announcement gets the new value, and the others still hear of it.
struct Reported {
    uint64_t states = 0;
    std::string name;
    std::string answeredName; // the string last handed out as the name
    std::vector<Key> children;
    bool childrenKnown = false;
    bool statesKnown = false;
    bool nameKnown = false;
    // An edit box's text and caret (characters), once a reader has read them.
    std::string text;
    int caret = 0;
    bool textKnown = false;
};

} // namespace
} // namespace nubogtk

// ---- GObject types ------------------------------------------------------------------------------------------

extern "C" {

typedef struct {
    AtkObject parent;
    nubogtk::Key* key;
    nubogtk::Reported* reported;
} NuboNode;

typedef struct {
    AtkObjectClass parent_class;
} NuboNodeClass;

typedef NuboNode NuboTextNode;
typedef NuboNodeClass NuboTextNodeClass;

typedef struct {
    GtkDrawingArea parent;
    HWND hwnd;
} NuboArea;

typedef struct {
    GtkDrawingAreaClass parent_class;
} NuboAreaClass;

typedef struct {
    GtkWidgetAccessible parent;
    nubogtk::Reported* reported;
} NuboAreaAccessible;

typedef struct {
    GtkWidgetAccessibleClass parent_class;
} NuboAreaAccessibleClass;

static void nubo_node_component_init(AtkComponentIface* iface);
static void nubo_node_action_init(AtkActionIface* iface);
static void nubo_text_node_text_init(AtkTextIface* iface);
static void nubo_text_node_editable_init(AtkEditableTextIface* iface);

G_DEFINE_TYPE_WITH_CODE(NuboNode, nubo_node, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, nubo_node_component_init)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, nubo_node_action_init))
G_DEFINE_TYPE_WITH_CODE(NuboTextNode, nubo_text_node, nubo_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, nubo_text_node_text_init)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_EDITABLE_TEXT, nubo_text_node_editable_init))
G_DEFINE_TYPE(NuboAreaAccessible, nubo_area_accessible, GTK_TYPE_WIDGET_ACCESSIBLE)
G_DEFINE_TYPE(NuboArea, nubo_area, GTK_TYPE_DRAWING_AREA)

} // extern "C"

namespace nubogtk {
namespace {

// The objects made so far, each holding one reference here.
std::map<Key, AtkObject*> g_nodes;
// The drawing areas' accessibles by their window (no reference: they go with their widget).
std::map<HWND, AtkObject*> g_areas;
bool g_refreshQueued = false;

NuboNode* NodeOf(gpointer object)
{
    return reinterpret_cast<NuboNode*>(object);
}

bool SameClass(HWND hwnd, const char16_t* name)
{
    std::u16string a = GetClassNameString(hwnd);
    std::u16string b = name;
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) {
               return lower(x) == lower(y);
           });
}

DWORD StyleOf(HWND hwnd)
{
    return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
}

// A control's text as a screen reader says it: "&&" is an ampersand, a single "&" marks the
// mnemonic and is not read, and a menu item's shortcut after the tab is not part of its name.
std::string ReadableText(const std::u16string& text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\t')
            break;
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&')
                out.push_back(u'&'), ++i;
            continue;
        }
        out.push_back(text[i]);
    }
    return Utf8(out);
}

std::u16string Buffered(const char16_t* buffer)
{
    return std::u16string(buffer);
}

bool IsButtonOfType(HWND hwnd, std::initializer_list<DWORD> types)
{
    if (!SameClass(hwnd, u"Button"))
        return false;
    const DWORD type = StyleOf(hwnd) & BS_TYPEMASK;
    return std::find(types.begin(), types.end(), type) != types.end();
}

bool IsCheckable(HWND hwnd)
{
    return IsButtonOfType(hwnd, {BS_CHECKBOX, BS_AUTOCHECKBOX, BS_3STATE, BS_AUTO3STATE, BS_RADIOBUTTON,
                                 BS_AUTORADIOBUTTON});
}

bool IsSeparator(HWND hwnd)
{
    return SameClass(hwnd, u"Static") && (StyleOf(hwnd) & SS_TYPEMASK) >= SS_ETCHEDHORZ;
}

// A child dialog holding only buttons that draw themselves is a bar of tools (the tool column).
// Its tools are named by their tool tips: a tool's own text is the entry it shows last.
bool IsToolColumn(HWND hwnd)
{
    if (!SameClass(hwnd, u"#32770") || !(StyleOf(hwnd) & WS_CHILD))
        return false;
    int buttons = 0;
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!(StyleOf(child) & WS_VISIBLE) || IsSeparator(child))
            continue;
        if (!IsButtonOfType(child, {BS_OWNERDRAW}))
            return false;
        ++buttons;
    }
    return buttons >= 2;
}

// The text a tool tip window shows for a control, if one holds it.
std::string ToolTipText(HWND control)
{
    for (HWND top : GetThreadTopLevelWindows(GetCurrentThreadId())) {
        if (!SameClass(top, TOOLTIPS_CLASSW))
            continue;
        char16_t buffer[kTextCapacity] = {};
        TTTOOLINFOW info;
        info.hwnd = GetParent(control);
        info.uId = reinterpret_cast<UINT_PTR>(control);
        info.lpszText = buffer;
        SendMessageW(top, TTM_GETTEXTW, kTextCapacity, reinterpret_cast<LPARAM>(&info));
        if (buffer[0])
            return ReadableText(Buffered(buffer));
    }
    return {};
}

// Boxes that show a value rather than a caption take their name from the label before them, as
// the desktop's own dialogs tie a label to its box.
bool NamedByLabel(HWND hwnd)
{
    for (const char16_t* name : {u"Edit", u"ListBox", u"ComboBox", TRACKBAR_CLASSW, UPDOWN_CLASSW, WC_LISTVIEWW,
                                 WC_TREEVIEWW, PROGRESS_CLASSW})
        if (SameClass(hwnd, name))
            return true;
    return false;
}

std::string LabelBefore(HWND hwnd)
{
    HWND previous = GetWindow(hwnd, GW_HWNDPREV);
    if (!previous || !SameClass(previous, u"Static"))
        return {};
    const DWORD type = StyleOf(previous) & SS_TYPEMASK;
    if (type == SS_ICON || type == SS_BITMAP || type >= SS_ETCHEDHORZ)
        return {};
    return ReadableText(GetWindowTextString(previous));
}

// The menu a popup menu window shows.
HMENU MenuOfPopup(HWND popup)
{
    return reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
}

bool GetItemInfo(HMENU menu, int index, MENUITEMINFOW& info)
{
    info = MENUITEMINFOW{};
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU;
    return GetMenuItemInfoW(menu, static_cast<UINT>(index), TRUE, &info) != FALSE;
}

bool IsMenuWindow(HWND hwnd)
{
    return SameClass(hwnd, u"#32768");
}

// Whether a menu item sits in its window's menu bar (else in a menu that drops from it or pops up).
bool IsBarItem(const Key& k)
{
    return !IsMenuWindow(k.hwnd) && GetMenu(k.hwnd) == k.menu;
}

// The popup window showing a menu now, or null while it is closed.
HWND PopupShowing(HMENU menu)
{
    for (HWND top : GetThreadTopLevelWindows(GetCurrentThreadId()))
        if (IsMenuWindow(top) && MenuOfPopup(top) == menu)
            return top;
    return nullptr;
}

// ---- What each object is --------------------------------------------------------------------------------------

bool Alive(const Key& k)
{
    if (!IsWindow(k.hwnd))
        return false;
    switch (k.kind) {
    case Kind::Window:
        return true;
    case Kind::MenuBar:
        return GetMenu(k.hwnd) == k.menu && k.menu;
    case Kind::MenuPopup:
        return MenuOfPopup(k.hwnd) == k.menu;
    case Kind::MenuItem:
        return IsMenu(k.menu) && k.index < GetMenuItemCount(k.menu);
    case Kind::Tab:
        return k.index < static_cast<int>(SendMessageW(k.hwnd, TCM_GETITEMCOUNT, 0, 0));
    case Kind::ListItem:
        return k.index < static_cast<int>(SendMessageW(k.hwnd, LB_GETCOUNT, 0, 0));
    case Kind::DropList:
        return true;
    case Kind::DropItem:
        return k.index < static_cast<int>(SendMessageW(k.hwnd, CB_GETCOUNT, 0, 0));
    }
    return false;
}

// Top-level windows that are a control themselves (a drop list's list, a menu) show that control.
bool TopIsControl(HWND top)
{
    return IsMenuWindow(top) || SameClass(top, u"ComboLBox") || SameClass(top, u"ListBox");
}

void AddVisibleChildren(HWND parent, HWND top, std::vector<Key>& out)
{
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (StyleOf(child) & WS_VISIBLE)
            out.push_back(Key{Kind::Window, child, nullptr, -1, top});
}

std::vector<Key> ChildrenOfTop(HWND top)
{
    std::vector<Key> out;
    if (!IsWindow(top))
        return out;
    if (IsMenuWindow(top)) {
        if (HMENU menu = MenuOfPopup(top))
            out.push_back(Key{Kind::MenuPopup, top, menu, -1, top});
        return out;
    }
    if (TopIsControl(top)) {
        out.push_back(Key{Kind::Window, top, nullptr, -1, top});
        return out;
    }
    if (HMENU bar = GetMenu(top))
        out.push_back(Key{Kind::MenuBar, top, bar, -1, top});
    AddVisibleChildren(top, top, out);
    return out;
}

std::vector<Key> ChildrenOf(const Key& k)
{
    std::vector<Key> out;
    if (!Alive(k))
        return out;
    switch (k.kind) {
    case Kind::Window:
        if (SameClass(k.hwnd, WC_TABCONTROLW)) {
            const int count = static_cast<int>(SendMessageW(k.hwnd, TCM_GETITEMCOUNT, 0, 0));
            for (int i = 0; i < count; ++i)
                out.push_back(Key{Kind::Tab, k.hwnd, nullptr, i, k.top});
            // The pages a tab control holds follow its tabs.
            AddVisibleChildren(k.hwnd, k.top, out);
        } else if (SameClass(k.hwnd, u"ComboBox")) {
            // Its edit box, then the list it drops, as the desktop's drop lists hold their items.
            AddVisibleChildren(k.hwnd, k.top, out);
            out.push_back(Key{Kind::DropList, k.hwnd, nullptr, -1, k.top});
        } else if (SameClass(k.hwnd, u"ListBox") || SameClass(k.hwnd, u"ComboLBox")) {
            const int count = std::min<int>(kMostListItems, static_cast<int>(SendMessageW(k.hwnd, LB_GETCOUNT, 0, 0)));
            for (int i = 0; i < count; ++i)
                out.push_back(Key{Kind::ListItem, k.hwnd, nullptr, i, k.top});
        } else {
            AddVisibleChildren(k.hwnd, k.top, out);
        }
        break;
    case Kind::MenuBar:
    case Kind::MenuPopup: {
        const int count = GetMenuItemCount(k.menu);
        for (int i = 0; i < count; ++i)
            out.push_back(Key{Kind::MenuItem, k.hwnd, k.menu, i, k.top});
        break;
    }
    case Kind::DropList: {
        const int count = std::min<int>(kMostListItems, static_cast<int>(SendMessageW(k.hwnd, CB_GETCOUNT, 0, 0)));
        for (int i = 0; i < count; ++i)
            out.push_back(Key{Kind::DropItem, k.hwnd, nullptr, i, k.top});
        break;
    }
    case Kind::MenuItem: {
        // A submenu's items sit under its title, shown or not, as the desktop's menus keep them.
        MENUITEMINFOW info;
        if (GetItemInfo(k.menu, k.index, info) && info.hSubMenu) {
            const int count = GetMenuItemCount(info.hSubMenu);
            for (int i = 0; i < count; ++i)
                out.push_back(Key{Kind::MenuItem, k.hwnd, info.hSubMenu, i, k.top});
        }
        break;
    }
    default:
        break;
    }
    return out;
}

AtkRole RoleOfWindow(HWND hwnd)
{
    const DWORD style = StyleOf(hwnd);
    if (SameClass(hwnd, u"Button")) {
        switch (style & BS_TYPEMASK) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
            return (style & BS_PUSHLIKE) ? ATK_ROLE_TOGGLE_BUTTON : ATK_ROLE_CHECK_BOX;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return (style & BS_PUSHLIKE) ? ATK_ROLE_TOGGLE_BUTTON : ATK_ROLE_RADIO_BUTTON;
        case BS_GROUPBOX:
            return ATK_ROLE_PANEL;
        case BS_OWNERDRAW:
            return IsToolColumn(GetParent(hwnd)) ? ATK_ROLE_TOGGLE_BUTTON : ATK_ROLE_PUSH_BUTTON;
        default:
            return ATK_ROLE_PUSH_BUTTON;
        }
    }
    if (SameClass(hwnd, u"Edit"))
        return (style & ES_PASSWORD) ? ATK_ROLE_PASSWORD_TEXT : ATK_ROLE_TEXT;
    if (SameClass(hwnd, u"Static")) {
        const DWORD type = style & SS_TYPEMASK;
        if (type == SS_ICON || type == SS_BITMAP)
            return ATK_ROLE_ICON;
        if (type >= SS_ETCHEDHORZ)
            return ATK_ROLE_SEPARATOR;
        return ATK_ROLE_LABEL;
    }
    static const struct {
        const char16_t* name;
        AtkRole role;
    } kRoles[] = {{u"ListBox", ATK_ROLE_LIST},
                  {u"ComboLBox", ATK_ROLE_LIST},
                  {u"ComboBox", ATK_ROLE_COMBO_BOX},
                  {u"ScrollBar", ATK_ROLE_SCROLL_BAR},
                  {WC_TABCONTROLW, ATK_ROLE_PAGE_TAB_LIST},
                  {TRACKBAR_CLASSW, ATK_ROLE_SLIDER},
                  {PROGRESS_CLASSW, ATK_ROLE_PROGRESS_BAR},
                  {UPDOWN_CLASSW, ATK_ROLE_SPIN_BUTTON},
                  {WC_TREEVIEWW, ATK_ROLE_TREE},
                  {WC_LISTVIEWW, ATK_ROLE_TABLE},
                  {STATUSCLASSNAMEW, ATK_ROLE_STATUSBAR},
                  {TOOLBARCLASSNAMEW, ATK_ROLE_TOOL_BAR},
                  {TOOLTIPS_CLASSW, ATK_ROLE_TOOL_TIP}};
    for (const auto& r : kRoles)
        if (SameClass(hwnd, r.name))
            return r.role;
    if (IsToolColumn(hwnd))
        return ATK_ROLE_TOOL_BAR;
    return ATK_ROLE_PANEL;
}

AtkRole RoleOf(const Key& k)
{
    switch (k.kind) {
    case Kind::Window:
        return RoleOfWindow(k.hwnd);
    case Kind::MenuBar:
        return ATK_ROLE_MENU_BAR;
    case Kind::MenuPopup:
        return ATK_ROLE_MENU;
    case Kind::MenuItem: {
        MENUITEMINFOW info;
        if (!GetItemInfo(k.menu, k.index, info))
            return ATK_ROLE_MENU_ITEM;
        if (info.fType & MFT_SEPARATOR)
            return ATK_ROLE_SEPARATOR;
        if (info.hSubMenu)
            return ATK_ROLE_MENU;
        if (info.fType & MFT_RADIOCHECK)
            return ATK_ROLE_RADIO_MENU_ITEM;
        if (info.fState & MFS_CHECKED)
            return ATK_ROLE_CHECK_MENU_ITEM;
        return ATK_ROLE_MENU_ITEM;
    }
    case Kind::Tab:
        return ATK_ROLE_PAGE_TAB;
    case Kind::ListItem:
    case Kind::DropItem:
        return ATK_ROLE_LIST_ITEM;
    case Kind::DropList:
        return ATK_ROLE_LIST;
    }
    return ATK_ROLE_UNKNOWN;
}

std::string NameOf(const Key& k)
{
    if (!Alive(k))
        return {};
    switch (k.kind) {
    case Kind::Window: {
        if (NamedByLabel(k.hwnd)) {
            std::string label = LabelBefore(k.hwnd);
            return label.empty() ? ToolTipText(k.hwnd) : label;
        }
        if (IsButtonOfType(k.hwnd, {BS_OWNERDRAW}) && IsToolColumn(GetParent(k.hwnd)))
            if (std::string tip = ToolTipText(k.hwnd); !tip.empty())
                return tip;
        std::string own = ReadableText(GetWindowTextString(k.hwnd));
        return own.empty() ? ToolTipText(k.hwnd) : own;
    }
    case Kind::MenuItem: {
        char16_t buffer[kTextCapacity] = {};
        GetMenuStringW(k.menu, static_cast<UINT>(k.index), buffer, kTextCapacity, MF_BYPOSITION);
        return ReadableText(Buffered(buffer));
    }
    case Kind::Tab: {
        char16_t buffer[kTextCapacity] = {};
        TCITEMW item;
        item.mask = TCIF_TEXT;
        item.pszText = buffer;
        item.cchTextMax = kTextCapacity;
        SendMessageW(k.hwnd, TCM_GETITEMW, static_cast<WPARAM>(k.index), reinterpret_cast<LPARAM>(&item));
        return ReadableText(Buffered(buffer));
    }
    case Kind::ListItem:
    case Kind::DropItem: {
        const bool drop = k.kind == Kind::DropItem;
        const LRESULT length =
            SendMessageW(k.hwnd, drop ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, static_cast<WPARAM>(k.index), 0);
        if (length <= 0 || length > 4096)
            return {};
        std::u16string text(static_cast<size_t>(length) + 1, u'\0');
        SendMessageW(k.hwnd, drop ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(k.index),
                     reinterpret_cast<LPARAM>(text.data()));
        // An item's text is read as it is: an ampersand in a font's or a file's name is no mnemonic.
        return Utf8(Buffered(text.c_str()));
    }
    default:
        return {};
    }
}

uint64_t Bit(AtkStateType state)
{
    return uint64_t{1} << static_cast<unsigned>(state);
}

bool Focusable(HWND hwnd)
{
    if (StyleOf(hwnd) & WS_TABSTOP)
        return true;
    for (const char16_t* name : {u"Button", u"Edit", u"ListBox", u"ComboBox", WC_TABCONTROLW, TRACKBAR_CLASSW,
                                 WC_LISTVIEWW, WC_TREEVIEWW})
        if (SameClass(hwnd, name))
            return !IsButtonOfType(hwnd, {BS_GROUPBOX});
    return false;
}

uint64_t StatesOf(const Key& k)
{
    if (!Alive(k))
        return Bit(ATK_STATE_DEFUNCT);
    uint64_t s = 0;
    const bool shown = IsWindowVisible(k.hwnd) != FALSE;
    const bool enabled = IsWindowEnabled(k.hwnd) != FALSE;
    if (shown)
        s |= Bit(ATK_STATE_VISIBLE) | Bit(ATK_STATE_SHOWING);
    if (enabled)
        s |= Bit(ATK_STATE_ENABLED) | Bit(ATK_STATE_SENSITIVE);
    switch (k.kind) {
    case Kind::Window: {
        const HWND focus = GetFocus();
        const DWORD style = StyleOf(k.hwnd);
        if (enabled && Focusable(k.hwnd))
            s |= Bit(ATK_STATE_FOCUSABLE);
        // A drop list's edit box has the keyboard for the drop list.
        if (focus && (focus == k.hwnd || (SameClass(k.hwnd, u"ComboBox") && GetParent(focus) == k.hwnd)))
            s |= Bit(ATK_STATE_FOCUSED);
        const AtkRole role = RoleOfWindow(k.hwnd);
        if (IsCheckable(k.hwnd) || role == ATK_ROLE_TOGGLE_BUTTON) {
            s |= Bit(ATK_STATE_CHECKABLE);
            const LRESULT check = SendMessageW(k.hwnd, BM_GETCHECK, 0, 0);
            if (check == BST_CHECKED)
                s |= Bit(ATK_STATE_CHECKED);
            else if (check == BST_INDETERMINATE)
                s |= Bit(ATK_STATE_INDETERMINATE);
        }
        if (IsButtonOfType(k.hwnd, {BS_DEFPUSHBUTTON}))
            s |= Bit(ATK_STATE_DEFAULT);
        if (SameClass(k.hwnd, u"Edit")) {
            if (!(style & ES_READONLY) && enabled)
                s |= Bit(ATK_STATE_EDITABLE);
            s |= Bit((style & ES_MULTILINE) ? ATK_STATE_MULTI_LINE : ATK_STATE_SINGLE_LINE);
        }
        if (SameClass(k.hwnd, u"ComboBox")) {
            s |= Bit(ATK_STATE_EXPANDABLE);
            if (SendMessageW(k.hwnd, CB_GETDROPPEDSTATE, 0, 0))
                s |= Bit(ATK_STATE_EXPANDED);
        }
        if (SameClass(k.hwnd, u"ListBox") && (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)))
            s |= Bit(ATK_STATE_MULTISELECTABLE);
        break;
    }
    case Kind::MenuItem: {
        MENUITEMINFOW info;
        if (GetItemInfo(k.menu, k.index, info)) {
            const bool bar = IsBarItem(k);
            // An item of a closed menu is there but not on the screen.
            const bool open = bar || PopupShowing(k.menu);
            if (!open)
                s &= ~Bit(ATK_STATE_SHOWING);
            if (info.fState & MFS_GRAYED)
                s &= ~(Bit(ATK_STATE_ENABLED) | Bit(ATK_STATE_SENSITIVE));
            if (!(info.fType & MFT_SEPARATOR))
                s |= Bit(ATK_STATE_SELECTABLE);
            if (info.fState & MFS_CHECKED)
                s |= Bit(ATK_STATE_CHECKED) | Bit(ATK_STATE_CHECKABLE);
            // The highlighted item of an open menu has the keyboard, as the desktop's menus report.
            if ((info.fState & MFS_HILITE) && open) {
                s |= Bit(ATK_STATE_SELECTED);
                if (!bar)
                    s |= Bit(ATK_STATE_FOCUSED);
            }
        }
        break;
    }
    case Kind::Tab:
        s |= Bit(ATK_STATE_SELECTABLE);
        if (enabled)
            s |= Bit(ATK_STATE_FOCUSABLE);
        if (SendMessageW(k.hwnd, TCM_GETCURSEL, 0, 0) == k.index)
            s |= Bit(ATK_STATE_SELECTED);
        break;
    case Kind::DropList:
    case Kind::DropItem:
        // The items are on the screen while the list is dropped.
        if (!SendMessageW(k.hwnd, CB_GETDROPPEDSTATE, 0, 0))
            s &= ~Bit(ATK_STATE_SHOWING);
        if (k.kind == Kind::DropItem) {
            s |= Bit(ATK_STATE_SELECTABLE);
            if (SendMessageW(k.hwnd, CB_GETCURSEL, 0, 0) == k.index)
                s |= Bit(ATK_STATE_SELECTED);
        }
        break;
    case Kind::ListItem: {
        s |= Bit(ATK_STATE_SELECTABLE);
        const DWORD style = StyleOf(k.hwnd);
        const bool selected = (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL))
                                  ? SendMessageW(k.hwnd, LB_GETSEL, static_cast<WPARAM>(k.index), 0) > 0
                                  : SendMessageW(k.hwnd, LB_GETCURSEL, 0, 0) == k.index;
        if (selected)
            s |= Bit(ATK_STATE_SELECTED);
        break;
    }
    default:
        break;
    }
    return s;
}

// The window system's screen rectangle of an object (empty when it has none).
RECT RectOf(const Key& k)
{
    RECT r{};
    if (!Alive(k))
        return r;
    switch (k.kind) {
    case Kind::Window:
    case Kind::MenuPopup:
        GetWindowRect(k.hwnd, &r);
        break;
    case Kind::MenuBar: {
        const int count = GetMenuItemCount(k.menu);
        for (int i = 0; i < count; ++i) {
            RECT item{};
            if (GetMenuItemRect(k.hwnd, k.menu, static_cast<UINT>(i), &item))
                UnionRect(&r, &r, &item);
        }
        break;
    }
    case Kind::MenuItem:
        GetMenuItemRect(IsBarItem(k) ? k.hwnd : nullptr, k.menu, static_cast<UINT>(k.index), &r);
        break;
    case Kind::DropList:
        if (SendMessageW(k.hwnd, CB_GETDROPPEDSTATE, 0, 0))
            SendMessageW(k.hwnd, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
        break;
    case Kind::DropItem:
        break;
    case Kind::Tab:
    case Kind::ListItem: {
        const UINT message = k.kind == Kind::Tab ? TCM_GETITEMRECT : LB_GETITEMRECT;
        if (SendMessageW(k.hwnd, message, static_cast<WPARAM>(k.index), reinterpret_cast<LPARAM>(&r)) <= 0)
            return RECT{};
        MapWindowPoints(k.hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
        break;
    }
    }
    return r;
}

// ---- Objects ------------------------------------------------------------------------------------------------------

AtkObject* ObjectFor(const Key& k, AtkObject* parent)
{
    auto it = g_nodes.find(k);
    if (it != g_nodes.end()) {
        if (parent && atk_object_get_parent(it->second) != parent)
            atk_object_set_parent(it->second, parent);
        return it->second;
    }
    const bool text = k.kind == Kind::Window && SameClass(k.hwnd, u"Edit");
    AtkObject* object = ATK_OBJECT(g_object_new(text ? nubo_text_node_get_type() : nubo_node_get_type(), nullptr));
    NuboNode* node = NodeOf(object);
    *node->key = k;
    object->role = RoleOf(k);
    if (parent)
        atk_object_set_parent(object, parent);
    g_nodes[k] = object;
    return object;
}

Reported* ReportedOf(AtkObject* object)
{
    if (!object)
        return nullptr;
    if (G_TYPE_CHECK_INSTANCE_TYPE(object, nubo_node_get_type()))
        return NodeOf(object)->reported;
    if (G_TYPE_CHECK_INSTANCE_TYPE(object, nubo_area_accessible_get_type()))
        return reinterpret_cast<NuboAreaAccessible*>(object)->reported;
    return nullptr;
}

std::vector<Key> CurrentChildren(AtkObject* object)
{
    if (G_TYPE_CHECK_INSTANCE_TYPE(object, nubo_node_get_type()))
        return ChildrenOf(*NodeOf(object)->key);
    GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(object));
    if (!widget || !G_TYPE_CHECK_INSTANCE_TYPE(widget, nubo_area_get_type()))
        return {};
    return ChildrenOfTop(reinterpret_cast<NuboArea*>(widget)->hwnd);
}

// What an object's children are now; from the first answer on, its changes are announced.
std::vector<Key> ShownChildren(AtkObject* object)
{
    std::vector<Key> children = CurrentChildren(object);
    if (Reported* r = ReportedOf(object); r && !r->childrenKnown) {
        r->children = children;
        r->childrenKnown = true;
    }
    return children;
}

// An object that goes takes the objects below it along: a hidden page's controls are gone for a
// screen reader too, and come back as new objects when the page shows again.
void DropNodes(const std::vector<Key>& keys)
{
    std::vector<AtkObject*> dropped;
    for (const Key& k : keys) {
        auto it = g_nodes.find(k);
        if (it == g_nodes.end())
            continue;
        dropped.push_back(it->second);
        g_nodes.erase(it);
    }
    for (size_t i = 0; i < dropped.size(); ++i)
        for (auto it = g_nodes.begin(); it != g_nodes.end();) {
            if (atk_object_get_parent(it->second) == dropped[i]) {
                dropped.push_back(it->second);
                it = g_nodes.erase(it);
            } else {
                ++it;
            }
        }
    for (AtkObject* object : dropped) {
        atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
        g_object_unref(object);
    }
}

// An edit box's text as a reader may have it: a password box tells how much was typed, not what.
std::u16string ShownTextOf(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return {};
    std::u16string shown = GetWindowTextString(hwnd);
    if (StyleOf(hwnd) & ES_PASSWORD)
        shown.assign(shown.size(), u'\u25CF');
    return shown;
}

// The caret's place in characters (the selection's end; the edit box counts UTF-16 units).
int CaretOf(HWND hwnd)
{
    DWORD start = 0, end = 0;
    if (!IsWindow(hwnd))
        return 0;
    SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const std::u16string all = GetWindowTextString(hwnd);
    const size_t units = std::min<size_t>(end, all.size());
    return static_cast<int>(g_utf8_strlen(Utf8(all.substr(0, units)).c_str(), -1));
}

// An edit box's text changed: what went and what came, found between the unchanged beginning and
// end, in characters, as a screen reader speaks typing and deleting; then where the caret is.
void AnnounceTextChange(AtkObject* object, Reported& r)
{
    const Key& k = *NodeOf(object)->key;
    const std::string now = Utf8(ShownTextOf(k.hwnd));
    const int caret = CaretOf(k.hwnd);
    if (now != r.text) {
        const glong oldLength = g_utf8_strlen(r.text.c_str(), -1);
        const glong newLength = g_utf8_strlen(now.c_str(), -1);
        glong head = 0;
        while (head < oldLength && head < newLength &&
               g_utf8_get_char(g_utf8_offset_to_pointer(r.text.c_str(), head)) ==
                   g_utf8_get_char(g_utf8_offset_to_pointer(now.c_str(), head)))
            ++head;
        glong tail = 0;
        while (tail < oldLength - head && tail < newLength - head &&
               g_utf8_get_char(g_utf8_offset_to_pointer(r.text.c_str(), oldLength - 1 - tail)) ==
                   g_utf8_get_char(g_utf8_offset_to_pointer(now.c_str(), newLength - 1 - tail)))
            ++tail;
        if (oldLength - head - tail > 0) {
            gchar* gone = g_utf8_substring(r.text.c_str(), head, oldLength - tail);
            g_signal_emit_by_name(object, "text-remove", static_cast<gint>(head),
                                  static_cast<gint>(oldLength - head - tail), gone);
            g_free(gone);
        }
        if (newLength - head - tail > 0) {
            gchar* came = g_utf8_substring(now.c_str(), head, newLength - tail);
            g_signal_emit_by_name(object, "text-insert", static_cast<gint>(head),
                                  static_cast<gint>(newLength - head - tail), came);
            g_free(came);
        }
        r.text = now;
    }
    if (caret != r.caret) {
        r.caret = caret;
        g_signal_emit_by_name(object, "text-caret-moved", caret);
    }
}

// Announces what changed since the last report: children that came and went, states and names.
void RefreshObject(AtkObject* object, std::vector<Key>& gone)
{
    Reported* r = ReportedOf(object);
    if (!r)
        return;
    const bool isNode = G_TYPE_CHECK_INSTANCE_TYPE(object, nubo_node_get_type());
    if (isNode) {
        const Key& k = *NodeOf(object)->key;
        if (!Alive(k)) {
            gone.push_back(k);
            return;
        }
        const uint64_t states = StatesOf(k);
        if (r->statesKnown && states != r->states) {
            const uint64_t changed = states ^ r->states;
            for (unsigned bit = 0; bit < ATK_STATE_LAST_DEFINED; ++bit)
                if (changed & (uint64_t{1} << bit))
                    atk_object_notify_state_change(object, static_cast<AtkStateType>(bit),
                                                   (states >> bit) & 1 ? TRUE : FALSE);
        }
        r->states = states;
        r->statesKnown = true;
        const AtkRole role = RoleOf(k);
        if (role != object->role)
            atk_object_set_role(object, role);
        std::string name = NameOf(k);
        if (r->nameKnown && name != r->name) {
            r->name = name;
            g_object_notify(G_OBJECT(object), "accessible-name");
        }
    }
    if (isNode && r->textKnown && G_TYPE_CHECK_INSTANCE_TYPE(object, nubo_text_node_get_type()))
        AnnounceTextChange(object, *r);
    if (!r->childrenKnown)
        return;
    std::vector<Key> before = r->children;
    std::vector<Key> now = CurrentChildren(object);
    if (now == before)
        return;
    r->children = now;
    // Removals go last to first, so each index still counts in the list the reader holds.
    for (size_t i = before.size(); i-- > 0;)
        if (std::find(now.begin(), now.end(), before[i]) == now.end()) {
            auto it = g_nodes.find(before[i]);
            if (it != g_nodes.end())
                g_signal_emit_by_name(object, "children-changed::remove", static_cast<guint>(i), it->second);
            gone.push_back(before[i]);
        }
    for (size_t i = 0; i < now.size(); ++i)
        if (std::find(before.begin(), before.end(), now[i]) == before.end())
            g_signal_emit_by_name(object, "children-changed::add", static_cast<guint>(i),
                                  ObjectFor(now[i], object));
}

gboolean RunRefresh(gpointer)
{
    g_refreshQueued = false;
    if (!Backend())
        return G_SOURCE_REMOVE;
    std::vector<Key> gone;
    std::vector<AtkObject*> objects;
    for (auto& [hwnd, area] : g_areas)
        objects.push_back(area);
    for (auto& [key, object] : g_nodes)
        objects.push_back(object);
    for (AtkObject* o : objects)
        g_object_ref(o);
    for (AtkObject* o : objects) {
        RefreshObject(o, gone);
        g_object_unref(o);
    }
    DropNodes(gone);
    return G_SOURCE_REMOVE;
}

void QueueRefresh()
{
    if (g_refreshQueued || (g_nodes.empty() && g_areas.empty()) || !Backend())
        return;
    g_refreshQueued = true;
    g_timeout_add_full(G_PRIORITY_LOW, kRefreshDelayMs, RunRefresh, nullptr, nullptr);
}

// Where the window system's screen coordinates lie on the desktop's screen: the drawing area of the
// object's top-level window shows that window's rectangle at its origin.
bool DesktopOffset(HWND top, int& dx, int& dy, int* windowX = nullptr, int* windowY = nullptr)
{
    GtkBackend* backend = Backend();
    TopLevel* t = backend ? backend->Find(top) : nullptr;
    if (!t || !t->area || !gtk_widget_get_realized(t->area))
        return false;
    gint x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(t->area), &x, &y);
    RECT r{};
    GetWindowRect(top, &r);
    dx = x - r.left;
    dy = y - r.top;
    if (windowX && windowY) {
        GtkWidget* toplevel = gtk_widget_get_toplevel(t->area);
        GdkWindow* w = toplevel ? gtk_widget_get_window(toplevel) : nullptr;
        gint wx = x, wy = y;
        if (w)
            gdk_window_get_origin(w, &wx, &wy);
        *windowX = wx;
        *windowY = wy;
    }
    return true;
}

} // namespace
} // namespace nubogtk

using namespace nubogtk;

// ---- NuboNode: AtkObject ------------------------------------------------------------------------------------

extern "C" {

static void nubo_node_init(NuboNode* node)
{
    node->key = new Key();
    node->reported = new Reported();
}

static void nubo_node_finalize(GObject* object)
{
    NuboNode* node = NodeOf(object);
    delete node->key;
    delete node->reported;
    G_OBJECT_CLASS(nubo_node_parent_class)->finalize(object);
}

static const gchar* nubo_node_get_name(AtkObject* object)
{
    // The name is kept where the refresh compares it; the string lives as long as the object.
    NuboNode* node = NodeOf(object);
    if (object->name)
        return object->name;
    Reported& r = *node->reported;
    r.answeredName = NameOf(*node->key);
    if (!r.nameKnown) {
        r.name = r.answeredName;
        r.nameKnown = true;
    }
    return r.answeredName.c_str();
}

static gint nubo_node_get_n_children(AtkObject* object)
{
    return static_cast<gint>(ShownChildren(object).size());
}

static AtkObject* nubo_node_ref_child(AtkObject* object, gint index)
{
    std::vector<Key> children = ShownChildren(object);
    if (index < 0 || static_cast<size_t>(index) >= children.size())
        return nullptr;
    return ATK_OBJECT(g_object_ref(ObjectFor(children[static_cast<size_t>(index)], object)));
}

static gint nubo_node_get_index_in_parent(AtkObject* object)
{
    AtkObject* parent = atk_object_get_parent(object);
    if (!parent)
        return -1;
    std::vector<Key> siblings = CurrentChildren(parent);
    auto it = std::find(siblings.begin(), siblings.end(), *NodeOf(object)->key);
    return it == siblings.end() ? -1 : static_cast<gint>(it - siblings.begin());
}

static AtkStateSet* nubo_node_ref_state_set(AtkObject* object)
{
    AtkStateSet* set = atk_state_set_new();
    NuboNode* node = NodeOf(object);
    const uint64_t states = StatesOf(*node->key);
    if (!node->reported->statesKnown) {
        node->reported->states = states;
        node->reported->statesKnown = true;
    }
    for (unsigned bit = 0; bit < ATK_STATE_LAST_DEFINED; ++bit)
        if (states & (uint64_t{1} << bit))
            atk_state_set_add_state(set, static_cast<AtkStateType>(bit));
    return set;
}

static void nubo_node_class_init(NuboNodeClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = nubo_node_finalize;
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_name = nubo_node_get_name;
    atk->get_n_children = nubo_node_get_n_children;
    atk->ref_child = nubo_node_ref_child;
    atk->get_index_in_parent = nubo_node_get_index_in_parent;
    atk->ref_state_set = nubo_node_ref_state_set;
}

// ---- NuboNode: AtkComponent ---------------------------------------------------------------------------------

static void nubo_node_get_extents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                                  AtkCoordType coords)
{
    *x = *y = *width = *height = 0;
    const Key& k = *NodeOf(component)->key;
    RECT r = RectOf(k);
    int dx = 0, dy = 0, wx = 0, wy = 0;
    if (IsRectEmpty(&r) || !DesktopOffset(k.top, dx, dy, &wx, &wy))
        return;
    *x = r.left + dx;
    *y = r.top + dy;
    *width = r.right - r.left;
    *height = r.bottom - r.top;
    if (coords == ATK_XY_WINDOW) {
        *x -= wx;
        *y -= wy;
    } else if (coords == ATK_XY_PARENT) {
        AtkObject* parent = atk_object_get_parent(ATK_OBJECT(component));
        if (parent && ATK_IS_COMPONENT(parent)) {
            gint px = 0, py = 0, pw = 0, ph = 0;
            atk_component_get_extents(ATK_COMPONENT(parent), &px, &py, &pw, &ph, ATK_XY_SCREEN);
            *x -= px;
            *y -= py;
        }
    }
}

static gboolean nubo_node_grab_focus(AtkComponent* component)
{
    const Key& k = *NodeOf(component)->key;
    if (k.kind != Kind::Window || !IsWindow(k.hwnd) || !IsWindowEnabled(k.hwnd))
        return FALSE;
    SetFocus(k.hwnd);
    return GetFocus() == k.hwnd;
}

static void nubo_node_component_init(AtkComponentIface* iface)
{
    iface->get_extents = nubo_node_get_extents;
    iface->grab_focus = nubo_node_grab_focus;
}

// ---- NuboNode: AtkAction --------------------------------------------------------------------------------------

// What pressing an object does, or 0 when it has no action. The press is posted: it runs after
// the screen reader's request has been answered, so a dialog it opens does not hold the answer.
static const char* ActionOf(const Key& k)
{
    if (!Alive(k))
        return nullptr;
    if (k.kind == Kind::Tab)
        return "switch";
    if (k.kind == Kind::MenuItem) {
        MENUITEMINFOW info;
        if (!GetItemInfo(k.menu, k.index, info) || (info.fType & MFT_SEPARATOR))
            return nullptr;
        return (IsBarItem(k) || PopupShowing(k.menu)) ? "click" : nullptr;
    }
    if (k.kind == Kind::Window && SameClass(k.hwnd, u"Button") && !IsButtonOfType(k.hwnd, {BS_GROUPBOX}))
        return "click";
    return nullptr;
}

// A title of the menu bar opens its menu as a click on it does, or closes it when open; an item
// of an open menu is pressed in that menu.
static gboolean PressMenuItem(const Key& k)
{
    if (HWND popup = IsBarItem(k) ? nullptr : PopupShowing(k.menu))
        return PostMessageW(popup, MN_PRESSITEM, static_cast<WPARAM>(k.index), 0);
    if (!IsBarItem(k) || !IsWindowEnabled(k.hwnd))
        return FALSE;
    MENUITEMINFOW info;
    if (GetItemInfo(k.menu, k.index, info) && info.hSubMenu && PopupShowing(info.hSubMenu)) {
        HWND open = GetTrackedMenuWindow();
        return open && PostMessageW(open, WM_KEYDOWN, VK_ESCAPE, 0);
    }
    RECT r{};
    if (!GetMenuItemRect(k.hwnd, k.menu, static_cast<UINT>(k.index), &r))
        return FALSE;
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    return PostMessageW(k.hwnd, WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTMENU),
                        MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

static gint nubo_node_get_n_actions(AtkAction* action)
{
    return ActionOf(*NodeOf(action)->key) ? 1 : 0;
}

static const gchar* nubo_node_get_action_name(AtkAction* action, gint index)
{
    return index == 0 ? ActionOf(*NodeOf(action)->key) : nullptr;
}

static gboolean nubo_node_do_action(AtkAction* action, gint index)
{
    const Key& k = *NodeOf(action)->key;
    if (index != 0 || !ActionOf(k))
        return FALSE;
    if (k.kind == Kind::MenuItem)
        return PressMenuItem(k);
    if (!IsWindowEnabled(k.hwnd))
        return FALSE;
    if (k.kind == Kind::Tab)
        return PostMessageW(k.hwnd, TCM_SETCURFOCUS, static_cast<WPARAM>(k.index), 0);
    return PostMessageW(k.hwnd, BM_CLICK, 0, 0);
}

static void nubo_node_action_init(AtkActionIface* iface)
{
    iface->get_n_actions = nubo_node_get_n_actions;
    iface->get_name = nubo_node_get_action_name;
    iface->do_action = nubo_node_do_action;
}

// ---- NuboTextNode: an edit box's text ------------------------------------------------------------------------

static void nubo_text_node_init(NuboTextNode*) {}

static void nubo_text_node_class_init(NuboTextNodeClass*) {}

static std::u16string TextOf(AtkText* text)
{
    NuboNode* node = NodeOf(text);
    std::u16string shown = ShownTextOf(node->key->hwnd);
    if (!node->reported->textKnown) {
        node->reported->text = Utf8(shown);
        node->reported->caret = CaretOf(node->key->hwnd);
        node->reported->textKnown = true;
    }
    return shown;
}

static gchar* nubo_text_node_get_text(AtkText* text, gint start, gint end)
{
    const std::string all = Utf8(TextOf(text));
    const glong length = g_utf8_strlen(all.c_str(), -1);
    if (end < 0 || end > length)
        end = static_cast<gint>(length);
    start = std::clamp<gint>(start, 0, end);
    return g_utf8_substring(all.c_str(), start, end);
}

static gint nubo_text_node_get_character_count(AtkText* text)
{
    return static_cast<gint>(g_utf8_strlen(Utf8(TextOf(text)).c_str(), -1));
}

static gunichar nubo_text_node_get_character_at_offset(AtkText* text, gint offset)
{
    const std::string all = Utf8(TextOf(text));
    if (offset < 0 || offset >= g_utf8_strlen(all.c_str(), -1))
        return 0;
    return g_utf8_get_char(g_utf8_offset_to_pointer(all.c_str(), offset));
}

static gint nubo_text_node_get_caret_offset(AtkText* text)
{
    return CaretOf(NodeOf(text)->key->hwnd);
}

static void nubo_text_node_text_init(AtkTextIface* iface)
{
    iface->get_text = nubo_text_node_get_text;
    iface->get_character_count = nubo_text_node_get_character_count;
    iface->get_character_at_offset = nubo_text_node_get_character_at_offset;
    iface->get_caret_offset = nubo_text_node_get_caret_offset;
}

static void nubo_text_node_set_text_contents(AtkEditableText* text, const gchar* contents)
{
    const Key& k = *NodeOf(text)->key;
    if (!contents || !IsWindow(k.hwnd) || !IsWindowEnabled(k.hwnd) || (StyleOf(k.hwnd) & ES_READONLY))
        return;
    const std::u16string value = Utf16(contents);
    SetWindowTextW(k.hwnd, value.c_str());
}

static void nubo_text_node_editable_init(AtkEditableTextIface* iface)
{
    iface->set_text_contents = nubo_text_node_set_text_contents;
}

// ---- The drawing area and its accessible ---------------------------------------------------------------------------

static void nubo_area_accessible_init(NuboAreaAccessible* area)
{
    area->reported = new Reported();
}

static void nubo_area_accessible_finalize(GObject* object)
{
    auto* area = reinterpret_cast<NuboAreaAccessible*>(object);
    for (auto it = g_areas.begin(); it != g_areas.end(); ++it)
        if (it->second == ATK_OBJECT(object)) {
            g_areas.erase(it);
            break;
        }
    delete area->reported;
    G_OBJECT_CLASS(nubo_area_accessible_parent_class)->finalize(object);
}

static void nubo_area_accessible_initialize(AtkObject* object, gpointer data)
{
    ATK_OBJECT_CLASS(nubo_area_accessible_parent_class)->initialize(object, data);
    object->role = ATK_ROLE_FILLER;
    if (GtkWidget* widget = GTK_WIDGET(data); widget && G_TYPE_CHECK_INSTANCE_TYPE(widget, nubo_area_get_type()))
        g_areas[reinterpret_cast<NuboArea*>(widget)->hwnd] = object;
}

static gint nubo_area_accessible_get_n_children(AtkObject* object)
{
    return static_cast<gint>(ShownChildren(object).size());
}

static AtkObject* nubo_area_accessible_ref_child(AtkObject* object, gint index)
{
    std::vector<Key> children = ShownChildren(object);
    if (index < 0 || static_cast<size_t>(index) >= children.size())
        return nullptr;
    return ATK_OBJECT(g_object_ref(ObjectFor(children[static_cast<size_t>(index)], object)));
}

static void nubo_area_accessible_class_init(NuboAreaAccessibleClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = nubo_area_accessible_finalize;
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->initialize = nubo_area_accessible_initialize;
    atk->get_n_children = nubo_area_accessible_get_n_children;
    atk->ref_child = nubo_area_accessible_ref_child;
}

static void nubo_area_init(NuboArea* area)
{
    area->hwnd = nullptr;
}

static void nubo_area_class_init(NuboAreaClass* klass)
{
    gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), nubo_area_accessible_get_type());
}

} // extern "C"

namespace nubogtk {

GtkWidget* NewAccessibleArea(HWND topLevel)
{
    auto* area = static_cast<NuboArea*>(g_object_new(nubo_area_get_type(), nullptr));
    area->hwnd = topLevel;
    return GTK_WIDGET(area);
}

void AccessibleWindowChanged(HWND)
{
    QueueRefresh();
}

void AccessibleWindowGone(HWND topLevel)
{
    std::vector<Key> gone;
    for (auto& [key, object] : g_nodes)
        if (key.top == topLevel)
            gone.push_back(key);
    DropNodes(gone);
    g_areas.erase(topLevel);
}

} // namespace nubogtk
