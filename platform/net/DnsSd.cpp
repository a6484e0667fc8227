#include "platform/net/DnsSd.h"

#include "platform/system/SharedLibrary.h"

#include <arpa/inet.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace nubo::net {

namespace {

// The published client interface, by value; the library's header is not needed for these.
using Ref = void*;
using Flags = uint32_t;
using Error = int32_t;
constexpr Flags kFlagsAdd = 0x2;
constexpr uint16_t kTypeA = 1;
constexpr uint16_t kClassIN = 1;

using RegisterReply = void (*)(Ref, Flags, Error, const char*, const char*, const char*, void*);
using BrowseReply = void (*)(Ref, Flags, uint32_t, Error, const char*, const char*, const char*, void*);
using ResolveReply = void (*)(Ref, Flags, uint32_t, Error, const char*, const char*, uint16_t, uint16_t,
                              const unsigned char*, void*);
using QueryReply = void (*)(Ref, Flags, uint32_t, Error, const char*, uint16_t, uint16_t, uint16_t, const void*,
                            uint32_t, void*);

struct Binding {
    void* library = nullptr;
    bool tried = false;
    std::string path;
    int (*refSockFD)(Ref) = nullptr;
    Error (*processResult)(Ref) = nullptr;
    void (*refDeallocate)(Ref) = nullptr;
    Error (*registerService)(Ref*, Flags, uint32_t, const char*, const char*, const char*, const char*, uint16_t,
                             uint16_t, const void*, RegisterReply, void*) = nullptr;
    Error (*browse)(Ref*, Flags, uint32_t, const char*, const char*, BrowseReply, void*) = nullptr;
    Error (*resolve)(Ref*, Flags, uint32_t, const char*, const char*, const char*, ResolveReply, void*) = nullptr;
    Error (*queryRecord)(Ref*, Flags, uint32_t, const char*, uint16_t, uint16_t, QueryReply, void*) = nullptr;
};

std::mutex& BindingMutex()
{
    static std::mutex mutex;
    return mutex;
}

Binding& TheBinding()
{
    static Binding binding;
    return binding;
}

template <typename F> void Bind(void* library, const char* name, F& slot)
{
    slot = reinterpret_cast<F>(system::FindSharedLibrarySymbol(library, name));
}

// Avahi's compatibility layer warns on stderr at every call unless told not to. Set while the
// program starts, before any thread exists, since other threads read the environment.
[[maybe_unused]] const bool g_quietAvahiSet = setenv("AVAHI_COMPAT_NOWARN", "1", 0) == 0;

// Loaded once; the entry points stay bound until a test swaps the library.
const Binding& Loaded()
{
    std::lock_guard<std::mutex> lock(BindingMutex());
    Binding& b = TheBinding();
    if (b.tried)
        return b;
    b.tried = true;
    b.library = system::OpenSharedLibrary(b.path.empty() ? "libdns_sd.so.1" : b.path.c_str());
    if (!b.library)
        return b;
    Bind(b.library, "DNSServiceRefSockFD", b.refSockFD);
    Bind(b.library, "DNSServiceProcessResult", b.processResult);
    Bind(b.library, "DNSServiceRefDeallocate", b.refDeallocate);
    Bind(b.library, "DNSServiceRegister", b.registerService);
    Bind(b.library, "DNSServiceBrowse", b.browse);
    Bind(b.library, "DNSServiceResolve", b.resolve);
    Bind(b.library, "DNSServiceQueryRecord", b.queryRecord);
    return b;
}

Ref Raw(DnsSdRef ref)
{
    return reinterpret_cast<Ref>(ref);
}

void IgnoreRegistration(Ref, Flags, Error, const char*, const char*, const char*, void*) {}

void OnBrowse(Ref, Flags flags, uint32_t interfaceIndex, Error error, const char* name, const char* type,
              const char* domain, void* context)
{
    auto* target = static_cast<DnsSdBrowseTarget*>(context);
    if (error != 0 || !target || !target->onEvent || !name)
        return;
    DnsSdBrowseEvent event;
    event.added = (flags & kFlagsAdd) != 0;
    event.interfaceIndex = interfaceIndex;
    event.name = name;
    event.type = type ? type : "";
    event.domain = domain ? domain : "";
    target->onEvent(event, target->context);
}

struct ResolveState {
    bool done = false;
    bool ok = false;
    std::string host;
    uint16_t port = 0;
};

void OnResolve(Ref, Flags, uint32_t, Error error, const char*, const char* hostTarget, uint16_t port, uint16_t,
               const unsigned char*, void* context)
{
    auto* state = static_cast<ResolveState*>(context);
    state->done = true;
    if (error != 0 || !hostTarget)
        return;
    state->ok = true;
    state->host = hostTarget;
    state->port = ntohs(port);
}

void OnQuery(Ref, Flags flags, uint32_t, Error error, const char*, uint16_t type, uint16_t, uint16_t length,
             const void* data, uint32_t, void* context)
{
    auto* state = static_cast<ResolveState*>(context);
    if (error != 0 || !(flags & kFlagsAdd) || type != kTypeA || length != 4 || !data)
        return;
    char text[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, data, text, sizeof(text))) {
        state->host = text;
        state->ok = true;
        state->done = true;
    }
}

// Feeds the reference's answers until the state is done or the time is up.
void WaitFor(const Binding& b, Ref ref, ResolveState& state, uint32_t timeoutMs)
{
    const int fd = b.refSockFD ? b.refSockFD(ref) : -1;
    if (fd < 0 || !b.processResult)
        return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!state.done) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return;
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left));
        if (ready < 0)
            continue;
        if (ready == 0)
            return;
        if (b.processResult(ref) != 0)
            return;
    }
}

} // namespace

bool DnsSdAvailable()
{
    return Loaded().library != nullptr;
}

void DnsSdUseLibrary(const char* path)
{
    std::lock_guard<std::mutex> lock(BindingMutex());
    Binding& b = TheBinding();
    if (b.library)
        system::CloseSharedLibrary(b.library);
    b = Binding();
    b.path = path ? path : "";
}

int DnsSdRefSockFD(DnsSdRef ref)
{
    const Binding& b = Loaded();
    return b.refSockFD && ref ? b.refSockFD(Raw(ref)) : -1;
}

int32_t DnsSdProcessResult(DnsSdRef ref)
{
    const Binding& b = Loaded();
    if (!b.processResult || !ref)
        return kDnsSdUnknownError;
    // The library waits for an answer when none is there; the user-interface thread must not.
    const int fd = b.refSockFD ? b.refSockFD(Raw(ref)) : -1;
    pollfd p{fd, POLLIN, 0};
    if (fd < 0 || poll(&p, 1, 0) <= 0)
        return 0;
    return b.processResult(Raw(ref));
}

void DnsSdRefDeallocate(DnsSdRef ref)
{
    const Binding& b = Loaded();
    if (b.refDeallocate && ref)
        b.refDeallocate(Raw(ref));
}

int32_t DnsSdRegister(DnsSdRef* ref, const char* type, uint16_t port)
{
    const Binding& b = Loaded();
    if (!ref || !type || !b.registerService)
        return kDnsSdUnknownError;
    Ref raw = nullptr;
    const Error error = b.registerService(&raw, 0, 0, nullptr, type, nullptr, nullptr, htons(port), 0, nullptr,
                                          &IgnoreRegistration, nullptr);
    *ref = error == 0 ? reinterpret_cast<DnsSdRef>(raw) : nullptr;
    return error;
}

int32_t DnsSdBrowse(DnsSdRef* ref, const char* type, DnsSdBrowseTarget* target)
{
    const Binding& b = Loaded();
    if (!ref || !type || !b.browse)
        return kDnsSdUnknownError;
    Ref raw = nullptr;
    const Error error = b.browse(&raw, 0, 0, type, nullptr, &OnBrowse, target);
    *ref = error == 0 ? reinterpret_cast<DnsSdRef>(raw) : nullptr;
    return error;
}

bool DnsSdResolveIPv4(const char* name, const char* type, const char* domain, uint32_t interfaceIndex,
                      uint32_t timeoutMs, std::string& host, uint16_t& port)
{
    const Binding& b = Loaded();
    if (!name || !type || !b.resolve || !b.refDeallocate)
        return false;
    ResolveState found;
    Ref ref = nullptr;
    if (b.resolve(&ref, 0, interfaceIndex, name, type, domain && *domain ? domain : "local.", &OnResolve, &found) !=
        0)
        return false;
    WaitFor(b, ref, found, timeoutMs);
    b.refDeallocate(ref);
    if (!found.ok || found.host.empty())
        return false;
    port = found.port;
    host = found.host;
    if (b.queryRecord) {
        ResolveState address;
        ref = nullptr;
        if (b.queryRecord(&ref, 0, interfaceIndex, found.host.c_str(), kTypeA, kClassIN, &OnQuery, &address) == 0) {
            WaitFor(b, ref, address, timeoutMs);
            b.refDeallocate(ref);
            if (address.ok)
                host = address.host;
        }
    }
    return true;
}

bool DnsSdWaitForAnswer(DnsSdRef ref, uint32_t timeoutMs)
{
    const int fd = DnsSdRefSockFD(ref);
    if (fd < 0)
        return false;
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(std::min<uint32_t>(timeoutMs, 60000)));
    return ready > 0 && (p.revents & (POLLIN | POLLHUP)) != 0;
}

} // namespace nubo::net
