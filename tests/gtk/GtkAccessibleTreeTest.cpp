// The accessible objects the GTK back end gives a window's controls, read in-process through ATK
// (no accessibility bus needed): each kind of control gets the role, name and states the desktop's
// own widget of that kind reports, the place on the screen where it is drawn, and a change of its
// state, of the window's controls or of an edit box's text is announced.

#include "GtkTestSupport.h"

#include "platform/window/CommonControls.h"
#include "platform/window/Menu.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace unity_GtkAccessibleTreeTest {

using namespace gtktest;

namespace {

constexpr int kWaitMs = 10000;
constexpr const char16_t* kTitle = u"Accessible controls";

HWND Child(HWND parent, const char16_t* cls, const char16_t* text, DWORD style, int x, int y, int w, int h)
{
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

AtkObject* AreaAccessible()
{
    AtkObject* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
        const char* title = gtk_window_get_title(GTK_WINDOW(w->data));
        if (!title || std::string(title) != "Accessible controls")
            continue;
        AtkObject* object = gtk_widget_get_accessible(GTK_WIDGET(w->data));
        // The window holds the overlay, which holds the drawing area.
        for (int depth = 0; depth < 2 && object; ++depth) {
            AtkObject* child = atk_object_get_n_accessible_children(object) > 0
                                   ? atk_object_ref_accessible_child(object, 0)
                                   : nullptr;
            if (child)
                g_object_unref(child); // GTK keeps its own widgets' accessibles
            object = child;
        }
        found = object;
    }
    g_list_free(windows);
    return found;
}

void Collect(AtkObject* object, std::vector<AtkObject*>& out)
{
    const int n = atk_object_get_n_accessible_children(object);
    for (int i = 0; i < n; ++i) {
        AtkObject* child = atk_object_ref_accessible_child(object, i);
        if (!child)
            continue;
        out.push_back(child);
        Collect(child, out);
        g_object_unref(child); // the back end keeps the object while its control lives
    }
}

AtkObject* Find(AtkObject* root, AtkRole role, const std::string& name)
{
    std::vector<AtkObject*> all;
    Collect(root, all);
    for (AtkObject* o : all) {
        const char* n = atk_object_get_name(o);
        if (atk_object_get_role(o) == role && name == (n ? n : ""))
            return o;
    }
    return nullptr;
}

bool Has(AtkObject* object, AtkStateType state)
{
    AtkStateSet* set = atk_object_ref_state_set(object);
    const bool has = set && atk_state_set_contains_state(set, state);
    if (set)
        g_object_unref(set);
    return has;
}

std::string TextOf(AtkObject* object)
{
    if (!ATK_IS_TEXT(object))
        return "(no text)";
    gchar* text = atk_text_get_text(ATK_TEXT(object), 0, -1);
    std::string out = text ? text : "";
    g_free(text);
    return out;
}

struct Heard {
    std::vector<std::pair<std::string, bool>> states;
    int added = 0;
    int removed = 0;
    std::string inserted;
};

void OnState(AtkObject*, gchar* name, gboolean on, gpointer data)
{
    static_cast<Heard*>(data)->states.emplace_back(name ? name : "", on != FALSE);
}

void OnChildren(AtkObject*, guint, gpointer, gpointer data)
{
    ++static_cast<Heard*>(data)->added;
}

void OnChildGone(AtkObject*, guint, gpointer, gpointer data)
{
    ++static_cast<Heard*>(data)->removed;
}

void OnInsert(AtkObject*, gint, gint, gchar* text, gpointer data)
{
    static_cast<Heard*>(data)->inserted += text ? text : "";
}

} // namespace

TEST(GtkAccessibleTree, ControlsShowTheirRoleNameStatesAndPlaceAndChangesAreAnnounced)
{
    NUBO_REQUIRE_DESKTOP();
    ASSERT_TRUE(RegisterTestClass(u"AccessibleTreeWindow", DefWindowProcW));
    HWND window = CreateTestWindow(u"AccessibleTreeWindow", WS_OVERLAPPEDWINDOW, 60, 60, 600, 420);
    ASSERT_TRUE(window);
    SetWindowTextW(window, kTitle);
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, 100, u"&Open\tCtrl+O");
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(file, MF_STRING | MF_GRAYED, 101, u"&Close");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), u"&File");
    AppendMenuW(bar, MF_STRING, 102, u"&Help");
    SetMenu(window, bar);

    HWND go = Child(window, u"BUTTON", u"&Go", WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 10, 80, 24);
    HWND tick = Child(window, u"BUTTON", u"Tick && mark", WS_TABSTOP | BS_AUTOCHECKBOX, 100, 10, 120, 20);
    HWND maybe = Child(window, u"BUTTON", u"Maybe", WS_TABSTOP | BS_AUTO3STATE, 230, 10, 100, 20);
    HWND one = Child(window, u"BUTTON", u"One", WS_TABSTOP | BS_AUTORADIOBUTTON | WS_GROUP, 10, 40, 80, 20);
    HWND two = Child(window, u"BUTTON", u"Two", BS_AUTORADIOBUTTON, 100, 40, 80, 20);
    Child(window, u"BUTTON", u"Options", BS_GROUPBOX, 340, 10, 200, 60);
    Child(window, u"BUTTON", u"Toggle", WS_TABSTOP | BS_AUTOCHECKBOX | BS_PUSHLIKE, 190, 40, 80, 24);
    Child(window, u"STATIC", u"&Name:", SS_LEFT, 10, 80, 60, 16);
    HWND name = Child(window, u"EDIT", u"Ann", WS_TABSTOP | ES_AUTOHSCROLL, 80, 78, 120, 20);
    Child(window, u"STATIC", u"Secret:", SS_LEFT, 10, 104, 60, 16);
    Child(window, u"EDIT", u"xyz", WS_TABSTOP | ES_PASSWORD, 80, 102, 120, 20);
    Child(window, u"STATIC", u"Notes:", SS_LEFT, 10, 128, 60, 16);
    Child(window, u"EDIT", u"read me", ES_MULTILINE | ES_READONLY, 80, 126, 120, 40);
    Child(window, u"STATIC", u"Fonts:", SS_LEFT, 220, 80, 60, 16);
    HWND list = Child(window, u"LISTBOX", u"", WS_TABSTOP | LBS_HASSTRINGS, 280, 80, 120, 60);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Rock & Roll"));
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Serif"));
    SendMessageW(list, LB_SETCURSEL, 1, 0);
    Child(window, u"STATIC", u"Size:", SS_LEFT, 220, 150, 60, 16);
    HWND combo = Child(window, u"COMBOBOX", u"", WS_TABSTOP | CBS_DROPDOWNLIST, 280, 148, 120, 100);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Small"));
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Large"));
    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    HWND tabs = Child(window, WC_TABCONTROLW, u"", WS_TABSTOP, 10, 200, 300, 100);
    for (const char16_t* title : {u"First", u"Second"}) {
        TCITEMW item;
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<LPWSTR>(title);
        SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0)),
                     reinterpret_cast<LPARAM>(&item));
    }
    SendMessageW(tabs, TCM_SETCURSEL, 1, 0);
    Child(window, u"STATIC", u"Level:", SS_LEFT, 330, 200, 60, 16);
    Child(window, TRACKBAR_CLASSW, u"", WS_TABSTOP, 390, 200, 150, 30);
    Child(window, PROGRESS_CLASSW, u"", 0, 390, 240, 150, 16);
    SendMessageW(tick, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(maybe, BM_SETCHECK, BST_INDETERMINATE, 0);
    SendMessageW(one, BM_SETCHECK, BST_CHECKED, 0);
    EnableWindow(two, FALSE);
    ShowWindow(window, SW_SHOWNORMAL);
    SetFocus(name);
    ASSERT_TRUE(PumpUntil([] { return AreaAccessible() != nullptr; }, kWaitMs));
    PumpFor(100);
    AtkObject* area = AreaAccessible();
    ASSERT_TRUE(area);

    struct Case {
        AtkRole role;
        const char* name;
        std::vector<AtkStateType> on;
        std::vector<AtkStateType> off;
    };
    const Case cases[] = {
        {ATK_ROLE_PUSH_BUTTON, "Go", {ATK_STATE_DEFAULT, ATK_STATE_FOCUSABLE, ATK_STATE_ENABLED, ATK_STATE_SHOWING}, {ATK_STATE_CHECKABLE}},
        {ATK_ROLE_CHECK_BOX, "Tick & mark", {ATK_STATE_CHECKED, ATK_STATE_CHECKABLE}, {ATK_STATE_INDETERMINATE}},
        {ATK_ROLE_CHECK_BOX, "Maybe", {ATK_STATE_INDETERMINATE}, {ATK_STATE_CHECKED}},
        {ATK_ROLE_RADIO_BUTTON, "One", {ATK_STATE_CHECKED, ATK_STATE_ENABLED}, {}},
        {ATK_ROLE_RADIO_BUTTON, "Two", {ATK_STATE_SHOWING}, {ATK_STATE_ENABLED, ATK_STATE_SENSITIVE, ATK_STATE_CHECKED, ATK_STATE_FOCUSABLE}},
        {ATK_ROLE_PANEL, "Options", {}, {ATK_STATE_FOCUSABLE}},
        {ATK_ROLE_TOGGLE_BUTTON, "Toggle", {ATK_STATE_CHECKABLE}, {ATK_STATE_CHECKED}},
        {ATK_ROLE_LABEL, "Name:", {ATK_STATE_SHOWING}, {ATK_STATE_FOCUSABLE}},
        {ATK_ROLE_TEXT, "Name:", {ATK_STATE_FOCUSED, ATK_STATE_EDITABLE, ATK_STATE_SINGLE_LINE}, {ATK_STATE_MULTI_LINE}},
        {ATK_ROLE_PASSWORD_TEXT, "Secret:", {ATK_STATE_EDITABLE}, {ATK_STATE_FOCUSED}},
        {ATK_ROLE_TEXT, "Notes:", {ATK_STATE_MULTI_LINE}, {ATK_STATE_EDITABLE}},
        {ATK_ROLE_LIST, "Fonts:", {ATK_STATE_FOCUSABLE}, {ATK_STATE_MULTISELECTABLE}},
        {ATK_ROLE_LIST_ITEM, "Rock & Roll", {ATK_STATE_SELECTABLE}, {ATK_STATE_SELECTED}},
        {ATK_ROLE_LIST_ITEM, "Serif", {ATK_STATE_SELECTED}, {}},
        {ATK_ROLE_COMBO_BOX, "Size:", {ATK_STATE_EXPANDABLE}, {ATK_STATE_EXPANDED}},
        {ATK_ROLE_LIST_ITEM, "Large", {ATK_STATE_SELECTED}, {ATK_STATE_SHOWING}},
        {ATK_ROLE_PAGE_TAB_LIST, "", {ATK_STATE_FOCUSABLE}, {}},
        {ATK_ROLE_PAGE_TAB, "First", {ATK_STATE_SELECTABLE}, {ATK_STATE_SELECTED}},
        {ATK_ROLE_PAGE_TAB, "Second", {ATK_STATE_SELECTED}, {}},
        {ATK_ROLE_SLIDER, "Level:", {}, {}},
        {ATK_ROLE_PROGRESS_BAR, "", {}, {}},
        {ATK_ROLE_MENU_BAR, "", {ATK_STATE_SHOWING}, {}},
        {ATK_ROLE_MENU, "File", {ATK_STATE_SHOWING, ATK_STATE_ENABLED}, {}},
        {ATK_ROLE_MENU_ITEM, "Help", {ATK_STATE_SHOWING}, {}},
        {ATK_ROLE_MENU_ITEM, "Open", {ATK_STATE_ENABLED}, {ATK_STATE_SHOWING}},
        {ATK_ROLE_SEPARATOR, "", {}, {ATK_STATE_SELECTABLE}},
        {ATK_ROLE_MENU_ITEM, "Close", {}, {ATK_STATE_ENABLED, ATK_STATE_SENSITIVE}},
    };
    for (const Case& c : cases) {
        AtkObject* o = Find(area, c.role, c.name);
        ASSERT_TRUE(o) << atk_role_get_name(c.role) << " \"" << c.name << "\"";
        for (AtkStateType s : c.on)
            EXPECT_TRUE(Has(o, s)) << c.name << " is " << atk_state_type_get_name(s);
        for (AtkStateType s : c.off)
            EXPECT_FALSE(Has(o, s)) << c.name << " is not " << atk_state_type_get_name(s);
    }

    // Texts: an edit box's own, a password box's hidden.
    AtkObject* nameBox = Find(area, ATK_ROLE_TEXT, "Name:");
    EXPECT_EQ(TextOf(nameBox), "Ann");
    EXPECT_EQ(TextOf(Find(area, ATK_ROLE_PASSWORD_TEXT, "Secret:")), "\u25CF\u25CF\u25CF");

    // The place on the screen: where the window system has the button, seen from the drawing area.
    AtkObject* goObject = Find(area, ATK_ROLE_PUSH_BUTTON, "Go");
    RECT r{};
    GetWindowRect(go, &r);
    RECT top{};
    GetWindowRect(window, &top);
    gint ax = 0, ay = 0, aw = 0, ah = 0, x = 0, y = 0, w = 0, h = 0;
    atk_component_get_extents(ATK_COMPONENT(area), &ax, &ay, &aw, &ah, ATK_XY_SCREEN);
    atk_component_get_extents(ATK_COMPONENT(goObject), &x, &y, &w, &h, ATK_XY_SCREEN);
    EXPECT_EQ(x - ax, r.left - top.left);
    EXPECT_EQ(y - ay, r.top - top.top);
    EXPECT_EQ(w, r.right - r.left);
    EXPECT_EQ(h, r.bottom - r.top);

    // Changes are announced: a check mark, the focus, typed text and a control that goes.
    Heard heard;
    AtkObject* tickObject = Find(area, ATK_ROLE_CHECK_BOX, "Tick & mark");
    g_signal_connect(tickObject, "state-change", G_CALLBACK(OnState), &heard);
    g_signal_connect(nameBox, "state-change", G_CALLBACK(OnState), &heard);
    g_signal_connect(nameBox, "text-insert", G_CALLBACK(OnInsert), &heard);
    g_signal_connect(area, "children-changed::remove", G_CALLBACK(OnChildGone), &heard);
    g_signal_connect(area, "children-changed::add", G_CALLBACK(OnChildren), &heard);
    SendMessageW(tick, BM_SETCHECK, BST_UNCHECKED, 0);
    SetFocus(list);
    SetWindowTextW(name, u"Anna");
    g_object_ref(goObject);
    DestroyWindow(go);
    Child(window, u"BUTTON", u"Stop", BS_PUSHBUTTON, 10, 10, 80, 24);
    ASSERT_TRUE(PumpUntil([&] { return heard.removed > 0 && heard.added > 0 && !heard.inserted.empty(); }, kWaitMs));
    PumpFor(200);
    auto heardState = [&](const std::string& state, bool on) {
        for (const auto& [s, value] : heard.states)
            if (s == state && value == on)
                return true;
        return false;
    };
    EXPECT_TRUE(heardState("checked", false)) << "the check mark going is announced";
    EXPECT_TRUE(heardState("focused", false)) << "the focus leaving the edit box is announced";
    EXPECT_EQ(heard.inserted, "a") << "only the typed letter is told";
    EXPECT_EQ(heard.removed, 1);
    EXPECT_EQ(heard.added, 1);
    EXPECT_TRUE(Has(goObject, ATK_STATE_DEFUNCT)) << "the gone button's object is defunct";
    EXPECT_FALSE(Find(area, ATK_ROLE_PUSH_BUTTON, "Go"));
    EXPECT_TRUE(Find(area, ATK_ROLE_PUSH_BUTTON, "Stop"));
    EXPECT_TRUE(Has(Find(area, ATK_ROLE_LIST, "Fonts:"), ATK_STATE_FOCUSED));
    for (gpointer o : {static_cast<gpointer>(area), static_cast<gpointer>(tickObject), static_cast<gpointer>(nameBox)})
        g_signal_handlers_disconnect_by_data(o, &heard);
    g_object_unref(goObject);
    DestroyWindow(window);
    PumpFor(50);
}

} // namespace unity_GtkAccessibleTreeTest
