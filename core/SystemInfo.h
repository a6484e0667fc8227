#pragma once
// Small services that sit on the operating system: a description of the system for the start-up
// log and the support report, the worker thread handle the waiting dialogs use, a plain HTTP GET,
// the connectivity check and the check for a newer version of the program.

#include "core/WideStringBuffer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class CZR_RegistryKey;

class CZR_SystemInfo {
public:
    // Reads /etc/os-release, the kernel's name and release and the processor's speed once.
    CZR_SystemInfo();
    virtual ~CZR_SystemInfo() = default;

    // One line: the distribution's name, the kernel, and ", 64" or ", 32" for the machine, each
    // part ended by a line break as the support report prints it. Cut to fit units (terminator
    // included).
    void GetOsDescription(char16_t* out, size_t units) const;
    std::u16string GetOsDescription() const;
    // The distribution's name alone (os-release's PRETTY_NAME).
    const std::string& GetOsName() const { return m_osName; }
    // The kernel release's first two numbers; 0 when unknown.
    int GetWindowsMajorVersion() const { return m_major; }
    int GetWindowsMinorVersion() const { return m_minor; }
    // True on a 64-bit machine.
    bool IsWindows64() const { return m_64bit; }
    // The first processor's clock in MHz; 0 when the system does not say.
    uint32_t GetCpuMhz() const { return m_cpuMhz; }

    // The parsers behind the constructor, for system files read elsewhere.
    static std::string ParseOsReleaseName(std::string_view osRelease);
    static uint32_t ParseCpuInfoMhz(std::string_view cpuInfo);

private:
    std::string m_osName;
    std::string m_kernel;
    int m_major = 0;
    int m_minor = 0;
    bool m_64bit = false;
    uint32_t m_cpuMhz = 0;
};

// The parameter block a dialog hands to its worker; dialogs derive their own from it.
class CZR_ThreadParams {
public:
    virtual ~CZR_ThreadParams() = default;
    void* data = nullptr;
    uint32_t value1 = 0;
    uint32_t value2 = 0;
};

// A worker thread that its owner waits for: the destructor joins it. The parameter block is the
// owner's.
class CZR_Thread {
public:
    using Procedure = void (*)(CZR_ThreadParams* params);

    CZR_Thread() = default;
    virtual ~CZR_Thread() { Wait(); }
    CZR_Thread(const CZR_Thread&) = delete;
    CZR_Thread& operator=(const CZR_Thread&) = delete;

    // Starts procedure(params) on a new thread; false when one is running or it cannot start.
    bool Start(Procedure procedure, CZR_ThreadParams* params);
    // Waits for the thread to end (at once when none runs).
    void Wait();
    bool IsRunning() const { return m_thread.joinable(); }
    CZR_ThreadParams* GetParams() const { return m_params; }

private:
    CZR_ThreadParams* m_params = nullptr;
    std::thread m_thread;
};

// A plain GET of one address, user agent "InetURL/1.0". Only http and https; the answer is kept as
// bytes and never interpreted here.
class HttpRequest {
public:
    static constexpr uint64_t kDefaultMaxBytes = 64ull << 20;

    HttpRequest() = default;
    explicit HttpRequest(const char16_t* url);
    ~HttpRequest() { Reset(); }
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // Fetches the address into the response. False on a failed transfer, an HTTP error status,
    // an answer past the size bound or a time-out; whatever arrived before stays.
    bool Get();
    // Frees the response.
    void Reset();

    void SetUrl(const char16_t* url) { m_url.Assign(url ? url : u""); }
    const WideStringBuffer& GetUrl() const { return m_url; }
    void SetMaxBytes(uint64_t bytes) { m_maxBytes = bytes; }
    void SetTimeoutMs(uint32_t total) { m_timeoutMs = total; }

    const uint8_t* GetData() const { return m_response.get(); }
    size_t GetSize() const { return m_size; }
    size_t GetCapacity() const { return m_capacity; }
    long GetStatus() const { return m_status; }

private:
    WideStringBuffer m_url;
    std::unique_ptr<uint8_t[]> m_response;
    size_t m_capacity = 0;
    size_t m_size = 0;
    long m_status = 0;
    uint64_t m_maxBytes = kDefaultMaxBytes;
    uint32_t m_timeoutMs = 60000;
};

// The address the connectivity probe asks: the update server's (empty until it is set).
void SetConnectivityProbeAddress(const std::string& url);
// Without probe: true. With it: true unless the probe address is unset, or its host cannot be
// resolved, refuses the connection or does not answer in time.
bool IsInternetAvailable(bool probe);

// Asks the update server for the newest version ("major.minor" as plain text).
class CZR_NuboVersionCheck {
public:
    static constexpr int kBuiltInMajor = 4;
    static constexpr int kBuiltInMinor = 57;
    static constexpr int kProductCode = 7119;
    static constexpr const char16_t* kAddressValue = u"update_address";

    // The server ("https://host[:port]"); empty leaves the check failing.
    void SetUpdateAddress(const std::u16string& address) { m_address = address; }
    // Reads the server from the settings value "update_address"; false (address unchanged) when
    // there is none.
    bool LoadUpdateAddress(CZR_RegistryKey& key);

    // True when the server's version was read.
    bool Run();
    // The notice is shown when the server has the same major version and a higher minor one.
    bool IsNewerVersionAvailable() const { return m_serverMajor == m_major && m_serverMinor > m_minor; }
    // Reads "major.minor" as the server sends it; false unless both parts are there.
    bool ParseVersion(const char* text);

    int GetServerMajor() const { return m_serverMajor; }
    int GetServerMinor() const { return m_serverMinor; }
    const std::u16string& GetRequestUrl() const { return m_url; }

private:
    int m_major = kBuiltInMajor;
    int m_minor = kBuiltInMinor;
    int m_serverMajor = 0;
    int m_serverMinor = 0;
    std::u16string m_url;
    std::u16string m_address;
};
