// The program's main window on the real desktop, driven by xdotool as a user would: a settings
// store with two cutters of the user's list, hovering the quick bar, choosing the second cutter
// in Cutter > My Cutter, resizing the window and leaving with Ctrl+Q; afterwards the store holds
// what the close wrote, and the screenshots show what the same window draws headless.

#include "GtkTestSupport.h"

#include "core/FilePath.h"
#include "core/RegistryKey.h"
#include "core/WideStringBuffer.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/registry/RegistryStore.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/support/TestSandbox.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboQuickbarUI.h"
#include "workspace/NuboStatusBarUI.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include "tests/support/TestPaths.h"

namespace unity_MainWindowDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;
constexpr uint32_t kBarGrey = 0x999999;

std::string ProgramPath()
{
    std::string tests = NUBO_TEST_BINARY;
    for (int up = 0; up < 3; ++up) {
        size_t slash = tests.find_last_of('/');
        if (slash == std::string::npos)
            return {};
        tests.resize(slash);
    }
    std::string program = tests + "/app/nubovant";
    return access(program.c_str(), X_OK) == 0 ? program : std::string();
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

bool WindowGeometry(const std::string& id, Geometry& g)
{
    std::string text;
    if (RunChild({"xdotool", "getwindowgeometry", "--shell", id}, kWaitMs, &text) != 0)
        return false;
    auto value = [&](const char* key) {
        const size_t at = text.find(std::string("\n") + key + "=");
        return at == std::string::npos ? -1 : std::stoi(text.substr(at + std::strlen(key) + 2));
    };
    g.x = value("X");
    g.y = value("Y");
    g.width = value("WIDTH");
    g.height = value("HEIGHT");
    return g.width > 0 && g.height > 0;
}

// Pixels that differ between two shots inside a rectangle.
int Changed(const ScreenImage& a, const ScreenImage& b, int left, int top, int right, int bottom)
{
    int changed = 0;
    for (int y = top; y < bottom && y < a.height && y < b.height; ++y)
        for (int x = left; x < right && x < a.width && x < b.width; ++x)
            if (a.At(x, y) != b.At(x, y))
                ++changed;
    return changed;
}

// The grey of the bars in the row just above the window's bottom edge.
int GreyInRow(const ScreenImage& shot, const Geometry& g, int y)
{
    int grey = 0;
    for (int x = g.x; x < g.x + g.width && x < shot.width; ++x)
        if (y < shot.height && shot.At(x, y) == kBarGrey)
            ++grey;
    return grey;
}

// A window's pixels as the window system renders them, whole rectangle, read back from its PNG.
bool RenderWindow(HWND hwnd, const std::string& path, ScreenImage& out)
{
    if (!WriteWindowPng(hwnd, path, false))
        return false;
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    const bool ok = cairo_surface_status(image) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        cairo_surface_flush(image);
        out.width = cairo_image_surface_get_width(image);
        out.height = cairo_image_surface_get_height(image);
        const unsigned char* data = cairo_image_surface_get_data(image);
        const int stride = cairo_image_surface_get_stride(image);
        out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                out.pixels[static_cast<size_t>(y) * out.width + x] =
                    *reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride + x * 4) & 0xFFFFFF;
    }
    cairo_surface_destroy(image);
    return ok;
}

struct Comparison {
    int compared = 0; // pixels of the area that lie on the screen
    int differing = 0;
};

// Pixels of a rectangle of the rendered window (window coordinates) compared with the
// screenshot, where the window's top left lies at (left, top) of the screen; the part of the
// window beyond the screen's edge is left out. Text is drawn by the same code on both sides, but
// the desktop's font settings may shade the edges of the glyphs a little differently: a channel
// may move by up to 48 before a pixel counts as different.
Comparison Compare(const ScreenImage& rendered, const RECT& area, const ScreenImage& screen, int left, int top)
{
    Comparison result;
    for (int y = std::max<int>(area.top, 0); y < area.bottom && y < rendered.height; ++y)
        for (int x = std::max<int>(area.left, 0); x < area.right && x < rendered.width; ++x) {
            const int sx = left + x;
            const int sy = top + y;
            if (sx < 0 || sy < 0 || sx >= screen.width || sy >= screen.height)
                continue;
            ++result.compared;
            const uint32_t a = rendered.At(x, y);
            const uint32_t b = screen.At(sx, sy);
            int most = 0;
            for (int shift : {0, 8, 16})
                most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
            if (most > 48)
                ++result.differing;
        }
    return result;
}

// A child window's rectangle in its top-level window's coordinates.
RECT InWindow(HWND child, HWND top)
{
    RECT c{};
    RECT t{};
    GetWindowRect(child, &c);
    GetWindowRect(top, &t);
    return RECT{c.left - t.left, c.top - t.top, c.right - t.left, c.bottom - t.top};
}

} // namespace

TEST(MainWindowDesktop, HoverMyCutterResizeAndCtrlQ)
{
    const std::string program = ProgramPath();
    if (program.empty())
        GTEST_SKIP() << "nubovant is not built";
    NUBO_REQUIRE_DESKTOP();

    const fs::path root = TestFolder();
    const fs::path config = root / "config";
    fs::create_directories(config);
    fs::create_directories(root / "tmp");
    std::u16string firstKey, secondKey;
    {
        // The store the program will read: two cutters of the catalogue, the first current.
        ScopedEnvironment configHome("XDG_CONFIG_HOME", config.c_str());
        nubo::reg::Store::ResetDefault();
        ASSERT_TRUE(StartCutterCatalogue(PathOf(root / "plugins")));
        CZR_NuboCutterCatalogue* all = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup);
        ASSERT_TRUE(all && all->cutters.size() >= 2);
        CZR_NuboCutterCatalogue sorted(7);
        sorted.InsertSorted(all->cutters[0]);
        sorted.InsertSorted(all->cutters[1]);
        firstKey = sorted.cutters[0]->brand_key.GetText();
        secondKey = sorted.cutters[1]->brand_key.GetText();
        {
            CZR_RegistryKey key;
            ASSERT_TRUE(key.CreateSettingsKey(nubo::reg::KEY_ALL_ACCESS));
            ASSERT_TRUE(key.WriteDword(u"total_cutters", 2));
            ASSERT_TRUE(key.WriteString(u"cutter0_company", firstKey.c_str()));
            ASSERT_TRUE(key.WriteString(u"cutter1_company", secondKey.c_str()));
            ASSERT_TRUE(key.WriteString(u"cutter_current", firstKey.c_str()));
        }
        sorted.cutters.clear();
        StopCutterCatalogue();
        nubo::reg::Store::ResetDefault();
    }

    Child nubovant;
    ASSERT_TRUE(StartChild({program}, nubovant,
                           {"HOME=" + root.string(), "XDG_CONFIG_HOME=" + config.string(),
                            "XDG_DATA_HOME=" + (root / "data").string(), "XDG_STATE_HOME=" + (root / "state").string(),
                            "TMPDIR=" + (root / "tmp").string()}));
    std::string found;
    ASSERT_EQ(
        RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Nubovant: Untitled$"}, kWaitMs, &found),
        0)
        << nubovant.output;
    std::istringstream ids(found);
    std::string id;
    ids >> id;
    PumpFor(2500); // the splash goes
    Geometry g;
    ASSERT_TRUE(WindowGeometry(id, g));
    ASSERT_EQ(RunChild({"xdotool", "windowfocus", "--sync", id}, kWaitMs), 0);

    // The status bar's grey runs along the bottom, the quick bar's along the top.
    ScreenImage shown;
    ASSERT_TRUE(CaptureScreen(shown));
    EXPECT_GT(GreyInRow(shown, g, std::min(g.y + g.height, shown.height) - 2), std::min(g.width, shown.width) / 2);

    // Hovering Open draws the hover frame around its icon.
    ScreenImage before;
    ASSERT_TRUE(CaptureScreen(before));
    ASSERT_EQ(RunChild({"xdotool", "mousemove", "--window", id, "70", "40"}, kWaitMs), 0);
    ScreenImage hovered;
    EXPECT_TRUE(PumpUntil(
        [&] {
            return CaptureScreen(hovered) && Changed(before, hovered, g.x + 40, g.y + 20, g.x + 110, g.y + 75) > 30;
        },
        kWaitMs))
        << "no hover frame";
    // The tip comes up after its delay and stays for seconds.
    PumpFor(1500);
    ScreenImage tipped;
    ASSERT_TRUE(CaptureScreen(tipped));
    const Geometry shownAt = g;
    ASSERT_EQ(RunChild({"xdotool", "mousemove", "--window", id, "400", "300"}, kWaitMs), 0);

    // Cutter > My Cutter opened by the keyboard, the second cutter clicked: the last line of the
    // sub-menu, which opens beside "My Cutter" (Manage Cutters..., a separator, the two cutters).
    for (const char* key : {"alt+c", "y"}) {
        EXPECT_EQ(RunChild({"xdotool", "key", "--clearmodifiers", key}, kWaitMs), 0);
        PumpFor(300);
    }
    EXPECT_EQ(RunChild({"xdotool", "mousemove", "--window", id, "665", "117", "click", "1"}, kWaitMs), 0);
    PumpFor(500);

    // A smaller window keeps the status bar at its bottom.
    ASSERT_EQ(RunChild({"xdotool", "windowsize", "--sync", id, "700", "480"}, kWaitMs), 0);
    PumpFor(800);
    ASSERT_TRUE(WindowGeometry(id, g));
    ScreenImage resized;
    ASSERT_TRUE(CaptureScreen(resized));
    EXPECT_GT(GreyInRow(resized, g, g.y + g.height - 2), g.width / 2) << "status bar not at the bottom";

    ASSERT_EQ(RunChild({"xdotool", "windowfocus", "--sync", id}, kWaitMs), 0);
    EXPECT_EQ(RunChild({"xdotool", "key", "--clearmodifiers", "ctrl+q"}, kWaitMs), 0);
    EXPECT_EQ(WaitChild(nubovant, kWaitMs), 0) << nubovant.output;

    ScopedEnvironment configHome("XDG_CONFIG_HOME", config.c_str());
    nubo::reg::Store::ResetDefault();
    {
        CZR_RegistryKey key;
        ASSERT_TRUE(key.CreateSettingsKey(nubo::reg::KEY_READ));
        WideStringBuffer current;
        ASSERT_TRUE(key.ReadString(u"cutter_current", current));
        EXPECT_EQ(std::u16string(current.GetText()), secondKey);
        uint32_t value = 99;
        EXPECT_TRUE(key.ReadDword(u"first_run", value));
        EXPECT_EQ(value, 0u);
        EXPECT_TRUE(key.ReadDword(u"recover_crash", value));
        EXPECT_EQ(value, 0u);
        EXPECT_TRUE(key.ReadDword(u"last_mat_xu", value));
        EXPECT_EQ(value, 1200u) << "the 12 inch mat, in hundredths";
    }
    nubo::reg::Store::ResetDefault();

    // The same window headless, at the size the desktop showed it: its menu bar, quick bar and
    // status bar look as they did on the screen, and so does the tip of Open.
    HeadlessBackend& headless = UseHeadlessBackend();
    InstallWindowResourceProviders();
    const fs::path headlessConfig = root / "headless-config";
    fs::create_directories(headlessConfig);
    ScopedEnvironment headlessHome("XDG_CONFIG_HOME", headlessConfig.c_str());
    GetNuboPreferences().ResetToDefaults();
    ASSERT_TRUE(StartCutterCatalogue(PathOf(root / "plugins")));
    {
        CZR_NuboWorkspaceDialog workspace;
        ASSERT_TRUE(workspace.CreateModeless(kWorkspaceTemplate, nullptr));
        HWND window = workspace.GetWindow();
        ShowWindow(window, SW_SHOW);
        SetWindowPos(window, nullptr, 0, 0, shownAt.width, shownAt.height, SWP_NOMOVE | SWP_NOZORDER);
        PumpMessagesUntilIdle();
        ScreenImage rendered;
        ASSERT_TRUE(RenderWindow(window, root.string() + "/headless.png", rendered));
        ASSERT_EQ(rendered.width, shownAt.width);
        ASSERT_EQ(rendered.height, shownAt.height);
        const RECT quick = InWindow(workspace.GetQuickbar()->GetWindow(), window);
        const RECT status = InWindow(workspace.GetStatusBar()->GetWindow(), window);
        const RECT menu{0, 0, rendered.width, GetSystemMetrics(SM_CYMENU)};
        struct Region {
            const char* name;
            RECT area;
        };
        for (const Region& r : {Region{"menu bar", menu}, Region{"quick bar", quick}, Region{"status bar", status}}) {
            const int size = (r.area.right - r.area.left) * (r.area.bottom - r.area.top);
            const Comparison c = Compare(rendered, r.area, shown, shownAt.x, shownAt.y);
            EXPECT_GT(c.compared, size / 2) << r.name << " is mostly off the screen";
            EXPECT_LE(c.differing, c.compared / 100) << r.name;
        }

        // Hover Open where the pointer was on the desktop, wait out the tip's delay.
        RECT frame{};
        GetWindowRect(window, &frame);
        headless.MoveMouse(POINT{frame.left + 70, frame.top + 40});
        PumpMessagesUntilIdle();
        headless.AdvanceClock(1000);
        PumpMessagesUntilIdle();
        HWND tip = workspace.GetQuickbar()->GetTooltips().GetWindow();
        ASSERT_TRUE(tip && IsWindowVisible(tip)) << "the tip of Open is not up headless";
        WCHAR text[64] = {};
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        HWND open = workspace.GetQuickbar()->GetButton(CZR_NuboQuickbarUI::Open)->GetWindow();
        tool.uFlags = TTF_IDISHWND;
        tool.hwnd = GetParent(open);
        tool.uId = reinterpret_cast<UINT_PTR>(open);
        tool.lpszText = text;
        SendMessageW(tip, TTM_GETTEXTW, 64, reinterpret_cast<LPARAM>(&tool));
        EXPECT_EQ(std::u16string(text), u"Open Project");
        ScreenImage tipImage;
        ASSERT_TRUE(RenderWindow(tip, root.string() + "/tip.png", tipImage));
        RECT tipRect{};
        GetWindowRect(tip, &tipRect);
        const RECT whole{0, 0, tipImage.width, tipImage.height};
        const Comparison c = Compare(tipImage, whole, tipped, shownAt.x + tipRect.left - frame.left,
                                     shownAt.y + tipRect.top - frame.top);
        EXPECT_EQ(c.compared, tipImage.width * tipImage.height) << "the tip lies on the screen";
        EXPECT_LE(c.differing, c.compared / 100)
            << "the screen does not show the tip \"Open Project\" below the pointer";
    }
    StopCutterCatalogue();
    nubo::reg::Store::ResetDefault();
}

} // namespace unity_MainWindowDesktopTest
