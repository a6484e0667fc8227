#include "cutui/NuboPrintDialog.h"

#include "core/TextConversion.h"
#include "platform/print/CupsPrinters.h"
#include "platform/print/PrinterMetrics.h"
#include "platform/window/PrinterDC.h"
#include "platform/window/Dialog.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <algorithm>

NuboPrintJob::~NuboPrintJob()
{
    if (dc)
        DeletePrinterDC(dc);
}

CZR_NuboPrintDialog::CZR_NuboPrintDialog(std::string preferred, bool regMarksChecked)
    : m_preferred(std::move(preferred)), m_regMarks(regMarksChecked)
{
}

bool CZR_NuboPrintDialog::OnInitDialog()
{
    HWND dialog = GetWindow();
    m_queues.clear();
    (void)nubo::print::ListPrinters(m_queues);
    std::string first = m_preferred;
    if (std::find(m_queues.begin(), m_queues.end(), first) == m_queues.end() &&
        !nubo::print::GetDefaultPrinter(first))
        first.clear();
    int selected = 0;
    for (size_t i = 0; i < m_queues.size(); ++i) {
        const std::u16string name = Utf8ToUtf16(m_queues[i]);
        SendDlgItemMessageW(dialog, kPrintQueueList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        if (m_queues[i] == first)
            selected = static_cast<int>(i);
    }
    SendDlgItemMessageW(dialog, kPrintQueueList, CB_SETCURSEL, selected, 0);
    CheckDlgButton(dialog, kPrintOutlinesOnly, BST_UNCHECKED);
    CheckDlgButton(dialog, kPrintRegMarks, m_regMarks ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kPrintSelectionOnly, BST_UNCHECKED);
    return true;
}

bool CZR_NuboPrintDialog::OnCommand(int id, const DialogMessage& message)
{
    HWND dialog = GetWindow();
    if (id == IDOK) {
        const LRESULT index = SendDlgItemMessageW(dialog, kPrintQueueList, CB_GETCURSEL, 0, 0);
        m_chosen = index >= 0 && static_cast<size_t>(index) < m_queues.size() ? m_queues[size_t(index)] : std::string();
        m_outlines = IsDlgButtonChecked(dialog, kPrintOutlinesOnly) == BST_CHECKED;
        m_marksChosen = IsDlgButtonChecked(dialog, kPrintRegMarks) == BST_CHECKED;
        m_selection = IsDlgButtonChecked(dialog, kPrintSelectionOnly) == BST_CHECKED;
        EndDialog(dialog, IDOK);
        return true;
    }
    if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return true;
    }
    return CZR_Dialog::OnCommand(id, message);
}

std::unique_ptr<NuboPrintJob> CZR_NuboPrintDialog::Run(HWND owner)
{
    if (RunModal(kPrintDialogTemplate, owner) != IDOK || m_chosen.empty())
        return nullptr;
    auto job = std::make_unique<NuboPrintJob>();
    job->printer = m_chosen;
    job->dc = nubo::print::CreatePrinterDCFor(m_chosen);
    if (!job->dc)
        return nullptr;
    job->outlinesOnly = m_outlines;
    job->regMarks = m_marksChosen;
    job->selectionOnly = m_selection;
    return job;
}
