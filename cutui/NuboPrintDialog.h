#pragma once
// The print dialog of File > Print: the print queue and three boxes ("Print outlines only",
// "Print registration marks", "Print selection only"). What the user chose comes back as a print
// job: the queue, a printer device context answering its page metrics, and the three answers.
// User-interface thread only.

#include "platform/window/WindowTypes.h"
#include "ui/framework/Dialog.h"

#include <memory>
#include <string>
#include <vector>

inline constexpr unsigned kPrintDialogTemplate = 62010;
inline constexpr int kPrintQueueList = 62011;
inline constexpr int kPrintOutlinesOnly = 8888;
inline constexpr int kPrintRegMarks = 8889;
inline constexpr int kPrintSelectionOnly = 8890;

struct NuboPrintJob {
    NuboPrintJob() = default;
    NuboPrintJob(const NuboPrintJob&) = delete;
    NuboPrintJob& operator=(const NuboPrintJob&) = delete;
    // Releases the device context.
    ~NuboPrintJob();

    std::string printer;
    HDC dc = nullptr;
    bool outlinesOnly = false;
    bool regMarks = false;
    bool selectionOnly = false;
};

class CZR_NuboPrintDialog : public CZR_Dialog {
public:
    // preferred: the queue shown first when the print system has it (else its default queue).
    CZR_NuboPrintDialog(std::string preferred, bool regMarksChecked);

    // Runs modally over owner. The job when the user chose Print on a queue whose page could be
    // read; null when cancelled, when there is no queue, or when the queue's page cannot be had.
    std::unique_ptr<NuboPrintJob> Run(HWND owner);

    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;

private:
    std::string m_preferred;
    std::vector<std::string> m_queues;
    bool m_regMarks;
    std::string m_chosen;
    bool m_outlines = false;
    bool m_marksChosen = false;
    bool m_selection = false;
};
