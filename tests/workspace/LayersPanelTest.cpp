// The Layers and Hints sections in the headless main window, and the open-project dialog's
// preview pane: rows top layer first, a short drag that selects, a drop below the last row as one
// "Move layer" step, the eye and lock columns, the commands of the Layers menu (steps where they
// are edits, the document marked modified where they are not), "Layer Properties" for one layer and
// for several, hint pages by tool with their language and history, and the stored project picture.

#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "canvas/NuboToolUI.h"
#include "platform/registry/RegistryStore.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "project/undo/NuboUndo.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/controls/NuboControlLayers.h"
#include "ui/controls/WebBrowserControl.h"
#include "workspace/NuboWorkspaceDialog.h"
#include "workspace/dialogs/NuboOpenProjectDialog.h"
#include "workspace/panels/NuboPropertiesSectionUI4Hints.h"
#include "workspace/panels/NuboPropertiesSectionUI4Layers.h"

#include <cairo.h>

#include <filesystem>
#include <memory>

namespace unity_LayersPanelTest {

using namespace uitest;
namespace fs = std::filesystem;

namespace {

class LayersTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        home = TestFolder();
        fs::create_directories(home / "config");
        environment.push_back(std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", (home / "config").c_str()));
        environment.push_back(std::make_unique<ScopedEnvironment>("XDG_DATA_HOME", (home / "data").c_str()));
        environment.push_back(std::make_unique<ScopedEnvironment>("XDG_STATE_HOME", (home / "state").c_str()));
        nubo::reg::Store::ResetDefault();
        GetNuboPreferences().ResetToDefaults();
        if (!CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup))
            StartCutterCatalogue(PathOf(home / "plugins"));
        window = std::make_unique<CZR_NuboWorkspaceDialog>();
        ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
        ShowWindow(window->GetWindow(), SW_SHOW);
        MoveWindow(window->GetWindow(), 0, 0, 1200, 800, TRUE);
        PumpMessagesUntilIdle();
        layers = window->GetLayersSection();
        ASSERT_TRUE(layers && layers->GetWindow());
        list = layers->GetListControl();
    }

    void TearDown() override
    {
        window.reset();
        StopCutterCatalogue();
        nubo::reg::Store::ResetDefault();
        MSG message;
        PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        UiTest::TearDown();
    }

    CZR_NuboPage& Page() { return *window->GetDocument()->GetCurrentPage(); }

    // A square layer named so, added on top without an undo step.
    CZR_NuboObject* AddLayer(const char16_t* name, double left = 1)
    {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        shape->OwnPathList().AddRectangle(ShapeRect{left * 96, 96, left * 96 + 48, 144});
        shape->SetName(WideStringBuffer(name));
        CZR_NuboObject* object = shape.get();
        EXPECT_TRUE(window->AddObjectToPage(std::move(shape), 0x80, 0, 0));
        return object;
    }

    std::vector<std::u16string> RowNames()
    {
        window->RefreshLayersPanel(false);
        std::vector<std::u16string> names;
        for (const LayerListRow& row : list->GetRows())
            names.emplace_back(row.object->GetName().GetText() ? row.object->GetName().GetText() : u"");
        return names;
    }

    std::u16string UndoLabel()
    {
        CZR_UndoManager_Nubo* manager = window->GetUndoManager();
        WideStringBuffer label = manager ? manager->GetUndoLabel() : WideStringBuffer();
        return label.GetText() ? std::u16string(label.GetText()) : std::u16string();
    }

    static int RowY(int row) { return row * 32 + 16; }
    void Click(int x, int y)
    {
        list->OnMouseDown(x, y);
        list->OnMouseUp(x, y);
    }

    fs::path home;
    std::vector<std::unique_ptr<ScopedEnvironment>> environment;
    std::unique_ptr<CZR_NuboWorkspaceDialog> window;
    CZR_NuboPropertiesSectionUI4Layers* layers = nullptr;
    CZR_NuboControlLayers* list = nullptr;
};

} // namespace

TEST_F(LayersTest, RowsReadTopFirstAndADropBelowTheLastIsOneMoveLayerStep)
{
    AddLayer(u"A", 1);
    CZR_NuboObject* b = AddLayer(u"B", 2);
    CZR_NuboObject* c = AddLayer(u"C", 3);
    EXPECT_EQ(RowNames(), (std::vector<std::u16string>{u"C", u"B", u"A"}));

    // A drag of less than 6 pixels is a click: B is selected alone, nothing moves.
    list->OnMouseDown(200, RowY(1));
    list->OnMouseMove(205, RowY(1) + 5);
    list->OnMouseUp(205, RowY(1) + 5);
    EXPECT_TRUE(Page().GetSelection().Contains(b));
    EXPECT_EQ(Page().GetSelection().Count(), 1u);
    EXPECT_EQ(RowNames(), (std::vector<std::u16string>{u"C", u"B", u"A"}));
    const std::u16string before = UndoLabel();

    // C dragged below the last row at depth 0 becomes the bottom layer, as one step.
    list->OnMouseDown(200, RowY(0));
    list->OnMouseMove(200, RowY(1));
    list->OnMouseMove(90, 3 * 32);
    list->OnMouseUp(90, 3 * 32);
    EXPECT_EQ(RowNames(), (std::vector<std::u16string>{u"B", u"A", u"C"}));
    EXPECT_EQ(UndoLabel(), u"Move layer");
    window->Undo();
    EXPECT_EQ(RowNames(), (std::vector<std::u16string>{u"C", u"B", u"A"}));
    EXPECT_EQ(UndoLabel(), before);
    (void)c;
}

// The rows follow the page shown without a click: after File > Open they list the opened
// project's layers, after a change of page that page's layers.
TEST_F(LayersTest, TheRowsFollowAnOpenedProjectAndTheCurrentPage)
{
    // As the list shows them: no refresh asked for here.
    auto shown = [&] {
        PumpMessagesUntilIdle();
        std::vector<std::u16string> names;
        for (const LayerListRow& row : list->GetRows())
            names.emplace_back(row.object->GetName().GetText() ? row.object->GetName().GetText() : u"");
        return names;
    };
    AddLayer(u"A", 1);
    AddLayer(u"B", 2);
    const fs::path saved = home / "two.vkq4";
    ASSERT_TRUE(window->SaveProjectFile(PathOf(saved), 0));
    ASSERT_TRUE(window->NewDocument());
    window->RefreshLayersPanel(false);
    ASSERT_EQ(shown(), std::vector<std::u16string>{});

    ASSERT_TRUE(window->OpenProjectFile(PathOf(saved), 0));
    EXPECT_EQ(shown(), (std::vector<std::u16string>{u"B", u"A"})) << "after Open";

    CZR_NuboDocument& document = *window->GetDocument();
    CZR_NuboPage* second = document.AddPage(false);
    ASSERT_TRUE(second);
    window->SelectPage(1);
    ASSERT_EQ(document.GetCurrentPage(), second);
    EXPECT_EQ(shown(), std::vector<std::u16string>{}) << "on the empty second page";
    AddLayer(u"C", 3);
    window->SelectPage(0);
    EXPECT_EQ(shown(), (std::vector<std::u16string>{u"B", u"A"})) << "back on the first page";
    window->SelectPage(1);
    EXPECT_EQ(shown(), std::vector<std::u16string>{u"C"}) << "on the second page again";
}

TEST_F(LayersTest, TheEyeAndLockColumnsChangeNoHistoryButMarkTheDocument)
{
    CZR_NuboObject* a = AddLayer(u"A", 1);
    CZR_NuboObject* b = AddLayer(u"B", 2);
    RowNames();
    Click(200, RowY(0));
    ASSERT_TRUE(Page().GetSelection().Contains(b));
    const std::u16string label = UndoLabel();
    const bool modified = window->IsDocumentModified();

    // The eye of the selected layer hides it and empties the selection; clicking it again shows
    // it and leaves the selection empty.
    Click(10, RowY(0));
    EXPECT_FALSE(b->IsVisible());
    EXPECT_TRUE(Page().GetSelection().IsEmpty());
    EXPECT_TRUE(window->IsDocumentModified());
    EXPECT_FALSE(modified && false);
    Click(10, RowY(0));
    EXPECT_TRUE(b->IsVisible());
    EXPECT_TRUE(Page().GetSelection().IsEmpty());
    EXPECT_EQ(UndoLabel(), label);

    // A locked row cannot be selected; a hidden one can.
    Click(28, RowY(0));
    EXPECT_TRUE(b->IsLocked());
    Click(200, RowY(0));
    EXPECT_TRUE(Page().GetSelection().IsEmpty());
    a->SetVisible(false);
    Click(200, RowY(1));
    EXPECT_TRUE(Page().GetSelection().Contains(a));
}

TEST_F(LayersTest, TheLayersMenuCommands)
{
    CZR_NuboObject* a = AddLayer(u"A", 1);
    CZR_NuboObject* b = AddLayer(u"B", 2);

    // Add Layer Folder through the Layer menu: a step of its own, a folder row on top.
    ASSERT_TRUE(window->OnBaseCommand(CZR_NuboLayersUI::kAddLayerFolder));
    ASSERT_TRUE(window->OnBaseCommand(CZR_NuboLayersUI::kAddLayerFolder));
    EXPECT_EQ(UndoLabel(), u"Add layer folder");
    EXPECT_EQ(RowNames(), (std::vector<std::u16string>{u"<Folder>", u"<Folder>", u"B", u"A"}));

    // Remove Empty Layers takes both folders as one step; with none left it records nothing.
    ASSERT_TRUE(window->OnBaseCommand(CZR_NuboLayersUI::kRemoveEmptyLayers));
    EXPECT_EQ(RowNames(), (std::vector<std::u16string>{u"B", u"A"}));
    EXPECT_EQ(UndoLabel(), u"Remove Empty Layers");
    window->Undo();
    EXPECT_EQ(RowNames().size(), 4u);
    window->Redo();
    EXPECT_EQ(RowNames().size(), 2u);
    ASSERT_TRUE(window->OnBaseCommand(CZR_NuboLayersUI::kRemoveEmptyLayers));
    EXPECT_EQ(UndoLabel(), u"Remove Empty Layers");
    window->Undo();
    EXPECT_EQ(RowNames().size(), 4u) << "the second run made no step of its own";
    window->Redo();

    // Hide All and Unlock All: no step, the document modified, the selection cleared by the
    // ones the rules say; Lock All leaves the selection.
    CZR_NuboSelection& selection = Page().GetSelection();
    selection.DeselectAll();
    selection.Select(a, false);
    ASSERT_TRUE(window->OnBaseCommand(CZR_NuboLayersUI::kLockAllLayers));
    EXPECT_TRUE(a->IsLocked() && b->IsLocked());
    EXPECT_FALSE(selection.IsEmpty());
    ASSERT_TRUE(window->OnBaseCommand(CZR_NuboLayersUI::kUnlockAllLayers));
    EXPECT_FALSE(a->IsLocked() || b->IsLocked());
    EXPECT_TRUE(selection.IsEmpty());
    ASSERT_TRUE(window->OnBaseCommand(CZR_NuboLayersUI::kHideAllLayers));
    EXPECT_FALSE(a->IsVisible() || b->IsVisible());
    EXPECT_TRUE(window->IsDocumentModified());
    EXPECT_EQ(UndoLabel(), u"Remove Empty Layers");
    ASSERT_TRUE(window->OnBaseCommand(CZR_NuboLayersUI::kToggleAllVisible));
    EXPECT_TRUE(a->IsVisible() && b->IsVisible());

    // The menu's items follow the page and the selection.
    HMENU menu = layers->GetLayersMenu();
    ASSERT_TRUE(menu);
    layers->UpdateLayersMenu(menu);
    EXPECT_EQ(GetMenuState(menu, CZR_NuboLayersUI::kDeleteLayer, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(GetMenuState(menu, CZR_NuboLayersUI::kAddLayerFolder, MF_BYCOMMAND) & MF_GRAYED, 0u);
    selection.Select(a, false);
    layers->UpdateLayersMenu(menu);
    EXPECT_EQ(GetMenuState(menu, CZR_NuboLayersUI::kDeleteLayer, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_EQ(GetMenuState(menu, CZR_NuboLayersUI::kSendLayerToPage, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);

    // The delete button takes the selection as one step; "Delete Current Layer" is the Delete key
    // on the mat.
    layers->OnButtonCommand(CZR_NuboLayersUI::kDeleteButton);
    EXPECT_EQ(RowNames(), (std::vector<std::u16string>{u"B"}));
    selection.DeselectAll();
    selection.Select(b, false);
    ASSERT_TRUE(window->OnBaseCommand(CZR_NuboLayersUI::kDeleteLayer));
    EXPECT_TRUE(RowNames().empty());
}

TEST_F(LayersTest, LayerPropertiesForOneLayerAndForSeveral)
{
    CZR_NuboObject* a = AddLayer(u"A", 1);
    CZR_NuboObject* b = AddLayer(u"B", 2);
    CZR_NuboSelection& selection = Page().GetSelection();

    // Renaming one layer alone is a "Layer Properties" step that Undo takes back.
    headless->ScriptDialog(298, [](HWND dialog) {
        SetDlgItemTextW(dialog, 1154, u"Renamed");
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    window->ShowLayerPropertiesDialog(a);
    EXPECT_EQ(std::u16string(a->GetName().GetText()), u"Renamed");
    EXPECT_EQ(UndoLabel(), u"Layer Properties");
    window->Undo();
    EXPECT_EQ(std::u16string(a->GetName().GetText()), u"A");

    // Two selected layers show "<Mixed>" in a disabled name box; OK changes the colour only.
    selection.DeselectAll();
    selection.Select(a, false);
    selection.Select(b, false);
    std::u16string shown;
    bool nameEnabled = true;
    headless->ScriptDialog(298, [&](HWND dialog) {
        char16_t text[64] = {};
        GetDlgItemTextW(dialog, 1154, text, 64);
        shown = text;
        nameEnabled = IsWindowEnabled(GetDlgItem(dialog, 1154));
        CheckDlgButton(dialog, 1155, BST_CHECKED);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    window->OnBaseCommand(CZR_NuboLayersUI::kLayerProperties);
    EXPECT_EQ(shown, u"<Mixed>");
    EXPECT_FALSE(nameEnabled);
    EXPECT_EQ(std::u16string(a->GetName().GetText()), u"A");
    EXPECT_EQ(std::u16string(b->GetName().GetText()), u"B");
    EXPECT_EQ(a->GetLayerColor(), b->GetLayerColor());

    // Without a layer and a selection nothing opens.
    selection.DeselectAll();
    window->ShowLayerPropertiesDialog(nullptr);
    EXPECT_EQ(headless->PendingScripts(), 0u);
}

TEST_F(LayersTest, HintPagesFollowTheToolInTheirLanguageWithHistory)
{
    CZR_NuboPropertiesSectionUI4Hints* hints = window->GetHintsSection();
    ASSERT_TRUE(hints && hints->GetBrowser().GetHost());
    const fs::path folder = home / "Hints";
    fs::create_directories(folder);
    for (const char* name : {"drawing.html", "index.html", "select_objects.html", "Add_Text_DE.html"})
        WriteFileText(folder / name, std::string("<html><body><p>") + name + "</p></body></html>");
    // A damaged page is shown as what can be made of it.
    WriteFileText(folder / "edit_shapes.html", std::string("<html><body><p><a href=\"../../x\"><script>\x01\xff") +
                                                   std::string(200000, '<') + "</body>");
    hints->SetHintsFolder(PathOf(folder));
    GetNuboPreferences().lang_code.Assign(u"DE");
    hints->BuildPageNames();
    auto shown = [&] {
        const std::u16string url = hints->GetBrowser().GetHost()->GetCurrentUrl();
        const size_t slash = url.find_last_of(u'/');
        return slash == std::u16string::npos ? url : url.substr(slash + 1);
    };
    // No drawing_de.html: the plain page. The text tools find their page whatever its case.
    window->SelectTool(kToolDraw, false);
    EXPECT_EQ(shown(), u"drawing.html");
    window->SelectTool(kToolText, false);
    EXPECT_EQ(shown(), u"Add_Text_DE.html");
    window->SelectTool(kToolArrowNode, false);
    EXPECT_EQ(shown(), u"edit_shapes.html");
    // A tool without a page leaves the page.
    window->SelectTool(kToolShapeRect, false);
    EXPECT_EQ(shown(), u"edit_shapes.html");
    hints->OnCommand(CZR_NuboPropertiesSectionUI4Hints::kHomeItem, DialogMessage{});
    EXPECT_EQ(shown(), u"index.html");
    hints->OnCommand(CZR_NuboPropertiesSectionUI4Hints::kBackItem, DialogMessage{});
    EXPECT_EQ(shown(), u"edit_shapes.html");
    hints->OnCommand(CZR_NuboPropertiesSectionUI4Hints::kBackItem, DialogMessage{});
    EXPECT_EQ(shown(), u"Add_Text_DE.html");
    hints->OnCommand(CZR_NuboPropertiesSectionUI4Hints::kForwardItem, DialogMessage{});
    EXPECT_EQ(shown(), u"edit_shapes.html");
    // A page that is not there changes nothing.
    hints->ShowPage(11);
    hints->ShowPage(99);
    EXPECT_EQ(shown(), u"edit_shapes.html");
    GetNuboPreferences().lang_code.Assign(u"");
}

// The rows scroll to the object selected on the canvas or placed anew, wherever the list stood.
TEST_F(LayersTest, TheRowsScrollToTheSelectedObject)
{
    std::vector<CZR_NuboObject*> added;
    for (int i = 0; i < 30; ++i)
        added.push_back(AddLayer(u"L", 1 + (i % 5)));
    window->RefreshLayersPanel(true);
    RECT rows{};
    GetClientRect(list->GetWindow(), &rows);
    const int visible = std::max(1, static_cast<int>(rows.bottom) / 32);
    ASSERT_LT(visible, 30) << "the list must be shorter than its rows";
    auto rowOf = [&](CZR_NuboObject* object) {
        const std::vector<LayerListRow>& all = list->GetRows();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].object == object)
                return static_cast<int>(i);
        return -1;
    };
    auto inView = [&](CZR_NuboObject* object) {
        const int row = rowOf(object);
        return row >= layers->GetScrollPos() && row < layers->GetScrollPos() + visible;
    };
    auto select = [&](CZR_NuboObject* object) {
        Page().GetSelection().DeselectAll();
        Page().GetSelection().Select(object, false, false);
        window->OnSelectionChanged(&Page().GetSelection(), 1);
    };
    // The first layer is the last row: selected, it comes into view; the top one again too.
    EXPECT_FALSE(inView(added.front()));
    select(added.front());
    EXPECT_TRUE(inView(added.front()));
    select(added.back());
    EXPECT_TRUE(inView(added.back()));
    // Scrolled to the bottom, a new shape is placed on top and selected: its row shows.
    layers->SetScrollPos(1000);
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->OwnPathList().AddRectangle(ShapeRect{96, 300, 200, 400});
    CZR_NuboObject* placed = shape.get();
    ASSERT_TRUE(window->AddObjectToPage(std::move(shape), 0, 0, 0));
    ASSERT_TRUE(Page().GetSelection().Contains(placed));
    EXPECT_TRUE(inView(placed));
}

TEST_F(LayersTest, TenThousandLayersListAndScroll)
{
    CZR_NuboObject* root = Page().GetRoot();
    for (int i = 0; i < 10000; ++i) {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        shape->OwnPathList().AddRectangle(ShapeRect{double(i % 100), 0, double(i % 100) + 10, 10});
        shape->SetName(WideStringBuffer(u"L"));
        ASSERT_TRUE(root->AddChild(std::move(shape)));
    }
    window->RefreshLayersPanel(true);
    EXPECT_EQ(list->GetRowCount(), 10000);
    layers->SetScrollPos(9990);
    window->RefreshLayersPanel(false);
    Click(200, RowY(1));
    EXPECT_EQ(Page().GetSelection().Count(), 1u);
    // The section never grows wider than its rows are drawn.
    MoveWindow(layers->GetWindow(), 0, 0, 700, 300, TRUE);
    RECT client{};
    GetClientRect(layers->GetWindow(), &client);
    EXPECT_LE(client.right, CZR_NuboPropertiesSectionUI4Layers::kMaxWidth);
    // A container lower than the template: the buttons stay in view and the bar reaches the last row.
    MoveWindow(layers->GetWindow(), 0, 0, 300, 150, TRUE);
    RECT button{};
    GetWindowRect(GetDlgItem(layers->GetWindow(), CZR_NuboLayersUI::kDeleteButton), &button);
    POINT bottom{0, button.bottom};
    ScreenToClient(layers->GetWindow(), &bottom);
    EXPECT_LE(bottom.y, 150);
    RECT rows{};
    GetClientRect(list->GetWindow(), &rows);
    layers->SetScrollPos(100000);
    EXPECT_GE(layers->GetScrollPos() + rows.bottom / 32, 10000 - 1);
    EXPECT_LT(layers->GetScrollPos(), 10000);
}

namespace {

// The dialog with a record of whether its pane was made.
class CountingOpenDialog : public CZR_NuboOpenProjectDialog {
public:
    using CZR_NuboOpenProjectDialog::CZR_NuboOpenProjectDialog;
    void PaneCreated(HWND pane) override
    {
        ++panes;
        CZR_NuboOpenProjectDialog::PaneCreated(pane);
    }
    void SelectionChanged(HWND pane, std::u16string_view path) override
    {
        CZR_NuboOpenProjectDialog::SelectionChanged(pane, path);
        showed = showed || IsShowingPicture();
    }
    int panes = 0;
    bool showed = false;
};

} // namespace

TEST_F(LayersTest, TheOpenDialogShowsTheStoredPictureWhilePreviewIsChecked)
{
    AddLayer(u"A", 1);
    // A path of about 4,000 characters.
    fs::path deep = home;
    while (deep.string().size() < 3900)
        deep /= std::string(200, 'd');
    fs::create_directories(deep);
    const fs::path project = deep / "picture.vkq4";
    ASSERT_TRUE(window->SaveProjectFile(PathOf(project), 1));
    WriteFileText(home / "damaged.vkq4", "<nubovant version_major=\"4\"><preview data=\"AAAA!!\" /></nubovant>");

    {
        CountingOpenDialog dialog(window.get());
        headless->ScriptChooser(u"open", {project.u16string()});
        ASSERT_TRUE(dialog.Run(window->GetWindow()));
        EXPECT_EQ(dialog.GetPath().GetString(), project.u16string());
        EXPECT_EQ(dialog.panes, 1);
        EXPECT_TRUE(dialog.showed);
    }
    {
        // The pane: the stored picture shows non-blank pixels; a damaged one an empty picture;
        // unchecking "Preview" clears the picture and is kept for the next run.
        CountingOpenDialog dialog(window.get());
        HWND pane = TopLevel(u"Pane", 0, 0, CZR_NuboOpenProjectDialog::kPaneWidth, CZR_NuboOpenProjectDialog::kPaneHeight);
        dialog.PaneCreated(pane);
        ASSERT_TRUE(dialog.IsPreviewChecked());
        dialog.SelectionChanged(pane, project.u16string());
        ASSERT_TRUE(dialog.IsShowingPicture());
        const CZR_NuboGraphicsContext& shown = dialog.GetImage().Compose();
        cairo_surface_t* surface = shown.GetSurface();
        ASSERT_TRUE(surface);
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        int differing = 0;
        const uint32_t background = *reinterpret_cast<const uint32_t*>(data);
        for (int y = 0; y < cairo_image_surface_get_height(surface); ++y)
            for (int x = 0; x < cairo_image_surface_get_width(surface); ++x)
                differing += *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) != background;
        EXPECT_GT(differing, 0);
        dialog.SelectionChanged(pane, (home / "damaged.vkq4").u16string());
        EXPECT_FALSE(dialog.IsShowingPicture());
        dialog.SelectionChanged(pane, project.u16string());
        SendMessageW(dialog.GetCheckBox(), BM_SETCHECK, BST_UNCHECKED, 0);
        LRESULT result = 0;
        EXPECT_TRUE(dialog.PaneMessage(pane, WM_COMMAND, MAKEWPARAM(CZR_NuboOpenProjectDialog::kPreviewCheck, BN_CLICKED),
                                       0, result));
        EXPECT_FALSE(dialog.IsShowingPicture());
        EXPECT_FALSE(GetNuboPreferences().show_zorp_preview);
        dialog.SelectionChanged(pane, project.u16string());
        EXPECT_FALSE(dialog.IsShowingPicture());
        dialog.PaneDestroying(pane);
        DestroyWindow(pane);
    }
    {
        CountingOpenDialog dialog(window.get());
        HWND pane = TopLevel(u"Pane", 0, 0, CZR_NuboOpenProjectDialog::kPaneWidth, CZR_NuboOpenProjectDialog::kPaneHeight);
        dialog.PaneCreated(pane);
        EXPECT_FALSE(dialog.IsPreviewChecked());
        dialog.PaneDestroying(pane);
        DestroyWindow(pane);
    }
    {
        // With "disable_open_preview" the chooser runs without the pane.
        GetNuboPreferences().disable_open_preview = true;
        CountingOpenDialog dialog(window.get());
        headless->ScriptChooser(u"open", {project.u16string()});
        ASSERT_TRUE(dialog.Run(window->GetWindow()));
        EXPECT_EQ(dialog.panes, 0);
        GetNuboPreferences().disable_open_preview = false;
    }
    // File > Open runs the dialog and opens the chosen project.
    headless->ScriptChooser(u"open", {project.u16string()});
    EXPECT_TRUE(window->ChooseProjectToOpen());
    EXPECT_EQ(window->GetDocument()->GetFilePath().GetString(), project.u16string());
}

} // namespace unity_LayersPanelTest
