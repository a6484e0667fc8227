/* A stand-in for the system's DNS-SD client library: registrations succeed at once and a browse
   finds one service, "Stub Service", in "local.". Each reference has a socket pair whose read end
   is the reference's descriptor; one byte waits on it per answer, as a daemon's reply would. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

typedef void (*RegisterReply)(void*, uint32_t, int32_t, const char*, const char*, const char*, void*);
typedef void (*BrowseReply)(void*, uint32_t, uint32_t, int32_t, const char*, const char*, const char*, void*);

typedef struct StubRef {
    int fds[2];
    int browse;
    void* reply;
    void* context;
    char type[128];
} StubRef;

static StubRef* MakeRef(int browse, const char* type, void* reply, void* context)
{
    StubRef* ref = calloc(1, sizeof(StubRef));
    if (!ref || socketpair(AF_UNIX, SOCK_STREAM, 0, ref->fds) != 0) {
        free(ref);
        return NULL;
    }
    ref->browse = browse;
    ref->reply = reply;
    ref->context = context;
    strncpy(ref->type, type ? type : "", sizeof(ref->type) - 1);
    if (write(ref->fds[1], "!", 1) != 1) {
        close(ref->fds[0]);
        close(ref->fds[1]);
        free(ref);
        return NULL;
    }
    return ref;
}

int32_t DNSServiceRegister(StubRef** out, uint32_t flags, uint32_t iface, const char* name, const char* type,
                           const char* domain, const char* host, uint16_t port, uint16_t txtLength,
                           const void* txt, RegisterReply reply, void* context)
{
    (void)flags, (void)iface, (void)name, (void)domain, (void)host, (void)port, (void)txtLength, (void)txt;
    *out = MakeRef(0, type, (void*)reply, context);
    return *out ? 0 : -65537;
}

int32_t DNSServiceBrowse(StubRef** out, uint32_t flags, uint32_t iface, const char* type, const char* domain,
                         BrowseReply reply, void* context)
{
    (void)flags, (void)iface, (void)domain;
    *out = MakeRef(1, type, (void*)reply, context);
    return *out ? 0 : -65537;
}

int DNSServiceRefSockFD(StubRef* ref)
{
    return ref ? ref->fds[0] : -1;
}

int32_t DNSServiceProcessResult(StubRef* ref)
{
    char byte;
    if (!ref || read(ref->fds[0], &byte, 1) != 1)
        return -65537;
    if (ref->browse)
        ((BrowseReply)ref->reply)(ref, 0x2, 1, 0, "Stub Service", ref->type, "local.", ref->context);
    else
        ((RegisterReply)ref->reply)(ref, 0, 0, "Nubovant", ref->type, "local.", ref->context);
    return 0;
}

void DNSServiceRefDeallocate(StubRef* ref)
{
    if (!ref)
        return;
    close(ref->fds[0]);
    close(ref->fds[1]);
    free(ref);
}
