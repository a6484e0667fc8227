#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace nubo::net {

namespace {

// libcurl, and the thirty libraries it brings (TLS, Kerberos, LDAP, SSH, HTTP/2 ...), are opened at
// the first request instead of at every start of the program. Without the library every request
// fails as one that could not be made.
#define NUBO_CURL_CALLS(X) \
    X(global_init) X(easy_init) X(easy_setopt) X(easy_perform) X(easy_cleanup) X(easy_getinfo) \
    X(easy_strerror) X(slist_append) X(slist_free_all) X(mime_init) X(mime_addpart) X(mime_name) \
    X(mime_filedata) X(mime_data) X(mime_free)

struct CurlCalls {
#define NUBO_CURL_MEMBER(name) decltype(&::curl_##name) name = nullptr;
    NUBO_CURL_CALLS(NUBO_CURL_MEMBER)
#undef NUBO_CURL_MEMBER
};

CURL* NoHandle()
{
    return nullptr;
}

CurlCalls LoadCurl()
{
    CurlCalls calls;
    // Kept for the rest of the run: handles and their callbacks live in it.
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    bool all = library != nullptr;
#define NUBO_CURL_RESOLVE(name)                                                                      \
    if (library)                                                                                     \
        calls.name = reinterpret_cast<decltype(&::curl_##name)>(dlsym(library, "curl_" #name));      \
    all = all && calls.name;
    NUBO_CURL_CALLS(NUBO_CURL_RESOLVE)
#undef NUBO_CURL_RESOLVE
    if (!all || calls.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        // Every transfer begins with a handle; with none to be had, nothing else is called.
        calls = CurlCalls();
        calls.easy_init = &NoHandle;
    }
    return calls;
}

// Loaded (and initialised once for the process) on the first call, from whichever thread.
const CurlCalls& Curl()
{
    static const CurlCalls calls = LoadCurl();
    return calls;
}

void GlobalInit()
{
    Curl();
}

struct Transfer {
    const HttpOptions* options = nullptr;
    HttpResult* result = nullptr;
    std::string* body = nullptr; // memory target
    int fd = -1; // or file target
    bool begun = false;
    bool tooLarge = false;
    bool writeFailed = false;
    CURL* curl = nullptr;
};

bool HeaderIs(const char* line, size_t length, const char* name)
{
    const size_t n = std::strlen(name);
    return length > n && strncasecmp(line, name, n) == 0 && line[n] == ':';
}

size_t OnHeader(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t length = size * count;
    if (HeaderIs(data, length, "Content-Disposition")) {
        std::string value(data + 20, length - 20);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.erase(value.begin());
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
            value.pop_back();
        t->result->contentDisposition = value;
    } else if (length >= 5 && std::memcmp(data, "HTTP/", 5) == 0) {
        t->result->contentDisposition.clear(); // a new response (after a redirect) starts afresh
    }
    return length;
}

void Begin(Transfer& t)
{
    if (t.begun)
        return;
    t.begun = true;
    if (t.options->onBegin) {
        curl_off_t expected = -1;
        Curl().easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
        t.options->onBegin(expected > 0 ? static_cast<uint64_t>(expected) : 0);
    }
}

size_t OnBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t length = size * count;
    long status = 0;
    Curl().easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 400)
        return length; // an error page is not the body asked for; the status fails the transfer
    Begin(*t);
    if (t->result->bytes + length > t->options->maxBytes) {
        t->tooLarge = true;
        return 0;
    }
    if (t->body) {
        t->body->append(data, length);
    } else {
        size_t left = length;
        const char* p = data;
        while (left > 0) {
            const ssize_t done = ::write(t->fd, p, left);
            if (done < 0 && errno == EINTR)
                continue;
            if (done <= 0) {
                t->writeFailed = true;
                return 0;
            }
            p += done;
            left -= static_cast<size_t>(done);
        }
    }
    t->result->bytes += length;
    if (t->options->onProgress) {
        curl_off_t expected = -1;
        Curl().easy_getinfo(t->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
        t->options->onProgress(t->result->bytes, expected > 0 ? static_cast<uint64_t>(expected) : 0);
    }
    return length;
}

// Redirects never leave TLS: a request that began on https follows https only, so a redirect
// cannot send what it asks or receives in the clear.
const char* RedirectProtocols(const std::string& url)
{
    static const char kHttps[] = "https:";
    bool https = url.size() >= sizeof(kHttps) - 1;
    for (size_t i = 0; https && i < sizeof(kHttps) - 1; ++i)
        https = (url[i] >= 'A' && url[i] <= 'Z' ? char(url[i] - 'A' + 'a') : url[i]) == kHttps[i];
    return https ? "https" : "http,https";
}

int OnTick(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* t = static_cast<Transfer*>(user);
    return t->options->cancel && t->options->cancel->load() ? 1 : 0;
}

bool Run(const std::string& url, Transfer& t)
{
    GlobalInit();
    HttpResult& result = *t.result;
    result = HttpResult();
    CURL* curl = Curl().easy_init();
    if (!curl) {
        result.error = "no HTTP client";
        return false;
    }
    t.curl = curl;
    const HttpOptions& o = *t.options;
    Curl().easy_setopt(curl, CURLOPT_URL, url.c_str());
    Curl().easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, RedirectProtocols(url));
    Curl().easy_setopt(curl, CURLOPT_FOLLOWLOCATION, o.followRedirects ? 1L : 0L);
    Curl().easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    Curl().easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    Curl().easy_setopt(curl, CURLOPT_USERAGENT, o.userAgent.c_str());
    Curl().easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.connectTimeoutMs));
    Curl().easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(o.totalTimeoutMs));
    Curl().easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    Curl().easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>((o.stallTimeoutMs + 999) / 1000));
    Curl().easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBytes));
    Curl().easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L); // never an earlier answer
    if (!o.cookies.empty())
        Curl().easy_setopt(curl, CURLOPT_COOKIE, o.cookies.c_str());
    Curl().easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
    Curl().easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    Curl().easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
    Curl().easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    Curl().easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnTick);
    Curl().easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    Curl().easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    const CURLcode code = Curl().easy_perform(curl);
    Curl().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    bool ok = code == CURLE_OK;
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        result.error = "the answer is larger than allowed";
    else if (t.writeFailed)
        result.error = "the file could not be written";
    else if (!ok)
        result.error = Curl().easy_strerror(code);
    else if (result.status >= 400) {
        result.error = "HTTP status " + std::to_string(result.status);
        ok = false;
    }
    if (t.tooLarge || t.writeFailed)
        ok = false;
    if (ok)
        Begin(t); // an empty body still begins
    Curl().easy_cleanup(curl);
    return ok;
}

} // namespace

bool HttpGet(const std::string& url, const HttpOptions& options, std::string& body, HttpResult& result)
{
    body.clear();
    Transfer t;
    t.options = &options;
    t.result = &result;
    t.body = &body;
    return Run(url, t);
}

bool HttpDownloadToFd(const std::string& url, int fd, const HttpOptions& options, HttpResult& result)
{
    if (fd < 0) {
        result = HttpResult();
        result.error = "no file";
        return false;
    }
    Transfer t;
    t.options = &options;
    t.result = &result;
    t.fd = fd;
    return Run(url, t);
}

bool CanReachHost(const std::string& url, uint32_t timeoutMs)
{
    GlobalInit();
    CURL* curl = Curl().easy_init();
    if (!curl)
        return true; // the probe could not be made: that says nothing about the network
    Curl().easy_setopt(curl, CURLOPT_URL, url.c_str());
    Curl().easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
    Curl().easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs));
    Curl().easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
    const CURLcode code = Curl().easy_perform(curl);
    Curl().easy_cleanup(curl);
    return code != CURLE_OPERATION_TIMEDOUT && code != CURLE_COULDNT_RESOLVE_HOST &&
           code != CURLE_COULDNT_RESOLVE_PROXY && code != CURLE_COULDNT_CONNECT && code != CURLE_URL_MALFORMAT &&
           code != CURLE_UNSUPPORTED_PROTOCOL;
}

std::string DispositionFileName(const std::string& value)
{
    static constexpr char kKey[] = "filename=\"";
    const size_t at = value.find(kKey);
    if (at == std::string::npos)
        return {};
    std::string name;
    for (size_t i = at + sizeof kKey - 1; i < value.size(); ++i)
        if (value[i] != '"')
            name += value[i];
    // Only the last part of a path: the name must not lead anywhere but into the download folder.
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    std::string clean;
    for (char c : name)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            clean += c;
    if (clean == "." || clean == "..")
        return {};
    return clean;
}

} // namespace nubo::net

// ---- Persistent sessions ------------------------------------------------------------------------

namespace nubo::net {

namespace {

size_t SessionBody(char* data, size_t size, size_t count, void* user)
{
    auto* session = static_cast<HttpSession*>(user);
    const size_t length = size * count;
    if (!session)
        return 0;
    return session->onBody ? session->onBody(data, length) : length;
}

size_t SessionHeader(char* data, size_t size, size_t count, void* user)
{
    auto* session = static_cast<HttpSession*>(user);
    const size_t length = size * count;
    if (session && session->onHeader)
        session->onHeader(data, length);
    return length;
}

int SessionProgress(void* user, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
                    curl_off_t uploaded)
{
    auto* session = static_cast<HttpSession*>(user);
    if (!session || !session->onProgress)
        return 0;
    return session->onProgress(static_cast<double>(downloadTotal), static_cast<double>(downloaded),
                               static_cast<double>(uploadTotal), static_cast<double>(uploaded))
               ? 1
               : 0;
}

} // namespace

HttpSession::HttpSession() = default;

HttpSession::~HttpSession()
{
    Close();
}

bool HttpSession::Open()
{
    Close();
    GlobalInit();
    CURL* curl = Curl().easy_init();
    if (!curl)
        return false;
    m_handle = curl;
    m_errorText[0] = 0;
    Curl().easy_setopt(curl, CURLOPT_COOKIEFILE, ""); // the cookie engine, in memory only
    Curl().easy_setopt(curl, CURLOPT_ERRORBUFFER, m_errorText);
    Curl().easy_setopt(curl, CURLOPT_HEADER, 0L);
    Curl().easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    Curl().easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    Curl().easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    Curl().easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 15000L);
    Curl().easy_setopt(curl, CURLOPT_WRITEFUNCTION, &SessionBody);
    Curl().easy_setopt(curl, CURLOPT_WRITEDATA, this);
    // What was set before the handle existed.
    if (!m_url.empty()) {
        Curl().easy_setopt(curl, CURLOPT_URL, m_url.c_str());
        Curl().easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, RedirectProtocols(m_url));
    }
    if (!m_trusted.empty())
        Curl().easy_setopt(curl, CURLOPT_CAINFO, m_trusted.c_str());
    return true;
}

void HttpSession::Close()
{
    if (m_handle)
        Curl().easy_cleanup(static_cast<CURL*>(m_handle));
    m_handle = nullptr;
}

void HttpSession::SetUrl(const std::string& url)
{
    m_url = url;
    if (m_handle) {
        Curl().easy_setopt(static_cast<CURL*>(m_handle), CURLOPT_URL, m_url.c_str());
        Curl().easy_setopt(static_cast<CURL*>(m_handle), CURLOPT_REDIR_PROTOCOLS_STR, RedirectProtocols(m_url));
    }
}

void HttpSession::SetPostBody(const std::string& body)
{
    m_postBody = body;
    if (!m_handle)
        return;
    CURL* curl = static_cast<CURL*>(m_handle);
    Curl().easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_postBody.size()));
    Curl().easy_setopt(curl, CURLOPT_POSTFIELDS, m_postBody.c_str());
}

void HttpSession::SetTimeoutSeconds(long seconds)
{
    if (m_handle)
        Curl().easy_setopt(static_cast<CURL*>(m_handle), CURLOPT_TIMEOUT, seconds > 0 ? seconds : 0L);
}

void HttpSession::SetTrustedCertificates(const std::string& path)
{
    m_trusted = path;
    if (m_handle)
        Curl().easy_setopt(static_cast<CURL*>(m_handle), CURLOPT_CAINFO, m_trusted.empty() ? nullptr : m_trusted.c_str());
}

int HttpSession::Run(bool captureHeaders, bool reportProgress, std::string& error)
{
    CURL* curl = static_cast<CURL*>(m_handle);
    m_errorText[0] = 0;
    if (captureHeaders) {
        Curl().easy_setopt(curl, CURLOPT_HEADERFUNCTION, &SessionHeader);
        Curl().easy_setopt(curl, CURLOPT_HEADERDATA, this);
    }
    if (reportProgress) {
        Curl().easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        Curl().easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &SessionProgress);
        Curl().easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    }
    const CURLcode code = Curl().easy_perform(curl);
    Curl().easy_setopt(curl, CURLOPT_HEADERFUNCTION, nullptr);
    Curl().easy_setopt(curl, CURLOPT_HEADERDATA, nullptr);
    Curl().easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
    Curl().easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, nullptr);
    Curl().easy_setopt(curl, CURLOPT_XFERINFODATA, nullptr);
    error = m_errorText[0] ? m_errorText : (code == CURLE_OK ? "" : Curl().easy_strerror(code));
    return static_cast<int>(code);
}

int HttpSession::Perform(bool captureHeaders, bool reportProgress, std::string& error)
{
    if (!m_handle) {
        error = "no HTTP client";
        return static_cast<int>(CURLE_FAILED_INIT);
    }
    return Run(captureHeaders, reportProgress, error);
}

int HttpSession::PerformForm(const std::vector<FormPart>& parts, std::string& error)
{
    if (!m_handle) {
        error = "no HTTP client";
        return static_cast<int>(CURLE_FAILED_INIT);
    }
    CURL* curl = static_cast<CURL*>(m_handle);
    curl_mime* form = Curl().mime_init(curl);
    for (const FormPart& part : parts) {
        curl_mimepart* field = Curl().mime_addpart(form);
        Curl().mime_name(field, part.name.c_str());
        if (part.file) {
            if (Curl().mime_filedata(field, part.value.c_str()) != CURLE_OK) {
                Curl().mime_free(form);
                error = "the file to upload cannot be read";
                return static_cast<int>(CURLE_READ_ERROR);
            }
        } else {
            Curl().mime_data(field, part.value.data(), part.value.size());
        }
    }
    // No 100-continue round trip before the body.
    curl_slist* headers = Curl().slist_append(nullptr, "Expect:");
    Curl().easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    Curl().easy_setopt(curl, CURLOPT_MIMEPOST, form);
    const int result = Run(false, true, error);
    Curl().easy_setopt(curl, CURLOPT_MIMEPOST, nullptr);
    Curl().easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    Curl().mime_free(form);
    Curl().slist_free_all(headers);
    return result;
}

} // namespace nubo::net
