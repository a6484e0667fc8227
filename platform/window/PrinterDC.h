#pragma once
// Device contexts that stand for a printer: nothing is drawn into them (printing draws on a PDF
// surface made for them), but GetDeviceCaps answers the printer's resolution, physical page, the
// offset of its printable area and that area's size, in printer dots.

#include "platform/window/WindowTypes.h"

#include <string>

inline constexpr int PHYSICALWIDTH = 110;
inline constexpr int PHYSICALHEIGHT = 111;
inline constexpr int PHYSICALOFFSETX = 112;
inline constexpr int PHYSICALOFFSETY = 113;

struct PrinterDeviceCaps {
    std::string printer; // the print queue, or the name the desktop gives its file printer
    // Set when the pages go to this file instead of a queue, in this form ("pdf", "ps" or "svg").
    std::string outputFile;
    std::string outputFormat;
    // The paper a queue's job asks for (a PPD or PWG media name); empty: the queue's default.
    std::string media;
    int logPixelsX = 0;
    int logPixelsY = 0;
    int physicalWidth = 0;
    int physicalHeight = 0;
    int physicalOffsetX = 0;
    int physicalOffsetY = 0;
    int horzRes = 0;
    int vertRes = 0;
};

// A device context answering caps; release it with DeletePrinterDC.
HDC CreatePrinterDC(const PrinterDeviceCaps& caps);
// False for a device context that is no printer's.
bool GetPrinterDeviceCaps(HDC dc, PrinterDeviceCaps& out);
BOOL DeletePrinterDC(HDC dc);
