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

#include <fcntl.h>
#include <poll.h>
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
    InstallWindowResourceProviders();
    const fs::path root = TestFolder();
    fs::create_directories(root / "config");
    ScopedEnvironment configHome("XDG_CONFIG_HOME", (root / "config").c_str());
    GetNuboPreferences().ResetToDefaults();
    ASSERT_TRUE(StartCutterCatalogue(PathOf(root / "plugins")));
    InstallDriverMakers();
    InstallControlDropListAccess();
    NoPauseClock clock;
    CZR_DriverClock* previousClock = SetDriverClock(&clock);
    // The catalogue and the clock go back whatever fails below, so later tests start clean.
    struct Restore {
        CZR_DriverClock* clock;
        ~Restore()
        {
            if (CZR_NuboCutterCatalogue* users = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kUserGroup)) {
                users->SetCurrentCutter(nullptr);
                users->cutters.clear();
            }
            StopCutterCatalogue();
            SetDriverClock(clock);
        }
    } restore{previousClock};

    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string port = ptsname(master);
    const int keepOpen = open(port.c_str(), O_RDWR | O_NOCTTY);
    CZR_NuboCutterCatalogue* all = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup);
    CZR_NuboCutterCatalogue* users = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kUserGroup);
    CZR_NuboCutter* cameo = nullptr;
    for (CZR_NuboCutter* brand : all->cutters)
        if (dynamic_cast<CZR_NuboCutter_SilhouetteCameo*>(brand))
            cameo = brand;
    ASSERT_TRUE(cameo);
    CZR_NuboCutterSettings* model = cameo->GetCurrentSettings();
    model->connection_type = kConnectionSerial;
    model->ports[CZR_NuboCutterSettings::PORT_SERIAL].number = 1;
    model->ports[CZR_NuboCutterSettings::PORT_SERIAL].path.Assign(Utf8ToUtf16(port).c_str());
    model->tool.holder_type = CZR_NuboCutterSettingsToolData::kHolderBlade;
    model->tool.blade_offset = 0.0;
    model->tool.blade_overcut = 0.0;
    users->AddCutter(cameo);
    users->SetCurrentCutter(cameo);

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

    std::atomic<bool> stop{false};
    std::mutex lock;
    std::string received;
    std::thread cutter([&] {
        while (!stop) {
            pollfd entry{master, POLLIN, 0};
            if (poll(&entry, 1, 20) <= 0)
                continue;
            char buffer[65536];
            const ssize_t got = read(master, buffer, sizeof(buffer));
            if (got > 0) {
                std::lock_guard<std::mutex> hold(lock);
                received.append(buffer, static_cast<size_t>(got));
            }
        }
    });

    std::atomic<bool> cutPressed{false};
    std::thread user([&] {
        // Return presses the default button "Cut".
        std::string dialog;
        if (RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Cut Settings$"}, kWaitMs, &dialog) ==
            0) {
            std::istringstream ids(dialog);
            std::string id;
            ids >> id;
            RunChild({"xdotool", "windowfocus", id}, kWaitMs);
            cutPressed = RunChild({"xdotool", "key", "--clearmodifiers", "Return"}, kWaitMs) == 0;
        }
    });
    PostMessageW(window->GetWindow(), WM_COMMAND, 32780, 0);
    const bool done = PumpUntil([&] { return window->ended > 0; }, 60000);
    user.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stop = true;
    cutter.join();
    close(keepOpen);
    close(master);

    EXPECT_TRUE(cutPressed);
    EXPECT_TRUE(done);
    EXPECT_TRUE(window->reports.empty());

    // The CAMEO's start on a 12 x 12 inch mat, then one closed outline of 2 x 1 inches (1016 x 508
    // steps) per rectangle, and the end.
    const std::string start = std::string("\x03") + "FC18\x03TB99\x03" "FM1\x03TB50,0\x03" "FO6096\x03&100,100,100\x03" +
                              "\\0,0\x03Z6096,6096\x03";
    ASSERT_EQ(received.substr(0, start.size()), start) << received;
    const std::string end = std::string("\x03&1,1,1\x03TB50,0\x03" "FO0.H\x03\x03");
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
