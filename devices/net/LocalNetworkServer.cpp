/*
 * Advertises a TCP port through DNS-SD, finds services and talks to peers on two separate paths:
 * one accepted client, whose bytes arrive through NotifyData, and one outgoing connection, which
 * Send writes to. Start ties the sockets to a window, whose messages have to reach
 * HandleSocketMessage; BrowseFor needs no window and blocks its caller instead. The service list
 * and the outgoing connection each have a mutex. The functions at the end keep the program's
 * shared servers, made on demand and held until DestroyLocalNetworkServers.
 */
#include "devices/net/LocalNetworkServer.h"

#include "core/TextConversion.h"
#include "platform/net/TcpListener.h"
#include "platform/window/SocketNotify.h"

#include <algorithm>
#include <chrono>
#include <cstring>

// ---- Base ---------------------------------------------------------------------------------------

int CZR_LocalNetworkServer::SendText(const char* text)
{
    return text ? Send(reinterpret_cast<const uint8_t*>(text), std::strlen(text)) : 0;
}

int CZR_LocalNetworkServer::NotifyConnected()
{
    connected = 1;
    connectionState = 2;
    return onConnected ? onConnected(context) : 0;
}

int CZR_LocalNetworkServer::End(EventFn fn)
{
    connected = 0;
    connectionState = 0;
    return fn ? fn(context) : 0;
}

int CZR_LocalNetworkServer::NotifyEndA()
{
    return End(onEndA);
}

int CZR_LocalNetworkServer::NotifyEndB()
{
    return End(onEndB);
}

int CZR_LocalNetworkServer::NotifyEndC()
{
    return End(onEndC);
}

int CZR_LocalNetworkServer::NotifyData(const uint8_t* bytes, int32_t length)
{
    return onData ? onData(bytes, length, context) : 0;
}

int CZR_LocalNetworkServer::NotifyEvent()
{
    return onEvent ? onEvent(context) : 0;
}

int CZR_LocalNetworkServer::NotifyValue(int32_t value)
{
    return onValue ? onValue(value, context) : 0;
}

int CZR_LocalNetworkServer::NotifyValue2(int32_t value)
{
    return onValue2 ? onValue2(value, context) : 0;
}

int CZR_LocalNetworkServer::NotifyEvent2()
{
    return onEvent2 ? onEvent2(context) : 0;
}

void CZR_LocalNetworkServer::ForgetOldFailures(Clock::time_point now)
{
    // A failure counts for less than one minute: at second 60 one from second 0 goes and one from
    // second 1 stays. Addresses left without failures are erased, so the map does not keep every
    // peer ever seen.
    const Clock::time_point since = now - std::chrono::minutes(1);
    for (auto it = m_failedPairings.begin(); it != m_failedPairings.end();) {
        std::vector<Clock::time_point>& times = it->second;
        times.erase(std::remove_if(times.begin(), times.end(), [&](Clock::time_point t) { return t <= since; }),
                    times.end());
        it = times.empty() ? m_failedPairings.erase(it) : std::next(it);
    }
}

bool CZR_LocalNetworkServer::MayTryPairing(const std::string& address, Clock::time_point now)
{
    // Two bounds hold at once. The one over all addresses also limits a peer that keeps changing
    // its address; once reached, it holds back every peer until old failures expire.
    ForgetOldFailures(now);
    size_t all = 0;
    for (const auto& entry : m_failedPairings)
        all += entry.second.size();
    const auto peer = m_failedPairings.find(address);
    return all < kMaxFailedPairings &&
           (peer == m_failedPairings.end() || peer->second.size() < kMaxFailedPairingsPerPeer);
}

bool CZR_LocalNetworkServer::TakePairing(const std::string& address, const std::string& code, bool digestMatches,
                                         Clock::time_point now)
{
    // A peer past its bound learns nothing from the answer, so its attempt is not counted either.
    if (!MayTryPairing(address, now))
        return false;
    // A code is good for one pairing: used again, it counts as a failure even when the digest
    // matches.
    if (!digestMatches || m_acceptedCodes.count(code) != 0) {
        m_failedPairings[address].push_back(now);
        return false;
    }
    m_acceptedCodes.insert(code);
    return true;
}

bool CZR_LocalNetworkServer::AddService(const std::u16string& name, const std::u16string& detail, int32_t number)
{
    auto service = std::make_unique<CZR_LocalNetworkService>();
    service->name = name;
    service->detail = detail;
    service->number = number;
    std::lock_guard<std::mutex> lock(m_servicesMutex);
    // Whatever a network announces, the list stays a size a person can choose from.
    if (m_services.size() >= kMaxServices)
        return false;
    m_services.push_back(std::move(service));
    return true;
}

void CZR_LocalNetworkServer::ClearServices()
{
    std::lock_guard<std::mutex> lock(m_servicesMutex);
    m_services.clear();
}

bool CZR_LocalNetworkServer::RemoveService(const std::u16string& name, const std::u16string& detail)
{
    std::lock_guard<std::mutex> lock(m_servicesMutex);
    for (auto it = m_services.begin(); it != m_services.end(); ++it) {
        if ((*it)->name == name && (*it)->detail == detail) {
            m_services.erase(it);
            break;
        }
    }
    return true;
}

bool CZR_LocalNetworkServer::FindService(const std::u16string& name, CZR_LocalNetworkService& service) const
{
    std::lock_guard<std::mutex> lock(m_servicesMutex);
    for (const auto& entry : m_services) {
        if (entry->name == name) {
            // Copied out under the lock, because a browse on another thread may drop the entry
            // right after. With the same name in two domains the earlier entry wins.
            service = *entry;
            return true;
        }
    }
    return false;
}

std::vector<CZR_LocalNetworkService> CZR_LocalNetworkServer::GetServices() const
{
    std::lock_guard<std::mutex> lock(m_servicesMutex);
    std::vector<CZR_LocalNetworkService> copy;
    for (const auto& entry : m_services)
        copy.push_back(*entry);
    return copy;
}

// ---- DNS-SD server ------------------------------------------------------------------------------

CZR_LocalNetworkServerBonjour::CZR_LocalNetworkServerBonjour() : receiveBuffer(new uint8_t[kReceiveSize])
{
    // Start hands out the address of m_browseTarget, and the target points back at this object, so
    // the object has to stay in place while a browse runs.
    m_browseTarget.onEvent = &OnBrowseEvent;
    m_browseTarget.context = this;
}

CZR_LocalNetworkServerBonjour::~CZR_LocalNetworkServerBonjour()
{
    Stop();
}

bool CZR_LocalNetworkServerBonjour::SetServiceType(const char16_t* type)
{
    std::string text = Utf16ToUtf8(type ? type : u"");
    // The limit is in UTF-8 bytes, and a longer type leaves the old one in force. Null or empty
    // text is accepted, but Start and BrowseFor then refuse to run.
    if (text.size() > 127)
        return false;
    serviceType = std::move(text);
    return true;
}

uint16_t CZR_LocalNetworkServerBonjour::BoundPort() const
{
    // Asked from the socket, not taken from listenPort: with port 0 the system picks one, and that
    // is the port to advertise.
    return nubo::net::LocalPortOf(listenSocket);
}

void CZR_LocalNetworkServerBonjour::ReleaseRef(nubo::net::DnsSdRef& ref)
{
    if (!ref)
        return;
    // The window stops watching before the reference is released, since releasing it closes the
    // socket and the system may give its number to another one.
    const int fd = nubo::net::DnsSdRefSockFD(ref);
    if (fd >= 0 && window)
        WSAAsyncSelect(fd, window, 0, 0);
    nubo::net::DnsSdRefDeallocate(ref);
    ref = nullptr;
}

void CZR_LocalNetworkServerBonjour::CloseClient()
{
    // Cleared even when no socket is open: pairing belongs to one connection, so the next peer
    // starts unpaired. No callback runs here; callers notify where a peer has gone.
    clientAddress.clear();
    peerPaired = false;
    if (clientSocket < 0)
        return;
    WSAAsyncSelect(clientSocket, window, 0, 0);
    nubo::net::CloseSocket(clientSocket);
    clientSocket = -1;
}

bool CZR_LocalNetworkServerBonjour::Start(HWND newWindow, int32_t flags)
{
    // Stop comes before the new window is stored, because it has to end the watching on the old
    // one. It also closes the outgoing connection.
    Stop();
    window = newWindow;
    if (serviceType.empty() || !window || !nubo::net::DnsSdAvailable())
        return false;
    if (flags & kListen) {
        // The port is opened first: a service is advertised only when peers can reach it.
        int error = 0;
        listenSocket = nubo::net::ListenTcp(listenPort, 1, error);
        // The steps run left to right up to the first failure: the registration carries the bound
        // port, and its socket is asked for only once it has succeeded. Stop then undoes whatever
        // was opened.
        if (listenSocket < 0 || nubo::net::DnsSdRegister(&registerRef, serviceType.c_str(), BoundPort()) != 0 ||
            WSAAsyncSelect(nubo::net::DnsSdRefSockFD(registerRef), window, kLocalNetworkDnsSdMessage,
                           FD_READ | FD_CLOSE) != 0 ||
            WSAAsyncSelect(listenSocket, window, kLocalNetworkSocketMessage, FD_ACCEPT | FD_CLOSE) != 0) {
            Stop();
            return false;
        }
    }
    if (flags & kBrowse) {
        if (nubo::net::DnsSdBrowse(&browseRef, serviceType.c_str(), &m_browseTarget) != 0 ||
            WSAAsyncSelect(nubo::net::DnsSdRefSockFD(browseRef), window, kLocalNetworkDnsSdMessage,
                           FD_READ | FD_CLOSE) != 0) {
            Stop();
            return false;
        }
    }
    stopped = 0;
    return true;
}

bool CZR_LocalNetworkServerBonjour::Stop()
{
    stopped = 1;
    CloseClient();
    if (listenSocket >= 0) {
        if (window)
            WSAAsyncSelect(listenSocket, window, 0, 0);
        nubo::net::CloseSocket(listenSocket);
        listenSocket = -1;
    }
    ReleaseRef(registerRef);
    ReleaseRef(browseRef);
    {
        // Waits for a Send or a connect under way, as both hold this mutex until they return.
        std::lock_guard<std::mutex> lock(m_outMutex);
        m_out.Close();
    }
    return true;
}

void CZR_LocalNetworkServerBonjour::OnBrowseEvent(const nubo::net::DnsSdBrowseEvent& event, void* context)
{
    auto* server = static_cast<CZR_LocalNetworkServerBonjour*>(context);
    const std::u16string name = Utf8ToUtf16(event.name);
    const std::u16string domain = Utf8ToUtf16(event.domain);
    // Removing first keeps one entry for each name and domain: a service announced on interface 4
    // and then on 7 ends up once, with number 7.
    server->RemoveService(name, domain);
    if (event.added)
        server->AddService(name, domain, static_cast<int32_t>(event.interfaceIndex));
}

void CZR_LocalNetworkServerBonjour::ProcessBrowseResult()
{
    if (!browseRef)
        return;
    nubo::net::DnsSdProcessResult(browseRef);
    WSAAsyncSelectReenable(nubo::net::DnsSdRefSockFD(browseRef));
}

// Blocks for up to about timeoutMs and fills the list from this same thread, as OnBrowseEvent runs
// inside DnsSdProcessResult. False means that the browse could not start, with the old list kept;
// a stop request or a lost daemon still answers true with what was found so far.
bool CZR_LocalNetworkServerBonjour::BrowseFor(uint32_t timeoutMs, const std::atomic<bool>& stop)
{
    if (serviceType.empty() || !nubo::net::DnsSdAvailable())
        return false;
    // A reference of its own: the window-driven browse, when one runs, keeps its socket.
    nubo::net::DnsSdBrowseTarget target;
    target.onEvent = &OnBrowseEvent;
    target.context = this;
    nubo::net::DnsSdRef ref = nullptr;
    if (nubo::net::DnsSdBrowse(&ref, serviceType.c_str(), &target) != 0 || !ref) {
        if (ref)
            nubo::net::DnsSdRefDeallocate(ref);
        return false;
    }
    // A fresh browse reports every service that is there, so what went away meanwhile drops out.
    ClearServices();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Short waits, so that a closing dialog is not held up for the whole browse.
    constexpr int64_t kSliceMs = 50;
    while (!stop.load()) {
        // With a timeout of 120 ms and no answers the waits are about 50, 50 and 20 ms, so stop is
        // noticed within about 50 ms.
        const int64_t left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            break;
        if (nubo::net::DnsSdWaitForAnswer(ref, static_cast<uint32_t>(std::min(left, kSliceMs))) &&
            nubo::net::DnsSdProcessResult(ref) != 0)
            break; // the daemon went away
    }
    nubo::net::DnsSdRefDeallocate(ref);
    return true;
}

void CZR_LocalNetworkServerBonjour::HandleSocketMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    const int fd = static_cast<int>(wParam);
    if (message == kLocalNetworkDnsSdMessage || message == kLocalNetworkBrowseMessage) {
        // Only the reference whose socket has an answer: the library would wait for the other.
        // The library's next answer may be the same size as this one, so the socket is watched
        // afresh after each.
        if (registerRef && nubo::net::DnsSdRefSockFD(registerRef) == fd) {
            nubo::net::DnsSdProcessResult(registerRef);
            WSAAsyncSelectReenable(fd);
        } else if (browseRef && nubo::net::DnsSdRefSockFD(browseRef) == fd) {
            nubo::net::DnsSdProcessResult(browseRef);
            WSAAsyncSelectReenable(fd);
        }
        return;
    }
    if (message != kLocalNetworkSocketMessage || WSAGETSELECTERROR(lParam) != 0)
        return;
    switch (WSAGETSELECTEVENT(lParam)) {
    case FD_READ: {
        // Messages can still be queued for a socket closed since, so the number has to match the
        // current client. The test for a negative fd matters because clientSocket is -1 when there
        // is none.
        if (fd != clientSocket || fd < 0)
            return;
        int error = 0;
        const long got = nubo::net::ReceiveNow(fd, receiveBuffer.get(), static_cast<size_t>(receiveSize), error);
        if (got > 0) {
            // Watching is renewed before the callback, which may close this client. Bytes beyond
            // receiveSize stay in the socket for a later message. The next read overwrites the
            // buffer, so the callback has to copy what it wants to keep.
            WSAAsyncSelectReenable(fd);
            NotifyData(receiveBuffer.get(), static_cast<int32_t>(got));
        } else if (got == 0 || error != 0) {
            // Zero bytes means that the peer has ended the stream. CloseClient sets clientSocket
            // to -1, so an FD_CLOSE that follows no longer matches and the end is notified once.
            CloseClient();
            NotifyEndA();
        }
        break;
    }
    case FD_ACCEPT: {
        if (fd != listenSocket || fd < 0)
            return;
        int error = 0;
        const int peer = nubo::net::AcceptTcp(fd, error);
        if (peer < 0)
            return;
        // One peer at a time: a new one replaces the earlier, unless that one has paired: a
        // connection that has proved nothing never ends one that has.
        if (clientSocket >= 0 && peerPaired) {
            nubo::net::CloseSocket(peer);
            return;
        }
        CloseClient();
        clientSocket = peer;
        clientAddress = nubo::net::PeerAddressOf(peer);
        if (WSAAsyncSelect(clientSocket, window, kLocalNetworkSocketMessage, FD_READ | FD_CLOSE) != 0) {
            CloseClient();
            return;
        }
        NotifyConnected();
        break;
    }
    case FD_CLOSE:
        if (fd == clientSocket && fd >= 0) {
            CloseClient();
            NotifyEndA();
        }
        break;
    default:
        break;
    }
}

bool CZR_LocalNetworkServerBonjour::ResolveService(const CZR_LocalNetworkService& service, ServiceAddress& address)
{
    std::string host;
    uint16_t port = 0;
    if (!nubo::net::DnsSdResolveIPv4(Utf16ToUtf8(service.name).c_str(), serviceType.c_str(),
                                     Utf16ToUtf8(service.detail).c_str(), static_cast<uint32_t>(service.number),
                                     kResolveTimeoutMs, host, port))
        return false;
    address.name = service.name;
    address.host = host;
    address.port = port;
    address.number = service.number;
    return true;
}

bool CZR_LocalNetworkServerBonjour::ConnectService(const CZR_LocalNetworkService& service)
{
    ServiceAddress address;
    // Resolved outside the lock, so a slow lookup does not hold up Send or HasConnection;
    // connecting does hold it.
    if (!ResolveService(service, address) || address.port == 0)
        return false;
    std::lock_guard<std::mutex> lock(m_outMutex);
    int error = 0;
    if (!m_out.Connect(address.host, address.port, kResolveTimeoutMs, nullptr, error))
        return false;
    ++connectionNumber;
    return true;
}

bool CZR_LocalNetworkServerBonjour::DisconnectService(int32_t number)
{
    std::lock_guard<std::mutex> lock(m_outMutex);
    // The number ties the request to one connection: if an earlier connection had number 5 and the
    // present one has 6, a call with 5 answers false and leaves the newer one open.
    if (number != connectionNumber || !m_out.IsConnected())
        return false;
    m_out.ShutdownSend();
    m_out.Close();
    return true;
}

bool CZR_LocalNetworkServerBonjour::HasConnection() const
{
    std::lock_guard<std::mutex> lock(m_outMutex);
    return m_out.IsConnected();
}

int CZR_LocalNetworkServerBonjour::Send(const uint8_t* bytes, size_t length)
{
    std::lock_guard<std::mutex> lock(m_outMutex);
    if (!bytes || length == 0 || !m_out.IsConnected())
        return 0;
    size_t sent = 0;
    int error = 0;
    // Zero stands for any failure and does not tell whether part of the bytes had already gone.
    // The mutex is held throughout, so the bytes of two senders do not mix.
    if (m_out.Send(bytes, length, sent, kSendTimeoutMs, nullptr, error) != nubo::io::IoStatus::Ok)
        return 0;
    return static_cast<int>(sent);
}

// ---- Holders ------------------------------------------------------------------------------------

bool LocalNetworkServerHolder::Create(int32_t kind, const char16_t* serviceType)
{
    if (kind != 0)
        return false;
    server = std::make_unique<CZR_LocalNetworkServerBonjour>();
    return server->SetServiceType(serviceType);
}

bool LocalNetworkServerHolder::ListServices(CZR_DevicePortList& list) const
{
    return server && ::ListServices(*server, list);
}

bool ListServices(const CZR_LocalNetworkServer& server, CZR_DevicePortList& list)
{
    int32_t index = 0;
    for (const CZR_LocalNetworkService& service : server.GetServices()) {
        auto record = std::make_unique<CZR_DevicePortInfo>();
        // The number is the position in this snapshot, counted from 0, not the service's own
        // number.
        record->number = index++;
        record->path.Assign(service.name.c_str());
        list.Add(std::move(record));
    }
    return true;
}

namespace {

std::mutex& HoldersMutex()
{
    static std::mutex mutex;
    return mutex;
}

bool Make(std::unique_ptr<LocalNetworkServerHolder>& holder, const char16_t* type)
{
    std::lock_guard<std::mutex> lock(HoldersMutex());
    // An existing server is kept as it is, whatever type is passed. A new one is stored only when
    // it is complete, so after a failure a later call tries again.
    if (holder)
        return true;
    auto made = std::make_unique<LocalNetworkServerHolder>();
    if (!made->Create(0, type))
        return false;
    holder = std::move(made);
    return true;
}

CZR_LocalNetworkServer* ServerOf(const std::unique_ptr<LocalNetworkServerHolder>& holder)
{
    std::lock_guard<std::mutex> lock(HoldersMutex());
    // The lock covers only reading the pointer. The server stays owned by its holder, so the
    // pointer must not be used after DestroyLocalNetworkServers.
    return holder ? holder->server.get() : nullptr;
}

} // namespace

LocalNetworkServers& GetLocalNetworkServers()
{
    static LocalNetworkServers servers;
    return servers;
}

bool StartMobileLink()
{
    // Only makes the object; nothing is advertised and no socket opens until Start is called on
    // it.
    return Make(GetLocalNetworkServers().mobileLink, kMobileLinkServiceType);
}

bool StartCutterBrowser()
{
    // The same service type as the mobile link, but a server of its own, so its found services and
    // connections stay apart.
    return Make(GetLocalNetworkServers().cutterServices, kMobileLinkServiceType);
}

bool StartAirPrintBrowser()
{
    return Make(GetLocalNetworkServers().airPrint, kAirPrintServiceType);
}

CZR_LocalNetworkServer* GetMobileLinkServer()
{
    return ServerOf(GetLocalNetworkServers().mobileLink);
}

CZR_LocalNetworkServer* GetCutterBrowser()
{
    return ServerOf(GetLocalNetworkServers().cutterServices);
}

CZR_LocalNetworkServer* GetAirPrintBrowser()
{
    return ServerOf(GetLocalNetworkServers().airPrint);
}

// Each server's destructor calls Stop while this mutex is held, and the mutex is not recursive, so
// nothing reached from there may call the functions that make or fetch a server. The holders are
// empty afterwards and can be filled again.
void DestroyLocalNetworkServers()
{
    std::lock_guard<std::mutex> lock(HoldersMutex());
    LocalNetworkServers& servers = GetLocalNetworkServers();
    servers.mobileLink.reset();
    servers.cutterServices.reset();
    servers.airPrint.reset();
}
