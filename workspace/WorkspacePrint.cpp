// File > Print: the print dialog, the registration marks' bounds check and the page printed on a
// print queue, as an image at the printer's resolution (pages with text or pattern fills, and
// printers that write files) or as vectors through the printer device of print-and-cut. The job
// is finished on a thread the window owns and joins, so a second Print while it runs is told to
// wait.

#include "workspace/NuboWorkspaceUI.h"

#include "core/GraphicsContext.h"
#include "core/TextConversion.h"
#include "cutjob/export/NuboImageExporter.h"
#include "cutters/Cutter.h"
#include "cutters/regmarks/NuboRegMarksBase.h"
#include "cutui/NuboPrintDialog.h"
#include "devices/printer/NuboDevicePrinter.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "platform/print/PrinterMetrics.h"
#include "platform/window/PrinterDC.h"
#include "platform/window/Dialog.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/MessageBoxRequest.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <thread>

namespace {

constexpr unsigned kErrorCaption = 133;
constexpr unsigned kPrintPendingText = 601;
constexpr unsigned kRegMarksOutsideTemplate = 564;
constexpr unsigned kPrintFailedText = 62002;
constexpr uint32_t kPrintOutlines = 1;
constexpr uint32_t kPrintFills = 2;
constexpr uint32_t kPrintFlagRegMarks = 8;
constexpr uint32_t kPrintSelection = 16;
constexpr uint32_t kPrintRaster = 1024;
constexpr int32_t kPatternFill = 2;

bool HasPatternFill(const CZR_NuboObject* object)
{
    if (!object)
        return false;
    int32_t type = 0;
    object->GetFillType(type);
    if (type == kPatternFill)
        return true;
    for (long i = 0, n = static_cast<long>(object->GetChildCount()); i < n; ++i)
        if (HasPatternFill(object->GetChild(i)))
            return true;
    return false;
}

// The job's name: the document's file name without its extension, at most 64 characters.
std::string JobTitle(const CZR_NuboDocument& document)
{
    const FilePath& path = document.GetFilePath();
    if (path.IsEmpty())
        return "Untitled";
    std::string name = path.GetNativePath();
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    std::u16string wide = Utf8ToUtf16(name);
    if (wide.size() > 64)
        wide.resize(64);
    return wide.empty() ? std::string("Untitled") : Utf16ToUtf8(wide);
}

// Dialog 564: "Print" (OK) goes on, anything else stops.
class RegMarksOutsideQuestion : public CZR_Dialog {
public:
    bool OnCommand(int id, const DialogMessage& message) override
    {
        if (id == IDOK || id == IDCANCEL) {
            EndDialog(GetWindow(), id);
            return true;
        }
        return CZR_Dialog::OnCommand(id, message);
    }
};

} // namespace

struct CZR_NuboWorkspaceUI::PrintState {
    mutable std::mutex lock;
    // Set while a job is being finished.
    std::unique_ptr<NuboPrintJob> job;
    std::thread finisher;
};

void CZR_NuboWorkspaceUI::PrintStateDeleter::operator()(PrintState* state) const
{
    if (state && state->finisher.joinable())
        state->finisher.join();
    delete state;
}

bool CZR_NuboWorkspaceUI::IsPrintJobPending() const
{
    if (!m_print)
        return false;
    std::lock_guard<std::mutex> hold(m_print->lock);
    return m_print->job != nullptr;
}

void CZR_NuboWorkspaceUI::WaitForPrintJob()
{
    if (m_print && m_print->finisher.joinable())
        m_print->finisher.join();
}

bool CZR_NuboWorkspaceUI::Print(CZR_NuboDocument* document)
{
    m_printDocument = document ? document : m_document.get();
    uint32_t flags = 0;
    if (m_printDocument && m_printDocument->GetCurrentPage()) {
        std::vector<uint32_t> fonts;
        m_printDocument->GetCurrentPage()->CollectFonts(fonts);
        if (!fonts.empty())
            flags = kPrintRaster; // text prints as the picture the screen shows
    }
    return RunPrintDialog(m_printDocument, flags);
}

bool CZR_NuboWorkspaceUI::RunPrintDialog(CZR_NuboDocument* document, uint32_t flags)
{
    // The marks of the user's current cutter, which is also the one a print-and-cut dialog cuts on.
    CZR_NuboCutter* cutter = GetActiveCutter();
    CZR_NuboRegMarksBase* marks = document && cutter ? cutter->GetRegMarks() : nullptr;
    if (IsPrintJobPending()) {
        MessageBoxError(m_window, kErrorCaption, kPrintPendingText);
        return false;
    }
    WaitForPrintJob(); // a finished thread is joined before the next starts
    const int pages = document ? static_cast<int>(document->GetPageCount()) : 1;
    CZR_NuboPrintDialog dialog(m_printer.GetPrinterName().ToUtf8String(), {false, marks && marks->show, false}, pages);
    std::unique_ptr<NuboPrintJob> job = dialog.Run(m_window);
    if (!job)
        return true;
    flags |= job->outlinesOnly ? kPrintOutlines : kPrintFills;
    if (job->regMarks)
        flags |= kPrintFlagRegMarks;
    if (job->selectionOnly)
        flags |= kPrintSelection;

    CZR_NuboPage* page = document ? document->GetCurrentPage() : nullptr;
    if (marks && (flags & kPrintFlagRegMarks) && page && marks->show && marks->Build(*document, *page)) {
        PrinterDeviceCaps caps;
        if (GetPrinterDeviceCaps(job->dc, caps) && caps.logPixelsX > 0 && caps.logPixelsY > 0) {
            double left = double(caps.physicalOffsetX) / caps.logPixelsX;
            double right = left + double(caps.horzRes) / caps.logPixelsX;
            double top = double(caps.physicalOffsetY) / caps.logPixelsY;
            double bottom = top + double(caps.vertRes) / caps.logPixelsY;
            if (document->GetOrientation() != kMatVertical) {
                const double m = document->GetMatHeight() / 1000.0 - double(caps.physicalWidth) / caps.logPixelsX;
                const double oldLeft = left, oldRight = right, oldTop = top, oldBottom = bottom;
                left = oldTop;
                right = oldBottom;
                top = m + oldLeft;
                bottom = m + oldRight;
            }
            if (!marks->FitsInside(left, top, right, bottom)) {
                RegMarksOutsideQuestion question;
                if (question.RunModal(kRegMarksOutsideTemplate, m_window) != IDOK)
                    return true;
            }
        }
    }
    PrintPage(std::move(job), flags);
    return true;
}

bool CZR_NuboWorkspaceUI::PrintPage(std::unique_ptr<NuboPrintJob> job, uint32_t flags)
{
    if (!job)
        return false;
    CZR_NuboDocument* document = m_printDocument ? m_printDocument : m_document.get();
    CZR_NuboPage* page = document ? document->GetCurrentPage() : nullptr;
    PrinterDeviceCaps caps;
    if (!page || !GetPrinterDeviceCaps(job->dc, caps) || caps.logPixelsX <= 0 || caps.logPixelsY <= 0) {
        MessageBoxError(m_window, kErrorCaption, kPrintFailedText, Utf8ToUtf16(job->printer).c_str());
        return false;
    }
    std::string lower = job->printer;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // Printers that write files always get the picture.
    if (lower.find("pdf") != std::string::npos || lower.find("write") != std::string::npos)
        flags |= kPrintRaster;
    const bool raster = (flags & kPrintRaster) || HasPatternFill(page->GetRoot());

    // The pages the dialog chose, each a page of the job; a job asked for directly prints the
    // current page.
    std::vector<CZR_NuboPage*> pages;
    const auto& documentPages = document->GetPages();
    if (job->fromPage >= 1 && job->toPage >= job->fromPage && static_cast<size_t>(job->toPage) <= documentPages.size() &&
        documentPages.size() > 1)
        for (int number = job->fromPage; number <= job->toPage; ++number)
            pages.push_back(documentPages[static_cast<size_t>(number - 1)].get());
    else
        pages.push_back(page);

    // Every page drawn below, raster or vector, becomes a page of this one job.
    bool drawn = nubo::print::StartPrintDocument(job->dc, JobTitle(*document), job->copies);
    if (drawn && raster) {
        CZR_NuboImageRenderOptions options;
        options.resolutionX = caps.logPixelsX;
        options.resolutionY = caps.logPixelsY;
        options.drawRegMarks = (flags & kPrintFlagRegMarks) != 0;
        options.selectedOnly = (flags & kPrintSelection) != 0;
        options.outlinesOnly = (flags & kPrintOutlines) != 0;
        options.opaqueSurface = true;
        CZR_NuboGraphicsContext printerContext;
        drawn = printerContext.CreateSurface(caps.horzRes, caps.vertRes, kSurfacePrinter, job->dc);
        for (CZR_NuboPage* printed : pages) {
            if (!drawn)
                break;
            drawn = false;
            CZR_NuboImageExporter exporter;
            if (exporter.Setup(document, printed, options) && exporter.Render()) {
                // The picture goes as one image placed at minus the printable area's offset, so it
                // lines up with the paper's edge. (Bands would only repeat the one image in the PDF
                // job the print queue receives.)
                CZR_NuboGraphicsContext& picture = exporter.GetContext();
                const int rows = std::min(picture.GetHeight(), caps.physicalHeight);
                const int width = std::min(picture.GetWidth(), caps.physicalWidth);
                const POINT source{0, 0};
                const RECT target{-caps.physicalOffsetX, -caps.physicalOffsetY, width - caps.physicalOffsetX,
                                  rows - caps.physicalOffsetY};
                picture.CopyTo(&source, printerContext, &target);
                cairo_show_page(printerContext.GetCairo());
                drawn = true;
            }
        }
    } else if (drawn) {
        NuboPrinterOptions options;
        options.dpiX = caps.logPixelsX;
        options.dpiY = caps.logPixelsY;
        options.physicalWidth = caps.physicalWidth;
        options.physicalHeight = caps.physicalHeight;
        options.offsetX = caps.physicalOffsetX;
        options.offsetY = caps.physicalOffsetY;
        options.printableWidth = caps.horzRes;
        options.printableHeight = caps.vertRes;
        options.plainDraw = (flags & kPrintFills) == 0;
        options.printMarks = (flags & kPrintFlagRegMarks) != 0;
        options.filterObjects = (flags & kPrintSelection) != 0;
        CZR_NuboDevicePrinter printer;
        printer.activeCutter = GetActiveCutter();
        for (CZR_NuboPage* printed : pages) {
            drawn = printer.PrintPage(document, printed, options, job->dc);
            if (!drawn)
                break;
        }
    }
    if (!drawn) {
        nubo::print::AbortPrintDocument(job->dc);
        MessageBoxError(m_window, kErrorCaption, kPrintFailedText, Utf8ToUtf16(job->printer).c_str());
        return false;
    }
    m_printer.SetPrinterName(Utf8ToUtf16(job->printer).c_str());
    m_printer.SetFromDeviceContext(job->dc);
    // The job's surface outlives the device context, which (as every device context) belongs to
    // this thread and is released here rather than on the finishing thread.
    std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface(nubo::print::EndPrintDocument(job->dc),
                                                                         &cairo_surface_destroy);
    DeletePrinterDC(job->dc);
    job->dc = nullptr;

    if (!m_print)
        m_print.reset(new PrintState);
    PrintState* state = m_print.get();
    // A job asked for directly (not through the dialog) waits for the one before it.
    if (state->finisher.joinable())
        state->finisher.join();
    {
        std::lock_guard<std::mutex> hold(state->lock);
        state->job = std::move(job);
    }
    // The surface goes on the finishing thread: destroying it hands the job to the print queue.
    try {
        state->finisher = std::thread([this, state, finished = std::move(surface)]() mutable {
            finished.reset();
            PrintJobFinishing();
            std::lock_guard<std::mutex> hold(state->lock);
            state->job.reset();
        });
    } catch (...) {
        surface.reset();
        std::lock_guard<std::mutex> hold(state->lock);
        state->job.reset();
    }
    return true;
}
