#pragma once
// The HTTP client of the online account: a URL, an optional form-encoded POST body or multipart
// form, the request run on the calling thread or on a worker thread of its own, the body, the
// response headers and the progress streamed to functions the caller sets, cancel, and an end
// notification. CZR_InternetHttp_Curl runs it over the program's libcurl wrapper; TLS peers and
// host names are verified.

#include "core/FilePath.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class CZR_NuboLog;
namespace nubo::net {
class HttpSession;
}

class CZR_InternetHttp {
public:
    using BodyFn = void (*)(const char* bytes, size_t length, void* context);
    using ProgressFn = void (*)(double downloadTotal, double downloaded, double uploadTotal, double uploaded,
                                void* context);
    using DoneFn = void (*)(int32_t user, int32_t value, void* context);

    // Flags of Perform and Upload.
    static constexpr int32_t kCaptureHeaders = 1;
    static constexpr int32_t kReportProgress = 2;
    static constexpr int32_t kBackground = 4;

    // Captured headers are bounded: a server cannot make the client keep more than this.
    static constexpr size_t kMaxHeaderEntries = 100;
    static constexpr size_t kMaxHeaderText = 8192;

    struct FormField {
        std::u16string name;
        std::u16string value;
        FilePath file;
        int32_t type = 0; // 1: value names a file whose content is uploaded
    };
    struct HeaderEntry {
        std::string name;
        std::string value;
    };
    struct HeaderList {
        std::vector<HeaderEntry> entries;
        // The parser's state between blocks.
        bool current = false;
        int carriageReturns = 0;
        bool inValue = false;
        void Clear() { *this = HeaderList(); }
    };

    CZR_InternetHttp() = default;
    CZR_InternetHttp(const CZR_InternetHttp&) = delete;
    CZR_InternetHttp& operator=(const CZR_InternetHttp&) = delete;
    // Joins a request still running on the worker.
    virtual ~CZR_InternetHttp() { JoinWorker(); }

    virtual bool Open() { return true; }
    virtual bool Close() { return true; }
    virtual bool SetUrl(const char* base, const char* path, int32_t flags);
    virtual bool SetPostFields(const char* text, int32_t flags);
    virtual bool Perform(int32_t user, int32_t flags, int32_t value);
    virtual bool PerformNow() { return false; }
    virtual bool Upload(int32_t user, int32_t flags, int32_t value);
    virtual bool UploadNow() { return false; }
    virtual bool UploadNowRaw() { return false; }
    virtual bool Cancel() { return false; }
    virtual int NotifyDoneA();
    virtual int NotifyDoneB();
    virtual int OnBody(const char* bytes, size_t size, size_t count);
    virtual int OnHeader(const char* bytes, size_t size, size_t count);
    virtual int OnProgress(double downloadTotal, double downloaded, double uploadTotal, double uploaded);

    // The file name of the first Content-Disposition entry that names one (only its last path
    // part); false when none does.
    static bool GetHeaderFileName(const HeaderList& list, std::u16string& name);
    // The first Content-Length entry as a number; false when there is none or it is no number.
    static bool GetHeaderContentLength(const HeaderList& list, uint32_t& length);

    BodyFn onBody = nullptr;
    void* bodyContext = nullptr;
    ProgressFn onProgress = nullptr;
    void* progressContext = nullptr;
    DoneFn onDoneA = nullptr;
    void* doneAContext = nullptr;
    DoneFn onDoneB = nullptr;
    void* doneBContext = nullptr;
    CZR_NuboLog* log = nullptr;
    std::vector<FormField> formFields;
    HeaderList headers;
    int32_t timeoutSeconds = 0;
    int32_t requestUser = 0;
    int32_t requestFlags = 0;
    int32_t requestValue = 0;
    std::atomic<bool> cancelled{false};

protected:
    // Runs the request now or, with kBackground, on the worker (an earlier worker is joined first).
    void Run(bool upload);
    void JoinWorker();

    std::thread worker;
};

class CZR_InternetHttp_Curl : public CZR_InternetHttp {
public:
    CZR_InternetHttp_Curl();
    // Joins the worker and releases the handle.
    ~CZR_InternetHttp_Curl() override;

    bool Open() override;
    // Joins the worker, then releases the handle; true.
    bool Close() override;
    bool SetUrl(const char* base, const char* path, int32_t flags) override;
    // With flag 1 spaces become "%20" and plus signs "%2B".
    bool SetPostFields(const char* text, int32_t flags) override;
    bool PerformNow() override;
    // A failed upload answers false; the end notification runs either way.
    bool UploadNow() override;
    // UploadNow without the end notification.
    bool UploadNowRaw() override;
    bool Cancel() override;

    // Certificates (PEM) trusted in place of the system's authorities, for a private server.
    void SetTrustedCertificates(const std::string& path);

    std::string postFields;

private:
    // The form fields as a multipart POST; false when it failed.
    bool SendForm();

    std::unique_ptr<nubo::net::HttpSession> m_session;
    std::string m_url;
};
