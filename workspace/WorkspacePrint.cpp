// File > Print: the print dialog, the registration marks' bounds check and the page printed on a
// print queue, as an image at the printer's resolution (pages with text or pattern fills, and
// printers that write files) or as vectors through the printer device of print-and-cut. The job
// is finished on a thread the window owns and joins, so a second Print while it runs is told to
// wait.

#include "workspace/NuboWorkspaceUI.h"

#include "core/FilePath.h"
#include "core/GraphicsContext.h"
#include "core/TextConversion.h"
#include "core/WideStringBuffer.h"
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
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/MessageBoxRequest.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

constexpr unsigned kErrorCaption = 133;
constexpr unsigned kPrintPendingText = 601;
constexpr unsigned kRegMarksOutsideTemplate = 564;
constexpr unsigned kPrintFailedText = 62002;
constexpr unsigned kPaperTooSmallCaption = 62013;
constexpr unsigned kPaperTooSmallText = 62014;
constexpr unsigned kEdgeLeft = 62015;
constexpr unsigned kEdgeTop = 62016;
constexpr unsigned kEdgeRight = 62017;
constexpr unsigned kEdgeBottom = 62018;
constexpr unsigned kEdgeOne = 62019;
constexpr unsigned kEdgeMany = 62020;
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

constexpr double kUnitsPerInch = 96.0;

// The extent of what the object draws (its leaves' outlines, in document units) merged into box;
// any: whether box already holds something. Answers whether it holds something now.
bool MergeDrawnBounds(const CZR_NuboObject* object, PathBox& box, bool any)
{
    if (!object)
        return any;
    const long children = static_cast<long>(object->GetChildCount());
    if (children == 0) {
        const PathBox& own = object->GetCurveBox();
        if (own.IsZero())
            return any;
        if (any)
            box.Merge(own);
        else
            box = own;
        return true;
    }
    for (long i = 0; i < children; ++i)
        any = MergeDrawnBounds(object->GetChild(i), box, any);
    return any;
}

// Where the printed design lands on the paper, in inches from the paper's corner: as it lies on the
// mat, or (vector pages of a horizontal mat) a quarter turn, its height across the paper.
PathBox DesignOnPaper(const PathBox& design, const CZR_NuboDocument& document, bool turned)
{
    if (!turned)
        return design;
    const double matHeight = document.GetMatHeight() / 1000.0;
    return PathBox{matHeight - design.maxY, design.minX, matHeight - design.minY, design.maxX};
}

// Whether the job's printer writes files, which always get the page as a picture.
bool PrinterWritesFiles(const NuboPrintJob& job)
{
    std::string lower = job.printer;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower.find("pdf") != std::string::npos || lower.find("write") != std::string::npos;
}

// The pages the job prints: the range the dialog chose, else (a job asked for directly, or a
// project of one page) the current page.
std::vector<CZR_NuboPage*> PagesOfJob(const CZR_NuboDocument& document, const NuboPrintJob& job)
{
    std::vector<CZR_NuboPage*> pages;
    const auto& documentPages = document.GetPages();
    if (job.fromPage >= 1 && job.toPage >= job.fromPage && static_cast<size_t>(job.toPage) <= documentPages.size() &&
        documentPages.size() > 1)
        for (int number = job.fromPage; number <= job.toPage; ++number)
            pages.push_back(documentPages[static_cast<size_t>(number - 1)].get());
    else if (document.GetCurrentPage())
        pages.push_back(document.GetCurrentPage());
    return pages;
}

std::u16string Inches(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return Utf8ToUtf16(text);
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
    // A job the queue refused or a file that could not be written, until the window says so: the
    // queue or file, why, and whether it was a file.
    std::u16string failedWhere;
    std::string failedWhy;
    bool failedFile = false;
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
    // Printing to a file proposes the user's documents folder, never the folder the program was
    // started in.
    if (document)
        dialog.SetCurrentPage(document->GetCurrentPageIndex() + 1);
    FilePath proposed;
    if (document && proposed.SetInSpecialFolder(Utf8ToUtf16(JobTitle(*document) + ".pdf").c_str(), CSIDL_PERSONAL))
        dialog.SetProposedFile(proposed.GetString());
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
    if (page && !DesignFitsPaper(*document, *page, *job, flags))
        return true;
    PrintPage(std::move(job), flags);
    return true;
}

bool CZR_NuboWorkspaceUI::DesignFitsPaper(const CZR_NuboDocument& document, CZR_NuboPage& page, const NuboPrintJob& job,
                                          uint32_t flags)
{
    PrinterDeviceCaps caps;
    if (!GetPrinterDeviceCaps(job.dc, caps) || caps.logPixelsX <= 0 || caps.logPixelsY <= 0)
        return true; // printing itself says what is wrong
    // Measured as PrintPage will print: the same pages, a picture where it prints one (pictures
    // print as the mat lies; vectors of a horizontal mat a quarter turn).
    if (PrinterWritesFiles(job))
        flags |= kPrintRaster;
    const bool raster = (flags & kPrintRaster) || HasPatternFill(page.GetRoot());
    const bool turned = !raster && document.GetOrientation() != kMatVertical;
    PathBox design;
    bool measured = false;
    if (flags & kPrintSelection) {
        for (CZR_NuboObject* object : page.GetSelection().GetObjects())
            measured = MergeDrawnBounds(object, design, measured);
    } else {
        for (CZR_NuboPage* printed : PagesOfJob(document, job)) {
            PathBox box;
            if (!MergeDrawnBounds(printed->GetRoot(), box, false))
                continue;
            if (measured)
                design.Merge(box);
            else
                design = box;
            measured = true;
        }
    }
    if (!measured)
        return true;
    design.minX /= kUnitsPerInch;
    design.minY /= kUnitsPerInch;
    design.maxX /= kUnitsPerInch;
    design.maxY /= kUnitsPerInch;
    const PathBox onPaper = DesignOnPaper(design, document, turned);
    const double left = double(caps.physicalOffsetX) / caps.logPixelsX;
    const double top = double(caps.physicalOffsetY) / caps.logPixelsY;
    const double right = left + double(caps.horzRes) / caps.logPixelsX;
    const double bottom = top + double(caps.vertRes) / caps.logPixelsY;
    // A hundredth of an inch of rounding is no reason to ask.
    constexpr double kSlack = 0.01;
    // The edges of the printable area the design reaches past, as the paper lies.
    std::vector<unsigned> edges;
    if (onPaper.minX < left - kSlack)
        edges.push_back(kEdgeLeft);
    if (onPaper.minY < top - kSlack)
        edges.push_back(kEdgeTop);
    if (onPaper.maxX > right + kSlack)
        edges.push_back(kEdgeRight);
    if (onPaper.maxY > bottom + kSlack)
        edges.push_back(kEdgeBottom);
    if (edges.empty())
        return true;
    std::u16string named;
    for (size_t i = 0; i < edges.size(); ++i) {
        if (i > 0)
            named += i + 1 == edges.size() ? u" and " : u", ";
        WideStringBuffer edge(edges[i]);
        named += edge.GetText() ? edge.GetText() : u"";
    }
    WideStringBuffer noun(edges.size() == 1 ? kEdgeOne : kEdgeMany);
    if (noun.GetText() && *noun.GetText())
        named += u" " + std::u16string(noun.GetText());
    const std::u16string where = Utf8ToUtf16(job.outputFile.empty() ? job.printer : job.outputFile);
    int32_t answer = IDCANCEL;
    auto request = std::make_unique<MessageBoxRequest>(m_window, MB_OKCANCEL | MB_ICONEXCLAMATION, nullptr, &answer);
    MessageBoxWithRequest(std::move(request), kPaperTooSmallCaption, kPaperTooSmallText,
                          Inches(design.maxX - design.minX).c_str(), Inches(design.maxY - design.minY).c_str(),
                          named.c_str(), where.c_str(), Inches(right - left).c_str(), Inches(bottom - top).c_str());
    return answer == IDOK;
}

bool CZR_NuboWorkspaceUI::PrintPage(std::unique_ptr<NuboPrintJob> job, uint32_t flags)
{
    if (!job)
        return false;
    CZR_NuboDocument* document = m_printDocument ? m_printDocument : m_document.get();
    CZR_NuboPage* page = document ? document->GetCurrentPage() : nullptr;
    PrinterDeviceCaps caps;
    const bool toFile = !job->outputFile.empty();
    const std::u16string where = Utf8ToUtf16(toFile ? job->outputFile : job->printer);
    const unsigned failedText = toFile ? CZR_NuboPrintDialog::kFileFailedText : CZR_NuboPrintDialog::kQueueFailedText;
    if (!page || !GetPrinterDeviceCaps(job->dc, caps) || caps.logPixelsX <= 0 || caps.logPixelsY <= 0) {
        MessageBoxError(m_window, kErrorCaption, kPrintFailedText, where.c_str());
        return false;
    }
    if (PrinterWritesFiles(*job))
        flags |= kPrintRaster;
    const bool raster = (flags & kPrintRaster) || HasPatternFill(page->GetRoot());

    // The pages the dialog chose, each a page of the job; a job asked for directly prints the
    // current page.
    const std::vector<CZR_NuboPage*> pages = PagesOfJob(*document, *job);

    // Every page drawn below, raster or vector, becomes a page of this one job.
    std::string detail;
    if (!nubo::print::StartPrintDocument(job->dc, JobTitle(*document), job->copies, detail)) {
        MessageBoxError(m_window, kErrorCaption, failedText, where.c_str(), Utf8ToUtf16(detail).c_str());
        return false;
    }
    bool drawn = true;
    if (raster) {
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
    } else {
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
        MessageBoxError(m_window, kErrorCaption, kPrintFailedText, where.c_str());
        return false;
    }
    // The queue is remembered for the next print; a file printer is no queue the print system has.
    if (!toFile) {
        m_printer.SetPrinterName(Utf8ToUtf16(job->printer).c_str());
        m_printer.SetFromDeviceContext(job->dc);
    }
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
    // The surface is finished on the finishing thread, which hands the job to the print queue (or
    // the file to its name); a refusal is told by the window, on its own thread.
    try {
        state->finisher = std::thread([this, state, where, toFile, finished = std::move(surface)]() mutable {
            std::string why;
            const bool handedOver = nubo::print::FinishPrintingSurface(finished.get(), why);
            finished.reset();
            PrintJobFinishing();
            std::lock_guard<std::mutex> hold(state->lock);
            state->job.reset();
            if (!handedOver) {
                state->failedWhere = where;
                state->failedWhy = why;
                state->failedFile = toFile;
                if (m_window)
                    PostMessageW(m_window, kPrintFailedMessage, 0, 0);
            }
        });
    } catch (...) {
        surface.reset();
        std::lock_guard<std::mutex> hold(state->lock);
        state->job.reset();
    }
    return true;
}

void CZR_NuboWorkspaceUI::ReportPrintFailure()
{
    if (!m_print)
        return;
    std::u16string where;
    std::string why;
    bool toFile = false;
    {
        std::lock_guard<std::mutex> hold(m_print->lock);
        if (m_print->failedWhere.empty())
            return;
        where.swap(m_print->failedWhere);
        why.swap(m_print->failedWhy);
        toFile = m_print->failedFile;
    }
    MessageBoxError(m_window, kErrorCaption,
                    toFile ? CZR_NuboPrintDialog::kFileFailedText : CZR_NuboPrintDialog::kQueueFailedText, where.c_str(),
                    Utf8ToUtf16(why).c_str());
}
