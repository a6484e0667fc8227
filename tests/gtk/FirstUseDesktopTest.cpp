// The main window on the desktop as a new user first meets it, driven by xdotool: the canvas
// shows its whole picture right after the window is made larger, the zoom, undo and redo keys
// (and Ctrl with the wheel) do what the menus say, a dialog opens centred over the window, and
// the Hints section shows its page.

#include "GtkTestSupport.h"

#include "canvas/NuboControlMatUI.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "core/WideStringBuffer.h"
#include "document/NuboObjectShape.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/window/Dialog.h"
#include "platform/window/Gdi.h"
#include "platform/window/Menu.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/support/TestSandbox.h"
#include "ui/controls/WebBrowserControl.h"
#include "ui/framework/WindowResourceBridge.h"
#include "canvas/NuboToolsUI.h"
#include "workspace/NuboStatusBarUI.h"
#include "workspace/NuboWorkspaceDialog.h"
#include "workspace/panels/NuboPropSideBarUI.h"
#include "workspace/panels/NuboPropertiesUI4.h"
#include "workspace/panels/NuboPropertiesSectionUI4Hints.h"
#include "workspace/panels/NuboPropertiesSectionUI4Layers.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace unity_FirstUseDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;

// Pixels of a window's client rectangle on the screen that are farther than a little shading
// from the given colour.
int NotColour(const ScreenImage& shot, HWND hwnd, COLORREF colour)
{
    RECT r{};
    GetClientRect(hwnd, &r);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    const uint32_t rgb = (uint32_t(GetRValue(colour)) << 16) | (uint32_t(GetGValue(colour)) << 8) | GetBValue(colour);
    int count = 0;
    for (int y = origin.y; y < origin.y + r.bottom && y < shot.height; ++y)
        for (int x = origin.x; x < origin.x + r.right && x < shot.width; ++x) {
            const uint32_t p = shot.At(x, y);
            int most = 0;
            for (int shift : {0, 8, 16})
                most = std::max(most, std::abs(int((p >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)));
            count += most > 24;
        }
    return count;
}

// Pixels that differ between two shots inside a window's client rectangle.
int Changed(const ScreenImage& a, const ScreenImage& b, HWND hwnd)
{
    RECT r{};
    GetClientRect(hwnd, &r);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    int changed = 0;
    for (int y = origin.y; y < origin.y + r.bottom && y < a.height && y < b.height; ++y)
        for (int x = origin.x; x < origin.x + r.right && x < a.width && x < b.width; ++x)
            changed += a.At(x, y) != b.At(x, y);
    return changed;
}

// A window manager that frames and places windows as a real desktop does; it ends with the test.
struct Openbox {
    Child child;
    ~Openbox()
    {
        if (child.pid > 0 && !ChildEnded(child)) {
            kill(child.pid, SIGTERM);
            WaitChild(child, 5000);
        }
    }
};

bool StartOpenbox(Openbox& wm)
{
    if (!StartChild({"openbox", "--sm-disable"}, wm.child))
        return false;
    const bool started = PumpUntil(
        [&] {
            // The root keeps the check window of a manager that just ended: only a live one counts.
            std::string out, name;
            if (RunChild({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, 5000, &out) != 0)
                return false;
            const size_t hash = out.find("# ");
            if (out.find("window id") == std::string::npos || hash == std::string::npos)
                return false;
            const std::string id = out.substr(hash + 2, out.find_first_of(" \n", hash + 2) - hash - 2);
            std::string theme;
            return RunChild({"xprop", "-id", id, "_NET_WM_NAME"}, 5000, &name) == 0 &&
                   name.find("Openbox") != std::string::npos &&
                   RunChild({"xprop", "-root", "_OB_THEME"}, 5000, &theme) == 0 && theme.find('=') != std::string::npos;
        },
        kWaitMs);
    // The theme is loaded just before openbox starts answering; a moment more for that.
    if (started)
        PumpFor(300);
    return started;
}

#define OPENBOX_OR_SKIP(wm)                                                                                            \
    if (access("/usr/bin/openbox", X_OK) != 0 || access("/usr/bin/xprop", X_OK) != 0)                                  \
        GTEST_SKIP() << "openbox or xprop is not installed";                                                           \
    NUBO_REQUIRE_DESKTOP();                                                                                            \
    Openbox wm;                                                                                                        \
    ASSERT_TRUE(StartOpenbox(wm)) << "openbox did not start"

// Where the desktop shows a window's content, from xwininfo (xdotool's geometry counts the offset
// of a reparented window twice), and the frame around it from its _NET_FRAME_EXTENTS.
bool ShownContent(const std::string& id, RECT& content)
{
    std::string text;
    if (RunChild({"xwininfo", "-id", id}, kWaitMs, &text) != 0)
        return false;
    auto value = [&](const char* key) {
        const size_t at = text.find(key);
        return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + std::strlen(key));
    };
    const int x = value("Absolute upper-left X:"), y = value("Absolute upper-left Y:");
    content = RECT{x, y, x + value("Width:"), y + value("Height:")};
    return content.right > content.left && content.bottom > content.top;
}

bool ShownFrame(const std::string& id, RECT& frame)
{
    std::string extents;
    RECT content{};
    if (!ShownContent(id, content) || RunChild({"xprop", "-id", id, "_NET_FRAME_EXTENTS"}, kWaitMs, &extents) != 0)
        return false;
    int left = 0, right = 0, top = 0, bottom = 0;
    const size_t equals = extents.find('=');
    if (equals == std::string::npos ||
        std::sscanf(extents.c_str() + equals + 1, " %d, %d, %d, %d", &left, &right, &top, &bottom) != 4 || top <= 0)
        return false;
    frame = RECT{content.left - left, content.top - top, content.right + right, content.bottom + bottom};
    return true;
}

} // namespace

TEST(FirstUseDesktop, ResizeKeysDialogAndHints)
{
    NUBO_REQUIRE_DESKTOP();
    const fs::path home = TestFolder();
    fs::create_directories(home / "config");
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    ScopedEnvironment data("XDG_DATA_HOME", (home / "data").c_str());
    InstallWindowResourceProviders();
    GetNuboPreferences().ResetToDefaults();
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    struct CatalogueStop {
        ~CatalogueStop() { StopCutterCatalogue(); }
    } catalogueStop;

    CZR_NuboWorkspaceDialog w;
    ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
    HWND window = w.GetWindow();
    SetWindowPos(window, nullptr, 0, 0, 900, 640, SWP_NOZORDER);
    // The mat fitted to this size (it was fitted to the whole work area at start), so the canvas's
    // background shows beside it once the window is larger.
    w.FitToWindow();
    ShowWindow(window, SW_SHOWNORMAL);
    PumpFor(800);
    std::string id;
    ASSERT_EQ(RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Nubovant: Untitled$"}, kWaitMs, &id),
              0);
    id = id.substr(0, id.find('\n'));
    ASSERT_EQ(RunChild({"xdotool", "windowfocus", "--sync", id}, kWaitMs), 0);
    CZR_NuboControlMatUI* canvas = w.GetCanvas();
    CZR_NuboDocument* document = w.GetDocument();
    ASSERT_TRUE(canvas && document);
    HWND canvasWindow = canvas->GetWindow();

    // Larger: the new part of the canvas shows the picture at once, as a full redraw paints it.
    ASSERT_EQ(RunChild({"xdotool", "windowsize", "--sync", id, "1180", "860"}, kWaitMs), 0);
    ASSERT_TRUE(PumpUntil(
        [&] {
            RECT r{};
            GetClientRect(window, &r);
            return r.right >= 1100;
        },
        kWaitMs));
    PumpFor(500);
    ScreenImage resized;
    ASSERT_TRUE(CaptureScreen(resized));
    canvas->Redraw(0);
    PumpFor(500);
    ScreenImage redrawn;
    ASSERT_TRUE(CaptureScreen(redrawn));
    RECT canvasRect{};
    GetClientRect(canvasWindow, &canvasRect);
    EXPECT_GT(canvasRect.right, 700);
    EXPECT_LE(Changed(resized, redrawn, canvasWindow), canvasRect.right * canvasRect.bottom / 200)
        << "the canvas waited for a redraw";
    EXPECT_GT(NotColour(resized, canvasWindow, RGB(255, 255, 255)), canvasRect.right * canvasRect.bottom / 2)
        << "the canvas is white";

    // Keys as the menus show them, and those of other drawing programs.
    struct ZoomCase {
        const char* keys;
        int direction;
    };
    for (const ZoomCase& c : {ZoomCase{"ctrl+shift+equal", 1}, ZoomCase{"ctrl+minus", -1}, ZoomCase{"ctrl+plus", 1},
                              ZoomCase{"ctrl+equal", 1}}) {
        SCOPED_TRACE(c.keys);
        const double before = document->GetMatZoom();
        Child typing;
        ASSERT_TRUE(StartChild({"xdotool", "key", "--clearmodifiers", c.keys}, typing));
        EXPECT_TRUE(RunProgramLoopUntil(
            window, [&] { return (document->GetMatZoom() - before) * c.direction > 1e-6; }, 5000));
        WaitChild(typing, kWaitMs, true);
    }
    {
        // Ctrl held while the wheel turns up over the canvas.
        const double before = document->GetMatZoom();
        RECT r{};
        GetWindowRect(canvasWindow, &r);
        Child wheel;
        ASSERT_TRUE(StartChild({"xdotool", "mousemove", std::to_string((r.left + r.right) / 2),
                                std::to_string((r.top + r.bottom) / 2), "keydown", "ctrl", "click", "4", "keyup",
                                "ctrl"},
                               wheel));
        EXPECT_TRUE(RunProgramLoopUntil(window, [&] { return document->GetMatZoom() > before + 1e-6; }, 5000))
            << "Ctrl + wheel did not zoom";
        WaitChild(wheel, kWaitMs, true);
    }
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->OwnPathList().AddRectangle(ShapeRect{10, 10, 200, 200});
    ASSERT_TRUE(w.AddObjectToPage(std::move(shape), 0, 0, 0));
    HMENU menu = GetMenu(window);
    auto redoOffered = [&] { return (GetMenuState(menu, 57644, MF_BYCOMMAND) & MF_GRAYED) == 0; };
    struct HistoryCase {
        const char* keys;
        bool redoAfter;
    };
    for (const HistoryCase& c :
         {HistoryCase{"ctrl+z", true}, HistoryCase{"ctrl+y", false}, HistoryCase{"ctrl+z", true},
          HistoryCase{"ctrl+shift+z", false}}) {
        SCOPED_TRACE(c.keys);
        Child typing;
        ASSERT_TRUE(StartChild({"xdotool", "key", "--clearmodifiers", c.keys}, typing));
        EXPECT_TRUE(RunProgramLoopUntil(window, [&] { return redoOffered() == c.redoAfter; }, 5000));
        WaitChild(typing, kWaitMs, true);
    }

    // A dialog opens centred over the main window.
    ASSERT_EQ(RunChild({"xdotool", "windowmove", "--sync", id, "120", "60"}, kWaitMs), 0);
    PumpFor(500);
    RECT main{};
    GetWindowRect(window, &main);
    // A dialog of the program's own templates (Save Workspace), owned by the main window.
    HWND dialog = CreateDialogParamW(ProgramResourceModule(), MAKEINTRESOURCEW(299), window,
                                     [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    ASSERT_TRUE(dialog);
    ShowWindow(dialog, SW_SHOW);
    std::string dialogId;
    ASSERT_EQ(
        RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Save Workspace$"}, kWaitMs, &dialogId), 0);
    dialogId = dialogId.substr(0, dialogId.find('\n'));
    PumpFor(300);
    RECT dialogRect{};
    GetWindowRect(dialog, &dialogRect);
    // Where the desktop shows both.
    auto geometry = [](const std::string& which, RECT& out) {
        std::string text;
        if (RunChild({"xdotool", "getwindowgeometry", "--shell", which}, kWaitMs, &text) != 0)
            return false;
        auto value = [&](const char* key) {
            const size_t at = text.find(std::string("\n") + key + "=");
            return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + std::strlen(key) + 2);
        };
        out = RECT{value("X"), value("Y"), value("X") + value("WIDTH"), value("Y") + value("HEIGHT")};
        return out.right > out.left;
    };
    RECT mainShown{}, dialogShown{};
    ASSERT_TRUE(geometry(id, mainShown));
    ASSERT_TRUE(geometry(dialogId, dialogShown));
    EXPECT_NEAR((dialogShown.left + dialogShown.right) / 2, (mainShown.left + mainShown.right) / 2, 2);
    EXPECT_NEAR((dialogShown.top + dialogShown.bottom) / 2, (mainShown.top + mainShown.bottom) / 2, 2);
    DestroyWindow(dialog);
    EXPECT_NEAR((dialogRect.left + dialogRect.right) / 2, (main.left + main.right) / 2, 2);
    EXPECT_NEAR((dialogRect.top + dialogRect.bottom) / 2, (main.top + main.bottom) / 2, 2);

    // The Hints section with its home page, the window back on the (small) screen.
    ASSERT_EQ(RunChild({"xdotool", "windowsize", "--sync", id, "900", "640"}, kWaitMs), 0);
    ASSERT_EQ(RunChild({"xdotool", "windowmove", "--sync", id, "0", "0"}, kWaitMs), 0);
    PumpFor(500);
    CZR_NuboPropertiesSectionUI4Hints* hints = w.GetHintsSection();
    ASSERT_TRUE(hints);
    w.GetPropertiesPanel()->GetSideBar()->ActivateEntry(CZR_NuboPropSideBarUI::kHints);
    SendMessageW(hints->GetWindow(), WM_COMMAND, CZR_NuboPropertiesSectionUI4Hints::kHomeItem, 0);
    CZR_WtlWebBrowserControl* host = hints->GetBrowser().GetHost();
    ASSERT_TRUE(host);
    HWND pane = host->GetHostWindow();
    ScreenImage shown;
    const bool drawn = PumpUntil(
        [&] { return IsWindowVisible(pane) && CaptureScreen(shown) && NotColour(shown, pane, RGB(255, 255, 255)) > 200; },
        kWaitMs);
    EXPECT_TRUE(drawn) << "the Hints section shows no page";
}

// Under a window manager that frames windows (openbox), the basic layout keeps the whole frame on
// the screen, the title bar too, and Basic carries the check mark.
TEST(FirstUseDesktop, TheBasicLayoutKeepsTheTitleBarOnTheScreen)
{
    OPENBOX_OR_SKIP(wm);

    const fs::path home = TestFolder();
    fs::create_directories(home / "config");
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    ScopedEnvironment data("XDG_DATA_HOME", (home / "data").c_str());
    InstallWindowResourceProviders();
    GetNuboPreferences().ResetToDefaults();
    GetNuboPreferences().current_workspace = 1;
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    struct CatalogueStop {
        ~CatalogueStop() { StopCutterCatalogue(); }
    } catalogueStop;
    CZR_NuboWorkspaceDialog w;
    ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
    HWND window = w.GetWindow();
    SetWindowPos(window, nullptr, 150, 120, 760, 560, SWP_NOZORDER);
    ShowWindow(window, SW_SHOWNORMAL);
    PumpFor(1000);
    std::string id;
    ASSERT_EQ(RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Nubovant: Untitled$"}, kWaitMs, &id),
              0);
    id = id.substr(0, id.find('\n'));

    PostMessageW(window, WM_COMMAND, 32896, 0);
    PumpFor(1500);
    RECT frame{};
    ASSERT_TRUE(ShownFrame(id, frame)) << "openbox draws a title bar";
    const SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    EXPECT_GE(frame.top, 0) << "the title bar is above the screen";
    EXPECT_GE(frame.left, 0);
    EXPECT_LE(frame.bottom, screen.cy) << "the frame reaches below the screen";
    EXPECT_LE(frame.right, screen.cx);
    HMENU menu = GetMenu(window);
    EXPECT_TRUE(GetMenuState(menu, 32896, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(GetMenuState(menu, 32897, MF_BYCOMMAND) & MF_CHECKED);
}

// On the real back end, at every window height and in the Basic layout of this 1024 pixel high
// screen, the tool column ends above the status bar, and the zoom box is whole and on the screen.
TEST(FirstUseDesktop, TheToolColumnEndsAboveTheStatusBarAtEveryHeight)
{
    NUBO_REQUIRE_DESKTOP();
    const fs::path home = TestFolder();
    fs::create_directories(home / "config");
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    ScopedEnvironment data("XDG_DATA_HOME", (home / "data").c_str());
    InstallWindowResourceProviders();
    GetNuboPreferences().ResetToDefaults();
    GetNuboPreferences().current_workspace = 1;
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    struct CatalogueStop {
        ~CatalogueStop() { StopCutterCatalogue(); }
    } catalogueStop;
    CZR_NuboWorkspaceDialog w;
    ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
    HWND window = w.GetWindow();
    ShowWindow(window, SW_SHOWNORMAL);
    HWND tools = GetDlgItem(window, CZR_NuboToolsPanel::kPlaceItem);
    ASSERT_NE(tools, nullptr);
    ASSERT_NE(w.GetStatusBar(), nullptr);
    HWND status = w.GetStatusBar()->GetWindow();
    HWND zoom = GetDlgItem(status, kZoomBoxItem);
    ASSERT_NE(zoom, nullptr);
    const SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    auto check = [&](const char* name) {
        SCOPED_TRACE(name);
        RECT strip{}, bar{}, box{}, overlap{};
        GetWindowRect(tools, &strip);
        GetWindowRect(status, &bar);
        GetWindowRect(zoom, &box);
        EXPECT_FALSE(IntersectRect(&overlap, &strip, &bar));
        EXPECT_TRUE(IsWindowVisible(zoom));
        EXPECT_GT(box.bottom, box.top);
        EXPECT_GE(box.top, 0);
        EXPECT_LE(box.bottom, screen.cy) << "the zoom box lies below the screen";
        EXPECT_LE(bar.bottom, screen.cy) << "the status bar lies below the screen";
    };
    for (int height : {500, 675, 700, 900}) {
        SetWindowPos(window, nullptr, 0, 0, 1200, height, SWP_NOZORDER);
        PumpFor(300);
        check(std::to_string(height).c_str());
    }
    PostMessageW(window, WM_COMMAND, 32896, 0);
    PumpFor(800);
    check("the Basic layout");
}

// Started in the Basic layout under a window manager, which sizes the window only after the panel
// is built, the Document section fills its container and shows its controls without a tab click.
TEST(FirstUseDesktop, TheBasicLayoutShowsTheDocumentSectionAtStart)
{
    OPENBOX_OR_SKIP(wm);
    const fs::path home = TestFolder();
    fs::create_directories(home / "config");
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    ScopedEnvironment data("XDG_DATA_HOME", (home / "data").c_str());
    InstallWindowResourceProviders();
    GetNuboPreferences().ResetToDefaults();
    GetNuboPreferences().current_workspace = 0;
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    struct CatalogueStop {
        ~CatalogueStop() { StopCutterCatalogue(); }
    } catalogueStop;
    CZR_NuboWorkspaceDialog w;
    ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
    HWND window = w.GetWindow();
    ShowWindow(window, SW_SHOWNORMAL);
    // Searched while the messages flow, so the window manager's mapping and sizing reach it.
    ASSERT_TRUE(PumpUntil(
        [] { return RunChild({"xdotool", "search", "--onlyvisible", "--name", "^Nubovant: Untitled$"}, 5000) == 0; },
        kWaitMs));
    PumpFor(500);
    CZR_NuboPropertiesSectionUI4* document = w.GetPropertiesPanel()->GetSection(CZR_NuboPropSideBarUI::kDocument);
    ASSERT_TRUE(document && document->GetWindow());
    HWND section = document->GetWindow();
    HWND container = GetParent(section);
    ASSERT_NE(container, nullptr);
    EXPECT_TRUE(IsWindowVisible(section));
    RECT shown{}, room{};
    GetWindowRect(section, &shown);
    GetClientRect(container, &room);
    EXPECT_GE(shown.right - shown.left, room.right) << "the section is narrower than its container";
    EXPECT_GT(shown.bottom - shown.top, 100);
    ScreenImage shot;
    ASSERT_TRUE(CaptureScreen(shot));
    EXPECT_GT(NotColour(shot, container, GetSysColor(COLOR_MENU)), 500) << "the Document section is blank";
}

// The first start on a small laptop screen under a window manager: the window takes the work
// area with its whole frame on the screen, and the last tool of the tool column and the Layers
// section are there to be used.
TEST(FirstUseDesktop, TheFirstWindowFitsALaptopScreenFrameAndAll)
{
    std::string reason;
    if (!UseScreenGeometry("1366x768x24", reason))
        GTEST_SKIP() << reason;
    OPENBOX_OR_SKIP(wm);
    const fs::path home = TestFolder();
    fs::create_directories(home / "config");
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    ScopedEnvironment data("XDG_DATA_HOME", (home / "data").c_str());
    InstallWindowResourceProviders();
    GetNuboPreferences().ResetToDefaults();
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    struct CatalogueStop {
        ~CatalogueStop() { StopCutterCatalogue(); }
    } catalogueStop;
    CZR_NuboWorkspaceDialog w;
    ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
    HWND window = w.GetWindow();
    ShowWindow(window, SW_SHOWNORMAL);
    std::string id;
    ASSERT_TRUE(PumpUntil(
        [&] {
            return RunChild({"xdotool", "search", "--onlyvisible", "--name", "^Nubovant: Untitled$"}, 5000, &id) == 0;
        },
        kWaitMs));
    id = id.substr(0, id.find('\n'));
    PumpFor(800);

    const SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    ASSERT_EQ(screen.cx, 1366);
    ASSERT_EQ(screen.cy, 768);
    RECT frame{};
    ASSERT_TRUE(ShownFrame(id, frame)) << "openbox frames the window";
    EXPECT_GE(frame.left, 0);
    EXPECT_GE(frame.top, 0) << "the title bar is above the screen";
    EXPECT_LE(frame.right, screen.cx);
    EXPECT_LE(frame.bottom, screen.cy) << "the frame reaches below the screen";
    // The work area is the whole screen here (no panels): the frame fills it.
    EXPECT_GE(frame.right - frame.left, screen.cx - 2);
    EXPECT_GE(frame.bottom - frame.top, screen.cy - 2);

    // The window system knows the window where the desktop shows it.
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    RECT content{}, known{};
    ASSERT_TRUE(ShownContent(id, content));
    GetWindowRect(window, &known);
    EXPECT_TRUE(EqualRect(&content, &known)) << known.left << "," << known.top << " " << known.right << "x"
                                             << known.bottom << " shown at " << content.left << "," << content.top;
    const int clientBottom = origin.y + client.bottom;

    ASSERT_TRUE(w.GetToolBar() && w.GetToolBar()->GetWindow());
    struct Lowest {
        HWND window = nullptr;
        RECT rect{};
    } lowest;
    EnumChildWindows(
        w.GetToolBar()->GetWindow(),
        [](HWND child, LPARAM data) -> BOOL {
            auto* found = reinterpret_cast<Lowest*>(data);
            RECT r{};
            GetWindowRect(child, &r);
            if (IsWindowVisible(child) && r.bottom > r.top && (!found->window || r.bottom > found->rect.bottom))
                *found = Lowest{child, r};
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&lowest));
    ASSERT_NE(lowest.window, nullptr);
    EXPECT_LE(lowest.rect.bottom, clientBottom) << "the last tool is cut off";
    EXPECT_LE(lowest.rect.bottom, screen.cy);

    w.GetPropertiesPanel()->GetSideBar()->ActivateEntry(CZR_NuboPropSideBarUI::kLayers);
    PumpFor(500);
    CZR_NuboPropertiesSectionUI4Layers* layers = w.GetLayersSection();
    ASSERT_TRUE(layers && layers->GetWindow());
    RECT shown{};
    GetWindowRect(layers->GetWindow(), &shown);
    EXPECT_TRUE(IsWindowVisible(layers->GetWindow()));
    EXPECT_GT(shown.bottom - shown.top, 100) << "the Layers section has no room";
    EXPECT_LE(shown.bottom, clientBottom);
    ScreenImage shot;
    ASSERT_TRUE(CaptureScreen(shot));
    EXPECT_GT(NotColour(shot, layers->GetWindow(), RGB(255, 255, 255)), 200) << "the Layers section is blank";
}

// A window placed before it is first shown is shown there: the window manager's frame goes
// around the place asked for, not below and right of it.
TEST(FirstUseDesktop, AWindowPlacedBeforeItIsShownShowsWhereItWasPlaced)
{
    OPENBOX_OR_SKIP(wm);
    ASSERT_TRUE(RegisterTestClass(u"FirstUsePlaced", DefWindowProcW));
    struct Case {
        const char* title;
        DWORD style;
    };
    for (const Case& c : {Case{"Placed sizable", WS_OVERLAPPEDWINDOW}, Case{"Placed dialog", WS_POPUP | WS_CAPTION}}) {
        SCOPED_TRACE(c.title);
        HWND placed = CreateTestWindow(u"FirstUsePlaced", c.style, 230, 170, 420, 260);
        ASSERT_NE(placed, nullptr);
        const std::string title = c.title;
        SetWindowTextW(placed, std::u16string(title.begin(), title.end()).c_str());
        ShowWindow(placed, SW_SHOWNORMAL);
        std::string id;
        ASSERT_TRUE(PumpUntil(
            [&] {
                return RunChild({"xdotool", "search", "--onlyvisible", "--name", std::string("^") + c.title + "$"},
                                5000, &id) == 0;
            },
            kWaitMs));
        id = id.substr(0, id.find('\n'));
        PumpFor(500);
        RECT content{}, frame{}, known{};
        ASSERT_TRUE(ShownContent(id, content));
        ASSERT_TRUE(ShownFrame(id, frame));
        GetWindowRect(placed, &known);
        EXPECT_EQ(content.left, 230);
        EXPECT_EQ(content.top, 170);
        EXPECT_LT(frame.top, content.top) << "the title bar is above the content";
        EXPECT_TRUE(EqualRect(&known, &content));
        DestroyWindow(placed);
    }
}

} // namespace unity_FirstUseDesktopTest
