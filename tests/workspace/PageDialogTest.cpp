// "Page Properties" in the headless main window: Add Page proposes the next "Page %d" and adds the
// typed page as one step that undo takes back; an empty name is refused and keeps the dialog open;
// Cancel adds nothing and files no step; editing a page takes its new name and colour. "Send Layer
// To Page" moves every selected layer as one step, and with nothing selected files none.

#include "cutters/CutterCatalogue.h"
#include "cutui/controllers/NuboSendLayerDialog.h"
#include "dialogs/preferences/NuboPageDialog.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/services/UndoRecorder.h"
#include "platform/registry/RegistryStore.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "project/undo/NuboUndo.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/framework/ControlButtons.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace unity_PageDialogTest {

using namespace uitest;
namespace fs = std::filesystem;

namespace {

// Fixture that gives each test its own workspace window holding one document. A test first queues
// a script with headless and then calls the window method that opens the dialog; the script runs
// while that call is in progress, so its lambda may capture the test's locals by reference, and
// the results are checked after the call returns.
class PageDialogTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        home = TestFolder();
        fs::create_directories(home / "config");
        // The variables are set before the store and the preferences are reset and before the
        // window is created, so whatever reads them from here on gets directories inside the test
        // folder.
        environment.push_back(std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", (home / "config").c_str()));
        environment.push_back(std::make_unique<ScopedEnvironment>("XDG_DATA_HOME", (home / "data").c_str()));
        environment.push_back(std::make_unique<ScopedEnvironment>("XDG_STATE_HOME", (home / "state").c_str()));
        nubo::reg::Store::ResetDefault();
        GetNuboPreferences().ResetToDefaults();
        // Started only when the catalogue group is not there yet; TearDown stops it again for the
        // next test.
        if (!CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup))
            StartCutterCatalogue(PathOf(home / "plugins"));
        window = std::make_unique<CZR_NuboWorkspaceDialog>();
        ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
        ShowWindow(window->GetWindow(), SW_SHOW);
        PumpMessagesUntilIdle();
        // Document() dereferences this pointer unchecked, so a null one has to end the test here.
        ASSERT_TRUE(window->GetDocument());
    }

    void TearDown() override
    {
        // The window goes first, while the catalogue and the store it was created with are still
        // there.
        window.reset();
        StopCutterCatalogue();
        nubo::reg::Store::ResetDefault();
        MSG message;
        // Takes out a WM_QUIT that may still be queued; left there, it would end the next message
        // loop run on this thread.
        PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        UiTest::TearDown();
    }

    CZR_NuboDocument& Document() { return *window->GetDocument(); }

    std::vector<std::u16string> PageNames()
    {
        std::vector<std::u16string> names;
        for (size_t i = 0; i < Document().GetPageCount(); ++i) {
            const WideStringBuffer& name = Document().GetPage(i)->GetName();
            // A std::u16string must not be built from a null pointer, so a page without name text
            // is listed as an empty string.
            names.emplace_back(name.GetText() ? name.GetText() : u"");
        }
        return names;
    }

    // Gives an empty string when there is no undo manager or no label, so a label taken before any
    // step can still be compared with a later one.
    std::u16string UndoLabel()
    {
        CZR_UndoManager_Nubo* manager = window->GetUndoManager();
        WideStringBuffer label = manager ? manager->GetUndoLabel() : WideStringBuffer();
        return label.GetText() ? std::u16string(label.GetText()) : std::u16string();
    }

    // Reads at most 255 characters plus the terminator; a missing item or an empty one gives an
    // empty string.
    static std::u16string ItemText(HWND dialog, int id)
    {
        char16_t text[256] = {};
        GetWindowTextW(GetDlgItem(dialog, id), text, 256);
        return text;
    }
    static void SetItemText(HWND dialog, int id, const char16_t* text) { SetWindowTextW(GetDlgItem(dialog, id), text); }
    // SendMessageW returns only after the dialog has handled the command, so the next line of a
    // script already sees its effect.
    static void Command(HWND dialog, int id) { SendMessageW(dialog, WM_COMMAND, id, 0); }
    // Null when item 1113 is missing or is not a colour button. Callers then skip setting the
    // colour, and the later check of the page's colour fails.
    static CZR_ControlColorButton* ColorButton(HWND dialog)
    {
        return dynamic_cast<CZR_ControlColorButton*>(CZR_Control::FromWindow(GetDlgItem(dialog, 1113)));
    }

    // A square layer named so on the current page, without an undo step.
    CZR_NuboObject* AddLayer(const char16_t* name, double left)
    {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        shape->OwnPathList().AddRectangle(ShapeRect{left * 96, 96, left * 96 + 48, 144});
        shape->SetName(WideStringBuffer(name));
        // Taken before the move, since shape is null afterwards; the page owns the object from
        // then on. With left 2 the square spans 192 to 240 across and 96 to 144 down.
        CZR_NuboObject* object = shape.get();
        EXPECT_TRUE(window->AddObjectToPage(std::move(shape), 0x80, 0, 0));
        return object;
    }

    fs::path home;
    std::vector<std::unique_ptr<ScopedEnvironment>> environment;
    std::unique_ptr<CZR_NuboWorkspaceDialog> window;
};

} // namespace

TEST_F(PageDialogTest, AddPageProposesTheNextPageAndAddsTheTypedOneAsOneStep)
{
    ASSERT_EQ(Document().GetPageCount(), 1u);
    const std::u16string before = UndoLabel();
    std::u16string proposed;
    // Queued ahead of the dialog because the refused empty name brings up this message box in the
    // middle of the script below.
    headless->ScriptMessageBoxForString(65200, IDOK);
    headless->ScriptDialog(kPageDialogTemplate, [&](HWND dialog) {
        proposed = ItemText(dialog, 1699);
        SetItemText(dialog, 1699, u"");
        Command(dialog, IDOK); // refused: the dialog stays open
        EXPECT_TRUE(IsWindow(dialog));
        SetItemText(dialog, 1699, u"Back");
        if (CZR_ControlColorButton* button = ColorButton(dialog))
            button->SetColor(RGB(10, 20, 30), false);
        Command(dialog, IDOK);
    });
    window->AddPage();

    EXPECT_EQ(proposed, u"Page 2");
    ASSERT_EQ(PageNames(), (std::vector<std::u16string>{u"Page 1", u"Back"}));
    CZR_NuboPage* added = Document().GetPage(1);
    EXPECT_EQ(Document().GetCurrentPage(), added);
    EXPECT_EQ(added->GetColor(), RGB(10, 20, 30));
    EXPECT_EQ(UndoLabel(), u"Add Page");

    EXPECT_TRUE(window->Undo());
    EXPECT_EQ(PageNames(), (std::vector<std::u16string>{u"Page 1"}));
    // The label from before the dialog is back after a single Undo, so the page, its name and its
    // colour were one step.
    EXPECT_EQ(UndoLabel(), before);
}

// Undo and redo of a whole-page step read the page back from its snapshot; the page so read
// keeps its own name, and the next page is still proposed as "Page 2" in a project of one page.
TEST_F(PageDialogTest, UndoAndRedoOfAPageStepLeaveTheProposedNameAlone)
{
    std::unique_ptr<NuboUndoRecorder> action = window->NewUndoAction(745, 1);
    ASSERT_TRUE(action);
    // AddLayer files no step itself, so the recorder has to be open around it: what changes
    // between BeginAction and EndAction becomes the step that is pushed.
    action->BeginAction(1);
    AddLayer(u"A", 1);
    action->EndAction(1);
    window->PushUndoAction(std::move(action));
    // Asks for the current page on every call, because undo and redo read the page back from a
    // snapshot and a kept page pointer could be stale.
    auto layers = [&] { return Document().GetCurrentPage()->GetRoot()->GetChildCount(); };
    for (int i = 0; i < 3; ++i) {
        window->Undo();
        ASSERT_EQ(layers(), 0u) << "undo " << i;
        window->Redo();
        ASSERT_EQ(layers(), 1u) << "redo " << i;
    }
    ASSERT_EQ(PageNames(), (std::vector<std::u16string>{u"Page 1"}));
    std::u16string proposed;
    headless->ScriptDialog(kPageDialogTemplate, [&](HWND dialog) {
        proposed = ItemText(dialog, 1699);
        Command(dialog, IDCANCEL);
    });
    window->AddPage();
    EXPECT_EQ(proposed, u"Page 2");
}

TEST_F(PageDialogTest, CancelAddsNothingAndFilesNoStep)
{
    const std::u16string before = UndoLabel();
    // Cancel, then the close box.
    for (bool closeBox : {false, true}) {
        // closeBox is captured by reference, which holds because AddPage runs the script within
        // the same pass of the loop.
        headless->ScriptDialog(kPageDialogTemplate, [&](HWND dialog) {
            SetItemText(dialog, 1699, u"Never");
            if (closeBox)
                SendMessageW(dialog, WM_CLOSE, 0, 0);
            else
                Command(dialog, IDCANCEL);
        });
        window->AddPage();
    }
    EXPECT_EQ(PageNames(), (std::vector<std::u16string>{u"Page 1"}));
    EXPECT_EQ(UndoLabel(), before);
}

TEST_F(PageDialogTest, PagePropertiesEditTheCurrentPageAndCancelKeepsIt)
{
    CZR_NuboPage* page = Document().GetCurrentPage();
    const COLORREF colour = page->GetColor();
    headless->ScriptDialog(kPageDialogTemplate, [&](HWND dialog) {
        EXPECT_EQ(ItemText(dialog, 1699), u"Page 1");
        SetItemText(dialog, 1699, u"Ignored");
        Command(dialog, IDCANCEL);
    });
    window->ShowPageProperties();
    EXPECT_EQ(PageNames(), (std::vector<std::u16string>{u"Page 1"}));
    EXPECT_EQ(page->GetColor(), colour);
    // Also shows that the new document starts unmodified, without which the check after OK would
    // prove nothing.
    EXPECT_FALSE(window->IsDocumentModified()) << "Cancel is no edit";

    headless->ScriptDialog(kPageDialogTemplate, [&](HWND dialog) {
        SetItemText(dialog, 1699, u"Front");
        if (CZR_ControlColorButton* button = ColorButton(dialog))
            button->SetColor(RGB(200, 100, 50), false);
        Command(dialog, IDOK);
    });
    window->ShowPageProperties();
    EXPECT_EQ(PageNames(), (std::vector<std::u16string>{u"Front"}));
    EXPECT_EQ(page->GetColor(), RGB(200, 100, 50));
    EXPECT_TRUE(window->IsDocumentModified()) << "OK is an edit: the save question asks";
    // The name and colour went to the existing page; no second page was made.
    EXPECT_EQ(Document().GetPageCount(), 1u);
}

TEST_F(PageDialogTest, SendLayerMovesEverySelectedLayerAsOneStep)
{
    CZR_NuboPage* first = Document().GetCurrentPage();
    // Adding the page does not make it current: the three layers below still land on the first
    // page, as the count of 3 shows.
    CZR_NuboPage* second = Document().AddPage(false);
    second->SetName(WideStringBuffer(u"Second"));
    CZR_NuboObject* a = AddLayer(u"A", 1);
    CZR_NuboObject* b = AddLayer(u"B", 2);
    AddLayer(u"C", 3);
    const std::u16string before = UndoLabel();

    // Nothing selected: OK ends the dialog, nothing moves, no step.
    first->GetSelection().DeselectAll();
    headless->ScriptDialog(kSendLayerDialogTemplate, [&](HWND dialog) {
        EXPECT_EQ(ItemText(dialog, 1170), u"-----");
        Command(dialog, IDOK);
    });
    window->ShowSendLayerDialog();
    EXPECT_EQ(first->GetRoot()->GetChildCount(), 3u);
    EXPECT_EQ(UndoLabel(), before);

    first->GetSelection().Select(a, false, false);
    first->GetSelection().Select(b, true, false);
    // Both layers must be selected here, or the counts of 1 and 2 after the move would not test a
    // move of several layers.
    ASSERT_EQ(first->GetSelection().Count(), 2u);
    headless->ScriptDialog(kSendLayerDialogTemplate, [&](HWND dialog) {
        EXPECT_EQ(ItemText(dialog, 1170), u"-----");
        // The list leaves out the page the layers are on, so of two pages only "Second" is
        // offered.
        EXPECT_EQ(SendMessageW(GetDlgItem(dialog, 1167), CB_GETCOUNT, 0, 0), 1);
        EXPECT_EQ(ItemText(dialog, 1167), u"Second");
        Command(dialog, IDOK);
    });
    window->ShowSendLayerDialog();
    EXPECT_EQ(first->GetRoot()->GetChildCount(), 1u);
    EXPECT_EQ(second->GetRoot()->GetChildCount(), 2u);
    EXPECT_EQ(UndoLabel(), u"Send layer to page");

    EXPECT_TRUE(window->Undo());
    // The pages are looked up again by index instead of through first and second, so the counts
    // hold even if undo has replaced the page objects. One Undo brings both layers back: 1 and 2
    // become 3 and 0.
    EXPECT_EQ(Document().GetPage(0)->GetRoot()->GetChildCount(), 3u);
    EXPECT_EQ(Document().GetPage(1)->GetRoot()->GetChildCount(), 0u);
    EXPECT_EQ(UndoLabel(), before);
}

} // namespace unity_PageDialogTest
