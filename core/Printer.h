#pragma once
// The printer the user chose and its page metrics: resolution in dots per inch, paper size and the
// unprintable margins, in inches. The main window keeps one: it names the default printer at
// start-up and refreshes the metrics from it; Print Setup lets the user choose another.

#include "core/WideStringBuffer.h"
#include "platform/window/WindowTypes.h"

#include <string>

class CZR_Printer {
public:
    // Also makes printing surfaces available to every graphics context (printing through the
    // print system).
    CZR_Printer();
    virtual ~CZR_Printer() = default;
    CZR_Printer(const CZR_Printer&) = delete;
    CZR_Printer& operator=(const CZR_Printer&) = delete;

    // Names the print system's default printer; false when it has none.
    bool SetDefaultPrinter();
    void SetPrinterName(const char16_t* name) { m_name.Assign(name ? name : u""); }
    const WideStringBuffer& GetPrinterName() const { return m_name; }

    // Reads the named printer's default page: paper, resolution and margins. False, and nothing
    // changed, when the printer cannot be had.
    bool RefreshFromPrinter();
    // Print Setup: the user picks the queue and its paper (platform/window/PrintSetup.h); the
    // metrics are the queue's, with the chosen paper and its margins. False, nothing changed, when
    // the user cancels, no dialog can be shown or the chosen queue cannot be had.
    bool Setup(HWND owner);

    // Takes the metrics of a printer device context (as the print dialog gives one); false for a
    // context that is no printer's.
    bool SetFromDeviceContext(HDC printer);

    double resolutionX = 300, resolutionY = 300;
    double paperWidth = 1, paperHeight = 1;
    double marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;

private:
    WideStringBuffer m_name;
};
