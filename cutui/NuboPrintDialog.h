#pragma once
// The print dialog of File > Print: the system's print dialog (queue, pages, copies) for the
// current project, starting from the queue the main window used last, with three boxes of the
// program's own: "Print outlines only", "Print registration marks" and "Print selection only".
// What the user chose comes back as a print job: the queue, a printer device context answering
// its page metrics, the pages, the copies and the three answers. User-interface thread only.

#include "platform/window/WindowTypes.h"

#include <array>
#include <memory>
#include <string>

struct NuboPrintJob {
    NuboPrintJob() = default;
    NuboPrintJob(const NuboPrintJob&) = delete;
    NuboPrintJob& operator=(const NuboPrintJob&) = delete;
    // Releases the device context.
    ~NuboPrintJob();

    std::string printer;
    // Set when the pages go to this file rather than to the queue.
    std::string outputFile;
    HDC dc = nullptr;
    // The pages chosen (counted from 1) and the copies.
    int fromPage = 1;
    int toPage = 1;
    int copies = 1;
    bool outlinesOnly = false;
    bool regMarks = false;
    bool selectionOnly = false;
};

class CZR_NuboPrintDialog {
public:
    // The three option boxes, in this order.
    enum Option { kOutlinesOnly = 0, kRegMarks = 1, kSelectionOnly = 2 };

    // preferred: the queue shown first when the print system has it (else its default queue);
    // options: how the three boxes start; pageCount: the pages offered (1 to pageCount, starting
    // with the current page, else 1 to 1).
    CZR_NuboPrintDialog(std::string preferred, const std::array<bool, 3>& options, int pageCount);

    // The file that printing to a file proposes (a full path: the folder it starts in and the name).
    void SetProposedFile(std::u16string path) { m_proposedFile = std::move(path); }
    // The page the user is on (counted from 1): what prints unless the user chooses other pages.
    void SetCurrentPage(int page) { m_currentPage = page; }

    // Runs modally over owner. The job when the user chose Print on a queue whose page could be
    // read, or chose a file; null when cancelled, and null after telling the user which queue (or
    // file) and why when the queue's page cannot be had.
    std::unique_ptr<NuboPrintJob> Run(HWND owner);

    // The messages of a job that failed: on a queue, or into a file.
    static constexpr unsigned kQueueFailedText = 62010;
    static constexpr unsigned kFileFailedText = 62011;

private:
    std::u16string m_proposedFile;
    int m_currentPage = 0;
    std::string m_preferred;
    std::array<bool, 3> m_options;
    int m_pageCount;
};
