#include "devices/printer/NuboDevicePrinter.h"

#include "core/GraphicsContext.h"
#include "cutjob/NuboOutputObjects.h"
#include "cutters/Cutter.h"
#include "cutters/regmarks/NuboRegMarksBase.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "platform/print/PrinterMetrics.h"

#include <cairo.h>

#include <cmath>

namespace {

constexpr double kDocumentUnitsPerInch = 96.0;
constexpr int32_t kPrintDotsPerInch = 72;
constexpr uint32_t kPlainDrawFlags = 0x80801;
constexpr uint32_t kFilledDrawFlags = 0x80803;
constexpr uint32_t kFilterSelected = kOutputSelectedOnly | kOutputSkipPrintCutCut;
constexpr uint32_t kFilterAll = kOutputSkipPrintCutCut;

// Groups are never drawn whole: only the objects without children.
void DrawLeaves(CZR_NuboObject& object, CZR_NuboGraphicsContext& context, uint32_t flags)
{
    const auto& children = object.GetChildren();
    if (children.empty()) {
        object.Draw(context, flags, 0, 0);
        return;
    }
    for (const auto& child : children) {
        if (child)
            DrawLeaves(*child, context, flags);
    }
}

int32_t At72(int value, double scale)
{
    return static_cast<int32_t>(std::lround(value * scale));
}

} // namespace

namespace {

// The queue's metrics on a 72-dot device.
bool QueueCaps72(const std::string& printer, PrinterDeviceCaps& out)
{
    PrinterDeviceCaps caps;
    if (!nubo::print::ReadPrinterMetrics(printer, caps) || caps.logPixelsX <= 0 || caps.logPixelsY <= 0)
        return false;
    const double sx = double(kPrintDotsPerInch) / caps.logPixelsX;
    const double sy = double(kPrintDotsPerInch) / caps.logPixelsY;
    out = caps;
    out.logPixelsX = out.logPixelsY = kPrintDotsPerInch;
    out.physicalWidth = At72(caps.physicalWidth, sx);
    out.physicalHeight = At72(caps.physicalHeight, sy);
    out.physicalOffsetX = At72(caps.physicalOffsetX, sx);
    out.physicalOffsetY = At72(caps.physicalOffsetY, sy);
    out.horzRes = At72(caps.horzRes, sx);
    out.vertRes = At72(caps.vertRes, sy);
    return true;
}

} // namespace

HDC CreatePrinterDC72(const std::string& printer, NuboPrinterOptions& options)
{
    PrinterDeviceCaps caps;
    if (!QueueCaps72(printer, caps))
        return nullptr;
    HDC dc = CreatePrinterDC(caps);
    if (dc)
        (void)options.FromQueue(printer);
    return dc;
}

bool NuboPrinterOptions::FromQueue(const std::string& printer)
{
    PrinterDeviceCaps caps;
    if (!QueueCaps72(printer, caps))
        return false;
    dpiX = caps.logPixelsX;
    dpiY = caps.logPixelsY;
    physicalWidth = caps.physicalWidth;
    physicalHeight = caps.physicalHeight;
    offsetX = caps.physicalOffsetX;
    offsetY = caps.physicalOffsetY;
    printableWidth = caps.horzRes;
    printableHeight = caps.vertRes;
    return true;
}

void CZR_NuboDevicePrinter::SetPageTransform(const CZR_NuboDocument& document, const NuboPrinterOptions& options,
                                             CZR_NuboGraphicsContext& context)
{
    cairo_t* cr = context.GetCairo();
    const double sx = options.dpiX / kDocumentUnitsPerInch;
    const double sy = options.dpiY / kDocumentUnitsPerInch;
    if (document.GetOrientation() != kMatVertical) {
        // The design is printed a quarter turn, its height across the paper.
        const double matHeight = document.GetMatHeight() / 1000.0;
        cairo_translate(cr, matHeight * kDocumentUnitsPerInch * sx, 0.0);
        cairo_rotate(cr, M_PI / 2.0);
    }
    cairo_scale(cr, sx, sy);
    // Document point (0, 0) on the paper's corner, not the printable area's.
    if (sx > 0.0 && sy > 0.0)
        cairo_translate(cr, -options.offsetX / sx, -options.offsetY / sy);
}

bool CZR_NuboDevicePrinter::DrawPage(CZR_NuboDocument* document, CZR_NuboPage* page, const NuboPrinterOptions& options,
                                     CZR_NuboGraphicsContext& context)
{
    if (!document || !page || !page->GetRoot() || !context.GetCairo() || options.dpiX <= 0 || options.dpiY <= 0)
        return false;
    cairo_set_fill_rule(context.GetCairo(), CAIRO_FILL_RULE_EVEN_ODD);
    context.SetResolution(options.dpiX, options.dpiY);
    context.Save();
    SetPageTransform(*document, options, context);
    CZR_NuboOutputObjects output;
    output.AddSourceGroups(page);
    CZR_NuboOutputOptions area;
    area.weld = 1;
    area.cropToArea = 0;
    area.lineStyles = 1;
    (void)output.Prepare(area);
    NuboObjectList objects;
    output.GetObjects(objects, options.filterObjects ? kFilterSelected : kFilterAll);
    const uint32_t flags = options.plainDraw ? kPlainDrawFlags : kFilledDrawFlags;
    for (CZR_NuboObject* object : objects) {
        if (object)
            DrawLeaves(*object, context, flags);
    }
    if (options.printMarks) {
        CZR_NuboRegMarksBase* marks = activeCutter ? activeCutter->GetRegMarks() : document->GetActiveRegMarks();
        if (marks) {
            if (marks->Build(*document, *page))
                marks->DrawForPrint(context);
        }
    }
    context.Restore();
    return true;
}

bool CZR_NuboDevicePrinter::PrintPage(CZR_NuboDocument* document, CZR_NuboPage* page,
                                      const NuboPrinterOptions& options, HDC printer)
{
    if (!document || !page || !page->GetRoot())
        return false;
    CZR_NuboGraphicsContext context;
    if (!context.CreateSurface(options.printableWidth, options.printableHeight, kSurfacePrinter, printer))
        return false;
    const bool drawn = DrawPage(document, page, options, context);
    if (drawn)
        cairo_show_page(context.GetCairo());
    return drawn;
}
