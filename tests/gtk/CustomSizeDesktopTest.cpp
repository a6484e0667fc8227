// The custom mat and material size dialogs on the desktop, reached and filled in as a user
// would with xdotool: View > Mat Size > Custom... through the menus, a size typed and saved as a
// named preset, which then shows in the Mat Size menu; the material dialog keeps itself open on
// a size it refuses and takes the next. The preset list on the screen is the list's own picture.

#include "GtkTestSupport.h"

#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/MatPreset.h"
#include "document/NuboDocument.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/window/Dialog.h"
#include "platform/window/Menu.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/support/TestSandbox.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace unity_CustomSizeDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;
// Names the timer in both the SetTimer and the KillTimer calls, so they must use the same value.
constexpr UINT_PTR kStepTimer = 4405;
constexpr int kCustomMat = 33200;
constexpr int kCustomMaterial = 33237;
constexpr int kPresetList = 1600;

// What the user does next, once what it needs is on the screen. The steps run from a timer, so
// they go on inside the menus' and the dialogs' own loops.
struct Step {
    // Used in the failure message while the step has not started.
    const char* what;
    // Asked on every tick until true, so it may run many times. It may also store what act needs,
    // as the dialog steps do with the window handle.
    std::function<bool()> ready;
    std::function<void()> act;
};

// Global because a timer callback receives no context. The steps capture a test's locals by
// reference, so the list must not run after those are gone, and g_next must go back to 0 with each
// new list.
std::vector<Step> g_steps;
size_t g_next = 0;

// Runs at most one step per tick. An act that pumps messages lets the timer fire inside it;
// without the running flag the next step would start halfway through this one.
void RunNextStep(HWND, UINT, UINT_PTR, DWORD)
{
    static bool running = false;
    if (running || g_next >= g_steps.size() || !g_steps[g_next].ready())
        return;
    running = true;
    // g_next moves on before act is called, so it equals the number of steps while the last act is
    // still at work. Whoever waits for the end must also check the result of that act.
    g_steps[g_next++].act();
    running = false;
}

// Gives "nothing" once the last step has started, so that word in a failure means a dialog stayed
// open rather than a step not being reached.
const char* Waiting()
{
    return g_next < g_steps.size() ? g_steps[g_next].what : "nothing";
}

std::string Text(long value)
{
    return std::to_string(value);
}

void Xdotool(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "xdotool");
    // After the insertion, index 1 is the first xdotool command, such as mousemove, so the caller
    // must pass at least one argument.
    EXPECT_EQ(RunChild(arguments, kWaitMs), 0) << arguments[1];
}

void ClickAt(const RECT& r, int fromLeft = -1)
{
    // A negative fromLeft means the centre. For a rectangle from 100 to 200, the default gives x =
    // 150 and fromLeft 8 gives 108; y is the middle either way.
    const long x = fromLeft < 0 ? (r.left + r.right) / 2 : r.left + fromLeft;
    Xdotool({"mousemove", Text(x), Text((r.top + r.bottom) / 2), "click", "1"});
}

void ClickItem(HWND dialog, int id, int fromLeft = -1)
{
    RECT r{};
    // Screen coordinates, which is what xdotool's mousemove takes.
    GetWindowRect(GetDlgItem(dialog, id), &r);
    ClickAt(r, fromLeft);
}

// Clicks into an edit (clear of its spin arrows) and types over what it holds.
void TypeInto(HWND dialog, int id, const std::string& text)
{
    ClickItem(dialog, id, 8);
    // End then shift+Home selects the whole line, so the typed text replaces it instead of being
    // added to it. type takes the rest of the arguments as text, so it has to come last.
    Xdotool({"key", "End", "shift+Home", "type", text});
}

std::u16string ItemText(HWND dialog, int id)
{
    char16_t text[128] = {};
    GetDlgItemTextW(dialog, id, text, 128);
    return text;
}

HWND ShownDialog(const char16_t* caption)
{
    HWND dialog = FindWindowW(nullptr, caption);
    // Null for a missing window and for a hidden one, so the same call serves to wait for a dialog
    // to open and to close.
    return dialog && IsWindowVisible(dialog) ? dialog : nullptr;
}

// The position in menu of the item with the id, or of the sub-menu that holds it (-1: neither).
int PositionOf(HMENU menu, UINT id, HMENU* holder = nullptr)
{
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (GetMenuItemID(menu, i) == id)
            return i;
        HMENU sub = GetSubMenu(menu, i);
        // The position returned is that of the sub-menu at this level, however deep the item lies,
        // and holder gets that sub-menu. To go one level deeper, call again with holder: the bar
        // gives View, then View gives Mat Size. holder is left untouched when the item is directly
        // in menu.
        if (sub && PositionOf(sub, id) >= 0) {
            if (holder)
                *holder = sub;
            return i;
        }
    }
    return -1;
}

std::vector<std::u16string> ItemTexts(HMENU menu)
{
    std::vector<std::u16string> texts;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char16_t text[256] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
        texts.push_back(text);
    }
    return texts;
}

// All zero when the screen cannot be captured, so differing == 0 means something only together
// with a large compared.
struct ListPixels {
    int compared = 0;
    int differing = 0;
    int dark = 0; // text of the header and the rows
};

// The list's own pixels beside the screen's at the same place.
ListPixels CompareListWithScreen(HWND list)
{
    ListPixels result;
    ScreenImage shot;
    if (!CaptureScreen(shot))
        return result;
    RECT client{};
    GetClientRect(list, &client);
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x) {
            POINT p{x, y};
            ClientToScreen(list, &p);
            COLORREF own = CLR_INVALID;
            // Points off the screen or unreadable in the list are left out of compared as well as
            // of differing.
            if (p.x < 0 || p.y < 0 || p.x >= shot.width || p.y >= shot.height || !GetWindowPixel(list, x, y, &own))
                continue;
            ++result.compared;
            const uint32_t screen = shot.At(p.x, p.y);
            // The screen value has red in its high byte and COLORREF has it in the low one:
            // 0x0A78C8 becomes RGB(10, 120, 200) before the comparison.
            if (RGB((screen >> 16) & 0xFF, (screen >> 8) & 0xFF, screen & 0xFF) != own)
                ++result.differing;
            // Counted from the list's own picture, so a blank list that matches a blank screen is
            // still noticed.
            if (GetRValue(own) < 80 && GetGValue(own) < 80 && GetBValue(own) < 80)
                ++result.dark;
        }
    return result;
}

} // namespace

TEST(CustomSizeDesktop, MatPresetThroughTheMenusAndMaterialRefusedThenTaken)
{
    NUBO_REQUIRE_DESKTOP();
    const fs::path home = TestFolder();
    fs::create_directories(home / "config");
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    InstallWindowResourceProviders();
    GetNuboPreferences().ResetToDefaults();
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    {
        // The inner block destroys the window object before the preset groups are cleared and the
        // catalogue is stopped.
        CZR_NuboWorkspaceDialog w;
        ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
        HWND window = w.GetWindow();
        CZR_NuboDocument* document = w.GetDocument();
        ASSERT_TRUE(document);
        // One preset already there, so the dialog's list has a row to show.
        CZR_NuboMatPresetGroup* group = GetCustomMatGroup();
        if (!group)
            group = CreateCustomMatGroup();
        ASSERT_TRUE(group);
        // Starts from an empty group, so that one preset here and one saved through the dialog
        // make the two expected later.
        group->Clear();
        auto small = std::make_unique<CZR_NuboMatPreset>();
        small->name = WideStringBuffer(u"Small");
        small->unit = kMatPresetCentimetres;
        small->width = small->height = 8000;
        group->Add(std::move(small));
        w.RebuildMatSizeMenu();
        // Sizes are in thousandths of an inch. 12000 differs from both 10000 and 20000, so neither
        // expected size can be left over from the start.
        w.SetMatSize(12000, 12000);
        SetWindowPos(window, nullptr, 0, 0, 800, 600, SWP_NOZORDER);
        ShowWindow(window, SW_SHOWNORMAL);
        PumpFor(1000);
        std::string id;
        ASSERT_EQ(
            RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Nubovant: Untitled$"}, kWaitMs, &id),
            0);
        // The search prints one id per line; the first is kept.
        id = id.substr(0, id.find('\n'));
        ASSERT_EQ(RunChild({"xdotool", "windowfocus", "--sync", id}, kWaitMs), 0);

        // Where View > Mat Size > Custom... sits.
        HMENU bar = GetMenu(window);
        HMENU view = nullptr;
        const int viewAt = PositionOf(bar, kCustomMat, &view);
        HMENU matMenu = nullptr;
        const int matAt = view ? PositionOf(view, kCustomMat, &matMenu) : -1;
        ASSERT_GE(viewAt, 0);
        ASSERT_GE(matAt, 0);
        ASSERT_TRUE(matMenu);
        char16_t viewText[32] = {};
        GetMenuStringW(bar, static_cast<UINT>(viewAt), viewText, 32, MF_BYPOSITION);
        ASSERT_EQ(std::u16string(viewText), u"&View");
        RECT viewItem{};
        // The bar item can be measured now; the popup items are measured in their steps, once
        // their menus are up.
        ASSERT_TRUE(GetMenuItemRect(window, bar, static_cast<UINT>(viewAt), &viewItem));

        HWND dialog = nullptr;
        ListPixels listPixels;
        std::u16string shownList;
        g_next = 0;
        g_steps = {
            {"the View menu", [] { return true; }, [&] { ClickAt(viewItem); }},
            {"the Mat Size item",
             [&] {
                 RECT r{};
                 // A null window asks for the item's place in an open popup instead of in a
                 // window's menu bar.
                 return GetTrackedMenuWindow() && GetMenuItemRect(nullptr, view, static_cast<UINT>(matAt), &r);
             },
             [&] {
                 RECT r{};
                 GetMenuItemRect(nullptr, view, static_cast<UINT>(matAt), &r);
                 ClickAt(r);
             }},
            {"the Custom... item",
             [&] {
                 RECT r{};
                 return GetMenuItemRect(nullptr, matMenu, static_cast<UINT>(PositionOf(matMenu, kCustomMat)), &r);
             },
             [&] {
                 RECT r{};
                 GetMenuItemRect(nullptr, matMenu, static_cast<UINT>(PositionOf(matMenu, kCustomMat)), &r);
                 ClickAt(r);
             }},
            {"the Custom Mat Size dialog", [&] { return (dialog = ShownDialog(u"Custom Mat Size")) != nullptr; },
             [&] {
                 PumpFor(300);
                 TypeInto(dialog, 1385, "10");
                 TypeInto(dialog, 1386, "20");
                 ClickItem(dialog, 1169, 6);
                 TypeInto(dialog, 1599, "Poster");
             }},
            {"the typed values",
             [&] {
                 // The typed keys reach the edits through the dialog's message loop, possibly
                 // after xdotool has exited. Pressing OK before all three texts are complete could
                 // save a partial value.
                 return ItemText(dialog, 1385) == u"10" && ItemText(dialog, 1386) == u"20" &&
                        ItemText(dialog, 1599) == u"Poster";
             },
             [&] {
                 PumpFor(300);
                 // Compared before OK is clicked, since the list goes away with the dialog.
                 listPixels = CompareListWithScreen(GetDlgItem(dialog, kPresetList));
                 ClickItem(dialog, IDOK);
             }},
        };
        SetTimer(window, kStepTimer, 100, RunNextStep);
        EXPECT_TRUE(PumpUntil([&] { return g_next == g_steps.size() && !ShownDialog(u"Custom Mat Size"); }, 60000))
            << "waiting for " << Waiting();
        KillTimer(window, kStepTimer);

        EXPECT_GT(listPixels.compared, 10000) << "the preset list is not on the screen";
        EXPECT_EQ(listPixels.differing, 0) << "the screen does not show the list's picture";
        EXPECT_GT(listPixels.dark, 60) << "no header or row text in the list";
        // W is the size across, H along.
        EXPECT_EQ(document->GetMatHeight(), 10000);
        EXPECT_EQ(document->GetMatWidth(), 20000);
        ASSERT_EQ(group->presets.size(), 2u);
        EXPECT_EQ(std::u16string(group->presets[1]->name.GetText()), u"Poster");
        // matMenu was fetched before the preset was saved, so this relies on the menu keeping its
        // handle when it is refilled. Custom... must remain the last item.
        EXPECT_EQ(GetMenuItemID(matMenu, GetMenuItemCount(matMenu) - 1), static_cast<UINT>(kCustomMat));
        const std::vector<std::u16string> items = ItemTexts(matMenu);
        EXPECT_NE(std::find(items.begin(), items.end(), u"Poster (10.00 x 20.00\")"), items.end())
            << "the new preset is not in the Mat Size menu";

        // The material dialog, sent its command: 1.99 keeps it open, 5 by 6 is taken.
        const int32_t materialWidth = document->GetMaterialWidth();
        const int32_t materialHeight = document->GetMaterialHeight();
        bool openAfterRefusal = false;
        auto refusedAt = std::chrono::steady_clock::now();
        g_next = 0;
        g_steps = {
            {"the Custom Material Size dialog",
             [&] { return (dialog = ShownDialog(u"Custom Material Size")) != nullptr; },
             [&] {
                 PumpFor(300);
                 TypeInto(dialog, 1419, "1.99");
                 ClickItem(dialog, IDOK);
                 // Taken after the click, so the next step gives the dialog a full second in which
                 // to close wrongly.
                 refusedAt = std::chrono::steady_clock::now();
             }},
            {"a second after the refused size",
             [&] { return std::chrono::steady_clock::now() - refusedAt > std::chrono::milliseconds(1000); },
             [&] {
                 // Compares handles, so a dialog closed and opened again would not pass as the one
                 // that stayed open.
                 openAfterRefusal = ShownDialog(u"Custom Material Size") == dialog;
                 TypeInto(dialog, 1419, "5");
                 TypeInto(dialog, 1420, "6");
                 ClickItem(dialog, IDOK);
             }},
        };
        // Posted, not sent: a sent command could stay inside the dialog's own loop before the
        // timer that drives it is set.
        PostMessageW(window, WM_COMMAND, kCustomMaterial, 0);
        SetTimer(window, kStepTimer, 100, RunNextStep);
        EXPECT_TRUE(PumpUntil([&] { return g_next == g_steps.size() && !ShownDialog(u"Custom Material Size"); }, 60000))
            << "waiting for " << Waiting();
        KillTimer(window, kStepTimer);
        EXPECT_TRUE(openAfterRefusal) << "1.99 inches closed the dialog";
        EXPECT_NE(materialWidth, 5000);
        EXPECT_NE(materialHeight, 6000);
        EXPECT_EQ(document->GetMaterialWidth(), 5000);
        EXPECT_EQ(document->GetMaterialHeight(), 6000);
        // The steps hold references to this block's locals, so they are dropped before those go.
        g_steps.clear();
        DestroyWindow(window);
        PumpFor(200);
    }
    ClearMatPresetGroups();
    StopCutterCatalogue();
}

} // namespace unity_CustomSizeDesktopTest
