/*
 * Runs HTTP requests on the calling thread or on a worker and hands body, headers and progress to
 * function pointers the caller has set. Perform and Upload store the request's numbers in the
 * object and reach the virtual PerformNow or UploadNow through Run. In the libcurl class, Open
 * ties the session's callbacks to OnBody, OnHeader and OnProgress, so it has to come before a
 * request. The end notification runs last, because its receiver may delete the object.
 */
#include "devices/net/InternetHttp.h"

#include "core/TextConversion.h"
#include "devices/base/NuboLog.h"
#include "platform/net/HttpClient.h"

#include <cctype>
#include <charconv>

// ---- Base ---------------------------------------------------------------------------------------

bool CZR_InternetHttp::SetUrl(const char*, const char*, int32_t)
{
    return false;
}

bool CZR_InternetHttp::SetPostFields(const char*, int32_t)
{
    return false;
}

// A thread cannot join itself, so a call from the worker detaches instead. Either way worker is
// not joinable afterwards, which Run relies on: assigning to a joinable std::thread ends the
// program.
void CZR_InternetHttp::JoinWorker()
{
    if (!worker.joinable())
        return;
    // Closed from its own end notification: the worker touches nothing of the object after it.
    if (worker.get_id() == std::this_thread::get_id())
        worker.detach();
    else
        worker.join();
}

// The request's result is dropped on both paths, so true from Perform or Upload does not mean that
// the transfer succeeded.
void CZR_InternetHttp::Run(bool upload)
{
    // One request at a time: a request still running on the worker ends first.
    JoinWorker();
    if (!(requestFlags & kBackground)) {
        upload ? UploadNow() : PerformNow();
        return;
    }
    worker = std::thread([this, upload] { upload ? UploadNow() : PerformNow(); });
}

bool CZR_InternetHttp::Perform(int32_t user, int32_t flags, int32_t value)
{
    requestUser = user;
    requestFlags = flags;
    requestValue = value;
    Run(false);
    return true;
}

bool CZR_InternetHttp::Upload(int32_t user, int32_t flags, int32_t value)
{
    requestUser = user;
    requestFlags = flags;
    requestValue = value;
    Run(true);
    return true;
}

int CZR_InternetHttp::NotifyDoneA()
{
    if (onDoneA)
        onDoneA(requestUser, requestValue, doneAContext);
    return 0;
}

int CZR_InternetHttp::NotifyDoneB()
{
    if (onDoneB)
        onDoneB(requestUser, requestValue, doneBContext);
    return 0;
}

int CZR_InternetHttp::OnBody(const char* bytes, size_t size, size_t count)
{
    if (onBody)
        onBody(bytes, size * count, bodyContext);
    // libcurl takes any other count as a failed write and breaks off the transfer, so the full
    // size is answered even when no function is set.
    return static_cast<int>(size * count);
}

// Splits header text into entries and keeps its state in headers, because a line may arrive in
// several blocks. "Content-Length: 42" with CR and LF gives the name "Content-Length" and the
// value " 42", space included, then opens an empty entry for the next line. Text past the bounds
// is dropped, but the full length is still answered.
int CZR_InternetHttp::OnHeader(const char* bytes, size_t size, size_t count)
{
    const size_t length = size * count;
    HeaderList& h = headers;
    auto start = [&h] {
        if (h.entries.size() >= kMaxHeaderEntries)
            return false;
        h.entries.emplace_back();
        h.current = true;
        h.inValue = false;
        return true;
    };
    auto add = [&h](std::string& target, const std::string& text) {
        // The test comes before the subtraction because size_t would wrap. A target of 8190
        // characters takes 2 more, one of 8192 takes none.
        target.append(text, 0, kMaxHeaderText > target.size() ? kMaxHeaderText - target.size() : 0);
    };
    if (!h.current && !start())
        return static_cast<int>(length);
    std::string scratch;
    for (size_t i = 0; i < length; ++i) {
        const char c = bytes[i];
        if (c == '\r') {
            ++h.carriageReturns;
        } else if (c == '\n') {
            // A line feed ends the line only after a carriage return; the count outlives the call,
            // so the pair may be split between two blocks.
            if (h.carriageReturns == 0)
                continue;
            if (h.current) {
                HeaderEntry& entry = h.entries.back();
                add(h.inValue ? entry.value : entry.name, scratch);
            }
            h.carriageReturns = 0;
            scratch.clear();
            h.current = false;
            if (!start())
                return static_cast<int>(length);
        } else if (c == ':' && !h.inValue) {
            add(h.entries.back().name, scratch);
            h.inValue = true;
            scratch.clear();
        } else if (c != ':') {
            if (scratch.size() < kMaxHeaderText)
                scratch += c;
        }
    }
    // An unfinished line is stored as far as it came, and current stays true, so the next block
    // appends to the same entry.
    if (h.current) {
        HeaderEntry& entry = h.entries.back();
        add(h.inValue ? entry.value : entry.name, scratch);
    }
    return static_cast<int>(length);
}

int CZR_InternetHttp::OnProgress(double downloadTotal, double downloaded, double uploadTotal, double uploaded)
{
    // Cancel takes effect here: the nonzero answer asks for the transfer to stop, so a cancelled
    // request ends at a progress call.
    if (cancelled.load())
        return -1;
    if (onProgress)
        onProgress(downloadTotal, downloaded, uploadTotal, uploaded, progressContext);
    return 0;
}

bool CZR_InternetHttp::GetHeaderFileName(const HeaderList& list, std::u16string& name)
{
    for (const HeaderEntry& entry : list.entries) {
        if (entry.name != "Content-Disposition" || entry.value.find("filename=\"") == std::string::npos)
            continue;
        // The value as a server sends it names the file between the quotes; only its last
        // path part is taken, so a download can never leave its folder.
        const std::string file = nubo::net::DispositionFileName(entry.value);
        if (file.empty())
            continue;
        name = AnsiToUtf16(file);
        return true;
    }
    return false;
}

bool CZR_InternetHttp::GetHeaderContentLength(const HeaderList& list, uint32_t& length)
{
    for (const HeaderEntry& entry : list.entries) {
        if (entry.name != "Content-Length")
            continue;
        // OnHeader leaves the space after the colon in the value and from_chars skips no white
        // space, so " 42" is trimmed to "42" first.
        size_t first = 0;
        size_t last = entry.value.size();
        while (last > first && std::isspace(static_cast<unsigned char>(entry.value[last - 1])))
            --last;
        while (first < last && std::isspace(static_cast<unsigned char>(entry.value[first])))
            ++first;
        uint32_t value = 0;
        const auto [end, error] = std::from_chars(entry.value.data() + first, entry.value.data() + last, value);
        // The first such entry decides. A value of 4294967296 does not fit 32 bits and is refused,
        // with length unchanged.
        if (error != std::errc() || end == entry.value.data() + first)
            return false;
        length = value;
        return true;
    }
    return false;
}

// ---- libcurl ------------------------------------------------------------------------------------

CZR_InternetHttp_Curl::CZR_InternetHttp_Curl() : m_session(std::make_unique<nubo::net::HttpSession>()) {}

CZR_InternetHttp_Curl::~CZR_InternetHttp_Curl()
{
    // The worker has to end here: by the time the base destructor joins it, the session it uses
    // would be gone.
    Close();
}

bool CZR_InternetHttp_Curl::Open()
{
    Close();
    if (!m_session->Open())
        return false;
    m_session->onBody = [this](const char* data, size_t length) {
        return static_cast<size_t>(OnBody(data, 1, length));
    };
    m_session->onHeader = [this](const char* data, size_t length) { OnHeader(data, 1, length); };
    m_session->onProgress = [this](double dt, double d, double ut, double u) { return OnProgress(dt, d, ut, u) != 0; };
    return true;
}

bool CZR_InternetHttp_Curl::Close()
{
    JoinWorker();
    m_session->Close();
    return true;
}

bool CZR_InternetHttp_Curl::SetUrl(const char* base, const char* path, int32_t)
{
    m_url = std::string(base ? base : "") + (path ? path : "");
    m_session->SetUrl(m_url);
    return true;
}

bool CZR_InternetHttp_Curl::SetPostFields(const char* text, int32_t flags)
{
    postFields.clear();
    // In a form body a plus sign stands for a space, so with flag 1 "a b+c" becomes "a%20b%2Bc".
    // Other characters pass unchanged, so an ampersand inside a value has to be escaped by the
    // caller.
    for (const char* p = text ? text : ""; *p; ++p) {
        if ((flags & 1) && *p == ' ')
            postFields += "%20";
        else if ((flags & 1) && *p == '+')
            postFields += "%2B";
        else
            postFields += *p;
    }
    m_session->SetPostBody(postFields);
    return true;
}

void CZR_InternetHttp_Curl::SetTrustedCertificates(const std::string& path)
{
    m_session->SetTrustedCertificates(path);
}

bool CZR_InternetHttp_Curl::PerformNow()
{
    // Cleared at the start, so a Cancel made before the request begins has no effect on it.
    cancelled = false;
    if (requestFlags & kCaptureHeaders)
        headers.Clear();
    if (timeoutSeconds > 0)
        m_session->SetTimeoutSeconds(timeoutSeconds);
    std::string error;
    const int result =
        m_session->Perform((requestFlags & kCaptureHeaders) != 0, (requestFlags & kReportProgress) != 0, error);
    if (result != 0 && log) {
        log->Printf("CURL Err: %d", result);
        log->Printf("%s", error.c_str());
    }
    // The caller may close and delete the object from here on.
    NotifyDoneA();
    return result == 0;
}

bool CZR_InternetHttp_Curl::SendForm()
{
    cancelled = false;
    std::vector<nubo::net::HttpSession::FormPart> parts;
    for (const FormField& field : formFields) {
        nubo::net::HttpSession::FormPart part;
        // Texts go as UTF-8 in both forms: their UTF-16 bytes would mean nothing to a server.
        part.name = Utf16ToUtf8(field.name);
        part.value = Utf16ToUtf8(field.value);
        part.file = field.type == 1;
        parts.push_back(std::move(part));
    }
    std::string error;
    const int result = m_session->PerformForm(parts, error);
    if (result != 0 && log) {
        log->Printf("CURL Err: %d", result);
        log->Printf("%s", error.c_str());
    }
    return result == 0;
}

bool CZR_InternetHttp_Curl::UploadNow()
{
    const bool ok = SendForm();
    // The caller may close and delete the object from here on.
    NotifyDoneB();
    return ok;
}

bool CZR_InternetHttp_Curl::UploadNowRaw()
{
    return SendForm();
}

bool CZR_InternetHttp_Curl::Cancel()
{
    if (!m_session->IsOpen())
        return false;
    // Only raises the flag and does not wait; OnProgress sees it on the thread that runs the
    // transfer.
    cancelled = true;
    return true;
}
