// The program's main window on the real desktop, driven by xdotool as a user would: a settings
// store with two cutters of the user's list, hovering the quick bar, choosing the second cutter
// in Cutter > My Cutter, resizing the window and leaving with Ctrl+Q; afterwards the store holds
// what the close wrote.

#include "GtkTestSupport.h"

#include "core/FilePath.h"
#include "core/RegistryKey.h"
#include "core/WideStringBuffer.h"
#include "cutters/CutterCatalogue.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/registry/RegistryStore.h"
#include "tests/support/TestSandbox.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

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
    ASSERT_EQ(RunChild({"xdotool", "mousemove", "--window", id, "400", "300"}, kWaitMs), 0);

    // Cutter > My Cutter opened by the keyboard, the second cutter clicked: the last line of the
    // sub-menu, which opens beside "My Cutter" (Manage Cutters..., a separator, the two cutters).
    for (const char* key : {"alt+c", "y"}) {
        EXPECT_EQ(RunChild({"xdotool", "key", "--clearmodifiers", key}, kWaitMs), 0);
        PumpFor(300);
    }
    EXPECT_EQ(RunChild({"xdotool", "mousemove", "--window", id, "665", "161", "click", "1"}, kWaitMs), 0);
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
}
