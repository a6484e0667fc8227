// Print and cut on the real desktop: the main window with a shape on its page and an AnaGraph
// cutter of the user's list on a pseudo-terminal. "Print-2-Cut" opens the wizard; xdotool presses
// Return to begin, holds Ctrl+Left (one jog) and Left (a jog on every repeat), and steps on with
// Return until the wizard cuts; the cutter receives the jogs and then the job.

#include "CutFlowDesktopSupport.h"
#include "GtkTestSupport.h"
#include "tests/ui/UiTestSupport.h"

#include "core/Resources.h"
#include "core/TextConversion.h"
#include "cutters/CutterCatalogue.h"
#include "cutters/CutterSettings.h"
#include "devices/base/DriverClock.h"
#include "devices/drivers/DriverMakers.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboPage.h"
#include "geometry/path/CutCorrection.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/support/TestSandbox.h"
#include "ui/controls/ControlDropListAccess.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

namespace unity_PrintAndCutDesktopTest {

using namespace gtktest;
using namespace cutflowtest;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;
constexpr int kPrintAndCutCommand = 33287;

size_t PenUps(const std::string& bytes)
{
    static const std::regex up("PU-?[0-9]+,-?[0-9]+;");
    return static_cast<size_t>(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), up),
                                             std::sregex_iterator()));
}

} // namespace

TEST(PrintAndCutDesktop, JogKeysAndReturnStepThroughTheWizard)
{
    NUBO_REQUIRE_DESKTOP();
    DesktopCutRig rig;
    ASSERT_TRUE(rig.started);
    PtyCutter line;
    ASSERT_TRUE(line.Opened());
    auto bytes = [&] { return line.Received(); };
    CZR_NuboCutter* anagraph = rig.FindBrand([](CZR_NuboCutter* brand) { return brand->kind == 3; });
    ASSERT_TRUE(anagraph);
    CZR_NuboCutterSettings* model = rig.UseOnSerialPort(anagraph, line.Port());
    model->tool.holder_type = CZR_NuboCutterSettingsToolData::kHolderPen;
    model->laser_offsetx = model->laser_offsety = 0;

    auto window = std::make_unique<CountingWorkspace>();
    ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
    ShowWindow(window->GetWindow(), SW_SHOW);
    CZR_NuboDocument* document = window->GetDocument();
    if (!document->GetCurrentPage())
        document->AddPage(true);
    std::unique_ptr<CZR_NuboObject> shape = Rectangle(96, 96, 288, 192);
    ASSERT_TRUE(document->GetCurrentPage()->AddObject(shape, 0, nullptr));
    PumpFor(300);

    // The user's side: Return begins; Ctrl+Left held moves once, Left held moves on its repeats;
    // Return confirms each mark until the wizard cuts.
    std::atomic<size_t> ctrlMoves{0}, heldMoves{0};
    std::atomic<bool> wizardFound{false};
    std::thread user([&] {
        RunChild({"xset", "r", "on"}, kWaitMs);
        std::string found;
        if (RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Print and Cut$"}, kWaitMs, &found) !=
            0)
            return;
        wizardFound = true;
        std::istringstream ids(found);
        std::string id;
        ids >> id;
        RunChild({"xdotool", "windowfocus", "--sync", id}, kWaitMs);
        auto settle = [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            return PenUps(bytes());
        };
        RunChild({"xdotool", "key", "--clearmodifiers", "Return"}, kWaitMs);
        size_t before = settle();
        RunChild({"xdotool", "keydown", "ctrl+Left"}, kWaitMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        // Left goes up before Ctrl, so no repeat of Left alone slips in between.
        RunChild({"xdotool", "keyup", "Left"}, kWaitMs);
        RunChild({"xdotool", "keyup", "ctrl"}, kWaitMs);
        size_t after = settle();
        ctrlMoves = after - before;
        before = after;
        RunChild({"xdotool", "keydown", "Left"}, kWaitMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        RunChild({"xdotool", "keyup", "Left"}, kWaitMs);
        heldMoves = settle() - before;
        for (int mark = 0; mark < 4 && window->ended == 0; ++mark) {
            RunChild({"xdotool", "key", "--clearmodifiers", "Return"}, kWaitMs);
            settle();
        }
    });
    PostMessageW(window->GetWindow(), WM_COMMAND, kPrintAndCutCommand, 0);
    const bool done = PumpUntil([&] { return window->ended > 0; }, 60000);
    user.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    line.Stop();

    EXPECT_TRUE(wizardFound);
    EXPECT_TRUE(done);
    EXPECT_EQ(ctrlMoves.load(), 1u);
    EXPECT_GE(heldMoves.load(), 2u);
    EXPECT_TRUE(window->reports.empty());
    // After the wizard's own moves the job itself: its pen-down strokes.
    const std::string all_bytes = bytes();
    EXPECT_NE(all_bytes.find("PD"), std::string::npos);

    window.reset();
    ResetCutCorrection();
}

} // namespace unity_PrintAndCutDesktopTest
