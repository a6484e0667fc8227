// An Orvane cutter (the Copam, full HP-GL) of the user's list on a pseudo-terminal, cut on the real
// desktop: the "Cut with" command opens "Cut Settings", xdotool presses "Cut" as a user would, and
// the cutter's side of the line receives the job start, the rectangles' outlines as pen-up and
// pen-down commands and the return to the origin.

#include "CutFlowDesktopSupport.h"
#include "GtkTestSupport.h"

#include "core/TextConversion.h"
#include "cutters/CutterCatalogue.h"
#include "cutters/CutterSettings.h"
#include "cutters/brands/CutterBrands.h"
#include "devices/drivers/NuboDeviceOrvane.h"
#include "devices/base/DriverClock.h"
#include "devices/drivers/DriverMakers.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"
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
#include <sstream>
#include <thread>

namespace unity_CutFlowOrvaneDesktopTest {

using namespace gtktest;
using namespace cutflowtest;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;

// The "PU"/"PD" commands of an HP-GL stream as (pen down, x, y).
struct PenCommand {
    bool down;
    long x, y;
};

std::vector<PenCommand> PenCommands(const std::string& stream)
{
    std::vector<PenCommand> commands;
    std::istringstream in(stream);
    std::string command;
    while (std::getline(in, command, ';')) {
        if (command.size() > 2 && (command.rfind("PU", 0) == 0 || command.rfind("PD", 0) == 0) &&
            command.find(',') != std::string::npos)
            commands.push_back({command[1] == 'D', std::stol(command.substr(2)),
                                std::stol(command.substr(command.find(',') + 1))});
    }
    return commands;
}

} // namespace

TEST(CutFlowDesktop, OrvaneOnAPseudoTerminalCuts)
{
    NUBO_REQUIRE_DESKTOP();
    DesktopCutRig rig;
    ASSERT_TRUE(rig.started);
    PtyCutter line;
    ASSERT_TRUE(line.Opened());
    CZR_NuboCutter* orvane = rig.FindBrand([](CZR_NuboCutter* brand) { return dynamic_cast<CZR_NuboCutter_Orvane*>(brand); });
    ASSERT_TRUE(orvane);
    orvane->SetCurrentModelIndex(0);
    CZR_NuboCutterSettings* model = rig.UseOnSerialPort(orvane, line.Port());
    model->cutmode = CZR_NuboCutterSettings::CUTMODE_WYSIWYG;
    model->aftercut = CZR_NuboCutterSettings::kAfterCutRewind;
    model->tool.holder_type = CZR_NuboCutterSettingsToolData::kHolderBlade;
    model->tool.blade_offset = 0.0;
    model->tool.blade_overcut = 0.0;

    auto window = std::make_unique<CountingWorkspace>();
    ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
    ShowWindow(window->GetWindow(), SW_SHOW);
    CZR_NuboDocument* document = window->GetDocument();
    if (!document->GetCurrentPage())
        document->AddPage(true);
    ASSERT_TRUE(document->SetMatSize(12000, 12000));
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<CZR_NuboObject> shape = Rectangle(96, 96 + i * 144, 288, 192 + i * 144);
        ASSERT_TRUE(document->GetCurrentPage()->AddObject(shape, 0, nullptr));
    }
    PumpFor(300);

    std::atomic<bool> cutPressed{false};
    std::thread user([&] {
        // Return presses the default button "Cut".
        cutPressed = PressKeyIn("^Cut Settings$", "Return", kWaitMs);
    });
    PostMessageW(window->GetWindow(), WM_COMMAND, 32780, 0);
    const bool done = PumpUntil([&] { return window->ended > 0; }, 60000);
    user.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    line.Stop();
    const std::string received = line.Received();

    EXPECT_TRUE(cutPressed);
    EXPECT_TRUE(done);
    EXPECT_TRUE(window->reports.empty());

    // The Copam's start, each rectangle of 2 x 1 inches (2032 x 1016 steps) as a pen-up and four
    // pen-downs back to its start, the return to the origin and the end.
    ASSERT_EQ(received.substr(0, 9), "IN;PA;PU;") << received;
    const std::string end = "PU0,0;PG;";
    ASSERT_GE(received.size(), end.size());
    EXPECT_EQ(received.substr(received.size() - end.size()), end) << received;
    const std::vector<PenCommand> commands = PenCommands(received.substr(9));
    int outlines = 0;
    for (size_t i = 0; i + 4 < commands.size(); ++i) {
        if (commands[i].down || !commands[i + 1].down)
            continue;
        long minX = commands[i].x, maxX = minX, minY = commands[i].y, maxY = minY;
        size_t j = i + 1;
        for (; j < commands.size() && commands[j].down; ++j) {
            minX = std::min(minX, commands[j].x), maxX = std::max(maxX, commands[j].x);
            minY = std::min(minY, commands[j].y), maxY = std::max(maxY, commands[j].y);
        }
        EXPECT_EQ(j - i, 5u) << received;
        EXPECT_EQ(commands[j - 1].x, commands[i].x);
        EXPECT_EQ(commands[j - 1].y, commands[i].y);
        EXPECT_NEAR(std::max(maxX - minX, maxY - minY), 2032, 2) << received;
        EXPECT_NEAR(std::min(maxX - minX, maxY - minY), 1016, 2) << received;
        ++outlines;
    }
    EXPECT_EQ(outlines, 3) << received;

    window.reset();
}

} // namespace unity_CutFlowOrvaneDesktopTest
