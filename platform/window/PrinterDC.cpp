#include "platform/window/PrinterDC.h"

#include "platform/window/Gdi.h"

#include <map>

namespace {

// User-interface thread only, as every device context. Handles are generation-counted, so an
// entry left by a plain DeleteDC never answers for a later context.
std::map<HDC, PrinterDeviceCaps>& Printers()
{
    static std::map<HDC, PrinterDeviceCaps> printers;
    return printers;
}

} // namespace

HDC CreatePrinterDC(const PrinterDeviceCaps& caps)
{
    if (caps.logPixelsX <= 0 || caps.logPixelsY <= 0)
        return nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc)
        Printers()[dc] = caps;
    return dc;
}

bool GetPrinterDeviceCaps(HDC dc, PrinterDeviceCaps& out)
{
    const auto found = Printers().find(dc);
    if (found == Printers().end())
        return false;
    out = found->second;
    return true;
}

BOOL DeletePrinterDC(HDC dc)
{
    Printers().erase(dc);
    return DeleteDC(dc);
}
