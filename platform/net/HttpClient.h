#pragma once
// HTTP and HTTPS requests over libcurl, for every part that fetches from a web server: plain GETs
// into memory and downloads into a file. Only http and https are spoken, redirects included, and a
// request that began on https is redirected to https only; TLS peers are verified; every transfer
// has a connect and a whole-transfer time limit and a bound on the bytes it accepts; an HTTP error
// status fails the transfer. Nothing fetched is interpreted.

#include "platform/serial/FdIo.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// A persistent handle for a series of requests to one service: cookies are kept in memory for the
// handle's life, redirects are followed (http and https only, and only https from https), TLS
// peers and host names are verified. The caller's functions receive the body, the raw header blocks and the progress as
// libcurl delivers them, on the thread that runs the request. One request at a time.
class HttpSession {
public:
    // One part of a multipart form: the content itself, or (file) the path of a file to upload.
    struct FormPart {
        std::string name;
        std::string value;
        bool file = false;
    };
    // The body's pieces; answering fewer bytes than given aborts the transfer.
    using BodyFn = std::function<size_t(const char* data, size_t length)>;
    using HeaderFn = std::function<void(const char* data, size_t length)>;
    // Totals and counts so far; true stops the transfer.
    using ProgressFn = std::function<bool(double downloadTotal, double downloaded, double uploadTotal, double uploaded)>;

    HttpSession();
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    // A new handle (the earlier one closed); false when libcurl cannot make one.
    bool Open();
    void Close();
    bool IsOpen() const { return m_handle != nullptr; }
    // These stay set for the later requests of the handle.
    void SetUrl(const std::string& url);
    // The body of a POST; copied.
    void SetPostBody(const std::string& body);
    // Whole-request limit in seconds; 0 or less: none.
    void SetTimeoutSeconds(long seconds);
    // A certificate file (PEM) trusted in place of the system's authorities; empty: the system's.
    void SetTrustedCertificates(const std::string& path);

    // Runs the request. Headers go to onHeader only with captureHeaders, progress to onProgress
    // only with reportProgress. 0 on success, else libcurl's result code with the reason in error.
    int Perform(bool captureHeaders, bool reportProgress, std::string& error);
    // The same as a multipart POST of the parts, with progress; a file that cannot be read fails it.
    int PerformForm(const std::vector<FormPart>& parts, std::string& error);

    BodyFn onBody;
    HeaderFn onHeader;
    ProgressFn onProgress;

private:
    int Run(bool captureHeaders, bool reportProgress, std::string& error);

    void* m_handle = nullptr;
    std::string m_postBody;
    std::string m_url;
    std::string m_trusted;
    char m_errorText[256] = {};
};

// The file name a Content-Disposition value names after filename=, reduced to its base name (no
// folder parts, no quotes, no control characters, not "." or ".."); empty when there is none.
std::string DispositionFileName(const std::string& contentDisposition);

} // namespace nubo::net
