// The companion app's remote cut: the local-network server delivers what a peer sends to this
// window's parser, and the commands it builds run here. With "server_pass" on, a cut job runs only
// for a peer that paired on its own connection, and the server does not start without a pass.
// Without it, a job from a peer that has not paired reaches the cutter only once the user said yes
// to that peer's address.

#include "workspace/NuboWorkspaceUI.h"

#include "core/TextConversion.h"
#include "cutters/Cutter.h"
#include "cutui/NuboCutUI.h"
#include "cutui/controllers/NuboWifiManagerDialog.h"
#include "devices/base/NuboLocalNetworkCommand.h"
#include "devices/net/LocalNetworkServer.h"
#include "devices/net/NuboLocalNetworkCommandParser.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/MessageBoxRequest.h"

#include <algorithm>

namespace {

constexpr unsigned kTabletServerCaption = 66050;
constexpr unsigned kUnpairedJobText = 66052;

int IgnoreEvent(void*)
{
    return 0;
}

int IgnoreValue(int32_t, void*)
{
    return 0;
}

// Whether a peer must pair before it may cut, and whether it could at all.
bool PassRequired()
{
    return GetNuboPreferences().server_pass;
}

bool PassSet()
{
    return !GetNuboPreferences().qq_npy.IsEmpty();
}

} // namespace

bool CZR_NuboWorkspaceUI::SetupRemoteCut(bool start)
{
    if (!m_remoteParser)
        m_remoteParser = std::make_unique<CZR_NuboLocalNetworkCommandParser>();
    m_remoteParser->handler = &CZR_NuboWorkspaceUI::OnRemoteCommand;
    m_remoteParser->handlerContext = this;
    if (!StartMobileLink())
        return false;
    CZR_LocalNetworkServer* server = GetMobileLinkServer();
    server->context = this;
    server->onConnected = &CZR_NuboWorkspaceUI::OnRemoteConnect;
    server->onData = &CZR_NuboWorkspaceUI::OnRemoteData;
    server->onEndA = server->onEndB = server->onEndC = &IgnoreEvent;
    server->onEvent = server->onEvent2 = &IgnoreEvent;
    server->onValue = server->onValue2 = &IgnoreValue;
    if (!start)
        return true;
    if (PassRequired() && !PassSet()) {
        server->Stop();
        return false;
    }
    return server->Start(m_window, CZR_LocalNetworkServer::kListen);
}

void CZR_NuboWorkspaceUI::StopRemoteCut()
{
    CZR_LocalNetworkServer* server = GetMobileLinkServer();
    if (server && server->context == this) {
        server->Stop();
        server->context = nullptr;
        server->onConnected = nullptr;
        server->onData = nullptr;
    }
    if (m_remoteParser)
        m_remoteParser->handler = nullptr;
}

int CZR_NuboWorkspaceUI::OnRemoteConnect(void* window)
{
    auto* self = static_cast<CZR_NuboWorkspaceUI*>(window);
    if (!self || !self->m_remoteParser)
        return 0;
    self->m_remoteParser->Reset();
    self->m_remotePaired = false;
    return 0;
}

int CZR_NuboWorkspaceUI::OnRemoteData(const uint8_t* bytes, int32_t length, void* window)
{
    auto* self = static_cast<CZR_NuboWorkspaceUI*>(window);
    if (self && self->m_remoteParser && bytes && length > 0)
        self->m_remoteParser->Feed(bytes, static_cast<size_t>(length));
    return 0;
}

void CZR_NuboWorkspaceUI::OnRemoteCommand(std::unique_ptr<CZR_NuboLocalNetworkCommand> command, void* window)
{
    auto* self = static_cast<CZR_NuboWorkspaceUI*>(window);
    if (!self || !command)
        return;
    if (command->kind == CZR_NuboLocalNetworkCommand::kKindAuth) {
        auto* auth = static_cast<CZR_NuboLocalNetworkCommand_Auth*>(command.get());
        if (auth->pairingDone != 0)
            return;
        CZR_LocalNetworkServer* server = GetMobileLinkServer();
        const bool matches = PassSet() && auth->Verify(GetNuboPreferences().qq_npy.GetText());
        self->m_remotePaired = server && server->TakePairing(server->GetPeerAddress(), auth->codeText, matches);
        if (server)
            server->peerPaired = self->m_remotePaired;
        return;
    }
    if (command->kind != CZR_NuboLocalNetworkCommand::kKindCutJob)
        return;
    auto* job = static_cast<CZR_NuboLocalNetworkCommand_CutJob*>(command.get());
    if (!job->cutter)
        return;
    if (PassRequired() && (!PassSet() || !self->m_remotePaired))
        return;
    if (!self->m_remotePaired && !self->ConfirmUnpairedJob(*job))
        return;
    CZR_NuboCutter* cutter = job->cutter;
    // The peer's model serves its job only (the job runs to its end under the progress window):
    // the user's own choice of model comes back afterwards.
    const int32_t usersModel = cutter->current_model;
    if (!job->model.empty())
        cutter->SelectModel(job->model.c_str());
    std::unique_ptr<CZR_NuboLocalNetworkCommand_CutJob> session(job);
    command.release();
    self->GetCutUI()->RunRemoteCutJob(cutter, std::move(session));
    cutter->SetCurrentModelIndex(usersModel);
}

bool CZR_NuboWorkspaceUI::ConfirmUnpairedJob(const CZR_NuboLocalNetworkCommand_CutJob& job)
{
    const CZR_LocalNetworkServer* server = GetMobileLinkServer();
    const std::string address = server ? server->GetPeerAddress() : std::string();
    const auto known = m_remotePeerAnswers.find(address);
    if (known != m_remotePeerAnswers.end())
        return known->second;
    // The question runs a message loop that may deliver more jobs: those are not asked about
    // twice, only dropped.
    if (m_remoteAsking)
        return false;
    size_t bytes = 0;
    for (const std::string& text : job.commandTexts)
        bytes += text.size();
    WideStringBuffer cutter;
    cutter.AssignString(job.cutter->brand_name);
    std::u16string named = cutter.ToWString();
    // The model is the peer's own text: a short piece of it, so that it cannot fill the question.
    if (!job.model.empty())
        named += u" " + job.model.substr(0, 64);
    int32_t answer = IDNO;
    m_remoteAsking = true;
    auto request = std::make_unique<MessageBoxRequest>(m_window, MB_YESNO | MB_ICONWARNING, nullptr, &answer);
    request->defaultAnswer = IDNO;
    request->escapeAnswer = IDNO;
    MessageBoxWithRequest(std::move(request), kTabletServerCaption, kUnpairedJobText,
                          Utf8ToUtf16(address.empty() ? std::string("?") : address), named,
                          static_cast<int>(std::min<size_t>(bytes, 1000000000)));
    m_remoteAsking = false;
    m_remotePeerAnswers[address] = answer == IDYES;
    return answer == IDYES;
}

namespace {

// The tablet server dialog's way to the program's one local-network server.
class TabletServerHost : public CZR_NuboWifiManagerHost {
public:
    explicit TabletServerHost(CZR_NuboWorkspaceUI& window) : m_window(window) {}
    bool StartLocalServer() override { return m_window.SetupRemoteCut(true) && IsLocalServerRunning(); }
    void StopLocalServer() override { m_window.StopRemoteCut(); }
    bool IsLocalServerRunning() override
    {
        const CZR_LocalNetworkServer* server = GetMobileLinkServer();
        return server && server->IsRegistered();
    }

private:
    CZR_NuboWorkspaceUI& m_window;
};

} // namespace

// "Tablet Server": the server's settings, and starting or stopping it by hand.
void CZR_NuboWorkspaceUI::OpenTabletConnection()
{
    TabletServerHost host(*this);
    CZR_NuboWifiManagerDialog dialog(host);
    dialog.RunModal(kWifiManagerDialogTemplate, GetWindow());
}
