// Picking a font for a selected text on the desktop, in the real main window with a fontconfig
// fixture of its own (Liberation and DejaVu), driven by xdotool: a name typed into the Text
// section's open font list, a space in it, shows the font Return then gives the text, as one
// step; Ctrl+Z gives the text its font back and the list on the screen names that font again;
// Escape after typing keeps the text's font; and typing into Text > Font chooses from that
// submenu. What the list shows on the screen is the list's own drawing.

#include "GtkTestSupport.h"
#include "WindowScreenCompare.h"

#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "canvas/options/NuboFontMenu.h"
#include "platform/fonts/FontMatch.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/window/Menu.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/support/TestSandbox.h"
#include "tests/text/FontTestSupport.h"
#include "text/NuboFont.h"
#include "text/NuboFontManager.h"
#include "text/NuboObjectGlyph.h"
#include "text/NuboObjectGroupText.h"
#include "ui/framework/Application.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"
#include "project/undo/NuboUndo.h"
#include "workspace/panels/NuboPropSideBarUI.h"
#include "workspace/panels/NuboPropertiesSectionUI4Text.h"
#include "workspace/panels/NuboPropertiesUI4.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace unity_FontPickDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;
constexpr UINT_PTR kStepTimer = 4408;

struct Step {
    const char* what;
    std::function<bool()> ready;
    std::function<void()> act;
};

std::vector<Step> g_steps;
size_t g_next = 0;

// The steps run from a timer, so they go on inside the menu's own loop.
void RunNextStep(HWND, UINT, UINT_PTR, DWORD)
{
    static bool running = false;
    if (running || g_next >= g_steps.size() || !g_steps[g_next].ready())
        return;
    running = true;
    g_steps[g_next++].act();
    running = false;
}

std::string Centre(LONG a, LONG b)
{
    return std::to_string((a + b) / 2);
}

// xdotool run while the program's own loop (its accelerators included) goes on, as it does while
// a user types.
void Drive(HWND window, const std::vector<std::string>& arguments)
{
    Child child;
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ASSERT_TRUE(StartChild(argv, child));
    RunProgramLoopUntil(window, [&] { return ChildEnded(child); }, kWaitMs);
    EXPECT_EQ(WaitChild(child, kWaitMs, false), 0);
    RunProgramLoopUntil(window, [] { return false; }, 300);
}

} // namespace

TEST(FontPickDesktop, TypeAheadInTheListAndTheMenuUndoAndEscape)
{
    NUBO_REQUIRE_DESKTOP();
    const fs::path dejavu = "/usr/share/fonts/truetype/dejavu";
    if (!fs::exists(LiberationSans()) || !fs::exists(dejavu / "DejaVuSans.ttf"))
        GTEST_SKIP() << "the Liberation and DejaVu fonts are not installed";
    const fs::path home = TestFolder();
    fs::create_directories(home / "config");
    fs::create_directories(home / "fonts");
    for (const char* file : {"LiberationSans-Regular.ttf", "LiberationSerif-Regular.ttf", "LiberationMono-Regular.ttf"})
        fs::copy_file(LiberationFont(file), home / "fonts" / file);
    for (const char* file : {"DejaVuSans.ttf", "DejaVuSansMono.ttf"})
        fs::copy_file(dejavu / file, home / "fonts" / file);
    std::ofstream(home / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << (home / "fonts").string()
                                       << "</dir><cachedir>" << (home / "cache").string()
                                       << "</cachedir></fontconfig>\n";
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    ScopedEnvironment fontConfig("FONTCONFIG_FILE", (home / "fonts.conf").c_str());
    ASSERT_TRUE(ReloadInstalledFonts());
    struct FontsBack {
        ~FontsBack() { ReloadInstalledFonts(); }
    } fontsBack;
    InstallWindowResourceProviders();
    GetNuboPreferences().ResetToDefaults();
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    struct CatalogueStop {
        ~CatalogueStop() { StopCutterCatalogue(); }
    } catalogueStop;

    CZR_NuboWorkspaceDialog w;
    ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
    HWND window = w.GetWindow();
    ASSERT_TRUE(w.ReloadFonts());
    CZR_NuboFontManager* fonts = GetActiveApplicationDocument() ? GetActiveApplicationDocument()->GetFontManager() : nullptr;
    ASSERT_TRUE(fonts);
    const int dejaVuSans = fonts->IndexOfName(u"DejaVu Sans", 0);
    ASSERT_GE(dejaVuSans, 0);

    // "ab" in DejaVu Sans, selected, the Text section in front.
    w.SetTextFont(fonts->GetFont(dejaVuSans, 0), 0, 0);
    w.GetDocument()->SetInsertionPoint(1.0, 2.0);
    for (char16_t c : std::u16string(u"ab"))
        ASSERT_TRUE(w.AddGlyph(c, 2));
    CZR_NuboObjectGroupText* text = AsText(w.GetDocument()->GetCurrentPage()->GetSelectedText());
    ASSERT_TRUE(text);
    w.SelectTool(0, false);
    CZR_NuboSelection& selection = w.GetDocument()->GetCurrentPage()->GetSelection();
    selection.DeselectAll();
    selection.Select(text, false, false);
    w.SetGlyphAttributes(&selection);
    w.UpdatePropertySections();
    w.GetPropertiesSideBar()->ActivateEntry(CZR_NuboPropSideBarUI::kText);
    auto* section = dynamic_cast<CZR_NuboPropertiesSectionUI4Text*>(
        w.GetPropertiesPanel()->GetSection(CZR_NuboPropSideBarUI::kText));
    ASSERT_TRUE(section && section->FontList());
    HWND list = section->FontList();

    SetWindowPos(window, nullptr, 0, 0, 1200, 800, SWP_NOZORDER);
    ShowWindow(window, SW_SHOWNORMAL);
    PumpFor(800);
    std::string id;
    ASSERT_EQ(RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Nubovant: Untitled$"}, kWaitMs, &id),
              0);
    id = id.substr(0, id.find('\n'));
    ASSERT_EQ(RunChild({"xdotool", "windowfocus", "--sync", id}, kWaitMs), 0);
    PumpFor(300);
    ASSERT_TRUE(IsWindowVisible(list));

    auto faces = [&] {
        std::vector<std::u16string> out;
        for (long i = 0; i < text->GetGlyphCount(); ++i)
            out.emplace_back(text->GlyphAtIndex(i)->font.GetFaceName().GetText());
        return out;
    };
    auto both = [](const std::u16string& face) { return std::vector<std::u16string>{face, face}; };
    // The row the list shows as its choice.
    auto shown = [&] {
        const LRESULT row = SendMessageW(list, CB_GETCURSEL, 0, 0);
        char16_t name[256] = {};
        if (row < 0 || SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(row), 0) >= 255)
            return std::u16string();
        SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(name));
        return std::u16string(name);
    };
    auto onScreen = [&] {
        PumpFor(400);
        const WindowPixels pixels = CompareWindowWithScreen(list);
        return pixels.compared > 0 && pixels.differing == 0;
    };
    CZR_UndoManager_Nubo* history = w.GetUndoManager();
    ASSERT_TRUE(history);
    RECT box{};
    ::GetWindowRect(list, &box);
    const std::vector<std::string> openList = {"mousemove", Centre(box.left, box.right), Centre(box.top, box.bottom),
                                               "click", "1", "sleep", "0.6"};
    ASSERT_EQ(faces(), both(u"DejaVu Sans"));
    ASSERT_EQ(shown(), u"DejaVu Sans");

    // "liberation se" and Return: the row shown is the font the text takes, in one step.
    const int start = history->GetPosition();
    {
        std::vector<std::string> keys = openList;
        keys.insert(keys.end(), {"type", "--delay", "60", "liberation se"});
        Drive(window, keys);
    }
    PumpFor(300);
    EXPECT_EQ(shown(), u"Liberation Serif") << "the row found while typing";
    EXPECT_EQ(faces(), both(u"DejaVu Sans")) << "nothing is chosen before Return";
    Drive(window, {"key", "Return"});
    EXPECT_TRUE(PumpUntil([&] { return faces() == both(u"Liberation Serif"); }, kWaitMs));
    EXPECT_EQ(history->GetPosition(), start + 1) << "one Select font step";
    EXPECT_EQ(shown(), u"Liberation Serif");
    EXPECT_TRUE(onScreen());

    // Ctrl+Z on the page: the text and the list on the screen are back to DejaVu Sans.
    {
        RECT canvas{};
        ::GetWindowRect(w.GetCanvas()->GetWindowHandle(), &canvas);
        Drive(window, {"mousemove", std::to_string(canvas.right - 40), std::to_string(canvas.bottom - 40), "key", "ctrl+z"});
    }
    EXPECT_TRUE(PumpUntil([&] { return faces() == both(u"DejaVu Sans"); }, kWaitMs));
    EXPECT_TRUE(PumpUntil([&] { return shown() == u"DejaVu Sans"; }, kWaitMs)) << "the section names the font again";
    EXPECT_TRUE(onScreen());
    EXPECT_EQ(history->GetPosition(), start);

    // "liberation m" and Escape: the text keeps its font, the list shows it, no step.
    {
        std::vector<std::string> keys = openList;
        keys.insert(keys.end(), {"type", "--delay", "60", "liberation m"});
        Drive(window, keys);
    }
    PumpFor(300);
    EXPECT_EQ(shown(), u"Liberation Mono");
    Drive(window, {"key", "Escape"});
    PumpFor(600);
    EXPECT_EQ(faces(), both(u"DejaVu Sans"));
    EXPECT_EQ(shown(), u"DejaVu Sans");
    EXPECT_EQ(history->GetPosition(), start);
    EXPECT_TRUE(onScreen());

    // Text > Font: "liberation sa" typed into the submenu and Return choose Liberation Sans.
    HMENU fontsMenu = w.GetFontMenu().GetMenu();
    HMENU bar = GetMenu(window);
    HMENU textMenu = nullptr;
    int textAt = -1, fontAt = -1;
    for (int i = 0; i < GetMenuItemCount(bar) && textAt < 0; ++i)
        if (HMENU sub = GetSubMenu(bar, i))
            for (int j = 0; j < GetMenuItemCount(sub); ++j)
                if (GetSubMenu(sub, j) == fontsMenu) {
                    textMenu = sub;
                    textAt = i;
                    fontAt = j;
                }
    ASSERT_GE(textAt, 0);
    RECT textItem{};
    ASSERT_TRUE(GetMenuItemRect(window, bar, static_cast<UINT>(textAt), &textItem));
    auto clickAt = [](const RECT& r) {
        EXPECT_EQ(RunChild({"xdotool", "mousemove", Centre(r.left, r.right), Centre(r.top, r.bottom), "click", "1"},
                           kWaitMs),
                  0);
    };
    g_next = 0;
    g_steps = {
        {"the Text menu", [] { return true; }, [&] { clickAt(textItem); }},
        {"the Font item",
         [&] {
             RECT r{};
             return GetTrackedMenuWindow() && GetMenuItemRect(nullptr, textMenu, static_cast<UINT>(fontAt), &r);
         },
         [&] {
             RECT r{};
             GetMenuItemRect(nullptr, textMenu, static_cast<UINT>(fontAt), &r);
             clickAt(r);
         }},
        {"the font rows",
         [&] {
             RECT r{};
             return GetMenuItemRect(nullptr, fontsMenu, 0, &r) != FALSE;
         },
         [&] {
             EXPECT_EQ(RunChild({"xdotool", "sleep", "0.4", "type", "--delay", "60", "liberation sa"}, kWaitMs), 0);
             EXPECT_EQ(RunChild({"xdotool", "key", "Return"}, kWaitMs), 0);
         }},
    };
    SetTimer(window, kStepTimer, 100, RunNextStep);
    EXPECT_TRUE(PumpUntil([&] { return g_next == g_steps.size() && !GetTrackedMenuWindow(); }, 60000))
        << "waiting for " << (g_next < g_steps.size() ? g_steps[g_next].what : "the menu to close");
    KillTimer(window, kStepTimer);
    EXPECT_TRUE(PumpUntil([&] { return faces() == both(u"Liberation Sans"); }, kWaitMs)) << "the menu's type-ahead";
    EXPECT_EQ(history->GetPosition(), start + 1);
    EXPECT_TRUE(PumpUntil([&] { return shown() == u"Liberation Sans"; }, kWaitMs));
    EXPECT_TRUE(onScreen());
    DestroyWindow(window);
    PumpFor(200);
}

} // namespace unity_FontPickDesktopTest
