/*
 * Gathers facts about the running Linux system and asks an update server for its version number.
 * The system description is read once, in the constructor, from os-release, uname and cpuinfo,
 * with the text parsing kept in functions that take the file contents as arguments. The version
 * check runs in a fixed order: the update address is loaded, stored as the process-wide probe
 * address, probed, and only then fetched and parsed. That probe address is shared by all threads
 * and guarded by a mutex. Failures come back as false, zero or an empty string.
 */
#include "core/SystemInfo.h"

#include "core/RegistryKey.h"
#include "core/TextConversion.h"
#include "platform/net/HttpClient.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

namespace {

constexpr uint32_t kProbeTimeoutMs = 5000;
constexpr size_t kVersionAnswerBytes = 4096;

// Reads at most limit bytes and keeps what arrived. The size isn't asked for beforehand because
// files under /proc report a size of 0. A file shorter than limit sets the stream's fail bit, yet
// gcount still holds the bytes read. A file that can't be opened gives an empty string, which the
// parsers take as "nothing found".
std::string ReadSmallFile(const char* path, size_t limit)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::string text(limit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(limit));
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

std::string Trim(std::string_view text)
{
    size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    size_t end = text.size();
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r'))
        --end;
    return std::string(text.substr(start, end - start));
}

std::mutex g_probeLock;
std::string g_probeAddress;

} // namespace

// PRETTY_NAME wins over NAME wherever the two stand, and "Linux" is used when both are missing or
// empty. If a key is repeated, its last line counts.
std::string CZR_SystemInfo::ParseOsReleaseName(std::string_view osRelease)
{
    std::string name, pretty;
    size_t start = 0;
    while (start < osRelease.size()) {
        size_t end = osRelease.find('\n', start);
        if (end == std::string_view::npos)
            end = osRelease.size();
        const std::string_view line = osRelease.substr(start, end - start);
        start = end + 1;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string key = Trim(line.substr(0, equals));
        std::string value = Trim(line.substr(equals + 1));
        // Quotes go only as a matching pair, so "Debian" in quotes becomes Debian while a lone
        // quote mark stays.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        if (key == "PRETTY_NAME")
            pretty = value;
        else if (key == "NAME")
            name = value;
    }
    std::string out = !pretty.empty() ? pretty : !name.empty() ? name : std::string("Linux");
    // The unsigned cast keeps UTF-8 bytes of 0x80 and above, which would be negative where char is
    // signed and be blanked as control characters.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    return out;
}

// Uses the first "cpu MHz" line, so one processor stands for all. 2399.998 is rounded to 2400.
// Zero means no usable clock and makes the constructor try its second source.
uint32_t CZR_SystemInfo::ParseCpuInfoMhz(std::string_view cpuInfo)
{
    size_t start = 0;
    while (start < cpuInfo.size()) {
        size_t end = cpuInfo.find('\n', start);
        if (end == std::string_view::npos)
            end = cpuInfo.size();
        const std::string_view line = cpuInfo.substr(start, end - start);
        start = end + 1;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || Trim(line.substr(0, colon)) != "cpu MHz")
            continue;
        const std::string value = Trim(line.substr(colon + 1));
        char* stop = nullptr;
        const double mhz = std::strtod(value.c_str(), &stop);
        // Written as !(mhz > 0) so that NaN is refused too. The upper bound keeps the cast to
        // uint32_t in range.
        if (stop == value.c_str() || !(mhz > 0) || mhz > 1e6)
            return 0;
        return static_cast<uint32_t>(mhz + 0.5);
    }
    return 0;
}

CZR_SystemInfo::CZR_SystemInfo()
{
    m_osName = ParseOsReleaseName(ReadSmallFile("/etc/os-release", 16384));
    struct utsname names {};
    if (uname(&names) == 0) {
        m_kernel = std::string(names.sysname) + " " + names.release;
        // atoi stops at the first non-digit: release 6.8.0-45-generic gives major 6 and, after the
        // first dot, minor 8.
        m_major = std::atoi(names.release);
        if (const char* dot = std::strchr(names.release, '.'))
            m_minor = std::atoi(dot + 1);
        const std::string machine = names.machine;
        // Names such as x86_64 and aarch64 contain 64; s390x is 64-bit without saying so.
        m_64bit = machine.find("64") != std::string::npos || machine == "s390x";
    }
    m_cpuMhz = ParseCpuInfoMhz(ReadSmallFile("/proc/cpuinfo", 1 << 20));
    if (m_cpuMhz == 0) {
        // Processors that report no clock in cpuinfo (most ARM boards) give their top one here, in kHz.
        const std::string khz = ReadSmallFile("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", 64);
        m_cpuMhz = static_cast<uint32_t>(std::strtoul(khz.c_str(), nullptr, 10) / 1000);
    }
}

std::u16string CZR_SystemInfo::GetOsDescription() const
{
    std::string text = m_osName + ", " + m_kernel + "\n" + (m_64bit ? ", 64\n" : ", 32\n");
    return Utf8ToUtf16(text);
}

void CZR_SystemInfo::GetOsDescription(char16_t* out, size_t units) const
{
    if (!out || units == 0)
        return;
    const std::u16string text = GetOsDescription();
    // One unit is held back for the terminator, so longer text is cut.
    const size_t n = std::min(text.size(), units - 1);
    std::memcpy(out, text.data(), n * sizeof(char16_t));
    out[n] = 0;
}

bool CZR_Thread::Start(Procedure procedure, CZR_ThreadParams* params)
{
    // Assigning to a std::thread that is still joinable ends the process, so a second Start is
    // refused until Wait has joined the first.
    if (m_thread.joinable() || !procedure)
        return false;
    m_params = params;
    try {
        m_thread = std::thread(procedure, params);
    } catch (...) {
        return false; // no thread could be made
    }
    return true;
}

void CZR_Thread::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

HttpRequest::HttpRequest(const char16_t* url)
{
    SetUrl(url);
}

void HttpRequest::Reset()
{
    m_response.reset();
    m_capacity = 0;
    m_size = 0;
}

bool HttpRequest::Get()
{
    Reset();
    nubo::net::HttpOptions options;
    options.maxBytes = m_maxBytes;
    options.totalTimeoutMs = m_timeoutMs;
    // Connecting may take at most 15 seconds of the total: a limit of 20000 stays at 15000 here,
    // one of 5000 stays 5000.
    options.connectTimeoutMs = std::min<uint32_t>(m_timeoutMs, 15000);
    std::string body;
    nubo::net::HttpResult result;
    const bool ok = nubo::net::HttpGet(m_url.ToUtf8String(), options, body, result);
    // Status and body are kept even when the request failed, so a caller can still look at them;
    // success also needs a non-empty body.
    m_status = result.status;
    if (!body.empty()) {
        m_capacity = body.size();
        m_response = std::make_unique<uint8_t[]>(m_capacity);
        std::memcpy(m_response.get(), body.data(), body.size());
        m_size = body.size();
    }
    return ok && m_size > 0;
}

void SetConnectivityProbeAddress(const std::string& url)
{
    std::lock_guard<std::mutex> hold(g_probeLock);
    g_probeAddress = url;
}

// Without probe nothing is tested and the answer is true. With it, an unset address counts as
// offline.
bool IsInternetAvailable(bool probe)
{
    if (!probe)
        return true;
    std::string address;
    {
        // Copied under the lock, which is released before the network wait so that other threads
        // aren't held up by it.
        std::lock_guard<std::mutex> hold(g_probeLock);
        address = g_probeAddress;
    }
    if (address.empty())
        return false;
    return nubo::net::CanReachHost(address, kProbeTimeoutMs);
}

bool CZR_NuboVersionCheck::LoadUpdateAddress(CZR_RegistryKey& key)
{
    WideStringBuffer text;
    if (!key.ReadString(kAddressValue, text) || !text.GetText())
        return false;
    m_address = text.GetText();
    return true;
}

// Takes the numbers around the first dot: 7.12.3 gives 7 and 12. Text without a dot is refused and
// leaves both fields as they were.
bool CZR_NuboVersionCheck::ParseVersion(const char* text)
{
    if (!text)
        return false;
    const char* dot = std::strchr(text, '.');
    if (!dot)
        return false;
    m_serverMajor = static_cast<int>(std::atol(text));
    m_serverMinor = static_cast<int>(std::atol(dot + 1));
    return true;
}

// True means that a version was received and parsed, not that it is newer. The server numbers are
// cleared first, so after a failure they read 0 rather than an earlier answer.
bool CZR_NuboVersionCheck::Run()
{
    m_serverMajor = 0;
    m_serverMinor = 0;
    m_major = kBuiltInMajor;
    m_minor = kBuiltInMinor;
    std::u16string address = m_address;
    // Trailing slashes go because the path appended below starts with its own.
    while (!address.empty() && address.back() == u'/')
        address.pop_back();
    if (address.empty())
        return false;
    SetConnectivityProbeAddress(Utf16ToUtf8(address));
    if (!IsInternetAvailable(true))
        return false;
    m_url = address + u"/swupdate/swvers.php?pcd=" + WideFromAscii(std::to_string(kProductCode));
    HttpRequest request(m_url.c_str());
    request.SetMaxBytes(kVersionAnswerBytes);
    request.SetTimeoutMs(20000);
    if (!request.Get())
        return false;
    // The response buffer has no terminating zero, which ParseVersion needs, so the bytes are
    // copied into a string first.
    const std::string answer(reinterpret_cast<const char*>(request.GetData()), request.GetSize());
    return ParseVersion(answer.c_str());
}
