// The export road on the desktop, through the real main window: Ctrl+Shift+E opens the system save
// dialog, a typed path and Return choose the SVG type, the "Export Options" dialog comes up, and
// Return presses its OK, which writes the file.

#include "GtkTestSupport.h"

#include "core/TextConversion.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboObjectShape.h"
#include "geometry/path/NuboPathList.h"
#include "platform/window/Window.h"
#include "tests/support/TestSandbox.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace unity_ExportDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;

} // namespace

TEST(ExportDesktop, CtrlShiftEAsksFileAndOptionsAndWritesTheSvg)
{
    NUBO_REQUIRE_DESKTOP();
    const fs::path home = TestFolder();
    fs::create_directories(home / "config");
    ScopedEnvironment homeVariable("HOME", home.c_str());
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    InstallWindowResourceProviders();
    GetNuboPreferences().ResetToDefaults();
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    struct CatalogueStop {
        ~CatalogueStop() { StopCutterCatalogue(); }
    } catalogueStop;

    CZR_NuboWorkspaceDialog w;
    ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->OwnPathList().AddRectangle(ShapeRect{96, 96, 192, 192});
    ASSERT_TRUE(w.AddObjectToPage(std::move(shape), 0, 0, 0));
    ShowWindow(w.GetWindow(), SW_SHOWNORMAL);
    char16_t title[256] = {};
    GetWindowTextW(w.GetWindow(), title, 256);
    std::string id;
    ASSERT_EQ(RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^" + Utf16ToUtf8(title) + "$"},
                       kWaitMs, &id),
              0);
    id = id.substr(0, id.find('\n'));
    ASSERT_EQ(RunChild({"xdotool", "windowfocus", "--sync", id}, kWaitMs), 0);
    PumpFor(300);

    const fs::path target = home / "page.svg";
    // The keys go from a thread of their own while the program's loops run.
    int failed = -1;
    std::thread typist([&] {
        const std::vector<std::vector<std::string>> runs = {
            {"xdotool", "key", "--clearmodifiers", "ctrl+shift+e"},
            {"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Save As$", "windowfocus", "--sync", "%1"},
            {"xdotool", "sleep", "0.5", "key", "ctrl+a"},
            {"xdotool", "type", "--delay", "20", target.string()},
            {"xdotool", "sleep", "0.5", "key", "Return"},
            {"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Export Options$", "windowfocus", "--sync",
             "%1"},
            {"xdotool", "sleep", "0.5", "key", "Return"},
        };
        // A window found while it is still being mapped can refuse the focus: a search and focus
        // run is tried again until it takes, within the usual wait.
        for (size_t i = 0; i < runs.size() && failed < 0; ++i) {
            const bool searches = runs[i].size() > 1 && runs[i][1] == "search";
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
            int status = RunChild(runs[i], kWaitMs);
            while (status != 0 && searches && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                status = RunChild(runs[i], kWaitMs);
            }
            if (status != 0)
                failed = static_cast<int>(i);
        }
    });
    EXPECT_TRUE(RunProgramLoopUntil(w.GetWindow(), [&] { return fs::exists(target); }, kWaitMs));
    typist.join();
    EXPECT_EQ(failed, -1) << "xdotool run " << failed << " failed";
    ASSERT_TRUE(fs::exists(target));
    std::ifstream in(target);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().rfind("<?xml", 0), 0u);
}

} // namespace unity_ExportDesktopTest
