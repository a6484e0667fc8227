// Printer metrics from a queue's PPD (a letter page at 600 dpi with 1/6 in margins), the printer
// device context that answers them, and a page printed through the printing surface reaching a
// private scheduler's queue as a PDF of that paper.

#include "core/GraphicsContext.h"
#include "core/Printer.h"
#include "platform/print/PrinterMetrics.h"
#include "platform/window/GdiExtras.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowBackend.h"
#include "tests/support/PrivateCupsScheduler.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include "tests/support/TestPaths.h"

namespace unity_PrinterTest {

namespace fs = std::filesystem;

namespace {

const std::string kLetterPpd = std::string(NUBO_TEST_DATA_DIR) + "/print/letter600.ppd";

void ExpectLetterMetrics(const CZR_Printer& printer)
{
    EXPECT_DOUBLE_EQ(printer.resolutionX, 600);
    EXPECT_DOUBLE_EQ(printer.resolutionY, 600);
    EXPECT_DOUBLE_EQ(printer.paperWidth, 8.5);
    EXPECT_DOUBLE_EQ(printer.paperHeight, 11);
    for (double margin : {printer.marginLeft, printer.marginTop, printer.marginRight, printer.marginBottom})
        EXPECT_DOUBLE_EQ(margin, 100.0 / 600);
}

HeadlessBackend& Headless()
{
    auto* headless = dynamic_cast<HeadlessBackend*>(&GetWindowBackend());
    if (!headless) {
        SetWindowBackend(std::make_unique<HeadlessBackend>());
        headless = dynamic_cast<HeadlessBackend*>(&GetWindowBackend());
    }
    return *headless;
}

struct SetupCase {
    std::vector<std::u16string> answer;
    bool confirmed;
    double paperWidth, paperHeight, marginLeft, marginTop;
};

} // namespace

TEST(Printer, SetupAnswersThatChangeNothing)
{
    // Cancelled or malformed answers leave everything as it was, before any queue is asked.
    const std::vector<std::vector<std::u16string>> answers = {
        {},
        {u""},
        {u"letter", u"8.5"},
        {u"letter", u"8.5x"},
        {u"letter", u"-8.5x11"},
        {u"letter", u"8.5x11in"},
        {u"letter", u"1e9x11"},
        {u"letter", u"8.5x11", u"0.1,0.1,0.1"},
        {u"letter", u"8.5x11", u"5,0.1,5,0.1"}, // no printable width left
        {u"letter", u"8.5x11", u"0.1,0.1,0.1,0.1", u"more"},
    };
    CZR_Printer printer;
    printer.SetPrinterName(u"kept");
    for (const auto& answer : answers) {
        Headless().ScriptChooser(u"printsetup", answer);
        EXPECT_FALSE(printer.Setup(nullptr)) << answer.size();
        EXPECT_EQ(printer.GetPrinterName().ToUtf8String(), "kept");
        EXPECT_DOUBLE_EQ(printer.paperWidth, 1);
        EXPECT_DOUBLE_EQ(printer.resolutionX, 300);
    }
    EXPECT_EQ(Headless().PendingScripts(), 0u);
    EXPECT_FALSE(printer.Setup(nullptr)) << "no script and no desktop: nobody to ask";
}

TEST(Printer, MetricsFromThePpdAndTheDeviceContext)
{
    PrinterDeviceCaps caps;
    ASSERT_TRUE(nubo::print::ReadPpdMetrics(kLetterPpd, caps));
    EXPECT_EQ(caps.logPixelsX, 600);
    EXPECT_EQ(caps.physicalWidth, 5100);
    EXPECT_EQ(caps.physicalHeight, 6600);
    EXPECT_EQ(caps.physicalOffsetX, 100);
    EXPECT_EQ(caps.physicalOffsetY, 100);
    EXPECT_EQ(caps.horzRes, 4900);
    EXPECT_EQ(caps.vertRes, 6400);

    caps.printer = "letter";
    HDC dc = CreatePrinterDC(caps);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 600);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 6600);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 6400);
    CZR_Printer printer;
    ASSERT_TRUE(printer.SetFromDeviceContext(dc));
    ExpectLetterMetrics(printer);
    EXPECT_TRUE(DeletePrinterDC(dc));
    EXPECT_FALSE(printer.SetFromDeviceContext(dc)) << "gone with its context";

    // Damaged PPDs read as nothing; the metrics stay.
    const fs::path folder = TestFolder();
    const std::string base = ReadFileText(kLetterPpd);
    const std::string broken[] = {
        "not a ppd at all",
        base.substr(0, base.size() / 3),
        [&] {
            std::string s = base;
            s.replace(s.find("\"12 12 600 780\""), 15, "\"12 12 900 780\"");
            return s;
        }(),
    };
    for (const std::string& text : broken) {
        WriteFileText(folder / "bad.ppd", text);
        PrinterDeviceCaps kept;
        kept.logPixelsX = 7;
        EXPECT_FALSE(nubo::print::ReadPpdMetrics((folder / "bad.ppd").string(), kept));
        EXPECT_EQ(kept.logPixelsX, 7);
    }
    EXPECT_FALSE(nubo::print::ReadPpdMetrics((folder / "none.ppd").string(), caps));
}

TEST(Printer, QueueMetricsAndAPrintedPage)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a private CUPS scheduler needs root here";
    // The scheduler of this test program alone: set before the print system is first asked.
    setenv("CUPS_SERVER", (fs::path(SandboxRoot()) / "cups" / "cups.sock").c_str(), 1);
    cupstest::PrivateCupsScheduler scheduler("letter", kLetterPpd);
    if (!scheduler.Ready())
        GTEST_SKIP() << "no private CUPS scheduler: " << scheduler.SkipReason();

    CZR_Printer printer;
    printer.SetPrinterName(u"nosuchprinter");
    EXPECT_FALSE(printer.RefreshFromPrinter());
    EXPECT_DOUBLE_EQ(printer.resolutionX, 300) << "unchanged";
    EXPECT_DOUBLE_EQ(printer.paperWidth, 1);
    printer.SetPrinterName(u"letter");
    ASSERT_TRUE(printer.RefreshFromPrinter());
    ExpectLetterMetrics(printer);
    EXPECT_FALSE(printer.Setup(nullptr)) << "no print dialog without a desktop";

    // Print Setup picks the queue and a paper; the resolution is always the queue's.
    const SetupCase cases[] = {
        {{u"nosuchprinter"}, false, 8.5, 11, 100.0 / 600, 100.0 / 600},
        {{u"letter", u"8.5x14"}, true, 8.5, 14, 100.0 / 600, 100.0 / 600},
        {{u"letter", u"8.27x11.69", u"0.2,0.3,0.2,0.3"}, true, 8.27, 11.69, 0.2, 0.3},
        {{u"letter"}, true, 8.5, 11, 100.0 / 600, 100.0 / 600},
    };
    for (const SetupCase& c : cases) {
        printer.SetPrinterName(u"letter");
        Headless().ScriptChooser(u"printsetup", c.answer);
        EXPECT_EQ(printer.Setup(nullptr), c.confirmed) << c.answer.size();
        EXPECT_EQ(printer.GetPrinterName().ToUtf8String(), "letter");
        EXPECT_DOUBLE_EQ(printer.resolutionX, 600);
        EXPECT_DOUBLE_EQ(printer.paperWidth, c.paperWidth);
        EXPECT_DOUBLE_EQ(printer.paperHeight, c.paperHeight);
        EXPECT_DOUBLE_EQ(printer.marginLeft, c.marginLeft);
        EXPECT_DOUBLE_EQ(printer.marginTop, c.marginTop);
    }
    ExpectLetterMetrics(printer);

    HDC dc = nubo::print::CreatePrinterDCFor("letter");
    ASSERT_NE(dc, nullptr);
    {
        CZR_NuboGraphicsContext context;
        ASSERT_TRUE(context.CreateSurface(4900, 6400, kSurfacePrinter, dc));
        cairo_t* cr = context.GetCairo();
        cairo_rectangle(cr, 0, 0, 600, 600); // one inch from the printable corner
        cairo_fill(cr);
        cairo_show_page(cr);
    }
    DeletePrinterDC(dc);
    ASSERT_TRUE(cupstest::WaitForFileSize(scheduler.Capture(), 100, 15000));
    const fs::path pdf = TestFolder() / "page.pdf";
    fs::copy_file(scheduler.Capture(), pdf);
    EXPECT_EQ(ReadFileText(pdf).substr(0, 5), "%PDF-");
    EXPECT_EQ(RunProgram({"python3", "-c",
                          "import subprocess, sys\n"
                          "out = subprocess.run(['pdfinfo', sys.argv[1]], capture_output=True, text=True).stdout\n"
                          "sys.exit(0 if '612 x 792 pts' in out and ['Pages:', '1'] in [l.split() for l in "
                          "out.splitlines()] else 1)\n",
                          pdf.string()}),
              0);
}

} // namespace unity_PrinterTest
