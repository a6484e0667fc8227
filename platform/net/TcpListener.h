#pragma once
// The listening side of TCP for services that run on the user-interface thread's message loop:
// every descriptor here is non-blocking, so a handler woken by a socket message never waits.

#include <cstddef>
#include <cstdint>
#include <string>

namespace nubo::net {

// A socket listening on every IPv4 address at port (0 picks a free one); -1 on failure with the
// errno in error.
int ListenTcp(uint16_t port, int backlog, int& error);
// The local port a socket is bound to, 0 when unknown.
uint16_t LocalPortOf(int fd);
// One waiting peer, non-blocking; -1 when none is waiting or the accept failed.
int AcceptTcp(int listenFd, int& error);
// The numeric IPv4 address of a connected socket's peer ("192.168.1.20"), empty when unknown.
std::string PeerAddressOf(int fd);
// What is waiting now, without blocking: the byte count, 0 when the peer closed, -1 when nothing
// is waiting (error 0) or the receive failed (error set).
long ReceiveNow(int fd, void* buffer, size_t length, int& error);
void CloseSocket(int fd);

} // namespace nubo::net
