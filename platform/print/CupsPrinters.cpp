/*
 * Sends raw data to a print queue through libcups, over one scheduler connection held in Impl.
 * Open checks the queue, StartJob creates a job and opens its document, Write feeds it and
 * FinishJob ends it; CancelJob and Close drop what is unfinished. Impl also carries what the wait
 * callback needs: the cancel flag and the moment a stall began, which StartJob, Write and
 * FinishJob reset before they talk to the scheduler.
 */
#include "platform/print/CupsPrinters.h"

#include <cups/cups.h>

#include <chrono>

namespace nubo::print {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kConnectTimeoutMs = 5000;
// A scheduler that takes no data for this long is treated as gone.
constexpr int kStallSeconds = 30;

} // namespace

struct PrinterConnection::Impl {
    http_t* http = nullptr;
    std::string printer;
    int jobId = 0;
    bool documentStarted = false;
    // Borrowed from the caller of Open; it must outlive the connection, since the callback reads
    // it during later waits.
    const io::CancelFlag* cancel = nullptr;
    Clock::time_point stallStart{};
};

namespace {

// Called by CUPS while it waits on the scheduler; 0 gives up.
int KeepWaiting(http_t*, void* context)
{
    auto* impl = static_cast<PrinterConnection::Impl*>(context);
    if (io::IsCancelled(impl->cancel))
        return 0;
    // The first call of a wait starts the clock. With a call about every second, it starts near 1
    // s and the wait is given up near 31 s.
    if (impl->stallStart == Clock::time_point{})
        impl->stallStart = Clock::now();
    return Clock::now() - impl->stallStart < std::chrono::seconds(kStallSeconds) ? 1 : 0;
}

http_t* ConnectToScheduler()
{
    int cancelled = 0;
    return httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectTimeoutMs,
                        &cancelled);
}

} // namespace

bool ListPrinters(std::vector<std::string>& names)
{
    names.clear();
    http_t* http = ConnectToScheduler();
    if (!http)
        return false;
    cups_dest_t* dests = nullptr;
    int count = cupsGetDests2(http, &dests);
    for (int i = 0; i < count; ++i) {
        // A saved instance is the same queue with other options, so it would repeat the name.
        if (!dests[i].instance)
            names.emplace_back(dests[i].name);
    }
    cupsFreeDests(count, dests);
    httpClose(http);
    return !names.empty();
}

PrinterConnection::PrinterConnection() : m_impl(std::make_unique<Impl>()) {}

PrinterConnection::~PrinterConnection()
{
    Close();
}

bool PrinterConnection::Open(const std::string& printer, const io::CancelFlag* cancel, std::string& detail)
{
    Close();
    m_impl->cancel = cancel;
    if (printer.empty()) {
        detail = "no printer name";
        return false;
    }
    http_t* http = ConnectToScheduler();
    if (!http) {
        detail = cupsLastErrorString();
        return false;
    }
    httpSetTimeout(http, 1.0, KeepWaiting, m_impl.get());
    cups_dest_t* dest = cupsGetNamedDest(http, printer.c_str(), nullptr);
    if (!dest) {
        detail = "no print queue named " + printer;
        httpClose(http);
        return false;
    }
    cupsFreeDests(1, dest);
    // Stored only now that the queue is known, so a failed Open leaves IsOpen false.
    m_impl->http = http;
    m_impl->printer = printer;
    return true;
}

bool PrinterConnection::IsOpen() const
{
    return m_impl->http != nullptr;
}

bool PrinterConnection::StartJob(const std::string& title, std::string& detail)
{
    if (!m_impl->http || m_impl->jobId > 0) {
        detail = m_impl->http ? "a job is already open" : "not connected";
        return false;
    }
    m_impl->stallStart = {};
    cups_option_t* options = nullptr;
    int optionCount = cupsAddOption("raw", "true", 0, &options);
    int jobId = cupsCreateJob(m_impl->http, m_impl->printer.c_str(), title.c_str(), optionCount, options);
    cupsFreeOptions(optionCount, options);
    if (jobId <= 0) {
        detail = cupsLastErrorString();
        return false;
    }
    // Set before the document is opened, so that CancelJob can remove the job if that fails.
    m_impl->jobId = jobId;
    if (cupsStartDocument(m_impl->http, m_impl->printer.c_str(), jobId, title.c_str(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
        detail = cupsLastErrorString();
        CancelJob();
        return false;
    }
    m_impl->documentStarted = true;
    return true;
}

bool PrinterConnection::HasJob() const
{
    return m_impl->documentStarted;
}

bool PrinterConnection::Write(const void* data, size_t length, std::string& detail)
{
    if (!m_impl->documentStarted) {
        detail = "no job";
        return false;
    }
    m_impl->stallStart = {};
    // HTTP_STATUS_CONTINUE means that the scheduler takes more. After a failure the job stays open
    // and is the caller's to cancel.
    if (cupsWriteRequestData(m_impl->http, static_cast<const char*>(data), length) != HTTP_STATUS_CONTINUE) {
        detail = cupsLastErrorString();
        return false;
    }
    return true;
}

bool PrinterConnection::FinishJob(std::string& detail)
{
    if (!m_impl->documentStarted) {
        detail = "no job";
        return false;
    }
    m_impl->stallStart = {};
    ipp_status_t status = cupsFinishDocument(m_impl->http, m_impl->printer.c_str());
    // The job is forgotten whatever the outcome, so GetJobId gives 0 from here on; a caller that
    // needs the number reads it before.
    m_impl->documentStarted = false;
    m_impl->jobId = 0;
    // IPP counts its success codes from 0, and 0 to 2 pass here: done, done with attributes
    // ignored, done with attributes in conflict.
    if (status > IPP_STATUS_OK_CONFLICTING) {
        detail = cupsLastErrorString();
        return false;
    }
    return true;
}

void PrinterConnection::CancelJob()
{
    if (m_impl->http && m_impl->jobId > 0) {
        if (m_impl->documentStarted) {
            // The open request must be ended before another one can be sent.
            httpFlush(m_impl->http);
        }
        cupsCancelJob2(m_impl->http, m_impl->printer.c_str(), m_impl->jobId, 0);
    }
    m_impl->documentStarted = false;
    m_impl->jobId = 0;
}

void PrinterConnection::Close()
{
    // Comes first, since cancelling needs the connection that is closed next.
    CancelJob();
    if (m_impl->http)
        httpClose(m_impl->http);
    m_impl->http = nullptr;
    m_impl->printer.clear();
}

int PrinterConnection::GetJobId() const
{
    return m_impl->jobId;
}

} // namespace nubo::print
