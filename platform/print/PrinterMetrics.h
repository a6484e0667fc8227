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

// The printing surface for a printer device context; width and height (the printable area in
// dots) are the caller's. Null for a context that is no printer's or when no temporary file can
// be made. The job goes to the queue when the surface is finished and destroyed.
cairo_surface_t* MakePrintingSurface(HDC printer, int width, int height);

// A document started on a printer device context, as a print spooler's: while it is open every
// printing surface made for the context draws into the document's one job (each shown page a page
// of it), so the title and copies set here hold for all of them. False when the context is no
// printer's, already has a document, or no printing surface can be made. User-interface thread.
[[nodiscard]] bool StartPrintDocument(HDC printer, const std::string& title, int copies);
// Ends the context's document and hands over its surface: the job goes to the queue when the
// caller destroys it (on any thread). Null when the context has no document.
cairo_surface_t* EndPrintDocument(HDC printer);
// Drops the context's document unprinted.
void AbortPrintDocument(HDC printer);

// Names the job of a printing surface (the print queue's job title and the document's title);
// false for a surface that is no printing surface.
bool SetPrintingSurfaceTitle(cairo_surface_t* surface, const std::string& title);

// The number of copies the job of a printing surface asks the queue for (1 unless set); false for a
// surface that is no printing surface or a count below 1.
bool SetPrintingSurfaceCopies(cairo_surface_t* surface, int copies);

// Prints a PDF file on the queue as one job titled title, in the number of copies.
[[nodiscard]] bool PrintPdfFile(const std::string& printer, const std::string& path, const std::string& title,
                                std::string& detail, int copies = 1);

} // namespace nubo::print
