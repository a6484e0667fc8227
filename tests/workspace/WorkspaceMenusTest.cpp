// The main window's menu state headless: what the menu bar leaves out per edition, the check marks
// taken from the preferences, the items that follow the selection, and the Edit enablers with the
// quick bar buttons that mirror them.

#include "canvas/NuboControlMatUI.h"
#include "core/InstallConfig.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "platform/window/Menu.h"
#include "platform/window/WindowConstants.h"
#include "tests/ui/UiTestSupport.h"
#include "canvas/NuboToolUI.h"
#include "workspace/NuboQuickbarUI.h"
#include "workspace/NuboStatusBarUI.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <algorithm>
#include <filesystem>

namespace unity_WorkspaceMenusTest {

using namespace uitest;
namespace fs = std::filesystem;

namespace {

// Opens the main window from its dialog template on the headless platform and reads the menus back
// through the Windows menu calls, mostly by command id. The fixture gives each test its own
// configuration folder, default preferences and a cutter catalogue, and puts the globals back
// afterwards. Edition and preferences have to be set before Open(), since the menus are judged as
// they stand once the window is created. Page content and selection come later, through PageWith()
// or AddObjectToPage(), and the item states are then compared with tables of one row per case.
constexpr UINT kMissing = 0xFFFFFFFFu;

// A shape of one rectangle per entry of boxes; kind and a line fill made to order.
class MenuTestShape : public CZR_NuboObjectShape {
public:
    // Each box becomes a rectangle of its own in the path list, so the number of boxes is the
    // number of sub-paths. The kind is written straight to the member, which lets a plain
    // rectangle pass for a text group. An empty shape as line fill is enough of an effect to turn
    // "Remove Effects" on.
    MenuTestShape(std::initializer_list<ShapeRect> boxes, int32_t kind, bool withEffect)
    {
        for (const ShapeRect& box : boxes)
            OwnPathList().AddRectangle(box);
        m_kind = kind;
        if (withEffect)
            MutableExtra().lineFillObject = std::make_unique<CZR_NuboObjectShape>();
    }
};

// Squares of 10 by 10: with left 0 and two sub-paths they cover 0 to 10 and 20 to 30, so they
// never touch. Any subPaths other than 2 gives a single square.
std::unique_ptr<CZR_NuboObject> Shape(double left, int subPaths = 1, int32_t kind = kObjectKindShape,
                                      bool withEffect = false)
{
    const ShapeRect first{left, 0, left + 10, 10};
    const ShapeRect second{left + 20, 0, left + 30, 10};
    if (subPaths == 2)
        return std::make_unique<MenuTestShape>(std::initializer_list<ShapeRect>{first, second}, kind, withEffect);
    return std::make_unique<MenuTestShape>(std::initializer_list<ShapeRect>{first}, kind, withEffect);
}

bool Enabled(HMENU menu, UINT id)
{
    // MF_BYCOMMAND also searches the submenus, so callers can pass the whole menu bar for an item
    // at any depth. Only MF_GRAYED is tested below, and an id that is not in the menu counts as
    // not enabled.
    const UINT state = GetMenuState(menu, id, MF_BYCOMMAND);
    return state != kMissing && (state & MF_GRAYED) == 0;
}

bool Checked(HMENU menu, UINT id)
{
    const UINT state = GetMenuState(menu, id, MF_BYCOMMAND);
    // The test for kMissing has to stay: the value has all bits set, so without it an absent item
    // would read as checked.
    return state != kMissing && (state & MF_CHECKED) != 0;
}

bool Present(HMENU menu, UINT id)
{
    return GetMenuState(menu, id, MF_BYCOMMAND) != kMissing;
}

std::u16string ItemText(HMENU menu, UINT id)
{
    // The zeroed buffer makes the result an empty string when the id is not found; a text longer
    // than 255 characters is cut.
    char16_t text[256] = {};
    GetMenuStringW(menu, id, text, 256, MF_BYCOMMAND);
    return text;
}

class WorkspaceMenusTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        home = TestFolder();
        fs::create_directories(home / "config");
        // Set before the preferences are reset and a window is opened, so that whatever is looked
        // up through XDG_CONFIG_HOME lands in the test's folder and not in the user's.
        environment.push_back(std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", (home / "config").c_str()));
        GetNuboPreferences().ResetToDefaults();
        // Starts the catalogue only when its group is not there yet, so one that is already loaded
        // is not started a second time.
        if (!CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup))
            StartCutterCatalogue(PathOf(home / "plugins"));
    }

    void TearDown() override
    {
        // The window goes first, while the catalogue and the preferences it was opened with are
        // still in place.
        window.reset();
        StopCutterCatalogue();
        // The edition is a global, and the edition test ends with it at 1; left so, the next test
        // would open the other edition's menus.
        InstallEdition = 0;
        CZR_NuboPreferences& prefs = GetNuboPreferences();
        // Cleared by hand in addition to the reset below, so the next test starts from 0 whatever
        // the reset covers. The check mark test ends with distributeMode at 1.
        prefs.alignMode = 0;
        prefs.distributeMode = 0;
        prefs.ResetToDefaults();
        UiTest::TearDown();
    }

    HMENU Open()
    {
        // The previous window is destroyed before the next is made, so two never exist side by
        // side. Menu handles from an earlier call must not be used after this; tests that open
        // several windows fetch the bar again each time.
        window.reset();
        window = std::make_unique<CZR_NuboWorkspaceDialog>();
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
        return window->GetMenuBar();
    }

    // The page holds exactly the objects given; the last one added is the one selected.
    void PageWith(std::vector<std::unique_ptr<CZR_NuboObject>> objects)
    {
        window->SelectAll();
        // A page that is already empty selects nothing, and the deletion is then left out so that
        // its result is not asserted.
        if (window->GetSelectionSize() > 0) {
            ASSERT_TRUE(window->DeleteSelection());
        }
        for (auto& object : objects)
            ASSERT_TRUE(window->AddObjectToPage(std::move(object), 0, 0, 0));
    }

    fs::path home;
    // Being members, these outlast TearDown and go only with the fixture, so the window is closed
    // with the same environment it was opened in.
    std::vector<std::unique_ptr<ScopedEnvironment>> environment;
    std::unique_ptr<CZR_NuboWorkspaceDialog> window;
};

} // namespace

TEST_F(WorkspaceMenusTest, TheMenuBarLeavesOutWhatThisEditionDoesNotOffer)
{
    // Gone in every edition: unoffered effects and cutter items, the material and language
    // submenus, the picture filters, the library window and page sending, two help pages.
    const UINT gone[] = {33423, 33448, 33430, 33441, 33436, 33287, 33290, 33142, 33412,
                         33417, 33418, 32795, 33231, 33237, 33410, 33394, 32949, 33400,
                         33529, 33535, 33536, 33537, 33540, 33009, 33151, 33294, 33405};
    // Kept: the effects' last item, "My Cutter" and its manager, the other mat sizes.
    const UINT kept[] = {33548, 33439, 32780, 33382, 33427, 32796, 33200, 33195, 33124, 32872, 33150, 32981, 33054};
    struct Case {
        int32_t edition;
        // With the separator gone in edition 1, item 33054 moves up from position 13 to 12 and
        // 33144 takes its place. An item too many or too few further up the menu shifts all three
        // and fails the check.
        UINT fileItems[3]; // positions 11 to 13 of the File menu; 0 a separator
    } cases[] = {
        {0, {33485, 0, 33054}}, // "Nubovant 2" goes
        {1, {33403, 33054, 33144}}, // "FCM Batch Convert..." went before, the separator goes instead
    };
    for (const Case& c : cases) {
        InstallEdition = c.edition;
        HMENU bar = Open();
        ASSERT_TRUE(bar);
        for (UINT id : gone)
            EXPECT_FALSE(Present(bar, id)) << c.edition << " " << id;
        for (UINT id : kept)
            EXPECT_TRUE(Present(bar, id)) << c.edition << " " << id;
        // Submenus are fetched by position, since a popup has no command id to search for. File is
        // 0, Effects 6 and Help 11, so a menu added to or taken from the bar changes these
        // numbers.
        HMENU file = GetSubMenu(bar, 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(GetMenuItemID(file, 11 + i), c.fileItems[i]) << c.edition << " position " << 11 + i;
        EXPECT_EQ(Present(bar, 33485), c.edition == 0);
        EXPECT_EQ(Present(bar, 33403), c.edition == 1);

        // The help menu keeps no submenu; About reads the string table's text.
        HMENU help = GetSubMenu(bar, 11);
        for (int i = 0; i < GetMenuItemCount(help); ++i)
            EXPECT_EQ(GetSubMenu(help, i), nullptr) << i;
        EXPECT_EQ(ItemText(help, 32790), u"About Nubovant...");
        // Effects end on the wrapper, one separator and "Remove Effects".
        HMENU effects = GetSubMenu(bar, 6);
        const int count = GetMenuItemCount(effects);
        // Stops the test before count - 3 can turn negative in the lookups below.
        ASSERT_GE(count, 3);
        EXPECT_EQ(GetMenuItemID(effects, count - 1), 33548u);
        EXPECT_NE(GetMenuState(effects, static_cast<UINT>(count - 2), MF_BYPOSITION) & MF_SEPARATOR, 0u);
        EXPECT_EQ(GetMenuItemID(effects, count - 3), 33439u);
        // The material sizes stay commands of the window with the submenu gone.
        DialogMessage none;
        // The command is handed to the window itself, so no menu item is needed. Six inches come
        // back as 6000, the width being counted in thousandths of an inch.
        window->OnCommand(33234, none);
        EXPECT_EQ(window->GetDocument()->GetMaterialWidth(), 6000) << "6 x 6 in";
    }
}

TEST_F(WorkspaceMenusTest, CheckMarksComeFromThePreferences)
{
    struct Case {
        bool grid, rulers, circles, outlines;
        uint8_t align;
        int32_t distribute;
    } cases[] = {
        {true, true, false, false, 0, 0},
        {false, false, true, true, 1, 2},
        {true, false, true, false, 0, 1},
    };
    for (const Case& c : cases) {
        CZR_NuboPreferences& prefs = GetNuboPreferences();
        prefs.show_grid = c.grid;
        prefs.show_rulers = c.rulers;
        prefs.show_mat_cake_circles = c.circles;
        prefs.outlines_only = c.outlines;
        prefs.alignMode = c.align;
        prefs.distributeMode = c.distribute;
        HMENU bar = Open();
        // The row number is the distance from the start of the array, which works only because c
        // is a reference to the element and not a copy.
        const int row = static_cast<int>(&c - cases);
        EXPECT_EQ(Checked(bar, 33124), c.grid) << row;
        EXPECT_EQ(Checked(bar, 32872), c.rulers) << row;
        EXPECT_EQ(Checked(bar, 33150), c.circles) << row;
        EXPECT_EQ(Checked(bar, 32981), c.outlines) << row;
        // The two align items behave as a pair: mode 1 checks 33546 and mode 0 checks 33547, never
        // both.
        EXPECT_EQ(Checked(bar, 33546), c.align == 1) << row;
        EXPECT_EQ(Checked(bar, 33547), c.align == 0) << row;
        // The place in this array is the mode: with distribute at 2 only 33542 may be checked.
        const UINT distribute[] = {33502, 33503, 33542};
        for (int32_t mode = 0; mode < 3; ++mode)
            EXPECT_EQ(Checked(bar, distribute[mode]), mode == c.distribute) << row << " " << mode;
    }
}

TEST_F(WorkspaceMenusTest, ObjectPathAndLayerItemsFollowTheSelection)
{
    HMENU bar = Open();
    ASSERT_TRUE(bar);
    enum Selection { None, OneOfTwoSubPaths, TwoShapes, OneText, OneWithEffect };
    // Items in column order: Group, Hide, Merge, Remove Effects, Union, Intersection, Simplify,
    // Knockout, Font Preview, Delete Layer, Align Left, Distribute Left, Cut, Move, Puzzle, Edit >
    // Delete.
    const UINT items[] = {32885, 32888, 33055, 33548, 32985, 32986, 32990, 33513,
                          33488, 32860, 33467, 33504, 57635, 32964, 33429, 33379};
    struct Case {
        Selection selection;
        bool active;
        // One column per entry of items, in the same order; the loop below runs over items, so
        // both have to keep 16 entries. Union (column 4) is on for one shape with two sub-paths,
        // while Intersection (column 5) needs two shapes.
        bool on[16];
    } cases[] = {
        {None, true, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0}},
        {OneOfTwoSubPaths, true, {0, 1, 1, 0, 1, 0, 1, 0, 0, 1, 1, 0, 1, 1, 1, 1}},
        {TwoShapes, true, {1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1}},
        {OneText, true, {0, 1, 0, 0, 0, 0, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1}},
        {OneWithEffect, true, {0, 1, 0, 1, 0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 1, 1}},
        {TwoShapes, false, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}}, // the layer rules take no flag
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<CZR_NuboObject>> objects;
        switch (c.selection) {
        case None:
            break;
        case OneOfTwoSubPaths:
            objects.push_back(Shape(0, 2));
            break;
        case TwoShapes:
            objects.push_back(Shape(0));
            objects.push_back(Shape(40));
            break;
        case OneText:
            objects.push_back(Shape(0, 1, kObjectKindTextGroup));
            break;
        case OneWithEffect:
            objects.push_back(Shape(0, 1, kObjectKindShape, true));
            break;
        }
        PageWith(std::move(objects));
        CZR_NuboPage* page = window->GetDocument()->GetCurrentPage();
        ASSERT_TRUE(page);
        // Adding objects leaves only the last one selected, so the case of two shapes has to
        // select them both.
        if (c.selection == TwoShapes)
            window->SelectAll();
        else if (c.selection == None)
            window->DeselectAll();
        window->UpdateSelectionMenus();
        if (!c.active) {
            // The menus were first brought up to date for the live selection, so items found grey
            // now are so because of the false flag. Both calls are needed, one for the object
            // items and one for the path items.
            window->UpdateObjectMenus(false, &page->GetSelection());
            window->UpdatePathMenus(false, &page->GetSelection());
        }
        const int row = static_cast<int>(&c - cases);
        for (size_t i = 0; i < std::size(items); ++i)
            EXPECT_EQ(Enabled(bar, items[i]), c.on[i]) << "row " << row << " item " << items[i];
    }
}

TEST_F(WorkspaceMenusTest, AContextMenuTakesTheBooleanRulesOnly)
{
    Open();
    PageWith({});
    window->AddObjectToPage(Shape(0), 0, 0, 0);
    window->AddObjectToPage(Shape(40), 0, 0, 0);
    window->SelectAll();
    // A popup that stands alone, with its items grey from the start: one found enabled can only
    // have been switched on by UpdatePathMenuItems, and 33322 staying grey shows it was passed
    // over.
    HMENU menu = CreatePopupMenu();
    for (UINT id : {32985u, 32986u, 33519u, 33322u})
        AppendMenuW(menu, MF_STRING | MF_GRAYED, id, u"item");
    window->UpdatePathMenuItems(menu);
    EXPECT_TRUE(Enabled(menu, 32985));
    EXPECT_TRUE(Enabled(menu, 32986));
    EXPECT_TRUE(Enabled(menu, 33519));
    EXPECT_FALSE(Enabled(menu, 33322)) << "Split Path belongs to the menu bar's rules";
    // No window owns this menu, so nothing else would free it.
    DestroyMenu(menu);
}

TEST_F(WorkspaceMenusTest, EditEnablersDriveTheQuickBarButtons)
{
    HMENU bar = Open();
    CZR_NuboQuickbarUI* quickbar = window->GetQuickbar();
    ASSERT_TRUE(bar && quickbar);
    using Enabler = void (CZR_NuboWorkspaceUI::*)(bool);
    struct Case {
        Enabler enable;
        UINT item;
        CZR_NuboQuickbarUI::Button button;
    } cases[] = {
        {&CZR_NuboWorkspaceUI::EnableUndo, 57643, CZR_NuboQuickbarUI::Undo},
        {&CZR_NuboWorkspaceUI::SetUndoAvailable, 57643, CZR_NuboQuickbarUI::Undo},
        {&CZR_NuboWorkspaceUI::EnableRedo, 57644, CZR_NuboQuickbarUI::Redo},
        {&CZR_NuboWorkspaceUI::SetRedoAvailable, 57644, CZR_NuboQuickbarUI::Redo},
        {&CZR_NuboWorkspaceUI::EnableCut, 57635, CZR_NuboQuickbarUI::Cut},
        {&CZR_NuboWorkspaceUI::EnableCopy, 57634, CZR_NuboQuickbarUI::Copy},
        {&CZR_NuboWorkspaceUI::EnablePaste, 32946, CZR_NuboQuickbarUI::Paste},
    };
    // On, off and on again makes each enabler switch in both directions, whatever state it starts
    // from.
    for (const Case& c : cases)
        for (bool on : {true, false, true}) {
            (window.get()->*c.enable)(on);
            EXPECT_EQ(Enabled(bar, c.item), on) << c.item << " " << on;
            EXPECT_EQ(quickbar->GetButton(c.button)->IsEnabled(), on) << c.item << " " << on;
        }
    window->EnablePaste(true);
    EXPECT_TRUE(Enabled(bar, 57637) && Enabled(bar, 32983)) << "every Paste item follows";

    // Whole menus follow their flag, item by item.
    struct Whole {
        Enabler enable;
        // Two sample ids from the menu and not a numeric range: for Edit, first is 57643 and last
        // 32945. The Text menu gives the same id twice.
        UINT first, last;
    } menus[] = {
        {&CZR_NuboWorkspaceUI::EnableFileMenu, 57603, 57607},   {&CZR_NuboWorkspaceUI::EnableEditMenu, 57643, 32945},
        {&CZR_NuboWorkspaceUI::EnablePageMenu, 32863, 32865},   {&CZR_NuboWorkspaceUI::EnableTextMenu, 33488, 33488},
        {&CZR_NuboWorkspaceUI::EnableViewMenu, 32875, 33150},   {&CZR_NuboWorkspaceUI::EnableCutterMenu, 32780, 33427},
        {&CZR_NuboWorkspaceUI::EnableWindowMenu, 32825, 33517},
    };
    for (const Whole& m : menus)
        for (bool on : {false, true}) {
            (window.get()->*m.enable)(on);
            EXPECT_EQ(Enabled(bar, m.first), on) << m.first << " " << on;
            EXPECT_EQ(Enabled(bar, m.last), on) << m.last << " " << on;
        }
}

TEST_F(WorkspaceMenusTest, CutOfNothingLeavesPasteAsItWas)
{
    HMENU bar = Open();
    PageWith({});
    window->AddObjectToPage(Shape(0), 0, 0, 0);
    // Copying first turns Paste on, so there is a state that the failed Cut could wrongly change.
    ASSERT_TRUE(window->Copy());
    ASSERT_TRUE(Enabled(bar, 57637));
    window->DeselectAll();
    EXPECT_FALSE(window->Cut());
    EXPECT_TRUE(Enabled(bar, 57637));
    EXPECT_TRUE(window->GetQuickbar()->GetButton(CZR_NuboQuickbarUI::Paste)->IsEnabled());
    EXPECT_FALSE(Enabled(bar, 57635)) << "nothing selected to cut";
    EXPECT_FALSE(window->GetQuickbar()->GetButton(CZR_NuboQuickbarUI::Cut)->IsEnabled());
}


// The mat's and the selection's menus offer Paste and Paste in Place only when the Edit menu does:
// greyed with an empty clipboard, enabled once something was copied.
TEST_F(WorkspaceMenusTest, TheCanvasMenusOfferPasteOnlyWithSomethingToPaste)
{
    HMENU bar = Open();
    ShowWindow(window->GetWindow(), SW_SHOW);
    PageWith({});
    window->AddObjectToPage(Shape(0), 0, 0, 0);
    CZR_NuboControlMatUI* canvas = window->GetCanvas();
    ASSERT_TRUE(canvas);
    ASSERT_FALSE(Enabled(bar, 57637)) << "nothing was copied yet";
    // The menu's states while it is open, then Escape.
    auto shown = [&](bool mat) {
        std::vector<bool> states;
        HMENU popup = GetSubMenu(mat ? canvas->GetMatMenu().GetMenu() : canvas->GetObjectMenu().GetMenu(), 0);
        // Queued before the menu is shown, because a popup menu runs its own message loop until it
        // closes. The step reads the states inside that loop, then Escape ends it. It writes to
        // states by reference, so it has to run before this lambda returns.
        headless->QueueIdleStep([this, &states, popup] {
            for (UINT id : {57637u, 32946u})
                if (GetMenuState(popup, id, MF_BYCOMMAND) != static_cast<UINT>(-1))
                    states.push_back(Enabled(popup, id));
            headless->PressKey(VK_ESCAPE);
        });
        if (mat)
            canvas->ShowMatMenu(100, 100, 0);
        else
            canvas->ShowSelectionMenu(100, 100, 0);
        PumpMessagesUntilIdle();
        return states;
    };
    EXPECT_EQ(shown(true), (std::vector<bool>{false, false}));
    const std::vector<bool> object = shown(false);
    EXPECT_TRUE(std::none_of(object.begin(), object.end(), [](bool on) { return on; }));
    ASSERT_TRUE(window->Copy());
    EXPECT_EQ(shown(true), (std::vector<bool>{true, true}));
}


// The status bar names the tool in use, whichever tool: after a tool change, after a click with
// the text tool, and with the pointer moving over the canvas.
TEST_F(WorkspaceMenusTest, TheStatusBarNamesTheToolInUse)
{
    Open();
    ShowWindow(window->GetWindow(), SW_SHOW);
    MoveWindow(window->GetWindow(), 0, 0, 1200, 800, TRUE);
    PumpMessagesUntilIdle();
    CZR_NuboStatusBarUI* status = window->GetStatusBar();
    CZR_NuboControlMatUI* canvas = window->GetCanvas();
    ASSERT_TRUE(status && canvas);
    const struct {
        int tool;
        const char16_t* name;
    } cases[] = {{kToolText, u"Type Tool"}, {kToolShapeRect, u"Rectangle"}, {kToolShapeRectRounded, u"Rounded Rectangle"},
                 {kToolDraw, u"Draw Tool"}, {kToolArrow, u"Selection Tool"}};
    for (const auto& c : cases) {
        window->SelectTool(c.tool, false);
        EXPECT_EQ(status->GetFieldText(1), c.name);
    }
    // A click on the canvas with the text tool, the pointer moving on.
    window->SelectTool(kToolText, false);
    POINT at{300, 300};
    // The point is 300, 300 inside the canvas, but the mouse calls take screen positions, so it is
    // converted first.
    ClientToScreen(canvas->GetWindowHandle(), &at);
    headless->AdvanceClock(2000);
    headless->MoveMouse(at);
    headless->MouseDown(at);
    headless->MouseUp(at);
    headless->MoveMouse(POINT{at.x + 20, at.y + 10});
    PumpMessagesUntilIdle();
    EXPECT_EQ(status->GetFieldText(1), u"Type Tool");
}

} // namespace unity_WorkspaceMenusTest
