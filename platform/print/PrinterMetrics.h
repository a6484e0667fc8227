#pragma once
// What printing needs of a print queue beyond raw jobs: its default page as the queue's PPD
// describes it (resolution, paper, printable area), a device context answering those metrics, and
// the printing surface: a cairo PDF surface in printer dots whose pages become one job on the
// queue when the surface is destroyed.

#include "platform/window/PrinterDC.h"

#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace nubo::print {

// The scheduler's default queue; false when there is none.
[[nodiscard]] bool GetDefaultPrinter(std::string& name);

// The queue's default page in printer dots (rounded), from its PPD. False when the queue or its
// PPD cannot be had, or the PPD names no usable page size.
[[nodiscard]] bool ReadPrinterMetrics(const std::string& printer, PrinterDeviceCaps& out);
// The same from a PPD file.
[[nodiscard]] bool ReadPpdMetrics(const std::string& ppdPath, PrinterDeviceCaps& out);

// A printer device context for the queue (CreatePrinterDC with its metrics); null when the
// metrics cannot be read.
HDC CreatePrinterDCFor(const std::string& printer);
// The same, also for a queue without a PPD (a raw queue: the job's bytes go to the device as they
// are, so it gets the page as PDF), whose page is the queue's default media, else the paper of the
// user's locale, at 300 dots per inch without margins. Null, with why in detail (the scheduler's
// own words where it gave some), when the queue cannot be had.
HDC CreatePrinterDCFor(const std::string& printer, std::string& detail);

// A paper chosen for a job: its size as it lies and the printer's margins on it, in points, and
// its name in the queue's PPD (empty when it has none).
struct PrintPaper {
    double widthPt = 0, heightPt = 0;
    double leftPt = 0, topPt = 0, rightPt = 0, bottomPt = 0;
    std::string ppdName;
};
// The same on the paper given (at the queue's resolution), whose job asks the queue for that
// paper; a paper of no size is the queue's default page, and one of no sense (margins that leave
// nothing, sizes past a few metres) is refused with why.
HDC CreatePrinterDCFor(const std::string& printer, const PrintPaper& paper, std::string& detail);
// A device context for pages written to a file: paper in points (at 72 per inch; 0 by 0: the
// paper of the user's locale), drawn at 300 dots per inch; format "pdf", "ps" or "svg". Null for
// an empty path, another format or a paper of no sense.
HDC CreateFilePrinterDC(const std::string& name, const std::string& path, const std::string& format,
                        double paperWidthPt, double paperHeightPt);

// The printing surface for a printer device context; width and height (the printable area in
// dots) are the caller's. Null for a context that is no printer's or when no temporary file can
// be made. The job goes to the queue when the surface is finished and destroyed.
cairo_surface_t* MakePrintingSurface(HDC printer, int width, int height);

// A document started on a printer device context, as a print spooler's: while it is open every
// printing surface made for the context draws into the document's one job (each shown page a page
// of it), so the title and copies set here hold for all of them. False when the context is no
// printer's, already has a document, or no printing surface can be made. User-interface thread.
[[nodiscard]] bool StartPrintDocument(HDC printer, const std::string& title, int copies);
// The same, with why it failed in detail.
[[nodiscard]] bool StartPrintDocument(HDC printer, const std::string& title, int copies, std::string& detail);
// Ends the context's document and hands over its surface: the job goes to the queue when the
// caller destroys it (on any thread). Null when the context has no document.
cairo_surface_t* EndPrintDocument(HDC printer);
// Drops the context's document unprinted.
void AbortPrintDocument(HDC printer);

// Finishes a printing surface's pages and hands them over now: to the queue as one job, or into
// the file it writes (whole, under its name, only once every page is written). False with why in
// detail when the queue refused the job or the file could not be written; the caller still
// destroys the surface, which then sends nothing more. Any thread.
[[nodiscard]] bool FinishPrintingSurface(cairo_surface_t* surface, std::string& detail);

// Names the job of a printing surface (the print queue's job title and the document's title);
// false for a surface that is no printing surface.
bool SetPrintingSurfaceTitle(cairo_surface_t* surface, const std::string& title);

// The number of copies the job of a printing surface asks the queue for (1 unless set); false for a
// surface that is no printing surface or a count below 1.
bool SetPrintingSurfaceCopies(cairo_surface_t* surface, int copies);

// Prints a PDF file on the queue as one job titled title, in the number of copies.
[[nodiscard]] bool PrintPdfFile(const std::string& printer, const std::string& path, const std::string& title,
                                std::string& detail, int copies = 1, const std::string& media = {});

} // namespace nubo::print
