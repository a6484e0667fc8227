/*
 * Turns the dot counts a printer device context reports into page metrics in inches.
 * SetFromDeviceContext does the conversion; RefreshFromPrinter feeds it the named queue's context,
 * and Setup feeds it the context of the queue picked in the dialog, then lays the chosen paper
 * over the result. The contexts these two create are deleted again whether or not the reading
 * succeeded.
 */
#include "core/Printer.h"

#include "core/GraphicsContext.h"
#include "core/TextConversion.h"
#include "platform/print/PrinterMetrics.h"
#include "platform/window/GdiExtras.h"
#include "platform/window/PrintSetup.h"

CZR_Printer::CZR_Printer()
{
    SetPrintingSurfaceMaker(&nubo::print::MakePrintingSurface);
}

bool CZR_Printer::SetDefaultPrinter()
{
    std::string name;
    if (!nubo::print::GetDefaultPrinter(name))
        return false;
    m_name.Assign(Utf8ToUtf16(name).c_str());
    return true;
}

bool CZR_Printer::SetFromDeviceContext(HDC printer)
{
    PrinterDeviceCaps caps;
    if (!GetPrinterDeviceCaps(printer, caps))
        return false;
    const double x = GetDeviceCaps(printer, LOGPIXELSX);
    const double y = GetDeviceCaps(printer, LOGPIXELSY);
    // Both resolutions are divisors below, and no field has been assigned yet when this returns.
    if (!(x > 0) || !(y > 0))
        return false;
    const double width = GetDeviceCaps(printer, PHYSICALWIDTH);
    const double height = GetDeviceCaps(printer, PHYSICALHEIGHT);
    const double offsetX = GetDeviceCaps(printer, PHYSICALOFFSETX);
    const double offsetY = GetDeviceCaps(printer, PHYSICALOFFSETY);
    resolutionX = x;
    resolutionY = y;
    paperWidth = width / x;
    paperHeight = height / y;
    marginLeft = offsetX / x;
    marginTop = offsetY / y;
    // What remains of the sheet after the printable width and the left offset. With 2550 dots
    // across, 2400 printable, an offset of 75 and 300 dots per inch, this gives 75 / 300 = 0.25
    // inch.
    marginRight = (width - GetDeviceCaps(printer, HORZRES) - offsetX) / x;
    marginBottom = (height - GetDeviceCaps(printer, VERTRES) - offsetY) / y;
    return true;
}

bool CZR_Printer::RefreshFromPrinter()
{
    HDC dc = nubo::print::CreatePrinterDCFor(m_name.ToUtf8String());
    if (!dc)
        return false;
    const bool ok = SetFromDeviceContext(dc);
    DeletePrinterDC(dc);
    return ok;
}

bool CZR_Printer::Setup(HWND owner)
{
    PrintSetupChoice choice;
    choice.printer = m_name.GetText() ? m_name.GetText() : u"";
    if (!RunPrintSetup(owner, choice))
        return false;
    HDC dc = nubo::print::CreatePrinterDCFor(Utf16ToUtf8(choice.printer));
    if (!dc)
        return false;
    // The metrics are read into a separate object, so a failure leaves this printer's own values
    // and name as they were.
    CZR_Printer fresh;
    const bool ok = fresh.SetFromDeviceContext(dc);
    DeletePrinterDC(dc);
    if (!ok)
        return false;
    resolutionX = fresh.resolutionX;
    resolutionY = fresh.resolutionY;
    // A paper size of zero or less in the choice means the queue's own size is used, separately
    // for width and height.
    paperWidth = choice.paperWidth > 0 ? choice.paperWidth : fresh.paperWidth;
    paperHeight = choice.paperHeight > 0 ? choice.paperHeight : fresh.paperHeight;
    // Another paper without margins of its own keeps the queue's unprintable border.
    marginLeft = choice.hasMargins ? choice.marginLeft : fresh.marginLeft;
    marginTop = choice.hasMargins ? choice.marginTop : fresh.marginTop;
    marginRight = choice.hasMargins ? choice.marginRight : fresh.marginRight;
    marginBottom = choice.hasMargins ? choice.marginBottom : fresh.marginBottom;
    m_name.Assign(choice.printer.c_str());
    return true;
}
