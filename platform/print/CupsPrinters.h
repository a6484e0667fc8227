#pragma once
// The print system as the cutters see it: the list of print queues and raw jobs whose bytes go to
// the queue's device unchanged. Everything talks to the CUPS scheduler the user's environment names
// (CUPS_SERVER or the client configuration), with bounded waits that watch the cancel flag.

#include "platform/serial/FdIo.h"

#include <memory>
#include <string>
#include <vector>

namespace nubo::print {

// Queue names in the scheduler's order; false when the scheduler cannot be reached or has none.
[[nodiscard]] bool ListPrinters(std::vector<std::string>& names);

// A connection to one queue, in which raw jobs are made.
class PrinterConnection {
public:
    PrinterConnection();
    ~PrinterConnection();
    PrinterConnection(const PrinterConnection&) = delete;
    PrinterConnection& operator=(const PrinterConnection&) = delete;

    // Connects to the scheduler and checks that the queue exists.
    [[nodiscard]] bool Open(const std::string& printer, const io::CancelFlag* cancel, std::string& detail);
    bool IsOpen() const;

    // One job with one raw document titled title; its data follows through Write.
    [[nodiscard]] bool StartJob(const std::string& title, std::string& detail);
    bool HasJob() const;
    [[nodiscard]] bool Write(const void* data, size_t length, std::string& detail);
    // Ends the document; the job then prints. False when the scheduler refused it.
    [[nodiscard]] bool FinishJob(std::string& detail);
    // Drops an unfinished job (nothing prints).
    void CancelJob();
    void Close();

    int GetJobId() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace nubo::print
