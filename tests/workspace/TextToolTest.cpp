// Typing on the mat through the real main window headless: the text tools' caret, characters and
// editing keys, the empty-text clean-up, tool switching by the clicked text, the path tool's
// text-on-path group and the font menu's commands, each as the undo history records it.

#include "canvas/NuboControlMatUI.h"
#include "canvas/options/NuboFontDialogs.h"
#include "canvas/options/NuboFontPreviewDialog.h"
#include "canvas/tools/NuboToolUI_Text.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDefaultStyle.h"
#include "document/NuboDocument.h"
#include "dialogs/effects/NuboKnockoutDialog.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "platform/window/Input.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "project/NuboZorp.h"
#include "project/undo/NuboUndo.h"
#include "tests/ui/UiTestSupport.h"
#include "document/NuboObjectPath.h"
#include "text/NuboFont.h"
#include "text/NuboFontManager.h"
#include "text/NuboGlyphAttr.h"
#include "text/NuboObjectGlyph.h"
#include "text/NuboObjectGroupText.h"
#include "text/NuboTextServices.h"
#include "workspace/NuboWorkspaceDialog.h"
#include "workspace/panels/NuboPropSideBarUI.h"
#include "workspace/panels/NuboPropertiesSectionUI4Text.h"
#include "workspace/panels/NuboPropertiesUI4.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

namespace unity_TextToolTest {

using namespace uitest;
namespace fs = std::filesystem;

// The main window with the label of every pushed undo step recorded.
class TypingWindow : public CZR_NuboWorkspaceDialog {
public:
    // The base class runs first and takes the action, and the label is then read from the undo
    // manager. Read before the base call, the label would be that of the step before. A missing
    // manager is recorded as "?", so a push still counts as an entry.
    void PushUndoAction(std::unique_ptr<NuboUndoRecorder> action) override
    {
        CZR_NuboWorkspaceDialog::PushUndoAction(std::move(action));
        CZR_UndoManager_Nubo* undo = GetUndoManager();
        pushed.push_back(undo ? std::u16string(undo->GetUndoLabel().GetText()) : u"?");
    }
    // One label for each push, in order. Building a text with AddGlyph pushes steps too, so tests
    // clear this list just before the operation they check.
    std::vector<std::u16string> pushed;
};

// A zoom factor with a scroll position, used to run the same document-space clicks under different
// views.
struct View {
    double zoom;
    int scrollX;
    int scrollY;
};

// The fixture opens a new main window for each test on the headless platform. Its helpers drive
// the canvas through real focus, mouse and keyboard messages, and give short access to the current
// page's layers and texts.
class TextToolTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        home = TestFolder();
        fs::create_directories(home / "config");
        // The configuration path points into the test's own folder, so preferences are neither
        // read from nor written to the user's. The entry stays in a member because the override
        // has to outlast SetUp.
        environment.push_back(std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", (home / "config").c_str()));
        GetNuboPreferences().ResetToDefaults();
        // The current glyph attributes are shared by the whole process and do not belong to the
        // window. They are reset here and again in TearDown, or a size or font set in one test
        // would shape the letters of the next.
        CurrentGlyphAttr().SetDefaults();
        CurrentGlyphAttr().fontChosen = false;
        if (!CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup))
            StartCutterCatalogue(PathOf(home / "plugins"));
        window = std::make_unique<TypingWindow>();
        // The modeless window returns at once, which leaves the test to drive the messages itself
        // through Pump.
        ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
        ShowWindow(window->GetWindow(), SW_SHOW);
        canvas = window->GetCanvas();
        ASSERT_TRUE(canvas && canvas->GetWindowHandle());
        SetFocus(canvas->GetWindowHandle());
        Pump();
    }

    void TearDown() override
    {
        // The window goes first, while the catalogue it was started with is still there. The
        // canvas pointer is borrowed from the window and must not be used after this line.
        window.reset();
        StopCutterCatalogue();
        CurrentGlyphAttr().SetDefaults();
        CurrentGlyphAttr().fontChosen = false;
        MSG message;
        // A quit message left in the thread's queue would reach the next test, where a modal loop
        // would end at its first read. Only WM_QUIT is taken out, and the result does not matter
        // because the queue may hold none.
        PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        UiTest::TearDown();
    }

    // Handles queued messages until none are left, including those posted by the handlers it
    // calls. TranslateMessage is what turns key presses into WM_CHAR, so typed letters need this
    // step to arrive.
    void Pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    // Click converts its points through the canvas, so tests can go on naming the same document
    // position after the view has changed.
    void SetView(const View& view)
    {
        canvas->SetZoom(view.zoom);
        window->SetScrollPosition(view.scrollX, view.scrollY);
        canvas->Redraw(1);
    }

    // Takes document inches and gives window pixels for the view in force. Rounding to the nearest
    // pixel keeps a computed 287.9999 at 288, where a plain cast would cut it to 287.
    POINT Win(double x, double y)
    {
        double wx = 0, wy = 0;
        canvas->DocumentToWindow(x, y, wx, wy);
        return POINT{static_cast<int>(std::lround(wx)), static_cast<int>(std::lround(wy))};
    }

    // The canvas adds the text cursor's hot spot to a press: the click is made that much before
    // the point so the tool is told the point itself.
    void Click(double x, double y)
    {
        // Time passes before each press, so that two clicks in one test are separate clicks and
        // not the halves of a double click.
        headless->AdvanceClock(2000);
        int hotX = 0, hotY = 0;
        canvas->GetHotSpotOffset(hotX, hotY);
        const POINT p = Win(x, y);
        // With a hot spot of (4, 9), a point at (300, 200) is pressed at (296, 191), and the
        // canvas's own addition brings it back to (300, 200).
        headless->Click(canvas->GetWindowHandle(), POINT{p.x - hotX, p.y - hotY});
        Pump();
    }

    // Keyboard input goes to the focused window, and earlier steps may have moved the focus, so
    // the canvas takes it back each time. The letters pass through the normal key path, where they
    // can act as tool shortcuts while no caret is on.
    void Type(std::u16string_view text)
    {
        SetFocus(canvas->GetWindowHandle());
        headless->TypeText(text);
        Pump();
    }

    void Key(int virtualKey)
    {
        SetFocus(canvas->GetWindowHandle());
        headless->PressKey(virtualKey);
        Pump();
    }

    // One character message straight to the canvas, as an input method's commit sends it.
    void Char(char16_t unit)
    {
        // SendMessageW runs the window procedure before it returns, so no Pump is needed. No key
        // press comes with the character, which leaves the WM_CHAR handling to be tested alone.
        SendMessageW(canvas->GetWindowHandle(), WM_CHAR, unit, 0);
    }

    CZR_NuboPage& Page() { return *window->GetDocument()->GetCurrentPage(); }
    int Tool() { return window->GetDocument()->GetToolData().toolCode; }
    // Counts the root's direct children only. A text-on-path group is one layer, whatever parts it
    // holds.
    size_t Layers() { return Page().GetRoot()->GetChildren().size(); }
    // The pointer is borrowed from the root, which owns the object. The index must be below
    // Layers().
    CZR_NuboObject* Layer(size_t i) { return Page().GetRoot()->GetChildren()[i].get(); }

    // Looks through the top-level layers and, for a text-on-path group, at the text inside it. It
    // returns null when there is no text and the last one found when there are several, so it
    // suits pages with a single text.
    CZR_NuboObjectGroupText* OnlyText()
    {
        CZR_NuboObjectGroupText* found = nullptr;
        for (size_t i = 0; i < Layers(); ++i) {
            CZR_NuboObject* layer = Layer(i);
            if (layer->GetKind() == kObjectKindTextOnPath)
                layer = GetTextOfTextOnPathGroup(layer);
            if (CZR_NuboObjectGroupText* text = AsText(layer))
                found = text;
        }
        return found;
    }

    static std::u16string TextOf(const CZR_NuboObjectGroupText* text)
    {
        if (!text)
            return u"<none>";
        WideStringBuffer out;
        text->GetText(out, 0, false);
        return out.GetText() ? std::u16string(out.GetText()) : std::u16string();
    }

    // A text of the type (0 or 1) holding the characters, selected, laid at (x, y) inches.
    CZR_NuboObjectGroupText* MakeText(int tool, double x, double y, std::u16string_view characters)
    {
        window->GetDocument()->SetInsertionPoint(x, y);
        // With nothing selected, the first AddGlyph starts a new text at the insertion point. With
        // a text still selected, the letters would join that one.
        Page().GetSelection().DeselectAll();
        canvas->SetCaretBlinking(false);
        for (char16_t c : characters)
            EXPECT_TRUE(window->AddGlyph(c, tool));
        // The new text is reached through the selection, where adding its letters has left it. The
        // check below does not stop the test when the text is null, which is why callers assert
        // the returned pointer again before using it.
        CZR_NuboObjectGroupText* text = AsText(Page().GetSelectedText());
        EXPECT_NE(nullptr, text);
        return text;
    }

    fs::path home;
    std::vector<std::unique_ptr<ScopedEnvironment>> environment;
    std::unique_ptr<TypingWindow> window;
    // Borrowed from the window and valid only as long as the window lives.
    CZR_NuboControlMatUI* canvas = nullptr;
};

// Turns a null buffer into an empty string, so that an empty box compares equal to u"".
std::u16string BoxTextOf(CZR_ControlEditBox& box)
{
    WideStringBuffer text;
    box.GetText(text);
    return text.GetText() ? std::u16string(text.GetText()) : std::u16string();
}

// Runs the same typing session at 100% without scrolling and at 200% scrolled. The expected
// numbers are the same in both passes, which shows that neither zoom nor scroll reaches the
// document.
TEST_F(TextToolTest, TKeyClickAndTypingEditTheTextAtBothViews)
{
    for (const View& view : {View{1.0, 0, 0}, View{2.0, 300, 200}}) {
        SCOPED_TRACE(view.zoom);
        SetView(view);
        // The letter works as a shortcut here because no text is being typed. The Escape near the
        // end of the loop brings that state back, or the second pass would type a "t" in place of
        // choosing the tool.
        Type(u"t");
        ASSERT_EQ(kToolText, Tool());
        window->pushed.clear();
        Click(3.0, 2.5);
        EXPECT_TRUE(canvas->IsCaretOn());
        // The empty caret stands on the point and is as tall as the text size (1 in, 96 px).
        const RECT box = canvas->GetCaretBox();
        // The click at (3.0, 2.5) inches is (288, 240) in document pixels. The caret rises 96 from
        // there, and 8 are added on each side: left 280, top 136, right 296, bottom 248. The box
        // holds for both views because it is measured in document pixels and not in window pixels.
        EXPECT_EQ(288 - 8, box.left);
        EXPECT_EQ(240 - 96 - 8, box.top);
        EXPECT_EQ(288 + 8, box.right);
        EXPECT_EQ(240 + 8, box.bottom);
        Type(u"abc");
        EXPECT_EQ(u"abc", TextOf(OnlyText()));
        EXPECT_EQ(kToolText, Tool()) << "typed letters never switch tools";
        Key(VK_BACK);
        EXPECT_EQ(u"ab", TextOf(OnlyText()));
        Key(VK_RETURN);
        Type(u"x");
        WideStringBuffer raw;
        OnlyText()->GetText(raw, 0, false);
        ASSERT_EQ(4u, std::u16string(raw.GetText()).size());
        // Return is stored as a character of its own with code 10, so the text is "ab", a line
        // feed and "x", four units in all.
        EXPECT_EQ(char16_t(10), raw.GetText()[2]);
        // Six steps for six keys: a, b, c, Backspace, Return and x. The line break counts as added
        // text like a letter.
        EXPECT_EQ((std::vector<std::u16string>{u"Add text", u"Add text", u"Add text", u"Delete text", u"Add text",
                                               u"Add text"}),
                  window->pushed);
        // Escape hands over to the selection tool and the text stays.
        Key(VK_ESCAPE);
        EXPECT_EQ(kToolArrow, Tool());
        EXPECT_FALSE(canvas->IsCaretOn());
        Page().GetSelection().DeselectAll();
        // Layers go from the last to the first until the page is empty, so that in the second pass
        // OnlyText can find only the text typed there.
        while (Layers())
            Page().DeleteObject(Layer(Layers() - 1), nullptr, nullptr);
    }
}

TEST_F(TextToolTest, EmptyTextsGoAsOneStepOnlyWhenThereIsOne)
{
    window->SelectTool(kToolText, false);
    // A text without letters is put straight onto the page, which typing alone would not leave
    // behind. The list is cleared afterwards so that only the click's own clean-up is counted.
    auto empty = NuboTextServices::CreateText(kTextLayoutHorizontal, 3.0, 0);
    ASSERT_TRUE(empty);
    ASSERT_TRUE(Page().AddObject(empty, 0, nullptr));
    ASSERT_EQ(1u, Layers());
    window->pushed.clear();
    // The click removes the empty text as one step and puts no new object on the page. The layer
    // count of 0 shows that a text is made only when its first letter is typed.
    Click(5.0, 5.0);
    EXPECT_EQ(0u, Layers());
    EXPECT_EQ(std::vector<std::u16string>{u"Delete text"}, window->pushed);
    // The list is not cleared before this second click, so a count still at 1 means the click
    // added no step.
    Click(6.0, 6.0);
    EXPECT_EQ(1u, window->pushed.size()) << "nothing to remove records nothing";
    // A typed text emptied again goes when the tool ends.
    Type(u"a");
    Key(VK_BACK);
    // While the typing goes on, the emptied text stays as a layer. Only the end of the tool, here
    // through Escape, takes it away.
    ASSERT_EQ(1u, Layers());
    Key(VK_ESCAPE);
    EXPECT_EQ(0u, Layers());
    EXPECT_EQ(u"Delete text", window->pushed.back());
}

// Backspace before the first letter and Delete after the last remove nothing and record nothing.
TEST_F(TextToolTest, DeletingWhereThereIsNothingToDeleteRecordsNothing)
{
    CZR_NuboObjectGroupText* text = MakeText(kToolText, 1.0, 1.0, u"ab");
    ASSERT_TRUE(text);
    // Each case puts the caret at the end of "ab" where its key has nothing to remove: position 0
    // for Backspace, position 2 for Delete.
    struct Case {
        long caret;
        bool backspace;
    } cases[] = {{0, true}, {2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.backspace ? "backspace" : "delete");
        text->SetCaret(c.caret);
        window->pushed.clear();
        // The call returns true although nothing is deleted, so its result does not tell whether
        // the text changed. The step list and the text do.
        EXPECT_TRUE(window->DeleteTextAtCursor(c.backspace));
        EXPECT_TRUE(window->pushed.empty());
        EXPECT_EQ(u"ab", TextOf(text));
    }
    // The counterpart to the two cases: with the caret between the letters, Backspace has the "a"
    // before it, and exactly one step is recorded.
    text->SetCaret(1);
    EXPECT_TRUE(window->DeleteTextAtCursor(true));
    EXPECT_EQ(std::vector<std::u16string>{u"Delete text"}, window->pushed);
}

// Each typed letter is a step that undo and redo take back and forth exactly: the saved project
// after an undo is the one saved before the letter, after a redo the one saved after it.
TEST_F(TextToolTest, TypedLettersUndoAndRedoToTheSavedProject)
{
    int saves = 0;
    // Saves the project under a new file name and returns the file's bytes. Reseeding with the
    // same value before each save lets equal projects give equal bytes, which the comparisons
    // below depend on.
    auto saved = [&]() {
        CZR_NuboZorp::SeedMaskKeys(5);
        const fs::path path = home / ("typed" + std::to_string(saves++) + ".vkq4");
        EXPECT_TRUE(window->SaveProjectFile(PathOf(path), 1));
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    // The first letter is placed outside the loop because it also creates the text. The loop then
    // tests only letters added to a text that already exists.
    ASSERT_TRUE(MakeText(kToolText, 1.0, 1.0, u"a"));
    for (char16_t c : std::u16string(u"bc")) {
        const std::string before = saved();
        ASSERT_TRUE(window->AddGlyph(c, kToolText));
        const std::string after = saved();
        // If both saves were equal, the checks after Undo and Redo would pass without proving
        // anything, so the test stops here in that case.
        ASSERT_NE(before, after);
        window->Undo();
        EXPECT_EQ(saved(), before) << "undo of " << char(c);
        window->Redo();
        EXPECT_EQ(saved(), after) << "redo of " << char(c);
    }
}

TEST_F(TextToolTest, AClickOnAVerticalTextMakesItsToolCurrentAndTypesIntoIt)
{
    CZR_NuboObjectGroupText* vertical = MakeText(kToolTextVert, 2.0, 3.0, u"ab");
    ASSERT_TRUE(vertical);
    ASSERT_EQ(kTextTypeVertical, vertical->GetTextType());
    // The horizontal tool is made current and the selection cleared, so that a change to the
    // vertical tool can come only from the click on the text.
    window->SelectTool(kToolText, false);
    Page().GetSelection().DeselectAll();
    // The bounds are brought up to date before the box is read, since the click position is
    // computed from them.
    vertical->UpdateBounds();
    const PathBox box = vertical->GetCurveBox();
    const double cx = (box.minX + box.maxX) / 2 / 96.0;
    // A point a fifth of the way down the box, turned from pixels into inches. With minY 100 and
    // maxY 300 it is 80 + 60 = 140 pixels, about 1.46 inches. That falls inside the upper of the
    // two stacked letters and not on the border between them.
    const double cy = (box.minY * 0.8 + box.maxY * 0.2) / 96.0;
    Click(cx, cy);
    EXPECT_EQ(kToolTextVert, Tool());
    EXPECT_TRUE(canvas->IsCaretOn());
    Type(u"a");
    // Two letters from MakeText and the one just typed. The caret set by the click is in this
    // text, so the letter neither starts a new text nor acts as a shortcut.
    EXPECT_EQ(3, vertical->GetGlyphCount());
    EXPECT_EQ(kToolTextVert, Tool()) << "typing a never reaches the node tool's key";
}

// The arrow is current only while Ctrl is held. The test asks the canvas for its tool, once after
// the key goes down and once after it comes up.
TEST_F(TextToolTest, CtrlLendsTheSelectionToolUntilReleased)
{
    window->SelectTool(kToolText, false);
    SetFocus(canvas->GetWindowHandle());
    headless->KeyDown(VK_CONTROL);
    Pump();
    EXPECT_EQ(kToolArrow, canvas->GetCurrentToolNumber());
    headless->KeyUp(VK_CONTROL);
    Pump();
    EXPECT_EQ(kToolText, canvas->GetCurrentToolNumber());
}

TEST_F(TextToolTest, ACtrlReleasedWhileAnotherWindowHadTheKeyboardGivesTheTextToolBack)
{
    window->SelectTool(kToolText, false);
    Click(2.0, 2.0);
    Type(u"P1");
    // Ctrl goes down on the canvas (a shortcut that opens a dialog); the dialog has the keyboard
    // when it comes up again.
    SetFocus(canvas->GetWindowHandle());
    headless->KeyDown(VK_CONTROL);
    Pump();
    ASSERT_EQ(kToolArrow, canvas->GetCurrentToolNumber());
    // The popup edit box stands in for a dialog. It has the focus when Ctrl comes up, so the
    // canvas gets no key-up message and has to find out in another way that the key is no longer
    // held.
    HWND other = CreateWindowExW(0, u"EDIT", u"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 20, nullptr, nullptr, nullptr,
                                 nullptr);
    SetFocus(other);
    headless->KeyUp(VK_CONTROL);
    Pump();
    DestroyWindow(other);
    Pump();
    // No focus call or tool change comes in between: this click itself must work with the text
    // tool again. If the arrow were still lent, it would select and "P2" would not become a text
    // of its own.
    Click(5.0, 4.0);
    Type(u"P2");
    EXPECT_EQ(kToolText, canvas->GetCurrentToolNumber());
    std::vector<std::u16string> texts;
    // Walks the tree from the root and gathers the content of each text without going into its
    // glyphs. A std::function is used because the lambda calls itself through this variable.
    std::function<void(CZR_NuboObject*)> collect = [&](CZR_NuboObject* object) {
        if (CZR_NuboObjectGroupText* text = AsText(object)) {
            texts.push_back(TextOf(text));
            if (TextOf(text) == u"P2")
                EXPECT_NEAR(text->GetCurveBox().minX / 96.0, 5.0, 0.3) << "P2 stands where it was clicked";
            return;
        }
        for (const auto& child : object->GetChildren())
            collect(child.get());
    };
    collect(Page().GetRoot());
    // Sorting removes the layer order from the comparison, so only the contents of the two texts
    // count.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"P1", u"P2"})) << "the second text landed on the first";
}

TEST_F(TextToolTest, ControlCharactersAndSurrogatesMakeNoGlyph)
{
    window->SelectTool(kToolText, false);
    Click(2.0, 2.0);
    Type(u"a");
    // Tab, Ctrl + A (1), Escape as a character, Delete, a lone low half, a whole pair and a
    // high half left waiting: none of them is a glyph.
    for (char16_t unit : {char16_t(9), char16_t(1), char16_t(26), char16_t(27), char16_t(13), char16_t(8),
                          char16_t(0x7F), char16_t(0xDC00), char16_t(0xD83D), char16_t(0xDE00), char16_t(0xD83D)})
        Char(unit);
    // Covers the whole range below 32 apart from 10, which is the line break and would add a glyph
    // of its own.
    for (char16_t unit = 0; unit < 0x20; ++unit)
        if (unit != 10)
            Char(unit);
    // The high half sent earlier is still without its partner when this letter comes. The "b" must
    // be typed as it is, neither swallowed nor joined to the waiting half.
    Char(u'b');
    Char(u'\u00e9');
    EXPECT_EQ(u"ab\u00e9", TextOf(OnlyText()));

    // A font whose file cannot be read makes no glyph and records nothing.
    const fs::path damaged = home / "damaged.ttf";
    WriteFileText(damaged, "not a font");
    // If the damaged file is refused, a copy of the current font with a face name that is not
    // installed takes its place. Either way AddGlyph then works with a font that has no usable
    // file behind it.
    CZR_NuboFont broken;
    if (!broken.CreateFromFile(PathOf(damaged))) {
        broken = CurrentGlyphAttr().font;
        broken.SetFaceName(u"No Such Face");
    }
    const CZR_NuboFont kept = CurrentGlyphAttr().font;
    CurrentGlyphAttr().font = broken;
    window->pushed.clear();
    const long before = OnlyText()->GetGlyphCount();
    // Whether a fallback font supplies the letter is left open. What must hold is that glyph and
    // step go together: one more of each when AddGlyph returns true, none of either when it
    // returns false.
    const bool added = window->AddGlyph(u'z', kToolText);
    EXPECT_EQ(added ? before + 1 : before, OnlyText()->GetGlyphCount());
    EXPECT_EQ(added ? 1u : 0u, window->pushed.size());
    // Puts the shared attributes back so that the broken font does not outlive this check.
    CurrentGlyphAttr().font = kept;
}

TEST_F(TextToolTest, ArrowsWithTwoTextsDoNothingAndOneTextMovesItsCaret)
{
    CZR_NuboObjectGroupText* first = MakeText(kToolText, 1.0, 2.0, u"ab");
    CZR_NuboObjectGroupText* second = MakeText(kToolText, 1.0, 5.0, u"cd");
    ASSERT_TRUE(first && second);
    window->SelectTool(kToolText, false);
    Page().GetSelection().DeselectAll();
    Page().GetSelection().Select(first, false, false);
    Page().GetSelection().Select(second, false, false);
    // The carets get different positions, 2 and 1, both with room to move left, so a move in
    // either text would show.
    first->SetCaret(2);
    second->SetCaret(1);
    Key(VK_LEFT);
    EXPECT_EQ(2, first->GetCaret());
    EXPECT_EQ(1, second->GetCaret());
    Page().GetSelection().DeselectAll();
    Page().GetSelection().Select(second, false, false);
    // With a single text selected the same key moves its caret from 2 to 1, which shows that the
    // key does arrive.
    second->SetCaret(2);
    Key(VK_LEFT);
    EXPECT_EQ(1, second->GetCaret());
}

// Text > Font while typing: the letters typed so far take the font (as with the selection tool),
// the font holds for the letters typed next and survives the one read-back after it; with some
// letters highlighted only those change. Each change is one "Select font" step.
TEST_F(TextToolTest, AFontChosenWhileTypingChangesTheTypedLettersAndHoldsForTheNext)
{
    CZR_NuboFontManager* fonts = GetActiveApplicationDocument()->GetFontManager();
    ASSERT_TRUE(fonts);
    // The second argument chooses the list that is searched: 0 is the installed fonts, 2 the fonts
    // in use in the project. A negative index means the name is not there.
    const int a = fonts->IndexOfName(u"DejaVu Sans", 0);
    const int b = fonts->IndexOfName(u"Liberation Serif", 0);
    if (a < 0 || b < 0)
        GTEST_SKIP() << "DejaVu Sans and Liberation Serif are not both installed";
    // The font is stored with each glyph, so the result has one face name per letter. Without a
    // text it is empty.
    auto faces = [&] {
        std::vector<std::u16string> out;
        CZR_NuboObjectGroupText* text = OnlyText();
        for (long i = 0; text && i < text->GetGlyphCount(); ++i)
            out.emplace_back(text->GlyphAtIndex(i)->font.GetFaceName().GetText());
        return out;
    };
    const std::u16string dejaVu = u"DejaVu Sans", serif = u"Liberation Serif";
    window->SelectTool(kToolText, false);
    // A font's command id is the first id plus its index in the installed list. No text exists
    // yet, so the choice only sets the font for the letters to come.
    window->OnCommand(kFontCommandFirst + a, DialogMessage{});
    Click(2.0, 2.0);
    Type(u"ab");
    ASSERT_EQ(u"ab", TextOf(OnlyText()));
    ASSERT_EQ(faces(), (std::vector<std::u16string>{dejaVu, dejaVu}));
    window->pushed.clear();
    // No letter is highlighted here, so the choice applies to the whole text being typed.
    window->OnCommand(kFontCommandFirst + b, DialogMessage{});
    EXPECT_EQ(faces(), (std::vector<std::u16string>{serif, serif})) << "the typed letters kept their font";
    EXPECT_EQ(std::vector<std::u16string>{u"Select font"}, window->pushed);
    EXPECT_EQ(serif, std::u16string(CurrentGlyphAttr().font.GetFaceName().GetText()));
    Type(u"c");
    // The "c" lands in the same text, so the font command neither moved the caret away nor closed
    // the text.
    EXPECT_EQ(u"abc", TextOf(OnlyText())) << "the font ended the typing";
    EXPECT_EQ(faces(), (std::vector<std::u16string>{serif, serif, serif}));
    Key(VK_LEFT);
    EXPECT_EQ(serif, std::u16string(CurrentGlyphAttr().font.GetFaceName().GetText()));
    // The first letter highlighted: only it takes the font.
    CZR_NuboObjectGroupText* text = OnlyText();
    ASSERT_TRUE(text);
    // A caret at 0 with the selection end at 1 highlights the first letter only, as the end is not
    // included. The other two keep the serif face.
    text->SetCaret(0);
    text->SetSelectionEnd(1);
    window->OnCommand(kFontCommandFirst + a, DialogMessage{});
    EXPECT_EQ(faces(), (std::vector<std::u16string>{dejaVu, serif, serif}));
}

TEST_F(TextToolTest, TheFontMenuAppliesItsFontAsOneSelectFontStep)
{
    CZR_NuboFontManager* fonts = GetActiveApplicationDocument()->GetFontManager();
    ASSERT_TRUE(fonts);
    if (fonts->availableFonts.size() < 3)
        GTEST_SKIP() << "fewer than three installed fonts";
    CZR_NuboObjectGroupText* text = MakeText(kToolText, 1.0, 2.0, u"ab");
    ASSERT_TRUE(text);
    window->SelectTool(kToolArrow, false);
    Page().GetSelection().DeselectAll();
    Page().GetSelection().Select(text, false, false);
    window->pushed.clear();
    window->OnCommand(kFontCommandFirst + 2, DialogMessage{});
    const std::u16string name = fonts->GetFont(2, 0)->GetFaceName().GetText();
    EXPECT_EQ(std::vector<std::u16string>{u"Select font"}, window->pushed);
    EXPECT_EQ(name, std::u16string(CurrentGlyphAttr().font.GetFaceName().GetText()));
    // Ids past the list are not the font menu's.
    EXPECT_FALSE(window->OnFontMenuCommand(kFontCommandFirst + static_cast<int>(fonts->availableFonts.size())));
    // Valid ids run from the first one up to, but not including, the first plus the number of
    // fonts. With three fonts these are offsets 0 to 2, so 3 and -1 are both refused.
    EXPECT_FALSE(window->OnFontMenuCommand(kFontCommandFirst - 1));
}

TEST_F(TextToolTest, ThePathToolMakesOneTextOnPathStepOnASingleLine)
{
    auto line = std::make_unique<CZR_NuboObjectShape>();
    auto sub = std::make_unique<CZR_NuboSubPath>();
    sub->MoveTo(96, 96);
    sub->LineTo(480, 96);
    // The path's own bounds are computed before the list's, which are built from them. The
    // release() that follows hands the path over to the list.
    sub->RecomputeBounds();
    line->OwnPathList().AddSubPath(sub.release());
    line->OwnPathList().UpdateBounds();
    // AddObject takes a reference to a pointer of the base type, which cannot bind to the pointer
    // of the derived type. The shape is therefore moved into one first.
    std::unique_ptr<CZR_NuboObject> object = std::move(line);
    ASSERT_TRUE(Page().AddObject(object, 0, nullptr));
    window->SelectTool(kToolTextPath, false);
    window->pushed.clear();
    // The point (3.0, 1.0) inches is (288, 96) in pixels and lies on the line, which runs from x
    // 96 to 480 at y 96.
    Click(3.0, 1.0);
    // The group takes the place of the line in the layer list, so the count stays at 1. A single
    // Undo then brings the plain line back.
    ASSERT_EQ(1u, Layers());
    CZR_NuboObject* group = Layer(0);
    EXPECT_EQ(kObjectKindTextOnPath, group->GetKind());
    EXPECT_EQ(std::u16string(u"<Text Path>"), std::u16string(group->GetName().GetText()));
    EXPECT_EQ(std::vector<std::u16string>{u"Text on path"}, window->pushed);
    EXPECT_TRUE(canvas->IsCaretOn());
    window->Undo();
    ASSERT_EQ(1u, Layers());
    EXPECT_NE(kObjectKindTextOnPath, Layer(0)->GetKind());

    // Empty space: the box, nothing changes.
    window->SelectTool(kToolTextPath, false);
    window->pushed.clear();
    // The answer has to be scripted before the click, because the message box is modal and the
    // click does not return until it is closed.
    headless->ScriptMessageBox(IDOK);
    Click(8.0, 8.0);
    ASSERT_FALSE(headless->MessageBoxTexts().empty());
    EXPECT_NE(std::u16string::npos, headless->MessageBoxTexts().back().find(u"Cannot create text for chosen path"));
    EXPECT_TRUE(window->pushed.empty());
    EXPECT_EQ(1u, Layers());
}

TEST_F(TextToolTest, ThePathToolStartsTheTextWhereTheLineWasClicked)
{
    // Each case its own line from (1, row) to (5, row) inches; clicks along it and just beside it.
    struct Case {
        double x, dy;
        double along; // inches from the line's start
    };
    double row = 1.0;
    // The distance along the line is the clicked x less 1 inch, where the line starts. For x 4.5
    // that is 3.5 inches, or 336 pixels. The clicks 0.02 above and below the line must give the
    // same result as one exactly on it.
    for (const Case c : {Case{3.0, 0.02, 2.0}, Case{1.0, 0.0, 0.0}, Case{4.5, -0.02, 3.5}}) {
        auto line = std::make_unique<CZR_NuboObjectShape>();
        auto sub = std::make_unique<CZR_NuboSubPath>();
        sub->MoveTo(96, 96 * row);
        sub->LineTo(480, 96 * row);
        sub->RecomputeBounds();
        line->OwnPathList().AddSubPath(sub.release());
        line->OwnPathList().UpdateBounds();
        std::unique_ptr<CZR_NuboObject> object = std::move(line);
        ASSERT_TRUE(Page().AddObject(object, 0, nullptr));
        window->SelectTool(kToolTextPath, false);
        Click(c.x, row + c.dy);
        CZR_NuboObject* group = Layer(Layers() - 1);
        ASSERT_EQ(kObjectKindTextOnPath, group->GetKind()) << c.x;
        CZR_NuboObject* text = nullptr;
        CZR_NuboObject* path = nullptr;
        group->GetTextOnPathParts(text, path);
        ASSERT_TRUE(text && path);
        auto* guide = dynamic_cast<CZR_NuboObjectPath*>(path->GetOutlineReplacement());
        ASSERT_TRUE(guide);
        // The offset is kept on the guide path in pixels. The 1.5 allowed covers the rounding of
        // the click to whole window pixels.
        EXPECT_NEAR(guide->GetTextOffset(), c.along * 96.0, 1.5) << c.x;
        double ix = 0, iy = 0;
        window->GetDocument()->GetInsertionPoint(ix, iy);
        EXPECT_NEAR(ix, 1.0 + c.along, 0.01) << c.x;
        // The insertion point's y equals the row even for clicks beside the line, so the point has
        // been moved onto the path.
        EXPECT_NEAR(iy, row, 0.01) << c.x;
        // The first character typed stands there.
        Type(u"H");
        ASSERT_FALSE(text->GetChildren().empty());
        Page().GetSelection().DeselectAll();
        Page().GetSelection().Select(text, false, false);
        NuboSelectionRect box;
        Page().GetSelection().GetBounds(box, 0);
        // A letter begins a little to the side of its insertion point, so the tolerance here is
        // wider than for the insertion point itself.
        EXPECT_NEAR(box.x0 / 96.0, 1.0 + c.along, 0.15) << c.x;
        Page().GetSelection().DeselectAll();
        // The three lines lie at 1, 3 and 5 inches. With letters one inch tall, a click on a new
        // line does not hit the text on an earlier one.
        row += 2.0;
    }
}

TEST_F(TextToolTest, ANewTextTakesTheDefaultFillAndStrokeAndItsLettersKeepThem)
{
    CZR_NuboDefaultStyle& style = CZR_NuboDefaultStyle::Get();
    style.strokeColor = RGB(200, 10, 20);
    style.strokeWidth = 2.5;
    style.fillColor = RGB(10, 20, 200);
    CZR_NuboObjectGroupText* text = MakeText(kToolText, 2.0, 2.0, u"a");
    // The style is shared by the whole process, so it is reset before the assertion that may end
    // the test. It also means that the second letter is typed while the default is no longer the
    // one the first letter took.
    style.Reset();
    ASSERT_NE(nullptr, text);
    // A letter typed into the text looks like the one before it, whatever the default is now.
    EXPECT_TRUE(window->AddGlyph(u'b', kToolText));
    ASSERT_EQ(2, text->GetGlyphCount());
    for (long i = 0; i < 2; ++i) {
        const CZR_NuboObjectGlyph* glyph = text->GlyphAtIndex(i);
        COLORREF stroke = 0;
        COLORREF fill = 0;
        double width = 0.0;
        glyph->GetStrokeColor(stroke);
        glyph->GetFillColor(fill);
        glyph->GetStrokeWidth(width);
        // Both glyphs must show the colours and width set at the start. The second can only have
        // them from its neighbour, not from the default.
        EXPECT_EQ(RGB(200, 10, 20), stroke) << i;
        EXPECT_EQ(RGB(10, 20, 200), fill) << i;
        EXPECT_DOUBLE_EQ(2.5, width) << i;
    }
}

// ---- The Text section, as a page of its own until the properties panel holds it -----------------

class TextSectionTest : public TextToolTest {
protected:
    // The base fixture goes first, because the section is built on its main window and created as
    // that window's child.
    void SetUp() override
    {
        TextToolTest::SetUp();
        section = std::make_unique<CZR_NuboPropertiesSectionUI4Text>(window.get());
        ASSERT_TRUE(section->CreateChild(kTextSectionTemplate, nullptr, window.get()));
    }
    void TearDown() override
    {
        // The section holds a pointer to the window and is therefore destroyed before the base
        // class closes it.
        section.reset();
        TextToolTest::TearDown();
    }

    // Puts the text into a box as typed (no formatting) and lets the box lose the focus.
    void Commit(CZR_ControlEditBox& box, const char16_t* text)
    {
        SetWindowTextW(box.GetWindow(), text);
        // Calls the commit handler directly, as losing the focus would. Setting the window's text
        // alone applies nothing to the selection.
        section->OnControlCommit(nullptr, box.GetWindow());
    }

    void SelectBoth(CZR_NuboObject* a, CZR_NuboObject* b)
    {
        Page().GetSelection().DeselectAll();
        Page().GetSelection().Select(a, false, false);
        Page().GetSelection().Select(b, false, false);
        // Selecting in this way does not fill the current attributes. They are first gathered from
        // both texts, and only then can Refresh show the combined values, such as an empty box
        // where the sizes differ.
        window->SetGlyphAttributes(&Page().GetSelection());
        section->Refresh();
    }

    std::u16string Row(int row)
    {
        char16_t text[256] = {};
        // The message copies the row's text without knowing the buffer's size, so row names must
        // stay under 256 characters. For a row that does not exist nothing is copied, and the
        // zeroed buffer gives an empty string.
        SendMessageW(section->FontList(), CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
        return text;
    }

    std::unique_ptr<CZR_NuboPropertiesSectionUI4Text> section;
};

// Reads the size through the text's own selection, so all its letters are highlighted afterwards.
double SizeOf(CZR_NuboObjectGroupText* text)
{
    CZR_NuboGlyphAttr record;
    text->SelectAll();
    text->GetSelectedGlyphs(record);
    return record.size;
}

TEST_F(TextSectionTest, TwoSizesLeaveTheBoxEmptyAndOneInchSetsBothAsOneStep)
{
    window->SelectTool(kToolArrow, false);
    // Each size is set as the current attribute just before its text is made, which is how the two
    // texts come to differ.
    CurrentGlyphAttr().size = 1.0;
    CZR_NuboObjectGroupText* a = MakeText(kToolText, 1.0, 2.0, u"ab");
    CurrentGlyphAttr().size = 2.0;
    CZR_NuboObjectGroupText* b = MakeText(kToolText, 1.0, 5.0, u"cd");
    ASSERT_TRUE(a && b);
    window->SelectTool(kToolArrow, false);
    SelectBoth(a, b);
    EXPECT_TRUE(CurrentGlyphAttr().differs[kDiffersSize]);
    EXPECT_EQ(u"", std::u16string(BoxTextOf(section->SizeBox())));
    window->pushed.clear();
    Commit(section->SizeBox(), u"1 in");
    // One commit over two texts is recorded as a single step, so one Undo would take back both.
    EXPECT_EQ(std::vector<std::u16string>{u"Text size"}, window->pushed);
    EXPECT_NEAR(1.0, SizeOf(a), 1e-9);
    EXPECT_NEAR(1.0, SizeOf(b), 1e-9);
}

TEST_F(TextSectionTest, TypedValuesAreReadAsTheyAreMeant)
{
    CZR_NuboObjectGroupText* text = MakeText(kToolText, 1.0, 2.0, u"ab");
    ASSERT_TRUE(text);
    window->SelectTool(kToolArrow, false);
    Page().GetSelection().DeselectAll();
    Page().GetSelection().Select(text, false, false);
    window->pushed.clear();
    // Tracking is typed as a percentage and kept as a factor: 120 becomes 1.2.
    Commit(section->TrackingBox(), u"120");
    EXPECT_DOUBLE_EQ(1.2, CurrentGlyphAttr().tracking);
    EXPECT_EQ(std::vector<std::u16string>{u"Text tracking"}, window->pushed);
    // A size below the smallest one allowed is raised to it and not refused: 0.01 inch becomes
    // 0.05, both in the current attributes and in the letters.
    Commit(section->SizeBox(), u"0.01 in");
    EXPECT_DOUBLE_EQ(0.05, CurrentGlyphAttr().size);
    EXPECT_NEAR(0.05, SizeOf(text), 1e-9);
    // Text that is no number changes nothing and records nothing.
    window->pushed.clear();
    // One input has a broken number and the other a good number with an unknown unit. Both are
    // turned down as a whole; the "2" in the second is not used by itself.
    Commit(section->TrackingBox(), u"--5");
    Commit(section->SizeBox(), u"2 parsecs");
    EXPECT_TRUE(window->pushed.empty());
    EXPECT_DOUBLE_EQ(1.2, CurrentGlyphAttr().tracking);
    // The alignment and leading carry names of their own.
    SendMessageW(section->GetWindow(), WM_COMMAND, 1409, 0);
    Commit(section->LeadingBox(), u"0.5 in");
    ASSERT_EQ(2u, window->pushed.size());
    EXPECT_EQ(u"Text alignment", window->pushed[0]);
    EXPECT_EQ(u"Text leading", window->pushed[1]);
    // The command 1409 sets justification 1. In the test after this one, 1410 sets 2.
    EXPECT_EQ(1, CurrentGlyphAttr().justification);
}

TEST_F(TextSectionTest, WithNothingSelectedOnlySizeAndAlignmentBecomeCurrent)
{
    window->pushed.clear();
    // A number without a unit is read in the document's unit, inches here, so "2" gives 2.0.
    Commit(section->SizeBox(), u"2");
    SendMessageW(section->GetWindow(), WM_COMMAND, 1410, 0);
    Commit(section->TrackingBox(), u"150");
    EXPECT_DOUBLE_EQ(2.0, CurrentGlyphAttr().size);
    EXPECT_EQ(2, CurrentGlyphAttr().justification);
    // Tracking entered without a selection is dropped, and the factor keeps its default of 1.0.
    // The size and alignment accepted above reach no object, so no step is recorded for them
    // either.
    EXPECT_DOUBLE_EQ(1.0, CurrentGlyphAttr().tracking);
    EXPECT_TRUE(window->pushed.empty());
}

TEST_F(TextSectionTest, MixedFontsShowTheSeparatorRowUntilAFontIsPicked)
{
    CZR_NuboFontManager* fonts = GetActiveApplicationDocument()->GetFontManager();
    const int a = fonts->IndexOfName(u"DejaVu Sans", 0);
    const int b = fonts->IndexOfName(u"Liberation Serif", 0);
    if (a < 0 || b < 0)
        GTEST_SKIP() << "DejaVu Sans and Liberation Serif are not both installed";
    window->SetTextFont(fonts->GetFont(a, 0), a, 0);
    CZR_NuboObjectGroupText* first = MakeText(kToolText, 1.0, 2.0, u"ab");
    // The first text is deselected before the next font is set. Otherwise SetTextFont would change
    // that text too, and the two would end up with the same font.
    Page().GetSelection().DeselectAll();
    window->SetTextFont(fonts->GetFont(b, 0), b, 0);
    CZR_NuboObjectGroupText* second = MakeText(kToolText, 1.0, 5.0, u"cd");
    ASSERT_TRUE(first && second);
    window->SelectTool(kToolArrow, false);
    SelectBoth(first, second);
    ASSERT_TRUE(section->HasSeparatorRow());
    EXPECT_EQ(u"----------------", Row(0));
    EXPECT_EQ(0, static_cast<int>(SendMessageW(section->FontList(), CB_GETCURSEL, 0, 0)));
    // Picking a font (row a after the separator) applies it as one step and drops the row.
    window->pushed.clear();
    // The separator takes row 0 and moves each font down by one, so the font with index 4 stands
    // at row 5.
    SendMessageW(section->FontList(), CB_SETCURSEL, static_cast<WPARAM>(a + 1), 0);
    // CB_SETCURSEL sends no notification to the parent, so the one a user's choice would cause is
    // sent by hand. The same pair of messages is used wherever these tests pick a font.
    SendMessageW(section->GetWindow(), WM_COMMAND, MAKEWPARAM(1086, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(section->FontList()));
    EXPECT_FALSE(section->HasSeparatorRow());
    EXPECT_EQ(std::vector<std::u16string>{u"Select font"}, window->pushed);
    EXPECT_EQ(std::u16string(u"DejaVu Sans"), std::u16string(CurrentGlyphAttr().font.GetFaceName().GetText()));
}

// A font picked in the section is one step; Undo gives the text its font back and the section
// names that font again, Redo the picked one.
TEST_F(TextSectionTest, UndoOfAPickedFontShowsTheFontTheTextHasAgain)
{
    CZR_NuboFontManager* fonts = GetActiveApplicationDocument()->GetFontManager();
    if (!fonts || fonts->availableFonts.size() < 2)
        GTEST_SKIP() << "fewer than two fonts are installed";
    window->SetTextFont(fonts->GetFont(0, 0), 0, 0);
    CZR_NuboObjectGroupText* text = MakeText(kToolText, 1.0, 2.0, u"ab");
    ASSERT_TRUE(text);
    window->SelectTool(kToolArrow, false);
    Page().GetSelection().DeselectAll();
    Page().GetSelection().Select(text, false, false);
    window->SetGlyphAttributes(&Page().GetSelection());
    section->Refresh();
    const std::u16string first = fonts->GetFont(0, 0)->GetFaceName().GetText();
    const std::u16string second = fonts->GetFont(1, 0)->GetFaceName().GetText();
    // Gives the name on the selected row, or an empty string when no row is selected and
    // CB_GETCURSEL answers with a negative value.
    auto shown = [&] {
        const LRESULT row = SendMessageW(section->FontList(), CB_GETCURSEL, 0, 0);
        return row >= 0 ? Row(static_cast<int>(row)) : std::u16string();
    };
    ASSERT_EQ(shown(), first);
    window->pushed.clear();
    SendMessageW(section->FontList(), CB_SETCURSEL, 1, 0);
    SendMessageW(section->GetWindow(), WM_COMMAND, MAKEWPARAM(1086, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(section->FontList()));
    EXPECT_EQ(std::vector<std::u16string>{u"Select font"}, window->pushed);
    EXPECT_EQ(shown(), second);
    window->Undo();
    // This section is the fixture's own, so the test refreshes it by hand after Undo and Redo.
    section->Refresh();
    EXPECT_EQ(std::u16string(CurrentGlyphAttr().font.GetFaceName().GetText()), first);
    EXPECT_EQ(shown(), first) << "the section names the font the text has after Undo";
    window->Redo();
    section->Refresh();
    EXPECT_EQ(shown(), second);
}

// ---- Font dialogs -----------------------------------------------------------------------------------

// The main window's own Text section after a font picked in its list: the step's push showed the
// panels before the font was the current one, so the list named the text's old font again.
TEST_F(TextToolTest, TheMainWindowsTextSectionNamesTheFontPickedInIt)
{
    auto* section = dynamic_cast<CZR_NuboPropertiesSectionUI4Text*>(
        window->GetPropertiesPanel()->GetSection(CZR_NuboPropSideBarUI::kText));
    ASSERT_TRUE(section && section->FontList());
    CZR_NuboFontManager* fonts = GetActiveApplicationDocument()->GetFontManager();
    if (!fonts || fonts->availableFonts.size() < 2)
        GTEST_SKIP() << "fewer than two fonts are installed";
    window->SetTextFont(fonts->GetFont(0, 0), 0, 0);
    CZR_NuboObjectGroupText* text = MakeText(kToolText, 1.0, 2.0, u"ab");
    ASSERT_TRUE(text);
    window->SelectTool(kToolArrow, false);
    Page().GetSelection().DeselectAll();
    Page().GetSelection().Select(text, false, false);
    window->SetGlyphAttributes(&Page().GetSelection());
    // View 0 lists the installed fonts without a filter, so with one font selected the row number
    // equals the font's index and row 1 is font 1.
    section->SetFontView(0);
    section->Refresh();
    HWND list = section->FontList();
    auto shown = [&] {
        const LRESULT row = SendMessageW(list, CB_GETCURSEL, 0, 0);
        char16_t name[256] = {};
        // The length is asked first because the copy has no limit of its own. The 256 units of the
        // buffer hold at most 255 characters and the closing zero; a longer name is skipped and
        // gives an empty string.
        if (row >= 0 && SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(row), 0) < 255)
            SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(name));
        return std::u16string(name);
    };
    const std::u16string first = fonts->GetFont(0, 0)->GetFaceName().GetText();
    const std::u16string second = fonts->GetFont(1, 0)->GetFaceName().GetText();
    ASSERT_EQ(shown(), first);
    SendMessageW(list, CB_SETCURSEL, 1, 0);
    SendMessageW(section->GetWindow(), WM_COMMAND, MAKEWPARAM(1086, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    // No Refresh is called from here on. The window has to bring its own panel up to date while
    // its messages are handled.
    PumpMessagesUntilIdle();
    // The letter's own font is checked as well as the list, since either of them could be right
    // while the other is not.
    EXPECT_EQ(std::u16string(text->GlyphAtIndex(0)->font.GetFaceName().GetText()), second);
    EXPECT_EQ(shown(), second) << "the list names the font the text took";
    window->Undo();
    PumpMessagesUntilIdle();
    EXPECT_EQ(shown(), first) << "and the text's font again after Undo";
}

TEST_F(TextToolTest, TheTextSectionsFontListsFollowDeletedPastedAndLoadedFonts)
{
    auto* section = dynamic_cast<CZR_NuboPropertiesSectionUI4Text*>(
        window->GetPropertiesPanel()->GetSection(CZR_NuboPropSideBarUI::kText));
    ASSERT_TRUE(section && section->FontList());
    CZR_NuboFontManager* fonts = GetActiveApplicationDocument()->GetFontManager();
    const int dejaVu = fonts->IndexOfName(u"DejaVu Sans", 0);
    if (dejaVu < 0)
        GTEST_SKIP() << "DejaVu Sans is not installed";
    const auto rows = [&]() { return static_cast<int>(SendMessageW(section->FontList(), CB_GETCOUNT, 0, 0)); };
    const auto projectHas = [&]() { return fonts->IndexOfName(u"DejaVu Sans", 2) >= 0; };

    window->SetTextFont(fonts->GetFont(dejaVu, 0), dejaVu, 0);
    CZR_NuboObjectGroupText* text = MakeText(kToolText, 1.0, 2.0, u"ab");
    ASSERT_TRUE(text);
    window->SelectTool(kToolArrow, false);
    Page().GetSelection().DeselectAll();
    Page().GetSelection().Select(text, false, false);
    section->SetFontView(2); // "This Project"
    ASSERT_TRUE(projectHas());
    // The row count with the text's font in use is the baseline. Each step below must show either
    // this number or one less.
    const int shown = rows();
    ASSERT_GE(shown, 1);

    // Cut takes the text's font out of the project's list at once; pasting it, in place or not,
    // brings it back.
    struct Step {
        bool (CZR_NuboWorkspaceUI::*command)();
        bool has;
    };
    // The order matters, since each command works on what the one before left. Cut fills the
    // clipboard for both pastes, and DeleteSelection removes the object that PasteInPlace has just
    // put back and selected.
    for (const Step step : {Step{&CZR_NuboWorkspaceUI::Cut, false}, Step{&CZR_NuboWorkspaceUI::PasteInPlace, true},
                            Step{&CZR_NuboWorkspaceUI::DeleteSelection, false}, Step{&CZR_NuboWorkspaceUI::Paste, true}}) {
        EXPECT_TRUE((window.get()->*step.command)());
        EXPECT_EQ(projectHas(), step.has);
        EXPECT_EQ(rows(), step.has ? shown : shown - 1);
    }

    // Reading the installed fonts again shows them in the "All" list at once.
    section->SetFontView(0);
    const int installed = rows();
    ASSERT_GT(installed, 1);
    // Taking the last entry away makes the list differ from what is installed. Setting the view
    // again refills the rows, and ReloadFonts must then restore the missing one without any call
    // to the section.
    fonts->availableFonts.pop_back();
    section->SetFontView(0);
    ASSERT_EQ(rows(), installed - 1);
    window->ReloadFonts();
    EXPECT_EQ(rows(), installed);
    // A list the section does not show is left alone.
    section->SetFontView(1);
    const int favourites = rows();
    window->ReloadFonts();
    EXPECT_EQ(rows(), favourites);
}

TEST_F(TextToolTest, AKnockoutOfATextGivesItsFontBack)
{
    CZR_NuboFontManager* fonts = GetActiveApplicationDocument()->GetFontManager();
    const int dejaVu = fonts->IndexOfName(u"DejaVu Sans", 0);
    if (dejaVu < 0)
        GTEST_SKIP() << "DejaVu Sans is not installed";
    // The count is taken before the text exists, so the test does not depend on uses of the font
    // from elsewhere.
    const int32_t before = fonts->GetNameCount(u"DejaVu Sans");
    window->SetTextFont(fonts->GetFont(dejaVu, 0), dejaVu, 0);
    CZR_NuboObjectGroupText* text = MakeText(kToolText, 1.0, 2.0, u"ab");
    ASSERT_TRUE(text);
    window->SelectTool(kToolArrow, false);
    ASSERT_GT(fonts->GetNameCount(u"DejaVu Sans"), before) << "the text uses the font";
    auto square = std::make_unique<CZR_NuboObjectShape>();
    auto sub = std::make_unique<CZR_NuboSubPath>();
    // The text starts at (1.0, 2.0) inches, which is (96, 192) in pixels. The square runs from 100
    // to 150 across and from 170 to 220 down, so it crosses the letters' baseline and overlaps
    // them.
    sub->MoveTo(100, 170);
    sub->LineTo(150, 170);
    sub->LineTo(150, 220);
    sub->LineTo(100, 220);
    sub->Close();
    sub->RecomputeBounds();
    square->OwnPathList().AddSubPath(sub.release());
    square->OwnPathList().UpdateBounds();
    square->Refresh(0);
    // The plain pointer is taken before the move, which leaves the owning pointer empty. It stays
    // good afterwards because the page then owns the object.
    CZR_NuboObject* front = square.get();
    std::unique_ptr<CZR_NuboObject> object = std::move(square);
    ASSERT_TRUE(Page().AddObject(object, 0, nullptr));
    Page().NumberObjects();
    Page().GetSelection().DeselectAll();
    Page().GetSelection().Select(text, false, false);
    Page().GetSelection().Select(front, true, false);
    ASSERT_EQ(Page().GetSelection().Count(), 2u);
    // The dialog is modal, so its answer is set up before it runs. The script just presses OK and
    // leaves the dialog's settings as they open.
    headless->ScriptDialog(CZR_NuboKnockoutDialog::kTemplate,
                           [](HWND dialog) { SendMessageW(dialog, WM_COMMAND, IDOK, 0); });
    EXPECT_EQ(window->RunKnockoutDialog(window->NewKnockoutDialog()), IDOK);
    EXPECT_EQ(Layers(), 1u) << "the knockout in place of the text and the square";
    EXPECT_EQ(fonts->GetNameCount(u"DejaVu Sans"), before) << "the text's font is no longer in use";
    EXPECT_LT(fonts->IndexOfName(u"DejaVu Sans", 2), 0) << "nor in the project's list";
}

TEST_F(TextToolTest, FontSizeOtherShowsTheDocumentUnitAndRefusesZero)
{
    // With unit 1 the dialog shows and reads millimetres, while the size is still stored in
    // inches.
    window->GetDocument()->SetUnits(1);
    CZR_NuboObjectGroupText* text = MakeText(kToolText, 1.0, 2.0, u"ab");
    ASSERT_TRUE(text);
    window->SelectTool(kToolArrow, false);
    Page().GetSelection().DeselectAll();
    Page().GetSelection().Select(text, false, false);
    std::u16string shown;
    bool stayedOpen = false;
    headless->ScriptDialog(kFontSizeTemplate, [&](HWND dialog) {
        HWND box = GetDlgItem(dialog, 1205);
        char16_t buffer[64] = {};
        GetWindowTextW(box, buffer, 63);
        shown = buffer;
        SetWindowTextW(box, u"0");
        // SendMessageW returns only when the press of OK has been handled, so the next line can
        // tell whether the dialog refused the 0. The second OK, with a valid size, closes it.
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        stayedOpen = IsWindow(dialog) && IsWindowVisible(dialog);
        SetWindowTextW(box, u"50.8");
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    window->pushed.clear();
    window->ChooseTextSize(33019);
    // The default size of 1 inch is 25.4 mm and is shown with three decimals. The 50.8 mm typed by
    // the script is stored as 2.0 inches.
    EXPECT_EQ(u"25.400 mm", shown);
    EXPECT_TRUE(stayedOpen) << "a size of 0 keeps the dialog";
    EXPECT_DOUBLE_EQ(2.0, CurrentGlyphAttr().size);
    EXPECT_EQ(std::vector<std::u16string>{u"Font size"}, window->pushed);
}

TEST_F(TextToolTest, FontPreviewShowsTheTextInEveryFontAndChangesToTheOneChosen)
{
    CZR_NuboFontManager* fonts = GetActiveApplicationDocument()->GetFontManager();
    const int serif = fonts->IndexOfName(u"Liberation Serif", 0);
    if (serif < 0)
        GTEST_SKIP() << "Liberation Serif is not installed";
    CZR_NuboObjectGroupText* text = MakeText(kToolText, 1.0, 2.0, u"ab");
    ASSERT_TRUE(text);
    window->SelectTool(kToolArrow, false);
    Page().GetSelection().DeselectAll();
    Page().GetSelection().Select(text, false, false);
    // The starting values are ones the checks below would reject, so a script that never ran
    // cannot pass unnoticed.
    size_t samples = 0;
    bool changeEnabled = true;
    int hit = -2;
    headless->ScriptDialog(kFontPreviewTemplate, [&](HWND dialog) {
        auto* preview = dynamic_cast<CZR_NuboControlFontPreview*>(CZR_Control::FromWindow(GetDlgItem(dialog, 2048)));
        // Inside the lambda a failed assertion leaves only the lambda. The checks after the dialog
        // still run and then see the starting values.
        ASSERT_NE(preview, nullptr);
        samples = preview->CountSamples();
        changeEnabled = IsWindowEnabled(GetDlgItem(dialog, 2047));
        // Scroll the chosen font's cell into view, then press it.
        const int columns = preview->GetColumns();
        const int pitchY = preview->GetCellHeight() + 30;
        // Cells fill row by row. With 4 columns, font 10 is in row 2 and column 2, both counted
        // from 0.
        const int row = serif / columns;
        auto* view = preview->GetScrollView();
        ASSERT_NE(view, nullptr);
        view->SetScrollPosition(0, row * pitchY);
        int scrollX = 0;
        int scrollY = 0;
        // The position is read back because the view may stop before the requested one near the
        // end of the list. The press is computed from where the view really stands.
        view->GetScrollPosition(scrollX, scrollY);
        const int x = preview->GetLeftMargin() + (serif % columns) * (preview->GetCellWidth() + preview->GetColumnGap()) +
                      preview->GetCellWidth() / 2;
        // Aims at the middle of the cell, in window coordinates. With cells 60 high the pitch is
        // 90, so row 2 starts at 10 + 180. Scrolled by the full 180, the press is at y 40;
        // scrolled by only 100, it is at y 120.
        const int y = 10 + row * pitchY - scrollY + preview->GetCellHeight() / 2;
        hit = preview->HitTest(x, y);
        SendMessageW(preview->GetWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageW(dialog, WM_COMMAND, 2047, 0);
    });
    window->pushed.clear();
    window->ShowFontPreviewDialog();
    // At most 40 samples are made when the dialog opens, or one for each font when fewer are
    // installed.
    EXPECT_EQ(std::min<size_t>(40, fonts->availableFonts.size()), samples) << "the first samples exist at once";
    EXPECT_FALSE(changeEnabled) << "nothing chosen yet";
    EXPECT_EQ(serif, hit);
    EXPECT_EQ(std::vector<std::u16string>{u"Select font"}, window->pushed);
    EXPECT_EQ(std::u16string(u"Liberation Serif"), std::u16string(text->GlyphAtIndex(0)->font.GetFaceName().GetText()));
}

TEST(FontMissingDialog, OpensAtTheMissingNamesAlphabeticalNeighbour)
{
    // Builds a list of fonts that have a face name and no file behind them, as NeighbourRow
    // compares only names.
    auto named = [](std::initializer_list<const char16_t*> names) {
        NuboFontList fonts;
        for (const char16_t* name : names) {
            fonts.push_back(std::make_unique<CZR_NuboFont>());
            fonts.back()->SetFaceName(name);
        }
        return fonts;
    };
    const NuboFontList arial = named({u"Arial", u"Arial Y"});
    // The row returned is the first whose name sorts after the missing one: "Arial X" comes after
    // "Arial" and before "Arial Y", which is row 1. When no name follows, or the list is empty,
    // the answer is row 0.
    EXPECT_EQ(1, CZR_NuboFontMissingDialog::NeighbourRow(arial, u"Arial X"));
    EXPECT_EQ(0, CZR_NuboFontMissingDialog::NeighbourRow(arial, u"Zapf"));
    EXPECT_EQ(0, CZR_NuboFontMissingDialog::NeighbourRow(named({}), u"Arial X"));
    // Code units compare case-sensitively: lower case sorts after every capital, so "arial" already
    // follows "Arial X".
    EXPECT_EQ(0, CZR_NuboFontMissingDialog::NeighbourRow(named({u"arial", u"Arial Y"}), u"Arial X"));
}

TEST_F(TextToolTest, AMissingFontIsAskedForAndReplacedOrIgnored)
{
    CZR_NuboFontManager* fonts = GetActiveApplicationDocument()->GetFontManager();
    const int serif = fonts->IndexOfName(u"Liberation Serif", 0);
    if (serif < 0)
        GTEST_SKIP() << "Liberation Serif is not installed";
    CZR_NuboObjectGroupText* first = MakeText(kToolText, 1.0, 2.0, u"ab");
    CZR_NuboObjectGroupText* second = MakeText(kToolText, 1.0, 4.0, u"cd");
    ASSERT_TRUE(first && second);
    // As if the project were made where these faces exist.
    for (long i = 0; i < 2; ++i) {
        // The names are written straight into the glyphs, which records no step. Both letters of a
        // text get the same missing face, so each face should be asked for once and not once per
        // letter.
        first->GlyphAtIndex(i)->font.SetFaceName(u"Nowhere Sans");
        second->GlyphAtIndex(i)->font.SetFaceName(u"Nowhere Serif");
    }
    std::vector<std::u16string> asked;
    // The two scripts answer the dialog in the order they are queued: the first chooses the serif
    // font and replaces, the second cancels. Each notes the face name it was asked about.
    headless->ScriptDialog(kFontMissingTemplate, [&](HWND dialog) {
        char16_t buffer[64] = {};
        GetWindowTextW(GetDlgItem(dialog, 2216), buffer, 63);
        asked.push_back(buffer);
        SendMessageW(GetDlgItem(dialog, 1807), CB_SETCURSEL, static_cast<WPARAM>(serif), 0);
        SendMessageW(dialog, WM_COMMAND, 2217, 0);
    });
    headless->ScriptDialog(kFontMissingTemplate, [&](HWND dialog) {
        char16_t buffer[64] = {};
        GetWindowTextW(GetDlgItem(dialog, 2216), buffer, 63);
        asked.push_back(buffer);
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    window->ResolveMissingFonts();
    ASSERT_EQ(2u, asked.size());
    // The order in which the faces are asked for is not fixed. The test therefore works out from
    // the first question which text was replaced and which one must keep its missing name.
    const bool sansFirst = asked[0] == u"Nowhere Sans";
    CZR_NuboObjectGroupText* replaced = sansFirst ? first : second;
    CZR_NuboObjectGroupText* ignored = sansFirst ? second : first;
    EXPECT_EQ(std::u16string(u"Liberation Serif"),
              std::u16string(replaced->GlyphAtIndex(0)->font.GetFaceName().GetText()));
    EXPECT_EQ(std::u16string(sansFirst ? u"Nowhere Serif" : u"Nowhere Sans"),
              std::u16string(ignored->GlyphAtIndex(0)->font.GetFaceName().GetText()));
}

} // namespace unity_TextToolTest
