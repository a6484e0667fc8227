#pragma once
// Prints the design of a page for print-and-cut: the page's objects drawn through cairo on the
// print queue's printing surface, in the page's orientation, scaled from document units to
// printer dots and shifted by the unprintable margin, optionally with the active cutter's marks.
// It is no cutter driver; the print command fills the options and calls PrintPage.

#include "platform/window/WindowTypes.h"

#include <cstdint>
#include <string>

class CZR_NuboCutter;
class CZR_NuboDocument;
class CZR_NuboGraphicsContext;
class CZR_NuboObject;
class CZR_NuboPage;
class CZR_NuboProgress;

struct NuboPrinterOptions {
    int32_t dpiX = 72; // printer dots per inch across
    int32_t dpiY = 72;
    int32_t physicalWidth = 1; // the paper in dots
    int32_t physicalHeight = 1;
    int32_t offsetX = 0; // the unprintable left and top margins in dots
    int32_t offsetY = 0;
    int32_t printableWidth = 1;
    int32_t printableHeight = 1;
    uint8_t plainDraw = 0; // draw without fills
    uint8_t printMarks = 0; // the registration marks too
    uint8_t filterObjects = 0; // the selection only

    // The queue's default paper and margins from its PPD, on a 72-dot device. False, nothing
    // changed, when the queue or its PPD cannot be had.
    bool FromQueue(const std::string& printer);
};

// A 72-dot printer device context for the queue, its paper and margins from the queue's PPD, and
// the options filled to match; null, options unchanged, when the queue cannot be had. Release it
// with DeletePrinterDC.
HDC CreatePrinterDC72(const std::string& printer, NuboPrinterOptions& options);

class CZR_NuboDevicePrinter {
public:
    CZR_NuboDevicePrinter() = default;
    CZR_NuboDevicePrinter(const CZR_NuboDevicePrinter&) = delete;
    CZR_NuboDevicePrinter& operator=(const CZR_NuboDevicePrinter&) = delete;
    virtual ~CZR_NuboDevicePrinter() = default;

    // Kept in their places for the print command; nothing calls them.
    virtual bool BeginPrint(int32_t, CZR_NuboProgress* jobProgress, HDC)
    {
        progress = jobProgress;
        return true;
    }
    virtual bool EndPrint() { return true; }
    // Draws the page on a printing surface of the printer device context; the page goes to the
    // queue when the call returns. False without a page, its root or a printing surface.
    virtual bool PrintPage(CZR_NuboDocument* document, CZR_NuboPage* page, const NuboPrinterOptions& options,
                           HDC printer);

    // The drawing of PrintPage into any drawing context.
    bool DrawPage(CZR_NuboDocument* document, CZR_NuboPage* page, const NuboPrinterOptions& options,
                  CZR_NuboGraphicsContext& context);
    // The page's transform: a quarter turn by the mat height unless the page is turned, document
    // units to dots, minus the unprintable margin.
    static void SetPageTransform(const CZR_NuboDocument& document, const NuboPrinterOptions& options,
                                 CZR_NuboGraphicsContext& context);

    CZR_NuboProgress* progress = nullptr;
    // The cutter whose marks are printed; null takes the document's active cutter.
    CZR_NuboCutter* activeCutter = nullptr;
};
