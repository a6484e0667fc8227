#pragma once
// The local-network service: a TCP service advertised with DNS-SD through which a companion app
// sends cut jobs, and browsers that list the services of other programs and cutter adapters on the
// network. The server runs on the user-interface thread: its sockets report as window messages
// to the window the owner names (0x600 a DNS-SD reference, 0x602 the TCP sockets). The outgoing
// connection of the network transports (resolve, connect, send) is used from the cut job's
// thread and guarded for that.

#include "devices/base/DevicePortList.h"
#include "platform/net/DnsSd.h"
#include "platform/net/TcpConnection.h"
#include "platform/window/WindowTypes.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

inline constexpr UINT kLocalNetworkDnsSdMessage = 0x600;
inline constexpr UINT kLocalNetworkBrowseMessage = 0x601;
inline constexpr UINT kLocalNetworkSocketMessage = 0x602;
inline constexpr uint16_t kLocalNetworkPort = 55123;
inline constexpr const char16_t* kMobileLinkServiceType = u"_nubomobile._tcp";
inline constexpr const char16_t* kAirPrintServiceType = u"_riousbprint._tcp";

// A service found on the network.
class CZR_LocalNetworkService {
public:
    int32_t tag = 0;
    std::u16string name;
    std::u16string passText; // set by a transport before it connects
    std::u16string detail; // the service's domain
    int32_t number = 0; // the interface it was seen on
};

struct ServiceAddress {
    std::u16string name;
    std::string host;
    int32_t number = 0;
    uint16_t port = 0;
};

class CZR_LocalNetworkServer {
public:
    using EventFn = int (*)(void* context);
    using DataFn = int (*)(const uint8_t* bytes, int32_t length, void* context);
    using ValueFn = int (*)(int32_t value, void* context);

    // Start flags.
    static constexpr int32_t kBrowse = 1;
    static constexpr int32_t kListen = 2;

    CZR_LocalNetworkServer() = default;
    CZR_LocalNetworkServer(const CZR_LocalNetworkServer&) = delete;
    CZR_LocalNetworkServer& operator=(const CZR_LocalNetworkServer&) = delete;
    virtual ~CZR_LocalNetworkServer() = default;

    virtual bool SetServiceType(const char16_t*) { return false; }
    virtual bool Start(HWND window, int32_t flags) = 0;
    virtual bool Stop() = 0;
    virtual bool IsRegistered() const { return false; }
    virtual bool ResolveService(const CZR_LocalNetworkService& service, ServiceAddress& address) = 0;
    // Connects the outgoing connection to the service (the earlier one is closed).
    virtual bool ConnectService(const CZR_LocalNetworkService& service) = 0;
    virtual bool DisconnectService(int32_t number) = 0;
    // Null sends nothing: 0.
    int SendText(const char* text);
    // Over the outgoing connection: the count sent, 0 when it failed.
    virtual int Send(const uint8_t* bytes, size_t length) = 0;
    virtual bool HasConnection() const { return false; }
    bool Disconnect() { return DisconnectService(connectionNumber); }
    virtual void HandleSocketMessage(HWND, UINT, WPARAM, LPARAM) {}
    virtual void ProcessBrowseResult() {}
    // Browses for the service type for at most timeoutMs (less when stop is set), on the calling
    // thread and without a window; the services list becomes what answered. False when it could not
    // browse (no DNS-SD library, no daemon): the list is left as it was.
    virtual bool BrowseFor(uint32_t, const std::atomic<bool>&) { return false; }

    // The numeric address of the peer now connected; empty when none is, or it is not known.
    virtual std::string GetPeerAddress() const { return std::string(); }

    // Pairing, within what the companion app's protocol allows (the peer chooses the code and the
    // server sends nothing back): a code accepted once is refused for the rest of the run, so a
    // captured pairing cannot be replayed, and a peer that keeps failing must wait. True when the
    // peer at address may pair now with code, digestMatches telling whether its digest is that of
    // the code and the pass; an accepted code is taken. The caller then sets peerPaired.
    using Clock = std::chrono::steady_clock;
    static constexpr size_t kMaxFailedPairingsPerPeer = 5; // in any minute
    static constexpr size_t kMaxFailedPairings = 30; // of all peers together, in any minute
    bool TakePairing(const std::string& address, const std::string& code, bool digestMatches,
                     Clock::time_point now = Clock::now());
    // Whether the peer at address is still let try (what TakePairing checks first).
    bool MayTryPairing(const std::string& address, Clock::time_point now = Clock::now());
    // Set once the peer now connected has paired; cleared with its connection. While it is set, a
    // new connection is turned away rather than ending the paired one.
    bool peerPaired = false;

    virtual int NotifyConnected();
    virtual int NotifyEndA();
    virtual int NotifyEndB();
    virtual int NotifyEndC();
    virtual int NotifyData(const uint8_t* bytes, int32_t length);
    virtual int NotifyEvent();
    virtual int NotifyValue(int32_t value);
    virtual int NotifyValue2(int32_t value);
    virtual int NotifyEvent2();

    // The services list; safe from any thread. It keeps at most kMaxServices.
    static constexpr size_t kMaxServices = 256;
    bool AddService(const std::u16string& name, const std::u16string& detail, int32_t number);
    bool RemoveService(const std::u16string& name, const std::u16string& detail);
    // A copy of the first service of that name (exact); false when there is none.
    bool FindService(const std::u16string& name, CZR_LocalNetworkService& service) const;
    std::vector<CZR_LocalNetworkService> GetServices() const;
    void ClearServices();

    void* context = nullptr;
    EventFn onConnected = nullptr;
    EventFn onEndA = nullptr;
    EventFn onEndB = nullptr;
    DataFn onData = nullptr;
    EventFn onEvent = nullptr;
    ValueFn onValue = nullptr;
    EventFn onEndC = nullptr;
    ValueFn onValue2 = nullptr;
    EventFn onEvent2 = nullptr;
    int32_t connectionState = 0;
    uint8_t connected = 0;
    int32_t connectionNumber = 0;

private:
    int End(EventFn fn);
    // Forgets the failures older than a minute.
    void ForgetOldFailures(Clock::time_point now);

    std::set<std::string> m_acceptedCodes;
    std::map<std::string, std::vector<Clock::time_point>> m_failedPairings; // by peer address
    mutable std::mutex m_servicesMutex;
    std::vector<std::unique_ptr<CZR_LocalNetworkService>> m_services;
};

class CZR_LocalNetworkServerBonjour : public CZR_LocalNetworkServer {
public:
    static constexpr int32_t kReceiveSize = 2048;
    static constexpr uint32_t kResolveTimeoutMs = 5000;
    static constexpr uint32_t kSendTimeoutMs = 30000;

    CZR_LocalNetworkServerBonjour();
    ~CZR_LocalNetworkServerBonjour() override;

    bool SetServiceType(const char16_t* type) override;
    // kListen advertises the service and accepts peers; kBrowse lists the services of the type.
    // Browsing alone advertises nothing. False (nothing left running) when DNS-SD or the port fails.
    bool Start(HWND window, int32_t flags) override;
    bool Stop() override;
    bool IsRegistered() const override { return registerRef != nullptr; }
    bool ResolveService(const CZR_LocalNetworkService& service, ServiceAddress& address) override;
    bool ConnectService(const CZR_LocalNetworkService& service) override;
    bool DisconnectService(int32_t number) override;
    int Send(const uint8_t* bytes, size_t length) override;
    bool HasConnection() const override;
    void HandleSocketMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void ProcessBrowseResult() override;
    bool BrowseFor(uint32_t timeoutMs, const std::atomic<bool>& stop) override;

    // The port the service listens on (tests use 0 for a free one), and the one it got.
    uint16_t listenPort = kLocalNetworkPort;
    uint16_t BoundPort() const;

    std::string GetPeerAddress() const override { return clientAddress; }

    int listenSocket = -1;
    int clientSocket = -1;
    std::string clientAddress;
    nubo::net::DnsSdRef registerRef = nullptr;
    nubo::net::DnsSdRef browseRef = nullptr;
    std::string serviceType;
    uint8_t stopped = 0;
    HWND window = nullptr;
    int32_t receiveSize = kReceiveSize;
    std::unique_ptr<uint8_t[]> receiveBuffer;

private:
    static void OnBrowseEvent(const nubo::net::DnsSdBrowseEvent& event, void* context);
    void CloseClient();
    // Stops watching and releases one DNS-SD reference.
    void ReleaseRef(nubo::net::DnsSdRef& ref);

    nubo::net::DnsSdBrowseTarget m_browseTarget;
    mutable std::mutex m_outMutex;
    nubo::net::TcpConnection m_out;
};

// One server of the program, made on first use.
class LocalNetworkServerHolder {
public:
    // Kind 0: a DNS-SD server of the service type. Other kinds: false.
    bool Create(int32_t kind, const char16_t* serviceType);
    // One port record per service (number = position, path = the service's name).
    bool ListServices(CZR_DevicePortList& list) const;

    std::unique_ptr<CZR_LocalNetworkServer> server;
};

// The same for a server of the holders.
bool ListServices(const CZR_LocalNetworkServer& server, CZR_DevicePortList& list);

// The program's three servers: the companion app's service, the browser of other programs'
// cutter services and the AirPrint browser.
struct LocalNetworkServers {
    std::unique_ptr<LocalNetworkServerHolder> mobileLink;
    std::unique_ptr<LocalNetworkServerHolder> cutterServices;
    std::unique_ptr<LocalNetworkServerHolder> airPrint;
};
LocalNetworkServers& GetLocalNetworkServers();
// Each makes its holder and server when missing (not started); true when it exists.
bool StartMobileLink();
bool StartCutterBrowser();
bool StartAirPrintBrowser();
// The server of a holder, or null when it was not made.
CZR_LocalNetworkServer* GetMobileLinkServer();
CZR_LocalNetworkServer* GetCutterBrowser();
CZR_LocalNetworkServer* GetAirPrintBrowser();
// Exit: stops and deletes the three.
void DestroyLocalNetworkServers();
