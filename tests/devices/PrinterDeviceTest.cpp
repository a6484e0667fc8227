// The printer device of print-and-cut: the page's transform (a quarter turn by the mat height, the
// scale to printer dots, the unprintable margin) and the drawing of a page's leaf objects.

#include "core/GraphicsContext.h"
#include "core/Printer.h"
#include "platform/window/PrinterDC.h"
#include "devices/printer/NuboDevicePrinter.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "tests/operations/OperationsTestSupport.h"
#include "tests/support/PrivateCupsScheduler.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace unity_PrinterDeviceTest {

namespace {

struct Mapped {
    double x, y;
};

Mapped Map(CZR_NuboGraphicsContext& context, double x, double y)
{
    cairo_user_to_device(context.GetCairo(), &x, &y);
    return {x, y};
}

} // namespace

// A 12-inch mat on a 600-dot printer: translated by 7200 dots and turned a quarter turn before the
// scale of 6.25; a turned page is not turned, and document x 0 lands offsetX before the printable
// area, on the paper's edge.
TEST(PrinterDevice, PageTransform)
{
    CZR_NuboDocument document;
    ASSERT_TRUE(document.SetMatSize(12000, 12000));
    NuboPrinterOptions options;
    options.dpiX = options.dpiY = 600;
    CZR_NuboGraphicsContext context;
    ASSERT_TRUE(context.CreateSurface(16, 16, kSurfaceArgb32));

    document.SetOrientation(kMatHorizontal, false);
    context.Save();
    CZR_NuboDevicePrinter::SetPageTransform(document, options, context);
    const Mapped origin = Map(context, 0, 0), alongX = Map(context, 96, 0), alongY = Map(context, 0, 96);
    context.Restore();
    EXPECT_NEAR(origin.x, 7200, 1e-9);
    EXPECT_NEAR(origin.y, 0, 1e-9);
    EXPECT_NEAR(alongX.x, 7200, 1e-9);
    EXPECT_NEAR(alongX.y, 600, 1e-9);
    EXPECT_NEAR(alongY.x, 6600, 1e-9);
    EXPECT_NEAR(alongY.y, 0, 1e-9);

    document.SetOrientation(kMatVertical, false);
    options.offsetX = 100;
    options.offsetY = 50;
    context.Save();
    CZR_NuboDevicePrinter::SetPageTransform(document, options, context);
    const Mapped upright = Map(context, 0, 0), inch = Map(context, 96, 96);
    context.Restore();
    EXPECT_NEAR(upright.x, -100, 1e-9);
    EXPECT_NEAR(upright.y, -50, 1e-9);
    EXPECT_NEAR(inch.x, 500, 1e-9);
    EXPECT_NEAR(inch.y, 550, 1e-9);
}

// A square one inch from the corner of an upright page at 72 dots per inch is drawn there; a page
// without objects draws nothing; no page, nothing printed.
TEST(PrinterDevice, DrawsThePageObjects)
{
    CZR_NuboDocument document;
    ASSERT_TRUE(document.SetMatSize(12000, 12000));
    document.SetOrientation(kMatVertical, false);
    CZR_NuboPage* page = document.AddPage(true);
    ASSERT_NE(page, nullptr);
    std::unique_ptr<CZR_NuboObject> square = MakeRect(96, 96, 192, 192);
    ASSERT_TRUE(page->AddObject(square, 0, nullptr));
    NuboPrinterOptions options;
    CZR_NuboGraphicsContext context;
    ASSERT_TRUE(context.CreateSurface(300, 300, kSurfaceArgb32));
    CZR_NuboDevicePrinter printer;
    ASSERT_TRUE(printer.DrawPage(&document, page, options, context));
    ImagePixels pixels;
    ASSERT_TRUE(context.CopyToImage(pixels));
    auto alpha = [&](int x, int y) { return pixels.pixels[(size_t(y) * pixels.width + x) * 4 + 3]; };
    // The outline runs along x = 72 and y = 72 dots.
    EXPECT_GT(alpha(72, 100), 0);
    EXPECT_GT(alpha(100, 72), 0);
    EXPECT_EQ(alpha(30, 30), 0);
    EXPECT_EQ(alpha(200, 200), 0);
    EXPECT_EQ(context.GetSaveDepth(), 0);
    EXPECT_FALSE(printer.DrawPage(&document, nullptr, options, context));
    EXPECT_FALSE(printer.PrintPage(&document, nullptr, options, nullptr));
}

namespace {

// The box of the dark pixels of a binary grey picture (P5), left, top, right, bottom; all -1 when
// there are none.
struct DarkBox {
    int left = -1, top = -1, right = -1, bottom = -1;
};

DarkBox FindDarkBox(const std::string& pgm)
{
    DarkBox box;
    int width = 0, height = 0, maximum = 0;
    if (std::sscanf(pgm.c_str(), "P5 %d %d %d", &width, &height, &maximum) != 3 || width <= 0 || height <= 0)
        return box;
    const size_t start = pgm.size() - size_t(width) * size_t(height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (static_cast<unsigned char>(pgm[start + size_t(y) * width + x]) >= 128)
                continue;
            if (box.left < 0 || x < box.left)
                box.left = x;
            if (box.top < 0 || y < box.top)
                box.top = y;
            box.right = std::max(box.right, x);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

} // namespace

// Printing through a queue of a private CUPS scheduler: the device is a 72-dot one with the paper
// and margins of the queue's PPD (US Letter, 12-point margins). A filled square an inch from the
// corner prints there on an upright page; on a lying page of an 8-inch mat it prints turned, its
// x running down the paper and its y from the right, shifted by the margins.
TEST(PrinterDevice, PrintsThroughAQueue)
{
    namespace fs = std::filesystem;
    if (geteuid() != 0)
        GTEST_SKIP() << "a private CUPS scheduler needs root here";
    if (RunProgram({"sh", "-c", "command -v pdftoppm >/dev/null"}) != 0)
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    setenv("CUPS_SERVER", (fs::path(SandboxRoot()) / "cups" / "cups.sock").c_str(), 1);
    cupstest::PrivateCupsScheduler scheduler("letter", std::string(NUBO_TEST_DATA_DIR) + "/print/letter600.ppd");
    if (!scheduler.Ready())
        GTEST_SKIP() << "no private CUPS scheduler: " << scheduler.SkipReason();
    CZR_Printer printSystem; // makes printing surfaces available

    CZR_NuboDocument document;
    ASSERT_TRUE(document.SetMatSize(8000, 8000));
    CZR_NuboPage* page = document.AddPage(true);
    ASSERT_NE(page, nullptr);
    std::unique_ptr<CZR_NuboObject> square = MakeRect(96, 96, 192, 192);
    square->SetFillType(1);
    square->SetFillColor(0);
    ASSERT_TRUE(page->AddObject(square, 0, nullptr));

    struct Case {
        int32_t orientation;
        DarkBox expected;
    };
    // Upright: 72 to 144 dots both ways. Lying: x' = 576 - (0.75 y - 12) + 12, y' = 0.75 x.
    const Case cases[] = {{kMatVertical, {72, 72, 144, 144}}, {kMatHorizontal, {456, 72, 528, 144}}};
    const fs::path folder = TestFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        document.SetOrientation(c.orientation, false);
        fs::remove(scheduler.Capture());
        NuboPrinterOptions options;
        HDC dc = CreatePrinterDC72("letter", options);
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(options.dpiX, 72);
        EXPECT_EQ(options.physicalWidth, 612);
        EXPECT_EQ(options.physicalHeight, 792);
        EXPECT_EQ(options.offsetX, 12);
        EXPECT_EQ(options.offsetY, 12);
        CZR_NuboDevicePrinter printer;
        EXPECT_TRUE(printer.PrintPage(&document, page, options, dc));
        DeletePrinterDC(dc);
        std::string bytes;
        for (int waited = 0; waited < 15000 && bytes.find("%%EOF") == std::string::npos; waited += 50) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            bytes = fs::exists(scheduler.Capture()) ? ReadFileText(scheduler.Capture()) : std::string();
        }
        ASSERT_EQ(bytes.substr(0, 5), "%PDF-");
        const fs::path pdf = folder / "page.pdf";
        WriteFileText(pdf, bytes);
        ASSERT_EQ(RunProgram({"pdftoppm", "-gray", "-r", "72", "-singlefile", pdf.string(), (folder / "page").string()}),
                  0);
        const DarkBox box = FindDarkBox(ReadFileText(folder / "page.pgm"));
        EXPECT_NEAR(box.left, c.expected.left, 1);
        EXPECT_NEAR(box.top, c.expected.top, 1);
        EXPECT_NEAR(box.right, c.expected.right, 1);
        EXPECT_NEAR(box.bottom, c.expected.bottom, 1);
    }
    // The queue goes again, so the scheduler's next user in this program finds only its own.
    EXPECT_EQ(RunProgram({cupstest::kLpadmin, "-h", scheduler.Socket().string(), "-x", "letter"}), 0);
    unsetenv("CUPS_SERVER");
}

} // namespace unity_PrinterDeviceTest
