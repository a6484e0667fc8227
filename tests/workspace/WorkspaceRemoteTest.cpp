// The companion app's remote cut in the main window: what a peer sends reaches the cut flow only
// when the pairing rules allow it, and pairing holds for one connection.
#include "core/TextConversion.h"
#include "cutters/Cutter.h"
#include "cutters/CutterCatalogue.h"
#include "cutui/NuboCutUI.h"
#include "devices/base/NuboLocalNetworkCommand.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "devices/net/LocalNetworkServer.h"
#include "platform/net/DnsSd.h"
#include "platform/window/MessageLoop.h"
#include "tests/support/RunTool.h"
#include "tests/support/TestPaths.h"
#include "tests/ui/UiTestSupport.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <memory>
#include <string>
#include <vector>

namespace unity_WorkspaceRemoteTest {

namespace {

using namespace uitest;

class RecordingCutUI : public CZR_NuboCutUI {
public:
    using CZR_NuboCutUI::CZR_NuboCutUI;
    bool RunRemoteCutJob(CZR_NuboCutter* cutter, std::unique_ptr<CZR_NuboLocalNetworkCommand_CutJob> session) override
    {
        runs.push_back(cutter);
        modelsRun.push_back(cutter ? cutter->current_model : -1);
        texts = session ? session->commandTexts : std::vector<std::string>();
        return true;
    }
    std::vector<CZR_NuboCutter*> runs;
    std::vector<int32_t> modelsRun;
    std::vector<std::string> texts;
};

class RemoteWorkspace : public CZR_NuboWorkspaceDialog {
public:
    CZR_NuboCutUI* GetCutUI() override
    {
        if (!cut)
            cut = std::make_unique<RecordingCutUI>(this);
        return cut.get();
    }
    std::unique_ptr<RecordingCutUI> cut;
};

std::string Message(const std::string& name, const std::string& payload)
{
    return "cmd:" + name + ";" + std::to_string(payload.size()) + ";" + payload;
}

// A pairing with a code of its own: the server takes each code once per run. The python peers
// below use codes under 5000.
std::string Auth(const char16_t* pass)
{
    static uint32_t code = 5000;
    CZR_NuboLocalNetworkCommand_Auth auth;
    EXPECT_TRUE(auth.MakeDigest(pass, ++code));
    return Message("auth", auth.codeText + auth.digestText);
}

class WorkspaceRemoteTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        GetNuboPreferences().ResetToDefaults();
        if (!CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup))
            StartCutterCatalogue(PathOf(TestFolder() / "plugins"));
        all = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup);
        ASSERT_TRUE(all && !all->cutters.empty());
        brand = all->cutters[0];
        workspace = std::make_unique<RemoteWorkspace>();
        ASSERT_TRUE(workspace->SetupRemoteCut(false));
    }
    void TearDown() override
    {
        workspace.reset();
        GetNuboPreferences().ResetToDefaults();
        StopCutterCatalogue();
        UiTest::TearDown();
    }
    void Connect() { CZR_NuboWorkspaceUI::OnRemoteConnect(workspace.get()); }
    void Send(const std::string& bytes)
    {
        CZR_NuboWorkspaceUI::OnRemoteData(reinterpret_cast<const uint8_t*>(bytes.data()),
                                          static_cast<int32_t>(bytes.size()), workspace.get());
    }
    std::string CutJob()
    {
        return Message("cutjob", "<xml><nubo_cut_session><cutter company=\"" + brand->brand_key.ToUtf8String() +
                                     "\" /><data c=\"SU47\" /></nubo_cut_session></xml>");
    }

    CZR_NuboCutterCatalogue* all = nullptr;
    CZR_NuboCutter* brand = nullptr;
    std::unique_ptr<RemoteWorkspace> workspace;
};

TEST_F(WorkspaceRemoteTest, CutJobsRunOnlyWhereThePairingRulesAllow)
{
    struct Case {
        const char* what;
        bool passRequired;
        const char16_t* pass;
        std::vector<std::string> sent; // "connect" starts a new peer, "replay" sends the last pairing again
        size_t runs;
        int answer = 0; // the user's answer to the question about an unpaired peer, 0 when none comes
    } cases[] = {
        {"no pass required", false, u"", {"connect", "cutjob"}, 1, IDYES},
        {"unpaired", true, u"pw", {"connect", "cutjob"}, 0},
        {"paired", true, u"pw", {"connect", "auth pw", "cutjob"}, 1},
        {"wrong pass", true, u"pw", {"connect", "auth nope", "cutjob"}, 0},
        {"paired on an earlier connection", true, u"pw", {"connect", "auth pw", "connect", "cutjob"}, 0},
        {"no pass set", true, u"", {"connect", "auth ", "cutjob"}, 0},
        {"replayed pairing", true, u"pw", {"connect", "auth pw", "connect", "replay", "cutjob"}, 0},
        {"replayed on the same connection", true, u"pw", {"connect", "auth pw", "replay", "cutjob"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GetNuboPreferences().server_pass = c.passRequired;
        GetNuboPreferences().qq_npy.Assign(c.pass);
        workspace->cut.reset();
        if (c.answer != 0)
            headless->ScriptMessageBox(c.answer, u"has not given the Tablet Server password");
        std::string lastAuth;
        for (const std::string& step : c.sent) {
            if (step == "connect") {
                Connect();
            } else if (step == "cutjob") {
                Send(CutJob());
            } else if (step == "replay") {
                Send(lastAuth);
            } else {
                lastAuth = Auth(Utf8ToUtf16(step.substr(5)).c_str());
                Send(lastAuth);
            }
        }
        const size_t runs = workspace->cut ? workspace->cut->runs.size() : 0;
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(headless->PendingScripts(), 0u) << "the question came as expected";
        if (runs == 1) {
            EXPECT_EQ(workspace->cut->runs[0], brand);
            EXPECT_EQ(workspace->cut->texts, std::vector<std::string>{"IN;"});
        }
    }
    // A required pass that is empty never opens the port.
    GetNuboPreferences().server_pass = true;
    GetNuboPreferences().qq_npy.Assign(u"");
    EXPECT_FALSE(workspace->SetupRemoteCut(true));
}

// Without a pass, a peer that has not paired is asked about once: the box names its address and the
// job, and the answer holds for that peer; a peer that paired with the pass that is set is not asked.
TEST_F(WorkspaceRemoteTest, WithoutAPassAnUnpairedPeersJobWaitsForTheUsersYes)
{
    GetNuboPreferences().server_pass = false;
    const auto cuts = [&] { return workspace->cut ? workspace->cut->runs.size() : size_t(0); };
    Connect();
    headless->ScriptMessageBox(IDNO, u"has not given the Tablet Server password");
    Send(CutJob());
    EXPECT_EQ(cuts(), 0u);
    ASSERT_EQ(headless->MessageBoxTexts().size(), 1u);
    const std::u16string asked = headless->MessageBoxTexts()[0];
    EXPECT_NE(asked.find(u"Without a password every device on the network can send jobs"), std::u16string::npos);
    EXPECT_NE(asked.find(brand->brand_name.ToWString()), std::u16string::npos) << "the job is named";
    EXPECT_NE(asked.find(u"(3 bytes"), std::u16string::npos) << "with its size";
    Send(CutJob());
    EXPECT_EQ(cuts(), 0u) << "no is remembered";
    EXPECT_EQ(headless->MessageBoxTexts().size(), 1u) << "and not asked again";

    // A fresh window (a new session): yes, and the later jobs of that peer run without a question.
    workspace = std::make_unique<RemoteWorkspace>();
    ASSERT_TRUE(workspace->SetupRemoteCut(false));
    Connect();
    headless->ScriptMessageBox(IDYES, u"has not given the Tablet Server password");
    Send(CutJob());
    Send(CutJob());
    EXPECT_EQ(cuts(), 2u);
    EXPECT_EQ(headless->MessageBoxTexts().size(), 2u);

    // Paired with the pass that is set (not required): it proved it, so nothing is asked.
    workspace = std::make_unique<RemoteWorkspace>();
    ASSERT_TRUE(workspace->SetupRemoteCut(false));
    GetNuboPreferences().qq_npy.Assign(u"pw");
    Connect();
    Send(Auth(u"pw"));
    Send(CutJob());
    EXPECT_EQ(cuts(), 1u);
    EXPECT_EQ(headless->MessageBoxTexts().size(), 2u);
    EXPECT_EQ(headless->PendingScripts(), 0u);
}

// A session naming a model cuts on that model, and the user's own model comes back after the job; a
// peer that may not cut changes nothing.
TEST_F(WorkspaceRemoteTest, ThePeersModelServesItsJobOnly)
{
    CZR_NuboCutter* several = nullptr;
    for (CZR_NuboCutter* candidate : all->cutters)
        if (candidate && candidate->models.size() >= 2 && !several)
            several = candidate;
    ASSERT_TRUE(several);
    several->SetCurrentModelIndex(1);
    WideStringBuffer second;
    several->GetCurrentModelName(second);
    ASSERT_TRUE(several->SelectModel(second.GetText()));
    const int32_t expected = several->current_model; // the first model of that name
    ASSERT_NE(expected, 0);
    several->SetCurrentModelIndex(0);
    const std::string job = Message("cutjob", "<xml><nubo_cut_session><cutter company=\"" +
                                                  several->brand_key.ToUtf8String() + "\" model=\"" +
                                                  Utf16ToUtf8(second.GetText() ? second.GetText() : u"") +
                                                  "\" /><data c=\"SU47\" /></nubo_cut_session></xml>");
    GetNuboPreferences().server_pass = true;
    GetNuboPreferences().qq_npy.Assign(u"pw");
    workspace->cut.reset();
    Connect();
    Send(job);
    EXPECT_EQ(several->current_model, 0) << "an unpaired peer chose the model";
    Send(Auth(u"pw"));
    Send(job);
    ASSERT_TRUE(workspace->cut);
    ASSERT_EQ(workspace->cut->modelsRun.size(), 1u);
    EXPECT_EQ(workspace->cut->modelsRun[0], expected);
    EXPECT_EQ(several->current_model, 0);
}

TEST_F(WorkspaceRemoteTest, MainWindowStartsTheServerAndAPythonPeerCuts)
{
    // The stand-in DNS-SD library the device tests build, and a free port.
    const std::string stub =
        (std::filesystem::path(NUBO_TEST_BINARY).parent_path().parent_path() / "devices" / "libnubo_test_dnssd.so")
            .string();
    nubo::net::DnsSdUseLibrary(stub.c_str());
    ASSERT_TRUE(StartMobileLink());
    auto* server = static_cast<CZR_LocalNetworkServerBonjour*>(GetMobileLinkServer());
    server->listenPort = 0;
    GetNuboPreferences().autostart_server = true;
    GetNuboPreferences().server_pass = true;
    GetNuboPreferences().qq_npy.Assign(u"pw");
    ASSERT_TRUE(workspace->CreateModeless(kWorkspaceTemplate, nullptr));
    ASSERT_TRUE(server->IsRegistered());
    const uint16_t port = server->BoundPort();
    ASSERT_NE(port, 0);

    const std::string key = brand->brand_key.ToUtf8String();
    const std::string program =
        "import hashlib,socket,sys\n"
        "c=1357; d=hashlib.sha256((str(c)+str((c*7919+104729)%100000)+sys.argv[3]).encode()).hexdigest().upper()\n"
        "p=(str(c)+d).encode(); s=sys.argv[2].encode()\n"
        "k=socket.create_connection(('127.0.0.1',int(sys.argv[1])))\n"
        "k.sendall(b'cmd:auth;%d;'%len(p)+p+b'cmd:cutjob;%d;'%len(s)+s); k.close()\n";
    const std::string session =
        "<xml><nubo_cut_session><cutter company=\"" + key + "\" /><data c=\"SU47\" /></nubo_cut_session></xml>";
    auto cuts = [&] { return workspace->cut ? workspace->cut->runs.size() : size_t(0); };
    // The peer has sent everything and closed before the window looks: a few rounds of the loop
    // take the connection, its data and its end.
    auto pump = [] {
        for (int i = 0; i < 20; ++i) {
            PumpMessagesUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    // An unpaired peer runs nothing; a paired one cuts on the brand it names.
    ASSERT_TRUE(RunTool({"/usr/bin/python3", "-c", program, std::to_string(port), session, "wrong"}));
    pump();
    EXPECT_EQ(cuts(), 0u);
    ASSERT_TRUE(RunTool({"/usr/bin/python3", "-c", program, std::to_string(port), session, "pw"}));
    pump();
    ASSERT_EQ(cuts(), 1u);
    EXPECT_EQ(workspace->cut->runs[0], brand);
    // The same code and digest again, as someone who captured them would send them: nothing runs.
    ASSERT_TRUE(RunTool({"/usr/bin/python3", "-c", program, std::to_string(port), session, "pw"}));
    pump();
    EXPECT_EQ(cuts(), 1u) << "a captured pairing replayed";

    workspace.reset();
    EXPECT_FALSE(server->IsRegistered()) << "the window's end stops its server";
    DestroyLocalNetworkServers();
    nubo::net::DnsSdUseLibrary(nullptr);
}

} // namespace

} // namespace unity_WorkspaceRemoteTest
