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

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <chrono>
#include <thread>
#include <tuple>
#include "tests/support/TestPaths.h"

namespace unity_PrinterTest {

namespace fs = std::filesystem;

namespace {

const std::string kLetterPpd = std::string(NUBO_TEST_DATA_DIR) + "/print/letter600.ppd";

// Sizes here are in inches: 5100 x 6600 pixels at 600 dpi give 8.5 x 11, and a margin of 100
// pixels gives 1/6.
void ExpectLetterMetrics(const CZR_Printer& printer)
{
    EXPECT_DOUBLE_EQ(printer.resolutionX, 600);
    EXPECT_DOUBLE_EQ(printer.resolutionY, 600);
    EXPECT_DOUBLE_EQ(printer.paperWidth, 8.5);
    EXPECT_DOUBLE_EQ(printer.paperHeight, 11);
    for (double margin : {printer.marginLeft, printer.marginTop, printer.marginRight, printer.marginBottom})
        EXPECT_DOUBLE_EQ(margin, 100.0 / 600);
}

// Keeps a headless backend that is already installed and replaces any other kind. SetWindowBackend
// takes ownership, so the pointer is fetched again through GetWindowBackend.
HeadlessBackend& Headless()
{
    auto* headless = dynamic_cast<HeadlessBackend*>(&GetWindowBackend());
    if (!headless) {
        SetWindowBackend(std::make_unique<HeadlessBackend>());
        headless = dynamic_cast<HeadlessBackend*>(&GetWindowBackend());
    }
    return *headless;
}

// One scripted answer to Print Setup and the state expected after it. The answer holds the queue
// name, then optionally the paper as width x height in inches, then optionally four margins, of
// which the first and third are horizontal.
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
    // The malformed answers name "letter", so a name taken over before the rest was checked would
    // show up here.
    printer.SetPrinterName(u"kept");
    for (const auto& answer : answers) {
        Headless().ScriptChooser(u"printsetup", answer);
        EXPECT_FALSE(printer.Setup(nullptr)) << answer.size();
        EXPECT_EQ(printer.GetPrinterName().ToUtf8String(), "kept");
        // 1 and 300 are what a new CZR_Printer starts with. The printer is shared by all answers,
        // so a change made by one would also fail the later ones.
        EXPECT_DOUBLE_EQ(printer.paperWidth, 1);
        EXPECT_DOUBLE_EQ(printer.resolutionX, 300);
    }
    // Rejected answers are used up too; a leftover script would answer the next Setup call.
    EXPECT_EQ(Headless().PendingScripts(), 0u);
    EXPECT_FALSE(printer.Setup(nullptr)) << "no script and no desktop: nobody to ask";
}

TEST(Printer, MetricsFromThePpdAndTheDeviceContext)
{
    PrinterDeviceCaps caps;
    ASSERT_TRUE(nubo::print::ReadPpdMetrics(kLetterPpd, caps));
    EXPECT_EQ(caps.logPixelsX, 600);
    // 8.5 and 11 inches at 600 dpi are 5100 and 6600 pixels. The printable area starts 12 points
    // in, 12 / 72 * 600 = 100 pixels, and loses that on both sides: 5100 - 200 = 4900 and 6600 -
    // 200 = 6400.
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
    // The handle is used after deletion on purpose: the call has to notice that it no longer names
    // a printer context and return false.
    EXPECT_FALSE(printer.SetFromDeviceContext(dc)) << "gone with its context";

    // Damaged PPDs read as nothing; the metrics stay.
    const fs::path folder = TestFolder();
    const std::string base = ReadFileText(kLetterPpd);
    const std::string broken[] = {
        "not a ppd at all",
        base.substr(0, base.size() / 3),
        [&] {
            std::string s = base;
            // The 15 characters are the quoted area with both quotes. A right edge of 900 points
            // lies beyond the 612 points of letter paper, so the file still looks like a PPD but
            // makes no sense.
            s.replace(s.find("\"12 12 600 780\""), 15, "\"12 12 900 780\"");
            return s;
        }(),
    };
    for (const std::string& text : broken) {
        WriteFileText(folder / "bad.ppd", text);
        PrinterDeviceCaps kept;
        // 7 is a marker: a failed read must not have written to the caller's structure.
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
    // An unknown queue fails without touching the starting values, so the success below can't be
    // owed to them.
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
    // The cases share one printer, so their order counts. The first keeps the letter metrics read
    // above, and the last, which names no paper, must bring them back after 8.27 x 11.69.
    for (const SetupCase& c : cases) {
        printer.SetPrinterName(u"letter");
        Headless().ScriptChooser(u"printsetup", c.answer);
        EXPECT_EQ(printer.Setup(nullptr), c.confirmed) << c.answer.size();
        EXPECT_EQ(printer.GetPrinterName().ToUtf8String(), "letter");
        // No answer carries a resolution, so 600 has to hold whichever paper was chosen.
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
        // The inner scope ends the graphics context while the device context it prints to still
        // exists.
        CZR_NuboGraphicsContext context;
        // The surface covers the printable area, 4900 x 6400 pixels, not the whole sheet of 5100 x
        // 6600.
        ASSERT_TRUE(context.CreateSurface(4900, 6400, kSurfacePrinter, dc));
        cairo_t* cr = context.GetCairo();
        cairo_rectangle(cr, 0, 0, 600, 600); // one inch from the printable corner
        cairo_fill(cr);
        cairo_show_page(cr);
    }
    DeletePrinterDC(dc);
    // The job passes through the scheduler's own processes, so its output turns up some time after
    // the context is deleted and has to be waited for.
    ASSERT_TRUE(cupstest::WaitForFileSize(scheduler.Capture(), 100, 15000));
    const fs::path pdf = TestFolder() / "page.pdf";
    fs::copy_file(scheduler.Capture(), pdf);
    EXPECT_EQ(ReadFileText(pdf).substr(0, 5), "%PDF-");
    // Letter paper is 8.5 * 72 = 612 by 11 * 72 = 792 points. The script ends with 0 if pdfinfo
    // reports that size and a single page.
    EXPECT_EQ(RunProgram({"python3", "-c",
                          "import subprocess, sys\n"
                          "out = subprocess.run(['pdfinfo', sys.argv[1]], capture_output=True, text=True).stdout\n"
                          "sys.exit(0 if '612 x 792 pts' in out and ['Pages:', '1'] in [l.split() for l in "
                          "out.splitlines()] else 1)\n",
                          pdf.string()}),
              0);

    // The paper chosen in the print dialog (A4 with quarter-inch margins) is the job's page, at
    // the queue's resolution; papers of no sense are refused with why.
    nubo::print::PrintPaper a4;
    a4.widthPt = 595.28;
    a4.heightPt = 841.89;
    // 18 points are a quarter inch, or 150 pixels at 600 dpi.
    a4.leftPt = a4.topPt = a4.rightPt = a4.bottomPt = 18;
    std::string detail;
    dc = nubo::print::CreatePrinterDCFor("letter", a4, detail);
    ASSERT_NE(dc, nullptr) << detail;
    PrinterDeviceCaps caps;
    ASSERT_TRUE(GetPrinterDeviceCaps(dc, caps));
    EXPECT_EQ(caps.logPixelsX, 600);
    // Pixel sizes are rounded to the nearest: 595.28 / 72 * 600 = 4960.67 becomes 4961, and 841.89
    // / 72 * 600 = 7015.75 becomes 7016. The two side margins of 150 then leave 4661 printable
    // pixels.
    EXPECT_EQ(caps.physicalWidth, 4961);
    EXPECT_EQ(caps.physicalHeight, 7016);
    EXPECT_EQ(caps.physicalOffsetX, 150);
    EXPECT_EQ(caps.horzRes, 4961 - 300);
    EXPECT_FALSE(caps.media.empty()) << "the job asks for the paper";
    // The first job's output has to go, or the wait below would be met by it at once.
    fs::remove(scheduler.Capture());
    {
        CZR_NuboGraphicsContext context;
        ASSERT_TRUE(context.CreateSurface(caps.horzRes, caps.vertRes, kSurfacePrinter, dc));
        cairo_t* cr = context.GetCairo();
        cairo_rectangle(cr, 0, 0, 600, 600);
        cairo_fill(cr);
        cairo_show_page(cr);
    }
    DeletePrinterDC(dc);
    ASSERT_TRUE(cupstest::WaitForFileSize(scheduler.Capture(), 100, 15000));
    const fs::path a4Pdf = pdf.parent_path() / "a4.pdf";
    std::string a4Bytes;
    // Passing 100 bytes shows that output has begun, not that it is complete. The file is read
    // again until the PDF's end marker is there, for at most 300 rounds of 50 ms.
    for (int waited = 0; waited < 15000 && a4Bytes.find("%%EOF") == std::string::npos; waited += 50) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        a4Bytes = ReadFileText(scheduler.Capture());
    }
    WriteFileText(a4Pdf, a4Bytes);
    const fs::path info = pdf.parent_path() / "a4.txt";
    // The report goes through a file because the test needs its text, not just an exit status.
    // Error output goes there as well, so a failed check below prints it.
    RunProgram({"sh", "-c", "pdfinfo '" + a4Pdf.string() + "' > '" + info.string() + "' 2>&1"});
    const std::string a4Info = ReadFileText(info);
    // Compares whole points, since the decimals depend on rounding along the way.
    EXPECT_TRUE(a4Info.find("595.") != std::string::npos && a4Info.find("841.") != std::string::npos) << a4Info;
    // The first paper has margins of 300 + 300 points on a width of 595, which leaves nothing to
    // print on; the second is far too wide; the third has a negative margin.
    for (const auto& [width, height, margin] : {std::tuple{595.0, 842.0, 300.0}, std::tuple{1e7, 842.0, 0.0},
                                               std::tuple{595.0, 842.0, -1.0}}) {
        nubo::print::PrintPaper bad;
        bad.widthPt = width;
        bad.heightPt = height;
        bad.leftPt = bad.rightPt = bad.topPt = bad.bottomPt = margin;
        // Emptied each round, so the reason checked below must come from this call and not from
        // the paper before.
        detail.clear();
        EXPECT_EQ(nubo::print::CreatePrinterDCFor("letter", bad, detail), nullptr) << width << " " << margin;
        EXPECT_FALSE(detail.empty());
    }
}

// A file printed onto a disk that takes only part of it (a file size limit in a child process)
// fails with the cause, and the file that was there keeps its bytes: the pages never replace it.
TEST(Printer, AFailedWriteKeepsTheFileThatWasThere)
{
    const fs::path folder = TestFolder();
    const fs::path target = folder / "kept.pdf";
    const std::string before = "%PDF-1.4 the pages printed before\n%%EOF\n";
    WriteFileText(target, before);
    // (Not PostScript: cairo keeps its pages in a temporary file of its own, which the limit breaks
    // as well, and its error path there is cairo's.)
    for (const char* format : {"pdf", "svg"}) {
        SCOPED_TRACE(format);
        // The child shares no memory with the test after the fork, so it hands over the cause of
        // the failure in this file.
        const fs::path why = folder / "why.txt";
        // The size limit holds for a whole process, and a lowered hard limit can't be raised again
        // without privilege. A child takes it on, and the test program keeps writing freely.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The write past the limit fails with EFBIG rather than ending the process.
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit{};
            // The limit counts for each file separately, so the short text in why.txt still fits
            // while the page does not.
            limit.rlim_cur = limit.rlim_max = 4096;
            // The child leaves through _exit throughout, which skips the exit handlers and buffers
            // inherited from the test program. Codes 3, 4 and 5 tell which step of the preparation
            // failed.
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(3);
            HDC dc = nubo::print::CreateFilePrinterDC("Print to File", target.string(), format, 612, 792);
            std::string detail;
            if (!dc || !nubo::print::StartPrintDocument(dc, "kept", 1, detail))
                _exit(4);
            {
                // 2550 x 3300 on a page of 612 x 792 points is 300 units to the inch.
                cairo_surface_t* page = nubo::print::MakePrintingSurface(dc, 2550, 3300);
                if (!page)
                    _exit(5);
                // Noise does not compress: far more than the limit reaches the file.
                cairo_t* cr = cairo_create(page);
                // The cairo context holds its own reference to the surface, so this one can be
                // released before drawing.
                cairo_surface_destroy(page);
                cairo_surface_t* noise = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 256, 256);
                unsigned char* pixels = cairo_image_surface_get_data(noise);
                // A fixed start value gives the same noise on every run. The unsigned product
                // wraps around, and the top byte is taken because the low bits of such a generator
                // repeat quickly.
                uint32_t state = 12345;
                // 1024 bytes a row times 256 rows are 262144 bytes. RGB24 ignores one byte in
                // four, which leaves 196608 bytes of colour, 48 times the limit.
                for (int i = 0; i < cairo_image_surface_get_stride(noise) * 256; ++i) {
                    state = state * 1664525u + 1013904223u;
                    pixels[i] = static_cast<unsigned char>(state >> 24);
                }
                // The pixels were written behind cairo's back, so it must be told before the image
                // is used as a source.
                cairo_surface_mark_dirty(noise);
                cairo_set_source_surface(cr, noise, 0, 0);
                cairo_paint(cr);
                cairo_surface_destroy(noise);
                cairo_show_page(cr);
                cairo_destroy(cr);
            }
            // The surface outlives its device context: it is handed over here, finished after the
            // context is deleted, and released by the caller. Finishing reports whether the file
            // was written and puts the reason in detail.
            cairo_surface_t* surface = nubo::print::EndPrintDocument(dc);
            DeletePrinterDC(dc);
            const bool finished = nubo::print::FinishPrintingSurface(surface, detail);
            cairo_surface_destroy(surface);
            FILE* out = std::fopen(why.c_str(), "w");
            if (out) {
                std::fputs(detail.c_str(), out);
                std::fclose(out);
            }
            // The sense is turned round: 0 means that printing failed, as it should, and 1 that it
            // claimed success.
            _exit(finished ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child ended by a signal has no exit status to compare, so this is checked first.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported as printed; more: the child could not print";
        EXPECT_EQ(ReadFileText(target), before) << "the old file was replaced";
        // The cause, in the words a failed save uses for it.
        EXPECT_EQ(ReadFileText(why), std::strerror(EFBIG));
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted before the
        // comparison. A temporary file left by the failed print would appear as a third name.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"kept.pdf", "why.txt"})) << "a half-written file stayed";
        // Removed so that the next format can't pass with the cause written for this one.
        fs::remove(why);
    }
}

} // namespace unity_PrinterTest
