#pragma once
// Service discovery (DNS-SD over multicast DNS) through the system's Bonjour-compatible client
// library, Avahi's libdns_sd.so.1, loaded at run time. Without the library every call gives its
// documented default (the library's "unknown error", -1 for a descriptor) and nothing happens, so
// the program runs without discovery.

#include <cstdint>
#include <string>

namespace nubo::net {

// The library's service reference, opaque here.
using DnsSdRef = struct DnsSdRefOpaque*;

inline constexpr int32_t kDnsSdUnknownError = -65537;

// Whether the library could be loaded (loads it on first use).
bool DnsSdAvailable();
// Tests point the binding at a stand-in library (null: back to the system's). Not for use while
// references are open.
void DnsSdUseLibrary(const char* path);

int DnsSdRefSockFD(DnsSdRef ref);
// Handles the answer waiting on the reference's socket; 0 at once when none waits.
int32_t DnsSdProcessResult(DnsSdRef ref);
void DnsSdRefDeallocate(DnsSdRef ref);
// Waits at most timeoutMs for an answer on the reference's socket; false at the limit or on error.
bool DnsSdWaitForAnswer(DnsSdRef ref, uint32_t timeoutMs);

// Advertises the service type on every interface under the default name, port in host order, no
// TXT data. The confirmation is not waited for.
int32_t DnsSdRegister(DnsSdRef* ref, const char* type, uint16_t port);

// What a browse reports: a service that appeared (added) or went away.
struct DnsSdBrowseEvent {
    bool added = false;
    uint32_t interfaceIndex = 0;
    std::string name;
    std::string type;
    std::string domain;
};
// The caller keeps the target alive while the browse reference lives; events arrive from
// DnsSdProcessResult on the caller's thread.
struct DnsSdBrowseTarget {
    void (*onEvent)(const DnsSdBrowseEvent& event, void* context) = nullptr;
    void* context = nullptr;
};
int32_t DnsSdBrowse(DnsSdRef* ref, const char* type, DnsSdBrowseTarget* target);

// Resolves a browsed service to an IPv4 address text and port (host order), waiting at most
// timeoutMs for each of the two answers. When no address record arrives the host name the
// service gave is answered instead.
bool DnsSdResolveIPv4(const char* name, const char* type, const char* domain, uint32_t interfaceIndex,
                      uint32_t timeoutMs, std::string& host, uint16_t& port);

} // namespace nubo::net
