// Undo and redo in the headless main window: a step gives back exactly the project from before it
// (compared as saved files), and the panels show the document as it is after every command,
// import, undo and redo.

#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/PathBox.h"
#include "platform/registry/RegistryStore.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/WindowConstants.h"
#include "project/NuboZorp.h"
#include "project/undo/NuboUndo.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/controls/NuboControlLayers.h"
#include "workspace/NuboWorkspaceDialog.h"
#include "workspace/panels/NuboPropSideBarUI.h"
#include "workspace/panels/NuboPropertiesSectionUI4Document.h"
#include "workspace/panels/NuboPropertiesSectionUI4Layers.h"
#include "workspace/panels/NuboPropertiesUI4.h"

#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace unity_WorkspaceHistoryTest {

using namespace uitest;
namespace fs = std::filesystem;

namespace {

// Ten boxes in a moved group, the way drawing programs write a grouped design.
constexpr const char* kGroupSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4in\" height=\"3in\" viewBox=\"0 0 384 288\">\n"
    "<g id=\"art\" transform=\"translate(120 60) scale(1.5)\">\n"
    "<rect x=\"0\" y=\"0\" width=\"100\" height=\"80\" fill=\"none\" stroke=\"#000\"/>\n"
    "<rect x=\"5\" y=\"5\" width=\"10\" height=\"10\"/><rect x=\"20\" y=\"5\" width=\"10\" height=\"10\"/>\n"
    "<rect x=\"35\" y=\"5\" width=\"10\" height=\"10\"/><rect x=\"50\" y=\"5\" width=\"10\" height=\"10\"/>\n"
    "<rect x=\"5\" y=\"30\" width=\"10\" height=\"10\"/><rect x=\"20\" y=\"30\" width=\"10\" height=\"10\"/>\n"
    "<rect x=\"35\" y=\"30\" width=\"10\" height=\"10\"/><rect x=\"50\" y=\"30\" width=\"10\" height=\"10\"/>\n"
    "<rect x=\"65\" y=\"50\" width=\"20\" height=\"20\"/>\n"
    "</g>\n</svg>\n";

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every leaf below object, in tree order.
void CollectLeaves(CZR_NuboObject& object, std::vector<CZR_NuboObject*>& out)
{
    if (object.GetChildren().empty()) {
        out.push_back(&object);
        return;
    }
    for (const auto& child : object.GetChildren())
        CollectLeaves(*child, out);
}

class WorkspaceHistoryTest : public UiTest {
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

    // The project as saved now, with the names of working files masked (their folder is this
    // process's own) and the path masks seeded alike, so equal documents give equal bytes.
    std::string Saved()
    {
        CZR_NuboZorp::SeedMaskKeys(77);
        const fs::path path = home / ("saved" + std::to_string(saves++) + ".vkq4");
        EXPECT_TRUE(window->SaveProjectFile(PathOf(path), 1));
        static const std::regex working("/[^\"<>]*nubovant[^\"<>]*/[^\"<>/]+");
        return std::regex_replace(ReadAll(path), working, "<working file>");
    }

    CZR_NuboObject* AddBox(double left, double top, double size)
    {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        shape->OwnPathList().AddRectangle(ShapeRect{left, top, left + size, top + size});
        CZR_NuboObject* object = shape.get();
        EXPECT_TRUE(window->AddObjectToPage(std::move(shape), 0x80, 0, 0));
        return object;
    }

    // The imported design: the page's first layer.
    CZR_NuboObject* ImportGroup()
    {
        const fs::path svg = home / "group.svg";
        std::ofstream(svg) << kGroupSvg;
        EXPECT_TRUE(window->ImportSvgFile(PathOf(svg)));
        CZR_NuboObjectRoot* root = Page().GetRoot();
        return root && root->GetChildCount() > 0 ? root->GetChild(0) : nullptr;
    }

    // The objects the layers rows show, as they stand without anything asking the panel again.
    std::vector<const CZR_NuboObject*> RowObjects()
    {
        std::vector<const CZR_NuboObject*> objects;
        CZR_NuboPropertiesSectionUI4Layers* layers = window->GetLayersSection();
        if (layers && layers->GetListControl())
            for (const LayerListRow& row : layers->GetListControl()->GetRows())
                objects.push_back(row.object);
        return objects;
    }

    // The page's layers, top first, as the rows list them.
    std::vector<const CZR_NuboObject*> PageLayers()
    {
        std::vector<const CZR_NuboObject*> objects;
        const auto& children = Page().GetRoot()->GetChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            objects.push_back(it->get());
        return objects;
    }

    std::vector<std::u16string> RowNames()
    {
        std::vector<std::u16string> names;
        CZR_NuboPropertiesSectionUI4Layers* layers = window->GetLayersSection();
        if (!layers || !layers->GetListControl())
            return names;
        for (const LayerListRow& row : layers->GetListControl()->GetRows())
            names.emplace_back(row.object && row.object->GetName().GetText() ? row.object->GetName().GetText() : u"");
        return names;
    }

    fs::path home;
    int saves = 0;
    std::vector<std::unique_ptr<ScopedEnvironment>> environment;
    std::unique_ptr<CZR_NuboWorkspaceDialog> window;
};

} // namespace

// Union of two drawn boxes beside an imported group, then Undo, Redo, Undo: the project is the
// one saved before the Union, byte for byte, after Redo the one saved after it, and the group
// still moves as a whole.
TEST_F(WorkspaceHistoryTest, UndoOfUnionGivesBackTheProjectAndLeavesTheImportedGroupWhole)
{
    CZR_NuboObject* group = ImportGroup();
    ASSERT_TRUE(group);
    std::vector<CZR_NuboObject*> leaves;
    CollectLeaves(*group, leaves);
    ASSERT_GE(leaves.size(), 10u);
    CZR_NuboObject* a = AddBox(40, 400, 60);
    CZR_NuboObject* b = AddBox(70, 430, 60);
    CZR_NuboSelection& selection = Page().GetSelection();
    selection.DeselectAll();
    selection.Select(a, false);
    selection.Select(b, false);
    const std::string before = Saved();

    window->Union();
    ASSERT_EQ(Page().GetRoot()->GetChildCount(), 2u) << "the union replaces both boxes";
    const std::string after = Saved();
    ASSERT_NE(before, after);

    window->Undo();
    EXPECT_EQ(Saved(), before);
    window->Redo();
    EXPECT_EQ(Saved(), after);
    window->Undo();
    EXPECT_EQ(Saved(), before);

    // Moving the group by an inch moves every member by an inch.
    group = Page().GetRoot()->GetChild(0);
    leaves.clear();
    CollectLeaves(*group, leaves);
    std::vector<PathBox> was;
    for (CZR_NuboObject* leaf : leaves)
        was.push_back(leaf->GetCurveBox());
    double x = 0;
    double y = 0;
    group->GetPosition(x, y);
    // Undo put a new page in the old one's place: its selection is another.
    CZR_NuboSelection& now = Page().GetSelection();
    now.DeselectAll();
    now.Select(group, false);
    now.MoveTo(x + 1.0, y + 0.5);
    for (size_t i = 0; i < leaves.size(); ++i) {
        const PathBox now = leaves[i]->GetCurveBox();
        EXPECT_NEAR(now.minX - was[i].minX, 96.0, 1e-6) << "member " << i;
        EXPECT_NEAR(now.minY - was[i].minY, 48.0, 1e-6) << "member " << i;
    }
}

// The panels follow the document without a click on the canvas: the Document section is filled
// at start, and the layers rows list the page's own layers after an import, a command, an undo
// (which puts a new page in the old one's place) and a redo.
TEST_F(WorkspaceHistoryTest, ThePanelsShowTheDocumentAfterEveryStep)
{
    // A start with the last mat remembered in centimetres and turned on its side.
    window.reset();
    GetNuboPreferences().last_mat_units = 2;
    GetNuboPreferences().last_mat_orientation = true;
    window = std::make_unique<CZR_NuboWorkspaceDialog>();
    ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
    PumpMessagesUntilIdle();
    auto* document = static_cast<CZR_NuboPropertiesSectionUI4Document*>(
        window->GetPropertiesPanel()->GetSection(CZR_NuboPropSideBarUI::kDocument));
    ASSERT_TRUE(document && document->GetWindow());
    ASSERT_EQ(window->GetDocument()->GetUnits(), 2);
    EXPECT_EQ(document->GetUnitsList().GetSelection(nullptr), 2);
    EXPECT_EQ(document->GetOrientationList().GetSelection(nullptr), window->GetDocument()->GetOrientation() == 1 ? 1 : 0);
    EXPECT_GE(document->GetMatList().GetSelection(nullptr), 0);
    for (CZR_ControlEditBox* box : {static_cast<CZR_ControlEditBox*>(&document->GetSpacingBox()), &document->GetSubdivisionsBox()}) {
        WideStringBuffer text;
        box->GetText(text);
        EXPECT_FALSE(text.IsEmpty()) << "the grid boxes are filled";
    }

    ASSERT_TRUE(ImportGroup());
    EXPECT_EQ(RowObjects(), PageLayers()) << "after the import";
    CZR_NuboObject* a = AddBox(40, 400, 60);
    CZR_NuboObject* b = AddBox(70, 430, 60);
    EXPECT_EQ(RowObjects(), PageLayers()) << "after adding";
    const std::vector<std::u16string> beforeNames = RowNames();
    Page().GetSelection().DeselectAll();
    Page().GetSelection().Select(a, false);
    Page().GetSelection().Select(b, false);
    window->Union();
    EXPECT_EQ(RowObjects(), PageLayers()) << "after the union";
    EXPECT_EQ(RowObjects().size(), 2u);
    for (int round = 0; round < 2; ++round) {
        window->Undo();
        EXPECT_EQ(RowObjects(), PageLayers()) << "after undo";
        EXPECT_EQ(RowNames(), beforeNames);
        window->Redo();
        EXPECT_EQ(RowObjects(), PageLayers()) << "after redo";
    }
}

// Random sequences of commands on an imported group and drawn boxes, the project saved before and
// after every step: undo gives back the save from before the step and redo the save from after it,
// exactly, and a command that records no step leaves the project as it was. NUBO_UNDO_SEQUENCES
// asks for more sequences than the suite's 20.
TEST_F(WorkspaceHistoryTest, RandomCommandSequencesUndoAndRedoExactly)
{
    int sequences = 20;
    if (const char* asked = std::getenv("NUBO_UNDO_SEQUENCES"))
        sequences = std::max(1, std::atoi(asked));
    struct Command {
        const char* name;
        std::function<void(CZR_NuboWorkspaceDialog&)> run;
    };
    const std::vector<Command> commands = {
        {"Flip Horizontal", [](CZR_NuboWorkspaceDialog& w) { w.FlipHorizontal(); }},
        {"Flip Vertical", [](CZR_NuboWorkspaceDialog& w) { w.FlipVertical(); }},
        {"Bring to Front", [](CZR_NuboWorkspaceDialog& w) { w.BringToFront(); }},
        {"Send to Back", [](CZR_NuboWorkspaceDialog& w) { w.SendToBack(); }},
        {"Align Left", [](CZR_NuboWorkspaceDialog& w) { w.AlignLeft(); }},
        {"Align Top", [](CZR_NuboWorkspaceDialog& w) { w.AlignTop(); }},
        {"Group", [](CZR_NuboWorkspaceDialog& w) { w.Group(); }},
        {"Ungroup", [](CZR_NuboWorkspaceDialog& w) { w.Ungroup(); }},
        {"Union", [](CZR_NuboWorkspaceDialog& w) { w.Union(); }},
        {"Delete", [](CZR_NuboWorkspaceDialog& w) { w.DeleteSelection(); }},
        {"Cut", [](CZR_NuboWorkspaceDialog& w) { w.Cut(); }},
        {"Copy, Paste in Place", [](CZR_NuboWorkspaceDialog& w) { w.Copy(); w.PasteInPlace(); }},
        {"Send Backward", [](CZR_NuboWorkspaceDialog& w) { w.SendBackward(); }},
        {"Align Centers", [](CZR_NuboWorkspaceDialog& w) { w.AlignCenters(); }},
    };
    long steps = 0;
    for (int sequence = 0; sequence < sequences; ++sequence) {
        SCOPED_TRACE("sequence " + std::to_string(sequence));
        window.reset();
        window = std::make_unique<CZR_NuboWorkspaceDialog>();
        ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
        std::mt19937 random(static_cast<uint32_t>(1000 + sequence));
        ASSERT_TRUE(ImportGroup());
        AddBox(40, 400, 60);
        AddBox(70, 430, 60);
        AddBox(300, 500, 40);
        const int length = std::uniform_int_distribution<int>(5, 8)(random);
        std::string trail;
        for (int step = 0; step < length; ++step) {
            // A selection of some of the page's layers, then a command.
            CZR_NuboSelection& selection = Page().GetSelection();
            selection.DeselectAll();
            for (const auto& layer : Page().GetRoot()->GetChildren())
                if (random() % 2)
                    selection.Select(layer.get(), false);
            const Command& command = commands[random() % commands.size()];
            trail += std::string(trail.empty() ? "" : ", ") + command.name;
            SCOPED_TRACE(trail);
            CZR_UndoManager_Nubo* history = window->GetUndoManager();
            ASSERT_TRUE(history);
            auto last = [&]() { return history->GetAction(static_cast<size_t>(std::max(0, history->GetPosition() - 1))); };
            const CZR_UndoAction* lastBefore = history->GetPosition() > 0 ? last() : nullptr;
            const std::string before = Saved();
            command.run(*window);
            const std::string after = Saved();
            if (history->GetPosition() == 0 || last() == lastBefore) {
                // A command that finds nothing to do may still let go of the selection.
                static const std::regex selection("<selection>[^]*?</selection>|selected=\"(true|false)\"");
                EXPECT_EQ(std::regex_replace(after, selection, ""), std::regex_replace(before, selection, ""))
                    << "a change without a step";
                continue;
            }
            ++steps;
            window->Undo();
            ASSERT_EQ(Saved(), before) << "undo";
            window->Redo();
            ASSERT_EQ(Saved(), after) << "redo";
        }
    }
    RecordProperty("steps", static_cast<int>(steps));
    EXPECT_GT(steps, sequences);
}

} // namespace unity_WorkspaceHistoryTest
