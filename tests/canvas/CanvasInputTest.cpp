// The input road: wheel, buttons, double clicks and keys from the window system to the current tool,
// the temporary tools of the Space key, tool switching, drags with their undo action, and the two
// context menus.

#include "CanvasFixture.h"

#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboObject.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "platform/window/Menu.h"

namespace unity_CanvasInputTest {

namespace {

using namespace canvastest;

// Drives the canvas with headless mouse and key input, sent messages and direct handler calls, and
// reads the outcome from the tools' call log and the host's records. A log entry is the tool's
// number, a colon and the event, so "0:Up" is a button-up at the arrow tool. Headless input is
// generally followed by Pump before results are read, while handlers called directly act at once.
// Selecting a tool can write to the log too, so tests clear it just before the step they examine.
// An open menu holds up its caller, so whatever reads or closes it is queued beforehand.
class CanvasInputTest : public CanvasTest {
protected:
    // The base comes first because it creates the canvas that Layout sizes and the window that
    // takes the focus. Clearing last gives each test an empty log.
    void SetUp() override
    {
        CanvasTest::SetUp();
        Layout(2, 2, kMatShownAsSet);
        SetFocus(canvasWindow);
        tools.calls.clear();
    }

    // Goes straight to the window procedure with no key-down before it, so only the character
    // handling runs.
    void SendChar(char16_t ch) { SendMessageW(canvasWindow, WM_CHAR, ch, 1); }

    // Adds a square of 96 units, with left counted in steps of 96: AddShape(2) spans 192 to 288
    // across and 0 to 96 down. The raw pointer is taken before the move, which leaves shape empty.
    CZR_NuboObject* AddShape(double left)
    {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        shape->OwnPathList().AddRectangle(ShapeRect{left * 96, 0, (left + 1) * 96, 96});
        CZR_NuboObject* raw = shape.get();
        std::unique_ptr<CZR_NuboObject> object = std::move(shape);
        EXPECT_TRUE(host.document->GetCurrentPage()->AddObject(object, 0, nullptr));
        return raw;
    }

    CZR_NuboSelection& Selection() { return host.document->GetCurrentPage()->GetSelection(); }

    // Right-clicks the canvas and dismisses whatever menu opens; the menus the canvas let the host
    // prepare tell which one it was.
    void RightClickAndDismiss()
    {
        host.checkedMenus.clear();
        host.commands.clear();
        // Must be queued before the click: the menu runs its own loop, and without a waiting
        // Escape the test would hang in it.
        headless->QueueIdleStep([this] { headless->PressKey(VK_ESCAPE); });
        headless->Click(canvasWindow, POINT{100, 100}, VK_RBUTTON);
        Pump();
    }

    // The mat menu has the host prepare three menus. The count holds only for the latest
    // RightClickAndDismiss, which empties the list first.
    bool MatMenuOpened() const { return host.checkedMenus.size() == 3; }
};

TEST_F(CanvasInputTest, WheelIsSwallowedWithShiftZoomsWithAltAndOtherwiseReachesTheWindow)
{
    struct Case {
        int modifier; // held key, 0 for none
        int delta;
        int parentWheels, zoomIns, zoomOuts;
    };
    // An unhandled wheel message climbs to the parent window, so a parent count of 1 means the
    // canvas left it alone. The Shift row is zero throughout: the canvas takes the message and
    // does nothing with it.
    const Case cases[] = {
        {VK_SHIFT, 120, 0, 0, 0},
        {VK_MENU, 120, 0, 1, 0},
        {VK_MENU, -120, 0, 0, 1},
        {0, -120, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "modifier " << c.modifier << " delta " << c.delta);
        g_parentWheels = host.zoomIns = host.zoomOuts = 0;
        // A wheel message has no flag for Alt, so the key has to stay down until Pump has
        // delivered the message.
        if (c.modifier)
            headless->SetKeyState(c.modifier, true);
        headless->Wheel(canvasWindow, POINT{50, 50}, c.delta);
        Pump();
        if (c.modifier)
            headless->SetKeyState(c.modifier, false);
        EXPECT_EQ(g_parentWheels, c.parentWheels);
        EXPECT_EQ(host.zoomIns, c.zoomIns);
        EXPECT_EQ(host.zoomOuts, c.zoomOuts);
    }
}

// The hot spot is added to the press only: 100, 60 arrives as 108, 68, while the release brings
// plain 100. The focus goes away with the press and comes back with the release, so keys typed in
// between do not reach the canvas.
TEST_F(CanvasInputTest, ButtonDownClearsTheStatusDropsTheFocusAndAddsTheHotSpot)
{
    host.SelectTool(kToolText, false); // cursor kind 21: hot spot 8, 8
    tools.calls.clear();
    headless->SetKeyState(VK_SHIFT, true);
    headless->MoveMouseTo(canvasWindow, POINT{100, 60});
    headless->MouseDown(POINT{100, 60});
    Pump();
    ASSERT_TRUE(tools.Has("2:Down"));
    EXPECT_EQ(canvas->Tool(kToolText)->lastX, 108);
    EXPECT_EQ(canvas->Tool(kToolText)->lastY, 68);
    EXPECT_TRUE(canvas->Tool(kToolText)->lastKeys & MK_SHIFT);
    ASSERT_FALSE(host.statusTexts.empty());
    EXPECT_EQ(host.statusTexts.back(), u"");
    EXPECT_EQ(GetFocus(), nullptr) << "no keys while the button is held";
    headless->MouseUp(POINT{100, 60});
    Pump();
    headless->SetKeyState(VK_SHIFT, false);
    EXPECT_EQ(canvas->Tool(kToolText)->lastX, 100) << "the button-up position is the message's own";
    EXPECT_EQ(GetFocus(), canvasWindow);
}

TEST_F(CanvasInputTest, DoubleClickOutsideTheContentNeverReachesTheTool)
{
    // A 2 x 2 inch mat: content 0 .. 296 on both axes.
    struct Case {
        int x, y;
        bool reaches;
    };
    // The limits belong to the content: 0 and 296 are in, -1 and 297 are out. The handler is
    // called directly because a real click at a negative position would miss the window.
    for (const Case& c : {Case{-1, 5, false}, Case{5, -1, false}, Case{297, 5, false}, Case{5, 297, false},
                          Case{296, 296, true}, Case{100, 100, true}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        tools.calls.clear();
        EXPECT_EQ(canvas->OnLButtonDblClk(c.x, c.y, 0), c.reaches);
        EXPECT_EQ(tools.Has("0:DoubleClick"), c.reaches);
    }
    // Through the window system: the canvas's class asks for double clicks.
    tools.calls.clear();
    headless->DoubleClick(canvasWindow, POINT{100, 100});
    Pump();
    EXPECT_TRUE(tools.Has("0:DoubleClick"));
    tools.calls.clear();
    // 400 lies within the client area, 600 wide, but beyond the content's edge at 296, so the
    // canvas gets the click and keeps it from the tool.
    headless->DoubleClick(canvasWindow, POINT{400, 100});
    Pump();
    EXPECT_FALSE(tools.Has("0:DoubleClick"));
}

// The return value tells whether the event was passed on. The preview holds back all four events,
// a missing page lets the button-up through.
TEST_F(CanvasInputTest, PointerEventsStayFromTheToolDuringTheOutputPreview)
{
    canvas->SetPreviewModeForTest(true);
    EXPECT_FALSE(canvas->OnLButtonDown(10, 10, MK_LBUTTON));
    EXPECT_FALSE(canvas->OnLButtonUp(10, 10, 0));
    EXPECT_FALSE(canvas->OnLButtonDblClk(10, 10, 0));
    canvas->OnMouseMove(10, 10, 0);
    EXPECT_TRUE(tools.calls.empty());
    // Without a page nothing reaches the tool but a button-up.
    canvas->SetPreviewModeForTest(false);
    host.document->SetCurrentPage(nullptr);
    EXPECT_FALSE(canvas->OnLButtonDown(10, 10, MK_LBUTTON));
    EXPECT_FALSE(canvas->OnMouseMove(10, 10, 0));
    EXPECT_FALSE(canvas->OnLButtonDblClk(10, 10, 0));
    EXPECT_TRUE(canvas->OnLButtonUp(10, 10, 0));
    // The log was not cleared since the preview part, so this single entry also proves that the
    // calls before it added nothing.
    EXPECT_EQ(tools.calls, std::vector<std::string>{"0:Up"});
}

TEST_F(CanvasInputTest, LoneButtonUpReachesTheToolAndPopsTheTemporaryTool)
{
    ASSERT_TRUE(canvas->PushHandTool());
    EXPECT_EQ(canvas->GetCurrentToolNumber(), kToolHand);
    tools.calls.clear();
    headless->MouseUp(POINT{30, 30});
    canvas->OnLButtonUp(30, 30, 0); // the window system drops an up without a down
    // The order matters: the hand hears the button-up while it is still current, and only then is
    // it popped. Deactivate marks a use count that fell to 0, which happens to the arrow as well
    // before it is resumed.
    EXPECT_EQ(tools.calls, (std::vector<std::string>{"8:Up", "8:LeaveTemporary", "8:Deactivate", "0:Deactivate",
                                                     "8:CommitPending", "0:Resume"}));
    EXPECT_EQ(canvas->GetCurrentToolNumber(), kToolArrow);
    EXPECT_EQ(canvas->GetToolStack(), std::vector<int>{kToolArrow});
    EXPECT_EQ(host.document->GetToolData().toolCode, kToolArrow);
}

// Each row presses Space twice, releases a key that was never pressed, then releases Space. Over
// the draw and text tools the stack stays at one entry throughout, so neither release may pop
// anything.
TEST_F(CanvasInputTest, SpaceGivesTheHandOverFourToolsUntilAnyKeyIsReleased)
{
    struct Case {
        int base;
        bool hand;
    };
    for (const Case& c : {Case{kToolArrow, true}, Case{kToolArrowNode, true}, Case{kToolZoom, true},
                          Case{kToolZoomOut, true}, Case{kToolDraw, false}, Case{kToolText, false}}) {
        SCOPED_TRACE(c.base);
        host.SelectTool(c.base, false);
        SetFocus(canvasWindow);
        tools.calls.clear();
        headless->KeyDown(VK_SPACE);
        headless->KeyDown(VK_SPACE); // auto-repeat
        Pump();
        EXPECT_EQ(canvas->GetCurrentToolNumber(), c.hand ? kToolHand : c.base);
        EXPECT_EQ(canvas->GetToolStack().size(), c.hand ? 2u : 1u);
        EXPECT_EQ(tools.Count(std::to_string(c.base) + ":Suspend"), c.hand ? 1 : 0) << "pushed once";
        // Releasing another key returns as well.
        headless->KeyUp('Q');
        Pump();
        EXPECT_EQ(canvas->GetCurrentToolNumber(), c.base);
        EXPECT_EQ(canvas->GetToolStack(), std::vector<int>{c.base});
        // The hand is already gone, so this release finds only the base tool on the stack and must
        // leave it there.
        headless->KeyUp(VK_SPACE);
        Pump();
        EXPECT_EQ(canvas->GetCurrentToolNumber(), c.base) << "a lone key-up changes nothing";
    }
}

TEST_F(CanvasInputTest, LettersChooseToolsUnlessATextToolIsCurrentOrTheToolTookThem)
{
    struct Case {
        char16_t letter;
        int tool; // -1: none chosen
    };
    for (const Case& c :
         {Case{u'a', kToolArrowNode}, Case{u'h', kToolHand}, Case{u'p', kToolDraw}, Case{u't', kToolText},
          Case{u'v', kToolArrow}, Case{u'z', kToolZoom}, Case{u'x', -1}, Case{u'H', -1}}) {
        SCOPED_TRACE(static_cast<char>(c.letter));
        // No row chooses the zoom-out tool, so a choice is always a change. The list is cleared
        // afterwards because this selection is not the one under test.
        host.SelectTool(kToolZoomOut, false);
        host.selectedTools.clear();
        SendChar(c.letter);
        EXPECT_EQ(host.selectedTools, c.tool < 0 ? std::vector<int>{} : std::vector<int>{c.tool});
    }
    for (int textTool : {kToolText, kToolTextVert, kToolTextPath, kToolTextArch}) {
        SCOPED_TRACE(textTool);
        host.SelectTool(textTool, false);
        host.selectedTools.clear();
        tools.calls.clear();
        SendChar(u'v');
        EXPECT_TRUE(host.selectedTools.empty());
        EXPECT_TRUE(tools.Has(std::to_string(textTool) + ":Char")) << "the tool still sees it";
    }
    host.SelectTool(kToolArrow, false);
    host.selectedTools.clear();
    // The tool claims the letter. It sees the character before the shortcuts do, so the hand is
    // not chosen although "h" would name it.
    tools.consumedCharacter = u'h';
    SendChar(u'h');
    EXPECT_TRUE(host.selectedTools.empty());
}

TEST_F(CanvasInputTest, ModifierKeysReachTheToolWithTheirFlags)
{
    struct Case {
        std::vector<int> held;
        int flags;
    };
    // Shift is 4 and Control 8, so both give 12. Alt arrives as 0x1004, which contains the Shift
    // bit: code that tests only that bit takes Alt for Shift.
    const Case cases[] = {{{VK_SHIFT}, 4}, {{VK_CONTROL}, 8}, {{VK_MENU}, 0x1004}, {{VK_CONTROL, VK_SHIFT}, 12}};
    for (const Case& c : cases) {
        tools.calls.clear();
        for (int key : c.held)
            headless->KeyDown(key);
        Pump();
        // With two keys held the tool is told twice, first 8 for Control and then 12, so the test
        // looks for the entry instead of comparing the whole log.
        EXPECT_TRUE(tools.Has("0:Modifiers " + std::to_string(c.flags))) << c.flags;
        EXPECT_EQ(canvas->GetModifierFlagsSeen(), c.flags);
        for (int key : c.held)
            headless->KeyUp(key);
        Pump();
    }
}

TEST_F(CanvasInputTest, SetToolKeepsTheToolForNumbersThatNameNone)
{
    host.SelectTool(kToolDraw, false);
    // These numbers lie within the range but have no tool object. The draw tool stays current
    // while keyboard mode, and for 12 the cursor kind, follow the number.
    for (int none : {5, 12, 24}) {
        SCOPED_TRACE(none);
        canvas->SetTool(none, false);
        EXPECT_EQ(canvas->GetCurrentTool(), canvas->GetToolObject(kToolDraw));
        EXPECT_EQ(canvas->GetToolObject(none), nullptr);
        EXPECT_EQ(canvas->GetKeyboardMode(), 0);
        if (none == 12) {
            EXPECT_EQ(canvas->GetCursorKind(), 1);
        }
        canvas->SetTool(kToolDraw, false);
    }
    // Numbers outside the range give null as well.
    EXPECT_EQ(canvas->GetToolObject(31), nullptr);
    EXPECT_EQ(canvas->GetToolObject(-1), nullptr);

    // The number already set: nothing to commit. Another one: the tool leaving commits.
    tools.calls.clear();
    canvas->SetTool(kToolDraw, true);
    EXPECT_FALSE(tools.Has("9:CommitPending"));
    canvas->SetTool(kToolText, true);
    EXPECT_TRUE(tools.Has("9:CommitPending"));
    EXPECT_EQ(canvas->GetKeyboardMode(), 1);
    EXPECT_EQ(canvas->GetCursorKind(), 21);

    // The output preview ends first.
    canvas->SetPreviewModeForTest(true);
    // The switch ends the preview through the host, exactly once.
    canvas->SetTool(kToolArrow, true);
    EXPECT_EQ(host.previewEnds, 1);
    EXPECT_FALSE(canvas->IsOutputPreviewOn());
}

TEST(CanvasToolTest, UseCountCallsDeactivateOnceAndNeverGoesNegative)
{
    ToolLog log;
    RecordingTool tool(nullptr, 7, log);
    tool.Retain();
    tool.Release();
    // One release too many. If it took the count to -1, the Retain below would only bring it back
    // to 0 and the last check would fail.
    tool.Release();
    EXPECT_EQ(log.Count("7:Deactivate"), 1);
    EXPECT_EQ(tool.GetUseCount(), 0);
    tool.Retain();
    EXPECT_EQ(tool.GetUseCount(), 1);
}

TEST_F(CanvasInputTest, PushesNeverStackTheSameToolTwice)
{
    EXPECT_FALSE(canvas->PushArrowTool()) << "the selection tool is on top already";
    EXPECT_TRUE(canvas->PushZoomTool());
    EXPECT_FALSE(canvas->PushZoomTool());
    // The stack holds arrow and zoom here, so the hand is refused although it is not on the stack
    // itself.
    EXPECT_FALSE(canvas->PushHandTool()) << "the hand waits for fewer than two entries";
    EXPECT_EQ(canvas->GetToolStack(), (std::vector<int>{kToolArrow, kToolZoom}));
    // One pop is enough, since the refused pushes left neither an entry nor a use count behind.
    canvas->PopTemporaryTool();
    EXPECT_EQ(canvas->GetToolStack(), std::vector<int>{kToolArrow});
    EXPECT_EQ(canvas->GetToolObject(kToolArrow)->GetUseCount(), 1);
    EXPECT_EQ(canvas->GetToolObject(kToolZoom)->GetUseCount(), 0);
}

// The host's tallies run on through all three parts. In the end four actions were begun, one was
// pushed and three were deleted, so none is lost or freed twice.
TEST_F(CanvasInputTest, DragPushesOneActionOnlyWhenSomethingChanged)
{
    // Nothing changed: the action goes, the undo list is left alone.
    canvas->BeginDrag(1, host.NewUndoAction(0, 0), 1.0, 2.0);
    // The change counter stands at 0 when a drag begins. It decides whether CommitDrag pushes the
    // action or lets it go.
    EXPECT_EQ(GetObjectChangeCounter(), 0u);
    EXPECT_EQ(host.actions.begun, 1);
    EXPECT_EQ(GetCapture(), canvasWindow);
    EXPECT_EQ(canvas->GetDragMode(), 1);
    EXPECT_DOUBLE_EQ(canvas->GetDragState().startY, 2.0);
    canvas->GetDragState().CommitDrag();
    canvas->GetDragState().EndDrag();
    EXPECT_TRUE(host.pushed.empty());
    EXPECT_EQ(host.actions.deleted, 1);
    EXPECT_EQ(host.actions.ended, 0);

    // An edit: one action pushed, ended once, not deleted by the EndDrag after it.
    canvas->BeginDrag(14, host.NewUndoAction(0, 0), 0, 0);
    CountObjectChange();
    canvas->GetDragState().CommitDrag();
    canvas->GetDragState().EndDrag();
    EXPECT_EQ(host.pushed.size(), 1u);
    EXPECT_EQ(host.actions.ended, 1);
    EXPECT_EQ(host.actions.deleted, 1);
    // The commit also clears the counter, so the next drag does not count this edit as its own.
    EXPECT_EQ(GetObjectChangeCounter(), 0u);
    // Gives back the mouse capture that BeginDrag took.
    canvas->ReleaseMouse();
    EXPECT_EQ(GetCapture(), nullptr);

    // A drag begun over a stale action deletes that one first.
    canvas->BeginDrag(1, host.NewUndoAction(0, 0), 0, 0);
    canvas->BeginDrag(1, host.NewUndoAction(0, 0), 0, 0);
    EXPECT_EQ(host.actions.deleted, 2);
    EXPECT_EQ(host.actions.begun, 4);
    canvas->GetDragState().EndDrag();
    EXPECT_EQ(host.actions.deleted, 3);
    EXPECT_EQ(canvas->GetDragState().GetPendingAction(), nullptr);
    canvas->ReleaseMouse();
}

TEST_F(CanvasInputTest, RightClickOpensTheMatMenuOverAnEmptySelection)
{
    RightClickAndDismiss();
    EXPECT_TRUE(MatMenuOpened());
    // One entry means one menu was opened, and 0 is the command of a menu closed without a choice.
    EXPECT_EQ(host.commands, std::vector<int>{0}) << "dismissed";

    // A selected layer folder with nothing in it counts as no selection.
    auto folder = std::make_unique<CZR_NuboObjectGroupFolder>();
    CZR_NuboObject* raw = folder.get();
    std::unique_ptr<CZR_NuboObject> object = std::move(folder);
    ASSERT_TRUE(host.document->GetCurrentPage()->AddObject(object, 0, nullptr));
    Selection().Select(raw, false);
    RightClickAndDismiss();
    EXPECT_TRUE(MatMenuOpened());

    Selection().DeselectAll();
    Selection().Select(AddShape(0), false);
    RightClickAndDismiss();
    EXPECT_FALSE(MatMenuOpened());
    EXPECT_EQ(host.commands, std::vector<int>{0});
}

TEST_F(CanvasInputTest, MatMenuOffersNeitherTheSmallestMatNorMaterialSizes)
{
    HMENU document = GetSubMenu(canvas->GetMatMenu().GetMenu(), 0);
    ASSERT_TRUE(document);
    HMENU matSize = GetSubMenu(document, 0);
    ASSERT_TRUE(matSize);
    // GetMenuState returns 0xFFFFFFFF for an item that does not exist. The next number is found,
    // which shows that the right menu is being searched.
    EXPECT_EQ(GetMenuState(matSize, 32795, MF_BYCOMMAND), 0xFFFFFFFFu);
    EXPECT_NE(GetMenuState(matSize, 32796, MF_BYCOMMAND), 0xFFFFFFFFu);
    // Looks through every submenu, so the result does not depend on where one stands. Plain items
    // have no submenu and are skipped.
    for (int i = 0; i < GetMenuItemCount(document); ++i)
        if (HMENU sub = GetSubMenu(document, i)) {
            EXPECT_EQ(GetMenuState(sub, 33231, MF_BYCOMMAND), 0xFFFFFFFFu) << "Material Size at " << i;
        }
    GetNuboPreferences().show_rulers = true;
    host.document->SetOrientation(1, false);
    // The check marks are read while the menu is open, after the settings above were changed.
    // Capturing by reference works because ShowMatMenu returns only once this step has closed the
    // menu.
    headless->QueueIdleStep([&] {
        EXPECT_TRUE(GetMenuState(document, 32872, MF_BYCOMMAND) & MF_CHECKED);
        EXPECT_TRUE(GetMenuState(document, 33196, MF_BYCOMMAND) & MF_CHECKED);
        EXPECT_FALSE(GetMenuState(document, 33195, MF_BYCOMMAND) & MF_CHECKED);
        headless->PressKey(VK_ESCAPE);
    });
    canvas->ShowMatMenu(100, 100, 0);
    EXPECT_EQ(host.commands, std::vector<int>{0});
}

TEST_F(CanvasInputTest, ContextMenusShowTheShortcutsOfTheMainMenu)
{
    auto text = [](HMENU menu, UINT id) {
        // Starts zeroed, so an id that is not in the menu gives an empty string and fails the
        // comparison.
        char16_t buffer[128] = {};
        GetMenuStringW(menu, id, buffer, 128, MF_BYCOMMAND);
        return std::u16string(buffer);
    };
    HMENU mat = GetSubMenu(canvas->GetMatMenu().GetMenu(), 0);
    HMENU object = GetSubMenu(canvas->GetObjectMenu().GetMenu(), 0);
    ASSERT_TRUE(mat && object);
    EXPECT_EQ(text(mat, 57637), u"Paste\tCtrl+V");
    EXPECT_EQ(text(mat, 32946), u"Paste in Place\tCtrl+Shift+V");
    EXPECT_NE(text(object, 57634).find(u"\tCtrl+C"), std::u16string::npos) << "Copy";
    EXPECT_NE(text(object, 32885).find(u"\tCtrl+G"), std::u16string::npos) << "Group";
    EXPECT_EQ(text(mat, 33564), u"Hide All") << "a command without a shortcut keeps its text";
}

TEST_F(CanvasInputTest, GroupNeedsTwoSelectedObjects)
{
    HMENU popup = GetSubMenu(canvas->GetObjectMenu().GetMenu(), 0);
    ASSERT_TRUE(popup);
    CZR_NuboObject* first = AddShape(0);
    CZR_NuboObject* second = AddShape(2);
    struct Case {
        std::vector<CZR_NuboObject*> selected;
        bool groupEnabled;
    };
    for (const Case& c : {Case{{first}, false}, Case{{first, second}, true}}) {
        // Both shapes stay on the page for both rows, so only the selection differs. Select with
        // false adds to it: two calls leave two objects selected.
        Selection().DeselectAll();
        for (CZR_NuboObject* o : c.selected)
            Selection().Select(o, false);
        UINT state = 0;
        // Reads the item while the menu is showing, then closes it so that ShowSelectionMenu can
        // return.
        headless->QueueIdleStep([&] {
            state = GetMenuState(popup, 32885, MF_BYCOMMAND);
            headless->PressKey(VK_ESCAPE);
        });
        canvas->ShowSelectionMenu(100, 100, 0);
        EXPECT_EQ((state & MF_GRAYED) == 0, c.groupEnabled) << c.selected.size() << " selected";
    }
}

} // namespace

} // namespace unity_CanvasInputTest
