#include "cutui/NuboPrintDialog.h"

#include "core/TextConversion.h"
#include "core/WideStringBuffer.h"
#include "platform/print/CupsPrinters.h"
#include "platform/print/PrinterMetrics.h"
#include "platform/window/PrintDialog.h"
#include "platform/window/PrinterDC.h"
#include "ui/framework/MessageBoxRequest.h"

#include <algorithm>
#include <vector>

namespace {

constexpr unsigned kErrorCaption = 133;
constexpr unsigned kOptionLabels[3] = {893, 894, 895};
constexpr const char16_t* kOptionFallbacks[3] = {u"Print outlines only", u"Print registration marks",
                                                 u"Print selection only"};

} // namespace

NuboPrintJob::~NuboPrintJob()
{
    if (dc)
        DeletePrinterDC(dc);
}

CZR_NuboPrintDialog::CZR_NuboPrintDialog(std::string preferred, const std::array<bool, 3>& options, int pageCount)
    : m_preferred(std::move(preferred)), m_options(options), m_pageCount(std::max(1, pageCount))
{
}

std::unique_ptr<NuboPrintJob> CZR_NuboPrintDialog::Run(HWND owner)
{
    PrintDialogChoice choice;
    // A queue the print system no longer has is not offered; its default queue is.
    std::vector<std::string> queues;
    (void)nubo::print::ListPrinters(queues);
    std::string first = m_preferred;
    if (std::find(queues.begin(), queues.end(), first) == queues.end() && !nubo::print::GetDefaultPrinter(first))
        first.clear();
    choice.printer = Utf8ToUtf16(first);
    choice.minPage = 1;
    choice.maxPage = m_pageCount;
    if (m_currentPage >= 1 && m_currentPage <= m_pageCount)
        choice.currentPage = m_currentPage;
    choice.fromPage = choice.toPage = std::max(1, choice.currentPage);
    choice.copies = 1;
    for (size_t i = 0; i < 3; ++i) {
        WideStringBuffer label(kOptionLabels[i]);
        choice.optionLabels[i] = label.GetText() && *label.GetText() ? label.GetText() : kOptionFallbacks[i];
        choice.options[i] = m_options[i];
    }
    choice.proposedFile = m_proposedFile;
    if (!RunSystemPrintDialog(owner, choice))
        return nullptr;
    auto job = std::make_unique<NuboPrintJob>();
    job->printer = Utf16ToUtf8(choice.printer);
    std::string detail;
    if (!choice.outputFile.empty()) {
        job->outputFile = Utf16ToUtf8(choice.outputFile);
        job->dc = nubo::print::CreateFilePrinterDC(job->printer, job->outputFile, choice.outputFormat,
                                                   choice.paperWidthPt, choice.paperHeightPt);
        if (!job->dc) {
            MessageBoxError(owner, kErrorCaption, kFileFailedText, choice.outputFile.c_str(),
                            u"the file's form or paper cannot be printed");
            return nullptr;
        }
    } else {
        nubo::print::PrintPaper paper;
        paper.widthPt = choice.paperWidthPt;
        paper.heightPt = choice.paperHeightPt;
        paper.leftPt = choice.marginLeftPt;
        paper.topPt = choice.marginTopPt;
        paper.rightPt = choice.marginRightPt;
        paper.bottomPt = choice.marginBottomPt;
        paper.ppdName = choice.paperPpdName;
        job->dc = nubo::print::CreatePrinterDCFor(job->printer, paper, detail);
        if (!job->dc) {
            MessageBoxError(owner, kErrorCaption, kQueueFailedText, choice.printer.c_str(),
                            Utf8ToUtf16(detail).c_str());
            return nullptr;
        }
    }
    job->fromPage = choice.fromPage;
    job->toPage = choice.toPage;
    job->copies = choice.copies;
    job->outlinesOnly = choice.options[kOutlinesOnly];
    job->regMarks = choice.options[kRegMarks];
    job->selectionOnly = choice.options[kSelectionOnly];
    return job;
}
