// A CAMEO of the user's list on a pseudo-terminal, cut on the real desktop: the "Cut with" command
// (the one Ctrl+Shift+C gives) opens "Cut Settings", xdotool presses "Cut" as a user would, and the
// cutter's side of the line receives the CAMEO's start and the rectangles' outlines in the craft
// command set.

#include "CutFlowDesktopSupport.h"
#include "GtkTestSupport.h"

#include "core/TextConversion.h"
#include "cutters/CutterCatalogue.h"
#include "cutters/CutterSettings.h"
#include "cutters/brands/CutterBrands.h"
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

namespace unity_CutFlowCameoDesktopTest {

using namespace gtktest;
using namespace cutflowtest;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;

std::vector<std::string> SplitAtEtx(const std::string& stream)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : stream) {
        if (c == '\x03') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    return parts;
}

} // namespace

TEST(CutFlowDesktop, CameoOnAPseudoTerminalCuts)
{
    NUBO_REQUIRE_DESKTOP();
    DesktopCutRig rig;
    ASSERT_TRUE(rig.started);
    PtyCutter line;
    ASSERT_TRUE(line.Opened());
    CZR_NuboCutter* cameo =
        rig.FindBrand([](CZR_NuboCutter* brand) { return dynamic_cast<CZR_NuboCutter_SilhouetteCameo*>(brand); });
    ASSERT_TRUE(cameo);
    CZR_NuboCutterSettings* model = rig.UseOnSerialPort(cameo, line.Port());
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

    // The CAMEO's start on a 12 x 12 inch mat, then one closed outline of 2 x 1 inches (1016 x 508
    // steps) per rectangle, and the end.
    const std::string start = std::string("\x1b\x04\x03") + "FC18\x03TB99\x03" "FM1\x03TB50,0\x03" "FO6096\x03&100,100,100\x03" +
                              "\\0,0\x03Z6096,6096\x03";
    ASSERT_EQ(received.substr(0, start.size()), start) << received;
    const std::string end = std::string("\x03&1,1,1\x03TB50,0\x03" "FO0\x03H\x03\x03");
    ASSERT_GE(received.size(), end.size());
    EXPECT_EQ(received.substr(received.size() - end.size()), end);
    int outlines = 0;
    long firstA = 0, firstB = 0;
    for (const std::string& command : SplitAtEtx(received)) {
        if (command.size() > 1 && command[0] == 'M' && command.find(',') != std::string::npos) {
            std::istringstream(command.substr(1)) >> firstA;
            firstB = std::stol(command.substr(command.find(',') + 1));
        } else if (!command.empty() && command[0] == 'D') {
            std::vector<long> values;
            std::istringstream in(command.substr(1));
            long value = 0;
            char comma = 0;
            while (in >> value) {
                values.push_back(value);
                in >> comma;
            }
            ASSERT_EQ(values.size(), 8u) << command;
            long minA = firstA, maxA = firstA, minB = firstB, maxB = firstB;
            for (size_t i = 0; i < values.size(); i += 2) {
                minA = std::min(minA, values[i]), maxA = std::max(maxA, values[i]);
                minB = std::min(minB, values[i + 1]), maxB = std::max(maxB, values[i + 1]);
            }
            EXPECT_EQ(values[6], firstA);
            EXPECT_EQ(values[7], firstB);
            EXPECT_NEAR(std::max(maxA - minA, maxB - minB), 1016, 1) << command;
            EXPECT_NEAR(std::min(maxA - minA, maxB - minB), 508, 1) << command;
            ++outlines;
        }
    }
    EXPECT_EQ(outlines, 3);

    window.reset();
}

} // namespace unity_CutFlowCameoDesktopTest
