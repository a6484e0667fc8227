// The main window as a new user first meets it, headless: Text > Font lists the installed faces
// at a height a menu can show, the text section names the face new text is drawn in, the canvas
// draws its picture at once after a size change, the built-in layouts keep the window on the
// screen with a check mark on the current one, the keys the menus show (and the usual others)
// do what they say, and dialogs open centred over the main window.

#include "canvas/NuboControlMatUI.h"
#include "canvas/options/NuboFontMenu.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "platform/fonts/FontMatch.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "core/WideStringBuffer.h"
#include "platform/window/Menu.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/ui/UiTestSupport.h"
#include "text/NuboFontManager.h"
#include "text/NuboGlyphAttr.h"
#include "workspace/panels/NuboPropSideBarUI.h"
#include "workspace/panels/NuboPropertiesSectionUI4Text.h"
#include "workspace/panels/NuboPropertiesUI4.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace unity_WorkspaceFirstUseTest {

using namespace uitest;
namespace fs = std::filesystem;

namespace {

class WorkspaceFirstUseTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        home = TestFolder();
        fs::create_directories(home / "config");
        environment.push_back(std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", (home / "config").c_str()));
        environment.push_back(std::make_unique<ScopedEnvironment>("XDG_DATA_HOME", (home / "data").c_str()));
        GetNuboPreferences().ResetToDefaults();
        if (!CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup))
            StartCutterCatalogue(PathOf(home / "plugins"));
        window = std::make_unique<CZR_NuboWorkspaceDialog>();
        ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
        ShowWindow(window->GetWindow(), SW_SHOW);
        PumpMessagesUntilIdle();
    }

    void TearDown() override
    {
        window.reset();
        StopCutterCatalogue();
        MSG message;
        PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        UiTest::TearDown();
    }

    fs::path home;
    std::vector<std::unique_ptr<ScopedEnvironment>> environment;
    std::unique_ptr<CZR_NuboWorkspaceDialog> window;
};

} // namespace

// The canvas's pixels, row by row.
std::vector<COLORREF> CanvasPixels(HWND canvas, int step)
{
    UpdateWindow(canvas);
    RECT client{};
    GetClientRect(canvas, &client);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < client.bottom; y += step)
        for (int x = 0; x < client.right; x += step) {
            COLORREF c = CLR_INVALID;
            GetWindowPixel(canvas, x, y, &c);
            pixels.push_back(c);
        }
    return pixels;
}

std::u16string MenuText(HMENU menu, UINT id)
{
    char16_t text[320] = {};
    GetMenuStringW(menu, id, text, 320, MF_BYCOMMAND);
    return text;
}

std::string FileOfFace(const std::u16string& face)
{
    std::string path;
    if (!MatchInstalledFontFile(WideStringBuffer(face.c_str()).ToUtf8String(), false, false, path))
        return {};
    return path;
}

TEST_F(WorkspaceFirstUseTest, TextFontListsTheInstalledFacesAndTheTextSectionNamesTheFaceDrawn)
{
    CZR_NuboApplicationDocument* holder = GetActiveApplicationDocument();
    CZR_NuboFontManager* manager = holder ? holder->GetFontManager() : nullptr;
    ASSERT_TRUE(manager);
    const NuboFontList& installed = manager->availableFonts;
    if (installed.empty())
        GTEST_SKIP() << "no fonts installed";
    HMENU fonts = window->GetFontMenu().GetMenu();
    ASSERT_TRUE(fonts);
    ASSERT_EQ(GetMenuItemCount(fonts), static_cast<int>(installed.size())) << "Text > Font lists every installed face";
    for (size_t i = 0; i < installed.size(); i += std::max<size_t>(1, installed.size() / 7)) {
        SCOPED_TRACE(i);
        EXPECT_EQ(GetMenuItemID(fonts, static_cast<int>(i)), 7000u + i);
        EXPECT_EQ(MenuText(fonts, 7000u + static_cast<UINT>(i)), std::u16string(installed[i]->GetFaceName().GetText()));
    }
    // Each row is measured at a height a menu can show.
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_MENU;
    measure.itemID = 7000;
    SendMessageW(window->GetWindow(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
    EXPECT_EQ(measure.itemHeight, 20u);
    EXPECT_EQ(measure.itemWidth, 300u);

    // The face the text section names is the face new text is drawn in: both come from one file.
    auto* text = static_cast<CZR_NuboPropertiesSectionUI4Text*>(
        window->GetPropertiesPanel()->GetSection(CZR_NuboPropSideBarUI::kText));
    ASSERT_TRUE(text && text->FontList());
    text->Refresh();
    const LRESULT row = SendMessageW(text->FontList(), CB_GETCURSEL, 0, 0);
    ASSERT_GE(row, 0);
    char16_t named[256] = {};
    SendMessageW(text->FontList(), CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(named));
    const std::u16string current = CurrentGlyphAttr().font.GetFaceName().GetText();
    const std::string drawn = FileOfFace(current);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(FileOfFace(named), drawn) << "the section names " << WideStringBuffer(named).ToUtf8String()
                                        << " for text in " << WideStringBuffer(current.c_str()).ToUtf8String();
}

TEST_F(WorkspaceFirstUseTest, TheCanvasDrawsItsWholePictureAtOnceAfterASizeChange)
{
    CZR_NuboControlMatUI* canvas = window->GetCanvas();
    ASSERT_TRUE(canvas);
    HWND canvasWindow = canvas->GetWindow();
    struct Case {
        const char* name;
        int width, height;
    };
    for (const Case& c : {Case{"larger", 1180, 860}, Case{"smaller", 820, 610}, Case{"larger again", 1240, 900}}) {
        SCOPED_TRACE(c.name);
        SetWindowPos(window->GetWindow(), nullptr, 0, 0, c.width, c.height, SWP_NOMOVE | SWP_NOZORDER);
        PumpMessagesUntilIdle();
        const std::vector<COLORREF> shown = CanvasPixels(canvasWindow, 7);
        ASSERT_FALSE(shown.empty());
        // What a full redraw (Ctrl+F used to be the way to get one) puts there.
        canvas->Redraw(0);
        PumpMessagesUntilIdle();
        EXPECT_EQ(shown, CanvasPixels(canvasWindow, 7)) << "the canvas waited for a redraw after the size change";
        const size_t white = std::count(shown.begin(), shown.end(), RGB(255, 255, 255));
        EXPECT_LT(white, shown.size() * 9 / 10) << "blank";
    }
}

TEST_F(WorkspaceFirstUseTest, TheBuiltInLayoutsFillTheWorkAreaAndCarryTheCheckMark)
{
    headless->SetScreenSize(SIZE{1920, 1040});
    HMENU menu = GetMenu(window->GetWindow());
    DialogMessage none;
    struct Case {
        UINT command;
        UINT other;
    };
    for (const Case& c : {Case{32896, 32897}, Case{32897, 32896}}) {
        SCOPED_TRACE(c.command);
        window->OnCommand(static_cast<int>(c.command), none);
        PumpMessagesUntilIdle();
        RECT placed{};
        GetWindowRect(window->GetWindow(), &placed);
        EXPECT_EQ(placed.left, 0);
        EXPECT_EQ(placed.top, 0);
        EXPECT_EQ(placed.right, 1920);
        EXPECT_EQ(placed.bottom, 1040);
        EXPECT_TRUE(GetMenuState(menu, c.command, MF_BYCOMMAND) & MF_CHECKED);
        EXPECT_FALSE(GetMenuState(menu, c.other, MF_BYCOMMAND) & MF_CHECKED);
    }
}

TEST_F(WorkspaceFirstUseTest, CtrlAndTheWheelZoomWhereThePlainWheelScrolls)
{
    CZR_NuboControlMatUI* canvas = window->GetCanvas();
    CZR_NuboDocument* document = window->GetDocument();
    ASSERT_TRUE(canvas && document);
    SetWindowPos(window->GetWindow(), nullptr, 0, 0, 1000, 760, SWP_NOMOVE | SWP_NOZORDER);
    window->ZoomAt(1.5, 0, 0);
    PumpMessagesUntilIdle();
    RECT client{};
    GetClientRect(canvas->GetWindow(), &client);
    const POINT centre{client.right / 2, client.bottom / 2};
    int x = 0, y = 0;
    window->GetScrollPosition(x, y);
    const double zoom = document->GetMatZoom();

    headless->SetKeyState(VK_CONTROL, true);
    headless->Wheel(canvas->GetWindow(), centre, WHEEL_DELTA);
    PumpMessagesUntilIdle();
    EXPECT_GT(document->GetMatZoom(), zoom) << "Ctrl + wheel up zooms in";
    const double zoomedIn = document->GetMatZoom();
    headless->Wheel(canvas->GetWindow(), centre, -WHEEL_DELTA);
    PumpMessagesUntilIdle();
    EXPECT_LT(document->GetMatZoom(), zoomedIn) << "and down zooms out";
    headless->SetKeyState(VK_CONTROL, false);

    const double before = document->GetMatZoom();
    window->GetScrollPosition(x, y);
    headless->Wheel(canvas->GetWindow(), centre, -WHEEL_DELTA);
    PumpMessagesUntilIdle();
    int x2 = 0, y2 = 0;
    window->GetScrollPosition(x2, y2);
    EXPECT_EQ(document->GetMatZoom(), before) << "the plain wheel does not zoom";
    EXPECT_GT(y2, y) << "it scrolls";
}

TEST_F(WorkspaceFirstUseTest, UndoAndRedoShowTheirShortcutsWithTheStepsLabel)
{
    HMENU menu = GetMenu(window->GetWindow());
    EXPECT_EQ(MenuText(menu, 57643), u"Undo\tCtrl+Z");
    EXPECT_EQ(MenuText(menu, 57644), u"Redo\tCtrl+Shift+Z");
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->OwnPathList().AddRectangle(ShapeRect{0, 0, 96, 96});
    ASSERT_TRUE(window->AddObjectToPage(std::move(shape), 0, 0, 0));
    DialogMessage none;
    window->OnCommand(32828, none); // Select All
    window->OnCommand(57635, none); // Cut
    PumpMessagesUntilIdle();
    EXPECT_EQ(MenuText(menu, 57643), u"Undo (Cut)\tCtrl+Z");
    window->OnCommand(57643, none);
    PumpMessagesUntilIdle();
    EXPECT_EQ(MenuText(menu, 57643), u"Undo (Add shape)\tCtrl+Z");
    EXPECT_EQ(MenuText(menu, 57644), u"Redo (Cut)\tCtrl+Shift+Z");
    window->OnCommand(57644, none);
    PumpMessagesUntilIdle();
    EXPECT_EQ(MenuText(menu, 57644), u"Redo\tCtrl+Shift+Z");
}

TEST_F(WorkspaceFirstUseTest, DialogsOpenCentredOverTheMainWindow)
{
    headless->SetScreenSize(SIZE{1920, 1080});
    struct Case {
        const char* name;
        RECT main;
    };
    for (const Case& c : {Case{"in the middle", RECT{300, 200, 1300, 900}}, Case{"at the right", RECT{1100, 100, 1900, 700}},
                          Case{"half off the screen", RECT{1500, 700, 2500, 1400}}}) {
        SCOPED_TRACE(c.name);
        SetWindowPos(window->GetWindow(), nullptr, c.main.left, c.main.top, c.main.right - c.main.left,
                     c.main.bottom - c.main.top, SWP_NOZORDER);
        PumpMessagesUntilIdle();
        RECT shown{};
        bool ran = false;
        headless->ScriptDialog(299, [&](HWND dialog) {
            ran = true;
            GetWindowRect(dialog, &shown);
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        DialogMessage none;
        window->OnCommand(32937, none); // Window > Workspace > Save Workspace...
        PumpMessagesUntilIdle();
        ASSERT_TRUE(ran);
        const int width = shown.right - shown.left;
        const int height = shown.bottom - shown.top;
        ASSERT_GT(width, 50);
        int x = (c.main.left + c.main.right - width) / 2;
        int y = (c.main.top + c.main.bottom - height) / 2;
        x = std::clamp(x, 0, 1920 - width);
        y = std::clamp(y, 0, 1080 - height);
        EXPECT_NEAR(shown.left, x, 1);
        EXPECT_NEAR(shown.top, y, 1);
    }
}

} // namespace unity_WorkspaceFirstUseTest
