// A cut on the real desktop: the main window with a shape on its page and a Roland cutter of the
// user's list whose saved port is a pseudo-terminal; the "Cut with" command, then xdotool presses
// "Cut" in "Cut Settings" as a user would; a screenshot is taken while "Cutting With Cutter..."
// shows, and the bytes the cutter received draw the shape's outline.

#include "GtkTestSupport.h"

#include "core/Resources.h"
#include "core/TextConversion.h"
#include "cutters/CutterCatalogue.h"
#include "cutters/CutterSettings.h"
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
#include <climits>
#include <filesystem>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

namespace unity_CutFlowDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;

// The drivers' pauses cost nothing here; the cutter's pace is the reader's.
class NoPauseClock : public CZR_DriverClock {
public:
    bool Sleep(int, const std::atomic<bool>* cancel) override { return !(cancel && cancel->load()); }
};

class CountingWorkspace : public CZR_NuboWorkspaceDialog {
public:
    bool OnCutDone3() override
    {
        ++ended;
        return CZR_NuboWorkspaceDialog::OnCutDone3();
    }
    void ReportCutResult(int brand, int code, HWND owner) override
    {
        reports.push_back(code);
        CZR_NuboWorkspaceDialog::ReportCutResult(brand, code, owner);
    }
    std::atomic<int> ended{0};
    std::vector<int> reports;
};

std::unique_ptr<CZR_NuboObject> Rectangle(double left, double top, double right, double bottom)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    auto path = std::make_unique<CZR_NuboSubPath>();
    path->MoveTo(left, top);
    path->LineTo(right, top);
    path->LineTo(right, bottom);
    path->LineTo(left, bottom);
    path->Close();
    if (shape->OwnPathList().AddSubPath(path.get()))
        path.release();
    shape->SetMatrix(CZR_Matrix2D(), kMatrixCommit);
    return shape;
}

} // namespace

TEST(CutFlowDesktop, CutWithReachesACutterOnAPseudoTerminal)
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

    // The cutter's end of the line.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string port = ptsname(master);
    const int keepOpen = open(port.c_str(), O_RDWR | O_NOCTTY);
    std::atomic<bool> stop{false}, taking{false};
    std::mutex lock;
    std::string received;
    std::thread cutter([&] {
        while (!stop) {
            if (!taking) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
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

    CZR_NuboCutterCatalogue* all = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup);
    CZR_NuboCutterCatalogue* users = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kUserGroup);
    CZR_NuboCutter* roland = nullptr;
    for (CZR_NuboCutter* brand : all->cutters)
        if (brand->kind == 48)
            roland = brand;
    ASSERT_TRUE(roland);
    CZR_NuboCutterSettings* model = roland->GetCurrentSettings();
    model->connection_type = kConnectionSerial;
    model->ports[CZR_NuboCutterSettings::PORT_SERIAL].number = 1;
    model->ports[CZR_NuboCutterSettings::PORT_SERIAL].path.Assign(Utf8ToUtf16(port).c_str());
    model->tool.holder_type = CZR_NuboCutterSettingsToolData::kHolderPen;
    model->tool.blade_offset = 0.0;
    model->tool.blade_overcut = 0.0;
    users->AddCutter(roland);
    users->SetCurrentCutter(roland);

    auto window = std::make_unique<CountingWorkspace>();
    ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
    ShowWindow(window->GetWindow(), SW_SHOW);
    CZR_NuboDocument* document = window->GetDocument();
    if (!document->GetCurrentPage())
        document->AddPage(true);
    // Two inches by one, many times over, so the job outlasts the screenshot.
    for (int i = 0; i < 300; ++i) {
        std::unique_ptr<CZR_NuboObject> shape = Rectangle(96, 96 + i * 0.5, 288, 192 + i * 0.5);
        ASSERT_TRUE(document->GetCurrentPage()->AddObject(shape, 0, nullptr));
    }
    PumpFor(300);

    // The user's side, on its own thread while the program's windows run: "Cut" in the cut
    // dialog, then a screenshot while the progress window shows, then the cutter takes the data.
    const fs::path shot = root / "progress.png";
    std::atomic<bool> shotTaken{false}, cutPressed{false};
    std::thread user([&] {
        std::string found;
        if (RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Cut Settings$"}, kWaitMs, &found) ==
            0) {
            std::istringstream ids(found);
            std::string id;
            ids >> id;
            RunChild({"xdotool", "windowfocus", id}, kWaitMs);
            // Return presses the default button, "Cut".
            cutPressed = RunChild({"xdotool", "key", "--clearmodifiers", "Return"}, kWaitMs) == 0;
        }
        if (RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Cutting With Cutter"}, kWaitMs) == 0)
            shotTaken = RunChild({"import", "-window", "root", shot.string()}, kWaitMs) == 0;
        taking = true;
    });
    PostMessageW(window->GetWindow(), WM_COMMAND, 32780, 0);
    const bool done = PumpUntil([&] { return window->ended > 0; }, 60000);
    user.join();
    taking = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stop = true;
    cutter.join();
    close(keepOpen);
    close(master);

    EXPECT_TRUE(done);
    EXPECT_TRUE(cutPressed);
    EXPECT_TRUE(shotTaken);
    EXPECT_TRUE(fs::exists(shot) && fs::file_size(shot) > 0);
    EXPECT_TRUE(window->reports.empty());

    // The first rectangle's outline, within one step, after the envelope.
    const std::string bytes = received.substr(std::min(received.size(), received.find("IN;")));
    std::regex pen("(PU|PD)(-?[0-9]+),(-?[0-9]+);");
    std::vector<std::tuple<bool, long, long>> moves;
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), pen); it != std::sregex_iterator(); ++it)
        moves.emplace_back((*it)[1] == "PD", std::stol((*it)[2]), std::stol((*it)[3]));
    ASSERT_GE(moves.size(), 5u);
    long minX = LONG_MAX, maxX = LONG_MIN, minY = LONG_MAX, maxY = LONG_MIN;
    for (size_t i = 0; i < 5; ++i) {
        minX = std::min(minX, std::get<1>(moves[i]));
        maxX = std::max(maxX, std::get<1>(moves[i]));
        minY = std::min(minY, std::get<2>(moves[i]));
        maxY = std::max(maxY, std::get<2>(moves[i]));
    }
    EXPECT_NEAR(std::max(maxX - minX, maxY - minY), 2032, 1);
    EXPECT_NEAR(std::min(maxX - minX, maxY - minY), 1016, 1);
    size_t down = 0;
    for (const auto& move : moves)
        down += std::get<0>(move) ? 1 : 0;
    EXPECT_GE(down, 300u * 4u) << "every rectangle reached the cutter";

    // hp2xx reads the same bytes.
    WriteFileText(root / "received.plt", bytes);
    const int status = RunProgram(
        {"hp2xx", "-q", "-m", "svg", "-f", (root / "received.svg").string(), (root / "received.plt").string()});
    if (status >= 0)
        EXPECT_EQ(status, 0);

    window.reset();
    users->SetCurrentCutter(nullptr);
    users->cutters.clear();
    StopCutterCatalogue();
    SetDriverClock(previousClock);
}

} // namespace unity_CutFlowDesktopTest
