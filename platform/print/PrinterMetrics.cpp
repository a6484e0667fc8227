// The PPD interface of libcups is marked deprecated, yet it is the one that reads a queue's PPD
// as the scheduler has it; the warnings say nothing here.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

#include "platform/print/PrinterMetrics.h"

#include "platform/system/SystemFolders.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <cups/cups.h>
#include <cups/ppd.h>

#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <cairo-ps.h>
#include <cairo-svg.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <vector>

namespace nubo::print {

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr int kDefaultDpi = 300;

// "600dpi", "600x300dpi"; false for anything else.
bool ParseResolution(const char* text, int& x, int& y)
{
    if (!text)
        return false;
    char* end = nullptr;
    const long first = std::strtol(text, &end, 10);
    if (end == text || first <= 0 || first > 100000)
        return false;
    // One number counts for both directions: 600dpi gives 600 and 600, 600x300dpi gives 600 and
    // 300.
    long second = first;
    if (*end == 'x') {
        const char* start = end + 1;
        second = std::strtol(start, &end, 10);
        if (end == start || second <= 0 || second > 100000)
            return false;
    }
    if (std::strncmp(end, "dpi", 3) != 0)
        return false;
    x = static_cast<int>(first);
    y = static_cast<int>(second);
    return true;
}

int Dots(double points, int dpi)
{
    // 595 points at 300 dpi are 595 / 72 * 300 = 2479.17, so 2479 dots.
    return static_cast<int>(std::lround(points / kPointsPerInch * dpi));
}

bool MetricsOf(ppd_file_t* ppd, PrinterDeviceCaps& out)
{
    // The page size and the Resolution choice below are both read from what is marked, so the
    // defaults must be marked first.
    ppdMarkDefaults(ppd);
    ppd_size_t* size = ppdPageSize(ppd, nullptr);
    // Width and length are tested as !(x > 0) so that a NaN fails too. The printable area must lie
    // within the sheet and not be empty.
    if (!size || !(size->width > 0) || !(size->length > 0) || size->left < 0 || size->bottom < 0 ||
        size->right > size->width || size->top > size->length || size->right <= size->left || size->top <= size->bottom)
        return false;
    int dpiX = kDefaultDpi, dpiY = kDefaultDpi;
    if (ppd_choice_t* choice = ppdFindMarkedChoice(ppd, "Resolution");
        !choice || !ParseResolution(choice->choice, dpiX, dpiY)) {
        ppd_attr_t* attr = ppdFindAttr(ppd, "DefaultResolution", nullptr);
        if (!attr || !ParseResolution(attr->value, dpiX, dpiY)) {
            dpiX = kDefaultDpi;
            dpiY = kDefaultDpi;
        }
    }
    out.logPixelsX = dpiX;
    out.logPixelsY = dpiY;
    out.physicalWidth = Dots(size->width, dpiX);
    out.physicalHeight = Dots(size->length, dpiY);
    out.physicalOffsetX = Dots(size->left, dpiX);
    // PPD coordinates rise from the bottom edge, while the offset counts from the top: with a
    // length of 842 and a top of 824 it is 18 points, 75 dots at 300 dpi.
    out.physicalOffsetY = Dots(size->length - size->top, dpiY);
    out.horzRes = Dots(size->right - size->left, dpiX);
    out.vertRes = Dots(size->top - size->bottom, dpiY);
    return true;
}

// The page of a queue that has no PPD: its default media when the scheduler names one, else the
// paper of the user's locale; at the resolution PPDs most often give, without margins (nothing is
// known of the device).
void DefaultPage(cups_dest_t* dest, PrinterDeviceCaps& out)
{
    double widthMm = 0, heightMm = 0;
    const char* media = dest ? cupsGetOption("media", dest->num_options, dest->options) : nullptr;
    // The option may hold a standard name such as iso_a4_210x297mm or an older one such as iso-a4;
    // each kind has its own lookup.
    pwg_media_t* size = media ? pwgMediaForPWG(media) : nullptr;
    if (!size && media)
        size = pwgMediaForLegacy(media);
    if (size && size->width > 0 && size->length > 0) {
        widthMm = size->width / 100.0;
        heightMm = size->length / 100.0;
    } else {
        // glibc gives these two as numbers carried in the pointer itself, not as text, so the
        // pointer is cast and never read through.
        widthMm = static_cast<int>(reinterpret_cast<intptr_t>(nl_langinfo(_NL_PAPER_WIDTH)));
        heightMm = static_cast<int>(reinterpret_cast<intptr_t>(nl_langinfo(_NL_PAPER_HEIGHT)));
        if (!(widthMm > 0) || !(heightMm > 0)) {
            widthMm = 210;
            heightMm = 297;
        }
    }
    out.logPixelsX = out.logPixelsY = kDefaultDpi;
    // 210 by 297 mm become 2480 by 3508 dots at 300 dpi.
    out.physicalWidth = out.horzRes = Dots(widthMm / 25.4 * kPointsPerInch, kDefaultDpi);
    out.physicalHeight = out.vertRes = Dots(heightMm / 25.4 * kPointsPerInch, kDefaultDpi);
    out.physicalOffsetX = out.physicalOffsetY = 0;
}

// The scheduler's last words, for a message.
std::string SchedulerError(const char* fallback)
{
    const char* text = cupsLastErrorString();
    if (cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
        return std::string("the print system cannot be reached") + (text && *text ? std::string(" (") + text + ")" : "");
    return text && *text ? std::string(text) : std::string(fallback);
}

// What a printing surface must know to hand its pages over when it is done.
struct PendingJob {
    // The first three fields must keep this order: MakeJobSurface fills them by position.
    std::string printer;
    std::string path; // the pages as they are written
    std::string target; // set: the file they go to; empty: the queue
    std::string title = "Nubovant";
    std::string media;
    int copies = 1;
    bool aborted = false;
    // Set as soon as a hand-over is tried, so that a failed one is not repeated when the surface
    // is destroyed.
    bool handedOver = false;
    // The pages' file, written through a buffer of our own so that every failed write (a full
    // disk, a quota, a file size limit) is seen: the first one's errno, 0 while none failed.
    int fd = -1;
    int writeError = 0;
    std::vector<unsigned char> buffer;
};

constexpr size_t kJobBufferBytes = 64 * 1024;

// Writes the whole buffer, going on after short writes. The first failure is kept in writeError,
// which stops the loop for good. The buffer is emptied either way, so later calls fail without
// writing anything.
bool FlushJob(PendingJob& job)
{
    size_t at = 0;
    while (job.writeError == 0 && at < job.buffer.size()) {
        const ssize_t written = ::write(job.fd, job.buffer.data() + at, job.buffer.size() - at);
        if (written < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes sets no errno, so it is recorded as EIO, which also ends the loop.
        if (written <= 0)
            job.writeError = written < 0 ? errno : EIO;
        else
            at += static_cast<size_t>(written);
    }
    job.buffer.clear();
    return job.writeError == 0;
}

// cairo calls this for each piece of output. A refusal puts the surface into an error state, which
// FinishPrintingSurface looks up later. The buffer may pass 65536 bytes, as a piece is added whole
// before the size is tested.
cairo_status_t WriteJobBytes(void* closure, const unsigned char* data, unsigned int length)
{
    auto* job = static_cast<PendingJob*>(closure);
    if (job->writeError != 0 || job->fd < 0)
        return CAIRO_STATUS_WRITE_ERROR;
    job->buffer.insert(job->buffer.end(), data, data + length);
    if (job->buffer.size() >= kJobBufferBytes && !FlushJob(*job))
        return CAIRO_STATUS_WRITE_ERROR;
    return CAIRO_STATUS_SUCCESS;
}

// Writes what is buffered, makes it durable and closes the file; false with why in detail when any
// write of it failed (then nothing may take the file's place).
bool CloseJobFile(PendingJob& job, std::string& detail)
{
    // Already closed: the result of the first time still stands in writeError.
    if (job.fd < 0)
        return job.writeError == 0;
    bool written = FlushJob(job);
    // Only a file meant for the user is synced, before the rename in HandOver gives it its name; a
    // queue's file is temporary. EINVAL and EROFS mean that the descriptor cannot be synced, which
    // is not counted as a failed write.
    if (written && !job.target.empty() && ::fsync(job.fd) != 0 && errno != EINVAL && errno != EROFS) {
        job.writeError = errno;
        written = false;
    }
    // close can still report a delayed write error. After EINTR Linux has released the descriptor
    // already, so it is not closed again.
    if (::close(job.fd) != 0 && written && errno != EINTR) {
        job.writeError = errno;
        written = false;
    }
    job.fd = -1;
    if (!written)
        detail = std::strerror(job.writeError);
    return written;
}

// Closes the file and passes it on: to the queue when target is empty, else by renaming it to
// target. It runs once per job, from FinishPrintingSurface or, if that was not called, from
// SubmitJob.
bool HandOver(PendingJob& job, std::string& detail)
{
    job.handedOver = true;
    if (!CloseJobFile(job, detail))
        return false;
    if (job.target.empty())
        return PrintPdfFile(job.printer, job.path, job.title, detail, job.copies, job.media);
    if (::rename(job.path.c_str(), job.target.c_str()) != 0) {
        detail = std::strerror(errno);
        return false;
    }
    return true;
}

// cairo runs this when the surface's last reference goes, after it has finished the surface and so
// written the last bytes. A job that nobody finished is handed over here, but its error text is
// lost: callers that want it use FinishPrintingSurface first.
void SubmitJob(void* data)
{
    auto* job = static_cast<PendingJob*>(data);
    std::string detail;
    if (!job->aborted && !job->handedOver)
        (void)HandOver(*job, detail);
    if (job->fd >= 0)
        ::close(job->fd);
    ::unlink(job->path.c_str());
    delete job;
}

const cairo_user_data_key_t kJobKey{};

// The documents started on printer device contexts (user-interface thread only, as the contexts).
std::map<HDC, cairo_surface_t*>& Documents()
{
    // Each entry owns one reference to its surface.
    static std::map<HDC, cairo_surface_t*> documents;
    return documents;
}

cairo_surface_t* MakeJobSurface(HDC printer, std::string& detail);

} // namespace

bool GetDefaultPrinter(std::string& name)
{
    const char* found = cupsGetDefault2(CUPS_HTTP_DEFAULT);
    if (!found || !*found)
        return false;
    name = found;
    return true;
}

bool ReadPpdMetrics(const std::string& ppdPath, PrinterDeviceCaps& out)
{
    ppd_file_t* ppd = ppdOpenFile(ppdPath.c_str());
    if (!ppd)
        return false;
    // Starts from out, so that fields the PPD says nothing about keep their values, and out itself
    // changes only on success.
    PrinterDeviceCaps metrics = out;
    const bool ok = MetricsOf(ppd, metrics);
    ppdClose(ppd);
    if (ok)
        out = metrics;
    return ok;
}

bool ReadPrinterMetrics(const std::string& printer, PrinterDeviceCaps& out)
{
    if (printer.empty())
        return false;
    const char* ppdPath = cupsGetPPD2(CUPS_HTTP_DEFAULT, printer.c_str());
    if (!ppdPath)
        return false;
    // The name is in storage that libcups uses again, and the file is a temporary copy that the
    // caller must delete.
    const std::string copy = ppdPath;
    PrinterDeviceCaps metrics;
    const bool ok = ReadPpdMetrics(copy, metrics);
    ::unlink(copy.c_str());
    if (!ok)
        return false;
    metrics.printer = printer;
    out = metrics;
    return true;
}

HDC CreatePrinterDCFor(const std::string& printer)
{
    std::string detail;
    return CreatePrinterDCFor(printer, detail);
}

HDC CreatePrinterDCFor(const std::string& printer, std::string& detail)
{
    if (printer.empty()) {
        detail = "no print queue was chosen";
        return nullptr;
    }
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.c_str(), nullptr);
    if (!dest) {
        detail = SchedulerError("the print system has no such queue");
        return nullptr;
    }
    PrinterDeviceCaps caps;
    if (const char* ppdPath = cupsGetPPD2(CUPS_HTTP_DEFAULT, printer.c_str())) {
        const std::string copy = ppdPath;
        const bool ok = ReadPpdMetrics(copy, caps);
        ::unlink(copy.c_str());
        // A PPD without a usable page refuses the queue; only when no PPD can be had does
        // DefaultPage step in, and it still needs dest.
        if (!ok) {
            cupsFreeDests(1, dest);
            detail = "its PPD names no page size that can be used";
            return nullptr;
        }
    } else {
        DefaultPage(dest, caps);
    }
    cupsFreeDests(1, dest);
    caps.printer = printer;
    HDC dc = CreatePrinterDC(caps);
    if (!dc)
        detail = "its page could not be set up";
    return dc;
}

HDC CreatePrinterDCFor(const std::string& printer, const PrintPaper& paper, std::string& detail)
{
    // A size that is zero, negative or NaN means that none was chosen: the queue's own page is
    // used.
    if (!(paper.widthPt > 0) || !(paper.heightPt > 0))
        return CreatePrinterDCFor(printer, detail);
    // Ten metres is past any sheet a printer takes; margins must leave some of it.
    constexpr double kLongestPt = 10000 / 25.4 * kPointsPerInch;
    const double across = paper.widthPt - paper.leftPt - paper.rightPt;
    const double down = paper.heightPt - paper.topPt - paper.bottomPt;
    if (paper.widthPt > kLongestPt || paper.heightPt > kLongestPt || !(paper.leftPt >= 0) || !(paper.topPt >= 0) ||
        !(paper.rightPt >= 0) || !(paper.bottomPt >= 0) || !(across > 0) || !(down > 0)) {
        detail = "the paper chosen leaves nothing to print on";
        return nullptr;
    }
    // This context is made just to read the queue's resolution and other values, then dropped. The
    // chosen sheet replaces the page in caps, and a second context is made from that.
    HDC queue = CreatePrinterDCFor(printer, detail);
    if (!queue)
        return nullptr;
    PrinterDeviceCaps caps;
    const bool known = GetPrinterDeviceCaps(queue, caps);
    DeletePrinterDC(queue);
    if (!known) {
        detail = "its page could not be set up";
        return nullptr;
    }
    caps.physicalWidth = Dots(paper.widthPt, caps.logPixelsX);
    caps.physicalHeight = Dots(paper.heightPt, caps.logPixelsY);
    caps.physicalOffsetX = Dots(paper.leftPt, caps.logPixelsX);
    caps.physicalOffsetY = Dots(paper.topPt, caps.logPixelsY);
    // A sliver can round to nothing, 0.1 point at 300 dpi being 0.42 dots, so one dot is the
    // least.
    caps.horzRes = std::max(1, Dots(across, caps.logPixelsX));
    caps.vertRes = std::max(1, Dots(down, caps.logPixelsY));
    // The queue is asked for the sheet by the name its PPD gives it, else by its size, which the
    // scheduler matches to a paper it has (the page's orientation is the scheduler's to turn).
    caps.media = paper.ppdName;
    if (caps.media.empty()) {
        // The short side goes first, so that a landscape sheet finds the same paper. Letter is 612
        // by 792 points, which gives 21590 by 27940 in hundredths of a millimetre. With no match,
        // media stays empty and no paper is asked for.
        const double shortPt = std::min(paper.widthPt, paper.heightPt), longPt = std::max(paper.widthPt, paper.heightPt);
        if (pwg_media_t* media = pwgMediaForSize(static_cast<int>(std::lround(shortPt / kPointsPerInch * 2540)),
                                                 static_cast<int>(std::lround(longPt / kPointsPerInch * 2540))))
            caps.media = media->pwg;
    }
    HDC dc = CreatePrinterDC(caps);
    if (!dc)
        detail = "its page could not be set up";
    return dc;
}

HDC CreateFilePrinterDC(const std::string& name, const std::string& path, const std::string& format,
                        double paperWidthPt, double paperHeightPt)
{
    // A million points at 300 dpi are about 4.2 million dots, well within int. Either size may be
    // 0, which picks the page of DefaultPage.
    if (path.empty() || (format != "pdf" && format != "ps" && format != "svg") || !(paperWidthPt >= 0) ||
        !(paperHeightPt >= 0) || paperWidthPt > 1e6 || paperHeightPt > 1e6)
        return nullptr;
    PrinterDeviceCaps caps;
    if (paperWidthPt > 0 && paperHeightPt > 0) {
        caps.logPixelsX = caps.logPixelsY = kDefaultDpi;
        caps.physicalWidth = caps.horzRes = Dots(paperWidthPt, kDefaultDpi);
        caps.physicalHeight = caps.vertRes = Dots(paperHeightPt, kDefaultDpi);
    } else {
        DefaultPage(nullptr, caps);
    }
    // MakeJobSurface refuses a context without a printer name, so the path stands in for a missing
    // one.
    caps.printer = name.empty() ? path : name;
    caps.outputFile = path;
    caps.outputFormat = format;
    return CreatePrinterDC(caps);
}

// The two numbers are not used: the page size comes from the context. With a document open, the
// caller gets a further reference to its surface, so releasing it does not end the document.
// Without one, the caller holds the only reference to a new job, and releasing it sends the pages.
cairo_surface_t* MakePrintingSurface(HDC printer, int, int)
{
    const auto open = Documents().find(printer);
    if (open != Documents().end())
        return cairo_surface_reference(open->second);
    std::string detail;
    return MakeJobSurface(printer, detail);
}

bool StartPrintDocument(HDC printer, const std::string& title, int copies)
{
    std::string detail;
    return StartPrintDocument(printer, title, copies, detail);
}

// Opens a document that later MakePrintingSurface calls share, one per context at a time. A copies
// value below 1 is refused by the setter and leaves the count at 1.
bool StartPrintDocument(HDC printer, const std::string& title, int copies, std::string& detail)
{
    if (Documents().count(printer) != 0) {
        detail = "a document is already being printed there";
        return false;
    }
    cairo_surface_t* surface = MakeJobSurface(printer, detail);
    if (!surface)
        return false;
    (void)SetPrintingSurfaceTitle(surface, title);
    (void)SetPrintingSurfaceCopies(surface, copies);
    Documents()[printer] = surface;
    return true;
}

// Passes the map's reference to the caller. The pages go out when the caller finishes the surface
// or the last reference is released.
cairo_surface_t* EndPrintDocument(HDC printer)
{
    const auto open = Documents().find(printer);
    if (open == Documents().end())
        return nullptr;
    cairo_surface_t* surface = open->second;
    Documents().erase(open);
    return surface;
}

void AbortPrintDocument(HDC printer)
{
    cairo_surface_t* surface = EndPrintDocument(printer);
    if (!surface)
        return;
    // Must precede the release below, which may run SubmitJob at once.
    if (auto* job = static_cast<PendingJob*>(cairo_surface_get_user_data(surface, &kJobKey)))
        job->aborted = true;
    cairo_surface_destroy(surface);
}

namespace {

cairo_surface_t* MakeJobSurface(HDC printer, std::string& detail)
{
    PrinterDeviceCaps caps;
    if (!GetPrinterDeviceCaps(printer, caps) || caps.printer.empty()) {
        detail = "it is no printer";
        return nullptr;
    }
    // A queue's job is written in the private temporary folder; a file beside the one it becomes,
    // so that the rename at the end cannot cross file systems and no half-written file ever has
    // the user's name.
    const bool toFile = !caps.outputFile.empty();
    std::string stem;
    if (toFile) {
        stem = caps.outputFile + ".part";
    } else {
        std::string folder;
        if (const int error = system::PrivateTempFolder(folder); error != 0) {
            detail = std::string("no temporary file can be made: ") + std::strerror(error);
            return nullptr;
        }
        stem = folder + "/print";
    }
    std::random_device seed;
    std::string path;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "_%08x", static_cast<unsigned>(seed()));
        path = stem + name;
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, toFile ? 0644 : 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        detail = std::strerror(errno);
        return nullptr;
    }
    // Until the surface owns the job as user data, refuse frees it; from then on SubmitJob does.
    auto* job = new PendingJob{caps.printer, path, caps.outputFile};
    job->media = caps.media;
    job->fd = fd;
    // The page is the whole paper in points; the caller draws in dots from the printable area's corner.
    const double widthPt = caps.physicalWidth * kPointsPerInch / caps.logPixelsX;
    const double heightPt = caps.physicalHeight * kPointsPerInch / caps.logPixelsY;
    cairo_surface_t* surface = nullptr;
    // Any other format, an empty one included, makes a PDF.
    if (caps.outputFormat == "ps")
        surface = cairo_ps_surface_create_for_stream(WriteJobBytes, job, widthPt, heightPt);
    else if (caps.outputFormat == "svg")
        surface = cairo_svg_surface_create_for_stream(WriteJobBytes, job, widthPt, heightPt);
    else
        surface = cairo_pdf_surface_create_for_stream(WriteJobBytes, job, widthPt, heightPt);
    const auto refuse = [&](const char* why) {
        detail = why;
        // The surface still writes into the job as it goes: it goes first.
        job->aborted = true;
        cairo_surface_destroy(surface);
        ::close(job->fd);
        ::unlink(path.c_str());
        delete job;
        return nullptr;
    };
    // cairo returns an error surface rather than null, so the status is what tells.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return refuse(cairo_status_to_string(cairo_surface_status(surface)));
    // One dot becomes 72 / 300 = 0.24 points at 300 dpi. The offset is in points: 75 dots move the
    // origin by 18, to the corner of the printable area.
    cairo_surface_set_device_scale(surface, kPointsPerInch / caps.logPixelsX, kPointsPerInch / caps.logPixelsY);
    cairo_surface_set_device_offset(surface, caps.physicalOffsetX * kPointsPerInch / caps.logPixelsX,
                                    caps.physicalOffsetY * kPointsPerInch / caps.logPixelsY);
    // Attached last, because refuse destroys the surface and then frees the job itself: with
    // SubmitJob already bound, the job would be freed twice.
    if (cairo_surface_set_user_data(surface, &kJobKey, job, &SubmitJob) != CAIRO_STATUS_SUCCESS)
        return refuse("no memory is left");
    return surface;
}

} // namespace

bool SetPrintingSurfaceTitle(cairo_surface_t* surface, const std::string& title)
{
    auto* job = surface ? static_cast<PendingJob*>(cairo_surface_get_user_data(surface, &kJobKey)) : nullptr;
    if (!job)
        return false;
    job->title = title;
    if (cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_PDF)
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    return true;
}

// Finishes the pages and reports what became of them. The caller still releases the surface;
// SubmitJob then finds handedOver set and only cleans up. A second call returns true without doing
// anything, so the outcome must be taken from the first.
bool FinishPrintingSurface(cairo_surface_t* surface, std::string& detail)
{
    auto* job = surface ? static_cast<PendingJob*>(cairo_surface_get_user_data(surface, &kJobKey)) : nullptr;
    if (!job) {
        detail = "it is no printing surface";
        return false;
    }
    if (job->aborted || job->handedOver)
        return true;
    // Pushes the last output through WriteJobBytes, so the status is read after it.
    cairo_surface_finish(surface);
    if (const cairo_status_t status = cairo_surface_status(surface); status != CAIRO_STATUS_SUCCESS) {
        job->handedOver = true; // what was written is incomplete: nothing goes
        // A failed write says why itself; cairo's words for it ("error while writing to output
        // stream") name no cause.
        if (!CloseJobFile(*job, detail))
            return false;
        detail = cairo_status_to_string(status);
        return false;
    }
    return HandOver(*job, detail);
}

// Counts for a queue only; HandOver does not use the number for a file.
bool SetPrintingSurfaceCopies(cairo_surface_t* surface, int copies)
{
    auto* job = surface ? static_cast<PendingJob*>(cairo_surface_get_user_data(surface, &kJobKey)) : nullptr;
    if (!job || copies < 1)
        return false;
    job->copies = copies;
    return true;
}

bool PrintPdfFile(const std::string& printer, const std::string& path, const std::string& title, std::string& detail,
                  int copies, const std::string& media)
{
    cups_option_t* options = nullptr;
    int count = 0;
    if (copies > 1)
        count = cupsAddOption("copies", std::to_string(copies).c_str(), count, &options);
    if (!media.empty())
        count = cupsAddOption("media", media.c_str(), count, &options);
    // The file is sent before this returns, so it can be deleted afterwards. A number above 0
    // means that the scheduler accepted the job, not that it has printed.
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, printer.c_str(), path.c_str(), title.c_str(), count, options);
    cupsFreeOptions(count, options);
    if (job <= 0) {
        detail = cupsLastErrorString() ? cupsLastErrorString() : "the job was refused";
        return false;
    }
    return true;
}

} // namespace nubo::print
