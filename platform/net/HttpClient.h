#pragma once
// HTTP and HTTPS requests over libcurl, for every part that fetches from a web server: plain GETs
// into memory and downloads into a file. Only http and https are spoken, redirects included; TLS
// peers are verified; every transfer has a connect and a whole-transfer time limit and a bound on
// the bytes it accepts; an HTTP error status fails the transfer. Nothing fetched is interpreted.

#include "platform/serial/FdIo.h"

#include <cstdint>
#include <functional>
#include <string>

namespace nubo::net {

struct HttpOptions {
    std::string userAgent = "InetURL/1.0";
    uint32_t connectTimeoutMs = 15000;
    uint32_t totalTimeoutMs = 120000;
    // A transfer that stays below 1 byte per second this long is given up.
    uint32_t stallTimeoutMs = 30000;
    uint64_t maxBytes = 64ull << 20;
    bool followRedirects = true;
    // "name=value; name2=value2" sent as the Cookie header; empty sends none.
    std::string cookies;
    const io::CancelFlag* cancel = nullptr;
    // Called once when the response headers are in (before the first body byte).
    std::function<void(uint64_t expectedBytes)> onBegin;
    // Called as body bytes arrive.
    std::function<void(uint64_t bytesSoFar, uint64_t expectedBytes)> onProgress;
};

struct HttpResult {
    long status = 0; // the final HTTP status, 0 when none arrived
    std::string error; // why the transfer failed, empty on success
    std::string contentDisposition; // the header's value, when the server sent one
    uint64_t bytes = 0; // body bytes received
};

// The body into memory. False on a failed transfer, an HTTP status of 400 or above, a body past
// maxBytes or a cut-off body; what arrived stays in body.
bool HttpGet(const std::string& url, const HttpOptions& options, std::string& body, HttpResult& result);

// The body written to fd (a new, empty file of the caller's). The same failures as HttpGet, plus a
// failed write (a full disk).
bool HttpDownloadToFd(const std::string& url, int fd, const HttpOptions& options, HttpResult& result);

// Whether a connection to the URL's host and port can be made: false only when the name cannot be
// resolved, the connection is refused or it times out.
bool CanReachHost(const std::string& url, uint32_t timeoutMs);

// The file name a Content-Disposition value names after filename=, reduced to its base name (no
// folder parts, no quotes, no control characters, not "." or ".."); empty when there is none.
std::string DispositionFileName(const std::string& contentDisposition);

} // namespace nubo::net
