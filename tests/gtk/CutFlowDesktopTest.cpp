// A cut on the real desktop: the main window with a shape on its page and a Roland cutter of the
// user's list whose saved port is a pseudo-terminal; the "Cut with" command, then xdotool presses
// "Cut" in "Cut Settings" as a user would; a screenshot is taken while "Cutting With Cutter..."
// shows, and the bytes the cutter received draw the shape's outline.

#include "CutFlowDesktopSupport.h"
#include "GtkTestSupport.h"
#include "tests/ui/UiTestSupport.h"

#include "core/Resources.h"
#include "core/TextConversion.h"
#include "cutters/CutterCatalogue.h"
#include "cutters/brands/CutterBrands.h"
#include "cutters/CutterSettings.h"
#include "devices/net/LocalNetworkServer.h"
#include "platform/net/DnsSd.h"
#include "devices/base/DriverClock.h"
#include "devices/drivers/DriverMakers.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestSandbox.h"
#include "ui/controls/ControlDropListAccess.h"
#include "ui/framework/WindowResourceBridge.h"
#include "cutui/NuboCutSettings2Dialog.h"
#include "cutui/NuboCutSettings2Pane_General4.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <filesystem>
#include <functional>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

namespace unity_CutFlowDesktopTest {

using namespace gtktest;
using namespace cutflowtest;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;

// The "Cut with" flow on the catalogue brand that `pick` chooses; `check` judges the bytes the
// cutter received from its first "IN;" on.
void CutWithOnAPseudoTerminal(const std::function<bool(CZR_NuboCutter*)>& pick,
                              const std::function<void(const std::string&)>& check)
{
    DesktopCutRig rig;
    ASSERT_TRUE(rig.started);
    const fs::path& root = rig.root;
    // The cutter's end of the line: it takes nothing until the screenshot is taken.
    PtyCutter line(false);
    ASSERT_TRUE(line.Opened());
    CZR_NuboCutter* roland = rig.FindBrand(pick);
    ASSERT_TRUE(roland);
    CZR_NuboCutterSettings* model = rig.UseOnSerialPort(roland, line.Port());
    model->tool.holder_type = CZR_NuboCutterSettingsToolData::kHolderPen;
    model->tool.blade_offset = 0.0;
    model->tool.blade_overcut = 0.0;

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
        // Return presses the default button, "Cut".
        cutPressed = PressKeyIn("^Cut Settings$", "Return", kWaitMs);
        if (RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Cutting With Cutter"}, kWaitMs) == 0)
            shotTaken = RunChild({"import", "-window", "root", shot.string()}, kWaitMs) == 0;
        line.SetReading(true);
    });
    PostMessageW(window->GetWindow(), WM_COMMAND, 32780, 0);
    const bool done = PumpUntil([&] { return window->ended > 0; }, 60000);
    user.join();
    line.SetReading(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    line.Stop();
    const std::string received = line.Received();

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
    if (status >= 0) {
        EXPECT_EQ(status, 0);
    }
    check(bytes);

    window.reset();
}

} // namespace

TEST(CutFlowDesktop, CutWithReachesACutterOnAPseudoTerminal)
{
    NUBO_REQUIRE_DESKTOP();
    CutWithOnAPseudoTerminal([](CZR_NuboCutter* brand) { return brand->kind == 48; }, [](const std::string&) {});
}

// A Tavix cutter gathers the job's commands and sends them in large pieces: the stream is the
// brand's own from its start text to its page end.
TEST(CutFlowDesktop, CutWithReachesATavixCutter)
{
    NUBO_REQUIRE_DESKTOP();
    CutWithOnAPseudoTerminal([](CZR_NuboCutter* brand) { return dynamic_cast<CZR_NuboCutter_Tavix*>(brand) != nullptr; },
                             [](const std::string& bytes) {
                                 EXPECT_EQ(bytes.rfind("IN;PA;SP0;", 0), 0u);
                                 EXPECT_NE(bytes.find("AB;PU"), std::string::npos);
                                 EXPECT_GE(bytes.size(), 3u);
                                 EXPECT_EQ(bytes.substr(bytes.size() - 9), "PU0,0;PG;");
                             });
}

namespace {

// Where the user's clicks go in "Cut Settings", worked out on the program's thread once the
// dialog shows, and the texts the General pane shows when the user asks.
struct CutDialogSpots {
    std::mutex lock;
    CZR_NuboCutSettings2Dialog* dialog = nullptr;
    bool ready = false;
    POINT software{}, speed{}, pressure{}, multiCut{}, extrasTab{}, cutCopies{}, matchWorkspace{}, columns{}, spacing{}, cut{};
    std::atomic<bool> wantTexts{false}, textsRead{false};
    std::u16string speedText, pressureText;
    // Pixels of the General tab on screen that differ from the pane's own render (-1: not compared).
    int generalDiffering = -1;
    uint64_t firstSeen = 0;
};
CutDialogSpots* g_spots = nullptr;

POINT CentreOf(HWND window)
{
    RECT r{};
    GetClientRect(window, &r);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(window, &p);
    return p;
}

void WatchCutDialog(HWND, UINT, UINT_PTR, DWORD)
{
    CutDialogSpots* spots = g_spots;
    if (!spots || !spots->dialog)
        return;
    HWND window = spots->dialog->GetWindow();
    if (!window || !IsWindowVisible(window))
        return;
    std::lock_guard<std::mutex> hold(spots->lock);
    CZR_NuboCutSettings2Pane_General4* general = spots->dialog->GetGeneralPane();
    CZR_NuboCutSettings2Pane_Weed* extras = spots->dialog->GetExtrasPane();
    if (!general || !extras)
        return;
    if (!spots->ready) {
        HWND pane = general->GetWindow();
        // Before the user touches anything the screen shows exactly what the pane rendered; the
        // desktop may still be drawing its first frames, so a difference is looked at again a while.
        if (!spots->firstSeen)
            spots->firstSeen = GetTickCount64();
        POINT origin{0, 0};
        ClientToScreen(pane, &origin);
        RECT client{};
        GetClientRect(pane, &client);
        const std::vector<COLORREF> rendered = uitest::ClientPixels(pane);
        ScreenImage screen;
        if (CaptureScreen(screen)) {
            int differing = 0;
            for (int y = 0; y < client.bottom; ++y)
                for (int x = 0; x < client.right; ++x) {
                    if (origin.x + x >= screen.width || origin.y + y >= screen.height) {
                        ++differing;
                        continue;
                    }
                    const uint32_t v = screen.At(origin.x + x, origin.y + y);
                    if (RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF) != rendered[size_t(y) * client.right + x])
                        ++differing;
                }
            spots->generalDiffering = differing;
        }
        if (spots->generalDiffering != 0 && GetTickCount64() - spots->firstSeen < kWaitMs / 4)
            return;
        spots->software = CentreOf(GetDlgItem(pane, CZR_NuboCutSettings2Pane_General4::kSoftwareSpeedItem));
        spots->speed = CentreOf(GetDlgItem(pane, CZR_NuboCutSettingsMaterialControls4::kSpeedItem));
        spots->pressure = CentreOf(GetDlgItem(pane, CZR_NuboCutSettingsMaterialControls4::kPressureItem));
        spots->multiCut = CentreOf(GetDlgItem(pane, CZR_NuboCutSettingsMaterialControls4::kMultiCutItem));
        HWND tabs = GetDlgItem(window, CZR_NuboCutSettings2Dialog::kTabItem);
        RECT tab{};
        SendMessageW(tabs, TCM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&tab));
        spots->extrasTab = POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2};
        ClientToScreen(tabs, &spots->extrasTab);
        HWND weed = extras->GetWindow();
        spots->cutCopies = CentreOf(GetDlgItem(weed, CZR_NuboCutSettings2Pane_Weed::kCutCopiesItem));
        spots->matchWorkspace = CentreOf(GetDlgItem(weed, CZR_NuboCutSettings2Pane_Weed::kMatchWorkspaceItem));
        spots->columns = CentreOf(GetDlgItem(weed, CZR_NuboCutSettings2Pane_Weed::kColumnsItem));
        spots->spacing = CentreOf(GetDlgItem(weed, CZR_NuboCutSettings2Pane_Weed::kColumnSpacingItem));
        spots->cut = CentreOf(GetDlgItem(window, CZR_NuboCutSettings2Dialog::kCutItem));
        spots->ready = true;
    }
    if (spots->wantTexts && !spots->textsRead) {
        char16_t buffer[64] = {};
        GetWindowTextW(GetDlgItem(general->GetWindow(), CZR_NuboCutSettingsMaterialControls4::kSpeedTextItem), buffer, 63);
        spots->speedText = buffer;
        GetWindowTextW(GetDlgItem(general->GetWindow(), CZR_NuboCutSettingsMaterialControls4::kPressureTextItem), buffer,
                       63);
        spots->pressureText = buffer;
        spots->textsRead = true;
    }
}

class SpottingWorkspace : public CountingWorkspace {
public:
    bool RunCutSettingsDialog(CZR_Dialog* dialog) override
    {
        if (g_spots)
            g_spots->dialog = dynamic_cast<CZR_NuboCutSettings2Dialog*>(dialog);
        SetTimer(GetWindow(), 0x6301, 100, WatchCutDialog);
        const bool ran = CountingWorkspace::RunCutSettingsDialog(dialog);
        KillTimer(GetWindow(), 0x6301);
        if (g_spots)
            g_spots->dialog = nullptr;
        return ran;
    }
};

std::string Number(long value)
{
    return std::to_string(value);
}

} // namespace

// The General and Extras panes driven as a user would with xdotool on an AnaGraph cutter on a
// pseudo-terminal: software speed and pressure with both sliders moved, "2 times", and "Cut
// Copies" in two columns. The cutter receives the shown values, each outline twice and the copy
// one design width plus the spacing over.
TEST(CutFlowDesktop, PanesDriveAnAnaGraphCutter)
{
    NUBO_REQUIRE_DESKTOP();
    DesktopCutRig rig;
    ASSERT_TRUE(rig.started);
    PtyCutter line;
    ASSERT_TRUE(line.Opened());
    CZR_NuboCutter* anagraph = rig.FindBrand([](CZR_NuboCutter* brand) { return brand->kind == 3; });
    ASSERT_TRUE(anagraph);
    CZR_NuboCutterSettings* model = rig.UseOnSerialPort(anagraph, line.Port());
    model->tool.holder_type = CZR_NuboCutterSettingsToolData::kHolderPen;
    model->tool.blade_offset = 0.0;
    model->tool.blade_overcut = 0.0;
    model->use_software_speedforce = false;
    model->tool.passes = 1;

    CutDialogSpots spots;
    g_spots = &spots;
    auto window = std::make_unique<SpottingWorkspace>();
    ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
    ShowWindow(window->GetWindow(), SW_SHOW);
    CZR_NuboDocument* document = window->GetDocument();
    if (!document->GetCurrentPage())
        document->AddPage(true);
    document->SetMatSize(12000, 12000);
    std::unique_ptr<CZR_NuboObject> shape = Rectangle(96, 96, 288, 192); // two inches by one
    ASSERT_TRUE(document->GetCurrentPage()->AddObject(shape, 0, nullptr));
    PumpFor(300);

    std::atomic<bool> cutPressed{false};
    std::thread user([&] {
        if (RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Cut Settings$"}, kWaitMs) != 0)
            return;
        for (int waited = 0; waited < kWaitMs; waited += 20) {
            {
                std::lock_guard<std::mutex> hold(spots.lock);
                if (spots.ready)
                    break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        POINT at[10];
        {
            std::lock_guard<std::mutex> hold(spots.lock);
            if (!spots.ready)
                return;
            const POINT all[10] = {spots.software,  spots.speed,          spots.pressure, spots.multiCut,
                                   spots.extrasTab, spots.cutCopies,      spots.matchWorkspace, spots.columns,
                                   spots.spacing,   spots.cut};
            std::copy(std::begin(all), std::end(all), at);
        }
        const auto click = [&](POINT p) {
            return RunChild({"xdotool", "mousemove", "--sync", Number(p.x), Number(p.y), "click", "1"}, kWaitMs) == 0;
        };
        const auto keys = [&](std::vector<std::string> names) {
            std::vector<std::string> argv{"xdotool", "key", "--delay", "30"};
            argv.insert(argv.end(), names.begin(), names.end());
            return RunChild(argv, kWaitMs) == 0;
        };
        // Software speed and pressure, then both sliders to two steps below their top.
        click(at[0]);
        click(at[1]);
        keys({"End", "Left", "Left"});
        click(at[2]);
        keys({"End", "Left", "Left"});
        // "2 times": the entry after "Off".
        click(at[3]);
        keys({"Escape", "Down"});
        spots.wantTexts = true;
        for (int waited = 0; waited < kWaitMs && !spots.textsRead; waited += 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Extras: copies in two columns on the mat's material.
        click(at[4]);
        click(at[5]);
        click(at[6]);
        click(at[7]);
        keys({"End", "shift+Home", "2", "Tab"});
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cutPressed = click(at[9]);
    });
    PostMessageW(window->GetWindow(), WM_COMMAND, 32780, 0);
    const bool done = PumpUntil([&] { return window->ended > 0; }, 60000);
    user.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    line.Stop();
    const std::string received = line.Received();
    g_spots = nullptr;

    EXPECT_TRUE(done);
    EXPECT_TRUE(cutPressed);
    EXPECT_EQ(spots.generalDiffering, 0) << "the General tab on screen differs from its render";
    EXPECT_TRUE(window->reports.empty());
    EXPECT_TRUE(model->use_software_speedforce);
    EXPECT_EQ(model->tool.passes, 2);
    ASSERT_FALSE(spots.speedText.empty());
    const std::string start =
        "IN;PA;US" + Utf16ToUtf8(spots.speedText) + ";VS" + Utf16ToUtf8(spots.speedText) + ";!FS" +
        Utf16ToUtf8(spots.pressureText) + ";";
    ASSERT_NE(received.find(start), std::string::npos) << received.substr(0, 80);
    const std::string bytes = received.substr(received.find(start));
    std::regex pen("(PU|PD)(-?[0-9]+),(-?[0-9]+);");
    std::vector<long> xs, ys;
    int down = 0;
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), pen); it != std::sregex_iterator(); ++it) {
        if ((*it)[1] != "PD")
            continue;
        ++down;
        xs.push_back(std::stol((*it)[2]));
        ys.push_back(std::stol((*it)[3]));
    }
    // Along the axis the copies lie on: the first copy's edges, then the second copy's, which
    // starts one design width plus the 0.1 inch spacing (102 steps) over. Blade offset loops
    // add points just inside each edge.
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    std::vector<long>& along = xs.back() - xs.front() > ys.back() - ys.front() ? xs : ys;
    const auto has = [&](long value) {
        return std::any_of(along.begin(), along.end(), [&](long v) { return std::abs(v - value) <= 2; });
    };
    const long first = along.front();
    const auto second = std::find_if(along.begin(), along.end(), [&](long v) { return v > first + 2032 + 40; });
    // Four sides twice over for each of two copies.
    EXPECT_GE(down, 16);
    ASSERT_NE(second, along.end()) << ::testing::PrintToString(along);
    EXPECT_TRUE(has(first + 2032)) << ::testing::PrintToString(along);
    EXPECT_NEAR(*second - first, 2032 + 102, 2) << ::testing::PrintToString(along);
    EXPECT_TRUE(has(*second + 2032)) << ::testing::PrintToString(along);

    WriteFileText(rig.root / "panes.plt", bytes);
    const int status =
        RunProgram({"hp2xx", "-q", "-m", "svg", "-f", (rig.root / "panes.svg").string(), (rig.root / "panes.plt").string()});
    if (status >= 0) {
        EXPECT_EQ(status, 0);
    }

    window.reset();
}

namespace {

// What the General pane's port list shows once the network browse has answered, read on the
// program's thread; then the dialog is cancelled.
struct PortListWatch {
    CZR_NuboCutSettings2Dialog* dialog = nullptr;
    std::vector<std::u16string> shown;
    int differing = -1;
    uint64_t firstSeen = 0;
    bool closed = false;
};
PortListWatch* g_portWatch = nullptr;

void WatchPortList(HWND, UINT, UINT_PTR, DWORD)
{
    PortListWatch* watch = g_portWatch;
    if (!watch || !watch->dialog || watch->closed)
        return;
    HWND window = watch->dialog->GetWindow();
    CZR_NuboCutSettings2Pane_General4* general = watch->dialog->GetGeneralPane();
    if (!window || !IsWindowVisible(window) || !general)
        return;
    if (!watch->firstSeen)
        watch->firstSeen = GetTickCount64();
    HWND pane = general->GetWindow();
    HWND ports = GetDlgItem(pane, CZR_NuboCutSettingsGeneralControls4::kPortItem);
    std::vector<std::u16string> texts;
    const LRESULT count = SendMessageW(ports, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char16_t buffer[256] = {};
        SendMessageW(ports, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
        texts.push_back(buffer);
    }
    const bool listed = texts.size() >= 2;
    // The screen must show what the pane rendered; the desktop may still be drawing a frame.
    POINT origin{0, 0};
    ClientToScreen(pane, &origin);
    RECT client{};
    GetClientRect(pane, &client);
    const std::vector<COLORREF> rendered = uitest::ClientPixels(pane);
    ScreenImage screen;
    int differing = -1;
    if (listed && CaptureScreen(screen)) {
        differing = 0;
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x) {
                if (origin.x + x >= screen.width || origin.y + y >= screen.height) {
                    ++differing;
                    continue;
                }
                const uint32_t v = screen.At(origin.x + x, origin.y + y);
                if (RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF) != rendered[size_t(y) * client.right + x])
                    ++differing;
            }
    }
    const bool late = GetTickCount64() - watch->firstSeen > static_cast<uint64_t>(kWaitMs / 4);
    if (!late && (!listed || differing != 0))
        return;
    watch->shown = texts;
    watch->differing = differing;
    watch->closed = true;
    PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
}

class PortWatchingWorkspace : public CountingWorkspace {
public:
    bool RunCutSettingsDialog(CZR_Dialog* dialog) override
    {
        if (g_portWatch)
            g_portWatch->dialog = dynamic_cast<CZR_NuboCutSettings2Dialog*>(dialog);
        SetTimer(GetWindow(), 0x6302, 100, WatchPortList);
        const bool ran = CountingWorkspace::RunCutSettingsDialog(dialog);
        KillTimer(GetWindow(), 0x6302);
        if (g_portWatch)
            g_portWatch->dialog = nullptr;
        ++dialogsRun;
        return ran;
    }
    std::atomic<int> dialogsRun{0};
};

} // namespace

// On the desktop, a cutter on the local network: "Cut Settings" opens at once and its port list
// then shows the service the network browse found (a stand-in DNS-SD library answers), exactly as
// the pane drew it.
TEST(CutFlowDesktop, LocalNetworkPortListShowsTheBrowsedService)
{
    NUBO_REQUIRE_DESKTOP();
    DesktopCutRig rig;
    ASSERT_TRUE(rig.started);
    DestroyLocalNetworkServers();
    const std::string stub =
        (fs::path(NUBO_TEST_BINARY).parent_path().parent_path() / "devices" / "libnubo_test_dnssd.so").string();
    nubo::net::DnsSdUseLibrary(stub.c_str());
    CZR_NuboCutter* anagraph = rig.FindBrand([](CZR_NuboCutter* brand) { return brand->kind == 3; });
    ASSERT_TRUE(anagraph);
    CZR_NuboCutterSettings* model = rig.UseOnSerialPort(anagraph, "/dev/null");
    model->connection_kinds |= CZR_NuboCutterSettings::kOffersLocalNetwork;
    model->connection_type = kConnectionLocalNetwork;
    model->SetCurrentPort(nullptr);

    PortListWatch watch;
    g_portWatch = &watch;
    auto window = std::make_unique<PortWatchingWorkspace>();
    ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
    ShowWindow(window->GetWindow(), SW_SHOW);
    CZR_NuboDocument* document = window->GetDocument();
    if (!document->GetCurrentPage())
        document->AddPage(true);
    std::unique_ptr<CZR_NuboObject> shape = Rectangle(96, 96, 288, 192);
    ASSERT_TRUE(document->GetCurrentPage()->AddObject(shape, 0, nullptr));
    PumpFor(300);
    PostMessageW(window->GetWindow(), WM_COMMAND, 32780, 0);
    EXPECT_TRUE(PumpUntil([&] { return window->dialogsRun > 0; }, 60000));
    g_portWatch = nullptr;
    window.reset();
    DestroyLocalNetworkServers();
    nubo::net::DnsSdUseLibrary(nullptr);

    EXPECT_EQ(watch.shown, (std::vector<std::u16string>{u"<Auto Detect>", u"Stub Service"}));
    EXPECT_EQ(watch.differing, 0) << "the port list on screen differs from the pane's render";
}

namespace {

// Where the General pane's "Test Connection" button is on screen, once the cut dialog shows it.
struct TestButtonSpot {
    std::mutex lock;
    CZR_NuboCutSettings2Dialog* dialog = nullptr;
    bool ready = false;
    POINT button{};
    std::u16string report;
};
TestButtonSpot* g_testSpot = nullptr;

void WatchTestButton(HWND, UINT, UINT_PTR, DWORD)
{
    TestButtonSpot* spot = g_testSpot;
    if (!spot || !spot->dialog || !spot->dialog->GetWindow() || !IsWindowVisible(spot->dialog->GetWindow()))
        return;
    CZR_NuboCutSettings2Pane_General4* general = spot->dialog->GetGeneralPane();
    HWND button = general ? general->testConnectionButton.GetWindow() : nullptr;
    std::lock_guard<std::mutex> hold(spot->lock);
    if (button && IsWindowVisible(button) && IsWindowEnabled(button)) {
        spot->button = CentreOf(button);
        spot->ready = true;
    }
    if (general)
        spot->report = general->lastTestReport;
}

class TestButtonWorkspace : public CountingWorkspace {
public:
    bool RunCutSettingsDialog(CZR_Dialog* dialog) override
    {
        if (g_testSpot)
            g_testSpot->dialog = dynamic_cast<CZR_NuboCutSettings2Dialog*>(dialog);
        SetTimer(GetWindow(), 0x6302, 100, WatchTestButton);
        const bool ran = CountingWorkspace::RunCutSettingsDialog(dialog);
        KillTimer(GetWindow(), 0x6302);
        if (g_testSpot)
            g_testSpot->dialog = nullptr;
        return ran;
    }
};

} // namespace

// Test Connection on a Graphtec CE-5000 on a pseudo-terminal, clicked on the real cut dialog: the
// question, then a move with the tool up reaches the line and a message says what was sent.
TEST(CutFlowDesktop, TestConnectionOnAGraphtecSendsAMoveAndSaysSo)
{
    NUBO_REQUIRE_DESKTOP();
    DesktopCutRig rig;
    ASSERT_TRUE(rig.started);
    PtyCutter line;
    ASSERT_TRUE(line.Opened());
    CZR_NuboCutter* graphtec = rig.FindBrand([](CZR_NuboCutter* brand) { return brand->kind == 18; });
    ASSERT_TRUE(graphtec);
    graphtec->current_model = 4; // CE-5000
    rig.UseOnSerialPort(graphtec, line.Port());

    TestButtonSpot spot;
    g_testSpot = &spot;
    auto window = std::make_unique<TestButtonWorkspace>();
    ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
    ShowWindow(window->GetWindow(), SW_SHOW);
    CZR_NuboDocument* document = window->GetDocument();
    if (!document->GetCurrentPage())
        document->AddPage(true);
    std::unique_ptr<CZR_NuboObject> shape = Rectangle(96, 96, 288, 192);
    ASSERT_TRUE(document->GetCurrentPage()->AddObject(shape, 0, nullptr));
    PumpFor(300);

    std::atomic<bool> asked{false}, told{false};
    std::thread user([&] {
        if (RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Cut Settings$"}, kWaitMs) != 0)
            return;
        POINT at{};
        for (int waited = 0; waited < kWaitMs; waited += 20) {
            {
                std::lock_guard<std::mutex> hold(spot.lock);
                if (spot.ready) {
                    at = spot.button;
                    break;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (RunChild({"xdotool", "mousemove", "--sync", Number(at.x), Number(at.y), "click", "1"}, kWaitMs) == 0) {
            // The question ("Test Connection"), answered OK by Return; then the message of that name.
            asked = PressKeyIn("^Test Connection$", "Return", kWaitMs);
            for (int waited = 0; waited < kWaitMs && !told; waited += 100) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                std::lock_guard<std::mutex> hold(spot.lock);
                told = !spot.report.empty();
            }
            if (told)
                PressKeyIn("^Test Connection$", "Return", kWaitMs);
        }
        PressKeyIn("^Cut Settings$", "Escape", kWaitMs);
    });
    PostMessageW(window->GetWindow(), WM_COMMAND, 32780, 0);
    PumpUntil([&] { return window->ended > 0 || (told && !spot.dialog); }, 60000);
    user.join();
    PumpFor(200);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    line.Stop();
    const std::string received = line.Received();
    g_testSpot = nullptr;

    EXPECT_TRUE(asked) << "no Test Connection question on the screen";
    EXPECT_TRUE(told) << "the test ended without a word";
    EXPECT_NE(spot.report.find(u"A move of a quarter inch"), std::u16string::npos) << Utf16ToUtf8(spot.report);
    EXPECT_NE(received.find("M0,127\x03"), std::string::npos) << "no move reached the cutter: " << received;
    EXPECT_EQ(received.find("D"), std::string::npos) << "the tool went down: " << received;
    window.reset();
}

} // namespace unity_CutFlowDesktopTest
