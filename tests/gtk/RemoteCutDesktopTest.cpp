// The companion app's remote cut on the real desktop: the main window starts its local-network
// server at start-up ("autostart_server" and "server_pass" on, a stand-in DNS-SD library), a
// python3 peer that does not know the pass sends a cut job that runs nothing, then one that pairs
// sends the same job, which reaches a Roland cutter on a pseudo-terminal under "Cutting With
// Cutter...". The captured pairing sent again on a new connection cuts nothing, and without a
// password a peer's job waits for the user's answer on screen: "No" sends nothing to the cutter.

#include "CutFlowDesktopSupport.h"
#include "GtkTestSupport.h"
#include "tests/ui/UiTestSupport.h"

#include "core/TextConversion.h"
#include "cutters/CutterCatalogue.h"
#include "cutters/CutterSettings.h"
#include "devices/drivers/DriverMakers.h"
#include "devices/net/LocalNetworkServer.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "platform/net/DnsSd.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestSandbox.h"
#include "ui/controls/ControlDropListAccess.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

namespace unity_RemoteCutDesktopTest {

namespace {

using namespace gtktest;
using namespace cutflowtest;
namespace fs = std::filesystem;

constexpr int kWaitMs = 20000;

TEST(RemoteCutDesktop, OnlyAPairedPeerCutsOnARolandOnAPseudoTerminal)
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
    const std::string stub =
        (fs::path(NUBO_TEST_BINARY).parent_path().parent_path() / "devices" / "libnubo_test_dnssd.so").string();
    nubo::net::DnsSdUseLibrary(stub.c_str());
    ASSERT_TRUE(StartMobileLink());
    auto* server = static_cast<CZR_LocalNetworkServerBonjour*>(GetMobileLinkServer());
    server->listenPort = 0;

    // The cutter's end of the line.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string port = ptsname(master);
    const int keepOpen = open(port.c_str(), O_RDWR | O_NOCTTY);
    // The cutter takes nothing until the progress window has been seen, so the job waits for it.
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
            char buffer[4096];
            const ssize_t got = read(master, buffer, sizeof(buffer));
            if (got > 0) {
                std::lock_guard<std::mutex> hold(lock);
                received.append(buffer, static_cast<size_t>(got));
            }
        }
    });
    auto receivedText = [&] {
        std::lock_guard<std::mutex> hold(lock);
        return received;
    };

    CZR_NuboCutterCatalogue* all = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup);
    CZR_NuboCutter* roland = nullptr;
    for (CZR_NuboCutter* brand : all->cutters)
        if (brand->kind == 48)
            roland = brand;
    ASSERT_TRUE(roland);
    CZR_NuboCutterSettings* model = roland->GetCurrentSettings();
    model->connection_type = kConnectionSerial;
    model->ports[CZR_NuboCutterSettings::PORT_SERIAL].number = 1;
    model->ports[CZR_NuboCutterSettings::PORT_SERIAL].path.Assign(Utf8ToUtf16(port).c_str());

    CZR_NuboPreferences& prefs = GetNuboPreferences();
    prefs.autostart_server = true;
    prefs.server_pass = true;
    prefs.qq_npy.Assign(u"pw");
    auto window = std::make_unique<CountingWorkspace>();
    ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
    ShowWindow(window->GetWindow(), SW_SHOW);
    CZR_NuboDocument* document = window->GetDocument();
    if (!document->GetCurrentPage())
        document->AddPage(true);
    PumpFor(300);
    ASSERT_TRUE(server->IsRegistered());
    const std::string listening = std::to_string(server->BoundPort());

    // "IN;PU0,0;", then "PD400,400;PU0,0;" often enough to fill the line while nobody reads.
    std::string session = "<xml><nubo_cut_session><cutter company=\"" + roland->brand_key.ToUtf8String() +
                          "\" /><data c=\"SU47UFUwLDA7\" />";
    for (int i = 0; i < 20000; ++i)
        session += "<data c=\"UEQ0MDAsNDAwO1BVMCwwOw==\" />";
    session += "</nubo_cut_session></xml>";
    const std::string sessionFile = (root / "session.xml").string();
    WriteFileText(root / "session.xml", session);
    const std::string peer =
        "import hashlib,socket,sys\n"
        "c=2718; d=hashlib.sha256((str(c)+str((c*7919+104729)%100000)+sys.argv[3]).encode()).hexdigest().upper()\n"
        "p=(str(c)+d).encode(); s=open(sys.argv[2],'rb').read()\n"
        "k=socket.create_connection(('127.0.0.1',int(sys.argv[1])))\n"
        "k.sendall(b'cmd:auth;%d;'%len(p)+p+b'cmd:cutjob;%d;'%len(s)+s); k.close()\n";

    // A peer without the pass: nothing runs.
    taking = true;
    ASSERT_EQ(RunChild({"/usr/bin/python3", "-c", peer, listening, sessionFile, "guess"}, kWaitMs), 0);
    PumpFor(500);
    EXPECT_EQ(window->GetCutProgressDialog(), nullptr);
    EXPECT_EQ(receivedText().find("IN;"), std::string::npos);

    // A paired peer: the job runs under the progress window and its texts reach the cutter.
    taking = false;
    std::atomic<bool> progressShown{false};
    std::thread watcher([&] {
        progressShown =
            RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Cutting With Cutter"}, kWaitMs) == 0;
        taking = true;
    });
    ASSERT_EQ(RunChild({"/usr/bin/python3", "-c", peer, listening, sessionFile, "pw"}, kWaitMs), 0);
    // The moves after the job's start text.
    auto moves = [&] {
        const std::string bytes = receivedText();
        const size_t start = bytes.find("IN;PU0,0;");
        size_t count = 0;
        for (size_t at = start == std::string::npos ? start : bytes.find("PD400,400;PU0,0;", start);
             at != std::string::npos; at = bytes.find("PD400,400;PU0,0;", at + 1))
            ++count;
        return count;
    };
    const bool done = PumpUntil([&] { return taking && moves() == 20000u && !window->GetCutProgressDialog(); }, 30000);
    watcher.join();
    const size_t afterJob = receivedText().size();

    // The same code and digest again on a new connection, as someone who overheard them would.
    ASSERT_EQ(RunChild({"/usr/bin/python3", "-c", peer, listening, sessionFile, "pw"}, kWaitMs), 0);
    PumpFor(500);
    EXPECT_EQ(window->GetCutProgressDialog(), nullptr) << "a replayed pairing started a job";
    EXPECT_EQ(receivedText().size(), afterJob);

    // No password: the peer's job brings up the question, and "No" keeps it from the cutter.
    prefs.server_pass = false;
    static HWND s_main = nullptr;
    static std::u16string s_caption;
    s_main = window->GetWindow();
    s_caption.clear();
    const UINT_PTR timer = SetTimer(s_main, 78, 100, [](HWND, UINT, UINT_PTR, DWORD) {
        HWND box = GetActiveWindow();
        if (box && box != s_main && IsWindowVisible(box) && s_caption.empty()) {
            char16_t caption[64] = {};
            GetWindowTextW(box, caption, 64);
            s_caption = caption[0] ? caption : u"?";
            EndDialog(box, IDNO);
        }
    });
    ASSERT_EQ(RunChild({"/usr/bin/python3", "-c", peer, listening, sessionFile, "guess"}, kWaitMs), 0);
    EXPECT_TRUE(RunProgramLoopUntil(
        s_main, [&] { return !s_caption.empty(); }, kWaitMs));
    KillTimer(s_main, timer);
    PumpFor(500);
    EXPECT_EQ(s_caption, u"Tablet Server") << "the job was not asked about";
    EXPECT_EQ(window->GetCutProgressDialog(), nullptr);
    EXPECT_EQ(receivedText().size(), afterJob) << "the cutter received a job nobody allowed";
    stop = true;
    cutter.join();
    close(keepOpen);
    close(master);

    EXPECT_TRUE(done);
    EXPECT_TRUE(progressShown);
    EXPECT_EQ(moves(), 20000u) << "every text of the job reached the cutter, after its start";
    EXPECT_TRUE(window->reports.empty());

    window.reset();
    DestroyLocalNetworkServers();
    nubo::net::DnsSdUseLibrary(nullptr);
    StopCutterCatalogue();
    SetDriverClock(previousClock);
    GetNuboPreferences().ResetToDefaults();
}

} // namespace

} // namespace unity_RemoteCutDesktopTest
