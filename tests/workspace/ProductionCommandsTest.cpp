// Tiling, Weeding and Rhinestones run from the main window's commands: what each leaves on the
// page, in the history and in the save question, after OK and after Cancel.

#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboRhinestoneLibrary.h"
#include "document/NuboSelection.h"
#include "document/NuboTileLayout.h"
#include "geometry/path/NuboPathList.h"
#include "platform/registry/RegistryStore.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "project/undo/NuboUndo.h"
#include "tests/ui/UiTestSupport.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace unity_ProductionCommandsTest {

using namespace uitest;
namespace fs = std::filesystem;

namespace {

constexpr int kTilingCommand = 33419;
constexpr int kWeedingCommand = 33328;
constexpr int kRhinestonesCommand = 33131;

// The fixture opens the workspace window on a settings folder of its own and puts one selected
// rectangle on the page, so a command has something to work on. The tests answer the dialog
// through Run, then read the page, the undo label or the modified flag.
class ProductionCommandsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        home = TestFolder();
        fs::create_directories(home / "config");
        // These variables must stand before ResetDefault and before the window is made, so that
        // the settings are opened under home. The vector keeps them in force until the fixture
        // itself goes.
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
        PumpMessagesUntilIdle();
        ASSERT_TRUE(window->GetDocument());
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        // At 96 units to the inch this is a rectangle of 4 x 2 inches, one inch in from the left
        // and the top: (480 - 96) / 96 = 4 and (288 - 96) / 96 = 2.
        shape->OwnPathList().AddRectangle(ShapeRect{96, 96, 480, 288});
        shape->UpdateBounds();
        design = shape.get();
        // AddObject takes a reference to a pointer of the base type, so shape cannot be handed
        // over directly. The move leaves shape null, which is why design was read from it
        // beforehand.
        std::unique_ptr<CZR_NuboObject> object = std::move(shape);
        ASSERT_TRUE(Page().AddObject(object, 0, nullptr)); // as if it came with the project
        Page().GetSelection().DeselectAll();
        Page().GetSelection().Select(design, false);
    }

    void TearDown() override
    {
        // The window is destroyed while the catalogue and the settings store it worked with are
        // still there.
        window.reset();
        StopCutterCatalogue();
        nubo::reg::Store::ResetDefault();
        MSG message;
        // A WM_QUIT left in the queue would end the message loop of the next test at once, so it
        // is taken out here.
        PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        UiTest::TearDown();
    }

    CZR_NuboPage& Page() { return *window->GetDocument()->GetCurrentPage(); }
    std::u16string UndoLabel()
    {
        CZR_UndoManager_Nubo* manager = window->GetUndoManager();
        WideStringBuffer label = manager ? manager->GetUndoLabel() : WideStringBuffer();
        return label.GetText() ? std::u16string(label.GetText()) : std::u16string();
    }
    void Run(int command, unsigned dialogTemplate, int button)
    {
        // The answer is scripted before the command is sent, because the dialog opens and closes
        // inside OnCommand: nothing after that call could still press the button.
        headless->ScriptDialog(dialogTemplate, [button](HWND dialog) { SendMessageW(dialog, WM_COMMAND, button, 0); });
        DialogMessage none;
        EXPECT_TRUE(window->OnCommand(command, none)) << command;
    }

    fs::path home;
    std::vector<std::unique_ptr<ScopedEnvironment>> environment;
    std::unique_ptr<CZR_NuboWorkspaceDialog> window;
    CZR_NuboObject* design = nullptr;
};

} // namespace

TEST_F(ProductionCommandsTest, TilingOkIsAnEditAndCancelIsNone)
{
    Page().GetTileLayout().Reset();
    ASSERT_FALSE(window->IsDocumentModified());
    Run(kTilingCommand, 648, IDCANCEL);
    EXPECT_EQ(Page().GetTileLayout().GetTileCount(), 0u);
    EXPECT_FALSE(window->IsDocumentModified()) << "Cancel is no edit";
    Run(kTilingCommand, 648, IDOK);
    EXPECT_EQ(Page().GetTileLayout().GetTileCount(), 1u) << "one tile over the design";
    EXPECT_TRUE(window->IsDocumentModified()) << "OK is an edit: the save question asks";
}

TEST_F(ProductionCommandsTest, WeedingOkAddsOneGreyShapeAndCancelNothing)
{
    const std::u16string before = UndoLabel();
    Run(kWeedingCommand, 475, IDCANCEL);
    EXPECT_EQ(Page().GetRoot()->GetChildCount(), 1u);
    EXPECT_EQ(UndoLabel(), before);
    Run(kWeedingCommand, 475, IDOK);
    ASSERT_EQ(Page().GetRoot()->GetChildCount(), 2u);
    const CZR_NuboObject* weed = Page().GetRoot()->GetChildren()[1].get();
    EXPECT_EQ(weed->GetName().ToWString(), u"<Weeding>");
    // Black is not the expected grey, so a call that leaves stroke unwritten fails the comparison
    // too.
    COLORREF stroke = 0;
    weed->GetStrokeColor(stroke);
    EXPECT_EQ(stroke, RGB(136, 136, 136));
    // Undo takes the shape away; the weeding step before it brings back the page as it was.
    ASSERT_TRUE(window->Undo());
    EXPECT_EQ(Page().GetRoot()->GetChildCount(), 1u);
}

TEST_F(ProductionCommandsTest, RhinestonesOkIsOneStepAndCancelChangesNothing)
{
    // The library is static and outlives a test. Freeing it here and again at the end keeps the
    // set made below the single user set, and keeps it from later tests; set must not be used
    // after that.
    CZR_NuboRhinestoneLibrary::FreeRhinestoneSets();
    CZR_NuboRhinestoneSet* set = CZR_NuboRhinestoneLibrary::CreateUserRhinestoneSet();
    auto stone = std::make_unique<CZR_NuboRhinestoneStone>();
    stone->object = std::make_unique<CZR_NuboObjectShape>();
    set->stones.push_back(std::move(stone));
    const std::u16string before = UndoLabel();
    // Run sends one button, but here Preview must come before Cancel in the same dialog: settings
    // that the preview puts on the design have to be gone again once it closes.
    headless->ScriptDialog(388, [](HWND dialog) {
        SendMessageW(dialog, WM_COMMAND, 1330, 0); // Preview
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    DialogMessage none;
    EXPECT_TRUE(window->OnCommand(kRhinestonesCommand, none));
    EXPECT_EQ(design->GetRhinestoneSettings(), nullptr);
    EXPECT_EQ(UndoLabel(), before);
    Run(kRhinestonesCommand, 388, IDOK);
    EXPECT_NE(design->GetRhinestoneSettings(), nullptr);
    EXPECT_EQ(UndoLabel(), u"Rhinestones");
    CZR_NuboRhinestoneLibrary::FreeRhinestoneSets();
}

} // namespace unity_ProductionCommandsTest
