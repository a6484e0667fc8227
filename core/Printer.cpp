#include "core/Printer.h"

#include "core/GraphicsContext.h"
#include "core/TextConversion.h"
#include "platform/print/PrinterMetrics.h"
#include "platform/window/GdiExtras.h"

namespace {

CZR_Printer::SetupRunner g_setupRunner = nullptr;

} // namespace

void CZR_Printer::SetSetupRunner(SetupRunner runner)
{
    g_setupRunner = runner;
}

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
    // Stub: the print dialog comes from the GTK back end, which installs the runner.
    if (!g_setupRunner)
        return false;
    std::u16string chosen;
    if (!g_setupRunner(owner, m_name.GetText() ? m_name.GetText() : u"", chosen))
        return false;
    HDC dc = nubo::print::CreatePrinterDCFor(Utf16ToUtf8(chosen));
    if (!dc)
        return false;
    const bool ok = SetFromDeviceContext(dc);
    DeletePrinterDC(dc);
    if (ok)
        m_name.Assign(chosen.c_str());
    return ok;
}
